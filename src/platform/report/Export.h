#pragma once
// Writes a prepared report to a file. Each returns false with *error set when the file cannot
// be written.
//   PDF: the page painter through QPdfWriter (fonts embedded, text extractable).
//   RTF: every text as a positioned frame with its font, alignment and borders; lines and
//        rectangles as bordered frames, pictures as PNG; one RTF page per prepared page.
//   Spreadsheet: SpreadsheetML 2003 XML, one sheet; one row per line of texts (items sharing a
//        top edge on a page), cells placed by the column their left edge falls in and merged
//        across to their right edge.
#include <QString>

#include "platform/report/PreparedReport.h"

namespace rpt {

bool exportPdf(const PreparedReport& report, const QString& path, QString* error = nullptr,
               const QString& title = {});
bool exportRtf(const PreparedReport& report, const QString& path, QString* error = nullptr);
bool exportSpreadsheet(const PreparedReport& report, const QString& path, QString* error = nullptr,
                       const QString& sheetName = QStringLiteral("Báo cáo"));

}  // namespace rpt
