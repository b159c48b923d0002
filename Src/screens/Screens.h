// Entry and draw routines of the play screens reached through the mode table, and the ways out of them.
#pragma once

#include <cstdint>

struct UnitSlot;

void PurchaseScreenInit();
void DrawPurchaseScreen();
void EnterDossierScreen();
void DrawDossierScreen();
void EnterInspectScreen();
void DrawInspectScreen();
void ScenarioScreenInit();
void DrawScenarioScreen();
void EnterCampaignScreen();
void DrawCampaignScreen();
void RosterScreenInit();
void DrawRosterScreen();
void OpenDeployPanel(int32_t player);
void EnterNewEquipmentScreen();
void DrawNewEquipmentScreen();
void SetInitialDeployment();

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
