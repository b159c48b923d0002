// The open and save file choosers: a dialog listing the files of one of the game's folders that match the
// chosen filter, with the name field, the filter combo and the folder combo.
#include "engine/FileDialog.h"

#include "engine/Dialog.h"
#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const FileKind kKinds[kNumFileKinds] = {
    {".MAP files", "*.map", "map", "Save Map File", "Open Map File"},
    {".SCN files", "*.scn", "scn", "Save Scenario File", "Open Scenario File"},
    {".EQP files", "*.eqp", "eqp", "Save Equipment File", "Open Equipment File"},
    {".TXT files", "*.txt", "txt", "Save Text File?", "Open Text File"},
    {".CAM files", "*.cam", "cam", "Save Campaign File", "Open Campaign File"},
};

struct Folder {
    const char* label;
    std::string path; // ends in '/'
};

struct Chooser {
    int32_t kind;
    bool save;
    std::vector<Folder> folders;
    int32_t folder = 0;
    int32_t filter = 0;
    std::string pattern; // a pattern typed into the name field, in place of the filter's
    std::string result;
};

std::vector<Folder> GameFolders() {
    const Folder all[] = {{"Game folder", gProgramFolder},
                          {"Scenarios and maps", gScenarioFolder},
                          {"User scenarios", gUserScenarioFolder},
                          {"Saved games", gSaveFolder}};
    std::vector<Folder> out;
    for (const Folder& f : all) {
        if (f.path.empty() || !PlatFolderExists(f.path)) continue;
        bool seen = false;
        for (const Folder& o : out)
            seen = seen || o.path == f.path;
        if (!seen) out.push_back(f);
    }
    return out;
}

std::string Trimmed(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

bool HasExtension(const std::string& name) {
    return name.find('.') != std::string::npos;
}

void ListFolder(DlgWindow* dlg, const Chooser& c) {
    DlgListReset(dlg, kFileList);
    if (c.folders.empty()) return;
    const std::string pattern = c.pattern.empty() ? kKinds[c.filter].pattern : c.pattern;
    for (const PlatFindEntry& e : PlatListFolder(c.folders[c.folder].path, pattern))
        if (!e.isFolder) DlgListAdd(dlg, kFileList, e.name.c_str());
}

// The typed name as the chooser takes it: the full path into c.result, or a message and false.
bool TakeName(DlgWindow* dlg, Chooser& c, const std::string& typed) {
    const FileKind& kind = kKinds[c.kind - 1];
    const char* title = c.save ? kind.saveTitle : kind.openTitle;
    std::string name = Trimmed(typed);
    if (name.empty() || c.folders.empty()) return false;
    if (!IsPlainFileName(name.c_str(), name.size() + 1)) {
        std::string text =
            name + "\nA file name cannot hold a folder: type the name alone and choose the folder under Look in.";
        PlatMessageBox(text.c_str(), title, MB_OK);
        return false;
    }
    if (name.find_first_of("*?") != std::string::npos) {
        // A pattern lists what matches it.
        c.pattern = name;
        ListFolder(dlg, c);
        SetDlgItemText(dlg, kFileNameEdit, "");
        return false;
    }
    const std::string& folder = c.folders[c.folder].path;
    if (c.save) {
        if (!HasExtension(name)) name += std::string(".") + kind.extension;
        std::string path = PlatResolveCase(folder + name);
        if (PlatFolderExists(path)) {
            std::string text = name + "\nThis is a folder: choose another name.";
            PlatMessageBox(text.c_str(), title, MB_OK);
            return false;
        }
        if (PlatFileExists(path)) {
            // Nothing is written over a file the user did not agree to replace; No goes back to the name.
            std::string text = path.substr(folder.size()) + " already exists.\nDo you want to replace it?";
            if (PlatMessageBox(text.c_str(), title, MB_YESNO) != IDYES) return false;
        }
        c.result = path;
        return true;
    }
    std::string path = PlatResolveCase(folder + name);
    if ((!PlatFileExists(path) || PlatFolderExists(path)) && !HasExtension(name))
        path = PlatResolveCase(folder + name + "." + kind.extension);
    if (!PlatFileExists(path) || PlatFolderExists(path)) {
        std::string text = name + "\nFile not found.\nCheck the file name and the folder.";
        PlatMessageBox(text.c_str(), title, MB_OK);
        return false;
    }
    c.result = path;
    return true;
}

bool ChooserProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    auto* c = static_cast<Chooser*>(GetDialogUser(dlg));
    if (message == WM_INITDIALOG) {
        for (const Folder& f : c->folders) {
            std::string label = std::string(f.label) + "  (" + f.path + ")";
            DlgListAdd(dlg, kFileFolderCombo, label.c_str());
        }
        DlgListSetSel(dlg, kFileFolderCombo, c->folder);
        for (const FileKind& k : kKinds) {
            std::string label = std::string(k.label) + " (" + k.pattern + ")";
            DlgListAdd(dlg, kFileTypeCombo, label.c_str());
        }
        DlgListSetSel(dlg, kFileTypeCombo, c->filter);
        ListFolder(dlg, *c);
        SetDlgFocus(dlg, kFileNameEdit);
        return false;
    }
    if (message != WM_COMMAND) return false;
    int id = LowWord(wParam), code = HighWord(wParam);
    switch (id) {
    case IDOK:
        if (TakeName(dlg, *c, GetDlgItemText(dlg, kFileNameEdit)))
            EndDialog(dlg, IDOK);
        else
            SetDlgFocus(dlg, kFileNameEdit);
        return true;
    case IDCANCEL:
        EndDialog(dlg, IDCANCEL);
        return true;
    case kFileList: {
        int32_t row = DlgListGetSel(dlg, kFileList);
        if (row < 0) return true;
        std::string name = DlgListGetText(dlg, kFileList, row);
        if (code == kDlgSelChange) SetDlgItemText(dlg, kFileNameEdit, name.c_str());
        if (code == kDlgDblClick && TakeName(dlg, *c, name)) EndDialog(dlg, IDOK);
        return true;
    }
    case kFileFolderCombo:
    case kFileTypeCombo:
        if (code != kDlgSelChange) return true;
        if (id == kFileFolderCombo)
            c->folder = std::max(0, DlgListGetSel(dlg, kFileFolderCombo));
        else {
            c->filter = std::max(0, DlgListGetSel(dlg, kFileTypeCombo));
            c->pattern.clear();
        }
        ListFolder(dlg, *c);
        return true;
    default:
        return false;
    }
}

int32_t RunChooser(std::string& path, int32_t kind, bool save, const char* onlyFolder) {
    path.clear();
    const FileKind* k = GetFileKind(kind);
    if (!k) return 0;
    Chooser c;
    c.kind = kind;
    c.save = save;
    c.folders = GameFolders();
    if (onlyFolder) {
        std::vector<Folder> one;
        for (const Folder& f : c.folders)
            if (f.path == onlyFolder) one.push_back(f);
        if (one.empty()) {
            Logf("the chooser has no folder %s \n", onlyFolder);
            return 0;
        }
        c.folders = one;
    }
    c.filter = kind - 1;
    const DlgItem items[] = {
        {kDlgStatic, -1, 8, 9, 74, 12, "Look &in:"},
        {kDlgComboList, kFileFolderCombo, 84, 8, 300, 14, "", 0, 0, 6},
        {kDlgListBox, kFileList, 8, 28, 376, 136, "", 0},
        {kDlgStatic, -1, 8, 173, 74, 12, "File &name:"},
        {kDlgEdit, kFileNameEdit, 84, 172, 220, 14, "", 0, 255},
        {kDlgStatic, -1, 8, 195, 74, 12, "Files of &type:"},
        {kDlgComboList, kFileTypeCombo, 84, 194, 220, 14, "", 0, 0, 5},
        {kDlgButton, IDOK, 314, 171, 70, 16, save ? "&Save" : "&Open", kDlgDefault},
        {kDlgButton, IDCANCEL, 314, 193, 70, 16, "Cancel"},
    };
    const DlgTemplate tmpl{save ? kSaveFileDialog : kOpenFileDialog,
                           save ? k->saveTitle : k->openTitle,
                           392,
                           216,
                           items,
                           sizeof items / sizeof items[0]};
    if (RunDialog(tmpl, ChooserProc, &c) != IDOK) return 0;
    path = c.result;
    return path.empty() ? 0 : 1;
}

} // namespace

const FileKind* GetFileKind(int32_t kind) {
    return kind >= 1 && kind <= kNumFileKinds ? &kKinds[kind - 1] : nullptr;
}

int32_t ChooseOpenFile(void*, std::string& path, int32_t kind) {
    FlipToGdiSurface();
    return RunChooser(path, kind, false, nullptr);
}

int32_t ChooseSaveFile(void*, std::string& path, int32_t kind) {
    return RunChooser(path, kind, true, nullptr);
}

int32_t ChooseOpenFileIn(const char* folder, std::string& path, int32_t kind) {
    FlipToGdiSurface();
    return RunChooser(path, kind, false, folder ? folder : "");
}

int32_t ChooseSaveFileIn(const char* folder, std::string& path, int32_t kind) {
    return RunChooser(path, kind, true, folder ? folder : "");
}

std::string SetFileExtension(const std::string& name, const char* extension) {
    size_t part = name.find_last_of("/\\");
    size_t dot = name.find('.', part == std::string::npos ? 0 : part + 1);
    return (dot == std::string::npos ? name : name.substr(0, dot)) + (extension ? extension : "");
}

int32_t GetComboSelection(const DlgWindow* dialog, int32_t id) {
    return DlgListGetSel(dialog, id);
}

int16_t GetListSelection(const DlgWindow* dialog, int32_t id) {
    return static_cast<int16_t>(DlgListGetSel(dialog, id));
}
