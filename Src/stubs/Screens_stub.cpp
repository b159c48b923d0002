#include "engine/Draw.h"
#include "engine/Hotspot.h"
#include "engine/Modes.h"
#include "screens/Screens.h"
#include "screens/mainmenu.h"
#include "stubs/StubCalls.h"


namespace {
// A plain coloured screen so that a stand-in mode is visible.
void DrawPlainScreen(uint8_t colour) {
    if (!LockMainBuffer()) return;
    FillBox(&gMainView, 0, 0, 639, 479, colour);
    AddDirtyRect(0, 0, 639, 479);
    UnlockMainBuffer();
}
}  // namespace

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
void EnterNewEquipmentScreen() {}
void DrawNewEquipmentScreen() { DrawPlainScreen(28); }
// Leaves the list in slot order.
void SortUnitList(UnitListEntry*, int32_t) {}
UnitSlot* gInspectUnitPtr = nullptr;
void CancelPurchaseScreen() { NoteStubCall("CancelPurchaseScreen"); }
void LeaveDossierScreen() { NoteStubCall("LeaveDossierScreen"); }
void LeaveInspectScreen() { NoteStubCall("LeaveInspectScreen"); }
void LeaveCampaignScreen() { NoteStubCall("LeaveCampaignScreen"); }
void CancelRosterScreen() { NoteStubCall("CancelRosterScreen"); }
void ShowNewEquipmentNotice(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth) {
    NoteStubCall("ShowNewEquipmentNotice %d %d %d %d %d", nation, fromYear, fromMonth, toYear, toMonth);
}
void FinishNewEquipmentNotice() { NoteStubCall("FinishNewEquipmentNotice"); }
