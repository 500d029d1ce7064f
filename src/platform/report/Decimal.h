#pragma once
// Exact decimal number used for every amount the report engine adds up or formats.
// A value is a 128-bit integer count of 10^-8 units: money (2 decimals), quantities and
// coefficients (4 decimals) are held exactly, sums of any realistic book never overflow.
// Rounding (round(), formatting) is half away from zero. Division keeps 8 decimals and
// rounds the last one. A product that would not fit (far beyond any amount) is computed
// through long double; that is the only inexact path and it cannot be hit by money sums.
#include <QString>

namespace rpt {

class Decimal {
public:
    static constexpr int Scale = 8;

    Decimal() = default;
    static Decimal fromInt(qint64 v);
    static Decimal fromDouble(double v);  // rounded to 8 decimals
    // mantissa / 10^scale exactly (scale 0..8), rounded half away from zero beyond 8 decimals.
    static Decimal fromScaled(qint64 mantissa, int scale);
    // Parses "1234567.50", "-12,5" (either decimal mark), "1e3" is refused. Leading and
    // trailing spaces are allowed; thousands separators are not (they are ambiguous).
    static bool parse(QStringView text, Decimal* out);

    bool isZero() const { return v_ == 0; }
    bool isNegative() const { return v_ < 0; }
    bool isInteger() const;
    Decimal abs() const;
    Decimal round(int decimals) const;
    double toDouble() const;
    qint64 toInt() const;  // truncated toward zero

    // Integer part and exactly `decimals` fraction digits of |value| after rounding.
    void digits(int decimals, QString* intPart, QString* fracPart) const;
    // Plain text: "-1234.5" with "." as decimal mark, no grouping, trailing zeros dropped.
    QString toString() const;

    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal operator-() const;
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;  // std::domain_error on division by zero
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    int compare(Decimal o) const { return v_ < o.v_ ? -1 : (v_ > o.v_ ? 1 : 0); }
    bool operator==(Decimal o) const { return v_ == o.v_; }
    bool operator!=(Decimal o) const { return v_ != o.v_; }
    bool operator<(Decimal o) const { return v_ < o.v_; }

private:
    explicit Decimal(__int128 raw) : v_(raw) {}
    __int128 v_ = 0;
};

}  // namespace rpt
