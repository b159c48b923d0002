// The scenario editor's properties dialog (114) with its prestige-per-turn dialog (124): every field of the
// scenario record's header and players, loading, saving and clearing the scenario, and choosing its map and
// description files.
#include "editors/ScenarioEditor.h"

#include "editors/MapEditor.h"
#include "editors/EditorRows.h"
#include "editors/Editors.h"
#include "engine/Draw.h"
#include "engine/FileDialog.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Unit.h"
#include "rules/Weather.h"
#include "screens/MapDraw.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNumPrestigeEdits = 30;
constexpr size_t kMaxFileFieldText = 18; // typed names of the two file fields, as the dialog takes them

// The flags live in RunScenarioSettingsDialog and reach the dialog procedure through its user
// pointer. They are only ever set, so several loads in one session still lead to a single map
// reload, made after the dialog has closed.
struct PropertiesState {
    bool scenarioLoaded = false;
    bool mapChanged = false;
};

// The position in each of these lists is the value stored in the scenario, so the order is part of
// the data: picking "Rain" stores 2 in the weather field. Reordering the names would change the
// meaning of existing scenarios.
const char* const kLatitudes[4] = {"africa", "south europe", "north europe", "east europe"};
const char* const kSkies[4] = {"Fair", "Cloudy", "Rain", "Snow"};
const char* const kStances[2] = {"Defensive", "Offensive"};

// Each player takes five consecutive ids, one per country slot, with i from 0 to 4. Player 1, slot
// 2 is kPropCountryFirst + 7. The factor must match the number of slots, or the ids of
// neighbouring players would overlap.
int16_t CountryCombo(int32_t p, int32_t i) {
    return static_cast<int16_t>(kPropCountryFirst + 5 * p + i);
}

// Adds one player's column of controls. The items keep bare pointers to the strings in texts, so
// the caller must have reserved enough room beforehand. Columns are 156 apart and 150 wide: index
// 3 starts at 474 and ends at 624, inside the 630 wide dialog.
void AddPlayerItems(std::vector<DlgItem>& items, std::vector<std::string>& texts, int32_t p) {
    int16_t x = static_cast<int16_t>(6 + 156 * p);
    texts.push_back("Player " + std::to_string(p + 1));
    items.push_back({kDlgGroupBox, -1, x, 116, 150, 274, texts.back().c_str()});
    for (int32_t i = 0; i < 5; ++i) {
        texts.push_back("COUNTRY " + std::to_string(i + 1));
        items.push_back({kDlgStatic, -1, static_cast<int16_t>(x + 6), static_cast<int16_t>(130 + 28 * i), 138, 10,
                         texts.back().c_str()});
        items.push_back({kDlgComboList, CountryCombo(p, i), static_cast<int16_t>(x + 6),
                         static_cast<int16_t>(140 + 28 * i), 138, 14, "", 0, 0, 9});
    }
    int16_t y = 274;
    items.push_back(
        {kDlgCheckBox, static_cast<int16_t>(kPropAlliedFirst + p), static_cast<int16_t>(x + 6), y, 70, 12, "Allied"});
    items.push_back({kDlgComboList, static_cast<int16_t>(kPropStanceFirst + p), static_cast<int16_t>(x + 74), y, 70, 14,
                     "", 0, 0, 2});
    // The array is local, yet the items may keep its label pointers, because string literals live
    // as long as the program.
    const struct {
        int16_t id;
        const char* label;
    } numbers[4] = {{static_cast<int16_t>(kPropAirFirst + p), "Air Trans Max"},
                    {static_cast<int16_t>(kPropSeaFirst + p), "Sea Trans Max"},
                    {static_cast<int16_t>(kPropAiArrivalFirst + p), "AI Arrival"},
                    {static_cast<int16_t>(kPropAiBucketFirst + p), "AI Bucket"}};
    for (int32_t k = 0; k < 4; ++k) {
        int16_t ry = static_cast<int16_t>(294 + 18 * k);
        items.push_back(
            {kDlgStatic, -1, static_cast<int16_t>(x + 6), static_cast<int16_t>(ry + 2), 96, 12, numbers[k].label});
        items.push_back({kDlgEdit, numbers[k].id, static_cast<int16_t>(x + 102), ry, 42, 14, "", kDlgNumber, 5});
    }
    // The player index is encoded in the button's id, and PropertiesDlgProc gets it back by
    // subtracting kPropPrestigeFirst.
    items.push_back({kDlgButton, static_cast<int16_t>(kPropPrestigeFirst + p), static_cast<int16_t>(x + 6), 366, 138,
                     16, "Set Prestige"});
}

void BuildPropertiesItems(std::vector<DlgItem>& items, std::vector<std::string>& texts) {
    // The reservation keeps the strings from moving while items point at their characters; a
    // reallocation would leave those pointers dangling. A player adds six strings, a heading and
    // five country labels, so four players need 24 of the 64 places.
    texts.reserve(64);
    items = {
        {kDlgStatic, -1, 6, 8, 134, 12, "Scenario &Description:"},
        {kDlgEdit, kPropTitle, 142, 6, 230, 14, "", 0, kMaxTitleLength},
        {kDlgCheckBox, kPropDontShow, 384, 7, 100, 12, "Don't Show"},
        {kDlgStatic, -1, 6, 28, 60, 12, "&Map file:"},
        {kDlgEdit, kPropMapFile, 70, 26, 130, 14, "", 0, 19},
        {kDlgButton, kPropLoadMap, 206, 25, 76, 16, "Load Map"},
        {kDlgStatic, -1, 296, 28, 84, 12, "Description:"},
        {kDlgEdit, kPropDescFile, 384, 26, 130, 14, "", 0, 19},
        {kDlgButton, kPropLoadDesc, 520, 25, 84, 16, "Load Desc"},
        {kDlgStatic, -1, 6, 50, 60, 12, "Latitude"},
        {kDlgComboList, kPropLatitude, 70, 48, 110, 14, "", 0, 0, 4},
        {kDlgStatic, -1, 196, 50, 30, 12, "Sky"},
        {kDlgComboList, kPropSky, 228, 48, 80, 14, "", 0, 0, 4},
        {kDlgStatic, -1, 324, 50, 46, 12, "Ground"},
        {kDlgComboList, kPropGround, 372, 48, 120, 14, "", 0, 0, 2},
        {kDlgStatic, -1, 6, 72, 30, 12, "Day"},
        {kDlgEdit, kPropDay, 40, 70, 30, 14, "", kDlgNumber, 2},
        {kDlgStatic, -1, 80, 72, 40, 12, "Month"},
        {kDlgEdit, kPropMonth, 122, 70, 30, 14, "", kDlgNumber, 2},
        {kDlgStatic, -1, 162, 72, 34, 12, "Year"},
        {kDlgEdit, kPropYear, 198, 70, 30, 14, "", kDlgNumber, 2},
        {kDlgStatic, -1, 244, 72, 96, 12, "Turns Per Day"},
        {kDlgEdit, kPropTurnsPerDay, 342, 70, 30, 14, "", kDlgNumber, 1},
        {kDlgStatic, -1, 6, 94, 60, 12, "# Turns"},
        {kDlgStatic, -1, 312, 94, 70, 12, "# Victory"},
    };
    const char* const levels[3] = {"Brilliant", "Norm", "Minor"};
    // Index i is the victory level in both record arrays. The turn fields follow their labels at
    // 110, 190 and 270, while the victory counts stand together at 388, 428 and 468.
    for (int32_t i = 0; i < 3; ++i) {
        int16_t x = static_cast<int16_t>(66 + 80 * i);
        items.push_back({kDlgStatic, -1, x, 94, 44, 12, levels[i]});
        items.push_back({kDlgEdit, static_cast<int16_t>(kPropTurnsFirst + i), static_cast<int16_t>(x + 44), 92, 30, 14,
                         "", kDlgNumber, 2});
        items.push_back({kDlgEdit, static_cast<int16_t>(kPropVictoryFirst + i), static_cast<int16_t>(388 + 40 * i), 92,
                         30, 14, "", kDlgNumber, 3});
    }
    for (int32_t p = 0; p < kNumPlayers; ++p)
        AddPlayerItems(items, texts, p);
    items.push_back({kDlgButton, kPropLoadScenario, 6, 398, 110, 18, "Load Scenario"});
    items.push_back({kDlgButton, kPropSaveScenario, 122, 398, 110, 18, "Save Scenario"});
    items.push_back({kDlgButton, kPropClearScenario, 238, 398, 110, 18, "Clear Scenario"});
    items.push_back({kDlgButton, kPropQuit, 512, 398, 110, 18, "QUIT", kDlgDefault});
}

void SetNumber(DlgWindow* dlg, int32_t id, int32_t value) {
    SetDlgItemInt(dlg, id, value);
}

// Has to run before ShowFields, which selects entries by index and needs the lists filled.
void FillLists(DlgWindow* dlg) {
    for (const char* l : kLatitudes)
        DlgListAdd(dlg, kPropLatitude, l);
    for (const char* s : kSkies)
        DlgListAdd(dlg, kPropSky, s);
    // Entry 0 is dry and entry 1 frozen, the same two texts and values that the settings screen
    // gives its ground buttons.
    DlgListAdd(dlg, kPropGround, GetText(kTextGui, 164));
    DlgListAdd(dlg, kPropGround, GetText(kTextGui, 165));
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        for (int32_t i = 0; i < 5; ++i) {
            // "None" takes entry 0 and the nations follow from 1, so the list index is the nation
            // number itself and needs no conversion in either direction.
            DlgListAdd(dlg, CountryCombo(p, i), "None");
            for (int32_t n = 1; n < kNumNations; ++n)
                DlgListAdd(dlg, CountryCombo(p, i), kNationNames[n]);
        }
        for (const char* s : kStances)
            DlgListAdd(dlg, kPropStanceFirst + p, s);
    }
}

// Copies the record into the controls. A stored value outside its list is shown as the first
// entry, so a weather of 7 appears as "Fair", and the next ApplyFields writes that shown choice
// back to the record.
void ShowFields(DlgWindow* dlg) {
    const ScenarioHeader& h = gScenario;
    // A negative title index means that the scenario has no title yet, and the text table is not
    // asked for it.
    const char* title = h.title >= 0 ? GetText(kTextScenario, h.title) : "";
    SetDlgItemText(dlg, kPropTitle, title ? title : "");
    // A name may fill its field to the last byte without a terminator, so its length is bounded by
    // the field size before a string is made of it.
    SetDlgItemText(dlg, kPropMapFile, std::string(h.mapFile, strnlen(h.mapFile, sizeof h.mapFile)).c_str());
    SetDlgItemText(dlg, kPropDescFile,
                   std::string(h.descriptionFile, strnlen(h.descriptionFile, sizeof h.descriptionFile)).c_str());
    CheckDlgButton(dlg, kPropDontShow, h.dontShow == 1 ? 1 : 0);
    DlgListSetSel(dlg, kPropLatitude, h.latitude < 4 ? h.latitude : 0);
    DlgListSetSel(dlg, kPropSky, h.weather < 4 ? h.weather : 0);
    DlgListSetSel(dlg, kPropGround, h.groundCondition < 2 ? h.groundCondition : 0);
    SetNumber(dlg, kPropDay, h.day);
    SetNumber(dlg, kPropMonth, h.month);
    SetNumber(dlg, kPropYear, h.year);
    SetNumber(dlg, kPropTurnsPerDay, h.turnsPerDay);
    for (int32_t i = 0; i < 3; ++i) {
        SetNumber(dlg, kPropTurnsFirst + i, h.turnLimits[i]);
        SetNumber(dlg, kPropVictoryFirst + i, h.victoryCounts[i]);
    }
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        const ScenarioPlayer& sp = h.players[p];
        for (int32_t i = 0; i < 5; ++i)
            DlgListSetSel(dlg, CountryCombo(p, i), sp.countries[i] < kNumNations ? sp.countries[i] : 0);
        CheckDlgButton(dlg, kPropAlliedFirst + p, sp.side == 1 ? 1 : 0);
        DlgListSetSel(dlg, kPropStanceFirst + p, sp.stance == 1 ? 1 : 0);
        SetNumber(dlg, kPropAirFirst + p, sp.airTransports);
        SetNumber(dlg, kPropSeaFirst + p, sp.seaTransports);
        SetNumber(dlg, kPropAiArrivalFirst + p, sp.edited12);
        SetNumber(dlg, kPropAiBucketFirst + p, sp.edited14);
    }
}

// A typed file name goes into its 20-byte field when it has at most 18 characters and is a plain name.
void TakeFileField(const DlgWindow* dlg, int32_t id, char* field, size_t width) {
    std::string text = GetDlgItemText(dlg, id);
    // A refused name leaves the field as it was, without a message. That also preserves a
    // 19-character name put there by TakeChosenName: the control shows it, this test turns it
    // down, and the stored name stays. An empty text is accepted and clears the field.
    if (text.size() > kMaxFileFieldText || (!text.empty() && !IsPlainFileName(text.c_str(), width))) return;
    // Zeroing the whole field first supplies the terminator and removes the tail of a longer
    // earlier name.
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size());
}

// Copies the controls into gScenario. Until this runs, typed values exist only in the dialog;
// saving and leaving both call it, whereas the file choosers and the prestige dialog write to the
// record directly.
void ApplyFields(const DlgWindow* dlg) {
    ScenarioHeader& h = gScenario;
    SetScenarioTitle(CleanScenarioText(GetDlgItemText(dlg, kPropTitle), kMaxTitleLength));
    TakeFileField(dlg, kPropMapFile, h.mapFile, sizeof h.mapFile);
    TakeFileField(dlg, kPropDescFile, h.descriptionFile, sizeof h.descriptionFile);
    h.dontShow = IsDlgButtonChecked(dlg, kPropDontShow) == 1 ? 1 : 0;
    // A list without a selection reports a negative index, which is raised to 0 before the cast;
    // otherwise -1 would be stored as 255.
    h.latitude = static_cast<uint8_t>(std::max(0, DlgListGetSel(dlg, kPropLatitude)));
    h.weather = static_cast<uint8_t>(std::max(0, DlgListGetSel(dlg, kPropSky)));
    h.groundCondition = static_cast<uint8_t>(std::max(0, DlgListGetSel(dlg, kPropGround)));
    // The numbers keep to the ranges the settings screen gives them.
    h.month = static_cast<int16_t>(ReadNumber(dlg, kPropMonth, h.month, 1, 12));
    h.year = static_cast<int16_t>(ReadNumber(dlg, kPropYear, h.year, 38, 46));
    // The day comes after the month and year because its upper limit depends on the values just
    // stored. With month 4 the limit is 30, whatever month the record held before.
    h.day = static_cast<int16_t>(ReadNumber(dlg, kPropDay, h.day, 1, DaysInMonth(h.month, h.year)));
    h.turnsPerDay = static_cast<uint8_t>(ReadNumber(dlg, kPropTurnsPerDay, h.turnsPerDay, 1, 3));
    for (int32_t i = 0; i < 3; ++i) {
        h.turnLimits[i] = static_cast<uint8_t>(ReadNumber(dlg, kPropTurnsFirst + i, h.turnLimits[i], 1, 30));
        h.victoryCounts[i] = static_cast<uint8_t>(ReadNumber(dlg, kPropVictoryFirst + i, h.victoryCounts[i], 0, 255));
    }
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        ScenarioPlayer& sp = h.players[p];
        // The clamp turns a missing selection into 0, the empty slot, and keeps the number within
        // the 26 nations that have a flag on the settings screen.
        for (int32_t i = 0; i < 5; ++i)
            sp.countries[i] = static_cast<uint8_t>(std::clamp(DlgListGetSel(dlg, CountryCombo(p, i)), 0, 26));
        sp.side = IsDlgButtonChecked(dlg, kPropAlliedFirst + p) == 1 ? 1 : 0;
        sp.stance = DlgListGetSel(dlg, kPropStanceFirst + p) == 1 ? 1 : 0;
        sp.airTransports = static_cast<uint8_t>(ReadNumber(dlg, kPropAirFirst + p, sp.airTransports, 0, 255));
        sp.seaTransports = static_cast<uint8_t>(ReadNumber(dlg, kPropSeaFirst + p, sp.seaTransports, 0, 255));
        sp.edited12 = static_cast<int16_t>(ReadNumber(dlg, kPropAiArrivalFirst + p, sp.edited12, -32768, 32767));
        sp.edited14 = static_cast<int16_t>(ReadNumber(dlg, kPropAiBucketFirst + p, sp.edited14, -32768, 32767));
    }
}

// The file-name part of a chosen path, when it fits a 20-byte field with its terminator: shown, and put into
// the field at once, since the apply step takes typed names of 18 characters only.
bool TakeChosenName(const std::string& path, DlgWindow* dlg, int32_t id, char* field, size_t width) {
    char name[kPathSize];
    GetFileNamePart(path.c_str(), name);
    // This check must precede the copy below, which takes the name's full length and has no limit
    // of its own. A refusal changes neither the control nor the field.
    if (const std::string tooLong = LongScenarioNameMessage(name); !tooLong.empty()) {
        PlatMessageBox(tooLong.c_str(), "Error", MB_OK);
        return false;
    }
    SetDlgItemText(dlg, id, name);
    std::memset(field, 0, width);
    std::memcpy(field, name, std::strlen(name));
    return true;
}

// ---- The prestige-per-turn dialog (124) ----

bool PrestigeDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    // The user pointer leads to the player number held by RunPrestigeDialog, which stays alive
    // while the dialog runs. It indexes the players directly, so the caller must pass a valid one.
    int32_t p = *static_cast<int32_t*>(GetDialogUser(dlg));
    int16_t* turns = gScenario.players[p].prestige;
    if (message == WM_INITDIALOG) {
        for (int32_t t = 0; t < kNumPrestigeEdits; ++t)
            SetDlgItemInt(dlg, kPrestigeEditFirst + t, turns[t]);
        return true;
    }
    // Edit fields send commands too, with other notification codes. Only clicks are handled here;
    // returning false leaves the rest to the default handling.
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    switch (LowWord(wParam)) {
    case kPrestigeOk:
        // The edits reach the record only through OK, so cancelling needs nothing undone.
        for (int32_t t = 0; t < kNumPrestigeEdits; ++t)
            turns[t] = static_cast<int16_t>(ReadNumber(dlg, kPrestigeEditFirst + t, turns[t], 0, 9990));
        EndDialog(dlg, kPrestigeOk);
        return true;
    case kPrestigeCancel:
    case IDCANCEL:
        EndDialog(dlg, kPrestigeCancel);
        return true;
    default:
        return false;
    }
}

void RunPrestigeDialog(int32_t player) {
    std::vector<DlgItem> items;
    std::vector<std::string> texts;
    // One label per turn is added, so this is the exact number needed to keep the label pointers
    // valid.
    texts.reserve(kNumPrestigeEdits);
    for (int32_t t = 0; t < kNumPrestigeEdits; ++t) {
        // Turns run down three columns of ten. Index 17, labelled "Turn 18", falls in column 1,
        // row 7, and so stands at x 108, y 148.
        int16_t x = static_cast<int16_t>(8 + 100 * (t / 10)), y = static_cast<int16_t>(8 + 20 * (t % 10));
        texts.push_back("Turn " + std::to_string(t + 1));
        items.push_back({kDlgStatic, -1, x, static_cast<int16_t>(y + 2), 50, 12, texts.back().c_str()});
        items.push_back({kDlgEdit, static_cast<int16_t>(kPrestigeEditFirst + t), static_cast<int16_t>(x + 50), y, 40,
                         14, "", kDlgNumber, 4});
    }
    items.push_back({kDlgButton, kPrestigeOk, 60, 212, 80, 18, "OK", kDlgDefault});
    items.push_back({kDlgButton, kPrestigeCancel, 160, 212, 80, 18, "Cancel"});
    std::string caption = "Prestige: player " + std::to_string(player + 1);
    // The template borrows the caption and the items. Both are locals that outlast the RunDialog
    // call, as does the player number whose address is passed.
    const DlgTemplate tmpl{kPrestigeDialog, caption.c_str(), 306, 238, items.data(), items.size()};
    RunDialog(tmpl, PrestigeDlgProc, &player);
}

// ---- The properties dialog ----

void LoadScenarioIntoDialog(DlgWindow* dlg, PropertiesState& state) {
    // The question comes before the file choice, and the record is untouched until LoadScenario.
    // Backing out at either step therefore leaves the dialog and its typed values as they are.
    if (!ConfirmScenarioDiscard("Load another scenario")) return;
    std::string path;
    if (!ChooseOpenFile(nullptr, path, kFileKindScenario)) return;
    if (!LoadScenario(path.c_str(), false, false)) {
        PlatMessageBox((path + "\nThe scenario could not be loaded.").c_str(), "Error", MB_OK);
        return;
    }
    // The loaded scenario becomes the state that later discard questions compare with.
    MarkScenarioSaved();
    state.scenarioLoaded = true;
    ShowFields(dlg);
}

void SaveScenarioFromDialog(DlgWindow* dlg) {
    // The title is taken from the control because the record may still hold the old one. It is
    // cleaned first, so a text that cleaning empties counts as missing.
    if (CleanScenarioText(GetDlgItemText(dlg, kPropTitle), kMaxTitleLength).empty()) {
        PlatMessageBox("You must describe scenario before save.", "Error", MB_OK);
        return;
    }
    std::string path;
    if (!ChooseSaveFileIn(gUserScenarioFolder, path, kFileKindScenario)) return;
    // Applied only once a file has been chosen: cancelling the chooser leaves the record
    // unchanged.
    ApplyFields(dlg);
    char name[kPathSize];
    GetFileNamePart(path.c_str(), name);
    const char* why = nullptr;
    if (!SaveScenarioInUserFolder(name, false, &why)) PlatMessageBox(why, "Error", MB_OK);
    // Shows what was really stored, which can differ from what was typed, for example when a file
    // name was refused.
    ShowFields(dlg);
}

bool PropertiesDlgProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    auto* state = static_cast<PropertiesState*>(GetDialogUser(dlg));
    if (message == WM_INITDIALOG) {
        FillLists(dlg);
        ShowFields(dlg);
        return true;
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    int32_t id = LowWord(wParam);
    std::string path;
    switch (id) {
    case kPropLoadScenario:
        LoadScenarioIntoDialog(dlg, *state);
        return true;
    case kPropSaveScenario:
        SaveScenarioFromDialog(dlg);
        return true;
    case kPropClearScenario:
        if (!ConfirmScenarioDiscard("Clear the scenario")) return true;
        ClearScenario();
        ShowFields(dlg);
        return true;
    // The scenario names its map and its description by name alone, in the scenario folder: they are chosen there.
    case kPropLoadMap:
        // The flag is set only when a file was chosen and its name accepted. The map itself is
        // loaded after the dialog closes, by ReloadScenarioMap.
        if (ChooseOpenFileIn(gScenarioFolder, path, kFileKindMap) &&
            TakeChosenName(path, dlg, kPropMapFile, gScenario.mapFile, sizeof gScenario.mapFile))
            state->mapChanged = true;
        return true;
    case kPropLoadDesc:
        if (ChooseOpenFileIn(gScenarioFolder, path, kFileKindText))
            TakeChosenName(path, dlg, kPropDescFile, gScenario.descriptionFile, sizeof gScenario.descriptionFile);
        return true;
    // Closing by the cancel command applies the fields just as QUIT does; this dialog has no way
    // out that drops the typed values.
    case kPropQuit:
    case IDCANCEL:
        ApplyFields(dlg);
        EndDialog(dlg, kPropQuit);
        return true;
    default:
        break;
    }
    // These ids are computed per player, so they are matched as a range after the switch. The
    // chosen player also stays the active one afterwards.
    if (id >= kPropPrestigeFirst && id < kPropPrestigeFirst + kNumPlayers) {
        gActivePlayer = static_cast<int16_t>(id - kPropPrestigeFirst);
        RunPrestigeDialog(gActivePlayer);
        return true;
    }
    return false;
}

// The map the scenario names, loaded with its picture; the sprites, flags and grid follow it.
void ReloadScenarioMap() {
    // The saved backgrounds belong to the old picture, so they are put back before the new map
    // replaces it.
    RestoreAllObjectBackgrounds();
    // If the load fails, no map counts as loaded, and CheckScenarioReady then refuses to go on to
    // the map screen.
    gCurrentMap = -1;
    if (!LoadMap(gScenario.mapFile, true))
        Logf("RunScenarioSettingsDialog : map %.19s not loaded \n", gScenario.mapFile);
    // The occupancy is rebuilt for the new map before anything is drawn, and the grid comes before
    // the objects so that units and flags lie on top of it.
    RebuildOccupancyMap();
    DrawHexGridIfOn();
    DrawAllObjectsOnMap(1, 1);
}

} // namespace

// Brings up the surface on which system dialogs are visible and shows the system cursor for the
// duration. The cursor is hidden again only if this call was the one that revealed it, so a cursor
// already showing stays.
intptr_t RunEditorDialog(const DlgTemplate& tmpl, DlgProc proc, void* user) {
    FlipToGdiSurface();
    bool hidden = ShowSystemCursor();
    intptr_t result = RunDialog(tmpl, proc, user);
    if (hidden) HideSystemCursor();
    return result;
}

void RunScenarioSettingsDialog() {
    std::vector<DlgItem> items;
    std::vector<std::string> texts;
    BuildPropertiesItems(items, texts);
    const DlgTemplate tmpl{kPropertiesDialog, "Scenario", 630, 424, items.data(), items.size()};
    PropertiesState state;
    RunEditorDialog(tmpl, PropertiesDlgProc, &state);
    // The reload waits until the dialog is gone and is skipped when neither a scenario nor a map
    // was chosen. The redraw below is needed either way, since the dialog covered the screen.
    if (state.scenarioLoaded || state.mapChanged) ReloadScenarioMap();
    RedrawAll(true);
    // Drops the button state left by clicks in the dialog, so the screen below does not act on it.
    ClearMouseButtons();
}
