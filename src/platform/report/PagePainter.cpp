/*
 * Turns the items of one prepared page into QPainter calls, in list order, so later items cover
 * earlier ones. paintPage reads the page, builds a Mapper from the resolution and draws each item
 * with the look its index names; boxes with text go fill first, then content, then frame.
 * Positions, paddings and pen widths pass through the Mapper, while font sizes are left to the
 * paint device, so the two resolutions have to agree. renderPage arranges that for an image and
 * then calls paintPage.
 */
#include "platform/report/PagePainter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace rpt {

namespace {

// Double counts as solid here because drawLine makes it from two solid strokes.
Qt::PenStyle penStyle(LineStyle s)
{
    switch (s) {
        case LineStyle::Solid:
        case LineStyle::Double:
            return Qt::SolidLine;
        case LineStyle::Dash:
            return Qt::DashLine;
        case LineStyle::Dot:
            return Qt::DotLine;
        case LineStyle::DashDot:
            return Qt::DashDotLine;
        case LineStyle::DashDotDot:
            return Qt::DashDotDotLine;
    }
    return Qt::SolidLine;
}

class Mapper {
public:
    Mapper(QPointF o, double dx, double dy) : o_(o), sx_(dx / 25.4), sy_(dy / 25.4), dpi_(dy) {}
    QPointF pt(double x, double y) const { return QPointF(o_.x() + x * sx_, o_.y() + y * sy_); }
    QRectF rect(const QRectF& r) const { return QRectF(pt(r.left(), r.top()), pt(r.right(), r.bottom())); }
    // Points to pixels by the vertical resolution, at least one pixel: 0.5 pt is 0.67 px at 96 dpi
    // and becomes 1, but 8.33 px at 1200 dpi.
    double penPx(double points) const { return std::max(1.0, points * dpi_ / 72.0); }
    double mmX(double mm) const { return mm * sx_; }
    double mmY(double mm) const { return mm * sy_; }

private:
    QPointF o_;
    double sx_, sy_, dpi_;
};

void drawLine(QPainter* p, const Mapper& m, const FrameLine& l, QPointF a, QPointF b)
{
    QPen pen(l.color);
    pen.setWidthF(m.penPx(l.width));
    pen.setStyle(penStyle(l.style));
    // Qt's default square cap would run half a pen width past both ends.
    pen.setCapStyle(Qt::FlatCap);
    p->setPen(pen);
    if (l.style == LineStyle::Double) {
        // The two strokes' centres lie 1.5 pen widths apart: with a 2 px pen they sit 1.5 px to
        // each side of the line, leaving a 1 px gap.
        const double off = m.penPx(l.width) * 1.5;
        const bool horizontal = std::abs(a.y() - b.y()) < std::abs(a.x() - b.x());
        QPointF d = horizontal ? QPointF(0, off / 2) : QPointF(off / 2, 0);
        p->drawLine(a - d, b - d);
        p->drawLine(a + d, b + d);
        return;
    }
    p->drawLine(a, b);
}

void drawFrame(QPainter* p, const Mapper& m, const Frame& f, const QRectF& r)
{
    if (f.top.visible) drawLine(p, m, f.top, r.topLeft(), r.topRight());
    if (f.bottom.visible) drawLine(p, m, f.bottom, r.bottomLeft(), r.bottomRight());
    if (f.left.visible) drawLine(p, m, f.left, r.topLeft(), r.bottomLeft());
    if (f.right.visible) drawLine(p, m, f.right, r.topRight(), r.bottomRight());
}

// Without TextWordWrap, line breaks in the text still count. TextDontClip is left out, so drawText
// cuts what outgrows the rectangle.
int textFlags(const ItemLook& L)
{
    int f = L.wordWrap ? Qt::TextWordWrap : 0;
    switch (L.look.halign) {
        case HAlign::Left:
            f |= Qt::AlignLeft;
            break;
        case HAlign::Center:
            f |= Qt::AlignHCenter;
            break;
        case HAlign::Right:
            f |= Qt::AlignRight;
            break;
        case HAlign::Justify:
            f |= Qt::AlignJustify;
            break;
    }
    switch (L.look.valign) {
        case VAlign::Top:
            f |= Qt::AlignTop;
            break;
        case VAlign::Center:
            f |= Qt::AlignVCenter;
            break;
        case VAlign::Bottom:
            f |= Qt::AlignBottom;
            break;
    }
    return f;
}

}  // namespace

// KeepAspect fits the picture inside the box: 200 x 100 pixels in a 50 x 50 box gives 50 x 25,
// with 12.5 free above and below. The last case takes the image's own size in millimetres, which
// can exceed the box, so callers clip.
QRectF pictureTarget(const QRectF& box, const QImage& img, Picture::Scale scale, double perMmX, double perMmY)
{
    if (scale == Picture::Scale::Stretch) return box;
    QSizeF s = img.size();
    if (scale == Picture::Scale::KeepAspect)
        s.scale(box.size(), Qt::KeepAspectRatio);
    else
        s = QSizeF(img.widthMM() * perMmX, img.heightMM() * perMmY);
    return QRectF(box.center() - QPointF(s.width() / 2, s.height() / 2), s);
}

void paintPage(QPainter* p, const PreparedReport& rep, int page, QPointF origin, double dpiX, double dpiY)
{
    if (page < 0 || page >= rep.pageCount()) return;
    if (dpiX <= 0) dpiX = p->device()->logicalDpiX();
    if (dpiY <= 0) dpiY = p->device()->logicalDpiY();
    // Has to come before save(): an exception after it would leave a saved state on the painter.
    const PageRef pg = rep.page(page);
    const Mapper m(origin, dpiX, dpiY);
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    for (const PreparedItem& it : pg->items) {
        if (it.pending >= 0) continue;  // shown once the total of pages is known
        static const ItemLook none;
        const ItemLook& L = it.look >= 0 ? rep.look(it.look) : none;
        const QRectF r = m.rect(it.rect);
        switch (it.kind) {
            case PreparedItem::Text: {
                if (L.look.fill.isValid()) p->fillRect(r, L.look.fill);
                if (!it.text.isEmpty()) {
                    p->setFont(L.font);
                    p->setPen(L.look.textColor);
                    const QRectF inner =
                        r.adjusted(m.mmX(kTextPadX), m.mmY(kTextPadY), -m.mmX(kTextPadX), -m.mmY(kTextPadY));
                    p->drawText(inner, textFlags(L), it.text);
                }
                drawFrame(p, m, L.look.frame, r);
                break;
            }
            case PreparedItem::Line:
                // Runs from the top-left to the bottom-right corner, and the pen's visible flag is
                // not consulted, unlike for the sides of a Rect.
                drawLine(p, m, L.pen, m.pt(it.rect.left(), it.rect.top()),
                         m.pt(it.rect.right(), it.rect.bottom()));
                break;
            case PreparedItem::Rect: {
                if (L.fill.isValid()) p->fillRect(r, L.fill);
                Frame f;
                // One pen for all four sides lets drawFrame handle visibility and double lines.
                f.left = f.top = f.right = f.bottom = L.pen;
                drawFrame(p, m, f, r);
                break;
            }
            case PreparedItem::Picture: {
                if (it.image < 0) break;
                const QImage& img = rep.image(it.image);
                if (img.isNull()) break;
                const QRectF target = pictureTarget(r, img, L.scale, m.mmX(1), m.mmY(1));
                // The inner save and restore keep the clip from reaching the items that follow.
                p->save();
                p->setClipRect(r);
                p->drawImage(target, img);
                p->restore();
                break;
            }
            case PreparedItem::RichText: {
                if (L.look.fill.isValid()) p->fillRect(r, L.look.fill);
                QTextDocument doc;
                // Makes the layout measure point sizes at the device's resolution instead of the
                // screen's.
                doc.documentLayout()->setPaintDevice(p->device());
                doc.setDefaultFont(L.font);
                // QTextDocument's own default margin would otherwise add to the padding.
                doc.setDocumentMargin(0);
                doc.setHtml(it.text);
                const QRectF inner =
                    r.adjusted(m.mmX(kTextPadX), m.mmY(kTextPadY), -m.mmX(kTextPadX), -m.mmY(kTextPadY));
                doc.setTextWidth(inner.width());
                p->save();
                // The document draws from its own (0, 0), so the painter moves there; the
                // rectangle given to drawContents cuts text that is too tall.
                p->translate(inner.topLeft());
                doc.drawContents(p, QRectF(0, 0, inner.width(), inner.height()));
                p->restore();
                drawFrame(p, m, L.look.frame, r);
                break;
            }
        }
    }
    p->restore();
}

QImage renderPage(const PreparedReport& rep, int page, double dpi)
{
    if (page < 0 || page >= rep.pageCount()) return QImage();
    (void)rep.page(page);  // read first: a page that is not there makes no image
    const QSizeF mm = rep.pageSize(page);
    // A4 at 96 dpi gives 794 x 1123 pixels. The minimum of 1 avoids a null image, which cannot be
    // painted on.
    QImage img(qMax(1, qRound(mm.width() * dpi / 25.4)), qMax(1, qRound(mm.height() * dpi / 25.4)),
               QImage::Format_ARGB32_Premultiplied);
    // Dots per metre set the image's logical DPI, by which Qt sizes fonts given in points: 96 dpi
    // gives 3780. Without it the text would not grow with the zoom as the boxes do.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds uninitialised pixels, and paintPage draws no background.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(&p, rep, page, QPointF(), dpi, dpi);
    return img;
}

}  // namespace rpt
