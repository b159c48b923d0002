// The new-equipment notice over the map.
#include "screens/NewEquip.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Replay.h"
#include "rules/Equip.h"
#include "rules/Phase.h"
#include "rules/Purchase.h"
#include "screens/Banner.h"
#include "screens/MapDraw.h"
#include "screens/PurchaseScreen.h"
#include "screens/Screens.h"
#include "screens/MapScreen.h"

#include <algorithm>
#include <cstring>

// Lists newly available equipment over the map and shows the figures of one chosen type.
// ShowNewEquipmentNotice builds the list and either skips straight to FinishNewEquipmentNotice
// when it is empty or switches the game mode; EnterNewEquipmentScreen then expects that list to be
// ready. Clicks and scrolling change gFirstEquipmentEntry, gNoticeSelected and gNoticeShownType,
// and DrawNewEquipmentScreen repaints everything from them. The hotspot table holds the row
// callbacks, and its flags carry which entries are enabled or selected. Finishing starts the game.
uint8_t gNoticeNation = 0;
// Equipment id of the chosen entry; 0 means none, the same value EntryAt gives for an empty row.
uint16_t gNoticeSelected = 0;
// Record behind gNoticeSelected, set together with it in SelectNoticeRow. Null leaves both the
// picture and the figures undrawn.
const EquipRecord* gNoticeShownType = nullptr;

namespace {

constexpr int32_t kPanelX = 111, kPanelY = 64;
constexpr int32_t kHelpBox = 247, kFirstNameBox = 248, kTitleBox = 2;
constexpr uint8_t kShadow = 15;
constexpr int16_t kTextTitle = 355;
// Same span as the track row in kRowsAtStart, 110 to 354; move both together or the thumb will not
// match the clickable track.
constexpr int32_t kTrackTop = 110, kTrackBottom = 354;
constexpr int32_t kFlagX = 193, kFlagY = 176, kFirstLargeFlag = 25;
constexpr int32_t kNewUnitStrength = 10;
constexpr int16_t kKeyCode = 's', kButtonKeyCode = 133;

// Gives every row DrawNoticeRow as its draw callback, so that function has to pick out the rows it
// really paints.
constexpr Hotspot Row(uint16_t flags, int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t help,
                      int16_t key, HotspotRowHandler erase, HotspotHandler click, HotspotHandler hover) {
    return {flags, l, t, r, b, shape, help, key, erase, DrawNoticeRow, click, nullptr, hover};
}
// A 24-pixel square that only answers hovering: it has no shape, erase or click handler. Zone(141,
// 202, 68) covers 141,202 to 165,226.
constexpr Hotspot Zone(int16_t l, int16_t t, int16_t help) {
    return Row(0x0020, l, t, static_cast<int16_t>(l + 24), static_cast<int16_t>(t + 24), -1, help, kKeyCode, nullptr,
               nullptr, ShowNoticeHelp);
}
constexpr Hotspot Entry(int16_t t) {
    return Row(0x1824, 329, t, 417, static_cast<int16_t>(t + 50), 124, -1, kKeyCode, EraseNoticeRow, ClickNoticeRow,
               ShowNoticeHelp);
}

// Rows are addressed by position through the kNoticeRow constants, so inserting or reordering one
// means changing those constants too. The kHotEnd row closes the table.
const Hotspot kRowsAtStart[kNumNoticeRows + 1] = {
    Row(0x1804, 174, 103, 266, 154, -1, -1, kKeyCode, nullptr, nullptr, ShowNoticeHelp),
    Zone(141, 202, 68),
    Row(0x0020, 190, 188, 252, 227, -1, -1, kKeyCode, nullptr, nullptr, ShowNoticeHelp),
    Zone(268, 202, 69),
    Zone(141, 246, 70),
    Zone(184, 246, 71),
    Zone(226, 246, 72),
    Zone(268, 246, 185),
    Zone(141, 288, 81),
    Zone(184, 288, 82),
    Zone(226, 288, 83),
    Zone(268, 288, 84),
    Zone(141, 344, 85),
    Zone(184, 344, 86),
    Zone(226, 344, 87),
    Zone(268, 344, 88),
    Entry(86),
    Entry(165),
    Entry(244),
    Entry(323),
    Row(0x5005, 450, 86, 474, 110, 120, -1, kKeyCode, EraseNoticeRow, ScrollNoticeUp, ShowNoticeHelp),
    Row(0x5005, 450, 355, 474, 379, 121, -1, kKeyCode, EraseNoticeRow, ScrollNoticeDown, ShowNoticeHelp),
    Row(0x0205, 450, 110, 474, 134, 122, -1, kButtonKeyCode, EraseNoticeRow, nullptr, DragNoticeThumb),
    Row(0x0001, 450, 110, 474, 354, -1, -1, kButtonKeyCode, EraseNoticeRow, ClickNoticeTrack, DragNoticeThumb),
    Row(0x1005, 486, 354, 510, 378, 63, 104, kButtonKeyCode, EraseNoticeRow, FinishNewEquipmentNotice, ShowNoticeHelp),
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Working copy of kRowsAtStart, since enabling and selecting entries rewrites flags while the
// screen is in use.
Hotspot gNoticeRows[kNumNoticeRows + 1];

// Fills the working table during static initialisation. It has to stay below both tables, as
// initialisers in one source file run in order of definition.
[[maybe_unused]] const bool kRowsReady = (ResetNewEquipmentNotice(), true);

// Turns a visible position into an equipment id, counting from the scroll position. Past the end
// it returns 0: with three types and no scrolling, index 2 gives the last one and index 3 gives 0.
uint16_t EntryAt(int32_t index) {
    int32_t entry = gFirstEquipmentEntry + index;
    return entry >= 0 && entry < gEquipmentListCount ? gEquipmentList[entry] : 0;
}

// Built afresh for each use, so the bar follows the current gEquipmentListCount.
ScrollBar NoticeBar() {
    ScrollBar bar{kNoticeRowThumb, kTrackTop, kTrackBottom, gEquipmentListCount, kVisibleNoticeEntries, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

// Disables rows with nothing behind them. Call it after any change to the list or
// gFirstEquipmentEntry, since EntryAt depends on both.
void RefreshEntryRows() {
    for (int32_t row = kNoticeRowFirstEntry; row <= kNoticeRowLastEntry; ++row)
        EnableButtonInTable(gNoticeRows, row, EntryAt(row - kNoticeRowFirstEntry) != 0);
}

// A type's picture in a row: frame 4 of its shape, moved by its class.
void DrawTypeIn(const EquipRecord* type, const Hotspot& h) {
    if (!type) return;
    bool air = type->equipClass == kClassFighter || type->equipClass == kClassTacBomber;
    DrawEquipmentIcon(type, h.left, h.top, h.right, h.bottom, air ? 10 : -7);
}

void Centred(int32_t l, int32_t t, int32_t r, int32_t b, const char* format, int32_t value) {
    DrawTextCentered(l, t, r, b, &gMainView, format, value);
}

} // namespace

void ResetNewEquipmentNotice() {
    std::memcpy(gNoticeRows, kRowsAtStart, sizeof gNoticeRows);
    gNoticeNation = 0;
    gNoticeSelected = 0;
    gNoticeShownType = nullptr;
}

Hotspot* GetNoticeRows() {
    return gNoticeRows;
}

void ShowNewEquipmentNotice(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth) {
    BuildNewEquipmentList(nation, fromYear, fromMonth, toYear, toMonth);
    if (gEquipmentListCount == 0) {
        FinishNewEquipmentNotice();
        return;
    }
    // Out-of-range nations are stored as 0, for which DrawEquipmentStats draws no flag.
    gNoticeNation = static_cast<uint8_t>(nation >= 0 && nation < kNumNations ? nation : 0);
    SetGameMode(kModeNewEquipment, true);
}

void EnterNewEquipmentScreen() {
    SetHotspotList(gNoticeRows);
    // Coming back from a timed wait or line edit keeps the scroll position and selection; any
    // other entry starts again at the top.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    gNoticeShownType = nullptr;
    gFirstEquipmentEntry = 0;
    gNoticeSelected = 0;
    RefreshEntryRows();
    ScrollBar bar = NoticeBar();
    SetScrollThumbFromRow(&bar, 0);
    // Chooses the first entry without painting, so figures are ready for the next draw.
    SelectNoticeRow(0, false);
}

void DrawNewEquipmentScreen() {
    if (gRedrawBackground) {
        gRedrawBackground = 0;
        DrawSidePanels();
        // The notice lies over the map screen, whose side column keeps its buttons.
        DrawMapButtonsUnderBox();
    }
    CopyMapViewToScreen();
    if (!DrawActiveObjects()) Logf("DrawMainScreen : failed to draw active object \n");
    PrintInBox(kTitleBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, kTextTitle));
    DrawShape(&gMainView, &gInterfaceShapes[kShapeNewEquip], 0, kPanelX, kPanelY);
    for (int32_t row = kNoticeRowFirstEntry; row <= kNoticeRowLastEntry; ++row) {
        Hotspot& h = gNoticeRows[row];
        // Compares ids rather than row numbers, so the highlight follows its entry when the list
        // scrolls. The test against 0 keeps empty rows from matching when nothing is selected.
        bool selected = gNoticeSelected != 0 && EntryAt(row - kNoticeRowFirstEntry) == gNoticeSelected;
        h.flags = static_cast<uint16_t>(selected ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
    }
    DrawButtons(gNoticeRows);
    DrawEquipmentStats();
}

// Reached from the button in the last row and directly when there is no new equipment.
void FinishNewEquipmentNotice() {
    if (!gNetworkGame) gPlayerState[1].computer = 1;
    StartGame(1);
    // With a preparation phase the replay starts when the army roster hands over to the first turn.
    if (!gPreparationPhase) NewReplay();
}

void DrawEquipmentStats() {
    const EquipRecord* e = gNoticeShownType;
    if (!e) return;
    const ShapeTable* flags = &gInterfaceShapes[kShapeFlags];
    // Large flags are offset by 25, so nation 3 uses frame 28.
    if (gNoticeNation > 0) DrawShape(&gMainView, flags, gNoticeNation + kFirstLargeFlag, kFlagX, kFlagY);
    SetFontColor(kDefaultTextColour);
    DrawTextCentered(145, 162, 295, 169, &gMainView, "%s", GetEquipNameText(e->nameIndex));
    // A type with no fuel capacity shows a dash instead of 0.
    if (e->maxFuel == 0)
        DrawTextCentered(148, 229, 168, 237, &gMainView, "-");
    else
        Centred(148, 229, 168, 237, "%d", e->maxFuel);
    Centred(274, 229, 294, 237, "%d", e->maxAmmo);
    Centred(147, 273, 167, 280, "%d", e->gunRange);
    Centred(189, 273, 209, 280, "%d", e->initiative);
    Centred(231, 273, 251, 280, "%d", e->spotRange);
    // Strength is not read from the record; every type shows 10.
    Centred(273, 273, 293, 280, "%d", kNewUnitStrength);
    Centred(147, 331, 167, 338, AttackFormat(e, kTargetHard), e->attack[kTargetHard]);
    Centred(189, 331, 209, 338, AttackFormat(e, kTargetSoft), e->attack[kTargetSoft]);
    Centred(231, 331, 251, 338, AttackFormat(e, kTargetAir), e->attack[kTargetAir]);
    Centred(273, 331, 293, 338, "%d", e->attack[kTargetSea]);
    Centred(147, 382, 167, 389, "%d", e->groundDefence);
    Centred(189, 382, 209, 389, "%d", e->airDefence);
    Centred(231, 382, 251, 389, "%d", e->closeDefence);
    Centred(273, 382, 293, 389, "%d", e->rangeDefenceMod);
    // Marks the whole panel, 111,64 to 530,406, so all the text above falls inside the refreshed
    // area.
    AddDirtyRect(kPanelX, kPanelY, kPanelX + 419, kPanelY + 342);
}

void ClickNoticeRow() {
    SelectNoticeRow(gActiveButton - kNoticeRowFirstEntry, true);
}

// Takes a visible position, not a list index. Choosing an empty row clears the selection and the
// figures.
void SelectNoticeRow(int32_t index, bool redraw) {
    if (index < 0 || index >= kVisibleNoticeEntries) return;
    gNoticeSelected = EntryAt(index);
    gNoticeShownType = gNoticeSelected ? GetEquipRecord(gNoticeSelected) : nullptr;
    if (redraw) DrawNewEquipmentScreen();
}

// The position changes first because the thumb, the enabled rows and the redraw all read it. The
// selection stays, even if its entry scrolls out of view.
void ScrollNoticeUp() {
    if (gFirstEquipmentEntry > 0) --gFirstEquipmentEntry;
    ScrollBar bar = NoticeBar();
    SetScrollThumbFromRow(&bar, gFirstEquipmentEntry);
    RefreshEntryRows();
    DrawNewEquipmentScreen();
}

void ScrollNoticeDown() {
    // Stops once the last entry is in view: if four of six types are visible, the first entry can
    // go no further than 2.
    if (gFirstEquipmentEntry + kVisibleNoticeEntries >= gEquipmentListCount) return;
    gFirstEquipmentEntry =
        static_cast<int16_t>(std::min<int32_t>(gFirstEquipmentEntry + 1, gEquipmentListCount - kVisibleNoticeEntries));
    ScrollBar bar = NoticeBar();
    SetScrollThumbFromRow(&bar, gFirstEquipmentEntry);
    RefreshEntryRows();
    DrawNewEquipmentScreen();
}

void ClickNoticeTrack() {
    ScrollBar bar = NoticeBar();
    gFirstEquipmentEntry = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    RefreshEntryRows();
    DrawNewEquipmentScreen();
}

void DragNoticeThumb() {
    ScrollBar bar = NoticeBar();
    int32_t first = DragScrollThumb(&bar);
    // A negative result means there is no new position, so neither the list nor the screen is
    // touched.
    if (first < 0) return;
    gFirstEquipmentEntry = static_cast<int16_t>(first);
    RefreshEntryRows();
    DrawNewEquipmentScreen();
}

void ShowNoticeHelp() {
    if (gGameMode != kModeNewEquipment) return;
    ShowRowHelpInBox(kHelpBox, true);
}

void DrawNoticeRow(int32_t row) {
    const Hotspot& h = gNoticeRows[row];
    // The picture row shows the selected type, whereas entry rows show whatever the scroll
    // position puts there.
    if (row == kNoticeRowPicture) {
        DrawTypeIn(gNoticeShownType, h);
        return;
    }
    if (row < kNoticeRowFirstEntry || row > kNoticeRowLastEntry) return;
    uint16_t id = EntryAt(row - kNoticeRowFirstEntry);
    const EquipRecord* type = id ? GetEquipRecord(id) : nullptr;
    if (!type) return;
    DrawTypeIn(type, h);
    // Name boxes run in step with the rows: the third entry row prints in box 250.
    PrintInBox(kFirstNameBox + row - kNoticeRowFirstEntry, kShadow, kDefaultTextColour, "%s",
               GetEquipNameText(type->nameIndex));
}

void EraseNoticeRow(int32_t row) {
    if (row < 0 || row >= kNumNoticeRows) return;
    const Hotspot& h = gNoticeRows[row];
    ShapeView clip{&MainBuffer, h.left, h.top, h.right, h.bottom};
    // Restores the panel behind one row by drawing the whole shape through a clip of the row's
    // size. The origin is shifted to suit: the entry at 329,86 draws it at -218,-22.
    DrawShape(&clip, &gInterfaceShapes[kShapeNewEquip], 0, kPanelX - h.left, kPanelY - h.top);
}
