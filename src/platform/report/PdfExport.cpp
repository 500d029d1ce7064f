// The PDF export writes the page content itself: a long book spends most of its time in a
// general-purpose painter otherwise. Texts are placed glyph by glyph from the font's own metrics,
// each font embedded once as a subset of the glyphs the document uses (Type 0, Identity-H) with a
// ToUnicode map, so the Vietnamese text stays selectable and searchable. Texts that wrap are
// broken into lines as the painter breaks them, and those layouts are kept for the next page.
// A report holding rich text goes through the painter (QPdfWriter) as before.
#include <QHash>
#include <QPageLayout>
#include <QPdfWriter>
#include <QRawFont>
#include <QSaveFile>
#include <QTextLayout>
#include <QtEndian>
#include <cmath>
#include <map>
#include <set>

#include "platform/report/Export.h"
#include "platform/report/PagePainter.h"

namespace rpt {

namespace {

QPageLayout layoutOf(const PreparedReport& r, int page)
{
    QSizeF s = r.pageSize(page);
    const bool landscape = s.width() > s.height();
    if (landscape) s.transpose();
    return QPageLayout(QPageSize(s, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QString cannotWrite(const QString& path, const QString& why)
{
    return QStringLiteral("Không ghi được tệp %1: %2").arg(path, why);
}

// The painter's way, for reports with rich text.
bool paintedPdf(const PreparedReport& report, QSaveFile& file, const QString& path, QString* error,
                const QString& title, const ExportProgress& progress)
{
    QPdfWriter writer(&file);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("vuk"));
    if (!title.isEmpty()) writer.setTitle(title);
    if (report.pageCount() > 0) writer.setPageLayout(layoutOf(report, 0));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error) *error = QStringLiteral("Không tạo được tệp PDF %1").arg(path);
        return false;
    }
    for (int i = 0; i < report.pageCount(); ++i) {
        if (progress && !progress(i, report.pageCount())) {
            p.end();
            if (error) *error = QStringLiteral("Đã dừng");
            return false;
        }
        if (i > 0) {
            writer.setPageLayout(layoutOf(report, i));
            writer.newPage();
        }
        paintPage(&p, report, i, QPointF(), writer.resolution(), writer.resolution());
    }
    p.end();
    return true;
}

constexpr double kPtPerMm = 72.0 / 25.4;

quint16 be16(const QByteArray& t, int at)
{
    return at + 2 <= t.size() ? qFromBigEndian<quint16>(t.constData() + at) : 0;
}
quint32 be32(const QByteArray& t, int at)
{
    return at + 4 <= t.size() ? qFromBigEndian<quint32>(t.constData() + at) : 0;
}

// Appends a number with at most 3 decimals, without exponent.
void num(QByteArray& out, double v)
{
    long long m = std::llround(v * 1000.0);
    if (m < 0) {
        out += '-';
        m = -m;
    }
    char buf[32];
    int n = 0;
    long long ip = m / 1000;
    int frac = static_cast<int>(m % 1000);
    do {
        buf[n++] = char('0' + ip % 10);
        ip /= 10;
    } while (ip);
    while (n) out += buf[--n];
    if (frac) {
        out += '.';
        char f[3] = {char('0' + frac / 100), char('0' + frac / 10 % 10), char('0' + frac % 10)};
        int len = 3;
        while (f[len - 1] == '0') --len;
        out.append(f, len);
    }
}

void hex4(QByteArray& out, quint16 v)
{
    static const char* d = "0123456789ABCDEF";
    out += d[v >> 12];
    out += d[(v >> 8) & 15];
    out += d[(v >> 4) & 15];
    out += d[v & 15];
}

// One embedded face: its tables, metrics and the glyphs used so far.
struct PdfFont {
    QRawFont raw;
    QByteArray glyf, loca, head, hhea, hmtx, maxp;
    int upem = 1000, numGlyphs = 0, numHMetrics = 0;
    bool longLoca = false;
    double ascent = 0, descent = 0, leading = 0;  // in em
    std::map<quint16, QString> used;              // glyph -> the text it stands for
    int objFont = 0;
    QByteArray resName, baseName;

    double advance(quint16 g) const  // in em
    {
        const int i = g < numHMetrics ? g : numHMetrics - 1;
        return i < 0 ? 0 : be16(hmtx, i * 4) / double(upem);
    }
    quint32 glyphOffset(int g) const { return longLoca ? be32(loca, g * 4) : be16(loca, g * 2) * 2u; }
};

struct Line {
    QVector<quint32> glyphs;
    double width = 0;  // em
};

struct Layout {
    QVector<Line> lines;
};

class Writer {
public:
    Writer(QIODevice* dev) : dev_(dev) {}

    bool write(const PreparedReport& rep, const QString& title, const ExportProgress& progress,
               QString* error);

private:
    int newObj() { return ++lastObj_; }
    void beginObj(int n)
    {
        if (int(offsets_.size()) <= n) offsets_.resize(n + 1, 0);
        offsets_[n] = pos_;
        put(QByteArray::number(n) + " 0 obj\n");
    }
    void put(const QByteArray& b)
    {
        dev_->write(b);
        pos_ += b.size();
    }
    void stream(int n, const QByteArray& data, const QByteArray& extra = {})
    {
        const QByteArray z = qCompress(data, 3).mid(4);
        beginObj(n);
        put("<< /Length " + QByteArray::number(z.size()) + " /Filter /FlateDecode" + extra + " >>\nstream\n");
        put(z);
        put("\nendstream\nendobj\n");
    }

    PdfFont* fontOf(const QFont& f);
    const Layout& layoutOf(int look, const ItemLook& L, PdfFont* font, const QString& text, double widthPt);
    Line lineOf(PdfFont* font, const QString& text, int from, int len);
    void text(QByteArray& c, const ItemLook& L, int look, const QRectF& r, const QString& s);
    void line(QByteArray& c, const FrameLine& l, QPointF a, QPointF b);
    void frame(QByteArray& c, const Frame& f, const QRectF& r);
    void fill(QByteArray& c, const QRectF& r, const QColor& col);
    void picture(QByteArray& c, const PreparedReport& rep, const PreparedItem& it, const ItemLook& L);
    void writeFont(PdfFont& f, int index);
    double X(double mm) const { return mm * kPtPerMm; }
    // A box in mm as "x y w h" from its bottom-left corner in points.
    void rect(QByteArray& c, const QRectF& r) const
    {
        num(c, X(r.left()));
        c += ' ';
        num(c, Y(r.bottom()));
        c += ' ';
        num(c, r.width() * kPtPerMm);
        c += ' ';
        num(c, r.height() * kPtPerMm);
    }
    double Y(double mm) const { return pageH_ - mm * kPtPerMm; }
    void color(QByteArray& c, const QColor& col, bool stroke)
    {
        num(c, col.redF());
        c += ' ';
        num(c, col.greenF());
        c += ' ';
        num(c, col.blueF());
        c += stroke ? " RG\n" : " rg\n";
    }

    QIODevice* dev_;
    qint64 pos_ = 0;
    int lastObj_ = 0;
    std::vector<qint64> offsets_;
    double pageH_ = 0;
    QHash<QString, int> fontKeys_;
    std::vector<std::unique_ptr<PdfFont>> fonts_;
    QHash<QString, Layout> layouts_;  // wrapped texts, by look, width and text
    QHash<int, int> imageObjs_;       // prepared image -> XObject
    QByteArray pageFonts_, pageImages_;
    std::set<int> pageFontSet_, pageImageSet_;
};

PdfFont* Writer::fontOf(const QFont& f)
{
    // One embedding per face, whatever the sizes it prints at.
    const QString key = f.family() + QLatin1Char('|') + QString::number(f.weight()) + QLatin1Char('|') +
                        QString::number(int(f.style()));
    auto it = fontKeys_.constFind(key);
    if (it != fontKeys_.constEnd()) return fonts_[*it].get();
    auto font = std::make_unique<PdfFont>();
    font->raw = QRawFont::fromFont(f);
    PdfFont& p = *font;
    p.head = p.raw.fontTable("head");
    p.hhea = p.raw.fontTable("hhea");
    p.hmtx = p.raw.fontTable("hmtx");
    p.maxp = p.raw.fontTable("maxp");
    p.loca = p.raw.fontTable("loca");
    p.glyf = p.raw.fontTable("glyf");
    if (!p.raw.isValid() || p.head.size() < 54 || p.hhea.size() < 36 || p.glyf.isEmpty() || p.loca.isEmpty())
        return nullptr;
    p.upem = be16(p.head, 18);
    if (p.upem <= 0) p.upem = 1000;
    p.longLoca = be16(p.head, 50) != 0;
    p.numGlyphs = be16(p.maxp, 4);
    p.numHMetrics = be16(p.hhea, 34);
    p.ascent = qint16(be16(p.hhea, 4)) / double(p.upem);
    p.descent = -qint16(be16(p.hhea, 6)) / double(p.upem);
    p.leading = std::max(0, int(qint16(be16(p.hhea, 8)))) / double(p.upem);
    const int n = int(fonts_.size());
    p.resName = "F" + QByteArray::number(n + 1);
    QByteArray tag(6, 'A');
    for (int i = 0, v = n; i < 6; ++i, v /= 26) tag[5 - i] = char('A' + v % 26);
    QByteArray ps = p.raw.familyName().toLatin1() + '-' + p.raw.styleName().toLatin1();
    ps.replace(' ', "");
    for (char& ch : ps)
        if (ch == '(' || ch == ')' || ch == '/' || ch == '[' || ch == ']' || ch == '<' || ch == '>' ||
            ch == '%')
            ch = '_';
    p.baseName = tag + '+' + ps;
    p.objFont = newObj();
    fontKeys_.insert(key, n);
    fonts_.push_back(std::move(font));
    return fonts_.back().get();
}

Line Writer::lineOf(PdfFont* font, const QString& text, int from, int len)
{
    Line l;
    const QString part = text.mid(from, len);
    l.glyphs = font->raw.glyphIndexesForString(part);
    // Each glyph remembers its text for the ToUnicode map; a surrogate pair gives one glyph.
    int ci = 0;
    for (quint32 g : l.glyphs) {
        const int w = ci < part.size() && part.at(ci).isHighSurrogate() ? 2 : 1;
        if (g && !font->used.count(quint16(g))) font->used.emplace(quint16(g), part.mid(ci, w));
        ci += w;
    }
    // The width the painter aligns by leaves out the spaces at the end.
    int end = l.glyphs.size();
    while (end > 0 && part.size() >= end && part.at(end - 1).isSpace()) --end;
    for (int i = 0; i < end; ++i) l.width += font->advance(quint16(l.glyphs[i]));
    return l;
}

const Layout& Writer::layoutOf(int look, const ItemLook& L, PdfFont* font, const QString& s, double widthPt)
{
    const QString key =
        QString::number(look) + QLatin1Char('|') + QString::number(widthPt, 'f', 2) + QLatin1Char('|') + s;
    auto it = layouts_.find(key);
    if (it != layouts_.end()) return *it;
    Layout out;
    // Broken as the painter breaks it, at a size large enough that hinting does not matter.
    const double size = L.font.pointSizeF() > 0 ? L.font.pointSizeF() : 10;
    constexpr int kPx = 1000;
    QFont f(L.font);
    f.setPixelSize(kPx);
    QString t = s;
    t.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout tl(t, f);
    QTextOption opt;
    opt.setWrapMode(L.wordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    tl.setTextOption(opt);
    tl.beginLayout();
    for (;;) {
        QTextLine ln = tl.createLine();
        if (!ln.isValid()) break;
        ln.setLineWidth(widthPt * kPx / size);
        int len = ln.textLength();
        // The break character itself prints nothing.
        while (len > 0 && (t.at(ln.textStart() + len - 1) == QChar::LineSeparator)) --len;
        out.lines.push_back(lineOf(font, s, ln.textStart(), len));
    }
    tl.endLayout();
    if (layouts_.size() > 20000) layouts_.clear();
    return *layouts_.insert(key, std::move(out));
}

void Writer::text(QByteArray& c, const ItemLook& L, int look, const QRectF& r, const QString& s)
{
    PdfFont* font = fontOf(L.font);
    if (!font) return;
    const double size = L.font.pointSizeF() > 0 ? L.font.pointSizeF() : 10;
    const QRectF inner = r.adjusted(kTextPadX, kTextPadY, -kTextPadX, -kTextPadY);
    const double wPt = inner.width() * kPtPerMm;
    Layout single;
    const Layout* lay = &single;
    if (!s.contains(QLatin1Char('\n'))) {
        single.lines.push_back(lineOf(font, s, 0, s.size()));
        if (L.wordWrap && single.lines[0].width * size > wPt + 0.01) lay = &layoutOf(look, L, font, s, wPt);
    } else {
        lay = &layoutOf(look, L, font, s, wPt);
    }
    const double lineH = (font->ascent + font->descent) * size;
    const double lead = font->leading * size;
    const double height = lay->lines.size() * (lineH + lead);
    double top = inner.top() * kPtPerMm;
    const double hPt = inner.height() * kPtPerMm;
    if (L.look.valign == VAlign::Center)
        top += (hPt - height) / 2;
    else if (L.look.valign == VAlign::Bottom)
        top += hPt - height;
    double widest = 0;
    for (const Line& l : lay->lines) widest = std::max(widest, l.width * size);
    const bool clip = widest > wPt + 0.01 || height > hPt + 0.01;
    if (clip) {
        c += "q ";
        num(c, X(inner.left()));
        c += ' ';
        num(c, Y(inner.bottom()));
        c += ' ';
        num(c, wPt);
        c += ' ';
        num(c, hPt);
        c += " re W n\n";
    }
    if (!pageFontSet_.count(font->objFont)) {
        pageFontSet_.insert(font->objFont);
        pageFonts_ += "/" + font->resName + " " + QByteArray::number(font->objFont) + " 0 R ";
    }
    color(c, L.look.textColor, false);
    c += "BT /" + font->resName + ' ';
    num(c, size);
    c += " Tf\n";
    // Where each line starts: its top below the leading, its left by the alignment.
    const auto place = [&](const Line& l, double& y) {
        y += lead;
        double x = inner.left() * kPtPerMm;
        if (L.look.halign == HAlign::Right)
            x += wPt - l.width * size;
        else if (L.look.halign == HAlign::Center)
            x += (wPt - l.width * size) / 2;
        return x;
    };
    double y = top;
    for (const Line& l : lay->lines) {
        const double x = place(l, y);
        const double base = pageH_ - (y + font->ascent * size);
        c += "1 0 0 1 ";
        num(c, x);
        c += ' ';
        num(c, base);
        c += " Tm <";
        for (quint32 g : l.glyphs) hex4(c, quint16(g));
        c += "> Tj\n";
        y += lineH;
    }
    c += "ET\n";
    if (L.look.underline) {
        y = top;
        for (const Line& l : lay->lines) {
            const double x = place(l, y);
            const double w = l.width * size;
            const double under = pageH_ - (y + font->ascent * size + size * 0.1);
            color(c, L.look.textColor, true);
            num(c, size * 0.05);
            c += " w [] 0 d 0 J ";
            num(c, x);
            c += ' ';
            num(c, under);
            c += " m ";
            num(c, x + w);
            c += ' ';
            num(c, under);
            c += " l S\n";
            y += lineH;
        }
    }
    if (clip) c += "Q\n";
}

void Writer::line(QByteArray& c, const FrameLine& l, QPointF a, QPointF b)
{
    // As the painter draws it at 1200 dpi: never thinner than one dot, flat ends, dashes in widths.
    const double w = std::max(l.width, 72.0 / 1200.0);
    color(c, l.color, true);
    num(c, w);
    c += " w 0 J ";
    switch (l.style) {
        case LineStyle::Dash:
            c += "[";
            num(c, 4 * w);
            c += ' ';
            num(c, 2 * w);
            c += "] 0 d ";
            break;
        case LineStyle::Dot:
            c += "[";
            num(c, w);
            c += ' ';
            num(c, 2 * w);
            c += "] 0 d ";
            break;
        case LineStyle::DashDot:
        case LineStyle::DashDotDot: {
            c += "[";
            num(c, 4 * w);
            for (int i = 0; i < (l.style == LineStyle::DashDot ? 1 : 2); ++i) {
                c += ' ';
                num(c, 2 * w);
                c += ' ';
                num(c, w);
            }
            c += ' ';
            num(c, 2 * w);
            c += "] 0 d ";
            break;
        }
        default:
            c += "[] 0 d ";
    }
    auto seg = [&](QPointF p, QPointF q) {
        num(c, X(p.x()));
        c += ' ';
        num(c, Y(p.y()));
        c += " m ";
        num(c, X(q.x()));
        c += ' ';
        num(c, Y(q.y()));
        c += " l S\n";
    };
    if (l.style == LineStyle::Double) {
        const double off = w * 1.5 / 2 / kPtPerMm;  // mm
        const bool horizontal = std::abs(a.y() - b.y()) < std::abs(a.x() - b.x());
        const QPointF d = horizontal ? QPointF(0, off) : QPointF(off, 0);
        seg(a - d, b - d);
        seg(a + d, b + d);
        return;
    }
    seg(a, b);
}

void Writer::frame(QByteArray& c, const Frame& f, const QRectF& r)
{
    if (f.top.visible) line(c, f.top, r.topLeft(), r.topRight());
    if (f.bottom.visible) line(c, f.bottom, r.bottomLeft(), r.bottomRight());
    if (f.left.visible) line(c, f.left, r.topLeft(), r.bottomLeft());
    if (f.right.visible) line(c, f.right, r.topRight(), r.bottomRight());
}

void Writer::fill(QByteArray& c, const QRectF& r, const QColor& col)
{
    color(c, col, false);
    rect(c, r);
    c += " re f\n";
}

void Writer::picture(QByteArray& c, const PreparedReport& rep, const PreparedItem& it, const ItemLook& L)
{
    if (it.image < 0) return;
    const QImage& img = rep.image(it.image);
    if (img.isNull()) return;
    int obj = imageObjs_.value(it.image, 0);
    if (!obj) {
        // Flattened onto white, as it shows on paper.
        QImage rgb(img.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        {
            QPainter p(&rgb);
            p.drawImage(0, 0, img);
        }
        QByteArray data;
        data.reserve(rgb.width() * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        obj = newObj();
        stream(obj, data,
               " /Type /XObject /Subtype /Image /Width " + QByteArray::number(rgb.width()) + " /Height " +
                   QByteArray::number(rgb.height()) + " /ColorSpace /DeviceRGB /BitsPerComponent 8");
        imageObjs_.insert(it.image, obj);
    }
    if (!pageImageSet_.count(obj)) {
        pageImageSet_.insert(obj);
        pageImages_ += "/Im" + QByteArray::number(obj) + ' ' + QByteArray::number(obj) + " 0 R ";
    }
    const QRectF r = it.rect;
    const QRectF target = pictureTarget(r, img, L.scale, 1, 1);
    c += "q ";
    rect(c, r);
    c += " re W n ";
    num(c, target.width() * kPtPerMm);
    c += " 0 0 ";
    num(c, target.height() * kPtPerMm);
    c += ' ';
    num(c, X(target.left()));
    c += ' ';
    num(c, Y(target.bottom()));
    c += " cm /Im" + QByteArray::number(obj) + " Do Q\n";
}

void Writer::writeFont(PdfFont& f, int index)
{
    Q_UNUSED(index);
    // The glyphs the pages use and the ones they are built of.
    std::set<int> keep{0};
    std::vector<int> todo;
    for (const auto& [g, _] : f.used) todo.push_back(g);
    while (!todo.empty()) {
        const int g = todo.back();
        todo.pop_back();
        if (g >= f.numGlyphs || !keep.insert(g).second) continue;
        const quint32 at = f.glyphOffset(g), end = f.glyphOffset(g + 1);
        if (end <= at || at + 10 > quint32(f.glyf.size())) continue;
        if (qint16(be16(f.glyf, int(at))) >= 0) continue;
        int p = int(at) + 10;
        for (;;) {
            const quint16 flags = be16(f.glyf, p);
            todo.push_back(be16(f.glyf, p + 2));
            p += 4 + ((flags & 1) ? 4 : 2);
            if (flags & 8)
                p += 2;
            else if (flags & 0x40)
                p += 4;
            else if (flags & 0x80)
                p += 8;
            if (!(flags & 0x20) || p >= int(end)) break;
        }
    }
    QByteArray glyf, loca;
    for (int g = 0; g <= f.numGlyphs; ++g) {
        char b[4];
        qToBigEndian<quint32>(quint32(glyf.size()), b);
        loca.append(b, 4);
        if (g == f.numGlyphs || !keep.count(g)) continue;
        const quint32 at = f.glyphOffset(g), end = f.glyphOffset(g + 1);
        if (end > at && end <= quint32(f.glyf.size())) {
            glyf.append(f.glyf.constData() + at, end - at);
            while (glyf.size() % 4) glyf.append('\0');
        }
    }
    QByteArray head = f.head;
    qToBigEndian<quint16>(1, head.data() + 50);  // long offsets
    qToBigEndian<quint32>(0, head.data() + 8);   // checksum adjustment: not kept
    std::vector<std::pair<QByteArray, QByteArray>> tables = {{"cvt ", f.raw.fontTable("cvt ")},
                                                             {"fpgm", f.raw.fontTable("fpgm")},
                                                             {"glyf", glyf},
                                                             {"head", head},
                                                             {"hhea", f.hhea},
                                                             {"hmtx", f.hmtx},
                                                             {"loca", loca},
                                                             {"maxp", f.maxp},
                                                             {"prep", f.raw.fontTable("prep")}};
    tables.erase(
        std::remove_if(tables.begin(), tables.end(), [](const auto& t) { return t.second.isEmpty(); }),
        tables.end());
    QByteArray file;
    auto u16 = [&](quint16 v) {
        char b[2];
        qToBigEndian(v, b);
        file.append(b, 2);
    };
    auto u32 = [&](quint32 v) {
        char b[4];
        qToBigEndian(v, b);
        file.append(b, 4);
    };
    const int nt = int(tables.size());
    int pow2 = 1, log2 = 0;
    while (pow2 * 2 <= nt) {
        pow2 *= 2;
        ++log2;
    }
    u32(0x00010000);
    u16(quint16(nt));
    u16(quint16(pow2 * 16));
    u16(quint16(log2));
    u16(quint16(nt * 16 - pow2 * 16));
    quint32 offset = 12 + 16 * nt;
    for (const auto& [tag, data] : tables) {
        file.append(tag);
        quint32 sum = 0;
        for (int i = 0; i < data.size(); i += 4) {
            quint32 v = 0;
            for (int k = 0; k < 4; ++k) v = (v << 8) | (i + k < data.size() ? quint8(data[i + k]) : 0);
            sum += v;
        }
        u32(sum);
        u32(offset);
        u32(quint32(data.size()));
        offset += (data.size() + 3) & ~3;
    }
    for (const auto& [tag, data] : tables) {
        file.append(data);
        while (file.size() % 4) file.append('\0');
    }

    const int objDesc = newObj(), objFile = newObj(), objCid = newObj(), objMap = newObj();
    stream(objFile, file, " /Length1 " + QByteArray::number(file.size()));
    auto em = [&](double v) { return QByteArray::number(qRound(v * 1000)); };
    const double scale = 1000.0 / f.upem;
    QByteArray d = "<< /Type /FontDescriptor /FontName /" + f.baseName + " /Flags 4 /FontBBox [";
    for (int i = 0; i < 4; ++i)
        d += ' ' + QByteArray::number(qRound(qint16(be16(f.head, 36 + 2 * i)) * scale));
    d += " ] /ItalicAngle " + QByteArray(f.raw.style() == QFont::StyleNormal ? "0" : "-12") + " /Ascent " +
         em(f.ascent) + " /Descent -" + em(f.descent) + " /CapHeight " + em(f.ascent) +
         " /StemV 80 /FontFile2 " + QByteArray::number(objFile) + " 0 R >>\nendobj\n";
    beginObj(objDesc);
    put(d);
    QByteArray w = "[";
    for (const auto& [g, _] : f.used) w += ' ' + QByteArray::number(g) + " [" + em(f.advance(g)) + ']';
    w += " ]";
    beginObj(objCid);
    put("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + f.baseName +
        " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor " +
        QByteArray::number(objDesc) + " 0 R /CIDToGIDMap /Identity /DW 0 /W " + w + " >>\nendobj\n");
    QByteArray cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo << /Registry (Adobe) "
        "/Ordering (UCS) /Supplement 0 >> def\n/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<quint16, QString>> maps(f.used.begin(), f.used.end());
    for (size_t i = 0; i < maps.size(); i += 100) {
        const size_t n = std::min<size_t>(100, maps.size() - i);
        cmap += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            cmap += '<';
            hex4(cmap, maps[k].first);
            cmap += "> <";
            for (QChar ch : maps[k].second) hex4(cmap, ch.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    stream(objMap, cmap);
    beginObj(f.objFont);
    put("<< /Type /Font /Subtype /Type0 /BaseFont /" + f.baseName +
        " /Encoding /Identity-H /DescendantFonts [" + QByteArray::number(objCid) + " 0 R] /ToUnicode " +
        QByteArray::number(objMap) + " 0 R >>\nendobj\n");
}

QByteArray pdfText(const QString& s)
{
    QByteArray out = "<FEFF";
    for (QChar ch : s) hex4(out, ch.unicode());
    return out + '>';
}

bool Writer::write(const PreparedReport& rep, const QString& title, const ExportProgress& progress,
                   QString* error)
{
    put("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    const int objCatalog = newObj(), objPages = newObj(), objInfo = newObj();
    std::vector<int> pageObjs;
    static const ItemLook none;
    for (int i = 0; i < rep.pageCount(); ++i) {
        if (progress && !progress(i, rep.pageCount())) {
            if (error) *error = QStringLiteral("Đã dừng");
            return false;
        }
        const PageRef pg = rep.page(i);
        pageH_ = pg->size.height() * kPtPerMm;
        pageFonts_.clear();
        pageImages_.clear();
        pageFontSet_.clear();
        pageImageSet_.clear();
        QByteArray c;
        c.reserve(64 * 1024);
        for (const PreparedItem& it : pg->items) {
            const ItemLook& L = it.look >= 0 ? rep.look(it.look) : none;
            switch (it.kind) {
                case PreparedItem::Text:
                case PreparedItem::RichText:
                    if (L.look.fill.isValid()) fill(c, it.rect, L.look.fill);
                    if (!it.text.isEmpty()) text(c, L, it.look, it.rect, it.text);
                    frame(c, L.look.frame, it.rect);
                    break;
                case PreparedItem::Line:
                    line(c, L.pen, it.rect.topLeft(), it.rect.bottomRight());
                    break;
                case PreparedItem::Rect: {
                    if (L.fill.isValid()) fill(c, it.rect, L.fill);
                    Frame f;
                    f.left = f.top = f.right = f.bottom = L.pen;
                    frame(c, f, it.rect);
                    break;
                }
                case PreparedItem::Picture:
                    picture(c, rep, it, L);
                    break;
            }
        }
        const int objPage = newObj(), objContent = newObj();
        stream(objContent, c);
        beginObj(objPage);
        QByteArray page = "<< /Type /Page /Parent " + QByteArray::number(objPages) + " 0 R /MediaBox [0 0 ";
        num(page, pg->size.width() * kPtPerMm);
        page += ' ';
        num(page, pageH_);
        page += "] /Resources << /ProcSet [/PDF /Text /ImageC] /Font << " + pageFonts_ + ">> /XObject << " +
                pageImages_ + ">> >> /Contents " + QByteArray::number(objContent) + " 0 R >>\nendobj\n";
        put(page);
        pageObjs.push_back(objPage);
    }
    for (size_t i = 0; i < fonts_.size(); ++i) writeFont(*fonts_[i], int(i));
    beginObj(objPages);
    QByteArray kids =
        "<< /Type /Pages /Count " + QByteArray::number(qulonglong(pageObjs.size())) + " /Kids [";
    for (int p : pageObjs) kids += QByteArray::number(p) + " 0 R ";
    put(kids + "] >>\nendobj\n");
    beginObj(objCatalog);
    put("<< /Type /Catalog /Pages " + QByteArray::number(objPages) + " 0 R >>\nendobj\n");
    beginObj(objInfo);
    put("<< /Creator " + pdfText(QStringLiteral("vuk")) + " /Producer " + pdfText(QStringLiteral("vuk")) +
        (title.isEmpty() ? QByteArray() : " /Title " + pdfText(title)) + " >>\nendobj\n");
    const qint64 xref = pos_;
    QByteArray x = "xref\n0 " + QByteArray::number(lastObj_ + 1) + "\n0000000000 65535 f \n";
    offsets_.resize(lastObj_ + 1, 0);
    for (int i = 1; i <= lastObj_; ++i)
        x += QByteArray::number(offsets_[i]).rightJustified(10, '0') + " 00000 n \n";
    x += "trailer\n<< /Size " + QByteArray::number(lastObj_ + 1) + " /Root " +
         QByteArray::number(objCatalog) + " 0 R /Info " + QByteArray::number(objInfo) +
         " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    put(x);
    return true;
}

bool hasRichText(const PreparedReport& r)
{
    return r.hasItemsOf(PreparedItem::RichText);
}

}  // namespace

bool exportPdf(const PreparedReport& report, const QString& path, QString* error, const QString& title,
               const ExportProgress& progress)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = cannotWrite(path, file.errorString());
        return false;
    }
    bool ok;
    try {
        if (hasRichText(report)) {
            ok = paintedPdf(report, file, path, error, title, progress);
        } else {
            Writer w(&file);
            ok = w.write(report, title, progress, error);
        }
    } catch (const PageFileError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        ok = false;
    }
    if (!ok) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = cannotWrite(path, file.errorString());
        return false;
    }
    return true;
}

}  // namespace rpt
