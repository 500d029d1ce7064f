/*
 * Checks num::Decimal from parsing through arithmetic and rounding to conversion, with most
 * operands built from text by D(). Results are often compared as text because == ignores the
 * scale: 1.5 equals 1.50, so only toString() shows that the right number of decimals was kept.
 * Failures are told apart by exception type: invalid_argument for bad input, overflow_error for
 * size and domain_error for division by zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>

#include "platform/decimal/Decimal.h"

using num::Decimal;

namespace num {
// GoogleTest finds this by argument-dependent lookup, so it must stay in Decimal's own namespace.
// Failed comparisons then print the number.
inline void PrintTo(const Decimal& d, std::ostream* os)
{
    *os << d.toString().toStdString();
}
}  // namespace num

namespace {
Decimal D(const char* s)
{
    return Decimal::fromString(QString::fromLatin1(s));
}
}  // namespace

TEST(Decimal, ParseAndFormat)
{
    struct Case {
        const char* in;
        const char* out;
        int scale;
    } cases[] = {
        {"-1234.56", "-1234.56", 2},
        {"1234.50", "1234.50", 2},  // the scale is kept
        {"  7 ", "7", 0},
        {"+.5", "0.5", 1},
        {"-0.05", "-0.05", 2},
        {"7.", "7", 0},
        {"999999999999999.99", "999999999999999.99", 2},
        {"-9223372036854775808", "-9223372036854775808", 0},
        {"123456789012345678901234567890.12", "123456789012345678901234567890.12", 2},  // beyond 64 bits
        {"0.1234567890123456789", "0.123456789012345679", 18},                          // 19th decimal rounds
    };
    for (const auto& c : cases) {
        const Decimal d = D(c.in);
        EXPECT_EQ(d.toString(), QString::fromLatin1(c.out)) << c.in;
        EXPECT_EQ(d.scale(), c.scale) << c.in;
    }
    // The strict reader refuses a decimal comma and exponents as well as plain garbage.
    for (const char* bad : {"", "-", ".", "1,5", "12a", "1e5", "1.2.3", "--1"})
        EXPECT_THROW(D(bad), std::invalid_argument) << bad;
    // Well-formed but too large, hence a different exception from the bad texts above.
    EXPECT_THROW(D("1000000000000000000000000000000000000000"), std::overflow_error);
    // A scale above 18 given outright is refused, whereas extra decimals in a text are rounded
    // away.
    EXPECT_THROW(Decimal(1, 19), std::invalid_argument);

    // The lenient reader takes either decimal mark and says no instead of throwing.
    Decimal x;
    EXPECT_TRUE(Decimal::parse(u" -12,5 ", &x));
    EXPECT_EQ(x, D("-12.5"));
    // A repeated mark is not read as digit grouping, so "1.234.567" fails.
    for (const char16_t* bad : {u"1.234.567", u"12a", u"", u"1e3"}) EXPECT_FALSE(Decimal::parse(bad, &x));
}

TEST(Decimal, ArithmeticAndRounding)
{
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ((D("0.1") + D("0.2")).toString(), "0.3");
    EXPECT_EQ((D("1000000000000000.00") - D("0.01")).toString(), "999999999999999.99");
    EXPECT_EQ((D("1.5") + D("2.25")).toString(), "3.75");  // larger scale wins
    // A product's scale is the sum of its factors' scales: 2 + 0 here, 2 + 1 on the next line.
    EXPECT_EQ((D("1.10") * D("3")).toString(), "3.30");
    EXPECT_EQ((D("-1.25") * D("0.5")).toString(), "-0.625");
    EXPECT_EQ(D("1.5"), D("1.50"));
    EXPECT_LT(D("-0.01"), D("0"));
    EXPECT_GT(D("10"), D("9.999"));
    // Sums past the 64-bit range stay exact; only writing them to a NUMERIC(18,s) column refuses.
    const Decimal big = D("9223372036854775807") + D("1");
    // One past the largest 64-bit integer: the value is held exactly, but both 64-bit accessors
    // must throw rather than wrap.
    EXPECT_EQ(big.toString(), "9223372036854775808");
    EXPECT_FALSE(big.fitsInt64());
    EXPECT_THROW(big.mantissa(), std::overflow_error);
    EXPECT_THROW(big.toInt64(), std::overflow_error);
    EXPECT_EQ((D("10000000000.00") * D("10000000000.00")).toString(), "100000000000000000000.0000");
    // INT64_MIN has no positive counterpart in 64 bits, so the negation needs a wider type.
    EXPECT_EQ(-Decimal(INT64_MIN, 0), D("9223372036854775808"));

    struct Case {
        const char* in;
        int scale;
        const char* out;
    } rounding[] = {
        {"2.345", 2, "2.35"}, {"-2.345", 2, "-2.35"},  // half away from zero
        {"2.344", 2, "2.34"}, {"0.5", 0, "1"},        {"-0.5", 0, "-1"},
        {"-0.49", 0, "0"},    {"12.3", 3, "12.300"},
    };
    // rescaled() also pads, as 12.3 to 12.300, and -0.49 must become "0" with no minus sign.
    for (const auto& c : rounding) {
        EXPECT_EQ(D(c.in).rescaled(c.scale).toString(), QString::fromLatin1(c.out)) << c.in;
        // round() drops digits by the same rule and never adds any
        if (c.scale < D(c.in).scale()) EXPECT_EQ(D(c.in).round(c.scale), D(c.out)) << c.in;
    }
    EXPECT_EQ(D("12.3").round(4).toString(), "12.3");

    EXPECT_EQ(D("10").divided(D("3"), 2).toString(), "3.33");
    EXPECT_EQ(D("-2").divided(D("3"), 2).toString(), "-0.67");
    EXPECT_EQ(D("1").divided(D("8"), 2).toString(), "0.13");  // 0.125 rounds up
    // The quotient is 10^12 * 10^6 = 10^18, so a small divisor enlarges the result instead of
    // losing digits.
    EXPECT_EQ(D("1000000000000").divided(D("0.000001"), 0).toString(), "1000000000000000000");
    EXPECT_EQ(D("2.5").divided(D("100000000000000000000000000000"), 0).toString(), "0");
    EXPECT_EQ((D("1") / D("3")).toString(), "0.33333333");  // operator/ keeps 8 decimals
    // The exact product is 133641974105.858050, rounded once to two decimals.
    EXPECT_EQ(D("123456789012.34").multiplied(D("1.0825"), 2).toString(), "133641974105.86");
    // The scales add up to 9 + 12 = 21, over the cap, and 10^-21 rounds to zero at 18 decimals.
    EXPECT_EQ(D("0.000000001") * D("0.000000000001"), Decimal(0, 18));  // scale capped at 18, rounded

    // A zero divisor is caught whatever its scale.
    EXPECT_THROW(D("1").divided(D("0.00"), 2), std::domain_error);
    EXPECT_THROW(D("1") / D("0"), std::domain_error);
    EXPECT_THROW(D("100000000000000000000000000000000000") * D("10000"), std::overflow_error);
}

TEST(Decimal, Conversions)
{
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67.
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).toString(), "2.68");  // the shortest text, not the binary value
    EXPECT_EQ(Decimal::fromDouble(-0.1, 3).toString(), "-0.100");
    EXPECT_EQ(Decimal::fromDouble(1234.5678, 2).toString(), "1234.57");
    EXPECT_THROW(Decimal::fromDouble(1e300, 2), std::overflow_error);
    EXPECT_DOUBLE_EQ(D("-1234.56").toDouble(), -1234.56);
    // Conversion to an integer cuts the fraction off toward zero; rounding would give -13.
    EXPECT_EQ(D("-12.99").toInt64(), -12);
    EXPECT_EQ(D("12.99").abs().sign(), 1);
    // There is no negative zero: the sign of -0.00 is 0.
    EXPECT_EQ(D("-0.00").sign(), 0);
    EXPECT_TRUE(D("0.000").isZero());
    EXPECT_TRUE(D("3.00").isInteger());
    EXPECT_FALSE(D("3.01").isInteger());
    EXPECT_EQ(D("1.500").normalized().toString(), "1.5");
    QString i, f;
    // digits() rounds first, 1234.565 to 1234.57, then splits at the decimal mark. The minus sign
    // is dropped, so a caller must take it from sign().
    D("-1234.565").digits(2, &i, &f);
    EXPECT_EQ(i + "|" + f, "1234|57");
    // Missing decimals are filled with zeros up to the requested count.
    D("7").digits(3, &i, &f);
    EXPECT_EQ(i + "|" + f, "7|000");
}
