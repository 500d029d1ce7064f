#pragma once
// fb::Value: one NULL-able value as it travels between a statement and its caller.
//
// Conversions (all C locale; "bad" means std::invalid_argument, out of range std::overflow_error):
//   NULL       converts to the empty value of the target: "" / 0 / Decimal 0 / 0.0 / false / invalid
//              QDate, QTime, QDateTime / empty bytes. Check isNull() first where NULL matters.
//   toString   Bool "true"/"false"; Int64 "123"; Decimal canonical ("1234.50"); Double the shortest
//              text that reads back; Date "yyyy-MM-dd"; Time "HH:mm:ss" (".zzz" when there are
//              milliseconds); DateTime "yyyy-MM-dd HH:mm:ss[.zzz]"; Bytes read as UTF8.
//   toInt64    Bool 1/0; Decimal and Double truncated; String as a decimal number, truncated.
//   toDecimal  Int64 at scale 0; Bool 1/0; Double the shortest text that reads back (0.1 -> 0.1);
//              String Decimal::fromString ("123.45" ok, "12a" bad).
//   toDouble   any number; String C locale, exponent allowed.
//   toBool     Int64/Decimal/Double non zero; String "true"/"false"/"1"/"0" (any case).
//   toDate     Date; DateTime its date; String "yyyy-MM-dd" or ISO date-time.
//   toTime     Time; DateTime its time; String "HH:mm[:ss[.zzz]]".
//   toDateTime DateTime; Date at midnight; String ISO ("yyyy-MM-dd[ HH:mm:ss]", 'T' allowed).
//   toBytes    Bytes; String its UTF8.
// Every other pair (a date as a number, bytes as a date, ...) is bad.
//
// Equality: NULL equals NULL; Int64 and Decimal compare by number (1 == 1.00); otherwise the kinds must
// match and the values be equal. This is value identity for caches and tests, not SQL's NULL logic.
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <cstdint>
#include <variant>

#include "platform/fb/Decimal.h"

namespace fb {

class Value {
public:
    enum class Kind { Null, Bool, Int64, Decimal, Double, String, Date, Time, DateTime, Bytes };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : v_(v) {}
    Value(int v) : v_(std::int64_t(v)) {}
    Value(long v) : v_(std::int64_t(v)) {}
    Value(long long v) : v_(std::int64_t(v)) {}
    Value(const Decimal& v) : v_(v) {}
    Value(double v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* utf8) : v_(QString::fromUtf8(utf8)) {}
    Value(const QDate& v);                 // an invalid date is NULL
    Value(const QTime& v);                 // an invalid time is NULL
    Value(const QDateTime& v);             // an invalid date-time is NULL
    Value(const QByteArray& v) : v_(v) {}  // binary: goes to a binary blob or OCTETS column

    static Value null() { return {}; }

    bool isNull() const { return v_.index() == 0; }
    Kind kind() const { return static_cast<Kind>(v_.index()); }

    QString toString() const;
    std::int64_t toInt64() const;
    Decimal toDecimal() const;
    double toDouble() const;
    bool toBool() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    friend bool operator==(const Value& a, const Value& b);

private:
    std::variant<std::monostate, bool, std::int64_t, Decimal, double, QString, QDate, QTime, QDateTime,
                 QByteArray>
        v_;
};

// "NULL", "INT64", ... for messages.
const char* valueKindName(Value::Kind kind);

}  // namespace fb
