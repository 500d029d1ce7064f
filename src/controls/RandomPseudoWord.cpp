// MT19937 of the random-word unit.
#include "controls/RandomPseudoWord.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <stdexcept>

namespace {

// Number of state words, and how far ahead regenerate looks for the word it mixes in.
constexpr int kN = 624;
constexpr int kM = 397;

struct State {
    std::uint32_t mt[kN];
    // Index of the next word to hand out; kN means the block is used up.
    int pos = kN;
    bool seeded = false;
};

State& state()
{
    static State s;
    return s;
}

// Renews the block in place, so later words build on ones already renewed: word 227 uses word (227
// + 397) % 624 = 0.
void regenerate(State& s)
{
    for (int k = 0; k < kN; ++k) {
        const std::uint32_t y = (s.mt[k] & 0x80000000u) | (s.mt[(k + 1) % kN] & 0x7fffffffu);
        s.mt[k] = s.mt[(k + kM) % kN] ^ (y >> 1) ^ ((y & 1u) ? 0x9908b0dfu : 0u);
    }
    s.pos = 0;
}

// RandomPseudoWord draws with the fixed counts 6 and 20, which must match the lengths of these two
// strings.
const char kVowels[] = "AEIOUY";
const char kConsonants[] = "BCDFGHJKLMNPQRSTVWXZ";

}  // namespace

void RandomSeed(std::uint32_t Seed)
{
    State& s = state();
    s.mt[0] = Seed;
    for (int i = 1; i < kN; ++i) s.mt[i] = 69069u * s.mt[i - 1];
    // Marks the block as used up, so the first draw regenerates it instead of returning raw seed
    // words.
    s.pos = kN;
    s.seeded = true;
}

std::uint32_t RandomSeedFromClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return 0xA5F04182u ^ std::uint32_t(d.year()) ^ (std::uint32_t(d.month()) << 16) ^
           (std::uint32_t(d.day()) << 24) ^ std::uint32_t(t.hour()) ^ (std::uint32_t(t.minute()) << 8) ^
           (std::uint32_t(t.msec()) << 16) ^ (std::uint32_t(t.second()) << 24);
}

std::uint32_t RandomUInt32()
{
    State& s = state();
    // The clock seed alone repeats across workstations started together; the system source does not.
    if (!s.seeded) RandomSeed(QRandomGenerator::system()->generate() ^ RandomSeedFromClock());
    if (s.pos >= kN) regenerate(s);
    std::uint32_t y = s.mt[s.pos++];
    // Tempering alters only the returned value; the stored word stays as it is for the next
    // regeneration.
    y ^= y >> 11;
    y ^= (y << 7) & 0x9d2c5680u;
    y ^= (y << 15) & 0xefc60000u;
    y ^= y >> 18;
    return y;
}

std::uint32_t RandomUniform(std::uint32_t N)
{
    return N == 0 ? 0 : RandomUInt32() % N;
}

// Each letter takes two draws, one for vowel or consonant and one for the letter itself, so a word
// of 8 uses 16.
QString RandomPseudoWord(int Length)
{
    if (Length < 0) throw std::logic_error("cRandom: RandomPseudoWord: Invalid Length parameter");
    QString w;
    w.reserve(Length);
    for (int i = 0; i < Length; ++i)
        w += QLatin1Char(RandomUniform(2) == 0 ? kVowels[RandomUniform(6)] : kConsonants[RandomUniform(20)]);
    return w;
}
