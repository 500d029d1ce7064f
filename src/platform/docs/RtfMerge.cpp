/*
 * Merges a template by copying its tokens to the output and replacing those that spell a
 * placeholder. mergeRtfData tokenizes the bytes, reads the visible text with a link from each
 * character to its tokens, checks the placeholders and marks them in a Writer. It then walks the
 * table rows in order, writing the stretch before a row once and the row once per record of its
 * source. Checking comes before writing, so a failed merge leaves *out alone, and mergeRtf opens
 * the output file after the merge has succeeded.
 */
#include <QFile>
#include <QFileInfo>

#include "platform/docs/Merge.h"
#include "platform/docs/RtfTokens.h"

namespace docs {

namespace {

using rtf::Token;

bool isWord(const Token& t, const char* w)
{
    return t.kind == Token::Word && t.word == w;
}

struct Row {
    int first = 0, last = 0;  // token range, inclusive
};

// The token range of each table row: from the paragraph that opens its first cell to its \row,
// widened until its groups balance, so that a copy of it is well formed wherever the writer put
// the row's properties (before its cells or, as some word processors do, after them).
QVector<Row> tableRows(const QVector<Token>& tokens)
{
    QVector<Row> rows;
    int prevEnd = -1;
    const int n = static_cast<int>(tokens.size());
    for (int e = 0; e < n; ++e) {
        if (!isWord(tokens[e], "row")) continue;
        int s = -1;
        // \row ends a row, but its start has to be searched for: the first table word after the
        // previous range. A \row with no such word before it gets no range and is copied as
        // ordinary tokens.
        for (int i = prevEnd + 1; i < e; ++i)
            if (isWord(tokens[i], "trowd") || isWord(tokens[i], "intbl")) {
                s = i;
                break;
            }
        if (s < 0) continue;
        // Takes in the control words just ahead, such as \pard\plain before \intbl, so that each
        // copy sets its formatting anew. Stops at text, a brace, or a word that ends the preceding
        // paragraph, row or cell.
        while (s - 1 > prevEnd && tokens[s - 1].kind == Token::Word && !isWord(tokens[s - 1], "par") &&
               !isWord(tokens[s - 1], "row") && !isWord(tokens[s - 1], "cell"))
            --s;
        int last = e;
        // groups closed inside the range that opened before it: start at their opening brace
        int depth = 0, lowest = 0;
        // lowest tells how many groups the range closes without opening them. In "{\b\trowd
        // A\cell}\row" the range starts at \b, the closing brace takes depth to -1, so one opening
        // brace is needed and s moves back to it.
        for (int i = s; i <= last; ++i) {
            if (tokens[i].kind == Token::Open) ++depth;
            if (tokens[i].kind == Token::Close) lowest = std::min(lowest, --depth);
        }
        // d counts groups that both open and close before the range; their opening braces must not
        // be taken for the needed ones.
        for (int need = -lowest, d = 0; need > 0 && s > 0;) {
            --s;
            if (tokens[s].kind == Token::Close) ++d;
            if (tokens[s].kind == Token::Open) {
                if (d == 0)
                    --need;
                else
                    --d;
            }
        }
        // groups opened inside and left open: end at their closing brace
        depth = 0;
        for (int i = s; i <= last; ++i) {
            if (tokens[i].kind == Token::Open) ++depth;
            if (tokens[i].kind == Token::Close) --depth;
        }
        while (depth > 0 && last + 1 < n) {
            ++last;
            if (tokens[last].kind == Token::Open) ++depth;
            if (tokens[last].kind == Token::Close) --depth;
        }
        rows.push_back({s, last});
        prevEnd = last;
        // The search goes on after the widened end, so a \row absorbed into this range starts none
        // of its own.
        e = last;
    }
    return rows;
}

struct Found {
    Placeholder p;
    int firstToken = 0, lastToken = 0;
};

// Holds references to the tokens, the placeholders and the binding, which must outlive it. action_
// has one entry per token: -1 copies it, k >= 0 writes the value of placeholder k in its place,
// kDrop leaves it out. The same marks serve repeated copies of a row; just over and row change.
class Writer {
public:
    Writer(const QVector<Token>& tokens, const QVector<Found>& found, const Binding& b)
        : tokens_(tokens), found_(found), b_(b), action_(tokens.size(), -1)
    {
    }

    void markPlaceholder(int k, const QVector<rtf::Char>& chars, qsizetype charIndex)
    {
        // The value takes the place of the opening bracket and the other characters are dropped.
        // Braces and formatting words between them belong to no character, keep -1 and are still
        // copied, so the groups stay balanced.
        const Placeholder& p = found_[k].p;
        action_[chars[charIndex].first] = k;
        for (qsizetype c = charIndex; c < charIndex + p.length; ++c)
            for (int t = chars[c].first; t <= chars[c].last; ++t)
                if (t != chars[charIndex].first) action_[t] = kDrop;
    }

    void write(int from, int to, const rpt::DataSource* over, int row)
    {
        for (int i = from; i <= to; ++i) {
            const int a = action_[i];
            if (a == kDrop) continue;
            if (a >= 0) {
                QByteArray value = escapeRtf(b_.text(found_[a].p, over, row));
                if (value.contains("\\u")) value = "{\\uc1 " + value + '}';
                put(value, true);
                continue;
            }
            const Token& t = tokens_[i];
            put(t.raw, t.kind == Token::Text);
            bareWord_ = t.kind == Token::Word && !t.spaceDelimited;
        }
    }

    QByteArray out;

private:
    static constexpr int kDrop = -2;

    void put(const QByteArray& bytes, bool text)
    {
        // An empty value leaves bareWord_ set, so the test below still applies to the text that
        // follows it.
        if (bytes.isEmpty()) return;
        // a word written right before text that could continue it (dropped characters between them)
        if (bareWord_ && text) {
            // For "\b[S.F]" with the value 5, plain joining would give \b5, a word with a
            // parameter; the added space gives "\b 5". A value that begins with a space needs one
            // too, or its own would be taken as the delimiter.
            const char c = bytes[0];
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                c == ' ')
                out += ' ';
        }
        out += bytes;
        bareWord_ = false;
    }

    const QVector<Token>& tokens_;
    const QVector<Found>& found_;
    const Binding& b_;
    QVector<int> action_;
    bool bareWord_ = false;
};

}  // namespace

bool mergeRtfData(const QByteArray& rtfBytes, const QVector<Source>& sources, const MergeOptions& options,
                  QByteArray* out, QString* error, const QString& templateName)
{
    QVector<Token> tokens;
    QString err;
    if (!rtf::tokenize(rtfBytes, &tokens, &err)) {
        *error = QStringLiteral("File: %1\n%2").arg(templateName, err);
        return false;
    }
    if (tokens.isEmpty() || tokens[0].kind != Token::Open || tokens.size() < 2 || !isWord(tokens[1], "rtf")) {
        *error = QStringLiteral("File: %1\nKhông phải tệp RTF").arg(templateName);
        return false;
    }
    const Binding binding(sources, options, templateName);
    const QVector<rtf::Char> chars = rtf::documentText(tokens, 0, static_cast<int>(tokens.size()));
    QString text;
    text.reserve(chars.size());
    // Exactly one QChar per character, so that an index into text is also an index into chars.
    for (const rtf::Char& c : chars) text += c.code < 0x10000 ? QChar(char16_t(c.code)) : QChar(u'?');

    QVector<Found> found;
    for (const Placeholder& p : findPlaceholders(text)) {
        const QString problem = binding.check(p);
        if (!problem.isEmpty()) {
            *error = problem;
            return false;
        }
        found.push_back({p, chars[p.start].first, chars[p.start + p.length - 1].last});
    }
    Writer w(tokens, found, binding);
    for (int k = 0; k < found.size(); ++k) w.markPlaceholder(k, chars, found[k].p.start);

    const QVector<Row> rows = tableRows(tokens);
    w.out.reserve(rtfBytes.size() + rtfBytes.size() / 4);
    int at = 0;
    qsizetype next = 0;  // the first placeholder not yet passed
    for (const Row& r : rows) {
        w.write(at, r.first - 1, nullptr, 0);
        QVector<Placeholder> inRow;
        while (next < found.size() && found[next].firstToken < r.first) ++next;
        for (qsizetype k = next; k < found.size() && found[k].firstToken <= r.last; ++k)
            inRow.push_back(found[k].p);
        const rpt::DataSource* over = binding.repeatSource(inRow);
        const int copies = over ? over->rowCount() : 1;
        for (int row = 0; row < copies; ++row) w.write(r.first, r.last, over, row);
        at = r.last + 1;
    }
    w.write(at, static_cast<int>(tokens.size()) - 1, nullptr, 0);
    *out = std::move(w.out);
    return true;
}

bool mergeRtf(const QString& templatePath, const QVector<Source>& sources, const MergeOptions& options,
              const QString& outputPath, QString* error)
{
    QFile in(templatePath);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("File: %1 không có!").arg(templatePath);
        return false;
    }
    QByteArray merged;
    if (!mergeRtfData(in.readAll(), sources, options, &merged, error, QFileInfo(templatePath).fileName()))
        return false;
    QFile out(outputPath);
    // flush belongs to the test because QFile buffers: a full disk may show up only when the
    // buffer is written out.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(merged) != merged.size() ||
        !out.flush()) {
        *error = QStringLiteral("Không ghi được %1: %2").arg(outputPath, out.errorString());
        return false;
    }
    return true;
}

}  // namespace docs
