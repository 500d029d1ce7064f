/*
 * Compares the random generator draw by draw with the standard library's MT19937 started from the
 * same state, then checks the length, alphabet and variety of the words built on it.
 */
#include <gtest/gtest.h>

#include <QSet>
#include <random>
#include <sstream>

#include "QtPrint.h"
#include "controls/RandomPseudoWord.h"

namespace {

// The standard library's MT19937 put into the state the 69069 seeding rule gives.
std::mt19937 referenceSeeded(std::uint32_t seed)
{
    std::ostringstream state;
    std::uint32_t w = seed;
    // Each word is the previous one times 69069, cut to 32 bits by unsigned overflow: seed 1 gives
    // 1, 69069, 475559465 and so on.
    for (int i = 0; i < 624; ++i) {
        state << w << ' ';
        w = 69069u * w;
    }
    state << 624;  // position: regenerate before the first draw
    std::mt19937 ref;
    std::istringstream in(state.str());
    in >> ref;
    return ref;
}

TEST(RandomPseudoWord, SeededSequenceMatchesReferenceMt19937)
{
    for (std::uint32_t seed : {4357u, 0xA5F04182u, 1u}) {
        RandomSeed(seed);
        std::mt19937 ref = referenceSeeded(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(RandomUInt32(), ref()) << "seed " << seed << " draw " << i;
    }
    // A limit of 0 has no number below it, and the answer is 0.
    EXPECT_EQ(RandomUniform(0), 0u);
    for (int i = 0; i < 100; ++i) EXPECT_LT(RandomUniform(6), 6u);
}

TEST(RandomPseudoWord, WordsOfCapitalLetters)
{
    EXPECT_EQ(RandomPseudoWord(0), "");
    EXPECT_THROW(RandomPseudoWord(-1), std::logic_error);
    const QString letters = "AEIOUYBCDFGHJKLMNPQRSTVWXZ";
    QSet<QString> words;
    for (int i = 0; i < 200; ++i) {
        const QString w = RandomPseudoWord(19);
        ASSERT_EQ(w.size(), 19);
        for (QChar c : w) ASSERT_TRUE(letters.contains(c)) << w.toStdString();
        words.insert(w);
    }
    // A repeat among 200 words this long would suggest a generator that is not advancing.
    EXPECT_EQ(words.size(), 200);
}

}  // namespace
