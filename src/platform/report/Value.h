#pragma once
// The value an expression yields: nothing, a flag, an exact number, a text or a date.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

#include "platform/report/Decimal.h"

namespace rpt {

class Value {
public:
    enum Type { Null, Bool, Number, String, Date, DateTime };

    Value() = default;
    Value(bool b) : v_(b) {}
    Value(Decimal d) : v_(d) {}
    Value(const QString& s) : v_(s) {}
    Value(QDate d) : v_(d) {}
    Value(const QDateTime& d) : v_(d) {}
    static Value fromInt(qint64 i) { return Value(Decimal::fromInt64(i)); }
    // Numbers, texts, dates and flags map to their kind; any other type that converts to text
    // (an exact decimal type of another layer) becomes a Number when its text is a decimal.
    static Value fromVariant(const QVariant& v, bool textIsNumber = false);

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Null; }
    bool isNumber() const { return type() == Number; }
    bool isString() const { return type() == String; }

    // A Number, or a String holding a decimal number.
    bool toNumber(Decimal* out) const;
    Decimal number() const;  // 0 when not numeric
    bool toBool() const;
    QString string() const { return type() == String ? std::get<QString>(v_) : QString(); }
    QDateTime dateTime() const;
    QDate date() const { return type() == Date ? std::get<QDate>(v_) : dateTime().date(); }
    bool numericZero() const;  // a number (or decimal text) equal to 0

    // Text with no display format: integers without grouping (a year is "2024"), decimals
    // with "," as decimal mark, dates as dd/mm/yyyy.
    QString toText() const;

    int compare(const Value& o) const;

private:
    std::variant<std::monostate, bool, Decimal, QString, QDate, QDateTime> v_;
};

}  // namespace rpt
