// Amounts of money in Vietnamese words, as printed on vouchers and notices.
#include "controls/Qzutility.h"

namespace {

// 1-19 unit words, 20-28 tens words (19 + tens digit), 29-31 group names (28 + group number).
const char* const kWords[32] = {
    "",         "một",      "hai",      "ba",        "bốn",       "năm",      "sáu",      "bảy",
    "tám",      "chín",     "mười",     "mười một",  "mười hai",  "mười ba",  "mười bốn", "mười lăm",
    "mười sáu", "mười bảy", "mười tám", "mười chín", "mười",      "hai mươi", "ba mươi",  "bốn mươi",
    "năm mươi", "sáu mươi", "bảy mươi", "tám mươi",  "chín mươi", " nghìn ",  " triệu ",  " tỷ "};

QString word(int i)
{
    return QString::fromUtf8(kWords[i]);
}

QString collapseSpaces(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (c == u' ' && (out.isEmpty() || out.back() == u' ')) continue;
        out += c;
    }
    if (out.endsWith(u' ')) out.chop(1);
    return out;
}

constexpr quint64 kTrillion = 1'000'000'000'000ULL;  // 10^12
constexpr quint64 kBillion = 1'000'000'000ULL;

// A whole number in words. In the lower-part mode (the last twelve digits of an amount of 10^12 or
// more) zero gives nothing and the highest group still reads its hundreds ("không trăm linh một tỷ").
QString spell(quint64 x, bool lowerPart)
{
    if (x == 0) return lowerPart ? QString() : QStringLiteral("không");
    const int len = QString::number(x).size();
    const int groups = len / 3 + (len % 3 ? 1 : 0);
    quint64 scale = 1;
    for (int g = 1; g < groups; ++g) scale *= 1000;

    QString s;
    for (int g = groups - 1; g >= 0; --g, scale /= 1000) {
        const int v = int((x / scale) % 1000);
        if (v == 0) continue;
        const int h = v / 100;
        const int r = v % 100;
        const bool highest = g == groups - 1;
        bool withHundreds = false;
        if (h > 0) {
            s += word(h) + " trăm ";
            withHundreds = true;
        } else if (!highest || lowerPart) {
            s += "không trăm ";
            withHundreds = true;
        }
        if (r >= 1 && r <= 9) {
            s += withHundreds ? " linh " + word(r) + u' ' : word(r) + u' ';
        } else if (r >= 10 && r <= 19) {
            s += word(r) + u' ';
        } else if (r >= 20) {
            s += word(19 + r / 10);
            const int u = r % 10;
            if (u == 1)
                s += " mốt ";
            else if (u == 5)
                s += " lăm ";
            else if (u > 0)
                s += u' ' + word(u) + u' ';
        }
        if (g > 0) s = s.trimmed() + word(28 + g);
    }
    return collapseSpaces(s);
}

// The whole part of an amount: below 10^12 read directly; above, the digits over the last twelve
// are read as thousands of "tỷ" and the last twelve in the lower-part mode.
QString spellAmount(quint64 whole)
{
    if (whole < kTrillion) return spell(whole, false);
    const quint64 upper = whole / kTrillion;
    const quint64 lower = whole % kTrillion;
    const QString upperWords = spell(upper * 1000, false);
    if (lower >= kBillion) return upperWords + u' ' + spell(lower, true);  // the lower words bring "tỷ"
    // An empty lower part ends the amount at "tỷ": no comma before "đồng".
    if (lower == 0) return upperWords + " tỷ";
    return upperWords + " tỷ, " + spell(lower, true);
}

struct Amount {
    bool tooLarge = false;
    bool negative = false;
    quint64 whole = 0;  // đồng (dollars), after rounding to cents
    int cents = 0;
};

constexpr __int128 pow10(int n)
{
    __int128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

Amount splitAmount(const fb::Decimal& x)
{
    Amount a;
    const __int128 m = x.mantissa();
    const int s = x.scale();
    const __int128 mag = m < 0 ? -m : m;
    if (mag > __int128(999'999'999'999'999'999LL) * pow10(s)) {
        a.tooLarge = true;
        return a;
    }
    __int128 cents;
    if (s <= 2) {
        cents = mag * pow10(2 - s);
    } else {
        const __int128 d = pow10(s - 2);
        cents = mag / d;
        if ((mag % d) * 2 >= d) ++cents;  // half away from zero, as fb::Decimal rounds
    }
    a.whole = quint64(cents / 100);
    a.cents = int(cents % 100);
    a.negative = m < 0 && cents != 0;
    return a;
}

QString wholeWords(const Amount& a)
{
    return (a.negative ? QStringLiteral("âm ") : QString()) + spellAmount(a.whole);
}

}  // namespace

QString NumberToWords(qint64 X)
{
    if (X < 0) return "âm " + spellAmount(0 - quint64(X));
    return spellAmount(quint64(X));
}

QString CapitalizeFirst(const QString& Text)
{
    if (Text.isEmpty()) return Text;
    const QChar c = Text.front();
    if (c >= u'a' && c <= u'z') return c.toUpper() + Text.mid(1);
    return Text;
}

QString AmountToWords(const fb::Decimal& X)
{
    const Amount a = splitAmount(X);
    if (a.tooLarge) return QStringLiteral("Số quá lớn");
    // "chẵn" is judged on the đồng the words show, so 999.6 does not read "chín trăm ... đồng chẵn".
    const bool even = a.whole >= 1000 && a.whole % 1000 == 0;
    return CapitalizeFirst(wholeWords(a) + (even ? " đồng chẵn./." : " đồng./."));
}

QString AmountToWords(qint64 X)
{
    return AmountToWords(fb::Decimal::fromInt64(X));
}

QString AmountToWordsUSD(const fb::Decimal& X)
{
    const Amount a = splitAmount(X);
    if (a.tooLarge) return QStringLiteral("Số quá lớn");
    QString s = wholeWords(a);
    if (a.cents == 0)
        s += " US.DOLLAR./.";
    else
        s += " US.DOLLAR, " + spell(quint64(a.cents), false) + " Cent./.";
    return CapitalizeFirst(s);
}

QString AmountToWordsUSD(qint64 X)
{
    return AmountToWordsUSD(fb::Decimal::fromInt64(X));
}
