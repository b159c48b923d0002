#include "engine/Draw.h"
#include "engine/Gamefile.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Modes.h"
#include "platform/Platform.h"
#include "rules/Scenario.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"
#include "screens/mainmenu.h"
#include "stubs/StubCalls.h"

#include <cstdio>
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
void MainScreenButtonClick() { NoteStubCall("MainScreenButtonClick %d", gActiveButton); }
void SetVolumeSliders() {}
void PurchaseScreenInit() {}
void DrawPurchaseScreen() { DrawPlainScreen(19); }
void EnterDossierScreen() {}
void DrawDossierScreen() { DrawPlainScreen(22); }
void EnterInspectScreen() {}
void DrawInspectScreen() { DrawPlainScreen(23); }
void EnterCampaignScreen() {}
void DrawCampaignScreen() { DrawPlainScreen(25); }
void RosterScreenInit() {}
void DrawRosterScreen() { DrawPlainScreen(26); }
void OpenDeployPanel(int32_t) {}
void EnterNewEquipmentScreen() {}
void DrawNewEquipmentScreen() { DrawPlainScreen(28); }
void SetInitialDeployment() {}
// Only notes which picture is up: the pieces are not drawn yet.
bool LoadMapPicture(int32_t mapNumber) {
    Logf("the map number is %d \n", mapNumber);
    gCurrentMap = -1;
    if (mapNumber >= 0) {
        char name[16], path[kPathSize];
        std::snprintf(name, sizeof name, mapNumber < 10 ? "map0%i00.shp" : "map%i00.shp", mapNumber);
        MakeMapPath(name, path);
        if (!PlatFileExists(path)) return false;
    }
    gCurrentMap = static_cast<int16_t>(mapNumber);
    return true;
}
uint8_t gAirLayer = 0;
void DrawHexGridIfOn() {}
void ClearAllShade() {}
void DrawAllObjectsOnMap(int32_t, int32_t) {}

void UpdateDeployListRows() {}
// Leaves the list in slot order.
void SortUnitList(UnitListEntry*, int32_t) {}
UnitSlot* gInspectUnitPtr = nullptr;
void CancelPurchaseScreen() { NoteStubCall("CancelPurchaseScreen"); }
void LeaveDossierScreen() { NoteStubCall("LeaveDossierScreen"); }
void LeaveInspectScreen() { NoteStubCall("LeaveInspectScreen"); }
void LeaveCampaignScreen() { NoteStubCall("LeaveCampaignScreen"); }
void CancelRosterScreen() { NoteStubCall("CancelRosterScreen"); }
void LeaveDeployment() { NoteStubCall("LeaveDeployment"); }
void ShowNewEquipmentNotice(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth) {
    NoteStubCall("ShowNewEquipmentNotice %d %d %d %d %d", nation, fromYear, fromMonth, toYear, toMonth);
}
void FinishNewEquipmentNotice() { NoteStubCall("FinishNewEquipmentNotice"); }
