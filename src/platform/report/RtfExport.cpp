/*
 * Turns a prepared report into one RTF document: each page is a section without margins, and its
 * items are frames placed at absolute positions. RtfWriter numbers the fonts first, then writes
 * the page bodies, and last puts the header with the font and colour tables in front of them,
 * because colours get their numbers only while items are written. exportRtf() builds the whole
 * document in memory and opens the target file only once that has succeeded, so a page that cannot
 * be read leaves the target untouched.
 */
#include <QBuffer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "platform/report/Export.h"

namespace rpt {

namespace {

// An inch is 1440 twips or 25.4 mm, and the result is rounded: 210 mm gives 11905.5 and so 11906.
int twips(double mm)
{
    return qRound(mm * 1440.0 / 25.4);
}

QByteArray escape(const QString& s)
{
    QByteArray out;
    out.reserve(s.size() + 16);
    for (QChar c : s) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\n') {
            out += "\\line ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(static_cast<short>(u)) + '?';
        }
    }
    return out;
}

QByteArray borderWord(LineStyle s)
{
    switch (s) {
        case LineStyle::Solid:
            return "\\brdrs";
        case LineStyle::Dash:
            return "\\brdrdash";
        case LineStyle::Dot:
            return "\\brdrdot";
        case LineStyle::DashDot:
            return "\\brdrdashd";
        case LineStyle::DashDotDot:
            return "\\brdrdashdd";
        case LineStyle::Double:
            return "\\brdrdb";
    }
    return "\\brdrs";
}

class RtfWriter {
public:
    explicit RtfWriter(const PreparedReport& r) : r_(r) {}

    QByteArray run()
    {
        // Has to run before any item is written: item() looks font numbers up but does not add
        // missing ones.
        collectTables();
        QByteArray body;
        for (int p = 0; p < r_.pageCount(); ++p) {
            const PageRef pg = r_.page(p);
            if (p > 0) body += "\\sect\\sectd";
            body += "\\pgwsxn" + QByteArray::number(twips(pg->size.width())) + "\\pghsxn" +
                    QByteArray::number(twips(pg->size.height()));
            if (pg->landscape) body += "\\lndscpsxn";
            body += "\\marglsxn0\\margrsxn0\\margtsxn0\\margbsxn0\n";
            for (const PreparedItem& it : pg->items) body += item(it);
            body += "\\pard\\plain\\par\n";
        }
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < fonts_.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escape(fonts_[i]) + ";}";
        // The lone semicolon is entry 0, the automatic colour, which is why color() counts from 1.
        out += "}\n{\\colortbl;";
        for (const QColor& c : colors_)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                   "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\n";
        if (r_.pageCount() > 0) {
            const QSizeF size = r_.pageSize(0);
            out += "\\paperw" + QByteArray::number(twips(size.width())) + "\\paperh" +
                   QByteArray::number(twips(size.height())) + "\\margl0\\margr0\\margt0\\margb0";
            if (r_.landscape(0)) out += "\\landscape";
            out += '\n';
        }
        out += "\\sectd" + body + "}\n";
        return out;
    }

private:
    // Gives the colour's number in the table, adding it on first use. The key leaves alpha out, so
    // colours that differ only in transparency share an entry. The size is taken after the push,
    // so the first colour gets 1.
    int color(const QColor& c)
    {
        QRgb key = c.rgb();
        auto it = colorIndex_.constFind(key);
        if (it != colorIndex_.constEnd()) return *it;
        colors_.push_back(c);
        int i = static_cast<int>(colors_.size());  // 0 is the automatic colour
        colorIndex_.insert(key, i);
        return i;
    }
    void collectTables()
    {
        for (int p = 0; p < r_.pageCount(); ++p) {
            const PageRef pg = r_.page(p);
            for (const PreparedItem& it : pg->items) {
                if (it.look < 0) continue;
                const QString fam = r_.look(it.look).look.fontFamily;
                if (!fontIndex_.contains(fam)) {
                    fontIndex_.insert(fam, static_cast<int>(fonts_.size()));
                    fonts_.push_back(fam);
                }
            }
        }
        // Keeps an entry 0 in the table, which \deff0 and the fallback in item() point to, even
        // when no item has a look.
        if (fonts_.isEmpty()) fonts_.push_back(QStringLiteral("Times New Roman"));
    }
    // Height the text takes at the box's width, mm (as the engine measures).
    double textHeight(const ItemLook& L, const PreparedItem& it)
    {
        QString text = it.text;
        if (it.kind == PreparedItem::RichText) text = QTextDocumentFragment::fromHtml(it.text).toPlainText();
        const QFontMetricsF fm(L.font, &measure_);
        // Millimetres become pixels of the 1200 dpi device: a net width of 25.4 mm is 1200 px. A
        // box narrower than its padding is measured at 1 px, not at a negative width.
        const double wPx = std::max(1.0, (it.rect.width() - 2 * kTextPadX) * 1200 / 25.4);
        const int flags = L.wordWrap ? Qt::TextWordWrap : 0;
        return fm.boundingRect(QRectF(0, 0, wPx, 1e9), flags, text).height() * 25.4 / 1200;
    }
    // Rich text as RTF runs: bold, italic and underline kept, paragraphs as line breaks.
    QByteArray richRuns(const QString& html)
    {
        QTextDocument doc;
        doc.setHtml(html);
        QByteArray out;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (b != doc.begin()) out += "\\line ";
            for (auto f = b.begin(); !f.atEnd(); ++f) {
                const QTextFragment frag = f.fragment();
                if (!frag.isValid()) continue;
                const QTextCharFormat cf = frag.charFormat();
                QByteArray on;
                if (cf.fontWeight() > QFont::Normal) on += "\\b";
                if (cf.fontItalic()) on += "\\i";
                if (cf.fontUnderline()) on += "\\ul";
                out += on.isEmpty() ? escape(frag.text()) : "{" + on + ' ' + escape(frag.text()) + '}';
            }
        }
        return out;
    }
    // Opens a group that the caller has to close with \par} after adding borders, shading or
    // content. The position counts from the page's corner. The minus in \absh- makes the height
    // exact, where a positive number means at least that much; neither side falls below 1 twip.
    QByteArray frameStart(const QRectF& r)
    {
        return "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.left())) + "\\posy" +
               QByteArray::number(twips(r.top())) + "\\absw" + QByteArray::number(qMax(1, twips(r.width()))) +
               "\\absh-" + QByteArray::number(qMax(1, twips(r.height()))) + "\\nowrap";
    }
    // The width is multiplied by 20 and held between 1 and 75: 0.5 gives 10, and 5 gives 75
    // instead of 100. color() may add to the colour table here, so borders have to be written
    // before run() writes that table.
    QByteArray border(const char* side, const FrameLine& l)
    {
        if (!l.visible) return {};
        return QByteArray("\\brdr") + side + borderWord(l.style) + "\\brdrw" +
               QByteArray::number(qBound(1, qRound(l.width * 20), 75)) + "\\brdrcf" +
               QByteArray::number(color(l.color));
    }
    QByteArray item(const PreparedItem& it)
    {
        static const ItemLook none;
        const ItemLook& L = it.look >= 0 ? r_.look(it.look) : none;
        QByteArray s;
        switch (it.kind) {
            case PreparedItem::Text:
            case PreparedItem::RichText: {
                // The box (borders, fill) is an empty paragraph whose exact line height is the
                // box's height, so its borders run the full height; the text is a frame of its
                // own placed for the vertical alignment.
                if (L.look.frame.any() || L.look.fill.isValid()) {
                    s = frameStart(it.rect);
                    s += border("t", L.look.frame.top) + border("b", L.look.frame.bottom) +
                         border("l", L.look.frame.left) + border("r", L.look.frame.right);
                    if (L.look.fill.isValid()) s += "\\cbpat" + QByteArray::number(color(L.look.fill));
                    // A negative \sl is an exact line height, and the 1 pt font (\fs2 counts half
                    // points) keeps the empty paragraph from asking for more.
                    s += "\\sl-" + QByteArray::number(qMax(1, twips(it.rect.height()))) +
                         "\\slmult0\\fs2 \\par}\n";
                }
                if (it.text.isEmpty()) return s;
                QRectF box = it.rect.adjusted(kTextPadX, kTextPadY, -kTextPadX, -kTextPadY);
                // Text higher than its box counts as high as the box, so it starts at the top
                // under every alignment. With 10 mm of room, 4 mm of text starts 3 mm down when
                // centred and 6 mm down at the bottom. setTop() leaves the bottom edge in place,
                // so setHeight() has to come last.
                const double need = std::min(box.height(), textHeight(L, it));
                if (L.look.valign == VAlign::Center) box.setTop(box.top() + (box.height() - need) / 2);
                if (L.look.valign == VAlign::Bottom) box.setTop(box.bottom() - need);
                box.setHeight(need);
                s += "{\\pard\\plain\\pvpg\\phpg\\posx" + QByteArray::number(twips(box.left())) + "\\posy" +
                     QByteArray::number(twips(box.top())) + "\\absw" +
                     QByteArray::number(qMax(1, twips(box.width()))) + "\\absh" +
                     QByteArray::number(qMax(1, twips(box.height()))) + "\\nowrap";
                switch (L.look.halign) {
                    case HAlign::Left:
                        s += "\\ql";
                        break;
                    case HAlign::Center:
                        s += "\\qc";
                        break;
                    case HAlign::Right:
                        s += "\\qr";
                        break;
                    case HAlign::Justify:
                        s += "\\qj";
                        break;
                }
                s += "\\f" + QByteArray::number(fontIndex_.value(L.look.fontFamily, 0)) + "\\fs" +
                     QByteArray::number(qRound(L.look.fontSize * 2));
                if (L.look.bold) s += "\\b";
                if (L.look.italic) s += "\\i";
                if (L.look.underline) s += "\\ul";
                s += "\\cf" + QByteArray::number(color(L.look.textColor)) + ' ';
                s += it.kind == PreparedItem::RichText ? richRuns(it.text) : escape(it.text);
                s += "\\par}\n";
                return s;
            }
            case PreparedItem::Line: {
                QRectF r = it.rect;
                // A line is a thin frame, 0.3 mm or 17 twips across, with a border on one side
                // only: the left when it is higher than wide, else the top.
                const bool vertical = r.width() < r.height();
                if (vertical)
                    r.setWidth(0.3);
                else
                    r.setHeight(0.3);
                s = frameStart(r) + border(vertical ? "l" : "t", L.pen) + "\\fs2 \\par}\n";
                return s;
            }
            case PreparedItem::Rect:
                s = frameStart(it.rect) + border("t", L.pen) + border("b", L.pen) + border("l", L.pen) +
                    border("r", L.pen);
                if (L.fill.isValid()) s += "\\cbpat" + QByteArray::number(color(L.fill));
                return s + "\\fs2 \\par}\n";
            case PreparedItem::Picture: {
                if (it.image < 0 || r_.image(it.image).isNull()) return {};
                QByteArray png;
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                r_.image(it.image).save(&buf, "PNG");
                const QImage& img = r_.image(it.image);
                // \picw and \pich are the image's pixels, \picwgoal and \pichgoal its size on
                // paper in twips, so the picture is scaled to the item's rectangle. The PNG goes
                // in as hex, two digits for each byte.
                s = frameStart(it.rect) + " {\\pict\\pngblip\\picw" + QByteArray::number(img.width()) +
                    "\\pich" + QByteArray::number(img.height()) + "\\picwgoal" +
                    QByteArray::number(twips(it.rect.width())) + "\\pichgoal" +
                    QByteArray::number(twips(it.rect.height())) + '\n' + png.toHex() + "}\\par}\n";
                return s;
            }
        }
        return s;
    }

    const PreparedReport& r_;
    // A device for font metrics alone; nothing is painted on it. Its resolution, 47244 dots per
    // metre, has to agree with the 1200 in textHeight().
    QImage measure_ = [] {
        QImage img(8, 8, QImage::Format_ARGB32);
        img.setDotsPerMeterX(qRound(1200 / 0.0254));
        img.setDotsPerMeterY(qRound(1200 / 0.0254));
        return img;
    }();
    QStringList fonts_;
    QHash<QString, int> fontIndex_;
    std::vector<QColor> colors_;
    QHash<QRgb, int> colorIndex_;
};

}  // namespace

bool exportRtf(const PreparedReport& report, const QString& path, QString* error)
{
    QByteArray rtf;
    try {
        rtf = RtfWriter(report).run();
    } catch (const PageFileError& e) {
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
    QSaveFile f(path);
    // QSaveFile replaces the target on commit(), so a failed write leaves an existing file as it
    // was.
    if (!f.open(QIODevice::WriteOnly) || f.write(rtf) < 0 || !f.commit()) {
        if (error) *error = QStringLiteral("Không ghi được tệp %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

}  // namespace rpt
