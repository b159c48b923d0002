// The keyboard commands: the accelerator table, its gate while another side plays, Escape in every mode, the
// map screen's keys and the keys that work in any mode.
#include "screens/PlayScreenFixture.h"

#include "editors/MapList.h"
#include "frame/Keys.h"
#include "records/SavedGame.h"
#include "rules/ScenarioList.h"
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "rules/Weather.h"
#include "screens/MapDraw.h"
#include "screens/SaveList.h"
#include "screens/ScenarioScreen.h"
#include "screens/Screens.h"
#include "screens/MapScreen.h"
#include "support/ReplayCapture.h"
#include "support/TwoState.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>
#include <utility>
#include <vector>

namespace {

std::vector<int32_t> gCommands;
LRESULT RecordCommands(uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_COMMAND) gCommands.push_back(LowWord(wParam));
    return 0;
}

class KeysTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossing();
        gActivePlayer = 0;
        gActiveUnit = static_cast<int16_t>(FirstOnMap(0)->slot);
        gTurn = 2;
        gGameMode = kModeMap;
        gPreviousMode = kModeInfo;
        // The game messages the commands send are read back from the replay.
        gRecording = 1;
        ClearCapturedMessages();
        ClearStubCalls();
    }
    void TearDown() override {
        gNetworkGame = gEmailGame = 0;
        gLocalPlayer = -1;
        gRecording = 0;
        gReplayBufferIx = 0;
        PlayScreenFixture::TearDown();
    }
    // Runs a command and returns the stand-in calls it made; the messages it sent are in Sent().
    static std::vector<std::string> Run(int32_t command) {
        ClearStubCalls();
        ClearCapturedMessages();
        HandleMenuCommand(command);
        return StubCalls();
    }
    static std::vector<std::string> Calls(std::initializer_list<std::string> calls) { return calls; }
    // The payloads of the game messages of a type sent since the last Run.
    static std::vector<std::vector<uint8_t>> Sent(int32_t type) {
        std::vector<std::vector<uint8_t>> out;
        for (const CapturedMessage& m : ReplayRecords())
            if (m.type == type) out.push_back(m.payload);
        return out;
    }
    static size_t SentCount() { return ReplayRecords().size(); }
    // A player and slot as the unit messages carry them.
    static std::vector<uint8_t> UnitBytes(int player, int slot) {
        return {static_cast<uint8_t>(player), static_cast<uint8_t>(slot & 0xFF), static_cast<uint8_t>(slot >> 8)};
    }
    static std::vector<uint8_t> Head(const std::vector<uint8_t>& bytes, size_t n) {
        return std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(n, bytes.size())));
    }
    static std::string QuickSavePath() {
        char path[kPathSize];
        MakeQuickSavePath(path);
        return path;
    }
    // A command that must leave everything as it was: the game, the screen, the view; nothing sent or saved.
    void ExpectNothingDone(int32_t command) {
        SCOPED_TRACE(command);
        std::remove(QuickSavePath().c_str());
        const std::vector<uint8_t> before = GameStateBytes();
        const int mode = gGameMode;
        const int16_t x = gViewX, y = gViewY, unit = gActiveUnit;
        EXPECT_EQ(Run(command), Calls({}));
        EXPECT_EQ(DescribeStateDifference(GameStateBytes(), before), "");
        EXPECT_EQ(gGameMode, mode);
        EXPECT_EQ(gViewX, x);
        EXPECT_EQ(gViewY, y);
        EXPECT_EQ(gActiveUnit, unit);
        EXPECT_EQ(SentCount(), 0u);
        EXPECT_FALSE(PlatFileExists(QuickSavePath()));
    }
};

TEST_F(KeysTest, TheTableTellsModifiersApart) {
    int32_t count = 0;
    const PlatAccel* table = LoadAcceleratorTable(kKeyTableId, &count);
    ASSERT_EQ(count, kNumKeyCommands);
    std::set<std::pair<int, int>> keys;
    std::set<int> commands;
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(table[i].flags & FVIRTKEY);
        keys.insert({table[i].flags, table[i].key});
        commands.insert(table[i].command);
    }
    EXPECT_EQ(static_cast<int>(keys.size()), count);     // no key twice
    EXPECT_EQ(static_cast<int>(commands.size()), count); // one key for each command
    int32_t otherCount = -1;
    EXPECT_EQ(LoadAcceleratorTable(139, &otherCount), nullptr);
    EXPECT_EQ(otherCount, 0);

    // Typed keys, as the main loop offers them to the table.
    struct Case {
        const char* key;
        int32_t command; // 0: no command
    };
    const Case cases[] = {
        {"r", kCmdPurchase},
        {"shift+r", kCmdReplay},
        {"alt+r", kCmdReinforce},
        {"ctrl+r", 0},
        {"s", kCmdStrategic},
        {"ctrl+s", kCmdSave},
        {"alt+s", kCmdResupply},
        {"ctrl+q", kCmdQuit},
        {"q", 0},
        {"a", kCmdLayer},
        {"ctrl+a", kCmdQuickSave},
        {"alt+a", kCmdAltA},
        {"e", 0},
        {"shift+e", kCmdEndTurn},
        {"alt+e", kCmdEmbark},
        {"alt+m", kCmdMount},
        {"m", 0},
        {"shift+f", kCmdToggleInterface},
        {"f", kCmdRoster},
        {"1", kCmdBriefing},
        {"8", kCmdUnitPlates},
        {"9", 0},
        {"plus", kCmdTurnClockwise},
        {"minus", kCmdTurnBack},
        {"up", kCmdUp},
        {"left", kCmdLeft},
        {"esc", kCmdEscape},
        {"space", kCmdCentreUnit},
        {"l", kCmdSupplyRules},
        {"ctrl+l", kCmdLoad},
        {"w", kCmdWeatherRules},
    };
    PlatSetWindowProc(RecordCommands);
    for (const Case& c : cases) {
        gCommands.clear();
        PlatLoadScriptText(std::string("key ") + c.key + "\nwait 3600000\n");
        PlatMsg msg;
        for (int i = 0; i < 40; ++i) {
            if (!PlatPeekMessage(&msg, true)) continue;
            if (!PlatTranslateAccelerator(table, count, msg)) PlatDispatchMessage(msg);
        }
        EXPECT_EQ(gCommands, c.command ? std::vector<int32_t>{c.command} : std::vector<int32_t>{}) << c.key;
    }
    PlatSetWindowProc(MainWndProc);
}

TEST_F(KeysTest, MapScreenKeysStandForTheSideButtons) {
    // Each key does what its button does, from a fresh map screen.
    StartOfTurnReset(0);
    const int16_t first = gActiveUnit;
    const uint8_t effects = gSettings.effectsOn, music = gSettings.musicOn;
    // An air unit over a ground unit: the ground unit is on top until the layer key raises the air layer.
    UnitSlot* ground = GetUnit(0, first);
    UnitSlot* air = nullptr;
    for (UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap && u.equip && u.equip->medium == kMediumAir && !air) air = &u;
    ASSERT_NE(air, nullptr);
    const std::string quickSave = QuickSavePath();
    struct Case {
        int32_t command;
        std::function<bool()> done; // what the button leaves behind
    };
    const Case cases[] = {
        {kCmdNextUnit,
         [&] {
             return gActiveUnit != first &&
                    Sent(kMsgSetActiveUnit) == std::vector<std::vector<uint8_t>>{UnitBytes(0, gActiveUnit)};
         }},
        {kCmdPurchase, [] { return gGameMode == kModeBuy; }},
        {kCmdDeploy, [] { return gGameMode == kModeDeploy && !gInitialDeployment; }},
        {kCmdRoster, [] { return gGameMode == kModeRoster; }},
        {kCmdLayer,
         [&] {
             return gAirLayer == 1 && !(gObjects[air->displayObject].flags & kObjectHidden) &&
                    (gObjects[ground->displayObject].flags & kObjectHidden);
         }},
        {kCmdStrategic, [] { return gStrategicMap == 1; }},
        {kCmdEscape, [] { return gGameMode == kModeGameMenu && gMenuReturnMode == kModeMap; }},
        {kCmdBriefing, [] { return gGameMode == kModeBriefing && !gTurnStartBriefing; }},
        {kCmdInformation, [] { return gGameMode == kModeInfo; }},
        {kCmdHideUnits, [] { return gUnitsHidden == 1; }},
        {kCmdHexGrid, [] { return gHexGrid == 1; }},
        {kCmdOption, [] { return gFloatingUnitInfo == 1; }},
        {kCmdEffects, [&] { return gSettings.effectsOn != effects; }},
        {kCmdMusic, [&] { return gSettings.musicOn != music; }},
        {kCmdToggleInterface, [] { return gInterfaceHidden == 1; }},
        // The quick save is written and nothing else happens.
        {kCmdQuickSave,
         [&] { return PlatFileExists(quickSave) && gGameMode == kModeMap && SentCount() == 0 && StubCalls().empty(); }},
        // The computer's turn comes next, after the quick save.
        {kCmdEndTurn, [&] { return gActivePlayer == 1 && PlatFileExists(quickSave) && gGameMode == kModeBriefing; }},
    };
    for (const Case& c : cases) {
        ResetMainScreen();
        gInterfaceHidden = 0;
        gSettings.effectsOn = effects;
        gSettings.musicOn = music;
        gInitialDeployment = 1;
        gMenuReturnMode = kModeInfo;
        gActiveUnit = first;
        gGameMode = kModeInfo;
        std::remove(quickSave.c_str());
        SetGameMode(kModeMap, false);
        SetMapViewport(40, 35, 599, 438, false);
        if (c.command == kCmdLayer) {
            air->x = ground->x;
            air->y = ground->y;
            RebuildOccupancyMap();
            gObjects[air->displayObject].flags |= kObjectHidden;
            gObjects[ground->displayObject].flags &= ~kObjectHidden;
        }
        Run(c.command);
        EXPECT_TRUE(c.done()) << c.command;
    }
    gInterfaceHidden = 0;
    gActivePlayer = 0;
    gActiveUnit = first;
    SetGameMode(kModeMap, false);
    for (int32_t nothing : {kCmdNothing, kCmdTurnClockwise, kCmdTurnBack, kCmdAltA})
        ExpectNothingDone(nothing);

    // Keys for one kind of game or one state of the map only.
    char tempSave[kPathSize];
    MakeReplayPath(kReplaySaveName, tempSave);
    std::remove(tempSave);
    ExpectNothingDone(kCmdReplay);
    EXPECT_FALSE(PlatFileExists(tempSave)); // no playback was started
    ExpectNothingDone(kCmdChat);
    EXPECT_FALSE(gSidePanels & kPanelChat);
    gStrategicMap = 1;
    const uint8_t grid = gHexGrid;
    ExpectNothingDone(kCmdHexGrid);
    EXPECT_EQ(gHexGrid, grid);
    gStrategicMap = 0;

    // In an e-mail game the replay key plays the last turn's replay and gives the running game back.
    gEmailGame = 1;
    char last[kPathSize];
    MakeProgramPath(kLastTurnReplayName, last);
    std::snprintf(gReplayFileName, sizeof gReplayFileName, "%.199s", last);
    gReplayBufferIx = 0;
    ASSERT_TRUE(WriteFileBytes(last, {}));
    AppendReplaySnapshot(kMsgStart);
    int16_t other = -1;
    for (const UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap && u.slot != first && other < 0) other = static_cast<int16_t>(u.slot);
    SendSetUnitActive(0, other);
    ASSERT_TRUE(FlushReplayBuffer());
    ClearCapturedMessages();
    const std::string live = gReplayFileName;
    const std::vector<uint8_t> lastTurn = ReadFileBytes(last);
    gPrestige[0] = static_cast<uint16_t>(gPrestige[0] + 7); // the running game is not the replay's start
    InitSpotting(0); // as the turn left it: the game comes back with the spotting of its player
    const std::vector<uint8_t> running = GameStateBytes();
    Run(kCmdReplay);
    EXPECT_TRUE(PlatFileExists(tempSave)); // the running game was put aside for the playback
    EXPECT_EQ(DescribeStateDifference(GameStateBytes(), running), "");
    EXPECT_EQ(gActiveUnit, first);
    EXPECT_EQ(gReplayHFile, nullptr);
    EXPECT_EQ(gReplayRunning, 0);
    EXPECT_EQ(gReplayFileName, live);
    EXPECT_EQ(ReadFileBytes(last), lastTurn);
    EXPECT_EQ(SentCount(), 0u); // nothing was recorded while it played
    gEmailGame = 0;
    gNetworkGame = 1;
    Run(kCmdChat);
    EXPECT_TRUE(gSidePanels & kPanelChat);
    // In a network game saving, loading, the quick save and the rule switches are not offered.
    for (int32_t off : {kCmdSave, kCmdLoad, kCmdQuickSave, kCmdWeatherRules, kCmdSupplyRules}) {
        uint8_t weather = gWeatherRules, supply = gSupplyRules;
        ExpectNothingDone(off);
        EXPECT_EQ(gWeatherRules, weather);
        EXPECT_EQ(gSupplyRules, supply);
    }
}

TEST_F(KeysTest, UndoOnlyWhileTheMoveCanBeTakenBack) {
    UnitSlot* unit = GetUnit(0, gActiveUnit);
    unit->fuel = 40;
    unit->movePoints = 5;
    SaveUndoState(unit);
    const uint8_t fuel = unit->fuel, points = unit->movePoints;
    unit->fuel = 20; // the move used fuel and points
    unit->movePoints = 1;
    gNewEnemySeen = 0;
    EXPECT_FALSE(CanUseUnitButton());
    ExpectNothingDone(kCmdUndo);
    gNewEnemySeen = 1;
    EXPECT_TRUE(CanUseUnitButton());
    Run(kCmdUndo);
    // The move is taken back here and at the peers.
    EXPECT_EQ(unit->fuel, fuel);
    EXPECT_EQ(unit->movePoints, points);
    EXPECT_EQ(gNewEnemySeen, 0);
    const std::vector<std::vector<uint8_t>> aborts = Sent(kMsgAbortMove);
    ASSERT_EQ(aborts.size(), 1u);
    EXPECT_EQ(Head(aborts[0], 3), UnitBytes(0, unit->slot));
    gActiveUnit = -1;
    EXPECT_FALSE(CanUseUnitButton());
}

TEST_F(KeysTest, MapScreenKeysForTheActiveUnitAndTheMap) {
    UnitSlot* unit = GetUnit(0, gActiveUnit);
    HandleMenuCommand(kCmdSetAside);
    EXPECT_TRUE(unit->flags & kUnitSetAside);
    HandleMenuCommand(kCmdSetAside);
    EXPECT_FALSE(unit->flags & kUnitSetAside);
    // Space brings the unit into the view when it is out of it.
    gViewX = 700;
    gViewY = 850;
    Run(kCmdCentreUnit);
    const DisplayObject& sprite = gObjects[unit->displayObject];
    const int viewW = gViewRect[2] - gViewRect[0] + 1, viewH = gViewRect[3] - gViewRect[1] + 1;
    EXPECT_TRUE(sprite.centreX > gViewX && sprite.centreX < gViewX + viewW) << gViewX;
    EXPECT_TRUE(sprite.centreY > gViewY && sprite.centreY < gViewY + viewH) << gViewY;

    uint8_t plates = gShowUnitPlates, weather = gWeatherRules, supply = gSupplyRules;
    HandleMenuCommand(kCmdUnitPlates);
    HandleMenuCommand(kCmdWeatherRules);
    HandleMenuCommand(kCmdSupplyRules);
    EXPECT_NE(gShowUnitPlates, plates);
    EXPECT_NE(gWeatherRules, weather);
    EXPECT_NE(gSupplyRules, supply);

    HandleMenuCommand(kCmdInspect);
    EXPECT_EQ(gGameMode, kModeInspect);
    EXPECT_EQ(gInspectUnitPtr, unit);
    gGameMode = kModeMap;
    HandleMenuCommand(kCmdUnitPanel);
    EXPECT_EQ(gGameMode, kModeUnitPanel);
    EXPECT_EQ(gPanelUnit, unit);
    gGameMode = kModeMap;
    gHighScoreShown = 3;  // the high scores showed an entry last
    HandleMenuCommand(kCmdDossier);
    EXPECT_EQ(gGameMode, kModeDossier);
    EXPECT_EQ(gHighScoreShown, kDossierOfActivePlayer);  // the key shows the player's own
    for (int32_t command : {kCmdSave, kCmdLoad}) {
        gGameMode = kModeMap;
        gMenuReturnMode = kModeInfo;
        HandleMenuCommand(command);
        EXPECT_EQ(gGameMode, command == kCmdSave ? kModeSaveList : kModeLoadList);
        EXPECT_EQ(gMenuReturnMode, kModeMap);
    }

    // Without an active unit the unit keys do nothing.
    gGameMode = kModeMap;
    gActiveUnit = -1;
    gViewX = 700;
    gViewY = 850;
    for (int32_t command : {kCmdInspect, kCmdUnitPanel, kCmdSetAside, kCmdCentreUnit, kCmdMount, kCmdResupply})
        ExpectNothingDone(command);
}

TEST_F(KeysTest, PreviousUnitSelectsTheUnitBefore) {
    std::vector<int> movable;
    for (const UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap) movable.push_back(u.slot);
    ASSERT_GE(movable.size(), 2u);
    StartOfTurnReset(0);
    gActiveUnit = static_cast<int16_t>(movable[1]);
    gNewEnemySeen = 1;
    UpdateMainScreenButtons();
    ASSERT_TRUE(GetMainScreenRows()[kRowUndo].flags & kHotEnabled);
    HandleMenuCommand(kCmdPreviousUnit);
    EXPECT_EQ(gActiveUnit, movable[0]);
    // The buttons follow the new selection: it has no move to undo.
    EXPECT_FALSE(GetMainScreenRows()[kRowUndo].flags & kHotEnabled);
}

TEST_F(KeysTest, PanelCommandsFromTheKeyboardFollowThePanelsRules) {
    UnitSlot* unit = GetUnit(0, gActiveUnit);
    uint16_t truck = 0;
    for (uint16_t id = 1; id < gNumEquip && !truck; ++id)
        if (gEquipTable[id].equipClass == kClassTruck) truck = id;
    unit->organicTransport = 0;
    ExpectNothingDone(kCmdMount);
    unit->organicTransport = truck;
    ASSERT_TRUE(CanUnitMount(unit));
    HandleMenuCommand(kCmdMount);
    EXPECT_EQ(unit->equipInUse, truck);
    EXPECT_EQ(gGameMode, kModeMap); // the keys act on the map screen, no panel opens
    // Resupply and reinforcement act only while the panel would offer them: a unit that used up its turn is
    // left alone.
    SetUnitEquipmentSlot(unit, kSlotOwn, 0);
    gPrestige[0] = 500; // replacements cost prestige
    for (int32_t command : {kCmdResupply, kCmdReinforce}) {
        for (bool finished : {false, true}) {
            SCOPED_TRACE(std::to_string(command) + (finished ? " finished" : " ready"));
            unit->flags = finished ? (unit->flags | kUnitFinished) : (unit->flags & ~(kUnitFinished | kUnitAttacked));
            unit->ammo = 1;
            unit->strength = 5;
            bool allowed = command == kCmdResupply ? CanUnitResupply(unit) : CanUnitReinforce(unit);
            ASSERT_EQ(allowed, !finished);
            Run(command);
            const std::vector<std::vector<uint8_t>> sent =
                Sent(command == kCmdResupply ? kMsgSupply : kMsgReplacements);
            ASSERT_EQ(sent.size(), allowed ? 1u : 0u);
            if (allowed && command == kCmdResupply) {
                EXPECT_EQ(sent[0], UnitBytes(0, unit->slot));
            }
            if (allowed && command == kCmdReinforce) { // player, strength added, slot
                EXPECT_EQ(sent[0][0], 0);
                EXPECT_EQ(sent[0][1], unit->strength - 5);
                EXPECT_EQ(sent[0][2] | sent[0][3] << 8, unit->slot);
            }
            EXPECT_EQ(command == kCmdResupply ? unit->ammo > 1 : unit->strength > 5, allowed);
        }
    }
}

TEST_F(KeysTest, ArrowsScrollByTheStepWithinTheMapPicture) {
    const int limitX = 1280 - 560 - 1, limitY = 1280 - 404 - 1;
    struct Case {
        int16_t x, y;
        int32_t command;
        int16_t toX, toY;
    };
    const Case cases[] = {
        {100, 100, kCmdRight, 108, 100},
        {100, 100, kCmdLeft, 92, 100},
        {100, 100, kCmdUp, 100, 92},
        {100, 100, kCmdDown, 100, 108},
        {3, 5, kCmdLeft, 0, 5},
        {3, 5, kCmdUp, 3, 0},
        {715, 10, kCmdRight, static_cast<int16_t>(limitX), 10},
        {10, 870, kCmdDown, 10, static_cast<int16_t>(limitY)},
    };
    for (const Case& c : cases) {
        gViewX = c.x;
        gViewY = c.y;
        gDirty = 0;
        HandleMenuCommand(c.command);
        EXPECT_EQ(gViewX, c.toX) << c.command;
        EXPECT_EQ(gViewY, c.toY) << c.command;
        EXPECT_TRUE(gDirty);
    }
    // A picture smaller than the view keeps the view at its corner.
    gMapPixelWidth = gMapPixelHeight = 300;
    gViewX = gViewY = 0;
    HandleMenuCommand(kCmdRight);
    HandleMenuCommand(kCmdDown);
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
}

TEST_F(KeysTest, WhileAnotherSidePlaysOnlyTheChatKeyWorks) {
    gActivePlayer = 1; // the computer
    ASSERT_FALSE(IsLocalHumanTurn());
    for (int32_t command : {kCmdEscape, kCmdNextUnit, kCmdEndTurn, kCmdQuit, kCmdChat, kCmdUp}) {
        int16_t x = gViewX;
        EXPECT_EQ(Run(command), Calls({})) << command; // Ctrl+Q does not end the program either
        EXPECT_EQ(gGameMode, kModeMap);
        EXPECT_EQ(gViewX, x);
    }
    // Another player's network turn: the chat panel still opens.
    gActivePlayer = 0;
    gNetworkGame = 1;
    gLocalPlayer = 1;
    ASSERT_FALSE(IsLocalHumanTurn());
    Run(kCmdChat);
    EXPECT_TRUE(gSidePanels & kPanelChat);
    EXPECT_EQ(Run(kCmdEscape), Calls({}));
    gGameMode = kModeUnitPanel; // only over the map screen
    EXPECT_EQ(Run(kCmdChat), Calls({}));
}

TEST_F(KeysTest, EscapeClosesOrCancelsTheCurrentScreen) {
    struct Case {
        int mode;
        const char* call; // nullptr: none
        int leadsTo = 0;  // for a screen that is built: the mode it goes back to (0: see the call)
    };
    const Case cases[] = {
        {kModeInfo, nullptr, kModeStart},
        {kModeMap, nullptr, kModeGameMenu},
        {kModeBuy, nullptr, kModeDeploy},  // the units bought wait
        {kModeUpgrade, nullptr, kModeDeploy},
        {kModeEditorBuy, nullptr, kModeDeploy},
        {kModeSaveList, nullptr, kModeMap},  // the screen the list was opened from
        {kModeLoadList, nullptr, kModeMap},
        {kModeEditorFiles, nullptr, kModeMap},
        {kModeGameMenu, nullptr, kModeMap},  // the screen the menu was opened from
        {kModeMapEnded, nullptr, kModeStart},
        {kModeDossier, nullptr, kModeStart},
        {kModeHighScores, nullptr, kModeStart},
        {kModeMultiplayer, nullptr}, // it starts the room's game, and there is no room here
        {kModeInspect, nullptr, kModeStart},
        {kModeUserScenarios, nullptr, kModeStart},
        {kModeNewGame, nullptr, kModeStart},
        {kModeCampaign, nullptr, kModeStart},
        {kModeLoadMap, nullptr, kModeScenarioSettings},
        {kModeRoster, nullptr, kModeMap},
        {kModeDeploy, nullptr, kModeMap},
        {kModeNewEquipment, nullptr, kModeBriefing},  // the scenario starts
        {kModeScenarioSettings, nullptr},
        {kModeTimedWait, nullptr},
        {kModeArmyEditor, nullptr},
    };
    for (const Case& c : cases) {
        gGameMode = c.mode;
        gPreviousMode = kModeStart;
        std::vector<std::string> calls = Run(kCmdEscape);
        if (c.leadsTo) {
            EXPECT_EQ(gGameMode, c.leadsTo) << c.mode;
        } else if (c.call) {
            ASSERT_FALSE(calls.empty()) << c.mode;
            EXPECT_EQ(calls.front(), c.call) << c.mode;
        } else {
            EXPECT_EQ(calls, Calls({})) << c.mode;
            EXPECT_EQ(gGameMode, c.mode);
            EXPECT_EQ(SentCount(), 0u) << c.mode;
        }
    }
    // The landing-hex choice goes back to the map; the banners and the unit panel close.
    gGameMode = kModeLanding;
    HandleMenuCommand(kCmdEscape);
    EXPECT_EQ(gGameMode, kModeMap);
    for (int banner : {kModeBriefing, kModeScenarioEnd}) {
        SetGameMode(kModeMap, false);
        if (banner == kModeBriefing)
            ReshowTurnBriefing();
        else
            ShowScenarioEndBanner(0);
        ASSERT_EQ(gGameMode, banner);
        HandleMenuCommand(kCmdEscape);
        EXPECT_FALSE(gStatusPanelUp);
        EXPECT_EQ(gGameMode, banner == kModeBriefing ? kModeMap : kModeStart);
    }
    SetGameMode(kModeMap, false);
    OpenUnitPanel(GetUnit(0, gActiveUnit));
    HandleMenuCommand(kCmdEscape);
    EXPECT_EQ(gGameMode, kModeMap);
    // The popup menu ends without a choice.
    gGameMode = kModePopup;
    gPopupResult = 2;
    HandleMenuCommand(kCmdEscape);
    EXPECT_EQ(gPopupResult, -1);
}

TEST_F(KeysTest, TheStartScreenKeysWorkWithNoTurnToWaitFor) {
    // Escape (the start screen's quit button) and Ctrl+Q end the program from the start screen, with no player
    // or with a computer player left from a game.
    for (int32_t command : {kCmdEscape, kCmdQuit}) {
        for (int16_t active : {int16_t(-1), int16_t(1)}) {
            SCOPED_TRACE(std::to_string(command) + " with player " + std::to_string(active));
            SetGameMode(kModeStart, false);
            gActivePlayer = active;
            try {
                HandleMenuCommand(command);
                ADD_FAILURE() << "the program went on";
            } catch (const ProcessExit& e) {
                EXPECT_EQ(e.status, 0);
            }
            EXPECT_TRUE(PlatFileExists(data + "tv2.int")); // endgame saved the settings on its way out
            TearDown();
            SetUp();
        }
    }
}

TEST_F(KeysTest, UpAndDownMoveTheListsOfListScreens) {
    // The file lists: eight entries, five rows.
    SetHotspotList(GetSaveListRows());
    for (int mode : {kModeSaveList, kModeLoadList, kModeEditorFiles}) {
        gGameMode = mode;
        gNumSaveEntries = 8;
        gFirstSaveRow = 2;
        HandleMenuCommand(kCmdUp);
        EXPECT_EQ(gFirstSaveRow, 1) << mode;
        for (int i = 0; i < 3; ++i) HandleMenuCommand(kCmdDown);
        EXPECT_EQ(gFirstSaveRow, 3) << mode;  // never past 8 - 5
        gNumSaveEntries = 0;
        gFirstSaveRow = 0;
    }
    for (int mode : {kModeUserScenarios, kModeNewGame}) {
        gGameMode = mode;
        // A list longer than its eight rows.
        gNumScenarios = 12;
        gFirstScenarioRow = 2;
        HandleMenuCommand(kCmdUp);
        EXPECT_EQ(gFirstScenarioRow, 1) << mode;
        HandleMenuCommand(kCmdDown);
        HandleMenuCommand(kCmdDown);
        EXPECT_EQ(gFirstScenarioRow, 3) << mode;
        gNumScenarios = 0;
        gFirstScenarioRow = 0;
    }
    // The load-map list, 17 rows of its own.
    gGameMode = kModeLoadMap;
    gNumMapFiles = 20;
    gFirstMapRow = 2;
    HandleMenuCommand(kCmdUp);
    EXPECT_EQ(gFirstMapRow, 1);
    for (int i = 0; i < 4; ++i) HandleMenuCommand(kCmdDown);
    EXPECT_EQ(gFirstMapRow, 3);  // never past 20 - 17
    gNumMapFiles = 0;
    gFirstMapRow = 0;
    gGameMode = kModeInspect;
    EXPECT_EQ(Run(kCmdUp), Calls({}));
}

TEST_F(KeysTest, PlusAndMinusTurnTheUnitChosenForDeployment) {
    UnitSlot* unit = GetUnit(0, gActiveUnit);
    gPlaceSelected = unit->slot;
    gGameMode = kModeDeploy;
    struct Case {
        uint16_t facing;
        int32_t command;
        uint16_t to;
    };
    const Case cases[] = {
        {3, kCmdTurnClockwise, 4}, {15, kCmdTurnClockwise, 0}, {0, kCmdTurnBack, 15}, {7, kCmdTurnBack, 6}};
    for (const Case& c : cases) {
        unit->facing = c.facing;
        Run(c.command);
        EXPECT_EQ(unit->facing, c.to);
        EXPECT_EQ(gObjects[unit->displayObject].frame, c.to); // the sprite turns with it
    }
    // Elsewhere they do nothing.
    gGameMode = kModeMap;
    unit->facing = 3;
    HandleMenuCommand(kCmdTurnClockwise);
    EXPECT_EQ(unit->facing, 3);
    gPlaceSelected = -1;
}

} // namespace
