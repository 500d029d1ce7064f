// Text and date procedures of Qzutility.
#include <array>

#include "controls/Qzutility.h"

// Small helpers for choosing, padding, cutting, searching and converting text, and for calendar
// arithmetic. Positions count from 1 and 0 means not found, so the search and cut functions shift
// by one around Qt's zero-based calls. Out-of-range arguments give an empty string, 0 or a clamped
// value rather than an error. The TCVN3 conversion uses a table built on first use and kept from
// then on.
QString Iif(bool Cond, const QString& IfTrue, const QString& IfFalse)
{
    return Cond ? IfTrue : IfFalse;
}
// Plain string literals land here and are read as UTF-8; without this overload they could convert
// to QString or QVariant equally well.
QString Iif(bool Cond, const char* IfTrue, const char* IfFalse)
{
    return QString::fromUtf8(Cond ? IfTrue : IfFalse);
}
QVariant Iif(bool Cond, const QVariant& IfTrue, const QVariant& IfFalse)
{
    return Cond ? IfTrue : IfFalse;
}

// Length is a minimum: "7" padded to 3 with "0" gives "007", while longer text comes back uncut.
QString PadLeftChar(const QString& Text, int Length, QChar Ch)
{
    if (Text.size() >= Length) return Text;
    return QString(Length - Text.size(), Ch) + Text;
}

QString PadRightChar(const QString& Text, int Length, QChar Ch)
{
    if (Text.size() >= Length) return Text;
    return Text + QString(Length - Text.size(), Ch);
}

QString LeftChars(const QString& Text, int N)
{
    if (N <= 0) return QString();
    return N >= Text.size() ? Text : Text.left(N);
}

QString RightChars(const QString& Text, int N)
{
    if (N <= 0) return QString();
    return N >= Text.size() ? Text : Text.right(N);
}

// A Position below 1 is moved to 1 without shortening Count, so position 0 with count 2 on
// "abcdef" gives "ab". A Count past the end gives what is left.
QString SubStr(const QString& Text, int Position, int Count)
{
    if (Position < 1) Position = 1;
    if (Count <= 0 || Position > Text.size()) return QString();
    return Text.mid(Position - 1, Count);
}

// Cuts every character up to code 32 at both ends, control characters included. A no-break space
// (160) stays, unlike with QString::trimmed.
QString TrimStr(const QString& Text)
{
    qsizetype b = 0;
    qsizetype e = Text.size();
    while (b < e && Text.at(b).unicode() <= 32) ++b;
    while (e > b && Text.at(e - 1).unicode() <= 32) --e;
    return Text.mid(b, e - b);
}

QString QuoteWith(const QString& Text, QChar Quote)
{
    QString inner = Text;
    // Quotes inside the text are doubled before the outer ones are added, so it's in single quotes
    // becomes 'it''s'.
    inner.replace(Quote, QString(2, Quote));
    return Quote + inner + Quote;
}

bool EqualStr(const QString& A, const QString& B)
{
    return A.size() == B.size() && A == B;
}

// A miss is -1 in Qt and becomes 0 here. In "a;b;c", searching for ";" from 3 gives 4.
int CharPosFrom(const QString& Text, QChar Ch, int Start)
{
    if (Start < 1 || Start > Text.size()) return 0;
    return int(Text.indexOf(Ch, Start - 1)) + 1;
}

// The result counts from the beginning of Text, not from Start: "abc" in "abcabc" from 2 gives 4.
// An empty Sub is never found.
int PosAfter(const QString& Sub, const QString& Text, int Start)
{
    if (Start < 1 || Sub.isEmpty() || Start > Text.size() || Sub.size() > Text.size() - Start + 1) return 0;
    return int(Text.indexOf(Sub, Start - 1)) + 1;
}

bool ContainsText(const QString& Sub, const QString& Text, int Start)
{
    return PosAfter(Sub, Text, Start) != 0;
}

QString UpperCaseVN(const QString& Text)
{
    // Per code point, so that letters outside the basic plane and "ß" (no simple mapping) behave.
    QList<uint> cps = Text.toUcs4();
    for (uint& c : cps) c = QChar::toUpper(char32_t(c));
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.constData()), cps.size());
}

namespace {

struct Tcvn3Pair {
    unsigned char code;
    char16_t letter;
};

// Codes not listed here keep their own value through tcvn3Table.
constexpr Tcvn3Pair kTcvn3[] = {
    {0xA1, 0x0102}, {0xA2, 0x00C2}, {0xA3, 0x00CA}, {0xA4, 0x00D4}, {0xA5, 0x01A0}, {0xA6, 0x01AF},
    {0xA7, 0x0110}, {0xA8, 0x0103}, {0xA9, 0x00E2}, {0xAA, 0x00EA}, {0xAB, 0x00F4}, {0xAC, 0x01A1},
    {0xAD, 0x01B0}, {0xAE, 0x0111}, {0xB5, 0x00E0}, {0xB6, 0x1EA3}, {0xB7, 0x00E3}, {0xB8, 0x00E1},
    {0xB9, 0x1EA1}, {0xBB, 0x1EB1}, {0xBC, 0x1EB3}, {0xBD, 0x1EB5}, {0xBE, 0x1EAF}, {0xC6, 0x1EB7},
    {0xC7, 0x1EA7}, {0xC8, 0x1EA9}, {0xC9, 0x1EAB}, {0xCA, 0x1EA5}, {0xCB, 0x1EAD}, {0xCC, 0x00E8},
    {0xCE, 0x1EBB}, {0xCF, 0x1EBD}, {0xD0, 0x00E9}, {0xD1, 0x1EB9}, {0xD2, 0x1EC1}, {0xD3, 0x1EC3},
    {0xD4, 0x1EC5}, {0xD5, 0x1EBF}, {0xD6, 0x1EC7}, {0xD7, 0x00EC}, {0xD8, 0x1EC9}, {0xDC, 0x0129},
    {0xDD, 0x00ED}, {0xDE, 0x1ECB}, {0xDF, 0x00F2}, {0xE1, 0x1ECF}, {0xE2, 0x00F5}, {0xE3, 0x00F3},
    {0xE4, 0x1ECD}, {0xE5, 0x1ED3}, {0xE6, 0x1ED5}, {0xE7, 0x1ED7}, {0xE8, 0x1ED1}, {0xE9, 0x1ED9},
    {0xEA, 0x1EDD}, {0xEB, 0x1EDF}, {0xEC, 0x1EE1}, {0xED, 0x1EDB}, {0xEE, 0x1EE3}, {0xEF, 0x00F9},
    {0xF1, 0x1EE7}, {0xF2, 0x0169}, {0xF3, 0x00FA}, {0xF4, 0x1EE5}, {0xF5, 0x1EEB}, {0xF6, 0x1EED},
    {0xF7, 0x1EEF}, {0xF8, 0x1EE9}, {0xF9, 0x1EF1}, {0xFA, 0x1EF3}, {0xFB, 0x1EF7}, {0xFC, 0x1EF9},
    {0xFE, 0x1EF5}};

const std::array<char16_t, 256>& tcvn3Table()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        // Every code first maps to itself and the pairs then override; in the other order the
        // pairs would be lost.
        for (int i = 0; i < 256; ++i) t[i] = char16_t(i);
        for (const Tcvn3Pair& p : kTcvn3) t[p.code] = p.letter;
        return t;
    }();
    return table;
}

}  // namespace

// Each character is replaced by exactly one, so the length does not change; copyValue relies on
// this when it cuts to the field size first. Run it once per text, since some produced letters are
// codes themselves.
QString Tcvn3ToUnicode(const QString& Text)
{
    const auto& t = tcvn3Table();
    QString out = Text;
    // One pass: a produced letter (ô is U+00F4) is never looked up again.
    for (QChar& c : out)
        if (c.unicode() < 256) c = QChar(t[c.unicode()]);
    return out;
}

// Counts in two places whose digits run 0-9 and then A-Z: "09" gives "0A", "0A" gives "0B", "0Z"
// gives "10" and "9Z" gives "A0". A code of another length gives an empty string.
QString NextCode2(const QString& Code)
{
    if (Code.size() != 2) return QString();
    const QChar c1 = Code.at(0);
    const QChar c2 = Code.at(1);
    if (c2 == u'9') return QString(c1) + u'A';
    if (c2 < u'Z') return QString(c1) + QChar(c2.unicode() + 1);
    if (c1 == u'9') return QStringLiteral("A0");
    return QString(QChar(c1.unicode() + 1)) + u'0';
}

// An invalid date gives 0, here and for the month and day.
int YearOfDate(const QDate& D)
{
    return D.year();
}
int MonthOfDate(const QDate& D)
{
    return D.month();
}
int DayOfDate(const QDate& D)
{
    return D.day();
}

// 2024 and 2000 are leap years, 1900 is not.
bool IsYearLeap(int Year)
{
    return (Year % 4 == 0 && Year % 100 != 0) || Year % 400 == 0;
}

int DaysOfMonth(int Year, int Month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // This also keeps the table index within 0 to 11.
    if (Month < 1 || Month > 12) return 0;
    return Month == 2 && IsYearLeap(Year) ? 29 : kDays[Month - 1];
}

quint16 DaysOfMonth(quint16 Year, quint16 Month)
{
    // The casts to int select the other overload; without them the function would call itself
    // endlessly.
    return quint16(DaysOfMonth(int(Year), int(Month)));
}
