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

// Seeds the generator even when the seed equals the current one: an attack always restarts the sequence at
// its own seed, on the machine that attacks and on every machine that replays the attack.
void ForceRandomSeed(int32_t seed);

// The whole position of the game's generator, so that a forecast can put it back as it found it.
struct RandomState {
    uint32_t state;
    int32_t seed;
};
RandomState SaveRandomState();
void RestoreRandomState(const RandomState& saved);

// A second generator for display choices only (which animation, sample rates): whether a move is shown or sound
// is on never changes the game's dice.
int32_t CosmeticRandomBelow(int32_t n);
void SetCosmeticSeed(uint32_t seed);
