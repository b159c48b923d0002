// The purchase screen's frame: its control list, entry and drawing, the buy and upgrade button, the cost and
// prestige lines, the list of units (bought and waiting, or the core army to upgrade) and the way back.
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
#include "rules/Message.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "screens/Screens.h"
#include "screens/UnitPanel.h"

#include <algorithm>
#include <cstring>

// Runs the purchase screen in its three modes: buying, upgrading and the editor's buying.
// PurchaseScreenInit makes the control table active, fills gPlaceTable with the units that suit
// the mode and starts on the tank list. Clicks then set the chosen equipment, truck and unit, and
// PurchaseButtonClick turns them into a new unit or an upgrade of the chosen one. The unit rows
// are a window on gPlaceTable, and RefreshPurchaseUnitRows works out the chosen unit from their
// highlights. After a change to the choice or the prestige, UpdateBuyButton has to run, since it
// alone decides whether the button is enabled.
int32_t gPurchaseNation = 8;
int32_t gPurchaseClass = kClassTank;
// A unit's slot number, not a row or a place in the list, so it keeps its meaning when the list is
// sorted or scrolled; -1 for none.
int16_t gPurchaseSelectedUnit = -1;
// The list entry in the first equipment row. It is kept even, because a line holds two entries.
int16_t gFirstEquipmentEntry = 0;
int16_t gFirstPurchaseUnitEntry = 0;
// Equipment numbers, with 0 for nothing chosen; buying needs the first, while the truck may stay
// 0.
uint16_t gSelectedEquipment = 0, gSelectedTransport = 0;
uint8_t gPurchaseAuxiliary = 0;
// The mode CancelPurchaseScreen goes back to, recorded on entry.
uint8_t gPurchaseReturnMode = kModeMap;
// A place in the player's countries array, not a nation number.
uint8_t gPurchaseNationIndex = 0;
int16_t gTransportPage = 0;

namespace {

constexpr int32_t kPrestigeLabelBox = 17, kPrestigeBox = 18, kCostBox = 19;
constexpr uint8_t kShadow = 15, kPrestigeColour = 232, kCostColour = kDefaultTextColour;
constexpr int16_t kTextPrestige = 107, kTextDisband = 407, kTextBuy = 101, kTextUpgrade = 60;
constexpr int16_t kHintBuy = 428, kHintUpgrade = 431, kHintEditor = 432;
// Must match the unit track's row in kRowsAtStart, which spans 53 to 419.
constexpr int32_t kUnitTrackTop = 53, kUnitTrackBottom = 419;
constexpr int32_t kEditorPrice = 32000;
constexpr int16_t kHotKeyCode = 133;

constexpr uint16_t kPlain = kHotEraseHandler | kHotPicture | kHotEnabled;                     // 0x1005
constexpr uint16_t kListRow = kHotEraseHandler | kHotDrawHandler | kHotPicture | kHotEnabled; // 0x1805
constexpr uint16_t kLabel = kHotPicture;                                                      // 0x0004
constexpr uint16_t kChangingLabel = kHotEraseHandler | kHotPicture;                           // 0x1004

// Gives each row the shared erase and draw handlers and the hot key code, so a table line states
// only what differs. The handlers come in the order click, right click, hover.
constexpr Hotspot Row(uint16_t flags, int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t help,
                      HotspotHandler click, HotspotHandler rightClick, HotspotHandler hover) {
    return {flags, l, t, r, b, shape, help, kHotKeyCode, ErasePurchaseRow, DrawPurchaseRow, click, rightClick, hover};
}
constexpr Hotspot Label(uint16_t flags, int16_t l, int16_t t, int16_t shape, int16_t help) {
    return Row(flags, l, t, static_cast<int16_t>(l + 40), static_cast<int16_t>(t + 48), shape, help, nullptr, nullptr,
               ShowPurchaseHelp);
}
// The buttons are 40 pixels apart: k = 5, the tank button, runs from 131 + 200 = 331 to 370. k
// must follow the order of kPurchaseButtonClass, which SelectClassRowAt indexes by the button's
// offset.
constexpr Hotspot ClassRow(int32_t k, int16_t shape, int16_t help) {
    return Row(kPlain, 6, static_cast<int16_t>(131 + 40 * k), 50, static_cast<int16_t>(170 + 40 * k), shape, help,
               SelectClassButton, nullptr, ShowPurchaseHelp);
}
// The table sets these rows 64 pixels apart, which leaves 16 below each picture for the name
// strip: a row from 51 ends at 99 and the next starts at 115.
constexpr Hotspot EquipmentRow(int16_t l, int16_t t) {
    return Row(kListRow, l, t, static_cast<int16_t>(l + 88), static_cast<int16_t>(t + 48), 124, -1, SelectEquipmentRow,
               nullptr, nullptr);
}
constexpr Hotspot TransportRow(int16_t l, int16_t t) {
    return Row(kListRow, l, t, static_cast<int16_t>(l + 88), static_cast<int16_t>(t + 48), 124, -1, SelectTransportRow,
               nullptr, nullptr);
}
// Row k = 2 runs from 53 + 128 = 181 to 229. A click chooses the unit, a right click opens its
// panel.
constexpr Hotspot UnitRow(int32_t k) {
    return Row(kListRow, 503, static_cast<int16_t>(53 + 64 * k), 591, static_cast<int16_t>(101 + 64 * k), 124, -1,
               SelectPurchaseUnitRow, InspectPurchaseUnitRow, nullptr);
}

// The kBuyRow constants are indices into this table, so a row added, removed or moved here needs
// the same change there. The groups for class, equipment, truck and unit must stay unbroken,
// because the code loops from their first to their last row. The kHotEnd entry is the one extra
// beyond kNumPurchaseRows.
const Hotspot kRowsAtStart[kNumPurchaseRows + 1] = {
    {0x1804, 13, 34, 41, 57, 96, 7, 0, ErasePurchaseRow, DrawPurchaseRow, nullptr, nullptr, ShowPurchaseHelp},
    Row(kPlain, 15, 59, 39, 83, 115, 192, NextPurchaseNation, NextPurchaseNation, ShowPurchaseHelp),
    ClassRow(0, 127, 89),
    ClassRow(1, 128, 91),
    ClassRow(2, 129, 92),
    ClassRow(3, 130, 93),
    ClassRow(4, 131, 94),
    ClassRow(5, 132, 95),
    ClassRow(6, 133, 96),
    ClassRow(7, 134, 98),
    EquipmentRow(77, 51),
    EquipmentRow(177, 51),
    EquipmentRow(77, 115),
    EquipmentRow(177, 115),
    EquipmentRow(77, 179),
    EquipmentRow(177, 179),
    Row(kLabel, 188, 249, 228, 296, 99, 193, nullptr, nullptr, ShowPurchaseHelp),
    Row(kPlain, 238, 266, 262, 290, 36, kTextBuy, PurchaseButtonClick, nullptr, ShowPurchaseHelp),
    TransportRow(77, 333),
    TransportRow(177, 333),
    TransportRow(77, 397),
    TransportRow(177, 397),
    Row(0x4005, 281, 46, 305, 70, 120, -1, ScrollEquipmentUp, nullptr, ShowPurchaseHelp),
    Row(0x4005, 281, 266, 305, 290, 121, -1, ScrollEquipmentDown, nullptr, ShowPurchaseHelp),
    Row(0x0205, 281, 71, 305, 95, 122, -1, nullptr, nullptr, DragEquipmentThumb),
    Row(0x0001, 281, 72, 305, 265, -1, -1, ClickEquipmentTrack, ClickEquipmentTrack, DragEquipmentThumb),
    Row(0x0804, 318, 37, 471, 98, 93, -1, nullptr, nullptr, nullptr),
    // The equipment statistics: a 4 by 4 grid of labels, the move type's a little lower.
    Label(kLabel, 315, 103, 99, 194),
    Label(kChangingLabel, 356, 103, 183, 310),
    Label(kLabel, 397, 103, 101, 68),
    Label(kLabel, 438, 103, 102, 69),
    Label(kLabel, 315, 151, 103, 70),
    Label(kLabel, 356, 151, 104, 71),
    Label(kLabel, 397, 151, 105, 72),
    Row(kChangingLabel, 438, 155, 478, 203, 182, 80, nullptr, nullptr, ShowPurchaseHelp),
    Label(kLabel, 315, 199, 107, 81),
    Label(kLabel, 356, 199, 108, 82),
    Label(kLabel, 397, 199, 109, 83),
    Label(kLabel, 438, 199, 110, 84),
    Label(kLabel, 315, 247, 111, 85),
    Label(kLabel, 356, 247, 112, 86),
    Label(kLabel, 397, 247, 113, 87),
    Label(kLabel, 438, 247, 114, 88),
    // The transport statistics.
    Label(kLabel, 315, 336, 99, 194),
    Label(kChangingLabel, 356, 336, 184, 311),
    Label(kLabel, 397, 336, 101, 68),
    Row(kChangingLabel, 438, 346, 478, 393, 176, 74, nullptr, nullptr, ShowPurchaseHelp),
    Label(kLabel, 315, 399, 111, 85),
    Label(kLabel, 356, 399, 112, 86),
    Label(kLabel, 397, 399, 113, 87),
    Label(kLabel, 438, 399, 114, 88),
    UnitRow(0),
    UnitRow(1),
    UnitRow(2),
    UnitRow(3),
    UnitRow(4),
    UnitRow(5),
    Row(kPlain, 504, 442, 528, 466, 215, 309, DisbandSelectedUnit, DisbandSelectedUnit, ShowPurchaseHelp),
    Row(kPlain, 565, 442, 589, 466, 63, 104, CancelPurchaseScreen, nullptr, ShowPurchaseHelp),
    Row(0x4005, 603, 28, 627, 52, 120, -1, ScrollPurchaseUnitsUp, nullptr, ShowPurchaseHelp),
    Row(0x4005, 603, 420, 627, 444, 121, -1, ScrollPurchaseUnitsDown, nullptr, ShowPurchaseHelp),
    Row(0x0205, 603, 53, 627, 77, 122, -1, nullptr, nullptr, DragPurchaseUnitThumb),
    Row(0x0001, 603, 53, 627, 419, -1, -1, ClickPurchaseUnitTrack, ClickPurchaseUnitTrack, DragPurchaseUnitThumb),
    {0x0020, 0, 0, 640, 480, -1, kHintBuy, 0, nullptr, nullptr, nullptr, nullptr, ShowPurchaseHelp},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The working copy: flags, texts and shapes change here while the screen is in use, and
// kRowsAtStart keeps the values to start again from.
Hotspot gPurchaseRows[kNumPurchaseRows + 1];

// Its initialiser runs ResetPurchaseScreen during static initialisation, so the rows are filled
// without a call from elsewhere. It stands below the table it fills.
[[maybe_unused]] const bool kRowsReady = (ResetPurchaseScreen(), true);

bool IsPurchaseMode() {
    return gGameMode == kModeBuy || gGameMode == kModeUpgrade || gGameMode == kModeEditorBuy;
}

bool ValidActivePlayer() {
    return gActivePlayer >= 0 && gActivePlayer < kNumPlayers;
}

void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gPurchaseRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

// Draws without asking which hotspot list is active; UpdateBuyButton and RefreshPurchaseUnitRows
// test that before they call it.
void Redraw(int32_t row) {
    DrawButton(gPurchaseRows, row);
}

// Looks the unit up afresh from its slot on each call; callers take null as no unit chosen.
UnitSlot* SelectedUnit() {
    return GetActivePlayerUnit(gPurchaseSelectedUnit);
}

// The unit a unit row shows, or null.
UnitSlot* UnitOfRow(int32_t row) {
    // With gFirstPurchaseUnitEntry at 3, the second unit row shows entry 4.
    return GetListedUnit(gPlaceTable, gNumPlace, gFirstPurchaseUnitEntry + row - kBuyRowFirstUnit);
}

ScrollBar UnitBar() {
    ScrollBar bar{kBuyRowUnitThumb, kUnitTrackTop, kUnitTrackBottom, gNumPlace, kVisiblePurchaseUnits, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

void ClampFirstUnitEntry() {
    // With 10 units and 6 visible the last start is 4; a list that fits gives 0.
    int32_t last = std::max(0, gNumPlace - kVisiblePurchaseUnits);
    gFirstPurchaseUnitEntry = static_cast<int16_t>(std::clamp<int32_t>(gFirstPurchaseUnitEntry, 0, last));
}

// After the unit list's window moved: the thumb follows and no unit stays chosen.
void UnitListMoved() {
    // Clamped before the bar and the rows read it. The highlight belongs to a row, so it is
    // dropped here; otherwise it would pass to whichever unit scrolled into that row.
    ClampFirstUnitEntry();
    ScrollBar bar = UnitBar();
    SetScrollThumbFromRow(&bar, gFirstPurchaseUnitEntry);
    RefreshPurchaseUnitRows(true);
}

} // namespace

void ResetPurchaseScreen() {
    // Copies the whole table, end entry included, so highlights, texts and enabled states from
    // earlier use are gone.
    std::memcpy(gPurchaseRows, kRowsAtStart, sizeof gPurchaseRows);
    gPurchaseNation = 8;
    gPurchaseClass = kClassTank;
    gPurchaseSelectedUnit = -1;
    gFirstEquipmentEntry = gFirstPurchaseUnitEntry = 0;
    gSelectedEquipment = gSelectedTransport = 0;
    gPurchaseAuxiliary = 0;
    gPurchaseReturnMode = kModeMap;
    gPurchaseNationIndex = 0;
    gTransportPage = 0;
}

Hotspot* GetPurchaseScreenRows() {
    return gPurchaseRows;
}

// ---- Entry, drawing and the way back ----

void PurchaseScreenInit() {
    // Done before the early return, so the purchase rows take the clicks again after a
    // confirmation or a wait as well.
    SetHotspotList(gPurchaseRows);
    // A confirmation or a wait returns to the screen as it was.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeYesNo) return;
    const int32_t mode = gGameMode;
    gPurchaseRows[kBuyRowHint].text = mode == kModeUpgrade     ? kHintUpgrade
                                      : mode == kModeEditorBuy ? kHintEditor
                                                               : kHintBuy;
    gPurchaseRows[kBuyRowBuy].text = mode == kModeUpgrade ? kTextUpgrade : kTextBuy;
    gFirstEquipmentEntry = 0;
    gTransportPage = 0;
    gFirstPurchaseUnitEntry = 0;
    // The unit panel and the inspection come back here: the screen still goes back where it was opened from.
    if (gPreviousMode != kModeUnitPanel && gPreviousMode != kModeInspect)
        gPurchaseReturnMode = static_cast<uint8_t>(gPreviousMode);
    // Null without a valid player, which the next lines turn into nation 8 and a disabled nation
    // button.
    const uint8_t* countries = ValidActivePlayer() ? gScenario.players[gActivePlayer].countries : nullptr;
    gPurchaseNation = countries && countries[0] ? countries[0] : 8;
    gPurchaseRows[kBuyRowFlag].text = static_cast<int16_t>(gPurchaseNation - 1);
    // With a single country there is nothing to change to, so the button works only when a second
    // entry is filled.
    EnableButtonInTable(gPurchaseRows, kBuyRowNextNation, countries && countries[1] != 0);
    gPurchaseNationIndex = 0;
    // Comes before the unit rows and the unit bar are set up, because both read gPlaceTable and
    // gNumPlace.
    if (mode == kModeUpgrade)
        BuildSideUnitList(gActivePlayer);
    else
        BuildPlaceTable(gActivePlayer);
    // When upgrading, the class comes from the chosen unit in SelectPurchaseUnitRowAt, so the
    // class buttons are disabled.
    for (int32_t row = kBuyRowFirstClass; row <= kBuyRowLastClass; ++row)
        EnableButtonInTable(gPurchaseRows, row, mode != kModeUpgrade);
    // Every visit starts on the tank list.
    RebuildEquipmentList();
    // With the highlight off, SelectClassRowAt marks and redraws the button even if the tank class
    // was still lit from the last visit.
    SetRowFlag(kBuyRowTankClass, kHotSelected, false);
    SelectClassRowAt(kBuyRowTankClass);
    RefreshEquipmentRows(true);
    RefreshPurchaseUnitRows(true);
    ClearPurchasePanels();
    gPurchaseSelectedUnit = -1;
    ScrollBar bar = UnitBar();
    SetScrollThumbFromRow(&bar, 0);
    // Runs last, when the panels are cleared and nothing is chosen, so the button starts out
    // disabled.
    UpdateBuyButton();
}

void DrawPurchaseScreen() {
    // If the background cannot be drawn, gRedrawBackground stays set and the next call tries
    // again.
    if (gRedrawBackground && DrawShape(&gMainView, &gInterfaceShapes[kShapePurchase], 0, 0, 0)) {
        DrawButtons(gPurchaseRows);
        gRedrawBackground = 0;
        // The help line went with the background: the next move of the pointer prints it again.
        gLitButton = -1;
    }
    // Printed on each call, and after the background, which would otherwise cover both lines.
    PrintPurchaseCost();
    PrintPurchasePrestige();
}

void CancelPurchaseScreen() {
    if (gPurchaseReturnMode == kModeMap) {
        // When upgrading, the table held the core units, so it is built again before gNumPlace can
        // tell whether bought units wait.
        BuildPlaceTable(gActivePlayer);
        if (gNumPlace > 0) {
            // The units bought wait: the deployment panel opens on them.
            gInitialDeployment = 0;
            SetGameMode(kModeDeploy, true);
        } else {
            SetGameMode(kModeMap, true);
        }
        return;
    }
    SetGameMode(gPurchaseReturnMode, true);
}

void OpenUpgradeForUnit(int16_t slot) {
    SetGameMode(kModeUpgrade, true);
    // Set after the mode change, because PurchaseScreenInit resets the choice to -1.
    gPurchaseSelectedUnit = slot;
    if (slot < 0) return;
    int32_t at = -1;
    // The list is sorted, so the unit's place has to be found by its slot.
    for (int32_t i = 0; i < gNumPlace && i < kMaxPlaceEntries; ++i)
        if (gPlaceTable[i].slot == slot) at = i;
    if (at < 0) return;
    // Puts the unit in the first row where possible. Near the end the clamp holds it back: entry 8
    // of 10 with 6 visible gives start 4, and the unit is chosen in the row at offset 8 - 4 = 4.
    gFirstPurchaseUnitEntry = static_cast<int16_t>(at);
    ClampFirstUnitEntry();
    ScrollBar bar = UnitBar();
    SetScrollThumbFromRow(&bar, gFirstPurchaseUnitEntry);
    // Clears the highlights first, so the next call chooses the row instead of letting it go.
    RefreshPurchaseUnitRows(true);
    SelectPurchaseUnitRowAt(kBuyRowFirstUnit + at - gFirstPurchaseUnitEntry);
    RefreshPurchaseUnitRows(false);
}

void BuildSideUnitList(int32_t player) {
    for (int32_t i = 0; i < kMaxPlaceEntries; ++i)
        gPlaceTable[i] = UnitListEntry{-1, -1};
    // The table has one entry beyond kMaxPlaceEntries for the end mark, slot -1.
    gPlaceTable[kMaxPlaceEntries] = UnitListEntry{-1, -1};
    gNumPlace = 0;
    gPlaceListTop = 0;
    gPlaceSelected = -1;
    // Tested after the table is emptied, so an invalid player leaves an empty list, not the
    // previous one.
    if (player < 0 || player >= kNumPlayers) return;
    for (const UnitSlot& u : gUnits[player]) {
        // Leaves out free slots, auxiliary units and units whose arrival is still to come.
        if (u.state == kUnitStateFree || (u.flags & kUnitAuxiliary) || u.arrivalTurn != 0) continue;
        gPlaceTable[gNumPlace++] = UnitListEntry{u.slot, -1};
    }
    SortUnitList(gPlaceTable, gNumPlace);
}

// ---- Buying and upgrading ----

bool UpgradeUnit(int16_t equipment, int16_t transport) {
    // Turns away 0, which stands for nothing chosen, before a unit is looked up.
    if (equipment < 1 || equipment > 999) return false;
    UnitSlot* unit = SelectedUnit();
    return unit && UpgradeUnitEquipment(unit, equipment, transport, false);
}

void PurchaseButtonClick() {
    gNewEnemySeen = 0;
    if (gGameMode == kModeUpgrade) {
        // Only a successful upgrade clears the choice; after a failed one the panels stay as they
        // were. The unit rows are refreshed with their highlight kept, so the unit stays chosen
        // and its name is read again.
        if (UpgradeUnit(static_cast<int16_t>(gSelectedEquipment), static_cast<int16_t>(gSelectedTransport))) {
            PrintPurchasePrestige();
            RefreshPurchaseUnitRows(false);
            ClearPurchasePanels();
            RefreshEquipmentRows(true);
        }
    } else if (ValidActivePlayer()) {
        // A negative slot means nothing was bought. The equipment choice is kept after a purchase,
        // so another click buys the same again.
        int16_t slot = PurchaseUnit(static_cast<int16_t>(gSelectedEquipment), static_cast<int16_t>(gSelectedTransport),
                                    gActivePlayer, gPurchaseAuxiliary, 0, static_cast<uint8_t>(gPurchaseNation));
        // With gNumPlace below kMaxPlaceEntries, the end mark written after the new unit falls at
        // the latest on the table's extra entry.
        if (slot >= 0 && gNumPlace < kMaxPlaceEntries) {
            gPlaceTable[gNumPlace++] = UnitListEntry{slot, -1};
            gPlaceTable[gNumPlace] = UnitListEntry{-1, -1};
            PrintPurchasePrestige();
        }
    }
    // The purchase may have used up the prestige or the last free slot, so the button is tested
    // again.
    UpdateBuyButton();
    RefreshPurchaseUnitRows(false);
}

// An upgrade is priced from the unit being changed and costs 0 while none is chosen; a purchase
// depends on equipment, truck and the auxiliary setting. In the editor this is still the normal
// price, though it is not charged.
int32_t GetCurrentChoiceCost() {
    if (gGameMode == kModeUpgrade) {
        const UnitSlot* unit = SelectedUnit();
        return unit ? GetUpgradeCost(unit, gSelectedEquipment, gSelectedTransport) : 0;
    }
    return GetPurchaseCost(gSelectedEquipment, gSelectedTransport, gPurchaseAuxiliary);
}

// Tests player and equipment before anything is priced. With 200 prestige and a price of 240 the
// button is off; with 240 it is on, provided the player has a free unit slot.
bool CanBuyCurrentChoice() {
    if (!ValidActivePlayer() || gSelectedEquipment == 0) return false;
    int32_t price;
    if (gGameMode == kModeUpgrade) {
        if (!SelectedUnit()) return false;
        price = GetCurrentChoiceCost();
    } else {
        price = gGameMode == kModeEditorBuy ? kEditorPrice : GetCurrentChoiceCost();
    }
    // The scenario editor's purchases (mode 7) cost nothing.
    return (gPrestige[gActivePlayer] >= price || gGameMode == kModeEditorBuy) && FindFreeUnitSlot(gActivePlayer) >= 0;
}

// The enabled state changes in any case, but the button is drawn only while this screen's rows are
// active.
void UpdateBuyButton() {
    EnableButtonInTable(gPurchaseRows, kBuyRowBuy, CanBuyCurrentChoice());
    if (gHotspotList == gPurchaseRows) Redraw(kBuyRowBuy);
}

void PrintPurchaseCost() {
    // Reads the choice as it stands, so callers set or clear equipment, truck and unit before
    // printing.
    PrintInBox(kCostBox, kShadow, kCostColour, "%d", GetCurrentChoiceCost());
}

void PrintPurchasePrestige() {
    PrintInBox(kPrestigeBox, kShadow, kPrestigeColour, "%d", ValidActivePlayer() ? gPrestige[gActivePlayer] : 0);
    PrintInBox(kPrestigeLabelBox, kShadow, kPrestigeColour, "%s", GetText(kTextGui, kTextPrestige));
}

// ---- The unit list ----

void SelectPurchaseUnitRow() {
    SelectPurchaseUnitRowAt(gActiveButton);
}

void SelectPurchaseUnitRowAt(int32_t row) {
    if (row < kBuyRowFirstUnit || row > kBuyRowLastUnit) return;
    // Read before the loop below clears the highlights, or a second click could not be told from a
    // first.
    bool wasSelected = (gPurchaseRows[row].flags & kHotSelected) && UnitOfRow(row);
    for (int32_t r = kBuyRowFirstUnit; r <= kBuyRowLastUnit; ++r) {
        if (!(gPurchaseRows[r].flags & kHotSelected) || !UnitOfRow(r)) continue;
        SetRowFlag(r, kHotSelected, false);
        Redraw(r);
    }
    if (wasSelected) {
        // A second click lets the unit go.
        gPurchaseSelectedUnit = -1;
    } else {
        const UnitSlot* unit = UnitOfRow(row);
        gPurchaseSelectedUnit = unit ? unit->slot : static_cast<int16_t>(-1);
        if (unit) {
            SetRowFlag(row, kHotSelected, true);
            Redraw(row);
        }
    }
    // When buying, choosing a unit leaves the equipment list and choice alone; when upgrading,
    // they depend on the unit.
    if (gGameMode == kModeUpgrade) {
        if (const UnitSlot* unit = SelectedUnit()) {
            // Its upgrades: the types of its own class from the player's first country.
            const EquipRecord* own = GetEquipRecord(unit->ownEquip);
            gFirstEquipmentEntry = 0;
            // The class comes from ownEquip, while the name under the row comes from equipInUse,
            // so the two can differ. Without a record the present class stays.
            gPurchaseClass = own ? own->equipClass : gPurchaseClass;
            const uint8_t* countries = gScenario.players[gActivePlayer].countries;
            if (countries[0]) gPurchaseNation = countries[0];
            gPurchaseNationIndex = 0;
            gPurchaseRows[kBuyRowFlag].text = static_cast<int16_t>(gPurchaseNation - 1);
            Redraw(kBuyRowFlag);
            RebuildEquipmentList();
            PlaceEquipmentThumb();
        }
        // Also reached when the unit was let go: the equipment choice is dropped, but the list
        // stays as it was.
        ClearPurchasePanels();
        RefreshEquipmentRows(true);
        UpdateBuyButton();
    }
}

void InspectPurchaseUnitRow() {
    int32_t row = gActiveButton;
    if (row < kBuyRowFirstUnit || row > kBuyRowLastUnit) return;
    // Called only for an unlit row, because choosing a lit one would let the unit go and leave
    // nothing to inspect.
    if (!(gPurchaseRows[row].flags & kHotSelected)) SelectPurchaseUnitRowAt(row);
    if (UnitSlot* unit = SelectedUnit()) {
        gPanelFromPurchase = 1;
        OpenUnitPanel(unit);
    }
}

void DisbandSelectedUnit() {
    UnitSlot* unit = SelectedUnit();
    if (!unit) {
        RedrawAll(true);
        return;
    }
    if (!RunYesNoBox(GetText(kTextGui, kTextDisband), kYesNoQuestion)) {
        RedrawAll(true);
        return;
    }
    if (gGameMode == kModeEditorBuy) {
        // The editor's units cost nothing and give nothing back.
        SellUnit(unit, 0);
    } else {
        // Value, player and slot are read and sent while the unit still exists; SellUnit comes
        // last.
        int32_t value = GetUnitValue(unit);
        SendSellUnit(unit->player, unit->slot, value);
        SellUnit(unit, value);
    }
    gPurchaseSelectedUnit = -1;
    // The list may have become shorter, so the window is pulled back before the rows look up their
    // units.
    ClampFirstUnitEntry();
    // Passing false keeps the highlight on its row for the loop below to find. A row that no
    // longer has a unit loses it, and then nothing is chosen.
    RefreshPurchaseUnitRows(false);
    PrintPurchasePrestige();
    // The selection goes to the unit that now stands in the row.
    for (int32_t row = kBuyRowFirstUnit; row <= kBuyRowLastUnit; ++row) {
        if (!(gPurchaseRows[row].flags & kHotSelected)) continue;
        // Cleared first, since SelectPurchaseUnitRowAt would take a lit row as a second click and
        // let the unit go.
        SetRowFlag(row, kHotSelected, false);
        SelectPurchaseUnitRowAt(row);
        break;
    }
    ScrollBar bar = UnitBar();
    SetScrollThumbFromRow(&bar, gFirstPurchaseUnitEntry);
    UpdateBuyButton();
    RedrawAll(true);
}

void ScrollPurchaseUnitsUp() {
    if (gFirstPurchaseUnitEntry > 0) --gFirstPurchaseUnitEntry;
    UnitListMoved();
}

void ScrollPurchaseUnitsDown() {
    // Stops once the last unit is in view: with 8 units and 6 visible the start goes no further
    // than 2.
    if (gFirstPurchaseUnitEntry + kVisiblePurchaseUnits < gNumPlace) ++gFirstPurchaseUnitEntry;
    UnitListMoved();
}

void ClickPurchaseUnitTrack() {
    ScrollBar bar = UnitBar();
    gFirstPurchaseUnitEntry = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    UnitListMoved();
}

void DragPurchaseUnitThumb() {
    ScrollBar bar = UnitBar();
    int32_t first = DragScrollThumb(&bar);
    // A negative result means there is no new position, so the highlight is kept as well.
    if (first < 0) return;
    gFirstPurchaseUnitEntry = static_cast<int16_t>(first);
    ClampFirstUnitEntry();
    RefreshPurchaseUnitRows(true);
}

void RefreshPurchaseUnitRows(bool clearSelection) {
    // Worked out anew from the highlights: the unit in a lit row becomes the chosen one. After the
    // window moves, callers therefore pass true, and after a purchase or an upgrade false.
    gPurchaseSelectedUnit = -1;
    for (int32_t row = kBuyRowFirstUnit; row <= kBuyRowLastUnit; ++row) {
        const UnitSlot* unit = UnitOfRow(row);
        if (clearSelection || !unit) SetRowFlag(row, kHotSelected, false);
        if (unit && (gPurchaseRows[row].flags & kHotSelected)) gPurchaseSelectedUnit = unit->slot;
        EnableButtonInTable(gPurchaseRows, row, unit != nullptr);
        const EquipRecord* inUse = unit ? GetEquipRecord(unit->equipInUse) : nullptr;
        gPurchaseRows[row].text = inUse ? static_cast<int16_t>(inUse->nameIndex) : static_cast<int16_t>(-1);
        if (gHotspotList == gPurchaseRows) Redraw(row);
    }
    // Without a unit there is nothing to upgrade, so the equipment and truck choices go too. The
    // cost line is not reprinted here.
    if (gGameMode == kModeUpgrade && gPurchaseSelectedUnit < 0) {
        ClearEquipmentStats();
        ClearTransportPanel();
    }
    if (gHotspotList == gPurchaseRows) Redraw(kBuyRowUnitThumb);
}

void ShowPurchaseHelp() {
    // Prints nothing in other modes, so a late hover call cannot write over their screens.
    if (!IsPurchaseMode()) return;
    ShowRowHelpInBox(9, false);
}

// The cost is printed last, after both calls have set their choice to 0. The buy button is not
// updated here; callers do that afterwards.
void ClearPurchasePanels() {
    ClearEquipmentStats();
    ClearTransportPanel();
    PrintPurchaseCost();
}
