// A newcomer's first steps, played through the real main loop: the start screen, a new game, the small
// scenario with the default sides, and the start.
#include "records/Campaign.h"
#include "rules/Place.h"
#include "rules/Victory.h"
#include "engine/Font.h"
#include "support/GameFixture.h"
#include "support/ReplayCapture.h"

#include <cstring>

namespace {

class NewGameTest : public GameFixture {};

TEST_F(NewGameTest, StartScreenToTheSmallScenarioAgainstTheComputer) {
    EXPECT_EQ(gGameMode, kModeStart);
    Run(std::string(kNewGameScript) + "click 320 240\nwait 200\n", 3000);

    EXPECT_EQ(std::string(gScenarioPath), std::string(gScenarioFolder) + "crossing.scn");
    // The briefing was closed: on the first turn the units waiting for deployment go on the map first.
    EXPECT_EQ(gGameMode, kModeDeploy);
    EXPECT_EQ(gInitialDeployment, 1);
    // The human plays the allied side against the computer, at one seat.
    EXPECT_EQ(gPlayerState[0].inGame, 1);
    EXPECT_EQ(gPlayerState[0].computer, 0);
    EXPECT_EQ(gPlayerState[0].side, 1);
    EXPECT_EQ(gPlayerState[1].inGame, 1);
    EXPECT_EQ(gPlayerState[1].computer, 1);
    EXPECT_EQ(gPlayerState[1].side, 0);
    EXPECT_EQ(gPlayerState[2].inGame, 0);
    EXPECT_EQ(gPlayerState[3].inGame, 0);
    EXPECT_EQ(gLocalPlayer, 0);
    EXPECT_NE(gDossier[0].name[0], 0);
    EXPECT_EQ(gDossier[1].name[0], 0);
    // The first turn is the human's, with the first turn's prestige.
    EXPECT_EQ(gTurn, 1);
    EXPECT_EQ(gActivePlayer, 0);
    EXPECT_EQ(gPrestige[0], 900);
    int onMap = 0;
    for (const UnitSlot& u : gUnits[0])
        onMap += u.state == kUnitStateOnMap;
    EXPECT_GT(onMap, 0);
    EXPECT_TRUE(ReplayStarted());  // a new replay begins with the game
    EXPECT_EQ(gMusicTrack / 2, 1);  // the allied player's pair of tracks
    EXPECT_EQ(gNumScenarios, 0);
}

TEST_F(NewGameTest, AfterAGameThatEndedOnTheComputersTurnEveryScreenIsLeftByItsKeysAndButtons) {
    Run(kNewGameScript, 3000);
    ASSERT_EQ(gGameMode, kModeBriefing);
    // The rules decide the scenario while the computer's side has its turn; the map stays up after the end.
    gActivePlayer = 1;
    ASSERT_EQ(gPlayerState[1].computer, 1);
    gVictoryResult = kResultLoss;
    SetGameMode(kModeMapEnded, true);
    Run("key esc\nwait 300\n");
    ASSERT_EQ(gGameMode, kModeStart);

    const struct {
        const char* name;
        std::string in, out;
        int32_t mode;
    } screens[] = {
        {"scenario selection", "click 303 442\nwait 300\n", "key esc\nwait 300\n", kModeNewGame},
        {"campaign selection", "click 335 442\nwait 300\n", "key esc\nwait 300\n", kModeCampaign},
        {"network set-up", "click 367 442\nwait 300\n", "move 233 207\nwait 100\nclick 233 207\nwait 300\n",
         kModeMultiplayer},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(s.name);
        Run(s.in);
        EXPECT_EQ(gGameMode, s.mode);
        Run(s.out);
        EXPECT_EQ(gGameMode, kModeStart);
    }
}

TEST_F(NewGameTest, TheStartScreensHelpGoesWhenThePointerLeavesAButtonForThePanelsPlace) {
    // The command box at the bottom left shows a button's help, and its hint again once the pointer leaves.
    auto commandBox = [] { return BoxPixels(gTextBoxes[295]); };
    Run("idle\nwait 300\nmove 320 200\nwait 100\n");
    const std::vector<uint8_t> hint = commandBox();
    Run("move 303 442\nwait 100\n");
    EXPECT_NE(commandBox(), hint);
    EXPECT_FALSE(gFloatingTexts[0].inUse);
    // Up from the new-game button into the place of the hidden e-mail panel.
    Run("move 303 240\nwait 100\n");
    EXPECT_EQ(commandBox(), hint);
    // The e-mail button's help stays while its panel opens under the pointer, and goes once the panel is
    // cancelled and the pointer moves where it stood.
    Run("move 399 442\nwait 100\nclick 399 442\nwait 300\n");
    EXPECT_NE(commandBox(), hint);
    Run("move 320 222\nwait 100\nclick 320 222\nwait 300\nmove 250 180\nwait 100\n");
    EXPECT_FALSE(Visible(gStartRows[10]));
    EXPECT_EQ(commandBox(), hint);
}

TEST(NewGameProgram, TheRealProgramStartsTheSmallScenario) {
    std::string data = CopyDemoData("newgame");
    std::string shot = data + "started.png";
    RunResult r = RunGame(data, std::string(kNewGameScript) + "shot " + shot + "\nquit\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("dont show proving.scn"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("error in LoadScenario"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("the map number is 1"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("endgame called"), std::string::npos) << r.output;
    EXPECT_FALSE(ReadFileBytes(shot).empty());
    RemoveTree(data);
}

} // namespace
