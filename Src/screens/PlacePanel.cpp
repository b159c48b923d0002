// The deployment panel: the list of waiting units beside the map, its scrolling, placing a unit with a click
// on a hex and taking one back, the transport a ground unit boards when it is set down at sea, and the way
// out of the deployment.
#include "screens/PlacePanel.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"
#include "screens/MapScreen.h"

#include <algorithm>
#include <iterator>

uint8_t gDeployPanelShown = 0;
uint16_t gSavedSidePanels = 0;
uint8_t gEditorFacing = 0;
uint8_t gEntrenchEdit = 0;

namespace {

constexpr int32_t kPanelPiece = 13, kTopBarPiece = 0, kButtonColumnPiece = 2;
constexpr int32_t kButtonColumnX = 600, kButtonColumnY = 35;
constexpr int32_t kViewRight = 599, kViewTop = 35, kViewBottom = 438;
constexpr int32_t kSlideSteps = 24, kSlideStep = 6, kSlideDistance = 133;
constexpr int32_t kListRowPitch = 50;
constexpr int32_t kNameGap = 15; // between a list row and the unit's name beside it
constexpr int kFacings = 16;
constexpr uint32_t kReadyFlagsCleared = kUnitAttacked | kUnitMoveOver | kUnitFinished;

#define ROW(flags, l, t, r, b, shape, text, click, right, hover)                                                       \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, text, 0, EraseDeployRow, DrawDeployRow, click, right, hover   \
    }
#define LIST_ROW(k)                                                                                                    \
    ROW(0x1820, 478, 37 + kListRowPitch * (k), 565, 85 + kListRowPitch * (k), 80, -1, ClickPlaceListRow,               \
        InspectDeployListRow, DeployRowHover)
#define DEPLOY_ROWS                                                                                                    \
    {                                                                                                                  \
        ROW(0x0001, 40, 35, 599, 438, -1, -1, OnDeployMapClick, DeployMapRightClick, MapHover),                        \
            ROW(0x1045, 610, 31, 632, 53, 22, 33, NextDeployPlayer, NextDeployPlayer, ShowButtonHelp),                 \
            ROW(0x1045, 610, 61, 632, 83, 25, 131, ToggleEntrenchEdit, ToggleEntrenchEdit, ShowButtonHelp),            \
            ROW(0x1045, 610, 271, 632, 293, 36, 39, OpenPurchaseScreen, OpenPurchaseScreen, ShowButtonHelp),           \
            ROW(0x1045, 610, 301, 632, 323, 31, 41, ToggleAirLayerButton, ToggleAirLayerButton, ShowButtonHelp),       \
            ROW(0x3045, 610, 331, 632, 353, 30, 42, DeployStrategicButton, DeployStrategicButton, ShowButtonHelp),     \
            ROW(0x1045, 610, 361, 632, 383, 37, 49, ToggleHexGrid, ToggleHexGrid, ShowButtonHelp),                     \
            ROW(0x1045, 610, 421, 632, 443, 63, 109, LeaveDeployment, LeaveDeployment, ShowButtonHelp), LIST_ROW(0),   \
            LIST_ROW(1), LIST_ROW(2), LIST_ROW(3), LIST_ROW(4), LIST_ROW(5), LIST_ROW(6), LIST_ROW(7),                 \
            ROW(0x0001, 573, 38, 597, 62, 81, -1, DeployListUp, nullptr, DeployRowHover),                              \
            ROW(0x1001, 573, 412, 597, 436, 82, -1, DeployListDown, nullptr, DeployRowHover),                          \
            ROW(0x0201, 573, 62, 597, 86, 83, -1, nullptr, nullptr, DeployRowHover),                                   \
            ROW(0x0001, 573, 62, 597, 412, -1, -1, DeployTrackClick, DeployTrackClick, DeployRowHover),                \
            Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},                      \
    }

const Hotspot kRowsAtStart[kNumDeployRows + 1] = DEPLOY_ROWS;

} // namespace

Hotspot gDeployRows[kNumDeployRows + 1] = DEPLOY_ROWS;

#undef DEPLOY_ROWS
#undef LIST_ROW
#undef ROW

namespace {

bool IsEditorDeploy() {
    return gGameMode == kModeEditorDeploy || gGameMode == kModeEditorDeploy2;
}

void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gDeployRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

void SetRowEnabled(int32_t row, bool on) {
    SetRowFlag(row, kHotEnabled, on);
    SetRowFlag(row, kHotDisabled, !on);
}

void ToggleRowSelected(int32_t row) {
    gDeployRows[row].flags = static_cast<uint16_t>(gDeployRows[row].flags ^ kHotSelected);
    if (gHotspotList == gDeployRows) RedrawButton(row);
}

bool PanelIsCurrent() {
    return gHotspotList == gDeployRows;
}

// The slot shown by table entry `entry`, -1 for none.
int32_t EntrySlot(int32_t entry) {
    if (entry < 0 || entry >= gNumPlace || entry > kMaxPlaceEntries) return -1;
    return gPlaceTable[entry].slot;
}

UnitSlot* ListRowUnit(int32_t row) {
    int32_t slot = EntrySlot(gPlaceListTop + row - kDeployFirstListRow);
    return slot < 0 ? nullptr : GetUnit(gActivePlayer, slot);
}

uint8_t Medium(const UnitSlot& u) {
    return u.equip ? u.equip->medium : kMediumSurface;
}

// ---- The list's scroll bar: it moves only with more than eight waiting units ----

bool ListScrolls() {
    return gNumPlace > kDeployListRows;
}

// A row is 350 / (count - 8) pixels of the track (in hundredths of a pixel): the whole track, the thumb's own
// height not taken off.
ScrollBar ListBar() {
    ScrollBar bar{kDeployThumbRow, kDeployTrackTop, kDeployTrackBottom, gNumPlace, kDeployListRows, 1, 0, 0};
    ComputeScrollStep(&bar);
    if (bar.positions > 0) bar.step = (kDeployTrackBottom - kDeployTrackTop) * 100 / bar.positions;
    return bar;
}

constexpr int32_t kThumbFoot = kDeployTrackBottom - kScrollThumbHeight;

// The list's top for the thumb where it stands: the row whose band holds it, and the last rows once it stands at
// the foot of its track, where the list's last rows put it.
int32_t ListTopFromThumb(int32_t first) {
    if (gDeployRows[kDeployThumbRow].top >= kThumbFoot) return gNumPlace - kDeployListRows;
    return first;
}

void ClampListTop() {
    int32_t last = std::max(0, gNumPlace - kDeployListRows);
    gPlaceListTop = static_cast<int16_t>(std::clamp<int32_t>(gPlaceListTop, 0, last));
}

// Puts the thumb where the list's top row says: at the track's top for the first row, at its bottom when the
// last row shows, in steps between.
void PutThumbFromTop() {
    int32_t top = kDeployTrackTop;
    if (ListScrolls() && gPlaceListTop > 0) {
        ScrollBar bar = ListBar();
        // The steps of a long list run past the thumb's foot; it stays on its track, off the down button.
        if (gPlaceListTop + kDeployListRows >= gNumPlace)
            top = kThumbFoot;
        else
            top = std::min(kThumbFoot, kDeployTrackTop + gPlaceListTop * bar.step / 100);
    }
    Hotspot& thumb = gDeployRows[kDeployThumbRow];
    thumb.bottom = static_cast<int16_t>(top + (thumb.bottom - thumb.top));
    thumb.top = static_cast<int16_t>(top);
    RedrawAll(false);
}

// ---- Sliding ----

// One step of the slide: the panel's picture and its list and scroll pictures just right of the map view's
// edge.
void DrawPanelAt(int32_t edge) {
    ShapeView clip{&MainBuffer, edge + 1, kViewTop, kViewRight, kViewBottom};
    DrawShape(&clip, &gInterfaceShapes[kShapeMainButtons], kPanelPiece, 0, 0);
    if (!PanelIsCurrent()) return;
    for (int32_t row = kDeployFirstListRow; row <= kDeployThumbRow; ++row) {
        if (row < kDeployUpRow && !ListRowUnit(row)) continue;
        const Hotspot& h = gDeployRows[row];
        DrawButtonShapeAt(&clip, row, h.left - kDeployPanelLeft, h.top - kDeployPanelTop);
    }
}

// ---- Placing and taking back ----

void TakeBack(UnitSlot* unit) {
    UnplaceUnit(unit, 0);
    gPlaceListTop = static_cast<int16_t>(std::max(0, gNumPlace - (kDeployListRows + 1)));
    DeployListDown();
    UpdateDeployListRows();
    // The unit is the last of the list: select it as a click on its row does.
    for (int32_t row = kDeployFirstListRow + kDeployListRows - 1; row >= kDeployFirstListRow; --row) {
        if (!(gDeployRows[row].flags & kHotEnabled)) continue;
        SetRowFlag(row, kHotSelected, false);
        gActiveButton = static_cast<int16_t>(row);
        ClickPlaceListRow();
        break;
    }
    RebuildOccupancyMap();
    DrawAllObjectsOnMap(0, 1);
    RedrawAll(true);
}

// Whether the unit could be placed on the hex aboard a transport.
bool CanPlaceAboard(int32_t x, int32_t y, const UnitSlot& unit, int32_t transport) {
    UnitSlot aboard = unit;
    aboard.equip = transport > 0 ? GetEquipRecord(static_cast<uint16_t>(transport)) : nullptr;
    return aboard.equip && CanPlaceUnitAt(x, y, &aboard);
}

// A ground unit set down at sea boards a transport of its nation: the pool it comes from, or null when the
// placement is refused. The transport itself is only taken from the pool once the placement succeeds.
uint8_t* BoardSeaTransport(UnitSlot& unit, const EquipRecord& own, int32_t x, int32_t y) {
    ScenarioPlayer& player = gScenario.players[unit.player];
    int32_t side = gPlayerState[gActivePlayer].side;
    int32_t id = FindTransport(unit.nation, side, false);
    bool air = false;
    if (own.transportable == kTransportAirborne) {
        int32_t plane = FindTransport(unit.nation, side, true);
        // Nothing is asked for a hex the rules refuse either way.
        if (!CanPlaceAboard(x, y, unit, id) && !CanPlaceAboard(x, y, unit, plane)) {
            Logf("ERROR PlaceUnit Failed \n");
            return nullptr;
        }
        air = RunYesNoBox(GetText(kTextGui, kTextDropByAir), kYesNoQuestion) != 0;
        RedrawAll(true);
        if (air) id = plane;
        Logf("got %s = %d \n", air ? "air" : "sea", id);
    }
    if (id <= 0) return nullptr;
    if (!CanPlaceAboard(x, y, unit, id)) {
        Logf("ERROR PlaceUnit Failed \n");
        return nullptr;
    }
    uint8_t* pool = air ? &player.airTransports : &player.seaTransports;
    if (*pool == 0) {
        // Taking the unit back would hand a transport to the pool that it never gave.
        Logf("no %s transport left \n", air ? "air" : "sea");
        return nullptr;
    }
    unit.carrierTransport = static_cast<uint16_t>(id);
    SetUnitEquipmentSlot(&unit, kSlotCarrier, 1);
    return pool;
}

void PlaceSelectedUnit(UnitSlot* unit, int16_t x, int16_t y) {
    const ScenarioPlayer& player = gScenario.players[unit->player];
    Logf("num transport sea = %d  air = %d \n", player.seaTransports, player.airTransports);
    unit->facing = IsEditorDeploy() ? gEditorFacing : 0; // the editor's facing does not reach play
    uint8_t* pool = nullptr;
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    if (GetHexTerrain(x, y) == kTerrainOcean && own && own->equipClass < kClassFighter) {
        if (own->transportable < kTransportNaval || own->transportable > kTransportAirborne) {
            Logf("equip is not transportable \n");
            return;
        }
        pool = BoardSeaTransport(*unit, *own, x, y);
        if (!pool) return;
    }
    unit->flags = (unit->flags & ~kReadyFlagsCleared) | kUnitMayAttack | kUnitMayMove;
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
    int32_t slot = unit->slot;
    if (!PlaceUnit(x, y, unit, 0, 1, 0)) {
        if (pool) {
            SetUnitEquipmentSlot(unit, kSlotOwn, 1);
            unit->carrierTransport = 0;
        }
        return;
    }
    if (pool) --*pool;
    gLastPlacedUnit = static_cast<int16_t>(slot);
    RemoveFromPlaceTable(slot);
    PutThumbFromTop();
    RebuildOccupancyMap();
    DrawAllObjectsOnMap(0, 1);
}

} // namespace

void ResetPlacePanel() {
    std::copy(std::begin(kRowsAtStart), std::end(kRowsAtStart), gDeployRows);
    gDeployPanelShown = 0;
    gSavedSidePanels = 0;
    gEditorFacing = 0;
    gEntrenchEdit = 0;
}

void SetInitialDeployment() {
    gInitialDeployment = 1;
}

void OpenDeployPanel(int32_t player) {
    if (gInterfaceHidden) ToggleInterface();
    SetHotspotList(gDeployRows);
    SetMapShadeCallback(OutlinePlacementHexes);
    // Back from the unit panel or a question: everything stays as it was.
    if (gPreviousMode == kModeUnitPanel || gPreviousMode == kModeYesNo) return;
    BuildPlaceTable(player);
    if (!gDeployPanelShown) SlideDeployPanel();
    if (gNumPlace > 0) CenterViewOnMatchingHex(GetUnit(player, gPlaceTable[0].slot));
    gLastPlacedUnit = -1;
    gPlaceListTop = 0;
    if (gNumPlace > 0) {
        gActiveButton = kDeployFirstListRow;
        ClickPlaceListRow();
    }
    PutThumbFromTop();
    UpdateDeployListRows();
}

void SlideDeployPanel() {
    bool editor = gGameMode == kModeEditorDeploy2;
    for (int32_t row : {kDeployNextPlayerRow, kDeployEntrenchRow}) {
        SetRowEnabled(row, editor);
        SetRowFlag(row, kHotPicture, editor);
    }
    bool opening = !gDeployPanelShown;
    if (opening) {
        gSavedSidePanels = gSidePanels;
        gSidePanels = 0;
    } else {
        for (int32_t row = kDeployFirstListRow; row <= kDeployThumbRow; ++row)
            SetRowFlag(row, kHotPicture, false);
    }
    gDeployPanelShown = 0;
    BeginModalWait();
    for (int32_t step = 0; step < kSlideSteps; ++step) {
        int32_t offset = std::min(step * kSlideStep, kSlideDistance);
        if (step == kSlideSteps - 1) offset = kSlideDistance;
        int32_t edge = opening ? kViewRight - offset : kDeployPanelLeft + offset;
        DrawPanelAt(edge);
        SetMapViewport(gViewRect[0], gViewRect[1], edge, gViewRect[3], true);
        PresentFrame();
    }
    EndModalWait();
    if (!opening) SetMapViewport(gViewRect[0], gViewRect[1], kViewRight, gViewRect[3], true);
    gDeployRows[kDeployMapRow].right = gViewRect[2];
    if (opening) {
        for (int32_t row = kDeployFirstListRow; row <= kDeployThumbRow; ++row)
            SetRowFlag(row, kHotPicture, true);
        gDeployPanelShown = 1;
        UpdateDeployListRows();
    } else {
        for (int32_t row = kDeployFirstListRow; row < kDeployFirstListRow + kDeployListRows; ++row)
            SetRowEnabled(row, false);
        gSidePanels = gSavedSidePanels;
    }
    RedrawAll(false);
}

void UpdateDeployListRows() {
    for (int32_t k = 0; k < kDeployListRows; ++k) {
        int32_t row = kDeployFirstListRow + k;
        int32_t slot = EntrySlot(gPlaceListTop + k);
        // A panel that is not slid in shows no rows.
        bool shown = slot >= 0 && gDeployPanelShown;
        SetRowEnabled(row, shown);
        SetRowFlag(row, kHotPicture, shown);
        SetRowFlag(row, kHotSelected, shown && slot == gPlaceSelected);
    }
    RedrawAll(false);
}

void EraseDeployRow(int32_t row) {
    if (row < 0 || row >= kNumDeployRows) return;
    const Hotspot& h = gDeployRows[row];
    ShapeView clip{&MainBuffer, h.left, h.top, h.right, h.bottom};
    const ShapeTable* frame = &gInterfaceShapes[kShapeMainButtons];
    if (row < kDeployFirstListRow) {
        DrawShape(&clip, frame, kTopBarPiece, -h.left, -h.top);
        DrawShape(&clip, frame, kButtonColumnPiece, kButtonColumnX - h.left, kButtonColumnY - h.top);
    } else {
        DrawShape(&clip, frame, kPanelPiece, kDeployPanelLeft - h.left, kDeployPanelTop - h.top);
    }
}

void DrawDeployRow(int32_t row) {
    if (row < kDeployFirstListRow || row >= kDeployFirstListRow + kDeployListRows || !PanelIsCurrent()) return;
    if (!(gDeployRows[row].flags & kHotPicture)) return;
    if (const UnitSlot* unit = ListRowUnit(row)) DrawUnitCard(unit, row);
}

void OnDeployMapClick() {
    if (gTankIsMoving) {
        Logf("gTankIsMoving \n");
        return;
    }
    if (gStrategicMap) {
        if (StrategicMapToView(gMouseX, gMouseY)) {
            ToggleStrategicMap();
            ToggleRowSelected(kDeployStrategicRow);
            gDirty = 1;
        }
        return;
    }
    int16_t x = 0, y = 0;
    if (!HexUnderPointer(x, y)) return;
    UnitSlot* selected = gPlaceSelected >= 0 ? GetUnit(gActivePlayer, gPlaceSelected) : nullptr;
    int16_t player = -1, slot = -1;
    UnitSlot* there = GetHexOccupants(x, y, false, true, player, slot) ? GetUnit(player, slot) : nullptr;
    if (there) {
        if (IsEditorDeploy() && gEntrenchEdit) {
            if (there->entrenchLevel < 255) ++there->entrenchLevel;
            ShowUnitInfo(there, 0, false);
        } else if (there->player == gActivePlayer && (!selected || Medium(*there) == Medium(*selected))) {
            // In play only a unit placed from this list goes back; the scenario editor takes back any.
            if (!(there->flags & kUnitDeployListed) && !IsEditorDeploy()) {
                Logf("can't pick up unit \n");
                return;
            }
            TakeBack(there);
            return;
        }
    }
    if (selected) PlaceSelectedUnit(selected, x, y);
}

void DeployMapRightClick() {
    if (gTankIsMoving) return;
    int16_t x = 0, y = 0, player = -1, slot = -1;
    if (!HexUnderPointer(x, y) || !GetHexOccupants(x, y, true, true, player, slot)) return;
    if (gGameMode == kModeDeploy) {
        MapRightClick();
        return;
    }
    UnitSlot* unit = GetUnit(player, slot);
    if (!unit) return;
    if (gEntrenchEdit) {
        if (unit->entrenchLevel > 0) --unit->entrenchLevel;
        ShowUnitInfo(unit, 0, false);
        return;
    }
    gEditorFacing = static_cast<uint8_t>((gEditorFacing + 1) % kFacings);
    unit->facing = IsEditorDeploy() ? gEditorFacing : 0; // the editor's facing does not reach play
    if (unit->displayObject >= 0) SetObjectFacing(unit->displayObject, gEditorFacing);
    DrawAllObjectsOnMap(0, 1);
}

void NextDeployPlayer() {
    int32_t current = gActivePlayer >= 0 && gActivePlayer < kNumPlayers ? gActivePlayer : 0;
    for (int32_t i = 1; i < kNumPlayers; ++i) {
        int32_t p = (current + i) % kNumPlayers;
        if (!gPlayerState[p].inGame) continue;
        gActivePlayer = static_cast<int16_t>(p);
        break;
    }
    gActiveUnit = -1;
    gActiveUnit = static_cast<int16_t>(SelectNextMovableUnit());
    BuildPlaceTable(gActivePlayer);
    PutThumbFromTop();
    UpdateDeployListRows();
    DrawAllObjectsOnMap(0, 1);
    RedrawAll(true);
}

void ToggleEntrenchEdit() {
    gEntrenchEdit = gEntrenchEdit ? 0 : 1;
    ToggleRowSelected(kDeployEntrenchRow);
}

void OpenPurchaseScreen() {
    SetGameMode(kModeBuy, true);
}

void ToggleAirLayerButton() {
    gAirLayer = gAirLayer ? 0 : 1;
    ToggleRowSelected(kDeployAirLayerRow);
    ShowUnitLayer(gAirLayer != 0);
}

void DeployStrategicButton() {
    ToggleRowSelected(kDeployStrategicRow);
    ToggleStrategicMap();
}

void LeaveDeployment() {
    gInitialDeployment = 0;
    if (gDeployPanelShown) SlideDeployPanel();
    int32_t next = kModeMap;
    if (gGameMode == kModeEditorDeploy)
        next = kModeScenarioEditorMap;
    else if (gGameMode == kModeEditorDeploy2)
        next = kModeScenarioEditor;
    SetGameMode(next, true);
    if (gActivePlayer < 0 || gActivePlayer >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[gActivePlayer])
        if (u.state >= kUnitStateOnMap) MarkSpottedArea(GetSpottingRange(&u), u.x, u.y, u.side);
    MarkVisibleEnemies(gPlayerState[gActivePlayer].side);
    if (gGameMode != kModeMap || gLastPlacedUnit < 0) return;
    if (SetUnitActive(gActivePlayer, gLastPlacedUnit, 0)) {
        ComputeMoveRange(GetUnit(gActivePlayer, gLastPlacedUnit), 255, 255);
        RedrawAll(true);
    }
}

void InspectDeployListRow() {
    int32_t row = gActiveButton - kDeployFirstListRow;
    if (row < 0 || row >= kDeployListRows || !ListRowUnit(gActiveButton)) return;
    SelectPlaceListRow(row);
    DrawAllObjectsOnMap(0, 1);
    OpenUnitPanel(GetUnit(gActivePlayer, gPlaceSelected));
}

void DeployRowHover() {
    int32_t row = gActiveButton;
    if (row == kDeployThumbRow) {
        if (!ListScrolls() || !PanelIsCurrent()) return;
        ScrollBar bar = ListBar();
        int32_t first = DragScrollThumb(&bar);
        if (first < 0) return;
        gPlaceListTop = static_cast<int16_t>(ListTopFromThumb(first));
        ClampListTop();
        UpdateDeployListRows();
        return;
    }
    if (row == gLitButton) return;
    const UnitSlot* unit = row >= kDeployFirstListRow && row < kDeployFirstListRow + kDeployListRows &&
                                   (gDeployRows[row].flags & kHotEnabled)
                               ? ListRowUnit(row)
                               : nullptr;
    const char* name = unit ? GetUnitName(unit) : nullptr;
    if (name && name[0]) {
        const Hotspot& h = gDeployRows[row];
        int32_t x = h.left - kNameGap - GetTextWidth(name);
        int32_t y = (h.top + h.bottom) / 2 - gFont.height / 2;
        ShowFloatingText(x, y, 0, "%s", name);
    } else {
        HideFloatingText();
    }
    SetLitButton(row);
}

void DeployListUp() {
    if (gPlaceListTop > 0) --gPlaceListTop;
    PutThumbFromTop();
    UpdateDeployListRows();
}

void DeployListDown() {
    if (gPlaceListTop + kDeployListRows < gNumPlace) ++gPlaceListTop;
    PutThumbFromTop();
    UpdateDeployListRows();
}

void DeployTrackClick() {
    if (!ListScrolls() || !PanelIsCurrent()) return;
    ScrollBar bar = ListBar();
    gPlaceListTop = static_cast<int16_t>(ListTopFromThumb(SetScrollThumbFromMouse(&bar)));
    ClampListTop();
    UpdateDeployListRows();
}
