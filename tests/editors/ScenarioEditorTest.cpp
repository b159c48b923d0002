// The scenario editor (mode 41) through the real main loop: the hex data dialog and its stamp, hex names shared
// and kept apart, the labels, the clearing buttons, the properties dialog, the save into the user-scenario
// folder with its checks and the question before unsaved work goes; and a scenario built by script through
// the editor's dialogs that saves, loads again unchanged and plays to a result in the skirmish runner.
#include "EditorGameFixture.h"

#include "ai/Match.h"
#include "editors/ArmyEditor.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Weather.h"

#include <cstring>

namespace {

class ScenarioEditorTest : public EditorGameFixture {
  protected:
    void SetUp() override {
        EditorGameFixture::SetUp();
        OpenFromMenu(kEditRowScenarioEditor, kModeScenarioEditor);
    }
    static const Hotspot& Row(int row) { return GetScenarioEditorRows()[row]; }
    static ScenarioHex& Hex(int x, int y) { return *GetScenarioHex(x, y); }
    static std::string Name(int x, int y) {
        const char* n = GetHexName(x, y);
        return n ? n : "";
    }
    // The hex data dialog for a hex opened by a right click; the lines are the dialog's script before its OK.
    static void HexDialog(int x, int y, const std::string& lines) {
        Run(RightClickHex(x, y) + "dialog 120\n" + lines + "control 1056\ndialog 0", 800);
    }
    static std::string TypeName(const std::string& name) { return "dblcontrol 1146\ntype " + name + "\n"; }
};

TEST_F(ScenarioEditorTest, TheFirstOkArmsTheStampAndARightClickStillOpensTheDialog) {
    ASSERT_EQ(gStampArmed, 0);
    ASSERT_EQ(gHexGrid, 1);
    // A left click before any OK opens the dialog; closing it without OK changes nothing and arms nothing.
    const ScenarioHex before = Hex(3, 3);
    Run(ClickHex(3, 3) + "dialog 120\ncontrol 100\ncontrol 2001\nkey esc\ndialog 0", 800);
    EXPECT_EQ(Hex(3, 3).bits, before.bits);
    EXPECT_EQ(gStampArmed, 0);
    // The dialog's OK applies owner, supply, deployment, victory, airfield, nation and name.
    HexDialog(3, 3,
              "control 5007\ncontrol 101\ncontrol 201\ncontrol 2001\ncontrol 204\ncontrol 7050\n" +
                  TypeName("Hill 112"));
    const uint32_t bits = Hex(3, 3).bits;
    EXPECT_EQ(HexNation(bits), 8); // Germany, the eighth nation
    EXPECT_EQ(HexOwner(bits), 2);
    EXPECT_TRUE(bits & (1u << (kHexSupplyBit + 1)));
    EXPECT_TRUE(bits & (1u << (kHexDeployBit + 1)));
    EXPECT_TRUE(bits & (1u << kHexVictoryAxisShift));
    EXPECT_TRUE(bits & kHexAirfieldMark);
    EXPECT_EQ(Name(3, 3), "Hill 112");
    EXPECT_EQ(gStampArmed, 1);
    // The template holds what the dialog set, not the game's spotting marks of the hex.
    const uint32_t spotting = 3u << kHexSpottedBit;
    EXPECT_EQ(gStampTemplate.bits, bits & ~spotting);
    // From now on a left click stamps the template, name and all; a right click opens the dialog.
    Run(ClickHex(5, 3), 300);
    EXPECT_EQ(Hex(5, 3).bits & ~spotting, bits & ~spotting);
    EXPECT_EQ(Hex(5, 3).name, Hex(3, 3).name);
    Run(RightClickHex(6, 3) + "dialog 120\nkey esc\ndialog 0", 800);
    EXPECT_NE(Hex(6, 3).bits, bits);
}

TEST_F(ScenarioEditorTest, HexNamesAreSharedByTheStampAndKeptApartByTheDialog) {
    HexDialog(2, 2, TypeName("Ford"));
    Run(ClickHex(4, 2), 300);
    // The stamp makes both hexes share one string.
    ASSERT_EQ(Hex(2, 2).name, Hex(4, 2).name);
    const int16_t shared = Hex(2, 2).name;
    EXPECT_TRUE(IsHexNameShared(2, 2));
    // Renaming one of them gives it a string of its own; the other keeps "Ford".
    HexDialog(4, 2, TypeName("Mill"));
    EXPECT_NE(Hex(4, 2).name, shared);
    EXPECT_EQ(Name(4, 2), "Mill");
    EXPECT_EQ(Name(2, 2), "Ford");
    // Renaming a name nobody shares keeps its slot.
    const int16_t mill = Hex(4, 2).name;
    HexDialog(4, 2, TypeName("Old Mill"));
    EXPECT_EQ(Hex(4, 2).name, mill);
    EXPECT_EQ(Name(4, 2), "Old Mill");
    // Two hexes share "Ford" again; clearing one keeps the string for the other.
    Run(RightClickHex(2, 2) + "dialog 120\ncontrol 1056\ndialog 0", 800); // the template takes "Ford"
    Run(ClickHex(6, 2), 300);
    ASSERT_EQ(Name(6, 2), "Ford");
    HexDialog(6, 2, "dblcontrol 1146\nkey delete\n");
    EXPECT_EQ(Hex(6, 2).name, 0);
    EXPECT_EQ(Name(2, 2), "Ford");
    // A template without a name stamped onto a named hex takes the name away, and its string goes when
    // nothing else holds it.
    const int16_t oldMill = Hex(4, 2).name;
    Run(ClickHex(4, 2), 300);
    EXPECT_EQ(Hex(4, 2).name, 0);
    EXPECT_STREQ(GetText(kTextScenario, oldMill - 1), kFreeTextSlot);
}

TEST_F(ScenarioEditorTest, AHexNameTakesAWholeLineOfTheStringsFile) {
    // As long as a line of the strings file reads back: kept whole, saved and loaded again; a longer one is cut.
    std::string longest;
    while (longest.size() < static_cast<size_t>(kMaxTextLine))
        longest += "Hill " + std::to_string(longest.size()) + " ";
    longest.resize(kMaxTextLine - 1);
    longest += "x";
    HexDialog(2, 2, TypeName(longest));
    EXPECT_EQ(Name(2, 2), longest);
    HexDialog(4, 2, TypeName(longest + "yz"));
    EXPECT_EQ(Name(4, 2), longest);
    Run(ClickOn(Row(kScenEdRowSave)) + "dialog 901\ntype names.scn\nkey enter\ndialog 0", 1000);
    ASSERT_TRUE(LoadScenario((data + "userscen/names.scn").c_str(), false, false));
    EXPECT_EQ(Name(2, 2), longest);
}

TEST_F(ScenarioEditorTest, ClearVictoryActsAtOnceAndClearAllLeavesNothing) {
    HexDialog(2, 3, "control 204\ncontrol 205\ncontrol 209\n");
    ASSERT_EQ((Hex(2, 3).bits >> kHexVictoryAxisShift) & 0x3F, 0x23u);
    // Clear Victory clears the hex's and the template's victory bits at once: closing the dialog without OK
    // keeps them cleared.
    Run(RightClickHex(2, 3) + "dialog 120\ncontrol 1165\nkey esc\ndialog 0", 500);
    EXPECT_EQ((Hex(2, 3).bits >> kHexVictoryAxisShift) & 0x3F, 0u);
    EXPECT_EQ((gStampTemplate.bits >> kHexVictoryAxisShift) & 0x3F, 0u);
    // ... and unticks the boxes, so that OK after it sets no victory bit again.
    HexDialog(2, 3, "control 204\ncontrol 1165\n");
    EXPECT_EQ((Hex(2, 3).bits >> kHexVictoryAxisShift) & 0x3F, 0u);
    // The victory button clears every hex's victory bits and nothing else.
    HexDialog(2, 3, "control 207\n" + TypeName("Depot"));
    const uint32_t owner = Hex(3, 7).bits & kHexOwnerMask;
    Run(ClickOn(Row(kScenEdRowClearVictory)), 300);
    for (auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row)
            ASSERT_EQ((h.bits >> kHexVictoryAxisShift) & 0x3F, 0u);
    EXPECT_EQ(Hex(3, 7).bits & kHexOwnerMask, owner);
    // Clear all: no nation, owner, supply, victory, deploy, airfield or name on any hex; the names' slots are
    // tombstones, so the numbers of the other strings stay.
    const int16_t depot = Hex(2, 3).name;
    Run(ClickOn(Row(kScenEdRowClearAll)), 300);
    for (auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row) {
            ASSERT_EQ(h.bits, 0u);
            ASSERT_EQ(h.name, 0);
        }
    EXPECT_STREQ(GetText(kTextScenario, depot - 1), kFreeTextSlot);
    EXPECT_EQ(gStampTemplate.name, 0);
}

TEST_F(ScenarioEditorTest, TheLabelsShowDeploymentZonesAndEachEditedHexsFlags) {
    ClearAllHexData();
    Hex(1, 1).bits = 1u << kHexDeployBit | 1u << (kHexDeployBit + 2);
    Hex(2, 1).bits = 1u << (kHexDeployBit + 1);
    Hex(3, 1).bits = (2u << kHexOwnerShift) | (1u << kHexSupplyBit) | (1u << (kHexSupplyBit + 3)) |
                     (1u << (kHexVictoryAxisShift + 1)) | (1u << kHexVictoryAlliedShift);
    Hex(4, 1).bits = 1u << (kHexVictoryAlliedShift + 2);
    struct Case {
        int x, y;
        const char* deploy;
        const char* flags;
    };
    const Case cases[] = {
        {1, 1, " 0 2", ""},    {2, 1, " 1", ""}, {3, 1, "", "p2 s1 s4  axis allied"},
        {4, 1, "", " allied"}, {5, 1, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DeployLabelText(c.x, c.y), c.deploy) << c.x;
        EXPECT_EQ(HexFlagsText(c.x, c.y), c.flags) << c.x;
    }
    // Row 3 switches them on and off; the start switches them off.
    Run(ClickOn(Row(kScenEdRowLabels)), 300);
    EXPECT_EQ(gHexLabels, 1);
    EXPECT_TRUE(Row(kScenEdRowLabels).flags & kHotSelected);
    Run(ClickOn(Row(kScenEdRowStart)), 300);
    EXPECT_EQ(gHexLabels, 0);
    EXPECT_EQ(gGameMode, kModeEditorMenu);
    // The start marks every player with a country in the game, with its side and stance.
    for (int p = 0; p < kNumPlayers; ++p)
        EXPECT_EQ(gPlayerState[p].inGame != 0, gScenario.players[p].countries[0] != 0) << p;
}

TEST_F(ScenarioEditorTest, ThePropertiesDialogKeepsItsFieldsInRange) {
    struct Case {
        const char* typed;
        int16_t month, day, year;
        uint8_t perDay, turns;
    };
    // Out of range numbers keep to the settings screen's ranges; the day to its month.
    const Case cases[] = {
        {"31 2 44 3 12", 2, 29, 44, 3, 12},
        {"0 13 99 9 40", 12, 1, 46, 3, 30},
        {"15 6 30 0 0", 6, 15, 38, 1, 1},
    };
    for (const Case& c : cases) {
        int day, month, year, perDay, turns;
        std::sscanf(c.typed, "%d %d %d %d %d", &day, &month, &year, &perDay, &turns);
        auto field = [](int id, int v) {
            return "dblcontrol " + std::to_string(id) + "\ntype " + std::to_string(v) + "\n";
        };
        Run(ClickOn(Row(kScenEdRowProperties)) + "dialog 114\n" + field(kPropDay, day) + field(kPropMonth, month) +
                field(kPropYear, year) + field(kPropTurnsPerDay, perDay) + field(kPropTurnsFirst + 2, turns) +
                "control 1056\ndialog 0",
            1500);
        EXPECT_EQ(gScenario.month, c.month) << c.typed;
        EXPECT_EQ(gScenario.day, c.day) << c.typed;
        EXPECT_EQ(gScenario.year, c.year) << c.typed;
        EXPECT_EQ(gScenario.turnsPerDay, c.perDay) << c.typed;
        EXPECT_EQ(gScenario.turnLimits[2], c.turns) << c.typed;
    }
    // A map name of 18 characters is taken, one of 19 is not; a name with a folder is not either.
    std::memcpy(gScenario.mapFile, "map01.map", 10);
    const struct {
        const char* typed;
        const char* kept;
    } names[] = {{"abcdefghijklmn.map", "abcdefghijklmn.map"},
                 {"abcdefghijklmno.map", "abcdefghijklmn.map"},
                 {"../x.map", "abcdefghijklmn.map"}};
    for (const auto& n : names) {
        Run(ClickOn(Row(kScenEdRowProperties)) + "dialog 114\ndblcontrol 1126\ntype " + n.typed +
                "\ncontrol 1056\ndialog 0",
            1000);
        EXPECT_STREQ(gScenario.mapFile, n.kept) << n.typed;
    }
    // A name of 19 characters chosen with Load Map is the scenario's map, and its map is loaded.
    ASSERT_TRUE(WriteFileBytes(data + "scenario/abcdefghijklmno.map", ReadFileBytes(data + "scenario/map01.map")));
    gGameMap.width = 3;
    Run(ClickOn(Row(kScenEdRowProperties)) +
            "dialog 114\ncontrol 6\ndialog 900\ntype abcdefghijklmno.map\nkey enter\ndialog 114\ncontrol 1056\ndialog 0",
        1500);
    EXPECT_STREQ(gScenario.mapFile, "abcdefghijklmno.map");
    EXPECT_EQ(gGameMap.width, 20);
}

TEST_F(ScenarioEditorTest, SavesGoToTheUserFolderOnlyWhenTheGameWouldLoadTheScenario) {
    const std::string user = data + "userscen/";
    const size_t scenariosBefore = PlatListFolder(user, "*.scn").size();
    // An empty title: the properties dialog refuses with its message and writes nothing.
    size_t boxes = Boxes();
    Run("answer ok\n" + ClickOn(Row(kScenEdRowProperties)) +
            "dialog 114\ndblcontrol 1125\nkey delete\ncontrol 4\ncontrol 1056\ndialog 0",
        1000);
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_NE(LastBox().find("You must describe scenario before save."), std::string::npos);
    EXPECT_EQ(PlatListFolder(user, "*.scn").size(), scenariosBefore);
    // What the game would refuse: each case told, nothing written.
    struct Case {
        const char* what;
        void (*spoil)();
        const char* message;
    };
    const Case cases[] = {
        {"no title", [] { gScenario.title = -1; }, "needs a title"},
        {"a map that is not there", [] { std::strcpy(gScenario.mapFile, "nowhere.map"); }, "needs a map"},
        {"no player",
         [] {
             for (ScenarioPlayer& p : gScenario.players)
                 p.countries[0] = 0;
         },
         "at least one player"},
        {"31 June",
         [] {
             gScenario.month = 6;
             gScenario.day = 31;
         },
         "not a day of the calendar"},
        {"four turns a day", [] { gScenario.turnsPerDay = 4; }, "turns per day"},
        {"no turns", [] { gScenario.turnLimits[1] = 0; }, "turn limit"},
        {"a unit beyond the map",
         [] {
             for (UnitSlot& u : gUnits[1])
                 if (u.state == kUnitStateOnMap) {
                     u.x = static_cast<int16_t>(gGameMap.width + 1);
                     break;
                 }
         },
         "outside the 20 x 15 map"},
        {"hex data below the map", [] { gScenario.hexes[gGameMap.height][3].bits = 1u << kHexDeployBit; },
         "The hex (3,15) holds scenario data outside the 20 x 15 map."},
    };
    static UnitSlot units[kNumPlayers][kUnitsPerPlayer];
    for (const Case& c : cases) {
        static ScenarioHeader good;
        good = gScenario;
        std::copy(&gUnits[0][0], &gUnits[0][0] + kNumPlayers * kUnitsPerPlayer, &units[0][0]);
        c.spoil();
        boxes = Boxes();
        Run("answer ok\n" + ClickOn(Row(kScenEdRowSave)), 500);
        EXPECT_EQ(Boxes(), boxes + 1) << c.what;
        EXPECT_NE(LastBox().find(c.message), std::string::npos) << c.what << ": " << LastBox();
        EXPECT_EQ(PlatListFolder(user, "*.scn").size(), scenariosBefore) << c.what;
        gScenario = good;
        std::copy(&units[0][0], &units[0][0] + kNumPlayers * kUnitsPerPlayer, &gUnits[0][0]);
    }
    // A shipped user scenario's name is asked about: No writes neither it nor its strings.
    const std::vector<uint8_t> shipped = ReadFileBytes(user + "kellford.scn"),
                               strings = ReadFileBytes(user + "kellford.txt");
    boxes = Boxes();
    Run("answer no\n" + ClickOn(Row(kScenEdRowSave)) + "dialog 901\ntype kellford\nkey enter\ndialog 901\nkey esc\ndialog 0",
        1000);
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_NE(LastBox().find("kellford.scn already exists."), std::string::npos) << LastBox();
    EXPECT_EQ(ReadFileBytes(user + "kellford.scn"), shipped);
    EXPECT_EQ(ReadFileBytes(user + "kellford.txt"), strings);
    // A sound scenario saves through the chooser, which shows the user-scenario folder alone.
    Run(ClickOn(Row(kScenEdRowSave)) + "dialog 901\ntype night.scn\nkey enter\ndialog 0", 1000);
    EXPECT_TRUE(PlatFileExists(user + "night.scn"));
    EXPECT_TRUE(PlatFileExists(user + "night.txt"));
    EXPECT_FALSE(IsScenarioChanged());
}

TEST_F(ScenarioEditorTest, UnsavedWorkIsAskedAboutBeforeItGoes) {
    EXPECT_FALSE(IsScenarioChanged()); // entered from the menu: nothing to ask about yet
    Hex(2, 2).bits &= ~(1u << kHexDeployBit);
    MarkScenarioSaved();
    HexDialog(2, 2, "control 2000\n");
    EXPECT_TRUE(IsScenarioChanged());
    // Clearing the scenario in the properties dialog asks first; No keeps it.
    size_t boxes = Boxes();
    Run("answer no\n" + ClickOn(Row(kScenEdRowProperties)) + "dialog 114\ncontrol 5\ncontrol 1056\ndialog 0", 1000);
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_TRUE(Hex(2, 2).bits & (1u << kHexDeployBit));
    // The program's end from the right button asks too; No keeps the editor.
    Run(std::string("answer no\nrclick ") +
            std::to_string((Row(kScenEdRowClearAll).left + Row(kScenEdRowClearAll).right) / 2) + " " +
            std::to_string((Row(kScenEdRowClearAll).top + Row(kScenEdRowClearAll).bottom) / 2) + "\nwait 50",
        300);
    EXPECT_EQ(Boxes(), boxes + 2);
    EXPECT_EQ(gGameMode, kModeScenarioEditor);
    // So does closing the window, and so does the editor menu's own way out.
    Run("answer no\nquit\nwait 50", 300);
    EXPECT_EQ(Boxes(), boxes + 3);
    EXPECT_NE(LastBox().find("Quit the game without saving them?"), std::string::npos);
    EXPECT_TRUE(PlatWindowExists());
    EXPECT_EQ(gGameMode, kModeScenarioEditor);
    // Yes lets the clearing go on.
    Run("answer yes\n" + ClickOn(Row(kScenEdRowProperties)) + "dialog 114\ncontrol 5\ncontrol 1056\ndialog 0", 1000);
    EXPECT_EQ(Hex(2, 2).bits, 0u);
    EXPECT_EQ(CountAllUnits(), 0);
}

// The units of a scenario file: each record after the header, as written.
std::vector<std::vector<uint8_t>> UnitRecords(const std::vector<uint8_t>& file) {
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = kScenarioHeaderSize; at + kUnitSlotSize <= file.size(); at += kUnitSlotSize)
        out.emplace_back(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + kUnitSlotSize));
    return out;
}

TEST_F(ScenarioEditorTest, AScenarioBuiltByScriptSavesLoadsAgainAndPlaysToAResult) {
    // A new scenario: cleared, titled, on the demo's small map, its date and turns, USA (allied) against
    // Germany (axis).
    auto field = [](int id, const std::string& v) { return "dblcontrol " + std::to_string(id) + "\ntype " + v + "\n"; };
    auto pick = [](int id, int row) {
        return "control " + std::to_string(id) + "\ncontrol " + std::to_string(id) + " " + std::to_string(row) + "\n";
    };
    Run(ClickOn(Row(kScenEdRowProperties)) + "dialog 114\ncontrol 5\n" + field(kPropTitle, "Mill Race") +
            "control 6\ndialog 900\ncontrol 12\ntype map01.map\nkey enter\ndialog 114\n" + field(kPropDay, "14") +
            field(kPropMonth, "6") + field(kPropYear, "44") + field(kPropTurnsPerDay, "1") +
            field(kPropTurnsFirst, "2") + field(kPropTurnsFirst + 1, "3") + field(kPropTurnsFirst + 2, "4") +
            pick(kPropCountryFirst, 10) + "control 7000\n" + pick(kPropStanceFirst, 1) +
            pick(kPropCountryFirst + 5, 8) + "control 1056\ndialog 0",
        4000);
    ASSERT_STREQ(gScenario.title >= 0 ? GetText(kTextScenario, gScenario.title) : "", "Mill Race");
    ASSERT_STREQ(gScenario.mapFile, "map01.map");
    EXPECT_EQ(gCurrentMap, 1);
    EXPECT_EQ(gScenario.players[0].countries[0], 10);
    EXPECT_EQ(gScenario.players[0].side, 1);
    EXPECT_EQ(gScenario.players[0].stance, 1);
    EXPECT_EQ(gScenario.players[1].countries[0], 8);
    EXPECT_EQ(gScenario.players[1].side, 0);
    EXPECT_EQ(gScenario.turnLimits[2], 4);
    ASSERT_EQ(CountAllUnits(), 0);
    // Deployment zones and owners, stamped: the USA in the west, Germany in the east; a named victory hex.
    HexDialog(2, 5, "control 5009\ncontrol 100\ncontrol 200\ncontrol 2000\n" + TypeName("Varnel"));
    for (int y = 3; y <= 7; ++y)
        Run(ClickHex(1, y) + ClickHex(3, y), 300);
    HexDialog(14, 6, "control 5007\ncontrol 101\ncontrol 201\ncontrol 2001\n" + TypeName("Ostrand"));
    for (int y = 3; y <= 7; ++y)
        Run(ClickHex(13, y) + ClickHex(15, y), 300);
    HexDialog(9, 5, "control 8000\ncontrol 104\ncontrol 206\ncontrol 209\n" + TypeName("Kell Ford"));
    // Armies: three auxiliary rifle squads for the USA, one on a truck; two grenadier units for Germany.
    std::string army = ClickOn(Row(kScenEdRowArmy)) + "dialog 116\ncontrol 3000\ncontrol 1109\n" +
                       pick(kArmyNationFilter, 10) + pick(kArmyClassFilter, 1) + pick(kArmyEquip, 0) +
                       "control 1104\ncontrol 1104\ncontrol 1104\ncontrol 1101 0\ncontrol 1112\ndialog 121\n" +
                       pick(kArmyNationFilter, 10) + "control 1056\ndialog 116\ncontrol 3001\n" +
                       pick(kArmyNationFilter, 8) + pick(kArmyClassFilter, 1) + pick(kArmyEquip, 0) +
                       "control 1104\ncontrol 1104\ncontrol 1056\ndialog 0";
    Run(army, 4000);
    int usa = 0, german = 0, trucks = 0;
    for (const UnitSlot& u : gUnits[0])
        if (u.state != kUnitStateFree) {
            ++usa;
            trucks += u.organicTransport != 0 && GetEquipRecord(u.organicTransport)->equipClass == kClassTruck;
        }
    for (const UnitSlot& u : gUnits[1])
        german += u.state != kUnitStateFree;
    EXPECT_EQ(usa, 3);
    EXPECT_EQ(trucks, 1);
    EXPECT_EQ(german, 2);
    // Saved into the user-scenario folder.
    Run(ClickOn(Row(kScenEdRowSave)) + "dialog 901\ntype millrace.scn\nkey enter\ndialog 0", 1000);
    const std::string path = data + "userscen/millrace.scn";
    std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_GE(file.size(), kScenarioHeaderSize + 5 * kUnitSlotSize);
    std::vector<uint8_t> header(kScenarioHeaderSize);
    WriteScenarioHeader(gScenario, header.data());
    EXPECT_TRUE(std::equal(header.begin(), header.end(), file.begin()));
    std::vector<std::string> strings;
    for (int i = 0; i < kTextTableSlots; ++i)
        strings.push_back(GetText(kTextScenario, i));
    // Loaded again by the game's own loader: the same header, hexes, strings and units.
    ClearScenario();
    ASSERT_TRUE(LoadScenario(path.c_str(), false, true));
    std::vector<uint8_t> reloaded(kScenarioHeaderSize);
    WriteScenarioHeader(gScenario, reloaded.data());
    EXPECT_EQ(reloaded, header);
    for (int i = 0; i < kTextTableSlots; ++i)
        ASSERT_EQ(strings[i], GetText(kTextScenario, i)) << i;
    EXPECT_EQ(Name(9, 5), "Kell Ford");
    std::vector<std::vector<uint8_t>> records;
    for (int p = 0; p < kNumPlayers; ++p)
        for (const UnitSlot& u : gUnits[p])
            if (u.state != kUnitStateFree) {
                UnitSlot copy = u;
                copy.displayObject = -1;
                records.emplace_back(kUnitSlotSize);
                WriteUnitSlot(copy, records.back().data());
            }
    std::vector<std::vector<uint8_t>> written = UnitRecords(file);
    for (auto& r : written)
        r[unitslot_offsets::kDisplayObject] = r[unitslot_offsets::kDisplayObject + 1] = 0xFF;
    EXPECT_EQ(records, written);
    // The scenario list finds it, with its title.
    gGameMode = kModeUserScenarios;
    BuildScenarioList(0);
    bool listed = false;
    for (int i = 0; i < gNumScenarios; ++i)
        listed = listed || (gScenarioList[i].file && std::string(gScenarioList[i].file) == "millrace.scn" &&
                            std::string(gScenarioList[i].title) == "Mill Race");
    EXPECT_TRUE(listed);
    FreeScenarioList();
    // The skirmish runner plays it, the computer on both sides, to a result.
    MatchSettings settings;
    settings.dataFolder = data;
    settings.scenario = "millrace.scn";
    settings.seed = 3;
    MatchResult result;
    ASSERT_TRUE(RunMatch(settings, result));
    EXPECT_TRUE(result.decided);
    EXPECT_LE(result.turns, 4);
    EXPECT_NE(result.victoryResult, 255);
}

} // namespace

namespace {

TEST_F(ScenarioEditorTest, TheSaveListsWayWritesTheDescriptionAndLoadsItBack) {
    std::strcpy(gScenarioDescription, "Hold the ford.\nTwo days.");
    const std::string user = data + "userscen/";
    // Only the user-scenario folder: another is refused with a message, nothing written.
    size_t boxes = Boxes();
    EXPECT_FALSE(SaveScenarioFromList((data + "scenario/held.scn").c_str()));
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_FALSE(PlatFileExists(data + "scenario/held.scn"));
    ASSERT_TRUE(SaveScenarioFromList((user + "held.scn").c_str()));
    EXPECT_TRUE(PlatFileExists(user + "held.ply"));
    EXPECT_FALSE(IsScenarioChanged());
    // Loaded again: the scenario, its description, and nothing to ask about.
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    ClearScenario();
    ASSERT_TRUE(LoadScenarioFromList((user + "held.scn").c_str()));
    EXPECT_STREQ(gScenarioDescription, "Hold the ford.\nTwo days.");
    EXPECT_STREQ(gScenario.mapFile, "map01.map");
    EXPECT_FALSE(IsScenarioChanged());
    EXPECT_FALSE(LoadScenarioFromList((user + "none.scn").c_str()));
}

} // namespace
