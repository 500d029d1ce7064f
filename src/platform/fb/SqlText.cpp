/*
 * Scans SQL text character by character to check names, quote strings and turn :NAME parameters
 * into '?'. The scans that look for words or parameters first offer each position to one shared
 * skipper, which jumps over literals, quoted names and comments, so a colon or keyword inside them
 * is not mistaken for code. Nothing is kept between calls; every result is built from the argument
 * alone.
 */
#include "platform/fb/SqlText.h"

#include "platform/fb/Error.h"

namespace fb {

namespace {

// ASCII only: an accented letter neither starts nor continues a word here, whatever Unicode says
// of it.
bool identStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool identPart(QChar c)
{
    return identStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Skips a literal, quoted name or comment starting at i; returns the index after it, or i if none.
qsizetype skipNonCode(QStringView s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s[i];
    if (c == u'\'' || c == u'"') {
        // A doubled quote stays inside the literal: in 'it''s' the pair is stepped over and the
        // last quote ends it. An unclosed literal runs to the end of the text, so a caller's loop
        // still advances.
        qsizetype j = i + 1;
        while (j < n) {
            if (s[j] == c) {
                if (j + 1 < n && s[j + 1] == c) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // The q must not be the tail of a longer word. In q'[it's]' the quote after "it" does not end
    // the literal, since only ]' does.
    if ((c == u'q' || c == u'Q') && i + 2 < n && s[i + 1] == u'\'' && (i == 0 || !identPart(s[i - 1]))) {
        QChar open = s[i + 2], close = open;
        if (open == u'(')
            close = u')';
        else if (open == u'[')
            close = u']';
        else if (open == u'{')
            close = u'}';
        else if (open == u'<')
            close = u'>';
        for (qsizetype j = i + 3; j + 1 < n; ++j)
            if (s[j] == close && s[j + 1] == u'\'') return j + 2;
        return n;
    }
    if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
        const qsizetype j = s.indexOf(u'\n', i);
        return j < 0 ? n : j + 1;
    }
    if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
        const qsizetype j = s.indexOf(u"*/", i + 2);
        return j < 0 ? n : j + 2;
    }
    return i;
}

// The upper case words of the code (outside literals and comments), up to `max`.
std::vector<QString> leadingWords(QStringView s, int max)
{
    std::vector<QString> words;
    qsizetype i = 0;
    while (i < s.size() && static_cast<int>(words.size()) < max) {
        const qsizetype j = skipNonCode(s, i);
        if (j != i) {
            i = j;
            continue;
        }
        if (identStart(s[i])) {
            qsizetype k = i;
            while (k < s.size() && identPart(s[k])) ++k;
            words.push_back(s.mid(i, k - i).toString().toUpper());
            i = k;
            continue;
        }
        // Any other character ends the scan, so "(SELECT 1)" yields no words at all.
        if (!s[i].isSpace()) break;
        ++i;
    }
    return words;
}

}  // namespace

bool isSqlIdentifier(QStringView name)
{
    if (name.isEmpty() || name.size() > 63 || !identStart(name[0])) return false;
    for (QChar c : name)
        if (!identPart(c)) return false;
    return true;
}

QString checkedIdentifier(QStringView name)
{
    if (!isSqlIdentifier(name)) throw Error(QStringLiteral("Tên không hợp lệ: \"%1\"").arg(name.toString()));
    return name.toString().toUpper();
}

QString sqlStringLiteral(QStringView text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += u'\'';
    for (QChar c : text) {
        out += c;
        if (c == u'\'') out += u'\'';
    }
    out += u'\'';
    return out;
}

QString firstSqlWord(QStringView sql)
{
    const std::vector<QString> w = leadingWords(sql, 1);
    return w.empty() ? QString() : w[0];
}

ParsedSql parseNamedParams(QStringView s)
{
    ParsedSql out;
    const std::vector<QString> words = leadingWords(s, 2);
    const QString first = words.empty() ? QString() : words[0];
    if (first == u"CREATE" || first == u"ALTER" || first == u"RECREATE" || first == u"DECLARE" ||
        first == u"DROP" || first == u"SET" || first == u"COMMENT" || first == u"GRANT" ||
        first == u"REVOKE") {
        // These statements are handed on unchanged with no names, because a colon in a trigger or
        // procedure body belongs to PSQL.
        out.sql = s.toString();
        return out;
    }
    const bool block = first == u"EXECUTE" && words.size() > 1 && words[1] == u"BLOCK";
    out.sql.reserve(s.size());
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const qsizetype j = skipNonCode(s, i);
        if (j != i) {
            out.sql += s.mid(i, j - i);
            i = j;
            continue;
        }
        const QChar c = s[i];
        // In EXECUTE BLOCK only the header is scanned: a :X before the word AS becomes '?', while
        // a :X after it is copied as it stands.
        if (block && identStart(c) && (i == 0 || !identPart(s[i - 1]))) {
            qsizetype k = i;
            while (k < n && identPart(s[k])) ++k;
            if (s.mid(i, k - i).compare(u"AS", Qt::CaseInsensitive) == 0) {
                out.sql += s.mid(i);  // the block body belongs to PSQL
                return out;
            }
            out.sql += s.mid(i, k - i);
            i = k;
            continue;
        }
        if (c == u':') {
            if (i + 1 < n && s[i + 1] == u':') {
                out.sql += u"::";
                i += 2;
                continue;
            }
            if (i + 1 < n && identStart(s[i + 1])) {
                qsizetype k = i + 1;
                while (k < n && identPart(s[k])) ++k;
                // Repeats are kept so that names[i] belongs to the i-th '?': "A = :a OR B = :A"
                // gives "A = ? OR B = ?" and A, A.
                out.names.push_back(s.mid(i + 1, k - i - 1).toString().toUpper());
                out.sql += u'?';
                i = k;
                continue;
            }
        }
        if (identPart(c)) {
            // Copy a whole word so a q inside a name never starts a q'...' literal.
            qsizetype k = i;
            while (k < n && identPart(s[k])) ++k;
            out.sql += s.mid(i, k - i);
            i = k;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

}  // namespace fb
