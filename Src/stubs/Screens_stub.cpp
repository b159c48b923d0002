#include "engine/Draw.h"
#include "engine/Modes.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "screens/mainmenu.h"

uint8_t gGotChatMessage = 0;

namespace {
// A plain coloured screen so that a stand-in mode is visible.
void DrawPlainScreen(uint8_t colour) {
    if (!LockMainBuffer()) return;
    FillBox(&gMainView, 0, 0, 639, 479, colour);
    AddDirtyRect(0, 0, 639, 479);
    UnlockMainBuffer();
}
}  // namespace

void PlayIntroMovie() {
    gGameMode = kModeStart;
    EnterStartScreen();
    RedrawAll(true);
}
void EnterStartScreen() {}
void DrawStartScreen() { DrawPlainScreen(16); }
void EnterInfoScreen() {}
void DrawInfoScreen() { DrawPlainScreen(17); }
void EnterMainScreen() {}
void DrawMainScreen() { DrawPlainScreen(18); }
void MainScreenButtonClick() {}
void SetVolumeSliders() {}
void PurchaseScreenInit() {}
void DrawPurchaseScreen() { DrawPlainScreen(19); }
void SetBannerHotspots() {}
void DrawTurnBriefing() { DrawPlainScreen(20); }
void EnterScenarioEndBanner() {}
void DrawScenarioEndScreen() { DrawPlainScreen(21); }
void EnterDossierScreen() {}
void DrawDossierScreen() { DrawPlainScreen(22); }
void EnterInspectScreen() {}
void DrawInspectScreen() { DrawPlainScreen(23); }
void ScenarioScreenInit() {}
void DrawScenarioScreen() { DrawPlainScreen(24); }
void EnterCampaignScreen() {}
void DrawCampaignScreen() { DrawPlainScreen(25); }
void RosterScreenInit() {}
void DrawRosterScreen() { DrawPlainScreen(26); }
void OpenDeployPanel(int32_t) {}
void EnterUnitPanel() {}
void DrawUnitPanel() { DrawPlainScreen(27); }
void EnterNewEquipmentScreen() {}
void DrawNewEquipmentScreen() { DrawPlainScreen(28); }
void SetInitialDeployment() {}
uint8_t gAirLayer = 0;
