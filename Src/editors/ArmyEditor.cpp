// The army editor: the "Create Army" and "Choose Transport" dialogs of the scenario editor, and the army editor
// screen of its map screen.
#include "editors/ArmyEditor.h"

#include "editors/ScenarioEditor.h"
#include "editors/EditorRows.h"
#include "editors/Editors.h"
#include "editors/EquipEditor.h"
#include "editors/EditorMenu.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
#include "screens/Screens.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Edits a player's army in two ways that share gActivePlayer and the unit slots. The dialog shows
// the army as two lists numbered through gArmyTable; a new selection first stores the typed fields
// into the old unit, then makes the new one active and shows it. The screen lists the same units,
// sorted, in gArmyList and scrolls them under a table of hotspots, whose unit handlers work out
// their line from gActiveButton. Table and lists must agree, so adding, replacing or deleting a
// unit in the dialog is followed by a refill.
uint8_t gArmyAuxMode = 0;
// The equipment id that Add and Replace use, taken from gEquipListIds by SelectArmyEquipment.
int16_t gArmyEquipment = 1;
// Carries the choice out of the transport dialog to ChooseTransport; 0 means no transport.
int16_t gChosenTransport = 0;
// Index in gArmyList of the unit on the screen's top line.
int16_t gArmyFirst = 0;
int16_t gArmyCount = 0;
// Unit slot numbers in display order; only the first gArmyCount entries count.
int16_t gArmyList[100];
// Slot of the unit whose panel is to open after the dialog has closed, or -1 for none.
int16_t gArmyPanelPending = -1;

namespace {

constexpr int32_t kMaxLevel = 5, kMaxStrength = 10, kNewUnitStrength = 10;
constexpr int32_t kArmyPictureFrame = 4;
constexpr int32_t kLevelHeaderBox = 206, kStrengthHeaderBox = 207, kFirstNameBox = 209;
constexpr int32_t kTextLevel = 253, kTextStrength = 254;
constexpr uint8_t kSelectedNameColour = 182; // the dialogs' selection colour
constexpr uint8_t kShadowColour = 15, kTextColour = 227;
// The same top and bottom as the track's hotspot in ResetArmyEditor; change them together, or the
// thumb and the clickable track part ways.
constexpr int32_t kTrackTop = 105, kTrackBottom = 356;

// ---- The dialogs ----

bool ValidPlayer(int32_t p) {
    return p >= 0 && p < kNumPlayers;
}

// Falls back to player 0 when the global holds no valid player, so the result can be used as an
// index without a check.
int32_t ActivePlayer() {
    return ValidPlayer(gActivePlayer) ? gActivePlayer : 0;
}

// Null when no unit is active or the slot has been freed, so callers need only this one test.
UnitSlot* ActiveArmyUnit() {
    UnitSlot* u = GetUnit(ActivePlayer(), gActiveUnit);
    return u && u->state != kUnitStateFree ? u : nullptr;
}

int32_t CurrentList() {
    return gArmyAuxMode ? kArmyAuxList : kArmyCoreList;
}

// Gives an empty string for an unknown id or a missing name, so the result can be joined to other
// text.
const char* EquipmentName(uint16_t id) {
    const EquipRecord* e = GetEquipRecord(id);
    const char* name = e ? GetEquipNameText(e->nameIndex) : nullptr;
    return name ? name : "";
}

// The transport follows the name in brackets, as in "Infantry [Truck]"; a unit without one shows
// its name alone.
std::string ListText(const UnitSlot& u) {
    const char* name = GetUnitName(&u);
    std::string text = name ? name : "no unit name\n";
    if (u.organicTransport) text += std::string(" [") + EquipmentName(u.organicTransport) + "]";
    return text;
}

// The entry of a list row, or null.
ArmyEntry* EntryOfRow(int32_t player, bool auxiliary, int32_t row) {
    for (ArmyEntry& e : gArmyTable[player])
        if (e.slot >= 0 && e.listPos == row && (e.auxiliary != 0) == auxiliary) return &e;
    return nullptr;
}

// Both lists from the army table: every entry with a unit, its list position renumbered in table order.
void FillLists(DlgWindow* dlg, int32_t player) {
    DlgListReset(dlg, kArmyCoreList);
    DlgListReset(dlg, kArmyAuxList);
    for (ArmyEntry& e : gArmyTable[player]) {
        const UnitSlot* u = GetUnit(player, e.slot);
        // An entry whose unit has gone is emptied here, so removing a unit needs no other clean-up
        // of the table.
        if (!u || u->state == kUnitStateFree) {
            e = ArmyEntry{-1, -1, 0};
            continue;
        }
        e.auxiliary = (u->flags & kUnitAuxiliary) ? 1 : 0;
        int32_t list = e.auxiliary ? kArmyAuxList : kArmyCoreList;
        e.listPos = static_cast<int16_t>(DlgListAdd(dlg, list, ListText(*u).c_str(), e.slot));
    }
}

// Packs each player's occupied slots at the front of the table in slot order. List positions stay
// -1 and the auxiliary mark 0 until FillLists sets them for the player shown.
void RebuildArmyTable() {
    ResetArmyTable();
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        int32_t n = 0;
        for (const UnitSlot& u : gUnits[p])
            if (u.state != kUnitStateFree) gArmyTable[p][n++] = ArmyEntry{-1, u.slot, 0};
    }
}

// Makes one list current and clears the selection in the other, so that a single row is chosen
// between the two. The check box follows the mode.
void SelectListOf(DlgWindow* dlg, bool auxiliary) {
    gArmyAuxMode = auxiliary ? 1 : 0;
    CheckDlgButton(dlg, kArmyAuxCheck, gArmyAuxMode);
    DlgListSetSel(dlg, auxiliary ? kArmyCoreList : kArmyAuxList, -1);
}

void LabelPlayers(DlgWindow* dlg) {
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        // Only the first country names the player; index 0 or a number outside the nation table
        // shows "None".
        int32_t country = gScenario.players[p].countries[0];
        std::string caption = country > 0 && country < kNumNations ? kNationNames[country] : "None";
        SetDlgItemText(dlg, kArmyPlayerFirst + p, caption.c_str());
    }
    CheckRadioButton(dlg, kArmyPlayerFirst, kArmyPlayerFirst + 3, kArmyPlayerFirst + ActivePlayer());
}

void ShowTransport(DlgWindow* dlg, const UnitSlot* u) {
    SetDlgItemText(dlg, kArmyTransportLabel, u && u->organicTransport ? EquipmentName(u->organicTransport) : "None ");
}

// ---- The transport dialog ----

const DlgItem kTransportItems[] = {
    {kDlgStatic, -1, 8, 10, 120, 12, "Show Nationality"},
    {kDlgComboList, kEqNationFilter, 8, 24, 220, 14, "", 0, 0, 12},
    {kDlgStatic, -1, 8, 46, 120, 12, "Transport"},
    {kDlgComboList, kEqName, 8, 60, 220, 14, "", 0, 0, 12},
    {kDlgButton, kTransportOk, 20, 92, 90, 18, "OK", kDlgDefault},
    {kDlgButton, kTransportCancel, 126, 92, 90, 18, "Cancel"},
};
const DlgTemplate kTransportTemplate = {kTransportDialog, "Choose Transport",        236, 118,
                                        kTransportItems,  std::size(kTransportItems)};

// ---- The rename dialog ----

const DlgItem kRenameItems[] = {
    {kDlgStatic, -1, 8, 10, 80, 12, "&Name:"},
    {kDlgEdit, kRenameEdit, 60, 8, 170, 14, "", 0, kMaxArmyNameLength},
    {kDlgButton, IDOK, 30, 36, 80, 18, "OK", kDlgDefault},
    {kDlgButton, IDCANCEL, 130, 36, 80, 18, "Cancel"},
};
const DlgTemplate kRenameTemplate = {kRenameDialog, "Rename Unit", 240, 62, kRenameItems, std::size(kRenameItems)};

// Handed to the dialog as its user pointer, so the typed text outlives the dialog's edit field.
struct RenameState {
    std::string text;
};

// The text is copied before EndDialog while the field can still be read. Cancel leaves the state
// untouched, and the caller renames only on IDOK.
bool RenameDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    auto* state = static_cast<RenameState*>(GetDialogUser(dlg));
    if (message == WM_INITDIALOG) return true;
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    if (LowWord(wParam) == IDOK) {
        state->text = GetDlgItemText(dlg, kRenameEdit);
        EndDialog(dlg, IDOK);
        return true;
    }
    if (LowWord(wParam) == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
        return true;
    }
    return false;
}

// ---- The army dialog's items ----

const DlgItem kArmyItems[] = {
    {kDlgRadio, kArmyPlayerFirst, 6, 6, 96, 12, "Player 1", kDlgGroup},
    {kDlgRadio, kArmyPlayerFirst + 1, 106, 6, 96, 12, "Player 2"},
    {kDlgRadio, kArmyPlayerFirst + 2, 206, 6, 96, 12, "Player 3"},
    {kDlgRadio, kArmyPlayerFirst + 3, 306, 6, 96, 12, "Player 4"},
    {kDlgStatic, -1, 6, 26, 200, 12, "Primary Units"},
    {kDlgListBox, kArmyCoreList, 6, 40, 202, 330, ""},
    {kDlgStatic, -1, 214, 26, 200, 12, "Auxillary Units"},
    {kDlgListBox, kArmyAuxList, 214, 40, 202, 330, ""},
    {kDlgStatic, -1, 424, 6, 190, 12, "Show Nationality"},
    {kDlgComboList, kArmyNationFilter, 424, 20, 190, 14, "", 0, 0, 12},
    {kDlgStatic, -1, 424, 40, 190, 12, "Show Equipment Type"},
    {kDlgComboList, kArmyClassFilter, 424, 54, 190, 14, "", 0, 0, 12},
    {kDlgComboList, kArmyEquip, 424, 76, 190, 14, "", 0, 0, 12},
    {kDlgButton, kArmyAdd, 424, 96, 92, 16, "&Add"},
    {kDlgButton, kArmyReplace, 522, 96, 92, 16, "Re&place"},
    {kDlgButton, kArmyDelete, 424, 116, 92, 16, "&Delete"},
    {kDlgButton, kArmyRename, 522, 116, 92, 16, "&Rename Unit"},
    {kDlgButton, kArmyCopy, 424, 136, 60, 16, "Copy Unit"},
    {kDlgButton, kArmyUp, 488, 136, 60, 16, "Up"},
    {kDlgButton, kArmyDown, 552, 136, 62, 16, "Down"},
    {kDlgCheckBox, kArmyAuxCheck, 424, 158, 190, 12, "Au&xillary Units"},
    {kDlgCheckBox, kArmyAllied, 424, 174, 190, 12, "Allied Army"},
    {kDlgButton, kArmyAddTransport, 424, 194, 92, 16, "Add &Transport"},
    {kDlgButton, kArmyDeleteTransport, 522, 194, 92, 16, "Delete Transport"},
    {kDlgStatic, -1, 424, 216, 70, 12, "Transport:"},
    {kDlgStatic, kArmyTransportLabel, 496, 216, 118, 12, "None "},
    {kDlgStatic, -1, 424, 240, 80, 12, "Exp Level"},
    {kDlgEdit, kArmyLevel, 560, 238, 54, 14, "0", kDlgNumber, 1},
    {kDlgStatic, -1, 424, 260, 120, 12, "Under Strength"},
    {kDlgEdit, kArmyStrength, 560, 258, 54, 14, "10", kDlgNumber, 2},
    {kDlgStatic, -1, 424, 282, 190, 12, "Replacement"},
    {kDlgStatic, -1, 424, 300, 36, 12, "Turn"},
    {kDlgEdit, kArmyTurn, 460, 298, 30, 14, "0", kDlgNumber, 2},
    {kDlgStatic, -1, 498, 300, 14, 12, "X"},
    {kDlgEdit, kArmyX, 512, 298, 30, 14, "0", kDlgNumber, 2},
    {kDlgStatic, -1, 550, 300, 14, 12, "Y"},
    {kDlgEdit, kArmyY, 564, 298, 30, 14, "0", kDlgNumber, 2},
    {kDlgButton, kArmyDeleteArmy, 424, 326, 190, 16, "Delete Army"},
    {kDlgButton, kArmyQuit, 424, 378, 190, 20, "QUIT", kDlgDefault},
};
const DlgTemplate kArmyTemplate = {kArmyDialog, "Create Army", 620, 404, kArmyItems, std::size(kArmyItems)};

// Looks only at the current list, so a row left in the other one would not be found; -1 stands for
// no selection.
int32_t SelectedRow(const DlgWindow* dlg) {
    return DlgListGetSel(dlg, CurrentList());
}

// The lists again with the active unit kept, its row chosen.
void RefillKeepingActive(DlgWindow* dlg) {
    int32_t player = ActivePlayer();
    FillLists(dlg, player);
    int32_t row = -1;
    for (const ArmyEntry& e : gArmyTable[player])
        if (e.slot == gActiveUnit && e.slot >= 0) row = e.listPos;
    RefillArmyLists(dlg, row);
}

void AddArmyUnit(DlgWindow* dlg) {
    int32_t player = ActivePlayer();
    // The current row count is the position after the last row, so the new unit goes to the end of
    // its list.
    int32_t position = DlgListCount(dlg, CurrentList());
    int32_t slot = AddUnit(player, static_cast<uint16_t>(gArmyEquipment), position, gArmyAuxMode != 0);
    if (slot < 0) return;
    UnitSlot& u = gUnits[player][slot];
    // A new unit takes its strength and level from what is typed in the dialog at that moment,
    // within 1..10 and 0..5.
    u.maxStrength = static_cast<uint8_t>(ReadNumber(dlg, kArmyStrength, 1, 1, kMaxStrength));
    u.level = static_cast<uint8_t>(ReadNumber(dlg, kArmyLevel, 0, 0, kMaxLevel));
    // Experience is kept in step with the level at 100 points each, so level 3 gives 300.
    u.experience = static_cast<int16_t>(u.level * 100);
    gActiveUnit = static_cast<int16_t>(slot);
    RefillKeepingActive(dlg);
    ShowArmyUnit(dlg);
}

void DeleteArmyUnit(DlgWindow* dlg) {
    int32_t row = SelectedRow(dlg);
    int32_t player = ActivePlayer();
    ArmyEntry* e = EntryOfRow(player, gArmyAuxMode != 0, row);
    if (!e) return;
    // Must run before the entry is cleared, because the entry supplies the slot.
    RemoveUnit(GetUnit(player, e->slot), false);
    // The lists are filled again from the table, which numbers every entry's list position afresh.
    *e = ArmyEntry{-1, -1, 0};
    // With no active unit ShowArmyUnit puts the defaults for a new unit back into the fields.
    gActiveUnit = -1;
    FillLists(dlg, player);
    ShowArmyUnit(dlg);
}

// Removes both core and auxiliary units, whichever list is current, and empties the table and
// lists directly instead of filling them again.
void DeleteWholeArmy(DlgWindow* dlg) {
    int32_t player = ActivePlayer();
    for (UnitSlot& u : gUnits[player])
        if (u.state != kUnitStateFree) RemoveUnit(&u, false);
    for (ArmyEntry& e : gArmyTable[player])
        e = ArmyEntry{-1, -1, 0};
    gActiveUnit = -1;
    DlgListReset(dlg, kArmyCoreList);
    DlgListReset(dlg, kArmyAuxList);
    ShowArmyUnit(dlg);
}

void AddTransport(DlgWindow* dlg) {
    // A selected row is required as well as an active unit, since the active unit can remain when
    // the current list has no selection.
    UnitSlot* u = SelectedRow(dlg) >= 0 ? ActiveArmyUnit() : nullptr;
    if (!u) {
        PlatMessageBox("You must select a unit before choosing a transport.", "Error", MB_OK);
        return;
    }
    if (!CheckUnitMovementType(u->player, u->slot)) {
        PlatMessageBox("The selected unit can not have an organic unit assigned to it.", "Error", MB_OK);
        return;
    }
    ChooseTransport(u->slot);
    ShowTransport(dlg, u);
    RefillKeepingActive(dlg);
    // The transport dialog filled the shared equipment ids with its own choice of trucks. Without
    // this refill, a row in the army dialog's list would pick an id from the wrong list.
    FillEquipmentList(dlg);
    SelectArmyEquipment(dlg, FindEquipmentListPos(gArmyEquipment));
}

void RenameSelectedUnit(DlgWindow* dlg) {
    UnitSlot* u = SelectedRow(dlg) >= 0 ? ActiveArmyUnit() : nullptr;
    if (!u) return;
    RenameState state;
    if (RunDialog(kRenameTemplate, RenameDlgProc, &state) == IDOK)
        RenameArmyUnit(u->player, u->slot, state.text.c_str());
    // Runs after a cancel too; the lists are then simply filled as before.
    RefillKeepingActive(dlg);
}

// Follows the list the user touched: it becomes current first, so later commands act on the row
// just chosen. A double click on a core unit closes the dialog for the unit panel; one on an
// auxiliary unit does nothing more.
void ChooseInList(DlgWindow* dlg, int32_t list, uint16_t code) {
    bool aux = list == kArmyAuxList;
    if ((gArmyAuxMode != 0) != aux) SelectListOf(dlg, aux);
    if (code == kDlgDblClick && !aux && ActiveArmyUnit()) {
        // The unit panel is a screen of the game: it opens once the dialog has closed.
        StoreArmyUnitEdits(dlg);
        gArmyPanelPending = gActiveUnit;
        EndDialog(dlg, kArmyQuit);
        return;
    }
    if (code != kDlgSelChange) return;
    // The typed fields still belong to the old unit, so they are stored before gActiveUnit
    // changes; the other way round they would be written to the new one.
    StoreArmyUnitEdits(dlg);
    ArmyEntry* e = EntryOfRow(ActivePlayer(), aux, DlgListGetSel(dlg, list));
    gActiveUnit = static_cast<int16_t>(e ? e->slot : -1);
    ShowArmyUnit(dlg);
}

void ChooseArmyFilter(DlgWindow* dlg, int32_t id) {
    // No selection reads as -1 and is taken as filter 0.
    int16_t value = static_cast<int16_t>(std::max(0, DlgListGetSel(dlg, id)));
    if (id == kArmyNationFilter)
        gEquipNationFilter = value;
    else
        gEquipClassFilter = value;
    FillEquipmentList(dlg);
    // The old row means nothing in the refilled list, so a fixed one is chosen; this also moves
    // gArmyEquipment to an item now shown.
    SelectArmyEquipment(dlg, 1);
}

} // namespace

// Runs the dialog to its end, then brings the map back in line with the units that were added or
// removed, and only then opens a requested unit panel.
void OpenCreateArmyDialog() {
    gArmyAuxMode = 0;
    gArmyPanelPending = -1;
    RunEditorDialog(kArmyTemplate, CreateArmyDlgProc, nullptr);
    RebuildOccupancyMap();
    DrawAllObjectsOnMap(0, 1);
    ReturnToEditMenu();
    // The request is read before it is cleared on the next line. The unit's state is checked again
    // before its panel is opened.
    UnitSlot* panel = gArmyPanelPending >= 0 ? GetUnit(ActivePlayer(), gArmyPanelPending) : nullptr;
    gArmyPanelPending = -1;
    if (panel && panel->state != kUnitStateFree) OpenUnitPanel(panel);
}

// Answers list messages by their own codes first; after that, only clicks on buttons are handled.
// The return value tells the dialog code whether the message was dealt with.
bool CreateArmyDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        gArmyEquipment = 1;
        gActiveUnit = -1;
        // Cleared before the equipment list is filled, because the filters decide what goes into
        // it and they may hold values from another dialog.
        gEquipNationFilter = gEquipClassFilter = 0;
        FillEquipmentList(dlg);
        FillNationFilterList(dlg);
        FillClassFilterList(dlg);
        SelectArmyEquipment(dlg, 1);
        // FillArmyLists reads the table, so it has to be rebuilt from the units first.
        RebuildArmyTable();
        FillArmyLists(dlg, ActivePlayer());
        LabelPlayers(dlg);
        CheckDlgButton(dlg, kArmyAuxCheck, 0);
        ShowArmyUnit(dlg);
        return true;
    }
    if (message != WM_COMMAND) return false;
    const int32_t id = LowWord(wParam);
    const uint16_t code = HighWord(wParam);
    switch (id) {
    case kArmyCoreList:
    case kArmyAuxList:
        ChooseInList(dlg, id, code);
        return true;
    case kArmyNationFilter:
    case kArmyClassFilter:
        if (code == kDlgSelChange) ChooseArmyFilter(dlg, id);
        return true;
    case kArmyEquip:
        if (code == kDlgSelChange) SelectArmyEquipment(dlg, DlgListGetSel(dlg, kArmyEquip));
        return true;
    default:
        break;
    }
    if (code != kDlgClicked) return false;
    if (id >= kArmyPlayerFirst && id < kArmyPlayerFirst + kNumPlayers) {
        if (id - kArmyPlayerFirst != ActivePlayer()) {
            // FillArmyLists changes the active player and drops the active unit, so the edits must
            // be stored before it.
            StoreArmyUnitEdits(dlg);
            FillArmyLists(dlg, id - kArmyPlayerFirst);
            ShowArmyUnit(dlg);
        }
        return true;
    }
    switch (id) {
    case kArmyAdd:
        AddArmyUnit(dlg);
        break;
    case kArmyReplace:
        if (SelectedRow(dlg) >= 0 && ActiveArmyUnit()) {
            // The unit keeps its slot; only its equipment, supplies and possibly its name change.
            SetUnitEquipment(ActivePlayer(), gActiveUnit, gArmyEquipment);
            RefillKeepingActive(dlg);
        }
        break;
    case kArmyDelete:
        DeleteArmyUnit(dlg);
        break;
    case kArmyDeleteArmy:
        DeleteWholeArmy(dlg);
        break;
    case kArmyAddTransport:
        AddTransport(dlg);
        break;
    case kArmyDeleteTransport:
        if (UnitSlot* u = SelectedRow(dlg) >= 0 ? ActiveArmyUnit() : nullptr) {
            // A unit that is riding goes back to its own equipment first; otherwise its equipment
            // in use would still name the transport being removed.
            if (u->equipInUse == u->organicTransport) u->equipInUse = u->ownEquip;
            u->organicTransport = 0;
            RelinkUnitEquipment(*u);
            ShowTransport(dlg, u);
            RefillKeepingActive(dlg);
        }
        break;
    case kArmyRename:
        RenameSelectedUnit(dlg);
        break;
    case kArmyAuxCheck:
        // Switches to the other list by flipping the mode, not by reading the check box, which
        // SelectListOf then sets to match.
        SelectListOf(dlg, gArmyAuxMode == 0);
        break;
    case kArmyQuit:
    case IDCANCEL:
        // What was typed for the active unit is kept, as a change of the selection would keep it.
        StoreArmyUnitEdits(dlg);
        EndDialog(dlg, kArmyQuit);
        break;
    default:
        break; // Allied Army, Copy Unit, Up and Down do nothing
    }
    return true;
}

// Makes the player active and leaves no unit chosen. An invalid player changes nothing.
void FillArmyLists(DlgWindow* dlg, int32_t player) {
    if (!ValidPlayer(player)) return;
    gActivePlayer = static_cast<int16_t>(player);
    gActiveUnit = -1;
    FillLists(dlg, player);
}

// The row belongs to the current list as gArmyAuxMode gives it; -1 selects nothing.
void RefillArmyLists(DlgWindow* dlg, int32_t row) {
    FillLists(dlg, ActivePlayer());
    DlgListSetSel(dlg, CurrentList(), row);
}

// Without an active unit it shows strength 10, level 0 and no arrival, the values that AddArmyUnit
// then reads for strength and level.
void ShowArmyUnit(DlgWindow* dlg) {
    const UnitSlot* u = ActiveArmyUnit();
    SetDlgItemInt(dlg, kArmyStrength, u ? u->maxStrength : kNewUnitStrength);
    SetDlgItemInt(dlg, kArmyLevel, u ? u->level : 0);
    // Turn, X and Y describe a later arrival, so a unit without one shows zeros whatever its
    // position is.
    bool arrives = u && u->arrivalTurn != 0;
    SetDlgItemInt(dlg, kArmyTurn, arrives ? u->arrivalTurn : 0);
    SetDlgItemInt(dlg, kArmyX, arrives ? u->x : 0);
    SetDlgItemInt(dlg, kArmyY, arrives ? u->y : 0);
    ShowTransport(dlg, u);
}

// The counterpart of ShowArmyUnit, to be called before the active unit or player changes. With no
// active unit nothing is stored.
void StoreArmyUnitEdits(DlgWindow* dlg) {
    UnitSlot* u = ActiveArmyUnit();
    if (!u) return;
    // The fields keep to what the game can hold: level 0..5, strength 1..10, arrival on the map.
    u->maxStrength = static_cast<uint8_t>(ReadNumber(dlg, kArmyStrength, 1, 1, kMaxStrength));
    u->level = static_cast<uint8_t>(ReadNumber(dlg, kArmyLevel, 0, 0, kMaxLevel));
    u->experience = static_cast<int16_t>(u->level * 100);
    u->arrivalTurn = static_cast<uint8_t>(ReadNumber(dlg, kArmyTurn, 0, 0, 255));
    // The position is written only for a unit that arrives later. For any other unit the fields
    // show zeros, and storing them would move it to hex 0, 0.
    if (u->arrivalTurn != 0) {
        // Limits the column to the real map as well as to the largest one supported; a width of 0
        // gives -1, raised to 0 so that the range stays valid.
        int32_t maxX = std::max<int32_t>(0, std::min<int32_t>(gGameMap.width, kMaxMapWidth) - 1);
        int32_t maxY = std::max<int32_t>(0, std::min<int32_t>(gGameMap.height, kMaxMapHeight) - 1);
        u->x = static_cast<int16_t>(ReadNumber(dlg, kArmyX, 0, 0, maxX));
        u->y = static_cast<int16_t>(ReadNumber(dlg, kArmyY, 0, 0, maxY));
    }
}

// Brings the row into the list before using it: with 5 items, row 9 becomes 4 and -1 becomes 0. An
// empty list shows no selection and leaves gArmyEquipment as it was.
void SelectArmyEquipment(DlgWindow* dlg, int32_t row) {
    if (row >= gNumDialog) row = gNumDialog - 1;
    if (row < 0) row = 0;
    DlgListSetSel(dlg, kArmyEquip, gNumDialog > 0 ? row : -1);
    if (gNumDialog > 0) gArmyEquipment = gEquipListIds[row];
}

// Borrows the shared equipment filters for a list of trucks and puts them back, together with
// gArmyEquipment, before looking at the result. Returns the chosen id, or -1 for a free slot or a
// dialog that failed to run.
int32_t ChooseTransport(int32_t slot) {
    UnitSlot* u = GetUnit(ActivePlayer(), slot);
    if (!u || u->state == kUnitStateFree) return -1;
    const int16_t nation = gEquipNationFilter, cls = gEquipClassFilter, equipment = gArmyEquipment;
    gEquipClassFilter = kClassTruck;
    gChosenTransport = 0;
    intptr_t result = RunDialog(kTransportTemplate, ChooseTransportDlgProc, nullptr);
    gEquipNationFilter = nation;
    gEquipClassFilter = cls;
    gArmyEquipment = equipment;
    if (result < 0) return -1;
    // Compared while organicTransport still holds the old id; once that is overwritten, a unit
    // using its old transport could no longer be recognised.
    if (u->equipInUse == u->organicTransport) u->equipInUse = u->ownEquip;
    u->organicTransport = static_cast<uint16_t>(gChosenTransport);
    // The ids have changed, so the unit's links to its equipment records must be made again.
    RelinkUnitEquipment(*u);
    return gChosenTransport;
}

// Shows the equipment that passes the class filter set by ChooseTransport, and leaves the outcome
// in gChosenTransport before it closes.
bool ChooseTransportDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        gEquipNationFilter = 0;
        FillEquipmentList(dlg);
        FillNationFilterList(dlg);
        DlgListSetSel(dlg, kEqName, gNumDialog > 0 ? 0 : -1);
        return true;
    }
    if (message != WM_COMMAND) return false;
    const int32_t id = LowWord(wParam);
    const uint16_t code = HighWord(wParam);
    if (id == kEqNationFilter && code == kDlgSelChange) {
        gEquipNationFilter = static_cast<int16_t>(std::max(0, DlgListGetSel(dlg, kEqNationFilter)));
        FillEquipmentList(dlg);
        // Takes the second row when there is one, the only row when there is one item, and -1 when
        // the list is empty.
        DlgListSetSel(dlg, kEqName, gNumDialog > 1 ? 1 : gNumDialog - 1);
        return true;
    }
    if (code != kDlgClicked) return false;
    if (id == kTransportOk) {
        int32_t sel = DlgListGetSel(dlg, kEqName);
        // The row is checked against the number of listed items before it is used as an index, so
        // no selection gives 0.
        gChosenTransport = static_cast<int16_t>(sel >= 0 && sel < gNumDialog ? gEquipListIds[sel] : 0);
        EndDialog(dlg, kTransportOk);
        return true;
    }
    if (id == kTransportCancel || id == IDCANCEL) {
        gChosenTransport = 0;
        EndDialog(dlg, kTransportCancel);
        return true;
    }
    return false;
}

// Gives the unit a text slot of its own and marks the name as the scenario's. Returns false and
// leaves the unit's name alone when the cleaned text is empty or no slot is to be had.
bool RenameArmyUnit(int32_t player, int32_t slot, const char* name) {
    UnitSlot* u = GetUnit(player, slot);
    if (!u || u->state == kUnitStateFree || !name) return false;
    std::string text = CleanScenarioText(name, kMaxArmyNameLength);
    if (text.empty()) return false;
    int32_t index = AllocTextSlot(kTextScenario, 20);
    if (index < 0) return false;
    std::memcpy(gTextTables[kTextScenario].slots[index], text.c_str(), text.size() + 1);
    u->nameIndex = static_cast<uint16_t>(index);
    // The two flags say where the name comes from, so setting one clears the other.
    u->flags = (u->flags | kUnitScenarioName) & ~kUnitCustomName;
    return true;
}

// Turns an existing unit into another type with full fuel and fresh ammunition. An unknown
// equipment id or a free slot changes nothing.
void SetUnitEquipment(int32_t player, int32_t slot, int32_t equipment) {
    UnitSlot* u = GetUnit(player, slot);
    const EquipRecord* e = GetEquipRecord(static_cast<uint16_t>(equipment));
    if (!u || u->state == kUnitStateFree || !e) return;
    u->ownEquip = u->equipInUse = static_cast<uint16_t>(equipment);
    RelinkUnitEquipment(*u);
    // A name given in the scenario stays; otherwise the unit takes the name of its new equipment.
    if (!(u->flags & kUnitScenarioName)) u->nameIndex = e->nameIndex;
    u->fuel = e->maxFuel;
    // Twice the equipment's maximum, held to what a byte can store: 10 gives 20, while 200 would
    // give 400 and is cut to 255.
    u->ammo = static_cast<uint8_t>(std::min(255, e->maxAmmo * 2));
}

// ---------------------------------------------------------------------------------------------------------------
// The army editor screen

namespace {

// One element more than the real rows, for the end marker that closes the list.
Hotspot gArmyRows[kNumArmyRows + 1];

Hotspot MakeArmyRow(uint16_t flags, int32_t l, int32_t t, int32_t r, int32_t b, int16_t shape, HotspotHandler click,
                    HotspotHandler hover = nullptr) {
    return ScreenRow(flags, l, t, r, b, shape, -1, EraseArmyRow, DrawArmyRow, click, nullptr, hover);
}

UnitSlot* ListedUnit(int32_t line) {
    int32_t entry = gArmyFirst + line;
    if (line < 0 || line >= kArmyListRows || entry < 0 || entry >= gArmyCount) return nullptr;
    UnitSlot* u = GetUnit(ActivePlayer(), gArmyList[entry]);
    return u && u->state != kUnitStateFree ? u : nullptr;
}

// Takes the active player's occupied slots, has them sorted and keeps the slot numbers. It must
// run again when units come or go, as the list does not follow them by itself.
void BuildArmyList() {
    UnitListEntry entries[kUnitsPerPlayer];
    int32_t n = 0;
    for (const UnitSlot& u : gUnits[ActivePlayer()])
        if (u.state != kUnitStateFree) entries[n++] = UnitListEntry{u.slot, 0};
    SortUnitList(entries, n);
    gArmyCount = static_cast<int16_t>(n);
    for (int32_t i = 0; i < n; ++i)
        gArmyList[i] = entries[i].slot;
}

// Built afresh for each use, so that the step always fits the present gArmyCount.
ScrollBar ArmyBar() {
    ScrollBar bar{kArmyRowThumb, kTrackTop, kTrackBottom, gArmyCount, kArmyListRows, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

void RedrawListRows() {
    PrintArmyNames();
    for (int32_t line = 0; line < kArmyListRows; ++line) {
        RedrawButton(kArmyRowLevel + line);
        RedrawButton(kArmyRowStrength + line);
    }
    RedrawButton(kArmyRowAllLevel);
    RedrawButton(kArmyRowAllStrength);
}

// Copies the army-wide value of the active player's scenario record to every unit that player has,
// overwriting what was set unit by unit.
void SetArmyWide(bool level) {
    ScenarioPlayer& sp = gScenario.players[ActivePlayer()];
    for (UnitSlot& u : gUnits[ActivePlayer()]) {
        if (u.state == kUnitStateFree) continue;
        if (level) {
            u.level = sp.armyExperience;
        } else {
            // Current and full strength are set together, so no unit is left damaged or above its
            // maximum.
            u.strength = sp.armyStrength;
            u.maxStrength = sp.armyStrength;
        }
    }
    RedrawListRows();
}

// The line whose name is being typed, or -1. The drawing callback receives only the text, so this
// tells it where to draw.
int32_t gEditedNameLine = -1;
void DrawArmyNameField(const char* text) {
    if (gEditedNameLine < 0) return;
    int32_t row = kArmyRowName + gEditedNameLine;
    EraseArmyRow(row);
    const Hotspot& h = gArmyRows[row];
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    // The name as it stood is selected until the first key: typing replaces it.
    if (gLineEdit.selected)
        FillBox(h.left, h.top, std::min<int32_t>(h.right, h.left + GetTextWidth(text) + 1), h.bottom, kSelectedNameColour);
    DrawWrappedEditText(0, gFontColorTable, text, &view);
    AddDirtyRect(h.left, h.top, h.right, h.bottom);
}

void LeaveArmyEditor() {
    SetGameMode(kModeScenarioEditorMap, true);
}

} // namespace

void ResetArmyEditor() {
    for (int32_t i = 0; i < kArmyListRows; ++i) {
        int32_t dy = 25 * i;
        gArmyRows[kArmyRowLevel + i] = MakeArmyRow(0x1805, 390, 89 + dy, 408, 97 + dy, -1, nullptr);
        gArmyRows[kArmyRowLevelUp + i] = MakeArmyRow(0x5005, 365, 86 + dy, 389, 96 + dy, 231, RaiseUnitLevel);
        gArmyRows[kArmyRowLevelDown + i] = MakeArmyRow(0x5005, 416, 86 + dy, 440, 96 + dy, 232, LowerUnitLevel);
        gArmyRows[kArmyRowStrength + i] = MakeArmyRow(0x1805, 481, 89 + dy, 499, 97 + dy, -1, nullptr);
        gArmyRows[kArmyRowStrengthUp + i] = MakeArmyRow(0x1005, 456, 86 + dy, 480, 96 + dy, 231, RaiseUnitStrength);
        gArmyRows[kArmyRowStrengthDown + i] = MakeArmyRow(0x1005, 510, 86 + dy, 534, 96 + dy, 232, LowerUnitStrength);
        gArmyRows[kArmyRowName + i] = MakeArmyRow(0x1001, 77, 89 + dy, 342, 96 + dy, -1, RenameListedUnit);
    }
    gArmyRows[kArmyRowAllLevel] = MakeArmyRow(0x1805, 390, 401, 408, 409, -1, nullptr);
    gArmyRows[kArmyRowAllLevelUp] = MakeArmyRow(0x1005, 365, 398, 389, 408, 231, RaiseArmyLevel);
    gArmyRows[kArmyRowAllLevelDown] = MakeArmyRow(0x1005, 416, 398, 440, 408, 232, LowerArmyLevel);
    gArmyRows[kArmyRowAllStrength] = MakeArmyRow(0x1805, 481, 401, 499, 409, -1, nullptr);
    gArmyRows[kArmyRowAllStrengthUp] = MakeArmyRow(0x1005, 456, 398, 480, 408, 231, RaiseArmyStrength);
    gArmyRows[kArmyRowAllStrengthDown] = MakeArmyRow(0x1005, 507, 398, 531, 408, 232, LowerArmyStrength);
    gArmyRows[kArmyRowUp] = MakeArmyRow(0x1005, 551, 80, 575, 104, 224, ScrollArmyUp);
    gArmyRows[kArmyRowDown] = MakeArmyRow(0x1005, 551, 357, 575, 381, 225, ScrollArmyDown);
    // The thumb and the track share their handlers, so a click or drag is answered alike on
    // either.
    gArmyRows[kArmyRowThumb] = MakeArmyRow(0x1205, 551, 105, 575, 129, 226, ClickArmyTrack, DragArmyThumb);
    gArmyRows[kArmyRowTrack] = MakeArmyRow(0x0001, 551, 105, 575, 356, -1, ClickArmyTrack, DragArmyThumb);
    gArmyRows[kArmyRowDone] = MakeArmyRow(0x1805, 551, 430, 575, 454, 63, LeaveArmyEditor);
    // The marker after the last row ends the list; EraseArmyRow and DrawArmyRow refuse its index.
    gArmyRows[kNumArmyRows] = Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    gArmyAuxMode = 0;
    gArmyEquipment = 1;
    gChosenTransport = 0;
    gArmyFirst = gArmyCount = 0;
    gArmyPanelPending = -1;
    gEditedNameLine = -1;
}

namespace {
// Fills the hotspot table during start-up. Variables of one file are initialised in the order they
// are defined, so this stays below the ones the reset writes to.
[[maybe_unused]] const bool gArmyRowsReady = (ResetArmyEditor(), true);
}

Hotspot* GetArmyEditorRows() {
    return gArmyRows;
}

void EnterArmyEditor() {
    // Coming back from a timed wait or a line edit is not a fresh entry, so the list and its
    // scroll position are kept.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    SetHotspotList(gArmyRows);
    BuildArmyList();
    Logf("num forces = %d \n", gArmyCount);
    // Starting at 1 lets ScrollArmyUp step back to 0, and in doing so draw the rows and set the
    // thumb.
    gArmyFirst = 1;
    ScrollArmyUp();
}

void DrawArmyEditor() {
    // If the picture cannot be drawn the redraw flag stays set, so the next call tries again.
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeEditScen], kArmyPictureFrame, 0, 0))
        return;
    DrawButtons(gArmyRows);
    gRedrawBackground = 0;
    PrintArmyNames();
    PrintInBox(kLevelHeaderBox, kShadowColour, kTextColour, "%s", GetText(kTextGui, kTextLevel));
    PrintInBox(kStrengthHeaderBox, kShadowColour, kTextColour, "%s", GetText(kTextGui, kTextStrength));
}

// Restores the piece of the background picture under a row, so that new text does not land on the
// old.
void EraseArmyRow(int32_t row) {
    if (row < 0 || row >= kNumArmyRows) return;
    const Hotspot& h = gArmyRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, kArmyPictureFrame, &gInterfaceShapes[kShapeEditScen]);
}

void DrawArmyRow(int32_t row) {
    // The rows are drawn only while this screen's list is the active one; otherwise they would
    // paint over another screen.
    if (row < 0 || row >= kNumArmyRows || gHotspotList != gArmyRows) return;
    const Hotspot& h = gArmyRows[row];
    // Stays -1 for a row without a number or a line without a unit, and nothing is drawn; 0 is a
    // real level and is shown.
    int32_t value = -1;
    if (row >= kArmyRowLevel && row < kArmyRowLevel + kArmyListRows) {
        if (const UnitSlot* u = ListedUnit(row - kArmyRowLevel)) value = u->level;
    } else if (row >= kArmyRowStrength && row < kArmyRowStrength + kArmyListRows) {
        if (const UnitSlot* u = ListedUnit(row - kArmyRowStrength)) value = u->maxStrength;
    } else if (row == kArmyRowAllLevel) {
        value = gScenario.players[ActivePlayer()].armyExperience;
    } else if (row == kArmyRowAllStrength) {
        value = gScenario.players[ActivePlayer()].armyStrength;
    }
    if (value < 0) return;
    // Centred in its field, clear of the buttons beside it.
    char text[8];
    std::snprintf(text, sizeof text, "%d", value);
    // For the level field from 390 to 408 the middle is 399, and a text 6 pixels wide starts at
    // 396.
    DrawTextF((h.left + h.right + 1) / 2 - GetTextWidth(text) / 2, h.top, &gMainView, "%s", text);
}

void PrintArmyNames() {
    for (int32_t line = 0; line < kArmyListRows; ++line) {
        const UnitSlot* u = ListedUnit(line);
        // Done for empty lines too, so that names from before a scroll disappear.
        RedrawBoxBackground(kFirstNameBox + line);
        if (u) PrintInBox(kFirstNameBox + line, kShadowColour, kTextColour, "%s", GetUnitName(u) ? GetUnitName(u) : "");
    }
}

void RaiseUnitLevel() {
    if (UnitSlot* u = ListedUnit(gActiveButton - kArmyRowLevelUp)) {
        u->level = static_cast<uint8_t>(u->level + 1 > kMaxLevel ? 1 : u->level + 1);
        RedrawButton(gActiveButton - kArmyRowLevelUp + kArmyRowLevel);
    }
}

void LowerUnitLevel() {
    if (UnitSlot* u = ListedUnit(gActiveButton - kArmyRowLevelDown)) {
        u->level = static_cast<uint8_t>(u->level == 0 ? kMaxLevel : u->level - 1);
        RedrawButton(gActiveButton - kArmyRowLevelDown + kArmyRowLevel);
    }
}

// Goes round from 10 to 1 and sets the current strength to the new maximum. The button's offset
// from the first of its kind is the line, which also finds the number to redraw.
void RaiseUnitStrength() {
    if (UnitSlot* u = ListedUnit(gActiveButton - kArmyRowStrengthUp)) {
        int32_t v = u->maxStrength + 1 > kMaxStrength ? 1 : u->maxStrength + 1;
        u->strength = u->maxStrength = static_cast<uint8_t>(v);
        RedrawButton(gActiveButton - kArmyRowStrengthUp + kArmyRowStrength);
    }
}

// Goes round from 1 to 10, so the strength never reaches 0.
void LowerUnitStrength() {
    if (UnitSlot* u = ListedUnit(gActiveButton - kArmyRowStrengthDown)) {
        int32_t v = u->maxStrength - 1 <= 0 ? kMaxStrength : u->maxStrength - 1;
        u->strength = u->maxStrength = static_cast<uint8_t>(v);
        RedrawButton(gActiveButton - kArmyRowStrengthDown + kArmyRowStrength);
    }
}

void RaiseArmyLevel() {
    uint8_t& v = gScenario.players[ActivePlayer()].armyExperience;
    // Runs 0 to 5 and back to 0; a stored value above 5 also becomes 0.
    v = static_cast<uint8_t>(v < kMaxLevel ? v + 1 : 0);
    SetArmyWide(true);
}

void LowerArmyLevel() {
    uint8_t& v = gScenario.players[ActivePlayer()].armyExperience;
    // From 0 it goes to 5, and a value above the range is brought back to 5 as well.
    v = static_cast<uint8_t>(v > 0 && v <= kMaxLevel ? v - 1 : kMaxLevel);
    SetArmyWide(true);
}

void RaiseArmyStrength() {
    uint8_t& v = gScenario.players[ActivePlayer()].armyStrength;
    // Strength has no 0 here: 10 is followed by 1.
    v = static_cast<uint8_t>(v < kMaxStrength ? v + 1 : 1);
    SetArmyWide(false);
}

void LowerArmyStrength() {
    uint8_t& v = gScenario.players[ActivePlayer()].armyStrength;
    // Both 1 and any value outside 1..10 lead to 10, so the result is always in range.
    v = static_cast<uint8_t>(v > 1 && v <= kMaxStrength ? v - 1 : kMaxStrength);
    SetArmyWide(false);
}

// At the top the position stays, but rows and thumb are still redrawn, which EnterArmyEditor
// relies on.
void ScrollArmyUp() {
    if (gArmyFirst > 0) --gArmyFirst;
    RedrawListRows();
    gFullScreenPresent = 1;
    ScrollBar bar = ArmyBar();
    SetScrollThumbFromRow(&bar, gArmyFirst);
}

void ScrollArmyDown() {
    // Moves only while a unit lies below the last visible line, so the final page stays full.
    if (gArmyFirst + kArmyListRows < gArmyCount) ++gArmyFirst;
    RedrawListRows();
    gFullScreenPresent = 1;
    ScrollBar bar = ArmyBar();
    SetScrollThumbFromRow(&bar, gArmyFirst);
}

void ClickArmyTrack() {
    ScrollBar bar = ArmyBar();
    // The last allowed start leaves a full page; an army shorter than the page would give a
    // negative limit, which max turns into 0.
    gArmyFirst = static_cast<int16_t>(
        std::clamp<int32_t>(SetScrollThumbFromMouse(&bar), 0, std::max(0, gArmyCount - kArmyListRows)));
    RedrawListRows();
}

void DragArmyThumb() {
    ScrollBar bar = ArmyBar();
    int32_t first = DragScrollThumb(&bar);
    // A negative result carries no new position, so the list stays where it is.
    if (first < 0) return;
    gArmyFirst = static_cast<int16_t>(std::clamp<int32_t>(first, 0, std::max(0, gArmyCount - kArmyListRows)));
    RedrawListRows();
}

// Edits the name in place on its line. An empty result, or no text slot to put it in, leaves the
// old name standing.
void RenameListedUnit() {
    int32_t line = gActiveButton - kArmyRowName;
    UnitSlot* u = ListedUnit(line);
    if (!u) return;
    // Set only around the edit, so DrawArmyNameField draws nothing at other times.
    gEditedNameLine = line;
    const char* name = GetUnitName(u);
    EditTextField(20, false, name ? name : "", DrawArmyNameField, true);
    gEditedNameLine = -1;
    const std::string text = CleanScenarioText(gLineBuffer, 20);
    if (!text.empty()) {
        // A unit that already has a scenario name offers its slot for reuse; -1 says that it has
        // none of its own, so a name shared with other units is not overwritten.
        int32_t index =
            ReplaceTextSlot(kTextScenario, (u->flags & kUnitScenarioName) ? u->nameIndex : -1, 21);
        if (index >= 0) {
            std::memcpy(gTextTables[kTextScenario].slots[index], text.c_str(), text.size());
            u->nameIndex = static_cast<uint16_t>(index);
            u->flags = (u->flags | kUnitScenarioName) & ~kUnitCustomName;
        }
    }
    // A click held back during the edit is passed on only now, when the new name is in place.
    DeliverDeferredClick();
    RedrawAll(true);
}
