// Entry and draw routines of the play screens reached through the mode table.
#pragma once

#include "screens/Purchase.h"

#include <cstdint>

struct UnitListEntry;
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
void EnterCampaignScreen();
void DrawCampaignScreen();
void RosterScreenInit();
void DrawRosterScreen();
// The unit panel over the current screen, on one unit; closing it returns to that screen.
void OpenUnitPanel(UnitSlot* unit);
void EnterUnitPanel();
void DrawUnitPanel();
void EnterNewEquipmentScreen();
void DrawNewEquipmentScreen();
void ShowTurnBriefing(int32_t kind);
void ShowScenarioEndBanner(int32_t kind);

// Orders a list of units of the active player by class and nation.
void SortUnitList(UnitListEntry* entries, int32_t count);

void CloseUnitPanel();
// Counts a destroyed unit in the dossiers and in the attacking unit's kills.
void UpdateDossier(UnitSlot* attacker, const UnitSlot* destroyed);
