// The save and load lists: the list of files, its rows, the name and description typed for a save, and what
// saving and loading lead to.
#include "screens/SaveList.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/SavedGame.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "screens/MapDraw.h"
#include "screens/Start.h"
#include "screens/MapScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

// Runs one five-row list in two roles, saving and loading, over one table of hotspots and one
// array of file entries. EnterSaveLoadScreen settles the role, the kind of file and the way back;
// BuildSaveList then fills gSaveList, and the rows show the part of it that starts at
// gFirstSaveRow. A click or the OK row leads to OverwriteEntry, SaveUnderTypedName or
// LoadSaveListEntry. The typed saves run the line editor inside the click handler, so the handler
// returns once the typing is over. The entries own their strings and are freed before the mode
// changes, so whatever is needed later is copied first.
int32_t gMenuReturnMode = kModeMap;
FileListEntry gSaveList[kMaxSaveEntries];
int32_t gNumSaveEntries = 0;
int32_t gFirstSaveRow = 0;
int32_t gSelectedSave = -1;

namespace {

// Where the list's picture stands: frame 0 of "loadsave.shp" is the panel, placed at (137, 58).
constexpr int32_t kPanelFrame = 0, kPanelX = 137, kPanelY = 58;
constexpr int32_t kTitleBox = 181, kDescriptionBox = 184;
// The same heights as the track row in kRowsAtStart, 129 to 195: the thumb is reckoned from these
// and clicks are caught by that row, so the two have to change together.
constexpr int32_t kTrackTop = 129, kTrackBottom = 195;
constexpr uint8_t kShadow = 15, kSelectedColour = 109, kFolderColour = 232;
// Measured from the row's upper left corner. DrawSaveListRow and ShowTypedName both use them, so a
// name being typed stands exactly where the listed one stood.
constexpr int32_t kRowTextX = 12, kRowTextY = 8;
// Interface texts.
constexpr int32_t kTextSaveGame = 227, kTextLoadGame = 228, kTextSaveScenario = 115, kTextLoadScenario = 424,
                  kTextTypeDescription = 412, kTextSaved = 232, kTextNoDescription = 234, kTextNewFile = 258;
// BuildSaveList sets this byte to 0 for the files it lists, which keeps a file at entry 0 of a
// load list from passing for the new-file entry.
constexpr uint8_t kNewFileMark = 1; // the caller byte of the new-file entry

#define SAVE_ROW(flags, l, t, r, b, shape, click, hover)                                                               \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, -1, 0, EraseSaveListRow, DrawSaveListRow, click, nullptr,     \
            hover                                                                                                      \
    }
// Rows are 23 pixels high from 103 down: row 0 spans 103 to 126 and row 4 spans 195 to 218.
#define LIST_ROW(k)                                                                                                    \
    SAVE_ROW(0x1805, 160, static_cast<int16_t>(103 + 23 * (k)), 460, static_cast<int16_t>(126 + 23 * (k)), 197,        \
             ClickSaveListRow, nullptr)

// The order is bound to the kSave...Row constants of the header: five list rows, then up 5, down
// 6, thumb 7, track 8, the description box 9, OK 14 and Cancel 15. The list rows have to come
// first, because a row's index is added straight to gFirstSaveRow to find its entry. The kHotEnd
// row closes the table and is not counted in kNumSaveRows.
const Hotspot kRowsAtStart[kNumSaveRows + 1] = {
    LIST_ROW(0),
    LIST_ROW(1),
    LIST_ROW(2),
    LIST_ROW(3),
    LIST_ROW(4),
    SAVE_ROW(0x5005, 461, 104, 485, 128, 224, ScrollSaveListUp, nullptr),
    SAVE_ROW(0x5005, 461, 196, 485, 220, 225, ScrollSaveListDown, nullptr),
    SAVE_ROW(0x0205, 461, 129, 485, 153, 226, nullptr, DragSaveListThumb),
    SAVE_ROW(0x0001, 461, 129, 485, 195, -1, ClickSaveListTrack, DragSaveListThumb),
    SAVE_ROW(0x0000, 172, 243, 447, 346, -1, nullptr, nullptr),
    // The description's scroll bar is drawn, and does nothing: a description fits its box.
    SAVE_ROW(0x1004, 461, 231, 485, 255, 224, nullptr, nullptr),
    SAVE_ROW(0x1004, 461, 340, 485, 364, 225, nullptr, nullptr),
    SAVE_ROW(0x1004, 461, 255, 485, 279, 226, nullptr, nullptr),
    SAVE_ROW(0x0000, 461, 255, 485, 279, -1, nullptr, nullptr),
    SAVE_ROW(0x1005, 160, 376, 184, 400, 63, ConfirmSaveList, nullptr),
    SAVE_ROW(0x1005, 198, 376, 222, 400, 228, CancelSaveLoadScreen, nullptr),
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef LIST_ROW
#undef SAVE_ROW

// The working copy of kRowsAtStart: its flags change as rows are enabled, shown and marked, and
// ResetSaveListScreen copies the first contents back.
Hotspot gSaveRows[kNumSaveRows + 1];

// The list being shown.
bool gSaving = false;
// Chooses the folder, the extension and the way a file is written or read. It stays kSaveKindGame
// for a load list that also holds campaign saves; their paths still come out right because both
// kinds lie in the same folder.
int32_t gKind = kSaveKindGame;
int32_t gReturnMode = kModeMap;
// Also the caption of the message boxes. TypeDescription puts another title up while the
// description is typed and returns to this one.
int32_t gTitleText = kTextSaveGame;
// The last click on a list row: when, and on which entry.
uint32_t gLastRowClickMs = 0;
// Set to -1 on entering the list, so a click left over from an earlier visit can't make the first
// click of this one a double click.
int32_t gLastClickedEntry = -1;
ScenarioFileHandlers gScenarioFiles = {nullptr, nullptr, nullptr};

// The comma expression runs the reset while static objects are initialised, so the rows are filled
// before the list is first entered. Nothing reads the constant itself.
[[maybe_unused]] const bool kRowsReady = (ResetSaveListScreen(), true);

const ShapeTable* Panel() {
    return &gInterfaceShapes[kShapeLoadSave];
}

bool InEditor() {
    return gEditorMode != 0;
}

// Games, campaigns and play-by-mail turns share one folder and are told apart by extension alone.
// The name is appended directly, so the folder text has to end with its separator.
const char* FolderOfKind(int32_t kind) {
    return kind == kSaveKindScenario ? gUserScenarioFolder : gSaveFolder;
}

// False when the path would not fit (nothing that long is listed or typed).
bool MakeEntryPath(const char* name, char* out) {
    // snprintf returns the length the whole path needs, even when it cuts it. A result equal to
    // kPathSize is refused too, as the closing zero would have no room.
    const int n = std::snprintf(out, kPathSize, "%s%s", FolderOfKind(gKind), name);
    return n > 0 && n < kPathSize;
}

// The name is tested as well as the range because EntryLabel and others build a std::string from
// it, which must not be done from a null pointer.
bool ValidEntry(int32_t entry) {
    return entry >= 0 && entry < gNumSaveEntries && gSaveList[entry].name;
}

bool IsFolderEntry(int32_t entry) {
    return ValidEntry(entry) && (gSaveList[entry].attributes & kFileAttributeFolder);
}

// Changes the flag and draws nothing; the caller redraws the row.
void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gSaveRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

// The entry's name as a row shows it: without its extension, a folder's in full.
std::string EntryLabel(int32_t entry) {
    std::string name = gSaveList[entry].name;
    if (!IsFolderEntry(entry) && !IsNewFileEntry(entry)) {
        // Cuts at the last dot, so "one.two.ext" is shown as "one.two". The new-file entry is left
        // whole because its name is an interface text and a dot in it starts no extension.
        size_t dot = name.rfind('.');
        if (dot != std::string::npos) name.resize(dot);
    }
    return name;
}

ScrollBar ListBar() {
    ScrollBar bar{kSaveThumbRow, kTrackTop, kTrackBottom, gNumSaveEntries, kSaveListRows, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

void ClampFirstRow() {
    // With 12 entries the last first row is 7. With 3 entries the difference is -2, and std::max
    // lifts it to 0: std::clamp is undefined when its upper bound lies under its lower one.
    gFirstSaveRow = std::clamp(gFirstSaveRow, 0, std::max(0, gNumSaveEntries - kSaveListRows));
}

// The list rows as the entries stand: rows past the last entry disabled and hidden, the selected entry's row
// marked; each drawn.
void RefreshListRows() {
    for (int32_t row = 0; row < kSaveListRows; ++row) {
        const int32_t entry = gFirstSaveRow + row;
        const bool shown = entry < gNumSaveEntries;
        EnableButtonInTable(gSaveRows, row, shown);
        SetRowFlag(row, kHotPicture, shown);
        SetRowFlag(row, kHotSelected, shown && entry == gSelectedSave);
        // A row without an entry is painted over with the panel, otherwise the plate and name of
        // an entry that was there before would stay on the screen.
        if (shown)
            DrawButton(gSaveRows, row);
        else
            EraseSaveListRow(row);
    }
}

void PlaceThumb() {
    ScrollBar bar = ListBar();
    SetScrollThumbFromRow(&bar, gFirstSaveRow);
}

void ShowTitle(int32_t text) {
    PrintInBox(kTitleBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, text));
}

// Leaves the box empty with nothing or the new-file entry selected, and shows a stock text for a
// file that has no description. The description is passed as an argument to "%s" and not as the
// format, so a percent sign in it is printed as it stands.
void ShowDescription() {
    const char* text = "";
    if (ValidEntry(gSelectedSave) && !IsNewFileEntry(gSelectedSave)) {
        const char* d = gSaveList[gSelectedSave].text;
        text = d && d[0] ? d : GetText(kTextGui, kTextNoDescription);
    }
    PrintInBox(kDescriptionBox, kShadow, kDefaultTextColour, "%s", text);
}

void EnableOkAndCancel() {
    EnableButtonInTable(gSaveRows, kSaveOkRow, true);
    EnableButtonInTable(gSaveRows, kSaveCancelRow, true);
}

// Keeps OK, the marked row and the description in step with the selection. The index is stored
// first because the redraws below read it. Select(-1) clears the choice: OK goes dead, no row is
// marked and the box is emptied.
void Select(int32_t entry) {
    gSelectedSave = entry;
    EnableButtonInTable(gSaveRows, kSaveOkRow, ValidEntry(entry));
    DrawButton(gSaveRows, kSaveOkRow);
    RefreshListRows();
    ShowDescription();
}

// A screen the list may stand over: not a list, the menu or a modal piece.
bool IsScreenBelow(int32_t mode) {
    // Relies on the numbering of the modes: whatever lies from kModeSaveList to kModePopup is
    // excluded as one range, so a screen given a number in between would not be drawn under the
    // list.
    return mode >= 1 && mode <= kNumModes && !(mode >= kModeSaveList && mode <= kModePopup) && mode != kModeTimedWait &&
           mode != kModeYesNo && mode != kModeLineEdit && mode != kModeHelpBox;
}

bool IsMapMode(int32_t mode) {
    return mode == kModeLanding || mode == kModeMap || mode == kModeMapEnded;
}

// Entry pointers are dead after this call, so callers copy a name or path beforehand.
void Leave(int32_t mode) {
    FreeSaveList();
    SetGameMode(mode, true);
}

// ---- Saving ----

bool WriteFile(const char* path) {
    if (gKind == kSaveKindScenario) {
        if (gScenarioFiles.save) return gScenarioFiles.save(path);
        Logf("save list : no scenario editor to save %s \n", path);
        return false;
    }
    // The kind goes in as two flags, campaign and play-by-mail; an ordinary game sets neither.
    return SaveGameToFile(path, gKind == kSaveKindCampaign, gKind == kSaveKindEmail, true);
}

// Clears the whole buffer and copies at most one byte less than its size, so the text is always
// terminated and nothing of a longer earlier one remains. A null text leaves it empty. The source
// must not be gSaveDescription itself, which is wiped before the copy.
void KeepDescription(const char* text) {
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    if (text) std::memcpy(gSaveDescription, text, strnlen(text, kSaveDescriptionSize - 1));
}

// After a save that succeeded: the notice over the screen the list goes back to.
void AnnounceSaved(const char* fileName, int32_t mode) {
    // The list goes first and the mode changes next, so that the notice stands over the new
    // screen. fileName therefore has to be the caller's own copy and not an entry's name.
    FreeSaveList();
    SetGameMode(mode, true);
    char notice[kYesNoTextSize + 1];
    std::snprintf(notice, sizeof notice, "%s %s", fileName, GetText(kTextGui, kTextSaved));
    RunYesNoBox(notice, kYesNoMessage);
    RedrawAll(true);
}

// The screen after a save: the editor's map, the start screen once a play-by-mail turn is saved, or the menu's.
int32_t ModeAfterSave() {
    // A finished save goes back by gMenuReturnMode while a cancelled list goes back by
    // gReturnMode; the two may differ when the list was not opened from the game menu.
    if (InEditor()) return kModeScenarioEditorMap;
    return gEmailGame ? kModeStart : gMenuReturnMode;
}

// Saving over the selected entry, with its own description, as it is.
void OverwriteEntry(int32_t entry) {
    char path[kPathSize];
    if (!MakeEntryPath(gSaveList[entry].name, path)) return;
    // Has to come before WriteFile, which has no parameter for the description.
    KeepDescription(gSaveList[entry].text);
    if (!WriteFile(path)) {
        RedrawAll(true);
        return;
    }
    // Copied because AnnounceSaved frees the list before it prints the name.
    std::string name = gSaveList[entry].name;
    AnnounceSaved(name.c_str(), ModeAfterSave());
}

// The name on the chosen entry's row: while it is typed with its cursor, then as it was typed.
void ShowTypedName(const char* text, bool typing) {
    // An entry scrolled out of view has no row to type on and nothing is drawn, which is why
    // ConfirmSaveList calls BringIntoView first.
    const int32_t row = gSelectedSave - gFirstSaveRow;
    if (row < 0 || row >= kSaveListRows) return;
    const Hotspot& h = gSaveRows[row];
    // The plate without the entry's name: the typed one stands there.
    EraseSaveListRow(row);
    // A copy, because GetButtonShape takes the frame by address and the frame is used after the
    // call; the row's own shape number stays as it is. The pressed offset shows the row held down
    // while its name is typed.
    int16_t frame = h.shape;
    if (const ShapeTable* table = GetButtonShape(&frame))
        DrawShape(&gMainView, table, frame + gButtonPressedOffset, h.left, h.top);
    ShapeView field{&MainBuffer, h.left + kRowTextX, h.top + kRowTextY, h.right - 4, h.bottom - 4};
    SetFontColor(kSelectedColour);
    if (typing)
        DrawWrappedEditText(0, gFontColorTable, text ? text : "", &field);
    else
        DrawTextF(0, 0, &field, "%s", text ? text : "");
    // The font colour is shared by all drawing, so it is put back for whatever is drawn next.
    SetFontColor(kDefaultTextColour);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

void DrawNameField(const char* text) {
    ShowTypedName(text, true);
}

// Called by the line editor to show the current text. Printing an empty text first clears the box,
// so characters that were deleted do not stay visible.
void DrawDescriptionField(const char* text) {
    PrintInBox(kDescriptionBox, kShadow, kDefaultTextColour, "%s", "");
    const TextBox& b = gTextBoxes[kDescriptionBox];
    ShapeView field{&MainBuffer, b.left, b.top, b.right, b.bottom};
    SetFontColor(kDefaultTextColour);
    DrawWrappedEditText(0, gFontColorTable, text ? text : "", &field);
    AddDirtyRect(b.left, b.top, b.right + 1, b.bottom + 1);
}

// The row a held-back click fell on, or -1.
int32_t RowOfDeferredClick() {
    return ScanButtons(kScanHitTest, gMouseX, gMouseY) ? gActiveButton : -1;
}

// Normal goes on to the description, SameRow saves at once with the description the entry already
// has, and Abandoned means nothing is to be saved.
enum class NameEnd { Normal, SameRow, Abandoned };

// The line editor on the selected entry's row, until the name is finished or abandoned.
NameEnd TypeName(char* name) {
    const int32_t row = gSelectedSave - gFirstSaveRow;
    char text[kSaveNameLength + 1] = {};
    // An existing file starts the editor with its present name, so it can be kept or altered; the
    // new-file entry starts with an empty line.
    if (!IsNewFileEntry(gSelectedSave)) {
        std::snprintf(text, sizeof text, "%s", EntryLabel(gSelectedSave).c_str());
    }
    for (;;) {
        if (!EditTextField(kSaveNameLength, false, text, DrawNameField) || LineEditorEndedByQuit())
            return NameEnd::Abandoned;
        if (gLineEdit.cancelled) {
            ForgetDeferredClick();
            Select(-1);
            return NameEnd::Abandoned;
        }
        std::memset(name, 0, kSaveNameLength + 1);
        std::memcpy(name, gLineBuffer, strnlen(gLineBuffer, kSaveNameLength));
        if (!HasDeferredClick()) return NameEnd::Normal;
        const int32_t hit = RowOfDeferredClick();
        // The click is handed on, so the Cancel row handles it in the usual way. The caller has to
        // return without touching the list, which that click closes.
        if (hit == kSaveCancelRow) {
            DeliverDeferredClick();
            return NameEnd::Abandoned;
        }
        ForgetDeferredClick();
        if (hit == row) return NameEnd::SameRow;
        if (hit == kSaveOkRow) return NameEnd::Normal;
        // A click on another list row merely ends the typing. It has been forgotten by now, so
        // that row is not selected, and the redraw removes the edit line.
        if (hit >= 0 && hit < kSaveListRows) {
            RefreshListRows();
            return NameEnd::Abandoned;
        }
        // Any other click: the editor opens again with what was typed.
        std::memcpy(text, gLineBuffer, sizeof text - 1);
    }
}

// The description editor on the description box; false when it was abandoned.
bool TypeDescription(const char* initial) {
    ShowTitle(kTextTypeDescription);
    char text[kSaveDescriptionLength + 1] = {};
    if (initial) std::memcpy(text, initial, strnlen(initial, kSaveDescriptionLength));
    if (!EditTextField(kSaveDescriptionLength, false, text, DrawDescriptionField) || LineEditorEndedByQuit())
        return false;
    // Put back before the outcome is looked at, so both a cancelled and a finished description
    // leave the list under its own title.
    ShowTitle(gTitleText);
    if (gLineEdit.cancelled) {
        ForgetDeferredClick();
        Select(-1);
        return false;
    }
    // Cancel is the one row that matters here: a click anywhere else finishes the description as
    // typed.
    if (HasDeferredClick() && RowOfDeferredClick() == kSaveCancelRow) {
        DeliverDeferredClick();
        return false;
    }
    ForgetDeferredClick();
    KeepDescription(gLineBuffer);
    return true;
}

// Takes off spaces at both ends and keeps those inside: in "  north west " the first letter is at
// 2 and the last at 11, which gives the 10 characters "north west". A text of nothing but spaces
// gives an empty string.
std::string Trimmed(const char* s) {
    std::string t = s;
    size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    return a == std::string::npos ? std::string() : t.substr(a, b - a + 1);
}

void RefuseName(const std::string& typed) {
    std::string text = typed + "\nThis name cannot be used: a saved game's name may not hold a folder, \"..\", ':' or "
                               "control characters. Nothing was saved.";
    PlatMessageBox(text.c_str(), GetText(kTextGui, gTitleText), MB_OK);
    RedrawAll(true);
}

// The whole save of a typed name: the name, then (unless it was finished on its own row) the description, then
// the file. A renamed save's old file goes only once the new one is written.
void SaveUnderTypedName() {
    // Noted before the typing, since a cancelled editor sets gSelectedSave to -1.
    const int32_t entry = gSelectedSave;
    char typed[kSaveNameLength + 1] = {};
    const NameEnd end = TypeName(typed);
    if (end == NameEnd::Abandoned) return;
    const std::string name = Trimmed(typed);
    if (name.empty()) {
        RefreshListRows();
        return;
    }
    if (!IsAcceptableSaveName(name.c_str())) {
        RefuseName(name);
        return;
    }
    char stem[kSaveNameLength + 1];
    std::snprintf(stem, sizeof stem, "%s", name.c_str());
    // An extension that was typed gives way to the one of the kind, so the file name doesn't end
    // up with two.
    StripExtension(stem);
    char fileName[kSaveNameLength + 16];
    std::snprintf(fileName, sizeof fileName, "%s%s", stem, kSaveExtensions[gKind]);

    const bool fresh = IsNewFileEntry(entry);
    const std::string oldName = fresh ? std::string() : gSaveList[entry].name;
    // Points into the entry, which is good as long as the list isn't freed; it is used before the
    // file is written. A null pointer stands for a new file and gives an empty description.
    const char* oldDescription = fresh ? nullptr : gSaveList[entry].text;
    // A scenario's description is typed on its settings screen, and is longer than the list's.
    if (end == NameEnd::SameRow || gKind == kSaveKindScenario) {
        KeepDescription(oldDescription);
    } else {
        ShowTypedName(name.c_str(), false);
        if (!TypeDescription(oldDescription)) return;
    }

    char path[kPathSize];
    if (!MakeEntryPath(fileName, path)) return;
    // On failure the list stays open with its entries, and the old file of a renamed save has not
    // been touched yet.
    if (!WriteFile(path)) {
        EnableOkAndCancel();
        RedrawAll(true);
        return;
    }
    // The entry's old file under another name goes now; a name that differs in letter case only is the same file.
    if (!fresh && !IsFolderEntry(entry) && strcasecmp(oldName.c_str(), fileName) != 0) {
        char oldPath[kPathSize];
        // A failed deletion is logged and no more: the new save is already written, and the old
        // file merely stays beside it.
        if (MakeEntryPath(oldName.c_str(), oldPath) && !PlatDeleteFile(oldPath))
            Logf("save list : could not delete %s \n", oldPath);
    }
    EnableOkAndCancel();
    AnnounceSaved(fileName, ModeAfterSave());
}

// Shows the entry's row so that the line editor can open on it.
void BringIntoView(int32_t entry) {
    // Scrolls no further than needed: with rows 2 to 6 in view, entry 9 makes the first row 9 - 5
    // + 1 = 5 and appears at the bottom.
    if (entry < gFirstSaveRow)
        gFirstSaveRow = entry;
    else if (entry >= gFirstSaveRow + kSaveListRows)
        gFirstSaveRow = entry - kSaveListRows + 1;
    ClampFirstRow();
    PlaceThumb();
    RefreshListRows();
}

// ---- Loading ----

void ReportLoadFailure(const char* name) {
    std::string text = std::string(name) +
                       (gLoadGameError == kLoadErrorReplayNotWritten
                            ? "\nThis game could not be loaded: its replay could not be written to the program "
                              "folder (the disk may be full, or the folder not writable). "
                            : "\nThis file could not be loaded: it is not a saved game or it is damaged. ") +
                       "The game goes on as it was.";
    PlatMessageBox(text.c_str(), GetText(kTextGui, gTitleText), MB_OK);
    RedrawAll(true);
}

// A play-by-mail turn: the player whose turn it is confirms his address on the start screen before the turn
// passes to him.
void TakeEmailTurn() {
    const int32_t next = FindNextEmailPlayer();
    SetGameMode(kModeStart, true);
    gEmailGame = 1;
    if (!CheckEmailAddress(next)) {
        gEmailGame = 0;
        return;
    }
    // A result of -1 is taken as no player left in this turn, and a new turn begins.
    if (NextPlayer(0) == -1) NewTurn(1, 0);
}

void RebuildForEntry() {
    // A load list of ordinary games holds campaign saves too: the first call clears the list and
    // the second adds to it. This can't be done while saving, when BuildSaveList clears the list
    // on each call.
    if (gKind == kSaveKindGame && !gSaving) {
        BuildSaveList(kSaveKindGame, true);
        BuildSaveList(kSaveKindCampaign, false);
    } else {
        BuildSaveList(gKind, true);
    }
}

} // namespace

void ResetSaveListScreen() {
    std::memcpy(gSaveRows, kRowsAtStart, sizeof gSaveRows);
    FreeSaveList();
    gFirstSaveRow = 0;
    gSelectedSave = -1;
    gSaving = false;
    gKind = kSaveKindGame;
    gReturnMode = kModeMap;
    gTitleText = kTextSaveGame;
    gLastRowClickMs = 0;
    gLastClickedEntry = -1;
    gMenuReturnMode = kModeMap;
}

Hotspot* GetSaveListRows() {
    return gSaveRows;
}

bool IsSaveListSaving() {
    return gSaving;
}
int32_t GetSaveListKind() {
    return gKind;
}
int32_t GetSaveListReturnMode() {
    return gReturnMode;
}

// Tests the mark as well as the index: entry 0 of a load list is an ordinary file. ValidEntry
// covers the empty list.
bool IsNewFileEntry(int32_t entry) {
    return entry == 0 && ValidEntry(0) && gSaveList[0].callerByte == kNewFileMark;
}

void SetScenarioFileHandlers(const ScenarioFileHandlers& handlers) {
    gScenarioFiles = handlers;
}

bool MayDiscardEditorWork(const char* what) {
    return !gScenarioFiles.confirmDiscard || gScenarioFiles.confirmDiscard(what);
}

void EnterSaveLoadScreen() {
    SetHotspotList(gSaveRows);
    const int32_t from = gPreviousMode;
    // The name editor and the notice boxes are modes of their own, so the list is entered again
    // when they close. Its kind, selection and position must survive that, or a save would lose
    // its entry halfway.
    if (from == kModeTimedWait || from == kModeYesNo || from == kModeLineEdit) return;
    if (from == kModeHelpBox) {
        RebuildForEntry();
        return;
    }
    if (from == kModeGameMenu)
        gReturnMode = InEditor() ? kModeScenarioEditorMap : gMenuReturnMode;
    else
        gReturnMode = from;
    // Decided by the mode alone: each mode but kModeLoadList that enters here gets a save list,
    // with its new-file entry.
    gSaving = gGameMode != kModeLoadList;
    // The order settles overlaps: the editor comes before everything, and play-by-mail before a
    // campaign. The campaign kind is for saving, since a load list shows campaigns together with
    // ordinary games.
    if (InEditor() || gGameMode == kModeEditorFiles)
        gKind = kSaveKindScenario;
    else if (gEmailGame)
        gKind = kSaveKindEmail;
    else if (gSaving && gInCampaign)
        gKind = kSaveKindCampaign;
    else
        gKind = kSaveKindGame;
    if (gKind == kSaveKindScenario)
        gTitleText = gSaving ? kTextSaveScenario : kTextLoadScenario;
    else
        gTitleText = gSaving ? kTextSaveGame : kTextLoadGame;

    // Needs gSaving and gKind as set above: they decide whether there is a new-file entry and
    // which files are listed.
    RebuildForEntry();
    gSelectedSave = -1;
    gLastClickedEntry = -1;
    EnableButtonInTable(gSaveRows, kSaveCancelRow, true);
    EnableButtonInTable(gSaveRows, kSaveOkRow, false);
    std::memset(gSaveDescription, 0, sizeof gSaveDescription);
    gFirstSaveRow = 0;
    for (int32_t row = 0; row < kSaveListRows; ++row)
        SetRowFlag(row, kHotSelected, false);
    RefreshListRows();
    PlaceThumb();
}

void DrawSaveLoadScreen() {
    if (!gRedrawBackground) return;
    // The list stands over the screen it was opened from.
    if (IsScreenBelow(gReturnMode)) {
        DrawScreenOfMode(gReturnMode);
        if (IsMapMode(gReturnMode)) DrawMapButtonsUnderBox();
    }
    gRedrawBackground = 1; // the screen below took the flag
    // If the panel can't be drawn the redraw flag stays set, so the next call tries again.
    if (!DrawShape(&gMainView, Panel(), kPanelFrame, kPanelX, kPanelY)) return;
    gRedrawBackground = 0;
    DrawButtons(gSaveRows);
    ShowTitle(gTitleText);
    ShowDescription();
}

void CancelSaveLoadScreen() {
    Leave(InEditor() ? kModeScenarioEditorMap : gReturnMode);
}

void FreeSaveList() {
    FreeFileList(gSaveList, kMaxSaveEntries);
    // Emptying the entries leaves no stale pointers behind, so the list may be freed again, as
    // happens when it is rebuilt after being left.
    for (FileListEntry& e : gSaveList)
        e = FileListEntry{};
    gNumSaveEntries = 0;
}

void BuildSaveList(int32_t kind, bool afresh) {
    // The kind is an index into kSaveExtensions below.
    if (kind < 0 || kind >= kNumSaveKinds) return;
    if (afresh || gSaving) {
        FreeSaveList();
        if (gSaving) {
            const char* label = GetText(kTextGui, kTextNewFile);
            size_t n = std::strlen(label);
            FileListEntry& e = gSaveList[0];
            // Allocated because FreeFileList releases this entry along with the listed ones. If
            // the allocation fails the list simply begins with the files.
            e.name = static_cast<char*>(std::malloc(n + 1));
            if (e.name) {
                std::memcpy(e.name, label, n + 1);
                e.callerByte = kNewFileMark;
                gNumSaveEntries = 1;
            }
        }
    }
    const int32_t first = gNumSaveEntries;
    const std::string pattern = std::string("*") + kSaveExtensions[kind];
    const char* folder = FolderOfKind(kind);
    // ListFiles gets the room that is left, 499 entries after a new-file entry, and its result is
    // added to the count.
    gNumSaveEntries += ListFiles(gSaveList + first, kMaxSaveEntries - first, folder, pattern.c_str(), false);
    // Reading a saved game's description leaves it in gSaveDescription: the one being typed stays.
    char typing[kSaveDescriptionSize];
    std::memcpy(typing, gSaveDescription, sizeof typing);
    for (int32_t i = first; i < gNumSaveEntries; ++i) {
        FileListEntry& e = gSaveList[i];
        e.callerByte = 0;
        if (e.attributes & kFileAttributeFolder) continue;
        char path[kPathSize];
        std::snprintf(path, sizeof path, "%s%s", folder, e.name);
        // Any text that came with the listing is dropped for the description; freeing a null
        // pointer does nothing. The entry owns the text read below.
        std::free(e.text);
        if (kind == kSaveKindScenario) {
            // A scenario's own description, not the bytes of its record.
            uint8_t fromPly = 0;
            e.text = ReadScenarioDescription(path, fromPly);
        } else {
            e.text = ReadSavedGameDescription(path);
        }
    }
    std::memcpy(gSaveDescription, typing, sizeof typing);
    // Sorts the whole list after an addition, so campaign saves end up among the ordinary games by
    // name.
    SortSaveList();
}

void SortSaveList() {
    // Starting at 1 holds the new-file entry in place. Entries move as a whole, with their
    // strings, but gSelectedSave is an index and does not follow them.
    const int32_t first = IsNewFileEntry(0) ? 1 : 0;
    if (gNumSaveEntries - first < 2) return;
    std::stable_sort(gSaveList + first, gSaveList + gNumSaveEntries,
                     [](const FileListEntry& a, const FileListEntry& b) { return strcasecmp(a.name, b.name) < 0; });
}

void EraseSaveListRow(int32_t row) {
    if (row < 0 || row >= kNumSaveRows) return;
    const Hotspot& h = gSaveRows[row];
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    // Draws the whole panel through a view as large as the row, shifted so that it lines up with
    // the screen: for row 0 at (160, 103) the offset is (-23, -45).
    DrawShape(&view, Panel(), kPanelFrame, kPanelX - h.left, kPanelY - h.top);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

void DrawSaveListRow(int32_t row) {
    // The table gives this handler to the other rows as well; the list rows are the ones with
    // text.
    if (row < 0 || row >= kSaveListRows) return;
    const int32_t entry = gFirstSaveRow + row;
    if (!ValidEntry(entry)) return;
    const Hotspot& h = gSaveRows[row];
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    SetFontColor(entry == gSelectedSave ? kSelectedColour : IsFolderEntry(entry) ? kFolderColour : kDefaultTextColour);
    DrawTextF(kRowTextX, kRowTextY, &view, "%s", EntryLabel(entry).c_str());
    SetFontColor(kDefaultTextColour);
}

void ClickSaveListRow() {
    const int32_t row = gActiveButton;
    const int32_t entry = gFirstSaveRow + row;
    if (row < 0 || row >= kSaveListRows || !ValidEntry(entry)) return;
    // Read before Select overwrites it: whether the entry was already selected decides between
    // opening the name editor and saving or loading.
    const int32_t before = gSelectedSave;
    const uint32_t now = PlatTimeMs();
    // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x64 is 0x164,
    // or 356 ms, still within the 500.
    const bool again = entry == gLastClickedEntry && now - gLastRowClickMs <= kDoubleClickMs;
    gLastRowClickMs = now;
    gLastClickedEntry = entry;
    Select(entry);
    if (gSaving) {
        // A click on a file already selected writes over it at once, however long ago the first
        // click was. A first click, or one on the new-file entry, asks for a name.
        if (entry == before && !IsNewFileEntry(entry))
            OverwriteEntry(entry);
        else
            SaveUnderTypedName();
        return;
    }
    if (entry == before && again) LoadSaveListEntry(entry);
}

void ConfirmSaveList() {
    if (!ValidEntry(gSelectedSave)) return;
    if (gSaving) {
        BringIntoView(gSelectedSave);
        SaveUnderTypedName();
    } else {
        LoadSaveListEntry(gSelectedSave);
    }
}

bool IsAcceptableSaveName(const char* name) {
    if (!IsPlainFileName(name, kPathSize)) return false;
    // DEL is the one ASCII control character above the space, so it gets a test of its own.
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) == 0x7F) return false;
    char stem[kPathSize];
    std::snprintf(stem, sizeof stem, "%s", name);
    StripExtension(stem);
    return stem[0] != 0;
}

bool LoadSaveListEntry(int32_t entry) {
    if (!ValidEntry(entry) || IsNewFileEntry(entry)) return false;
    // Copied because the list may be gone or rebuilt by the time the name is needed for a message.
    const std::string name = gSaveList[entry].name;
    char path[kPathSize];
    if (!MakeEntryPath(name.c_str(), path)) return false;
    if (gKind == kSaveKindScenario) {
        if (!MayDiscardEditorWork("Load another scenario")) {
            RedrawAll(true);
            return false;
        }
        // An editor that has registered no loader is reported like a file that failed to load, and
        // the list stays open.
        if (!gScenarioFiles.load || !gScenarioFiles.load(path)) {
            ReportLoadFailure(name.c_str());
            return false;
        }
        Leave(kModeScenarioEditorMap);
        return true;
    }
    const bool email = gKind == kSaveKindEmail;
    if (!LoadGameFromFile(path, email, true)) {
        ReportLoadFailure(name.c_str());
        return false;
    }
    FreeSaveList();
    // What each side has seen is part of the saved game: worked out afresh it would forget the hexes the units
    // saw on their way this turn, and the enemies there would vanish.
    DrawAllObjectsOnMap(1, 0);
    if (email) {
        TakeEmailTurn();
    } else if (gPreparationPhase) {
        SetGameMode(kModeRoster, true);
    } else {
        SetGameMode(kModeMap, true);
    }
    return true;
}

void ScrollSaveListUp() {
    if (gFirstSaveRow > 0) --gFirstSaveRow;
    PlaceThumb();
    RefreshListRows();
}

void ScrollSaveListDown() {
    // With 8 entries the first row stops at 3, where rows 3 to 7 fill the list.
    if (gFirstSaveRow + kSaveListRows < gNumSaveEntries) ++gFirstSaveRow;
    PlaceThumb();
    RefreshListRows();
}

void ClickSaveListTrack() {
    ScrollBar bar = ListBar();
    gFirstSaveRow = SetScrollThumbFromMouse(&bar);
    ClampFirstRow();
    RefreshListRows();
}

void DragSaveListThumb() {
    ScrollBar bar = ListBar();
    const int32_t first = DragScrollThumb(&bar);
    // A negative result means there is no new position, and the list stays as it is.
    if (first < 0) return;
    gFirstSaveRow = first;
    ClampFirstRow();
    RefreshListRows();
}
