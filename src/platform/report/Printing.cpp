/*
 * Sends a prepared report to a QPrinter, drawing each page with paintPage at the printer's
 * resolution. printWithDialog sets up a printer, takes the page range from the user and hands both
 * to printReport, which also serves callers with a printer of their own. Page ranges are 1-based
 * on the way in and 0-based inside. Paper and orientation come from pageLayoutOf, page by page.
 */
#include "platform/report/Printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/report/PagePainter.h"

namespace rpt {

QPageLayout pageLayoutOf(const PreparedReport& r, int page)
{
    QSizeF s = r.pageSize(page);
    // QPageSize is given the upright size and the orientation turns it: a page 297 wide and 210
    // high becomes 210 x 297 with Landscape. A square page stays Portrait.
    const bool landscape = s.width() > s.height();
    if (landscape) s.transpose();
    return QPageLayout(QPageSize(s, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

bool printReport(const PreparedReport& report, QPrinter* printer, int fromPage, int toPage, QString* error)
{
    if (report.pageCount() == 0) {
        if (error) *error = QStringLiteral("Báo cáo không có trang nào để in");
        return false;
    }
    // Pages 2 to 9 of a 5-page report give first = 1 and last = 4; a 0 leaves that end open.
    int first = fromPage > 0 ? fromPage - 1 : 0;
    int last = toPage > 0 ? std::min(toPage, report.pageCount()) - 1 : report.pageCount() - 1;
    // Every page read once first: a printer cannot take back a job it was given half of.
    try {
        for (int i = first; i <= last; ++i) (void)report.page(i);
    } catch (const PageFileError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    printer->setFullPage(true);
    printer->setPageLayout(pageLayoutOf(report, first));
    QPainter p;
    if (!p.begin(printer)) {
        if (error) *error = QStringLiteral("Không mở được máy in");
        return false;
    }
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    // Full-page mode: the device origin is the paper's corner.
    const QPointF origin = paper.topLeft() - page.topLeft();
    try {
        for (int i = first; i <= last; ++i) {
            // begin() has already opened the first page, so only later ones need newPage(). Their
            // layout is set before it, to apply to the page being opened.
            if (i > first) {
                printer->setPageLayout(pageLayoutOf(report, i));
                printer->newPage();
            }
            paintPage(&p, report, i, origin, printer->resolution(), printer->resolution());
        }
    } catch (const PageFileError& e) {  // the file went while printing
        printer->abort();
        p.end();
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    p.end();
    return true;
}

bool printWithDialog(const PreparedReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    if (report.pageCount() > 0) printer.setPageLayout(pageLayoutOf(report, 0));
    QPrintDialog dlg(&printer, parent);
    dlg.setWindowTitle(QStringLiteral("In báo cáo"));
    dlg.setMinMax(1, report.pageCount());
    if (dlg.exec() != QDialog::Accepted) return false;
    // 0 and 0 print everything; the dialog's numbers are read only when the user chose a page
    // range.
    int from = 0, to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    return printReport(report, &printer, from, to);
}

}  // namespace rpt
