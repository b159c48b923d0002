// The save and load lists (modes 8 to 10) and the game menu (mode 11) that leads to them: a five-row list of the
// saved games of the save folder over the screen they were opened from, a typed name and description for a
// save, a double click to load; the scenario editor's scenario files in the same list.
#pragma once

#include <cstddef>
#include <cstdint>

struct FileListEntry;
struct Hotspot;

// The screen the game menu and the save and load lists return to when they are left.
extern int32_t gMenuReturnMode;

// ---- The lists ----
constexpr int32_t kSaveListRows = 5;
constexpr int32_t kSaveUpRow = 5, kSaveDownRow = 6, kSaveThumbRow = 7, kSaveTrackRow = 8, kSaveDescriptionRow = 9,
                  kSaveOkRow = 14, kSaveCancelRow = 15;
constexpr int32_t kNumSaveRows = 16;
constexpr int32_t kMaxSaveEntries = 500;
constexpr int32_t kSaveNameLength = 20;         // characters of a typed file name, without its extension
constexpr int32_t kSaveDescriptionLength = 200; // characters of a typed description
constexpr uint32_t kDoubleClickMs = 500;        // a second click on the same row within this loads it

// The list: while saving, entry 0 is the new-file entry and the files follow.
extern FileListEntry gSaveList[kMaxSaveEntries];
extern int32_t gNumSaveEntries;
extern int32_t gFirstSaveRow; // the entry shown in row 0
extern int32_t gSelectedSave; // -1 none

Hotspot* GetSaveListRows();
void ResetSaveListScreen();

// What the current list does: whether it saves, the kind of file (kSaveKind..., records/SavedGame.h) and the
// screen it goes back to when it is cancelled.
bool IsSaveListSaving();
int32_t GetSaveListKind();
int32_t GetSaveListReturnMode();
bool IsNewFileEntry(int32_t entry);

void EnterSaveLoadScreen();
void DrawSaveLoadScreen();
void CancelSaveLoadScreen();
// Lists the files of the kind (after the entries there unless afresh; a save list always starts afresh with the
// new-file entry), at most kMaxSaveEntries in all, sorted, each with its description.
void BuildSaveList(int32_t kind, bool afresh);
// By name without regard to letter case; the new-file entry stays first.
void SortSaveList();
void FreeSaveList();
void ScrollSaveListUp();
void ScrollSaveListDown();
void ClickSaveListRow();
void ClickSaveListTrack();
void DragSaveListThumb();
void ConfirmSaveList();
void EraseSaveListRow(int32_t row);
void DrawSaveListRow(int32_t row);

// A typed file name the list takes: a plain name (no folder, no "..", no control character) whose stem,
// without its extension, is not empty.
bool IsAcceptableSaveName(const char* name);
// Loads the entry as the list does on a double click; false (with a message) when it could not be loaded.
bool LoadSaveListEntry(int32_t entry);

// The scenario editor's files: the list of mode 10, and the save and load lists while the editor runs, show the
// scenarios of the user-scenario folder and write and read them through what the editor registers here at
// start-up (a full path in that folder). Without them the list writes and reads nothing. The scenario's
// description is the one of its settings screen: in the editor the list asks for the name only. Before a loaded
// scenario, or the game menu's way out, replaces the editor's unsaved work, confirmDiscard asks (true: go on;
// what names what would happen, "Load another scenario"); without it nothing is asked.
struct ScenarioFileHandlers {
    bool (*save)(const char* path);
    bool (*load)(const char* path);
    bool (*confirmDiscard)(const char* what) = nullptr;
};
void SetScenarioFileHandlers(const ScenarioFileHandlers& handlers);
// True when the editor holds no scenario work that would be lost, or its designer lets it go.
bool MayDiscardEditorWork(const char* what);

// ---- The game menu ----
constexpr int32_t kMenuQuitRow = 0, kMenuLoadRow = 1, kMenuSaveRow = 2, kMenuLeaveRow = 3, kMenuOkRow = 4,
                  kMenuCancelRow = 5;
constexpr int32_t kNumGameMenuRows = 6;

Hotspot* GetGameMenuRows();
void ResetGameMenu();
void EnterGameMenu();
// The menu over the screen below: its background piece, then its rows.
void DrawGameMenu();
void CancelGameMenu();
void ClickGameMenuChoice();
void ConfirmGameMenu();
void EraseGameMenuRow(int32_t row);
