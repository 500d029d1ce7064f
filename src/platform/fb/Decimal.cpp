#include "platform/fb/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace fb {

namespace {

using i128 = __int128;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Exact up to n = 36, the largest shift used here (a product of two scale 18 values brought to
// scale 0); 10^36 still fits in 128 bits.
i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

// The 128-bit bounds below rely on scales staying within this range, so a scale passed in by a
// caller is checked before it reaches pow10().
void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw std::invalid_argument("fb::Decimal: scale " + std::to_string(scale) + " outside 0..18");
}

// n / d rounded half away from zero; d != 0.
i128 divRound(i128 n, i128 d)
{
    i128 q = n / d;
    i128 r = n % d;
    if (r < 0) r = -r;
    i128 ad = d < 0 ? -d : d;
    // The sign comes from the operands because q may already be 0: -5 / 10 gives q = 0, r = 5 and
    // must become -1. Likewise 25 / 10 gives 3 and -25 / 10 gives -3.
    if (2 * r >= ad) q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

std::int64_t narrow(i128 v)
{
    if (v > kMax || v < kMin) throw std::overflow_error("fb::Decimal: value out of range");
    return static_cast<std::int64_t>(v);
}

// The mantissa of value m/10^from at scale `to`, exact in 128 bits (|m| < 2^63, shift <= 18).
i128 scaleTo(i128 m, int from, int to)
{
    // Raising the scale is exact; lowering it rounds, so 1.25 (125 at scale 2) becomes 13 at scale
    // 1.
    if (to >= from) return m * pow10(to - from);
    return divRound(m, pow10(from - to));
}

// Parses sign, digits and an optional fraction; rounds to at most maxScale decimals.
// Returns false for text that is not a plain decimal number.
bool parse(QStringView text, int maxScale, Decimal& out)
{
    text = text.trimmed();
    qsizetype i = 0;
    bool neg = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) neg = text[i++] == u'-';
    i128 m = 0;
    int scale = 0;
    int digits = 0;
    bool point = false;
    bool roundUp = false;  // the first dropped digit was >= 5
    bool dropped = false;
    // Stops m long before 128 bits overflow; the exact 64-bit range is left to narrow() at the
    // end.
    const i128 limit = static_cast<i128>(kMax) * 10;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return false;
        ++digits;
        const int d = c.unicode() - u'0';
        if (point && scale == maxScale) {
            // The first dropped digit alone decides the rounding: at two decimals 0.125 becomes
            // 0.13 and 0.1249 becomes 0.12. Later digits are still checked for being digits.
            if (!dropped) roundUp = d >= 5;
            dropped = true;
            continue;
        }
        m = m * 10 + d;
        if (m > limit)
            throw std::overflow_error("fb::Decimal: number too large: " + text.toString().toStdString());
        if (point) ++scale;
    }
    // Rejects empty text, a lone sign and a lone point, while "5." and ".5" pass.
    if (digits == 0) return false;
    // Rounds the magnitude before the sign is applied, which makes it half away from zero for
    // negatives too.
    if (roundUp) ++m;
    if (neg) m = -m;
    out = Decimal(narrow(m), scale);
    return true;
}

}  // namespace

Decimal::Decimal(std::int64_t mantissa, int scale) : mantissa_(mantissa), scale_(scale)
{
    checkScale(scale);
}

Decimal Decimal::fromString(QStringView text)
{
    Decimal d;
    if (!parse(text, kMaxScale, d))
        throw std::invalid_argument("fb::Decimal: not a number: \"" + text.toString().toStdString() + "\"");
    return d;
}

Decimal Decimal::fromDouble(double value, int scale)
{
    checkScale(scale);
    if (!std::isfinite(value)) throw std::invalid_argument("fb::Decimal: NaN or infinity");
    char buf[400];
    // Without a precision, to_chars writes the shortest text that reads back as the same double.
    // Rounding thus works on the digits a user would see: 2.675 at scale 2 gives 2.68, though the
    // stored binary value lies slightly below 2.675.
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) throw std::overflow_error("fb::Decimal: double out of range");
    Decimal d;
    parse(QString::fromLatin1(buf, res.ptr - buf), scale, d);
    // parse() keeps only the decimals present, so 1.5 at scale 4 arrives as 15 at scale 1 and is
    // padded to 15000 here.
    return d.rescaled(scale);
}

Decimal Decimal::rescaled(int scale) const
{
    checkScale(scale);
    return Decimal(narrow(scaleTo(mantissa_, scale_, scale)), scale);
}

Decimal Decimal::normalized() const
{
    std::int64_t m = mantissa_;
    int s = scale_;
    // 1.500 becomes 1.5, but 100 at scale 0 stays as it is. The s > 0 test also ends the loop for
    // zero, which comes out at scale 0.
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return Decimal(m, s);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    // Both sides take the larger scale, so nothing is rounded: 1.5 + 0.25 is 150 + 25 = 175 at
    // scale 2.
    return Decimal(narrow(scaleTo(a.mantissa_, a.scale_, s) + scaleTo(b.mantissa_, b.scale_, s)), s);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    return Decimal(narrow(scaleTo(a.mantissa_, a.scale_, s) - scaleTo(b.mantissa_, b.scale_, s)), s);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    // The scales add up, so the product is exact until the sum passes kMaxScale; beyond that it is
    // rounded.
    return a.multiplied(b, std::min(a.scale_ + b.scale_, Decimal::kMaxScale));
}

Decimal Decimal::operator-() const
{
    // Widened first because the negated INT64_MIN does not fit in 64 bits; narrow() then throws,
    // and so does abs() for that value.
    return Decimal(narrow(-static_cast<i128>(mantissa_)), scale_);
}

Decimal Decimal::multiplied(const Decimal& other, int resultScale) const
{
    checkScale(resultScale);
    // |product| < 2^126 at scale up to 36; bring it to resultScale without leaving 128 bits.
    const i128 p = static_cast<i128>(mantissa_) * other.mantissa_;
    const int s = scale_ + other.scale_;
    if (resultScale <= s) return Decimal(narrow(divRound(p, pow10(s - resultScale))), resultScale);
    const int up = resultScale - s;
    const i128 f = pow10(up);
    // The extra 1 makes up for the truncated division. A product beyond the bound could not fit
    // after scaling, and one within it can be multiplied by f without leaving 128 bits.
    const i128 bound = (static_cast<i128>(kMax) + 1) / f + 1;
    if (p > bound || p < -bound) throw std::overflow_error("fb::Decimal: value out of range");
    return Decimal(narrow(p * f), resultScale);
}

Decimal Decimal::divided(const Decimal& divisor, int resultScale) const
{
    checkScale(resultScale);
    if (divisor.mantissa_ == 0) throw std::domain_error("fb::Decimal: division by zero");
    // value = (a / 10^sa) / (b / 10^sb); mantissa at scale r = a * 10^(r + sb - sa) / b.
    const int e = resultScale + divisor.scale_ - scale_;
    const bool neg = (mantissa_ < 0) != (divisor.mantissa_ < 0);
    i128 n = mantissa_;
    i128 d = divisor.mantissa_;
    if (n < 0) n = -n;
    if (d < 0) d = -d;
    i128 q;
    if (e <= 0) {
        q = divRound(n, d * pow10(-e));  // d * 10^18 < 2^127
    } else {
        // Long division digit by digit, so a * 10^e never has to fit in 128 bits.
        q = n / d;
        i128 r = n % d;
        // 2^63 is allowed here because it is a valid magnitude for a negative result; narrow()
        // settles it once the sign is known.
        const i128 limit = static_cast<i128>(kMax) + 1;
        for (int i = 0; i < e; ++i) {
            r *= 10;
            q = q * 10 + r / d;
            r %= d;
            if (q > limit) throw std::overflow_error("fb::Decimal: value out of range");
        }
        // The remainder decides the last digit: 2 / 3 at scale 2 reaches q = 66, r = 2, and 4 >= 3
        // makes it 0.67.
        if (2 * r >= d) ++q;
    }
    return Decimal(narrow(neg ? -q : q), resultScale);
}

Decimal Decimal::abs() const
{
    return mantissa_ < 0 ? -*this : *this;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    // Compares values, not representations: 1.5 and 1.50 are equal.
    return scaleTo(a.mantissa_, a.scale_, s) <=> scaleTo(b.mantissa_, b.scale_, s);
}

QString Decimal::toString() const
{
    // The magnitude as text without the sign; __int128 keeps INT64_MIN safe.
    i128 m = mantissa_;
    const bool neg = m < 0;
    if (neg) m = -m;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    if (scale_ > 0) {
        // Pads so that a digit stands before the point: 5 at scale 2 goes from "5" to "005" and
        // then "0.05".
        if (static_cast<int>(digits.size()) <= scale_) digits.insert(0, scale_ + 1 - digits.size(), '0');
        digits.insert(digits.size() - scale_, 1, '.');
    }
    if (neg) digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

double Decimal::toDouble() const
{
    // Reading the exact text back is correctly rounded, unlike mantissa / 10^scale; from_chars
    // ignores the process locale.
    const QByteArray text = toString().toLatin1();
    double d = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), d);
    return d;
}

std::int64_t Decimal::toInt64() const
{
    // Drops the fraction toward zero: 2.99 gives 2 and -2.99 gives -2.
    return static_cast<std::int64_t>(static_cast<i128>(mantissa_) / pow10(scale_));
}

}  // namespace fb
