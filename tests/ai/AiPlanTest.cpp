// The computer's plan on tiny battlefields: hex ratings, the objective list, needs by stance, concentrations,
// the units assigned around an objective, equipment choice, purchases, refit and supply marks and target hexes.
#include "support/ReplayCapture.h"
#include "AiFixture.h"

#include "rules/Supply.h"

#include <set>

using namespace ai_fixture;

namespace {
struct Obj {
    int x, y, rating;
};
std::vector<Obj> Objectives() {
    std::vector<Obj> out;
    for (int i = 0; i < gAiObjectiveCount; ++i)
        out.push_back({gAiObjectives[i].x, gAiObjectives[i].y, gAiObjectives[i].rating});
    return out;
}
bool operator==(const Obj& a, const Obj& b) {
    return a.x == b.x && a.y == b.y && a.rating == b.rating;
}
std::ostream& operator<<(std::ostream& o, const Obj& v) {
    return o << v.x << "," << v.y << " r" << v.rating;
}
} // namespace

TEST_F(AiFixture, HexRatingsByOwnerAndBits) {
    constexpr uint32_t kExtraVictory = 1u << 25, kAlliedVictory = 1u << kHexVictoryAlliedShift;
    struct Case {
        int owner; // -1 nobody; 4 stands for owner bits 7, which name no player
        uint32_t bits;
        int own, other; // RateHex for player 0 with ownSide set and clear
    } cases[] = {
        {0, kVictoryBit, 3, 0}, {0, kAlliedVictory, 3, 0},   {0, kExtraVictory, 3, 0},
        {0, kSupplyBit0, 2, 0}, {0, kSupplyBit0 << 1, 2, 0}, {0, kSupplyBit0 | kHexCaptured, 1, 0},
        {0, 0, 1, 0},           {1, kVictoryBit, 0, 3},      {1, kSupplyBit0 << 1, 0, 2},
        {1, 0, 0, 1},           {-1, kAlliedVictory, 0, 3},  {-1, kSupplyBit0, 0, 0},
        {-1, 0, 0, 0},          {4, kVictoryBit, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("owner " + std::to_string(c.owner) + " bits " + std::to_string(c.bits));
        GetScenarioHex(5, 5)->bits = c.bits | (c.owner == 4 ? kHexOwnerMask : 0);
        if (c.owner >= 0 && c.owner < 4) Own(5, 5, c.owner);
        EXPECT_EQ(RateHex(5, 5, 0, true), c.own);
        EXPECT_EQ(RateHex(5, 5, 0, false), c.other);
    }
    EXPECT_EQ(RateHex(5, 5, 7, true), 0);
}

TEST_F(AiFixture, ObjectivesRunFromTheBestRatingAndKeepTheScanOrderOfEqualOnes) {
    Own(5, 2, 0);
    Own(3, 4, 0, kSupplyBit0);
    Own(2, 5, 0);
    Own(3, 1, 0, kVictoryBit);
    Own(1, 8, 0, kVictoryBit);
    Own(8, 8, 0, kSupplyBit0 << 1); // another player's supply source: rated 2, not an own source
    Own(9, 9, 1, kVictoryBit);      // the enemy's
    SetTerrain(3, 1, kTerrainCity);
    BuildObjectives(0);
    EXPECT_EQ(Objectives(), (std::vector<Obj>{{1, 8, 3}, {3, 1, 3}, {3, 4, 2}, {8, 8, 2}, {2, 5, 1}, {5, 2, 1}}));
    // The town takes the close-terrain preferences (infantry 5, antitank 4), the open hex the open ones (4, 5).
    ASSERT_TRUE(gAiObjectives[1].table && gAiObjectives[0].table);
    EXPECT_EQ(gAiObjectives[1].table[kClassInfantry], 5);
    EXPECT_EQ(gAiObjectives[1].table[kClassAntitank], 4);
    EXPECT_EQ(gAiObjectives[0].table[kClassInfantry], 4);
    EXPECT_EQ(gAiObjectives[0].table[kClassAntitank], 5);
    EXPECT_EQ(gAiObjectives[2].ownSupplySource, 1);
    EXPECT_EQ(gAiObjectives[3].ownSupplySource, 0);
    for (int i = 0; i < gAiObjectiveCount; ++i)
        EXPECT_EQ(gAiObjectives[i].nearestEnemy, 255);
}

TEST_F(AiFixture, AFullObjectiveListDropsItsLastForABetterHexAndTakesNoWorseOne) {
    for (int i = 0; i < 30; ++i)
        InsertObjective(i % 10, i / 10, 1, 0);
    ASSERT_EQ(gAiObjectiveCount, 30);
    InsertObjective(11, 11, 2, 0);
    EXPECT_EQ(gAiObjectiveCount, 30);
    EXPECT_EQ(Objectives().front(), (Obj{11, 11, 2}));
    EXPECT_EQ(Objectives().back(), (Obj{8, 2, 1})); // the 30th of the rating 1 entries fell off
    InsertObjective(10, 10, 1, 0);                  // no entry is lower: not listed
    EXPECT_EQ(Objectives().back(), (Obj{8, 2, 1}));
    for (const Obj& o : Objectives())
        EXPECT_FALSE(o.x == 10 && o.y == 10);
}

TEST_F(AiFixture, ThreatsCountEnemiesCloserThanSixAndTheNearestIsACombatUnit) {
    Own(6, 6, 0, kVictoryBit);
    Put(1, kInf, 6, 9);  // 3 away
    Put(1, kArty, 6, 8); // 2 away: a threat, but artillery is no nearest enemy
    Put(1, kFort, 6, 7); // a fort is neither
    Put(1, kTank, 6, 0); // 6 away: no threat
    Put(0, kTank, 7, 6); // its own
    BuildObjectives(0);
    CountObjectiveThreats(0);
    ASSERT_EQ(gAiObjectiveCount, 1);
    EXPECT_EQ(gAiObjectives[0].threats, 2);
    EXPECT_EQ(gAiObjectives[0].nearestEnemy, 3);
}

TEST_F(AiFixture, NeedsByStanceRatingEnemyAndConcentration) {
    struct Case {
        int stance, rating, nearest, threats, concentrationAt; // concentration's distance, 0 none
        int wanted;
    } cases[] = {
        {0, 1, 5, 0, 0, 1},   {0, 1, 6, 9, 0, 0},   {0, 2, 255, 0, 4, 3}, {0, 2, 255, 0, 6, 0}, {0, 2, 5, 0, 0, 1},
        {0, 2, 255, 4, 0, 1}, {0, 3, 255, 0, 0, 3}, {1, 1, 1, 9, 0, 0},   {1, 2, 255, 0, 4, 0}, {1, 2, 5, 0, 0, 1},
        {1, 2, 255, 4, 6, 1}, {1, 3, 255, 0, 5, 3}, {1, 3, 255, 0, 6, 1}, {1, 3, 1, 9, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("stance " + std::to_string(c.stance) + " rating " + std::to_string(c.rating) + " nearest " +
                     std::to_string(c.nearest) + " threats " + std::to_string(c.threats) + " concentration " +
                     std::to_string(c.concentrationAt));
        gPlayerState[0].stance = static_cast<uint8_t>(c.stance);
        gAiObjectiveCount = 1;
        gAiObjectives[0] = AiObjective{};
        gAiObjectives[0].x = 2;
        gAiObjectives[0].y = 6;
        gAiObjectives[0].rating = static_cast<uint8_t>(c.rating);
        gAiObjectives[0].nearestEnemy = static_cast<uint8_t>(c.nearest);
        gAiObjectives[0].threats = static_cast<uint8_t>(c.threats);
        gAiEnemyConcentrationCount = c.concentrationAt ? 1 : 0;
        gAiEnemyConcentrations[0] = {static_cast<int16_t>(2 + c.concentrationAt), 6, 9};
        SetObjectiveNeeds(0);
        EXPECT_EQ(gAiObjectives[0].wanted, c.wanted);
    }
}

TEST_F(AiFixture, ConcentrationListsKeepTheStrongestFarApartAndReplaceWeakerNearOnesInPlace) {
    auto list = [] {
        std::vector<std::vector<int>> out;
        for (int i = 0; i < gAiEnemyConcentrationCount; ++i)
            out.push_back({gAiEnemyConcentrations[i].x, gAiEnemyConcentrations[i].y, gAiEnemyConcentrations[i].count});
        return out;
    };
    using L = std::vector<std::vector<int>>;
    AddEnemyConcentration(10, 10, 5);
    AddEnemyConcentration(12, 15, 7); // within 5 columns and 5 rows: takes the weaker entry's place
    EXPECT_EQ(list(), (L{{12, 15, 7}}));
    AddEnemyConcentration(13, 13, 6); // near a stronger one: nothing
    AddEnemyConcentration(30, 30, 3);
    AddEnemyConcentration(20, 2, 4);
    EXPECT_EQ(list(), (L{{12, 15, 7}, {20, 2, 4}, {30, 30, 3}}));
    AddEnemyConcentration(40, 20, 9);
    AddEnemyConcentration(2, 30, 5); // a full list of 4 keeps all but its last
    EXPECT_EQ(list(), (L{{40, 20, 9}, {12, 15, 7}, {2, 30, 5}, {20, 2, 4}}));
    AddEnemyConcentration(21, 3, 10); // a near entry is replaced where it stands: no new order
    EXPECT_EQ(list(), (L{{40, 20, 9}, {12, 15, 7}, {2, 30, 5}, {21, 3, 10}}));
    AddEnemyConcentration(2, 40, 1); // weaker than every entry of a full list: not taken
    EXPECT_EQ(list(), (L{{40, 20, 9}, {12, 15, 7}, {2, 30, 5}, {21, 3, 10}}));
}

TEST_F(AiFixture, ConcentrationsCountUnitsWithinTwoHexesAndLeaveTheGridsOccupants) {
    // Three enemy infantry side by side, and one unit of each side that counts only for its own list.
    UnitSlot* a = Put(1, kInf, 6, 6);
    UnitSlot* b = Put(1, kInf, 6, 7);
    UnitSlot* c = Put(1, kInf, 7, 7);
    Put(1, kFort, 1, 10); // forts are not counted
    UnitSlot* own = Put(0, kTank, 2, 2);
    BuildConcentrations(0);
    ASSERT_EQ(gAiEnemyConcentrationCount, 1);
    const AiConcentration& e = gAiEnemyConcentrations[0];
    EXPECT_EQ(e.count, 3);
    for (const UnitSlot* u : {a, b, c})
        EXPECT_LE(GetHexDistance(e.x, e.y, u->x, u->y), 2);
    EXPECT_EQ(gAiOwnConcentrationCount, 0); // a single unit's count of 1 never exceeds the threshold
    EXPECT_EQ(gMoveGrid[7][7].layer[0].surfacePlayer, 1);
    EXPECT_EQ(gMoveGrid[7][7].layer[0].surfaceSlot, c->slot);
    EXPECT_EQ(gMoveGrid[2][2].layer[0].surfacePlayer, 0);
    EXPECT_EQ(gMoveGrid[2][2].layer[0].surfaceSlot, own->slot);
}

TEST_F(AiFixture, UnitsAroundAnObjectiveByPreferenceAndCandidateOrder) {
    // The objective (6,6) and its neighbours N (6,5), NE (7,5), SE (7,6), S (6,7), SW (5,6), NW (5,5).
    Own(6, 6, 0, kVictoryBit);
    UnitSlot* flak = Put(0, kFlak, 6, 6);      // open 1, second pass 6
    UnitSlot* north = Put(0, kInf, 6, 5);      // open 4, second pass 2
    UnitSlot* northWest = Put(0, kInf, 5, 5);  // the same, earlier in the candidate order (7 before 0)
    UnitSlot* south = Put(0, kAntitank, 6, 7); // open 5
    UnitSlot* enemy = Put(1, kInf, 7, 6);
    BuildConcentrations(0);
    BuildObjectives(0);
    SetObjectiveNeeds(0); // defensive victory hex: 3
    ASSERT_EQ(gAiObjectives[0].wanted, 3);
    AssignUnitsAroundObjective(0, 0, true);
    ASSERT_EQ(gAiObjectives[0].assigned, 1);
    EXPECT_EQ(gAiObjectives[0].units[0], south);
    AssignUnitsAroundObjective(0, 0, false);
    ASSERT_EQ(gAiObjectives[0].assigned, 3);
    EXPECT_EQ(gAiObjectives[0].units[1], flak);
    EXPECT_EQ(gAiObjectives[0].units[2], northWest);
    for (UnitSlot* u : {south, flak, northWest}) {
        EXPECT_EQ(GetAiAssignment(u), kAiObjective);
        EXPECT_EQ(GetAiGoalX(u), 6);
        EXPECT_EQ(GetAiGoalY(u), 6);
    }
    EXPECT_EQ(GetAiAssignment(north), kAiFree);
    EXPECT_EQ(GetAiAssignment(enemy), kAiFree);
}

TEST_F(AiFixture, EquipmentIsScoredByTheFirstCandidatesClassAndStance) {
    auto type = [](uint16_t id, uint8_t cls, uint8_t soft, uint8_t hard, uint8_t air, uint8_t gd, uint8_t move,
                   uint8_t range) {
        Type(id, cls, kTargetSoft, {soft, hard, air, 0}, gd, 1, 1, 1, range, kMoveTrack, move, 0, 0, 1);
    };
    type(40, kClassInfantry, 3, 1, 0, 5, 3, 1);  // 4, defensive 9
    type(41, kClassInfantry, 2, 3, 0, 2, 3, 1);  // 5, defensive 7
    type(42, kClassTank, 5, 5, 0, 0, 4, 1);      // 15, offensive 23
    type(43, kClassTank, 5, 4, 0, 0, 7, 1);      // 13, offensive 27
    type(44, kClassArtillery, 9, 4, 0, 0, 1, 3); // 7
    type(45, kClassInfantry, 9, 1, 0, 0, 3, 7);  // as artillery 8, as infantry 10; 44 as infantry 13
    type(46, kClassTruck, 0, 0, 0, 0, 6, 0);
    type(47, kClassTruck, 9, 9, 9, 0, 8, 0);
    type(48, kClassFighter, 1, 1, 7, 0, 9, 1);
    type(49, kClassFighter, 9, 9, 6, 0, 9, 1);
    struct Case {
        int a, b, stance, winner;
    } cases[] = {
        {41, 0, 1, 41},  {0, 41, 1, 41},  {0, 1000, 1, 0}, {1000, 40, 0, 40}, {40, 41, 1, 41},
        {40, 41, 0, 40}, {42, 43, 0, 42}, {42, 43, 1, 43}, {43, 42, 0, 42},   {42, 42, 1, 42},
        {44, 45, 1, 45}, {45, 44, 1, 44}, {46, 47, 1, 47}, {48, 49, 1, 48},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickBetterEquipment(c.a, c.b, c.stance), c.winner) << c.a << " vs " << c.b << " stance " << c.stance;
}

class AiPurchases : public AiFixture {
  protected:
    void SetUp() override {
        AiFixture::SetUp();
        // Antitank guns of the player's nation 8 at 15 x 12 = 180 and 10 x 12 = 120 (moving by itself unless a
        // test tows it), infantry at 12 x 12 = 144; the unit fixture's free types are not for sale.
        Own(6, 6, 0, kVictoryBit | kSupplyBit0);
        gEquipTable[kTowedGun].maxMove = 1;
        for (uint16_t id = 1; id <= 6; ++id)
            gEquipTable[id].flags |= kEquipNotForSale;
    }
    // The units of player 0 bought since the start.
    static std::vector<UnitSlot*> Bought() {
        std::vector<UnitSlot*> out;
        for (UnitSlot& u : gUnits[0])
            if (u.state != kUnitStateFree) out.push_back(&u);
        return out;
    }
    static void Plan() {
        BuildConcentrations(0);
        PlanObjectives(0);
    }
};

TEST_F(AiPurchases, AnAntitankGunIsPricedAsPurchasesChargeAndPlacedOnTheSupplySource) {
    // 150 prestige buys the 120 gun only: at ten times the cost byte the 150 one would have been affordable.
    gPrestige[0] = 150;
    Plan();
    std::vector<UnitSlot*> bought = Bought();
    ASSERT_EQ(bought.size(), 1u);
    UnitSlot* u = bought[0];
    EXPECT_EQ(u->ownEquip, kTowedGun);
    EXPECT_EQ(u->organicTransport, 0);
    EXPECT_EQ(u->state, kUnitStateOnMap);
    EXPECT_EQ(u->x, 6);
    EXPECT_EQ(u->y, 6);
    EXPECT_EQ(u->nation, 8);
    EXPECT_EQ(GetAiAssignment(u), kAiObjective);
    EXPECT_EQ(GetAiGoalX(u), 6);
    EXPECT_EQ(gPrestige[0], 30);
    EXPECT_EQ(gAiObjectives[0].assigned, 1);
    EXPECT_EQ(gAiObjectives[0].units[0], u);
    EXPECT_EQ(RecordedTypes(), (std::vector<int32_t>{kMsgPurchase, kMsgPlaceUnit}));
}

TEST_F(AiPurchases, CloseTerrainAndTheLaterPassesBuyInfantry) {
    // On a town the first pass buys infantry; in the open the first pass wants antitank guns, here too dear,
    // and the second buys infantry.
    struct Case {
        uint16_t terrain;
        int prestige;
    } cases[] = {{kTerrainCity, 150}, {kTerrainClear, 145}};
    gEquipTable[kTowedGun].cost = 15;
    for (const Case& c : cases) {
        SCOPED_TRACE("terrain " + std::to_string(c.terrain));
        for (UnitSlot* u : Bought())
            RemoveUnit(u, false);
        SetTerrain(6, 6, c.terrain);
        gPrestige[0] = static_cast<uint16_t>(c.prestige);
        Plan();
        std::vector<UnitSlot*> bought = Bought();
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_EQ(bought[0]->ownEquip, kInf);
        EXPECT_EQ(gPrestige[0], c.prestige - 144);
    }
}

TEST_F(AiPurchases, ATowedGunComesWithTheBestTruckAffordableAfterItsOwnPrice) {
    gEquipTable[kTowedGun].maxMove = 0;
    gEquipTable[kAntitank].flags |= kEquipNotForSale; // not for the computer
    gEquipTable[kFastTruck].maxMove = 9;
    // The gun 120, then 70 left for a truck: the lorry (48), the slow (36) and the fast one (60) fit, and the
    // fastest wins.
    gPrestige[0] = 190;
    Plan();
    std::vector<UnitSlot*> bought = Bought();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]->ownEquip, kTowedGun);
    EXPECT_EQ(bought[0]->organicTransport, kFastTruck);
    EXPECT_EQ(bought[0]->fuel, gEquipTable[kFastTruck].maxFuel);
    EXPECT_EQ(gPrestige[0], 10);

    gPrestige[0] = 0;
    ClearCapturedMessages();
    Plan();
    EXPECT_EQ(Bought().size(), 1u);
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(AiPurchases, AWellHeldObjectiveGetsTheStancesClassForTheSeededRoll) {
    // An infantry unit holds the open objective (preference 4): the class comes from the stance's table.
    UnitSlot* holder = Put(0, kInf, 6, 6);
    for (uint16_t id : {kInf, kTank, kArty, kAirDef, kTowedGun})
        gEquipTable[id].cost = 1;
    std::set<int> classes;
    for (int32_t seed : {3, 5, 8, 13, 21, 34}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (UnitSlot* u : Bought())
            if (u != holder) RemoveUnit(u, false);
        SetAiAssignment(holder, kAiFree, 0, 0);
        gPrestige[0] = 20; // one unit of 12
        // The defensive stance's purchase classes by the roll of a ten-sided die.
        const int defensive[10] = {kClassAntitank, kClassAntitank, kClassArtillery, kClassArtillery,  kClassInfantry,
                                   kClassInfantry, kClassTank,     kClassTank,      kClassAirDefense, kClassAirDefense};
        int expected = defensive[Rolls(seed, 10, 1)[0] - 1];
        ForceRandomSeed(seed);
        Plan();
        std::vector<UnitSlot*> bought = Bought();
        ASSERT_EQ(bought.size(), 2u);
        EXPECT_EQ(gEquipTable[bought[1]->ownEquip].equipClass, expected);
        classes.insert(expected);
    }
    EXPECT_GE(classes.size(), 2u);
}

TEST_F(AiPurchases, TheGunGoesBesideAnObjectiveItCannotStandOn) {
    SetTerrain(6, 6, kTerrainRiver);
    gPrestige[0] = 150;
    Plan();
    std::vector<UnitSlot*> bought = Bought();
    ASSERT_EQ(bought.size(), 1u);
    EXPECT_EQ(bought[0]->x, 6);
    EXPECT_EQ(bought[0]->y, 5);
    EXPECT_EQ(GetAiGoalY(bought[0]), 5);
}

TEST_F(AiFixture, RefitMarksWeakUnitsAndClearsLastTurnsAssignments) {
    Own(1, 1, 0);
    UnitSlot* weak = Put(0, kInf, 2, 2);
    weak->strength = 6; // 60 %
    UnitSlot* fair = Put(0, kInf, 3, 3);
    fair->strength = 7;
    SetAiAssignment(fair, kAiTarget, 9, 9);
    UnitSlot* noMaximum = Put(0, kInf, 4, 4);
    noMaximum->maxStrength = 0; // counts as 10
    noMaximum->strength = 6;
    UnitSlot* waiting = Put(0, kInf, 5, 5);
    waiting->state = kUnitStateReserve;
    waiting->strength = 2;
    UnitSlot* grounded = Put(0, kFighter, 6, 9);
    grounded->strength = 3;
    MarkRefitUnits(0);
    EXPECT_EQ(GetAiAssignment(weak), kAiRefit);
    EXPECT_EQ(GetAiAssignment(fair), kAiFree);
    EXPECT_EQ(GetAiAssignment(noMaximum), kAiRefit);
    EXPECT_EQ(GetAiAssignment(waiting), kAiRefit);
    EXPECT_EQ(GetAiAssignment(grounded), kAiFree); // no airfield of its player

    SetTerrain(8, 8, kTerrainAirfield);
    SetTerrain(8, 3, kTerrainAirfield);
    Own(8, 8, 0);
    Own(8, 3, 0);
    BuildAirfieldTable();
    RebuildOccupancyMap();
    MarkRefitUnits(0);
    EXPECT_EQ(GetAiAssignment(grounded), kAiRefit);
    EXPECT_EQ(GetAiGoalX(grounded), 8); // both airfields score alike: the nearer one, listed second
    EXPECT_EQ(GetAiGoalY(grounded), 8);
}

TEST_F(AiFixture, SupplyMarksFuelAndAmmunitionShortUnitsOfTheSide) {
    UnitSlot* dry = Put(0, kTank, 2, 2);
    dry->fuel = 24; // below half of 50
    UnitSlot* fuelled = Put(0, kTank, 3, 3);
    fuelled->fuel = 25;
    UnitSlot* shortOfShells = Put(0, kTank, 4, 4);
    shortOfShells->ammo = 7; // below its 8 shots
    UnitSlot* halfFull = Put(0, kTank, 5, 5);
    halfFull->ammo = 8;
    UnitSlot* hurt = Put(0, kInf, 6, 6);
    hurt->ammo = 3;
    hurt->strength = 9;
    UnitSlot* enemy = Put(1, kTank, 9, 9);
    enemy->fuel = 1;
    MarkResupplyUnits(0);
    EXPECT_EQ(GetAiAssignment(dry), kAiSupply);
    EXPECT_EQ(GetAiAssignment(fuelled), kAiFree);
    EXPECT_EQ(GetAiAssignment(shortOfShells), kAiSupply);
    EXPECT_EQ(GetAiAssignment(halfFull), kAiFree);
    EXPECT_EQ(GetAiAssignment(hurt), kAiRefit);
    EXPECT_EQ(GetAiAssignment(enemy), kAiFree);

    SetAiAssignment(dry, kAiFree, 0, 0);
    gSupplyRules = 0;
    MarkResupplyUnits(0);
    EXPECT_EQ(GetAiAssignment(dry), kAiFree);
}

TEST_F(AiFixture, TargetsBehindTheNearestInTheSameDirectionArePruned) {
    gPlayerState[0].stance = 1;
    for (int x = 5; x <= 8; ++x)
        Put(0, kInf, x, 9);
    auto target = [](int x, int y) {
        gAiTargetHexes[gAiTargetHexCount++] = AiTargetHex{static_cast<int16_t>(x), static_cast<int16_t>(y), 0, 0, 0};
    };
    // From every unit the near target (6,5) and the far one (6,1) lie north; (11,5) lies north-east.
    for (int x = 5; x <= 8; ++x) {
        ASSERT_EQ(GetHexDirection(x, 9, 6, 5), kDirNorth);
        ASSERT_EQ(GetHexDirection(x, 9, 6, 1), kDirNorth);
        ASSERT_EQ(GetHexDirection(x, 9, 11, 5), kDirNorthEast);
    }
    target(6, 5);
    target(6, 1);
    target(11, 5);
    PruneTargetHexes(0);
    ASSERT_EQ(gAiTargetHexCount, 2);
    EXPECT_EQ(gAiTargetHexes[0].x, 6);
    EXPECT_EQ(gAiTargetHexes[0].y, 5);
    EXPECT_EQ(gAiTargetHexes[1].x, 11); // the last entry took the pruned one's place
    EXPECT_EQ(gAiTargetHexes[0].nearestCount, 0);
    EXPECT_EQ(gAiTargetHexes[1].behindCount, 0);

    // Without a target in another direction the counting stops after the first unit: nothing is pruned.
    gAiTargetHexCount = 0;
    target(6, 5);
    target(6, 1);
    PruneTargetHexes(0);
    EXPECT_EQ(gAiTargetHexCount, 2);
}

TEST_F(AiFixture, TargetHexesOfEachStance) {
    Own(2, 2, 0, kVictoryBit);
    Own(3, 3, 0, kSupplyBit0 << 1);
    Own(8, 8, 1, kVictoryBit | (1u << 30));
    Own(9, 9, 1, (kSupplyBit0 << 1) | kHexCaptured); // taken once: no target
    Own(10, 2, -1, kVictoryBit);
    gPlayerState[0].stance = 0;
    BuildTargetHexes(0);
    ASSERT_EQ(gAiTargetHexCount, 2);
    EXPECT_EQ(gAiTargetHexes[0].x, 2);
    EXPECT_EQ(gAiTargetHexes[1].x, 3);
    gPlayerState[0].stance = 1;
    gAiEnemyConcentrationCount = 1;
    gAiEnemyConcentrations[0] = {7, 7, 5};
    BuildTargetHexes(0);
    ASSERT_EQ(gAiTargetHexCount, 3);
    EXPECT_EQ(gAiTargetHexes[0].x, 8);
    EXPECT_EQ(gAiTargetHexes[0].naval, 1);
    EXPECT_EQ(gAiTargetHexes[1].x, 10);
    EXPECT_EQ(gAiTargetHexes[2].x, 7); // the enemy concentration
}

TEST_F(AiFixture, TargetAssignmentGoesRoundTheTargetsClassByClassAndSkipsShipsWithoutNavalTargets) {
    UnitSlot* a = Put(0, kInf, 2, 2);
    UnitSlot* b = Put(0, kInf, 9, 9);
    UnitSlot* c = Put(0, kInf, 3, 3);
    UnitSlot* tank = Put(0, kTank, 5, 5);
    UnitSlot* ship = Put(0, kDestroyerE, 1, 10);
    // Without target hexes nobody is sent and nothing breaks.
    CountFreeUnitsByClass(0);
    EXPECT_EQ(gAiClassCounters[kClassInfantry], 3);
    AssignUnitsToTargetHexes(0);
    for (UnitSlot* u : {a, b, c, tank, ship})
        EXPECT_EQ(GetAiAssignment(u), kAiFree);

    gAiTargetHexCount = 2;
    gAiTargetHexes[0] = {1, 1, 0, 0, 0};
    gAiTargetHexes[1] = {10, 10, 0, 0, 0};
    AssignUnitsToTargetHexes(0);
    // Infantry: the nearest to (1,1) is a, then the nearest free one to (10,10) is b, then c to (1,1); the tank
    // takes the next target in turn, (10,10).
    EXPECT_EQ(GetAiGoalX(a), 1);
    EXPECT_EQ(GetAiGoalX(b), 10);
    EXPECT_EQ(GetAiGoalX(c), 1);
    EXPECT_EQ(GetAiGoalX(tank), 10);
    for (UnitSlot* u : {a, b, c, tank})
        EXPECT_EQ(GetAiAssignment(u), kAiTarget);
    EXPECT_EQ(GetAiAssignment(ship), kAiFree);
    EXPECT_EQ(gAiClassCounters[kClassInfantry], 0);
}
