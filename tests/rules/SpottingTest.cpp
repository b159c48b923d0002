// Spotting: ranges, the spotted bits of a side's hexes and the visible flags of enemy units.
#include "RulesFixture.h"

#include "engine/Object.h"
#include "rules/Phase.h"
#include "rules/Place.h"

using namespace rules_fixture;

TEST_F(RulesFixture, SpottingRangeByClassWeatherRulesAndAbilities) {
    struct Case {
        const char* name;
        uint16_t equip;
        uint8_t range;
        int32_t weather;
        uint8_t rules;
        uint8_t special;
        uint8_t want;
    } cases[] = {
        {"infantry in fair weather", kInfantry, 2, kWeatherFair, 1, 0, 2},
        {"ground units ignore clouds", kInfantry, 2, kWeatherCloudy, 1, 0, 2},
        {"ground units see half in rain", kInfantry, 2, kWeatherRain, 1, 0, 1},
        {"and in snow, rounded down", kInfantry, 5, kWeatherSnow, 1, 0, 2},
        {"range 0 still sees its hex", kInfantry, 0, kWeatherFair, 1, 0, 1},
        {"half of 1 is still 1", kInfantry, 1, kWeatherRain, 1, 0, 1},
        {"aircraft see half under clouds", kFighter, 6, kWeatherCloudy, 1, 0, 3},
        {"aircraft see 1 in rain", kFighter, 6, kWeatherRain, 1, 0, 1},
        {"aircraft see 1 in snow", kFighter, 9, kWeatherSnow, 1, 0, 1},
        {"without weather rules rain changes nothing", kFighter, 6, kWeatherRain, 0, 0, 6},
        {"ability 3 adds 2", kInfantry, 2, kWeatherFair, 1, 3, 4},
        {"ability 23 adds 1", kInfantry, 2, kWeatherFair, 1, 23, 3},
        {"abilities count before the weather", kInfantry, 2, kWeatherRain, 1, 3, 2},
        {"an unrelated ability adds nothing", kInfantry, 2, kWeatherFair, 1, 9, 2},
    };
    for (const Case& c : cases) {
        UnitSlot* u = Deploy(0, c.equip, 4, 4);
        ASSERT_NE(u, nullptr) << c.name;
        gEquipTable[c.equip].spotRange = c.range;
        gWeather = c.weather;
        gWeatherRules = c.rules;
        if (c.special) GiveLeader(u, c.special);
        EXPECT_EQ(GetSpottingRange(u), c.want) << c.name;
        RemoveUnit(u, false);
    }
    EXPECT_EQ(GetSpottingRange(nullptr), 1);
}

TEST_F(RulesFixture, SpottingAtTheEdgesStaysOnTheMap) {
    // A unit in the far corner, a town on the top row, a unit in the near corner with range 0; a stale bit
    // of this side is cleared, the other side's bits stay.
    gEquipTable[kInfantry].spotRange = 2;
    gEquipTable[kTank].spotRange = 0;
    Deploy(0, kInfantry, 9, 9);
    Deploy(0, kTank, 9, 0);
    SetTerrain(9, 5, kTerrainCity);
    SetOwner(9, 5, 0);
    gScenario.hexes[3][3].bits |= 1u << kHexSpottedBit;
    gScenario.hexes[3][3].bits |= 1u << (kHexSpottedBit + 1);
    InitSpotting(0);

    for (int y = 0; y < kMaxMapHeight; ++y)
        for (int x = 0; x < kMaxMapWidth; ++x) {
            bool want = x < 10 && y < 10 &&
                        (GetHexDistance(9, 9, x, y) <= 2 || GetHexDistance(9, 0, x, y) <= 1 ||
                         GetHexDistance(9, 5, x, y) <= 1);
            EXPECT_EQ(Spotted(x, y, 0), want) << x << "," << y;
        }
    EXPECT_FALSE(Spotted(0, 0, 0));
    EXPECT_TRUE(Spotted(3, 3, 1));

    // An area around a hex off the map marks only the map hexes in range.
    MarkSpottedArea(2, -1, 10, 1);
    for (int y = 0; y < kMaxMapHeight; ++y)
        for (int x = 0; x < kMaxMapWidth; ++x) {
            bool want = x < 10 && y < 10 && GetHexDistance(-1, 10, x, y) <= 2;
            if (x == 3 && y == 3) continue;  // the bit set above
            EXPECT_EQ(Spotted(x, y, 1), want) << x << "," << y;
        }
    EXPECT_TRUE(Spotted(0, 9, 1));
    EXPECT_FALSE(Spotted(0, 0, 1));
}

TEST_F(RulesFixture, AnEnemyNextToAnOwnTownIsSeenAtTheStartOfTheTurn) {
    SetTerrain(4, 4, kTerrainCity);
    SetOwner(4, 4, 0);
    SetTerrain(7, 2, kTerrainPort);
    SetOwner(7, 2, 1);  // the enemy's port watches for the enemy only
    Deploy(0, kInfantry, 1, 8);
    UnitSlot* nextToTown = Deploy(1, kInfantry, 4, 5);
    UnitSlot* nextToTheirPort = Deploy(1, kInfantry, 7, 3);
    UnitSlot* seenBefore = Deploy(1, kTank, 8, 8);
    seenBefore->flags |= kUnitSpotted;
    UnitSlot* ownUnit = Deploy(0, kTank, 2, 8);
    ownUnit->flags &= ~kUnitSpotted;

    InitSpotting(0);
    EXPECT_TRUE(nextToTown->flags & kUnitSpotted);
    EXPECT_FALSE(nextToTheirPort->flags & kUnitSpotted);
    EXPECT_FALSE(seenBefore->flags & kUnitSpotted);  // out of sight again
    EXPECT_FALSE(ownUnit->flags & kUnitSpotted);     // own units are not marked by the side's spotting

    // Marking again gains nothing; one more hex seen gains one.
    EXPECT_FALSE(MarkVisibleEnemies(0));
    MarkSpottedArea(0, 8, 8, 0);
    EXPECT_TRUE(MarkVisibleEnemies(0));
    EXPECT_TRUE(seenBefore->flags & kUnitSpotted);

    // A player out of the game has no spotting of its own.
    gPlayerState[0].inGame = 0;
    gScenario.hexes[5][4].bits &= ~(1u << kHexSpottedBit);
    InitSpotting(0);
    EXPECT_FALSE(Spotted(4, 5, 0));
}

// A network game's machines view different sides, so there a unit of either side is marked visible by what the
// other side has spotted; a single machine marks the side it views as seen.
TEST_F(RulesFixture, InANetworkGameEachSideIsMarkedByWhatTheOtherSideSpotted) {
    gFogOfWar = 1;
    gViewSide = 0;
    gEquipTable[kInfantry].spotRange = 1;
    gEquipTable[kTank].spotRange = 1;
    UnitSlot* watched = Deploy(0, kInfantry, 2, 2);
    UnitSlot* unseen = Deploy(0, kTank, 8, 8);
    UnitSlot* enemy = Deploy(1, kInfantry, 3, 2);
    const ObjectUnitHooks* hooks = GetObjectUnitHooks();
    ASSERT_TRUE(hooks && hooks->setUnitSpotted);
    for (uint8_t network : {0, 1}) {
        SCOPED_TRACE(network);
        gNetworkGame = network;
        for (UnitSlot* u : {watched, unseen, enemy})
            u->flags &= ~kUnitSpotted;
        MarkSpottedArea(1, 3, 2, 1); // what the other side saw in its turn
        StartOfTurnReset(0);
        EXPECT_TRUE(enemy->flags & kUnitSpotted);
        EXPECT_TRUE(watched->flags & kUnitSpotted);
        EXPECT_EQ((unseen->flags & kUnitSpotted) != 0, network == 0);
        // The screen's moving objects mark only the units of the other side in a network game.
        hooks->setUnitSpotted(0, unseen->slot, true);
        EXPECT_EQ((unseen->flags & kUnitSpotted) != 0, network == 0);
        hooks->setUnitSpotted(1, enemy->slot, false);
        EXPECT_FALSE(enemy->flags & kUnitSpotted);
        // A unit placed where the other side looks is seen there.
        ASSERT_TRUE(PlaceUnit(2, 3, unseen, 1, 0, 0));
        EXPECT_TRUE(Spotted(2, 3, 1));
        EXPECT_TRUE(unseen->flags & kUnitSpotted);
        ASSERT_TRUE(PlaceUnit(8, 8, unseen, 1, 0, 0));
        EXPECT_EQ((unseen->flags & kUnitSpotted) != 0, network == 0);
    }
    gNetworkGame = 0;
}

TEST_F(RulesFixture, AdjacentEnemiesAreCountedOnAndAroundTheHex) {
    InitPlayerState(2, 1, 0);
    Deploy(1, kInfantry, 5, 4);               // north
    Deploy(1, kFighter, 5, 6);                // south, in the air
    Deploy(1, kTank, 5, 5);                   // on the hex itself
    Deploy(1, kTank, 7, 7);                   // too far
    Deploy(1, kInfantry, 6, 5, kUnitStateReserve);
    Deploy(0, kInfantry, 4, 5);               // friendly
    Deploy(2, kInfantry, 6, 6);               // on the enemy side, next to the hex
    EXPECT_EQ(CountAdjacentEnemies(5, 5, 0, true), 4);
    EXPECT_EQ(CountAdjacentEnemies(5, 5, 0, false), 3);
    gPlayerState[2].inGame = 0;
    EXPECT_EQ(CountAdjacentEnemies(5, 5, 0, true), 3);
    EXPECT_EQ(CountAdjacentEnemies(5, 5, 1, true), 1);
    EXPECT_EQ(CountAdjacentEnemies(60, 60, 0, true), 0);
}
