// The scenario editor's map screen: its rows, the painting of per-player hex data and the shading rule.
#include "editors/ScenarioEditorMap.h"

#include "editors/ScenarioEditor.h"
#include "editors/Editors.h"
#include "engine/Draw.h"
#include "engine/Gui.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Shapes.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/SaveList.h"
#include "screens/MapScreen.h"

#include <cstring>

// The code runs a map screen on which a click changes the scenario hex under the pointer for one
// chosen player. The side panel picks that player and a paint mode; together they decide which
// bits of the hex a left click toggles, which a right click removes and which hexes the shading
// lets stand out. Entering the mode installs the rows and the shade callback, so it has to come
// before the clicks and the drawing. Each edit then ends in a rebuild of the picture, because the
// shading depends on the bits just changed.
int16_t gEditorPlayer = 0;

namespace {

constexpr int32_t kPlayerNumberFrame = 6; // frames 6..9 of "editscen.shp": the players' numbers
constexpr int16_t kShapeUp = 231, kShapeDown = 232, kShapePlayerPlate = 265;

// The grid setting found on entry, before the screen forces the grid on; OpenGameMenu compares
// against it to put the setting back.
uint8_t gGridOnEntry = 0;

void DrawEditorPlayer(int32_t row) {
    if (row != kEdMapRowPlayer) return;
    const Hotspot& h = GetEditorMapRows()[row];
    DrawShape(&gMainView, &gInterfaceShapes[kShapeEditScen], kPlayerNumberFrame + gEditorPlayer, h.left + 10,
              h.top + 6);
}

void ToggleStrategicRow();
// The mode comes from the button's distance to the supply row, so the rows from supply to deploy
// must stand in the same order as the paint modes.
void ChooseMode() {
    SelectPaintMode(static_cast<uint8_t>(gActiveButton - kEdMapRowSupply + kPaintSupply));
}
void OpenSettings() {
    // Entry to this screen turned the fog off, so it goes on again before the mode changes.
    gFogOfWar = 1;
    SetGameMode(kModeScenarioSettings, true);
}
void OpenGameMenu() {
    gFogOfWar = 1;
    if (gHexGrid != gGridOnEntry) ToggleHexGrid();
    gMenuReturnMode = kModeScenarioEditorMap;
    SetGameMode(kModeGameMenu, true);
}
void PaintClick();
void RemoveClick();

constexpr Hotspot Row(uint16_t flags, int16_t l, int16_t t, int16_t r, int16_t b, int16_t shape, int16_t help,
                      int16_t key, HotspotHandler click) {
    return {flags, l, t, r, b, shape, help, key, DrawPanelBackground, nullptr, click, nullptr, ShowButtonHelp};
}
constexpr Hotspot Button(int16_t top, int16_t shape, int16_t help, int16_t key, HotspotHandler click) {
    return Row(0x1005, 610, top, 634, static_cast<int16_t>(top + 24), shape, help, key, click);
}

// The rows as they stand before any selection. They are looked up by the kEdMapRow constants, so
// their order must match those, and the kHotEnd entry closes the list.
const Hotspot kRowsAtStart[kNumEditorMapRows + 1] = {
    {0x0001, 40, 35, 599, 438, -1, -1, 0, DrawPanelBackground, nullptr, PaintClick, RemoveClick, MapHover},
    Row(0x1005, 613, 31, 637, 41, kShapeUp, -1, 0, NextEditorPlayer),
    Row(0x1005, 613, 63, 637, 76, kShapeDown, -1, 0, PreviousEditorPlayer),
    {0x1804, 608, 43, 635, 63, kShapePlayerPlate, -1, 0, DrawPanelBackground, DrawEditorPlayer, nullptr, nullptr,
     nullptr},
    Button(85, 56, 243, 0, ChooseMode),
    Button(118, 57, 244, 0, ChooseMode),
    Button(151, 58, 245, 0, ChooseMode),
    Button(184, 59, 246, 0, ChooseMode),
    Button(217, 36, 247, 0, [] { SetGameMode(kModeEditorBuy, true); }),
    Button(250, 62, 248, 0, [] { SetGameMode(kModeArmyEditor, true); }),
    Button(283, 30, 42, 122, ToggleStrategicRow),
    Button(316, 33, 249, 0, [] { SetGameMode(kModeEditorDeploy, true); }),
    Button(349, 60, 250, 0, [] { SetGameMode(kModePrestige, true); }),
    Button(382, 61, 251, 0, OpenSettings),
    Button(415, 38, 43, 125, OpenGameMenu),
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gEdMapRows[kNumEditorMapRows + 1];

// Fills the working rows during static initialisation. Initialisers in one file run in order of
// definition, so this has to stay below kRowsAtStart and gEdMapRows.
[[maybe_unused]] const bool gRowsReady = (ResetEditorMap(), true);

void SetSelected(int32_t row, bool on) {
    Hotspot& h = gEdMapRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
}

bool IsPresent(int32_t p) {
    return p >= 0 && p < kNumPlayers && gPlayerState[p].inGame;
}

// The next present player after (or before) the editor player, round the table; -1 when none is present.
int32_t StepPlayer(int32_t step) {
    for (int32_t k = 1; k <= kNumPlayers; ++k) {
        // The second modulo keeps a backward step in range: from player 0 with step -1, -1 % 4 is
        // -1, adding 4 gives 3. The last round of the loop comes back to the current player, so a
        // lone present player finds himself.
        int32_t p = ((gEditorPlayer + step * k) % kNumPlayers + kNumPlayers) % kNumPlayers;
        if (IsPresent(p)) return p;
    }
    return -1;
}

// With no player present nothing changes. Otherwise the active player follows the editor player,
// and the picture is rebuilt because the shading is per player.
void ChangeEditorPlayer(int32_t step) {
    int32_t p = StepPlayer(step);
    if (p < 0) return;
    gEditorPlayer = static_cast<int16_t>(p);
    gActivePlayer = gEditorPlayer;
    RefreshAfterHexEdit(true);
}

void SetNation(ScenarioHex& h, int32_t nation) {
    h.bits = (h.bits & ~kHexNationMask) | (static_cast<uint32_t>(nation) & kHexNationMask);
}
// The owner is shifted into place without being masked, so it must fit its field: 0 for none,
// otherwise the player's number + 1.
void SetOwner(ScenarioHex& h, int32_t owner) {
    h.bits = (h.bits & ~kHexOwnerMask) | (static_cast<uint32_t>(owner) << kHexOwnerShift);
}

// Three adjacent bits, the victory levels of one side; a side other than 1 counts as axis.
uint32_t SideVictoryBits(int32_t side) {
    return 7u << (side == 1 ? kHexVictoryAlliedShift : kHexVictoryAxisShift);
}

void AfterPaint() {
    // The flags the paint mode shows may have changed on the hex: the picture is built again under them.
    RefreshAfterHexEdit(true);
}

void PaintClick() {
    // On the strategic map a click picks the place to view and paints nothing; the map switches
    // back only if the click hit a valid place.
    if (gStrategicMap) {
        if (StrategicMapToView(gMouseX, gMouseY)) {
            ToggleStrategicMap();
            SetSelected(kEdMapRowStrategic, gStrategicMap);
            RedrawAll(true);
        }
        return;
    }
    int16_t x = 0, y = 0;
    if (HexUnderPointer(x, y)) PaintEditorHex(x, y);
}

void RemoveClick() {
    int16_t x = 0, y = 0;
    if (!gStrategicMap && HexUnderPointer(x, y)) RemoveEditorHexData(x, y);
}

void ToggleStrategicRow() {
    ToggleStrategicMap();
    gRedrawBackground = 1;
    SetSelected(kEdMapRowStrategic, gStrategicMap);
    RedrawAll(true);
    RedrawButton(kEdMapRowStrategic);
}

} // namespace

void ResetEditorMap() {
    // Copies the end mark too and drops any selected flags. Paint mode 0 stands for none, so the
    // next entry is sure to choose one.
    std::memcpy(gEdMapRows, kRowsAtStart, sizeof gEdMapRows);
    gEditorPlayer = 0;
    gEditorPaintMode = 0;
    gGridOnEntry = 0;
}

Hotspot* GetEditorMapRows() {
    return gEdMapRows;
}

void EnterScenarioEditorMap() {
    // After a timed wait or a line edit the screen carries on as it was; running the rest would
    // store the forced grid as the setting found on entry.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    gFogOfWar = 0;
    SetHotspotList(gEdMapRows);
    SetMapShadeCallback(ShadeEditorPaintMode);
    EraseOutlines();
    // The editor player may no longer be in the game; the next present one takes over, and with
    // none present the number stays.
    if (!IsPresent(gEditorPlayer)) {
        int32_t p = StepPlayer(1);
        if (p >= 0) gEditorPlayer = static_cast<int16_t>(p);
    }
    gActivePlayer = gEditorPlayer;
    SetSelected(kEdMapRowStrategic, gStrategicMap);
    DrawAllObjectsOnMap(0, 1);
    // Back from the game menu, its lists or a message over them, the screen shows what it showed: the paint mode
    // stays, its shading drawn again. Any other way in starts with the owners.
    const int32_t from = gPreviousMode;
    const bool back = from == kModeGameMenu || from == kModeSaveList || from == kModeLoadList ||
                      from == kModeEditorFiles || from == kModeYesNo || from == kModeHelpBox;
    if (back && gEditorPaintMode != 0) RefreshAfterHexEdit(true);
    else SelectPaintMode(kPaintOwner);
    // Must be read before the grid is forced on. With the grid off, 0 is stored and gHexGrid
    // becomes 1; OpenGameMenu sees the difference and toggles it off again.
    gGridOnEntry = gHexGrid;
    if (!gHexGrid) {
        gHexGrid = 1;
        DrawHexGrid(true);
    }
}

void DrawScenarioEditorMap() {
    DrawMainScreen();
    // Under the game menu, a file list or a message box the screen's own buttons still show.
    if (gHotspotList != gEdMapRows) DrawButtons(gEdMapRows);
}

void SelectPaintMode(uint8_t mode) {
    // The rows are marked even when the mode is unchanged; only the rebuild below is skipped then.
    for (int32_t row = kEdMapRowSupply; row <= kEdMapRowDeploy; ++row)
        SetSelected(row, row - kEdMapRowSupply + kPaintSupply == mode);
    SetSelected(kEdMapRowStrategic, gStrategicMap);
    if (mode == gEditorPaintMode) return;
    gEditorPaintMode = mode;
    RefreshAfterHexEdit(true);
}

void NextEditorPlayer() {
    ChangeEditorPlayer(1);
}

void PreviousEditorPlayer() {
    ChangeEditorPlayer(-1);
}

bool HexHasPaintData(int32_t x, int32_t y) {
    const uint32_t bits = GetScenarioHex(x, y)->bits;
    const int32_t p = gEditorPlayer;
    switch (gEditorPaintMode) {
    case kPaintSupply:
        return (bits >> (kHexSupplyBit + p)) & 1u;
    case kPaintVictory:
        // Victory goes by side, so players of one side see the same hexes here, while the other
        // modes look at the single player.
        return IsVictoryHex(x, y, gScenario.players[p].side);
    case kPaintOwner:
        return HexOwner(bits) == p + 1;
    case kPaintDeploy:
        return (bits >> (kHexDeployBit + p)) & 1u;
    default:
        return false;
    }
}

void ShadeEditorPaintMode() {
    gDirty = 1;
    // With no data to choose, the whole picture shows.
    bool none = gEditorPaintMode < kPaintSupply || gEditorPaintMode > kPaintDeploy;
    // Limited by both the loaded map's size and the largest size allowed. Hexes holding the data
    // keep the picture, the others are recoloured.
    for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x)
        for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
            SetHexShade(x, y, none || HexHasPaintData(x, y) ? kShadePicture : kShadeRecoloured);
}

// A left click toggles the mode's data for the editor player. Hexes outside the map and player
// numbers out of range are ignored before anything is indexed or shifted.
void PaintEditorHex(int32_t x, int32_t y) {
    if (!InLoadedMap(x, y) || gEditorPlayer < 0 || gEditorPlayer >= kNumPlayers) return;
    const int32_t p = gEditorPlayer;
    const ScenarioPlayer& sp = gScenario.players[p];
    ScenarioHex& h = *GetScenarioHex(x, y);
    const uint32_t supply = 1u << (kHexSupplyBit + p), deploy = 1u << (kHexDeployBit + p);
    switch (gEditorPaintMode) {
    case kPaintSupply:
        if (!(h.bits & supply)) {
            // All players' supply bits go first, so a painted hex supplies one player. If player 1
            // clicks a hex supplying player 0, bit 0 is cleared, bit 1 set and the owner becomes
            // 2; a second click clears the bit, owner and nation.
            h.bits = (h.bits & ~kHexSupplyBits) | supply;
            SetOwner(h, p + 1);
            SetNation(h, sp.countries[0]);
        } else {
            h.bits &= ~supply;
            SetOwner(h, 0);
            SetNation(h, 0);
        }
        break;
    case kPaintVictory: {
        // Either way the hex loses the other side's levels; it becomes the side's, or no victory hex at all.
        bool was = IsVictoryHex(x, y, sp.side);
        // The test above reads these bits, so they may be cleared only after it.
        h.bits &= ~kHexVictoryBits;
        if (!was) h.bits |= SideVictoryBits(sp.side);
        break;
    }
    case kPaintOwner:
        if (HexOwner(h.bits) == p + 1) {
            SetOwner(h, 0);
            SetNation(h, 0);
        } else {
            SetOwner(h, p + 1);
            SetNation(h, sp.countries[0]);
        }
        break;
    case kPaintDeploy:
        // Only this player's bit flips, so a hex can be a deployment zone for several players.
        // Setting it leaves the owner alone; clearing it also drops the owner, whoever that was.
        h.bits ^= deploy;
        if (!(h.bits & deploy)) SetOwner(h, 0);
        break;
    default:
        return;
    }
    AfterPaint();
}

// A right click only takes data away, so repeating it changes nothing more. In the supply and
// deploy modes the owner goes even if the player's bit was not set.
void RemoveEditorHexData(int32_t x, int32_t y) {
    if (!InLoadedMap(x, y) || gEditorPlayer < 0 || gEditorPlayer >= kNumPlayers) return;
    const int32_t p = gEditorPlayer;
    ScenarioHex& h = *GetScenarioHex(x, y);
    switch (gEditorPaintMode) {
    case kPaintSupply:
        h.bits &= ~(1u << (kHexSupplyBit + p));
        SetOwner(h, 0);
        break;
    case kPaintVictory:
        // Only the levels of the player's own side go; the other side's stay, unlike with a left
        // click.
        h.bits &= ~SideVictoryBits(gScenario.players[p].side);
        break;
    case kPaintOwner:
        SetOwner(h, 0);
        SetNation(h, 0);
        break;
    case kPaintDeploy:
        h.bits &= ~(1u << (kHexDeployBit + p));
        SetOwner(h, 0);
        break;
    default:
        return;
    }
    AfterPaint();
}
