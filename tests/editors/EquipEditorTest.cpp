#include "EditorFixture.h"

#include "engine/Text.h"

namespace {

using EquipEditorTest = EditorFixture;

int gSpareState = -1, gAustriaState = -1;
void LookAtCountries() {
    DlgWindow* top = GetTopDialog();
    if (!top || GetDialogResource(top) != kCountriesDialog) return;
    gSpareState = IsDlgButtonChecked(top, kCountryExtraFirst + 1);
    gAustriaState = IsDlgButtonChecked(top, kCountryFirstBox);
}

std::vector<int> Listed() {
    return std::vector<int>(gEquipListIds, gEquipListIds + gNumDialog);
}

// The script lines that choose row 'row' of a combo.
std::string Choose(int combo, int row) {
    return "control " + std::to_string(combo) + "\ncontrol " + std::to_string(combo) + " " + std::to_string(row) + "\n";
}

TEST_F(EquipEditorTest, TheFiltersListTheRecordsOfANationAndAClass) {
    struct Case {
        int nation, cls; // rows of the filters: 0 "All", else the nation or class
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0, 0, {1, 2, 3, 4, 6, 7}}, // every record in use, in id order; the gap at 5 is not listed
        {kGermany, 0, {1, 2, 6, 7}}, {kUsa, 0, {3, 4, 6}},   {0, kClassTank, {2, 4}},
        {kGermany, kClassTank, {2}}, {kUsa, kClassFlak, {}},
    };
    for (const Case& c : cases) {
        std::string script;
        if (c.nation) script += Choose(kEqNationFilter, c.nation);
        if (c.cls) script += Choose(kEqClassFilter, c.cls);
        Edit(script + "control 1056");
        EXPECT_EQ(Listed(), c.ids) << c.nation << " " << c.cls;
        // The first listed record is the one shown.
        EXPECT_EQ(gCurrentEquip, c.ids.empty() ? 0 : c.ids[0]);
    }
    // The filters start at "All" whenever the editor opens.
    Edit("control 1056");
    EXPECT_EQ(gNumDialog, 6);
}

TEST_F(EquipEditorTest, AnEmptyListShowsNoRecordAndActsOnNone) {
    std::vector<std::vector<uint8_t>> before;
    for (int i = 0; i < 8; ++i)
        before.push_back(Bytes(gEquipTable[i]));
    Edit(Choose(kEqNationFilter, kUsa) + Choose(kEqClassFilter, kClassFlak) +
         "dblcontrol 1025\ntype 77\ncontrol 1055\ncontrol 1053\ncontrol 1063\ntype 3\ncontrol 1061\n"
         "control 1056");
    EXPECT_EQ(gNumDialog, 0);
    EXPECT_EQ(gCurrentEquip, 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Bytes(gEquipTable[i]), before[i]) << i;
    EXPECT_EQ(gNumEquip, 8);
    EXPECT_EQ(gEquipDirty, 0);
    // Add still makes a record, which is then listed and shown.
    Edit(Choose(kEqNationFilter, kUsa) + Choose(kEqClassFilter, kClassFlak) + "control 1051\nanswer no\ncontrol 1056");
    EXPECT_EQ(Listed(), std::vector<int>{5});
    EXPECT_EQ(gCurrentEquip, 5);
}

TEST_F(EquipEditorTest, MovingTheSelectionStoresTheEditsFirst) {
    // Panzer (row 1): its move becomes 9, its class Recon; then Rifles (row 2) is chosen and left alone.
    Edit(Choose(kEqName, 1) + "dblcontrol 1025\ntype 9\n" + Choose(kEqClass, kClassRecon) + Choose(kEqName, 2) +
         "answer no\ncontrol 1056");
    EXPECT_EQ(gEquipTable[2].maxMove, 9);
    EXPECT_EQ(gEquipTable[2].equipClass, kClassRecon);
    EXPECT_EQ(gEquipTable[3].maxMove, 6);
    EXPECT_EQ(gEquipTable[3].equipClass, kClassInfantry);
    EXPECT_EQ(gCurrentEquip, 3);
    // A number is kept within its field, and a field without a number keeps its value.
    Edit(Choose(kEqName, 0) + "dblcontrol 1030\ntype 300\ndblcontrol 1025\nkey delete\ndblcontrol 1047\ntype -5\n" +
         Choose(kEqName, 1) + "answer no\ncontrol 1056");
    EXPECT_EQ(gEquipTable[1].cost, 255);
    EXPECT_EQ(gEquipTable[1].maxMove, 4);
    EXPECT_EQ(gEquipTable[1].attack[1], 0);
    // Jump goes to an id of the list, after storing the edits.
    Edit("dblcontrol 1027\ntype 12\ndblcontrol 1060\ntype 6\ncontrol 1061\nanswer no\ncontrol 1056");
    EXPECT_EQ(gEquipTable[1].maxAmmo, 12);
    EXPECT_EQ(gCurrentEquip, 6);
}

TEST_F(EquipEditorTest, AddCopyAndDelete) {
    // Add takes the lowest gap first, then the id past the last.
    Edit("control 1051\ncontrol 1051\nanswer no\ncontrol 1056");
    EXPECT_TRUE(gEquipTable[5].flags & kEquipInUse);
    EXPECT_TRUE(gEquipTable[8].flags & kEquipInUse);
    EXPECT_EQ(gNumEquip, 9);
    EXPECT_EQ(Listed(), (std::vector<int>{1, 2, 3, 4, 6, 7, 5, 8})); // appended to the list
    EXPECT_EQ(gCurrentEquip, 8);
    // Each new record has a name entry of its own, counted so that the names file keeps it.
    EXPECT_NE(gEquipTable[5].nameIndex, gEquipTable[8].nameIndex);
    EXPECT_GT(gNumEquipNames, gEquipTable[8].nameIndex);

    // Deleting the highest id lowers the count; deleting another leaves a gap that the next Add reuses.
    Edit(Choose(kEqName, 7) + "control 1053\n" + Choose(kEqName, 1) +
         "control 1053\ncontrol 1051\nanswer no\ncontrol 1056");
    EXPECT_EQ(gNumEquip, 8);
    EXPECT_FALSE(gEquipTable[8].flags & kEquipInUse);
    EXPECT_TRUE(gEquipTable[2].flags & kEquipInUse); // deleted, then made again by Add
    EXPECT_EQ(gCurrentEquip, 2);

    // A copy, not renamed, has a name entry of its own that holds the original's text.
    Edit(Choose(kEqName, 3) + "control 1055\nanswer no\ncontrol 1056");
    const int plain = gCurrentEquip;
    ASSERT_NE(plain, 4);
    EXPECT_NE(gEquipTable[plain].nameIndex, gEquipTable[4].nameIndex);
    EXPECT_STREQ(GetEquipNameText(gEquipTable[plain].nameIndex), "Sherman");
    // A copy has every field of its original but a name entry of its own: renaming it leaves the original's.
    Edit(Choose(kEqName, 3) + "control 1055\ndblcontrol 1015\ntype Firefly\nkey enter\nanswer no\ncontrol 1056");
    int copy = gCurrentEquip;
    EXPECT_NE(copy, 4);
    std::vector<uint8_t> original = Bytes(gEquipTable[4]), copied = Bytes(gEquipTable[copy]);
    EXPECT_EQ(std::vector<uint8_t>(original.begin() + 2, original.end()),
              std::vector<uint8_t>(copied.begin() + 2, copied.end()));
    EXPECT_STREQ(GetEquipNameText(gEquipTable[4].nameIndex), "Sherman");
    EXPECT_STREQ(GetEquipNameText(gEquipTable[copy].nameIndex), "Firefly");
}

TEST_F(EquipEditorTest, TheTableHoldsAtMostNineHundredAndNinetyNineRecords) {
    // Every id up to 997 in use: Add takes 998, the last the table holds; the next Add is refused.
    for (int id = 1; id < 998; ++id)
        gEquipTable[id].flags |= kEquipInUse;
    gNumEquip = 998;
    const size_t boxes = PlatShownMessageBoxes().size();
    Edit("control 1051\nanswer ok\ncontrol 1051\nanswer no\ncontrol 1056");
    EXPECT_TRUE(gEquipTable[998].flags & kEquipInUse);
    EXPECT_EQ(gNumEquip, 999);
    EXPECT_FALSE(gEquipTable[999].flags & kEquipInUse);
    ASSERT_GT(PlatShownMessageBoxes().size(), boxes);
    EXPECT_NE(PlatShownMessageBoxes()[boxes].find("Too many records"), std::string::npos);
}

TEST_F(EquipEditorTest, RenamingKeepsShortNamesAndRefusesAnEmptyOne) {
    Edit(Choose(kEqName, 0) + "dblcontrol 1015\ntype Grenadiers with a long name\nkey enter\n" + Choose(kEqName, 1) +
         "dblcontrol 1015\nkey delete\nkey enter\nanswer no\ncontrol 1056");
    EXPECT_STREQ(GetEquipNameText(gEquipTable[1].nameIndex), "Grenadiers with a l"); // 19 characters
    EXPECT_STREQ(GetEquipNameText(gEquipTable[2].nameIndex), "Panzer");
    // A rename left by choosing another record is taken too.
    Edit("dblcontrol 1015\ntype Jaeger\n" + Choose(kEqName, 2) + "answer no\ncontrol 1056");
    EXPECT_STREQ(GetEquipNameText(gEquipTable[1].nameIndex), "Jaeger");
}

TEST_F(EquipEditorTest, QuittingAsksOnlyWhenSomethingChanged) {
    struct Case {
        const char* what;
        std::string script;
        bool asks;
    };
    const Case cases[] = {
        {"nothing", "", false},
        {"looking around", Choose(kEqName, 3) + Choose(kEqNationFilter, kUsa), false},
        {"a number", "dblcontrol 1025\ntype 8\n", true},
        {"the bomber size", "dblcontrol 1037\ntype 2\n", true},
        {"a combo", Choose(kEqTarget, kTargetAir), true},
        {"the name", "dblcontrol 1015\ntype Jaeger\nkey enter\n", true},
        {"the nations", "control 1063\ndialog 115\ncontrol 4009\ncontrol 1\n", true},
        {"the nations, cancelled", "control 1063\ndialog 115\ncontrol 4009\ncontrol 2\n", false},
        {"a deletion", "control 1053\n", true},
        {"an addition", "control 1051\n", true},
    };
    for (const Case& c : cases) {
        if (&c != cases) {
            TearDown();
            SetUp();
        }
        std::vector<uint8_t> onDisk = ReadFileBytes(equipPath);
        size_t boxes = Boxes();
        Edit(c.script + "answer no\ncontrol 1056\ndialog 0");
        EXPECT_EQ(Boxes() - boxes, c.asks ? 1u : 0u) << c.what;
        if (c.asks) {
            EXPECT_EQ(PlatShownMessageBoxes().back(), "Save File: file " + equipPath + " not saved. Save?\n");
        }
        EXPECT_EQ(ReadFileBytes(equipPath), onDisk) << c.what; // "No" saves nothing
    }
    TearDown();
    SetUp();
    // Yes asks for a name and saves there; a cancelled name keeps the editor open with the work in it.
    Edit("dblcontrol 1025\ntype 8\nanswer yes\ncontrol 1056\ndialog 901\ntype mine.eqp\nkey enter\ndialog 0");
    EXPECT_EQ(gEquipFileName, data + "mine.eqp");
    ASSERT_TRUE(PlatFileExists(data + "mine.eqp"));
    EXPECT_EQ(gEquipDirty, 0);
    Edit("dblcontrol 1025\ntype 7\nanswer yes\ncontrol 1056\ndialog 901\nkey esc\ndialog 109\n"
         "answer no\ncontrol 1056\ndialog 0");
    EXPECT_EQ(gEquipTable[1].maxMove, 7);
    // Escape and closing the window ask too.
    size_t boxes = Boxes();
    Edit("dblcontrol 1025\ntype 6\nanswer no\nkey esc\ndialog 0");
    EXPECT_EQ(Boxes(), boxes + 1);
}

TEST_F(EquipEditorTest, TheSaveQuestionKeepsTheEditorOpenUnlessTheWorkIsSavedOrLetGo) {
    const std::vector<uint8_t> onDisk = ReadFileBytes(equipPath);
    const std::string question = "Save File: file " + equipPath + " not saved. Save?\n";
    struct Case {
        const char* what;
        std::string script; // after the change; Quit asks, and each script ends by letting the work go with No
        size_t boxes;       // the questions and messages shown
    };
    const std::string quit = "control 1056\ndialog 0\n", thenNo = "dialog 109\nanswer no\ncontrol 1056\n";
    const Case cases[] = {
        {"Escape", quit + "key esc\n" + thenNo, 2},
        {"Cancel", quit + "key c\n" + thenNo, 2},
        // The close goes on to the editor, which asks again.
        {"the window's close", quit + "quit\ndialog 0\nkey n\n", 2},
        {"Yes, then no name", "answer yes\ncontrol 1056\ndialog 901\nkey esc\n" + thenNo, 2},
        // The file cannot be written: the failure is told, and the editor stays with the work (under the name
        // chosen).
        {"Yes, and the save fails",
         "answer yes\ncontrol 1056\ndialog 901\ntype failing.eqp\nkey enter\ndialog 0\nkey enter\n" + thenNo, 3},
    };
    ASSERT_TRUE(PlatMakeFolder(data + "failing.eqp.tmp~"));
    for (const Case& c : cases) {
        size_t boxes = Boxes();
        Edit("dblcontrol 1025\ntype 8\n" + c.script);
        ASSERT_EQ(Boxes() - boxes, c.boxes) << c.what;
        EXPECT_EQ(PlatShownMessageBoxes()[boxes], question) << c.what;
        EXPECT_NE(PlatShownMessageBoxes().back().find(" not saved. Save?"), std::string::npos) << c.what;
        EXPECT_EQ(ReadFileBytes(equipPath), onDisk) << c.what;
        EXPECT_FALSE(PlatFileExists(data + "failing.eqp")) << c.what;
        gEquipTable[1] = gEquipTableCopy[1];
        gEquipDirty = 0;
    }
}

TEST_F(EquipEditorTest, LoadOffersToSaveTheWorkFirst) {
    // No lets the work go, so the chosen file loads; the chooser cancelled, the work stays and Quit asks again.
    size_t boxes = Boxes();
    Edit("dblcontrol 1025\ntype 8\nanswer no\ncontrol 1057\ndialog 900\nkey esc\ndialog 109\nanswer no\ncontrol 1056");
    ASSERT_EQ(Boxes(), boxes + 2);
    EXPECT_EQ(PlatShownMessageBoxes()[boxes], "Save File: file " + equipPath + " not saved. Save?\n");
    // Cancelled, the question keeps the work and opens no chooser.
    boxes = Boxes();
    Edit("dblcontrol 1025\ntype 8\nanswer cancel\ncontrol 1057\nanswer no\ncontrol 1056");
    EXPECT_EQ(Boxes(), boxes + 2);
}

TEST_F(EquipEditorTest, TheCountryDialogEditsNationsOneToTwentySix) {
    SetEquipNation(gEquipTable[1], 0);
    Edit("control 1063\ndialog 115\ncontrol 4009\ncontrol 4007\ncontrol 1\nanswer no\ncontrol 1056");
    EXPECT_TRUE(EquipHasNation(gEquipTable[1], 0));    // nation 0's bit stays
    EXPECT_TRUE(EquipHasNation(gEquipTable[1], kUsa)); // box 4009 is nation 10
    EXPECT_FALSE(EquipHasNation(gEquipTable[1], kGermany));
    // The five spare boxes show the third state and take no clicks; Escape changes nothing.
    SetDialogBackgroundDuty(LookAtCountries);
    Edit("control 1063\ndialog 115\ncontrol 4027\ncontrol 4000\nkey esc\ncontrol 1056");
    EXPECT_EQ(gSpareState, 2);
    EXPECT_EQ(gAustriaState, 1);
    EXPECT_TRUE(EquipHasNation(gEquipTable[1], kUsa));
    EXPECT_FALSE(EquipHasNation(gEquipTable[1], 1));
}

TEST_F(EquipEditorTest, AShapeNumberTakesTheStemItStandsFor) {
    int32_t slot = gEquipTable[1].shape;
    int32_t other = OtherShape(slot);
    ASSERT_GE(other, 0);
    Edit("dblcontrol 1031\ntype " + std::to_string(other) + "\nanswer no\ncontrol 1056");
    EXPECT_EQ(gEquipTable[1].shape, other);
    EXPECT_STRCASEEQ(std::string(gEquipTable[1].shapeName, strnlen(gEquipTable[1].shapeName, 6)).c_str(),
                     gShapeNames[other]);
    // After a reload and the shapes found again, it is still that shape.
    ASSERT_TRUE(SaveEquipmentFile(gNumEquip, equipPath.c_str()));
    ASSERT_TRUE(LoadEquipmentFile(equipPath.c_str()));
    LoadUnitShapes();
    EXPECT_EQ(gEquipTable[1].shape, other);
    // A number without a loaded shape is not taken; Next Shape moves to one that draws and ends.
    Edit("dblcontrol 1031\ntype 2999\ncontrol 1066\ncontrol 1066\nanswer no\ncontrol 1056");
    EXPECT_TRUE(GetUnitShape(gEquipTable[1].shape));
}

TEST_F(EquipEditorTest, ASavedFileReloadsToTheSameRecordsByteForByte) {
    Edit(Choose(kEqName, 1) + "dblcontrol 1025\ntype 11\ncontrol 1051\ncontrol 1055\ndblcontrol 1015\ntype Copy\n" +
         "key enter\n" + Choose(kEqName, 2) + "control 1053\ncontrol 1052\ncontrol 1056");
    EXPECT_EQ(gEquipDirty, 0);
    std::vector<std::vector<uint8_t>> saved;
    std::vector<std::string> names;
    for (int i = 0; i < kMaxEquip; ++i) {
        saved.push_back(Bytes(gEquipTable[i]));
        names.push_back(GetEquipNameText(gEquipTable[i].nameIndex));
    }
    uint16_t count = gNumEquip;
    std::vector<uint8_t> file = ReadFileBytes(equipPath), namesFile = ReadFileBytes(namesPath);
    ASSERT_TRUE(LoadEquipmentFile(equipPath.c_str()));
    EXPECT_EQ(gNumEquip, count);
    for (int i = 0; i < kMaxEquip; ++i) {
        EXPECT_EQ(Bytes(gEquipTable[i]), saved[i]) << i;
        if (i < count && (gEquipTable[i].flags & kEquipInUse)) {
            EXPECT_EQ(GetEquipNameText(gEquipTable[i].nameIndex), names[i]) << i;
        }
    }
    // Saved again, unchanged: the same bytes in both files.
    ASSERT_TRUE(SaveEquipmentFile(gNumEquip, equipPath.c_str()));
    EXPECT_EQ(ReadFileBytes(equipPath), file);
    EXPECT_EQ(ReadFileBytes(namesPath), namesFile);
    // The deleted record's entry (Rifles, the third listed) reads "FREE", so every later name keeps its line.
    EXPECT_STREQ(gEquipNames[3], "FREE");
}

TEST_F(EquipEditorTest, AFailedSaveLeavesTheOldFiles) {
    std::vector<uint8_t> file = ReadFileBytes(equipPath), namesFile = ReadFileBytes(namesPath);
    // The record file cannot be written (its temporary file's place is taken by a folder): the names file, written
    // first, is put back.
    ASSERT_TRUE(PlatMakeFolder(equipPath + ".tmp~"));
    size_t boxes = Boxes();
    Edit("dblcontrol 1025\ntype 9\ndblcontrol 1015\ntype Renamed\nkey enter\ncontrol 1052\nkey enter\nanswer "
         "no\ncontrol 1056");
    ASSERT_EQ(Boxes(), boxes + 2);
    EXPECT_EQ(PlatShownMessageBoxes()[boxes], "ERROR: unable to create " + equipPath + " \n");
    EXPECT_EQ(ReadFileBytes(equipPath), file);
    EXPECT_EQ(ReadFileBytes(namesPath), namesFile);
    EXPECT_EQ(gEquipDirty, 1); // the work is still unsaved
    EXPECT_EQ(gEquipTable[1].maxMove, 9);
}

TEST_F(EquipEditorTest, TheFileButtons) {
    // Load QX Equip only names the target: Save then writes the unchanged table under that name.
    WriteFileBytes(data + "target.eqp", {0, 0});
    Edit("control 1065\ndialog 900\ntype target.eqp\nkey enter\ndialog 109\ncontrol 1052\ncontrol 1056");
    EXPECT_EQ(gEquipFileName, data + "target.eqp");
    EXPECT_EQ(ReadFileBytes(data + "target.eqp"), ReadFileBytes(equipPath));
    // Load reads another file; a file that cannot be loaded leaves the equipment and the name as they were.
    gEquipTable[1].cost = 99;
    SaveEquipmentFile(gNumEquip, (data + "other.eqp").c_str());
    gEquipTable[1].cost = 10;
    gEquipTableCopy[1].cost = 10;
    WriteFileBytes(data + "broken.eqp", {1});
    size_t boxes = Boxes();
    Edit("control 1057\ndialog 900\ntype broken.eqp\nkey enter\nkey enter\ndialog 109\ncontrol 1056");
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(gEquipFileName, data + "target.eqp");
    EXPECT_EQ(gNumEquip, 8);
    Edit("control 1057\ndialog 900\ntype other.eqp\nkey enter\ndialog 109\ncontrol 1056");
    EXPECT_EQ(gEquipFileName, data + "other.eqp");
    EXPECT_EQ(gEquipTable[1].cost, 99);
    // Load TVKEQP goes back to the program folder's file, asking first about unsaved work.
    boxes = Boxes();
    Edit("dblcontrol 1025\ntype 8\nanswer no\ncontrol 1062\ncontrol 1056");
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(gEquipFileName, equipPath);
    EXPECT_EQ(gEquipTable[1].cost, 10);
    // Save As names the file and saves there; cancelled, it changes nothing.
    Edit("control 1038\ndialog 901\ntype copy\nkey enter\ndialog 109\ncontrol 1038\ndialog 901\nkey esc\ncontrol 1056");
    EXPECT_EQ(gEquipFileName, data + "copy.eqp");
    EXPECT_EQ(ReadFileBytes(data + "copy.eqp"), ReadFileBytes(equipPath));
}

TEST_F(EquipEditorTest, SaveAsAsksBeforeItReplacesAFile) {
    std::vector<uint8_t> live = ReadFileBytes(equipPath), names = ReadFileBytes(namesPath);
    // "equip97" names the live file: No (by key or by script) writes nothing and goes back to the name.
    size_t boxes = Boxes();
    Edit("dblcontrol 1025\ntype 8\ncontrol 1038\ndialog 901\ntype equip97\nkey enter\nkey n\ndialog 901\nkey esc\n"
         "answer no\ncontrol 1038\ndialog 901\ntype equip97\nkey enter\ndialog 901\nkey esc\nanswer no\ncontrol 1056");
    ASSERT_EQ(Boxes(), boxes + 3);
    EXPECT_EQ(PlatShownMessageBoxes()[boxes], "Save Equipment File: equip97.eqp already exists.\nDo you want to replace it?");
    EXPECT_EQ(ReadFileBytes(equipPath), live);
    EXPECT_EQ(ReadFileBytes(namesPath), names);
    // Yes replaces it.
    Edit("dblcontrol 1025\ntype 8\nanswer yes\ncontrol 1038\ndialog 901\ntype equip97\nkey enter\ndialog 109\ncontrol 1056");
    EXPECT_EQ(gEquipDirty, 0);
    EXPECT_NE(ReadFileBytes(equipPath), live);
}

} // namespace
