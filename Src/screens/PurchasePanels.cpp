// What the purchase screen offers: the class and nation buttons that choose the equipment list, the list with
// its scroll bar, the trucks for a type that needs one, the two statistics panels and the pictures of the rows.
#include "screens/PurchaseScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"

#include <algorithm>

// Turns clicks on a class, a nation, a list entry or a truck into the choice the buy button acts
// on, kept in gPurchaseClass, gPurchaseNation, gSelectedEquipment and gSelectedTransport. A new
// class or nation rebuilds the equipment list, moves its window to the top and empties the panels;
// choosing an entry then fills the statistics and may offer trucks. Rows hold no equipment
// numbers: drawing and clicking work them out from the row and gFirstEquipmentEntry, so list and
// window must be right before the rows are refreshed. Cost and buy button come last, because they
// read the finished choice.
const uint8_t kPurchaseButtonClass[8] = {kClassAirDefense, kClassAntitank, kClassArtillery, kClassInfantry,
                                         kClassRecon,      kClassTank,     kClassFighter,   kClassTacBomber};

namespace {

constexpr uint8_t kShadow = 15;
// The same span as the track's row in kRowsAtStart, 72 to 265; change both together, or the thumb
// leaves the area that takes the clicks.
constexpr int32_t kEquipmentTrackTop = 72, kEquipmentTrackBottom = 265;
constexpr int32_t kFlagX = 17, kFlagY = 38;
constexpr int32_t kSideArtX[2] = {322, 438}, kSideArtY = 39;
// The statistics' text boxes.
constexpr int32_t kNameBox = 25, kPriceBox = 26, kFirstEquipmentBox = 28, kLastEquipmentBox = 41;
// Box 42 is both the price and the start of the range, so clearing the range erases the price too.
// The equipment price, box 26, lies outside 28 to 41 and is cleared by itself.
constexpr int32_t kTransportPriceBox = 42, kFirstTransportBox = 42, kLastTransportBox = 49;

bool gFlagSliding = false; // row 0 is not drawn while its flag slides

Hotspot* Rows() {
    return GetPurchaseScreenRows();
}

void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = Rows()[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

// Draws only while the purchase rows are the active list, so a change made under another list does
// not paint over that screen.
void Redraw(int32_t row) {
    if (gHotspotList == Rows()) DrawButton(Rows(), row);
}

// The equipment number an equipment row shows, 0 for none.
uint16_t EquipmentOfRow(int32_t row) {
    // The rows are a window on the list: with gFirstEquipmentEntry at 4, the third row shows entry
    // 4 + 2 = 6. Rows past the end give 0.
    int32_t entry = gFirstEquipmentEntry + row - kBuyRowFirstEquipment;
    return entry >= 0 && entry < gEquipmentListCount ? gEquipmentList[entry] : 0;
}

uint16_t TransportOfRow(int32_t row) {
    // A page is two entries, so on page 1 the first truck row shows entry 2.
    int32_t entry = 2 * gTransportPage + row - kBuyRowFirstTransport;
    return entry >= 0 && entry < gTransportListCount && entry < kMaxTransportList ? gTransportList[entry] : 0;
}

// Number 0 becomes null, which the drawing and statistics functions take as an empty row.
const EquipRecord* Record(uint16_t id) {
    return id != 0 ? GetEquipRecord(id) : nullptr;
}

// Made anew for each use because gEquipmentListCount changes with class and nation. The 2 is the
// number of entries in a line.
ScrollBar EquipmentBar() {
    ScrollBar bar{kBuyRowEquipmentThumb,
                  kEquipmentTrackTop,
                  kEquipmentTrackBottom,
                  gEquipmentListCount,
                  kVisibleEquipment,
                  2,
                  0,
                  0};
    ComputeScrollStep(&bar);
    return bar;
}

void ClampFirstEquipmentEntry() {
    // The last window start, rounded up to a whole line: 9 entries with 6 visible give (9 - 6 + 1)
    // / 2 * 2 = 4, so the last line shows entry 8 and a blank. A list that fits gives 0.
    int32_t last = std::max(0, (gEquipmentListCount - kVisibleEquipment + 1) / 2 * 2);
    gFirstEquipmentEntry = static_cast<int16_t>(std::clamp<int32_t>(gFirstEquipmentEntry, 0, last));
    // Rounds down to an even entry, 3 to 2; an odd start would swap the two columns.
    gFirstEquipmentEntry = static_cast<int16_t>(gFirstEquipmentEntry / 2 * 2);
}

// The thumb and the rows both read gFirstEquipmentEntry, so it is clamped first. The chosen type
// survives scrolling, even out of view.
void EquipmentListMoved() {
    ClampFirstEquipmentEntry();
    PlaceEquipmentThumb();
    RefreshEquipmentRows(false);
}

void PrintValue(int32_t box, const char* format, int32_t value) {
    PrintInBox(box, kShadow, kDefaultTextColour, format, value);
}

// The picture of a list row: the type's unit shape, moved by its class.
void DrawRowIcon(const EquipRecord* type, int32_t l, int32_t t, int32_t r, int32_t b, int32_t raise) {
    if (!type) return;
    // Raise and class add up: an infantry type raised by 5 gets -5 - 3 = -8, a fighter raised by
    // 10 gets 0, a tank in a list row -7.
    int32_t dy = -raise;
    if (type->equipClass == kClassInfantry)
        dy -= 3;
    else if (type->equipClass == kClassFighter || type->equipClass == kClassTacBomber)
        dy += 10;
    else
        dy -= 7;
    DrawEquipmentIcon(type, l, t, r, b, dy);
}

// The name strip under a list row, repainted from the background, with the name of the type it shows.
void DrawNameStrip(const Hotspot& h, int16_t nameIndex) {
    // The strip lies below the hotspot, outside what ErasePurchaseRow repaints, so it is erased
    // here. A row ending at 99 has its strip from 101 to 109.
    int32_t top = h.bottom + 2, bottom = h.bottom + 10;
    DrawPictureInRect(h.left, top, h.right, bottom, 0, &gInterfaceShapes[kShapePurchase]);
    if (nameIndex < 0) return;
    SetFontColor(kDefaultTextColour);
    DrawTextInStrip(h.left, top, h.right, bottom, GetEquipNameText(static_cast<uint16_t>(nameIndex)));
}

// DrawPurchaseRow takes the picture from TransportOfRow, not from these flags, so the truck list
// has to be emptied beforehand or the trucks are drawn again.
void DisableTransportRows() {
    for (int32_t row = kBuyRowFirstTransport; row <= kBuyRowLastTransport; ++row) {
        SetRowFlag(row, kHotSelected, false);
        EnableButtonInTable(Rows(), row, false);
        Rows()[row].text = -1;
        Redraw(row);
    }
}

} // namespace

void RebuildEquipmentList() {
    // Fills the list only. Callers set class and nation first and afterwards bring the thumb and
    // the rows into line with the new count.
    BuildEquipmentList(gPurchaseClass, gPurchaseNation, gScenario.year, gScenario.month, 0);
}

void PlaceEquipmentThumb() {
    ScrollBar bar = EquipmentBar();
    SetScrollThumbFromRow(&bar, gFirstEquipmentEntry);
}

// ---- Class and nation ----

void SelectClassButton() {
    SelectClassRowAt(gActiveButton);
}

void SelectClassRowAt(int32_t row) {
    if (row < kBuyRowFirstClass || row > kBuyRowLastClass) return;
    // Clicking the lit class skips the marking, but the code below still returns the list to its
    // top and drops the choice.
    if (!(Rows()[row].flags & kHotSelected)) {
        for (int32_t r = kBuyRowFirstClass; r <= kBuyRowLastClass; ++r) {
            if (!(Rows()[r].flags & kHotSelected)) continue;
            SetRowFlag(r, kHotSelected, false);
            Redraw(r);
        }
        SetRowFlag(row, kHotSelected, true);
        Redraw(row);
    }
    gFirstEquipmentEntry = 0;
    // The buttons stand in the order of kPurchaseButtonClass: the sixth, offset 5, gives
    // kClassTank.
    gPurchaseClass = kPurchaseButtonClass[row - kBuyRowFirstClass];
    RebuildEquipmentList();
    PlaceEquipmentThumb();
    // Takes the highlight off the rows but leaves gSelectedEquipment; ClearPurchasePanels sets
    // that to 0, so UpdateBuyButton then finds nothing chosen and disables buying.
    RefreshEquipmentRows(true);
    ClearPurchasePanels();
    UpdateBuyButton();
}

void NextPurchaseNation() {
    if (gActivePlayer < 0 || gActivePlayer >= kNumPlayers) return;
    int32_t index = NextCountryIndex(gActivePlayer, gPurchaseNationIndex);
    int32_t nation = gScenario.players[gActivePlayer].countries[index];
    gPurchaseNationIndex = static_cast<uint8_t>(index);
    // The index is already stored, so the next click goes on from there, but an empty entry or the
    // nation already shown leaves list and choice alone.
    if (nation == 0 || nation == gPurchaseNation) return;
    int32_t old = gPurchaseNation;
    gPurchaseNation = nation;
    // Nations count from 1, the texts and flag pictures from 0: nation 8 uses number 7.
    Rows()[kBuyRowFlag].text = static_cast<int16_t>(nation - 1);
    // gPurchaseNation already names the new nation, so without this a redraw of the flag row
    // during the slide would show the new flag at rest too early.
    gFlagSliding = true;
    SlideNationFlag(old, nation, kFlagX, kFlagY);
    gFlagSliding = false;
    gFirstEquipmentEntry = 0;
    ClearPurchasePanels();
    RebuildEquipmentList();
    PlaceEquipmentThumb();
    RefreshEquipmentRows(true);
    UpdateBuyButton();
    Redraw(kBuyRowFlag);
}

// ---- The equipment and transport rows ----

void SelectEquipmentRow() {
    SelectEquipmentRowAt(gActiveButton);
}

void SelectEquipmentRowAt(int32_t row) {
    if (row < kBuyRowFirstEquipment || row > kBuyRowLastEquipment) return;
    // The clicked row is passed over and marked again below, so a second click keeps an equipment
    // choice, whereas a second click on a truck drops it.
    for (int32_t r = kBuyRowFirstEquipment; r <= kBuyRowLastEquipment; ++r) {
        if (r == row || !(Rows()[r].flags & kHotSelected)) continue;
        SetRowFlag(r, kHotSelected, false);
        Redraw(r);
    }
    SetRowFlag(row, kHotSelected, true);
    Redraw(row);
    // Set before the picture row is redrawn, because its drawing reads this number. An empty row
    // gives 0, which leads to cleared statistics.
    gSelectedEquipment = EquipmentOfRow(row);
    Redraw(kBuyRowPicture);
    const EquipRecord* type = Record(gSelectedEquipment);
    ShowEquipmentStats(type);
    if (type && (type->moveType == kMoveLeg || type->moveType == kMoveGun)) {
        ClearTransportPanel();
        BuildTransportList(gPurchaseNation, gScenario.year, gScenario.month);
        // Also takes the highlight off each truck row, so the call below chooses the first truck
        // instead of counting as a second click on it.
        RefreshTransportRows();
        gSelectedTransport = 0;
        // A gun that cannot move by itself comes with the first truck.
        if (type->maxMove == 0 && TransportOfRow(kBuyRowFirstTransport) != 0)
            SelectTransportRowAt(kBuyRowFirstTransport);
    } else {
        ClearTransportPanel();
    }
    PrintPurchaseCost();
    UpdateBuyButton();
}

void SelectTransportRow() {
    SelectTransportRowAt(gActiveButton);
}

void SelectTransportRowAt(int32_t row) {
    if (row < kBuyRowFirstTransport || row > kBuyRowLastTransport) return;
    for (int32_t r = kBuyRowFirstTransport; r <= kBuyRowLastTransport; ++r) {
        if (r == row || !(Rows()[r].flags & kHotSelected)) continue;
        SetRowFlag(r, kHotSelected, false);
        Redraw(r);
    }
    if (Rows()[row].flags & kHotSelected) {
        // A second click goes without the truck.
        SetRowFlag(row, kHotSelected, false);
        // Reset here because ClearTransportStats empties the display but leaves the choice.
        gSelectedTransport = 0;
        ClearTransportStats();
    } else {
        SetRowFlag(row, kHotSelected, true);
        gSelectedTransport = TransportOfRow(row);
        ShowTransportStats(Record(gSelectedTransport));
    }
    PrintPurchaseCost();
    Redraw(row);
    UpdateBuyButton();
}

void RefreshEquipmentRows(bool clearSelection) {
    for (int32_t row = kBuyRowFirstEquipment; row <= kBuyRowLastEquipment; ++row) {
        uint16_t id = EquipmentOfRow(row);
        // The highlight follows the type, not the row: scrolling down one line moves it from the
        // third row to the first.
        bool keep = !clearSelection && id != 0 && id == gSelectedEquipment;
        SetRowFlag(row, kHotSelected, keep);
        EnableButtonInTable(Rows(), row, id != 0);
        const EquipRecord* e = Record(id);
        Rows()[row].text = e ? static_cast<int16_t>(e->nameIndex) : static_cast<int16_t>(-1);
        Redraw(row);
    }
    // The truck chosen goes with the list's window; the offered trucks stay.
    if (gSelectedTransport != 0) {
        // Zeroed before the calls below, so that the cost and the price test no longer count the
        // truck.
        gSelectedTransport = 0;
        RefreshTransportRows();
        ClearTransportStats();
        PrintPurchaseCost();
        UpdateBuyButton();
    }
    Redraw(kBuyRowPicture);
    Redraw(kBuyRowEquipmentThumb);
}

void RefreshTransportRows() {
    for (int32_t row = kBuyRowFirstTransport; row <= kBuyRowLastTransport; ++row) {
        uint16_t id = TransportOfRow(row);
        SetRowFlag(row, kHotSelected, false);
        EnableButtonInTable(Rows(), row, id != 0);
        const EquipRecord* e = Record(id);
        Rows()[row].text = e ? static_cast<int16_t>(e->nameIndex) : static_cast<int16_t>(-1);
        Redraw(row);
    }
}

// ---- The statistics ----

void ShowEquipmentStats(const EquipRecord* type) {
    if (!type) {
        ClearEquipmentStats();
        return;
    }
    SetMoveTypeRow(Rows()[kBuyRowMoveType], type);
    SetTargetTypeRow(Rows()[kBuyRowTargetType], type);
    Redraw(kBuyRowMoveType);
    Redraw(kBuyRowTargetType);
    // The price of the type alone; the cost line takes in the truck as well. Index 1 holds the
    // factor for auxiliary units.
    PrintValue(kPriceBox, "%d", type->cost * gPriceFactor[gPurchaseAuxiliary ? 1 : 0]);
    PrintEquipmentStats(type, StatBoxes{kNameBox, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41});
    PrintPurchasePrestige();
}

void ShowTransportStats(const EquipRecord* type) {
    if (!type) {
        ClearTransportStats();
        return;
    }
    SetMoveTypeRow(Rows()[kBuyRowTransportMove], type);
    SetTargetTypeRow(Rows()[kBuyRowTransportTarget], type);
    Redraw(kBuyRowTransportMove);
    Redraw(kBuyRowTransportTarget);
    PrintValue(kTransportPriceBox, "%d", type->cost * gPriceFactor[gPurchaseAuxiliary ? 1 : 0]);
    // The -1 entries are values without a box in this smaller panel, such as the name, which the
    // strip under the row shows.
    PrintEquipmentStats(type, StatBoxes{-1, 44, -1, -1, -1, -1, 45, -1, -1, -1, -1, 46, 47, 48, 49});
    PrintPurchasePrestige();
}

namespace {
// Without a type the movement and target cells show no picture, whatever the last type showed.
void ClearTypeRows(int32_t moveRow, int32_t targetRow) {
    for (int32_t row : {moveRow, targetRow}) {
        Rows()[row].shape = -1;
        Rows()[row].text = -1;
        Redraw(row);
    }
}
} // namespace

void ClearEquipmentStats() {
    ClearTypeRows(kBuyRowMoveType, kBuyRowTargetType);
    RedrawBoxBackground(kNameBox);
    RedrawBoxBackground(kPriceBox);
    for (int32_t box = kFirstEquipmentBox; box <= kLastEquipmentBox; ++box)
        RedrawBoxBackground(box);
    // Dropped before the picture row is redrawn, so that its drawing finds no type. Cost line and
    // buy button are left to the caller.
    gSelectedEquipment = 0;
    Redraw(kBuyRowPicture);
}

void ClearTransportStats() {
    ClearTypeRows(kBuyRowTransportMove, kBuyRowTransportTarget);
    for (int32_t box = kFirstTransportBox; box <= kLastTransportBox; ++box)
        RedrawBoxBackground(box);
}

void ClearTransportPanel() {
    gTransportListCount = 0;
    gSelectedTransport = 0;
    ClearTransportStats();
    DisableTransportRows();
}

// ---- Scrolling the equipment list, two entries a line ----

void ScrollEquipmentUp() {
    gFirstEquipmentEntry = static_cast<int16_t>(std::max(0, gFirstEquipmentEntry - 2));
    EquipmentListMoved();
}

void ScrollEquipmentDown() {
    // Moves while entries remain below the window: with 9 entries and 6 visible it goes from 0 to
    // 2 to 4 and stops, as 4 + 6 is past 9.
    if (gFirstEquipmentEntry + kVisibleEquipment < gEquipmentListCount) gFirstEquipmentEntry += 2;
    EquipmentListMoved();
}

void ClickEquipmentTrack() {
    ScrollBar bar = EquipmentBar();
    gFirstEquipmentEntry = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    EquipmentListMoved();
}

void DragEquipmentThumb() {
    ScrollBar bar = EquipmentBar();
    int32_t first = DragScrollThumb(&bar);
    // This is the hover handler of thumb and track; a negative result leaves the list alone.
    if (first < 0) return;
    gFirstEquipmentEntry = static_cast<int16_t>(first);
    ClampFirstEquipmentEntry();
    RefreshEquipmentRows(false);
}

// ---- Row pictures ----

void ErasePurchaseRow(int32_t row) {
    if (row < 0 || row >= kNumPurchaseRows) return;
    const Hotspot& h = Rows()[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, 0, &gInterfaceShapes[kShapePurchase]);
}

void DrawPurchaseRow(int32_t row) {
    if (row < 0 || row >= kNumPurchaseRows) return;
    const Hotspot& h = Rows()[row];
    // The picture of a chosen or pressed row moves one pixel right and down; the name strip uses
    // the unshifted rectangle and stays put.
    int32_t shift = (h.flags & (kHotSelected | kHotPressed)) ? 1 : 0;
    int32_t l = h.left + shift, t = h.top + shift, r = h.right + shift, b = h.bottom + shift;
    if (row == kBuyRowFlag) {
        if (!gFlagSliding) DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], gPurchaseNation - 1, kFlagX, kFlagY);
        return;
    }
    if (row >= kBuyRowFirstUnit && row <= kBuyRowLastUnit) {
        const UnitSlot* unit = GetListedUnit(gPlaceTable, gNumPlace, gFirstPurchaseUnitEntry + row - kBuyRowFirstUnit);
        if (unit) {
            DrawUnitCardInRow(unit, h);
            DrawNameStrip(h, h.text);
        } else {
            DrawNameStrip(h, -1);
        }
        return;
    }
    if ((row >= kBuyRowFirstEquipment && row <= kBuyRowLastEquipment) ||
        (row >= kBuyRowFirstTransport && row <= kBuyRowLastTransport)) {
        // One comparison is enough because the truck rows have higher numbers than the equipment
        // rows.
        bool equipment = row <= kBuyRowLastEquipment;
        const EquipRecord* type = Record(equipment ? EquipmentOfRow(row) : TransportOfRow(row));
        DrawNameStrip(h, type ? static_cast<int16_t>(type->nameIndex) : static_cast<int16_t>(-1));
        DrawRowIcon(type, l, t, r, b, 0);
        return;
    }
    if (row == kBuyRowPicture) {
        const EquipRecord* type = Record(gSelectedEquipment);
        if (!type) return;
        int32_t side = gActivePlayer >= 0 && gActivePlayer < kNumPlayers ? gPlayerState[gActivePlayer].side : 0;
        for (int32_t x : kSideArtX)
            DrawShape(&gMainView, &gInterfaceShapes[kShapePurchase], side == 1 ? 3 : 2, x, kSideArtY);
        DrawRowIcon(type, l, t, r, b, type->equipClass == kClassInfantry ? 5 : 10);
    }
}
