/*
 * Turns numbers, dates and other values into report text from a pattern. formatValue picks the
 * route: a percent sign leads to the printf-like formatter, dates go to the date formatter, and
 * anything convertible to a number goes to formatNumber. The printf route builds small number
 * patterns and calls formatNumber itself, so both share one set of rounding and separator rules.
 * Number patterns are split into sections for positive, negative and zero amounts, and the parsed
 * form is kept in a small cache per thread. Patterns use a point for decimals and a comma for
 * grouping, while the output has them the other way round.
 */
#include "platform/report/Format.h"

#include <QStringList>
#include <vector>

namespace rpt {

namespace {

const QChar kThousands = u'.';
const QChar kDecimal = u',';

// Splits on ';' outside quotes.
QStringList splitSections(const QString& pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            // The quotes stay in the piece, because parseSection needs them to tell literal text
            // from placeholders.
            cur += c;
            if (c == quote) quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
            cur += c;
        } else if (c == u';') {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so the result has at least one section and "0;"
    // gives two.
    out << cur;
    return out;
}

// Drops the quote marks and keeps what they enclose. A quote of the other kind inside is ordinary
// text, so "it's" in double quotes keeps its apostrophe.
QString unquote(const QString& s)
{
    QString out;
    QChar quote;
    for (QChar c : s) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else {
            out += c;
        }
    }
    return out;
}

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u'.' || c == u',';
}

// minFrac digits are printed even when zero, and those from there up to maxFrac only when
// significant. Without hasDigits the section is fixed text held in prefix.
struct Section {
    QString prefix, suffix;
    int minInt = 0, minFrac = 0, maxFrac = 0;
    bool grouping = false, hasDigits = false;
};

// Finds the first and last placeholder outside quotes; what lies before and after becomes prefix
// and suffix. For "#,##0.0#" the result is grouping, minInt 1, minFrac 1 and maxFrac 2.
Section parseSection(const QString& s)
{
    Section r;
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < s.size(); ++i) {
        QChar c = s[i];
        if (!quote.isNull()) {
            if (c == quote) quote = QChar();
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
            continue;
        }
        if (isPlaceholder(c)) {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0) {
        r.prefix = unquote(s);
        return r;
    }
    r.hasDigits = true;
    r.prefix = unquote(s.left(first));
    r.suffix = unquote(s.mid(last + 1));
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        QChar c = s[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            // One comma anywhere before the point turns on grouping by threes; its position does
            // not matter.
            if (!afterPoint) r.grouping = true;
        } else if (c == u'0') {
            if (afterPoint) {
                ++r.minFrac;
                ++r.maxFrac;
            } else {
                ++r.minInt;
            }
        } else if (c == u'#') {
            if (afterPoint) ++r.maxFrac;
        }
    }
    return r;
}

// Expects an amount without its sign, since the caller or the section's own text supplies that.
// With "0.0#", the fraction "50" is trimmed to "5", but "00" stops at "0".
QString applySection(const Section& sec, Decimal absValue)
{
    if (!sec.hasDigits) return sec.prefix;
    QString ip, fp;
    absValue.digits(sec.maxFrac, &ip, &fp);
    while (fp.size() > sec.minFrac && fp.endsWith(u'0')) fp.chop(1);
    // A pattern with no 0 before the point shows no leading zero: 0.5 under "#.##" prints as ",5".
    if (ip == QLatin1String("0") && sec.minInt == 0) ip.clear();
    if (ip.size() < sec.minInt) ip = QString(sec.minInt - ip.size(), u'0') + ip;
    // Grouping comes after the zero padding so that padded zeros are grouped too: 5 under "0,000"
    // gives "0.005".
    if (sec.grouping) ip = groupThousands(ip);
    QString s = sec.prefix + ip;
    if (!fp.isEmpty()) s += kDecimal + fp;
    return s + sec.suffix;
}

}  // namespace

// Takes bare digits with no sign or fraction. The leading group has one to three digits, so
// "1234567" starts with "1" and becomes "1.234.567", while "123456" starts with "123".
QString groupThousands(const QString& digits)
{
    if (digits.size() <= 3) return digits;
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    int lead = digits.size() % 3;
    if (lead == 0) lead = 3;
    out += QStringView(digits).left(lead);
    for (int i = lead; i < digits.size(); i += 3) {
        out += kThousands;
        out += QStringView(digits).mid(i, 3);
    }
    return out;
}

namespace {

// A number pattern split into its sections once: a report formats every row's amounts with the
// same few patterns.
struct NumberPattern {
    QString text;
    Section pos, neg, zero;
    bool hasNeg = false, hasZero = false;
};

// The returned reference points into the thread's cache and holds only until its slot is reused,
// so use it before asking for further patterns.
const NumberPattern& numberPattern(const QString& pattern)
{
    constexpr size_t kKept = 8;
    static thread_local std::vector<NumberPattern> kept;
    static thread_local size_t next = 0;
    for (const NumberPattern& p : kept)
        if (p.text == pattern) return p;
    const QStringList sections = splitSections(pattern);
    NumberPattern p;
    p.text = pattern;
    p.pos = parseSection(sections[0]);
    // An empty section counts as absent: "0;;-" has a zero text but no negative section, so
    // negatives fall back to a minus sign and the positive section.
    p.hasNeg = sections.size() >= 2 && !sections[1].isEmpty();
    if (p.hasNeg) p.neg = parseSection(sections[1]);
    p.hasZero = sections.size() >= 3 && !sections[2].isEmpty();
    if (p.hasZero) p.zero = parseSection(sections[2]);
    if (kept.size() < kKept) {
        // Reserving the full capacity first means later insertions never move entries already
        // handed out by reference.
        kept.reserve(kKept);
        kept.push_back(std::move(p));
        return kept.back();
    }
    NumberPattern& slot = kept[next];
    // Once full, slots are overwritten in turn, oldest first.
    next = (next + 1) % kKept;
    slot = std::move(p);
    return slot;
}

}  // namespace

QString formatNumber(const QString& pattern, Decimal value)
{
    const NumberPattern& p = numberPattern(pattern);
    // The section is chosen by the rounded amount, so 0.004 under "0.00;;-" counts as zero and
    // prints "-".
    Decimal rounded = value.round(p.pos.maxFrac);
    if (rounded.isZero() && p.hasZero) return applySection(p.zero, Decimal());
    if (rounded.isNegative()) {
        // The unrounded amount is passed on because the negative section may have a different
        // number of decimals.
        if (p.hasNeg) return applySection(p.neg, value.abs());
        return QStringLiteral("-") + applySection(p.pos, value.abs());
    }
    return applySection(p.pos, rounded.abs());
}

// Reads percent, optional minus for left alignment, width, precision and a conversion letter in
// either case. One value serves each specifier in the pattern, and a value that is not a number is
// printed as its text.
QString formatPrintf(const QString& pattern, const Value& value)
{
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        QChar c = pattern[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        if (i + 1 < pattern.size() && pattern[i + 1] == u'%') {
            out += u'%';
            ++i;
            continue;
        }
        int j = i + 1;
        bool left = false;
        if (j < pattern.size() && pattern[j] == u'-') {
            left = true;
            ++j;
        }
        int width = 0, prec = -1;
        while (j < pattern.size() && pattern[j].isDigit()) width = width * 10 + pattern[j++].digitValue();
        if (j < pattern.size() && pattern[j] == u'.') {
            prec = 0;
            ++j;
            while (j < pattern.size() && pattern[j].isDigit()) prec = prec * 10 + pattern[j++].digitValue();
        }
        // A specifier cut off before its letter is copied out as written.
        if (j >= pattern.size()) {
            out += pattern.mid(i);
            break;
        }
        QChar conv = pattern[j].toLower();
        QString piece;
        Decimal d;
        bool numeric = value.toNumber(&d);
        if (conv == u'n' || conv == u'm') {
            int p = prec < 0 ? 2 : prec;
            // The leading comma is what turns grouping on: precision 2 builds ",0.00", and 1234.5
            // prints as "1.234,50".
            piece = numeric ? formatNumber(
                                  QStringLiteral(",0") + (p > 0 ? u'.' + QString(p, u'0') : QString()), d)
                            : value.toText();
        } else if (conv == u'f') {
            int p = prec < 0 ? 2 : prec;
            piece = numeric
                        ? formatNumber(QStringLiteral("0") + (p > 0 ? u'.' + QString(p, u'0') : QString()), d)
                        : value.toText();
        } else if (conv == u'd') {
            piece = numeric ? formatNumber(QStringLiteral("0"), d) : value.toText();
            // Precision here is a minimum digit count that excludes the sign: -5 with precision 3
            // becomes "-005".
            if (prec > 0 && numeric) {
                bool neg = piece.startsWith(u'-');
                QString digits = neg ? piece.mid(1) : piece;
                if (digits.size() < prec) digits = QString(prec - digits.size(), u'0') + digits;
                piece = neg ? u'-' + digits : digits;
            }
        } else if (conv == u's') {
            piece = value.toText();
            if (prec >= 0) piece = piece.left(prec);
        } else {
            piece = value.toText();
        }
        // Width only pads and never cuts: 3.5 under "%8.2f" is "3,50" after four spaces.
        if (piece.size() < width)
            piece = left ? piece + QString(width - piece.size(), u' ')
                         : QString(width - piece.size(), u' ') + piece;
        out += piece;
        i = j;
    }
    return out;
}

namespace {

// The year, month and day of a date after the year 0, counted once (a date's own accessors each
// count all three again).
struct Ymd {
    int y, m, d;
};
// Years are counted from March so that the leap day falls last and month lengths follow one
// formula. For 29 February 2024, era is 5, yoe 23, doy 365 and mp 11, giving day 29, month 2 and
// year 23 + 2000 + 1.
Ymd partsOf(QDate date)
{
    // Days since 0000-03-01 of the proleptic Gregorian calendar, in eras of 400 years.
    const qint64 z = date.toJulianDay() - 1721120;
    if (z < 366) return {date.year(), date.month(), date.day()};  // no year 0 before the year 1
    const qint64 era = z / 146097;
    const qint64 doe = z - era * 146097;
    const qint64 yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const qint64 doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const qint64 mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

// Walks the pattern in runs of the same letter, ignoring case; the run length selects padding or
// the short year.
QString formatParts(const QString& pattern, QDate date, QTime t)
{
    if (!date.isValid()) return QString();
    const Ymd d = partsOf(date);
    // The books' own pattern, written straight: every row prints a date or two.
    if (d.y >= 1000 && d.y <= 9999 && pattern == QLatin1String("dd/mm/yyyy")) {
        const char16_t ch[10] = {
            char16_t(u'0' + d.d / 10),   char16_t(u'0' + d.d % 10),       u'/',
            char16_t(u'0' + d.m / 10),   char16_t(u'0' + d.m % 10),       u'/',
            char16_t(u'0' + d.y / 1000), char16_t(u'0' + d.y / 100 % 10), char16_t(u'0' + d.y / 10 % 10),
            char16_t(u'0' + d.y % 10)};
        return QString(reinterpret_cast<const QChar*>(ch), 10);
    }
    QString out;
    out.reserve(pattern.size() + 4);
    bool afterHour = false;
    // Digits appended in place (two at least when padded): every row of a book prints a date or two.
    auto put = [&out](int v, bool pad) {
        if (v < 0) {
            out += pad ? QString::number(v).rightJustified(2, u'0') : QString::number(v);
            return;
        }
        char16_t buf[12];
        int k = 12;
        do {
            buf[--k] = static_cast<char16_t>(u'0' + v % 10);
            v /= 10;
        } while (v);
        // k is 11 when just one digit was written, so padding adds a single zero.
        if (pad && k == 11) buf[--k] = u'0';
        out.append(reinterpret_cast<const QChar*>(buf + k), 12 - k);
    };
    for (int i = 0; i < pattern.size();) {
        QChar c = pattern[i];
        QChar lc = c.toLower();
        int n = 1;
        while (i + n < pattern.size() && pattern[i + n].toLower() == lc) ++n;
        if (c == u'\'' || c == u'"') {
            int e = pattern.indexOf(c, i + 1);
            // An unclosed quote takes the rest of the pattern as literal text.
            if (e < 0) e = pattern.size();
            out += pattern.mid(i + 1, e - i - 1);
            i = e + 1;
            continue;
        }
        if (lc == u'd') {
            put(d.d, n >= 2);
        } else if (lc == u'm') {
            // The letter m means minutes only as the first m run after an hour: in "dd/mm/yyyy
            // hh:mm" the first is the month and the second the minutes. Separators do not clear
            // the flag.
            if (afterHour && n <= 2)
                put(t.minute(), n >= 2);
            else
                put(d.m, n >= 2);
            afterHour = false;
        } else if (lc == u'y') {
            // Up to two letters give the last two digits of the year; longer runs give it in full
            // without padding.
            n <= 2 ? put(d.y % 100, true) : put(d.y, false);
        } else if (lc == u'h') {
            put(t.hour(), n >= 2);
            afterHour = true;
        } else if (lc == u'n') {
            put(t.minute(), n >= 2);
        } else if (lc == u's') {
            put(t.second(), n >= 2);
        } else {
            for (int k = 0; k < n; ++k) out += c;
        }
        i += n;
    }
    return out;
}

}  // namespace

QString formatDateTime(const QString& pattern, const QDateTime& value)
{
    if (!value.isValid()) return QString();
    return formatParts(pattern, value.date(), value.time());
}

// The order matters: a percent sign wins even for dates, and dates are handled before the number
// conversion is tried. A plain date is formatted as midnight, so hour and minute letters print
// zeros.
QString formatValue(const QString& pattern, const Value& value)
{
    if (pattern.isEmpty() || value.isNull()) return value.toText();
    if (pattern.contains(u'%')) return formatPrintf(pattern, value);
    if (value.type() == Value::Date) return formatParts(pattern, value.date(), QTime(0, 0));
    if (value.type() == Value::DateTime) return formatDateTime(pattern, value.dateTime());
    Decimal d;
    if (value.toNumber(&d)) return formatNumber(pattern, d);
    return value.toText();
}

}  // namespace rpt
