// The scenario editor: its rows over the map, the hex data dialog, the stamp, the hex names and labels, the
// clearing buttons, the save and the start. The scenario properties dialog is in ScenarioProperties.cpp.
#include "editors/ScenarioEditor.h"

#include "editors/MapEditor.h"
#include "editors/EditorRows.h"
#include "editors/Editors.h"
#include "editors/ArmyEditor.h"
#include "engine/Draw.h"
#include "engine/FileDialog.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "rules/Unit.h"
#include "screens/Banner.h"
#include "screens/MapDraw.h"
#include "screens/MapScreen.h"

#include <cstdlib>
#include <cstring>
#include <string>

// Hexes are edited in place in gScenario, and the setters make the same change in gStampTemplate.
// OK in the hex dialog arms the stamp, after which a left click copies the template onto a hex
// instead of opening the dialog. A hex name is a word one above its slot in the scenario text
// table, with 0 for no name. Several hexes can hold the same word, so SetHexName and ClearHexName
// ask IsWordShared before they touch a string. RefreshAfterHexEdit then rebuilds the map view from
// the changed data.
ScenarioHex gStampTemplate = {0, 0};
uint8_t gStampArmed = 0;
int16_t gEditHexX = 0, gEditHexY = 0;

namespace {

constexpr int32_t kHexLineBox = 2;
constexpr uint8_t kShadowColour = 15, kTextColour = 227, kLabelColour = 122;

// The question appears only when there are unsaved changes; otherwise the game ends at once.
void EndFromScenarioEditor() {
    if (ConfirmScenarioDiscard("Quit the game")) endgame(__LINE__, __FILE__);
}

constexpr auto Row = EditorColumnRow;

// The button and gHexLabels are both flipped, not set, so they must agree beforehand.
// EnterScenarioEditor brings them into line.
void ToggleLabelsRow() {
    ToggleButtonSelected(gActiveButton);
    ToggleHexLabels();
}

const Hotspot kRowsAtStart[kNumScenarioEditorRows + 1] = {
    {0x0001, 40, 35, 599, 438, -1, -1, 0, DrawPanelBackground, nullptr, ScenarioEditorMapClick,
     ScenarioEditorMapRightClick, ScenarioEditorHover},
    Row(0x1005, 31, 22, 114, 112, RunScenarioSettingsDialog, EndFromScenarioEditor),
    Row(0x1005, 61, 25, 115, 113, SaveScenarioFromEditor, nullptr),
    Row(0x1005, 91, 26, 132, 114, ToggleLabelsRow, nullptr),
    Row(0x1005, 121, 27, 117, 115, OpenCreateArmyDialog, EndFromScenarioEditor),
    Row(
        0x1005, 151, 28, 118, 116, [] { SetGameMode(kModeEditorDeploy2, true); }, EndFromScenarioEditor),
    Row(0x1005, 181, 29, 119, 117, ClearVictoryHexes, EndFromScenarioEditor),
    Row(0x1005, 211, 36, 120, 118, ClearAllHexData, EndFromScenarioEditor),
    Row(0x0020, 241, 46, -1, 120, nullptr, nullptr),
    Row(0x0020, 271, 31, -1, 121, nullptr, nullptr),
    Row(0x0020, 301, 30, -1, 122, nullptr, nullptr),
    Row(0x0020, 331, 38, -1, 123, nullptr, nullptr),
    Row(0x0020, 361, 47, -1, 124, nullptr, nullptr),
    Row(0x0020, 391, 41, -1, 125, nullptr, nullptr),
    Row(0x1005, 421, 32, 129, 133, StartScenarioFromEditor, nullptr),
    {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

Hotspot gScenEdRows[kNumScenarioEditorRows + 1];

// This must follow both row tables: initialisation runs in order of definition, and an earlier
// reset would copy a table that may not be filled yet.
[[maybe_unused]] const bool gRowsReady = (ResetScenarioEditor(), true);

// The scenario editor's own rule: every hex of the map keeps the picture's colours.
void ShadeNothing() {
    ShadeWholeMap();
}

// The pointer is used without a test, so the coordinates must lie in the scenario's hex table.
// EditHexData and StampHex check InLoadedMap first.
ScenarioHex& Hex(int32_t x, int32_t y) {
    return *GetScenarioHex(x, y);
}

// Sets or clears bits of the hex and of the template alike.
void ChangeBits(int32_t x, int32_t y, uint32_t mask, uint32_t value) {
    ScenarioHex& h = Hex(x, y);
    // Bits outside the mask keep their state, and the value is cut to the mask, so a caller can
    // pass ~0u to set whatever the mask names. Bits 1010 with mask 0110 and value ~0u become 1110.
    h.bits = (h.bits & ~mask) | (value & mask);
    gStampTemplate.bits = (gStampTemplate.bits & ~mask) | (value & mask);
}

// A slot that holds the kFreeTextSlot marker counts as empty although its pointer is not null.
bool HasNameString(int16_t word) {
    return word > 0 && word <= kTextTableSlots && gTextTables[kTextScenario].slots[word - 1] &&
           std::strcmp(gTextTables[kTextScenario].slots[word - 1], kFreeTextSlot) != 0;
}

bool IsWordShared(int16_t word, int32_t exceptX, int32_t exceptY) {
    if (word <= 0) return false;
    // The whole table is searched, not just the loaded map's width and height, because hexes
    // beyond the map can hold words too.
    for (int32_t y = 0; y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < kMaxMapWidth; ++x)
            if ((x != exceptX || y != exceptY) && gScenario.hexes[y][x].name == word) return true;
    return false;
}

void PrintOnHex(int32_t x, int32_t y, const std::string& text) {
    if (!text.empty()) PrintHexLabel(x, y, text.c_str(), kLabelColour);
}

// ---- The hex data dialog (120) ----

struct HexDialogState {
    int32_t x, y;
};

std::string NationName(int32_t nation) {
    return GetText(kTextGui, nation - 1);
}

void AddHexDataItems(std::vector<DlgItem>& items, std::vector<std::string>& texts) {
    // The items keep pointers to the text inside these strings. Growing the vector could move the
    // strings and leave those pointers dangling, so room is reserved beforehand; the 26 nation
    // names fit in 40.
    texts.reserve(40);
    items.push_back({kDlgGroupBox, -1, 4, 2, 352, 160, "Country"});
    for (int32_t n = 1; n <= 26; ++n) {
        texts.push_back(NationName(n));
        int32_t i = n - 1;
        items.push_back({kDlgRadio, static_cast<int16_t>(kHexNationFirst + i), static_cast<int16_t>(10 + 114 * (i / 9)),
                         static_cast<int16_t>(16 + 15 * (i % 9)), 110, 12, texts.back().c_str(),
                         static_cast<uint32_t>(n == 1 ? kDlgGroup : 0)});
    }
    // This takes the free ninth line of the third column. Without a group flag of its own it
    // belongs to the nations' group, so choosing it releases the chosen nation.
    items.push_back({kDlgRadio, kHexNoNation, 238, 136, 110, 12, "NO COUNTRY"});
    items.push_back({kDlgGroupBox, -1, 362, 2, 130, 92, "Owner"});
    static const char* const kOwners[5] = {"Player 1", "Player 2", "Player 3", "Player 4", "No One"};
    for (int32_t p = 0; p < 5; ++p)
        items.push_back({kDlgRadio, static_cast<int16_t>(kHexOwnerFirst + p), 370, static_cast<int16_t>(16 + 15 * p),
                         110, 12, kOwners[p], static_cast<uint32_t>(p == 0 ? kDlgGroup : 0)});
    static const char* const kSupply[4] = {"Player 1 Supply", "Player 2 Supply", "Player 3 Supply", "Player 4 Supply"};
    static const char* const kDeploy[4] = {"Player 1 Deploy", "Player 2 Deploy", "Player 3 Deploy", "Player 4 Deploy"};
    items.push_back({kDlgGroupBox, -1, 4, 166, 352, 78, "Supply and deployment"});
    for (int32_t p = 0; p < 4; ++p) {
        items.push_back({kDlgCheckBox, static_cast<int16_t>(kHexSupplyFirst + p), 10,
                         static_cast<int16_t>(180 + 15 * p), 150, 12, kSupply[p]});
        items.push_back({kDlgCheckBox, static_cast<int16_t>(kHexDeployFirst + p), 180,
                         static_cast<int16_t>(180 + 15 * p), 150, 12, kDeploy[p]});
    }
    items.push_back({kDlgCheckBox, kHexAirfield, 370, 104, 110, 12, "Airfield?"});
    items.push_back({kDlgGroupBox, -1, 362, 124, 130, 120, "Victory"});
    static const char* const kLevels[3] = {"Brilliant", "Normal", "Minor"};
    items.push_back({kDlgStatic, -1, 370, 138, 50, 12, "Axis"});
    items.push_back({kDlgStatic, -1, 430, 138, 56, 12, "Allied"});
    // The boxes run in the order of the six victory bits: 0 to 2 for Axis, 3 to 5 for Allied.
    for (int32_t i = 0; i < 6; ++i)
        items.push_back({kDlgCheckBox, static_cast<int16_t>(kHexVictoryFirst + i),
                         static_cast<int16_t>(i < 3 ? 368 : 428), static_cast<int16_t>(154 + 15 * (i % 3)), 60, 12,
                         kLevels[i % 3]});
    items.push_back({kDlgButton, kHexClearVictory, 370, 204, 114, 16, "Clear Victory"});
    items.push_back({kDlgStatic, -1, 10, 256, 44, 12, "&Name:"});
    items.push_back({kDlgEdit, kHexName, 56, 254, 200, 14, "", 0, kMaxHexNameLength});
    items.push_back({kDlgButton, kHexOk, 400, 252, 84, 18, "OK", kDlgDefault});
}

void ShowHexInDialog(DlgWindow* dlg, int32_t x, int32_t y) {
    const ScenarioHex& h = Hex(x, y);
    const char* name = GetHexName(x, y);
    SetDlgItemText(dlg, kHexName, name ? name : "");
    int32_t nation = HexNation(h.bits);
    for (int32_t n = 1; n <= 26; ++n)
        CheckDlgButton(dlg, kHexNationFirst + n - 1, nation == n ? 1 : 0);
    // A nation number above 26 has no button and is shown as no country.
    CheckDlgButton(dlg, kHexNoNation, nation == 0 || nation > 26 ? 1 : 0);
    int32_t owner = HexOwner(h.bits);
    // The last button stands for owner 0 and also takes owner numbers above 4.
    for (int32_t p = 0; p < 5; ++p)
        CheckDlgButton(dlg, kHexOwnerFirst + p, (p < 4 ? owner == p + 1 : owner == 0 || owner > 4) ? 1 : 0);
    for (int32_t p = 0; p < 4; ++p) {
        CheckDlgButton(dlg, kHexSupplyFirst + p, (h.bits >> (kHexSupplyBit + p)) & 1u);
        CheckDlgButton(dlg, kHexDeployFirst + p, (h.bits >> (kHexDeployBit + p)) & 1u);
    }
    CheckDlgButton(dlg, kHexAirfield, (h.bits & kHexAirfieldMark) ? 1 : 0);
    for (int32_t i = 0; i < 6; ++i)
        CheckDlgButton(dlg, kHexVictoryFirst + i, (h.bits >> (kHexVictoryAxisShift + i)) & 1u);
}

// The setters called here also write the template, so after OK it holds each field the dialog
// shows, ready to stamp.
void ApplyHexDialog(DlgWindow* dlg, int32_t x, int32_t y) {
    gStampArmed = 1;
    std::string name = CleanScenarioText(GetDlgItemText(dlg, kHexName), kMaxHexNameLength);
    // An empty field needs its own call because SetHexName ignores empty text.
    if (name.empty())
        ClearHexName(x, y);
    else
        SetHexName(x, y, name.c_str());
    // When no nation button is checked, NO COUNTRY included, the nation stays 0.
    int32_t nation = 0;
    for (int32_t n = 1; n <= 26; ++n)
        if (IsDlgButtonChecked(dlg, kHexNationFirst + n - 1) == 1) nation = n;
    SetHexNation(x, y, nation);
    // Box i gives bit i: Axis Normal (1) and Allied Brilliant (3) together make 2 + 8 = 10.
    uint32_t victory = 0;
    for (int32_t i = 0; i < 6; ++i)
        if (IsDlgButtonChecked(dlg, kHexVictoryFirst + i) == 1) victory |= 1u << i;
    SetHexVictoryBits(x, y, victory);
    for (int32_t p = 0; p < 4; ++p) {
        if (IsDlgButtonChecked(dlg, kHexSupplyFirst + p) == 1)
            SetHexSupplySource(x, y, p);
        else
            ClearHexSupplySource(x, y, p);
        if (IsDlgButtonChecked(dlg, kHexDeployFirst + p) == 1)
            SetHexDeployZone(x, y, p);
        else
            ClearHexDeployZone(x, y, p);
    }
    // No One is not looked at; it simply leaves the owner at 0.
    int32_t owner = 0;
    for (int32_t p = 0; p < 4; ++p)
        if (IsDlgButtonChecked(dlg, kHexOwnerFirst + p) == 1) owner = p + 1;
    SetHexOwner(x, y, owner);
    if (IsDlgButtonChecked(dlg, kHexAirfield) == 1)
        SetHexAirfield(x, y);
    else
        ClearHexAirfield(x, y);
}

bool HexDataDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    auto* state = static_cast<HexDialogState*>(GetDialogUser(dlg));
    if (message == WM_INITDIALOG) {
        ShowHexInDialog(dlg, state->x, state->y);
        return true;
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    switch (LowWord(wParam)) {
    case kHexClearVictory:
        // This writes the hex at once, ahead of OK. The boxes are unchecked as well, or a later OK
        // would read them and put the marks back.
        SetHexVictoryBits(state->x, state->y, 0);
        for (int32_t i = 0; i < 6; ++i)
            CheckDlgButton(dlg, kHexVictoryFirst + i, 0);
        return true;
    case kHexOk:
        ApplyHexDialog(dlg, state->x, state->y);
        EndDialog(dlg, kHexOk);
        return true;
    case IDCANCEL:
        // The dialog has no Cancel: closing it changes nothing.
        EndDialog(dlg, IDCANCEL);
        return true;
    default:
        return false;
    }
}

} // namespace

void ResetScenarioEditor() {
    std::memcpy(gScenEdRows, kRowsAtStart, sizeof gScenEdRows);
    gStampTemplate = ScenarioHex{0, 0};
    gStampArmed = 0;
    gEditHexX = gEditHexY = 0;
}

Hotspot* GetScenarioEditorRows() {
    return gScenEdRows;
}

void EnterScenarioEditor() {
    // After a timed wait or a line edit only the rows are set again; the map view and the saved
    // mark stay as they were.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) {
        SetHotspotList(gScenEdRows);
        return;
    }
    // An entry from another screen skips this block, so edits made before it still count as
    // unsaved.
    if (gPreviousMode == kModeEditorMenu) {
        // Entered from the editor menu, the scenario as it stands is the one a leave without saving compares
        // with. The editor's players are all at this seat: none is the computer's.
        MarkScenarioSaved();
        for (PlayerState& p : gPlayerState)
            p.computer = 0;
        gLocalPlayer = -1;
    }
    SetMapShadeCallback(ShadeNothing);
    EraseOutlines();
    SetHotspotList(gScenEdRows);
    // The row's mark is taken from gHexLabels, which may have changed while another screen was
    // open.
    Hotspot& labels = gScenEdRows[kScenEdRowLabels];
    labels.flags = static_cast<uint16_t>(gHexLabels ? (labels.flags | kHotSelected) : (labels.flags & ~kHotSelected));
    if (!gHexGrid) {
        gHexGrid = 1;
        DrawHexGrid(true);
    }
    DrawAllObjectsOnMap(0, 1);
}

void UpdateScenarioEditorScreen() {
    RefreshSidePanels();
    CopyMapViewToScreen();
}

void ScenarioEditorMapClick() {
    int16_t x = 0, y = 0;
    if (!HexUnderPointer(x, y)) return;
    if (!gStampArmed)
        EditHexDataAt(x, y);
    else
        StampHex(x, y);
}

// A right click opens the dialog even with the stamp armed, which is the way to change what is
// stamped.
void ScenarioEditorMapRightClick() {
    int16_t x = 0, y = 0;
    if (HexUnderPointer(x, y)) EditHexDataAt(x, y);
}

void ScenarioEditorHover() {
    int16_t x = 0, y = 0;
    if (!HexUnderPointer(x, y)) return;
    char line[128];
    FormatHexLine(x, y, line, sizeof line);
    PrintInBox(kHexLineBox, kShadowColour, kTextColour, "%s", line);
}

void StampHex(int32_t x, int32_t y) {
    if (!InLoadedMap(x, y)) return;
    // A template whose name string went meanwhile stamps no name.
    if (gStampTemplate.name > 0 && !HasNameString(gStampTemplate.name)) gStampTemplate.name = 0;
    ScenarioHex& h = Hex(x, y);
    // This must be worked out before the copy below overwrites the hex's old nation.
    bool nationRemoved = HexNation(gStampTemplate.bits) == 0 && HexNation(h.bits) != 0;
    // The old string is released here if no other hex uses it; after the copy its word would be
    // lost.
    if (gStampTemplate.name == 0 && h.name != 0) ClearHexName(x, y);
    // The name word is copied, not the text, so stamped hexes share one string.
    h = gStampTemplate;
    RefreshAfterHexEdit(nationRemoved);
    if (gHexLabels) ShowHexFlags(x, y);
}

void EditHexDataAt(int32_t x, int32_t y) {
    gEditHexX = static_cast<int16_t>(x);
    gEditHexY = static_cast<int16_t>(y);
    EditHexData();
}

void EditHexData() {
    if (!InLoadedMap(gEditHexX, gEditHexY)) return;
    std::vector<DlgItem> items;
    std::vector<std::string> texts;
    // The items point into texts, and the template below points to the items and the caption, so
    // all of them must live until the dialog has returned.
    AddHexDataItems(items, texts);
    char caption[64];
    std::snprintf(caption, sizeof caption, "Set Hex Data (%d,%d)", gEditHexX, gEditHexY);
    const DlgTemplate tmpl{kHexDataDialog, caption, 498, 276, items.data(), items.size()};
    HexDialogState state{gEditHexX, gEditHexY};
    intptr_t result = RunEditorDialog(tmpl, HexDataDlgProc, &state);
    // Only OK prints the flags; they appear only while the labels are on.
    if (result == kHexOk) ShowHexFlags(gEditHexX, gEditHexY);
    RedrawAll(true);
    ClearMouseButtons();
}

// ---- The hex setters ----

void SetHexNation(int32_t x, int32_t y, int32_t nation) {
    // A number outside 0 to 26 is stored as no country.
    if (nation < 0 || nation > 26) nation = 0;
    int32_t before = HexNation(Hex(x, y).bits);
    ChangeBits(x, y, kHexNationMask, static_cast<uint32_t>(nation));
    // The map is redrawn only when the nation really changed. A change to 0 asks for the fuller
    // refresh that takes the old marking away.
    if (before != nation) RefreshAfterHexEdit(nation == 0);
}

void SetHexVictoryBits(int32_t x, int32_t y, uint32_t sixBits) {
    // Anything above the low six bits is dropped before the shift, so it cannot reach neighbouring
    // fields.
    ChangeBits(x, y, kHexVictoryBits, (sixBits & 0x3Fu) << kHexVictoryAxisShift);
}

// Players count from 0 here, and a number out of range changes nothing.
void SetHexSupplySource(int32_t x, int32_t y, int32_t player) {
    if (player >= 0 && player < kNumPlayers) ChangeBits(x, y, 1u << (kHexSupplyBit + player), ~0u);
}

void ClearHexSupplySource(int32_t x, int32_t y, int32_t player) {
    if (player >= 0 && player < kNumPlayers) ChangeBits(x, y, 1u << (kHexSupplyBit + player), 0);
}

void SetHexDeployZone(int32_t x, int32_t y, int32_t player) {
    if (player >= 0 && player < kNumPlayers) ChangeBits(x, y, 1u << (kHexDeployBit + player), ~0u);
}

void ClearHexDeployZone(int32_t x, int32_t y, int32_t player) {
    if (player >= 0 && player < kNumPlayers) ChangeBits(x, y, 1u << (kHexDeployBit + player), 0);
}

// Owners count from 1, with 0 for no one, unlike the supply and deployment setters: the second
// player is owner 2 but supply player 1.
void SetHexOwner(int32_t x, int32_t y, int32_t owner) {
    if (owner < 0 || owner > 4) owner = 0;
    ChangeBits(x, y, kHexOwnerMask, static_cast<uint32_t>(owner) << kHexOwnerShift);
}

void SetHexAirfield(int32_t x, int32_t y) {
    ChangeBits(x, y, kHexAirfieldMark, kHexAirfieldMark);
}

void ClearHexAirfield(int32_t x, int32_t y) {
    ChangeBits(x, y, kHexAirfieldMark, 0);
}

bool IsHexNameShared(int32_t x, int32_t y) {
    return IsWordShared(Hex(x, y).name, x, y);
}

// The text belongs to the table and must not be freed or kept past a change of its slot. Null
// means no name.
const char* GetHexName(int32_t x, int32_t y) {
    int16_t word = Hex(x, y).name;
    if (word <= 0 || word > kTextTableSlots) return nullptr;
    return gTextTables[kTextScenario].slots[word - 1];
}

void SetHexName(int32_t x, int32_t y, const char* text) {
    size_t n = text ? std::strlen(text) : 0;
    if (n == 0) return;
    ScenarioHex& h = Hex(x, y);
    // The hex's own word takes the new name; a word other hexes share stays theirs.
    bool own = h.name > 0 && h.name <= kTextTableSlots && !IsWordShared(h.name, x, y);
    // The slot is one below the word, -1 asks for a new slot, and the size includes the
    // terminator.
    int32_t slot = ReplaceTextSlot(kTextScenario, own ? h.name - 1 : -1, static_cast<int32_t>(n + 1));
    // A hex with its own word keeps the old name when there is no room. Otherwise the step below
    // turns a slot of -1 into word 0, and the hex ends without a name.
    if (slot < 0 && own) {
        Logf("SetHexName : no room for the name \n");
        return;
    }
    h.name = static_cast<int16_t>(slot + 1);
    if (slot >= 0) std::memcpy(gTextTables[kTextScenario].slots[slot], text, n + 1);
    gStampTemplate.name = h.name;
}

void SetScenarioTitle(const std::string& text) {
    if (text.empty()) return;
    // The title is stored as the slot itself, without the added 1 that hex names use. If no slot
    // is found, the old number stays.
    int32_t slot = ReplaceTextSlot(kTextScenario, gScenario.title, static_cast<int32_t>(text.size() + 1));
    if (slot < 0) return;
    gScenario.title = static_cast<int16_t>(slot);
    std::memcpy(gTextTables[kTextScenario].slots[slot], text.c_str(), text.size() + 1);
}

void ClearHexName(int32_t x, int32_t y) {
    ScenarioHex& h = Hex(x, y);
    int16_t word = h.name;
    if (word > 0) {
        h.name = 0;
        // The string goes only with its last user; freeing it earlier would take the name from the
        // other hexes that hold the word.
        if (!IsWordShared(word, x, y)) FreeTextSlot(kTextScenario, word - 1);
    }
    gStampTemplate.name = 0;
}

// ---- Labels and refresh ----

void RefreshAfterHexEdit(bool nationCleared) {
    RestoreAllObjectBackgrounds();
    if (nationCleared) {
        if (gCurrentMap >= 0) LoadMapPicture(gCurrentMap);
        DrawHexGridIfOn();
    } else {
        DrawAllHexOverlays();
    }
    DrawAllObjectsOnMap(1, 1);
    RedrawAll(true);
}

// Players appear by their bit number: zones for bits 0 and 2 give " 0 2".
std::string DeployLabelText(int32_t x, int32_t y) {
    std::string text;
    for (int32_t p = 0; p < kNumPlayers; ++p)
        if ((Hex(x, y).bits >> (kHexDeployBit + p)) & 1u) text += " " + std::to_string(p);
    return text;
}

// Owner 2 with the supply bit of player 0 and an Axis victory mark reads p2, s1, axis. Supply
// players are printed from 1.
std::string HexFlagsText(int32_t x, int32_t y) {
    const ScenarioHex& h = Hex(x, y);
    std::string text;
    int32_t owner = HexOwner(h.bits);
    if (owner > 0) text += "p" + std::to_string(owner) + " ";
    for (int32_t p = 0; p < kNumPlayers; ++p)
        if ((h.bits >> (kHexSupplyBit + p)) & 1u) text += "s" + std::to_string(p + 1) + " ";
    // The three level bits are tested together, so the label says whose victory hex it is but not
    // the level.
    if ((h.bits >> kHexVictoryAxisShift) & 7u) text += " axis";
    if ((h.bits >> kHexVictoryAlliedShift) & 7u) text += " allied";
    return text;
}

void ToggleHexLabels() {
    gHexLabels = gHexLabels ? 0 : 1;
    // Labels are printed into the map picture, so switching them off means loading it again and
    // redrawing the grid, the shading and the objects.
    if (!gHexLabels) {
        RestoreAllObjectBackgrounds();
        int16_t picture = gCurrentMap;
        if (picture >= 0) LoadMapPicture(picture);
        DrawHexGridIfOn();
        ShadeCurrentTerrain();
        DrawAllObjectsOnMap(1, 0);
        RedrawAll(true);
        return;
    }
    // The loops stop at the table's limits as well as the map's, so a larger map size cannot lead
    // past the hex table.
    for (int32_t y = 0; y < gGameMap.height && y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < gGameMap.width && x < kMaxMapWidth; ++x)
            PrintOnHex(x, y, DeployLabelText(x, y));
    gDirty = 1;
    RedrawAll(true);
}

void ShowHexFlags(int32_t x, int32_t y) {
    if (!gHexLabels || !InLoadedMap(x, y)) return;
    SetHexShade(x, y, kShadePicture);
    PrintOnHex(x, y, HexFlagsText(x, y));
    RedrawAll(true);
}

// ---- Clearing ----

void ClearVictoryHexes() {
    // Hexes outside the loaded map are cleared too. The template keeps its victory bits, so a
    // later stamp can set them again.
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row)
            h.bits &= ~kHexVictoryBits;
    RefreshAfterHexEdit(false);
}

void ClearAllHexData() {
    for (int32_t y = 0; y < kMaxMapHeight; ++y)
        for (int32_t x = 0; x < kMaxMapWidth; ++x) {
            ScenarioHex& h = gScenario.hexes[y][x];
            if (h.name > 0 && h.name <= kTextTableSlots && gTextTables[kTextScenario].slots[h.name - 1])
                FreeTextSlot(kTextScenario, h.name - 1);
            h = ScenarioHex{0, 0};
        }
    // The freed strings may be given to other names: the template names none of them.
    gStampTemplate.name = 0;
    // Every nation is gone now, so the picture has to be loaded again.
    RefreshAfterHexEdit(true);
}

// ---- Save and start ----

bool ConfirmScenarioDiscard(const char* what) {
    if (!IsScenarioChanged()) return true;
    std::string text = std::string("The scenario has changes that are not saved.\n") + what + " without saving them?";
    bool yes = PlatMessageBox(text.c_str(), "Scenario Editor", MB_YESNO) == IDYES;
    RedrawAll(true);
    return yes;
}

void SaveScenarioFromEditor() {
    FlipToGdiSurface();
    std::string path;
    // The scenario is checked before a file is asked for, so a refused one never reaches the file
    // dialog.
    const char* why = CheckScenarioForSave();
    if (why) {
        PlatMessageBox(why, "Save Scenario File", MB_OK);
    } else if (ChooseSaveFileIn(gUserScenarioFolder, path, kFileKindScenario)) {
        char name[kPathSize];
        // Only the file name is used from the chosen path; the folder part is dropped.
        GetFileNamePart(path.c_str(), name);
        // The variable why is used again here and now carries the reason the save itself gives.
        if (!SaveScenarioInUserFolder(name, false, &why)) PlatMessageBox(why, "Save Scenario File", MB_OK);
    }
    RedrawAll(true);
    ClearMouseButtons();
}

void StartScenarioFromEditor() {
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        const ScenarioPlayer& sp = gScenario.players[p];
        // A player whose first country is 0 takes no part and gets no starting state.
        if (sp.countries[0] != 0) InitPlayerState(p, sp.side, sp.stance);
    }
    if (gHexLabels) {
        ToggleHexLabels();
        // ToggleHexLabels leaves the button alone, so its mark is removed here; otherwise it would
        // show labels that are off.
        gScenEdRows[kScenEdRowLabels].flags &= static_cast<uint16_t>(~kHotSelected);
    }
    RestoreAllObjectBackgrounds();
    DrawAllHexOverlays();
    DrawAllObjectsOnMap(1, 1);
    SetGameMode(kModeEditorMenu, true);
}

bool SaveScenarioFromList(const char* path) {
    char name[kPathSize], folder[kPathSize];
    if (!path) return false;
    GetFileNamePart(path, name);
    MakeUserScenarioPath(name, folder);
    const char* why = "A scenario is saved into the user-scenario folder only.";
    // The path is rebuilt from the file name and must match the given one byte for byte, so even a
    // difference in letter case is refused. The save is then not tried, and the message set above
    // is the one shown.
    bool ok = std::strcmp(folder, path) == 0 && SaveScenarioInUserFolder(name, true, &why);
    if (!ok) PlatMessageBox(why, "Save Scenario File", MB_OK);
    return ok;
}

bool LoadScenarioFromList(const char* path) {
    if (!path || !LoadScenario(path, false, true)) return false;
    uint8_t fromPly = 0;
    char* text = ReadScenarioDescription(path, fromPly);
    // The buffer is zeroed and at most its size less one is copied, so a long description is cut
    // and still terminated.
    std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
    if (text) std::memcpy(gScenarioDescription, text, strnlen(text, sizeof gScenarioDescription - 1));
    // The text is owned here; freeing null is harmless when there was no description.
    std::free(text);
    gScenarioLoadedFlag = 0;
    // The mark is set once everything is loaded, so later edits are compared with the scenario as
    // it came from the file.
    MarkScenarioSaved();
    return true;
}
