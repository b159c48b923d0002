// The editor menu reached from the map screen, the prestige-per-turn screen and the load-map list, through the
// real main loop; and the equipment text import through its file dialog.
#include "EditorGameFixture.h"
#include "editors/Editors.h"
#include "editors/EquipEditor.h"
#include "editors/MapList.h"
#include "editors/PrestigePerTurn.h"
#include "editors/EditorMenu.h"
#include "platform/ByteIO.h"
#include "engine/Font.h"
#include "frame/Keys.h"
#include "records/CampaignScript.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/ScenarioList.h"

#include <cstring>

namespace {

std::vector<std::string> gPrinted;

class EditorScreensTest : public EditorGameFixture {
  protected:
    void SetUp() override {
        EditorGameFixture::SetUp();
        gPrinted.clear();
        SetPrintInBoxObserver(
            [](int32_t box, const char* text) { gPrinted.push_back(std::to_string(box) + " " + text); });
    }
    void TearDown() override {
        SetPrintInBoxObserver(nullptr);
        EditorGameFixture::TearDown();
    }
    static std::string Click(const Hotspot& h) { return ClickOn(h); }
    static bool Printed(const std::string& line) {
        return std::find(gPrinted.begin(), gPrinted.end(), line) != gPrinted.end();
    }
};

TEST_F(EditorScreensTest, CtrlEOnTheMapScreenOpensTheEditorMenuWithoutFog) {
    ToEditorMenu();
    EXPECT_EQ(gFogOfWar, 0);
    EXPECT_EQ(gHotspotList, GetEditorMenuRows());
    EXPECT_TRUE(Printed("1 MAIN EDIT MODE"));
    const Hotspot* rows = GetEditorMenuRows();
    // The map area and rows 7..13 are stored disabled; the six editors' rows and the start row are buttons.
    for (int row = 0; row < kNumEditMenuRows; ++row) {
        bool button = (row >= 1 && row <= 6) || row == kEditRowStart;
        EXPECT_EQ(Enabled(rows[row]), button) << row;
        EXPECT_EQ(Visible(rows[row]), button) << row;
    }
    EXPECT_EQ(rows[kEditRowStart].top, 421);
    EXPECT_EQ(rows[6].top, 181);
    // Ctrl+E does nothing on other screens.
    gGameMode = kModeStart;
    HandleMenuCommand(kCmdEditorMenu);
    EXPECT_EQ(gGameMode, kModeStart);
}

TEST_F(EditorScreensTest, TheMenuRowsStartTheirEditors) {
    ToEditorMenu();
    const Hotspot* rows = GetEditorMenuRows();
    struct Case {
        int row;
        int mode;
    };
    const Case cases[] = {
        {kEditRowMapEditor, kModeMapEditor},
        {kEditRowScenarioEditor, kModeScenarioEditor},
    };
    for (const Case& c : cases) {
        gFogOfWar = 0;
        Run(Click(rows[c.row]), 300);
        EXPECT_EQ(gGameMode, c.mode) << c.row;
        // The editors' last buttons lead back to the menu, which still shows no fog.
        if (gGameMode == kModeMapEditor) Run(Click(GetMapEditorRows()[kMapEdRowDone]), 300);
        if (gGameMode == kModeScenarioEditor) Run(Click(GetScenarioEditorRows()[kScenEdRowStart]), 300);
        EXPECT_EQ(gGameMode, kModeEditorMenu) << c.row;
        EXPECT_EQ(gFogOfWar, 0);
    }
    // The equipment editor opens over the menu and returns to it.
    Run(Click(rows[kEditRowEquipment]) + "dialog 109\ncontrol 1056\ndialog 0", 1000);
    EXPECT_EQ(gGameMode, kModeEditorMenu);
    int inUse = 0;
    for (int id = 1; id < gNumEquip; ++id)
        inUse += (gEquipTable[id].flags & kEquipInUse) != 0;
    EXPECT_EQ(gNumDialog, inUse); // every type in use, with no filter
    // The start row plays the loaded scenario from its first turn, on the map screen.
    Run(Click(rows[kEditRowStart]), 1000);
    EXPECT_EQ(gTurn, 1);
    EXPECT_NE(gGameMode, kModeEditorMenu);
}

TEST_F(EditorScreensTest, TheImportTakesItsTextThroughTheFileDialog) {
    ToEditorMenu();
    std::string text =
        "1\tgermany\tinf\tVolksgrenadier\tinf\t9/44\t45\t8\t3\t2\t0\t6\t4\t1\t6\t2\t0\t0\t3\t4\t6\t0\t0\t3"
        "\t0\t0\t0\t0\t0\t0\t0\t0\t2001\t1001\t3001\n";
    ASSERT_TRUE(WriteFileBytes(data + "volks.txt", std::vector<uint8_t>(text.begin(), text.end())));
    std::vector<uint8_t> before = ReadFileBytes(data + "equip97.eqp");
    // Cancelled: nothing changes.
    Run(Click(GetEditorMenuRows()[kEditRowImport]) + "dialog 900\nkey esc\ndialog 0", 1000);
    EXPECT_EQ(ReadFileBytes(data + "equip97.eqp"), before);
    // A file with no line the import can use: it says so, and the table and its file stay as they were.
    const std::string junk = "index\tcountry\ticon\n1\tatlantis\tinf\tNobody\n";
    ASSERT_TRUE(WriteFileBytes(data + "junk.txt", std::vector<uint8_t>(junk.begin(), junk.end())));
    const int16_t records = gNumEquip;
    const size_t boxes = PlatShownMessageBoxes().size();
    Run("answer ok\n" + Click(GetEditorMenuRows()[kEditRowImport]) + "dialog 900\ntype junk.txt\nkey enter\ndialog 0",
        1000);
    ASSERT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
    EXPECT_NE(PlatShownMessageBoxes().back().find("No line of the file could be read as equipment"), std::string::npos)
        << PlatShownMessageBoxes().back();
    EXPECT_EQ(gNumEquip, records);
    EXPECT_EQ(ReadFileBytes(data + "equip97.eqp"), before);
    Run(Click(GetEditorMenuRows()[kEditRowImport]) + "dialog 900\ntype volks.txt\nkey enter\ndialog 0", 1000);
    EXPECT_EQ(gGameMode, kModeEditorMenu);
    EXPECT_EQ(gNumEquip, 2);
    EXPECT_STREQ(GetEquipNameText(gEquipTable[1].nameIndex), "Volksgrenadier");
    ASSERT_TRUE(LoadEquipmentFile((data + "equip97.eqp").c_str()));
    EXPECT_EQ(gNumEquip, 2);
    EXPECT_EQ(gEquipTable[1].yearAvailable, 44);
}

TEST_F(EditorScreensTest, TheCompileTakesAScriptAndSavesTheCampaignThroughTheFileDialogs) {
    ResetCampaignScript();
    ToEditorMenu();
    auto write = [&](const char* name, const std::string& text) {
        ASSERT_TRUE(WriteFileBytes(data + name, std::vector<uint8_t>(text.begin(), text.end())));
    };
    write("good.txt", "start_prestige 200\ndescription crossing_desc.txt\nbegin_campaign ONE\nscenario crossing.scn\n"
                      "victory\ngame_over_won campwon.smk\nend\nend_campaign\n");
    std::string six = "begin_campaign ONE\nvictory\n";
    for (int i = 0; i < 6; ++i)
        six += "branch ONE\n";
    write("six.txt", six);
    const Hotspot* rows = GetEditorMenuRows();

    // A script that does not fit: the message names its line, and no save is asked for.
    Run("answer ok\n" + Click(rows[kEditRowCompile]) + "dialog 900\ntype six.txt\nkey enter\ndialog 0", 1000);
    ASSERT_FALSE(PlatShownMessageBoxes().empty());
    EXPECT_NE(PlatShownMessageBoxes().back().find("line 8: more than 5 branches"), std::string::npos);
    EXPECT_EQ(gCampaign.numBlocks, 0);
    // Cancelling the save writes nothing either.
    const size_t boxes = PlatShownMessageBoxes().size();
    Run(Click(rows[kEditRowCompile]) + "dialog 900\ntype good.txt\nkey enter\ndialog 901\nkey esc\ndialog 0", 1000);
    EXPECT_FALSE(PlatFileExists(PlatResolveCase(data + "scenario/first.cam")));
    EXPECT_EQ(gCampaign.numBlocks, 1);
    EXPECT_EQ(PlatShownMessageBoxes().size(), boxes); // its scenario is where the campaign looks: no warning

    // The campaign goes into the scenario folder, where the campaign screen lists the campaigns.
    Run(Click(rows[kEditRowCompile]) + "dialog 900\ntype good.txt\nkey enter\ndialog 901\ntype first\nkey enter\n"
                                       "dialog 0",
        1000);
    EXPECT_EQ(gGameMode, kModeEditorMenu);
    const std::vector<uint8_t> first = ReadFileBytes(PlatResolveCase(data + "scenario/first.cam"));
    ASSERT_EQ(first.size(), kCampaignRecordSize);
    EXPECT_EQ(GetI16LE(first.data() + 2), 200);
    EXPECT_FALSE(PlatFileExists(PlatResolveCase(data + "first.cam")));
    // The save row writes the campaign compiled last again.
    Run(Click(rows[kEditRowSaveCampaign]) + "dialog 901\ntype again\nkey enter\ndialog 0", 1000);
    EXPECT_EQ(ReadFileBytes(PlatResolveCase(data + "scenario/again.cam")), first);

    // Scenarios the campaign will not find in the scenario folder are named with their lines before the save,
    // which still follows: one only in the user-scenario folder, one nowhere; and so is a campaign without a
    // description, which the campaign screen would not list.
    ASSERT_TRUE(WriteFileBytes(data + "userscen/mine.scn", ReadFileBytes(data + "scenario/crossing.scn")));
    write("mine.txt", "begin_campaign ONE\nscenario crossing.scn\nend_campaign\nbegin_campaign TWO\n"
                      "scenario mine.scn\nend_campaign\nbegin_campaign THREE\nscenario gone.scn\nend_campaign\n");
    Run("answer ok\n" + Click(rows[kEditRowCompile]) +
            "dialog 900\ntype mine.txt\nkey enter\ndialog 901\ntype mine\nkey enter\ndialog 0",
        1000);
    ASSERT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
    const std::string warning = PlatShownMessageBoxes().back();
    EXPECT_NE(warning.find("line 5: the scenario MINE.SCN is not in the scenario folder (only in the user-scenario"),
              std::string::npos)
        << warning;
    EXPECT_NE(warning.find("line 8: the scenario GONE.SCN is not in the scenario folder"), std::string::npos);
    EXPECT_EQ(warning.find("CROSSING"), std::string::npos);
    EXPECT_NE(warning.find("the script names no description"), std::string::npos);
    EXPECT_TRUE(PlatFileExists(PlatResolveCase(data + "scenario/mine.cam")));
}

class PrestigeScreenTest : public EditorScreensTest {
  protected:
    int16_t* turns = nullptr;
    void SetUp() override {
        EditorScreensTest::SetUp();
        // The scenario editor's map screen, where Done leads, keeps player 1 as its editor player.
        gPlayerState[1].inGame = 1;
        gEditorPlayer = 1;
        gActivePlayer = 1;
        turns = gScenario.players[1].prestige;
        for (int t = 0; t < kPrestigeTurns; ++t)
            turns[t] = static_cast<int16_t>(100 + t);
        SetGameMode(kModePrestige, true);
    }
    static const Hotspot& Row(int row) { return GetPrestigeRows()[row]; }
};

TEST_F(PrestigeScreenTest, EachButtonChangesItsOwnTurnWithinTheRange) {
    ASSERT_EQ(gHotspotList, GetPrestigeRows());
    EXPECT_TRUE(Printed("203 Prestige awarded each turn"));
    EXPECT_TRUE(Printed("204 Prestige for every turn"));
    struct Case {
        int turn; // 0-based
        int16_t before;
        int row;
        int16_t after;
    };
    const Case cases[] = {
        {0, 100, kPrestigeRaiseRow, 110},
        {29, 9985, kPrestigeRaiseRow + 29, 9990}, // five below the ceiling: to the ceiling, not past it
        {7, 9990, kPrestigeRaiseRow + 7, 9990},
        {12, 5, kPrestigeLowerRow + 12, 0},
        {5, 100, kPrestigeLowerRow + 5, 90},
    };
    for (const Case& c : cases) {
        for (int t = 0; t < kPrestigeTurns; ++t)
            turns[t] = static_cast<int16_t>(100 + t);
        turns[c.turn] = c.before;
        Run(Click(Row(c.row)), 200);
        for (int t = 0; t < kPrestigeTurns; ++t)
            EXPECT_EQ(turns[t], t == c.turn ? c.after : 100 + t) << "row " << c.row << " turn " << t;
    }
    // The other players' values stay.
    EXPECT_EQ(gScenario.players[0].prestige[0], 0);
}

TEST_F(PrestigeScreenTest, TheAllTurnsValueStartsAtZeroOnEveryVisit) {
    // A first "-" sets every turn to 0.
    Run(Click(Row(kPrestigeLowerAllRow)), 200);
    for (int t = 0; t < kPrestigeTurns; ++t)
        EXPECT_EQ(turns[t], 0) << t;
    Run(Click(Row(kPrestigeRaiseAllRow)) + Click(Row(kPrestigeRaiseAllRow)), 300);
    EXPECT_EQ(gAllTurnsPrestige, 20);
    for (int t = 0; t < kPrestigeTurns; ++t)
        EXPECT_EQ(turns[t], 20) << t;
    // Done leads to the scenario editor's map screen; back again, the all-turns value is 0 once more.
    Run(Click(Row(kPrestigeDoneRow)), 200);
    EXPECT_EQ(gGameMode, kModeScenarioEditorMap);
    SetGameMode(kModePrestige, true);
    EXPECT_EQ(gAllTurnsPrestige, 0);
    Run(Click(Row(kPrestigeRaiseAllRow)), 200);
    for (int t = 0; t < kPrestigeTurns; ++t)
        EXPECT_EQ(turns[t], 10) << t;
    gAllTurnsPrestige = 9985;
    Run(Click(Row(kPrestigeRaiseAllRow)), 200);
    EXPECT_EQ(turns[17], 9990);
}

class LoadMapTest : public EditorScreensTest {
  protected:
    std::string folder;
    void SetUp() override {
        EditorScreensTest::SetUp();
        folder = data + "scenario/";
        for (const PlatFindEntry& e : PlatListFolder(folder, "*.map"))
            PlatDeleteFile(folder + e.name);
        map = ReadFileBytes(std::string(TARVEK2_TEST_DATA) + "/scenario/map01.map");
        ASSERT_FALSE(map.empty());
        gGameMode = kModeScenarioSettings;
    }
    std::vector<uint8_t> map;
    void AddMap(const std::string& name) { ASSERT_TRUE(WriteFileBytes(folder + name, map)); }
    static std::vector<std::string> Listed() {
        std::vector<std::string> out;
        for (int i = 0; i < gNumMapFiles; ++i)
            out.push_back(gScenarioList[i].file);
        return out;
    }
    static const Hotspot& Row(int row) { return GetLoadMapRows()[row]; }
};

TEST_F(LoadMapTest, TheMapFilesAreSortedWithoutRegardToCase) {
    for (const char* n : {"beta.map", "Alpha.MAP", "alpha.map", "Gamma.map"})
        AddMap(n);
    ASSERT_TRUE(WriteFileBytes(folder + "notes.txt", {1}));
    SetGameMode(kModeLoadMap, true);
    std::vector<std::string> listed = Listed();
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_STRCASEEQ(listed[0].c_str(), "alpha.map"); // the two alphas side by side
    EXPECT_STRCASEEQ(listed[1].c_str(), "alpha.map");
    EXPECT_EQ(listed[2], "beta.map");
    EXPECT_EQ(listed[3], "Gamma.map");
    EXPECT_EQ(gSelectedMap, -1);
    // A choice loads the map and names it in the scenario; the list goes and the settings come back.
    Run(Click(Row(2)) + Click(Row(kMapLoadRow)), 500);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_STREQ(gScenario.mapFile, "beta.map");
    EXPECT_EQ(gNumMapFiles, 0);
    EXPECT_EQ(gScenarioList[0].file, nullptr);
}

TEST_F(LoadMapTest, AMapThatCannotBeLoadedKeepsTheListOpen) {
    AddMap("good.map");
    ASSERT_TRUE(WriteFileBytes(folder + "bad.map", {1, 2, 3}));
    AddMap("abcdefghijklmnopqrst.map"); // 24 characters: more than the scenario's 19
    std::strcpy(gScenario.mapFile, "old.map");
    SetGameMode(kModeLoadMap, true);
    ASSERT_EQ(Listed(), (std::vector<std::string>{"abcdefghijklmnopqrst.map", "bad.map", "good.map"}));
    size_t boxes = PlatShownMessageBoxes().size();
    Run(Click(Row(1)) + Click(Row(kMapLoadRow)) + Click(Row(0)) + Click(Row(kMapLoadRow)) + "key enter\nwait 100",
        1000);
    EXPECT_EQ(gGameMode, kModeLoadMap);
    EXPECT_EQ(gSelectedMap, 0);
    EXPECT_STREQ(gScenario.mapFile, "old.map");
    EXPECT_EQ(PlatShownMessageBoxes().size(), boxes + 1); // the long name is refused with a message
    // Cancel and Escape leave without a change.
    Run("key esc\nwait 100", 200);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_STREQ(gScenario.mapFile, "old.map");
}

TEST_F(LoadMapTest, ANameOfNineteenCharactersIsKeptWhole) {
    AddMap("abcdefghijklmno.map");
    SetGameMode(kModeLoadMap, true);
    Run(Click(Row(0)) + Click(Row(kMapLoadRow)), 500);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    EXPECT_STREQ(gScenario.mapFile, "abcdefghijklmno.map");
}

TEST_F(LoadMapTest, AnEmptyFolderAndAFullOne) {
    SetGameMode(kModeLoadMap, true);
    EXPECT_EQ(gNumMapFiles, 0);
    Run(Click(Row(0)) + Click(Row(kMapLoadRow)), 300); // nothing to choose, nothing to load
    EXPECT_EQ(gGameMode, kModeLoadMap);
    EXPECT_EQ(gSelectedMap, -1);
    Run(Click(Row(kMapCancelRow)), 200);
    EXPECT_EQ(gGameMode, kModeScenarioSettings);
    // More maps than the table holds: the first 200 by name, then the list scrolls to its end and no further.
    std::vector<std::string> first200;
    for (int i = 204; i >= 0; --i) { // made last to first: the folder's order is not the names' order
        char name[32];
        std::snprintf(name, sizeof name, "m%03d.map", i);
        ASSERT_TRUE(WriteFileBytes(folder + name, {1}));
        if (i < kMaxScenarioList) first200.insert(first200.begin(), name);
    }
    SetGameMode(kModeLoadMap, true);
    ASSERT_EQ(gNumMapFiles, kMaxScenarioList);
    EXPECT_EQ(Listed(), first200);
    gFirstMapRow = 182;
    Run(Click(Row(kMapDownRow)), 200);
    EXPECT_EQ(gFirstMapRow, 183); // 200 - 17: the last row shows the last map
    Run(Click(Row(kMapDownRow)), 200);
    EXPECT_EQ(gFirstMapRow, 183);
    Run(Click(Row(kMapUpRow)), 200);
    EXPECT_EQ(gFirstMapRow, 182);
    // The first row is kept for the next visit, inside the list's length.
    Run(Click(Row(kMapCancelRow)), 200);
    SetGameMode(kModeLoadMap, true);
    EXPECT_EQ(gFirstMapRow, 182);
}

} // namespace
