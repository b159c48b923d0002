// The fire step, losses, retreat and surrender on the combat slots.
#include "CombatFixture.h"
#include "engine/GameModes.h"
#include "rules/Victory.h"
#include "support/ViewCalls.h"

namespace {
using namespace combat_fixture;

TEST(FireArithmetic, CompressedFactor) {
    struct Case {
        int32_t f, expected;
    } cases[] = {{-3, -3}, {0, 0}, {4, 4}, {5, 4}, {6, 4}, {7, 5}, {9, 6}, {10, 6}, {14, 8}, {30, 14}};
    for (const Case& c : cases) EXPECT_EQ(CompressFireFactor(c.f), c.expected) << "f = " << c.f;
}

TEST(FireArithmetic, ForecastKillsAndSuppressionPoints) {
    struct Case {
        int32_t online, f, killFrom, kills, points;
    } cases[] = {
        {10, 0, 15, 3, 7},    // the worked example: h = 6, s = 4
        {10, 0, 19, 1, 9},    // row 1: h = 2, s = 8
        {10, -5, 19, 1, 5},   // h below 1: s = 8 - 3 - 1, h = 1
        {10, 12, 15, 9, 10},  // h above 19 - s: s shrinks to 1
        {10, 20, 15, 10, 10}, // h capped at 19, s at 0
        {0, 5, 15, 0, 0},     // nothing fires
        {3, 2, 15, 1, 2},     // rounding: (3 * 8 * 5 + 50) / 100 = 1, (3 * 4 * 5 + 25) / 50 = 1
    };
    for (const Case& c : cases) {
        int32_t kills = -1, points = -1;
        ForecastFireResult(c.online, c.f, 11, c.killFrom, kills, points);
        EXPECT_EQ(kills, c.kills) << c.online << " online, f = " << c.f << ", kill from " << c.killFrom;
        EXPECT_EQ(points, c.points) << c.online << " online, f = " << c.f << ", kill from " << c.killFrom;
    }
}

class CombatDice : public CombatFixture {
protected:
    // Slots 0 and 1 from two units, with the factor forced to f (before compression).
    void Slots(UnitSlot* a, UnitSlot* b, int16_t attack, int16_t defence) {
        ASSERT_TRUE(SetupCombatant(kCombatAttacker, a, false));
        ASSERT_TRUE(SetupCombatant(kCombatDefender, b, false));
        gCombatants[0].attackValue = attack;
        gCombatants[1].defence = defence;
        gCombatants[1].attackValue = 5;
    }
};

TEST_F(CombatDice, ForecastFireUsesTheExpectedValuesAndNoDice) {
    Slots(Put(0, kTank, 3, 3), Put(1, kInf, 3, 4), 9, 9);
    RandomState before = SaveRandomState();
    ASSERT_TRUE(RollCombatDice(0, 1, true));
    EXPECT_EQ(gCombatants[1].kills, 3);
    EXPECT_EQ(gCombatants[1].suppression, 3);  // 7 points, halved
    RandomState after = SaveRandomState();
    EXPECT_EQ(after.state, before.state);
    // Row 1 for artillery firing.
    Slots(Put(0, kArty, 5, 3), Put(1, kInf, 5, 4), 9, 9);
    ASSERT_TRUE(RollCombatDice(0, 1, true));
    EXPECT_EQ(gCombatants[1].kills, 1);
    // No attack value: no fire at all.
    gCombatants[0].attackValue = 0;
    gCombatants[1].kills = 0;
    EXPECT_FALSE(RollCombatDice(0, 1, true));
    EXPECT_EQ(gCombatants[1].kills, 0);
}

TEST_F(CombatDice, NaturalOneNeverKillsAndNaturalTwentyAlwaysDoes) {
    UnitSlot* a = Put(0, kTank, 3, 3);
    UnitSlot* b = Put(1, kInf, 3, 4);
    auto count = [](const std::vector<int32_t>& rolls, int32_t v) {
        return static_cast<int>(std::count(rolls.begin(), rolls.end(), v));
    };
    // f = -20: only natural 20s hit, each a kill and one point.
    int32_t seed = FindSeed(20, 10, [&](const std::vector<int32_t>& r) { return count(r, 20) >= 2; });
    ASSERT_GT(seed, 0);
    std::vector<int32_t> rolls = Rolls(seed, 20, 11);
    Slots(a, b, 1, 21);
    ForceRandomSeed(seed);
    ASSERT_TRUE(RollCombatDice(0, 1, false));
    int twenties = count(std::vector<int32_t>(rolls.begin(), rolls.begin() + 10), 20);
    EXPECT_EQ(gCombatants[1].kills, twenties);
    EXPECT_EQ(gCombatants[1].suppression, twenties / 2);
    // One die per online point: the next draw is the eleventh.
    EXPECT_EQ(RollDice(1, 20, __LINE__, __FILE__), rolls[10]);

    // f = 30 (14 after compression): every roll but a natural 1 kills.
    seed = FindSeed(20, 10, [&](const std::vector<int32_t>& r) { return count(r, 1) >= 1; });
    ASSERT_GT(seed, 0);
    rolls = Rolls(seed, 20, 10);
    Slots(a, b, 40, 10);
    ForceRandomSeed(seed);
    ASSERT_TRUE(RollCombatDice(0, 1, false));
    EXPECT_EQ(gCombatants[1].kills, 10 - count(rolls, 1));
    EXPECT_LT(gCombatants[1].kills, 10);
}

TEST_F(CombatDice, KillsAreCappedAtTheTargetsStrengthAndItsDestructionCountedOnce) {
    UnitSlot* a = Put(0, kTank, 3, 3);
    UnitSlot* b = Put(1, kInf, 3, 4);
    b->strength = 2;
    Slots(a, b, 40, 10);
    ForceRandomSeed(77);
    ASSERT_TRUE(RollCombatDice(0, 1, false));
    EXPECT_EQ(gCombatants[1].kills, 2);
    EXPECT_EQ(Tallies(), "0 kills 3=1; 1 losses 3=1; ");
    EXPECT_EQ(gCombatants[0].unit.kills[GetKillCategory(kClassInfantry)], 1);
    // Experience for the kills: attacker kills * min(15, e1 + e2), the target 2 per point lost.
    const Combatant& A = gCombatants[0];
    const Combatant& B = gCombatants[1];
    int e1 = std::max(1, B.attackValue + 6 - A.defence) * B.numOnline / 10;
    int e2 = std::max(1, B.defence + 6 - A.attackValue);
    EXPECT_EQ(A.unit.experience, 2 * std::min(15, e1 + e2));
    EXPECT_EQ(B.unit.experience, 4);

    // The losses remove the unit from the table; the copy is marked gone too.
    ApplyCombatLosses(1, false, false);
    EXPECT_EQ(b->state, kUnitStateFree);
    EXPECT_EQ(gCombatants[1].unit.state, kUnitStateFree);
    EXPECT_EQ(gCombatants[1].strength, 0);
}

TEST_F(CombatDice, LossesShareTheStrengthBetweenKillsAndSuppression) {
    UnitSlot* b = Put(1, kInf, 3, 4);
    struct Case {
        uint8_t strength, online, kills, suppression;
        bool keep;
        uint8_t strengthAfter, onlineAfter, unitSuppression;
    } cases[] = {
        {10, 10, 3, 4, false, 7, 3, 0},  // plain
        {5, 5, 3, 4, false, 2, 0, 0},    // suppression cut to what the kills leave
        {4, 2, 1, 1, false, 3, 0, 0},    // online never below 0
        {10, 10, 2, 3, true, 8, 5, 3},   // a bomber's suppression lasts
        {6, 6, 1, 9, true, 5, 0, 5},     // ...cut first
    };
    for (const Case& c : cases) {
        b->strength = c.strength;
        b->suppression = 0;
        ASSERT_TRUE(SetupCombatant(1, b, false));
        Combatant& s = gCombatants[1];
        s.numOnline = c.online;
        s.kills = c.kills;
        s.suppression = c.suppression;
        ApplyCombatLosses(1, true, c.keep);
        EXPECT_EQ(s.unit.strength, c.strengthAfter);
        EXPECT_EQ(s.strength, c.strengthAfter);
        EXPECT_EQ(s.numOnline, c.onlineAfter);
        EXPECT_EQ(s.unit.suppression, c.unitSuppression);
        EXPECT_EQ(s.kills, 0);
        EXPECT_EQ(s.suppression, 0);
    }
    // A forecast never removes a unit, even at strength 0.
    b->strength = 2;
    ASSERT_TRUE(SetupCombatant(1, b, false));
    gCombatants[1].kills = 5;
    ApplyCombatLosses(1, true, false);
    EXPECT_EQ(gCombatants[1].strength, 0);
    EXPECT_EQ(b->state, kUnitStateOnMap);
}

TEST_F(CombatDice, SetupCountsTheStrengthThatFires) {
    UnitSlot* tank = Put(0, kTank, 3, 3);
    tank->suppression = 3;
    ASSERT_TRUE(SetupCombatant(0, tank, false));
    EXPECT_EQ(gCombatants[0].numOnline, 7);
    EXPECT_EQ(gCombatants[0].strength, 10);
    EXPECT_EQ(gCombatants[0].domain, kDomainGround);
    EXPECT_EQ(gCombatants[0].value, 30 / 2);
    tank->fuel = 0;  // out of fuel: half
    ASSERT_TRUE(SetupCombatant(0, tank, false));
    EXPECT_EQ(gCombatants[0].numOnline, 3);
    gSupplyRules = 0;
    ASSERT_TRUE(SetupCombatant(0, tank, false));
    EXPECT_EQ(gCombatants[0].numOnline, 7);
    // A ranged supporter fires with half; the ranged flag means nothing in the main slots.
    UnitSlot* gun = Put(1, kArty, 6, 3);
    gun->level = 2;
    ASSERT_TRUE(SetupCombatant(2, gun, true));
    EXPECT_EQ(gCombatants[2].numOnline, 5);
    EXPECT_EQ(gCombatants[2].value, 20 * 3 / 2);
    ASSERT_TRUE(SetupCombatant(1, gun, true));
    EXPECT_EQ(gCombatants[1].numOnline, 10);
    // The same unit in both main slots, a unit off the map, and no unit.
    ASSERT_TRUE(SetupCombatant(0, gun, false));
    ASSERT_TRUE(SetupCombatant(1, gun, false));
    EXPECT_EQ(gCombatants[1].domain, kDomainSameUnit);
    tank->state = kUnitStateReserve;
    EXPECT_FALSE(SetupCombatant(0, tank, false));
    EXPECT_FALSE(SetupCombatant(0, nullptr, false));
    EXPECT_EQ(GetCombatSlot(3), nullptr);
    EXPECT_EQ(GetCombatantDomain(0), kDomainNone);
}

class Retreat : public CombatFixture {};

TEST_F(Retreat, HexesAreTriedInTheOrderOfTheDiesColumn) {
    // The attacker stands north of the defender: straight back is south (4); last comes the attacker's own hex.
    UnitSlot* a = Put(0, kTank, 5, 4);
    UnitSlot* d = Put(1, kInf, 5, 5);
    int32_t seedFirst = FindSeed(2, 1, [](const std::vector<int32_t>& r) { return r[0] == 1; });
    int32_t seedSecond = FindSeed(2, 1, [](const std::vector<int32_t>& r) { return r[0] == 2; });
    struct Column {
        int32_t seed;
        std::vector<uint8_t> order;
    } columns[] = {{seedFirst, {4, 3, 5, 7, 1}}, {seedSecond, {4, 5, 3, 1, 7}}};
    for (const Column& col : columns) {
        SetMap(12, 12);
        for (size_t i = 0; i <= col.order.size(); ++i) {
            ForceRandomSeed(col.seed);
            int16_t x = -1, y = -1;
            bool found = FindRetreatHex(d, a, x, y);
            if (i == col.order.size()) {
                EXPECT_FALSE(found);
                break;
            }
            int16_t ex = d->x, ey = d->y;
            ASSERT_TRUE(StepToNeighbourHex(col.order[i], ex, ey));
            ASSERT_TRUE(found);
            EXPECT_EQ(x, ex) << "step " << i;
            EXPECT_EQ(y, ey) << "step " << i;
            // Block it for the next round: the defender's legs cannot enter the ocean.
            SetTerrain(ex, ey, kTerrainOcean);
        }
    }
}

TEST_F(Retreat, OccupiedAndBorderHexesAreNoRefuge) {
    UnitSlot* a = Put(0, kTank, 5, 3);
    UnitSlot* d = Put(1, kInf, 5, 1);  // straight back is row 0, the border
    ForceRandomSeed(FindSeed(2, 1, [](const std::vector<int32_t>& r) { return r[0] == 1; }));
    int16_t x = -1, y = -1;
    ASSERT_TRUE(FindRetreatHex(d, a, x, y));
    EXPECT_GE(y, 1);
    EXPECT_FALSE(x == 5 && y == 0);
    // A unit on the first choice sends the defender to the next.
    UnitSlot* d2 = Put(1, kInf, 8, 6);
    UnitSlot* a2 = Put(0, kTank, 8, 5);
    Put(1, kInf, 8, 7);
    ForceRandomSeed(FindSeed(2, 1, [](const std::vector<int32_t>& r) { return r[0] == 1; }));
    ASSERT_TRUE(FindRetreatHex(d2, a2, x, y));
    int16_t ex = 8, ey = 6;
    ASSERT_TRUE(StepToNeighbourHex(3, ex, ey));
    EXPECT_EQ(x, ex);
    EXPECT_EQ(y, ey);
}

class RetreatCase : public CombatFixture {
protected:
    // A defender whose fire is all gone after the exchange, then the retreat rule.
    uint8_t Resolve(UnitSlot* a, UnitSlot* d, bool close) {
        EXPECT_TRUE(SetupCombatant(0, a, false));
        EXPECT_TRUE(SetupCombatant(1, d, false));
        gCombatants[1].numOnline = 0;
        return ResolveRetreat(0, 1, close);
    }
};

TEST_F(RetreatCase, WhoRetreatsHoldsOrSurrenders) {
    struct Case {
        const char* what;
        uint16_t attacker, defender;
        uint16_t terrain;
        uint8_t entrench;
        bool close, boxedIn;
        uint8_t result;
    } cases[] = {
        {"infantry in the open falls back", kTank, kInf, kTerrainClear, 0, false, false, 1},
        {"artillery never forces a retreat", kArty, kInf, kTerrainClear, 0, false, false, 0},
        {"dug in above the terrain's base it holds", kTank, kInf, kTerrainClear, 1, false, false, 0},
        {"...but not in close combat", kInf, kInf, kTerrainCity, 5, true, false, 1},
        {"the base entrenchment of a city does not hold", kTank, kInf, kTerrainCity, 3, false, false, 1},
        {"no free hex behind: surrender", kTank, kInf, kTerrainClear, 0, false, true, 2},
        {"a fort never moves", kTank, kFort, kTerrainClear, 0, false, false, 2},
    };
    for (const Case& c : cases) {
        ResetUnits();
        ResetDossiers();
        SetMap(12, 12);
        ClearStubCalls();
        UnitSlot* a = Put(0, c.attacker, 5, 4);
        UnitSlot* d = Put(1, c.defender, 5, 5);
        SetTerrain(5, 5, c.terrain);
        d->entrenchLevel = c.entrench;
        if (c.boxedIn)
            for (uint8_t dir : {0, 1, 3, 4, 5, 7}) {
                int16_t x = 5, y = 5;
                ASSERT_TRUE(StepToNeighbourHex(dir, x, y));
                if (x != a->x || y != a->y) SetTerrain(x, y, kTerrainOcean);
            }
        ForceRandomSeed(5);
        uint8_t r = Resolve(a, d, c.close);
        EXPECT_EQ(r, c.result) << c.what;
        if (r == 1) {
            EXPECT_EQ(d->state, kUnitStateOnMap) << c.what;
            EXPECT_NE(d->x * 100 + d->y, 505) << c.what;
            EXPECT_EQ(GetHexDistance(d->x, d->y, 5, 5), 1) << c.what;
            // The copy follows the record, so the write-back keeps the unit where it went.
            EXPECT_EQ(gCombatants[1].unit.x, d->x) << c.what;
            EXPECT_EQ(gCombatants[1].unit.y, d->y) << c.what;
            EXPECT_EQ(d->entrenchLevel, 0) << c.what;
            EXPECT_TRUE(GetScenarioHex(d->x, d->y)->bits & (1u << (kHexSpottedBit + 0))) << c.what;
        } else if (r == 2) {
            EXPECT_EQ(d->state, kUnitStateFree) << c.what;
            // A fort counts in no category of the dossiers.
            EXPECT_EQ(Tallies(), c.defender == kFort ? "" : "0 kills 3=1; 1 losses 3=1; ") << c.what;
        } else {
            EXPECT_EQ(d->x * 100 + d->y, 505) << c.what;
            EXPECT_EQ(d->state, kUnitStateOnMap) << c.what;
        }
    }
}

TEST_F(RetreatCase, TakingAHexOnTheWayBackCounts) {
    for (bool decided : {false, true}) {
        SCOPED_TRACE(decided ? "the side's last victory hex" : "a victory hex of the side still the enemy's");
        ResetUnits();
        ResetVictory();
        WatchViewCalls();
        gPrestige[1] = 0;
        UnitSlot* a = Put(0, kTank, 5, 4);
        UnitSlot* d = Put(1, kInf, 5, 5);
        // Every hex around is player 0's; the retreating defender takes the one it reaches.
        for (int x = 3; x <= 7; ++x)
            for (int y = 3; y <= 7; ++y) GetScenarioHex(x, y)->bits = 1u << kHexOwnerShift;
        // Within the first limit, the defender's side wins once it holds all its victory hexes: it has none
        // left to take, or a far one player 0 still holds. Player 0's side holds none of its own.
        gScenario.turnLimits[0] = gScenario.turnLimits[1] = gScenario.turnLimits[2] = 5;
        GetScenarioHex(9, 9)->bits = 2u << kHexOwnerShift;
        gVictoryHexes[0][0] = VictoryHex{9, 9, 1};
        gNumVictoryHexes[0] = 1;
        if (!decided) {
            GetScenarioHex(0, 0)->bits = 1u << kHexOwnerShift;
            gVictoryHexes[1][0] = VictoryHex{0, 0, 1};
            gNumVictoryHexes[1] = 1;
        }
        ForceRandomSeed(3);
        EXPECT_EQ(Resolve(a, d, false), 1);
        EXPECT_EQ(HexOwner(GetScenarioHex(d->x, d->y)->bits), 2);
        EXPECT_EQ(gPrestige[1], 40);
        // The capture asks the victory test; when it decides the scenario, the end banner comes up.
        EXPECT_EQ(ViewCalled("showScenarioEndBanner 0"), decided);
        EXPECT_EQ(gVictoryResult, decided ? kResultBrilliant : kResultUndecided);
        if (decided) {
            EXPECT_EQ(gWinnerSide, 1);
        }
    }
    gScenario.turnLimits[0] = gScenario.turnLimits[1] = gScenario.turnLimits[2] = 0;
    ResetVictory();
    gGameMode = 0;
}

}  // namespace
