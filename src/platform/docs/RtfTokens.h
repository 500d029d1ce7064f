#pragma once
// The token stream of an RTF file, as the merge and the reader see it. Each token keeps its bytes,
// so a file written back from unchanged tokens is the file read.
#include <QByteArray>
#include <QString>
#include <QVector>

namespace docs::rtf {

struct Token {
    enum Kind { Open, Close, Word, Symbol, Hex, Text };
    Kind kind = Text;
    QByteArray raw;   // as in the file (a word with its delimiting space)
    QByteArray word;  // control word or symbol without the backslash
    int param = 0;
    bool hasParam = false;
    bool spaceDelimited = false;
};

// Splits RTF bytes into tokens; a text token is one character. False with *error when a group is
// not closed or closed twice, or the text ends inside a control word.
bool tokenize(const QByteArray& rtf, QVector<Token>* tokens, QString* error);

// Destinations whose text is not document text (font table, style sheet, pictures, "\*" groups).
bool isSkippedDestination(const QByteArray& word);

// One character of document text: the token range it is made of (a "\uN" with its fallback is one
// character) and its code.
struct Char {
    int first = 0, last = 0;
    char32_t code = 0;
};

// The document text of tokens[from, to), skipping the destinations above; \par, \line, \cell and
// \row count as characters ('\n', '\n', '\t', '\n') that no placeholder may cross.
QVector<Char> documentText(const QVector<Token>& tokens, int from, int to);

}  // namespace docs::rtf
