// Display formats and expressions: the conventions of the program (thousands ".", decimals ",")
// and exact decimals for money.
#include <gtest/gtest.h>

#include "PrintQt.h"
#include "platform/report/Expression.h"
#include "platform/report/Format.h"

using namespace rpt;

namespace {

// Builds a decimal Value from text, so a figure such as 999999999999999.99 never passes through a
// double. A text that fails to parse marks the test as failed and prints the text, but the helper
// still returns a Value, because EXPECT_TRUE does not stop the run.
Value num(const char* text)
{
    Decimal d;
    EXPECT_TRUE(Decimal::parse(QString::fromLatin1(text), &d)) << text;
    return Value(d);
}

// One row of the pattern table. Both strings are read as UTF-8 when the row is checked.
struct FormatCase {
    const char* pattern;
    Value value;
    const char* expected;
};

TEST(ReportFormat, PatternsTable)
{
    // Sections split at ";": the first is for positive numbers, the second for negative ones. The
    // section follows the rounded value: -0.004 at two decimals becomes 0.00, so it prints "0,00"
    // and not "(0,00)". Halves move away from zero, as in 1234567.555 to "1.234.567,56".
    const FormatCase cases[] = {
        {",0;(,0)", num("1234567.50"), "1.234.568"},  // half away from zero
        {",0;(,0)", num("-1234567.49"), "(1.234.567)"},
        {",0;(,0)", num("0"), "0"},
        {",0;(,0)", num("999999999999999.99"), "1.000.000.000.000.000"},  // beyond double's exactness
        {",0.00;(,0.00)", num("1234.5"), "1.234,50"},
        {",0.00;(,0.00)", num("-0.004"), "0,00"},  // rounds to zero: no negative form
        {",0.0000;(,0.0000)", num("0.12345"), "0,1235"},
        {",0.0000;(,0.0000)", num("-2.5"), "(2,5000)"},
        {"#,##0.##", num("1000.1"), "1.000,1"},
        {"0", num("2024"), "2024"},
        {",0;(,0);'-'", num("0"), "-"},  // third section for zero
        {"%2.2n", num("1234567.555"), "1.234.567,56"},
        {"%2.2n", num("-5"), "-5,00"},
        {"%d", num("42.7"), "43"},
        {"%.3f", num("3.14159"), "3,142"},
        {"%s", Value(QStringLiteral("abc")), "abc"},
        {"dd/mm/yyyy", Value(QDate(2024, 3, 7)), "07/03/2024"},
        {"d/m/yy", Value(QDate(2024, 3, 7)), "7/3/24"},
        {"dd/mm/yyyy hh:nn", Value(QDateTime(QDate(2024, 12, 31), QTime(9, 5))), "31/12/2024 09:05"},
        {",0;(,0)", Value(QStringLiteral("1234567.50")), "1.234.568"},  // money as decimal text
        {",0;(,0)", Value(QStringLiteral("CT01")), "CT01"},             // texts stay as they are
        {"", Value::fromInt(2024), "2024"},                             // a year has no separator
        {"", num("12.50"), "12,5"},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const FormatCase& c : cases)
        EXPECT_EQ(formatValue(QString::fromUtf8(c.pattern), c.value), QString::fromUtf8(c.expected))
            << "pattern " << c.pattern;
}

// A date prints its own day, month and year in every pattern, across leap days, centuries and the
// first years, as a date or as a date and time.
TEST(ReportFormat, DatesPrintTheirOwnDayMonthAndYear)
{
    // Seven starting days with 800 days each give 5600 dates. Each run lasts over two years, so
    // the one from December 1599 meets 29 February 1600, the one from December 1899 passes through
    // 1900, which has no leap day, and the last one runs on into five-digit years.
    std::vector<QDate> days;
    for (const QDate from : {QDate(1, 1, 1), QDate(1599, 12, 1), QDate(1899, 12, 1), QDate(1999, 12, 1),
                             QDate(2023, 12, 1), QDate(2099, 12, 1), QDate(9998, 12, 1)})
        for (int i = 0; i < 800; ++i) days.push_back(from.addDays(i));
    for (const QDate d : days) {
        // Day and month are padded to two digits but the year is not, so the first date is
        // expected as "01/01/1" even under "yyyy".
        const QString full = QStringLiteral("%1/%2/%3")
                                 .arg(d.day(), 2, 10, QLatin1Char('0'))
                                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                                 .arg(d.year());
        ASSERT_EQ(formatValue("dd/mm/yyyy", Value(d)), full) << d.toJulianDay();
        // Qt serves as the reference for the short form. It writes the month as "M", whereas the
        // patterns here use "m" for months and "n" for minutes.
        ASSERT_EQ(formatValue("d/m/yy", Value(d)), d.toString("d/M/yy")) << d.toJulianDay();
        // UTC keeps the local zone's clock changes from shifting 07:05 on some days.
        ASSERT_EQ(formatValue("dd/mm/yyyy hh:nn", Value(QDateTime(d, QTime(7, 5), Qt::UTC))),
                  full + " 07:05");
    }
    // An invalid date prints as empty text.
    EXPECT_EQ(formatValue("dd/mm/yyyy", Value(QDate())), QString());
}

TEST(ReportFormat, DecimalIsExact)
{
    // 0.1 + 0.2 summed a million times: exact in our decimal, not in binary floating point.
    Decimal sum, a, b;
    ASSERT_TRUE(Decimal::parse(u"0.10", &a));
    ASSERT_TRUE(Decimal::parse(u"0.20", &b));
    for (int i = 0; i < 1000000; ++i) sum += a + b;
    // Equality goes by value and not by scale: 300000.00 equals the integer 300000.
    EXPECT_EQ(sum, Decimal::fromInt64(300000));
    EXPECT_EQ(sum.toString(), QStringLiteral("300000.00"));  // the scale of what was added up
    Decimal x;
    // Thousands separators belong to output only; parsing refuses them. A single decimal comma and
    // surrounding spaces are accepted, and toString writes the comma back as a point.
    EXPECT_FALSE(Decimal::parse(u"1.234.567", &x));
    EXPECT_FALSE(Decimal::parse(u"12a", &x));
    EXPECT_TRUE(Decimal::parse(u" -12,5 ", &x));
    EXPECT_EQ(x.toString(), QStringLiteral("-12.5"));
}

// Supplies fixed answers in place of report data, so the expected results depend only on parsing
// and evaluation. It holds no state, which lets one instance serve all the rows.
class Ctx : public EvalContext {
public:
    Value field(const ExprNode& n) override
    {
        // The dataset name matches in any case, but the field name must match exactly.
        if (n.name.compare(QLatin1String("rDS"), Qt::CaseInsensitive) == 0 &&
            n.field == QLatin1String("TIEN"))
            return Value(QStringLiteral("1500.25"));
        return Value();
    }
    Value identifier(const ExprNode& n) override
    {
        if (n.name.compare(QLatin1String("VTEN"), Qt::CaseInsensitive) == 0)
            return Value(QStringLiteral("Hà Nội"));
        return Value();
    }
    // Every aggregate is 7 whatever its arguments, so "SUM(...) + 1" gives 8. The rows check that
    // the call is recognised and its result used, not that anything is summed.
    Value aggregate(const ExprNode&) override { return Value::fromInt(7); }
};

TEST(ReportExpression, EvaluatesTable)
{
    // Numeric results print with a decimal comma: -1500.25 + 0.75 gives "-1499,5". Joined as text,
    // the same field keeps its point. Copy counts from 1, so Copy('abcdef', 2, 3) starts at "b".
    const std::pair<const char*, const char*> cases[] = {
        {"1 + 2 * 3", "7"},
        {"(1 + 2) * 3", "9"},
        {"10 / 4", "2,5"},
        {"10 div 4", "2"},
        {"10 mod 4", "2"},
        {"-rDS.\"TIEN\" + 0.75", "-1499,5"},         // decimal text counts as a number
        {"rDS.\"TIEN\" + ' đồng'", "1500.25 đồng"},  // text with text joins
        {"'Ông ' + VTEN", "Ông Hà Nội"},
        {"'It''s'", "It's"},
        {"IIF(rDS.\"TIEN\" > 1000, 'lớn', 'nhỏ')", "lớn"},
        {"IIF(1 = 2, 'a', 'b')", "b"},
        {"(1 < 2) and not (3 <= 2)", "True"},
        {"1 <> 1 or 2 >= 3", "False"},
        {"SUM(<rDS.\"TIEN\">, MasterData1) + 1", "8"},
        {"COUNT(MasterData1)", "7"},
        {"FormatFloat(',0.00', 1234.5)", "1.234,50"},
        {"Format('%2.2n', 1234.5)", "1.234,50"},
        {"UpperCase('hà nội')", "HÀ NỘI"},
        {"Copy('abcdef', 2, 3)", "bcd"},
        {"Length(Trim('  ab '))", "2"},
        {"Round(2.345, 2)", "2,35"},
        {"Abs(-3)", "3"},
    };
    Ctx ctx;
    for (auto& [src, expected] : cases) {
        QString err;
        auto e = Expression::parse(QString::fromUtf8(src), &err);
        // Must stop here on failure, since the next line dereferences the parsed expression.
        ASSERT_TRUE(e) << src << ": " << err.toStdString();
        EXPECT_EQ(e->eval(ctx).toText(), QString::fromUtf8(expected)) << src;
    }
}

TEST(ReportExpression, SyntaxErrorsSayWhere)
{
    QString err;
    // Starts at a value no error position would have, so a parser that leaves it untouched fails
    // the check below.
    int pos = -1;
    EXPECT_FALSE(Expression::parse(QStringLiteral("1 + (2 * 3"), &err, &pos));
    // Positions count from 0. The text has 10 characters, so 10 is its end, where the closing
    // parenthesis was expected.
    EXPECT_EQ(pos, 10);
    EXPECT_FALSE(Expression::parse(QStringLiteral("'open"), &err, &pos));
    EXPECT_FALSE(Expression::parse(QStringLiteral("SUM(1)"), &err, &pos));  // no band named

    std::vector<TextSegment> segs;
    ASSERT_TRUE(parseTextTemplate(QStringLiteral("Trang [Page#] / [TotalPages#]"), &segs));
    // The four parts are "Trang ", Page#, " / " and TotalPages#. The count is asserted first
    // because indexing an empty vector would be undefined.
    ASSERT_EQ(segs.size(), 4u);
    EXPECT_EQ(segs[0].literal, QStringLiteral("Trang "));
    // A bracket left open makes the whole template fail instead of being kept as literal text.
    EXPECT_FALSE(parseTextTemplate(QStringLiteral("x [1 +"), &segs, &err, &pos));
}

}  // namespace
