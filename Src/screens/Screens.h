// Entry and draw routines of the play screens reached through the mode table.
#pragma once

#include <cstdint>

struct UnitSlot;

void PurchaseScreenInit();
void DrawPurchaseScreen();
void SetBannerHotspots();
void DrawTurnBriefing();
void EnterScenarioEndBanner();
void DrawScenarioEndScreen();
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
void EnterUnitPanel();
void DrawUnitPanel();
void EnterNewEquipmentScreen();
void DrawNewEquipmentScreen();
void SetInitialDeployment();
void ShowTurnBriefing(int32_t kind);
void ShowScenarioEndBanner(int32_t kind);
void CloseUnitPanel();
// Counts a destroyed unit in the dossiers and in the attacking unit's kills.
void UpdateDossier(UnitSlot* attacker, const UnitSlot* destroyed);
