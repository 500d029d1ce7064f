/*
 * Turns decimals, dates and field values into screen text and reads typed text back into values.
 * For display, a format is split into sections, each parsed into a Picture, and render pads, trims
 * and groups the digits of the rounded absolute value. For input, parseNumber is the strict reader
 * on which the stored-number, refusal-message and field-writing functions build. No state is kept
 * between calls. Unreadable numbers come back as nullopt, which setTypedText turns into a
 * FieldError.
 */
#include "platform/ui/Format.h"

#include <QStringList>

#include "platform/data/Field.h"
#include "platform/ui/DateBox.h"

namespace ui {
namespace {

bool isPlaceholder(QChar c)
{
    return c == u'0' || c == u'#' || c == u',' || c == u'.';
}

// One section of a picture: literal text around one run of placeholders.
struct Picture {
    QString prefix, suffix;
    bool thousands = false;
    int minInt = 0;       // "0" placeholders before the point
    int minDecimals = 0;  // "0" placeholders after the point
    int maxDecimals = 0;  // all placeholders after the point
};

// For "(,0.00)" the run of placeholders goes from the comma to the last "0", leaving "(" as prefix
// and ")" as suffix, with thousands on, minInt 1 and both decimal counts 2.
Picture parsePicture(const QString& section)
{
    Picture p;
    int first = -1, last = -1;
    for (int i = 0; i < section.size(); ++i)
        if (isPlaceholder(section[i]) && section[i] != u'.') {
            if (first < 0) first = i;
            last = i;
        }
    // A section of plain text becomes the prefix with all counts at zero, so as a zero section it
    // shows just that text: render clears the lone "0".
    if (first < 0) {
        p.prefix = section;
        return p;
    }
    // a point right after the last digit placeholder belongs to the number
    while (last + 1 < section.size() && isPlaceholder(section[last + 1])) ++last;
    p.prefix = section.left(first);
    p.suffix = section.mid(last + 1);
    bool afterPoint = false;
    for (int i = first; i <= last; ++i) {
        const QChar c = section[i];
        if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            if (!afterPoint) p.thousands = true;
        } else if (afterPoint) {
            ++p.maxDecimals;
            // The position of the last "0" counts, not the number of zeros: in "0.0#0#" three
            // decimals are always shown and a fourth when needed.
            if (c == u'0') p.minDecimals = p.maxDecimals;
        } else if (c == u'0') {
            ++p.minInt;
        }
    }
    return p;
}

QString groupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        // A point goes in when the digits still to come are a multiple of three: for "1234567"
        // that is before the 2 (six left) and before the 5 (three left).
        if (i > 0 && (n - i) % 3 == 0) out += u'.';
        out += digits[i];
    }
    return out;
}

// |value| already rounded to the picture's decimals, without sign.
QString render(const fb::Decimal& absValue, const Picture& p)
{
    const QString text = absValue.toString();  // C locale, scale() decimals
    const int dot = text.indexOf(u'.');
    QString intPart = dot < 0 ? text : text.left(dot);
    QString decPart = dot < 0 ? QString() : text.mid(dot + 1);
    while (decPart.size() > p.minDecimals && decPart.endsWith(u'0')) decPart.chop(1);
    if (intPart == u"0" && p.minInt == 0) intPart.clear();
    while (intPart.size() < p.minInt) intPart.prepend(u'0');
    // Padding comes before grouping so that added zeros are grouped too: 12 under ",0000" becomes
    // "0012", then "0.012".
    if (p.thousands) intPart = groupThousands(intPart);
    QString number = intPart;
    if (!decPart.isEmpty()) number += u',' + decPart;
    return p.prefix + number + p.suffix;
}

}  // namespace

QString formatNumber(const fb::Decimal& value, const QString& displayFormat)
{
    if (displayFormat.isEmpty()) {
        QString s = value.toString();
        s.replace(u'.', u',');
        return s;
    }
    const QStringList sections = displayFormat.split(u';');
    const Picture positive = parsePicture(sections[0]);
    const bool hasNegative = sections.size() > 1 && !sections[1].isEmpty();
    const Picture negative = hasNegative ? parsePicture(sections[1]) : positive;
    const Picture& chosen = value.sign() < 0 ? negative : positive;
    // Rounding comes before the zero test, so -0.4 under ",0;(,0)" is shown as "0" and not as
    // "(0)".
    const fb::Decimal rounded = value.abs().rescaled(chosen.maxDecimals);
    if (rounded.isZero()) {
        if (sections.size() > 2 && !sections[2].isEmpty()) return render(rounded, parsePicture(sections[2]));
        return render(rounded, positive);
    }
    const QString text = render(rounded, chosen);
    return value.sign() < 0 && !hasNegative ? u'-' + text : text;
}

QString formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

std::optional<fb::Decimal> parseNumber(const QString& input)
{
    QString t = input.trimmed();
    bool negative = false;
    // Parentheses and a sign exclude each other: "(-5)" leaves "-5" here, and its minus then fails
    // the digit check.
    if (t.startsWith(u'(') && t.endsWith(u')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    } else if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1).trimmed();
    }
    // The first comma starts the decimals. A second one stays in decPart and is refused there, so
    // "300,000,000" is no number, while "300,000" reads as 300 with three decimals.
    const int comma = t.indexOf(u',');
    const QString intPart = comma < 0 ? t : t.left(comma);
    const QString decPart = comma < 0 ? QString() : t.mid(comma + 1);
    if (intPart.isEmpty() && decPart.isEmpty()) return std::nullopt;
    // isDigit also accepts digits of other scripts, hence the bound at 127.
    for (QChar c : decPart)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    QString digits;
    if (intPart.contains(u'.')) {
        const QStringList groups = intPart.split(u'.');
        for (int i = 0; i < groups.size(); ++i) {
            const QString& g = groups[i];
            // The first group has one to three digits and later ones exactly three: "1.234" joins
            // to 1234, "12.34" is refused.
            if (g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3)) return std::nullopt;
            digits += g;
        }
    } else {
        digits = intPart;
    }
    for (QChar c : digits)
        if (!c.isDigit() || c.unicode() > 127) return std::nullopt;
    if (comma >= 0 && decPart.isEmpty() && digits.isEmpty()) return std::nullopt;
    try {
        fb::Decimal d = fb::Decimal::fromString((digits.isEmpty() ? QStringLiteral("0") : digits) +
                                                (decPart.isEmpty() ? QString() : u'.' + decPart));
        return negative ? -d : d;
    } catch (const std::exception&) {
        return std::nullopt;  // too many digits
    }
}

std::optional<fb::Decimal> parseStoredNumber(const QString& text)
{
    const QString t = text.trimmed();
    try {
        // The order decides texts both readings accept: "1.234" is one and a fraction here,
        // whereas parseNumber would make it 1234.
        return fb::Decimal::fromString(t);
    } catch (const std::exception&) {
        return parseNumber(t);
    }
}

std::optional<int> parseStoredWhole(const QString& text, int min, int max)
{
    const std::optional<fb::Decimal> v = parseStoredNumber(text);
    // The bounds are compared as decimals, before narrowing to int, so a huge value is refused and
    // cannot wrap round.
    if (!v || v->round(0) != *v || *v < fb::Decimal::fromInt64(min) || *v > fb::Decimal::fromInt64(max))
        return std::nullopt;
    return int(v->toInt64());
}

QDate parseDate(const QString& text)
{
    const std::optional<QDate> d = parseTypedDate(text);
    return d ? *d : QDate();
}

QString typedAmount(const fb::Decimal& value)
{
    // The sign comes off before grouping because groupThousands counts characters: "-123" would
    // come out as "-.123".
    const QString plain = value.normalized().toString();  // "-1234.5"
    const bool negative = plain.startsWith(u'-');
    const QString digits = negative ? plain.mid(1) : plain;
    const int point = digits.indexOf(u'.');
    QString text = groupThousands(point < 0 ? digits : digits.left(point));
    if (point >= 0) text += u',' + digits.mid(point + 1);
    return negative ? u'-' + text : text;
}

QString invalidValueMessage(const QString& typed, const QString& fieldLabel)
{
    return QStringLiteral("'%1' không phải là giá trị hợp lệ của %2").arg(typed, fieldLabel);
}

QString wholeAmountRefusal(const QString& typed, const QString& fieldLabel)
{
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {};
    const std::optional<fb::Decimal> v = parseNumber(t);
    if (!v) return invalidValueMessage(t, fieldLabel);
    return v->isInteger() ? QString() : QStringLiteral("Số tiền chỉ nhận số nguyên");
}

void setTypedText(ds::Field& field, const QString& text)
{
    const QString t = text.trimmed();
    // Blank text has to be caught first, since parseNumber would refuse it and the field could not
    // be emptied.
    if (t.isEmpty() && (isNumeric(field) || field.type() == fb::FieldType::Date)) return field.clear();
    if (isNumeric(field)) {
        const std::optional<fb::Decimal> d = parseNumber(t);
        if (!d) throw ds::FieldError(invalidValueMessage(t, field.label()), field.name());
        return field.setDecimal(*d);
    }
    if (field.type() == fb::FieldType::Date) {
        const std::optional<QDate> d = parseTypedDate(t);
        if (!d) throw ds::FieldError(kInvalidDateMessage, field.name());
        return field.setDate(*d);
    }
    // Text fields get the text untrimmed; the trimmed copy serves numbers and dates.
    field.setString(text);
}

bool isNumeric(const ds::Field& field)
{
    switch (field.type()) {
        case fb::FieldType::SmallInt:
        case fb::FieldType::Integer:
        case fb::FieldType::BigInt:
        case fb::FieldType::Decimal:
        case fb::FieldType::Double:
        case fb::FieldType::Float:
            return true;
        default:
            return false;
    }
}

QString formatValue(const ds::Field& field, const fb::Value& value)
{
    if (value.isNull()) return {};
    if (isNumeric(field)) {
        // A value that cannot be converted or formatted falls back to the field's own text, so
        // displaying it does not throw from here.
        try {
            return formatNumber(value.toDecimal(), field.displayFormat());
        } catch (const std::exception&) {
            return field.textOf(value);
        }
    }
    if (field.type() == fb::FieldType::Date) return formatDate(value.toDate());
    return field.textOf(value);
}

}  // namespace ui
