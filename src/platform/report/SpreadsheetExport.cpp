/*
 * Writes the texts and rich texts of a report as one worksheet of an XML spreadsheet; lines,
 * rectangles and pictures are left out. write() goes over the pages three times: for the left and
 * right edges of the texts, which become columns shared by all pages, for the looks in use, which
 * become styles, and for the rows, page after page. The passes must keep this order, since a cell
 * refers to columns and styles already written.
 */
#include <QHash>
#include <QSaveFile>
#include <QTextDocumentFragment>
#include <QXmlStreamWriter>
#include <map>

#include "platform/report/Export.h"

namespace rpt {

namespace {

constexpr double kGrid = 0.5;  // mm: edges closer than this share a column or a row

// Two positions are the same when they round to the same multiple of kGrid: 10.1 mm and 10.2 mm
// both give 20, while 10.4 mm gives 21.
long snap(double mm)
{
    return std::lround(mm / kGrid);
}
double points(double mm)
{
    return mm * 72.0 / 25.4;
}

QString borderStyle(LineStyle s)
{
    switch (s) {
        case LineStyle::Dot:
            return QStringLiteral("Dot");
        case LineStyle::Dash:
            return QStringLiteral("Dash");
        case LineStyle::DashDot:
            return QStringLiteral("DashDot");
        case LineStyle::DashDotDot:
            return QStringLiteral("DashDotDot");
        case LineStyle::Double:
            return QStringLiteral("Double");
        case LineStyle::Solid:
            break;
    }
    return QStringLiteral("Continuous");
}

struct Cell {
    int first, last;  // column indexes (0-based), inclusive
    int look;
    QString text;
};

bool write(const PreparedReport& report, const QString& path, QString* error, const QString& sheetName)
{
    // Column boundaries: every left and right edge of every text.
    std::vector<long> edges;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const PageRef pg = report.page(p); const PreparedItem& it : pg->items)
            if (it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) {
                edges.push_back(snap(it.rect.left()));
                edges.push_back(snap(it.rect.right()));
            }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    // Each edge asked for is in the list, so this finds its exact index. With edges 0, 20 and 60,
    // a text from 10 mm to 30 mm has its left edge at 1 and its right edge at 2, and so fills
    // column 1 alone.
    auto colOf = [&](double mm) {
        return static_cast<int>(std::lower_bound(edges.begin(), edges.end(), snap(mm)) - edges.begin());
    };

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("Không ghi được tệp %1: %2").arg(path, f.errorString());
        return false;
    }
    QXmlStreamWriter w(&f);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
    const QString ss = QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet");
    w.writeStartElement(QStringLiteral("Workbook"));
    w.writeDefaultNamespace(ss);
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("o"));
    w.writeNamespace(QStringLiteral("urn:schemas-microsoft-com:office:excel"), QStringLiteral("x"));
    // A default namespace does not reach attributes, so the same namespace gets a prefix as well.
    w.writeNamespace(ss, QStringLiteral("ss"));

    // One style per look that a text uses.
    std::map<int, QString> styleOf;
    for (int p = 0; p < report.pageCount(); ++p)
        for (const PageRef pg = report.page(p); const PreparedItem& it : pg->items)
            if ((it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) && it.look >= 0)
                styleOf.emplace(it.look, QString());
    w.writeStartElement(ss, QStringLiteral("Styles"));
    // A style's id comes from the number of its look, 3 giving s3, and stays in the map for the
    // cells to refer to.
    for (auto& [look, id] : styleOf) {
        id = QStringLiteral("s%1").arg(look);
        const ItemLook& L = report.look(look);
        w.writeStartElement(ss, QStringLiteral("Style"));
        w.writeAttribute(ss, QStringLiteral("ID"), id);
        // writeEmptyElement() leaves the tag open for attributes, so these have to be written
        // before the next element starts.
        w.writeEmptyElement(ss, QStringLiteral("Alignment"));
        const char* h = L.look.halign == HAlign::Center    ? "Center"
                        : L.look.halign == HAlign::Right   ? "Right"
                        : L.look.halign == HAlign::Justify ? "Justify"
                                                           : "Left";
        const char* v = L.look.valign == VAlign::Center   ? "Center"
                        : L.look.valign == VAlign::Bottom ? "Bottom"
                                                          : "Top";
        w.writeAttribute(ss, QStringLiteral("Horizontal"), QLatin1String(h));
        w.writeAttribute(ss, QStringLiteral("Vertical"), QLatin1String(v));
        if (L.wordWrap) w.writeAttribute(ss, QStringLiteral("WrapText"), QStringLiteral("1"));
        if (L.look.frame.any()) {
            w.writeStartElement(ss, QStringLiteral("Borders"));
            const std::pair<const char*, const FrameLine*> sides[] = {{"Left", &L.look.frame.left},
                                                                      {"Top", &L.look.frame.top},
                                                                      {"Right", &L.look.frame.right},
                                                                      {"Bottom", &L.look.frame.bottom}};
            for (auto& [name, line] : sides) {
                if (!line->visible) continue;
                w.writeEmptyElement(ss, QStringLiteral("Border"));
                w.writeAttribute(ss, QStringLiteral("Position"), QLatin1String(name));
                w.writeAttribute(ss, QStringLiteral("LineStyle"), borderStyle(line->style));
                // There are just two weights: a width of 1.2 still gives 1, and 1.5 gives 2.
                w.writeAttribute(ss, QStringLiteral("Weight"),
                                 line->width > 1.2 ? QStringLiteral("2") : QStringLiteral("1"));
            }
            w.writeEndElement();
        }
        w.writeEmptyElement(ss, QStringLiteral("Font"));
        w.writeAttribute(ss, QStringLiteral("FontName"), L.look.fontFamily);
        w.writeAttribute(ss, QStringLiteral("Size"), QString::number(L.look.fontSize));
        if (L.look.bold) w.writeAttribute(ss, QStringLiteral("Bold"), QStringLiteral("1"));
        if (L.look.italic) w.writeAttribute(ss, QStringLiteral("Italic"), QStringLiteral("1"));
        if (L.look.underline) w.writeAttribute(ss, QStringLiteral("Underline"), QStringLiteral("Single"));
        if (L.look.fill.isValid()) {
            w.writeEmptyElement(ss, QStringLiteral("Interior"));
            w.writeAttribute(ss, QStringLiteral("Color"), L.look.fill.name());
            w.writeAttribute(ss, QStringLiteral("Pattern"), QStringLiteral("Solid"));
        }
        w.writeEndElement();
    }
    w.writeEndElement();

    // Excel refuses these characters in a sheet name, and names longer than 31 characters: In/Out
    // becomes In_Out.
    QString name = sheetName;
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    for (QChar& c : name)
        if (forbidden.contains(c)) c = u'_';
    w.writeStartElement(ss, QStringLiteral("Worksheet"));
    w.writeAttribute(ss, QStringLiteral("Name"), name.left(31));
    w.writeStartElement(ss, QStringLiteral("Table"));
    // Testing i + 1 keeps an empty list from wrapping round below zero. Edges 20 and 60 are 20 mm
    // apart, which gives 56.7 pt. The first column starts at the leftmost text, so the page's left
    // margin is not kept.
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        w.writeEmptyElement(ss, QStringLiteral("Column"));
        w.writeAttribute(ss, QStringLiteral("Width"),
                         QString::number(points((edges[i + 1] - edges[i]) * kGrid), 'f', 1));
    }
    for (int p = 0; p < report.pageCount(); ++p) {
        std::map<long, std::vector<const PreparedItem*>> rows;
        const PageRef pg = report.page(p);  // the rows point into it
        // Texts whose tops snap to the same place make one row, and the map hands the rows out
        // from top to bottom. An empty text gets no cell, though its edges have counted for the
        // columns.
        for (const PreparedItem& it : pg->items)
            if ((it.kind == PreparedItem::Text || it.kind == PreparedItem::RichText) && !it.text.isEmpty())
                rows[snap(it.rect.top())].push_back(&it);
        for (auto& [top, items] : rows) {
            std::vector<Cell> cells;
            double height = 0;
            for (const PreparedItem* it : items) {
                Cell c{colOf(it->rect.left()), colOf(it->rect.right()) - 1, it->look,
                       it->kind == PreparedItem::RichText
                           ? QTextDocumentFragment::fromHtml(it->text).toPlainText()
                           : it->text};
                // Both edges of a very narrow text can snap to the same place, which would put
                // last one before first.
                if (c.last < c.first) c.last = c.first;
                cells.push_back(std::move(c));
                height = std::max(height, it->rect.height());
            }
            // The merge below compares with the last cell alone, so it needs the cells ordered by
            // first column. The sort is stable so that texts starting together keep their order on
            // the page.
            std::stable_sort(cells.begin(), cells.end(),
                             [](const Cell& a, const Cell& b) { return a.first < b.first; });
            // Texts that overlap an earlier cell of the row join it.
            std::vector<Cell> merged;
            for (Cell& c : cells) {
                // Cells of a row must not overlap. Columns 0 to 2 and 2 to 3 become one cell from
                // 0 to 3 with both texts, a space between them, and the look of the first.
                if (!merged.empty() && c.first <= merged.back().last) {
                    merged.back().text += u' ' + c.text;
                    merged.back().last = std::max(merged.back().last, c.last);
                } else {
                    merged.push_back(std::move(c));
                }
            }
            w.writeStartElement(ss, QStringLiteral("Row"));
            w.writeAttribute(ss, QStringLiteral("Height"), QString::number(points(height), 'f', 1));
            for (const Cell& c : merged) {
                w.writeStartElement(ss, QStringLiteral("Cell"));
                // Index counts from 1, and MergeAcross counts the columns added to the first:
                // columns 1 to 3 give Index 2 and MergeAcross 2. The index is written for each
                // cell because columns without a text are skipped.
                w.writeAttribute(ss, QStringLiteral("Index"), QString::number(c.first + 1));
                if (c.last > c.first)
                    w.writeAttribute(ss, QStringLiteral("MergeAcross"), QString::number(c.last - c.first));
                // The second pass has entered this look in styleOf, so [] finds its id and adds
                // nothing. A text with a negative look gets no style.
                if (c.look >= 0) w.writeAttribute(ss, QStringLiteral("StyleID"), styleOf[c.look]);
                w.writeStartElement(ss, QStringLiteral("Data"));
                w.writeAttribute(ss, QStringLiteral("Type"), QStringLiteral("String"));
                w.writeCharacters(c.text);
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement();
        }
    }
    w.writeEndElement();  // Table
    w.writeEndElement();  // Worksheet
    w.writeEndElement();  // Workbook
    w.writeEndDocument();
    // commit() comes last in the chain: after an earlier error it is not called, and QSaveFile
    // then drops what was written and leaves an existing target as it was.
    if (w.hasError() || f.error() != QFile::NoError || !f.commit()) {
        if (error) *error = QStringLiteral("Không ghi được tệp %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

}  // namespace

bool exportSpreadsheet(const PreparedReport& report, const QString& path, QString* error,
                       const QString& sheetName)
{
    try {
        return write(report, path, error, sheetName);
    } catch (const PageFileError& e) {  // the file being written is discarded, not committed
        if (error) *error = QString::fromUtf8(e.what());
        return false;
    }
}

}  // namespace rpt
