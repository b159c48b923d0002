// The computer's actions: the grades and acceptance of an attack from the forecast's numbers, the target
// search, threats, the moves onto or beside a goal, the quiet and the sent equipment switches, and an
// overrunning tank that attacks again; how far the searches look.
#include "support/ReplayCapture.h"
#include "AiFixture.h"

using namespace ai_fixture;

namespace {
struct GradeCase {
    const char* what;
    AiForecast forecast;
    bool stay, onVictoryHex;
    int attacker, defender;
    bool accepted[5]; // modes 0..4
};
// a, b: losses of the unit and the target; sa, sb: their strengths after; va, vb: their values.
AiForecast F(int a, int b, int sa, int sb, int va, int vb, bool rugged = false, int entrenchment = 0,
             bool artillery = false) {
    return AiForecast{a, b, sa, sb, va, vb, rugged, entrenchment, artillery};
}
} // namespace

TEST(AiGrades, GradesAndAcceptanceByModeFromTheForecastAlone) {
    const GradeCase cases[] = {
        {"destroyed at no loss", F(0, 10, 10, 0, 10, 10), false, false, 7, 1, {1, 1, 1, 1, 1}},
        {"the same, holding its objective", F(0, 10, 10, 0, 10, 10), true, false, 6, 1, {1, 1, 1, 1, 1}},
        {"the same from a victory hex", F(0, 10, 10, 0, 10, 10), false, true, 5, 1, {1, 1, 1, 1, 1}},
        {"attacker wiped out", F(10, 2, 0, 8, 10, 10), false, false, 2, 5, {0, 0, 0, 0, 0}},
        {"nobody hurt", F(0, 0, 10, 10, 10, 10), false, false, 7, 7, {0, 0, 0, 0, 0}},
        {"nobody hurt, the target dug in", F(0, 0, 10, 10, 10, 10, true, 2), false, false, 7, 6, {1, 1, 1, 1, 0}},
        {"rugged flag without entrenchment", F(0, 0, 10, 10, 10, 10, true, 0), false, false, 7, 7, {0, 0, 0, 0, 0}},
        {"an even fight", F(1, 3, 9, 7, 10, 10), false, false, 5, 4, {1, 1, 1, 1, 0}},
        {"an even fight from a victory hex", F(1, 3, 9, 7, 10, 10), false, true, 3, 4, {0, 0, 1, 0, 0}},
        {"an even fight on artillery", F(1, 3, 9, 7, 10, 10, false, 0, true), false, false, 5, 3, {1, 1, 1, 1, 0}},
        {"the attacker loses more", F(5, 1, 5, 9, 10, 10), false, false, 4, 5, {0, 0, 1, 1, 0}},
        {"the defender loses more", F(1, 5, 9, 5, 10, 10), false, false, 6, 3, {1, 1, 1, 1, 0}},
        {"the defender loses more but is cheap", F(1, 5, 9, 5, 10, 2), false, false, 5, 4, {1, 1, 1, 1, 0}},
        {"one point left after losses", F(9, 2, 1, 8, 10, 10), false, false, 3, 5, {0, 0, 1, 0, 0}},
        {"wiped out from a victory hex", F(10, 0, 0, 10, 10, 10), true, true, 0, 7, {0, 0, 0, 0, 0}},
        {"artillery destroyed", F(2, 10, 8, 0, 10, 10, false, 0, true), false, false, 6, 0, {1, 1, 1, 1, 1}},
        {"one point of the target left", F(1, 9, 9, 1, 10, 10), false, false, 6, 2, {1, 1, 1, 1, 1}},
    };
    for (const GradeCase& c : cases) {
        SCOPED_TRACE(c.what);
        AiGrades g = GradeAttack(c.forecast, c.stay, c.onVictoryHex);
        EXPECT_EQ(g.attacker, c.attacker);
        EXPECT_EQ(g.defender, c.defender);
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(AcceptAttack(g, mode), c.accepted[mode]) << "mode " << mode;
    }
    // In mode 4 a defender grade of 3 or more is never taken, whatever the attacker's grade.
    for (int d = 3; d < 7; ++d)
        EXPECT_FALSE(AcceptAttack(AiGrades{9, d}, 4));
    EXPECT_FALSE(AcceptAttack(AiGrades{9, 1}, 5));
}

TEST_F(AiFixture, AnAttackTheRulesRefuseIsRatedSixAndSevenWithoutAForecast) {
    UnitSlot* gun = Put(0, kArty, 2, 6);
    UnitSlot* far = Put(1, kInf, 9, 6);
    gAttackForecasts = 0;
    AiAttackContext c{gun, far, GetHexDistance(2, 6, 9, 6), false, 2, false, {}};
    EXPECT_FALSE(RateAttack(c));
    EXPECT_EQ(c.grades.attacker, 6);
    EXPECT_EQ(c.grades.defender, 7);
    EXPECT_EQ(gAttackForecasts, 0u);
}

TEST_F(AiFixture, TheTargetSearchTakesTheBestAndOfEqualOnesTheFirstColumn) {
    // Around the tank at (6,6): (5,6) south-west and (6,5) north. Columns come first: (5,6).
    UnitSlot* tank = Put(0, kTank, 6, 6);
    UnitSlot* west = Put(1, kInf, 5, 6);
    UnitSlot* north = Put(1, kInf, 6, 5);
    int32_t ag = 0, dg = 0, ag2 = 0, dg2 = 0;
    EXPECT_EQ(ChooseTarget(tank, false, 0, ag, dg), west);
    std::swap(west->x, north->x);
    std::swap(west->y, north->y);
    RebuildOccupancyMap();
    EXPECT_EQ(ChooseTarget(tank, false, 0, ag2, dg2), north);
    EXPECT_EQ(ag, ag2);
    EXPECT_EQ(dg, dg2);
    // A weaker target later in the scan is better.
    west->strength = 2;
    EXPECT_EQ(ChooseTarget(tank, false, 0, ag, dg), west);
    // Nothing for an embarked unit; nothing a forecast does shows in the game's dice.
    RandomState dice = SaveRandomState();
    ChooseTarget(tank, true, 4, ag, dg);
    EXPECT_EQ(SaveRandomState().state, dice.state);
}

TEST_F(AiFixture, ThreatsAreSpottedEnemiesCloseByOrWithinTheirSpottingRange) {
    UnitSlot* enemy = Put(1, kTank, 8, 6);
    enemy->flags |= kUnitSpotted;
    gEquipTable[kTank].spotRange = 2;
    Put(0, kTank, 6, 7);
    RebuildOccupancyMap();
    EXPECT_TRUE(IsThreatNear(6, 6, 0, false));
    EXPECT_FALSE(IsThreatNear(6, 6, 1, false)); // its own side
    enemy->flags &= ~kUnitSpotted;
    EXPECT_FALSE(IsThreatNear(6, 6, 0, false));
    enemy->flags |= kUnitSpotted;
    EXPECT_FALSE(IsThreatNear(2, 6, 0, false)); // four columns away
    EXPECT_FALSE(IsThreatNear(5, 6, 0, true));  // in the wide box, beyond the tank's sight
    gEquipTable[kTank].spotRange = 3;
    EXPECT_TRUE(IsThreatNear(5, 6, 0, true));
}

TEST_F(AiFixture, AUnitWhoseGoalIsHeldTakesTheBestDugInHexBesideIt) {
    // The goal (6,6) is held by a friend; beside it a forest (base 2) at N (6,5) and a town (base 3) at NW
    // (5,5), both within the infantry's reach; a fortification (base 4) at SE (7,6) is out of reach.
    Put(0, kTank, 6, 6);
    SetTerrain(6, 5, kTerrainForest);
    SetTerrain(5, 5, kTerrainCity);
    SetTerrain(7, 6, kTerrainFortification);
    UnitSlot* u = Put(0, kInf, 3, 6);
    SetAiAssignment(u, kAiObjective, 6, 6);
    gAiBudget = 100;
    EXPECT_TRUE(MoveToGoalOrBeside(u));
    EXPECT_EQ(u->x, 5);
    EXPECT_EQ(u->y, 5);
    EXPECT_EQ(gAiBudget, 99);

    // Next to the goal and dug in to level 4, it stays.
    UnitSlot* dug = Put(0, kInf, 5, 6);
    dug->entrenchLevel = 4;
    SetAiAssignment(dug, kAiObjective, 6, 6);
    EXPECT_FALSE(MoveToGoalOrBeside(dug));
    EXPECT_EQ(dug->x, 5);
    EXPECT_EQ(dug->y, 6);

    // An empty goal in reach is taken itself.
    UnitSlot* other = Put(0, kInf, 8, 8);
    SetAiAssignment(other, kAiObjective, 8, 6);
    EXPECT_TRUE(MoveToGoalOrBeside(other));
    EXPECT_TRUE(other->x == 8 && other->y == 6);
}

TEST_F(AiFixture, SearchesSwitchQuietlyAndAMoveOnTransportSendsTheSwitchFirst) {
    UnitSlot* u = Put(0, kInf, 6, 6);
    u->organicTransport = kLorry;
    u->fuel = 40;
    u->ammo = 2; // too little to attack before it goes
    UnitSlot* enemy = Put(1, kTank, 8, 6);
    enemy->flags |= kUnitSpotted;
    gEquipTable[kTank].spotRange = 2;

    // A search on the truck leaves the unit as it was and sends nothing.
    SetUnitEquipmentSlot(u, kSlotOrganic, 0);
    u->movePoints = 3;
    int32_t ag, dg;
    ChooseTarget(u, false, 0, ag, dg);
    EXPECT_EQ(u->equipInUse, kLorry);
    EXPECT_EQ(u->movePoints, 3);
    EXPECT_TRUE(ReplayRecords().empty());

    // Away from the threat: the unit mounts for the search, and the switch is sent before the move.
    SetUnitEquipmentSlot(u, kSlotOwn, 0);
    u->movePoints = gEquipTable[kInf].maxMove;
    gAiBudget = 100;
    ASSERT_TRUE(RelocateToSafeHex(u));
    EXPECT_EQ(RecordedTypes(), (std::vector<int32_t>{kMsgSetActiveUnit, kMsgChangeMount, kMsgMoveUnit}));
    EXPECT_EQ(ReplayRecords()[1].payload[3], kSlotOrganic);
    EXPECT_EQ(u->equipInUse, kLorry);
    EXPECT_FALSE(u->x == 6 && u->y == 6);
    RebuildOccupancyMap();
    EXPECT_FALSE(IsThreatNear(u->x, u->y, 0, true));
}

TEST_F(AiFixture, AnOverrunningTankIsFreshAgainAndAttacksOnceMore) {
    UnitSlot* tank = Put(0, kTank, 6, 6);
    UnitSlot* first = Put(1, kInf, 5, 6);
    UnitSlot* second = Put(1, kInf, 6, 5);
    first->strength = second->strength = 1;
    gAiBudget = 100;
    PhaseAttackInPlace(0);
    ASSERT_EQ(first->state, kUnitStateFree);
    EXPECT_EQ(tank->flags & (kUnitAttacked | kUnitFinished | kUnitMoveOver), 0u);
    EXPECT_EQ(tank->flags & (kUnitMayAttack | kUnitMayMove), kUnitMayAttack | kUnitMayMove);
    PhaseAttack(0);
    EXPECT_EQ(second->state, kUnitStateFree);
    int byTank = 0;
    for (const CapturedMessage& m : ReplayRecords())
        if (m.type == kMsgAttackUnit && m.payload[0] == 0 && m.payload[1] == tank->slot) ++byTank;
    EXPECT_EQ(byTank, 2);
}

TEST_F(AiFixture, TheSearchesReachAsFarAsThePointsLeftWhateverLeadersAddOrFuelTakes) {
    // A tank with 6 points left whose leader gives it one more: the fill reaches column 9, but the search toward
    // a goal in the east looks no farther than its 6 points, to column 8.
    UnitSlot* tank = Put(0, kTank, 2, 6);
    GiveAbility(tank, 2);
    ComputeMoveRange(tank, 255, 255);
    ASSERT_NE(GetMovePointsLeftAt(0, 9, 6), 255);
    int32_t x = -1, y = -1;
    FindHexTowardGoal(tank, 11, 6, x, y, false);
    EXPECT_EQ(x, 8);

    // A tank with 2 fuel left still counts its 6 points: an objective seven hexes away is beyond them, one five
    // hexes away is not.
    tank->leader = 0;
    tank->fuel = 2;
    for (int objectiveX : {9, 7}) {
        for (int x = 0; x < 12; ++x)
            GetScenarioHex(x, 6)->bits = 0;
        Own(objectiveX, 6, 0, kVictoryBit);
        BuildObjectives(0);
        SetObjectiveNeeds(0);
        ASSERT_GT(gAiObjectives[0].wanted, 0);
        AssignDistantUnits(0);
        EXPECT_EQ(GetAiAssignment(tank), objectiveX == 7 ? kAiObjective : kAiFree) << objectiveX;
    }
    EXPECT_EQ(GetAiGoalX(tank), 7);
}
