#include "engine/Draw.h"
#include "engine/Gamefile.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Modes.h"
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
void CloseBriefing() { SetGameMode(kModeMap, true); }
Hotspot gBriefingRows[2] = {
    {kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseBriefing, CloseBriefing, nullptr},
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
}  // namespace

void EnterMainScreen() {}
void DrawMainScreen() { DrawPlainScreen(18); }
void MainScreenButtonClick() {}
void SetVolumeSliders() {}
void PurchaseScreenInit() {}
void DrawPurchaseScreen() { DrawPlainScreen(19); }
// The turn briefing stands in as a plain screen that any click closes onto the map screen.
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
void OpenDeployPanel(int32_t) {}
void EnterUnitPanel() {}
void CloseUnitPanel() { NoteStubCall("CloseUnitPanel"); }
void DrawUnitPanel() { DrawPlainScreen(27); }
void EnterNewEquipmentScreen() {}
void DrawNewEquipmentScreen() { DrawPlainScreen(28); }
void SetInitialDeployment() {}
uint8_t gAirLayer = 0;
void UpdateDeployListRows() {}
// Leaves the list in slot order.
void SortUnitList(UnitListEntry*, int32_t) {}
