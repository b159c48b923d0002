// Deployment rules: where a unit may be placed, placing and taking back, the table of waiting units and
// the transport search.
#include "RulesFixture.h"

#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/GameModes.h"

#include <functional>

using namespace rules_fixture;

// Tests deployment on a small map whose playable hexes run from 1 to 8 each way, inside a border.
// SetUp lays out a hex for each placing rule, and gGameMode together with gInitialDeployment
// decides which rule applies. The tests put units in reserve, place them or take them back, and
// then compare the unit, the move grid, the display object and the recorded messages, which have
// to agree. The waiting list is a separate table that BuildPlaceTable fills from the units, so it
// has to be built before entries are removed or rows selected.
class PlaceFixture : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // Player 0: deploy zone in columns 1..3, a supply source it owns at (6,6), one it has lost at (6,2);
        // an own airfield at (8,8) and the enemy's at (8,4); sea at (4,8); a river at (5,1).
        for (int y = 1; y <= 8; ++y)
            for (int x = 1; x <= 3; ++x) SetHexBit(x, y, kHexDeployBit);
        SetHexBit(6, 6, kHexSupplyBit);
        SetOwner(6, 6, 0);
        SetHexBit(6, 2, kHexSupplyBit);
        SetOwner(6, 2, 1);
        SetTerrain(8, 8, kTerrainAirfield);
        SetOwner(8, 8, 0);
        SetTerrain(8, 4, kTerrainAirfield);
        SetOwner(8, 4, 1);
        SetTerrain(4, 8, kTerrainOcean);
        SetTerrain(5, 1, kTerrainRiver);
        // Comes after the terrain and the owners are set, so that the table is built from the
        // finished map.
        BuildAirfieldTable();
        // The start is the initial deployment. A test that needs another rule changes these two
        // afterwards.
        gGameMode = kModeDeploy;
        gInitialDeployment = 1;
    }
    void TearDown() override {
        gGameMode = 0;
        RulesFixture::TearDown();
    }
};

TEST_F(PlaceFixture, WhereAUnitMayBePlaced) {
    struct Case {
        const char* name;
        int mode;
        uint8_t initial;
        uint16_t equip;
        int x, y;
        bool want;
        // Runs after the map is laid out and before the unit is created, to change the terrain,
        // the equipment or the occupants for that one case.
        std::function<void()> extra;
    } cases[] = {
        {"in the deploy zone at the start", kModeDeploy, 1, kInfantry, 2, 4, true, nullptr},
        {"outside it at the start", kModeDeploy, 1, kInfantry, 4, 4, false, nullptr},
        {"the zone does not count later", kModeDeploy, 0, kInfantry, 2, 4, false, nullptr},
        {"later: on an own supply source", kModeDeploy, 0, kInfantry, 6, 6, true, nullptr},
        {"later: next to it", kModeDeploy, 0, kInfantry, 6, 5, true, nullptr},
        {"later: two hexes away", kModeDeploy, 0, kInfantry, 6, 4, false, nullptr},
        {"a source the enemy took", kModeDeploy, 0, kInfantry, 6, 2, false, nullptr},
        {"next to the lost source", kModeDeploy, 0, kInfantry, 6, 3, false, nullptr},
        {"on the map screen as later", kModeMap, 1, kInfantry, 6, 5, true, nullptr},
        {"on the map screen the zone does not count", kModeMap, 1, kInfantry, 2, 4, false, nullptr},
        {"the editor places anywhere inside", kModeEditorDeploy, 0, kInfantry, 5, 5, true, nullptr},
        {"and so do scenario arrivals", kModeEditorDeploy2, 0, kInfantry, 5, 5, true, nullptr},
        {"an aircraft on an own airfield", kModeDeploy, 1, kFighter, 8, 8, true, nullptr},
        {"an aircraft in the deploy zone", kModeDeploy, 1, kFighter, 2, 4, false, nullptr},
        {"an aircraft on the enemy's airfield", kModeDeploy, 1, kFighter, 8, 4, false, nullptr},
        {"an aircraft next to an own supply source", kModeDeploy, 0, kFighter, 6, 5, false, nullptr},
        {"a unit that cannot be carried is refused at sea", kModeEditorDeploy2, 0, kInfantry, 4, 8, false, nullptr},
        {"one that goes by ship may be set down there", kModeEditorDeploy2, 0, kInfantry, 4, 8, true,
         [] { gEquipTable[kInfantry].transportable = kTransportNaval; }},
        {"so may air landing troops", kModeEditorDeploy2, 0, kInfantry, 4, 8, true,
         [] { gEquipTable[kInfantry].transportable = kTransportAirMobile; }},
        {"a ship stands at sea", kModeEditorDeploy2, 0, kDestroyer, 4, 8, true, nullptr},
        {"but not on land", kModeEditorDeploy2, 0, kDestroyer, 4, 4, false, nullptr},
        {"nothing stands in a river", kModeEditorDeploy2, 0, kInfantry, 5, 1, false, nullptr},
        {"the left edge", kModeEditorDeploy2, 0, kInfantry, 0, 4, false, nullptr},
        {"the right edge", kModeEditorDeploy2, 0, kInfantry, 9, 4, false, nullptr},
        {"the top edge, in the zone", kModeDeploy, 1, kInfantry, 2, 0, false, [] { SetHexBit(2, 0, kHexDeployBit); }},
        {"the bottom edge", kModeEditorDeploy2, 0, kInfantry, 4, 9, false, nullptr},
        {"off the map", kModeEditorDeploy2, 0, kInfantry, 12, 4, false, nullptr},
        {"a hex taken by a ground unit", kModeEditorDeploy2, 0, kInfantry, 5, 5, false,
         [] { Deploy(1, kTank, 5, 5); }},
        {"a ground unit below an aircraft", kModeEditorDeploy2, 0, kInfantry, 5, 5, true,
         [] { Deploy(1, kFighter, 5, 5); }},
    };
    for (const Case& c : cases) {
        // The map and the equipment are built afresh for each case. Otherwise the transport type
        // set by one case, or the unit it put on (5,5), would decide the next one.
        TearDown();
        SetUp();
        if (c.extra) c.extra();
        // The unit waits off the map, so it cannot itself be what occupies the hex under test.
        UnitSlot* u = Deploy(0, c.equip, kOffMapX, kOffMapY, kUnitStateReserve);
        ASSERT_NE(u, nullptr) << c.name;
        // Set after SetUp, which would put the mode and the deployment flag back to the initial
        // deployment.
        gGameMode = c.mode;
        gInitialDeployment = c.initial;
        EXPECT_EQ(CanPlaceUnitAt(c.x, c.y, u), c.want) << c.name;
    }
    EXPECT_FALSE(CanPlaceUnitAt(5, 5, nullptr));
}

TEST_F(PlaceFixture, PlacingAUnit) {
    gViewSide = 0;
    gActivePlayer = 0;
    // A range of 1 reaches from (2,5) to the enemy on (3,5), so that unit is spotted by the
    // placement itself.
    gEquipTable[kInfantry].spotRange = 1;
    UnitSlot* enemy = Deploy(1, kTank, 3, 5);
    UnitSlot* u = Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    u->facing = 6;
    ClearCapturedMessages();
    // The fourth argument 0 asks for the placing rules. Hex (2,5) passes them, as it lies in the
    // deploy zone of columns 1 to 3.
    ASSERT_TRUE(PlaceUnit(2, 5, u, 0, 1, 1));
    EXPECT_EQ(u->state, kUnitStateOnMap);
    EXPECT_EQ(u->x, 2);
    EXPECT_EQ(u->y, 5);
    EXPECT_TRUE(u->flags & kUnitSpotted);
    // The grid is indexed by row first, so [5][2] is hex (2,5). The unit is entered on every layer
    // as a surface unit, and the air entry keeps 0xFF, which means nobody.
    for (const MoveLayer& layer : gMoveGrid[5][2].layer) {
        EXPECT_EQ(layer.surfacePlayer, 0);
        EXPECT_EQ(layer.surfaceSlot, u->slot);
        EXPECT_EQ(layer.airPlayer, 0xFF);
    }
    const DisplayObject& obj = gObjects[u->displayObject];
    int px, py;
    HexToPixel(2, 5, px, py);
    EXPECT_EQ(obj.centreX, px);
    EXPECT_EQ(obj.centreY, py);
    // The object's frame is taken from the unit's facing, set to 6 above.
    EXPECT_EQ(obj.frame, 6);
    EXPECT_TRUE(Spotted(3, 5, 0));
    EXPECT_TRUE(enemy->flags & kUnitSpotted);  // seen from the new hex
    // PLACE_UNIT: x, y, player, slot, checked.
    EXPECT_EQ(RecordedMessages(), (std::vector<Recorded>{Msg(kMsgPlaceUnit, {2, 0, 5, 0, 0, u->slot, 0, 0})}));

    // Refused: the placing rules say no; nothing changes and nothing is sent.
    UnitSlot* v = Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    ClearCapturedMessages();
    // Column 4 is just outside the deploy zone, and during the initial deployment nothing else
    // allows a ground unit.
    EXPECT_FALSE(PlaceUnit(4, 4, v, 0, 1, 1));
    EXPECT_EQ(v->state, kUnitStateReserve);
    EXPECT_EQ(gMoveGrid[4][4].layer[0].surfacePlayer, 0xFF);
    EXPECT_TRUE(RecordedMessages().empty());

    // Unchecked, as scenario loading and the computer place: anywhere on the map, the edge included, without
    // spotting or messages. A unit of the other side is not spotted by the view.
    UnitSlot* w = Deploy(1, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    // The flag is set beforehand, so that the placement has something to clear: the view is that
    // of side 0 and the unit belongs to player 1.
    w->flags |= kUnitSpotted;
    // With the fourth argument 1 the placing rules are skipped. The corner (9,0) lies on the
    // border, which those rules refuse.
    ASSERT_TRUE(PlaceUnit(9, 0, w, 1, 0, 0));
    EXPECT_FALSE(w->flags & kUnitSpotted);
    EXPECT_FALSE(Spotted(9, 1, 1));
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(PlaceFixture, APlacementOffTheMapOrOfNoUnitIsRefusedEvenUnchecked) {
    UnitSlot* u = Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    // The copy has the same contents as a valid unit but does not live in gUnits, so the contents
    // alone must not be enough to accept it.
    UnitSlot copy = *u;
    struct Hex {
        int x, y;
    } offMap[] = {{45, 40}, {-1, 3}, {3, -1}, {10, 3}, {3, 10}, {200, 7}, {44, 39}};
    for (const Hex& h : offMap) {
        EXPECT_FALSE(PlaceUnit(h.x, h.y, u, 1, 0, 1)) << h.x << "," << h.y;
        EXPECT_EQ(u->state, kUnitStateReserve);
    }
    // What a peer's PLACE_UNIT names must be a unit of the table, of a used slot.
    EXPECT_FALSE(PlaceUnit(4, 4, &copy, 1, 0, 1));
    // This one does lie in the table, but its slot is free.
    EXPECT_FALSE(PlaceUnit(4, 4, &gUnits[2][7], 1, 0, 1));
    EXPECT_FALSE(PlaceUnit(4, 4, nullptr, 1, 0, 1));
    // The whole grid is searched, because a refused placement must not leave an entry at any hex,
    // not even at a wrapped one.
    for (int y = 0; y < kMoveGridSize; ++y)
        for (int x = 0; x < kMoveGridSize; ++x) EXPECT_EQ(gMoveGrid[y][x].layer[0].surfacePlayer, 0xFF);
    EXPECT_EQ(LastLogLine(), "ERROR PlaceUnit Failed \n");
}

TEST_F(PlaceFixture, TakingAUnitBackGivesItsTransportBack) {
    gActivePlayer = 0;
    // The pool starts empty, so the one transport found afterwards must be the one the unit gave
    // back.
    gScenario.players[0].seaTransports = 0;
    gEquipTable[kInfantry].transportable = kTransportNaval;
    // The list is built while no unit is waiting, so the entry found later was added by taking the
    // unit back.
    BuildPlaceTable(0);
    UnitSlot* u = Deploy(0, kInfantry, 4, 8);
    u->carrierTransport = kSeaTransport;
    // The unit now runs on its carrier's equipment. Taking it back has to switch both the id and
    // the equipment pointer to the infantry again, or they would still describe the ship.
    SetUnitEquipmentSlot(u, kSlotCarrier, 0);
    ClearCapturedMessages();
    UnplaceUnit(u, 0);
    EXPECT_EQ(gScenario.players[0].seaTransports, 1);
    EXPECT_EQ(u->carrierTransport, 0);
    EXPECT_EQ(u->equipInUse, kInfantry);
    EXPECT_EQ(u->equip, &gEquipTable[kInfantry]);
    EXPECT_EQ(u->state, kUnitStateReserve);
    EXPECT_EQ(u->x, kOffMapX);
    EXPECT_EQ(u->y, kOffMapY);
    // The unit goes back to waiting and is not deleted, so it keeps its display object.
    EXPECT_TRUE(gObjects[u->displayObject].flags & kObjectInUse);
    ASSERT_EQ(gNumPlace, 1);
    EXPECT_EQ(gPlaceTable[0].slot, u->slot);
    EXPECT_EQ(RecordedMessages(), (std::vector<Recorded>{Msg(kMsgPickUpUnit, {0, u->slot, 0})}));

    // From a message nothing is sent; a unit in reserve, or of another player than the active one, stays.
    UnitSlot* v = Deploy(0, kTank, 5, 5);
    ClearCapturedMessages();
    UnplaceUnit(v, 1);
    EXPECT_EQ(v->state, kUnitStateReserve);
    EXPECT_TRUE(RecordedMessages().empty());
    // The unit is already in reserve. The count stays at 2, so a repeated message does not list it
    // twice.
    UnplaceUnit(v, 1);
    EXPECT_EQ(gNumPlace, 2);
    UnitSlot* theirs = Deploy(1, kTank, 7, 7);
    // The active player is 0, so the unit of player 1 stays on the map.
    UnplaceUnit(theirs, 0);
    EXPECT_EQ(theirs->state, kUnitStateOnMap);
    EXPECT_EQ(gNumPlace, 2);
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(PlaceFixture, TheTableOfWaitingUnits) {
    UnitSlot* waiting = Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    UnitSlot* arriving = Deploy(0, kInfantry, 4, 4, kUnitStateReserve);
    // Left out because it is due in a later turn. The next two are left out because one is already
    // on the map and the other belongs to another player.
    arriving->arrivalTurn = 3;
    UnitSlot* placed = Deploy(0, kInfantry, 5, 5);
    UnitSlot* other = Deploy(1, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    // A selection and a scroll position from an earlier list, which the rebuild must drop as they
    // may not fit the new one.
    gPlaceSelected = 4;
    gPlaceListTop = 3;
    BuildPlaceTable(0);
    ASSERT_EQ(gNumPlace, 1);
    EXPECT_EQ(gPlaceTable[0].slot, waiting->slot);
    // The entry after the last one has slot -1 and closes the list.
    EXPECT_EQ(gPlaceTable[1].slot, -1);
    EXPECT_EQ(gPlaceSelected, -1);
    EXPECT_EQ(gPlaceListTop, 0);
    EXPECT_TRUE(waiting->flags & kUnitDeployListed);  // listed in the deployment
    EXPECT_FALSE(arriving->flags & kUnitDeployListed);
    EXPECT_FALSE(placed->flags & kUnitDeployListed);
    EXPECT_FALSE(other->flags & kUnitDeployListed);

    // Outside the deployment the units are listed but not marked.
    waiting->flags = 0;
    gGameMode = kModeMap;
    BuildPlaceTable(0);
    EXPECT_EQ(gNumPlace, 1);
    EXPECT_FALSE(waiting->flags & kUnitDeployListed);

    // A full player: 100 entries and the end mark.
    ClearUnitTable();
    ClearDisplayObjects();
    for (int i = 0; i < kUnitsPerPlayer; ++i) ASSERT_GE(AddUnit(1, kInfantry, -1, false), 0);
    BuildPlaceTable(1);
    EXPECT_EQ(gNumPlace, 100);
    EXPECT_EQ(gPlaceTable[99].slot, 99);
    // A full player fills entries 0 to 99, so the table needs one entry more than a player has
    // units.
    EXPECT_EQ(gPlaceTable[100].slot, -1);
    // There is no player 7. The list has to come out empty and must not keep the 100 entries of
    // the build before.
    BuildPlaceTable(7);
    EXPECT_EQ(gNumPlace, 0);
}

TEST_F(PlaceFixture, RemovingEntriesMovesTheSelection) {
    for (int i = 0; i < 10; ++i) Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    BuildPlaceTable(0);
    ASSERT_EQ(gNumPlace, 10);
    // The argument is a unit's slot, not a position. The entries behind it move down, so position
    // 3 now holds slot 4, and gPlaceSelected gives that slot and not the position.
    RemoveFromPlaceTable(3);  // a middle entry: the next one takes its place and the selection
    EXPECT_EQ(gNumPlace, 9);
    EXPECT_EQ(gPlaceTable[3].slot, 4);
    EXPECT_EQ(gPlaceTable[9].slot, -1);
    EXPECT_EQ(gPlaceSelected, 4);
    gPlaceListTop = 2;
    RemoveFromPlaceTable(9);  // the last one: the one before it, and the list moves up
    // Slot 8 is the entry before the removed one; it now stands at position 7.
    EXPECT_EQ(gPlaceSelected, 8);
    EXPECT_EQ(gPlaceListTop, 1);
    RemoveFromPlaceTable(42);  // not listed
    EXPECT_EQ(LastLogLine(), "error, problem with gPlaceTable \n");
    EXPECT_EQ(gNumPlace, 8);
    // Each removal hands the selection to the entry behind it, so after slot 7 has gone it rests
    // on slot 8, the one unit left.
    for (int slot : {0, 1, 2, 4, 5, 6, 7}) RemoveFromPlaceTable(slot);
    EXPECT_EQ(gPlaceSelected, 8);
    RemoveFromPlaceTable(8);
    EXPECT_EQ(gNumPlace, 0);
    EXPECT_EQ(gPlaceSelected, -1);

    // Outside the deployment modes the selection stays.
    BuildPlaceTable(0);
    gPlaceSelected = 5;
    gGameMode = kModeMap;
    RemoveFromPlaceTable(5);
    // The selection still names the removed slot, so on the map screen it cannot be taken as a
    // listed unit.
    EXPECT_EQ(gPlaceSelected, 5);
}

TEST_F(PlaceFixture, ListRowsSelectAndDeselect) {
    for (int i = 0; i < 12; ++i) Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    BuildPlaceTable(0);
    gPlaceListTop = 2;
    // Rows count from the top of the visible part: row 3 with the list scrolled by 2 is entry 5.
    SelectPlaceListRow(3);
    EXPECT_EQ(gPlaceSelected, 5);
    // The list rows start at button 8, so this is row 1, which with the scroll of 2 is entry 3.
    gActiveButton = 8 + 1;  // a click on the second list row
    ClickPlaceListRow();
    EXPECT_EQ(gPlaceSelected, 3);
    // The same row again: a click on the selected entry takes the selection away.
    ClickPlaceListRow();
    EXPECT_EQ(gPlaceSelected, -1);
    gActiveButton = 3;  // not a list row
    ClickPlaceListRow();
    EXPECT_EQ(gPlaceSelected, -1);
    // Row 9 would be entry 11, which exists among the 12, but the row itself is out of range and
    // so nothing is selected.
    SelectPlaceListRow(9);
    EXPECT_EQ(gPlaceSelected, -1);
    gActiveButton = -1;
}

TEST_F(PlaceFixture, TransportsForUnitsAtSea) {
    // The first record of the class in id order serves the nation; the per-nation boarding tables, built
    // from the last match when the equipment file loads, may name another.
    AddEquip(30, kClassSeaTransport, kMoveCoastalNaval, 5, 80, 0, "Coaster");
    AddEquip(31, kClassSeaTransport, kMoveCoastalNaval, 5, 80, 0, "Liner");
    // The nations the record was created with are removed, so that it serves nation 20 alone.
    gEquipTable[30].nations[0] = gEquipTable[30].nations[1] = 0;
    SetEquipNation(gEquipTable[30], 20);
    SetEquipNation(gEquipTable[31], 20);
    // Nation 10 replaces the second nation of the air transport, which makes it the USA's own
    // aircraft and the one the allies borrow.
    gEquipTable[kAirTransport].nations[1] = 0;
    SetEquipNation(gEquipTable[kAirTransport], 10);
    // Raised past the new ids 30 and 31, so that a search over the equipment in use reaches them.
    gNumEquip = 32;
    struct Case {
        const char* name;
        int nation, side;
        bool air;
        int want;
    } cases[] = {
        {"the nation's first sea transport", 20, 1, false, 30},
        {"an axis nation without ships borrows Germany's", 13, 0, false, kSeaTransport},
        {"an allied one borrows the USA's", 23, 1, true, kAirTransport},
        {"nor anything to borrow by air for the axis", 13, 0, true, -1},
        {"the USA's own aircraft", 10, 1, true, kAirTransport},
        {"the USA have no ships of their own", 10, 1, false, -1},
    };
    // Both 30 and 31 serve nation 20 and the lower id wins. Nation 13 has no ship and gets the
    // German one through side 0; by air there is none to borrow on that side, and -1 says so.
    for (const Case& c : cases) EXPECT_EQ(FindTransport(c.nation, c.side, c.air), c.want) << c.name;
}
