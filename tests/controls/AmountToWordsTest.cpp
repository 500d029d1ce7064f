/*
 * Checks how amounts are spelled in Vietnamese words: đồng, dollars with cents, and bare integers.
 * Tables pair an amount with its expected words, and loops turn both into Qt and fb::Decimal
 * values before comparing them. The rows cover the special unit words, groups of zeros, amounts
 * above 10^12, rounding, signs and the upper limit.
 */
#include <gtest/gtest.h>

#include "QtPrint.h"
#include "controls/Qzutility.h"

namespace {

// The amount is kept as text so that 999.996 or an eighteen-digit number reaches fb::Decimal
// exactly, without passing through a double.
struct WordsCase {
    const char* amount;  // fb::Decimal text
    const char* words;
};

// Tens of units read "mốt" for 1 and "lăm" for 5; 4 stays "bốn" (no "tư").
const WordsCase kDong[] = {
    {"0", "Không đồng./."},
    {"5", "Năm đồng./."},
    {"10", "Mười đồng./."},
    {"11", "Mười một đồng./."},
    {"15", "Mười lăm đồng./."},
    {"21", "Hai mươi mốt đồng./."},
    {"24", "Hai mươi bốn đồng./."},
    {"25", "Hai mươi lăm đồng./."},
    {"90", "Chín mươi đồng./."},
    {"105", "Một trăm linh năm đồng./."},
    {"110", "Một trăm mười đồng./."},
    {"1000", "Một nghìn đồng chẵn./."},
    {"1500", "Một nghìn năm trăm đồng./."},
    {"1005", "Một nghìn không trăm linh năm đồng./."},
    {"10500", "Mười nghìn năm trăm đồng./."},
    {"2000000", "Hai triệu đồng chẵn./."},
    {"1000050", "Một triệu không trăm năm mươi đồng./."},
    {"12345678", "Mười hai triệu ba trăm bốn mươi lăm nghìn sáu trăm bảy mươi tám đồng./."},
    {"1000000000", "Một tỷ đồng chẵn./."},
    {"999999999999",
     "Chín trăm chín mươi chín tỷ chín trăm chín mươi chín triệu chín trăm chín mươi chín nghìn chín trăm "
     "chín mươi chín đồng./."},
    // 10^12 and above: the digits over the last twelve read as thousands of "tỷ".
    {"1000000000000", "Một nghìn tỷ đồng chẵn./."},
    {"5000000000000", "Năm nghìn tỷ đồng chẵn./."},
    {"1001000000000", "Một nghìn không trăm linh một tỷ đồng chẵn./."},
    {"5001000000000", "Năm nghìn không trăm linh một tỷ đồng chẵn./."},
    {"5123000000000", "Năm nghìn một trăm hai mươi ba tỷ đồng chẵn./."},
    // No billions in the lower part: "tỷ, " then the lower part with all its hundreds.
    {"5000000000005", "Năm nghìn tỷ, không trăm linh năm đồng./."},
    {"5000001000000", "Năm nghìn tỷ, không trăm linh một triệu đồng chẵn./."},
    {"1234567000000000", "Một triệu hai trăm ba mươi bốn nghìn năm trăm sáu mươi bảy tỷ đồng chẵn./."},
    {"999999999999999999",
     "Chín trăm chín mươi chín triệu chín trăm chín mươi chín nghìn chín trăm chín mươi chín tỷ chín trăm "
     "chín mươi chín triệu chín trăm chín mươi chín nghìn chín trăm chín mươi chín đồng./."},
    {"1000000000000000000", "Số quá lớn"},
    {"-1000000000000000000", "Số quá lớn"},
    // Only an ASCII first letter is capitalised.
    {"-1000", "âm một nghìn đồng chẵn./."},
    // Rounded to cents, then the đồng are read; "chẵn" is judged on those same đồng.
    {"1500.50", "Một nghìn năm trăm đồng./."},
    {"999.996", "Một nghìn đồng chẵn./."},
    {"999.60", "Chín trăm chín mươi chín đồng./."},
    {"2000.40", "Hai nghìn đồng chẵn./."},
    {"-0.004", "Không đồng./."},
};

// "chẵn" is added for a non-zero whole number of thousands: 1000 and 2000000 have it, 1500 and 110
// do not. Rounding comes before the cents are dropped, so 999.996 becomes 1000.00 and reads as one
// thousand, while 999.60 stays at 999. The largest amount read is 999999999999999999; from 10^18
// on, with either sign, the answer is "Số quá lớn".
TEST(AmountToWords, ReadsTheTableOfAmounts)
{
    for (const WordsCase& c : kDong)
        EXPECT_EQ(AmountToWords(fb::Decimal::fromString(QString::fromUtf8(c.amount))),
                  QString::fromUtf8(c.words))
            << c.amount;
    // The integer overload must give the same words as the decimal one.
    EXPECT_EQ(AmountToWords(qint64(1000)), "Một nghìn đồng chẵn./.");
}

TEST(AmountToWords, ReadsDollarsAndCents)
{
    // Cents are read as two digits, so 12.5 gives fifty, not five. Zero cents are left out, but
    // zero dollars are still read, and "chẵn" is not used, even for 5000000000000.25.
    const WordsCase cases[] = {
        {"12.5", "Mười hai US.DOLLAR, năm mươi Cent./."},
        {"12", "Mười hai US.DOLLAR./."},
        {"12.00", "Mười hai US.DOLLAR./."},
        {"0.05", "Không US.DOLLAR, năm Cent./."},
        {"1000.01", "Một nghìn US.DOLLAR, một Cent./."},
        {"5000000000000.25", "Năm nghìn tỷ US.DOLLAR, hai mươi lăm Cent./."},
        {"1000000000000000000", "Số quá lớn"},
    };
    for (const WordsCase& c : cases)
        EXPECT_EQ(AmountToWordsUSD(fb::Decimal::fromString(QString::fromUtf8(c.amount))),
                  QString::fromUtf8(c.words))
            << c.amount;
}

TEST(AmountToWords, NumberToWordsAndCapitalizeFirst)
{
    EXPECT_EQ(NumberToWords(0), "không");
    EXPECT_EQ(NumberToWords(21), "hai mươi mốt");
    EXPECT_EQ(NumberToWords(-105), "âm một trăm linh năm");
    // The smallest qint64 has no positive counterpart, so simply negating it would overflow. The
    // digits above the last nine, 9223372036, are read as a number of their own followed by "tỷ",
    // then comes 854775808. The limit of 10^18 does not apply to this function.
    EXPECT_EQ(
        NumberToWords(std::numeric_limits<qint64>::min()),
        "âm chín tỷ hai trăm hai mươi ba triệu ba trăm bảy mươi hai nghìn không trăm ba mươi sáu tỷ tám "
        "trăm năm mươi bốn triệu bảy trăm bảy mươi lăm nghìn tám trăm linh tám");
    EXPECT_EQ(CapitalizeFirst("một"), "Một");
    // "đ" lies outside ASCII and stays as it is, which is also why the negative amount in the
    // table begins with a small "âm".
    EXPECT_EQ(CapitalizeFirst("đồng"), "đồng");
    EXPECT_EQ(CapitalizeFirst(""), "");
}

}  // namespace
