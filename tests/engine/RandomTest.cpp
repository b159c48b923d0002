#include "engine/Random.h"
#include "engine/GameKind.h"

#include <gtest/gtest.h>

namespace {

TEST(Random, SequenceIsBitExact) {
    ResetRandom();
    SetRandomSeed(1, __LINE__, __FILE__);
    EXPECT_EQ(RandomBelow(32768), 41);
    EXPECT_EQ(RandomBelow(32768), 18467);
    EXPECT_EQ(RandomBelow(32768), 6334);
}

TEST(Random, DiceRangesAndDraws) {
    ResetRandom();
    SetRandomSeed(7, __LINE__, __FILE__);
    for (int i = 0; i < 200; ++i) {
        int r = RollDice(2, 6, __LINE__, __FILE__);
        EXPECT_GE(r, 2);
        EXPECT_LE(r, 12);
    }
    // A one-sided die is always 1 but still uses a draw; no dice use none.
    SetRandomSeed(1, __LINE__, __FILE__);
    EXPECT_EQ(RollDice(1, 1, __LINE__, __FILE__), 1);
    EXPECT_EQ(RollDice(0, 6, __LINE__, __FILE__), 0);
    EXPECT_EQ(RandomBelow(32768), 18467);
}

TEST(Random, SameSeedRestartsOnlyInNetworkGames) {
    ResetRandom();
    SetRandomSeed(1, __LINE__, __FILE__);
    RandomBelow(32768);
    SetRandomSeed(1, __LINE__, __FILE__);  // unchanged seed: the sequence goes on
    EXPECT_EQ(RandomBelow(32768), 18467);
    gNetworkGame = 1;
    SetRandomSeed(1, __LINE__, __FILE__);  // in a network game it restarts
    EXPECT_EQ(RandomBelow(32768), 41);
    gNetworkGame = 0;
}

TEST(Random, ForcedSeedRestoredStateAndCosmeticDraws) {
    ResetRandom();
    SetRandomSeed(1, __LINE__, __FILE__);
    RandomBelow(32768);
    ForceRandomSeed(1);  // restarts even at an unchanged seed outside network games
    EXPECT_EQ(RandomBelow(32768), 41);

    RandomState saved = SaveRandomState();
    int32_t next = RandomBelow(32768);
    RandomBelow(32768);
    SetRandomSeed(99, __LINE__, __FILE__);
    RestoreRandomState(saved);
    EXPECT_EQ(gRandomSeed, 1);
    EXPECT_EQ(RandomBelow(32768), next);

    // Display choices leave the game's sequence where it was.
    RestoreRandomState(saved);
    for (int i = 0; i < 10; ++i) CosmeticRandomBelow(5);
    EXPECT_EQ(RandomBelow(32768), next);
}

}  // namespace
