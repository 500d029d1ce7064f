#pragma once
// Random words of capital letters that mark one run's rows in shared work tables and name temporary
// documents, so that two runs or two workstations do not collide.
//
// The words come from a Mersenne Twister (MT19937) of this unit, seeded as the classic generator was
// (word i = 69069 * word i-1). Unless RandomSeed is called first, the first draw seeds it once from
// the system's random source, so that workstations started at the same moment draw different words.
#include <QString>
#include <cstdint>

// A word of Length capital letters, each position a vowel (AEIOUY) or a consonant
// (BCDFGHJKLMNPQRSTVWXZ) with equal chance. A negative Length is a programming error
// (std::logic_error).
QString RandomPseudoWord(int Length);

// Seeds the generator; the sequence that follows is reproducible.
void RandomSeed(std::uint32_t Seed);
// A seed from today's date and the current time.
std::uint32_t RandomSeedFromClock();
// The next tempered 32-bit value.
std::uint32_t RandomUInt32();
// An integer in 0 .. N-1; 0 when N is 0.
std::uint32_t RandomUniform(std::uint32_t N);
