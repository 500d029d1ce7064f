// The code-list format and the account-family rule.
#include <gtest/gtest.h>

#include "data/AccountFamily.h"
#include "data/CodeList.h"

namespace cl = vuk::codelist;
namespace af = vuk::accountfamily;

// Each code is written as a plus sign, the code and a semicolon, so 02 and 01 give "+01;+02;"
// whatever order they come in. The order is that of text: A, then A1, then B.
TEST(CodeList, BuildsAscendingAndRoundTrips)
{
    struct Case {
        QStringList codes;
        QString list;
    } cases[] = {
        {{"02", "01"}, "+01;+02;"},       {{}, ""},
        {{" 12 ", "", "  "}, "+12;"},      // blanks trimmed, empty codes dropped
        {{"13", "12", "13"}, "+12;+13;"},  // each code once
        {{"B", "A1", "A"}, "+A;+A1;+B;"},
    };
    for (const Case& c : cases) {
        const QString list = cl::build(c.codes);
        EXPECT_EQ(list, c.list) << c.codes.join(',').toStdString();
        // Parsing a built list and building it again must change nothing, or a list that is read
        // and written back would drift from its first form.
        EXPECT_EQ(cl::build(cl::parse(list)), list);
        for (const QString& code : cl::parse(list)) EXPECT_TRUE(cl::contains(list, code));
    }
}

TEST(CodeList, MembershipIsByWholeToken)
{
    EXPECT_FALSE(cl::contains("+12;", "1"));  // "1" only begins the member 12
    EXPECT_FALSE(cl::contains("+12;", "2"));
    // The code sought is trimmed before it is compared, so " 12 " finds 12; an empty code belongs
    // to no list.
    EXPECT_TRUE(cl::contains("+12;", " 12 "));
    EXPECT_FALSE(cl::contains("+01;", ""));
    EXPECT_FALSE(cl::contains("", "01"));
    EXPECT_EQ(cl::parse("+01;+02;"), (QStringList{"01", "02"}));
}

// An account belongs to a family when one listed prefix equals its first three or four characters:
// 6211 matches "621," and 46211 matches "4621,". Blanks around a prefix or an account are ignored.
TEST(AccountFamily, MatchesFirstThreeOrFourCharactersAsWholeTokens)
{
    struct Case {
        const char* family;
        const char* account;
        bool member;
    } cases[] = {
        {"4621,", "621", false},  // the text "621," occurs inside "4621," but is not a prefix of it
        {"4621,", "6211", false},   {"621,", "6211", true},        {"4621,", "46211", true},
        {"111,112,", "1111", true}, {"111,112,", "112", true},     {"111,112,", "113", false},
        {"111,112", "112", true},                             // the last comma missing
        {"4612,", "46121", true},   {"4612,", "461", false},  // shorter than the prefix
        {"008,009,", "0081", true}, {"008,009,", "N008", false},   {"", "111", false},
        {"111,", "", false},        {"111, 112,", " 1121 ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(af::contains(c.family, c.account), c.member) << c.family << " / " << c.account;
}
