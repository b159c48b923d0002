// The game's ways out as a process meets them: a script that runs out, the window's close and SIGTERM, with
// unsaved editor work and a question on the screen. The game asks where work would be lost, and ends in time
// whatever was open; nothing it asked about is written.
#include "platform/Platform.h"
#include "support/GameProcesses.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

namespace {

// From the start screen to the editor menu over the small scenario's map.
const std::string kToEditorMenu = "idle\nwait 300\nclick 303 442\nwait 300\nclick 170 255\nwait 100\n"
                                  "click 591 443\nwait 300\nclick 320 240\nwait 200\nkey esc\nwait 200\n"
                                  "key ctrl+e\nwait 100\n";
// The equipment editor with its first record's move changed.
const std::string kEquipmentChanged = kToEditorMenu + "click 621 42\ndialog 109\ndblcontrol 1025\ntype 8\n";
const char kSaveQuestion[] = "not saved. Save?";
const char kScenarioQuestion[] = "The scenario has changes that are not saved.\nQuit the game without saving them?";

class ClosingTest : public ::testing::Test {
  protected:
    void TearDown() override { games.Clear(); }
    GameProcess& Start(const std::string& script) {
        games.Prepare(1, "closing");
        games.machines[0].script = script;
        EXPECT_TRUE(games.Launch(0, {}));
        return games.machines[0];
    }
    GameProcesses games;
};

TEST_F(ClosingTest, AScriptThatRunsOutEndsTheGameAfterAskingAboutUnsavedWork) {
    struct Case {
        const char* what;
        std::string script;
        const char* question; // asked once the script has closed the window
    };
    const Case cases[] = {
        // The box is cancelled, the editor stays, and the game still ends.
        {"the equipment editor's question open", kEquipmentChanged + "control 1056\ndialog 0\n", kSaveQuestion},
        {"the scenario editor with a changed hex",
         kToEditorMenu + "click 621 102\nwait 100\nclickhex 3 3\ndialog 120\ncontrol 2000\ncontrol 1056\ndialog 0\n",
         kScenarioQuestion},
        {"the start screen's editor with a title", "idle\nwait 300\nclick 462 442\nwait 300\nclick 140 69\n"
                                                    "type Ridge\nkey enter\nwait 100\n",
         kScenarioQuestion},
        {"the leave question open",
         "idle\nwait 300\nclick 303 442\nwait 300\nclick 170 255\nwait 100\nclick 591 443\nwait 300\n"
         "click 320 240\nwait 200\nkey esc\nwait 200\nkey esc\nwait 300\nclick 410 123\nwait 100\nclick 437 157\n"
         "wait 300\n",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameProcess& game = Start(c.script);
        std::vector<uint8_t> equipment = ReadFileBytes(game.data + "equip97.eqp");
        games.AwaitAll(60);
        EXPECT_EQ(game.status, 0) << game.Log();
        if (c.question) {
            EXPECT_NE(game.Log().find(c.question), std::string::npos) << game.Log();
        }
        EXPECT_EQ(ReadFileBytes(game.data + "equip97.eqp"), equipment);
        EXPECT_TRUE(PlatListFolder(game.data + "userscen/", "*.scn").size() == 1);
        games.Clear();
    }
}

TEST_F(ClosingTest, SigtermClosesTheWindowAsThePlayerWouldAndTheGameEnds) {
    // The signal comes while the equipment editor holds unsaved work: the editor asks, and when no one is left to
    // answer the game ends without writing the file.
    GameProcess& game = Start(kEquipmentChanged + "shot " + "OPEN.png\nwait 20000\n");
    std::vector<uint8_t> equipment = ReadFileBytes(game.data + "equip97.eqp");
    ASSERT_TRUE(GameProcesses::AwaitFile(game.data + "OPEN.png", 60)) << game.Log();
    ::kill(game.pid, SIGTERM);
    games.AwaitAll(60);
    EXPECT_EQ(game.status, 0) << game.Log();
    EXPECT_NE(game.Log().find(kSaveQuestion), std::string::npos) << game.Log();
    EXPECT_EQ(ReadFileBytes(game.data + "equip97.eqp"), equipment);
}

} // namespace
