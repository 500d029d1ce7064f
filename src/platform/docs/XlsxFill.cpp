/*
 * Fills the placeholders in the worksheets of an .xlsx template and writes the result as a new
 * archive. fillXlsx() reads the zip entries into memory, takes out the shared strings, then sends
 * each worksheet through its own SheetFill, which streams XML from the reader to the output text.
 * A row is gathered whole before it is written, because its placeholders together decide how often
 * it repeats. Repeats push the later rows down, and merged ranges, which follow the rows in a
 * sheet, are moved by the record kept while the rows were written.
 */
#include <zip.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>

#include "platform/docs/Merge.h"

namespace docs {

namespace {

// A quote needs escaping just inside an attribute, where it would end the value; in element text
// it stays as it is.
QString escapeXml(QStringView s, bool attribute)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
            case u'&':
                out += QLatin1String("&amp;");
                break;
            case u'<':
                out += QLatin1String("&lt;");
                break;
            case u'>':
                out += QLatin1String("&gt;");
                break;
            case u'"':
                out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
                break;
            default:
                out += c;
        }
    }
    return out;
}

using Attrs = std::vector<std::pair<QString, QString>>;

// Collects namespace declarations along with the ordinary attributes, so a start tag rebuilt from
// the result still declares its prefixes.
Attrs attrsOf(const QXmlStreamReader& r)
{
    Attrs a;
    for (const QXmlStreamAttribute& x : r.attributes())
        a.emplace_back(x.qualifiedName().toString(), x.value().toString());
    for (const QXmlStreamNamespaceDeclaration& d : r.namespaceDeclarations())
        a.emplace_back(
            d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
            d.namespaceUri().toString());
    return a;
}

// Has no self-closing form: whoever calls this must write the end tag too. An empty element
// therefore comes out as a start tag and an end tag, which means the same in XML.
QString startTag(const QString& name, const Attrs& attrs)
{
    QString s = u'<' + name;
    for (const auto& [k, v] : attrs) s += u' ' + k + QStringLiteral("=\"") + escapeXml(v, true) + u'"';
    return s + u'>';
}

// An absent attribute and an empty one both give an empty string.
QString attr(const Attrs& a, const char* name)
{
    for (const auto& [k, v] : a)
        if (k == QLatin1String(name)) return v;
    return {};
}

// Replaces the value in place, so the attribute order stays; an attribute not yet there goes to
// the end.
void setAttr(Attrs& a, const char* name, const QString& value)
{
    for (auto& [k, v] : a)
        if (k == QLatin1String(name)) {
            v = value;
            return;
        }
    a.emplace_back(QString::fromLatin1(name), value);
}

void removeAttr(Attrs& a, const char* name)
{
    std::erase_if(a, [&](const auto& p) { return p.first == QLatin1String(name); });
}

// "B7" moved down by `by` rows.
QString shiftRef(const QString& ref, int by)
{
    // The column part with its "$" signs is kept and the row number is added to: "$B$7" by 3 gives
    // "$B$10". A reference without a row number, such as a bare column, comes back unchanged.
    static const QRegularExpression re(QStringLiteral("^(\\$?[A-Z]+\\$?)(\\d+)$"));
    const auto m = re.match(ref);
    if (!m.hasMatch() || by == 0) return ref;
    return m.captured(1) + QString::number(m.captured(2).toInt() + by);
}

// "B7" gives 7. The result 0 means there is no row number, which works as a mark because sheet
// rows count from 1.
int rowOfRef(const QString& ref)
{
    static const QRegularExpression re(QStringLiteral("(\\d+)$"));
    const auto m = re.match(ref);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// Writes the element the reader stands on (a start tag) and everything in it as XML text.
QString copyElement(QXmlStreamReader& r)
{
    QString out = startTag(r.qualifiedName().toString(), attrsOf(r));
    // The start tag already read counts as the first level, so the loop ends on its own end tag
    // and leaves the reader there. atEnd() also turns true on an XML error, which keeps a broken
    // file from looping; run() reports that error afterwards.
    int depth = 1;
    while (depth > 0 && !r.atEnd()) {
        switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                out += startTag(r.qualifiedName().toString(), attrsOf(r));
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                out += QStringLiteral("</") + r.qualifiedName().toString() + u'>';
                break;
            case QXmlStreamReader::Characters:
                out += escapeXml(r.text(), false);
                break;
            // Comments and processing instructions are dropped from the copy.
            default:
                break;
        }
    }
    return out;
}

// The text of the element the reader stands on (all its <t> pieces), the reader left at its end.
QString textOf(QXmlStreamReader& r)
{
    QString s;
    int depth = 1;
    // Text counts just while directly inside a <t>. Rich text splits a string into runs, so
    // <r><t>ab</t></r><r><t>cd</t></r> reads as "abcd", and a placeholder cut in two by formatting
    // is found whole.
    bool inT = false;
    while (depth > 0 && !r.atEnd()) {
        switch (r.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                inT = r.name() == QLatin1String("t");
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                inT = false;
                break;
            case QXmlStreamReader::Characters:
                if (inT) s += r.text();
                break;
            default:
                break;
        }
    }
    return s;
}

// Keeps both forms of the content: inner is written back when the cell has no placeholder, text is
// what placeholders are searched in.
struct Cell {
    Attrs attrs;
    QString inner;  // the cell's content as XML
    QString text;   // its text when it is a string cell
    bool isText = false;
};

// A template row held in memory, so that it can be written several times or not at all.
struct Row {
    Attrs attrs;
    std::vector<Cell> cells;
};

// Fills one worksheet. The row shift and the repeat record belong to that sheet, so a second sheet
// needs a new object. The shared strings and the binding are held by reference and must outlive
// it.
class SheetFill {
public:
    SheetFill(const QStringList& shared, const Binding& b) : shared_(shared), b_(b) {}

    bool run(const QByteArray& xml, QByteArray* out, QString* error);

private:
    Row readRow(QXmlStreamReader& r);
    bool writeRow(const Row& row, QString* out, QString* error);
    QString cellXml(const Cell& c, int rowNo, const rpt::DataSource* over, int index, QString* error);

    const QStringList& shared_;
    const Binding& b_;
    // Rows added so far by repeats above the current row; negative when rows were dropped.
    int shift_ = 0;
    // rows of the template that were repeated: template row -> copies
    std::map<int, int> repeated_;
};

// Expects the reader on the <row> start tag and leaves it on </row>. The main loop thus never sees
// that end tag, and writeRow() has to write it.
Row SheetFill::readRow(QXmlStreamReader& r)
{
    Row row;
    row.attrs = attrsOf(r);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isEndElement()) break;  // </row>
        if (!r.isStartElement()) continue;
        if (r.name() != QLatin1String("c")) {
            // The copy is thrown away; the call is there to move the reader past the element, so
            // that its end tag is not taken for </row>.
            copyElement(r);  // nothing but cells belongs in a row
            continue;
        }
        Cell c;
        c.attrs = attrsOf(r);
        const QString type = attr(c.attrs, "t");
        while (!r.atEnd()) {
            r.readNext();
            if (r.isEndElement()) break;  // </c>
            if (!r.isStartElement()) continue;
            const QString name = r.name().toString();
            // With type "s" the value is an index into the shared strings, not the text. The index
            // is kept in inner, so a cell without placeholders still points at the shared string
            // with its formatting; an index out of range gives empty text.
            if (name == QLatin1String("v") && type == QLatin1String("s")) {
                const QString v = r.readElementText();
                const int k = v.toInt();
                c.text = k >= 0 && k < shared_.size() ? shared_[k] : QString();
                c.isText = true;
                c.inner += QStringLiteral("<v>") + v + QStringLiteral("</v>");
            } else if (name == QLatin1String("is")) {
                c.text = textOf(r);
                c.isText = true;
                // Written back as a single run, with xml:space="preserve" so that leading and
                // trailing blanks survive.
                c.inner += QStringLiteral("<is><t xml:space=\"preserve\">") + escapeXml(c.text, false) +
                           QStringLiteral("</t></is>");
            } else {
                c.inner += copyElement(r);
            }
        }
        row.cells.push_back(std::move(c));
    }
    return row;
}

// Builds the cell for output row rowNo, with index as the record of the repeating source. A
// failure is told through *error, and the caller must look there, since the returned string is
// then just empty.
QString SheetFill::cellXml(const Cell& c, int rowNo, const rpt::DataSource* over, int index, QString* error)
{
    Attrs a = c.attrs;
    // The column letters stay and the row number is replaced: "B7" written to row 9 becomes "B9".
    setAttr(
        a, "r",
        QString(attr(a, "r")).replace(QRegularExpression(QStringLiteral("\\d+$")), QString::number(rowNo)));
    const QVector<Placeholder> ps = c.isText ? findPlaceholders(c.text) : QVector<Placeholder>();
    if (ps.isEmpty()) return startTag(QStringLiteral("c"), a) + c.inner + QStringLiteral("</c>");
    for (const Placeholder& p : ps) {
        const QString problem = b_.check(p);
        if (!problem.isEmpty()) {
            *error = problem;
            return {};
        }
    }
    // A placeholder that fills the whole cell and has a numeric value becomes a real number, so
    // formulas and number formats work on it. With other text around it, the cell stays text.
    if (ps.size() == 1 && ps[0].length == c.text.size() && b_.numeric(ps[0], over, index)) {
        // Without a "t" attribute a cell is a number; leaving "s" there would make the value an
        // index into the shared strings.
        removeAttr(a, "t");
        return startTag(QStringLiteral("c"), a) + QStringLiteral("<v>") +
               b_.value(ps[0], over, index).number().toString() + QStringLiteral("</v></c>");
    }
    QString text;
    // at is the end of the last placeholder handled. With a 7-character text and a placeholder at
    // 2 of length 3, characters 0-1 are copied, then the value, then the tail from 5. This needs
    // the placeholders in ascending order.
    qsizetype at = 0;
    for (const Placeholder& p : ps) {
        text += QStringView(c.text).mid(at, p.start - at);
        text += b_.text(p, over, index);
        at = p.start + p.length;
    }
    text += QStringView(c.text).mid(at);
    // The filled text is stored in the cell itself. The shared string stays untouched, since other
    // cells may use the same index.
    setAttr(a, "t", QStringLiteral("inlineStr"));
    return startTag(QStringLiteral("c"), a) + QStringLiteral("<is><t xml:space=\"preserve\">") +
           escapeXml(text, false) + QStringLiteral("</t></is></c>");
}

// Writes the row once, or once per record when its placeholders name a repeating source. *error
// must be empty on entry: a row without placeholders does not reset it, and the test after
// cellXml() would take old text for a failure.
bool SheetFill::writeRow(const Row& row, QString* out, QString* error)
{
    const int templateRow = attr(row.attrs, "r").toInt();
    QVector<Placeholder> inRow;
    for (const Cell& c : row.cells)
        if (c.isText) inRow += findPlaceholders(c.text);
    // Checked before anything is written, and also when the source has no records, in which case
    // cellXml() would not run at all.
    for (const Placeholder& p : inRow) {
        *error = b_.check(p);
        if (!error->isEmpty()) return false;
    }
    const rpt::DataSource* over = b_.repeatSource(inRow);
    // A source without records gives 0 copies, so the row disappears and the rows below move up by
    // one.
    const int copies = over ? over->rowCount() : 1;
    for (int k = 0; k < copies; ++k) {
        Attrs a = row.attrs;
        // Template row 5 with 3 records and no earlier shift is written as rows 5, 6 and 7; the
        // shift then grows by 2, so template row 6 lands on 8.
        const int no = templateRow + shift_ + k;
        if (templateRow > 0) setAttr(a, "r", QString::number(no));
        *out += startTag(QStringLiteral("row"), a);
        for (const Cell& c : row.cells) {
            const QString x = cellXml(c, no, over, k, error);
            if (!error->isEmpty()) return false;
            *out += x;
        }
        *out += QStringLiteral("</row>");
    }
    // Keyed by the template's row number, not the output's, because merged ranges still use the
    // template's numbers. A count of 0 is recorded too.
    if (copies != 1) repeated_[templateRow] = copies;
    shift_ += copies - 1;
    return true;
}

bool SheetFill::run(const QByteArray& xml, QByteArray* outBytes, QString* error)
{
    QXmlStreamReader r(xml);
    // Names and prefixes are to be passed through as written, so they are not resolved here.
    r.setNamespaceProcessing(false);
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
    // the row a template row ends up at, given the repeats above it
    const auto moved = [this](int templateRow, int copy) {
        int by = 0;
        // Strictly above: a repeated row does not shift its own first copy. With row 5 written 3
        // times, row 8 moves to 10, and row 5 with copy 2 gives 7.
        for (const auto& [row, copies] : repeated_)
            if (row < templateRow) by += copies - 1;
        return templateRow + by + copy;
    };
    while (!r.atEnd()) {
        switch (r.readNext()) {
            case QXmlStreamReader::StartElement: {
                const QString name = r.qualifiedName().toString();
                if (name == QLatin1String("row")) {
                    // readRow() consumes the row up to its end tag before writeRow() adds it to
                    // the output.
                    if (!writeRow(readRow(r), &out, error)) return false;
                } else if (name == QLatin1String("mergeCell")) {
                    // a merge inside a repeated row repeats with it; those below move down
                    Attrs a = attrsOf(r);
                    const QStringList ends = attr(a, "ref").split(u':');
                    const int top = rowOfRef(ends.value(0));
                    const auto rep = repeated_.find(top);
                    // Just a merge lying within one row repeats: with row 5 written 3 times,
                    // "A5:C5" becomes "A5:C5", "A6:C6" and "A7:C7". One that spans rows is written
                    // once with its ends moved separately, so "A4:A6" becomes "A4:A8". For a
                    // dropped row the count is 0 and its merge goes with it.
                    const int copies = rep != repeated_.end() && ends.size() == 2 && rowOfRef(ends[1]) == top
                                           ? rep->second
                                           : 1;
                    for (int k = 0; k < copies; ++k) {
                        QStringList moved2;
                        for (const QString& e : ends)
                            moved2 << shiftRef(e, moved(rowOfRef(e), k) - rowOfRef(e));
                        setAttr(a, "ref", moved2.join(u':'));
                        out += startTag(name, a) + QStringLiteral("</") + name + u'>';
                    }
                    // The end tag was written above, so the reader must pass it here or it would
                    // be written twice.
                    r.skipCurrentElement();
                } else {
                    out += startTag(name, attrsOf(r));
                }
                break;
            }
            case QXmlStreamReader::EndElement:
                out += QStringLiteral("</") + r.qualifiedName().toString() + u'>';
                break;
            case QXmlStreamReader::Characters:
                out += escapeXml(r.text(), false);
                break;
            // The XML declaration of the input ends here; a new one was put at the start, matching
            // the UTF-8 output.
            default:
                break;
        }
    }
    // Checked last, because the loops also stop on a broken document; the output parameter is not
    // touched in that case.
    if (r.hasError()) {
        *error = QStringLiteral("XML: %1 (dòng %2)").arg(r.errorString()).arg(r.lineNumber());
        return false;
    }
    *outBytes = out.toUtf8();
    return true;
}

// Position in the list is the index cells refer to, so an empty <si> must add its empty string as
// well.
QStringList sharedStrings(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("si")) out << textOf(r);
    }
    return out;
}

// Closes the template on every return path without writing to it.
struct ZipIn {
    zip_t* z = nullptr;
    ~ZipIn()
    {
        if (z) zip_discard(z);
    }
};

}  // namespace

bool fillXlsx(const QString& templatePath, const QVector<Source>& sources, const MergeOptions& options,
              const QString& outputPath, QString* error)
{
    const QString name = QFileInfo(templatePath).fileName();
    int zerr = 0;
    ZipIn in;
    in.z = zip_open(QFile::encodeName(templatePath).constData(), ZIP_RDONLY, &zerr);
    if (!in.z) {
        *error = QFileInfo::exists(templatePath) ? QStringLiteral("File: %1\nKhông phải tệp .xlsx").arg(name)
                                                 : QStringLiteral("File: %1 không có!").arg(templatePath);
        return false;
    }
    std::vector<std::pair<QString, QByteArray>> entries;
    const zip_int64_t n = zip_get_num_entries(in.z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        if (zip_stat_index(in.z, i, 0, &st) != 0) continue;
        QByteArray data(static_cast<qsizetype>(st.size), Qt::Uninitialized);
        zip_file_t* f = zip_fopen_index(in.z, i, 0);
        // A short read counts as a failure, since the buffer is not initialised and its tail would
        // be garbage.
        if (!f || zip_fread(f, data.data(), st.size) != static_cast<zip_int64_t>(st.size)) {
            if (f) zip_fclose(f);
            *error = QStringLiteral("File: %1\nKhông đọc được %2").arg(name, QString::fromUtf8(st.name));
            return false;
        }
        zip_fclose(f);
        entries.emplace_back(QString::fromUtf8(st.name), std::move(data));
    }
    // Looked up in a pass of its own, because the shared strings may stand after the worksheets in
    // the archive.
    QStringList shared;
    for (const auto& [entry, data] : entries)
        if (entry == QLatin1String("xl/sharedStrings.xml")) shared = sharedStrings(data);
    const Binding binding(sources, options, name);
    for (auto& [entry, data] : entries) {
        // The ".xml" test leaves out the relationship files kept below the same folder.
        if (!entry.startsWith(QLatin1String("xl/worksheets/")) || !entry.endsWith(QLatin1String(".xml")))
            continue;
        SheetFill fill(shared, binding);
        QByteArray filled;
        QString err;
        // A message that already begins with "File:" names its file and is not given a second
        // heading.
        if (!fill.run(data, &filled, &err)) {
            *error =
                err.startsWith(QLatin1String("File:")) ? err : QStringLiteral("File: %1\n%2").arg(name, err);
            return false;
        }
        data = std::move(filled);
    }
    // written beside the output and renamed, so a failed write leaves no half archive
    const QString tmp = outputPath + QStringLiteral(".part");
    QFile::remove(tmp);
    zip_t* out = zip_open(QFile::encodeName(tmp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &zerr);
    bool ok = out != nullptr;
    for (const auto& [entry, data] : entries) {
        if (!ok) break;
        // With the last argument 0, libzip neither copies nor frees the buffer and reads it at
        // zip_close(). The entries must stay alive and unchanged until then.
        zip_source_t* src =
            zip_source_buffer(out, data.constData(), static_cast<zip_uint64_t>(data.size()), 0);
        ok = src && zip_file_add(out, entry.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8) >= 0;
        // A successful add hands the source to the archive; after a failed one it is still ours to
        // free.
        if (!ok && src) zip_source_free(src);
    }
    if (out) {
        if (ok)
            ok = zip_close(out) == 0;
        else
            zip_discard(out);
    }
    if (ok) {
        // QFile::rename() does not replace an existing file, so the old output has to go first.
        QFile::remove(outputPath);
        ok = QFile::rename(tmp, outputPath);
    }
    if (!ok) {
        QFile::remove(tmp);
        *error = QStringLiteral("Không ghi được %1").arg(outputPath);
    }
    return ok;
}

}  // namespace docs
