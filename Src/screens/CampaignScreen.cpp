// The campaign selection screen: the campaign list with the chosen campaign's description, player 0's prestige
// percentage, and the start of the campaign with player 0 human against the computer.
#include "screens/CampaignScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "rules/Phase.h"
#include "screens/CampaignFlow.h"
#include "screens/ScenarioScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

// Fills a fixed table of screen rows and a heap-allocated campaign list, and lets the player
// choose a campaign, read its description, set a percentage and start it. On entry the list is
// rebuilt and sorted before the rows are enabled, because a list row's index is also the
// campaign's index. Clicks then reach handlers through the row table; they share gActiveButton,
// gSelectedCampaign and gDescriptionFirstLine and repaint the parts they change. Cancelling or
// starting frees the list and sets the selection back to -1, so no index outlives the strings it
// refers to.
Hotspot gCampaignRows[kNumCampaignRows + 1];
CampaignEntry gCampaignList[kMaxCampaignEntries];
// Entries below this count have all three strings set; those from it on are null.
int16_t gNumCampaigns = 0;
int16_t gSelectedCampaign = -1;

namespace {

constexpr int32_t kPercentBox = 178, kDescriptionBox = 179, kHelpBox = 180;
// The track's ends are the top and bottom of the text track row in the table below, the strip
// between the two text arrows.
constexpr int32_t kTextTrackTop = 75, kTextTrackBottom = 204, kVisibleLines = 8;
constexpr int16_t kPercentPlate = 244; // button graphic under the percentage
constexpr int32_t kDecorationFrame = 5, kDecorationX = 478, kDecorationY = 261;
constexpr uint8_t kShadowColour = 15, kSelectedColour = 109;
constexpr int32_t kNameLeft = 44, kNameMargin = 6; // a list row's name: where it starts, what it leaves free
// The flags the first five rows show ("flags1.shp" frames).
constexpr int16_t kRowFlags[5] = {9, 7, 9, 22, 19};

void NoAction() {}

#define ROW(flags, l, t, r, b, shape, help, erase, click, hover)                                                       \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, help, 0, erase, DrawCampaignListEntry, click, nullptr, hover  \
    }
// Rows follow each other every 23 pixels and share their edge line: row 0 spans 244 to 267, row 7
// spans 405 to 428.
#define LIST_ROW(k)                                                                                                    \
    ROW(0x1805, 25, 244 + 23 * (k), 325, 267 + 23 * (k), 197, -1, EraseCampaignRow, SelectCampaign, ShowCampaignHelp)

// The position in this table is the row number, so the order must match the row constants in the
// header. It stays unchanged as the source for a reset, while flags and thumb positions change in
// gCampaignRows.
const Hotspot kRowsAtStart[kNumCampaignRows + 1] = {
    LIST_ROW(0),
    LIST_ROW(1),
    LIST_ROW(2),
    LIST_ROW(3),
    LIST_ROW(4),
    LIST_ROW(5),
    LIST_ROW(6),
    LIST_ROW(7),
    ROW(0x0001, 381, 262, 405, 286, -1, -1, EraseCampaignRow, nullptr, ShowCampaignHelp),
    ROW(0x0805, 412, 259, 440, 277, -1, 319, EraseCampaignRow, EditCampaignPercent, ShowCampaignHelp),
    ROW(0x5005, 424, 247, 448, 255, 231, 317, EraseCampaignRow, RaiseCampaignPercent, ShowCampaignHelp),
    ROW(0x5005, 424, 282, 451, 290, 232, 318, EraseCampaignRow, LowerCampaignPercent, ShowCampaignHelp),
    ROW(0x1005, 579, 394, 603, 418, 228, 104, EraseCampaignRow, LeaveCampaignScreen, ShowCampaignHelp),
    ROW(0x1005, 579, 431, 603, 455, 63, 155, EraseCampaignRow, StartCampaignCommand, ShowCampaignHelp),
    // Every campaign has a row of its own: the list's arrows have nothing to move.
    ROW(0x5005, 325, 244, 349, 268, 224, -1, EraseCampaignRow, NoAction, ShowCampaignHelp),
    ROW(0x5005, 325, 407, 349, 431, 225, -1, EraseCampaignRow, NoAction, ShowCampaignHelp),
    ROW(0x0205, 325, 268, 349, 292, 226, -1, EraseCampaignRow, nullptr, ShowCampaignHelp),
    ROW(0x0801, 325, 268, 349, 406, -1, -1, EraseCampaignRow, nullptr, ShowCampaignHelp),
    ROW(0x5005, 325, 51, 349, 75, 224, -1, EraseCampaignRow, ScrollCampaignTextUp, ShowCampaignHelp),
    ROW(0x5005, 325, 205, 349, 229, 225, -1, EraseCampaignRow, ScrollCampaignTextDown, ShowCampaignHelp),
    ROW(0x0205, 325, 75, 349, 99, 226, -1, EraseCampaignRow, nullptr, DragCampaignTextThumb),
    ROW(0x0001, 325, 75, 349, 204, -1, -1, EraseCampaignRow, nullptr, DragCampaignTextThumb),
    ROW(0x0020, 0, 0, 640, 480, -1, -1, nullptr, nullptr, ShowCampaignHelp),
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef LIST_ROW
#undef ROW

// Set on entry from the description's text box. Line counts depend on its width, so it must be set
// before TextBar runs.
ShapeView gCampaignDescriptionView;

// Null when nothing is chosen or the index lies outside the list; callers use this as their guard
// before touching the description or the file name.
const CampaignEntry* SelectedEntry() {
    return gSelectedCampaign >= 0 && gSelectedCampaign < gNumCampaigns ? &gCampaignList[gSelectedCampaign] : nullptr;
}

void SetFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gCampaignRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

// Besides building the bar this recounts gDescriptionLines for the chosen campaign, 0 without one,
// so each call matches the text now selected. The step is computed here because the bar's users
// need it ready.
ScrollBar TextBar() {
    const CampaignEntry* e = SelectedEntry();
    gDescriptionLines =
        static_cast<int16_t>(e && e->description ? CountWrappedLines(e->description, &gCampaignDescriptionView) : 0);
    ScrollBar bar{kCampaignTextThumbRow, kTextTrackTop, kTextTrackBottom, gDescriptionLines, kVisibleLines, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

// Puts the thumb where gDescriptionFirstLine says, so that line must be set first.
void PlaceTextThumb() {
    ScrollBar bar = TextBar();
    SetScrollThumbFromRow(&bar, gDescriptionFirstLine);
}

void PrintPercent() {
    PrintInBox(kPercentBox, kShadowColour, kDefaultTextColour, "%d", gPrestigePercent[0]);
}

// The percentage's plate at row 9, as the row's state shows it.
void DrawPercentPlate() {
    const Hotspot& h = gCampaignRows[kCampaignPercentRow];
    int16_t frame = kPercentPlate;
    if (const ShapeTable* plate = GetButtonShape(&frame)) {
        // The disabled state wins over the pressed one. GetButtonShape receives frame by address,
        // and the offset is added to the value it leaves there.
        int32_t offset = (h.flags & kHotDisabled)  ? gButtonDisabledOffset
                         : (h.flags & kHotPressed) ? gButtonPressedOffset
                                                   : gButtonNormalOffset;
        DrawShape(&gMainView, plate, frame + offset, h.left, h.top);
    }
}

// Shows the number while it is being typed. The plate is drawn first, so digits of the previous
// text do not stay behind a shorter one.
void PrestigeBoxCallback(const char* text) {
    DrawPercentPlate();
    PrintEditField(kPercentBox, "%s", text ? text : "");
}

// The copy comes from malloc because FreeEntry releases it with free. Null means no memory, which
// the caller has to check; text itself must not be null.
char* Duplicate(const char* text) {
    size_t n = std::strlen(text);
    char* copy = static_cast<char*>(std::malloc(n + 1));
    if (copy) std::memcpy(copy, text, n + 1);
    return copy;
}

// Works on a half-filled entry too, since free accepts null. Clearing the pointers afterwards
// makes a second call harmless.
void FreeEntry(CampaignEntry& e) {
    std::free(e.name);
    std::free(e.file);
    std::free(e.description);
    e = CampaignEntry{};
}

} // namespace

// Also runs during static initialisation, from the constant below. That works because the list and
// both row tables are defined earlier in this file, and the list's pointers start as null.
void ResetCampaignScreen() {
    FreeCampaignList();
    std::memcpy(gCampaignRows, kRowsAtStart, sizeof gCampaignRows);
    gSelectedCampaign = -1;
    gCampaignDescriptionView = ShapeView{};
}

namespace {
// The rows hold their first contents before the screen is first entered.
const bool gCampaignRowsReady = (ResetCampaignScreen(), true);
} // namespace

void EnterCampaignScreen() {
    SetHotspotList(gCampaignRows);
    const TextBox& box = gTextBoxes[kDescriptionBox];
    InitScreenView(&gCampaignDescriptionView, box.left, box.top, box.right, box.bottom);
    // Coming back from a timed wait or a line edit keeps the list, the selection and the
    // percentages; without this return, typing a percentage could end with everything reset.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    gSelectedCampaign = -1;
    CampaignScreenInit();
    // Every player's percentage goes back to 100, although the screen changes only player 0's.
    for (int32_t& percent : gPrestigePercent)
        percent = 100;
    // This needs the count from CampaignScreenInit. With three campaigns, rows 0 to 2 are enabled
    // and visible and rows 3 to 7 are disabled and hidden.
    for (int32_t row = 0; row < kCampaignListRows; ++row) {
        SetFlag(row, kHotSelected, false);
        EnableButtonInTable(gCampaignRows, row, row < gNumCampaigns);
        SetButtonVisible(row, row < gNumCampaigns);
    }
}

// The selection is dropped first because listing and sorting give the indices new meanings.
void CampaignScreenInit() {
    gSelectedCampaign = -1;
    ListCampaignFiles();
    SortCampaignList();
}

void ListCampaignFiles() {
    FreeCampaignList();
    // Being static, this array is shared by all calls, so the function must not be entered again
    // while it runs.
    static FileListEntry found[256];
    const int32_t count = ListFiles(found, 256, gScenarioFolder, "*.cam", false);
    if (count <= 0) Logf("No *.cam files in current directory!\n");
    // One record is reused for each file; only its description file's name is needed here.
    auto campaign = std::make_unique<CampaignRecord>();
    for (int32_t i = 0; i < count && gNumCampaigns < kMaxCampaignEntries; ++i) {
        const char* file = found[i].name;
        // The running campaign keeps its file's name in 25 characters.
        if (!file || !IsPlainFileName(file, sizeof gCampaignState.fileName)) continue;
        char path[kPathSize];
        MakeScenarioPath(file, path);
        if (!ReadCampaignFile(path, *campaign)) continue;
        MakeScenarioPath(campaign->campaignDescFName, path);
        // The empty name is tested before the load, so a campaign without a description file never
        // tries to open the bare folder path.
        if (!campaign->campaignDescFName[0] || !LoadTitleAndText(path)) continue;
        CampaignEntry& e = gCampaignList[gNumCampaigns];
        e.file = Duplicate(file);
        // The entry takes over the title's memory, while the text is copied without its leading
        // line ends and then freed. Both globals are set to null below so that nothing else frees
        // or reuses what the entry now owns.
        e.name = gCampaignTitle;
        // The description starts on the line after the name, not with the name's line end as an empty line.
        e.description = gCampaignText ? Duplicate(gCampaignText + std::strspn(gCampaignText, "\r\n")) : nullptr;
        std::free(gCampaignText);
        gCampaignTitle = gCampaignText = nullptr;
        // One missing string drops the whole campaign. The count has not moved yet, so the next
        // file uses the same slot.
        if (!e.file || !e.name || !e.description) {
            FreeEntry(e);
            continue;
        }
        ++gNumCampaigns;
    }
    FreeFileList(found, count);
}

// A bubble sort: each pass carries the largest name to the end, so the next pass stops one pair
// earlier. With three entries, pass 0 compares 0-1 and 1-2, pass 1 only 0-1. Swapping whole
// entries keeps each name with its own file and description. The file names must not be null,
// which the listing ensures.
void SortCampaignList() {
    for (int32_t pass = 0; pass + 1 < gNumCampaigns; ++pass)
        for (int32_t i = 0; i + 1 < gNumCampaigns - pass; ++i)
            if (strcasecmp(gCampaignList[i].file, gCampaignList[i + 1].file) > 0)
                std::swap(gCampaignList[i], gCampaignList[i + 1]);
}

// Goes over the full capacity rather than the count, so it may be called at any time, even twice.
// It leaves gSelectedCampaign alone; callers reset that themselves.
void FreeCampaignList() {
    for (CampaignEntry& e : gCampaignList)
        FreeEntry(e);
    gNumCampaigns = 0;
}

void DrawCampaignScreen() {
    // If the background cannot be drawn the redraw flag stays set, and the next call tries again.
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeCampaign], 0, 0, 0)) return;
    gRedrawBackground = 0;
    PrintPercent();
    ShowCampaignDescription();
    DrawShape(&gMainView, &gInterfaceShapes[kShapeCampaign], kDecorationFrame, kDecorationX, kDecorationY);
    DrawButtons(gCampaignRows);
}

bool StartSelectedCampaign() {
    const CampaignEntry* e = SelectedEntry();
    if (!e) return false;
    char path[kPathSize];
    MakeScenarioPath(e->file, path);
    if (!LoadCampaignFile(path)) return false;
    // The name is copied before the list is freed, since e->file belongs to the list. Clearing the
    // field and copying at most its size less one keeps a terminating zero.
    std::memset(gCampaignState.fileName, 0, sizeof gCampaignState.fileName);
    std::memcpy(gCampaignState.fileName, e->file, strnlen(e->file, sizeof gCampaignState.fileName - 1));
    FreeCampaignList();
    gSelectedCampaign = -1;
    StartCampaign();
    return true;
}

void LeaveCampaignScreen() {
    FreeCampaignList();
    gSelectedCampaign = -1;
    SetGameMode(kModeStart, true);
}

// Restores the row's rectangle from the background picture. The backdrop row is refused because it
// covers the whole screen and would wipe everything else.
void EraseCampaignRow(int32_t row) {
    if (row < 0 || row >= kCampaignBackdropRow) return;
    const Hotspot& h = gCampaignRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, 0, &gInterfaceShapes[kShapeCampaign]);
}

namespace {
// A name as wide as the room at most: the whole words that fit, then "...", so that no word is cut at the row's
// end (a first word too long alone is cut between letters).
std::string FitCampaignName(const std::string& name, int32_t room) {
    if (GetTextWidth(name.c_str()) <= room) return name;
    const std::string more = "...";
    auto fits = [room, &more](const std::string& text) { return GetTextWidth((text + more).c_str()) <= room; };
    // Tries shorter and shorter runs of whole words, from the last space backwards: "Road to Rome"
    // is tried as "Road to..." and then "Road...". The test end > 0 keeps end - 1 from wrapping
    // round.
    for (size_t end = name.rfind(' '); end != std::string::npos && end > 0; end = name.rfind(' ', end - 1)) {
        std::string words = name.substr(0, end);
        while (!words.empty() && words.back() == ' ') words.pop_back();
        if (!words.empty() && fits(words)) return words + more;
    }
    // Reached when not even the first word fits. If no letter fits either, the dots alone are
    // returned, however narrow the room.
    std::string letters = name;
    while (!letters.empty() && !fits(letters)) letters.pop_back();
    return letters + more;
}
} // namespace

// The draw routine of all the rows in the table; rows other than the list and the percentage fall
// through without drawing.
void DrawCampaignListEntry(int32_t row) {
    if (row == kCampaignPercentRow) {
        if (!(gCampaignRows[row].flags & kHotPicture)) return;
        DrawPercentPlate();
        const TextBox& box = gTextBoxes[kPercentBox];
        DrawTextF(box.left, box.top, &gMainView, "%d", gPrestigePercent[0]);
        return;
    }
    if (row < 0 || row >= kCampaignListRows) return;
    const Hotspot& h = gCampaignRows[row];
    // The flag belongs to the row, not to the campaign: whichever campaign is sorted into row 2
    // gets frame 9.
    if (row < 5) DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], kRowFlags[row], h.left + 12, h.top + 5);
    if (row < gNumCampaigns && gCampaignList[row].name) {
        // The chosen campaign's name stands out of its row's dark selected plate.
        SetFontColor(row == gSelectedCampaign ? kSelectedColour : kDefaultTextColour);
        // The view starts at the row's corner, so the text position is relative to the row. The
        // name's room is 325 - 25 - 44 - 6 = 250 pixels.
        ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
        // The row's plate ends where the scroll bar begins.
        const int32_t room = h.right - h.left - kNameLeft - kNameMargin;
        DrawTextF(kNameLeft, 8, &view, "%s", FitCampaignName(gCampaignList[row].name, room).c_str());
        // The font colour is shared, so it is put back for whatever text is drawn next.
        SetFontColor(kDefaultTextColour);
    }
}

void SelectCampaign() {
    const int32_t row = gActiveButton;
    if (row < 0 || row >= kCampaignListRows || row >= gNumCampaigns) return;
    gSelectedCampaign = static_cast<int16_t>(row);
    // The new description starts at its first line; this has to come before the thumb is placed
    // from it.
    gDescriptionFirstLine = 0;
    PlaceTextThumb();
    // All eight rows are redrawn so that the former choice loses its highlight. gSelectedCampaign
    // is already set, as the row's drawing reads it for the name's colour.
    for (int32_t r = 0; r < kCampaignListRows; ++r) {
        SetFlag(r, kHotSelected, r == row);
        DrawButton(gCampaignRows, r);
    }
    DrawButton(gCampaignRows, kCampaignTextThumbRow);
    ShowCampaignDescription();
}

void ShowCampaignDescription() {
    // Clearing comes first and happens without a selection too, which leaves the box empty.
    RedrawBoxBackground(kDescriptionBox);
    const CampaignEntry* e = SelectedEntry();
    if (e && e->description)
        DrawWrappedText(gDescriptionFirstLine, gFontColorTable, e->description, &gCampaignDescriptionView, false);
}

// A step beyond the limit ends on the limit itself. Redrawing the row shows the new number.
void RaiseCampaignPercent() {
    gPrestigePercent[0] = std::min(gPrestigePercent[0] + kPrestigePercentStep, kMaxPrestigePercent);
    DrawButton(gCampaignRows, kCampaignPercentRow);
}

void LowerCampaignPercent() {
    gPrestigePercent[0] = std::max(gPrestigePercent[0] - kPrestigePercentStep, kMinPrestigePercent);
    DrawButton(gCampaignRows, kCampaignPercentRow);
}

void EditCampaignPercent() {
    gPrestigePercent[0] =
        EditNumberField(gPrestigePercent[0], kMinPrestigePercent, kMaxPrestigePercent, PrestigeBoxCallback);
    // The plate covers what was left of the typed text before the final number is printed.
    DrawPercentPlate();
    PrintPercent();
}

void StartCampaignCommand() {
    // In a network game the players' computer settings stay as they are.
    if (!gNetworkGame) {
        gPlayerState[0].computer = 0;
        gPlayerState[1].computer = 1;
    }
    StartSelectedCampaign();
}

// ---- The description (only with a campaign chosen) ----

void ScrollCampaignTextUp() {
    if (!SelectedEntry()) return;
    ScrollBar bar = TextBar();
    StepDescriptionLine(&bar, -1);
    ShowCampaignDescription();
}

void ScrollCampaignTextDown() {
    if (!SelectedEntry()) return;
    ScrollBar bar = TextBar();
    StepDescriptionLine(&bar, 1);
    ShowCampaignDescription();
}

// Sits in the hover slot of both the thumb and the track row, in place of the help.
void DragCampaignTextThumb() {
    if (!SelectedEntry()) return;
    ScrollBar bar = TextBar();
    const int32_t first = DragScrollThumb(&bar);
    // A negative line means there is no new position, so text and thumb stay. Otherwise the thumb
    // is set again from the whole line that was reached.
    if (first < 0) return;
    gDescriptionFirstLine = static_cast<int16_t>(first);
    SetScrollThumbFromRow(&bar, gDescriptionFirstLine);
    ShowCampaignDescription();
}

void ShowCampaignHelp() {
    ShowListScreenHelp(kHelpBox);
}
