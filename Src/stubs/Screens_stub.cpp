#include "engine/Draw.h"
#include "engine/Hotspot.h"
#include "engine/Modes.h"
#include "screens/Screens.h"
#include "screens/mainmenu.h"
#include "stubs/StubCalls.h"



void PurchaseScreenInit() {}
void DrawPurchaseScreen() { DrawStandInScreen(19); }
void EnterDossierScreen() {}
void DrawDossierScreen() { DrawStandInScreen(22); }
void EnterInspectScreen() {}
void DrawInspectScreen() { DrawStandInScreen(23); }
void EnterCampaignScreen() {}
void DrawCampaignScreen() { DrawStandInScreen(25); }
void RosterScreenInit() {}
void DrawRosterScreen() { DrawStandInScreen(26); }
void EnterNewEquipmentScreen() {}
void DrawNewEquipmentScreen() { DrawStandInScreen(28); }
// Leaves the list in slot order.
void SortUnitList(UnitListEntry*, int32_t) {}
UnitSlot* gInspectUnitPtr = nullptr;
void CancelPurchaseScreen() {
    NoteStubCall("CancelPurchaseScreen");
    LeaveStandInScreen();
}
void LeaveDossierScreen() {
    NoteStubCall("LeaveDossierScreen");
    LeaveStandInScreen();
}
void LeaveInspectScreen() {
    NoteStubCall("LeaveInspectScreen");
    LeaveStandInScreen();
}
void LeaveCampaignScreen() {
    NoteStubCall("LeaveCampaignScreen");
    LeaveStandInScreen();
}
void CancelRosterScreen() {
    NoteStubCall("CancelRosterScreen");
    LeaveStandInScreen();
}
void ShowNewEquipmentNotice(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth) {
    NoteStubCall("ShowNewEquipmentNotice %d %d %d %d %d", nation, fromYear, fromMonth, toYear, toMonth);
}
void FinishNewEquipmentNotice() { NoteStubCall("FinishNewEquipmentNotice"); }
