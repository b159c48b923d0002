// A game saved in the middle of a turn through the save list, under a typed name with a description, and loaded
// back through the load list continues exactly as the game that was never saved: the same play from the same
// dice ends in the same position.
#include "DemoGameFixture.h"

#include "engine/Hotspot.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "frame/Frame.h"
#include "screens/SaveList.h"
#include "screens/MapScreen.h"

#include <cstring>

#include <sys/resource.h>

namespace {

// The demo game with the game's screens up, as start-up makes them, so that the lists can be used.
class SaveListGame : public DemoGame {
  protected:
    void SetUp() override {
        DemoGame::SetUp();
        ResetScreenEngine();
        ResetMainScreen();
        ResetSaveListScreen();
        ResetGameMenu();
        ASSERT_TRUE(DoInit());
        gAppActive = 1;
        // Start-up clears the tables: the scenario comes back as the demo game has it.
        char path[kPathSize];
        MakeScenarioPath("crossing.scn", path);
        ASSERT_TRUE(LoadScenario(path, false, true));
        gPlayerState[kAxis].computer = 1;
        SetRandomSeed(1944, __LINE__, __FILE__);
    }
    void TearDown() override {
        FreeSaveList();
        FreeGameResources();
        DemoGame::TearDown();
    }
    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }
    static void ClickRow(int row) {
        const Hotspot& h = GetSaveListRows()[row];
        const int x = (h.left + h.right) / 2, y = (h.top + h.bottom) / 2;
        ScanButtons(WM_LBUTTONDOWN, x, y);
        ScanButtons(WM_LBUTTONUP, x, y);
    }
};

TEST_F(SaveListGame, ASaveMadeAndLoadedThroughTheListsContinuesTheGameExactly) {
    StartGame(1);
    NewReplay();
    for (int i = 0; i < 2; ++i)
        PlayScriptedTurn();
    ActWithUnit(OnMap(gActivePlayer)[0]); // in the middle of a turn, a unit selected
    for (PlayerArrivals& a : gArrivals)
        a.pending = 0;
    SetGameMode(kModeMap, false);

    // Ctrl+S: the save list over the map; the new-file entry, a name, a description, and the notice.
    gMenuReturnMode = kModeMap;
    SetGameMode(kModeSaveList, true);
    ASSERT_TRUE(IsNewFileEntry(0));
    Script("type midgame\nkey enter\ntype Across the river, turn 3\nkey enter\nclick 320 300");
    ClickRow(0);
    ASSERT_EQ(gGameMode, kModeMap);
    ASSERT_TRUE(PlatFileExists(std::string(gSaveFolder) + "midgame.sav"));

    const std::vector<uint8_t> atSave = Position();
    AlignClock();
    const std::vector<uint8_t> without = PlayInTwin(PlayOnFromHere);
    ASSERT_FALSE(without.empty());

    // The position changes, then the load list brings the saved one back with a double click.
    gPrestige[kAllied] += 500;
    OnMap(kAllied)[0]->strength = 1;
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    SetGameMode(kModeLoadList, true);
    ASSERT_EQ(gNumSaveEntries, 1);
    ClickRow(0);
    PlatAdvanceVirtualClock(100);
    ClickRow(0);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_STREQ(gSaveDescription, "Across the river, turn 3");
    EXPECT_EQ(DescribeStateDifference(Position(), atSave), "");
    const std::vector<uint8_t> with = PlayOnFromHere();
    EXPECT_EQ(DescribeStateDifference(with, without), "");
}

// Under a file-size limit (ulimit -f) a write past it fails instead of ending the program: the quick save is
// refused with its message, the old save and the game in progress are kept, and no temporary file is left. The
// save runs in a child process that carries the limit.
TEST_F(SaveListGame, AQuickSavePastTheFileSizeLimitFailsWithItsMessageAndTheGameGoesOn) {
    StartGame(1);
    NewReplay();
    PlayScriptedTurn();
    char path[kPathSize];
    MakeQuickSavePath(path);
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    ASSERT_TRUE(WriteFileBytes(path, old));
    const std::vector<uint8_t> before = Position();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit limit{4096, 4096};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
        const size_t boxes = PlatShownMessageBoxes().size();
        int code = QuickSaveGame() ? 1 : 0;
        const std::vector<std::string>& shown = PlatShownMessageBoxes();
        if (shown.size() != boxes + 1 || shown.back().find("unable to create") == std::string::npos) code |= 2;
        if (DescribeStateDifference(Position(), before) != "") code |= 4;
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 saved, 2 no message, 4 the game changed";
    EXPECT_EQ(ReadFileBytes(path), old);
    EXPECT_FALSE(PlatFileExists(std::string(path) + kPlatTemporarySuffix));
}

// A sound saved game whose replay cannot be written out again (here a folder stands where the replay goes) is
// refused for that reason, not as a damaged file, and the game goes on as it was.
TEST_F(SaveListGame, ALoadWhoseReplayCannotBeWrittenSaysSo) {
    StartGame(1);
    NewReplay();
    PlayScriptedTurn();
    char path[kPathSize];
    MakeSavePath("sound.sav", path);
    ASSERT_TRUE(SaveGameToFile(path, false, false, true));
    gPrestige[kAllied] += 500;
    const std::vector<uint8_t> before = Position();
    char replay[kPathSize];
    MakeReplayPath(kLastTurnReplayName, replay);
    std::remove(replay);
    ASSERT_TRUE(PlatMakeFolder(replay));

    gMenuReturnMode = kModeMap;
    SetGameMode(kModeLoadList, true);
    ASSERT_EQ(gNumSaveEntries, 1);
    const size_t boxes = PlatShownMessageBoxes().size();
    EXPECT_FALSE(LoadSaveListEntry(0));
    const std::vector<std::string>& shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), boxes + 1);
    EXPECT_NE(shown.back().find("its replay could not be written"), std::string::npos) << shown.back();
    EXPECT_EQ(DescribeStateDifference(Position(), before), "");
}

} // namespace
