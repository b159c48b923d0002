// Entry and draw routines of the play screens reached through the mode table, and the ways out of them.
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
// Buys a unit for a player: the new slot, or -1. Forced purchases (a peer's) always happen and send nothing.
int16_t PurchaseUnit(int16_t equipment, int16_t transport, int16_t player, uint8_t auxiliary, uint8_t forced);
// Slides the status panel in when it is out and out when it is in.
void SlideInStatusPanel();

extern UnitSlot* gInspectUnitPtr;  // the unit the inspection screen shows

void CancelPurchaseScreen();
void LeaveDossierScreen();
void LeaveInspectScreen();
void LeaveCampaignScreen();
void CancelRosterScreen();
void ShowNewEquipmentNotice(int32_t nation, int32_t fromYear, int32_t fromMonth, int32_t toYear, int32_t toMonth);
void FinishNewEquipmentNotice();
