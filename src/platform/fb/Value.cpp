/*
 * Converts one nullable database value to the type its reader asks for. Each conversion switches
 * on kind(), which is the index of the alternative held in v_: NULL yields the target's empty
 * value, related kinds are converted, and the rest end in bad(), while text that cannot be read
 * ends in badText(). Texts pass through the small parsers at the top, so dates and times read the
 * same way from whichever method is called. Nothing here changes a value after its construction.
 */
#include "platform/fb/Value.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace fb {

namespace {

// Being noreturn lets a conversion end its default branch with this call and no dummy return
// value.
[[noreturn]] void bad(Value::Kind from, const char* to)
{
    throw std::invalid_argument(std::string("fb::Value: cannot convert ") + valueKindName(from) + " to " +
                                to);
}

[[noreturn]] void badText(const QString& s, const char* to)
{
    throw std::invalid_argument("fb::Value: \"" + s.toStdString() + "\" is not a valid " + to);
}

QString timeText(const QTime& t)
{
    // Milliseconds are written only when present, so 08:30:00 stays short while 08:30:00.250 loses
    // nothing; parseTime() accepts both forms.
    return t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
}

// Tries the longest format first and returns an invalid QTime when none matches. The text must
// already be trimmed, which both callers do.
QTime parseTime(const QString& s)
{
    for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
        QTime t = QTime::fromString(s, QLatin1String(f));
        if (t.isValid()) return t;
    }
    return {};
}

// Accepts a date alone or a date and a time parted by a blank or a T. "2024-03-07T14:30" becomes
// "2024-03-07 14:30", is cut at the first blank, and its two halves are parsed apart.
QDateTime parseDateTime(const QString& text)
{
    QString s = text.trimmed();
    s.replace(u'T', u' ');
    const qsizetype sp = s.indexOf(u' ');
    const QDate d = QDate::fromString(sp < 0 ? s : s.left(sp), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return {};
    if (sp < 0) return QDateTime(d, QTime(0, 0));
    const QTime t = parseTime(s.mid(sp + 1).trimmed());
    // An unreadable time spoils the whole value instead of falling back to midnight, so toDate()
    // also refuses "2024-03-07 25:00".
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

std::int64_t truncDouble(double d)
{
    // The upper bound is 2^63, which a double holds exactly while the largest int64 does not,
    // hence >= above and < below: -2^63 itself still fits. The test must come before the cast,
    // which is undefined for values out of range.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
        throw std::overflow_error("fb::Value: number out of the 64-bit range");
    return static_cast<std::int64_t>(d);
}

QString doubleText(double d)
{
    char buf[64];
    // Without a precision to_chars gives the shortest text that reads back to the same double: 0.1
    // gives "0.1", not a long run of digits. It writes no terminating zero, so the length comes
    // from r.ptr.
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, r.ptr - buf);
}

Decimal doubleToDecimal(double d)
{
    if (!std::isfinite(d)) throw std::invalid_argument("fb::Value: NaN or infinity is not a decimal");
    // Converted at the largest scale, then normalized so the scale does not stay at that maximum.
    return Decimal::fromDouble(d, Decimal::kMaxScale).normalized();
}

}  // namespace

// The Kind enumerators must stay in the order of the variant's alternatives, since kind() casts
// the index; a new kind needs a place in both and a name here.
const char* valueKindName(Value::Kind kind)
{
    switch (kind) {
        case Value::Kind::Null:
            return "NULL";
        case Value::Kind::Bool:
            return "BOOLEAN";
        case Value::Kind::Int64:
            return "INT64";
        case Value::Kind::Decimal:
            return "DECIMAL";
        case Value::Kind::Double:
            return "DOUBLE";
        case Value::Kind::String:
            return "STRING";
        case Value::Kind::Date:
            return "DATE";
        case Value::Kind::Time:
            return "TIME";
        case Value::Kind::DateTime:
            return "TIMESTAMP";
        case Value::Kind::Bytes:
            return "BYTES";
    }
    return "?";
}

Value::Value(const QDate& v)
{
    // An invalid date leaves v_ on its first alternative, so the value is NULL; the time and
    // date-time constructors do the same.
    if (v.isValid()) v_ = v;
}

Value::Value(const QTime& v)
{
    if (v.isValid()) v_ = v;
}

Value::Value(const QDateTime& v)
{
    if (v.isValid()) v_ = v;
}

QString Value::toString() const
{
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Bool:
            return std::get<bool>(v_) ? QStringLiteral("true") : QStringLiteral("false");
        case Kind::Int64:
            return QString::number(std::get<std::int64_t>(v_));
        case Kind::Decimal:
            return std::get<Decimal>(v_).toString();
        case Kind::Double:
            return doubleText(std::get<double>(v_));
        case Kind::String:
            return std::get<QString>(v_);
        case Kind::Date:
            return std::get<QDate>(v_).toString(QStringLiteral("yyyy-MM-dd"));
        case Kind::Time:
            return timeText(std::get<QTime>(v_));
        case Kind::DateTime: {
            const QDateTime& dt = std::get<QDateTime>(v_);
            // The two halves are formatted apart so that the time follows the same milliseconds
            // rule as a plain time.
            return dt.date().toString(QStringLiteral("yyyy-MM-dd")) + u' ' + timeText(dt.time());
        }
        case Kind::Bytes:
            return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

std::int64_t Value::toInt64() const
{
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Kind::Int64:
            return std::get<std::int64_t>(v_);
        case Kind::Decimal:
            return std::get<Decimal>(v_).toInt64();
        case Kind::Double:
            return truncDouble(std::get<double>(v_));
        case Kind::String: {
            const QString& s = std::get<QString>(v_);
            try {
                // Going through Decimal keeps large integers exact, where a double would lose
                // digits beyond 2^53. Just invalid_argument is reworded to quote the text; an
                // overflow error passes on unchanged.
                return Decimal::fromString(s).toInt64();
            } catch (const std::invalid_argument&) {
                badText(s, "integer");
            }
        }
        default:
            bad(kind(), "INT64");
    }
}

Decimal Value::toDecimal() const
{
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Bool:
            return Decimal(std::get<bool>(v_) ? 1 : 0, 0);
        case Kind::Int64:
            return Decimal(std::get<std::int64_t>(v_), 0);
        case Kind::Decimal:
            return std::get<Decimal>(v_);
        case Kind::Double:
            return doubleToDecimal(std::get<double>(v_));
        case Kind::String:
            return Decimal::fromString(std::get<QString>(v_));
        default:
            bad(kind(), "DECIMAL");
    }
}

double Value::toDouble() const
{
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Bool:
            return std::get<bool>(v_) ? 1 : 0;
        case Kind::Int64:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Kind::Decimal:
            return std::get<Decimal>(v_).toDouble();
        case Kind::Double:
            return std::get<double>(v_);
        case Kind::String: {
            const QString& s = std::get<QString>(v_);
            bool ok = false;
            const double d = QLocale::c().toDouble(s.trimmed(), &ok);
            if (!ok) badText(s, "number");
            return d;
        }
        default:
            bad(kind(), "DOUBLE");
    }
}

bool Value::toBool() const
{
    switch (kind()) {
        case Kind::Null:
            return false;
        case Kind::Bool:
            return std::get<bool>(v_);
        case Kind::Int64:
            return std::get<std::int64_t>(v_) != 0;
        case Kind::Decimal:
            return !std::get<Decimal>(v_).isZero();
        case Kind::Double:
            return std::get<double>(v_) != 0;
        case Kind::String: {
            const QString s = std::get<QString>(v_).trimmed().toLower();
            if (s == u"true" || s == u"1") return true;
            if (s == u"false" || s == u"0") return false;
            // Any other text is an error, the empty one included. The message quotes the text as
            // it was stored, before trimming and lowering.
            badText(std::get<QString>(v_), "boolean");
        }
        default:
            bad(kind(), "BOOLEAN");
    }
}

QDate Value::toDate() const
{
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Date:
            return std::get<QDate>(v_);
        case Kind::DateTime:
            return std::get<QDateTime>(v_).date();
        case Kind::String: {
            // Parsed as a date-time so that a full timestamp text is accepted too; its time is
            // checked and then dropped.
            const QDateTime dt = parseDateTime(std::get<QString>(v_));
            if (!dt.isValid()) badText(std::get<QString>(v_), "date");
            return dt.date();
        }
        default:
            bad(kind(), "DATE");
    }
}

QTime Value::toTime() const
{
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Time:
            return std::get<QTime>(v_);
        case Kind::DateTime:
            return std::get<QDateTime>(v_).time();
        case Kind::String: {
            const QTime t = parseTime(std::get<QString>(v_).trimmed());
            if (!t.isValid()) badText(std::get<QString>(v_), "time");
            return t;
        }
        default:
            bad(kind(), "TIME");
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Date:
            return QDateTime(std::get<QDate>(v_), QTime(0, 0));
        case Kind::DateTime:
            return std::get<QDateTime>(v_);
        case Kind::String: {
            const QDateTime dt = parseDateTime(std::get<QString>(v_));
            if (!dt.isValid()) badText(std::get<QString>(v_), "timestamp");
            return dt;
        }
        default:
            bad(kind(), "TIMESTAMP");
    }
}

QByteArray Value::toBytes() const
{
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Bytes:
            return std::get<QByteArray>(v_);
        case Kind::String:
            return std::get<QString>(v_).toUtf8();
        default:
            bad(kind(), "BYTES");
    }
}

bool operator==(const Value& a, const Value& b)
{
    using K = Value::Kind;
    const K ka = a.kind(), kb = b.kind();
    const auto numeric = [](K k) { return k == K::Int64 || k == K::Decimal; };
    // Mixed Int64 and Decimal are compared as decimals, so 1 equals 1.00. Double is left out of
    // this on purpose of the rule: a Double 1 and an Int64 1 differ in kind and are unequal.
    if (ka != kb) return numeric(ka) && numeric(kb) && a.toDecimal() == b.toDecimal();
    return a.v_ == b.v_;
}

}  // namespace fb
