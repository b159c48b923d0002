// The equipment editor: dialog 109 and the country dialog 115.
#include "editors/EquipEditor.h"

#include "editors/EditorMenu.h"
#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/FileDialog.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "screens/MapDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Edits the equipment table in memory through one dialog and writes it to a file on request. The
// list control and gEquipListIds hold the same records in the same order, so one position serves
// both; gCurrentEquip is the table id of the record on show. ShowEquipmentRecord copies a record
// into the controls and StoreEquipmentRecord copies the controls back. Storing must therefore come
// before anything that shows another record, refills the list or saves. Edits set gEquipDirty,
// which OfferToSave consults before quitting or loading another table. A second dialog ticks the
// nations of the current record.
int16_t gNumDialog = 0;
// The table id behind each row of the name list; entries from gNumDialog on are stale.
int16_t gEquipListIds[kMaxEquipList];
// 0 means that no record is on show. ValidId refuses 0, so storing, renaming, copying and deleting
// then do nothing.
int16_t gCurrentEquip = 0;
// Nation whose records are listed; 0 lists the records of any nation.
int16_t gEquipNationFilter = 0;
// Class whose records are listed; 0 lists any class. A record has to pass both filters.
int16_t gEquipClassFilter = 0;

namespace {

namespace eo = equip_offsets;

constexpr size_t kNameLength = 19; // a name as the names file keeps it
// The frame of a unit's shape that the preview shows. A shape needs at least 5 frames to count as
// drawable here.
constexpr int16_t kShapeFrame = 4;

// The editor's state while dialog 109 runs.
DlgWindow* gEditor = nullptr;
// Set while text typed into the name box has not yet been written to the names table.
// ShowEquipmentRecord clears it, so a rename that was not stored first is dropped.
bool gRenamePending = false;
std::string gPendingName;
// The slot DrawPicture paints whenever the picture is redrawn; -1 stands for no shape.
int32_t gPreviewShape = -1;

// The number fields: control, offset in the 73-byte record, width in bytes.
struct NumberField {
    int16_t id;
    size_t offset;
    // 1 or 2: how many bytes are read and written, and so the limit a typed value is held to, 255
    // or 65535.
    uint8_t width;
    const char* label;
};
// Both the layout and the transfer of values run over this table, so a row added here gets its
// label, its edit field, and its showing and storing together.
const NumberField kNumbers[] = {
    {kEqMaxMove, eo::kMaxMove, 1, "Max move"},
    {kEqStrength, eo::kMaxStrength, 1, "Max strength"},
    {kEqFuel, eo::kMaxFuel, 1, "Max fuel"},
    {kEqAmmo, eo::kMaxAmmo, 1, "Max ammo"},
    {kEqSpotting, eo::kSpotRange, 1, "Spotting"},
    {kEqCost, eo::kCost, 1, "Prestige cost"},
    {kEqInitiative, eo::kInitiative, 1, "Initiative"},
    {kEqRange, eo::kGunRange, 1, "Gun range"},
    {kEqBomberSize, eo::kBomberSize, 1, "Bomber size"},
    {kEqMonth, eo::kMonth, 1, "Month"},
    {kEqYear, eo::kYear, 1, "Year"},
    {kEqLastYear, eo::kLastYear, 1, "Last year"},
    {kEqSoftAttack, eo::kAttack + 0, 1, "Soft attack"},
    {kEqHardAttack, eo::kAttack + 1, 1, "Hard attack"},
    {kEqAirAttack, eo::kAttack + 2, 1, "Air attack"},
    {kEqNavalAttack, eo::kAttack + 3, 1, "Naval attack"},
    {kEqGroundDefence, eo::kGroundDefence, 1, "Ground defence"},
    {kEqAirDefence, eo::kAirDefence, 1, "Air defence"},
    {kEqCloseDefence, eo::kCloseDefence, 1, "Close defence"},
};
constexpr size_t kFirstColumnFields = 9; // the rest stand in the second column

// The combos of a record's fields: control, offset, the names and how many.
struct ChoiceField {
    int16_t id;
    size_t offset;
    // The position of a name is the value kept in the record's byte, so the order must follow the
    // record's numbering.
    const char* const* names;
    int32_t count;
    const char* label;
};
const ChoiceField kChoices[] = {
    {kEqClass, eo::kClass, kEquipClassNames, kNumClasses, "Class"},
    {kEqMedium, eo::kMedium, kMediumNames, 2, "Medium"},
    {kEqMoveType, eo::kMoveType, kMoveTypeNames, kNumMoveTypes, "Movement"},
    {kEqTransport, eo::kTransportable, kTransportKindNames, 4, "Transport"},
    {kEqTarget, eo::kTargetType, kTargetTypeNames, 4, "Target type"},
};

// ---- The layout of dialog 109 ----

std::vector<DlgItem> EditorItems() {
    std::vector<DlgItem> items = {
        {kDlgStatic, kEqFile, 8, 2, 604, 12, "File :"},
        {kDlgStatic, kEqSelected, 8, 16, 300, 12, ""},
        {kDlgStatic, -1, 8, 36, 70, 12, "&Nation:"},
        {kDlgComboList, kEqNationFilter, 80, 34, 140, 14, "", 0, 0, 14},
        {kDlgStatic, -1, 236, 36, 50, 12, "C&lass:"},
        {kDlgComboList, kEqClassFilter, 288, 34, 140, 14, "", 0, 0, 14},
        {kDlgStatic, -1, 444, 36, 72, 12, "Jump to id:"},
        {kDlgEdit, kEqJumpId, 520, 34, 40, 14, "", kDlgNumber, 4},
        {kDlgButton, kEqJump, 566, 33, 46, 16, "&Jump"},
        {kDlgStatic, -1, 8, 58, 70, 12, "Na&me:"},
        {kDlgComboEdit, kEqName, 80, 56, 348, 14, "", 0, static_cast<int16_t>(kNameLength), 16},
        {kDlgButton, kEqCountries, 444, 55, 168, 16, "Select Country"},
        {kDlgGroupBox, -1, 4, 78, 612, 284, "Record"},
    };
    // Rows are 20 pixels apart from y 96. The five combos end with the row at 176, and the shape's
    // controls below are placed by hand under them.
    for (size_t i = 0; i < std::size(kChoices); ++i) {
        int16_t y = static_cast<int16_t>(96 + 20 * i);
        items.push_back({kDlgStatic, -1, 12, static_cast<int16_t>(y + 2), 82, 12, kChoices[i].label});
        items.push_back({kDlgComboList, kChoices[i].id, 96, y, 120, 14, "", 0, 0, 12});
    }
    items.push_back({kDlgStatic, -1, 12, 206, 82, 12, "Shape:"});
    items.push_back({kDlgEdit, kEqShape, 96, 204, 40, 14, "", kDlgNumber, 5});
    items.push_back({kDlgButton, kEqNextShape, 142, 203, 74, 16, "Next Shape"});
    items.push_back({kDlgOwnerDraw, kEqShapePicture, 12, 224, 204, 130, ""});
    for (size_t i = 0; i < std::size(kNumbers); ++i) {
        bool second = i >= kFirstColumnFields;
        int16_t x = second ? 392 : 232;
        // Both columns start at y 96. Field 8 is the last of the first column, at 96 + 160 = 256;
        // field 9 opens the second one, at x 392 and y 96 again.
        int16_t y = static_cast<int16_t>(96 + 20 * (second ? i - kFirstColumnFields : i));
        items.push_back({kDlgStatic, -1, x, static_cast<int16_t>(y + 2), 96, 12, kNumbers[i].label});
        items.push_back({kDlgEdit, kNumbers[i].id, static_cast<int16_t>(x + 98), y, 44, 14, "", kDlgNumber, 6});
    }
    const struct {
        int16_t id;
        const char* caption;
    } buttons[] = {{kEqAdd, "&Add"},
                   {kEqCopy, "&Copy"},
                   {kEqDelete, "&Delete"},
                   {kEqSave, "Save"},
                   {kEqSaveAs, "Save As"},
                   {kEqLoad, "Load"},
                   {kEqLoadGame, "Load TVKEQP"},
                   {kEqLoadTarget, "Load QX Equip"},
                   {kEqReport, "&Report"},
                   {kEqEditOk, "Edit OK"},
                   {kEqQuit, "&Quit"}};
    for (size_t i = 0; i < std::size(buttons); ++i) {
        // Six buttons to a row. Button 5 stands at x 518, y 372, and button 6 starts the next row
        // at x 8, y 396.
        int16_t x = static_cast<int16_t>(8 + 102 * (i % 6)), y = static_cast<int16_t>(372 + 24 * (i / 6));
        items.push_back({kDlgButton, buttons[i].id, x, y, 96, 18, buttons[i].caption});
    }
    return items;
}

// ---- Records and names ----

bool ValidId(int32_t id) {
    // Record 0 is never a usable one, and gNumEquip counts it: with gNumEquip at 10 the valid ids
    // are 1 to 9.
    return id >= 1 && id < gNumEquip && id < kMaxEquip;
}
bool InUse(int32_t id) {
    return ValidId(id) && (gEquipTable[id].flags & kEquipInUse);
}

// Gives a nameless record a visible row. The substitute is for display and is not written to the
// names table.
const char* ListName(const EquipRecord& r) {
    const char* name = GetEquipNameText(r.nameIndex);
    return *name ? name : "(no name)";
}

// Looks at records in use alone, so the name index left behind in a deleted record does not hold
// its entry back.
bool NameIndexTaken(int32_t index) {
    for (int32_t id = 1; id < gNumEquip; ++id)
        if ((gEquipTable[id].flags & kEquipInUse) && gEquipTable[id].nameIndex == index) return true;
    return false;
}

// Replaces one entry of the names table with a heap copy of the text, which the table then owns.
// The caller must pass an index below kMaxEquipNames, since none is checked here.
bool SetNameEntry(int32_t index, const std::string& text) {
    // The copy is made before the old text is freed, so when memory runs out the entry keeps its
    // former name.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) {
        Logf("could not allocate memory for equipment \n");
        return false;
    }
    std::memcpy(copy, text.c_str(), text.size() + 1);
    std::free(gEquipNames[index]);
    gEquipNames[index] = copy;
    // The count covers the entry, so that the names file holds it.
    if (gNumEquipNames <= index) gNumEquipNames = static_cast<int16_t>(index + 1);
    return true;
}

// The first entry of the names table that no record in use names, empty or "FREE"; -1 when none is.
int32_t FreeNameEntry() {
    // Entry 0 is passed over because a record with name index 0 counts as having no entry of its
    // own.
    for (int32_t i = 1; i < kMaxEquipNames; ++i) {
        bool empty = !gEquipNames[i] || std::strcmp(gEquipNames[i], kFreeTextSlot) == 0;
        // The text alone does not decide: an empty or freed entry that a record in use still
        // points to would otherwise be shared by two records.
        if (empty && !NameIndexTaken(i)) return i;
    }
    return -1;
}

// Nothing in the editor's own code clears the flag again.
void MarkChanged() {
    gEquipDirty = 1;
}

// The record's fields as the file holds them.
void RecordBytes(const EquipRecord& r, uint8_t* bytes) {
    WriteEquipRecord(r, bytes);
}

// ---- The list ----

void AppendToList(DlgWindow* dlg, int32_t id) {
    // Guards gEquipListIds against overflow. The row and its id are added together or not at all,
    // which keeps the list and the array in step.
    if (gNumDialog >= kMaxEquipList) {
        Logf("gNumDialog is greater than MAX EQUIP\n");
        return;
    }
    gEquipListIds[gNumDialog++] = static_cast<int16_t>(id);
    DlgListAdd(dlg, kEqName, ListName(gEquipTable[id]), id);
}

// Positions count from 0, so the first of 40 listed records reads "0/39".
void ShowLabels(DlgWindow* dlg, int32_t position) {
    char text[64];
    if (gNumDialog > 0)
        std::snprintf(text, sizeof text, "Selected Equipment : %d/%d", position, gNumDialog - 1);
    else
        std::snprintf(text, sizeof text, "Selected Equipment : none");
    SetDlgItemText(dlg, kEqSelected, text);
    std::string file = "File : " + CurrentEquipmentFile();
    SetDlgItemText(dlg, kEqFile, file.c_str());
}

// With no record listed every field is empty and nothing acts on a record.
void ShowNoRecord(DlgWindow* dlg) {
    // Clearing the id first means that a later StoreEquipmentRecord cannot write the emptied
    // fields into a record.
    gCurrentEquip = 0;
    for (const NumberField& f : kNumbers)
        SetDlgItemText(dlg, f.id, "");
    for (const ChoiceField& f : kChoices)
        DlgListSetSel(dlg, f.id, -1);
    SetDlgItemText(dlg, kEqShape, "");
    DlgListSetSel(dlg, kEqName, -1);
    SetDlgItemText(dlg, kEqName, "");
    DrawEquipmentShape(-1);
    ShowLabels(dlg, 0);
}

// Copy, Delete, Select Country and Next Shape need a current record, so they follow whether the
// list has rows. Call it after the number of rows changes.
void EnableRecordButtons(DlgWindow* dlg) {
    bool any = gNumDialog > 0;
    for (int16_t id : {kEqCopy, kEqDelete, kEqCountries, kEqNextShape})
        EnableDlgItem(dlg, id, any);
}

// ---- Saving, loading and the unsaved-work question ----

// A failure is told by the writer ("unable to create"); the files on the disk stay as they were.
bool SaveUnder(const std::string& path) {
    return SaveEquipmentFile(gNumEquip, path.c_str());
}

// Asks for a name and saves under it; false when cancelled or failed.
bool SaveAs(DlgWindow* dlg) {
    std::string path;
    if (!ChooseSaveFile(dlg, path, kFileKindEquipment)) return false;
    gEquipFileName = path;
    // The fields still on screen go into the table before it is written. Reshowing puts the stored
    // values back, so a typed 300 in a one-byte field turns into 255.
    StoreEquipmentRecord(dlg, true);
    bool saved = SaveUnder(path);
    ShowLabels(dlg, FindEquipmentListPos(gCurrentEquip));
    return saved;
}

// Before the table goes (quitting, loading another file): with unsaved work the user is asked whether to save
// it (Cancel and Escape keep it). False when it should stay: the question was cancelled, or a save was wanted but
// did not happen.
bool OfferToSave(DlgWindow* dlg) {
    // Must precede the test: an edit that is only in the controls has not set the changed flag
    // yet.
    StoreEquipmentRecord(dlg, false);
    if (!IsEquipmentRecordChanged()) return true;
    std::string text = "file " + CurrentEquipmentFile() + " not saved. Save?\n";
    int answer = PlatMessageBox(text.c_str(), "Save File", MB_YESNOCANCEL);
    // No lets the caller go ahead without writing a file; an answer other than Yes or No stops it.
    if (answer == IDNO) return true;
    if (answer != IDYES) return false;
    StoreEquipmentRecord(dlg, false);
    return SaveAs(dlg);
}

// Does not store the controls. After a load they still show the old table's record, and storing
// them would write its values into the new table, so callers that keep the table store beforehand.
void RefillAndShowFirst(DlgWindow* dlg) {
    FillEquipmentList(dlg);
    ShowEquipmentRecord(dlg, 0);
}

void LoadFrom(DlgWindow* dlg, const std::string& path) {
    if (LoadEquipmentFile(path.c_str())) {
        gEquipFileName = path;
        // Loading the shapes finds each record's shape slot from its stem, so it has to happen
        // before the first record and its preview are shown.
        LoadUnitShapes();
    } else {
        std::string text = "The equipment file " + path + " could not be loaded.\nThe equipment is unchanged.";
        PlatMessageBox(text.c_str(), "ERROR", MB_OK | MB_ICONERROR);
    }
    // Runs after a failed load as well, which returns the dialog to the first row of the unchanged
    // table.
    RefillAndShowFirst(dlg);
}

void Quit(DlgWindow* dlg) {
    if (OfferToSave(dlg)) EndDialog(dlg, IDOK);
}

// Steps to the next slot with a drawable shape and wraps at the end. With 5 slots and 3 in the
// field it tries 4, 0, 1, 2 and then 3 itself. The number goes into the field alone; the record
// takes it when it is stored.
void NextShape(DlgWindow* dlg) {
    if (gNumShapeNames <= 0) return;
    bool ok = false;
    int32_t from = GetDlgItemInt(dlg, kEqShape, &ok);
    // An empty or negative field starts from -1, so the first slot tried is 0.
    if (!ok || from < 0) from = -1;
    // One turn round the slots at most.
    for (int32_t k = 1; k <= gNumShapeNames; ++k) {
        int32_t shape = (from + k) % gNumShapeNames;
        if (DrawEquipmentShape(shape)) {
            SetDlgItemInt(dlg, kEqShape, shape);
            return;
        }
    }
}

// Finds ids among the listed rows, so a record hidden by a filter is not reached and the dialog
// stays as it is. Storing may rename the current row but does not move rows, so the position found
// beforehand still holds.
void Jump(DlgWindow* dlg) {
    bool ok = false;
    int32_t id = GetDlgItemInt(dlg, kEqJumpId, &ok);
    int32_t position = ok ? FindEquipmentListPos(id) : -1;
    if (position < 0) return;
    StoreEquipmentRecord(dlg, false);
    ShowEquipmentRecord(dlg, position);
}

// Appends a new record, blank or copied, and shows it. The new row is added whatever the filters
// say.
void Add(DlgWindow* dlg, bool copy) {
    int32_t from = gCurrentEquip;
    if (copy && !InUse(from)) return;
    // The controls belong to the record on show, so they are stored before another becomes
    // current. A copy thereby includes edits not yet stored.
    StoreEquipmentRecord(dlg, false);
    int32_t id = NewEquipmentRecord();
    if (!id) return;
    if (copy) {
        // The copy keeps a name entry of its own, with the original's text in it.
        uint16_t ownName = gEquipTable[id].nameIndex;
        // Takes the whole record, flags included, which is why the new name index is set aside and
        // put back. Both records would otherwise share one entry, and renaming either would rename
        // the other.
        gEquipTable[id] = gEquipTable[from];
        gEquipTable[id].nameIndex = ownName;
        SetNameEntry(ownName, GetEquipNameText(gEquipTable[from].nameIndex));
    }
    AppendToList(dlg, id);
    ShowEquipmentRecord(dlg, FindEquipmentListPos(id));
    EnableRecordButtons(dlg);
}

// Stores first because refilling overwrites the controls. The row chosen is the filter value
// itself, and no selection (-1) becomes 0, no filter.
void ChooseFilter(DlgWindow* dlg, int16_t id) {
    StoreEquipmentRecord(dlg, false);
    int16_t value = static_cast<int16_t>(std::max(0, DlgListGetSel(dlg, id)));
    if (id == kEqNationFilter)
        gEquipNationFilter = value;
    else
        gEquipClassFilter = value;
    RefillAndShowFirst(dlg);
}

// Paints a border in colour 0 and centres the frame inside it: in a view 200 wide, a frame 60 wide
// starts at (200 - 60) / 2 = 70. Without a drawable shape only the border appears.
void DrawPicture(const DlgDrawItem* item) {
    ShapeView* v = item->view;
    int32_t w = v->right - v->left, h = v->bottom - v->top;
    DrawViewLine(v, 0, 0, w, 0, 0);
    DrawViewLine(v, 0, h, w, h, 0);
    DrawViewLine(v, 0, 0, 0, h, 0);
    DrawViewLine(v, w, 0, w, h, 0);
    const ShapeTable* shape = GetUnitShape(gPreviewShape);
    if (!shape || shape->frameCount <= kShapeFrame) return;
    int32_t sw = 0, sh = 0;
    GetShapeFrameSize(kShapeFrame, shape, &sw, &sh);
    DrawShapeFrame(v, shape->image, kShapeFrame, (w - sw) / 2, (h - sh) / 2);
}

void OpenEditor(DlgWindow* dlg) {
    // Set before the first record is shown, since DrawEquipmentShape repaints the picture through
    // this pointer.
    gEditor = dlg;
    gRenamePending = false;
    gPendingName.clear();
    gNumDialog = 0;
    gEquipNationFilter = 0;
    gEquipClassFilter = 0;
    FillNationFilterList(dlg);
    FillClassFilterList(dlg);
    // The combos need their names before RefillAndShowFirst, which selects in them by position.
    for (const ChoiceField& f : kChoices)
        for (int32_t i = 0; i < f.count; ++i)
            DlgListAdd(dlg, f.id, f.names[i]);
    RefillAndShowFirst(dlg);
    SetDlgFocus(dlg, kEqName);
}

// ---- Dialog 115 ----

std::vector<DlgItem> CountryItems() {
    std::vector<DlgItem> items;
    for (int32_t n = 1; n < kNumNations; ++n) {
        // Nations fill columns of nine, starting from nation 1. Nation 11 has i = 10 and lands in
        // the second column, second row, at x 158, y 24. SelectCountriesDlgProc uses the same
        // numbering to turn a box back into its nation.
        int32_t i = n - 1;
        items.push_back({kDlgCheckBox, static_cast<int16_t>(kCountryFirstBox + i),
                         static_cast<int16_t>(8 + 150 * (i / 9)), static_cast<int16_t>(8 + 16 * (i % 9)), 140, 14,
                         kNationNames[n]});
    }
    for (int16_t id = kCountryExtraFirst; id <= kCountryExtraLast; ++id)
        items.push_back({kDlgCheckBox, id, static_cast<int16_t>(8 + 90 * (id - kCountryExtraFirst)), 160, 84, 14,
                         "(unused)", kDlgThreeState | kDlgDisabled});
    items.push_back({kDlgButton, IDOK, 296, 184, 70, 16, "OK", kDlgDefault});
    items.push_back({kDlgButton, IDCANCEL, 374, 184, 70, 16, "Cancel"});
    return items;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------

void ResetEquipmentEditor() {
    // Resets the editor's state and leaves the equipment table, its names and the changed flag
    // alone.
    gNumDialog = 0;
    gCurrentEquip = 0;
    gEquipNationFilter = gEquipClassFilter = 0;
    gEditor = nullptr;
    gRenamePending = false;
    gPendingName.clear();
    gPreviewShape = -1;
}

void RunEquipmentEditor() {
    RestoreAllObjectBackgrounds();
    FlipToGdiSurface();
    // Built once and kept, because the template holds a bare pointer to the items for as long as
    // the dialog runs.
    static const std::vector<DlgItem> items = EditorItems();
    const DlgTemplate tmpl{kEquipDialog, "Equipment Editor", 620, 420, items.data(), items.size()};
    RunDialog(tmpl, EquipmentEditorDlgProc, nullptr);
    // The dialog is gone; DrawEquipmentShape must not repaint through it.
    gEditor = nullptr;
    DrawAllObjectsOnMap(1, 0);
    ReturnToEditMenu();
}

// Controls that report more than clicks are dealt with first and return at once; what remains is
// handled as button clicks.
bool EquipmentEditorDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        OpenEditor(dlg);
        return false;
    }
    if (message == WM_DRAWITEM) {
        if (wParam == static_cast<WPARAM>(kEqShapePicture)) DrawPicture(reinterpret_cast<const DlgDrawItem*>(lParam));
        return true;
    }
    if (message != WM_COMMAND) return false;
    int16_t id = static_cast<int16_t>(LowWord(wParam));
    uint16_t code = HighWord(wParam);
    switch (id) {
    case kEqName:
        if (code == kDlgSelChange) {
            // gCurrentEquip still names the former record here, so its fields are saved before
            // ShowEquipmentRecord moves on to the chosen row.
            StoreEquipmentRecord(dlg, false);
            ShowEquipmentRecord(dlg, DlgListGetSel(dlg, kEqName));
        } else if (code == kDlgEditChange) {
            // Typing is merely noted. The rename happens once, when the box loses focus, a
            // selection is confirmed or the record is stored, not at each letter.
            gRenamePending = true;
            gPendingName = GetDlgItemText(dlg, kEqName);
        } else if ((code == kDlgSelEndOk || code == kDlgKillFocus) && gRenamePending) {
            RenameEquipmentRecord(dlg);
        }
        return true;
    case kEqNationFilter:
    case kEqClassFilter:
        if (code == kDlgSelChange) ChooseFilter(dlg, id);
        return true;
    case kEqShape: {
        bool ok = false;
        int32_t shape = GetDlgItemInt(dlg, kEqShape, &ok);
        // Previews the number while it is typed; the record's shape is unchanged until it is
        // stored.
        DrawEquipmentShape(ok ? shape : -1);
        return true;
    }
    default:
        break;
    }
    // Focus and edit notices from the remaining controls stop here, so they cannot set off a
    // button's action.
    if (code != kDlgClicked) return true;
    switch (id) {
    case kEqAdd:
        Add(dlg, false);
        break;
    case kEqCopy:
        Add(dlg, true);
        break;
    case kEqDelete:
        DeleteEquipmentRecord(dlg);
        break;
    case kEqSave:
        StoreEquipmentRecord(dlg, true);
        SaveUnder(CurrentEquipmentFile());
        break;
    case kEqSaveAs:
        SaveAs(dlg);
        break;
    case kEqLoad: {
        std::string path;
        // The question about unsaved work comes before the file is chosen; cancelling either one
        // leaves the current table in place.
        if (OfferToSave(dlg) && ChooseOpenFile(dlg, path, kFileKindEquipment)) LoadFrom(dlg, path);
        break;
    }
    case kEqLoadGame: {
        char path[kPathSize];
        MakeProgramPath("equip97.eqp", path);
        if (OfferToSave(dlg)) LoadFrom(dlg, path);
        break;
    }
    case kEqLoadTarget: {
        std::string path;
        if (!ChooseOpenFile(dlg, path, kFileKindEquipment)) break;
        StoreEquipmentRecord(dlg, false);
        gEquipFileName = path;
        RefillAndShowFirst(dlg);
        break;
    }
    case kEqCountries:
        if (!InUse(gCurrentEquip)) break;
        // The country dialog writes straight into the table's record, so the fields on screen are
        // stored before it opens.
        StoreEquipmentRecord(dlg, false);
        {
            static const std::vector<DlgItem> items = CountryItems();
            const DlgTemplate tmpl{kCountriesDialog, "Select Countries", 450, 206, items.data(), items.size()};
            RunDialog(tmpl, SelectCountriesDlgProc, &gEquipTable[gCurrentEquip]);
        }
        break;
    case kEqJump:
        Jump(dlg);
        break;
    case kEqNextShape:
        NextShape(dlg);
        break;
    case kEqQuit:
    // Escape takes the same way out as Quit, including the question about unsaved work.
    case IDCANCEL:
        Quit(dlg);
        break;
    default:
        break; // Report and Edit OK do nothing
    }
    return true;
}

// Rebuilds the rows in id order from the records in use that pass both filters. It does not choose
// a row: the caller has to show a record afterwards, as gCurrentEquip may no longer be listed.
void FillEquipmentList(DlgWindow* dlg) {
    DlgListReset(dlg, kEqName);
    gNumDialog = 0;
    for (int32_t id = 1; id < gNumEquip && id < kMaxEquip; ++id) {
        const EquipRecord& r = gEquipTable[id];
        if (!(r.flags & kEquipInUse)) continue;
        if (gEquipNationFilter && !EquipHasNation(r, gEquipNationFilter)) continue;
        if (gEquipClassFilter && r.equipClass != gEquipClassFilter) continue;
        if (gNumDialog >= kMaxEquipList) {
            Logf("gNumDialog is greater than MAX EQUIP\n");
            break;
        }
        AppendToList(dlg, id);
    }
    EnableRecordButtons(dlg);
}

// Row n is nation n, so the selected row serves directly as gEquipNationFilter; row 0 turns the
// filter off.
void FillNationFilterList(DlgWindow* dlg) {
    DlgListReset(dlg, kEqNationFilter);
    for (int32_t n = 0; n < kNumNations; ++n)
        DlgListAdd(dlg, kEqNationFilter, kNationNames[n]);
    DlgListSetSel(dlg, kEqNationFilter, 0);
}

// Row c is class c, as in the nation list, with row 0 for no filter.
void FillClassFilterList(DlgWindow* dlg) {
    DlgListReset(dlg, kEqClassFilter);
    for (int32_t c = 0; c < kNumClasses; ++c)
        DlgListAdd(dlg, kEqClassFilter, kEquipClassNames[c]);
    DlgListSetSel(dlg, kEqClassFilter, 0);
}

// Gives -1 for an id that the filters leave out. ShowEquipmentRecord turns that into the first
// row.
int32_t FindEquipmentListPos(int32_t id) {
    for (int32_t i = 0; i < gNumDialog; ++i)
        if (gEquipListIds[i] == id) return i;
    return -1;
}

void ShowEquipmentRecord(DlgWindow* dlg, int32_t position) {
    if (gNumDialog <= 0) {
        ShowNoRecord(dlg);
        return;
    }
    // Takes up positions outside the list, such as -1 for nothing found, or the old last row after
    // a deletion: position 4 with 4 rows left becomes 3.
    position = std::clamp(position, 0, gNumDialog - 1);
    gCurrentEquip = gEquipListIds[position];
    gRenamePending = false;
    ShowLabels(dlg, position);
    DlgListSetSel(dlg, kEqName, position);
    const EquipRecord& r = gEquipTable[gCurrentEquip];
    uint8_t bytes[kEquipRecordSize];
    // The record is turned into its file form so that the offsets in kNumbers and kChoices can
    // address any field the same way.
    RecordBytes(r, bytes);
    for (const NumberField& f : kNumbers)
        SetDlgItemInt(dlg, f.id, f.width == 2 ? GetU16LE(bytes + f.offset) : bytes[f.offset]);
    for (const ChoiceField& f : kChoices) {
        int32_t v = bytes[f.offset];
        // A value without a name shows as no selection. StoreEquipmentRecord skips such a combo,
        // so the unknown value survives an edit of the other fields.
        DlgListSetSel(dlg, f.id, v < f.count ? v : -1);
    }
    SetDlgItemInt(dlg, kEqShape, r.shape);
    DrawEquipmentShape(r.shape);
}

// Writes the controls into the current record, a pending rename first, and marks the table changed
// if the record differs from gEquipTableCopy. The work is done on a byte image that starts from
// the record, so fields without a control keep their values. With reshow the controls are
// refreshed to what was really stored.
void StoreEquipmentRecord(DlgWindow* dlg, bool reshow) {
    if (gRenamePending) RenameEquipmentRecord(dlg);
    if (!InUse(gCurrentEquip)) return;
    EquipRecord& r = gEquipTable[gCurrentEquip];
    uint8_t bytes[kEquipRecordSize];
    RecordBytes(r, bytes);
    // Numbers are kept within what their field holds; a field that holds no number is left as it was.
    for (const NumberField& f : kNumbers) {
        bool ok = false;
        int32_t v = GetDlgItemInt(dlg, f.id, &ok);
        if (!ok) continue;
        if (f.width == 2)
            PutU16LE(bytes + f.offset, static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF)));
        else
            bytes[f.offset] = static_cast<uint8_t>(std::clamp(v, 0, 0xFF));
    }
    for (const ChoiceField& f : kChoices) {
        int32_t sel = DlgListGetSel(dlg, f.id);
        if (sel >= 0 && sel < f.count) bytes[f.offset] = static_cast<uint8_t>(sel);
    }
    PutU16LE(bytes + eo::kReserved24, 0);
    ReadEquipRecord(bytes, r);
    // A new shape number takes the stem it stands for, so that it is the record's shape after a restart too; a
    // number without a loaded shape is not taken.
    bool ok = false;
    int32_t shape = GetDlgItemInt(dlg, kEqShape, &ok);
    if (ok && shape != r.shape && GetUnitShape(shape)) {
        r.shape = static_cast<uint16_t>(shape);
        // Clears the field so that a shorter stem leaves no letters of a longer one behind. A stem
        // that fills the field has no closing zero.
        std::memset(r.shapeName, 0, sizeof r.shapeName);
        std::memcpy(r.shapeName, gShapeNames[shape], strnlen(gShapeNames[shape], sizeof r.shapeName));
    }
    // Any field that differs from the file counts; the shape slot is left out, since the game finds it from the
    // stem whenever it loads the shapes (an edited shape number changes the stem).
    uint8_t now[kEquipRecordSize], before[kEquipRecordSize];
    RecordBytes(r, now);
    RecordBytes(gEquipTableCopy[gCurrentEquip], before);
    PutU16LE(now + eo::kShape, 0);
    PutU16LE(before + eo::kShape, 0);
    if (std::memcmp(now, before, kEquipRecordSize) != 0) MarkChanged();
    if (reshow) ShowEquipmentRecord(dlg, FindEquipmentListPos(gCurrentEquip));
}

// Sets the preview even when the slot has nothing to draw, which empties the picture. The result
// says whether the frame exists; NextShape uses it to skip unusable slots.
bool DrawEquipmentShape(int32_t shape) {
    gPreviewShape = shape;
    if (gEditor) RedrawDlgItem(gEditor, kEqShapePicture);
    const ShapeTable* t = GetUnitShape(shape);
    return t && t->frameCount > kShapeFrame;
}

// Writes gPendingName to the current record's name entry and its list row. The flag is cleared
// first, so an attempt that ends early is not repeated until the user types again.
void RenameEquipmentRecord(DlgWindow* dlg) {
    gRenamePending = false;
    if (!InUse(gCurrentEquip)) return;
    // Cut to 19 characters before the blanks are trimmed, so leading blanks count towards the
    // limit: 3 blanks and 20 letters leave 16 letters.
    std::string name = gPendingName.substr(0, kNameLength);
    size_t a = name.find_first_not_of(' '), b = name.find_last_not_of(' ');
    name = a == std::string::npos ? std::string() : name.substr(a, b - a + 1);
    EquipRecord& r = gEquipTable[gCurrentEquip];
    int32_t position = FindEquipmentListPos(gCurrentEquip);
    if (name.empty()) {
        Logf("we're confused so we're leaving \n");
        // A name of nothing but blanks is refused, and the box goes back to the name the record
        // has.
        SetDlgItemText(dlg, kEqName, ListName(r));
        return;
    }
    // A record without a name entry of its own (entry 0) gets one, so that no other record is renamed with it.
    if (r.nameIndex == 0 || r.nameIndex >= kMaxEquipNames) {
        int32_t entry = FreeNameEntry();
        if (entry < 0) return;
        r.nameIndex = static_cast<uint16_t>(entry);
    }
    if (!SetNameEntry(r.nameIndex, name)) return;
    if (position >= 0 && !DlgListSetText(dlg, kEqName, position, name.c_str()))
        Logf("we're not doing this correctly\n");
    MarkChanged();
}

bool IsEquipmentRecordChanged() {
    return gEquipDirty != 0;
}

// Takes the lowest unused id, or extends the table by one. With gNumEquip at 10 and record 4
// unused it returns 4 and the count stays; with none unused it returns 10 and the count becomes
// 11. 0 means failure.
int32_t NewEquipmentRecord() {
    if (gNumEquip + 1 >= kMaxEquip) {
        PlatMessageBox("Too many records", "ERROR", MB_OK);
        return 0;
    }
    int32_t id = gNumEquip;
    for (int32_t i = 1; i < gNumEquip; ++i)
        if (!(gEquipTable[i].flags & kEquipInUse)) {
            id = i;
            break;
        }
    // Found before the record is touched, so running out of names leaves the table as it was.
    int32_t entry = FreeNameEntry();
    if (entry < 0) return 0;
    EquipRecord& r = gEquipTable[id];
    if (id == gNumEquip) {
        r = EquipRecord{};
        ++gNumEquip;
    }
    r.flags |= kEquipInUse;
    r.nameIndex = static_cast<uint16_t>(entry);
    if (!SetNameEntry(entry, "New unit " + std::to_string(id))) {
        r.flags &= ~kEquipInUse;
        return 0;
    }
    MarkChanged();
    return id;
}

// Clears the in-use flag instead of closing the gap, because ids are positions in the table and
// the other records must keep theirs. The row that moves up into the deleted one's place is shown
// next.
void DeleteEquipmentRecord(DlgWindow* dlg) {
    int32_t position = FindEquipmentListPos(gCurrentEquip);
    if (gNumDialog <= 0 || position < 0 || !InUse(gCurrentEquip)) return;
    EquipRecord& r = gEquipTable[gCurrentEquip];
    r.flags &= ~kEquipInUse;
    // The entry gets the text that FreeNameEntry recognises, so a later record can take it.
    if (r.nameIndex > 0 && r.nameIndex < kMaxEquipNames) SetNameEntry(r.nameIndex, kFreeTextSlot);
    // Only the last record shortens the table. With a count of 10, deleting id 9 makes it 9, while
    // deleting id 4 leaves a gap that NewEquipmentRecord fills.
    if (gCurrentEquip == gNumEquip - 1) --gNumEquip;
    MarkChanged();
    DlgListDelete(dlg, kEqName, position);
    // Closes the gap in the ids just as the control closes its rows, so positions go on matching.
    std::copy(gEquipListIds + position + 1, gEquipListIds + gNumDialog, gEquipListIds + position);
    --gNumDialog;
    gCurrentEquip = 0;
    ShowEquipmentRecord(dlg, position);
    EnableRecordButtons(dlg);
}

// Ticks and reads the nations of the record handed over as the dialog's user pointer. The record
// changes on OK alone; Cancel leaves it untouched.
bool SelectCountriesDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* r = static_cast<EquipRecord*>(GetDialogUser(dlg));
    if (message == WM_INITDIALOG) {
        (void)lParam;
        for (int32_t n = 1; n < kNumNations; ++n)
            CheckDlgButton(dlg, kCountryFirstBox + n - 1, EquipHasNation(*r, n) ? 1 : 0);
        // State 2 is the third, undecided state. These boxes are disabled and OK does not read
        // them.
        for (int16_t id = kCountryExtraFirst; id <= kCountryExtraLast; ++id)
            CheckDlgButton(dlg, id, 2);
        return true;
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    int id = LowWord(wParam);
    if (id == IDOK) {
        uint8_t before[4];
        std::memcpy(before, r->nations, sizeof before);
        // Nation 0 has no box, so its membership is remembered before the set is cleared and put
        // back afterwards.
        bool nationZero = EquipHasNation(*r, 0);
        std::memset(r->nations, 0, sizeof r->nations);
        if (nationZero) SetEquipNation(*r, 0);
        for (int32_t n = 1; n < kNumNations; ++n)
            if (IsDlgButtonChecked(dlg, kCountryFirstBox + n - 1) == 1) SetEquipNation(*r, n);
        // OK with the same nations ticked does not count as a change.
        if (std::memcmp(before, r->nations, sizeof before) != 0) MarkChanged();
        EndDialog(dlg, IDOK);
    } else if (id == IDCANCEL) {
        EndDialog(dlg, IDCANCEL);
    }
    return true;
}
