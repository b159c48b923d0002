// The army editor: the "Create Army" dialog (116) of the scenario editor adds, deletes, re-equips and renames the
// units of any player, gives them an organic transport through the "Choose Transport" dialog (121), and sets
// their strength, level and arrival as reinforcements; the army editor screen (mode 35) of the scenario editor's
// map screen lists the active player's units twelve at a time to change each one's level and strength, sets
// both for the whole army, and names a unit with a scenario string.
#pragma once

#include "engine/Dialog.h"
#include "engine/Hotspot.h"

#include <cstdint>

// Dialog 116 and its controls.
constexpr int16_t kArmyDialog = 116, kTransportDialog = 121, kRenameDialog = 122;
constexpr int16_t kArmyQuit = 1056, kArmyCoreList = 1102, kArmyAuxList = 1101, kArmyEquip = 1015, kArmyAdd = 1104,
                  kArmyReplace = 1115, kArmyDelete = 1105, kArmyRename = 1113, kArmyCopy = 1114, kArmyUp = 1106,
                  kArmyDown = 1107, kArmyAuxCheck = 1109, kArmyAllied = 1108, kArmyNationFilter = 1017,
                  kArmyClassFilter = 1019, kArmyAddTransport = 1112, kArmyDeleteTransport = 1110,
                  kArmyTransportLabel = 1137, kArmyPlayerFirst = 3000, kArmyDeleteArmy = 1111, kArmyLevel = 1145,
                  kArmyStrength = 1143, kArmyTurn = 1140, kArmyX = 1144, kArmyY = 1142;
constexpr int16_t kTransportOk = 1056, kTransportCancel = 1136, kRenameEdit = 1146;
constexpr int32_t kMaxArmyNameLength = 19;

// Rows of the army editor screen.
constexpr int32_t kArmyRowLevel = 0, kArmyRowLevelUp = 12, kArmyRowLevelDown = 24, kArmyRowStrength = 36,
                  kArmyRowStrengthUp = 48, kArmyRowStrengthDown = 60, kArmyRowAllLevel = 72, kArmyRowAllLevelUp = 73,
                  kArmyRowAllLevelDown = 74, kArmyRowAllStrength = 75, kArmyRowAllStrengthUp = 76,
                  kArmyRowAllStrengthDown = 77, kArmyRowUp = 78, kArmyRowDown = 79, kArmyRowThumb = 80,
                  kArmyRowTrack = 81, kArmyRowDone = 82, kArmyRowName = 83, kNumArmyRows = 95;
constexpr int32_t kArmyListRows = 12;

extern uint8_t gArmyAuxMode;      // 0 the core list is current, 1 the auxiliary one
extern int16_t gArmyEquipment;    // the type the equipment combo chose
extern int16_t gChosenTransport;  // what the transport dialog gave
extern int16_t gArmyFirst;        // the list entry in the screen's first line
extern int16_t gArmyCount;        // entries of the screen's list
extern int16_t gArmyList[100];    // the screen's list: unit slots of the active player
extern int16_t gArmyPanelPending; // the unit the double click asked the unit panel for, -1 none

// The dialog over the scenario editor, and the unit panel afterwards when its double click asked for one.
void OpenCreateArmyDialog();
bool CreateArmyDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam);
void FillArmyLists(DlgWindow* dlg, int32_t player);
void RefillArmyLists(DlgWindow* dlg, int32_t row);
void ShowArmyUnit(DlgWindow* dlg);
void StoreArmyUnitEdits(DlgWindow* dlg);
void SelectArmyEquipment(DlgWindow* dlg, int32_t row);
// The transport the dialog gave the unit (0 none, so Cancel removes it), or -1 when no dialog ran.
int32_t ChooseTransport(int32_t slot);
bool ChooseTransportDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam);
// Gives a unit a name of up to 19 characters as a scenario string; false (and the unit as it was) without one.
bool RenameArmyUnit(int32_t player, int32_t slot, const char* name);
void SetUnitEquipment(int32_t player, int32_t slot, int32_t equipment);

Hotspot* GetArmyEditorRows();
void EnterArmyEditor();
void DrawArmyEditor();
void EraseArmyRow(int32_t row);
void DrawArmyRow(int32_t row);
void PrintArmyNames();
void RaiseUnitLevel();
void LowerUnitLevel();
void RaiseUnitStrength();
void LowerUnitStrength();
void RaiseArmyLevel();
void LowerArmyLevel();
void RaiseArmyStrength();
void LowerArmyStrength();
void ScrollArmyUp();
void ScrollArmyDown();
void ClickArmyTrack();
void DragArmyThumb();
void RenameListedUnit();

void ResetArmyEditor();
