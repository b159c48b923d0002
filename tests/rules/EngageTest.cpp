// Engagement tests, line of fire, combat values, initiative, rugged defence, experience, capture and the flags
// an attack leaves.
#include "CombatFixture.h"

#include "platform/ByteIO.h"
#include "records/Campaign.h"

namespace {
using namespace combat_fixture;

class Engage : public CombatFixture {};

TEST_F(Engage, WhoMayFireAtWhom) {
    struct Case {
        const char* what;
        uint16_t u, t;
        int range;
        bool asAttacker, reaction;
        void (*setup)(UnitSlot* u, UnitSlot* t);
        bool expected;
    } cases[] = {
        {"a tank at infantry", kTank, kInf, 1, true, false, nullptr, true},
        {"out of range", kTank, kInf, 2, true, false, nullptr, false},
        {"no ammunition", kTank, kInf, 1, true, false, [](UnitSlot* u, UnitSlot*) { u->ammo = 0; }, false},
        {"no ammunition without supply rules", kTank, kInf, 1, true, false,
         [](UnitSlot* u, UnitSlot*) { u->ammo = 0; gSupplyRules = 0; }, true},
        {"attacked already", kTank, kInf, 1, true, false, [](UnitSlot* u, UnitSlot*) { u->flags |= kUnitAttacked; },
         false},
        {"attacked already, firing back", kTank, kInf, 1, false, false,
         [](UnitSlot* u, UnitSlot*) { u->flags |= kUnitAttacked; }, true},
        {"reaction at a leader with ability 11", kTank, kInf, 1, true, true,
         [](UnitSlot*, UnitSlot* t) { GiveAbility(t, 11); }, false},
        {"reaction at a tac bomber leader (8)", kTank, kInf, 1, true, true,
         [](UnitSlot*, UnitSlot* t) { GiveAbility(t, 8); }, false},
        {"artillery after moving", kArty, kInf, 2, true, false,
         [](UnitSlot* u, UnitSlot*) { u->flags |= kUnitMoveOver; }, false},
        {"artillery after moving with ability 6", kArty, kInf, 2, true, false,
         [](UnitSlot* u, UnitSlot*) {
             u->flags |= kUnitMoveOver;
             GiveAbility(u, 6);
         },
         true},
        {"aircraft next to a ground unit", kTacBomber, kInf, 1, true, false, nullptr, false},
        {"aircraft over a ground unit", kTacBomber, kInf, 0, true, false, nullptr, true},
        {"aircraft in the rain", kTacBomber, kInf, 0, true, false, [](UnitSlot*, UnitSlot*) { gWeather = 2; }, false},
        {"aircraft in the rain with ability 18", kTacBomber, kInf, 0, true, false,
         [](UnitSlot* u, UnitSlot*) {
             gWeather = 2;
             GiveAbility(u, 18);
         },
         true},
        {"soft attack kept for defence", kInf, kInf, 1, true, false,
         [](UnitSlot* u, UnitSlot*) { gEquipTable[u->ownEquip].flags |= kEquipSoftDefenceOnly; }, false},
        {"soft attack kept for defence, defending", kInf, kInf, 1, false, false,
         [](UnitSlot* u, UnitSlot*) { gEquipTable[u->ownEquip].flags |= kEquipSoftDefenceOnly; }, true},
        {"no attack value against the type", kLorry, kInf, 1, true, false, nullptr, false},
        {"air defence at ground units", kAirDef, kInf, 1, true, false, nullptr, false},
        {"air defence at aircraft", kAirDef, kFighter, 1, true, false, nullptr, true},
        {"air defence at ships", kAirDef, kDestroyerE, 1, true, false,
         [](UnitSlot* u, UnitSlot*) { gEquipTable[u->ownEquip].attack[kTargetSea] = 4; }, false},
        {"infantry at aircraft", kInf, kFighter, 0, true, false,
         [](UnitSlot* u, UnitSlot*) { gEquipTable[u->ownEquip].attack[kTargetAir] = 3; }, false},
        {"a tank firing back at a level bomber", kTank, kLevelBomber, 0, false, false,
         [](UnitSlot* u, UnitSlot*) { gEquipTable[u->ownEquip].attack[kTargetAir] = 3; }, false},
        {"a fighter firing back at a level bomber", kFighter, kLevelBomber, 1, false, false, nullptr, true},
        {"no return fire at a long-range fort", kTank, kFort, 1, false, false,
         [](UnitSlot*, UnitSlot* t) { gEquipTable[t->ownEquip].gunRange = 2; }, false},
        {"no return fire at artillery", kTank, kArty, 1, false, false, nullptr, false},
        {"...but in a reaction", kTank, kArty, 1, false, true, nullptr, true},
        {"a tank at a submarine", kTank, kSub, 1, true, false, nullptr, false},
        {"a destroyer at a submarine", kDestroyerE, kSub, 1, true, false, nullptr, true},
        {"a tank at a submarine in port", kTank, kSub, 1, true, false,
         [](UnitSlot*, UnitSlot* t) { SetTerrain(t->x, t->y, kTerrainPort); }, true},
        {"infantry at a freighter in port", kInf, kFreighter, 1, true, false,
         [](UnitSlot* u, UnitSlot* t) {
             gEquipTable[u->ownEquip].attack[kTargetSea] = 0;
             SetTerrain(t->x, t->y, kTerrainPort);
         },
         true},
        {"a same-side unit", kTank, kInf, 1, true, false, [](UnitSlot* u, UnitSlot* t) { t->side = u->side; }, false},
    };
    for (const Case& c : cases) {
        ResetUnits();
        ResetLeaders();
        SetMap(12, 12);
        gWeather = 0;
        gSupplyRules = 1;
        uint8_t saved[kNumCombatEquip][4];
        uint32_t savedFlags[kNumCombatEquip];
        uint8_t savedRange[kNumCombatEquip];
        for (int i = 0; i < kNumCombatEquip; ++i) {
            std::memcpy(saved[i], gEquipTable[i].attack, 4);
            savedFlags[i] = gEquipTable[i].flags;
            savedRange[i] = gEquipTable[i].gunRange;
        }
        UnitSlot* u = Put(0, c.u, 4, 4);
        UnitSlot* t = Put(1, c.t, 4, 4 + c.range);
        if (c.setup) c.setup(u, t);
        EXPECT_EQ(CanUnitEngage(u, t, c.range, c.asAttacker, c.reaction, false), c.expected) << c.what;
        for (int i = 0; i < kNumCombatEquip; ++i) {
            std::memcpy(gEquipTable[i].attack, saved[i], 4);
            gEquipTable[i].flags = savedFlags[i];
            gEquipTable[i].gunRange = savedRange[i];
        }
    }
}

TEST_F(Engage, LineOfFireAtRangeTwo) {
    UnitSlot* gun = Put(0, kLongGun, 4, 4);
    UnitSlot* target = Put(1, kInf, 4, 6);
    EXPECT_TRUE(CanUnitEngage(gun, target, 2, true, false, false));
    SetTerrain(4, 5, kTerrainForest);
    EXPECT_FALSE(CanUnitEngage(gun, target, 2, true, false, false));
    EXPECT_TRUE(CanUnitEngage(gun, target, 2, false, false, false)) << "the test is for attacks only";
    SetTerrain(4, 5, kTerrainClear);
    // An enemy ground unit in between blocks too, an enemy aircraft does not.
    UnitSlot* between = Put(1, kInf, 4, 5);
    EXPECT_FALSE(CanUnitEngage(gun, target, 2, true, false, false));
    between->x = 9;
    Put(1, kFighter, 4, 5);
    EXPECT_TRUE(CanUnitEngage(gun, target, 2, true, false, false));

    // A target exactly between two directions: east of (2,2) at (4,2), with (3,1) and (3,2) in between.
    ResetUnits();
    gun = Put(0, kLongGun, 2, 2);
    target = Put(1, kInf, 4, 2);
    ASSERT_EQ(GetHexDistance(2, 2, 4, 2), 2);
    SetTerrain(3, 1, kTerrainCity);
    EXPECT_TRUE(CanUnitEngage(gun, target, 2, true, false, false)) << "one hex in between is clear";
    SetTerrain(3, 2, kTerrainMountain);
    EXPECT_FALSE(CanUnitEngage(gun, target, 2, true, false, false)) << "both block";
    SetTerrain(3, 1, kTerrainBocage);
    EXPECT_FALSE(CanFireOverHex(2, 2, 4, 2, 0));
    SetTerrain(3, 2, kTerrainHill);
    EXPECT_TRUE(CanFireOverHex(2, 2, 4, 2, 0));
}

class Values : public CombatFixture {
protected:
    struct V {
        int attA, defA, attB, defB;
        bool operator==(const V&) const = default;
    };
    V Compute(UnitSlot* a, UnitSlot* b, int range, bool reaction = false, bool close = false) {
        EXPECT_TRUE(SetupCombatant(0, a, false));
        EXPECT_TRUE(SetupCombatant(1, b, false));
        EXPECT_TRUE(ComputeCombatValues(0, 1, range, reaction, close));
        const Combatant& A = gCombatants[0];
        const Combatant& B = gCombatants[1];
        return V{A.attackValue, A.defence, B.attackValue, B.defence};
    }
};

TEST_F(Values, ModifiersOfAttackAndDefence) {
    struct Case {
        const char* what;
        uint16_t a, b;
        void (*setup)(UnitSlot* a, UnitSlot* b);
        bool reaction, close;
        V expected;
    } cases[] = {
        {"plain", kTank, kInf, nullptr, false, false, {9, 9, 3, 5}},
        {"levels raise attacks that are set and every defence", kTank, kInf,
         [](UnitSlot* a, UnitSlot* b) {
             a->level = 2;
             b->level = 1;
         },
         false, false, {11, 11, 4, 6}},
        {"the defender in a stream without road", kTank, kInf,
         [](UnitSlot*, UnitSlot* b) { SetTerrain(b->x, b->y, kTerrainStream); }, false, false, {13, 13, 3, 5}},
        {"...with a road", kTank, kInf,
         [](UnitSlot*, UnitSlot* b) {
             SetTerrain(b->x, b->y, kTerrainStream);
             gGameMap.hexes[b->y][b->x].roads = 1;
         },
         false, false, {9, 9, 3, 5}},
        {"reaction: the second slot fires first, the first uses its close defence", kTank, kInf, nullptr, true, false,
         {9, 4, 7, 9}},
        {"rain", kTank, kInf, [](UnitSlot*, UnitSlot*) { gWeather = 2; }, false, false, {9, 12, 3, 8}},
        {"entrenchment of the defender", kTank, kInf, [](UnitSlot*, UnitSlot* b) { b->entrenchLevel = 3; }, false,
         false, {9, 9, 3, 8}},
        {"...of the attacker that has not moved", kTank, kInf, [](UnitSlot* a, UnitSlot*) { a->entrenchLevel = 2; },
         false, false, {9, 11, 3, 5}},
        {"...not after moving", kTank, kInf,
         [](UnitSlot* a, UnitSlot*) {
             a->entrenchLevel = 2;
             a->flags |= kUnitMoveOver;
         },
         false, false, {9, 9, 3, 5}},
        {"an engineer ignores it", kTank, kInf,
         [](UnitSlot* a, UnitSlot* b) {
             b->entrenchLevel = 3;
             gEquipTable[a->ownEquip].flags |= kEquipEngineer;
         },
         false, false, {9, 9, 3, 5}},
        {"attacked twice this turn", kTank, kInf, [](UnitSlot*, UnitSlot* b) { b->timesAttacked = 2; }, false, false,
         {9, 9, 3, 1}},
        {"close combat in a city", kInf, kInf, [](UnitSlot*, UnitSlot* b) { SetTerrain(b->x, b->y, kTerrainCity); },
         false, true, {6, 7, 6, 7}},
        {"artillery as the defender", kTank, kArty, nullptr, false, false, {9, 12, 5, 3}},
        {"a neighbour with ability 20", kTank, kInf,
         [](UnitSlot* a, UnitSlot*) {
             UnitSlot* n = Put(0, kInf, a->x - 1, a->y);
             n->level = 3;
             GiveAbility(n, 20);
         },
         false, false, {12, 12, 3, 5}},
        {"ability 9 counts twice, ability 10 on the defender", kTank, kInf,
         [](UnitSlot* a, UnitSlot* b) {
             GiveAbility(a, 9);
             GiveAbility(b, 10);
         },
         false, false, {13, 11, 5, 9}},
    };
    for (const Case& c : cases) {
        ResetUnits();
        ResetLeaders();
        SetMap(12, 12);
        gWeather = 0;
        uint32_t flags = gEquipTable[c.a].flags;
        UnitSlot* a = Put(0, c.a, 5, 5);
        UnitSlot* b = Put(1, c.b, 5, 6);
        if (c.setup) c.setup(a, b);
        EXPECT_EQ(Compute(a, b, 1, c.reaction, c.close), c.expected) << c.what;
        gEquipTable[c.a].flags = flags;
    }
}

TEST_F(Values, AZeroAttackColumnNeverGrows) {
    UnitSlot* a = Put(0, kTank, 5, 5);
    UnitSlot* b = Put(1, kLorry, 5, 6);
    b->level = 4;
    GiveAbility(b, 10);
    V v = Compute(a, b, 1);
    EXPECT_EQ(v.attB, 0);
    EXPECT_EQ(v.defB, 1 + 4 + 2 + 2);
    // Neither can fire: no values.
    a->ammo = 0;
    ASSERT_TRUE(SetupCombatant(0, a, false));
    ASSERT_TRUE(SetupCombatant(1, b, false));
    EXPECT_FALSE(ComputeCombatValues(0, 1, 1, false, false));
}

TEST_F(Values, InitiativeOrderAndBonus) {
    // Equal initiative: no bonus and both fire together.
    UnitSlot* a = Put(0, kTank, 5, 5);
    UnitSlot* b = Put(1, kTank, 5, 6);
    V plain = Compute(a, b, 1);
    int32_t order = 2;
    ComputeInitiative(1, false, true, false, order);
    EXPECT_EQ(order, 2);
    EXPECT_EQ(gCombatants[0].initiative, gCombatants[1].initiative);
    EXPECT_EQ(gCombatants[0].attackValue, plain.attA);
    EXPECT_EQ(gCombatants[1].attackValue, plain.attB);

    // Earlier attacks on the defender this turn raise the attacker's initiative, and the quicker side gains.
    b->timesAttacked = 1;
    V again = Compute(a, b, 1);
    EXPECT_EQ(again.defB, plain.defB - 2);
    order = 2;
    ComputeInitiative(1, false, true, false, order);
    EXPECT_EQ(gCombatants[0].initiative, gCombatants[1].initiative + 1);
    EXPECT_EQ(gCombatants[0].attackValue, again.attA + 1);
    EXPECT_EQ(gCombatants[0].defence, again.defA + 4);
    EXPECT_EQ(order, 2);
    // With ability 12 the quicker side fires first.
    GiveAbility(a, 12);
    Compute(a, b, 1);
    order = 2;
    ComputeInitiative(1, false, true, false, order);
    EXPECT_EQ(order, 0);
}

TEST_F(Values, TerrainCapsAndDiceOfTheInitiative) {
    gEquipTable[kTank].initiative = 10;
    UnitSlot* a = Put(0, kTank, 5, 5);
    UnitSlot* b = Put(1, kInf, 5, 6);
    SetTerrain(5, 6, kTerrainCity);
    Compute(a, b, 1);
    int32_t order = 2;
    ComputeInitiative(1, false, true, false, order);
    // At range 1 a ground attacker's initiative is at most 8; the cap is the larger of the two hexes' caps
    // (99 in the open), so only a tank also standing in a city is held to 1.
    EXPECT_EQ(gCombatants[0].initiative, 8);
    EXPECT_EQ(gCombatants[1].initiative, 3);
    SetTerrain(5, 5, kTerrainCity);
    Compute(a, b, 1);
    order = 2;
    ComputeInitiative(1, false, true, false, order);
    EXPECT_EQ(gCombatants[0].initiative, 1);
    EXPECT_EQ(gCombatants[1].initiative, 1);

    // A real attack adds 1..3 to each, attacker first.
    int32_t seed = 4242;
    std::vector<int32_t> rolls = Rolls(seed, 3, 2);
    Compute(a, b, 1);
    ForceRandomSeed(seed);
    order = 2;
    ComputeInitiative(1, false, false, false, order);
    EXPECT_EQ(gCombatants[0].initiative, 1 + rolls[0]);
    EXPECT_EQ(gCombatants[1].initiative, 1 + rolls[1]);

    // A fixed order wins outright; artillery never contests.
    Compute(a, b, 1, true);
    order = 1;
    ComputeInitiative(1, true, true, false, order);
    EXPECT_EQ(gCombatants[1].initiative, 99);
    EXPECT_EQ(order, 1);
    UnitSlot* gun = Put(0, kArty, 5, 4);
    Compute(gun, b, 2);
    order = 2;
    ComputeInitiative(2, false, false, false, order);
    EXPECT_EQ(gCombatants[0].initiative, 0);
    EXPECT_EQ(gCombatants[1].initiative, 0);
}

TEST_F(Values, RuggedDefence) {
    UnitSlot* a = Put(0, kInf, 5, 5);
    UnitSlot* b = Put(1, kInf, 5, 6);
    b->entrenchLevel = 3;
    ASSERT_TRUE(SetupCombatant(0, a, false));
    ASSERT_TRUE(SetupCombatant(1, b, false));
    EXPECT_EQ(GetRuggedDefenceChance(0, 1), 15);
    EXPECT_FALSE(CheckRuggedDefence(0, 1, true, true));
    // A real attack rolls d100 against the chance.
    int32_t low = FindSeed(100, 1, [](const std::vector<int32_t>& r) { return r[0] <= 15; });
    int32_t high = FindSeed(100, 1, [](const std::vector<int32_t>& r) { return r[0] > 15; });
    ForceRandomSeed(low);
    EXPECT_TRUE(CheckRuggedDefence(0, 1, true, false));
    ForceRandomSeed(high);
    EXPECT_FALSE(CheckRuggedDefence(0, 1, true, false));
    EXPECT_FALSE(CheckRuggedDefence(0, 1, false, false));
    // Deeper in and with ability 1 the forecast counts on it.
    b->entrenchLevel = 5;
    GiveAbility(b, 1);
    ASSERT_TRUE(SetupCombatant(1, b, false));
    EXPECT_EQ(GetRuggedDefenceChance(0, 1), 50);
    EXPECT_TRUE(CheckRuggedDefence(0, 1, true, true));
    // The attacker's class factor divides; no entrenchment, no rugged defence.
    UnitSlot* tank = Put(0, kTank, 4, 6);
    ASSERT_TRUE(SetupCombatant(0, tank, false));
    EXPECT_EQ(GetRuggedDefenceChance(0, 1), 100);
    b->entrenchLevel = 0;
    ASSERT_TRUE(SetupCombatant(1, b, false));
    EXPECT_FALSE(CheckRuggedDefence(0, 1, true, true));
}

class Experience : public CombatFixture {};

TEST_F(Experience, LevelsAndSaturation) {
    struct Case {
        int16_t experience;
        uint8_t level;
        int32_t points;
        int16_t experienceAfter;
        uint8_t levelAfter;
        int promotions;
    } cases[] = {
        {299, 2, 1, 300, 3, 1}, {540, 5, 10, 550, 5, 0}, {0, 0, 250, 250, 2, 2},
        {32760, 5, 100, 32767, 5, 0}, {50, 0, 0, 50, 0, 0}, {50, 0, -20, 50, 0, 0},
    };
    // Every level gained is one chance of a leader: on the same dice, AddExperience leaves the unit and the
    // generator as that many promotion tries of its own do.
    struct Outcome {
        uint8_t leader, leaderChance;
        uint32_t dice;
        bool operator==(const Outcome&) const = default;
    };
    auto outcome = [](const UnitSlot* unit) {
        return Outcome{unit->leader, unit->leaderChance, SaveRandomState().state};
    };
    UnitSlot* u = Put(0, kInf, 5, 5);
    for (const Case& c : cases) {
        u->leader = 0;
        u->leaderChance = 0;
        u->experience = c.experience;
        u->level = c.level;
        ForceRandomSeed(4711);
        AddExperience(c.points, u);
        EXPECT_EQ(u->experience, c.experienceAfter);
        EXPECT_EQ(u->level, c.levelAfter);
        Outcome gained = outcome(u);
        ResetLeaders();
        u->leader = 0;
        u->leaderChance = 0;
        ForceRandomSeed(4711);
        for (int i = 0; i < c.promotions; ++i) TryPromoteLeader(u);
        EXPECT_TRUE(gained == outcome(u)) << c.experience << " + " << c.points;
        if (c.promotions > 0) {
            EXPECT_TRUE(u->leader != 0 || u->leaderChance > 0) << "a try that left no trace";
        }
        ResetLeaders();
    }
}

TEST_F(Experience, CampaignPromotionMarks) {
    UnitSlot* core = Put(0, kInf, 5, 5);
    UnitSlot* aux = Put(0, kInf, 6, 5);
    aux->flags |= kUnitAuxiliary;
    gCampaignState = CampaignState{};
    gInCampaign = 1;
    gCampaignIx = 3;
    AddExperience(210, core);
    AddExperience(210, aux);
    gInCampaign = 0;
    EXPECT_EQ(gCampaignState.promotionMarks[5 * core->slot + 0], 4);
    EXPECT_EQ(gCampaignState.promotionMarks[5 * core->slot + 1], 4);
    EXPECT_EQ(gCampaignState.promotionMarks[5 * core->slot + 2], 0);
    EXPECT_EQ(gCampaignState.promotionMarks[5 * aux->slot + 0], 0);
}

class Capture : public CombatFixture {};

TEST_F(Capture, PrestigeForTheFirstCaptureOnly) {
    struct Case {
        const char* what;
        uint16_t terrain;
        uint32_t extraBits;
        int ability;
        int percent;
        int prestige;
    } cases[] = {
        {"plain hex", kTerrainClear, 0, 0, 100, 40},
        {"supply source and victory hex", kTerrainCity, (1u << 9) | (1u << kHexVictoryAlliedShift), 0, 100, 160},
        {"...with ability 16", kTerrainCity, (1u << 9) | (1u << kHexVictoryAlliedShift), 16, 100, 320},
        {"...at 75 percent", kTerrainCity, (1u << 9) | (1u << kHexVictoryAlliedShift), 0, 75, 120},
        {"airfield", kTerrainAirfield, 0, 0, 100, 40},
        {"airfield and supply", kTerrainAirfield, 1u << 9, 0, 100, 120},
        {"a port becomes a supply source", kTerrainPort, 0, 0, 100, 80},
    };
    for (const Case& c : cases) {
        ResetUnits();
        ResetLeaders();
        gPrestige[0] = 5;
        gPrestigePercent[0] = c.percent;
        gMoveUndo = MoveUndo{};
        UnitSlot* u = Put(0, kInf, 5, 5);
        u->nation = 8;
        if (c.ability) GiveAbility(u, static_cast<uint8_t>(c.ability));
        SetTerrain(5, 5, c.terrain);
        ScenarioHex& hex = *GetScenarioHex(5, 5);
        hex.bits = (2u << kHexOwnerShift) | 10u | c.extraBits;
        hex.name = 7;
        uint32_t before = hex.bits;
        ASSERT_TRUE(CaptureHex(u)) << c.what;
        EXPECT_EQ(HexOwner(hex.bits), 1) << c.what;
        EXPECT_EQ(HexNation(hex.bits), 8) << c.what;
        EXPECT_TRUE(hex.bits & kHexCaptured) << c.what;
        EXPECT_EQ(gPrestige[0], 5 + c.prestige) << c.what;
        EXPECT_EQ(gMoveUndo.captured, 1) << c.what;
        EXPECT_EQ(gMoveUndo.capturedX, 5);
        EXPECT_EQ(gMoveUndo.capturedY, 5);
        EXPECT_EQ(gMoveUndo.capturePrestige, c.prestige) << c.what;
        EXPECT_EQ(GetU32LE(gMoveUndo.capturedHex), before) << c.what;
        EXPECT_EQ(GetU16LE(gMoveUndo.capturedHex + 4), 7) << c.what;
        if (c.terrain == kTerrainPort) {
            EXPECT_TRUE(IsSupplySourceHex(5, 5, 0));
        }
        // Taken back and taken again: no prestige the second time.
        hex.bits = (hex.bits & ~kHexOwnerMask) | (2u << kHexOwnerShift);
        ASSERT_TRUE(CaptureHex(u));
        EXPECT_EQ(gPrestige[0], 5 + c.prestige) << c.what;
        EXPECT_EQ(gMoveUndo.capturePrestige, 0) << c.what;
    }
    gPrestigePercent[0] = 100;
}

TEST_F(Capture, WhoCannotTakeAHex) {
    GetScenarioHex(5, 5)->bits = 2u << kHexOwnerShift;
    UnitSlot* lorry = Put(0, kLorry, 5, 5);
    EXPECT_FALSE(CaptureHex(lorry)) << "a truck never captures";
    UnitSlot* gun = Put(0, kArty, 5, 5);
    EXPECT_FALSE(CaptureHex(gun)) << "artillery does not";
    UnitSlot* inf = Put(0, kInf, 5, 5);
    inf->carrierTransport = kFreighter;
    inf->equipInUse = kFreighter;
    RelinkUnitEquipment(*inf);
    EXPECT_FALSE(CaptureHex(inf)) << "embarked";
    UnitSlot* tank = Put(0, kTank, 5, 5);
    GetScenarioHex(5, 5)->bits = 1u << kHexOwnerShift;
    EXPECT_FALSE(CaptureHex(tank)) << "own hex";
    GetScenarioHex(5, 5)->bits = 0;
    EXPECT_FALSE(CaptureHex(tank)) << "no owner";
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_EQ(gMoveUndo.captured, 0);
}

class AfterAttack : public CombatFixture {};

TEST_F(AfterAttack, AbilityThirtyTwoGivesOneMoreAttack) {
    UnitSlot* a = Put(0, kTank, 5, 5);
    GiveAbility(a, 32);
    gActiveUnit = a->slot;
    gNewEnemySeen = 1;
    ASSERT_TRUE(SetupCombatant(0, a, false));
    ApplyAfterAttackFlags(false);
    UnitSlot& copy = gCombatants[0].unit;
    EXPECT_TRUE(copy.flags & kUnitExtraAttackUsed);
    EXPECT_TRUE(copy.flags & kUnitMayAttack);
    EXPECT_FALSE(copy.flags & kUnitAttacked);
    EXPECT_EQ(gNewEnemySeen, 0);
    ApplyAfterAttackFlags(false);
    EXPECT_TRUE(copy.flags & kUnitAttacked);
    EXPECT_FALSE(copy.flags & kUnitMayAttack);
    // After its movement is over, an attack finishes the unit; a forecast changes nothing.
    copy.flags = kUnitMoveOver | kUnitMayMove | kUnitMayAttack | kUnitExtraAttackUsed;
    ApplyAfterAttackFlags(true);
    EXPECT_EQ(copy.flags, kUnitMoveOver | kUnitMayMove | kUnitMayAttack | kUnitExtraAttackUsed);
    ApplyAfterAttackFlags(false);
    EXPECT_TRUE(copy.flags & kUnitFinished);
    EXPECT_FALSE(copy.flags & kUnitMayMove);
}

}  // namespace
