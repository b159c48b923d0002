// The movement grid and movement range: costs, zones of control, roads, friendly units, ships, two layers,
// the open list and a golden grid.
#include "MoveFixture.h"
#include "rules/MoveTables.h"

using namespace move_fixture;

namespace {
// Everything impassable but the listed hexes, which are Clear unless given.
struct Corridor {
    int x, y;
    uint16_t terrain;
};
void OnlyCorridor(std::initializer_list<Corridor> hexes) {
    for (auto& row : gGameMap.hexes)
        for (MapHex& h : row) h.terrain = kTerrainEscarpment;
    for (const Corridor& c : hexes) gGameMap.hexes[c.y][c.x].terrain = c.terrain;
}
}  // namespace

TEST(MoveCost, TableRowsByGroundCondition) {
    struct Case {
        uint16_t terrain;
        uint8_t moveType, dry, frozen;
    } cases[] = {
        {kTerrainClear, kMoveWheeled, 2, 2},        {kTerrainForest, kMoveWheeled, 4, kCostAllPoints},
        {kTerrainBocage, kMoveHalfTrack, kCostAllPoints, kCostAllPoints},
        {kTerrainSwamp, kMoveGun, kCostImpassable, 1}, {kTerrainSwamp, kMoveTrack, 4, 2},
        {kTerrainOcean, kMoveCoastalNaval, 2, 2},   {kTerrainRiverFord, kMoveCoastalNaval, 1, kCostImpassable},
        {kTerrainPort, kMoveSubmerged, 1, 1},       {kTerrainRiver, kMoveAir, 1, 1},
        {kRoadCostRow, kMoveWheeled, 1, 2},         {kRoadCostRow, kMoveDeepNaval, kCostImpassable, kCostImpassable},
    };
    for (const Case& c : cases) {
        gGroundCondition = 0;
        EXPECT_EQ(GetMoveCost(c.terrain, c.moveType), c.dry) << c.terrain << "/" << int(c.moveType);
        gGroundCondition = 1;
        EXPECT_EQ(GetMoveCost(c.terrain, c.moveType), c.frozen) << c.terrain << "/" << int(c.moveType);
    }
    gGroundCondition = 0;
    EXPECT_EQ(GetMoveCost(18, kMoveTrack), kCostImpassable);
    EXPECT_EQ(GetMoveCost(kTerrainClear, 11), kCostImpassable);
}

TEST(OpenList, MostPointsFirstAndAmongEqualsTheFirstInserted) {
    gOpenCount = 0;
    InsertOpenEntry(1, 1, 3);
    InsertOpenEntry(2, 2, 5);
    InsertOpenEntry(3, 3, 3);
    InsertOpenEntry(4, 4, 1);
    InsertOpenEntry(5, 5, 5);
    InsertOpenEntry(6, 6, 3);
    const uint8_t order[6][3] = {{2, 2, 5}, {5, 5, 5}, {1, 1, 3}, {3, 3, 3}, {6, 6, 3}, {4, 4, 1}};
    for (const auto& want : order) {
        uint8_t x = 0, y = 0, p = 0;
        PopOpenEntry(x, y, p);
        EXPECT_EQ(x, want[0]);
        EXPECT_EQ(y, want[1]);
        EXPECT_EQ(p, want[2]);
    }
    uint8_t x = 9, y = 9, p = 9;
    PopOpenEntry(x, y, p);  // empty: nothing changes
    EXPECT_EQ(x, 9);
    EXPECT_EQ(p, 9);

    // A full list drops what comes in.
    for (int i = 0; i < kOpenListSize; ++i) InsertOpenEntry(1, 1, 7);
    InsertOpenEntry(2, 2, 200);
    EXPECT_EQ(gOpenCount, kOpenListSize);
    PopOpenEntry(x, y, p);
    EXPECT_EQ(p, 7);

    // A count set to 0 empties the list: what it held before never comes out again.
    gOpenCount = 0;
    InsertOpenEntry(3, 4, 2);
    PopOpenEntry(x, y, p);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(gOpenCount, 0);

    // A queue whose entries are taken as they come in keeps them in order past the list's size, and apart from
    // the queue above it.
    InsertOpenEntry(1, 1, 4);
    uint8_t wantX = 1, wantY = 1;
    for (int i = 0; i < kOpenListSize; ++i) {
        InsertOpenEntry(2 + i % 40, 1 + i / 40 % 40, 4);
        PopOpenEntry(x, y, p);
        ASSERT_EQ(x, wantX) << i;
        ASSERT_EQ(y, wantY) << i;
        wantX = static_cast<uint8_t>(2 + i % 40);
        wantY = static_cast<uint8_t>(1 + i / 40 % 40);
    }
    InsertOpenEntry(9, 9, 5);
    PopOpenEntry(x, y, p);
    EXPECT_EQ(x, 9);
    EXPECT_EQ(p, 5);
    PopOpenEntry(x, y, p);
    EXPECT_EQ(x, wantX);
    EXPECT_EQ(y, wantY);
    EXPECT_EQ(p, 4);
    EXPECT_EQ(gOpenCount, 0);

    // An entry off the grid is not taken in: the fill would step from a cell that is not the one named.
    InsertOpenEntry(kMoveGridSize, 1, 4);
    InsertOpenEntry(-1, 2, 4);
    InsertOpenEntry(2, kMoveGridSize, 4);
    EXPECT_EQ(gOpenCount, 0);
}

// A 7 x 7 map whose routes tie: the grid shows which route was found first.
TEST_F(MoveFixture, GoldenGridOnSevenBySeven) {
    SetMap(7, 7);
    SetTerrain(3, 2, kTerrainForest);
    SetTerrain(2, 3, kTerrainForest);
    SetTerrain(4, 4, kTerrainHill);
    SetTerrain(2, 2, kTerrainSwamp);
    gEquipTable[kTank].maxMove = 4;
    UnitSlot* tank = Ready(0, kTank, 3, 3);
    ComputeMoveRange(tank, 255, 255);
    // value/parent; the border is blocked, the Swamp (cost 4) is never reached.
    const char* golden[7] = {
        "FFFF/255 FFFF/255 FFFF/255 FFFF/255 FFFF/255 FFFF/255 FFFF/255",
        "FFFF/255 0000/4 0000/3 0001/4 0001/4 0001/5 FFFF/255",
        "FFFF/255 0001/3 0100/255 0002/4 0002/4 0002/5 FFFF/255",
        "FFFF/255 0002/3 0002/3 0004/8 0003/5 0002/7 FFFF/255",
        "FFFF/255 0002/1 0003/1 0003/0 0002/7 0001/7 FFFF/255",
        "FFFF/255 0001/1 0002/1 0002/0 0002/7 0001/7 FFFF/255",
        "FFFF/255 FFFF/255 FFFF/255 FFFF/255 FFFF/255 FFFF/255 FFFF/255",
    };
    for (int y = 0; y < 7; ++y) {
        std::string row;
        for (int x = 0; x < 7; ++x) {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%s%04X/%d", x ? " " : "", Value(x, y), gMoveGrid[y][x].layer[0].parent);
            row += cell;
        }
        EXPECT_EQ(row, golden[y]) << "row " << y;
    }
    // (2, 5) ties at 2 points from (3, 4) and from (2, 4): the first found, (3, 4), stays its parent.
    EXPECT_EQ(gMoveGrid[5][2].layer[0].parent, kDirNorthEast);
    EXPECT_EQ(Left(1, 1), 0);  // reached with nothing left: still a destination
    EXPECT_EQ(Left(2, 2), 255);
    EXPECT_EQ(tank->movePoints, 4);
}

TEST_F(MoveFixture, TerrainCostsAndTheFirstStepWithAllPoints) {
    // Forest (2) then Clear (1) with 3 points: both reached, the Clear one with 0 left.
    OnlyCorridor({{2, 4, kTerrainClear}, {2, 3, kTerrainForest}, {2, 2, kTerrainClear}, {2, 1, kTerrainClear}});
    gEquipTable[kTank].maxMove = 3;
    UnitSlot* tank = Ready(0, kTank, 2, 4);
    ComputeMoveRange(tank, 255, 255);
    EXPECT_EQ(Left(2, 3), 1);
    EXPECT_EQ(Left(2, 2), 0);
    EXPECT_EQ(Left(2, 1), 255);

    // A Wheeled unit with 5 points: a Mountain next to it takes all points; one two steps away is out of reach.
    SetMap(10, 10);
    SetTerrain(4, 3, kTerrainMountain);
    SetTerrain(6, 4, kTerrainMountain);
    gEquipTable[kTruck].maxMove = 5;
    UnitSlot* truck = Ready(0, kTruck, 4, 4);
    ComputeMoveRange(truck, 255, 255);
    EXPECT_EQ(Left(4, 3), 0);
    EXPECT_EQ(Left(5, 4), 3);
    EXPECT_EQ(Left(6, 4), 255);
    EXPECT_EQ(Left(3, 3), 3);
    EXPECT_EQ(Left(4, 2), 255);  // the fill does not go on from the Mountain's 0 points

    // A Track unit with 1 point may still enter Bocage (4), ending with 0.
    SetTerrain(1, 7, kTerrainBocage);
    gEquipTable[kTank].maxMove = 1;
    UnitSlot* slow = Ready(0, kTank, 1, 8);
    ComputeMoveRange(slow, 255, 255);
    EXPECT_EQ(Left(1, 7), 0);
    EXPECT_EQ(Left(1, 6), 255);
}

TEST_F(MoveFixture, ZonesOfControlVisibleHiddenAndWithoutFog) {
    // A corridor down column 2 that passes the enemy at (3, 4); (2, 4) and (2, 5) lie next to it.
    OnlyCorridor({{2, 2, kTerrainClear}, {2, 3, kTerrainClear}, {2, 4, kTerrainClear}, {2, 5, kTerrainClear},
                  {2, 6, kTerrainClear}, {2, 7, kTerrainClear}, {3, 4, kTerrainClear}});
    UnitSlot* tank = Ready(0, kTank, 2, 7);
    UnitSlot* enemy = Ready(1, kInfantry, 3, 4);
    struct Case {
        const char* name;
        bool spotted, fog;
        uint8_t at25, at24, at22, enemyHex;
        uint16_t zocBit;
    } cases[] = {
        // A visible enemy's zone is entered and not left; its hex is blocked.
        {"visible", true, true, 4, 255, 255, 255, kMoveVisibleZoc},
        // A hidden enemy does not stop the fill, and its own hex can be reached.
        {"hidden", false, true, 4, 3, 1, 3, kMoveHiddenZoc},
        {"fog off", false, false, 4, 255, 255, 255, kMoveVisibleZoc},
    };
    for (const Case& c : cases) {
        enemy->flags = c.spotted ? (kUnitSpotted | kUnitMayMove) : kUnitMayMove;
        gFogOfWar = c.fog ? 1 : 0;
        tank->flags = kUnitMayMove;
        ComputeMoveRange(tank, 255, 255);
        EXPECT_EQ(Left(2, 5), c.at25) << c.name;
        EXPECT_EQ(Left(2, 4), c.at24) << c.name;
        EXPECT_EQ(Left(2, 2), c.at22) << c.name;
        EXPECT_EQ(Left(3, 4), c.enemyHex) << c.name;
        EXPECT_TRUE(Value(2, 5) & c.zocBit) << c.name;
    }
    gFogOfWar = 1;
    enemy->flags = 0;
    ComputeMoveRange(tank, 255, 255);
    EXPECT_TRUE(Value(3, 4) & kMoveHiddenEnemy);
    EXPECT_EQ(gMoveGrid[4][3].layer[0].surfacePlayer, 1);
    EXPECT_EQ(gMoveGrid[4][3].layer[0].surfaceSlot, enemy->slot);
}

TEST_F(MoveFixture, RoadsAndFriendlyUnits) {
    // A Wheeled unit in a forest: the road costs the road row's 1 whatever the terrain; off the road 4.
    SetMap(10, 10, kTerrainForest);
    AddRoad(4, 6, kDirNorth);
    AddRoad(4, 5, kDirNorth);
    gEquipTable[kTruck].maxMove = 4;
    UnitSlot* truck = Ready(0, kTruck, 4, 6);
    ComputeMoveRange(truck, 255, 255);
    EXPECT_EQ(Left(4, 5), 3);
    EXPECT_EQ(Left(4, 4), 2);
    EXPECT_EQ(Left(4, 3), 255);
    EXPECT_EQ(Left(5, 6), 0);  // the first step off the road takes all points

    // A friendly unit's hex is crossed but not ended on; an air unit neither stops nor is stopped.
    OnlyCorridor({{2, 2, kTerrainClear}, {2, 3, kTerrainClear}, {2, 4, kTerrainClear}, {2, 5, kTerrainClear}});
    UnitSlot* tank = Ready(0, kTank, 2, 5);
    Ready(0, kInfantry, 2, 4);
    Ready(0, kFighter, 2, 3);
    ComputeMoveRange(tank, 255, 255);
    EXPECT_EQ(Left(2, 4), 255);
    EXPECT_TRUE(Value(2, 4) & kMoveFriendly);
    EXPECT_EQ(Left(2, 3), 4);
    EXPECT_EQ(Left(2, 2), 3);
    EXPECT_EQ(gMoveGrid[3][2].layer[0].airPlayer, 0);
}

TEST_F(MoveFixture, ABridgeIsARoadOverAFordOrAStream) {
    // A tank on the west bank at (4, 4) and a road from there over the crossing (5, 4) to the east bank (6, 4).
    // Along the road a ford or a stream costs the road's 1 point; without it (a demolished bridge) a ford takes
    // all points and a stream its own 2. A river cannot be crossed, road or not.
    struct Case {
        uint16_t terrain;
        bool road;
        uint8_t onCrossing, farBank;
    } cases[] = {
        {kTerrainRiverFord, true, 5, 4}, {kTerrainRiverFord, false, 0, 255}, {kTerrainStream, true, 5, 4},
        {kTerrainStream, false, 4, 3},   {kTerrainRiver, true, 255, 255},   {kTerrainRiver, false, 255, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "terrain " << c.terrain << (c.road ? " with" : " without") << " a road");
        SetMap(10, 10);
        for (int y = 0; y < 10; ++y) SetTerrain(5, y, kTerrainRiver);
        SetTerrain(5, 4, c.terrain);
        if (c.road) {
            AddRoad(4, 4, kDirSouthEast);
            AddRoad(5, 4, kDirNorthEast);
        }
        UnitSlot* tank = Ready(0, kTank, 4, 4);
        ComputeMoveRange(tank, 255, 255);
        EXPECT_EQ(Left(5, 4), c.onCrossing);
        EXPECT_EQ(Left(6, 4), c.farBank);
        if (c.terrain == kTerrainRiver) {
            EXPECT_EQ(Value(5, 4), kMoveBlocked);
        }
        for (auto [x, y] : {std::pair{5, 3}, {5, 5}}) EXPECT_EQ(Value(x, y), kMoveBlocked) << Name(x, y);
        if (c.road && c.farBank != 255) {
            ASSERT_TRUE(MoveUnitCompleteNoShow(tank, 6, 4, false));
            EXPECT_EQ(tank->x, 6);
        }
        RemoveUnit(tank, false);
    }
}

// A bridging unit standing on a stream carries the others over it at the road's cost; once the stream is clear ground
// on the same map, the hex costs its own again, though the map's size and the unit on it are as they were.
TEST_F(MoveFixture, ABridgingUnitCarriesOverAStreamOnlyWhileTheStreamIsThere) {
    for (int y = 0; y < 10; ++y) SetTerrain(5, y, kTerrainRiver);
    SetTerrain(5, 4, kTerrainStream);
    gEquipTable[kHalfTrack].flags |= kEquipBridging;
    Ready(0, kHalfTrack, 5, 4);
    UnitSlot* scout = Ready(0, kRecon, 4, 4);
    scout->fuel = 30;
    // 5 points: over the bridge for the road's 1, then 2 for the clear far bank.
    ComputeMoveRange(scout, 255, 255);
    EXPECT_EQ(Left(6, 4), 2);
    SetTerrain(5, 4, kTerrainClear);
    ComputeMoveRange(scout, 255, 255);
    EXPECT_EQ(Left(6, 4), 1);
    // The stream again, on a map of the same size.
    SetTerrain(5, 4, kTerrainStream);
    ComputeMoveRange(scout, 255, 255);
    EXPECT_EQ(Left(6, 4), 2);
}

TEST_F(MoveFixture, ShipsAtTheCoast) {
    SetMap(10, 10, kTerrainOcean);
    SetTerrain(5, 5, kTerrainClear);
    SetTerrain(6, 2, kTerrainPort);
    // A destroyer may enter a port and stop next to land, never on it.
    UnitSlot* destroyer = Ready(0, kDestroyer, 5, 3);
    ComputeMoveRange(destroyer, 255, 255);
    EXPECT_EQ(Left(6, 2), 4);
    EXPECT_EQ(Left(5, 4), 5);
    EXPECT_EQ(Left(5, 5), 255);

    // A battleship keeps one hex from land and from the border, and with (255, 255) from its own start hex.
    RemoveUnit(destroyer, false);
    UnitSlot* battleship = Ready(0, kBattleship, 3, 3);
    ComputeMoveRange(battleship, 255, 255);
    for (auto [x, y] : {std::pair{5, 4}, {6, 5}, {4, 5}, {1, 3}, {3, 1}}) {
        EXPECT_EQ(Value(x, y), kMoveBlocked) << Name(x, y);
    }
    for (auto [x, y] : {std::pair{3, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {2, 3}}) {
        EXPECT_EQ(Left(x, y), 255) << Name(x, y);
        EXPECT_TRUE(Value(x, y) & kMoveFriendly) << Name(x, y);
    }
    EXPECT_EQ(Left(3, 5), 4);  // across the hex next to its start
    ComputeMoveRange(battleship, 0, battleship->slot);
    EXPECT_EQ(Left(3, 4), 5);
}

TEST_F(MoveFixture, InfantryWithATruckGetsBothLayers) {
    UnitSlot* infantry = WithTruck(Ready(0, kInfantry, 2, 5));
    ComputeMoveRange(infantry, 255, 255);
    EXPECT_EQ(Left(2, 2, 0), 0);    // three steps on foot
    EXPECT_EQ(Left(2, 1, 0), 255);
    EXPECT_EQ(Left(2, 2, 1), 2);    // wheeled on Clear: two points a hex, eight points
    EXPECT_EQ(Left(2, 1, 1), 0);
    EXPECT_EQ(Left(6, 5, 1), 0);
    EXPECT_EQ(Left(7, 5, 1), 255);
    EXPECT_EQ(infantry->movePoints, 8);  // the truck's maximum stays
    EXPECT_EQ(infantry->equipInUse, kInfantry);
    EXPECT_EQ(infantry->equip, &gEquipTable[kInfantry]);

    // Mounted after it moved once (a unit that may move again): only the layer it stands in.
    infantry->equipInUse = kTruck;
    RelinkUnitEquipment(*infantry);
    infantry->flags |= kUnitMoveState;
    infantry->movePoints = 4;
    ComputeMoveRange(infantry, 255, 255);
    EXPECT_EQ(Left(2, 3, 1), 0);
    EXPECT_EQ(Value(2, 4, 0) & kMoveUnreached, kMoveUnreached);

    // Fuel caps the points of a unit that uses it.
    infantry->fuel = 2;
    EXPECT_EQ(GetUnitMovePoints(infantry), 2);
    gSupplyRules = 0;
    EXPECT_EQ(GetUnitMovePoints(infantry), 4);
}

TEST_F(MoveFixture, AUnitThatMayNotMoveReachesNothing) {
    UnitSlot* tank = Ready(0, kTank, 4, 4);
    Ready(1, kInfantry, 6, 6)->flags |= kUnitSpotted;
    for (uint32_t flags : {kUnitMoveOver | kUnitMayMove, kUnitFinished | kUnitMayMove, 0u}) {
        tank->flags = flags;
        ComputeMoveRange(tank, 255, 255);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) EXPECT_EQ(Left(x, y), 255) << Name(x, y);
        EXPECT_EQ(Value(6, 6), kMoveBlocked);  // the marks are in place
        EXPECT_TRUE(Value(6, 5) & kMoveVisibleZoc);
    }
    EXPECT_FALSE(InitMoveGrid(nullptr, 255, 255));
    // Off the map: the grid is left as it was.
    tank->state = kUnitStateReserve;
    gMoveGrid[1][1].layer[0].value = 0x1234;
    ComputeMoveRange(tank, 255, 255);
    EXPECT_EQ(Value(1, 1), 0x1234);
    EXPECT_EQ(Left(-1, 3), 255);
    EXPECT_EQ(Left(3, 10), 255);
}

TEST_F(MoveFixture, RebuildOccupancyMapRecordsBothMedia) {
    UnitSlot* tank = Ready(0, kTank, 4, 4);
    UnitSlot* fighter = Ready(1, kFighter, 4, 4);
    Ready(2, kTank, 5, 5);  // player 2 is not in the game
    RebuildOccupancyMap();
    const MoveLayer& cell = gMoveGrid[4][4].layer[0];
    EXPECT_EQ(cell.surfacePlayer, 0);
    EXPECT_EQ(cell.surfaceSlot, tank->slot);
    EXPECT_EQ(cell.airPlayer, 1);
    EXPECT_EQ(cell.airSlot, fighter->slot);
    EXPECT_EQ(gMoveGrid[5][5].layer[0].surfacePlayer, kNoOccupant);
    EXPECT_EQ(Value(4, 4), kMoveBlocked);
}

// The fill steps from a hex inside the map by the column's fixed steps, and from the others through the neighbour
// table: the inside is every hex off the map's edge, whatever the map's size, so that the fast steps serve a range.
TEST_F(MoveFixture, TheInsideOfTheMapIsEveryHexOffItsEdge) {
    for (const auto& size : {std::pair{10, 10}, std::pair{45, 40}, std::pair{7, 3}, std::pair{2, 2}}) {
        SetMap(size.first, size.second);
        UpdateMoveTables();
        const uint16_t* sides = GetCellSides();
        for (int y = 0; y < kMoveGridSize; ++y)
            for (int x = 0; x < kMoveGridSize; ++x) {
                bool offEdge = x >= 1 && y >= 1 && x + 1 < size.first && y + 1 < size.second;
                EXPECT_EQ((sides[y * kMoveGridSize + x] & kInteriorBit) != 0, offEdge)
                    << size.first << "x" << size.second << " " << Name(x, y);
            }
    }
}
