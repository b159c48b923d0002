// Random numbers: one linear congruential generator whose seed travels in game messages.
#pragma once

#include <cstdint>

extern int32_t gRandomSeed;

int32_t RollDice(int32_t count, int32_t sides, int line, const char* file);
int32_t RandomBelow(int32_t n);
void SetRandomSeed(int32_t seed, int line, const char* file);
int32_t GetTimeSeed();
void SeedRandomFromTime();
void ResetRandom();
