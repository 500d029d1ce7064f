/*
 * Checks RTF bytes and turns them into plain text and table rows. readRtf has the tokenizer verify
 * that groups balance, then refuses unlisted control words, and fills doc only after both, so a
 * failure leaves doc as it was. The text comes from the characters of documentText; the token
 * behind a character tells the end of a cell or row from a plain tab or line break.
 */
#include "platform/docs/RtfReader.h"

#include <QSet>

#include "platform/docs/RtfTokens.h"

namespace docs {

namespace {

// Matched by exact spelling, case included. A word that templates start to use outside "\*" groups
// has to be added here, or readRtf refuses the document.
const QSet<QByteArray>& knownWords()
{
    static const QSet<QByteArray> words = {
        // document, fonts, colours, styles
        "rtf", "ansi", "ansicpg", "deff", "deflang", "uc", "u", "fonttbl", "f", "froman", "fswiss", "fmodern",
        "fnil", "fcharset", "fprq", "colortbl", "red", "green", "blue", "stylesheet", "s", "info", "title",
        "author", "generator", "viewkind", "lang", "langfe", "langnp",
        // page and section
        "paperw", "paperh", "margl", "margr", "margt", "margb", "landscape", "lndscpsxn", "pgwsxn", "pghsxn",
        "marglsxn", "margrsxn", "margtsxn", "margbsxn", "sectd", "sect", "page", "headery", "footery",
        "header", "footer", "titlepg", "widowctrl",
        // paragraphs and characters
        "pard", "plain", "par", "line", "tab", "ql", "qr", "qc", "qj", "li", "ri", "fi", "sb", "sa", "sl",
        "slmult", "keep", "keepn", "b", "i", "ul", "ulnone", "strike", "fs", "cf", "cb", "highlight", "super",
        "sub", "nosupersub", "caps", "tx", "tqr", "tqc", "tldot", "ltrpar", "rtlch", "ltrch", "loch", "hich",
        "dbch", "noproof",
        // tables
        "trowd", "trgaph", "trleft", "trqc", "trql", "trrh", "trhdr", "trkeep", "cellx", "clvertalt",
        "clvertalc", "clvertalb", "clbrdrt", "clbrdrb", "clbrdrl", "clbrdrr", "brdrs", "brdrw", "brdrdb",
        "brdrdot", "brdrdash", "brdrnone", "brdrcf", "clmgf", "clmrg", "clvmgf", "clvmrg", "clpadl", "clpadr",
        "clpadt", "clpadb", "clpadfl", "clpadfr", "intbl", "cell", "row", "irow", "irowband", "lastrow",
        "trbrdrt", "trbrdrb", "trbrdrl", "trbrdrr", "trbrdrh", "trbrdrv", "box", "brdrt", "brdrb", "brdrl",
        "brdrr", "brsp", "clshdng", "clcbpat", "trpaddl", "trpaddr", "trpaddfl", "trpaddfr", "trautofit",
        "clwWidth", "clftsWidth", "trwWidth", "trftsWidth", "nestcell", "nestrow", "itap"};
    return words;
}

}  // namespace

bool readRtf(const QByteArray& rtf, RtfDocument* doc, QString* error)
{
    QVector<rtf::Token> tokens;
    if (!rtf::tokenize(rtf, &tokens, error)) return false;
    if (tokens.size() < 2 || tokens[0].kind != rtf::Token::Open || tokens[1].word != "rtf") {
        *error = QStringLiteral("RTF: không bắt đầu bằng {\\rtf");
        return false;
    }
    // Unknown words count only outside "\*" destinations, which a reader is free to skip.
    int skipDepth = 0, depth = 0;
    for (int i = 0; i < tokens.size(); ++i) {
        const rtf::Token& t = tokens[i];
        if (t.kind == rtf::Token::Open) {
            ++depth;
            // Keeps the depth of the outermost "\*" group; a nested one must not replace it, or
            // checking would resume at the inner closing brace.
            if (!skipDepth && i + 1 < tokens.size() && tokens[i + 1].kind == rtf::Token::Symbol &&
                tokens[i + 1].word == "*")
                skipDepth = depth;
        } else if (t.kind == rtf::Token::Close) {
            // Compared before the decrement, while depth still counts the group being closed.
            if (depth == skipDepth) skipDepth = 0;
            --depth;
        } else if (t.kind == rtf::Token::Word && !skipDepth && !knownWords().contains(t.word)) {
            *error = QStringLiteral("RTF: từ điều khiển lạ \\%1").arg(QString::fromLatin1(t.word));
            return false;
        }
    }
    doc->text.clear();
    doc->rows.clear();
    // whether each token lies in a table paragraph (\intbl since the last \pard)
    QVector<bool> inTable(tokens.size());
    // Follows the tokens in order; braces leave the flag as it is.
    for (int i = 0, on = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == rtf::Token::Word && tokens[i].word == "intbl") on = 1;
        if (tokens[i].kind == rtf::Token::Word && tokens[i].word == "pard") on = 0;
        inTable[i] = on;
    }
    QStringList cells;
    QString cell;
    // "\pard A\par\pard\intbl B\cell\row" gives the text "A\nB\t\n" and one row with the single
    // cell "B": the \par after A empties cell, \cell stores B, and \row hands the list over.
    for (const rtf::Char& c : rtf::documentText(tokens, 0, static_cast<int>(tokens.size()))) {
        const rtf::Token& t = tokens[c.first];
        if (t.kind == rtf::Token::Word && t.word == "cell") {
            cells << cell.trimmed();
            cell.clear();
            doc->text += u'\t';
            continue;
        }
        if (t.kind == rtf::Token::Word && t.word == "row") {
            // Cells reach rows only here; without a closing \row they appear in doc->text alone.
            doc->rows.push_back(cells);
            cells.clear();
            doc->text += u'\n';
            continue;
        }
        const QString ch = QString::fromUcs4(&c.code, 1);
        doc->text += ch;
        cell += ch;
        // Text outside a table must not run into the first cell of the next row. Inside a table
        // \par keeps what was gathered, so a cell can hold several paragraphs.
        if (t.kind == rtf::Token::Word && t.word == "par" && !inTable[c.first]) cell.clear();
    }
    return true;
}

}  // namespace docs
