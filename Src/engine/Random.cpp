/*
 * Steps two separate 32-bit states with the same multiply and add and hands out 15 bits of each
 * result. Draws for the game all move gState, so an extra or missing call shifts every later roll,
 * while cosmetic draws leave it alone. gRandomSeed keeps the last seed set, not the current
 * position.
 */
#include "engine/Random.h"

#include "engine/Log.h"
#include "engine/GameKind.h"
#include "platform/Platform.h"

int32_t gRandomSeed = 0;

namespace {
uint32_t gState = 1;
uint32_t gCosmeticState = 1;

int32_t Draw() {
    // Relies on unsigned wraparound. From state 1 the next state is 2745024, which yields 41.
    gState = gState * 214013u + 2531011u;
    return static_cast<int32_t>((gState >> 16) & 0x7FFF);
}
}  // namespace

void ResetRandom() {
    gState = 1;
    gRandomSeed = 0;
    gCosmeticState = 1;
}

void ForceRandomSeed(int32_t seed) {
    gRandomSeed = seed;
    gState = static_cast<uint32_t>(seed);
}

RandomState SaveRandomState() { return RandomState{gState, gRandomSeed}; }

void RestoreRandomState(const RandomState& saved) {
    gState = saved.state;
    gRandomSeed = saved.seed;
}

int32_t CosmeticRandomBelow(int32_t n) {
    gCosmeticState = gCosmeticState * 214013u + 2531011u;
    int32_t r = static_cast<int32_t>((gCosmeticState >> 16) & 0x7FFF);
    return n > 0 ? r % n : 0;
}

void SetCosmeticSeed(uint32_t seed) { gCosmeticState = seed; }

int32_t RandomBelow(int32_t n) {
    // Draws before testing n, so a range of zero or less still advances the sequence.
    int32_t r = Draw();
    return n > 0 ? r % n : 0;
}

int32_t RollDice(int32_t count, int32_t sides, int line, const char* file) {
    int32_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += RandomBelow(sides) + 1;
    NetLogf("RollDice(%d,%d) = %d from %s at line %d \n", count, sides, total, file ? file : "", line);
    return total;
}

void SetRandomSeed(int32_t seed, int, const char*) {
    if (!gNetworkGame && seed == gRandomSeed) return;
    gRandomSeed = seed;
    gState = static_cast<uint32_t>(seed);
}

int32_t GetTimeSeed() { return static_cast<int32_t>(PlatCalendarSeconds()); }

void SeedRandomFromTime() { SetRandomSeed(GetTimeSeed(), __LINE__, __FILE__); }
