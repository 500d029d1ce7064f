#include <QPageLayout>
#include <QPdfWriter>
#include <QSaveFile>

#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"

namespace rpt {

namespace {
QPageLayout layoutOf(const PreparedPage& pg)
{
    QSizeF s = pg.size;
    const bool landscape = s.width() > s.height();
    if (landscape) s.transpose();
    return QPageLayout(QPageSize(s, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}
}  // namespace

bool exportPdf(const PreparedReport& report, const QString& path, QString* error, const QString& title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Không ghi được tệp %1: %2").arg(path, file.errorString());
        return false;
    }
    {
        QPdfWriter writer(&file);
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("vuk"));
        if (!title.isEmpty()) writer.setTitle(title);
        if (report.pageCount() > 0) writer.setPageLayout(layoutOf(report.page(0)));
        QPainter p;
        if (!p.begin(&writer)) {
            if (error) *error = QStringLiteral("Không tạo được tệp PDF %1").arg(path);
            return false;
        }
        for (int i = 0; i < report.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(layoutOf(report.page(i)));
                writer.newPage();
            }
            paintPage(&p, report, i, QPointF(), writer.resolution(), writer.resolution());
        }
        p.end();
    }
    if (!file.commit()) {
        if (error) *error = QStringLiteral("Không ghi được tệp %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace rpt
