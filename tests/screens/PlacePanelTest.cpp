// The deployment panel: coming in, the list and its scrolling, placing and taking back by mode, the transport
// of a unit set down at sea and the question for airborne troops, the editor's facings and entrenchment, and
// the mode the panel leaves to.
#include "MapFixture.h"
#include "support/ReplayCapture.h"

#include "engine/Font.h"
#include "engine/Text.h"
#include "support/StubCalls.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Place.h"
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "screens/PlacePanel.h"
#include "screens/Screens.h"
#include "screens/UnitPanel.h"
#include "screens/MapScreen.h"
#include "support/MessageCapture.h"

#include <cstring>
#include <string>

namespace {

using namespace map_fixture;
constexpr uint16_t kShip = 4, kPlane = 5, kPara = 6;
// Player 0's deploy zone is columns 2..6 of rows 2..6; its ocean hexes are column 3 rows 2..3 (in the zone)
// and (8, 3) (outside it).
constexpr int kZoneLeft = 2, kZoneRight = 6, kZoneTop = 2, kZoneBottom = 6;
const char kYes[] = "click 430 120", kNo[] = "click 470 125";
constexpr int kTankName = 8;

class PlacePanelTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        ResetPlace();
        ResetTransport();
        ResetPlacePanel();
        ClearStubCalls();
        ResetReplay();
        gRecording = 1; // placing and taking back are recorded as game messages
        ClearCapturedMessages();
        gSidePanels = 0;
        gInterfaceHidden = 0;
        // Frame k of the map screen's pieces is a solid block the size of the deployment panel.
        Install(kShapeMainButtons, 14, 133, 404);
        for (uint16_t id : {kInfantry, kTank, kPara})
            gEquipTable[id].moveType = kMoveLeg;
        AddEquip(kShip, kClassSeaTransport, kMediumSurface, kTankShape);
        gEquipTable[kShip].moveType = kMoveCoastalNaval;
        AddEquip(kPlane, kClassAirTransport, kMediumAir, kFighterShape);
        gEquipTable[kPlane].moveType = kMoveAir;
        AddEquip(kPara, kClassInfantry, kMediumSurface, kInfantryShape);
        gEquipTable[kPara].transportable = kTransportAirborne;
        gEquipTable[kFighter].moveType = kMoveAir;
        for (uint16_t id : {kShip, kPlane})
            SetEquipNation(gEquipTable[id], 10);
        gNumEquip = 7;
        for (int y = kZoneTop; y <= kZoneBottom; ++y)
            for (int x = kZoneLeft; x <= kZoneRight; ++x)
                GetScenarioHex(x, y)->bits |= 1u << kHexDeployBit;
        for (auto [x, y] : {std::pair{3, 2}, {3, 3}, {8, 3}})
            gGameMap.hexes[y][x].terrain = kTerrainOcean;
        gScenario.players[0].seaTransports = 2;
        gScenario.players[0].airTransports = 2;
        gTextTables[kTextGui].slots[kTextDropByAir] = strdup("Drop by parachute?");
        std::free(gEquipNames[kTankName]);
        gEquipNames[kTankName] = strdup("Medium Tank");
        gTurn = 1;
    }
    void TearDown() override {
        std::free(gTextTables[kTextGui].slots[kTextDropByAir]);
        gTextTables[kTextGui].slots[kTextDropByAir] = nullptr;
        std::free(gEquipNames[kTankName]);
        gEquipNames[kTankName] = nullptr;
        gGameMode = 0;
        MapFixture::TearDown();
    }

    // A unit of player 0 waiting off the map, with its sprite ready.
    static UnitSlot* Waiting(uint16_t equip, int player = 0) {
        MoveCell cell = gMoveGrid[1][1];
        UnitSlot* u = Stand(player, equip, 1, 1);
        gMoveGrid[1][1] = cell;
        u->state = kUnitStateReserve;
        u->x = kOffMapX;
        u->y = kOffMapY;
        return u;
    }
    // The panel as the first turn's briefing or the scenario editor opens it.
    static void Enter(int mode) {
        gInitialDeployment = mode == kModeDeploy ? 1 : 0;
        SetGameMode(mode, false);
    }
    // A left or right click on the centre of a hex, with the view moved onto it first.
    static void PointAtHex(int x, int y) {
        CenterViewOnHex(x, y);
        int32_t cx = 0, cy = 0;
        HexToPixel(x, y, cx, cy);
        gMouseX = static_cast<int16_t>(cx - gViewX + gViewRect[0]);
        gMouseY = static_cast<int16_t>(cy - gViewY + gViewRect[1]);
    }
    static void ClickHex(int x, int y, const char* answers = "") {
        PointAtHex(x, y);
        PlatLoadScriptText(std::string(answers) + "\nwait 3600000\n");
        OnDeployMapClick();
        LetTimePass();
    }
    static void RightClickHex(int x, int y) {
        PointAtHex(x, y);
        DeployMapRightClick();
    }
    static void ClickRow(int row) {
        gActiveButton = static_cast<int16_t>(row);
        gDeployRows[row].click();
    }
    static bool Enabled(int row) {
        return (gDeployRows[row].flags & kHotEnabled) && !(gDeployRows[row].flags & kHotDisabled);
    }
    static bool Shown(int row) { return (gDeployRows[row].flags & kHotPicture) != 0; }
    static bool Selected(int row) { return (gDeployRows[row].flags & kHotSelected) != 0; }
    static int Index(const UnitSlot* u) {
        for (int i = 0; i < gNumPlace; ++i)
            if (gPlaceTable[i].slot == u->slot) return i;
        return -1;
    }
    // A PLACE_UNIT of the unit at (x, y) among the recorded messages.
    static bool RecordedPlace(const UnitSlot* u, int x, int y) {
        for (const CapturedMessage& m : ReplayRecords()) {
            if (m.type != kMsgPlaceUnit || m.payload.size() != kMessageTypes[kMsgPlaceUnit].size) continue;
            PlaceUnitPayload p;
            ReadPayload(m.payload.data(), m.payload.size(), p);
            if (p.x == x && p.y == y && p.player == u->player && p.slot == u->slot && p.skipCheck == 0) return true;
        }
        return false;
    }
    // A PICK_UP_UNIT of the unit among the recorded messages (player, then the slot as a word).
    static bool RecordedPickUp(const UnitSlot* u) {
        for (const CapturedMessage& m : ReplayRecords())
            if (m.type == kMsgPickUpUnit && m.payload.size() >= 3 && m.payload[0] == u->player &&
                (m.payload[1] | m.payload[2] << 8) == u->slot)
                return true;
        return false;
    }
};

TEST_F(PlacePanelTest, ComingInSlidesThePanelOverTheMapAndSelectsTheFirstUnit) {
    gSidePanels = 0x1; // panel 0 was open
    UnitSlot* first = Waiting(kInfantry);
    UnitSlot* second = Waiting(kTank);
    second->nameIndex = kTankName;
    Waiting(kInfantry)->arrivalTurn = 2; // a reinforcement is not deployed now
    Enter(kModeDeploy);

    EXPECT_EQ(gHotspotList, gDeployRows);
    EXPECT_EQ(gShadeCallback, OutlinePlacementHexes);
    EXPECT_EQ(gDeployPanelShown, 1);
    EXPECT_EQ(gSidePanels, 0);
    EXPECT_EQ(gSavedSidePanels, 0x1);
    EXPECT_EQ(gViewRect[2], kDeployPanelLeft - 1);
    EXPECT_EQ(gDeployRows[kDeployMapRow].right, kDeployPanelLeft - 1);
    EXPECT_EQ(PixelAt(gPrimarySurface, kDeployPanelLeft + 40, 200), Solid(13)); // the panel's picture beside the map
    ASSERT_EQ(gNumPlace, 2);
    // The list runs in the order of the unit lists: the tank before the infantry.
    ASSERT_EQ(gPlaceTable[0].slot, second->slot);
    EXPECT_EQ(gPlaceSelected, second->slot);
    EXPECT_TRUE(first->flags & kUnitDeployListed);
    EXPECT_TRUE(second->flags & kUnitDeployListed);
    // Two rows show units, the first selected; the other rows and the editor's buttons are away.
    EXPECT_TRUE(Enabled(8) && Shown(8) && Selected(8));
    EXPECT_TRUE(Enabled(9) && Shown(9) && !Selected(9));
    for (int row = 10; row < 16; ++row)
        EXPECT_FALSE(Enabled(row) || Shown(row) || Selected(row)) << row;
    for (int row : {kDeployNextPlayerRow, kDeployEntrenchRow})
        EXPECT_FALSE(Enabled(row) || Shown(row)) << row;
    EXPECT_EQ(gDeployRows[kDeployThumbRow].top, kDeployTrackTop);
    // The placement hexes are shaded for the selected unit: the zone, not beyond it.
    EXPECT_EQ(gHexShade[4][4], kShadeRecoloured);
    EXPECT_EQ(gHexShade[4][8], kShadePicture);
    // Over a row the unit's name floats to its left; over a row without a unit nothing does.
    gActiveButton = 8;
    DeployRowHover();
    ASSERT_TRUE(gFloatingTexts[0].inUse);
    EXPECT_STREQ(gFloatingTexts[0].text, "Medium Tank");
    EXPECT_EQ(gFloatingTexts[0].x + GetTextWidth("Medium Tank"), gDeployRows[8].left - 15);
    gActiveButton = 10;
    DeployRowHover();
    EXPECT_FALSE(gFloatingTexts[0].inUse);
    // From the map to a row and back onto the hex pointed at before: the name goes with the row.
    gMouseX = 200;
    gMouseY = 200;
    MapHover();
    ASSERT_GE(gHoverX, 0);
    gActiveButton = 8;
    DeployRowHover();
    ASSERT_TRUE(gFloatingTexts[0].inUse);
    MapHover();
    EXPECT_FALSE(gFloatingTexts[0].inUse);

    // The unit panel over the list, and back: everything stays as it was.
    gActiveButton = 9;
    InspectDeployListRow();
    EXPECT_EQ(gGameMode, kModeUnitPanel);
    EXPECT_EQ(gPanelUnit, first);
    ReturnToPreviousMode();
    EXPECT_EQ(gGameMode, kModeDeploy);
    EXPECT_EQ(gHotspotList, gDeployRows);
    EXPECT_EQ(gPlaceSelected, first->slot);
    EXPECT_TRUE(Selected(9) && !Selected(8));
}

TEST_F(PlacePanelTest, PlacingReadiesTheUnitAndTheLastOneLeavesAnEmptyList) {
    UnitSlot* u = Waiting(kTank);
    u->flags |= kUnitAttacked | kUnitFinished;
    u->movePoints = 0;
    Enter(kModeDeploy);
    ClickHex(8, 4); // outside the zone: refused
    EXPECT_EQ(u->state, kUnitStateReserve);
    EXPECT_EQ(gNumPlace, 1);
    gTankIsMoving = 1; // while a unit moves, nothing
    ClickHex(4, 4);
    gTankIsMoving = 0;
    EXPECT_EQ(u->state, kUnitStateReserve);
    ClickHex(4, 4);
    EXPECT_EQ(u->state, kUnitStateOnMap);
    EXPECT_EQ(u->x, 4);
    EXPECT_EQ(u->y, 4);
    EXPECT_EQ(u->flags & (kUnitAttacked | kUnitFinished), 0u);
    EXPECT_TRUE(u->flags & kUnitMayMove);
    EXPECT_TRUE(u->flags & kUnitMayAttack);
    EXPECT_EQ(u->movePoints, gEquipTable[kTank].maxMove);
    EXPECT_TRUE(RecordedPlace(u, 4, 4));
    EXPECT_EQ(gLastPlacedUnit, u->slot);
    EXPECT_EQ(gNumPlace, 0);
    EXPECT_EQ(gPlaceSelected, -1);
    for (int row = 8; row < 16; ++row)
        EXPECT_FALSE(Enabled(row) || Shown(row) || Selected(row)) << row;
    // Spotting waits for the end of the deployment.
    EXPECT_FALSE(gScenario.hexes[4][4].bits >> (kHexSpottedBit + 0) & 1u);
}

TEST_F(PlacePanelTest, TakingBackByMode) {
    struct Case {
        const char* name;
        int mode;
        bool placedFromList; // else it stood on the map before the deployment
        bool takenBack;
    } cases[] = {
        {"in play, a unit placed from the list", kModeDeploy, true, true},
        {"in play, a unit that stood there before", kModeDeploy, false, false},
        {"from the scenario editor's map, any", kModeEditorDeploy, false, true},
        {"from the scenario editor, any", kModeEditorDeploy2, false, true},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        UnitSlot* waiting = Waiting(kInfantry);
        UnitSlot* target = c.placedFromList ? Waiting(kInfantry) : Stand(0, kInfantry, 5, 5);
        Enter(c.mode);
        if (c.placedFromList) {
            gActiveButton = static_cast<int16_t>(8 + Index(target));
            ClickPlaceListRow();
            ClickHex(5, 5);
            ASSERT_EQ(target->state, kUnitStateOnMap) << c.name;
        }
        ASSERT_EQ(gPlaceSelected, waiting->slot) << c.name;
        ClearStubCalls();
        ClickHex(5, 5);
        if (!c.takenBack) {
            EXPECT_EQ(target->state, kUnitStateOnMap) << c.name;
            EXPECT_EQ(gNumPlace, 1) << c.name;
            EXPECT_EQ(gPlaceSelected, waiting->slot) << c.name;
            EXPECT_EQ(waiting->state, kUnitStateReserve) << c.name; // the click placed nothing either
            continue;
        }
        // The unit goes to the end of the list and is selected; its hex is free again.
        EXPECT_EQ(target->state, kUnitStateReserve) << c.name;
        EXPECT_TRUE(RecordedPickUp(target)) << c.name;
        ASSERT_EQ(gNumPlace, 2) << c.name;
        EXPECT_EQ(gPlaceTable[1].slot, target->slot) << c.name;
        EXPECT_EQ(gPlaceSelected, target->slot) << c.name;
        EXPECT_TRUE(Selected(9) && !Selected(8)) << c.name;
        EXPECT_EQ(gMoveGrid[5][5].layer[0].surfacePlayer, 0xFF) << c.name;
    }
}

TEST_F(PlacePanelTest, AnotherPlayersUnitOrAnotherMediumDoesNotStopAPlacement) {
    UnitSlot* u = Waiting(kInfantry);
    UnitSlot* fighter = Stand(0, kFighter, 4, 4);
    Stand(1, kFighter, 5, 4);
    Enter(kModeDeploy);
    gAirLayer = 1; // the own aircraft is the unit the click finds
    ClickHex(4, 4);
    EXPECT_EQ(u->state, kUnitStateOnMap);
    EXPECT_EQ(fighter->state, kUnitStateOnMap);
    EXPECT_EQ(gMoveGrid[4][4].layer[0].airSlot, fighter->slot);
    EXPECT_EQ(gMoveGrid[4][4].layer[0].surfaceSlot, u->slot);
    UnitSlot* v = Waiting(kInfantry);
    BuildPlaceTable(0);
    gPlaceSelected = v->slot;
    ClickHex(5, 4);
    EXPECT_EQ(v->state, kUnitStateOnMap);
    gAirLayer = 0;
}

TEST_F(PlacePanelTest, ATakenBackUnitIsScrolledIntoViewAtTheEndOfTheList) {
    std::vector<UnitSlot*> units;
    for (int i = 0; i < 9; ++i)
        units.push_back(Waiting(kInfantry));
    Enter(kModeDeploy);
    ASSERT_EQ(gNumPlace, 9);
    UnitSlot* placed = GetUnit(0, gPlaceTable[0].slot);
    ClickHex(4, 4);
    ASSERT_EQ(placed->state, kUnitStateOnMap);
    ASSERT_EQ(gNumPlace, 8);
    ClickHex(4, 4);
    ASSERT_EQ(gNumPlace, 9);
    EXPECT_EQ(gPlaceTable[8].slot, placed->slot);
    EXPECT_EQ(gPlaceListTop, 1); // rows 1-8 show
    EXPECT_EQ(gPlaceSelected, placed->slot);
    EXPECT_TRUE(Selected(15));
    EXPECT_EQ(gDeployRows[kDeployThumbRow].top, kDeployTrackBottom - kScrollThumbHeight);
}

TEST_F(PlacePanelTest, TheListScrollsOnlyWithMoreThanEightUnits) {
    struct Case {
        int units;
        // u up, d down, t a click on the track's foot, g the thumb dragged to the foot, m dragged to y 215
        const char* actions;
        int top;
        int thumb; // its top: a row is 350 / (count - 8) pixels from 62, and the last rows stand it at 388
    } cases[] = {
        {0, "dutg", 0, 62},   {1, "dtg", 0, 62},    {8, "ddtg", 0, 62},  {9, "d", 1, 388},    {9, "dd", 1, 388},
        {9, "du", 0, 62},     {9, "uu", 0, 62},     {9, "t", 1, 388},    {9, "g", 1, 388},    {20, "g", 12, 388},
        {20, "t", 12, 388},   {20, "ddd", 3, 149},  {20, "tu", 11, 382}, {20, "m", 5, 215},   {100, "g", 92, 388},
        {100, "dg", 92, 388}, {100, "gu", 91, 388}, {100, "d", 1, 65},   {100, "m", 40, 215},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        for (int i = 0; i < c.units; ++i)
            Waiting(kInfantry);
        Enter(kModeDeploy);
        ASSERT_EQ(gNumPlace, c.units);
        for (const char* a = c.actions; *a; ++a) {
            switch (*a) {
            case 'u':
                ClickRow(kDeployUpRow);
                break;
            case 'd':
                ClickRow(kDeployDownRow);
                break;
            case 't':
                gMouseY = kDeployTrackBottom;
                ClickRow(kDeployTrackRow);
                break;
            case 'g':
            case 'm':
                gMouseY = static_cast<int16_t>(*a == 'g' ? kDeployTrackBottom : 215);
                gLeftButtonDown = 1;
                gActiveButton = kDeployThumbRow;
                DeployRowHover();
                gLeftButtonDown = 0;
                break;
            }
        }
        EXPECT_EQ(gPlaceListTop, c.top) << c.units << " " << c.actions;
        // The rows show the table from the top; the thumb stays on its track.
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(Shown(8 + k), c.top + k < c.units) << c.units << " " << c.actions << " " << k;
        EXPECT_EQ(gDeployRows[kDeployThumbRow].top, c.thumb) << c.units << " " << c.actions;
        EXPECT_LE(gDeployRows[kDeployThumbRow].bottom, kDeployTrackBottom);
    }
}

TEST_F(PlacePanelTest, AUnitSetDownAtSeaBoardsATransportThatATakeBackReturns) {
    struct Case {
        const char* name;
        uint16_t equip;
        uint8_t transportable;
        const char* answer;
        uint16_t carrier; // 0: refused
        int seaUsed, airUsed;
    } cases[] = {
        {"by ship", kInfantry, kTransportNaval, "", kShip, 1, 0},
        {"air landing troops go by ship", kInfantry, kTransportAirMobile, "", kShip, 1, 0},
        {"airborne troops asked, and dropped", kPara, kTransportAirborne, kYes, kPlane, 0, 1},
        {"airborne troops asked, and shipped", kPara, kTransportAirborne, kNo, kShip, 1, 0},
        {"a unit that cannot be carried", kInfantry, kTransportNone, "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        gEquipTable[c.equip].transportable = c.transportable;
        UnitSlot* u = Waiting(c.equip);
        Enter(kModeDeploy);
        gYesNoText[0] = 0;
        ClickHex(3, 3, c.answer);
        EXPECT_EQ(std::string(gYesNoText), c.equip == kPara ? "Drop by parachute?" : "") << c.name;
        if (!c.carrier) {
            EXPECT_EQ(u->state, kUnitStateReserve) << c.name;
            EXPECT_EQ(u->carrierTransport, 0) << c.name;
            continue;
        }
        ASSERT_EQ(u->state, kUnitStateOnMap) << c.name;
        EXPECT_EQ(u->carrierTransport, c.carrier) << c.name;
        EXPECT_EQ(u->equipInUse, c.carrier) << c.name;
        EXPECT_EQ(gScenario.players[0].seaTransports, 2 - c.seaUsed) << c.name;
        EXPECT_EQ(gScenario.players[0].airTransports, 2 - c.airUsed) << c.name;
        // A dropped unit stands in the air layer of its hex; taking it back finds it there.
        gAirLayer = c.carrier == kPlane ? 1 : 0;
        ClickHex(3, 3);
        gAirLayer = 0;
        EXPECT_EQ(u->state, kUnitStateReserve) << c.name;
        EXPECT_EQ(u->carrierTransport, 0) << c.name;
        EXPECT_EQ(u->equipInUse, u->ownEquip) << c.name;
        EXPECT_EQ(gScenario.players[0].seaTransports, 2) << c.name;
        EXPECT_EQ(gScenario.players[0].airTransports, 2) << c.name;
    }
}

TEST_F(PlacePanelTest, NoTransportIsTakenOrAskedForWhenThePlacementIsRefused) {
    struct Case {
        const char* name;
        uint16_t equip;
        int x, y;
        uint8_t sea, air;
        const char* answer;
        bool asked;
        uint16_t enemy; // an enemy unit on the hex
    } cases[] = {
        {"at sea outside the zone", kPara, 8, 3, 2, 2, "", false, 0},
        {"the ship pool is empty", kInfantry, 3, 3, 0, 2, "", false, 0},
        {"the air pool is empty", kPara, 3, 3, 2, 0, kYes, true, 0},
        {"a ship holds the hex", kInfantry, 3, 3, 2, 2, "", false, kShip},
        {"a ship holds the hex, and the unit would go by sea", kPara, 3, 3, 2, 2, kNo, true, kShip},
        {"an aircraft holds the air above it", kPara, 3, 3, 2, 2, kYes, true, kFighter},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        gEquipTable[kInfantry].transportable = kTransportNaval;
        UnitSlot* u = Waiting(c.equip);
        if (c.enemy) Stand(1, c.enemy, c.x, c.y);
        gScenario.players[0].seaTransports = c.sea;
        gScenario.players[0].airTransports = c.air;
        Enter(kModeDeploy);
        ClearCapturedMessages();
        gYesNoText[0] = 0;
        ClickHex(c.x, c.y, c.answer);
        EXPECT_EQ(gYesNoText[0] != 0, c.asked) << c.name;
        EXPECT_EQ(u->state, kUnitStateReserve) << c.name;
        EXPECT_EQ(u->carrierTransport, 0) << c.name;
        EXPECT_EQ(u->equipInUse, c.equip) << c.name;
        EXPECT_EQ(gScenario.players[0].seaTransports, c.sea) << c.name;
        EXPECT_EQ(gScenario.players[0].airTransports, c.air) << c.name;
        EXPECT_EQ(gPlaceSelected, u->slot) << c.name;
        for (const CapturedMessage& m : ReplayRecords())
            EXPECT_TRUE(m.type != kMsgPlaceUnit && m.type != kMsgChangeMount) << c.name << ": message " << m.type;
    }
}

TEST_F(PlacePanelTest, TheEditorTurnsAndEntrenchesUnits) {
    UnitSlot* u = Stand(0, kTank, 5, 5);
    UnitSlot* w = Waiting(kInfantry);
    Enter(kModeEditorDeploy2);
    EXPECT_EQ(gInitialDeployment, 1);
    for (int row : {kDeployNextPlayerRow, kDeployEntrenchRow})
        EXPECT_TRUE(Enabled(row) && Shown(row)) << row;
    // Right clicks turn the unit through the sixteen facings; placed units get the facing.
    gEditorFacing = 14;
    RightClickHex(5, 5);
    EXPECT_EQ(gEditorFacing, 15);
    EXPECT_EQ(gObjects[u->displayObject].frame, 15);
    RightClickHex(5, 5);
    EXPECT_EQ(gEditorFacing, 0);
    EXPECT_EQ(u->facing, 0);
    RightClickHex(5, 5);
    ClickHex(4, 4);
    EXPECT_EQ(w->state, kUnitStateOnMap);
    EXPECT_EQ(w->facing, 1);
    // With entrenchment editing a click raises and a right click lowers, not below 0.
    ClickRow(kDeployEntrenchRow);
    EXPECT_EQ(gEntrenchEdit, 1);
    EXPECT_TRUE(Selected(kDeployEntrenchRow));
    ClickHex(5, 5);
    ClickHex(5, 5);
    EXPECT_EQ(u->entrenchLevel, 2);
    EXPECT_EQ(u->state, kUnitStateOnMap); // not taken back
    for (int i = 0; i < 3; ++i)
        RightClickHex(5, 5);
    EXPECT_EQ(u->entrenchLevel, 0);
    EXPECT_EQ(gEditorFacing, 1);
}

TEST_F(PlacePanelTest, TheEditorGoesThroughThePlayersLists) {
    Waiting(kInfantry);
    UnitSlot* theirs = Waiting(kTank, 1);
    Enter(kModeEditorDeploy2);
    ASSERT_EQ(gNumPlace, 1);
    ClickRow(kDeployNextPlayerRow);
    EXPECT_EQ(gActivePlayer, 1);
    ASSERT_EQ(gNumPlace, 1);
    EXPECT_EQ(gPlaceTable[0].slot, theirs->slot);
    EXPECT_TRUE(Shown(8));
    ClickRow(kDeployNextPlayerRow);
    EXPECT_EQ(gActivePlayer, 0);
}

TEST_F(PlacePanelTest, TheLayerAndStrategicMapButtons) {
    UnitSlot* u = Waiting(kInfantry);
    Enter(kModeDeploy);
    ClickRow(kDeployAirLayerRow);
    EXPECT_EQ(gAirLayer, 1);
    EXPECT_TRUE(Selected(kDeployAirLayerRow));
    ClickRow(kDeployAirLayerRow);
    EXPECT_EQ(gAirLayer, 0);
    ClickRow(kDeployStrategicRow);
    EXPECT_EQ(gStrategicMap, 1);
    EXPECT_TRUE(Selected(kDeployStrategicRow));
    // A click on the strategic picture goes back to the map there, and places nothing.
    gMouseX = static_cast<int16_t>((gStrategicRect[0] + gStrategicRect[2]) / 2);
    gMouseY = static_cast<int16_t>((gStrategicRect[1] + gStrategicRect[3]) / 2);
    OnDeployMapClick();
    EXPECT_EQ(gStrategicMap, 0);
    EXPECT_FALSE(Selected(kDeployStrategicRow));
    EXPECT_EQ(u->state, kUnitStateReserve);
}

TEST_F(PlacePanelTest, ARightClickInPlayIsTheMapScreens) {
    UnitSlot* tank = Stand(0, kTank, 5, 5);
    Waiting(kInfantry);
    Enter(kModeDeploy);
    RightClickHex(5, 5);
    // The map screen's right click: the unit panel opens for the unit on the hex; no facing is turned.
    EXPECT_EQ(gGameMode, kModeUnitPanel);
    EXPECT_EQ(gPanelUnit, tank);
    EXPECT_EQ(gEditorFacing, 0);
}

TEST_F(PlacePanelTest, LeavingByMode) {
    struct Case {
        int mode, next;
        bool lastPlacedActive;
    } cases[] = {
        {kModeDeploy, kModeMap, true},
        {kModeEditorDeploy, kModeScenarioEditorMap, false},
        {kModeEditorDeploy2, kModeScenarioEditor, false},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        gSidePanels = 0x2;
        gEquipTable[kInfantry].spotRange = 1;
        UnitSlot* u = Waiting(kInfantry);
        Enter(c.mode);
        ClickHex(4, 4);
        ASSERT_EQ(u->state, kUnitStateOnMap) << c.mode;
        ClearStubCalls();
        ClickRow(kDeployDoneRow);
        EXPECT_EQ(gGameMode, c.next) << c.mode;
        EXPECT_EQ(gInitialDeployment, 0) << c.mode;
        EXPECT_EQ(gDeployPanelShown, 0) << c.mode;
        // The view gets its width back; on the map screen the side panel open before takes its place again.
        EXPECT_EQ(gViewRect[2], c.next == kModeMap ? kPanelLeft - 1 : 599) << c.mode;
        EXPECT_EQ(gSidePanels, 0x2) << c.mode;
        for (int row = 8; row < 16; ++row)
            EXPECT_FALSE(Enabled(row)) << c.mode << " " << row;
        // The deployed units look around now.
        EXPECT_TRUE(gScenario.hexes[4][4].bits >> (kHexSpottedBit + u->side) & 1u) << c.mode;
        EXPECT_TRUE(gScenario.hexes[3][4].bits >> (kHexSpottedBit + u->side) & 1u) << c.mode;
        EXPECT_EQ(gActiveUnit == u->slot, c.lastPlacedActive) << c.mode;
        // The active unit's range is computed: its own hex is reached.
        if (c.lastPlacedActive) {
            EXPECT_FALSE(gMoveGrid[u->y][u->x].layer[0].value & kMoveUnreached) << c.mode;
        }
    }
}

} // namespace
