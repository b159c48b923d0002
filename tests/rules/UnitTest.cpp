// The unit table: its byte layout, lookup and slots, set-up, creation, removal, counting and names.
#include "UnitFixture.h"

#include "platform/ByteIO.h"
#include "rules/Move.h"
#include "support/ViewCalls.h"

#include <string>
#include <vector>

using namespace unit_fixture;

namespace {
std::vector<uint8_t> PatternRecord() {
    std::vector<uint8_t> bytes(kUnitSlotSize);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}
}  // namespace

TEST(UnitSlotBytes, EveryFieldRoundTripsAndThePointerIsWrittenAsZero) {
    std::vector<uint8_t> in = PatternRecord();
    UnitSlot u;
    ReadUnitSlot(in.data(), u);
    EXPECT_EQ(u.equip, nullptr);
    EXPECT_EQ(u.flags, GetU32LE(&in[0]));
    EXPECT_EQ(u.x, GetI16LE(&in[10]));
    EXPECT_EQ(u.slot, GetI16LE(&in[16]));
    EXPECT_EQ(u.equipInUse, GetU16LE(&in[28]));
    EXPECT_EQ(u.state, in[33]);
    EXPECT_EQ(u.aiWord45, GetI16LE(&in[45]));
    EXPECT_EQ(u.aiWord47, GetI16LE(&in[47]));
    EXPECT_EQ(u.facing, GetU16LE(&in[50]));
    EXPECT_EQ(u.kills[7], in[61]);
    EXPECT_EQ(u.reserved62[2], in[64]);

    // An equipment pointer in memory never reaches the bytes.
    u.equip = &gEquipTable[1];
    std::vector<uint8_t> out(kUnitSlotSize, 0xEE);
    WriteUnitSlot(u, out.data());
    std::vector<uint8_t> expected = in;
    expected[4] = expected[5] = expected[6] = expected[7] = 0;
    EXPECT_EQ(out, expected);
}

TEST_F(UnitFixture, GetUnitRefusesPlayersAndSlotsOutsideTheTable) {
    struct Case {
        int player, slot;
        bool found;
    } cases[] = {{0, 0, true}, {3, 99, true}, {4, 0, false}, {0, 100, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases) EXPECT_EQ(GetUnit(c.player, c.slot) != nullptr, c.found) << c.player << "," << c.slot;
    EXPECT_EQ(GetUnit(2, 7), &gUnits[2][7]);
}

TEST_F(UnitFixture, FreeSlotsAreFoundClearedAndWantedSlotsKeptWhenFree) {
    gUnits[1][0].state = kUnitStateOnMap;
    gUnits[1][1].flags = 0xFFFF;  // a stale record in a free slot
    EXPECT_EQ(FindFreeUnitSlot(1), 1);
    EXPECT_EQ(gUnits[1][1].flags, 0u);
    EXPECT_EQ(FindUnitSlot(1, 42), 42);
    EXPECT_EQ(FindUnitSlot(1, 0), 1);    // taken: the first free one instead
    EXPECT_EQ(FindUnitSlot(1, 100), 1);  // no such slot
    EXPECT_EQ(FindUnitSlot(4, 3), -1);
    for (UnitSlot& u : gUnits[2]) u.state = kUnitStateReserve;
    EXPECT_EQ(FindFreeUnitSlot(2), -1);
    EXPECT_EQ(FindUnitSlot(2, 5), -1);
}

TEST_F(UnitFixture, SetUpFromAScenarioFillsTheDerivedFields) {
    int slot = FindFreeUnitSlot(1);
    UnitSlot& u = gUnits[1][slot];
    u.ownEquip = kInfantry;
    u.carrierTransport = kSeaTransport;
    u.state = kUnitStateOnMap;
    u.x = 4;
    u.y = 5;
    u.facing = 3;
    u.displayObject = -1;
    ASSERT_TRUE(SetUpUnit(1, slot, false));
    EXPECT_EQ(u.maxStrength, 10);
    EXPECT_EQ(u.strength, 10);
    EXPECT_EQ(u.equipInUse, kSeaTransport);  // embarked units start on their transport
    EXPECT_EQ(u.equip, &gEquipTable[kSeaTransport]);
    EXPECT_EQ(u.player, 1);
    EXPECT_EQ(u.slot, slot);
    EXPECT_EQ(u.side, 1);
    EXPECT_EQ(u.nation, 8);  // the first nation of the transport's mask
    EXPECT_EQ(u.nameIndex, gEquipTable[kSeaTransport].nameIndex);
    ASSERT_GE(u.displayObject, 0);
    const DisplayObject& obj = gObjects[u.displayObject];
    EXPECT_EQ(obj.player, 1);
    EXPECT_EQ(obj.unitSlot, slot);
    EXPECT_EQ(obj.kind, 0);
    EXPECT_EQ(obj.frame, 3);
    // Placed on its hex without checks: in the grid, its sprite on the hex centre.
    const MoveLayer& cell = gMoveGrid[5][4].layer[0];
    EXPECT_EQ(cell.surfacePlayer, 1);
    EXPECT_EQ(cell.surfaceSlot, slot);
    int px, py;
    HexToPixel(4, 5, px, py);
    EXPECT_EQ(obj.centreX, px);
    EXPECT_EQ(obj.centreY, py);
}

TEST_F(UnitFixture, SetUpKeepsStrengthNamesAndEquipmentWhereTheRecordSaysSo) {
    // A unit below its own maximum strength is refilled to it.
    UnitSlot* a = Deploy(0, kTank, 1, 1);
    ASSERT_NE(a, nullptr);
    a->maxStrength = 7;
    a->strength = 2;
    a->flags |= kUnitScenarioName;
    a->nameIndex = 12;
    a->displayObject = -1;
    ASSERT_TRUE(SetUpUnit(0, a->slot, false));
    EXPECT_EQ(a->strength, 7);
    EXPECT_EQ(a->nameIndex, 12);

    // A saved game keeps strength and the equipment in use; the pointer is rebuilt.
    a->strength = 3;
    a->organicTransport = kTruck;
    a->equipInUse = kTruck;
    a->equip = nullptr;
    a->displayObject = -1;
    ASSERT_TRUE(SetUpUnit(0, a->slot, true));
    EXPECT_EQ(a->strength, 3);
    EXPECT_EQ(a->equip, &gEquipTable[kTruck]);
}

// A scenario unit on the map is seen by its own (viewing) side only; a saved one keeps the spotted flag it was
// saved with, whatever the viewing side.
TEST_F(UnitFixture, SetUpOnTheMapSpotsScenarioUnitsByTheViewingSideAndKeepsASavedUnitsFlag) {
    gViewSide = 0;
    struct Case {
        int player;
        bool fromSavedGame, spottedBefore, spottedAfter;
    } cases[] = {{0, false, false, true}, {1, false, true, false}, {0, true, false, false},
                 {1, true, true, true},   {1, true, false, false}, {0, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("player " + std::to_string(c.player) + (c.fromSavedGame ? " saved" : " scenario") +
                     (c.spottedBefore ? " spotted" : ""));
        UnitSlot* u = Deploy(c.player, kTank, 2, 2);
        ASSERT_NE(u, nullptr);
        FreeObject(u->displayObject);
        u->displayObject = -1;
        u->flags = c.spottedBefore ? kUnitSpotted : 0;
        ASSERT_TRUE(SetUpUnit(c.player, u->slot, c.fromSavedGame));
        EXPECT_EQ((u->flags & kUnitSpotted) != 0, c.spottedAfter);
        EXPECT_EQ(u->state, kUnitStateOnMap);
        RemoveUnit(u, false);
    }
}

TEST_F(UnitFixture, SetUpRefusesFreeSlotsAndMissingEquipment) {
    EXPECT_FALSE(SetUpUnit(0, 0, false));  // state 0
    EXPECT_FALSE(SetUpUnit(0, 100, false));
    gUnits[0][1].state = kUnitStateReserve;
    gUnits[0][1].ownEquip = 0;
    EXPECT_FALSE(SetUpUnit(0, 1, false));
}

TEST_F(UnitFixture, AUnitArrivingLaterWaitsInReserve) {
    int slot = FindFreeUnitSlot(0);
    UnitSlot& u = gUnits[0][slot];
    u.ownEquip = kInfantry;
    u.state = kUnitStateOnMap;
    u.arrivalTurn = 2;
    u.displayObject = -1;
    ASSERT_TRUE(SetUpUnit(0, slot, false));
    EXPECT_EQ(u.state, kUnitStateReserve);
    EXPECT_EQ(gMoveGrid[0][0].layer[0].surfacePlayer, 0xFF);  // not placed
}

TEST_F(UnitFixture, AddUnitMakesAFullReserveUnitOffTheMap) {
    int slot = AddUnit(1, kHeavyGun, 4, true);
    ASSERT_GE(slot, 0);
    const UnitSlot& u = gUnits[1][slot];
    EXPECT_EQ(u.state, kUnitStateReserve);
    EXPECT_EQ(u.x, kOffMapX);
    EXPECT_EQ(u.y, kOffMapY);
    EXPECT_EQ(u.ownEquip, kHeavyGun);
    EXPECT_EQ(u.equipInUse, kHeavyGun);
    EXPECT_EQ(u.strength, 10);
    EXPECT_EQ(u.maxStrength, 10);
    EXPECT_EQ(u.ammo, 255);  // twice 200, capped
    EXPECT_EQ(u.side, 1);
    EXPECT_TRUE(u.flags & kUnitAuxiliary);
    EXPECT_GE(u.displayObject, 0);
    EXPECT_EQ(gArmyTable[1][0].slot, slot);
    EXPECT_EQ(gArmyTable[1][0].listPos, 4);
    EXPECT_EQ(gArmyTable[1][0].auxiliary, 1);

    int second = AddUnit(1, kTank, -1, false);
    ASSERT_GE(second, 0);
    EXPECT_EQ(gUnits[1][second].ammo, 16);
    EXPECT_EQ(gUnits[1][second].fuel, 50);
    EXPECT_FALSE(gUnits[1][second].flags & kUnitAuxiliary);
    EXPECT_EQ(gArmyTable[1][1].slot, -1);  // no list position given
}

TEST_F(UnitFixture, AddUnitFailsCleanlyWhenThePlayerOrTheObjectsAreFull) {
    for (int i = 0; i < kUnitsPerPlayer; ++i) ASSERT_GE(AddUnit(0, kInfantry, -1, false), 0);
    EXPECT_EQ(AddUnit(0, kInfantry, -1, false), -1);
    EXPECT_EQ(CountAllUnits(), kUnitsPerPlayer);

    for (DisplayObject& o : gObjects) o.flags |= kObjectInUse;
    EXPECT_EQ(AddUnit(1, kInfantry, -1, false), -1);
    EXPECT_EQ(gUnits[1][0].state, kUnitStateFree);
    EXPECT_EQ(AddUnit(1, 0, -1, false), -1);
    EXPECT_EQ(AddUnit(4, kInfantry, -1, false), -1);
}

TEST_F(UnitFixture, DestroyingTheLastUnitOfASideHandsOverTheOwnedVictoryHexes) {
    UnitSlot* axis = Deploy(0, kInfantry, 2, 2);
    UnitSlot* allied = Deploy(1, kInfantry, 7, 7);
    ASSERT_TRUE(axis && allied);
    // Side 1's victory hexes: a Brilliant one held by player 0, a Normal one nobody holds, a Minor one held
    // by player 0.
    gVictoryHexes[1][0] = {3, 3, 1};
    gVictoryHexes[1][1] = {4, 4, 2};
    gVictoryHexes[1][2] = {5, 5, 4};
    gNumVictoryHexes[1] = 3;
    GetScenarioHex(3, 3)->bits = 1u << kHexOwnerShift;
    GetScenarioHex(5, 5)->bits = 1u << kHexOwnerShift;
    gUnits[0][axis->slot].leader = 3;
    gLeaders[0][2].flags = kLeaderInUse;

    RemoveUnit(axis, true);
    EXPECT_EQ(axis->state, kUnitStateFree);
    EXPECT_EQ(axis->displayObject, -1);
    EXPECT_EQ(gLeaders[0][2].flags & kLeaderInUse, 0);  // back in its player's table
    EXPECT_EQ(axis->leader, 0);
    EXPECT_TRUE(ViewCalled("showScenarioEndBanner 0"));
    EXPECT_EQ(HexOwner(GetScenarioHex(3, 3)->bits), 2);
    EXPECT_EQ(HexOwner(GetScenarioHex(4, 4)->bits), 0);
    EXPECT_EQ(HexOwner(GetScenarioHex(5, 5)->bits), 1);
}

TEST_F(UnitFixture, RemovingAUnitThatIsNotTheLastDoesNotEndTheScenario) {
    UnitSlot* a = Deploy(0, kInfantry, 2, 2);
    UnitSlot* b = Deploy(0, kTank, 3, 2);
    Deploy(1, kInfantry, 7, 7);
    gActivePlayer = 0;
    gActiveUnit = b->slot;
    int object = a->displayObject;
    ClearOccupancyMap();
    RemoveUnit(a, true);
    EXPECT_FALSE(ViewCalled("showScenarioEndBanner 0"));
    EXPECT_FALSE(gObjects[object].flags & kObjectInUse);
    // The selection's range is redone without the removed unit.
    EXPECT_EQ(gMoveGrid[2][3].layer[0].surfaceSlot, b->slot);
    EXPECT_EQ(gMoveGrid[2][2].layer[0].surfacePlayer, kNoOccupant);

    ClearStubCalls();
    RemoveUnit(b, false);  // the selected unit itself, not destroyed
    EXPECT_EQ(gActiveUnit, -1);
    // The occupancy grid is rebuilt without it.
    EXPECT_EQ(gMoveGrid[2][3].layer[0].surfacePlayer, kNoOccupant);
    EXPECT_EQ(gMoveGrid[7][7].layer[0].surfacePlayer, 1);
    EXPECT_FALSE(ViewCalled("showScenarioEndBanner 0"));
}

TEST_F(UnitFixture, ClearingForALoadKeepsOnlyTheHumanCoreUnitsInReserve) {
    UnitSlot* core = Deploy(0, kInfantry, 1, 1);
    UnitSlot* aux = Deploy(0, kTank, 2, 1);
    aux->flags |= kUnitAuxiliary;
    gPlayerState[1].computer = 1;
    UnitSlot* computerCore = Deploy(1, kInfantry, 5, 5);
    gActivePlayer = 0;
    gActiveUnit = core->slot;
    ClearUnitsForLoad(true);
    EXPECT_EQ(core->state, kUnitStateReserve);
    EXPECT_GE(core->displayObject, 0);
    EXPECT_EQ(aux->state, kUnitStateFree);
    EXPECT_EQ(computerCore->state, kUnitStateFree);
    EXPECT_EQ(gActiveUnit, -1);

    ClearUnitsForLoad(false);
    EXPECT_EQ(CountAllUnits(), 0);
}

TEST_F(UnitFixture, CountsByPlayerSideAndTable) {
    Deploy(0, kInfantry, 1, 1);
    Deploy(0, kTank, 2, 1)->flags |= kUnitAuxiliary;
    Deploy(0, kTank, 0, 0, kUnitStateReserve);
    Deploy(1, kInfantry, 5, 5);
    // Player 2 is on side 0 but not in the game: its units count for nothing on the map.
    gUnits[2][0].state = kUnitStateOnMap;
    gUnits[2][0].side = 0;
    int core = -1, aux = -1;
    CountPlayerUnits(0, core, aux);
    EXPECT_EQ(core, 2);
    EXPECT_EQ(aux, 1);
    EXPECT_EQ(CountSideUnitsOnMap(0), 2);
    EXPECT_EQ(CountSideUnitsOnMap(1), 1);
    EXPECT_EQ(CountAllUnits(), 5);
}

TEST_F(UnitFixture, NamesComeFromCustomNamesScenarioStringsOrEquipment) {
    UnitSlot* u = Deploy(0, kInfantry, 1, 1);
    u->organicTransport = kTruck;
    EXPECT_STREQ(GetUnitName(u), "Rifle Company");
    EXPECT_STREQ(GetUnitEquipmentName(u), "Rifle Company");
    EXPECT_STREQ(GetUnitSlotEquipmentName(u, 1), "Lorry");
    EXPECT_EQ(GetUnitSlotEquipmentName(u, 2), nullptr);  // no air or sea transport
    EXPECT_EQ(GetUnitSlotEquipmentName(u, 3), nullptr);

    gTextTables[kTextScenario].slots[4] = strdup("Hill Guard");
    u->flags |= kUnitScenarioName;
    u->nameIndex = 4;
    EXPECT_STREQ(GetUnitName(u), "Hill Guard");
    gTextTables[kTextUnitNames].slots[4] = strdup("Old Faithful");
    u->flags |= kUnitCustomName;
    EXPECT_STREQ(GetUnitName(u), "Old Faithful");
    u->nameIndex = 1000;
    EXPECT_EQ(GetUnitName(u), nullptr);
    EXPECT_EQ(GetUnitName(nullptr), nullptr);

    gTextTables[kTextGui].slots[133 + kClassTank] = strdup("Tank");
    EXPECT_STREQ(GetEquipmentClassName(&gEquipTable[kTank]), "Tank");
    EXPECT_EQ(GetEquipmentClassName(nullptr), nullptr);
}

TEST_F(UnitFixture, EquipmentSlotClassAndMovementType) {
    UnitSlot* u = Deploy(0, kInfantry, 1, 1);
    u->organicTransport = kTruck;
    EXPECT_EQ(GetUnitEquipmentSlot(u), 0);
    u->equipInUse = kTruck;
    EXPECT_EQ(GetUnitEquipmentSlot(u), 1);
    EXPECT_EQ(GetUnitClass(u), kClassInfantry);  // always the unit's own equipment
    u->equipInUse = kFighter;
    EXPECT_EQ(GetUnitEquipmentSlot(u), 3);

    u->equipInUse = kTruck;
    EXPECT_TRUE(CheckUnitMovementType(0, u->slot));  // Leg, and back on its own equipment
    EXPECT_EQ(u->equipInUse, kInfantry);
    UnitSlot* tank = Deploy(0, kTank, 2, 2);
    EXPECT_FALSE(CheckUnitMovementType(0, tank->slot));
    EXPECT_TRUE(CheckUnitMovementType(0, Deploy(0, kHeavyGun, 3, 3)->slot));
}

TEST_F(UnitFixture, TypeIconsByMovementType) {
    const int expected[] = {181, 179, 176, 182, 180, 178, 175, 175, 177, 175, 175, 182};
    EquipRecord e{};
    for (int type = 0; type < 12; ++type) {
        e.moveType = static_cast<uint8_t>(type);
        EXPECT_EQ(GetEquipmentTypeIcon(&e), expected[type]) << type;
    }
    EXPECT_EQ(GetEquipmentTypeIcon(nullptr), 182);
}

TEST_F(UnitFixture, VisibilityFollowsTheViewingSideTheSpottedFlagAndFog) {
    UnitSlot* enemy = Deploy(1, kInfantry, 5, 5);
    gViewSide = 0;
    gFogOfWar = 1;
    EXPECT_FALSE(IsUnitVisible(enemy));
    enemy->flags |= kUnitSpotted;
    EXPECT_TRUE(IsUnitVisible(enemy));
    enemy->flags &= ~kUnitSpotted;
    gFogOfWar = 0;
    EXPECT_TRUE(IsUnitVisible(enemy));
    gFogOfWar = 1;
    gViewSide = 1;
    EXPECT_TRUE(IsUnitVisible(enemy));
}
