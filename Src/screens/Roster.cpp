// The army roster: the list of the active player's units, the chosen unit's picture and statistics, and the
// commands on it.
#include "screens/Roster.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/HighScore.h"
#include "screens/SaveList.h"
#include "records/Replay.h"
#include "rules/Equip.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Unit.h"
#include "rules/Weather.h"
#include "screens/MapDraw.h"
#include "screens/PurchaseScreen.h"
#include "screens/Screens.h"
#include "screens/MapScreen.h"

#include <algorithm>
#include <cstring>

UnitListEntry gRosterList[kMaxRosterEntries];
int16_t gRosterCount = 0;
int16_t gRosterFirst = 0;
int16_t gRosterSelected = -1;

namespace {

constexpr int32_t kHelpBox = 129, kPrestigeBox = 130, kFirstStatBox = 131, kLastStatBox = 146;
constexpr uint8_t kShadow = 15, kLowFuelColour = 122;
constexpr int16_t kTextPrestige = 107, kTextDisband = 407, kTextRosterHint = 429;
constexpr int32_t kTrackTop = 64, kTrackBottom = 371;
constexpr int32_t kFlagX = 603, kFlagY = 51;
constexpr int16_t kHotKeyCode = 'e';

constexpr uint16_t kCommand = kHotEraseHandler | kHotPicture | kHotEnabled;     // 0x1005
constexpr uint16_t kCommandOff = kHotEraseHandler | kHotPicture | kHotDisabled; // 0x1024

// Over the unit list and its scroll buttons the help line shows the screen's hint, not the last button's help.
void ShowRosterListHint() {
    if (gGameMode != kModeRoster || gActiveButton == gLitButton) return;
    PrintInBox(kHelpBox, kShadow, kDefaultTextColour, "%s", GetText(kTextGui, kTextRosterHint));
    gLitButton = gActiveButton;
}

constexpr Hotspot Row(uint16_t flags, int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t help,
                      int16_t key, HotspotHandler click, HotspotHandler rightClick, HotspotHandler hover) {
    return {flags, l, t, r, b, shape, help, key, EraseRosterRow, DrawRosterRow, click, rightClick, hover};
}
constexpr Hotspot Zone(int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t help) {
    return Row(0x0020, l, t, r, b, shape, help, 0, nullptr, nullptr, ShowRosterHelp);
}
constexpr Hotspot UnitRow(int32_t k) {
    constexpr int16_t lines[5] = {41, 116, 191, 266, 340};
    int16_t l = k % 2 == 0 ? 280 : 408, t = lines[k / 2];
    return Row(0x1805, l, t, static_cast<int16_t>(l + 115), static_cast<int16_t>(t + 54), 220, -1, 0, SelectRosterRow,
               nullptr, ShowRosterListHint);
}
constexpr Hotspot Command(uint16_t flags, int16_t t, int16_t shape, int16_t help) {
    return Row(flags, 601, t, 625, static_cast<int16_t>(t + 24), shape, help, kHotKeyCode, RosterCommand, nullptr,
               ShowRosterHelp);
}

const Hotspot kRowsAtStart[kNumRosterRows + 1] = {
    Row(0x1804, 115, 79, 204, 128, -1, -1, 0, nullptr, nullptr, nullptr),
    Row(0x1004, 140, 164, 180, 207, -1, -1, 0, nullptr, nullptr, ShowRosterHelp),
    Zone(80, 189, 104, 209, 101, 68),
    Zone(210, 189, 234, 213, 102, 69),
    Zone(80, 232, 104, 256, 103, 70),
    Zone(126, 232, 150, 256, 104, 71),
    Zone(168, 232, 192, 256, 105, 72),
    Zone(210, 232, 234, 256, 53, 185),
    Zone(80, 274, 104, 298, 107, 81),
    Zone(126, 274, 150, 298, 108, 82),
    Zone(168, 274, 192, 298, 109, 83),
    Zone(210, 274, 234, 298, 110, 84),
    Zone(80, 332, 104, 356, 111, 85),
    Zone(126, 332, 150, 356, 112, 86),
    Zone(168, 332, 192, 356, 113, 87),
    Zone(210, 332, 234, 356, 114, 88),
    UnitRow(0),
    UnitRow(1),
    UnitRow(2),
    UnitRow(3),
    UnitRow(4),
    UnitRow(5),
    UnitRow(6),
    UnitRow(7),
    UnitRow(8),
    UnitRow(9),
    Row(0x5005, 539, 39, 563, 63, 120, -1, kHotKeyCode, ScrollRosterUp, nullptr, ShowRosterListHint),
    Row(0x5005, 539, 372, 563, 396, 121, -1, kHotKeyCode, ScrollRosterDown, nullptr, ShowRosterListHint),
    Row(0x0205, 539, 64, 563, 88, 122, -1, kHotKeyCode, nullptr, nullptr, DragRosterThumb),
    Row(0x0001, 539, 64, 564, 371, -1, -1, kHotKeyCode, ClickRosterTrack, ClickRosterTrack, ShowRosterListHint),
    Row(0x1804, 599, 47, 627, 60, 96, 7, 0, nullptr, nullptr, ShowRosterHelp),
    Row(kCommand, 601, 72, 625, 96, 115, 192, kHotKeyCode, NextRosterNation, nullptr, ShowRosterHelp),
    Command(kCommand, 110, 34, 48),
    Command(kCommand, 145, 35, 57),
    Command(kCommand, 180, 54, 58),
    Command(kCommand, 215, 36, 101),
    Command(kCommandOff, 250, 53, 59),
    Command(kCommandOff, 285, 52, 60),
    Command(kCommand, 320, 215, 61),
    Row(kCommand, 601, 355, 625, 379, 38, 43, kHotKeyCode, OpenGameMenuFromRoster, nullptr, ShowRosterHelp),
    Row(kCommand, 601, 420, 625, 444, 63, 104, kHotKeyCode, CancelRosterScreen, nullptr, ShowRosterHelp),
    {0x0020, 0, 0, 640, 480, -1, 429, 0, nullptr, nullptr, nullptr, nullptr, ShowRosterHelp},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gRosterRows[kNumRosterRows + 1];
bool gRosterFlagSliding = false;

[[maybe_unused]] const bool kRowsReady = (ResetRoster(), true);

bool ValidActivePlayer() {
    return gActivePlayer >= 0 && gActivePlayer < kNumPlayers;
}

void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gRosterRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

void Redraw(int32_t row) {
    if (gHotspotList == gRosterRows) DrawButton(gRosterRows, row);
}

void Enable(int32_t row, bool on) {
    EnableButtonInTable(gRosterRows, row, on);
    Redraw(row);
}

UnitSlot* SelectedUnit() {
    return GetActivePlayerUnit(gRosterSelected);
}

UnitSlot* UnitOfRow(int32_t row) {
    return GetListedUnit(gRosterList, gRosterCount, gRosterFirst + row - kRosterRowFirstUnit);
}

ScrollBar RosterBar() {
    ScrollBar bar{kRosterRowThumb, kTrackTop, kTrackBottom, gRosterCount, kVisibleRosterEntries, 2, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

void PlaceRosterThumb() {
    ScrollBar bar = RosterBar();
    SetScrollThumbFromRow(&bar, gRosterFirst);
}

// Moves the window down from the top, two entries at a time, until the entry is inside it or the window shows
// the end of the list.
void BringEntryIntoView(int32_t entry) {
    gRosterFirst = 0;
    while (entry >= gRosterFirst + kVisibleRosterEntries && gRosterFirst + kVisibleRosterEntries < gRosterCount)
        gRosterFirst = static_cast<int16_t>(gRosterFirst + 2);
    PlaceRosterThumb();
    RefreshRosterRows();
}

void PrintPrestige() {
    PrintInBox(kPrestigeBox, kShadow, kDefaultTextColour, "%s : %d", GetText(kTextGui, kTextPrestige),
               ValidActivePlayer() ? gPrestige[gActivePlayer] : 0);
}

void PrintStat(int32_t box, const char* format, int32_t value) {
    PrintInBox(box, kShadow, kDefaultTextColour, format, value);
}

void DisbandRosterUnit() {
    UnitSlot* unit = SelectedUnit();
    if (!unit) return;
    if (RunYesNoBox(GetText(kTextGui, kTextDisband), kYesNoQuestion)) {
        RedrawAll(true);
        SellUnit(unit, GetUnitValue(unit));
        gRosterSelected = -1;
        BuildRosterList();
        UpdateRosterButtons();
        RefreshRosterRows();
    }
    RedrawAll(true);
}

} // namespace

void ResetRoster() {
    std::memcpy(gRosterRows, kRowsAtStart, sizeof gRosterRows);
    for (UnitListEntry& e : gRosterList)
        e = UnitListEntry{-1, -1};
    gRosterCount = 0;
    gRosterFirst = 0;
    gRosterSelected = -1;
    gRosterFlagSliding = false;
}

Hotspot* GetRosterRows() {
    return gRosterRows;
}

// ---- Entry, drawing and the way back ----

void RosterScreenInit() {
    SetHotspotList(gRosterRows);
    // A wait or the disband question returns to the roster as it was.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeYesNo) return;
    BuildRosterList();
    gRosterSelected = -1;
    UpdateRosterButtons();
    const uint8_t* countries = ValidActivePlayer() ? gScenario.players[gActivePlayer].countries : nullptr;
    gPurchaseNation = countries && countries[0] ? countries[0] : 8;
    // The flag shows the first country: the next one is the second.
    gPurchaseNationIndex = 0;
    gRosterRows[kRosterRowFlag].text = static_cast<int16_t>(gPurchaseNation - 1);
    EnableButtonInTable(gRosterRows, kRosterRowNextNation, countries && countries[1] != 0);
    RefreshRosterRows();
    EnableButtonInTable(gRosterRows, kRosterRowUpgrade, gPreparationPhase != 0);
    EnableButtonInTable(gRosterRows, kRosterRowDisband, gPreparationPhase != 0);
    PrintPrestige();
    int32_t at = -1;
    if (gActiveUnit >= 0 && gPreviousMode == kModeMap)
        for (int32_t i = 0; i < gRosterCount; ++i)
            if (gRosterList[i].slot == gActiveUnit) at = i;
    if (at >= 0) {
        BringEntryIntoView(at);
        SelectRosterRowAt(kRosterRowFirstUnit + at - gRosterFirst);
        RedrawAll(false);
    } else {
        gRosterFirst = 0;
        PlaceRosterThumb();
    }
}

void DrawRosterScreen() {
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeForces], 0, 0, 0)) return;
    DrawButtons(gRosterRows);
    if (SelectedUnit()) ShowRosterUnit();
    PrintPrestige();
    gRedrawBackground = 0;
    gLitButton = -1;
}

void CancelRosterScreen() {
    if (gPreparationPhase) {
        // The army is ready: the first turn of the scenario begins, and its replay with it.
        gPreparationPhase = 0;
        InitWeather();
        gTurn = 1;
        gFirstTurn = 1;
        NewTurn(1, 0);
        NewReplay();
        return;
    }
    SetGameMode(kModeMap, true);
}

void BuildRosterList() {
    gRosterFirst = 0;
    gRosterCount = 0;
    for (UnitListEntry& e : gRosterList)
        e = UnitListEntry{-1, -1};
    if (!ValidActivePlayer()) return;
    for (const UnitSlot& u : gUnits[gActivePlayer]) {
        if (u.state == kUnitStateFree || u.arrivalTurn != 0) continue;
        if (gPreparationPhase && (u.flags & kUnitAuxiliary)) continue;
        int32_t key = GetUnitSortKey(&u);
        if (key == 255) continue;
        int32_t at = gRosterCount;
        for (int32_t i = 0; i < gRosterCount; ++i)
            if (gRosterList[i].key > key) {
                at = i;
                break;
            }
        for (int32_t i = gRosterCount; i > at; --i)
            gRosterList[i] = gRosterList[i - 1];
        gRosterList[at] = UnitListEntry{u.slot, static_cast<int8_t>(key)};
        ++gRosterCount;
    }
}

// ---- The list ----

void SelectRosterRow() {
    SelectRosterRowAt(gActiveButton);
}

void SelectRosterRowAt(int32_t row) {
    if (row < kRosterRowFirstUnit || row > kRosterRowLastUnit) return;
    for (int32_t r = kRosterRowFirstUnit; r <= kRosterRowLastUnit; ++r) {
        if (r == row || !(gRosterRows[r].flags & kHotPressed)) continue;
        SetRowFlag(r, kHotPressed, false);
        Redraw(r);
    }
    SetRowFlag(row, kHotPressed, true);
    Redraw(row);
    const UnitSlot* unit = UnitOfRow(row);
    gRosterSelected = unit ? unit->slot : static_cast<int16_t>(-1);
    UpdateRosterButtons();
    ShowRosterUnit();
}

void RefreshRosterRows() {
    for (int32_t row = kRosterRowFirstUnit; row <= kRosterRowLastUnit; ++row) {
        SetRowFlag(row, kHotPressed, false);
        const UnitSlot* unit = UnitOfRow(row);
        EnableButtonInTable(gRosterRows, row, unit != nullptr);
        const EquipRecord* own = unit ? GetEquipRecord(unit->ownEquip) : nullptr;
        gRosterRows[row].text = own ? static_cast<int16_t>(own->nameIndex) : static_cast<int16_t>(-1);
        if (!unit && gHotspotList == gRosterRows) {
            const Hotspot& h = gRosterRows[row];
            DrawPictureInRect(h.left, h.bottom + 2, h.right, h.bottom + 10, 0, &gInterfaceShapes[kShapeForces]);
        }
        Redraw(row);
    }
    Redraw(kRosterRowThumb);
    gRosterSelected = -1;
    UpdateRosterButtons();
    ClearRosterPanel();
}

void UpdateRosterButtons() {
    const UnitSlot* unit = SelectedUnit();
    Enable(kRosterRowInspect, unit != nullptr);
    Enable(kRosterRowGoTo, unit && unit->state >= kUnitStateOnMap && !gPreparationPhase);
    Enable(kRosterRowReinforce, gPreparationPhase && CanReinforceRosterUnit());
    Enable(kRosterRowDisband, unit && gPreparationPhase);
}

void ShowRosterUnit() {
    const UnitSlot* unit = SelectedUnit();
    if (!unit) {
        ClearRosterPanel();
        return;
    }
    Redraw(kRosterRowPicture);
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    const EquipRecord* inUse = unit->equip;
    if (!own || !inUse) return;
    const char* name = GetUnitName(unit);
    PrintInBox(131, kShadow, kDefaultTextColour, "%s", name ? name : "");
    if (unit->flags & (kUnitCustomName | kUnitScenarioName))
        PrintInBox(132, kShadow, kDefaultTextColour, "%s", GetEquipNameText(own->nameIndex));
    else
        RedrawBoxBackground(132);
    PrintStat(134, "%d", unit->ammo / 2);
    if (inUse->maxFuel == 0)
        PrintInBox(133, kShadow, kDefaultTextColour, "-");
    else
        PrintInBox(133, kShadow, 2 * unit->fuel < inUse->maxFuel ? kLowFuelColour : kDefaultTextColour, "%d",
                   unit->fuel);
    PrintStat(135, "%d", GetUnitRange(unit));
    PrintInBox(138, kShadow, kDefaultTextColour, "%d/%d", unit->strength, unit->maxStrength);
    PrintEquipmentStats(own, StatBoxes{-1, -1, -1, -1, 136, 137, -1, 139, 140, 141, 142, 143, 144, 145, 146});
    PrintPrestige();
    gRosterRows[kRosterRowClass].shape = GetClassIconShape(own->equipClass);
    gRosterRows[kRosterRowClass].text = static_cast<int16_t>(kClassNameText + own->equipClass);
    Redraw(kRosterRowClass);
}

void ClearRosterPanel() {
    Redraw(kRosterRowPicture);
    gRosterRows[kRosterRowClass].shape = -1;
    gRosterRows[kRosterRowClass].text = -1;
    Redraw(kRosterRowClass);
    if (gHotspotList != gRosterRows) return;
    for (int32_t box = kFirstStatBox; box <= kLastStatBox; ++box)
        RedrawBoxBackground(box);
}

void NextRosterNation() {
    if (ValidActivePlayer()) {
        int32_t index = NextCountryIndex(gActivePlayer, gPurchaseNationIndex);
        int32_t nation = gScenario.players[gActivePlayer].countries[index];
        gPurchaseNationIndex = static_cast<uint8_t>(index);
        if (nation != 0 && nation != gPurchaseNation) {
            int32_t old = gPurchaseNation;
            gPurchaseNation = nation;
            gRosterFlagSliding = true;
            SlideNationFlag(old, nation, kFlagX, kFlagY);
            gRosterFlagSliding = false;
            gRosterRows[kRosterRowFlag].text = static_cast<int16_t>(nation - 1);
            int32_t at = gRosterCount;
            for (int32_t i = 0; i < gRosterCount; ++i)
                if (gRosterList[i].key >= 10 * index) {
                    at = i;
                    break;
                }
            BringEntryIntoView(at);
        }
    }
    Redraw(kRosterRowFlag);
    RefreshRosterRows();
}

// ---- Commands ----

void RosterCommand() {
    UnitSlot* unit = SelectedUnit();
    switch (gActiveButton) {
    case kRosterRowDossier:
        gHighScoreShown = kDossierOfActivePlayer;
        SetGameMode(kModeDossier, true);
        break;
    case kRosterRowInspect:
        if (unit) {
            gInspectUnitPtr = unit;
            SetGameMode(kModeInspect, true);
        }
        break;
    case kRosterRowGoTo:
        GoToRosterUnit();
        break;
    case kRosterRowBuy:
        SetGameMode(kModeBuy, true);
        break;
    case kRosterRowReinforce:
        ReinforceRosterUnit();
        break;
    case kRosterRowUpgrade:
        OpenUpgradeForUnit(gRosterSelected);
        break;
    case kRosterRowDisband:
        DisbandRosterUnit();
        break;
    default:
        break;
    }
}

bool CanReinforceRosterUnit() {
    const UnitSlot* unit = SelectedUnit();
    if (!unit) return false;
    int16_t experience = 0;
    int32_t cost = 0;
    return ComputeReplacements(unit, 0, experience, cost, true, true) >= 1;
}

void ReinforceRosterUnit() {
    UnitSlot* unit = SelectedUnit();
    if (unit) {
        int16_t experience = 0;
        int32_t cost = 0;
        int32_t points = ComputeReplacements(unit, 0, experience, cost, true, true);
        if (points >= 1) {
            // One point a click, at the price of one point.
            unit->strength = static_cast<uint8_t>(unit->strength + 1);
            int32_t price = cost / points;
            uint16_t& prestige = gPrestige[unit->player];
            prestige = price > prestige ? 0 : static_cast<uint16_t>(prestige - price);
        }
    }
    ShowRosterUnit();
    UpdateRosterButtons();
}

void GoToRosterUnit() {
    UnitSlot* unit = SelectedUnit();
    if (!unit || !SetUnitActive(unit->player, unit->slot, 0) || gActiveUnit < 0) return;
    bool flies = unit->equip && unit->equip->medium == kMediumAir;
    if (flies != (gAirLayer != 0)) {
        gAirLayer = flies ? 1 : 0;
        ShowUnitLayer(gAirLayer != 0);
    }
    ComputeMoveRange(unit, 255, 255);
    SetGameMode(kModeMap, true);
}

void OpenGameMenuFromRoster() {
    gMenuReturnMode = kModeRoster;
    SetGameMode(kModeGameMenu, true);
}

// ---- Scrolling, ten entries in lines of two ----

void ScrollRosterUp() {
    if (gRosterFirst >= 2) gRosterFirst = static_cast<int16_t>(gRosterFirst - 2);
    PlaceRosterThumb();
    RefreshRosterRows();
}

void ScrollRosterDown() {
    if (gRosterFirst + kVisibleRosterEntries < gRosterCount) gRosterFirst = static_cast<int16_t>(gRosterFirst + 2);
    PlaceRosterThumb();
    RefreshRosterRows();
}

void ClickRosterTrack() {
    ScrollBar bar = RosterBar();
    gRosterFirst = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    RefreshRosterRows();
}

void DragRosterThumb() {
    ScrollBar bar = RosterBar();
    int32_t first = DragScrollThumb(&bar);
    if (first < 0) return;
    gRosterFirst = static_cast<int16_t>(first);
    RefreshRosterRows();
}

void ShowRosterHelp() {
    if (gGameMode != kModeRoster) return;
    ShowRowHelpInBox(kHelpBox, false);
}

// ---- Row pictures ----

void EraseRosterRow(int32_t row) {
    if (row < 0 || row >= kNumRosterRows) return;
    const Hotspot& h = gRosterRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, 0, &gInterfaceShapes[kShapeForces]);
}

void DrawRosterRow(int32_t row) {
    if (row == kRosterRowFlag) {
        if (!gRosterFlagSliding)
            DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], gPurchaseNation - 1, kFlagX, kFlagY);
        return;
    }
    const UnitSlot* unit = nullptr;
    if (row == kRosterRowPicture)
        unit = SelectedUnit();
    else if (row >= kRosterRowFirstUnit && row <= kRosterRowLastUnit)
        unit = UnitOfRow(row);
    else
        return;
    if (!unit) return;
    const Hotspot& h = gRosterRows[row];
    if (row == kRosterRowPicture) {
        const EquipRecord* own = GetEquipRecord(unit->ownEquip);
        if (!own) return;
        bool air = own->equipClass == kClassFighter || own->equipClass == kClassTacBomber;
        DrawEquipmentIcon(own, h.left, h.top, h.right, h.bottom, air ? 10 : -7);
        return;
    }
    int32_t top = h.bottom + 2, bottom = h.bottom + 10;
    DrawPictureInRect(h.left, top, h.right, bottom, 0, &gInterfaceShapes[kShapeForces]);
    SetFontColor(kDefaultTextColour);
    DrawTextInStrip(h.left, top, h.right, bottom, GetUnitName(unit));
    DrawUnitCardInRow(unit, h);
}
