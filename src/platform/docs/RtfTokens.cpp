/*
 * Splits RTF bytes into tokens and reads the visible characters out of them. tokenize keeps the
 * exact bytes of a token in raw, so the raws written in order give back the input, and it refuses
 * unbalanced braces. documentText walks the tokens, passes over destinations that hold no document
 * text, and ties each character to the tokens that spell it, which lets a caller replace text and
 * leave the formatting in place.
 */
#include "platform/docs/RtfTokens.h"

#include <QSet>

namespace docs::rtf {

namespace {

// Plain ASCII ranges: bytes of 0x80 and up are not letters, whatever the locale, and so end a
// control word.
bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

}  // namespace

bool tokenize(const QByteArray& rtf, QVector<Token>* tokens, QString* error)
{
    tokens->clear();
    // An upper bound, since a token takes at least one byte.
    tokens->reserve(rtf.size());
    int depth = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n;) {
        const char c = rtf[i];
        Token t;
        if (c == '{') {
            t.kind = Token::Open;
            t.raw = "{";
            ++depth;
            ++i;
        } else if (c == '}') {
            // Checked at each brace: "}{" has equal counts, so the final test of depth alone would
            // accept it.
            if (--depth < 0) {
                *error = QStringLiteral("RTF: dấu } thừa ở vị trí %1").arg(i);
                return false;
            }
            t.kind = Token::Close;
            t.raw = "}";
            ++i;
        } else if (c == '\\') {
            if (i + 1 >= n) {
                *error = QStringLiteral("RTF: kết thúc giữa một từ điều khiển");
                return false;
            }
            const char d = rtf[i + 1];
            if (isLetter(d)) {
                // "\fs24 A" gives the word fs, param 24 and raw "\fs24 " with its space; A then
                // becomes a text token.
                qsizetype j = i + 1;
                while (j < n && isLetter(rtf[j])) ++j;
                t.kind = Token::Word;
                t.word = rtf.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < n && (rtf[k] == '-' || (rtf[k] >= '0' && rtf[k] <= '9'))) {
                    ++k;
                    while (k < n && rtf[k] >= '0' && rtf[k] <= '9') ++k;
                    t.hasParam = true;
                    // A number too large for int gives 0, as toInt does on failure.
                    t.param = rtf.mid(j, k - j).toInt();
                }
                // One space after a control word is its delimiter and part of raw; a second one is
                // text. The flag tells a writer whether the word is already ended when other text
                // is put after it.
                if (k < n && rtf[k] == ' ') {
                    t.spaceDelimited = true;
                    ++k;
                }
                t.raw = rtf.mid(i, k - i);
                i = k;
            } else if (d == '\'') {
                // Four bytes are needed: the backslash, the quote and two hex digits.
                if (i + 3 >= n) {
                    *error = QStringLiteral("RTF: \\' thiếu mã");
                    return false;
                }
                t.kind = Token::Hex;
                t.raw = rtf.mid(i, 4);
                bool ok = false;
                t.param = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (!ok) {
                    *error = QStringLiteral("RTF: \\' với mã sai ở vị trí %1").arg(i);
                    return false;
                }
                i += 4;
            } else {
                // A backslash and one other character: an escape such as \{ or \~, the \* mark, or
                // a backslash before a line end.
                t.kind = Token::Symbol;
                t.word = QByteArray(1, d);
                t.raw = rtf.mid(i, 2);
                i += 2;
            }
        } else {
            // One byte per token, so a placeholder can begin or end anywhere in a run of text.
            t.kind = Token::Text;
            t.raw = QByteArray(1, c);
            ++i;
        }
        tokens->push_back(std::move(t));
    }
    if (depth != 0) {
        *error = QStringLiteral("RTF: %1 nhóm chưa đóng").arg(depth);
        return false;
    }
    return true;
}

// header and footer are not in the set, so their text is read and placeholders in them are found.
bool isSkippedDestination(const QByteArray& word)
{
    static const QSet<QByteArray> skipped = {"fonttbl",
                                             "colortbl",
                                             "stylesheet",
                                             "info",
                                             "pict",
                                             "listtable",
                                             "listoverridetable",
                                             "rsidtbl",
                                             "generator",
                                             "themedata",
                                             "colorschememapping",
                                             "datastore",
                                             "latentstyles",
                                             "xmlnstbl",
                                             "mmathPr",
                                             "pgdsctbl",
                                             "object",
                                             "filetbl",
                                             "revtbl",
                                             "fldinst",
                                             "bkmkstart",
                                             "bkmkend"};
    return skipped.contains(word);
}

QVector<Char> documentText(const QVector<Token>& tokens, int from, int to)
{
    QVector<Char> out;
    int uc = 1;  // characters a reader skips after \uN
    QVector<int> ucStack;
    for (int i = from; i < to; ++i) {
        const Token& t = tokens[i];
        switch (t.kind) {
            case Token::Open: {
                // a skipped destination: jump to its closing brace
                const bool star =
                    i + 1 < to && tokens[i + 1].kind == Token::Symbol && tokens[i + 1].word == "*";
                const bool skip = star || (i + 1 < to && tokens[i + 1].kind == Token::Word &&
                                           isSkippedDestination(tokens[i + 1].word));
                if (skip) {
                    // The loop stops on the closing brace and the outer ++i passes it, so the
                    // Close case doesn't run for a skipped group. That is why uc is saved only for
                    // groups that are entered; saving it earlier would leave an extra entry on the
                    // stack.
                    int depth = 0;
                    for (; i < to; ++i) {
                        if (tokens[i].kind == Token::Open) ++depth;
                        if (tokens[i].kind == Token::Close && --depth == 0) break;
                    }
                    break;
                }
                ucStack.push_back(uc);
                break;
            }
            case Token::Close:
                if (!ucStack.isEmpty()) uc = ucStack.takeLast();
                break;
            case Token::Word:
                if (t.word == "uc" && t.hasParam) {
                    uc = t.param;
                } else if (t.word == "u" && t.hasParam) {
                    // The parameter is a signed 16-bit number: -4064 stands for 65536 - 4064 =
                    // 61472, which is U+F020.
                    Char ch{i, i, char32_t(t.param < 0 ? t.param + 65536 : t.param)};
                    // the fallback: uc characters (a \'hh counts as one)
                    int skip = uc;
                    while (
                        skip > 0 && ch.last + 1 < to &&
                        (tokens[ch.last + 1].kind == Token::Text || tokens[ch.last + 1].kind == Token::Hex)) {
                        ++ch.last;
                        --skip;
                    }
                    i = ch.last;
                    out.push_back(ch);
                } else if (t.word == "par" || t.word == "line" || t.word == "row" || t.word == "sect" ||
                           t.word == "page") {
                    out.push_back({i, i, U'\n'});
                } else if (t.word == "cell" || t.word == "tab") {
                    out.push_back({i, i, U'\t'});
                }
                // Other words give no character, so "[THAMSO.{\b TIEN}]" still reads as
                // [THAMSO.TIEN].
                break;
            case Token::Symbol:
                if (t.word == "\\" || t.word == "{" || t.word == "}")
                    out.push_back({i, i, char32_t(t.word[0])});
                else if (t.word == "~")
                    out.push_back({i, i, U'\u00A0'});
                else if (t.word == "\n" || t.word == "\r")
                    out.push_back({i, i, U'\n'});
                break;
            case Token::Hex:
                out.push_back({i, i, char32_t(t.param)});  // the code page's byte, read as Latin-1
                break;
            case Token::Text: {
                const char c = t.raw[0];
                // A bare line end in the file is not text, so a placeholder broken over two lines
                // of the file is still found.
                if (c != '\r' && c != '\n') out.push_back({i, i, char32_t(static_cast<unsigned char>(c))});
                break;
            }
        }
    }
    return out;
}

}  // namespace docs::rtf
