#include "engine/Draw.h"
#include "engine/Gamefile.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Modes.h"
#include "net/comm.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"
#include "screens/mainmenu.h"
#include "stubs/StubCalls.h"

uint8_t gGotChatMessage = 0;

namespace {
// A plain coloured screen so that a stand-in mode is visible.
void DrawPlainScreen(uint8_t colour) {
    if (!LockMainBuffer()) return;
    FillBox(&gMainView, 0, 0, 639, 479, colour);
    AddDirtyRect(0, 0, 639, 479);
    UnlockMainBuffer();
}
// The briefing closes as the banner does: on the first turn a human player with units waiting deploys them.
void CloseBriefing() {
    int32_t p = gActivePlayer;
    if (p >= 0 && p < 4 && !gPlayerState[p].computer && (p == gLocalPlayer || !gNetworkGame)) {
        BuildPlaceTable(p);
        if (gTurn == 1 && gNumPlace > 0) {
            gInitialDeployment = 1;
            SetGameMode(kModeDeploy, true);
            return;
        }
    }
    SetGameMode(kModeMap, true);
}
Hotspot gBriefingRows[2] = {
    {kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseBriefing, CloseBriefing, nullptr},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The unit panel stands in as a plain screen that any click closes back to the screen below.
void CloseUnitPanel() { ReturnToPreviousMode(); }
Hotspot gUnitPanelRows[2] = {
    {kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseUnitPanel, CloseUnitPanel, nullptr},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
// The map screen's list stands in with its map area and its End Turn row (row 12) only.
constexpr int kEndTurnRow = 12;
constexpr Hotspot kNoRow = {kHotDisabled, -1, -1, -1, -1, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
Hotspot gMapScreenRows[kEndTurnRow + 2] = {
    {kHotEnabled, 40, 35, 599, 438, -1, -1, 0, nullptr, nullptr, nullptr, MapRightClick, MapHover},
    kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow, kNoRow,
    {0x1045, 610, 361, 632, 383, 32, 47, 0, nullptr, nullptr, MainScreenButtonClick, nullptr, nullptr},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
}  // namespace

void EnterMainScreen() {
    // A modal piece that returns finds the list it left.
    for (int32_t modal : {kModeGameMenu, kModePopup, kModeTimedWait, kModeYesNo, kModeLineEdit, kModeHelpBox})
        if (gPreviousMode == modal) return;
    SetMapShadeCallback(gGameMode == kModeLanding ? ShadeAndOutlineMap : OutlineZoneHexes);
    SetHotspotList(gMapScreenRows);
}
// The map view with its frame and the moving objects.
void DrawMainScreen() {
    RefreshSidePanels();
    if (gStrategicMap) DrawStrategicMap();
    else CopyMapViewToScreen();
    DrawActiveObjects();
}
// End Turn passes the turn to the next player, or starts the next turn.
void MainScreenButtonClick() {
    NoteStubCall("MainScreenButtonClick %d", gActiveButton);
    if (gActiveButton != kEndTurnRow || gGameMode != kModeMap) return;
    if (NextPlayer(0) == -1) NewTurn(1, 0);
}
void SetVolumeSliders() {}
void PurchaseScreenInit() {}
void DrawPurchaseScreen() { DrawPlainScreen(19); }
// The turn briefing stands in as a plain screen that any click closes.
void SetBannerHotspots() { SetHotspotList(gBriefingRows); }
void DrawTurnBriefing() { DrawPlainScreen(20); }
void EnterScenarioEndBanner() {}
void DrawScenarioEndScreen() { DrawPlainScreen(21); }
void EnterDossierScreen() {}
void DrawDossierScreen() { DrawPlainScreen(22); }
void EnterInspectScreen() {}
void DrawInspectScreen() { DrawPlainScreen(23); }
void EnterCampaignScreen() {}
void DrawCampaignScreen() { DrawPlainScreen(25); }
void RosterScreenInit() {}
void DrawRosterScreen() { DrawPlainScreen(26); }
void OpenUnitPanel(UnitSlot* unit) {
    NoteStubCall("OpenUnitPanel %d %d", unit ? unit->player : -1, unit ? unit->slot : -1);
    if (unit) SetGameMode(kModeUnitPanel, true);
}
void EnterUnitPanel() { SetHotspotList(gUnitPanelRows); }
void CloseUnitPanel() { NoteStubCall("CloseUnitPanel"); }
void DrawUnitPanel() { DrawPlainScreen(27); }
void EnterNewEquipmentScreen() {}
void DrawNewEquipmentScreen() { DrawPlainScreen(28); }
uint8_t gAirLayer = 0;
// Leaves the list in slot order.
void SortUnitList(UnitListEntry*, int32_t) {}
