/*
 * Implements a fixed-point decimal: v_ is a 128-bit integer holding the number times 10^Scale,
 * called kOne here. Addition and subtraction are plain integer operations, while multiplication
 * and division must bring the scale back and round through divRound(). Parsing, rounding and
 * printing work on the same scaled integer, so no binary fraction is involved except in the double
 * conversions and the overflow fallbacks.
 */
#include "platform/report/Decimal.h"

#include <cmath>
#include <stdexcept>

namespace rpt {

namespace {

constexpr __int128 pow10(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i) r *= 10;
    return r;
}
constexpr __int128 kOne = pow10(Decimal::Scale);

// Rounds halves away from zero by working on magnitudes: 5/2 gives 3 and -5/2 gives -3.
__int128 divRound(__int128 a, __int128 b)
{
    if (b == 0) return 0;
    bool neg = (a < 0) != (b < 0);
    __int128 ua = a < 0 ? -a : a, ub = b < 0 ? -b : b;
    __int128 q = ua / ub, r = ua % ub;
    if (r * 2 >= ub) ++q;
    return neg ? -q : q;
}

QString u128ToString(unsigned __int128 u)
{
    if (u == 0) return QStringLiteral("0");
    // An unsigned 128-bit number has at most 39 digits, so 48 characters suffice; they are filled
    // from the end.
    char buf[48];
    int i = 47;
    buf[i] = 0;
    while (u > 0) {
        buf[--i] = char('0' + int(u % 10));
        u /= 10;
    }
    return QString::fromLatin1(buf + i);
}

}  // namespace

Decimal Decimal::fromInt(qint64 v)
{
    return Decimal(__int128(v) * kOne);
}

Decimal Decimal::fromScaled(qint64 mantissa, int scale)
{
    // Up to Scale decimals the conversion is exact: mantissa 12345 with scale 2 is multiplied by
    // 10^(Scale-2) and means 123.45. A negative scale counts as 0, and surplus decimals are
    // rounded.
    if (scale <= Scale) return Decimal(__int128(mantissa) * pow10(Scale - std::max(0, scale)));
    return Decimal(divRound(__int128(mantissa), pow10(scale - Scale)));
}

Decimal Decimal::fromDouble(double v)
{
    if (!std::isfinite(v)) return Decimal();
    long double s = static_cast<long double>(v) * static_cast<long double>(kOne);
    return Decimal(static_cast<__int128>(s < 0 ? s - 0.5L : s + 0.5L));
}

bool Decimal::parse(QStringView text, Decimal* out)
{
    QStringView t = text.trimmed();
    if (t.isEmpty()) return false;
    int i = 0;
    bool neg = false;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 v = 0;
    int frac = -1;
    bool roundUp = false, extra = false, any = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        // Point and comma both mark the decimals and just one may appear: "1,5" is 1.5, while
        // "1.234,5" is refused. Thousands separators are thus not supported.
        if (c == u'.' || c == u',') {
            if (frac >= 0) return false;
            frac = 0;
            continue;
        }
        if (c < u'0' || c > u'9') return false;
        any = true;
        int d = c.unicode() - u'0';
        if (frac >= 0) {
            if (frac == Scale) {  // beyond our precision: the first extra digit rounds
                if (!extra) roundUp = d >= 5;
                extra = true;
                continue;
            }
            ++frac;
        }
        // Keeps the next step inside 128 bits: from at most 10^36 it reaches about 10^37, well
        // below the limit near 1.7 * 10^38.
        if (v > pow10(36)) return false;
        v = v * 10 + d;
    }
    if (!any) return false;
    int f = frac < 0 ? 0 : frac;
    v *= pow10(Scale - f);
    // Rounding is applied to the magnitude before the sign, so negative texts round away from zero
    // too.
    if (roundUp) v += 1;
    if (out) *out = Decimal(neg ? -v : v);
    return true;
}

bool Decimal::isInteger() const
{
    return v_ % kOne == 0;
}
Decimal Decimal::abs() const
{
    return Decimal(v_ < 0 ? -v_ : v_);
}

Decimal Decimal::round(int decimals) const
{
    if (decimals >= Scale) return *this;
    if (decimals < 0) decimals = 0;
    __int128 unit = pow10(Scale - decimals);
    // At two decimals 2.345 is counted in hundredths, 234.5, rounded to 235 and scaled back to
    // 2.35.
    return Decimal(divRound(v_, unit) * unit);
}

double Decimal::toDouble() const
{
    return static_cast<double>(static_cast<long double>(v_) / static_cast<long double>(kOne));
}

qint64 Decimal::toInt() const
{
    return static_cast<qint64>(v_ / kOne);
}

void Decimal::digits(int decimals, QString* intPart, QString* fracPart) const
{
    if (decimals > Scale) decimals = Scale;
    // Rounds before splitting so that a carry reaches the integer part: 9.996 at two decimals
    // gives "10" and "00". The sign is left to the caller.
    Decimal r = round(decimals);
    unsigned __int128 u =
        r.v_ < 0 ? static_cast<unsigned __int128>(-r.v_) : static_cast<unsigned __int128>(r.v_);
    *intPart = u128ToString(u / kOne);
    if (fracPart) {
        QString f = u128ToString(u % kOne);
        // Restores leading zeros lost in the number, without which .05 would print as .5.
        f = QString(Scale - f.size(), u'0') + f;
        *fracPart = f.left(decimals);
    }
}

QString Decimal::toString() const
{
    QString ip, fp;
    digits(Scale, &ip, &fp);
    while (fp.endsWith(u'0')) fp.chop(1);
    QString s = v_ < 0 ? QStringLiteral("-") + ip : ip;
    if (!fp.isEmpty()) s += u'.' + fp;
    return s;
}

Decimal Decimal::operator+(Decimal o) const
{
    return Decimal(v_ + o.v_);
}
Decimal Decimal::operator-(Decimal o) const
{
    return Decimal(v_ - o.v_);
}
Decimal Decimal::operator-() const
{
    return Decimal(-v_);
}

Decimal Decimal::operator*(Decimal o) const
{
    __int128 p;
    // The raw product carries the scale twice, so one kOne is divided out. If it overflows 128
    // bits, long double gives an approximate result.
    if (!__builtin_mul_overflow(v_, o.v_, &p)) return Decimal(divRound(p, kOne));
    long double r =
        static_cast<long double>(v_) * static_cast<long double>(o.v_) / static_cast<long double>(kOne);
    return Decimal(static_cast<__int128>(r));
}

Decimal Decimal::operator/(Decimal o) const
{
    if (o.v_ == 0) throw std::domain_error("division by zero");
    __int128 n;
    // Scaling the dividend first keeps the fraction digits that an integer division would drop.
    if (!__builtin_mul_overflow(v_, kOne, &n)) return Decimal(divRound(n, o.v_));
    long double r =
        static_cast<long double>(v_) / static_cast<long double>(o.v_) * static_cast<long double>(kOne);
    return Decimal(static_cast<__int128>(r));
}

}  // namespace rpt
