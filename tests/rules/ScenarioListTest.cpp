/*
 * Builds the scenario list from a temporary copy of the demo data and checks its order, its filter
 * by number of players and what an entry holds. The fixture sets the program folder to the copy
 * before the data folders are worked out from it, so a test can add files of its own there. Each
 * test then calls BuildScenarioList and reads gNumScenarios and gScenarioList, which are globals
 * that the next build replaces.
 */
#include "engine/GameFiles.h"
#include "engine/GameModes.h"
#include "platform/Platform.h"
#include "rules/ScenarioList.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScenarioListTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("scenlist");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(SetupDataFolders());
        gGameMode = kModeStart;
    }
    void TearDown() override {
        FreeScenarioList();
        // One test switches to kModeUserScenarios, and the mode is a global that would outlive it.
        gGameMode = kModeStart;
        RemoveTree(data);
    }
    static std::vector<std::string> Titles() {
        std::vector<std::string> t;
        for (int i = 0; i < gNumScenarios; ++i) t.push_back(gScenarioList[i].title);
        return t;
    }
    std::string data;
};

TEST_F(ScenarioListTest, DemoScenariosAreListedByTitleAndFilteredByPlayers) {
    using Titles_t = std::vector<std::string>;
    BuildScenarioList(0);
    EXPECT_EQ(Titles(), (Titles_t{"Battle of the Four Rivers", "Crossing at Varnel", "Four at Varnel",
                                  "Night at Kell Ford", "Ostrand Counterattack", "Proving Ground", "The Corran Road",
                                  "The Road to Maren", "Three at Varnel", "Varnel Bridgehead"}));
    // Two players: the three- and four-player scenarios and the "Don't Show" scenarios (the test range and the
    // campaign's battles) are left out.
    BuildScenarioList(2);
    EXPECT_EQ(Titles(), (Titles_t{"Crossing at Varnel", "Night at Kell Ford"}));
    BuildScenarioList(4);
    EXPECT_EQ(Titles(), (Titles_t{"Battle of the Four Rivers", "Four at Varnel"}));
    EXPECT_STREQ(gScenarioList[0].file, "bigbattle.scn");
    EXPECT_EQ(gScenarioList[0].players[3].countries[0], 8);
    BuildScenarioList(3);
    EXPECT_EQ(Titles(), (Titles_t{"Three at Varnel"}));
    // The user-scenario choice lists only the user-scenario folder.
    gGameMode = kModeUserScenarios;
    BuildScenarioList(0);
    EXPECT_EQ(Titles(), (Titles_t{"Night at Kell Ford"}));
}

TEST_F(ScenarioListTest, EntriesCarryTheirDescriptions) {
    BuildScenarioList(2);
    ASSERT_EQ(gNumScenarios, 2);
    const ScenarioListEntry& crossing = gScenarioList[0];
    const ScenarioListEntry& kell = gScenarioList[1];
    ASSERT_NE(crossing.description, nullptr);
    EXPECT_NE(std::string(crossing.description).find("Varnel"), std::string::npos);
    EXPECT_EQ(crossing.fromPly, 0);
    EXPECT_EQ(crossing.userFolder, 0);
    ASSERT_NE(kell.description, nullptr);
    EXPECT_NE(std::string(kell.description).find("Kell"), std::string::npos);
    EXPECT_EQ(kell.fromPly, 1);
    EXPECT_EQ(kell.userFolder, 1);
    FreeScenarioList();
    EXPECT_EQ(gNumScenarios, 0);
    // Freeing also clears the entries themselves, so no stale title can be reached through the
    // table.
    EXPECT_EQ(gScenarioList[0].title, nullptr);
}

TEST_F(ScenarioListTest, TitlesSortWithoutRegardToCaseAndNeedAStringsFile) {
    std::string folder = gScenarioFolder;
    std::vector<uint8_t> scn = ReadFileBytes(folder + "crossing.scn");
    // All three are the same two-player scenario, so only their strings files set them apart.
    for (const char* name : {"first", "second", "nostrings"}) ASSERT_TRUE(WriteFileBytes(folder + name + ".scn", scn));
    ASSERT_TRUE(WriteFileBytes(folder + "first.txt", {'b', 'r', 'a', 'v', 'o', '\r', '\n'}));
    // The title is the first line with text: the blank line before Alpha is skipped.
    ASSERT_TRUE(WriteFileBytes(folder + "second.txt", {'\r', '\n', 'A', 'l', 'p', 'h', 'a', '\r', '\n'}));
    ASSERT_TRUE(WriteFileBytes(folder + "broken.scn", {1, 2, 3}));
    BuildScenarioList(2);
    std::vector<std::string> t = Titles();
    // The demo data gives two entries for two players, and first and second make four. The
    // scenario without strings and the three-byte broken.scn are passed over without stopping the
    // build.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], "Alpha");
    // A plain byte comparison would put bravo after Crossing, since lower-case letters follow the
    // capitals in ASCII.
    EXPECT_EQ(t[1], "bravo");
    EXPECT_EQ(t[2], "Crossing at Varnel");
}

}  // namespace
