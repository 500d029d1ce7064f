#pragma once
// num::Decimal: the one exact decimal number of the program. Money, quantities and rates travel in it
// from the database column through datasets and forms to reports and documents; nothing on the way
// goes through binary floating point.
//
// A value is a signed 128-bit mantissa and a scale of 0..18 digits after the point
// (value = mantissa / 10^scale). Firebird's NUMERIC(18,s) columns hold 64-bit mantissas; a value that
// does not fit one is refused where it is written (mantissa()), not while it is being added up.
//
// One rounding rule: every operation that drops digits (rescaled() and round() to fewer digits, a
// product whose scale would exceed 18, divided() and operator/, parsing more than 18 decimals,
// fromDouble()) rounds half away from zero: 2.345 -> 2.35, -2.345 -> -2.35.
//
// Errors:
//   std::overflow_error   the exact result does not fit 128 bits (about 1.7e38 units of the scale),
//                         or mantissa()/toInt64() of a value beyond 64 bits
//   std::domain_error     division by zero
//   std::invalid_argument text that is not a number, a scale outside 0..18, NaN or infinity
//
// Scales of results: a + b and a - b take the larger scale; a * b takes scale(a) + scale(b), rounded to
// 18 if larger (multiplied() chooses the scale); divided() takes the scale asked for, operator/ the
// larger of 8 and both scales. Equal values at different scales compare equal (1.5 == 1.50) but keep
// their scale for toString().
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>

namespace num {

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // The value mantissa / 10^scale; throws std::invalid_argument for a scale outside 0..18.
    Decimal(std::int64_t mantissa, int scale);

    static Decimal fromInt64(std::int64_t value) { return Decimal(value, 0); }
    // C locale text: optional sign, digits, optional '.' and digits ("-1234.56", "+.5", "7.").
    // Surrounding blanks are allowed; no thousands separators, no exponent. The scale is the number
    // of digits after the point ("1.50" has scale 2); more than 18 decimals are rounded to 18.
    static Decimal fromString(QStringView text);
    // The same grammar, but either "." or "," marks the decimals (texts typed or printed the
    // Vietnamese way) and a bad text gives false instead of an exception.
    static bool parse(QStringView text, Decimal* out);
    // The nearest decimal at the given scale to the shortest text that reads back as the double
    // (so 2.675 gives 2.68). Only for DOUBLE PRECISION columns and the like, never for money.
    static Decimal fromDouble(double value, int scale);

    // The 64-bit mantissa a NUMERIC column stores; std::overflow_error when it does not fit.
    std::int64_t mantissa() const;
    bool fitsInt64() const;
    int scale() const { return scale_; }

    // The same value with another scale (rounded when digits are dropped).
    Decimal rescaled(int scale) const;
    // Rounded to at most `decimals` digits; a value with fewer digits is returned as it is.
    Decimal round(int decimals) const;
    // Drops trailing zero digits after the point: 1.500 -> 1.5, 2.00 -> 2.
    Decimal normalized() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    friend Decimal operator/(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal operator-() const;

    // this * other rounded to resultScale (exact intermediate, so large amounts times rates fit).
    Decimal multiplied(const Decimal& other, int resultScale) const;
    // this / divisor rounded to resultScale; std::domain_error when divisor is zero.
    Decimal divided(const Decimal& divisor, int resultScale) const;
    Decimal abs() const;

    bool isZero() const { return m_ == 0; }
    bool isNegative() const { return m_ < 0; }
    bool isInteger() const;
    int sign() const { return (m_ > 0) - (m_ < 0); }

    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    int compare(const Decimal& o) const
    {
        const auto c = *this <=> o;
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }

    // Canonical C locale text with exactly scale() decimals: "1234.50", "-0.05", "7".
    QString toString() const;
    // The integer part and exactly `decimals` fraction digits of |value| after rounding to them.
    void digits(int decimals, QString* intPart, QString* fracPart) const;
    double toDouble() const;
    // The integer part (truncated towards zero); std::overflow_error beyond 64 bits.
    std::int64_t toInt64() const;

private:
    Decimal(__int128 mantissa, int scale, bool) : m_(mantissa), scale_(scale) {}
    __int128 m_ = 0;
    int scale_ = 0;
};

}  // namespace num
