#pragma once
// fb::Decimal: an exact decimal number the way Firebird stores NUMERIC(18,s): a signed 64-bit mantissa
// and a scale of 0..18 digits after the point (value = mantissa / 10^scale). Money travels in this type
// from the column to the screen; 0.1 + 0.2 is exactly 0.3 and amounts up to 10^15 with 2 decimals are
// exact.
//
// Rounding: every operation that has to drop digits (rescaled() to fewer digits, multiplication whose
// scale would exceed 18, divided(), fromString() with more than 18 decimals, fromDouble()) rounds half
// away from zero: 2.345 -> 2.35, -2.345 -> -2.35.
//
// Errors:
//   std::overflow_error   the exact result does not fit the 64-bit mantissa at the result scale
//   std::domain_error     division by zero
//   std::invalid_argument text that is not a number, a scale outside 0..18, NaN or infinity
//
// Scales of results: a + b and a - b take the larger scale; a * b takes scale(a) + scale(b), rounded to
// 18 if larger (use multiplied() to choose the scale); divided() takes the scale asked for. Equal values
// at different scales compare equal (1.5 == 1.50) but keep their scale for toString().
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>

namespace fb {

class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // The value mantissa / 10^scale; throws std::invalid_argument for a scale outside 0..18.
    Decimal(std::int64_t mantissa, int scale);

    static Decimal fromInt64(std::int64_t value) { return Decimal(value, 0); }
    // C locale text: optional sign, digits, optional '.' and digits ("-1234.56", "+.5", "7.").
    // Surrounding blanks are allowed; no thousands separators, no exponent. The scale is the number
    // of digits after the point ("1.50" has scale 2).
    static Decimal fromString(QStringView text);
    // The nearest decimal at the given scale to the shortest text that reads back as the double
    // (so 2.675 gives 2.68). Only for DOUBLE PRECISION columns, never for money.
    static Decimal fromDouble(double value, int scale);

    std::int64_t mantissa() const { return mantissa_; }
    int scale() const { return scale_; }

    // The same value with another scale (rounded when digits are dropped).
    Decimal rescaled(int scale) const;
    // Drops trailing zero digits after the point: 1.500 -> 1.5, 2.00 -> 2.
    Decimal normalized() const;

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& o) { return *this = *this + o; }
    Decimal& operator-=(const Decimal& o) { return *this = *this - o; }
    Decimal& operator*=(const Decimal& o) { return *this = *this * o; }
    Decimal operator-() const;

    // this * other rounded to resultScale (exact intermediate, so large amounts times rates fit).
    Decimal multiplied(const Decimal& other, int resultScale) const;
    // this / divisor rounded to resultScale; std::domain_error when divisor is zero.
    Decimal divided(const Decimal& divisor, int resultScale) const;
    Decimal abs() const;

    bool isZero() const { return mantissa_ == 0; }
    int sign() const { return (mantissa_ > 0) - (mantissa_ < 0); }

    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

    // Canonical C locale text with exactly scale() decimals: "1234.50", "-0.05", "7".
    QString toString() const;
    double toDouble() const;
    // The integer part (truncated towards zero).
    std::int64_t toInt64() const;

private:
    std::int64_t mantissa_ = 0;
    int scale_ = 0;
};

}  // namespace fb
