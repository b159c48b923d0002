// The equipment editor: dialog 109 over the game's screen lists the equipment records in use, filtered by
// nation and class, shows every field of the chosen one, writes the fields back when the choice moves, and adds,
// copies, deletes, loads and saves records through the equipment file. Dialog 115 edits a record's nations.
// It works on gEquipTable itself; gEquipTableCopy and gEquipDirty tell whether there is unsaved work.
#pragma once

#include "engine/Dialog.h"

#include <cstdint>
#include <string>

struct DlgWindow;

constexpr int32_t kMaxEquipList = 1000;
constexpr int16_t kEquipDialog = 109, kCountriesDialog = 115;

// Controls of dialog 109.
constexpr int16_t kEqName = 1015, kEqClass = 1016, kEqMedium = 1044, kEqMoveType = 1045, kEqTransport = 1036,
                  kEqTarget = 1018, kEqMaxMove = 1025, kEqShape = 1031, kEqStrength = 1028, kEqFuel = 1026,
                  kEqAmmo = 1027, kEqSpotting = 1022, kEqCost = 1030, kEqMonth = 1033, kEqYear = 1034,
                  kEqLastYear = 1035, kEqSoftAttack = 1046, kEqHardAttack = 1047, kEqAirAttack = 1048,
                  kEqNavalAttack = 1049, kEqInitiative = 1020, kEqRange = 1021, kEqGroundDefence = 1042,
                  kEqAirDefence = 1050, kEqCloseDefence = 1043, kEqBomberSize = 1037, kEqNationFilter = 1017,
                  kEqClassFilter = 1019, kEqJumpId = 1060, kEqSelected = 1054, kEqFile = 1059, kEqAdd = 1051,
                  kEqCopy = 1055, kEqDelete = 1053, kEqSave = 1052, kEqSaveAs = 1038, kEqLoad = 1057,
                  kEqLoadGame = 1062, kEqLoadTarget = 1065, kEqCountries = 1063, kEqJump = 1061, kEqNextShape = 1066,
                  kEqQuit = 1056, kEqReport = 1058, kEqEditOk = 1064;
// The shape picture: a control of this dialog where the original drew beside it.
constexpr int16_t kEqShapePicture = 1070;
// Dialog 115: nations 1..26, and five boxes in the third state.
constexpr int16_t kCountryFirstBox = 4000, kCountryExtraFirst = 4026, kCountryExtraLast = 4030;

// The list of dialog 109: the record ids in list order, and the filters (shared with the army editor).
extern int16_t gNumDialog;
extern int16_t gEquipListIds[kMaxEquipList];
extern int16_t gCurrentEquip;      // the record the controls show; 0 while the list is empty
extern int16_t gEquipNationFilter; // 0 all, else a nation 1..26
extern int16_t gEquipClassFilter;  // 0 all, else a class 1..21

// Opens dialog 109 over the editor menu and returns to it.
void RunEquipmentEditor();
bool EquipmentEditorDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam);
bool SelectCountriesDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam);

void FillEquipmentList(DlgWindow* dlg);
// The filter combos (control 1017 the nations, "All" and 26; control 1019 the classes, "All" and 21), row 0 chosen.
void FillNationFilterList(DlgWindow* dlg);
void FillClassFilterList(DlgWindow* dlg);
int32_t FindEquipmentListPos(int32_t id);
void ShowEquipmentRecord(DlgWindow* dlg, int32_t position);
void StoreEquipmentRecord(DlgWindow* dlg, bool reshow);
// Whether the unit shape of the slot is loaded; the picture then shows its frame 4.
bool DrawEquipmentShape(int32_t shape);
void RenameEquipmentRecord(DlgWindow* dlg);
bool IsEquipmentRecordChanged();
// A record made ready for use: the first gap or one past the last; 0 when none could be made.
int32_t NewEquipmentRecord();
void DeleteEquipmentRecord(DlgWindow* dlg);

void ResetEquipmentEditor();
