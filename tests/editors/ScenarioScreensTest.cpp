// The scenario editor's game-drawn screens through the real main loop: the settings screen (mode 33) with its
// fields, arrows, players and countries; the map screen (mode 36) painting per-player hex data; and the army
// editor screen (mode 35).
#include "EditorGameFixture.h"

#include "Art.h"

#include "engine/Text.h"
#include "engine/Ticks.h"
#include "records/SavedGame.h"
#include "rules/Equip.h"
#include "rules/Weather.h"
#include "screens/SaveList.h"

#include <cstring>

namespace {

class SettingsTest : public EditorGameFixture {
  protected:
    void SetUp() override {
        EditorGameFixture::SetUp();
        // The start screen's editor button.
        Run("wait 300\n" + ClickOn(gStartRows[5]), 500);
        ASSERT_EQ(gGameMode, kModeScenarioSettings);
    }
    static const Hotspot& Row(int row) { return GetSettingsRows()[row]; }
    static std::string Right(const Hotspot& h) {
        return "rclick " + std::to_string((h.left + h.right) / 2) + " " + std::to_string((h.top + h.bottom) / 2) +
               "\nwait 50\n";
    }
};

TEST_F(SettingsTest, EntryFromTheStartScreenBeginsANewScenario) {
    EXPECT_EQ(gEditorMode, 1);
    EXPECT_EQ(gScenario.day, 7);
    EXPECT_EQ(gScenario.month, 12);
    EXPECT_EQ(gScenario.year, 41);
    EXPECT_EQ(gScenario.turnsPerDay, 1);
    EXPECT_EQ(gScenario.title, -1);
    EXPECT_EQ(CountAllUnits(), 0);
    // Two players from the defaults: their rows enabled, the others' not.
    for (int p = 0; p < kNumPlayers; ++p) {
        EXPECT_EQ(gPlayerState[p].inGame != 0, p < 2) << p;
        EXPECT_EQ(Enabled(Row(PlayerRow(p, 1))), p < 2) << p;
    }
    EXPECT_TRUE(Row(PlayerRow(0, 2)).flags & kHotSelected); // the USA allied
    EXPECT_TRUE(Row(PlayerRow(1, 1)).flags & kHotSelected); // Germany axis
    EXPECT_FALSE(IsScenarioChanged());
}

TEST_F(SettingsTest, TheArrowsKeepTheirBounds) {
    struct Case {
        const char* what;
        int row;
        int16_t day, month, year;
        uint8_t turns, perDay;
        int16_t dayAfter, monthAfter, yearAfter;
        uint8_t turnsAfter, perDayAfter;
    };
    const Case cases[] = {
        {"2 January, day down", kSetRowDayDown, 2, 1, 41, 10, 1, 1, 1, 41, 10, 1},
        {"1 January, day down", kSetRowDayDown, 1, 1, 41, 10, 1, 31, 1, 41, 10, 1},
        {"31 January, day up", kSetRowDayUp, 31, 1, 41, 10, 1, 1, 1, 41, 10, 1},
        {"28 February 42, day up", kSetRowDayUp, 28, 2, 42, 10, 1, 1, 2, 42, 10, 1},
        {"28 February 44, day up", kSetRowDayUp, 28, 2, 44, 10, 1, 29, 2, 44, 10, 1},
        {"31 January, month up", kSetRowMonthUp, 31, 1, 41, 10, 1, 31, 2, 41, 10, 1},
        {"December, month up", kSetRowMonthUp, 5, 12, 41, 10, 1, 5, 1, 41, 10, 1},
        {"January, month down", kSetRowMonthDown, 5, 1, 41, 10, 1, 5, 12, 41, 10, 1},
        {"year 46 up", kSetRowYearUp, 5, 5, 46, 10, 1, 5, 5, 46, 10, 1},
        {"year 38 down", kSetRowYearDown, 5, 5, 38, 10, 1, 5, 5, 38, 10, 1},
        {"year 41 up", kSetRowYearUp, 5, 5, 41, 10, 1, 5, 5, 42, 10, 1},
        {"turn limit 30 up", kSetRowTurnsUp, 5, 5, 41, 30, 1, 5, 5, 41, 1, 1},
        {"turn limit 1 down", kSetRowTurnsDown, 5, 5, 41, 1, 1, 5, 5, 41, 30, 1},
        {"turns per day 3 up", kSetRowPerDayUp, 5, 5, 41, 10, 3, 5, 5, 41, 10, 1},
        {"turns per day 1 down", kSetRowPerDayDown, 5, 5, 41, 10, 1, 5, 5, 41, 10, 3},
    };
    for (const Case& c : cases) {
        gScenario.day = c.day;
        gScenario.month = c.month;
        gScenario.year = c.year;
        gScenario.turnLimits[0] = gScenario.turnLimits[1] = gScenario.turnLimits[2] = c.turns;
        gScenario.turnsPerDay = c.perDay;
        Run(ClickOn(Row(c.row)), 100);
        EXPECT_EQ(gScenario.day, c.dayAfter) << c.what;
        EXPECT_EQ(gScenario.month, c.monthAfter) << c.what;
        EXPECT_EQ(gScenario.year, c.yearAfter) << c.what;
        for (uint8_t t : gScenario.turnLimits)
            EXPECT_EQ(t, c.turnsAfter) << c.what; // all three limits
        EXPECT_EQ(gScenario.turnsPerDay, c.perDayAfter) << c.what;
    }
}

TEST_F(SettingsTest, TypedNumbersKeepTheirRanges) {
    struct Case {
        const char* what;
        int row;
        const char* typed;
        int16_t* field;
        int expected;
    };
    gScenario.month = 2;
    gScenario.year = 42;
    const Case cases[] = {
        {"month 13", kSetRowMonth, "13", &gScenario.month, 12},
        {"month 0", kSetRowMonth, "0", &gScenario.month, 1},
        {"day 30 of February 42", kSetRowDay, "30", &gScenario.day, 28},
        {"year 50", kSetRowYear, "50", &gScenario.year, 46},
        {"year 12", kSetRowYear, "12", &gScenario.year, 38},
    };
    for (const Case& c : cases) {
        if (c.field == &gScenario.day) gScenario.month = 2, gScenario.year = 42;
        Run(ClickOn(Row(c.row)) + "key backspace\nkey backspace\ntype " + c.typed + "\nkey enter\nwait 50", 300);
        EXPECT_EQ(*c.field, c.expected) << c.what;
    }
    Run(ClickOn(Row(kSetRowTurns)) + "key backspace\nkey backspace\ntype 45\nkey enter\nwait 50", 300);
    for (uint8_t t : gScenario.turnLimits)
        EXPECT_EQ(t, 30);
    Run(ClickOn(Row(kSetRowTurnsPerDay)) + "key backspace\ntype 7\nkey enter\nwait 50", 300);
    EXPECT_EQ(gScenario.turnsPerDay, 3);
}

TEST_F(SettingsTest, TitleAndDescription) {
    Run(ClickOn(Row(kSetRowTitle)) + "type Night at the Mill\nkey enter\nwait 50", 300);
    ASSERT_GE(gScenario.title, 0);
    EXPECT_STREQ(GetText(kTextScenario, gScenario.title), "Night at the Mill");
    // Three lines ended by Enter hold a line feed after each; Escape ends without adding one.
    Run(ClickOn(Row(kSetRowDescription)) + "type One.\nkey enter\ntype Two.\nkey enter\ntype Three.\nkey enter\n"
                                           "type Four.\nkey esc\nwait 50",
        500);
    EXPECT_STREQ(gScenarioDescription, "One.\nTwo.\nThree.\nFour.");
    EXPECT_TRUE(IsScenarioChanged());
}

TEST_F(SettingsTest, PlayersAndTheirCountries) {
    // The count row of player 3 makes players 1 to 3 take part; player 4's rows stay disabled.
    Run(ClickOn(Row(PlayerRow(2, 0))), 200);
    for (int p = 0; p < kNumPlayers; ++p) {
        EXPECT_EQ(gPlayerState[p].inGame != 0, p < 3) << p;
        EXPECT_EQ(Enabled(Row(PlayerRow(p, 3))), p < 3) << p;
    }
    // Player 1's second slot gets Italy from the country page; the USA it holds already changes nothing.
    Run(ClickOn(Row(PlayerRow(0, 4))), 200);
    ASSERT_EQ(gCountryPageShown, 1);
    EXPECT_FALSE(Visible(Row(kSetRowTextUp)));
    const int italy = 5, usa = 12; // the flag rows of countries 13 and 10
    ASSERT_EQ(kFlagCountries[italy], 13);
    ASSERT_EQ(kFlagCountries[usa], 10);
    Run(ClickOn(Row(kSetRowFlags + italy)) + ClickOn(Row(kSetRowFlags + usa)), 300);
    EXPECT_EQ(gScenario.players[0].countries[1], 13);
    EXPECT_EQ(gScenario.players[0].countries[0], 10);
    Run(ClickOn(Row(kSetRowClosePage)), 200);
    EXPECT_EQ(gCountryPageShown, 0);
    // Sides and stances.
    Run(ClickOn(Row(PlayerRow(2, 2))) + ClickOn(Row(PlayerRow(2, 8))), 200);
    EXPECT_EQ(gScenario.players[2].side, 1);
    EXPECT_EQ(gScenario.players[2].stance, 1);
    EXPECT_TRUE(Row(PlayerRow(2, 2)).flags & kHotSelected);
    EXPECT_FALSE(Row(PlayerRow(2, 1)).flags & kHotSelected);
}

TEST_F(SettingsTest, ClearingACountryRemovesItsUnitsAndHexes) {
    // Germany's units and hexes; the other player's German-looking hex data stays only where not German.
    ASSERT_EQ(gScenario.players[1].countries[0], 8);
    int32_t german = AddUnit(1, 1, -1, false), other = AddUnit(1, 40, -1, false);
    ASSERT_GE(german, 0);
    ASSERT_GE(other, 0);
    ASSERT_EQ(gUnits[1][german].nation, 8);
    gUnits[1][other].nation = 10;
    gScenario.hexes[4][4].bits = 8 | (2u << kHexOwnerShift) | (1u << (kHexSupplyBit + 1)) | (1u << kHexDeployBit);
    gScenario.hexes[4][5].bits = 10 | (1u << kHexOwnerShift);
    // A right click clears the slot: the slot's own player loses the country, whatever slot was chosen last.
    Run(ClickOn(Row(PlayerRow(0, 3))) + Right(Row(PlayerRow(1, 3))), 300);
    EXPECT_EQ(gScenario.players[1].countries[0], 0);
    EXPECT_EQ(gUnits[1][german].state, kUnitStateFree);
    EXPECT_NE(gUnits[1][other].state, kUnitStateFree);
    EXPECT_EQ(gScenario.hexes[4][4].bits, 1u << kHexDeployBit); // nation, owner and supply gone
    EXPECT_EQ(gScenario.hexes[4][5].bits, 10 | (1u << kHexOwnerShift));
    EXPECT_EQ(gScenario.players[0].countries[0], 10);
}

uint8_t FrontPage(int x, int y) {
    int32_t pitch = 0;
    const uint8_t* px = PlatGetFrontPixels(&pitch);
    return px ? px[y * pitch + x] : 0;
}
// The screen as it stands under the first message box met.
std::vector<uint8_t> gScreenUnderBox;
void KeepScreenUnderBox() {
    if (gGameMode == kModeYesNo && gScreenUnderBox.empty())
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                gScreenUnderBox.push_back(FrontPage(x, y));
}

TEST_F(SettingsTest, TheMapScreenWantsAMapAndATitle) {
    // No map: interface text 350, and the screen stays, drawn again where the message stood. While the message
    // is up the screen's fields beside it (the turns, the players' flags) still show.
    const int boxX = 320, boxY = 100;  // inside the message box, on the screen's bare background
    const uint8_t before = FrontPixel(boxX, boxY);
    std::vector<uint8_t> screen;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            screen.push_back(FrontPixel(x, y));
    gScreenUnderBox.clear();
    SetTick(Tick::Network, KeepScreenUnderBox);
    Run(ClickOn(Row(kSetRowContinue)) + "wait 50\nclick 320 240\nwait 50", 400);
    SetTick(Tick::Network, nullptr);
    ASSERT_EQ(gScreenUnderBox.size(), screen.size());
    const auto same = [&](int left, int top, int right, int bottom) {
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (gScreenUnderBox[static_cast<size_t>(y * 640 + x)] != screen[static_cast<size_t>(y * 640 + x)])
                    return false;
        return true;
    };
    EXPECT_TRUE(same(150, 165, 220, 245)) << "the turn limit and the turns per day";
    EXPECT_TRUE(same(385, 335, 415, 380)) << "the players' flags";
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_STREQ(gYesNoText, GetText(kTextGui, 350));
    EXPECT_EQ(FrontPixel(boxX, boxY), before);
    // A map chosen from the list, still no title: text 351.
    Run(ClickOn(Row(kSetRowMapList)), 300);
    ASSERT_EQ(gGameMode, kModeLoadMap);
    Run(ClickOn(GetLoadMapRows()[0]) + ClickOn(GetLoadMapRows()[kMapLoadRow]), 500);
    ASSERT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_STREQ(gScenario.mapFile, "map01.map");
    Run(ClickOn(Row(kSetRowContinue)) + "click 320 240\nwait 50", 400);
    EXPECT_STREQ(gYesNoText, GetText(kTextGui, 351));
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    // The scenario kept its state through the map list and the message.
    EXPECT_EQ(gScenario.players[1].countries[0], 8);
    Run(ClickOn(Row(kSetRowTitle)) + "type Ridge\nkey enter\nwait 50", 300);
    Run(ClickOn(Row(kSetRowContinue)), 400);
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    // Closing the window with unsaved work asks first, on the map screen and on the settings: No stays.
    for (int32_t mode : {kModeScenarioEditorMap, kModeScenarioSettings}) {
        if (mode == kModeScenarioSettings) Run(ClickOn(GetEditorMapRows()[kEdMapRowSettings]), 300);
        ASSERT_EQ(gGameMode, mode);
        size_t boxes = Boxes();
        Run("answer no\nquit\nwait 50", 300);
        EXPECT_EQ(Boxes(), boxes + 1) << mode;
        EXPECT_TRUE(PlatWindowExists()) << mode;
        EXPECT_EQ(gGameMode, mode);
    }
    // Leaving the editor with unsaved work asks first: No stays, Yes goes to the start screen.
    Run("answer no\n" + ClickOn(Row(kSetRowLeave)), 300);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    Run("answer yes\n" + ClickOn(Row(kSetRowLeave)), 300);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gEditorMode, 0);
}

TEST_F(SettingsTest, AUserScenarioLoadsIntoTheEditorWithItsDescription) {
    std::strcpy(gScenarioDescription, "left from before");
    // The changed description is asked about first.
    Run("answer yes\n" + ClickOn(Row(kSetRowLoad)), 500);
    ASSERT_EQ(gGameMode, kModeUserScenarios);
    // The user-scenario folder's one scenario, "Night at Kell Ford".
    Run(ClickOn(gScenarioRows[0]) + ClickOn(gScenarioRows[kScenarioStartRow]), 1000);
    ASSERT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_STREQ(GetText(kTextScenario, gScenario.title), "Night at Kell Ford");
    EXPECT_NE(std::strstr(gScenarioDescription, "Kell"), nullptr);
    EXPECT_GT(CountAllUnits(), 0);
    // Loaded, it is the scenario a leave compares with.
    EXPECT_FALSE(IsScenarioChanged());
    Run(ClickOn(Row(kSetRowDayUp)), 100);
    EXPECT_TRUE(IsScenarioChanged());
}

// ---- The map screen ----

class EditorMapTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        Run(ClickOn(GetSettingsRows()[kSetRowMapList]) + ClickOn(GetLoadMapRows()[0]) +
                ClickOn(GetLoadMapRows()[kMapLoadRow]) + ClickOn(GetSettingsRows()[kSetRowTitle]) +
                "type Ridge\nkey enter\nwait 50\n" + ClickOn(GetSettingsRows()[kSetRowContinue]),
            1500);
        ASSERT_EQ(gGameMode, kModeScenarioEditorMap);
    }
    static const Hotspot& Row(int row) { return GetEditorMapRows()[row]; }
    static uint32_t& Bits(int x, int y) { return GetScenarioHex(x, y)->bits; }
};

TEST_F(EditorMapTest, EntryPaintsOwnersForTheFirstPlayerWithoutFog) {
    EXPECT_EQ(gFogOfWar, 0);
    EXPECT_EQ(gEditorPaintMode, kPaintOwner);
    EXPECT_TRUE(Row(kEdMapRowOwner).flags & kHotSelected);
    EXPECT_EQ(gEditorPlayer, 0);
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_EQ(gHexGrid, 1);
}

TEST_F(EditorMapTest, PaintingAndRemovingByMode) {
    const uint32_t axisLevels = 7u << kHexVictoryAxisShift, alliedLevels = 7u << kHexVictoryAlliedShift;
    const uint32_t supply0 = 1u << kHexSupplyBit, supply1 = 1u << (kHexSupplyBit + 1);
    const uint32_t deploy0 = 1u << kHexDeployBit, owner1 = 1u << kHexOwnerShift, owner2 = 2u << kHexOwnerShift;
    struct Case {
        const char* what;
        uint8_t mode;
        bool click; // false: right click
        uint32_t before, after;
    };
    // The editor player is player 0: the USA (country 10) on the allied side.
    const Case cases[] = {
        {"supply moves to the player and gives it the hex", kPaintSupply, true, supply1 | owner2 | 8,
         supply0 | owner1 | 10},
        {"supply taken off again", kPaintSupply, true, supply0 | owner1 | 10, 0},
        {"supply removed", kPaintSupply, false, supply0 | owner1 | 10, 10},
        {"allied levels replace axis levels", kPaintVictory, true, axisLevels, alliedLevels},
        {"a second click ends the victory hex", kPaintVictory, true, alliedLevels | 1u << kHexVictoryAxisShift, 0},
        {"victory removed for the side only", kPaintVictory, false, alliedLevels | axisLevels, axisLevels},
        {"owner set", kPaintOwner, true, owner2 | 8, owner1 | 10},
        {"owner cleared by a second click", kPaintOwner, true, owner1 | 10, 0},
        {"owner removed", kPaintOwner, false, owner1 | 10 | supply0, supply0},
        {"deploy set", kPaintDeploy, true, owner1, owner1 | deploy0},
        {"deploy cleared, with its owner", kPaintDeploy, true, owner1 | deploy0 | 10, 10},
        {"deploy removed, with its owner", kPaintDeploy, false, owner2 | deploy0, 0},
    };
    for (const Case& c : cases) {
        Run(ClickOn(Row(kEdMapRowSupply + c.mode - kPaintSupply)), 200);
        ASSERT_EQ(gEditorPaintMode, c.mode) << c.what;
        Bits(4, 4) = c.before;
        Run(c.click ? ClickHex(4, 4) : RightClickHex(4, 4), 300);
        EXPECT_EQ(Bits(4, 4), c.after) << c.what;
        // The shading marks the hexes that carry the data now.
        EXPECT_EQ(gHexShade[4][4], HexHasPaintData(4, 4) ? kShadePicture : kShadeRecoloured) << c.what;
    }
}

TEST_F(EditorMapTest, TheEditorPlayerCyclesThroughThePlayersInTheGame) {
    // Players 0 and 2 take part, player 1 not.
    gPlayerState[1].inGame = 0;
    gPlayerState[2].inGame = 1;
    Run(ClickOn(Row(kEdMapRowNextPlayer)), 300);
    EXPECT_EQ(gEditorPlayer, 2);
    EXPECT_EQ(gActivePlayer, 2);
    Run(ClickOn(Row(kEdMapRowNextPlayer)), 300);
    EXPECT_EQ(gEditorPlayer, 0);
    Run(ClickOn(Row(kEdMapRowPreviousPlayer)), 300);
    EXPECT_EQ(gEditorPlayer, 2);
    // Two players 0 and 1: next from 1 is 0, previous from 0 is 1.
    gPlayerState[1].inGame = 1;
    gPlayerState[2].inGame = 0;
    Run(ClickOn(Row(kEdMapRowNextPlayer)), 300);
    EXPECT_EQ(gEditorPlayer, 0);
    Run(ClickOn(Row(kEdMapRowPreviousPlayer)), 300);
    EXPECT_EQ(gEditorPlayer, 1);
    // Painting follows the player: player 1 (Germany, axis) owns the hex.
    Run(ClickHex(5, 5), 300);
    EXPECT_EQ(HexOwner(Bits(5, 5)), 2);
    EXPECT_EQ(HexNation(Bits(5, 5)), 8);
}

TEST_F(EditorMapTest, TheOtherScreensReturnHereKeepingModeAndPlayer) {
    Run(ClickOn(Row(kEdMapRowDeploy)), 200);
    gPlayerState[1].inGame = 1;
    Run(ClickOn(Row(kEdMapRowNextPlayer)), 300);
    ASSERT_EQ(gEditorPlayer, 1);
    // The prestige screen, the army editor and the purchase come back here; the paint mode is owners again,
    // the player stays.
    Run(ClickOn(Row(kEdMapRowPrestige)), 300);
    ASSERT_EQ(gGameMode, kModePrestige);
    Run(ClickOn(GetPrestigeRows()[kPrestigeDoneRow]), 300);
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    EXPECT_EQ(gEditorPlayer, 1);
    Run(ClickOn(Row(kEdMapRowArmy)), 300);
    ASSERT_EQ(gGameMode, kModeArmyEditor);
    Run(ClickOn(GetArmyEditorRows()[kArmyRowDone]), 300);
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    // A modal piece returning (the line editor, a wait) keeps the paint mode.
    Run(ClickOn(Row(kEdMapRowDeploy)), 200);
    gPreviousMode = kModeLineEdit;
    EnterScenarioEditorMap();
    EXPECT_EQ(gEditorPaintMode, kPaintDeploy);
    // The game menu restores the grid as it was when the screen was entered, with the fog on.
    Run(ClickOn(Row(kEdMapRowGameMenu)), 300);
    EXPECT_EQ(gGameMode, kModeGameMenu);
    EXPECT_EQ(gFogOfWar, 1);
    EXPECT_EQ(gMenuReturnMode, kModeScenarioEditorMap);
}

// The settings screen's road saves through the game menu's save list: the scenario, its strings and its
// description go into the user-scenario folder, where the scenario list finds them, and the load list brings the
// scenario back, asking first about the work it would replace.
TEST_F(EditorMapTest, TheGameMenusListsSaveTheScenarioIntoTheUserFolderAndLoadItBack) {
    const std::string users = gUserScenarioFolder;
    const auto folder = [&] {
        std::string names;
        for (const PlatFindEntry& f : PlatListFolder(users, "*"))
            if (f.name != "." && f.name != "..") names += f.name + (f.isFolder ? "/ " : " ");
        return names;
    };
    const auto openList = [&](int32_t menuRow, int32_t mode) {
        Run(ClickOn(Row(kEdMapRowGameMenu)), 300);
        ASSERT_EQ(gGameMode, kModeGameMenu);
        Run(ClickOn(GetGameMenuRows()[menuRow]) + ClickOn(GetGameMenuRows()[kMenuOkRow]), 300);
        ASSERT_EQ(gGameMode, mode);
        ASSERT_EQ(GetSaveListKind(), kSaveKindScenario);
    };
    const auto list = [] {
        std::string names;
        for (int32_t i = 0; i < gNumSaveEntries; ++i)
            names += std::string(gSaveList[i].name) + " ";
        return names;
    };
    // An older file of that name, and a folder where another save would go.
    WriteFileBytes(users + "ridge.scn", {'o', 'l', 'd'});
    ASSERT_TRUE(PlatMakeFolder(users + "held.scn"));
    std::strcpy(gScenarioDescription, "Two armies meet on a ridge.");
    Run(ClickHex(4, 4), 300);
    ASSERT_EQ(HexOwner(Bits(4, 4)), 1);
    ASSERT_TRUE(IsScenarioChanged());

    // The side column's paint and screen buttons, as the list standing over the screen must leave them.
    const auto column = [] {
        std::vector<uint8_t> pixels;
        for (int y = 84; y < 410; ++y)
            for (int x = 604; x < 640; ++x)
                pixels.push_back(FrontPixel(x, y));
        return pixels;
    };
    const std::vector<uint8_t> buttons = column();

    // A save that cannot be written says so, leaves the list up and the work unsaved.
    openList(kMenuSaveRow, kModeSaveList);
    EXPECT_EQ(column(), buttons);
    EXPECT_EQ(list(), "[New file] held.scn kellford.scn ridge.scn ");
    const size_t boxes = Boxes();
    Run("answer ok\nanswer ok\n" + ClickOn(GetSaveListRows()[0]) + "type held\nkey enter\nwait 100", 500);
    EXPECT_EQ(gGameMode, kModeSaveList);
    EXPECT_GT(Boxes(), boxes);
    EXPECT_TRUE(IsScenarioChanged());
    EXPECT_EQ(folder(), "held.scn/ kellford.ply kellford.scn kellford.txt ridge.scn ");
    Run(ClickOn(GetSaveListRows()[kSaveCancelRow]), 300);
    ASSERT_EQ(gGameMode, kModeScenarioEditorMap);

    // The name is all the list asks for: the description is the settings screen's. The new files replace the
    // old one whole, with nothing left beside them.
    openList(kMenuSaveRow, kModeSaveList);
    Run(ClickOn(GetSaveListRows()[0]) + "type ridge\nkey enter\nwait 200\nclick 320 300\nwait 100", 800);
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    EXPECT_FALSE(IsScenarioChanged());
    EXPECT_EQ(folder(), "held.scn/ kellford.ply kellford.scn kellford.txt ridge.ply ridge.scn ridge.txt ");
    EXPECT_GT(ReadFileBytes(users + "ridge.scn").size(), kScenarioHeaderSize - 1);
    uint8_t fromPly = 0;
    char* description = ReadScenarioDescription((users + "ridge.scn").c_str(), fromPly);
    ASSERT_NE(description, nullptr);
    EXPECT_STREQ(description, "Two armies meet on a ridge.");
    EXPECT_EQ(fromPly, 1);
    std::free(description);

    // Changed again, then loaded back: the designer is asked first, and a "no" keeps the work.
    Run(ClickHex(6, 5), 300);
    ASSERT_EQ(HexOwner(Bits(6, 5)), 1);
    openList(kMenuLoadRow, kModeLoadList);
    ASSERT_EQ(list(), "held.scn kellford.scn ridge.scn ");
    const Hotspot& ridge = GetSaveListRows()[2];
    const std::string at =
        std::to_string((ridge.left + ridge.right) / 2) + " " + std::to_string((ridge.top + ridge.bottom) / 2);
    Run("answer no\ndblclick " + at + "\nwait 100", 400);
    EXPECT_EQ(gGameMode, kModeLoadList);
    EXPECT_EQ(HexOwner(Bits(6, 5)), 1);
    Run("wait 600\nanswer yes\ndblclick " + at + "\nwait 100", 1200);
    ASSERT_EQ(gGameMode, kModeScenarioEditorMap);
    EXPECT_STREQ(GetText(kTextScenario, gScenario.title), "Ridge");
    EXPECT_EQ(HexOwner(Bits(4, 4)), 1);
    EXPECT_EQ(HexOwner(Bits(6, 5)), 0);
    EXPECT_STREQ(gScenarioDescription, "Two armies meet on a ridge.");
    EXPECT_FALSE(IsScenarioChanged());

    // The menu's way back to the start screen asks about unsaved work as well.
    Run(ClickHex(6, 5), 300);
    Run(ClickOn(Row(kEdMapRowGameMenu)) + "answer no\n" + ClickOn(GetGameMenuRows()[kMenuQuitRow]) +
            ClickOn(GetGameMenuRows()[kMenuOkRow]),
        400);
    EXPECT_EQ(gGameMode, kModeGameMenu);
    Run("answer yes\n" + ClickOn(GetGameMenuRows()[kMenuOkRow]), 400);
    EXPECT_EQ(gGameMode, kModeStart);
}

// The map screen after a save through the game menu, and after a list closed over it, shows the hex grid and
// the zones painted as before.
TEST_F(EditorMapTest, TheMapComesBackAsItWasAfterASaveOrAList) {
    Run(ClickHex(6, 5) + ClickOn(Row(kEdMapRowDeploy)) + ClickHex(4, 4) + ClickHex(5, 4) +
            "wait 100\nmove 620 470\nwait 100",
        800);
    ASSERT_TRUE(Bits(4, 4) & (1u << kHexDeployBit));
    ASSERT_EQ(gEditorPaintMode, kPaintDeploy);
    const auto map = [] {
        std::vector<uint8_t> pixels;
        for (int y = gViewRect[1]; y <= gViewRect[3]; ++y)
            for (int x = gViewRect[0]; x <= gViewRect[2]; ++x)
                pixels.push_back(FrontPixel(x, y));
        return pixels;
    };
    const std::vector<uint8_t> before = map();
    struct Way {
        const char* what;
        int32_t menuRow;
        std::string lines; // in the list, ending back on the map screen
    };
    const Way ways[] = {
        {"a save", kMenuSaveRow,
         ClickOn(GetSaveListRows()[0]) + "type ridge\nkey enter\nwait 200\nclick 320 300\nwait 100\n"},
        {"the load list cancelled", kMenuLoadRow, ClickOn(GetSaveListRows()[kSaveCancelRow])},
        {"the menu cancelled", -1, ""},
    };
    for (const Way& w : ways) {
        Run(ClickOn(Row(kEdMapRowGameMenu)), 300);
        ASSERT_EQ(gGameMode, kModeGameMenu) << w.what;
        if (w.menuRow >= 0)
            Run(ClickOn(GetGameMenuRows()[w.menuRow]) + ClickOn(GetGameMenuRows()[kMenuOkRow]) + w.lines, 1000);
        else
            Run(ClickOn(GetGameMenuRows()[kMenuCancelRow]), 300);
        Run("move 620 470\nwait 100", 200);
        ASSERT_EQ(gGameMode, kModeScenarioEditorMap) << w.what;
        EXPECT_EQ(gHexGrid, 1) << w.what;
        EXPECT_EQ(gEditorPaintMode, kPaintDeploy) << w.what;
        EXPECT_TRUE(Row(kEdMapRowDeploy).flags & kHotSelected) << w.what;
        EXPECT_TRUE(map() == before) << w.what;
    }
    EXPECT_FALSE(IsScenarioChanged());
}

// ---- The army editor screen ----

class ArmyScreenTest : public EditorMapTest {
  protected:
    void SetUp() override {
        EditorMapTest::SetUp();
        // Fourteen units of player 0, more than the screen lists at once.
        for (int i = 0; i < 14; ++i)
            ASSERT_GE(AddUnit(0, 40, -1, false), 0);
        Run(ClickOn(EditorMapTest::Row(kEdMapRowArmy)), 300);
        ASSERT_EQ(gGameMode, kModeArmyEditor);
    }
    static const Hotspot& Row(int row) { return GetArmyEditorRows()[row]; }
    static UnitSlot& Listed(int line) { return gUnits[0][gArmyList[gArmyFirst + line]]; }
};

TEST_F(ArmyScreenTest, TheArmyWideRowsLabelStandsWholeInItsBox) {
    // The label's letters (its colour and shadow) lie in box 208, none between the box and the row's buttons.
    const auto letters = [](int left, int right) {
        int n = 0;
        for (int y = 398; y <= 409; ++y)
            for (int x = left; x <= right; ++x)
                n += FrontPixel(x, y) == Col(kRampOlive, 1) || FrontPixel(x, y) == Col(kRampOlive, 12);
        return n;
    };
    EXPECT_GT(letters(77, 342), 0);
    EXPECT_EQ(letters(343, 362), 0);
}

TEST_F(ArmyScreenTest, LevelAndStrengthWrapAndTheArmyWideValuesReachEveryUnit) {
    EXPECT_EQ(gArmyCount, 14);
    EXPECT_EQ(gArmyFirst, 0);
    struct Case {
        const char* what;
        int row;
        uint8_t level, strength, levelAfter, strengthAfter;
    };
    const Case cases[] = {
        {"level 5 up", kArmyRowLevelUp, 5, 10, 1, 10},          {"level 0 down", kArmyRowLevelDown, 0, 10, 5, 10},
        {"level 2 up", kArmyRowLevelUp, 2, 10, 3, 10},          {"strength 10 up", kArmyRowStrengthUp, 0, 10, 0, 1},
        {"strength 1 down", kArmyRowStrengthDown, 0, 1, 0, 10}, {"strength 4 down", kArmyRowStrengthDown, 0, 4, 0, 3},
    };
    for (const Case& c : cases) {
        UnitSlot& u = Listed(2);
        u.level = c.level;
        u.strength = u.maxStrength = c.strength;
        u.experience = 123;
        Run(ClickOn(Row(c.row + 2)), 100);
        EXPECT_EQ(u.level, c.levelAfter) << c.what;
        EXPECT_EQ(u.maxStrength, c.strengthAfter) << c.what;
        EXPECT_EQ(u.strength, c.strengthAfter) << c.what;
        EXPECT_EQ(u.experience, 123) << c.what; // the level buttons leave the experience
    }
    // Army-wide: strength below 1 wraps to 10 and every unit takes it; level 5 up wraps to 0.
    ScenarioPlayer& sp = gScenario.players[0];
    sp.armyStrength = 1;
    Run(ClickOn(Row(kArmyRowAllStrengthDown)), 200);
    EXPECT_EQ(sp.armyStrength, 10);
    sp.armyExperience = 5;
    Run(ClickOn(Row(kArmyRowAllLevelUp)), 200);
    EXPECT_EQ(sp.armyExperience, 0);
    for (const UnitSlot& u : gUnits[0])
        if (u.state != kUnitStateFree) {
            EXPECT_EQ(u.maxStrength, 10);
            EXPECT_EQ(u.level, 0);
        }
}

TEST_F(ArmyScreenTest, TheListScrollsWithinItsUnitsAndNamesAUnit) {
    Run(ClickOn(Row(kArmyRowUp)), 100);
    EXPECT_EQ(gArmyFirst, 0);
    Run(ClickOn(Row(kArmyRowDown)) + ClickOn(Row(kArmyRowDown)) + ClickOn(Row(kArmyRowDown)), 300);
    EXPECT_EQ(gArmyFirst, 2); // 14 - 12
    // A click on a name edits it into a scenario string: the name starts selected, so that typing replaces it;
    // End keeps it to type on, Backspace clears it.
    UnitSlot& u = Listed(0);
    Run(ClickOn(Row(kArmyRowName)) + "type Able Company\nkey enter\nwait 50", 500);
    EXPECT_TRUE(u.flags & kUnitScenarioName);
    EXPECT_STREQ(GetUnitName(&u), "Able Company");
    Run(ClickOn(Row(kArmyRowName)) + "key end\ntype  2\nkey enter\nwait 50", 500);
    EXPECT_STREQ(GetUnitName(&u), "Able Company 2");
    Run(ClickOn(Row(kArmyRowName)) + "key backspace\ntype Baker\nkey enter\nwait 50", 500);
    EXPECT_STREQ(GetUnitName(&u), "Baker");
}

} // namespace
