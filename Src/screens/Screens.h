// Entry and draw routines of the play screens reached through the mode table, and the ways out of them.
#pragma once

#include <cstdint>

struct UnitListEntry;
struct UnitSlot;

void PurchaseScreenInit();
void DrawPurchaseScreen();
void EnterDossierScreen();
void DrawDossierScreen();
void EnterInspectScreen();
void DrawInspectScreen();
void EnterCampaignScreen();
void DrawCampaignScreen();
void RosterScreenInit();
void DrawRosterScreen();
void OpenDeployPanel(int32_t player);
void EnterNewEquipmentScreen();
void DrawNewEquipmentScreen();
void SetInitialDeployment();
// The deployment panel is up: it stands in place of the side panels.
extern uint8_t gDeployPanelShown;

// The deployment list's rows show the place table from its top, the selected unit's row marked.
void UpdateDeployListRows();
// Orders a list of units of the active player by class and nation.
void SortUnitList(UnitListEntry* entries, int32_t count);

// The equipment a nation can buy in a class at a date, the dearest first.
constexpr int kMaxEquipmentList = 1000;
extern uint16_t gEquipmentList[kMaxEquipmentList];
extern uint16_t gEquipmentListCount;
void BuildEquipmentList(int32_t equipClass, int32_t nation, int32_t year, int32_t month, int32_t computer);

extern UnitSlot* gInspectUnitPtr;  // the unit the inspection screen shows

void CancelPurchaseScreen();
void LeaveDossierScreen();
void LeaveInspectScreen();
void CancelScenarioScreen();
void ScrollScenarioListUp();
void ScrollScenarioListDown();
void LeaveCampaignScreen();
void CancelRosterScreen();
void LeaveDeployment();
void ShowNewEquipmentNotice(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth);
void FinishNewEquipmentNotice();
