/*
 * Turns database-style variants into report values and reads a value back as a number, flag, date
 * or text, converting between kinds where it can. The other conversions rest on two readers:
 * toNumber, which reports failure, and dateTime, which returns an invalid date instead. Ordering
 * tries numbers first, then dates, then text. The std::get calls rely on type() being the
 * variant's index, so the enum and the variant's alternatives must keep the same order.
 */
#include "platform/report/Value.h"

#include <cmath>

namespace rpt {

Value Value::fromVariant(const QVariant& v, bool textIsNumber)
{
    if (!v.isValid() || v.isNull()) return Value();
    switch (v.typeId()) {
        case QMetaType::Bool:
            return Value(v.toBool());
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::SChar:
        case QMetaType::LongLong:
        case QMetaType::Long:
            return Value::fromInt(v.toLongLong());
        case QMetaType::UInt:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            return Value::fromInt(static_cast<qint64>(v.toULongLong()));
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // NaN and infinity have no decimal form, so they become Null instead of reaching
            // Decimal.
            if (!std::isfinite(d)) return Value();
            return Value(Decimal::fromDouble(d, Decimal::kMaxScale).normalized());
        }
        case QMetaType::QString: {
            QString s = v.toString();
            Decimal d;
            // Text stays text unless the caller opts in; then "12" becomes a Number, blank text
            // becomes Null and "abc" is still a String.
            if (textIsNumber && Decimal::parse(s, &d)) return Value(d);
            if (textIsNumber && s.trimmed().isEmpty()) return Value();
            return Value(s);
        }
        case QMetaType::QDate:
            return Value(v.toDate());
        case QMetaType::QDateTime:
            return Value(v.toDateTime());
        case QMetaType::QByteArray:
            return Value(QString::fromUtf8(v.toByteArray()));
        default:
            break;
    }
    // Unlisted types are parsed as decimals whatever textIsNumber says, since here the text is
    // only a carrier for the value.
    if (v.canConvert<QString>()) {
        QString s = v.toString();
        Decimal d;
        if (Decimal::parse(s, &d)) return Value(d);
        return Value(s);
    }
    return Value();
}

bool Value::toNumber(Decimal* out) const
{
    switch (type()) {
        case Number:
            *out = std::get<Decimal>(v_);
            return true;
        case Bool:
            *out = Decimal::fromInt64(std::get<bool>(v_) ? 1 : 0);
            return true;
        case String:
            return Decimal::parse(std::get<QString>(v_), out);
        default:
            return false;
    }
}

// A result of 0 may also mean "not numeric"; call toNumber where the two must be told apart.
Decimal Value::number() const
{
    Decimal d;
    return toNumber(&d) ? d : Decimal();
}

bool Value::toBool() const
{
    switch (type()) {
        case Bool:
            return std::get<bool>(v_);
        case Number:
            return !std::get<Decimal>(v_).isZero();
        case String: {
            const QString& s = std::get<QString>(v_);
            // Text follows a narrower rule than numbers: the Number 2 is true, but the text "2" is
            // false.
            return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
        }
        case Date:
        case DateTime:
            return true;
        default:
            return false;
    }
}

// Dates carry no zone: UTC keeps Qt from consulting the local time zone on every value.
QDateTime Value::dateTime() const
{
    if (type() == Date) return QDateTime(std::get<QDate>(v_), QTime(0, 0), Qt::UTC);
    if (type() == DateTime) return std::get<QDateTime>(v_);
    if (type() == String) {
        const QString& s = std::get<QString>(v_);
        QDate d = QDate::fromString(s, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid()) d = QDate::fromString(s, Qt::ISODate);
        if (d.isValid()) return QDateTime(d, QTime(0, 0), Qt::UTC);
        return QDateTime::fromString(s, Qt::ISODate);
    }
    return QDateTime();
}

// Bool is left out on purpose of the type test: toNumber would turn false into 0, yet a flag is
// not a zero amount. Null is not zero either.
bool Value::numericZero() const
{
    Decimal d;
    return (type() == Number || type() == String) && toNumber(&d) && d.isZero();
}

QString Value::toText() const
{
    switch (type()) {
        case Null:
            return QString();
        case Bool:
            return std::get<bool>(v_) ? QStringLiteral("True") : QStringLiteral("False");
        case Number: {
            QString s = std::get<Decimal>(v_).normalized().toString();
            s.replace(u'.', u',');
            return s;
        }
        case String:
            return std::get<QString>(v_);
        case Date:
            return std::get<QDate>(v_).toString(QStringLiteral("dd/MM/yyyy"));
        case DateTime: {
            const QDateTime& dt = std::get<QDateTime>(v_);
            // Midnight counts as "no time given", so 5 March 2024 00:00:00 prints as 05/03/2024.
            if (dt.time() == QTime(0, 0)) return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
            return dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
    }
    return QString();
}

// Null sorts before everything else and equals another Null.
int Value::compare(const Value& o) const
{
    if (isNull() || o.isNull()) return isNull() == o.isNull() ? 0 : (isNull() ? -1 : 1);
    Decimal a, b;
    // One side must be a Number or Bool, so the Number 10 is above the text "9", while the texts
    // "10" and "9" compare as text and "10" comes first.
    if ((isNumber() || o.isNumber() || type() == Bool || o.type() == Bool) && toNumber(&a) && o.toNumber(&b))
        return a.compare(b);
    if ((type() == Date || type() == DateTime) || (o.type() == Date || o.type() == DateTime)) {
        QDateTime x = dateTime(), y = o.dateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    int c = toText().compare(o.toText());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace rpt
