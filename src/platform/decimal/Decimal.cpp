/*
 * Exact decimal arithmetic on a signed 128-bit integer paired with a count of fraction digits.
 * Text and doubles pass through parseText, which yields that pair; sums align both operands with
 * scaleTo, while products and quotients round once, straight to the requested scale. The
 * three-argument constructor that builds the results does not check the scale, so a caller must
 * bring one already known to be 0..18. Operations return new values, and a result past 128 bits
 * throws instead of wrapping.
 */
#include "platform/decimal/Decimal.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace num {

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

// 2^127 - 1: all bits set, shifted right once to clear the sign bit. The negative side reaches one
// further, to -2^127, so that value has no positive counterpart.
constexpr i128 kMax = static_cast<i128>(~u128(0) >> 1);

// Unchecked, so n must stay at 38 or below, the largest power of ten that fits.
constexpr i128 pow10(int n)
{
    i128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}

[[noreturn]] void overflow()
{
    throw std::overflow_error("num::Decimal: value out of range");
}

void checkScale(int scale)
{
    if (scale < 0 || scale > Decimal::kMaxScale)
        throw std::invalid_argument("num::Decimal: scale " + std::to_string(scale) + " outside 0..18");
}

i128 checkedMul(i128 a, i128 b)
{
    i128 r;
    if (__builtin_mul_overflow(a, b, &r)) overflow();
    return r;
}

i128 checkedAdd(i128 a, i128 b)
{
    i128 r;
    if (__builtin_add_overflow(a, b, &r)) overflow();
    return r;
}

// n / d rounded half away from zero; d > 0 and at most 10^36, so 2 * remainder fits.
i128 divRound(i128 n, i128 d)
{
    i128 q = n / d;
    // Division truncates towards zero and r takes the sign of n, so the correction steps away from
    // zero: -2345 / 10 gives q = -234 and r = -5, and 2 * 5 >= 10 makes it -235.
    i128 r = n % d;
    if (r < 0) r = -r;
    if (2 * r >= d) q += n < 0 ? -1 : 1;
    return q;
}

// The mantissa of value m/10^from at scale `to`.
i128 scaleTo(i128 m, int from, int to)
{
    if (to >= from) return checkedMul(m, pow10(to - from));
    return divRound(m, pow10(from - to));
}

u128 magnitude(i128 v)
{
    // Negating as unsigned also works for -2^127, which plain negation could not represent.
    return v < 0 ? u128(0) - u128(v) : u128(v);
}

std::string digitsOf(u128 m)
{
    std::string s;
    do {
        s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
        m /= 10;
    } while (m != 0);
    return s;
}

// Sign, digits and an optional fraction (marked by '.' or, with anyMark, ','); rounds to at most
// maxScale decimals. False for text that is not a plain decimal number.
bool parseText(QStringView text, int maxScale, bool anyMark, i128* mantissa, int* scaleOut)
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
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        // A second mark falls through to the digit test and fails there. With anyMark a comma is a
        // decimal mark, so "1,234" reads as 1.234 and "1,234.5" is refused.
        if ((c == u'.' || (anyMark && c == u',')) && !point) {
            point = true;
            continue;
        }
        if (c < u'0' || c > u'9') return false;
        ++digits;
        const int d = c.unicode() - u'0';
        if (point && scale == maxScale) {
            // The first dropped digit alone decides the rounding; the later ones are still checked
            // for being digits.
            if (!dropped) roundUp = d >= 5;
            dropped = true;
            continue;
        }
        m = checkedAdd(checkedMul(m, 10), d);
        if (point) ++scale;
    }
    if (digits == 0) return false;
    // The sign is applied afterwards, so adding 1 here rounds away from zero. The carry may run
    // through every digit: 0.99 with maxScale 1 gives 9, then 10, that is 1.0.
    if (roundUp) m = checkedAdd(m, 1);
    *mantissa = neg ? -m : m;
    *scaleOut = scale;
    return true;
}

}  // namespace

Decimal::Decimal(std::int64_t mantissa, int scale) : m_(mantissa), scale_(scale)
{
    checkScale(scale);
}

Decimal Decimal::fromString(QStringView text)
{
    i128 m;
    int s;
    if (!parseText(text, kMaxScale, false, &m, &s))
        throw std::invalid_argument("num::Decimal: not a number: \"" + text.toString().toStdString() + "\"");
    return Decimal(m, s, true);
}

bool Decimal::parse(QStringView text, Decimal* out)
{
    i128 m;
    int s;
    try {
        if (!parseText(text, kMaxScale, true, &m, &s)) return false;
    } catch (const std::overflow_error&) {
        // Too many digits for 128 bits count as a bad text here, and *out keeps its old value.
        return false;
    }
    if (out) *out = Decimal(m, s, true);
    return true;
}

Decimal Decimal::fromDouble(double value, int scale)
{
    checkScale(scale);
    if (!std::isfinite(value)) throw std::invalid_argument("num::Decimal: NaN or infinity");
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    if (res.ec != std::errc()) overflow();
    i128 m;
    int s;
    // Parsing straight to the target scale rounds only once: 2.675 at scale 2 reads 267, drops a 5
    // and becomes 268. A shorter text such as 2.5 is padded to 2.50 by rescaled().
    parseText(QString::fromLatin1(buf, res.ptr - buf), scale, false, &m, &s);
    return Decimal(m, s, true).rescaled(scale);
}

std::int64_t Decimal::mantissa() const
{
    if (!fitsInt64()) overflow();
    return static_cast<std::int64_t>(m_);
}

bool Decimal::fitsInt64() const
{
    return m_ >= std::numeric_limits<std::int64_t>::min() && m_ <= std::numeric_limits<std::int64_t>::max();
}

Decimal Decimal::rescaled(int scale) const
{
    checkScale(scale);
    return Decimal(scaleTo(m_, scale_, scale), scale, true);
}

Decimal Decimal::round(int decimals) const
{
    // A negative count is taken as 0, so nothing is rounded to tens or hundreds.
    return decimals >= scale_ ? *this : rescaled(std::max(0, decimals));
}

Decimal Decimal::normalized() const
{
    i128 m = m_;
    int s = scale_;
    while (s > 0 && m % 10 == 0) {
        m /= 10;
        --s;
    }
    return Decimal(m, s, true);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    const int s = std::max(a.scale_, b.scale_);
    return Decimal(checkedAdd(scaleTo(a.m_, a.scale_, s), scaleTo(b.m_, b.scale_, s)), s, true);
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return a + (-b);
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    return a.multiplied(b, std::min(a.scale_ + b.scale_, Decimal::kMaxScale));
}

Decimal operator/(const Decimal& a, const Decimal& b)
{
    return a.divided(b, std::min(std::max({8, a.scale_, b.scale_}), Decimal::kMaxScale));
}

Decimal Decimal::operator-() const
{
    if (m_ < -kMax) overflow();
    return Decimal(-m_, scale_, true);
}

Decimal Decimal::multiplied(const Decimal& other, int resultScale) const
{
    checkScale(resultScale);
    // The full product must fit 128 bits before any rounding. 1.25 * 0.5 at scale 2 is 625 at
    // scale 3, then 63, that is 0.63.
    const i128 p = checkedMul(m_, other.m_);
    const int s = scale_ + other.scale_;  // <= 36, so 10^(s - resultScale) fits
    if (resultScale <= s) return Decimal(divRound(p, pow10(s - resultScale)), resultScale, true);
    return Decimal(checkedMul(p, pow10(resultScale - s)), resultScale, true);
}

Decimal Decimal::divided(const Decimal& divisor, int resultScale) const
{
    checkScale(resultScale);
    if (divisor.m_ == 0) throw std::domain_error("num::Decimal: division by zero");
    // value = (a / 10^sa) / (b / 10^sb); mantissa at scale r = a * 10^(r + sb - sa) / b.
    const int e = resultScale + divisor.scale_ - scale_;
    const bool neg = (m_ < 0) != (divisor.m_ < 0);
    const u128 n = magnitude(m_);
    const u128 d = magnitude(divisor.m_);
    u128 q;
    bool up;
    // Here digits are dropped, not produced: 2.345 / 1 at scale 2 has e = -1, 2345 / 10 leaves 234
    // and remainder 5, and that half rounds up to 2.35.
    if (e <= 0) {
        const u128 p = static_cast<u128>(pow10(-e));
        u128 big;
        q = n / p / d;  // floor(floor(n / p) / d) == floor(n / (p * d))
        if (__builtin_mul_overflow(p, d, &big)) {
            up = false;  // p * d > 2^128 > 2n: the quotient is below one half
        } else {
            const u128 r = n - q * big;
            // Tests 2 * r >= big without doubling r, which could pass 2^128.
            up = r >= big - r;
        }
    } else {
        // Long division digit by digit, so a * 10^e never has to fit; r < d keeps every step in range.
        q = n / d;
        u128 r = n % d;
        for (int i = 0; i < e; ++i) {
            u128 acc = 0;
            int digit = 0;
            // Adds r ten times modulo d: acc stays below d, and digit counts how often d was taken
            // out. For 2 / 3, ten times 2 is 20 = 6 * 3 + 2, so digit is 6 and the next r is 2.
            for (int j = 0; j < 10; ++j) {  // 10 * r = digit * d + acc without overflow
                if (acc >= d - r) {
                    acc -= d - r;
                    ++digit;
                } else {
                    acc += r;
                }
            }
            r = acc;
            if (q > (static_cast<u128>(kMax) - digit) / 10) overflow();
            q = q * 10 + digit;
        }
        up = r >= d - r;
    }
    if (up) ++q;
    if (q > static_cast<u128>(kMax)) overflow();
    const i128 m = static_cast<i128>(q);
    return Decimal(neg ? -m : m, resultScale, true);
}

Decimal Decimal::abs() const
{
    return m_ < 0 ? -*this : *this;
}

bool Decimal::isInteger() const
{
    return m_ % pow10(scale_) == 0;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    if (a.scale_ == b.scale_) return a.m_ <=> b.m_;
    // Bring both to the larger scale; if that overflows the larger magnitude decides.
    const int s = std::max(a.scale_, b.scale_);
    i128 x, y;
    const bool ox = __builtin_mul_overflow(a.m_, pow10(s - a.scale_), &x);
    const bool oy = __builtin_mul_overflow(b.m_, pow10(s - b.scale_), &y);
    if (!ox && !oy) return x <=> y;
    // The operand that overflows is larger in magnitude than the other, which fits, so its sign
    // alone settles the order; when it is b, the answer is turned round.
    const Decimal& big = ox ? a : b;  // only the one of smaller scale can overflow
    const auto c = big.m_ < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
    return ox ? c
              : (c == std::strong_ordering::less ? std::strong_ordering::greater
                                                 : std::strong_ordering::less);
}

QString Decimal::toString() const
{
    std::string digits = digitsOf(magnitude(m_));
    if (scale_ > 0) {
        // Keeps one digit before the point: 5 at scale 2 becomes 005, then 0.05.
        if (static_cast<int>(digits.size()) <= scale_) digits.insert(0, scale_ + 1 - digits.size(), '0');
        digits.insert(digits.size() - scale_, 1, '.');
    }
    if (m_ < 0) digits.insert(digits.begin(), '-');
    return QString::fromLatin1(digits.data(), static_cast<qsizetype>(digits.size()));
}

void Decimal::digits(int decimals, QString* intPart, QString* fracPart) const
{
    decimals = std::clamp(decimals, 0, kMaxScale);
    // Rounding before the split lets a carry reach the integer part: 1.999 to 2 digits gives "2"
    // and "00".
    const Decimal r = rescaled(decimals);
    const u128 m = magnitude(r.m_);
    const u128 unit = static_cast<u128>(pow10(decimals));
    *intPart = QString::fromStdString(digitsOf(m / unit));
    if (fracPart) {
        const std::string f = decimals ? digitsOf(m % unit) : std::string();
        *fracPart = QString(decimals - static_cast<int>(f.size()), u'0') + QString::fromStdString(f);
    }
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
    // Integer division drops the fraction: -1.9 is -19 / 10, that is -1.
    const i128 v = m_ / pow10(scale_);
    if (v < std::numeric_limits<std::int64_t>::min() || v > std::numeric_limits<std::int64_t>::max())
        overflow();
    return static_cast<std::int64_t>(v);
}

}  // namespace num
