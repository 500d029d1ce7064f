#pragma once
// Draws one prepared page with a QPainter: the only drawing code of the engine, shared by the
// preview, the printer and the PDF export. Millimetres become device pixels at the device's
// own resolution, so fonts (in points) keep the size they were measured at.
#include <QPainter>

#include "platform/report/PreparedReport.h"

namespace rpt {

// Paints page `page` with its top-left corner at `originPx` (device pixels); dpiX/dpiY are the
// device's resolution (the painter's device's logical DPI when 0). A page that cannot be read back
// from the pages' file throws PageFileError before anything is drawn, the painter as it was. An item
// still waiting for the total of pages (the report is still being laid out) is not drawn.
void paintPage(QPainter* painter, const PreparedReport& report, int page, QPointF originPx = {},
               double dpiX = 0, double dpiY = 0);

// Where a picture goes in its box (in the box's units; perMm: those units in a millimetre).
QRectF pictureTarget(const QRectF& box, const QImage& image, Picture::Scale scale, double perMmX,
                     double perMmY);

// The page as an image at `dpi` (the preview's zoom), white background; PageFileError as paintPage.
QImage renderPage(const PreparedReport& report, int page, double dpi);

}  // namespace rpt
