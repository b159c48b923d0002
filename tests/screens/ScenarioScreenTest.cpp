/*
 * Plays scripted clicks on the scenario selection screen and checks the globals, button rows and
 * screen pixels that result. PrepareData adds the extra scenario files; a test then calls Open to
 * enter the screen, builds click text with ClickRow and hands it to Run. A start leads to the
 * briefing or, in the editor, to the scenario settings, while a failed load or an empty selection
 * stays on the screen. The state is global and outlives a case, so table cases reopen the screen
 * and dirty values first, to tell a value that was set from a leftover.
 */
#include "editors/Editors.h"
#include "engine/Font.h"
#include "engine/Shapes.h"
#include "net/Envelope.h"
#include "records/Campaign.h"
#include "support/ReplayCapture.h"
#include "screens/Banner.h"
#include "support/GameFixture.h"

#include <cstring>
#include <vector>

namespace {

// Byte offsets in a .scn file: the player records start at kPlayerBlock and lie
// kScenarioPlayerSize apart, and the other two offsets count from the start of a record. Player
// 2's side is thus at 22 + 2 * kScenarioPlayerSize + 16.
constexpr size_t kPlayerBlock = 22, kSideOffset = 16, kUnitCountsOffset = 8;

// The demo data with two more scenarios: "solo.scn", whose players are 0 and 2 (player 1 has no country), and a
// four-player scenario in the user-scenario folder; and a description of the small scenario long enough to
// scroll.
class ScenarioScreenTest : public GameFixture {
  protected:
    // Makes solo.scn by patching the bytes of crossing.scn, so whatever is not overwritten here
    // stays as in the original, map included.
    void PrepareData() override {
        std::string scen = data + "scenario/", user = data + "userscen/";
        std::vector<uint8_t> scn = ReadFileBytes(scen + "crossing.scn");
        // Must come before the raw pointers below, which write into this buffer without any check
        // of their own.
        ASSERT_GT(scn.size(), kScenarioInfoSize);
        uint8_t* p0 = scn.data() + kPlayerBlock;
        uint8_t* p1 = p0 + kScenarioPlayerSize;
        uint8_t* p2 = p1 + kScenarioPlayerSize;
        std::memcpy(p2, p1, kScenarioPlayerSize);
        // The first byte of a record is the country, and the flag shown for it is one less: 23
        // gives shape 22 in the flag test. A country of 0 takes the player out of the game, which
        // turns the two-player file into one for players 0 and 2.
        p0[0] = 23;
        p1[0] = 0;
        p2[0] = 20;
        p2[kSideOffset] = 0;
        std::memset(p2 + kUnitCountsOffset, 0, 4); // no units of its own: the file holds none
        ASSERT_TRUE(WriteFileBytes(scen + "solo.scn", scn));
        std::vector<uint8_t> soloStrings = ReadFileBytes(scen + "crossing.txt");
        const char title[] = "Alone by the Marsh"; // as long as the title it replaces
        ASSERT_GE(soloStrings.size(), sizeof title);
        // Copies the 18 characters without the terminator, so the byte that follows the title in
        // the file is kept and the strings after it do not move.
        std::memcpy(soloStrings.data(), title, sizeof title - 1);
        ASSERT_TRUE(WriteFileBytes(scen + "solo.txt", soloStrings));
        // The new-game list leaves four-player scenarios out, so this copy shows up in the
        // user-scenario list and not among the three new-game titles.
        ASSERT_TRUE(WriteFileBytes(user + "bigcopy.scn", ReadFileBytes(scen + "bigbattle.scn")));
        ASSERT_TRUE(WriteFileBytes(user + "bigcopy.txt", ReadFileBytes(scen + "bigbattle.txt")));
        std::string text;
        for (int i = 1; i <= 30; ++i)
            text += "Line " + std::to_string(i) + " of the briefing.\r\n";
        ASSERT_TRUE(WriteFileBytes(scen + "crossing_desc.txt", std::vector<uint8_t>(text.begin(), text.end())));
    }

    static const Hotspot& Row(int row) { return gScenarioRows[row]; }
    // Returns script text and presses nothing itself; clicks can be joined with + and take effect
    // when Run plays them.
    static std::string ClickRow(int row) { return ClickOn(gScenarioRows[row]); }
    static bool Pressed(int row) { return (Row(row).flags & kHotPressed) != 0; }
    // Keeps the order of the list, so comparing the result checks the sorting as well as the
    // contents.
    static std::vector<std::string> Titles() {
        std::vector<std::string> t;
        for (int i = 0; i < gNumScenarios; ++i)
            t.push_back(gScenarioList[i].title);
        return t;
    }
    // The scenario screen entered from the start screen; mail and editor are set as the screens before it would.
    static void Open(int mode, bool mail = false, bool editor = false) {
        // Going through the map and the start screen gives each case the same way in, whatever
        // mode the last one ended in. The mail and editor flags are set before the final mode
        // change because the screen's entry depends on them.
        SetGameMode(kModeMap, false);
        SetGameMode(kModeStart, true);
        gEmailGame = mail ? 1 : 0;
        gEditorMode = editor ? 1 : 0;
        SetGameMode(mode, true);
    }
    // Leftovers of an earlier game that a start must not keep.
    static void DirtyTheGameState() {
        // Also serves the failed-load test the other way round: there the 999 must still be in
        // place afterwards.
        for (int p = 0; p < 4; ++p) {
            gPrestige[p] = 999;
            gPlayerState[p] = PlayerState{1, 1, 1, 0, 1, 1};
            std::strcpy(gDossier[p].name, "old");
            gDossier[p].kills[2] = 7;
            gDossier[p].blockResults[0] = 2;
        }
        // No case of the start test expects 3, so a leftover value cannot pass for a correct one.
        gLocalPlayer = 3;
    }
    // The name must be present exactly when named is true, and it must not be the "old" one;
    // nation, losses, kills and results must be zero in either case.
    static bool DossierIsClear(int p, bool named) {
        const DossierRecord& d = gDossier[p];
        if (named != (d.name[0] != 0) || std::string(d.name) == "old" || d.nation != 0) return false;
        for (int i = 0; i < kTargetCategories; ++i)
            if (d.losses[i] || d.kills[i]) return false;
        for (int16_t n : d.resultCounts)
            if (n) return false;
        for (uint8_t r : d.blockResults)
            if (r) return false;
        return true;
    }
};

TEST_F(ScenarioScreenTest, EntryBuildsTheListAndSetsTheDefaults) {
    struct Case {
        int mode;
        bool mail, editor;
        std::vector<std::string> titles;
        // 0 is a human and 1 a computer; the pressed button of the pair must agree. In a mail game
        // both sides are human and the four controller buttons are disabled.
        uint8_t secondController;
        bool controllersEnabled;
        int16_t startHelp;
    };
    const Case cases[] = {
        {kModeNewGame, false, false, {"Alone by the Marsh", "Crossing at Varnel", "Night at Kell Ford"}, 1, true, 156},
        {kModeNewGame, true, false, {"Alone by the Marsh", "Crossing at Varnel", "Night at Kell Ford"}, 0, false, 156},
        // The editor's list: the user folder only, any number of players.
        {kModeUserScenarios, false, true, {"Battle of the Four Rivers", "Night at Kell Ford"}, 1, true, 434},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        SCOPED_TRACE(c.mail);
        // These values all differ from the defaults, so the checks below pass only if entering the
        // screen resets them.
        gNetworkGame = 1;
        for (int32_t& percent : gPrestigePercent)
            percent = 75;
        gSelectedScenario = 1;
        gFirstScenarioRow = 4;
        Open(c.mode, c.mail, c.editor);
        EXPECT_EQ(gHotspotList, gScenarioRows);
        EXPECT_EQ(Titles(), c.titles);
        EXPECT_EQ(gSelectedScenario, -1);
        EXPECT_EQ(gFirstScenarioRow, 0);
        EXPECT_EQ(gNetworkGame, 0);
        for (int p = 0; p < 4; ++p)
            EXPECT_EQ(gPrestigePercent[p], 100);
        EXPECT_EQ(gSideController[0], 0);
        EXPECT_EQ(gSideController[1], c.secondController);
        EXPECT_TRUE(Pressed(kHumanRow0));
        EXPECT_FALSE(Pressed(kComputerRow0));
        EXPECT_EQ(Pressed(kComputerRow1), c.secondController == 1);
        EXPECT_EQ(Pressed(kHumanRow1), c.secondController == 0);
        for (int row : {kComputerRow0, kHumanRow0, kComputerRow1, kHumanRow1})
            EXPECT_EQ(Enabled(Row(row)), c.controllersEnabled) << row;
        EXPECT_EQ(Row(kScenarioStartRow).text, c.startHelp);
        // The list's titles are on the screen: the first row differs from the empty last one.
        int differing = 0;
        // Compares one line of 76 pixels across both rows. With at most three titles row 7 is
        // empty, so a single differing pixel shows that text was drawn.
        for (int x = Row(0).left + 44; x < Row(0).left + 120; ++x)
            differing += FrontPixel(x, Row(0).top + 10) != FrontPixel(x, Row(7).top + 10);
        EXPECT_GT(differing, 0);
    }
}

TEST_F(ScenarioScreenTest, PercentagesMoveBy25Within50And300) {
    Open(kModeNewGame);
    // Eight clicks reach the limit, 100 + 8 * 25 = 300, and the ninth must leave it there. On the
    // way down the tenth click reaches 50 and two more must not pass it.
    for (int i = 1; i <= 9; ++i) {
        Run(ClickRow(kPrestigeUpRow0), 100);
        EXPECT_EQ(gPrestigePercent[0], std::min(100 + 25 * i, 300)) << i;
    }
    for (int i = 1; i <= 12; ++i) {
        Run(ClickRow(kPrestigeDownRow0), 100);
        EXPECT_EQ(gPrestigePercent[0], std::max(300 - 25 * i, 50)) << i;
    }
    // Two up and one down give 100 + 50 - 25 = 125 for player 1, and the other players'
    // percentages must not move with it.
    Run(ClickRow(kPrestigeUpRow1) + ClickRow(kPrestigeUpRow1) + ClickRow(kPrestigeDownRow1), 300);
    EXPECT_EQ(gPrestigePercent[1], 125);
    EXPECT_EQ(gPrestigePercent[0], 50);
    EXPECT_EQ(gPrestigePercent[2], 100);
}

TEST_F(ScenarioScreenTest, StartingSetsUpThePlayersAndClearsTheLastGame) {
    struct Case {
        const char* what;
        int entry;
        std::vector<int> clicks; // rows clicked after choosing the entry
        uint8_t inGame[4], computer[4];
        // The number of the one human player, or -1 when two humans share the machine. The screen
        // opens with player 0 human and player 1 computer, so a single click on kHumanRow1 makes a
        // hot seat.
        int8_t localPlayer;
        // The full amount is 900; two clicks up make 150 percent, and 900 * 150 / 100 = 1350.
        uint16_t prestige0;
    };
    const Case cases[] = {
        {"human against computer", 1, {kPrestigeUpRow0, kPrestigeUpRow0}, {1, 1, 0, 0}, {0, 1, 0, 0}, 0, 1350},
        {"hot seat", 1, {kHumanRow1}, {1, 1, 0, 0}, {0, 0, 0, 0}, -1, 900},
        {"computer against human", 1, {kComputerRow0, kHumanRow1}, {1, 1, 0, 0}, {1, 0, 0, 0}, 1, 900},
        // Players 2 and 3 are always human here.
        {"players 0 and 2", 0, {}, {1, 0, 1, 0}, {0, 0, 0, 0}, -1, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kModeNewGame);
        std::string script = ClickRow(c.entry);
        for (int row : c.clicks)
            script += ClickRow(row);
        Run(script, 500);
        ASSERT_EQ(gSelectedScenario, c.entry);
        // Copied before the start, because leaving the screen empties the list.
        std::string file = gScenarioList[c.entry].file;
        // Done after the selection and right before the start, so that the clearing seen below is
        // the work of the start and not of opening the screen or choosing an entry.
        DirtyTheGameState();
        ClearStubCalls();
        ClearCapturedMessages();
        Run(ClickRow(kScenarioStartRow), 500);
        EXPECT_EQ(gGameMode, kModeBriefing);
        EXPECT_EQ(std::string(gScenarioPath), std::string(gScenarioFolder) + file);
        EXPECT_EQ(gNumScenarios, 0);
        for (int p = 0; p < 4; ++p) {
            EXPECT_EQ(gPlayerState[p].inGame, c.inGame[p]) << p;
            // For a player outside the game only inGame counts; the other fields may keep what
            // they held.
            if (!c.inGame[p]) continue;
            EXPECT_EQ(gPlayerState[p].computer, c.computer[p]) << p;
            EXPECT_EQ(gPlayerState[p].side, gScenario.players[p].side) << p;
            EXPECT_EQ(gPlayerState[p].stance, gScenario.players[p].stance) << p;
        }
        // All four dossiers are cleared, absent players' too, but a name is given just to humans
        // in the game.
        for (int p = 0; p < 4; ++p)
            EXPECT_TRUE(DossierIsClear(p, c.inGame[p] && !c.computer[p])) << p;
        EXPECT_EQ(gLocalPlayer, c.localPlayer);
        // The first turn's prestige, at the chosen percentage, on a cleared account.
        EXPECT_EQ(gPrestige[0], c.prestige0);
        // Player 3 is in none of the cases, yet its 999 must be gone as well.
        EXPECT_EQ(gPrestige[3], 0);
        EXPECT_TRUE(ReplayStarted());  // a new replay begins with the game
        EXPECT_TRUE(gTurnStartBriefing); // the briefing opened the turn
        EXPECT_EQ(gTurn, 1);
    }
}

TEST_F(ScenarioScreenTest, TheEditorLoadsAUserScenarioAndTakesItsDescription) {
    Open(kModeUserScenarios, false, true);
    ASSERT_EQ(gNumScenarios, 2);
    std::string description = gScenarioList[1].description;
    Run(ClickRow(1) + ClickRow(kScenarioStartRow), 500);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_EQ(std::string(gScenarioPath), std::string(gUserScenarioFolder) + "kellford.scn");
    // The global is a fixed buffer: a longer description is cut to leave room for the terminator,
    // a shorter one arrives whole.
    EXPECT_EQ(std::string(gScenarioDescription), description.substr(0, kScenarioDescriptionSize - 1));
}

TEST_F(ScenarioScreenTest, AFailedLoadRebuildsTheListOfItsModeAndStays) {
    struct Case {
        int mode;
        bool editor;
        const char* broken; // under the program folder
        bool mapGone;       // its map renamed, else the file cut short
        int entry;
        // The damaged file still counts: it stays in the list both before and after the failed
        // load.
        size_t count;
        const char* message;
    };
    const Case cases[] = {
        {kModeNewGame, false, "scenario/crossing.scn", false, 1, 3,
         "crossing.scn could not be loaded:\nthe file is shorter than its header."},
        {kModeUserScenarios, true, "userscen/kellford.scn", false, 1, 2, "kellford.scn could not be loaded"},
        {kModeUserScenarios, false, "userscen/kellford.scn", true, 1, 2,
         "kellford.scn could not be loaded:\nmap lost.map not found in the scenario folder."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        std::vector<uint8_t> whole = ReadFileBytes(data + c.broken);
        // 1000 bytes are enough for the list to show the entry and let it be chosen, but too few
        // for the load. The file must be at least that long itself.
        std::vector<uint8_t> broken(whole.begin(), whole.begin() + 1000);
        if (c.mapGone) {
            broken = whole;
            // The whole name field is zeroed first, so the eight characters copied next are
            // followed by a terminator and nothing of the old name remains.
            std::memset(broken.data() + kScenarioMapFileOffset, 0, 20);
            std::memcpy(broken.data() + kScenarioMapFileOffset, "lost.map", 8);
        }
        ASSERT_TRUE(WriteFileBytes(data + c.broken, broken));
        // The record of boxes runs on across the cases, so the check below is for exactly one more
        // than here.
        const size_t boxes = PlatShownMessageBoxes().size();
        Open(c.mode, false, c.editor);
        Run(ClickRow(c.entry), 300);
        ASSERT_TRUE(HasScenarioSelection());
        DirtyTheGameState();
        // Emptied after the selection: if the path is filled afterwards, the failed load did it.
        gScenarioPath[0] = 0;
        ClearStubCalls();
        ClearCapturedMessages();
        // The answer stands ahead of the click in the script, ready for the message box that the
        // click brings up.
        Run("answer ok\n" + ClickRow(kScenarioStartRow), 300);
        EXPECT_EQ(gGameMode, c.mode);
        EXPECT_EQ(gHotspotList, gScenarioRows);
        EXPECT_EQ(static_cast<size_t>(gNumScenarios), c.count);
        EXPECT_EQ(gSelectedScenario, -1);
        EXPECT_STREQ(gScenarioPath, "");
        EXPECT_EQ(gPrestige[0], 999);
        EXPECT_EQ(gPlayerState[1].computer, 1);
        EXPECT_FALSE(ReplayStarted());
        ASSERT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
        EXPECT_NE(PlatShownMessageBoxes().back().find(c.message), std::string::npos) << PlatShownMessageBoxes().back();
        // The last two cases damage the same file, so the third needs it whole again to fail for
        // its missing map and not for its length.
        ASSERT_TRUE(WriteFileBytes(data + c.broken, whole));
    }
}

TEST_F(ScenarioScreenTest, ASelectionPastTheListIsNoSelection) {
    Open(kModeNewGame);
    // Fewer than eight entries: the list does not scroll.
    Run(ClickRow(kListDownRow) + ClickRow(kListDownRow), 300);
    EXPECT_EQ(gFirstScenarioRow, 0);
    // Row 5 lies beyond the three entries. The click is still stored as the selection, and
    // HasScenarioSelection is what rejects it, so code that uses the index must ask there first.
    Run(ClickRow(5) + ClickRow(kTextDownRow), 300);
    EXPECT_EQ(gSelectedScenario, 5);
    EXPECT_FALSE(HasScenarioSelection());
    EXPECT_EQ(gDescriptionFirstLine, 0);
    EXPECT_EQ(Row(kFlagRow0).shape, -1);
    for (int row = 0; row < kScenarioListRows; ++row)
        EXPECT_FALSE(Row(row).flags & kHotSelected) << row;
    ClearStubCalls();
    ClearCapturedMessages();
    Run(ClickRow(kScenarioStartRow), 300);
    EXPECT_EQ(gGameMode, kModeNewGame);
    EXPECT_EQ(gNumScenarios, 3);
    EXPECT_FALSE(ReplayStarted());
}

TEST_F(ScenarioScreenTest, FlagsFollowTheSelectionAndSurviveARedraw) {
    Open(kModeNewGame);
    Run(ClickRow(1), 300); // countries 10 and 8
    // A flag's shape is the country less one: 10 gives 9 and 8 gives 7.
    EXPECT_EQ(Row(kFlagRow0).shape, 9);
    EXPECT_EQ(Row(kFlagRow1).shape, 7);
    EXPECT_TRUE(Row(1).flags & kHotSelected);
    // Player 1 of the next one has no country: its row keeps the flag it had.
    Run(ClickRow(0), 300);
    EXPECT_EQ(Row(kFlagRow0).shape, 22);
    EXPECT_EQ(Row(kFlagRow1).shape, 7);
    EXPECT_FALSE(Row(1).flags & kHotSelected);
    RedrawAll(true);
    ShapeFrameImage flag;
    ASSERT_TRUE(DecodeShapeFrame(gInterfaceShapes[kShapeFlags].image, 1u << 24, 22, &flag));
    const Hotspot& r = Row(kFlagRow0);
    int compared = 0;
    // Samples every third pixel of the top left 20 by 20, at most 49 points, and skips transparent
    // ones, where the background shows through.
    for (int y = 0; y < std::min(flag.height, 20); y += 3) {
        for (int x = 0; x < std::min(flag.width, 20); x += 3) {
            uint8_t want = flag.pixels[y * flag.width + x];
            if (want == kTransparentColour) continue;
            EXPECT_EQ(FrontPixel(r.left + x, r.top + y), want) << x << "," << y;
            ++compared;
        }
    }
    // Without this a flag that is transparent at nearly all sampled points would pass with hardly
    // a comparison made.
    EXPECT_GT(compared, 10);
}

TEST_F(ScenarioScreenTest, TheDescriptionScrollsOnlyWithASelection) {
    Open(kModeNewGame);
    Run(ClickRow(kTextDownRow), 200);
    EXPECT_EQ(gDescriptionFirstLine, 0);
    // The first entry of the list counts as a selection.
    Run(ClickRow(0) + ClickRow(kTextDownRow) + ClickRow(kTextDownRow) + ClickRow(kTextUpRow), 500);
    EXPECT_EQ(gDescriptionFirstLine, 1);
    EXPECT_GE(gDescriptionLines, 30);
    // It stops with the last eight lines shown.
    std::string downs;
    for (int i = 0; i < 40; ++i)
        downs += ClickRow(kTextDownRow);
    Run(downs, 3000);
    EXPECT_EQ(gDescriptionFirstLine, gDescriptionLines - 8);
    // Another scenario's description is read from its beginning.
    Run(ClickRow(1), 200);
    EXPECT_EQ(gDescriptionFirstLine, 0);
}

TEST_F(ScenarioScreenTest, CancelGoesBackWhereTheScreenWasOpenedFrom) {
    Open(kModeNewGame);
    Run(ClickRow(kScenarioCancelRow), 300);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gNumScenarios, 0);
    // Open passes through the start screen here too, yet cancel leads to the scenario settings, so
    // the way back does not follow from the mode last left.
    Open(kModeUserScenarios, false, true);
    Run(ClickRow(kScenarioCancelRow), 300);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_EQ(gNumScenarios, 0);
}

} // namespace
