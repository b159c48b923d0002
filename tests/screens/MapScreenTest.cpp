// The map screen: its button states by mode, turn and kind of game, End Turn in each kind of game, the hidden
// interface and the arrived reinforcements.
#include "screens/PlayScreenFixture.h"

#include "net/Dispatch.h"
#include "records/SavedGame.h"
#include "records/Play.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "screens/MapDraw.h"
#include "screens/SaveList.h"

#include <cstdio>
#include <cstring>
#include <set>

namespace {

class MapScreenTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        StartOfTurnReset(0);
        gActiveUnit = -1;
        gGameMode = kModeInfo;
        SetGameMode(kModeMap, false);
        Script("");
    }
    void TearDown() override {
        gNetworkGame = gEmailGame = 0;
        gLocalPlayer = -1;
        gInterfaceHidden = 0;
        PlayScreenFixture::TearDown();
    }
    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }
    static Hotspot& Row(int row) { return GetMainScreenRows()[row]; }
    static bool Enabled(int row) { return (Row(row).flags & kHotEnabled) != 0; }
    static bool Selected(int row) { return (Row(row).flags & kHotSelected) != 0; }
    // The command rows 1..13 that are enabled.
    static std::set<int> EnabledCommands() {
        std::set<int> on;
        for (int row = kRowNextUnit; row <= kRowGameMenu; ++row)
            if (Enabled(row)) on.insert(row);
        return on;
    }
    // The player's units waiting for deployment go elsewhere, or come back.
    static void Waiting(bool waiting) {
        for (UnitSlot& u : gUnits[0])
            if (u.state == kUnitStateReserve && (u.arrivalTurn == 0 || u.arrivalTurn == 99))
                u.arrivalTurn = waiting ? 0 : 99;
    }
};

TEST_F(MapScreenTest, ButtonStatesByModeTurnKindOfGameSelectionAndWaitingUnits) {
    const std::set<int> always = {kRowNextUnit, kRowPurchase,      kRowRoster,  kRowLayer,   kRowStrategic,
                                  kRowPanel,    kRowHideInterface, kRowEndTurn, kRowGameMenu};
    auto with = [&](std::initializer_list<int> more) {
        std::set<int> s = always;
        s.insert(more);
        return s;
    };
    struct Case {
        const char* what;
        int mode;
        int16_t active;
        int8_t local;
        uint8_t network, email;
        bool selected, undo, waiting;
        std::set<int> enabled;
    };
    const Case cases[] = {
        {"own turn", kModeMap, 0, -1, 0, 0, false, false, false, always},
        {"a unit selected", kModeMap, 0, -1, 0, 0, true, false, false, always},
        {"its move can be undone", kModeMap, 0, -1, 0, 0, true, true, false, with({kRowUndo})},
        {"units waiting", kModeMap, 0, -1, 0, 0, false, false, true, with({kRowDeploy})},
        {"e-mail game", kModeMap, 0, -1, 0, 1, false, false, false, with({kRowReplay})},
        {"network game, own turn", kModeMap, 0, 0, 1, 0, false, false, false, with({kRowChat})},
        {"network game, another's turn", kModeMap, 0, 1, 1, 0, true, true, true, {kRowChat}},
        {"the computer's turn", kModeMap, 1, -1, 0, 0, false, false, true, {}},
        {"choosing a landing hex", kModeLanding, 0, -1, 1, 1, true, true, true, {}},
        {"after the end", kModeMapEnded, 0, -1, 1, 1, true, true, true, {kRowStrategic, kRowEndTurn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gGameMode = c.mode;
        gActivePlayer = c.active;
        gLocalPlayer = c.local;
        gNetworkGame = c.network;
        gEmailGame = c.email;
        gActiveUnit = c.selected ? FirstOnMap(c.active)->slot : -1;
        gNewEnemySeen = c.undo;
        Waiting(c.waiting);
        UpdateMainScreenButtons();
        EXPECT_EQ(EnabledCommands(), c.enabled);
        EXPECT_EQ(Row(kRowEndTurn).shape, c.mode == kModeMapEnded ? 63 : 32);
        EXPECT_EQ(Row(kRowEndTurn).text, c.mode == kModeMapEnded ? 416 : 47);
    }
    // Only one unit that may move, and it is selected: no next unit.
    gGameMode = kModeMap;
    gActivePlayer = 0;
    gLocalPlayer = -1;
    gNetworkGame = gEmailGame = 0;
    for (UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap) u.flags &= ~kUnitMayMove;
    UnitSlot* last = FirstOnMap(0);
    last->flags |= kUnitMayMove;
    gActiveUnit = last->slot;
    UpdateMainScreenButtons();
    EXPECT_FALSE(Enabled(kRowNextUnit));
}

TEST_F(MapScreenTest, SelectedStatesFollowTheSwitchesAndTheSoundPanelTakesPanelZerosRows) {
    gStrategicMap = gAirLayer = gHexGrid = gUnitsHidden = 1;
    gSettings.musicOn = 0;
    gSettings.effectsOn = 1;
    UpdateMainScreenButtons();
    EXPECT_TRUE(Selected(kRowStrategic));
    EXPECT_TRUE(Selected(kRowLayer));
    EXPECT_TRUE(Selected(kRowHexGrid));
    EXPECT_TRUE(Selected(kRowHideUnits));
    EXPECT_FALSE(Selected(kRowMusic));
    EXPECT_TRUE(Selected(kRowEffects));
    EXPECT_FALSE(Enabled(kRowHexGrid)); // no grid on the strategic map
    gStrategicMap = gAirLayer = gHexGrid = gUnitsHidden = 0;
    gSettings.musicOn = 1;
    UpdateMainScreenButtons();
    EXPECT_FALSE(Selected(kRowStrategic) || Selected(kRowLayer) || Selected(kRowHexGrid) || Selected(kRowHideUnits));
    EXPECT_TRUE(Selected(kRowMusic));
    EXPECT_TRUE(Enabled(kRowHexGrid));

    SlideSidePanel(0);
    SlideSidePanel(1);
    UpdateMainScreenButtons();
    for (int row = kRowBriefing; row <= kRowPanelClose; ++row)
        EXPECT_FALSE(Enabled(row)) << row;
    for (int row = kRowMusic; row <= kRowSoundClose; ++row)
        EXPECT_TRUE(Enabled(row)) << row;
}

TEST_F(MapScreenTest, EndTurnInEachKindOfGame) {
    struct Case {
        const char* what;
        uint8_t network, email, hotSeat;
        int mode;           // where End Turn leads
        int16_t nextPlayer; // the player whose turn it is afterwards
        bool quickSave;
    };
    const Case cases[] = {
        {"against the computer", 0, 0, 0, kModeBriefing, 1, true},
        {"network game", 1, 0, 0, kModeBriefing, 1, false},
        {"play by mail", 0, 1, 0, kModeSaveList, 0, false},
        {"at one machine, the last player of the turn", 0, 0, 1, kModeBriefing, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        gNetworkGame = c.network;
        gEmailGame = c.email;
        uint16_t turn = gTurn;
        if (c.hotSeat) {
            // Player 1 is a person too and ends the turn after player 0.
            gPlayerState[1].computer = 0;
            gPlayerState[0].finished = 1;
            gActivePlayer = 1;
        }
        SlideSidePanel(0); // a side panel left open, and the strategic map shown
        ToggleStrategicMap();
        char quickSave[kPathSize];
        MakeQuickSavePath(quickSave);
        PlatDeleteFile(quickSave);
        const int16_t ender = gActivePlayer;
        ClearStubCalls();
        gActiveButton = kRowEndTurn;
        MainScreenButtonClick();
        EXPECT_EQ(gGameMode, c.mode);
        EXPECT_EQ(gActivePlayer, c.nextPlayer);
        EXPECT_EQ(gTurn, c.hotSeat ? turn + 1 : turn); // a new turn only after the last player
        EXPECT_EQ(gSidePanels & (kPanelInfo | kPanelSound), 0);
        EXPECT_FALSE(gStrategicMap);
        if (c.email) {
            EXPECT_TRUE(gPlayerState[0].finished); // marked finished, then saved for the next player
        }
        // Where a quick save is kept, it holds the position as the ending player left it.
        ASSERT_EQ(PlatFileExists(quickSave), c.quickSave);
        if (c.quickSave) {
            const std::vector<uint8_t> bytes = ReadFileBytes(quickSave);
            EXPECT_EQ(MeasureSavedGame(bytes.data(), bytes.size(), false, true), bytes.size());
            ASSERT_TRUE(LoadGameFromFile(quickSave, false, true));
            EXPECT_EQ(gActivePlayer, ender);
            EXPECT_EQ(gTurn, turn);
        }
    }
}

TEST_F(MapScreenTest, EndTurnAfterTheEndLeavesForTheStartScreenOrTheCampaign) {
    // Player 0 is on side 1; a loss goes to the campaign as 3 whatever the level.
    struct Case {
        uint8_t inCampaign;
        uint8_t result, winner;
        int campaignResult; // what the campaign is told
    };
    const Case cases[] = {
        {0, kResultNormal, 1, -1},
        {1, kResultMinor, 1, 2},
        {1, kResultNormal, 0, 3},
        {1, kResultLoss, 1, 3},
    };
    gCampaignIx = 3;
    for (const Case& c : cases) {
        gGameMode = kModeMap;
        SetGameMode(kModeMapEnded, false);
        UpdateMainScreenButtons();
        ASSERT_TRUE(Enabled(kRowEndTurn));
        gInCampaign = c.inCampaign;
        gVictoryResult = c.result;
        gWinnerSide = c.winner;
        gLastCampaignResult = -1;
        gActiveButton = kRowEndTurn;
        MainScreenButtonClick();
        // Without a campaign loaded the campaign has no block 3 and gives way to the start screen.
        if (c.inCampaign) {
            EXPECT_EQ(gLastCampaignResult, c.campaignResult);
        }
        EXPECT_EQ(gGameMode, kModeStart);
    }
    gInCampaign = 0;
}

TEST_F(MapScreenTest, CommandRowsLeadToTheirScreens) {
    struct Case {
        int row;
        int mode;
    };
    const Case cases[] = {
        {kRowPurchase, kModeBuy},      {kRowDeploy, kModeDeploy},    {kRowRoster, kModeRoster},
        {kRowGameMenu, kModeGameMenu}, {kRowInformation, kModeInfo}, {kRowBriefing, kModeBriefing},
    };
    for (const Case& c : cases) {
        gGameMode = kModeInfo;
        SetGameMode(kModeMap, false);
        gInitialDeployment = 1;
        gMenuReturnMode = kModeStart;
        gActiveButton = static_cast<int16_t>(c.row);
        MainScreenButtonClick();
        EXPECT_EQ(gGameMode, c.mode) << c.row;
        if (c.row == kRowDeploy) {
            EXPECT_EQ(gInitialDeployment, 0);
        } else if (c.row == kRowGameMenu) {
            EXPECT_EQ(gMenuReturnMode, kModeMap);
        } else if (c.row == kRowBriefing) {
            EXPECT_FALSE(gTurnStartBriefing);
        }
        if (gStatusPanelUp) CloseBanner();
    }
}

TEST_F(MapScreenTest, HidingTheInterfaceLeavesTheMapAndTwoButtons) {
    gFloatingUnitInfo = 0;
    gActiveButton = kRowHideInterface;
    MainScreenButtonClick();
    ASSERT_TRUE(gInterfaceHidden);
    EXPECT_EQ(gHotspotList, GetHiddenInterfaceRows());
    EXPECT_EQ(gNumHotspots, kNumHiddenRows);
    EXPECT_EQ(gViewRect[0], 0);
    EXPECT_EQ(gViewRect[3], 479);
    EXPECT_TRUE(gFloatingUnitInfo); // unit information floats by the pointer
    EXPECT_EQ(FrontPixel(20, 20), kMapColour);
    EXPECT_EQ(FrontPixel(620, 100), kMapColour);

    // The strategic map button takes its click before the map area.
    ScanButtons(WM_LBUTTONDOWN, 620, 430);
    ScanButtons(WM_LBUTTONUP, 620, 430);
    EXPECT_TRUE(gStrategicMap);
    ScanButtons(WM_LBUTTONDOWN, 620, 430);
    ScanButtons(WM_LBUTTONUP, 620, 430);
    EXPECT_FALSE(gStrategicMap);

    // The show-interface button brings back the frame, the view and the switch.
    ScanButtons(WM_LBUTTONDOWN, 620, 460);
    ScanButtons(WM_LBUTTONUP, 620, 460);
    EXPECT_FALSE(gInterfaceHidden);
    EXPECT_EQ(gHotspotList, GetMainScreenRows());
    EXPECT_EQ(gViewRect[0], 40);
    EXPECT_EQ(gViewRect[2], 599);
    EXPECT_EQ(gViewRect[3], 438);
    EXPECT_FALSE(gFloatingUnitInfo);
    EXPECT_NE(FrontPixel(20, 20), kMapColour);
    EXPECT_NE(FrontPixel(620, 100), kMapColour);
}

TEST_F(MapScreenTest, APeersChatLineJoinsTheMapChatOnlyFromItsSendersMachine) {
    gNetworkGame = 1;
    ChatPayload chat{};
    std::snprintf(chat.text, sizeof chat.text, "hold the bridge");
    chat.screen = kChatScreenMap;
    chat.sender = 1;
    uint8_t bytes[kMessageTypes[kMsgChat].size];
    WritePayload(chat, bytes);
    const int16_t lines = gChatIx;
    // The sender byte names player 1, but the envelope says the message came from slot 2: refused.
    EXPECT_FALSE(DispatchGameMessage(kMsgChat, sizeof bytes, bytes, 2));
    EXPECT_EQ(gChatIx, lines);
    gGotChatMessage = 0;
    EXPECT_TRUE(DispatchGameMessage(kMsgChat, sizeof bytes, bytes, 1));
    ASSERT_EQ(gChatIx, lines + 1);
    EXPECT_STREQ(gChat[gChatIx - 1].text, "hold the bridge");
    EXPECT_EQ(gChat[gChatIx - 1].sender, 1);
    EXPECT_EQ(gGotChatMessage, 1); // the chat button blinks
    // A line without its terminator is refused whoever sends it.
    std::memset(bytes, 'x', 100);
    EXPECT_FALSE(DispatchGameMessage(kMsgChat, sizeof bytes, bytes, 1));
    EXPECT_EQ(gChatIx, lines + 1);
}

TEST_F(MapScreenTest, ArrivedReinforcementsAreShownOncePerTurn) {
    UnitSlot* arrived = &gUnits[0][11]; // arrives on turn 2
    ASSERT_EQ(arrived->state, kUnitStateReserve);
    arrived->state = kUnitStateOnMap;
    arrived->x = 15;
    arrived->y = 12;
    gArrivals[0].pending = 1;
    gArrivals[0].slots[0] = -1; // a slot without a unit is passed over
    gArrivals[0].slots[1] = arrived->slot;
    gViewX = gViewY = 0;
    Script("wait 100\nclick 320 240");
    gGameMode = kModeInfo;
    SetGameMode(kModeMap, false);
    EXPECT_EQ(gActiveUnit, arrived->slot);
    EXPECT_GT(gViewX, 0); // the view moved to the far corner where it stands
    EXPECT_STREQ(gYesNoText, GetText(kTextGui, 400));
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_FALSE(gArrivals[0].pending);
    // Coming back to the map shows nothing again.
    gActiveUnit = -1;
    gYesNoText[0] = 0;
    gGameMode = kModeInfo;
    SetGameMode(kModeMap, false);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(gYesNoText[0], 0);
    // Nor for a computer player.
    gArrivals[1].pending = 1;
    gArrivals[1].slots[0] = 0;
    gActivePlayer = 1;
    gGameMode = kModeInfo;
    SetGameMode(kModeMap, false);
    EXPECT_TRUE(gArrivals[1].pending);
}

} // namespace

namespace {

std::vector<uint8_t> MapSurfacePixels() {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    std::vector<uint8_t> out;
    if (PlatLockSurface(gMapSurface, &px, &pitch) != DD_OK) return out;
    int32_t w = PlatSurfaceWidth(gMapSurface), h = PlatSurfaceHeight(gMapSurface);
    for (int32_t y = 0; y < h; ++y) out.insert(out.end(), px + static_cast<size_t>(y) * pitch, px + y * pitch + w);
    PlatUnlockSurface(gMapSurface);
    return out;
}

UnitSlot* OnMapUnit(int player, int skip) {
    for (UnitSlot& u : gUnits[player])
        if (u.state == kUnitStateOnMap && skip-- == 0) return &u;
    return nullptr;
}

} // namespace

// A game loaded over another on the same map leaves the map surface byte for byte as loading it over a surface
// made anew does: nothing of the other game's sprites, shading or flags stays behind.
TEST_F(MapScreenTest, AGameLoadedOverAnotherLeavesTheMapAsLoadedOverASurfaceMadeAnew) {
    ASSERT_TRUE(LoadMap(gScenario.mapFile, true));
    std::string a = data + "save/a.sav", b = data + "save/b.sav";
    UnitSlot* first = OnMapUnit(0, 0);
    UnitSlot* second = OnMapUnit(0, 1);
    ASSERT_TRUE(first && second);
    gActiveUnit = first->slot;
    ComputeMoveRange(first, 255, 255);
    DrawAllObjectsOnMap(0, 1);
    ASSERT_TRUE(SaveGameToFile(a.c_str(), false, false, false));
    // Another position: a unit gone, another one chosen, a hex taken by the other nation.
    RemoveUnit(first, false);
    gActiveUnit = second->slot;
    ComputeMoveRange(second, 255, 255);
    ScenarioHex* hex = GetScenarioHex(second->x, second->y);
    hex->bits = (hex->bits & ~kHexNationMask) | 8u;
    DrawAllObjectsOnMap(0, 1);
    ASSERT_TRUE(SaveGameToFile(b.c_str(), false, false, false));

    FillMapSurface(5);
    NoteBitmapReplaced(&gMapBitmap);
    ASSERT_TRUE(LoadGameFromFile(b.c_str(), false, false));
    DrawAllObjectsOnMap(0, 1);
    const std::vector<uint8_t> fresh = MapSurfacePixels();
    ASSERT_FALSE(fresh.empty());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(LoadGameFromFile(a.c_str(), false, false));
        DrawAllObjectsOnMap(0, 1);
        ASSERT_NE(MapSurfacePixels(), fresh);
        ASSERT_TRUE(LoadGameFromFile(b.c_str(), false, false));
        DrawAllObjectsOnMap(0, 1);
        const std::vector<uint8_t> now = MapSurfacePixels();
        size_t differences = 0;
        for (size_t i = 0; i < now.size() && i < fresh.size(); ++i) differences += now[i] != fresh[i];
        EXPECT_EQ(differences, 0u);
    }
}
