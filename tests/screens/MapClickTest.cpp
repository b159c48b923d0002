// The map area: which branch a left click, a right click and the pointer take, the hex line, and bridge
// demolition with its game message.
#include "screens/PlayScreenFixture.h"

#include "platform/ByteIO.h"
#include "net/Dispatch.h"
#include "records/SavedGame.h"
#include "records/Play.h"
#include "rules/Combat.h"
#include "rules/Demolition.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "rules/Transport.h"
#include "screens/MapDraw.h"
#include "support/ReplayCapture.h"

#include <cstring>
#include <functional>

namespace {

class MapClickTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        UpdateViewSide(0);
        StartOfTurnReset(0);
        gActiveUnit = -1;
        gGameMode = kModeInfo;
        SetGameMode(kModeMap, false);
        RebuildOccupancyMap();
        // Every game action of a click is recorded: the records say what the click did, and in what order.
        gRecording = 1;
        ClearCapturedMessages();
        ClearStubCalls();
    }
    void TearDown() override {
        ResetReplay();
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
        Forget();
        MapClick();
    }
    static void RightClickAt(int x, int y) {
        PointAt(x, y);
        Forget();
        MapRightClick();
    }
    static void HoverAt(int x, int y) {
        PointAt(x, y);
        Forget();
        MapHover();
    }
    static void Forget() {
        ClearStubCalls();
        ClearCapturedMessages();
    }
    // The types of the game messages recorded since the last click, hover or Forget.
    static std::vector<int32_t> Recorded() {
        std::vector<int32_t> types;
        for (const CapturedMessage& m : ReplayRecords())
            types.push_back(m.type);
        return types;
    }
    static bool WasRecorded(int32_t type) {
        for (int32_t t : Recorded())
            if (t == type) return true;
        return false;
    }
    // The payload of the one MOVE_UNIT recorded: who went where.
    static std::vector<uint8_t> MovePayload(const UnitSlot* u, int x, int y) {
        uint8_t bytes[kMessageTypes[kMsgMoveUnit].size];
        WritePayload(MoveUnitPayload{u->player, u->slot, static_cast<int16_t>(x), static_cast<int16_t>(y)},
                             bytes);
        return {bytes, bytes + sizeof bytes};
    }
    static const CapturedMessage* RecordOf(int32_t type) {
        static std::vector<CapturedMessage> records;
        records = ReplayRecords();
        for (const CapturedMessage& m : records)
            if (m.type == type) return &m;
        return nullptr;
    }
    // What a text box holds in the picture of the screen being drawn.
    static std::vector<uint8_t> BoxPixels(int box) {
        std::vector<uint8_t> out;
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        if (PlatLockSurface(gBackBuffer, &px, &pitch) != DD_OK) return out;
        const TextBox& b = gTextBoxes[box];
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                out.push_back(px[y * pitch + x]);
        PlatUnlockSurface(gBackBuffer);
        return out;
    }
    static int Changed(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }
    static constexpr int kUnitNameBox = 4; // the status line's first box
    static int Frame(const UnitSlot* u) { return gObjects[u->displayObject].frame; }
    // Hexes of the grid that a range computed last marks as reachable.
    static int ReachableHexes() {
        int n = 0;
        for (const auto& row : gMoveGrid)
            for (const MoveCell& cell : row)
                for (const MoveLayer& layer : cell.layer)
                    n += layer.value != kMoveBlocked && !(layer.value & kMoveUnreached);
        return n;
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
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(Rifles()->x, 4);
    gTankIsMoving = 0;
    gStopMoveRequest = 0;

    gActivePlayer = 1; // the computer's turn
    ClickAt(5, 7);
    EXPECT_TRUE(StubCalls().empty());
    EXPECT_TRUE(Recorded().empty());
    gActivePlayer = 0;
    gGameMode = kModeMapEnded; // after the end the map only shows
    ClickAt(5, 7);
    EXPECT_TRUE(StubCalls().empty());
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(Rifles()->x, 4);
    EXPECT_EQ(gActiveUnit, Rifles()->slot);
}

TEST_F(MapClickTest, TheBranchesAreTriedInOrderAndTheFirstThatAppliesWins) {
    UnitSlot* rifles = Rifles();
    UnitSlot* other = &gUnits[0][1]; // an own unit at 8,6
    UnitSlot* enemy = Grenadiers();
    uint8_t strength = 0;
    uint32_t ranges = 0;
    int facing[2] = {0, 0};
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
             // Both face away, so that the click must turn them.
             facing[0] = GetFacingFrameToward(rifles, enemy);
             facing[1] = GetFacingFrameToward(enemy, rifles);
             SetObjectFacing(rifles->displayObject, (facing[0] + 4) % kNumFacings);
             SetObjectFacing(enemy->displayObject, (facing[1] + 4) % kNumFacings);
         },
         5, 7,
         [&] {
             // The two turned toward each other (unless the defender fell back), then the attack: range 1, no
             // reaction fire, shown.
             EXPECT_EQ(Frame(rifles), facing[0]);
             if (enemy->x == 5 && enemy->y == 7 && enemy->state == kUnitStateOnMap) {
                 EXPECT_EQ(Frame(enemy), facing[1]);
             }
             ASSERT_EQ(Recorded(), std::vector<int32_t>{kMsgAttackUnit});
             AttackPayload a{};
             ReadPayload(RecordOf(kMsgAttackUnit)->payload.data(), RecordOf(kMsgAttackUnit)->payload.size(), a);
             EXPECT_EQ(a.attackerPlayer, rifles->player);
             EXPECT_EQ(a.attackerSlot, rifles->slot);
             EXPECT_EQ(a.defenderPlayer, enemy->player);
             EXPECT_EQ(a.defenderSlot, enemy->slot);
             EXPECT_EQ(a.range, 1);
             EXPECT_EQ(a.reactionFire, 0);
             EXPECT_EQ(a.show, 1);
             EXPECT_TRUE(rifles->flags & kUnitAttacked);
             EXPECT_EQ(rifles->x, 4); // no move
             // The move was finished as after any attack: the hex under the pointer was looked at afresh (the
             // view may have moved to show the fight).
             int16_t hx = -1, hy = -1;
             ASSERT_TRUE(ScreenToHex(gMouseX, gMouseY, hx, hy));
             EXPECT_EQ(gHoverX, hx);
             EXPECT_EQ(gHoverY, hy);
         }},
        {"an enemy out of range: the unit tries to go there and stays selected",
         [&] {
             enemy->flags |= kUnitSpotted;
             Put(enemy, 7, 7);
         },
         7, 7,
         [&] {
             // The range was worked out again for the move; the enemy's hex cannot be entered, so nothing went.
             EXPECT_TRUE(Recorded().empty());
             EXPECT_EQ(enemy->strength, strength);
             EXPECT_GT(gMoveRangeComputations, ranges);
             EXPECT_EQ(rifles->x, 4);
             EXPECT_EQ(gActiveUnit, rifles->slot);
         }},
        {"an own unit on the raised layer is selected, not moved to", [&] { Put(other, 5, 7); }, 5, 7,
         [&] {
             EXPECT_FALSE(WasRecorded(kMsgMoveUnit));
             EXPECT_EQ(gActiveUnit, other->slot);
             EXPECT_EQ(rifles->x, 4);
             EXPECT_TRUE(WasRecorded(kMsgSetActiveUnit));
         }},
        {"an empty hex: the unit moves there", [] {}, 5, 7,
         [&] {
             EXPECT_GT(gMoveRangeComputations, ranges);
             ASSERT_EQ(Recorded(), std::vector<int32_t>{kMsgMoveUnit});
             EXPECT_EQ(RecordOf(kMsgMoveUnit)->payload, MovePayload(rifles, 5, 7));
             EXPECT_EQ(rifles->x, 5);
             EXPECT_EQ(gActiveUnit, rifles->slot);
         }},
        {"the selected unit itself: the selection is dropped", [] {}, 4, 7,
         [&] {
             EXPECT_EQ(gActiveUnit, -1);
             EXPECT_TRUE(Recorded().empty());
             // The grid holds the units again, and no longer the unit's range.
             EXPECT_EQ(ReachableHexes(), 0);
             EXPECT_EQ(gMoveGrid[7][4].layer[0].surfacePlayer, rifles->player);
             EXPECT_EQ(gMoveGrid[7][4].layer[0].surfaceSlot, rifles->slot);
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
        ComputeMoveRange(rifles, 255, 255);
        ASSERT_GT(ReachableHexes(), 0); // the range is shown
        strength = enemy->strength;
        ranges = gMoveRangeComputations;
        gHoverX = gHoverY = -1;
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
    ASSERT_EQ(Recorded(), std::vector<int32_t>{kMsgMoveUnit});
    EXPECT_EQ(RecordOf(kMsgMoveUnit)->payload, MovePayload(rifles, 5, 7));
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
    EXPECT_EQ(gAirLayer, 1); // its layer is raised: the aircraft shows, the unit under it not
    EXPECT_FALSE(gObjects[fighter->displayObject].flags & kObjectHidden);
    EXPECT_TRUE(gObjects[enemy->displayObject].flags & kObjectHidden);
}

TEST_F(MapClickTest, HiddenEnemiesAreNeitherSelectedNorAttacked) {
    UnitSlot* enemy = Grenadiers();
    Put(enemy, 5, 7);
    enemy->flags &= ~kUnitSpotted;
    ASSERT_TRUE(gFogOfWar);
    // Without a selection a click does not choose it.
    ClickAt(5, 7);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_TRUE(Recorded().empty());
    // The pointer over it shows neither a forecast nor the unit.
    UnitSlot* rifles = Rifles();
    Select(rifles);
    const uint32_t forecasts = gAttackForecasts;
    HoverAt(5, 7);
    EXPECT_FALSE(gHoverPredictionShown);
    EXPECT_FALSE(gHoverInfoShown);
    EXPECT_EQ(gAttackForecasts, forecasts);
    EXPECT_EQ(gMouseShape, kPointerPlain);
    // A click there is no attack: the unit sets off into the hex and runs into the enemy it could not see, which
    // may ambush it (an attack with the enemy firing first), never the other way round.
    ClickAt(5, 7);
    const std::vector<CapturedMessage> records = ReplayRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].type, kMsgMoveUnit);
    for (const CapturedMessage& m : records) {
        if (m.type != kMsgAttackUnit) continue;
        AttackPayload a{};
        ReadPayload(m.payload.data(), m.payload.size(), a);
        EXPECT_EQ(a.reactionFire, 1);
    }
    EXPECT_EQ(gActiveUnit, rifles->slot);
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
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(rifles->x, 5);
    EXPECT_NE(rifles->carrierTransport, 0); // still aboard
    EXPECT_EQ(gGameMode, kModeLanding);
    const LandingHex hex = gLandingHexes[0];
    ClickAt(hex.x, hex.y);
    EXPECT_TRUE(WasRecorded(kMsgDisembark));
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
    // The picture fits the view keeping its proportions: the whole height of the view (the rectangle's right and
    // bottom lie one past the picture), less than its width.
    EXPECT_EQ(gStrategicRect[3] - gStrategicRect[1], 404);
    EXPECT_EQ(gStrategicRect[2] - gStrategicRect[0], 404 * 900 / 750);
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
    RedrawAll(true);
    const std::vector<uint8_t> emptyLine = BoxPixels(kUnitNameBox);
    const uint8_t strength = enemy->strength, ownStrength = rifles->strength;
    uint32_t forecasts = gAttackForecasts;
    HoverAt(5, 7);
    // A forecast: worked out, nothing fought and nothing recorded.
    EXPECT_EQ(gAttackForecasts, forecasts + 1);
    EXPECT_TRUE(Recorded().empty());
    EXPECT_EQ(enemy->strength, strength);
    EXPECT_EQ(rifles->strength, ownStrength);
    EXPECT_FALSE(rifles->flags & kUnitAttacked);
    EXPECT_TRUE(gHoverPredictionShown);
    EXPECT_EQ(gMouseShape, kPointerAttack);
    // No status line of the hover's own: the line holds only what the forecast shows of the defender.
    const std::vector<uint8_t> hovered = BoxPixels(kUnitNameBox);
    for (int box : {4, 5, 6})
        RedrawBoxBackground(box);
    ASSERT_TRUE(AttackUnit(rifles, enemy, 1, false, true, true, false));
    EXPECT_EQ(hovered, BoxPixels(kUnitNameBox));
    // The same hex again does nothing new; another hex ends the forecast.
    forecasts = gAttackForecasts;
    HoverAt(5, 7);
    EXPECT_EQ(gAttackForecasts, forecasts);
    EXPECT_TRUE(gHoverPredictionShown);
    HoverAt(6, 3);
    EXPECT_FALSE(gHoverPredictionShown);
    EXPECT_EQ(gMouseShape, kPointerPlain);
    // Out of range: the unit's information instead, in the status line.
    Put(enemy, 8, 3);
    HoverAt(8, 3);
    EXPECT_FALSE(gHoverPredictionShown);
    EXPECT_EQ(gAttackForecasts, forecasts);
    EXPECT_TRUE(gHoverInfoShown);
    EXPECT_EQ(gHoverUnitPlayer, enemy->player);
    EXPECT_EQ(gHoverUnitSlot, enemy->slot);
    EXPECT_GT(Changed(BoxPixels(kUnitNameBox), emptyLine), 20);
    HoverAt(6, 3);
    EXPECT_FALSE(gHoverInfoShown);
    EXPECT_EQ(gHoverUnitPlayer, 0xFFFF);
    EXPECT_EQ(Changed(BoxPixels(kUnitNameBox), emptyLine), 0); // the line is cleared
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
        ClearCapturedMessages();
    }
    // The picture of the map where the demolished bridge of a site is drawn.
    static std::vector<uint8_t> SitePicture(int site) {
        const BridgeSite& b = gBridgeSites[gMapRow][site];
        int32_t w = 0, h = 0;
        GetShapeFrameSize(site, &gBridgeShapes, &w, &h);
        std::vector<uint8_t> out;
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        if (w <= 0 || h <= 0 || PlatLockSurface(gMapSurface, &px, &pitch) != DD_OK) return out;
        for (int y = b.y; y < b.y + h && y < PlatSurfaceHeight(gMapSurface); ++y)
            for (int x = b.x; x < b.x + w && x < PlatSurfaceWidth(gMapSurface); ++x)
                out.push_back(px[y * pitch + x]);
        PlatUnlockSurface(gMapSurface);
        return out;
    }
    std::vector<uint8_t> Payload(int site) const {
        uint8_t bytes[kMessageTypes[kMsgDemolishBridge].size] = {engineer->player, 0, 0, static_cast<uint8_t>(site)};
        PutU16LE(bytes + 1, static_cast<uint16_t>(engineer->slot));
        return {bytes, bytes + sizeof bytes};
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
    // Moving within the armed hex keeps the demolition and its pointer.
    gMouseX = static_cast<int16_t>(gMouseX + 6);
    gMouseY = static_cast<int16_t>(gMouseY + 4);
    MapHover();
    EXPECT_TRUE(gDemolitionArmed);
    EXPECT_EQ(gMouseShape, kPointerDemolish);
    HoverAt(10, 8);
    EXPECT_FALSE(gDemolitionArmed);
    EXPECT_NE(gMouseShape, kPointerDemolish);
    HoverAt(10, 7);
    RightClickAt(10, 7);
    const std::vector<uint8_t> standing = SitePicture(0);
    ASSERT_FALSE(standing.empty());
    const uint32_t start = PlatTimeMs();
    ClickAt(10, 7);
    // The explosion played and the broken bridge is painted into the map; the action went out as its message.
    EXPECT_GE(PlatTimeMs() - start, 1000u);
    EXPECT_GT(Changed(SitePicture(0), standing), 0);
    ASSERT_EQ(Recorded(), std::vector<int32_t>{kMsgDemolishBridge});
    EXPECT_EQ(ReplayRecords()[0].payload, Payload(0));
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
    EXPECT_TRUE(Recorded().empty());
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
    gNetworkGame = 1;
    DemolishBridgeWithUnit(engineer, 0, false);
    ASSERT_EQ(ReplayRecords().size(), 1u);
    EXPECT_EQ(ReplayRecords()[0].type, kMsgDemolishBridge);
    EXPECT_EQ(ReplayRecords()[0].payload, Payload(0));
    ASSERT_EQ(SentNetMessages().size(), 1u);
    EXPECT_EQ(SentNetMessages()[0].type, kMsgDemolishBridge);
    EXPECT_EQ(SentNetMessages()[0].destination, 0u);
    EXPECT_EQ(SentNetMessages()[0].payload, Payload(0));
    gNetworkGame = 0;

    // At a peer: the same state before the message.
    const std::vector<uint8_t> bytes = Payload(0);
    uint8_t payload[kMessageTypes[kMsgDemolishBridge].size];
    std::memcpy(payload, bytes.data(), sizeof payload);
    std::memset(gBridgeDemolished, 0, sizeof gBridgeDemolished);
    LoadCrossing();
    engineer = Engineers();
    Put(engineer, 9, 7);
    StartOfTurnReset(0);
    gRecording = gNetworkGame = 1;
    ClearCapturedMessages();
    EXPECT_FALSE(PlayDemolishBridge(3, payload, true));  // a short payload
    uint8_t noUnit[kMessageTypes[kMsgDemolishBridge].size] = {3, 99, 0, 0}; // a slot without a unit
    EXPECT_FALSE(PlayDemolishBridge(kMessageTypes[kMsgDemolishBridge].size, noUnit, true));
    uint8_t noPlayer[kMessageTypes[kMsgDemolishBridge].size] = {4, payload[1], payload[2], 0}; // no such player
    EXPECT_FALSE(PlayDemolishBridge(kMessageTypes[kMsgDemolishBridge].size, noPlayer, true));
    uint8_t noSite[kMessageTypes[kMsgDemolishBridge].size] = {payload[0], payload[1], payload[2], 43};
    EXPECT_FALSE(PlayDemolishBridge(kMessageTypes[kMsgDemolishBridge].size, noSite, true));
    uint8_t pastSites[kMessageTypes[kMsgDemolishBridge].size] = {payload[0], payload[1], payload[2], 200};
    EXPECT_FALSE(PlayDemolishBridge(kMessageTypes[kMsgDemolishBridge].size, pastSites, true));
    uint8_t rifles[kMessageTypes[kMsgDemolishBridge].size] = {payload[0], 0, 0, 0}; // a unit that is no engineer
    EXPECT_FALSE(PlayDemolishBridge(kMessageTypes[kMsgDemolishBridge].size, rifles, true));
    EXPECT_FALSE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0x28);
    // The network dispatch takes it only from the machine whose turn it is.
    EXPECT_FALSE(DispatchGameMessage(kMsgDemolishBridge, sizeof payload, payload, 1));
    EXPECT_FALSE(gBridgeDemolished[0]);
    EXPECT_TRUE(DispatchGameMessage(kMsgDemolishBridge, sizeof payload, payload, 0));
    EXPECT_TRUE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0);
    EXPECT_EQ(GetMapHex(9, 7)->roads, 0x80);
    EXPECT_TRUE(engineer->flags & kUnitAttacked);
    EXPECT_TRUE(ReplayRecords().empty() && SentNetMessages().empty()); // nothing goes out again
    EXPECT_FALSE(PlayDemolishBridge(kMessageTypes[kMsgDemolishBridge].size, payload, true)); // the bridge is gone already
}

TEST_F(DemolitionTest, AReplayPlaysTheDemolitionBackAndGivesTheGameBackWithTheRoadsCut) {
    char live[kPathSize];
    MakeReplayPath(kLiveReplayName, live);
    NewReplay(); // the position with the bridge standing
    ASSERT_EQ(gRecording, 1);
    DemolishBridgeWithUnit(engineer, 0, false);
    ASSERT_TRUE(FlushReplayBuffer());
    ASSERT_EQ(GetMapHex(10, 7)->roads, 0);

    ASSERT_TRUE(StartReplayPlayback(live));
    ASSERT_TRUE(PlayNextReplayRecord(false, nullptr)); // START: the bridge stands again, with its roads
    EXPECT_FALSE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0x28);
    ASSERT_TRUE(PlayNextReplayRecord(false, nullptr)); // DEMOLISH_BRIDGE
    EXPECT_TRUE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0);
    EXPECT_EQ(GetMapHex(11, 7)->roads, 0x02);
    EXPECT_TRUE(Engineers()->flags & kUnitAttacked);
    EXPECT_FALSE(PlayNextReplayRecord(false, nullptr)); // the end

    // Closing the replay loads the running game back: its map comes from the file, the roads are cut again.
    ReplayClose();
    gReplayRunning = 0;
    EXPECT_TRUE(gBridgeDemolished[0]);
    EXPECT_EQ(GetMapHex(10, 7)->roads, 0);
    EXPECT_EQ(GetMapHex(9, 7)->roads, 0x80);
    EXPECT_EQ(GetMapHex(10, 12)->roads, 0x28); // the other bridges stand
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
