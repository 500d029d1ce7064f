/*
 * Draws the program's action icons with painter calls instead of image files. actionIcon() looks
 * an action's name up in kPictures and wraps the matching draw function in a PictureEngine, which
 * scales the 32 x 32 grid to the requested rectangle and calls the function. The draw functions
 * share the palette and helpers such as page() and cylinder(), and paint back to front, so a later
 * shape covers an earlier one. They leave pen, brush and font changed; the engine's save and
 * restore keep that from the caller.
 */
#include "app/ActionIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <cstring>

namespace vuk::app {
namespace {

// Every picture is drawn on a 32 x 32 grid and scaled to the size asked for.
using Draw = void (*)(QPainter&);

// One palette for the pictures: a change here recolours each of them that uses the colour,
// including the lighter and darker shades derived from it.
const QColor kInk(0x24, 0x3b, 0x5e);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x3d, 0x7b, 0xc9);
const QColor kGreen(0x3f, 0x9a, 0x3a);
const QColor kRed(0xd0, 0x3b, 0x32);
const QColor kAmber(0xf2, 0xa7, 0x2e);

// The width is in grid units and scales with the picture: 2 is one pixel in a 16-pixel icon and
// four in a 64-pixel one. The brush is not touched, so callers set it themselves.
void pen(QPainter& p, const QColor& c, qreal w = 1.6)
{
    p.setPen(QPen(c, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A sheet with its top right corner cut by 5 units. With the default rectangle the cut runs from
// (20, 3) to (25, 8), and the last two lines draw the folded flap inside it.
void page(QPainter& p, const QRectF& r = QRectF(7, 3, 18, 25))
{
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 5, r.top());
    path.lineTo(r.right(), r.top() + 5);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    pen(p, kInk, 1.4);
    p.setBrush(kPaper);
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - 5, r.top()), QPointF(r.right() - 5, r.top() + 5));
    p.drawLine(QPointF(r.right() - 5, r.top() + 5), QPointF(r.right(), r.top() + 5));
}

// Lines are 4 units apart: y0 = 11 with n = 4 gives 11, 15, 19 and 23, which must stay above the
// bottom of the page.
void textLines(QPainter& p, qreal x0, qreal x1, qreal y0, int n)
{
    pen(p, QColor(0x8a, 0x9b, 0xb4), 1.4);
    for (int i = 0; i < n; ++i) p.drawLine(QPointF(x0, y0 + i * 4), QPointF(x1, y0 + i * 4));
}

// The disc spans 17 to 31 both ways, so it fits the grid's lower right corner. Call it after the
// picture it marks, or that picture covers it.
void plusBadge(QPainter& p, const QColor& c)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(24, 24), 7, 7);
    pen(p, kPaper, 2.4);
    p.drawLine(QPointF(24, 20), QPointF(24, 28));
    p.drawLine(QPointF(20, 24), QPointF(28, 24));
}

void calendar(QPainter& p)
{
    pen(p, kInk, 1.4);
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(4, 6, 24, 22), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    // Inset by 0.7, half the outline's width of 1.4, so the red band does not paint over the
    // frame.
    p.drawRect(QRectF(4.7, 6.7, 22.6, 6));
    pen(p, kInk, 2);
    p.drawLine(QPointF(10, 3.5), QPointF(10, 8.5));
    p.drawLine(QPointF(22, 3.5), QPointF(22, 8.5));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // Four columns from x = 7.5 and three rows from y = 15.5; the last mark ends at 25.1 by 25.9,
    // inside the frame.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) p.drawRect(QRectF(7.5 + c * 5, 15.5 + r * 4, 2.6, 2.4));
}

void cylinder(QPainter& p, const QRectF& r, const QColor& c)
{
    pen(p, kInk, 1.3);
    p.setBrush(c);
    QPainterPath body;
    body.moveTo(r.left(), r.top() + 3);
    body.lineTo(r.left(), r.bottom() - 3);
    // Path angles are in whole degrees, counter-clockwise from the right: from 180 a sweep of 180
    // runs from the left side through the bottom to the right. The open top is covered by the lid
    // drawn next.
    body.arcTo(QRectF(r.left(), r.bottom() - 6, r.width(), 6), 180, 180);
    body.lineTo(r.right(), r.top() + 3);
    p.drawPath(body);
    p.setBrush(c.lighter(130));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), 6));
    p.setBrush(Qt::NoBrush);
    // The painter's own arcs take sixteenths of a degree, hence the factor 16. This is the front
    // half of a ring a third of the way down.
    p.drawArc(QRectF(r.left(), r.top() + r.height() / 3, r.width(), 6), 180 * 16, 180 * 16);
}

// The tip is the lowest point and the arrow rises from it, 12 units wide and 12 high: a tip at
// (24, 30) covers x 18 to 30 and y 18 to 30.
void arrowDown(QPainter& p, QPointF tip, const QColor& c)
{
    QPainterPath a;
    a.moveTo(tip);
    a.lineTo(tip + QPointF(-6, -6));
    a.lineTo(tip + QPointF(-2.5, -6));
    a.lineTo(tip + QPointF(-2.5, -12));
    a.lineTo(tip + QPointF(2.5, -12));
    a.lineTo(tip + QPointF(2.5, -6));
    a.lineTo(tip + QPointF(6, -6));
    a.closeSubpath();
    pen(p, c.darker(140), 1);
    p.setBrush(c);
    p.drawPath(a);
}

void drawExit(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    pen(p, kPaper, 3);
    // From 125 degrees a sweep of 290 ends at 415, that is 55, leaving a gap of 70 degrees centred
    // on the top, where the upright bar goes.
    p.drawArc(QRectF(9, 9.5, 14, 14), 125 * 16, 290 * 16);
    p.drawLine(QPointF(16, 7), QPointF(16, 15));
}

void drawChooseYear(QPainter& p)
{
    calendar(p);
}

void drawNewYear(QPainter& p)
{
    calendar(p);
    plusBadge(p, kGreen);
}

void drawSettings(QPainter& p)
{
    QPainterPath gear;
    const QPointF c(16, 16);
    // Each tooth reaches from 6 to 14 units from the centre, so its root lies inside the body of
    // radius 10. The rotation acts first and the move to the centre after it.
    for (int i = 0; i < 8; ++i) {
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45);
        QPainterPath tooth;
        tooth.addRoundedRect(QRectF(-3, -14, 6, 8), 1, 1);
        gear.addPath(t.map(tooth));
    }
    gear.addEllipse(c, 10, 10);
    // Merges teeth and body into one outline; otherwise their overlapping edges would be stroked
    // too. The hole is subtracted, so the background shows through it.
    gear = gear.simplified();
    QPainterPath hole;
    hole.addEllipse(c, 4, 4);
    pen(p, kInk, 1.2);
    p.setBrush(QColor(0x8d, 0xa4, 0xc4));
    p.drawPath(gear.subtracted(hole));
}

void drawBackup(QPainter& p)
{
    cylinder(p, QRectF(5, 4, 18, 22), kBlue);
    arrowDown(p, QPointF(24, 30), kGreen);
}

void drawBackupCd(QPainter& p)
{
    pen(p, kInk, 1.3);
    // The gradient's centre lies up and left of the disc's own (16, 16), which puts the light on
    // that side.
    QRadialGradient g(QPointF(13, 12), 16);
    g.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    g.setColorAt(0.5, QColor(0xc6, 0xd8, 0xf0));
    g.setColorAt(1, QColor(0xe9, 0xd6, 0xf2));
    p.setBrush(g);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    p.setBrush(QColor(0xee, 0xf3, 0xfa));
    p.drawEllipse(QPointF(16, 16), 4, 4);
    p.setBrush(kPaper);
    p.drawEllipse(QPointF(16, 16), 1.5, 1.5);
}

void drawImport(QPainter& p)
{
    cylinder(p, QRectF(9, 10, 18, 18), kAmber);
    arrowDown(p, QPointF(9, 17), kBlue);
}

void drawVoucher(QPainter& p)
{
    page(p);
    textLines(p, 10, 21, 11, 4);
    // pencil
    QTransform t;
    // The pencil is drawn upright around its own origin and then turned, so its point ends at the
    // lower right, near (25.5, 26.5).
    t.translate(22, 23);
    t.rotate(-45);
    p.save();
    // The true combines this transform with the one already set; without it the engine's scaling
    // and offset would be lost.
    p.setTransform(t, true);
    pen(p, kInk, 1);
    p.setBrush(kAmber);
    p.drawRect(QRectF(-2.5, -11, 5, 12));
    p.setBrush(QColor(0xf3, 0xd8, 0xa8));
    QPainterPath tip;
    tip.moveTo(-2.5, 1);
    tip.lineTo(2.5, 1);
    tip.lineTo(0, 5);
    tip.closeSubpath();
    p.drawPath(tip);
    p.restore();
}

void drawEstimate(QPainter& p)
{
    page(p);
    pen(p, QColor(0x8a, 0x9b, 0xb4), 1);
    for (int i = 0; i < 4; ++i) p.drawLine(QPointF(9, 12 + i * 4), QPointF(23, 12 + i * 4));
    p.drawLine(QPointF(14, 10), QPointF(14, 25));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    // Fills one table cell: right of the column line at 14 and between the row lines at 16 and 20.
    p.drawRect(QRectF(15, 16.5, 7, 3));
}

void drawAuto008(QPainter& p)
{
    page(p);
    QFont f;
    // The painter is scaled, so this size is in grid units too: 8 becomes 16 pixels in a 64-pixel
    // icon.
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(kBlue);
    p.drawText(QRectF(7, 10, 18, 10), Qt::AlignCenter, QStringLiteral("008"));
    pen(p, kGreen, 2);
    p.setBrush(Qt::NoBrush);
    // Sweeps from 200 degrees through the bottom and right to the top, leaving the upper left
    // open.
    p.drawArc(QRectF(10, 18, 12, 8), 200 * 16, 250 * 16);
}

void drawAdvanceToSpent(QPainter& p)
{
    p.setBrush(kAmber);
    pen(p, kAmber.darker(150), 1.2);
    p.drawEllipse(QRectF(2, 10, 12, 12));
    p.setBrush(kGreen);
    pen(p, kGreen.darker(150), 1.2);
    p.drawEllipse(QRectF(18, 10, 12, 12));
    pen(p, kInk, 2);
    p.drawLine(QPointF(9, 6), QPointF(22, 6));
    p.drawLine(QPointF(19, 3), QPointF(22, 6));
    p.drawLine(QPointF(19, 9), QPointF(22, 6));
    p.setFont([] {
        QFont f;
        f.setPixelSize(8);
        f.setBold(true);
        return f;
    }());
    p.setPen(kPaper);
    p.drawText(QRectF(18, 10, 12, 12), Qt::AlignCenter, QStringLiteral("đ"));
    p.drawText(QRectF(2, 10, 12, 12), Qt::AlignCenter, QStringLiteral("đ"));
}

void drawDetailBook(QPainter& p)
{
    pen(p, kInk, 1.3);
    p.setBrush(kPaper);
    // The halves mirror each other about x = 16 (3 and 29, 12 and 20); change both together.
    QPainterPath left, right;
    left.moveTo(16, 8);
    left.cubicTo(12, 5, 6, 5, 3, 7);
    left.lineTo(3, 26);
    left.cubicTo(6, 24, 12, 24, 16, 27);
    left.closeSubpath();
    right.moveTo(16, 8);
    right.cubicTo(20, 5, 26, 5, 29, 7);
    right.lineTo(29, 26);
    right.cubicTo(26, 24, 20, 24, 16, 27);
    right.closeSubpath();
    p.drawPath(left);
    p.drawPath(right);
    textLines(p, 6, 13, 12, 3);
    textLines(p, 19, 26, 12, 3);
}

void drawSummaryBook(QPainter& p)
{
    const QColor colours[] = {kGreen, kAmber, kBlue};
    for (int i = 0; i < 3; ++i) {
        pen(p, kInk, 1.2);
        p.setBrush(colours[i]);
        // Stacked from the bottom up at y = 21, 14 and 7, each 6 high with a gap of 1; the middle
        // one is shifted 2 to the right.
        p.drawRoundedRect(QRectF(5 + (i == 1 ? 2 : 0), 21 - i * 7, 22, 6), 1, 1);
        pen(p, kPaper, 1);
        p.drawLine(QPointF(8 + (i == 1 ? 2 : 0), 24 - i * 7), QPointF(22 + (i == 1 ? 2 : 0), 24 - i * 7));
    }
}

void drawStatement(QPainter& p)
{
    pen(p, kInk, 1.4);
    p.drawLine(QPointF(4, 4), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    // The bars differ in top and height but each ends at y = 27, just above the axis at 28.
    p.drawRect(QRectF(7, 17, 5, 10));
    p.setBrush(kGreen);
    p.drawRect(QRectF(14, 10, 5, 17));
    p.setBrush(kAmber);
    p.drawRect(QRectF(21, 6, 5, 21));
}

void drawCommitment(QPainter& p)
{
    page(p);
    textLines(p, 10, 21, 10, 3);
    pen(p, kGreen, 2.4);
    // Two separate strokes; the round caps of pen() close the joint at (14, 24).
    p.drawLine(QPointF(11, 21), QPointF(14, 24));
    p.drawLine(QPointF(14, 24), QPointF(21, 17));
}

void drawViewVoucher(QPainter& p)
{
    // Three units left of the default page, to make room for the lens.
    page(p, QRectF(4, 3, 18, 25));
    textLines(p, 7, 18, 11, 4);
    pen(p, kInk, 2);
    // Partly transparent, so the text lines show faintly through the glass.
    p.setBrush(QColor(0xdc, 0xea, 0xfa, 200));
    p.drawEllipse(QPointF(20, 19), 6, 6);
    pen(p, kInk, 3);
    p.drawLine(QPointF(24.5, 23.5), QPointF(29, 28));
}

struct Picture {
    const char* action;
    Draw draw;
};
// Names are compared exactly, case included, so an entry must be spelled as the caller passes it.
// The first match wins, and several actions may share a picture.
const Picture kPictures[] = {
    {"actKetThucLamViec", drawExit},   {"actChonNam", drawChooseYear},     {"actTaoNam", drawNewYear},
    {"actCacThamSo", drawSettings},    {"actSaoLuDuLieu", drawBackup},     {"actSaoCD", drawBackupCd},
    {"actNhanDuLieu", drawImport},     {"actActNhapChungTu", drawVoucher}, {"actnhapdutoan", drawEstimate},
    {"actDK008", drawAuto008},         {"actTU2TC", drawAdvanceToSpent},   {"actSoChiTiet", drawDetailBook},
    {"actSoTongHop", drawSummaryBook}, {"actBCTAICHINH", drawStatement},   {"Action1", drawCommitment},
    {"Action2", drawCommitment},       {"Action3", drawCommitment},        {"act1", drawViewVoucher},
};

// Keeps only the function pointer and paints afresh at each size asked for, so no scaled bitmap is
// stretched.
class PictureEngine : public QIconEngine {
public:
    explicit PictureEngine(Draw draw) : draw_(draw) {}
    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The offset comes before the scale, so it stays in the caller's units. The axes scale
        // separately: 48 x 48 gives 1.5 both ways, while a rectangle that is not square stretches
        // the picture.
        p->translate(rect.topLeft());
        p->scale(rect.width() / 32.0, rect.height() / 32.0);
        // Disabled is the one mode that looks different; the on/off state is ignored.
        if (mode == QIcon::Disabled) p->setOpacity(0.35);
        draw_(*p);
        p->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap has undefined contents, so it must be cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new PictureEngine(draw_); }

private:
    Draw draw_;
};

}  // namespace

// The name must not be null, as strcmp reads it. The QIcon takes ownership of the engine; an
// unknown name gives a null icon.
QIcon actionIcon(const char* actionName)
{
    for (const Picture& pic : kPictures)
        if (std::strcmp(pic.action, actionName) == 0) return QIcon(new PictureEngine(pic.draw));
    return {};
}

}  // namespace vuk::app
