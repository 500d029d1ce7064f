#pragma once
// Printing a prepared report through Qt PrintSupport, with the same page painter as the
// preview and the PDF export.
#include <QPageLayout>
#include <QString>

#include "platform/report/PreparedReport.h"

class QPrinter;
class QWidget;

namespace rpt {

// The paper and orientation page `page` was laid out for (a page wider than high is landscape).
QPageLayout pageLayoutOf(const PreparedReport& report, int page);
// Prints pages [fromPage, toPage] (1-based; 0 = all) on an already set-up printer; each page
// takes the paper size and orientation it was laid out for. A page that cannot be read back from
// the pages' file fails the print with the file's message, before anything goes to the printer.
bool printReport(const PreparedReport& report, QPrinter* printer, int fromPage = 0, int toPage = 0,
                 QString* error = nullptr);
// Shows the print dialog, then prints; false when cancelled or failed.
bool printWithDialog(const PreparedReport& report, QWidget* parent);

}  // namespace rpt
