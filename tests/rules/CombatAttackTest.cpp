// Whole attacks: pinned-seed results for an overrun, close combat, support fire and reaction fire; the forecast's
// promise to change nothing; the write-back; the messages an attack sends; and attacks replayed from their
// messages on a second copy of the game.
#include "support/ReplayCapture.h"
#include "CombatFixture.h"

#include "engine/Object.h"

#include <cstring>

namespace {
using namespace combat_fixture;

// The fields an attack changes, in one line.
std::string Summary(const UnitSlot* u) {
    char text[160];
    std::snprintf(text, sizeof text, "s%d q%d e%d l%d n%d @%d,%d st%d f%X a%d t%d", u->strength, u->suppression,
                  u->experience, u->level, u->entrenchLevel, u->x, u->y, u->state, u->flags, u->ammo,
                  u->timesAttacked);
    return text;
}

class Attack : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        gRecording = 1;
        ClearCapturedMessages();
    }

    static std::vector<AttackPayload> RecordedAttacks() {
        std::vector<AttackPayload> out;
        for (const CapturedMessage& m : ReplayRecords()) {
            if (m.type != kMsgAttackUnit || m.payload.size() != kMessageTypes[kMsgAttackUnit].size) continue;
            AttackPayload p{};
            ReadPayload(m.payload.data(), m.payload.size(), p);
            out.push_back(p);
        }
        return out;
    }
    static int RecordedOfType(int32_t type) {
        int n = 0;
        for (const CapturedMessage& m : ReplayRecords()) n += m.type == type;
        return n;
    }
    // The next draw of the game's generator, without moving it.
    static int32_t PeekDraw() {
        RandomState s = SaveRandomState();
        int32_t r = RandomBelow(32768);
        RestoreRandomState(s);
        return r;
    }
    static int32_t FirstDrawOf(int32_t seed) {
        RandomState s = SaveRandomState();
        ForceRandomSeed(seed);
        int32_t r = RandomBelow(32768);
        RestoreRandomState(s);
        return r;
    }
    // An attack as the executor of ATTACK_UNIT runs it: seeded, from a message.
    static bool Replayed(UnitSlot* a, UnitSlot* d, int32_t range, bool reaction, int32_t seed) {
        ForceRandomSeed(seed);
        return AttackUnit(a, d, range, reaction, false, true, true);
    }
};

TEST_F(Attack, OverrunRollsOverAWeakDefender) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* inf = Put(1, kInf, 5, 6);
    inf->strength = 2;
    gActiveUnit = tank->slot;
    // The generator already stands at the attack's seed, some draws on: the attack restarts it all the same.
    ForceRandomSeed(GetTimeSeed());
    RandomBelow(10);
    RandomBelow(10);
    ASSERT_TRUE(AttackUnit(tank, inf, 1, false, false, true, false));

    std::vector<AttackPayload> sent = RecordedAttacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].seed, gRandomSeed);
    EXPECT_EQ(sent[0].range, 1);
    EXPECT_EQ(sent[0].show, 1);
    // No dice were rolled for the attack itself.
    EXPECT_EQ(PeekDraw(), FirstDrawOf(sent[0].seed));

    EXPECT_EQ(inf->state, kUnitStateFree);
    EXPECT_EQ(Tallies(), "0 kills 3=1; 1 losses 3=1; ");
    // The tank may move on and attack again; the forecast's shot stays charged.
    EXPECT_TRUE(tank->flags & kUnitMoveState);
    EXPECT_TRUE(tank->flags & kUnitMayAttack);
    EXPECT_FALSE(tank->flags & kUnitAttacked);
    EXPECT_EQ(Summary(tank), "s10 q0 e2 l0 n0 @5,5 st2 fE000 a14 t0");
    EXPECT_TRUE(Printed(1, "T306"));
    EXPECT_TRUE(Printed(3, "T214=2, T213=0"));
    EXPECT_EQ(gNewEnemySeen, 0);

    // A defender that the forecast does not wipe out is fought.
    UnitSlot* strong = Put(1, kInf, 6, 5);
    ClearCapturedMessages();
    ASSERT_TRUE(AttackUnit(tank, strong, 1, false, false, false, false));
    EXPECT_EQ(strong->state, kUnitStateOnMap);
    EXPECT_TRUE(tank->flags & kUnitAttacked);
    EXPECT_FALSE(tank->flags & kUnitMayAttack);
    EXPECT_NE(PeekDraw(), FirstDrawOf(RecordedAttacks().at(0).seed));
}

TEST_F(Attack, AttacksInTheSameSecondRollFromDifferentSeeds) {
    UnitSlot* a = Put(0, kTank, 5, 5);
    UnitSlot* b = Put(0, kTank, 7, 5);
    UnitSlot* d = Put(1, kInf, 6, 5);
    ASSERT_TRUE(AttackUnit(a, d, 1, false, false, false, false));
    ASSERT_TRUE(AttackUnit(b, d, 1, false, false, false, false));
    std::vector<AttackPayload> sent = RecordedAttacks();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_NE(sent[0].seed, sent[1].seed);
}

TEST_F(Attack, CloseCombatInACity) {
    UnitSlot* a = Put(0, kInf, 5, 5);
    UnitSlot* d = Put(1, kInf, 5, 6);
    SetTerrain(5, 6, kTerrainCity);
    d->entrenchLevel = 4;
    ASSERT_TRUE(Replayed(a, d, 1, false, 1234));
    EXPECT_TRUE(Printed(2, "T199"));
    EXPECT_EQ(RecordedAttacks().size(), 0u) << "an attack from a message sends nothing";
    // Close combat takes two levels of entrenchment (4 -> 2).
    EXPECT_EQ(Summary(a), "s4 q0 e27 l0 n0 @5,5 st2 f4040 a18 t0");
    EXPECT_EQ(Summary(d), "s9 q0 e38 l0 n2 @5,6 st2 f6000 a18 t1");
    // Both fired together (no rugged defence this time); the losses came after both had rolled.
    EXPECT_FALSE(Printed(2, "T212"));
    EXPECT_EQ(Lines(1).back(), "T214=6, T213=4");
    EXPECT_EQ(Lines(3).back(), "T214=1, T213=0");
    EXPECT_EQ(PeekDraw(), 31167);
}

TEST_F(Attack, InterceptorFiresOnceAndAgainWithAbilitySeven) {
    UnitSlot* bomber = Put(0, kTacBomber, 5, 6);
    UnitSlot* target = Put(1, kInf, 5, 6);
    UnitSlot* fighter = Put(1, kFighter, 5, 7);
    ASSERT_TRUE(Replayed(bomber, target, 0, false, 99));
    EXPECT_TRUE(Printed(2, "T202"));
    EXPECT_TRUE(fighter->flags & kUnitFiredSupport);
    EXPECT_EQ(fighter->ammo, 14);
    // The interception left the bomber nothing to fire with: the attack ended there (text 206).
    EXPECT_EQ(Summary(bomber), "s5 q0 e10 l0 n0 @5,6 st2 f4040 a12 t0");
    EXPECT_EQ(Summary(fighter), "s10 q0 e5 l0 n0 @5,7 st2 f6080 a14 t0");
    EXPECT_EQ(Summary(target), "s10 q0 e0 l0 n0 @5,6 st2 f6000 a20 t0");
    EXPECT_TRUE(Printed(2, "T206"));

    // Having fired, it does not intercept the next bomber this turn.
    UnitSlot* next = Put(0, kTacBomber, 6, 6);
    next->x = 5;
    ClearStubCalls();
    ASSERT_TRUE(Replayed(next, target, 0, false, 5));
    EXPECT_FALSE(Printed(2, "T202"));
    EXPECT_EQ(fighter->ammo, 14);
}

TEST_F(Attack, InterceptorWithAbilitySevenInterceptsAgain) {
    UnitSlot* target = Put(1, kInf, 5, 6);
    UnitSlot* fighter = Put(1, kFighter, 5, 7);
    GiveAbility(fighter, 7);
    for (int round = 0; round < 2; ++round) {
        UnitSlot* bomber = Put(0, kTacBomber, 5, 6);
        ClearStubCalls();
        ASSERT_TRUE(Replayed(bomber, target, 0, false, 5 + round));
        EXPECT_TRUE(Printed(2, "T202")) << "round " << round;
        EXPECT_FALSE(fighter->flags & kUnitFiredSupport);
    }
    EXPECT_EQ(fighter->ammo, 12);
    // No interception of a fighter, nor by a fighter that cannot be seen... in a real attack every one counts.
    UnitSlot* escort = Put(0, kFighter, 5, 6);
    ClearStubCalls();
    ASSERT_TRUE(Replayed(escort, target, 0, false, 9));
    EXPECT_FALSE(Printed(2, "T202"));
}

TEST_F(Attack, AntiAircraftFireGathersLossesOfAllGuns) {
    // Two flak next to the target and an air defence unit three hexes away with range 3.
    UnitSlot* bomber = Put(0, kTacBomber, 5, 6);
    UnitSlot* target = Put(1, kInf, 5, 6);
    UnitSlot* flakA = Put(1, kFlak, 5, 7);
    UnitSlot* flakB = Put(1, kFlak, 5, 5);
    UnitSlot* airDef = Put(1, kAirDef, 5, 9);
    for (UnitSlot* gun : {flakA, flakB, airDef}) gun->strength = 3;
    ASSERT_EQ(GetHexDistance(5, 9, 5, 6), 3);
    ASSERT_TRUE(Replayed(bomber, target, 0, false, 321));
    for (UnitSlot* gun : {flakA, flakB, airDef}) EXPECT_EQ(gun->ammo, 14) << "each gun fired once";
    EXPECT_EQ(CountCalls("PrintInBox 2 T203"), 1) << "one line for the step";
    EXPECT_EQ(Summary(bomber), "s5 q0 e16 l0 n0 @5,6 st2 f4040 a10 t0");
    // A tactical bomber's suppression lasts beyond the combat.
    EXPECT_EQ(Summary(target), "s7 q1 e6 l0 n0 @5,6 st2 f6000 a20 t1");
    // An air defence unit four hexes away does not reach.
    airDef->y = 10;
    airDef->ammo = 16;
    UnitSlot* next = Put(0, kTacBomber, 5, 6);
    ASSERT_TRUE(Replayed(next, target, 0, false, 321));
    EXPECT_EQ(airDef->ammo, 16);
}

TEST_F(Attack, ArtilleryFiresBeforeTheAttack) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* target = Put(1, kInf, 5, 6);
    UnitSlot* near = Put(1, kArty, 5, 7);  // next to the defender: full strength
    UnitSlot* far = Put(1, kArty, 6, 8);   // two from the defender: half
    ASSERT_EQ(GetHexDistance(6, 8, 5, 5), 3);
    ASSERT_EQ(GetHexDistance(6, 8, 5, 6), 2);
    ASSERT_TRUE(Replayed(tank, target, 1, false, 777));
    for (UnitSlot* gun : {near, far}) {
        EXPECT_EQ(gun->ammo, 10);
        EXPECT_TRUE(gun->flags & kUnitSpotted);
        EXPECT_TRUE(GetScenarioHex(gun->x, gun->y)->bits & (1u << (kHexSpottedBit + 0)));
    }
    EXPECT_TRUE(Printed(3, "T205")) << "the last gun to fire stood away from the defender";
    EXPECT_EQ(Summary(tank), "s9 q0 e8 l0 n0 @5,5 st2 f4040 a14 t0");
    EXPECT_EQ(Summary(target), "s7 q0 e6 l0 n0 @5,6 st2 f6000 a18 t1");
}

TEST_F(Attack, ForecastCountsOnlyTheArtilleryTheAttackerHasSeen) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* target = Put(1, kInf, 5, 6);
    UnitSlot* gun = Put(1, kArty, 5, 7);
    gFogOfWar = 1;
    ASSERT_TRUE(AttackUnit(tank, target, 1, false, true, false, false));
    int hiddenLoss = 10 - gCombatants[0].strength;
    int hiddenSuppression = 10 - gCombatants[0].numOnline;
    gun->flags |= kUnitSpotted;
    ASSERT_TRUE(AttackUnit(tank, target, 1, false, true, false, false));
    int seenLoss = 10 - gCombatants[0].strength;
    EXPECT_GT(seenLoss + (10 - gCombatants[0].numOnline), hiddenLoss + hiddenSuppression);
    gFogOfWar = 0;
    gun->flags &= ~kUnitSpotted;
    ASSERT_TRUE(AttackUnit(tank, target, 1, false, true, false, false));
    EXPECT_EQ(10 - gCombatants[0].strength, seenLoss) << "without fog every gun counts";
}

TEST_F(Attack, ReactionFireStopsOnceTheMoverIsGone) {
    UnitSlot* mover = Put(0, kInf, 5, 5);
    UnitSlot* first = Put(1, kTank, 5, 6);
    UnitSlot* second = Put(1, kTank, 8, 5);  // out of reach
    GiveAbility(first, 31);
    GiveAbility(second, 31);
    gActiveUnit = mover->slot;
    DoReactionFire(mover);
    std::vector<AttackPayload> sent = RecordedAttacks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].attackerPlayer, 0);
    EXPECT_EQ(sent[0].defenderPlayer, 1);
    EXPECT_EQ(sent[0].defenderSlot, first->slot);
    EXPECT_EQ(sent[0].reactionFire, 1);
    EXPECT_EQ(sent[0].range, 0);
    EXPECT_TRUE(Printed(2, "T413"));
    EXPECT_TRUE(first->flags & kUnitFiredSupport);
    EXPECT_TRUE(mover->flags & kUnitAttacked) << "the mover counts as having attacked";
    EXPECT_EQ(Summary(second), "s10 q0 e0 l0 n0 @8,5 st2 f6000 a16 t0");

    // The same shot with a pinned seed, as every peer plays it: the reacting tank fires first.
    ResetUnits();
    mover = Put(0, kInf, 5, 5);
    first = Put(1, kTank, 5, 6);
    GiveAbility(first, 31);
    ClearStubCalls();
    ASSERT_TRUE(Replayed(mover, first, 0, true, 2468));
    // With the pinned seed the outcome shows that the reacting tank fired first.
    EXPECT_EQ(Summary(mover), "s3 q0 e14 l0 n0 @5,5 st2 f4040 a18 t0");
    EXPECT_EQ(Summary(first), "s10 q0 e14 l0 n0 @5,6 st2 f6080 a14 t1") << "marked as fired by the attack itself";

    // A weak mover destroyed by the first shot draws no second one.
    ResetUnits();
    ClearCapturedMessages();
    mover = Put(0, kInf, 5, 5);
    mover->strength = 1;
    first = Put(1, kTank, 5, 6);
    second = Put(1, kTank, 6, 5);
    gEquipTable[kTank].attack[kTargetSoft] = 40;
    GiveAbility(first, 31);
    GiveAbility(second, 31);
    DoReactionFire(mover);
    gEquipTable[kTank].attack[kTargetSoft] = 9;
    EXPECT_EQ(mover->state, kUnitStateFree);
    EXPECT_EQ(RecordedAttacks().size(), 1u);
    EXPECT_FALSE(second->flags & kUnitFiredSupport);

    // Units without the ability, air movers and units that fired already do not react.
    ResetUnits();
    ClearCapturedMessages();
    mover = Put(0, kInf, 5, 5);
    first = Put(1, kTank, 5, 6);
    DoReactionFire(mover);
    GiveAbility(first, 31);
    first->flags |= kUnitFiredSupport;
    DoReactionFire(mover);
    first->flags &= ~kUnitFiredSupport;
    UnitSlot* plane = Put(0, kFighter, 5, 7);
    DoReactionFire(plane);
    EXPECT_EQ(RecordedAttacks().size(), 0u);
}

// Everything a forecast could touch, byte for byte.
struct World {
    std::vector<uint8_t> units, grid, hexes;
    uint16_t prestige[4];
    RandomState random;
    size_t records;

    static World Take() {
        World w;
        w.units.resize(kNumPlayers * kUnitsPerPlayer * kUnitSlotSize);
        for (int p = 0; p < kNumPlayers; ++p)
            for (int s = 0; s < kUnitsPerPlayer; ++s)
                WriteUnitSlot(gUnits[p][s], w.units.data() + (p * kUnitsPerPlayer + s) * kUnitSlotSize);
        const uint8_t* g = reinterpret_cast<const uint8_t*>(gMoveGrid);
        w.grid.assign(g, g + sizeof gMoveGrid);
        for (auto& row : gScenario.hexes)
            for (const ScenarioHex& h : row)
                for (int i = 0; i < 4; ++i) w.hexes.push_back(static_cast<uint8_t>(h.bits >> (8 * i)));
        std::memcpy(w.prestige, gPrestige, sizeof w.prestige);
        w.random = SaveRandomState();
        w.records = ReplayRecords().size();
        return w;
    }
    bool operator==(const World& o) const {
        return units == o.units && grid == o.grid && hexes == o.hexes &&
               std::memcmp(prestige, o.prestige, sizeof prestige) == 0 && random.state == o.random.state &&
               random.seed == o.random.seed && records == o.records;
    }
};

TEST_F(Attack, ForecastLeavesUnitsGridAndDiceUntouched) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* weak = Put(1, kInf, 5, 6);
    weak->strength = 1;
    UnitSlot* riders = Put(1, kInf, 6, 5);
    riders->organicTransport = kLorry;
    riders->equipInUse = kLorry;
    RelinkUnitEquipment(*riders);
    UnitSlot* dug = Put(1, kInf, 4, 5);
    dug->entrenchLevel = 5;
    UnitSlot* grunt = Put(0, kInf, 4, 4);
    UnitSlot* ship = Put(1, kFreighter, 8, 8);
    SetTerrain(8, 8, kTerrainPort);
    for (uint8_t dir = 0; dir < 8; ++dir) {
        int16_t x = 8, y = 8;
        if (StepToNeighbourHex(dir, x, y)) SetTerrain(x, y, kTerrainClear);  // nowhere for the ship to go
    }
    UnitSlot* shore = Put(0, kInf, 8, 7);
    UnitSlot* sub = Put(1, kSub, 2, 8);
    SetTerrain(2, 8, kTerrainOcean);
    UnitSlot* hunter = Put(0, kTacBomber, 2, 8);
    Put(1, kArty, 5, 8);
    gWeather = 1;
    ForceRandomSeed(2024);
    RandomBelow(100);
    ClearStubCalls();
    World before = World::Take();

    struct Forecast {
        UnitSlot *a, *d;
        int range;
    } forecasts[] = {{tank, weak, 1}, {tank, riders, 1}, {grunt, dug, 1}, {shore, ship, 1}, {hunter, sub, 0}};
    for (const Forecast& f : forecasts) {
        ASSERT_TRUE(AttackUnit(f.a, f.d, f.range, false, true, true, false));
        EXPECT_TRUE(World::Take() == before);
    }
    EXPECT_EQ(gCombatants[1].unit.player, sub->player);
    EXPECT_FALSE(CalledWithPrefix("SetUnitEquipmentSlot"));
    EXPECT_EQ(Tallies(), "");
    EXPECT_FALSE(CalledWithPrefix("WaitSeconds"));
    // A forecast writes no combat lines (the status line may show the units it weighs).
    for (int box : {1, 2, 3}) EXPECT_TRUE(Lines(box).empty()) << "box " << box;
    EXPECT_EQ(riders->equipInUse, kLorry);
    // The ship's loss shows in the forecast's copy only.
    ASSERT_TRUE(AttackUnit(shore, ship, 1, false, true, false, false));
    EXPECT_EQ(gCombatants[1].strength, 0);
    EXPECT_EQ(ship->state, kUnitStateOnMap);
    // The entrenched defender's rugged defence possibility is noted for the computer opponent.
    ASSERT_TRUE(AttackUnit(grunt, dug, 1, false, true, false, false));
    EXPECT_EQ(gRuggedDefencePossible, 1);
    ASSERT_TRUE(AttackUnit(tank, weak, 1, false, true, false, false));
    EXPECT_EQ(gRuggedDefencePossible, 0);
}

TEST_F(Attack, AttackerKilledBySupportFireStaysRemoved) {
    UnitSlot* attacker = Put(0, kInf, 5, 5);
    attacker->strength = 1;
    UnitSlot* target = Put(1, kInf, 5, 6);
    Put(1, kArty, 5, 7);
    Put(1, kArty, 4, 7);
    gEquipTable[kArty].attack[kTargetSoft] = 40;
    ASSERT_TRUE(Replayed(attacker, target, 1, false, 11));
    gEquipTable[kArty].attack[kTargetSoft] = 8;
    EXPECT_EQ(attacker->state, kUnitStateFree);
    EXPECT_EQ(attacker->displayObject, -1);
    EXPECT_EQ(CountSideUnitsOnMap(0), 0);
    EXPECT_TRUE(Printed(2, "T206"));
    EXPECT_EQ(target->timesAttacked, 0) << "the attack itself never happened";
}

TEST_F(Attack, RetreatedDefenderStaysWhereItWent) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* target = Put(1, kInf, 5, 6);
    target->suppression = 10;  // nothing fires back
    ASSERT_TRUE(Replayed(tank, target, 1, false, 42));
    ASSERT_EQ(target->state, kUnitStateOnMap);
    EXPECT_NE(target->x * 100 + target->y, 506);
    EXPECT_EQ(GetHexDistance(target->x, target->y, 5, 6), 1);
    EXPECT_EQ(Summary(target), "s2 q10 e16 l0 n0 @5,7 st2 f6000 a20 t1");
    EXPECT_EQ(target->ammo, 20) << "nothing online, nothing fired";
}

TEST_F(Attack, DismountIsSentOnlyByTheActingMachine) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* riders = Put(1, kInf, 5, 6);
    riders->organicTransport = kLorry;
    riders->equipInUse = kLorry;
    RelinkUnitEquipment(*riders);
    ASSERT_TRUE(Replayed(tank, riders, 1, false, 8));
    EXPECT_EQ(riders->equipInUse, kInf);
    EXPECT_EQ(RecordedOfType(kMsgChangeMount), 0);

    riders->equipInUse = kLorry;
    RelinkUnitEquipment(*riders);
    tank->flags = kUnitMayAttack | kUnitMayMove;
    ASSERT_TRUE(AttackUnit(tank, riders, 1, false, false, false, false));
    EXPECT_EQ(riders->equipInUse, kInf);
    EXPECT_EQ(RecordedOfType(kMsgChangeMount), 1);
    // In reaction fire the riders stay mounted.
    riders->equipInUse = kLorry;
    RelinkUnitEquipment(*riders);
    GiveAbility(riders, 31);
    ClearStubCalls();
    AttackUnit(tank, riders, 0, true, true, false, false);
    EXPECT_FALSE(CalledWithPrefix("SetUnitEquipmentSlot"));
}

TEST_F(Attack, RefusedAttacksAndSpecialCases) {
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* target = Put(1, kInf, 5, 8);
    EXPECT_FALSE(AttackUnit(tank, target, 3, false, true, false, false)) << "beyond range + 1";
    target->state = kUnitStateReserve;
    EXPECT_FALSE(AttackUnit(tank, target, 1, false, true, false, false));
    EXPECT_FALSE(AttackUnit(tank, nullptr, 1, false, false, false, false));

    // A submarine gets away from an air attack on a 1 in 4 and from anything else on a 1 in 2.
    UnitSlot* sub = Put(1, kSub, 2, 8);
    SetTerrain(2, 8, kTerrainOcean);
    UnitSlot* bomber = Put(0, kTacBomber, 2, 8);
    int32_t evade = FindSeed(4, 1, [](const std::vector<int32_t>& r) { return r[0] == 1; });
    int32_t stay = FindSeed(4, 1, [](const std::vector<int32_t>& r) { return r[0] != 1; });
    ASSERT_TRUE(Replayed(bomber, sub, 0, false, evade));
    EXPECT_TRUE(Printed(2, "T210"));
    EXPECT_EQ(sub->timesAttacked, 0);
    EXPECT_TRUE(bomber->flags & kUnitAttacked);
    bomber->flags = kUnitMayAttack;
    ClearStubCalls();
    ASSERT_TRUE(Replayed(bomber, sub, 0, false, stay));
    EXPECT_FALSE(Printed(2, "T210"));
    EXPECT_EQ(sub->timesAttacked, 1);

    // A ship in port with open water next to it escapes the attack, which still counts as made.
    UnitSlot* ship = Put(1, kFreighter, 8, 8);
    SetTerrain(8, 8, kTerrainPort);
    SetTerrain(8, 9, kTerrainOcean);
    UnitSlot* shore = Put(0, kInf, 8, 7);
    ASSERT_TRUE(Replayed(shore, ship, 1, false, 3));
    EXPECT_TRUE(Printed(3, "T208"));
    EXPECT_EQ(ship->state, kUnitStateOnMap);
    EXPECT_EQ(ship->x * 100 + ship->y, 808);
    EXPECT_EQ(ship->strength, 10);
    EXPECT_TRUE(shore->flags & kUnitAttacked);
    // ...and is lost with only land around it.
    SetTerrain(8, 9, kTerrainClear);
    UnitSlot* shore2 = Put(0, kInf, 8, 7);
    ClearStubCalls();
    ASSERT_TRUE(Replayed(shore2, ship, 1, false, 3));
    EXPECT_TRUE(Printed(3, "T209"));
    EXPECT_EQ(ship->state, kUnitStateFree);
    EXPECT_EQ(Tallies(), "");  // a ship counts in no category
}

// The game's whole state as far as attacks reach it.
struct Saved {
    UnitSlot units[kNumPlayers][kUnitsPerPlayer];
    DisplayObject objects[kNumDisplayObjects];
    ScenarioHeader scenario;
    uint16_t prestige[4];
    Leader leaders[4][kLeadersPerPlayer];
    MoveUndo undo;
    RandomState random;

    void Take() {
        std::memcpy(units, gUnits, sizeof units);
        std::memcpy(objects, gObjects, sizeof objects);
        scenario = gScenario;
        std::memcpy(prestige, gPrestige, sizeof prestige);
        std::memcpy(leaders, gLeaders, sizeof leaders);
        undo = gMoveUndo;
        random = SaveRandomState();
    }
    void Put() const {
        std::memcpy(gUnits, units, sizeof units);
        std::memcpy(gObjects, objects, sizeof objects);
        gScenario = scenario;
        std::memcpy(gPrestige, prestige, sizeof prestige);
        std::memcpy(gLeaders, leaders, sizeof leaders);
        gMoveUndo = undo;
        RestoreRandomState(random);
        RebuildOccupancyMap();
    }
};

std::vector<uint8_t> StateBytes() {
    std::vector<uint8_t> out(kNumPlayers * kUnitsPerPlayer * kUnitSlotSize);
    for (int p = 0; p < kNumPlayers; ++p)
        for (int s = 0; s < kUnitsPerPlayer; ++s)
            WriteUnitSlot(gUnits[p][s], out.data() + (p * kUnitsPerPlayer + s) * kUnitSlotSize);
    // Facings are the sprites' business: the acting machine turns units toward each other before reaction fire.
    // The spotted flag follows what this machine's viewing side sees of the sprites, so it is not compared either.
    for (size_t u = 0; u < kNumPlayers * kUnitsPerPlayer; ++u) {
        out[u * kUnitSlotSize + unitslot_offsets::kFacing] = 0;
        out[u * kUnitSlotSize + unitslot_offsets::kFacing + 1] = 0;
        out[u * kUnitSlotSize + unitslot_offsets::kFlags] &= static_cast<uint8_t>(~kUnitSpotted);
    }
    for (auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row)
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(h.bits >> (8 * i)));
    for (uint16_t p : gPrestige) {
        out.push_back(static_cast<uint8_t>(p));
        out.push_back(static_cast<uint8_t>(p >> 8));
    }
    RandomState r = SaveRandomState();
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(r.state >> (8 * i)));
    return out;
}

TEST_F(Attack, ReplayedAttacksAgreeByteForByte) {
    // A small battle: close combat in a city, an overrun, support fire, a retreat, reaction fire, air attacks.
    UnitSlot* inf = Put(0, kInf, 3, 3);
    UnitSlot* tank = Put(0, kTank, 6, 4);
    UnitSlot* bomber = Put(0, kTacBomber, 8, 6);
    UnitSlot* mover = Put(0, kInf, 9, 2);
    UnitSlot* cityInf = Put(1, kInf, 3, 4);
    SetTerrain(3, 4, kTerrainCity);
    cityInf->entrenchLevel = 3;
    UnitSlot* weak = Put(1, kInf, 6, 5);
    weak->strength = 2;
    UnitSlot* shaken = Put(1, kInf, 7, 4);
    shaken->suppression = 8;
    UnitSlot* ground = Put(1, kInf, 8, 6);
    Put(1, kFlak, 8, 7);
    Put(1, kArty, 5, 6);
    Put(1, kFighter, 9, 6);
    UnitSlot* reactor = Put(1, kTank, 9, 3);
    GiveAbility(reactor, 31);
    GetScenarioHex(7, 5)->bits = 1u << kHexOwnerShift;
    GetScenarioHex(7, 3)->bits = 1u << kHexOwnerShift;
    ForceRandomSeed(5);

    Saved start;
    start.Take();
    std::vector<uint8_t> before = StateBytes();
    ClearCapturedMessages();
    struct Step {
        UnitSlot *a, *d;
        int range;
    } steps[] = {{inf, cityInf, 1}, {tank, weak, 1}, {tank, shaken, 1}, {bomber, ground, 0}};
    for (const Step& s : steps) {
        PlatAdvanceVirtualClock(1500);
        AttackUnit(s.a, s.d, s.range, false, false, true, false);
    }
    PlatAdvanceVirtualClock(1500);
    DoReactionFire(mover);
    std::vector<uint8_t> onA = StateBytes();
    std::vector<AttackPayload> messages = RecordedAttacks();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[4].reactionFire, 1);

    start.Put();
    ClearCapturedMessages();
    for (const AttackPayload& m : messages) {
        ForceRandomSeed(m.seed);
        ASSERT_TRUE(AttackUnit(GetUnit(m.attackerPlayer, m.attackerSlot), GetUnit(m.defenderPlayer, m.defenderSlot),
                               m.range, m.reactionFire != 0, false, m.show != 0, true));
    }
    EXPECT_TRUE(ReplayRecords().empty()) << "the replaying machine sends nothing";
    std::vector<uint8_t> onB = StateBytes();
    ASSERT_EQ(onA.size(), onB.size());
    size_t firstDifference = 0;
    while (firstDifference < onA.size() && onA[firstDifference] == onB[firstDifference]) ++firstDifference;
    EXPECT_EQ(firstDifference, onA.size()) << "first difference at byte " << firstDifference;
    EXPECT_NE(onA, before) << "the battle changed something";
}

}  // namespace
