/*
 * Pins down the text, code page and date helpers with fixed inputs and expected results. Positions
 * in a text count from 1, and 0 means that nothing was found. Inputs out of range give an empty
 * text or 0 instead of an error in the cases tried here. The helpers are called as plain
 * functions, so the tests share nothing and need no order.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "QtPrint.h"
#include "controls/Qzutility.h"

namespace {

TEST(QzutilityText, CutsAndPadsText)
{
    EXPECT_EQ(PadLeftChar("7", 3, u'0'), "007");
    EXPECT_EQ(PadLeftChar("1234", 3, u'0'), "1234");
    EXPECT_EQ(PadRightChar("ab", 4, u'.'), "ab..");
    EXPECT_EQ(PadRightChar("abcd", 4, u'.'), "abcd");

    EXPECT_EQ(LeftChars("Hà Nội", 2), "Hà");
    EXPECT_EQ(LeftChars("abc", 5), "abc");
    EXPECT_EQ(LeftChars("abc", 0), "");
    EXPECT_EQ(RightChars("abc", 3), "abc");  // exactly n characters: the whole text
    EXPECT_EQ(RightChars("abcdef", 2), "ef");
    EXPECT_EQ(RightChars("abc", -1), "");

    // The start counts from 1 and the last argument is a length: from position 2, three characters
    // are "bcd".
    EXPECT_EQ(SubStr("abcdef", 2, 3), "bcd");
    EXPECT_EQ(SubStr("abcdef", 5, 10), "ef");  // clipped at the end
    EXPECT_EQ(SubStr("abcdef", 7, 1), "");
    EXPECT_EQ(SubStr("abcdef", 2, 0), "");
    EXPECT_EQ(SubStr("abcdef", 2, -1), "");

    EXPECT_EQ(TrimStr(QString("\t\r\n  Số 1 \x01")), "Số 1");
    EXPECT_EQ(TrimStr(QString::fromUtf8("\u00a0x\u00a0")), QString::fromUtf8("\u00a0x\u00a0"));  // only <= 32
    EXPECT_EQ(TrimStr("   "), "");

    // A quote inside the text is doubled, so the result is two characters longer plus one for each
    // inner quote.
    EXPECT_EQ(QuoteWith("O'Neil", u'\''), "'O''Neil'");
    EXPECT_EQ(QuoteWith("", u'\''), "''");
    EXPECT_TRUE(EqualStr("Abc", "Abc"));
    EXPECT_FALSE(EqualStr("Abc", "abc"));
    EXPECT_FALSE(EqualStr("Abc", "Abc "));
}

TEST(QzutilityText, FindsFromAPosition)
{
    struct Case {
        const char* sub;
        const char* text;
        int start;
        int pos;
    };
    // In "xxabab" the pair "ab" stands at 3 and 5, so a search from 4 gives 5 and one from 6 has
    // just "b" left. The starts 0 and 9 lie outside the text, and an empty sub is never found in
    // this table.
    const Case cases[] = {
        {"ab", "xxabab", 1, 3}, {"ab", "xxabab", 4, 5}, {"ab", "xxabab", 6, 0},  // rest shorter than sub
        {"ab", "xxabab", 0, 0}, {"", "xxabab", 1, 0},   {"zz", "xxabab", 1, 0}, {"ab", "xxabab", 9, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PosAfter(c.sub, c.text, c.start), c.pos)
            << c.sub << " in " << c.text << " from " << c.start;
        EXPECT_EQ(ContainsText(c.sub, c.text, c.start), c.pos != 0);
    }
    EXPECT_EQ(CharPosFrom("a;b;c", u';', 1), 2);
    // The separators stand at 2 and 4. From 5 just "c" is left, and 0 and 6 lie outside the five
    // characters.
    EXPECT_EQ(CharPosFrom("a;b;c", u';', 3), 4);
    EXPECT_EQ(CharPosFrom("a;b;c", u';', 5), 0);
    EXPECT_EQ(CharPosFrom("a;b;c", u';', 0), 0);
    EXPECT_EQ(CharPosFrom("a;b;c", u';', 6), 0);
}

TEST(QzutilityText, IifChoosesByCondition)
{
    EXPECT_EQ(Iif(true, "C", "K"), "C");
    EXPECT_EQ(Iif(false, QString("C"), QString("K")), "K");
    EXPECT_EQ(Iif(false, 1, 2), 2);
    // The value needs more than 32 bits, so it would be lost if the result were narrowed to int.
    EXPECT_EQ(Iif(true, qint64(1) << 40, qint64(0)), qint64(1) << 40);
    EXPECT_EQ(Iif(false, true, false), false);
    EXPECT_EQ(Iif(true, QVariant(1.5), QVariant()), QVariant(1.5));
}

TEST(QzutilityText, UpperCasesVietnameseAndOtherScripts)
{
    EXPECT_EQ(UpperCaseVN("đường ống ữ ỳ ặ ơ ư"), "ĐƯỜNG ỐNG Ữ Ỳ Ặ Ơ Ư");
    EXPECT_EQ(UpperCaseVN("αβγ мир ⓐ ａ"), "ΑΒΓ МИР Ⓐ Ａ");
    EXPECT_EQ(UpperCaseVN("ß 1-2"), "ß 1-2");  // no simple upper-case mapping: unchanged
}

TEST(QzutilityText, ConvertsTcvn3)
{
    // "Kế toán Đường" in TCVN3, as a Latin-1 read of the old files gives it.
    const QString tcvn3 = QString::fromLatin1("K\xd5 to\xb8n \xa7\xad\xeang");
    EXPECT_EQ(Tcvn3ToUnicode(tcvn3), "Kế toán Đường");
    // Each code point once: \xab gives ô (U+00F4), which is itself a TCVN3 code point of ụ.
    EXPECT_EQ(Tcvn3ToUnicode(QString::fromLatin1("\xab")), "ô");
    EXPECT_EQ(Tcvn3ToUnicode("abc 123"), "abc 123");
    // All 73 code points map to distinct letters outside ASCII.
    QSet<QChar> letters;
    int mapped = 0;
    // Each character of the upper half goes through alone. One that comes back unchanged counts as
    // not mapped.
    for (int c = 0x80; c < 0x100; ++c) {
        const QChar out = Tcvn3ToUnicode(QString(QChar(c))).at(0);
        if (out != QChar(c)) {
            ++mapped;
            letters.insert(out);
        }
    }
    EXPECT_EQ(mapped, 73);
    // The set drops duplicates, so a size equal to the count of mapped characters proves that no
    // two of them give the same letter.
    EXPECT_EQ(letters.size(), 73);
}

TEST(QzutilityText, NextCode2CountsInDigitsThenLetters)
{
    // Each place runs from 0 to 9 and then from A to Z. When the second passes Z it returns to 0
    // and the first moves on: "0Z" gives "10", "9Z" gives "A0".
    const std::pair<const char*, const char*> cases[] = {
        {"00", "01"}, {"08", "09"}, {"09", "0A"}, {"0Y", "0Z"},
        {"0Z", "10"}, {"9Z", "A0"}, {"AZ", "B0"}, {"ZY", "ZZ"},
    };
    for (const auto& [from, to] : cases) EXPECT_EQ(NextCode2(from), to) << from;

    QString c = "00";
    QSet<QString> seen{c};
    // Two places of 36 signs make 36 x 36 = 1296 codes. The check for a code already seen also
    // ends the loop if the counting should run in a circle and never reach "ZZ".
    while (c != "ZZ") {
        c = NextCode2(c);
        ASSERT_TRUE(c.size() == 2 && !seen.contains(c)) << c.toStdString();
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 1296);
}

TEST(QzutilityText, Dates)
{
    // 2024 divides by 4. 2000 and 1900 are both full centuries, but of these just 2000 divides by
    // 400.
    EXPECT_TRUE(IsYearLeap(2024));
    EXPECT_TRUE(IsYearLeap(2000));
    EXPECT_FALSE(IsYearLeap(1900));
    EXPECT_FALSE(IsYearLeap(2023));
    EXPECT_EQ(DaysOfMonth(2024, 2), 29);
    EXPECT_EQ(DaysOfMonth(1900, 2), 28);
    EXPECT_EQ(DaysOfMonth(2023, 12), 31);
    EXPECT_EQ(DaysOfMonth(2023, 4), 30);
    // There is no month 13, and the answer is 0 days.
    EXPECT_EQ(DaysOfMonth(2023, 13), 0);
    EXPECT_EQ(DaysOfMonth(quint16(2000), quint16(2)), quint16(29));
    const QDate d(2026, 12, 15);
    EXPECT_EQ(YearOfDate(d), 2026);
    EXPECT_EQ(MonthOfDate(d), 12);
    EXPECT_EQ(DayOfDate(d), 15);
    // The lower bound belongs to the range.
    EXPECT_TRUE(IntBetween(5, 5, 6));
    EXPECT_FALSE(IntBetween(7, 5, 6));
}

}  // namespace
