// The map area: which branch a left click, a right click and the pointer take, the hex line, and bridge
// demolition with its game message.
#include "screens/PlayScreenFixture.h"

#include "engine/ByteIO.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Transport.h"
#include "screens/MapDraw.h"

#include <cstring>
#include <functional>

namespace {

class MapClickTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossing();
        gActivePlayer = 0;
        gTurn = 2;
        UpdateViewSide(0);
        StartOfTurnReset(0);
        gActiveUnit = -1;
        gGameMode = kModeInfo;
        SetGameMode(kModeMap, false);
        RebuildOccupancyMap();
        ClearStubCalls();
    }
    void TearDown() override {
        gNetworkGame = 0;
        gRecording = 0;
        gTankIsMoving = 0;
        gStopMoveRequest = 0;
        gLocalPlayer = -1;
        PlayScreenFixture::TearDown();
    }

    // The pointer over the centre of a hex.
    static void PointAt(int x, int y) {
        gMouseX = static_cast<int16_t>(HexToPixelX(x) - gViewX + gViewRect[0]);
        gMouseY = static_cast<int16_t>(HexToPixelY(x, y) - gViewY + gViewRect[1]);
    }
    static void ClickAt(int x, int y) {
        PointAt(x, y);
        ClearStubCalls();
        MapClick();
    }
    static void RightClickAt(int x, int y) {
        PointAt(x, y);
        ClearStubCalls();
        MapRightClick();
    }
    static void HoverAt(int x, int y) {
        PointAt(x, y);
        ClearStubCalls();
        MapHover();
    }
    static void Put(UnitSlot* u, int x, int y) {
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        RebuildOccupancyMap();
    }
    static void Select(UnitSlot* u) {
        ASSERT_TRUE(SetUnitActive(u->player, u->slot, 1));
        ClearStubCalls();
    }
    // Whether the side of player 0 has seen a hex.
    static bool Spotted(int x, int y) {
        return (GetScenarioHex(x, y)->bits >> (kHexSpottedBit + gPlayerState[0].side) & 1u) != 0;
    }
    static std::string U(const UnitSlot* u) { return std::to_string(u->player) + " " + std::to_string(u->slot); }
    static bool CalledWith(const std::string& prefix) {
        for (const std::string& c : StubCalls())
            if (c.rfind(prefix, 0) == 0) return true;
        return false;
    }

    UnitSlot* Rifles() { return &gUnits[0][0]; }     // 4,7
    UnitSlot* Engineers() { return &gUnits[0][2]; }  // 8,8
    UnitSlot* Fighter() { return &gUnits[0][7]; }    // 2,3, in the air
    UnitSlot* Grenadiers() { return &gUnits[1][0]; } // 12,7
};

TEST_F(MapClickTest, AClickDuringAMoveOnlyAsksItToStopAndNothingWorksOnAnotherSidesTurn) {
    Select(Rifles());
    gTankIsMoving = 1;
    ClickAt(5, 7);
    EXPECT_TRUE(gStopMoveRequest);
    EXPECT_TRUE(StubCalls().empty());
    EXPECT_EQ(Rifles()->x, 4);
    gTankIsMoving = 0;
    gStopMoveRequest = 0;

    gActivePlayer = 1; // the computer's turn
    ClickAt(5, 7);
    EXPECT_TRUE(StubCalls().empty());
    gActivePlayer = 0;
    gGameMode = kModeMapEnded; // after the end the map only shows
    ClickAt(5, 7);
    EXPECT_TRUE(StubCalls().empty());
}

TEST_F(MapClickTest, TheBranchesAreTriedInOrderAndTheFirstThatAppliesWins) {
    UnitSlot* rifles = Rifles();
    UnitSlot* other = &gUnits[0][1]; // an own unit at 8,6
    UnitSlot* enemy = Grenadiers();
    struct Case {
        const char* what;
        std::function<void()> setUp;
        int x, y;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"an enemy in range is attacked, nothing else",
         [&] {
             enemy->flags |= kUnitSpotted;
             Put(enemy, 5, 7);
         },
         5, 7,
         [&] {
             EXPECT_EQ(StubCalls()[0], "FaceUnitsToEachOther " + U(rifles) + " " + U(enemy));
             EXPECT_EQ(StubCalls()[1], "AttackUnit " + U(rifles) + " " + U(enemy) + " 1 0 0 1 0");
             EXPECT_EQ(StubCalls().back(), "FinishUnitMove " + U(rifles) + " 0 0");
             EXPECT_FALSE(CalledWith("MoveUnitComplete"));
         }},
        {"an enemy out of range: the unit tries to go there and stays selected",
         [&] {
             enemy->flags |= kUnitSpotted;
             Put(enemy, 7, 7);
         },
         7, 7,
         [&] {
             EXPECT_FALSE(CalledWith("AttackUnit"));
             EXPECT_TRUE(CalledWith("MoveUnitComplete " + U(rifles) + " 7 7 0"));
             EXPECT_EQ(gActiveUnit, rifles->slot);
         }},
        {"an own unit on the raised layer is selected, not moved to", [&] { Put(other, 5, 7); }, 5, 7,
         [&] {
             EXPECT_FALSE(CalledWith("MoveUnitComplete"));
             EXPECT_EQ(gActiveUnit, other->slot);
             EXPECT_EQ(rifles->x, 4);
         }},
        {"an empty hex: the unit moves there", [] {}, 5, 7,
         [&] {
             EXPECT_TRUE(CalledWith("ComputeMoveRange " + U(rifles)));
             EXPECT_TRUE(CalledWith("MoveUnitComplete " + U(rifles) + " 5 7 0"));
             EXPECT_EQ(rifles->x, 5);
             EXPECT_EQ(gActiveUnit, rifles->slot);
         }},
        {"the selected unit itself: the selection is dropped", [] {}, 4, 7,
         [&] {
             EXPECT_EQ(gActiveUnit, -1);
             EXPECT_TRUE(CalledWith("RebuildOccupancyMap"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        rifles = Rifles();
        other = &gUnits[0][1];
        enemy = Grenadiers();
        c.setUp();
        Select(rifles);
        ClickAt(c.x, c.y);
        c.check();
    }
}

TEST_F(MapClickTest, LayersDecideWhatAClickMeans) {
    // An own aircraft over the hex: with the ground on top it does not stop a move there.
    UnitSlot* rifles = Rifles();
    UnitSlot* fighter = Fighter();
    Put(fighter, 5, 7);
    Select(rifles);
    ClickAt(5, 7);
    EXPECT_TRUE(CalledWith("MoveUnitComplete " + U(rifles) + " 5 7 0"));
    EXPECT_EQ(rifles->x, 5);

    // Clicking the hex again means the selected unit on it: the selection goes. Without a selection a click
    // chooses the unit of the raised layer, the ground unit.
    ClickAt(5, 7);
    EXPECT_EQ(gActiveUnit, -1);
    ClickAt(5, 7);
    EXPECT_EQ(gActiveUnit, rifles->slot);
    EXPECT_EQ(gAirLayer, 0);

    // A unit of the other layer is selected when the raised one refuses: here the ground unit is the
    // computer's, the aircraft ours.
    UnitSlot* enemy = Grenadiers();
    enemy->flags |= kUnitSpotted;
    Put(enemy, 6, 7);
    Put(fighter, 6, 7);
    gActiveUnit = -1;
    gAirLayer = 0;
    ClickAt(6, 7);
    EXPECT_EQ(gActiveUnit, fighter->slot);
    EXPECT_EQ(gAirLayer, 1); // its layer is raised
    EXPECT_TRUE(Called("ShowUnitLayer 1"));
}

TEST_F(MapClickTest, HiddenEnemiesAreNeitherSelectedNorAttacked) {
    UnitSlot* enemy = Grenadiers();
    Put(enemy, 5, 7);
    enemy->flags &= ~kUnitSpotted;
    ASSERT_TRUE(gFogOfWar);
    Select(Rifles());
    ClickAt(5, 7);
    EXPECT_FALSE(CalledWith("AttackUnit"));
    HoverAt(5, 7);
    EXPECT_FALSE(gHoverPredictionShown);
    EXPECT_FALSE(gHoverInfoShown);
}

TEST_F(MapClickTest, TheLandingChoiceLandsOnlyOnALandingHex) {
    UnitSlot* rifles = Rifles();
    Put(rifles, 5, 1); // in the port, with a ship to board
    gScenario.players[0].seaTransports = 1;
    ASSERT_TRUE(EmbarkUnit(rifles, 1));
    ASSERT_TRUE(FindLandingHexes(rifles));
    Select(rifles);
    gGameMode = kModeMap;
    SetGameMode(kModeLanding, false);
    ClickAt(12, 12); // no landing hex: nothing at all
    EXPECT_TRUE(StubCalls().empty());
    EXPECT_EQ(gGameMode, kModeLanding);
    const LandingHex hex = gLandingHexes[0];
    ClickAt(hex.x, hex.y);
    EXPECT_EQ(rifles->x, hex.x);
    EXPECT_EQ(rifles->carrierTransport, 0);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_TRUE(Spotted(hex.x, hex.y));
}

TEST_F(MapClickTest, TheStrategicMapIsLeftWhereItIsClicked) {
    gMapPixelWidth = 900;
    gMapPixelHeight = 750;
    gActiveButton = kRowStrategic;
    MainScreenButtonClick();
    ASSERT_TRUE(gStrategicMap);
    RedrawScreen();
    // The picture fits the view keeping its proportions.
    EXPECT_EQ(gStrategicRect[3] - gStrategicRect[1] + 1, 404);
    EXPECT_LT(gStrategicRect[2] - gStrategicRect[0] + 1, 560);
    // Outside the picture nothing happens; a click on it centres the view there and leaves it.
    gMouseX = static_cast<int16_t>(gStrategicRect[0] - 5);
    gMouseY = 200;
    MapClick();
    EXPECT_TRUE(gStrategicMap);
    int16_t column = -1, row = -1;
    gMouseX = static_cast<int16_t>((gStrategicRect[0] + gStrategicRect[2]) / 2);
    gMouseY = static_cast<int16_t>((gStrategicRect[1] + gStrategicRect[3]) / 2);
    ASSERT_TRUE(StrategicPointToHex(gMouseX, gMouseY, column, row));
    MapClick();
    EXPECT_FALSE(gStrategicMap);
    EXPECT_NEAR(gViewX + 280, 450, 3);
    EXPECT_NEAR(gViewY + 202, 375, 3);
    // A right click does the same.
    gActiveButton = kRowStrategic;
    MainScreenButtonClick();
    RedrawScreen();
    MapRightClick();
    EXPECT_FALSE(gStrategicMap);
}

TEST_F(MapClickTest, RightClickOpensTheUnitPanelOrDropsTheSelection) {
    UnitSlot* enemy = Grenadiers();
    enemy->flags |= kUnitSpotted;
    RightClickAt(enemy->x, enemy->y);
    EXPECT_EQ(gGameMode, kModeUnitPanel);
    EXPECT_EQ(gPanelUnit, enemy);
    CloseUnitPanel();
    Select(Rifles());
    RightClickAt(6, 3);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(gMouseShape, kPointerPlain);
    gGameMode = kModeMap;
    SetGameMode(kModeLanding, false);
    RightClickAt(enemy->x, enemy->y);
    EXPECT_EQ(gGameMode, kModeLanding); // nothing while a landing hex is chosen
}

TEST_F(MapClickTest, HoveringAnEnemyInRangeShowsTheForecastAndNoStatusLine) {
    UnitSlot* rifles = Rifles();
    UnitSlot* enemy = Grenadiers();
    Put(enemy, 5, 7);
    enemy->flags |= kUnitSpotted;
    Select(rifles);
    HoverAt(5, 7);
    EXPECT_TRUE(Called("AttackUnit " + U(rifles) + " " + U(enemy) + " 1 0 1 1 0")); // a forecast
    EXPECT_TRUE(gHoverPredictionShown);
    EXPECT_EQ(gMouseShape, kPointerAttack);
    EXPECT_FALSE(CalledWith("ShowUnitInfo"));
    // The same hex again does nothing new; another hex ends the forecast.
    HoverAt(5, 7);
    EXPECT_TRUE(StubCalls().empty());
    HoverAt(6, 3);
    EXPECT_FALSE(gHoverPredictionShown);
    EXPECT_EQ(gMouseShape, kPointerPlain);
    // Out of range: the unit's information instead.
    Put(enemy, 8, 3);
    HoverAt(8, 3);
    EXPECT_FALSE(gHoverPredictionShown);
    EXPECT_TRUE(Called("ShowUnitInfo " + U(enemy) + " 0 0"));
    EXPECT_TRUE(gHoverInfoShown);
    HoverAt(6, 3);
    EXPECT_FALSE(gHoverInfoShown);
    EXPECT_EQ(gHoverUnitPlayer, 0xFFFF);
}

TEST_F(MapClickTest, TheHexLineNamesTheHexOrItsTerrain) {
    struct Case {
        int x, y;
        uint8_t unitsHidden;
        const char* text;
    };
    const Case cases[] = {
        {3, 7, 0, " Varnel (3,7)"},
        {3, 7, 1, " City (3,7)"}, // with the units hidden the terrain shows
        {2, 3, 0, " Airfield (2,3) Air transports: 2"},
        {5, 1, 1, " Port (5,1) Sea transports: 1"},
        {5, 1, 0, " Port Amsel (5,1)"},
        {6, 3, 0, " Forest (6,3)"},
        {10, 7, 0, " Varnel Bridge (10,7)"},
    };
    char line[160];
    for (const Case& c : cases) {
        gUnitsHidden = c.unitsHidden;
        FormatHexLine(c.x, c.y, line, sizeof line);
        EXPECT_STREQ(line, c.text);
    }
    gUnitsHidden = 0;
    // The hover prints it in the top bar.
    RedrawAll(true);
    std::vector<uint8_t> before(640 * 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 640; ++x)
            before[y * 640 + x] = FrontPixel(x, y);
    HoverAt(3, 7);
    PresentDirtyRects(false);
    int changed = 0;
    const TextBox& box = gTextBoxes[2];
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            changed += FrontPixel(x, y) != before[y * 640 + x];
    EXPECT_GT(changed, 20);
}

TEST_F(MapClickTest, APointerOverAHexReachedByTheTransportSaysSo) {
    UnitSlot* rifles = Rifles();
    Select(rifles);
    // The hex can be reached mounted only: unreachable in the unit's layer, reachable in the other.
    gMoveGrid[7][6].layer[0].value = 0x0100;
    gMoveGrid[7][6].layer[1].value = 3;
    HoverAt(6, 7);
    EXPECT_EQ(gMouseShape, gPlayerState[0].side == 0 ? kPointerMountSide0 : kPointerMountSide1);
    gActiveUnit = -1;
    HoverAt(6, 3);
    HoverAt(6, 7);
    EXPECT_EQ(gMouseShape, kPointerPlain);
}

// ---- Bridge demolition ----

class DemolitionTest : public MapClickTest {
  protected:
    void SetUp() override {
        MapClickTest::SetUp();
        ASSERT_EQ(FindMapObjectAt(10, 7), 0);
        engineer = Engineers();
        Put(engineer, 9, 7);
        Select(engineer);
    }
    UnitSlot* engineer = nullptr;
};

TEST_F(DemolitionTest, RightClickArmsMovingOffDisarmsAndTheClickCutsTheRoadsBothWays) {
    ASSERT_EQ(GetMapHex(10, 7)->roads, 0x28); // south-east to 11,7 and south-west to 9,7
    ASSERT_TRUE(GetMapHex(11, 7)->roads & 0x80);
    ASSERT_TRUE(GetMapHex(9, 7)->roads & 0x02);
    HoverAt(10, 7);
    RightClickAt(10, 7);
    EXPECT_TRUE(gDemolitionArmed);
    EXPECT_EQ(gMouseShape, kPointerDemolish);
    HoverAt(10, 8);
    EXPECT_FALSE(gDemolitionArmed);
    HoverAt(10, 7);
    RightClickAt(10, 7);
    ClickAt(10, 7);
    EXPECT_TRUE(Called("DemolishBridge 0"));
    EXPECT_TRUE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0);
    EXPECT_EQ(GetMapHex(11, 7)->roads, 0x02); // its road to the north-east stays
    EXPECT_EQ(GetMapHex(9, 7)->roads, 0x80);
    EXPECT_TRUE(engineer->flags & kUnitAttacked);
    EXPECT_FALSE(engineer->flags & kUnitMayAttack);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_FALSE(gDemolitionArmed);
    // The site is gone: a second demolition is refused, and the right click drops the selection instead.
    Select(engineer);
    engineer->flags &= ~kUnitAttacked;
    HoverAt(10, 8);
    HoverAt(10, 7);
    RightClickAt(10, 7);
    EXPECT_FALSE(gDemolitionArmed);
    EXPECT_EQ(gActiveUnit, -1);
}

TEST_F(DemolitionTest, OnlyAnEngineerNextToTheBridgeThatHasNotActedMayArmIt) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"two hexes away", [this] { Put(engineer, 8, 7); }},
        {"its special action used", [this] { engineer->flags |= kUnitAttacked; }},
        {"no engineer", [this] { engineer->equip = GetEquipRecord(40); }},
        {"an engineer on a truck", [this] { engineer->equip = GetEquipRecord(53); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.change();
        EXPECT_FALSE(CanUnitDemolishAt(engineer, 10, 7));
        HoverAt(10, 7);
        RightClickAt(10, 7);
        EXPECT_FALSE(gDemolitionArmed);
        ClickAt(10, 7);
        EXPECT_FALSE(gBridgeDemolished[0]);
    }
    // A hex without a bridge is not armed either; the engineer is not used up.
    TearDown();
    SetUp();
    EXPECT_TRUE(CanUnitDemolishAt(engineer, 9, 6));
    HoverAt(9, 6);
    RightClickAt(9, 6);
    EXPECT_FALSE(gDemolitionArmed);
}

TEST_F(DemolitionTest, TheDemolitionTravelsAsAMessageThatPeersAndReplaysCarryOut) {
    gRecording = 1;
    gNetworkGame = 1;
    DemolishBridgeWithUnit(engineer, 0, false);
    EXPECT_TRUE(Called("RecordReplayMessage 27 4"));
    EXPECT_TRUE(Called("SendGameMessage 0 27 4"));
    gRecording = gNetworkGame = 0;

    // At a peer: the same state before the message.
    uint8_t payload[kDemolishBridgeSize] = {0, 0, 0, 0};
    payload[0] = static_cast<uint8_t>(engineer->player);
    PutU16LE(payload + 1, static_cast<uint16_t>(engineer->slot));
    std::memset(gBridgeDemolished, 0, sizeof gBridgeDemolished);
    LoadCrossing();
    engineer = Engineers();
    Put(engineer, 9, 7);
    StartOfTurnReset(0);
    ClearStubCalls();
    gRecording = gNetworkGame = 1;
    EXPECT_FALSE(PlayDemolishBridge(3, payload, true));  // a short payload
    uint8_t noUnit[kDemolishBridgeSize] = {3, 99, 0, 0}; // a slot without a unit
    EXPECT_FALSE(PlayDemolishBridge(kDemolishBridgeSize, noUnit, true));
    uint8_t noSite[kDemolishBridgeSize] = {payload[0], payload[1], payload[2], 43};
    EXPECT_FALSE(PlayDemolishBridge(kDemolishBridgeSize, noSite, true));
    EXPECT_FALSE(gBridgeDemolished[0]);
    EXPECT_TRUE(PlayDemolishBridge(kDemolishBridgeSize, payload, true));
    EXPECT_TRUE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0);
    EXPECT_EQ(GetMapHex(9, 7)->roads, 0x80);
    EXPECT_TRUE(engineer->flags & kUnitAttacked);
    EXPECT_FALSE(CalledWith("RecordReplayMessage") || CalledWith("SendGameMessage")); // nothing goes out again
    EXPECT_FALSE(PlayDemolishBridge(kDemolishBridgeSize, payload, true));             // the bridge is gone already
}

TEST_F(DemolitionTest, AfterALoadTheRoadsOfDemolishedBridgesAreCutAgain) {
    DemolishBridgeWithUnit(engineer, 0, false);
    // A saved game keeps the flags; the map comes back from its file with all its roads.
    uint8_t saved[kBridgeSitesPerMap];
    std::memcpy(saved, gBridgeDemolished, sizeof saved);
    ASSERT_TRUE(LoadMap(gScenario.mapFile, true));
    ASSERT_EQ(GetMapHex(10, 7)->roads, 0x28);
    std::memcpy(gBridgeDemolished, saved, sizeof saved);
    ReapplyDemolishedBridgeRoads();
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0);
    EXPECT_EQ(GetMapHex(11, 7)->roads, 0x02);
    EXPECT_EQ(GetMapHex(9, 7)->roads, 0x80);
    EXPECT_EQ(GetMapHex(10, 12)->roads, 0x28); // the other bridges stand
}

} // namespace
