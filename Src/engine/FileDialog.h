// The open and save file choosers by file kind, over the game's own folders, and the small helpers that go
// with them. They are dialogs of the game's own (engine/Dialog.h): the editors, the map file save and the
// campaign compiler call them.
#pragma once

#include <cstdint>
#include <string>

struct DlgWindow;

constexpr int32_t kFileKindMap = 1, kFileKindScenario = 2, kFileKindEquipment = 3, kFileKindText = 4,
                  kFileKindCampaign = 5;
constexpr int32_t kNumFileKinds = 5;
// The dialogs' resource numbers and control ids, for scripts and tests.
constexpr int16_t kOpenFileDialog = 900, kSaveFileDialog = 901;
constexpr int16_t kFileFolderCombo = 10, kFileList = 11, kFileNameEdit = 12, kFileTypeCombo = 13;

// The file chooser of a kind: the filter pair it preselects, its titles and its default extension.
struct FileKind {
    const char* label;     // ".EQP files"
    const char* pattern;   // "*.eqp"
    const char* extension; // "eqp", given to a name typed without one in the save chooser (the open chooser
                           // finds a file whatever the case of its name)
    const char* saveTitle;
    const char* openTitle;
};
// Kinds 1..5; null for any other.
const FileKind* GetFileKind(int32_t kind);

// Nonzero when the user chose a file: path then holds the folder and the name. Zero when the chooser was
// cancelled (or could not run): path is then empty. The chooser lists the game's folders only (the program
// folder first, then the scenario, user-scenario and saved-game folders), takes a plain file name only, and
// never changes the process's current folder. The open chooser takes only a file that exists; the save
// chooser gives a name without an extension the kind's, and asks before it names a file that exists (No goes
// back to the name).
int32_t ChooseOpenFile(void* owner, std::string& path, int32_t kind);
int32_t ChooseSaveFile(void* owner, std::string& path, int32_t kind);
// The open chooser over one folder only (a path ending in '/'), for files the game reads from that folder alone.
int32_t ChooseOpenFileIn(const char* folder, std::string& path, int32_t kind);
// The save chooser over one folder only (a path ending in '/'), for files the game reads from that folder alone.
int32_t ChooseSaveFileIn(const char* folder, std::string& path, int32_t kind);

// The name with the extension from the first dot of its file-name part on replaced by the given one, or the
// extension appended when that part has no dot ("equip97.eqp" -> "equip97.txt").
std::string SetFileExtension(const std::string& name, const char* extension);

// The selected row of a combo or list of a dialog, -1 when none.
int32_t GetComboSelection(const DlgWindow* dialog, int32_t id);
int16_t GetListSelection(const DlgWindow* dialog, int32_t id);
