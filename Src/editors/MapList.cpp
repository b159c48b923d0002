// The load-map list: its rows, the list of map files and loading the chosen one.
#include "editors/MapList.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"
#include "screens/ScenarioScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Entering the screen reads the scenario folder into gScenarioList, and the handlers then work on
// that table. gFirstMapRow turns a screen row into an entry, while gSelectedMap holds an entry
// number, so scrolling moves the view and leaves the choice alone. The scroll handlers change
// gFirstMapRow, bring the thumb into line and end in UpdateMapListHighlight, which redraws the
// rows. A successful load and a cancel both free the table before they change the mode.
int16_t gNumMapFiles = 0;
int16_t gFirstMapRow = 0;
int16_t gSelectedMap = -1;

namespace {

constexpr int32_t kPictureFrame = 1, kHelpBox = 205;
constexpr int32_t kTrackTop = 62, kTrackBottom = 405;
constexpr uint8_t kSelectedColour = 109;

#define MAP_ROW(flags, l, t, r, b, shape, help, erase, click, right, hover)                                            \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, help, 0, erase, DrawMapRow, click, right, hover               \
    }
// List rows are 23 pixels high and start at 38, so row 3 spans 107 to 130. They come first in the
// table, which makes a button's number its screen row.
#define LIST_ROW(k)                                                                                                    \
    MAP_ROW(0x1805, 25, 38 + 23 * (k), 325, 61 + 23 * (k), 197, 124, EraseMapRow, SelectMapRow, nullptr,               \
            ShowMapListHelp)

const Hotspot kRowsAtStart[kNumLoadMapRows + 1] = {
    LIST_ROW(0),
    LIST_ROW(1),
    LIST_ROW(2),
    LIST_ROW(3),
    LIST_ROW(4),
    LIST_ROW(5),
    LIST_ROW(6),
    LIST_ROW(7),
    LIST_ROW(8),
    LIST_ROW(9),
    LIST_ROW(10),
    LIST_ROW(11),
    LIST_ROW(12),
    LIST_ROW(13),
    LIST_ROW(14),
    LIST_ROW(15),
    LIST_ROW(16),
    MAP_ROW(0x5005, 325, 38, 349, 62, 224, -1, EraseMapRow, ScrollMapListUp, nullptr, ShowMapListHelp),
    MAP_ROW(0x5005, 325, 406, 349, 430, 225, -1, EraseMapRow, ScrollMapListDown, nullptr, ShowMapListHelp),
    MAP_ROW(0x0205, 325, 62, 349, 86, 226, -1, EraseMapRow, nullptr, nullptr, DragMapThumb),
    MAP_ROW(0x0001, 325, 62, 349, 405, -1, -1, EraseMapRow, ClickMapTrack, ClickMapTrack, DragMapThumb),
    MAP_ROW(0x1005, 579, 394, 603, 418, 228, 105, EraseMapRow, CancelLoadMap, nullptr, ShowMapListHelp),
    MAP_ROW(0x1005, 579, 431, 603, 455, 63, 416, EraseMapRow, LoadSelectedMap, nullptr, ShowMapListHelp),
    // Catches the pointer everywhere else.
    MAP_ROW(0x0020, 0, 0, 640, 480, -1, -1, nullptr, nullptr, nullptr, ShowMapListHelp),
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef LIST_ROW
#undef MAP_ROW

Hotspot gMapListRows[kNumLoadMapRows + 1];

// Fills the working rows during static initialisation. It must stay below the two tables, since
// objects of one source file are initialised in the order they are defined.
[[maybe_unused]] const bool gRowsReady = (ResetLoadMapScreen(), true);

// The bar is built anew for each use from the current gNumMapFiles, so its step cannot go stale
// when the list changes length.
ScrollBar MapBar() {
    ScrollBar bar{kMapThumbRow, kTrackTop, kTrackBottom, gNumMapFiles, kMapListRows, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

// With 20 files the last allowed first row is 3, which shows entries 3 to 19; with 17 files or
// fewer it is 0.
void ClampFirstRow() {
    gFirstMapRow = static_cast<int16_t>(std::clamp<int32_t>(gFirstMapRow, 0, std::max(0, gNumMapFiles - kMapListRows)));
}

// FreeMapList sets the count to 0 but leaves gSelectedMap, so the range test is what turns a
// left-over number into no selection.
bool HasSelection() {
    return gSelectedMap >= 0 && gSelectedMap < gNumMapFiles && gScenarioList[gSelectedMap].file;
}

} // namespace

void ResetLoadMapScreen() {
    // The rows are copied from a constant table because UpdateMapListHighlight changes their flags
    // while the screen runs.
    std::memcpy(gMapListRows, kRowsAtStart, sizeof gMapListRows);
    gNumMapFiles = 0;
    gFirstMapRow = 0;
    gSelectedMap = -1;
}

Hotspot* GetLoadMapRows() {
    return gMapListRows;
}

void EnterLoadMapScreen() {
    SetHotspotList(gMapListRows);
    // A return from a timed wait or a line edit resumes the same visit: the list, the choice and
    // the scroll place stay.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    ListMapFiles();
    gSelectedMap = -1;
    // The first row kept from the last visit may lie past a shorter list.
    ClampFirstRow();
    ScrollBar bar = MapBar();
    SetScrollThumbFromRow(&bar, gFirstMapRow);
}

void ListMapFiles() {
    // The entries point to malloc copies of the names, so the previous list is released before its
    // pointers are overwritten.
    FreeMapList();
    std::vector<PlatFindEntry> found = PlatListFolder(gScenarioFolder, "*.map");
    int32_t n = 0;
    for (const PlatFindEntry& e : found) {
        if (e.isFolder) continue;
        if (n == kMaxScenarioList) {
            Logf("ListMapFiles : more than %d map files, the first %d by name are listed \n", kMaxScenarioList,
                 kMaxScenarioList);
            break;
        }
        char* copy = static_cast<char*>(std::malloc(e.name.size() + 1));
        // Without memory the list ends here but stays usable, since n counts completed entries
        // only.
        if (!copy) break;
        std::memcpy(copy, e.name.c_str(), e.name.size() + 1);
        gScenarioList[n++].file = copy;
    }
    gNumMapFiles = static_cast<int16_t>(n);
    if (n == 0) Logf("No *.map files in current directory!\n");
    // Whole entries change places; names that differ in letter case only keep their order, side by side.
    std::stable_sort(gScenarioList, gScenarioList + n, [](const ScenarioListEntry& a, const ScenarioListEntry& b) {
        return strcasecmp(a.file, b.file) < 0;
    });
}

void FreeMapList() {
    FreeScenarioList();
    gNumMapFiles = 0;
}

void DrawLoadMapScreen() {
    // The flag is cleared only after the picture was drawn, so a failed draw is tried again at the
    // next call.
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeEditScen], kPictureFrame, 0, 0)) return;
    DrawButtons(gMapListRows);
    gRedrawBackground = 0;
    UpdateMapListHighlight();
}

void EraseMapRow(int32_t row) {
    // The backdrop row covers the whole screen; erasing it would paint over everything else.
    if (row < 0 || row >= kMapBackdropRow) return;
    const Hotspot& h = gMapListRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, kPictureFrame, &gInterfaceShapes[kShapeEditScen]);
}

void DrawMapRow(int32_t row) {
    if (row < 0 || row >= kMapListRows) return;
    // With first row 5, screen row 2 shows entry 7.
    int32_t entry = gFirstMapRow + row;
    if (entry >= gNumMapFiles || !gScenarioList[entry].file) return;
    const Hotspot& h = gMapListRows[row];
    // The name without its extension.
    std::string name = gScenarioList[entry].file;
    // Only the last dot counts: "a.b.map" is shown as "a.b".
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    SetFontColor(entry == gSelectedMap ? kSelectedColour : kDefaultTextColour);
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawTextF(44, 8, &view, "%s", name.c_str());
    SetFontColor(kDefaultTextColour);
}

// With first row 10, a click on row 4 chooses entry 14. A click below the last file keeps the
// earlier choice.
void SelectMapRow() {
    int32_t entry = gFirstMapRow + gActiveButton;
    if (gActiveButton < 0 || gActiveButton >= kMapListRows || entry >= gNumMapFiles) return;
    gSelectedMap = static_cast<int16_t>(entry);
    UpdateMapListHighlight();
}

void UpdateMapListHighlight() {
    for (int32_t row = 0; row < kMapListRows; ++row) {
        Hotspot& h = gMapListRows[row];
        // A choice scrolled out of view marks no row: entry 3 with first row 5 gives -2.
        bool on = HasSelection() && gSelectedMap - gFirstMapRow == row;
        h.flags = static_cast<uint16_t>(on ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
        // Each row is redrawn even if its mark did not change, because after scrolling it shows
        // another name.
        DrawButton(gMapListRows, row);
    }
}

void ScrollMapListUp() {
    if (gFirstMapRow > 0) --gFirstMapRow;
    ScrollBar bar = MapBar();
    SetScrollThumbFromRow(&bar, gFirstMapRow);
    UpdateMapListHighlight();
}

void ScrollMapListDown() {
    // With 20 files this stops at 3, where 3 + 17 reaches the count.
    if (gFirstMapRow + kMapListRows < gNumMapFiles) ++gFirstMapRow;
    ScrollBar bar = MapBar();
    SetScrollThumbFromRow(&bar, gFirstMapRow);
    UpdateMapListHighlight();
}

void ClickMapTrack() {
    ScrollBar bar = MapBar();
    gFirstMapRow = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    ClampFirstRow();
    RedrawButton(kMapThumbRow);
    UpdateMapListHighlight();
}

// This sits in the hover slot of both the thumb and the track. A negative result from
// DragScrollThumb leaves the list as it is.
void DragMapThumb() {
    ScrollBar bar = MapBar();
    int32_t first = DragScrollThumb(&bar);
    if (first < 0) return;
    gFirstMapRow = static_cast<int16_t>(first);
    ClampFirstRow();
    RedrawButton(kMapThumbRow);
    UpdateMapListHighlight();
}

void ShowMapListHelp() {
    ShowListScreenHelp(kHelpBox);
}

void LoadSelectedMap() {
    if (!HasSelection()) return;
    const char* file = gScenarioList[gSelectedMap].file;
    // The scenario record holds the name in 20 bytes with its terminator: a longer one would name another file.
    if (std::strlen(file) >= sizeof gScenario.mapFile) {
        std::string text = std::string(file) +
                           "\nThis name is too long for a scenario: rename the map file to at most " +
                           std::to_string(sizeof gScenario.mapFile - 1) + " characters.";
        PlatMessageBox(text.c_str(), "Load Map", MB_OK);
        RedrawAll(true);
        return;
    }
    // After a failed load the list and the choice remain, so another file can be picked.
    if (!LoadMap(file, true)) {
        Logf("LoadSelectedMap : %s could not be loaded \n", file);
        return;
    }
    // The field holds 20 bytes: at most 19 characters and the terminator.
    std::memset(gScenario.mapFile, 0, sizeof gScenario.mapFile);
    std::memcpy(gScenario.mapFile, file, strnlen(file, sizeof gScenario.mapFile - 1));
    // The name in file points into the list, so the list may be freed only after the copy.
    FreeMapList();
    SetGameMode(kModeScenarioSettings, true);
}

// The scenario record keeps the map it named before.
void CancelLoadMap() {
    FreeMapList();
    SetGameMode(kModeScenarioSettings, true);
}
