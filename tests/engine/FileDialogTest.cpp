/*
 * Runs the open and save file choosers on scripted input against a folder of small test files. A
 * test passes a script to Open or Save, which loads it, runs the chooser until it is answered or
 * the input runs out, and hands back the result and path. Meanwhile LookAtChooser, set as the
 * dialog background duty, copies what is on show into gSeen for checks made after the chooser has
 * closed. Message boxes are checked by how far the list of shown ones has grown.
 */
#include "DialogFixture.h"

#include "engine/FileDialog.h"

#include <unistd.h>

namespace {

// What the chooser on top shows, looked at while it runs.
struct Seen {
    std::string caption;
    // -2 means that no look was taken, as -1 is what GetComboSelection gives when nothing is
    // selected.
    int filter = -2;
    std::vector<std::string> files, folders;
};
Seen gSeen;
// Can run repeatedly while a dialog is up, so the lists are emptied and refilled and the last look
// is what remains. Other dialogs on top are passed over, which leaves the last view of the chooser
// in place.
void LookAtChooser() {
    DlgWindow* top = GetTopDialog();
    if (!top || (GetDialogResource(top) != kOpenFileDialog && GetDialogResource(top) != kSaveFileDialog)) return;
    gSeen.caption = GetDialogCaption(top);
    gSeen.filter = GetComboSelection(top, kFileTypeCombo);
    gSeen.files.clear();
    for (int i = 0; i < DlgListCount(top, kFileList); ++i)
        gSeen.files.push_back(DlgListGetText(top, kFileList, i));
    gSeen.folders.clear();
    for (int i = 0; i < DlgListCount(top, kFileFolderCombo); ++i)
        gSeen.folders.push_back(DlgListGetText(top, kFileFolderCombo, i));
}

class FileDialogTest : public DialogFixture {
  protected:
    // The base goes first because the later lines use its folder. That text must end with a slash,
    // as names are appended to it directly.
    void SetUp() override {
        DialogFixture::SetUp();
        gSeen = Seen{};
        SetDialogBackgroundDuty(LookAtChooser);
        PlatMakeFolder(folder + "scenario/");
        PlatMakeFolder(folder + "userscen/");
        for (const char* name : {"equip97.eqp", "B.EQP", "mod.eqp", "units.txt", "notes.TXT", "readme"})
            WriteFileBytes(folder + name, {1});
        WriteFileBytes(folder + "scenario/crossing.map", {1});
        // A folder whose name fits the equipment filter must be neither listed nor accepted as a
        // file.
        PlatMakeFolder(folder + "folder.eqp");
        ASSERT_TRUE(SetupDataFolders());
    }
    // Runs a chooser on a script.
    static int32_t Choose(bool save, const std::string& script, std::string& path, int32_t kind) {
        // Cleared on both sides of the run, so input left over from one script does not answer the
        // dialogs of another.
        PlatClearMessages();
        PlatLoadScriptText(script);
        int32_t r = save ? ChooseSaveFile(nullptr, path, kind) : ChooseOpenFile(nullptr, path, kind);
        PlatClearMessages();
        return r;
    }
    static int32_t Open(const std::string& script, std::string& path, int32_t kind) {
        return Choose(false, script, path, kind);
    }
    static int32_t Save(const std::string& script, std::string& path, int32_t kind) {
        return Choose(true, script, path, kind);
    }
};

TEST_F(FileDialogTest, EachKindHasItsTitleAndPreselectedFilter) {
    struct Case {
        int32_t kind;
        bool save;
        const char* caption;
        std::vector<std::string> files;
    };
    const Case cases[] = {
        {kFileKindEquipment, false, "Open Equipment File", {"B.EQP", "equip97.eqp", "mod.eqp"}},
        {kFileKindEquipment, true, "Save Equipment File", {"B.EQP", "equip97.eqp", "mod.eqp"}},
        {kFileKindText, false, "Open Text File", {"notes.TXT", "units.txt"}},
        {kFileKindText, true, "Save Text File?", {"notes.TXT", "units.txt"}},
        {kFileKindMap, false, "Open Map File", {}}, // the game's folder holds none
        {kFileKindScenario, true, "Save Scenario File", {}},
        {kFileKindCampaign, false, "Open Campaign File", {}},
    };
    for (const Case& c : cases) {
        gSeen = Seen{};
        // Starts non-empty to prove that a cancelled chooser clears the caller's path.
        std::string path = "left over";
        // The wait gives the background duty time to look; then the input ends, which counts as
        // cancelling.
        int32_t r = c.save ? Save("wait 20", path, c.kind) : Open("wait 20", path, c.kind);
        EXPECT_EQ(r, 0);
        EXPECT_EQ(path, ""); // cancelled: nothing chosen
        EXPECT_EQ(gSeen.caption, c.caption);
        EXPECT_EQ(gSeen.filter, c.kind - 1);          // its own pair of the five
        EXPECT_EQ(gSeen.files, c.files) << c.caption; // sorted without regard to case; no folders
    }
    // Only the game's folders are offered, the game's own first.
    ASSERT_EQ(gSeen.folders.size(), 4u);
    EXPECT_NE(gSeen.folders[0].find(folder), std::string::npos);
    EXPECT_NE(gSeen.folders[1].find(folder + "scenario/"), std::string::npos);
    std::string none;
    // 0 and 6 lie just outside the five kinds and give 0, the same result as a cancel.
    EXPECT_EQ(ChooseOpenFile(nullptr, none, 0), 0);
    EXPECT_EQ(ChooseSaveFile(nullptr, none, 6), 0);
}

TEST_F(FileDialogTest, OpenTakesAnExistingFileOnly) {
    struct Case {
        // Control 11 is the file list, 13 the filter, 10 the folder and 2 cancels. Rows count from
        // 0 in sorted order, B.EQP, equip97.eqp, mod.eqp, so "control 11 1" picks equip97.eqp.
        std::string script;
        int32_t result;
        std::string path; // under the program folder
        int boxes;        // messages shown
    };
    // Where a name is refused, the first enter submits it and the second closes the message. The
    // chooser is then still open, so the script either types another name, with ctrl+a selecting
    // the old one to be replaced, or runs out and yields 0.
    const Case cases[] = {
        {"type mod.eqp\nkey enter", 1, "mod.eqp", 0},
        {"type MOD.EQP\nkey enter", 1, "mod.eqp", 0}, // letter case aside, the file as it is on the disk
        {"type mod\nkey enter", 1, "mod.eqp", 0},     // the kind's extension when the name has none
        {"control 11 1\nkey enter", 1, "equip97.eqp", 0},
        {"dblcontrol 11 2", 1, "mod.eqp", 0},
        {"type gone.eqp\nkey enter\nkey enter", 0, "", 1}, // not there: said so, and the chooser stays
        {"type gone.eqp\nkey enter\nkey enter\nkey ctrl+a\ntype B.eqp\nkey enter", 1, "B.EQP", 1},
        {"type ../equip97.eqp\nkey enter\nkey enter", 0, "", 1}, // a plain name only
        {"type scenario/crossing.map\nkey enter\nkey enter", 0, "", 1},
        {"type folder.eqp\nkey enter\nkey enter", 0, "", 1},                      // a folder is no file
        {"type *.txt\nkey enter\ncontrol 11 0\nkey enter", 1, "notes.TXT", 0},    // a typed pattern lists its files
        {"control 13\ncontrol 13 3\ncontrol 11 1\nkey enter", 1, "units.txt", 0}, // another filter
        {"control 10\ncontrol 10 1\ncontrol 13\ncontrol 13 0\ncontrol 11 0\nkey enter", 1, "scenario/crossing.map",
         0}, // another folder
        {"type mod.eqp\ncontrol 2", 0, "", 0},
        {"type mod.eqp\nkey esc", 0, "", 0},
    };
    for (const Case& c : cases) {
        size_t boxes = PlatShownMessageBoxes().size();
        std::string path;
        EXPECT_EQ(Open(c.script, path, kFileKindEquipment), c.result) << c.script;
        EXPECT_EQ(path, c.result ? folder + c.path : "") << c.script;
        EXPECT_EQ(PlatShownMessageBoxes().size() - boxes, static_cast<size_t>(c.boxes)) << c.script;
    }
}

TEST_F(FileDialogTest, SaveGivesTheKindsExtensionAndNeverChangesTheCurrentFolder) {
    char before[4096];
    // Read before the first chooser and compared after the last, to show that the runs left the
    // process in the same folder.
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    struct Case {
        std::string script;
        int32_t kind;
        int32_t result;
        std::string path;
        size_t boxes;
    };
    // The first two cases end in the same name and neither asks about replacing, so choosing a
    // name does not create the file. For EQUIP97 the extension is added before the search for an
    // existing file, which is why equip97.eqp is found and the question asked; the path then takes
    // the spelling on the disk.
    const Case cases[] = {
        {"type mine\nkey enter", kFileKindScenario, 1, "mine.scn", 0}, // the extension given is lower case
        {"type mine.scn\nkey enter", kFileKindScenario, 1, "mine.scn", 0},
        {"type NEW.eqp\nkey enter", kFileKindEquipment, 1, "NEW.eqp", 0}, // a new file may be named
        // An existing file is replaced only when the user says so; No or Escape goes back to the name, and so
        // does input that has run out.
        {"answer yes\ntype EQUIP97.EQP\nkey enter", kFileKindEquipment, 1, "equip97.eqp", 1},
        {"answer yes\ntype EQUIP97\nkey enter", kFileKindEquipment, 1, "equip97.eqp", 1},
        {"answer yes\ncontrol 11 0\nkey enter", kFileKindEquipment, 1, "B.EQP", 1},
        {"type equip97.eqp\nkey enter\nkey n\nkey esc", kFileKindEquipment, 0, "", 1},
        {"type equip97.eqp\nkey enter\nkey esc\nkey esc", kFileKindEquipment, 0, "", 1},
        {"type equip97.eqp\nkey enter", kFileKindEquipment, 0, "", 1},
        {"type folder.eqp\nkey enter\nkey enter", kFileKindEquipment, 0, "", 1},
        {"type a/b.eqp\nkey enter\nkey enter", kFileKindEquipment, 0, "", 1},
        {"", kFileKindEquipment, 0, "", 0},
    };
    for (const Case& c : cases) {
        std::string path;
        size_t boxes = PlatShownMessageBoxes().size();
        EXPECT_EQ(Save(c.script, path, c.kind), c.result) << c.script;
        EXPECT_EQ(path, c.result ? folder + c.path : "") << c.script;
        ASSERT_EQ(PlatShownMessageBoxes().size() - boxes, c.boxes) << c.script;
        // The folder.eqp and a/b.eqp cases also show a box, but to refuse the name, so the replace
        // question is not expected there. Reading back() is valid because the assertion above has
        // proved that a box was shown.
        if (c.boxes && c.script.find("folder") == std::string::npos && c.script.find('/') == std::string::npos) {
            EXPECT_NE(PlatShownMessageBoxes().back().find(" already exists.\nDo you want to replace it?"),
                      std::string::npos);
        }
    }
    char after[4096];
    ASSERT_NE(getcwd(after, sizeof after), nullptr);
    EXPECT_STREQ(before, after);
}

TEST_F(FileDialogTest, SetFileExtensionChangesTheFileNamePartOnly) {
    // The cut is at the first dot after the last slash: a.b.eqp becomes a.txt, while the dot in
    // /my.data/ stays. A name without a dot, even an empty one, just gains the extension.
    const std::pair<const char*, const char*> cases[] = {{"equip97.eqp", "equip97.txt"},
                                                         {"/data/equip97.eqp", "/data/equip97.txt"},
                                                         {"/my.data/equip", "/my.data/equip.txt"},
                                                         {"a.b.eqp", "a.txt"},
                                                         {"", ".txt"}};
    for (auto [in, out] : cases)
        EXPECT_EQ(SetFileExtension(in, ".txt"), out) << in;
}

TEST_F(FileDialogTest, SelectionsReadMinusOneWhenNothingIsSelected) {
    Recorder r;
    int combo = 0, list = 0, after = 0;
    const DlgItem items[] = {{kDlgListBox, 5, 0, 0, 50, 40, ""}, {kDlgComboList, 6, 60, 0, 50, 14, ""}};
    const DlgTemplate tmpl = {503, "Lists", 120, 50, items, 2};
    // Both lists hold one row, so -1 means nothing selected rather than nothing to select.
    // Selecting row 0 then has to turn the combo's answer into 0.
    r.atInit = [&](DlgWindow* dlg) {
        DlgListAdd(dlg, 5, "a");
        DlgListAdd(dlg, 6, "b");
        list = GetListSelection(dlg, 5);
        combo = GetComboSelection(dlg, 6);
        DlgListSetSel(dlg, 6, 0);
        after = GetComboSelection(dlg, 6);
    };
    Run(tmpl, r, "");
    EXPECT_EQ(list, -1);
    EXPECT_EQ(combo, -1);
    EXPECT_EQ(after, 0);
}

} // namespace
