// Entry and draw routines of the play screens reached through the mode table.
#pragma once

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

// The equipment a nation can buy in a class at a date, the dearest first.
constexpr int kMaxEquipmentList = 1000;
extern uint16_t gEquipmentList[kMaxEquipmentList];
extern uint16_t gEquipmentListCount;
void BuildEquipmentList(int32_t equipClass, int32_t nation, int32_t year, int32_t month, int32_t computer);
