// The scenario selection screen: the scenario list with its description, the two players' flags, prestige
// percentages and controllers, and the start of the chosen scenario.
#include "screens/ScenarioScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "records/Replay.h"
#include "rules/Leader.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"
#include "screens/Start.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

// Drives one table of hotspots for two uses: choosing a scenario to play and, in
// kModeUserScenarios, choosing one for the editor. ScenarioScreenInit sets the defaults and builds
// the list; the row handlers then change the selection, the percentages and the controllers, and
// StartSelectedScenario turns these into a loaded scenario with its players. Handlers learn which
// row was hit from gActiveButton, so the order of the table is part of their logic. The list and
// the description scroll separately, each with a first position and a thumb row that have to be
// kept in step.
Hotspot gScenarioRows[kNumScenarioRows + 1];
// 1 for the computer, 0 for a human. This screen has buttons for players 0 and 1; it leaves the
// other two at the 0 of the reset.
uint8_t gSideController[4] = {0, 0, 0, 0};
// An index into gScenarioList, not a row on the screen; -1 for none. HasScenarioSelection is the
// test to use before indexing with it.
int16_t gSelectedScenario = -1;
int16_t gFirstScenarioRow = 0;
int16_t gDescriptionFirstLine = 0;
// Counted afresh by TextBar, and current only after it has run for the selected description.
int16_t gDescriptionLines = 0;
ShapeView gDescriptionView;

namespace {

constexpr int32_t kDescriptionBox = 169, kPrestigeBox0 = 170, kPrestigeBox1 = 171, kHelpBox = 172;
// Both pairs repeat the top and bottom of the track rows in the table, 268 to 405 and 75 to 204,
// and have to change with them.
constexpr int32_t kListTrackTop = 268, kListTrackBottom = 405, kTextTrackTop = 75, kTextTrackBottom = 204;
// Serves as the page size of both scroll bars. The list's bar uses it where ClampFirstRow uses
// kScenarioListRows, so the two values have to agree.
constexpr int32_t kVisibleLines = 8;
constexpr int16_t kPrestigePlate = 244; // button graphic under a percentage
constexpr int16_t kHelpNewGame = 156, kHelpLoadIntoEditor = 434;
constexpr uint8_t kSelectedColour = 109, kUserScenarioColour = 252, kHelpShadowColour = 15;
constexpr int32_t kTwoPlayers = 2, kAnyPlayers = 0;
constexpr size_t kDescriptionCopy = kScenarioDescriptionSize - 1;

// Drops the result, since a click handler returns nothing.
void StartClick() {
    StartSelectedScenario();
}

#define ROW(flags, l, t, r, b, shape, help, erase, click, right, hover)                                                \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, help, 0, erase, DrawScenarioRow, click, right, hover          \
    }
// Rows are 23 pixels high from 244 down: row 0 spans 244 to 267 and row 7 spans 405 to 428.
#define LIST_ROW(k, hover)                                                                                             \
    ROW(0x1805, 24, 244 + 23 * (k), 324, 267 + 23 * (k), 197, -1, EraseScenarioRow, SelectScenarioRow, nullptr, hover)

// Eight list rows come first, as their index is added to gFirstScenarioRow. Two groups of six
// follow, one for each player: flag, percentage up, percentage down, percentage, computer, human.
// Then come Cancel, Start and the two scroll bars. The last row spans the full 640 by 480 and has
// no help text, so resting on it clears the help box.
const Hotspot kRowsAtStart[kNumScenarioRows + 1] = {
    LIST_ROW(0, nullptr),
    LIST_ROW(1, ShowScenarioHelp),
    LIST_ROW(2, ShowScenarioHelp),
    LIST_ROW(3, ShowScenarioHelp),
    LIST_ROW(4, ShowScenarioHelp),
    LIST_ROW(5, ShowScenarioHelp),
    LIST_ROW(6, ShowScenarioHelp),
    LIST_ROW(7, ShowScenarioHelp),
    ROW(0x1800, 381, 263, 405, 287, -1, -1, EraseScenarioRow, nullptr, nullptr, ShowScenarioHelp),
    ROW(0x5005, 424, 246, 448, 259, 231, 312, EraseScenarioRow, RaisePrestigePercent, nullptr, ShowScenarioHelp),
    ROW(0x5005, 424, 281, 451, 294, 232, 313, EraseScenarioRow, LowerPrestigePercent, nullptr, ShowScenarioHelp),
    ROW(0x0805, 412, 260, 438, 280, -1, 314, EraseScenarioRow, nullptr, nullptr, ShowScenarioHelp),
    ROW(0x1005, 474, 259, 498, 283, 230, 315, EraseScenarioRow, ChooseSideController, nullptr, ShowScenarioHelp),
    ROW(0x1005, 504, 259, 528, 283, 229, 316, EraseScenarioRow, ChooseSideController, nullptr, ShowScenarioHelp),
    ROW(0x1800, 381, 316, 405, 340, -1, -1, EraseScenarioRow, nullptr, nullptr, ShowScenarioHelp),
    ROW(0x5005, 424, 298, 441, 311, 231, 312, EraseScenarioRow, RaisePrestigePercent, nullptr, ShowScenarioHelp),
    ROW(0x5005, 424, 334, 441, 347, 232, 313, EraseScenarioRow, LowerPrestigePercent, nullptr, ShowScenarioHelp),
    ROW(0x0805, 412, 311, 445, 326, -1, 314, EraseScenarioRow, nullptr, nullptr, ShowScenarioHelp),
    ROW(0x1005, 474, 311, 498, 335, 230, 315, EraseScenarioRow, ChooseSideController, nullptr, ShowScenarioHelp),
    ROW(0x1005, 504, 311, 528, 335, 229, 316, EraseScenarioRow, ChooseSideController, nullptr, ShowScenarioHelp),
    ROW(0x1005, 579, 394, 603, 418, 228, 104, EraseScenarioRow, CancelScenarioScreen, nullptr, ShowScenarioHelp),
    ROW(0x1005, 579, 431, 603, 455, 63, kHelpNewGame, EraseScenarioRow, StartClick, nullptr, ShowScenarioHelp),
    ROW(0x5005, 325, 244, 349, 268, 224, -1, EraseScenarioRow, ScrollScenarioListUp, nullptr, ShowScenarioHelp),
    ROW(0x5005, 325, 407, 349, 451, 225, -1, EraseScenarioRow, ScrollScenarioListDown, nullptr, ShowScenarioHelp),
    ROW(0x0205, 325, 268, 349, 292, 226, -1, EraseScenarioRow, nullptr, nullptr, DragScenarioScrollThumb),
    ROW(0x0001, 325, 268, 349, 405, -1, -1, EraseScenarioRow, ClickScenarioScrollTrack, ClickScenarioScrollTrack,
        DragScenarioScrollThumb),
    ROW(0x5005, 325, 51, 349, 75, 224, -1, EraseScenarioRow, ScrollScenarioTextUp, nullptr, ShowScenarioHelp),
    ROW(0x5005, 325, 205, 349, 229, 225, -1, EraseScenarioRow, ScrollScenarioTextDown, nullptr, ShowScenarioHelp),
    ROW(0x0205, 325, 75, 349, 99, 226, -1, EraseScenarioRow, nullptr, nullptr, DragScenarioTextThumb),
    ROW(0x0001, 325, 75, 349, 204, -1, -1, EraseScenarioRow, ClickScenarioTextTrack, ClickScenarioTextTrack,
        DragScenarioTextThumb),
    ROW(0x0020, 0, 0, 640, 480, -1, -1, nullptr, nullptr, nullptr, ShowScenarioHelp),
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef LIST_ROW
#undef ROW

void SetFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gScenarioRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

void Redraw(int32_t row) {
    DrawButton(gScenarioRows, row);
}

// The pointer leads into the list and is dead once FreeScenarioList or a rebuild has run.
const ScenarioListEntry* SelectedEntry() {
    return HasScenarioSelection() ? &gScenarioList[gSelectedScenario] : nullptr;
}

ScrollBar ListBar() {
    ScrollBar bar{kListThumbRow, kListTrackTop, kListTrackBottom, gNumScenarios, kVisibleLines, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

ScrollBar TextBar() {
    const ScenarioListEntry* e = SelectedEntry();
    // Recounts the lines on each call, because the selection may have changed. StepDescriptionLine
    // reads the count, so a handler has to make the bar before it steps.
    gDescriptionLines =
        static_cast<int16_t>(e && e->description ? CountWrappedLines(e->description, &gDescriptionView) : 0);
    ScrollBar bar{kTextThumbRow, kTextTrackTop, kTextTrackBottom, gDescriptionLines, kVisibleLines, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

// Moves a thumb row to the top of its track.
void ThumbToTop(int32_t row, int32_t top) {
    Hotspot& h = gScenarioRows[row];
    // The bottom has to be worked out while the old top still stands: a thumb at 300 to 324 moved
    // to 268 ends at 292. With the top set first it would be stretched to 324.
    h.bottom = static_cast<int16_t>(top + (h.bottom - h.top));
    h.top = static_cast<int16_t>(top);
}

// A list that was (re)built: nothing chosen, the list from its first entry.
void StartListAfresh() {
    // The description's position is left alone here: SelectScenarioRow rewinds it at the next
    // choice, which always differs from -1.
    gSelectedScenario = -1;
    gFirstScenarioRow = 0;
    ThumbToTop(kListThumbRow, kListTrackTop);
}

void ClampFirstRow() {
    int32_t last = std::max(0, gNumScenarios - kScenarioListRows);
    gFirstScenarioRow = static_cast<int16_t>(std::clamp<int32_t>(gFirstScenarioRow, 0, last));
}

void RebuildListForMode() {
    // Asks the mode again, so the list rebuilt after a failed load has the same choice of
    // scenarios as the one on entry.
    BuildScenarioList(gGameMode == kModeUserScenarios ? kAnyPlayers : kTwoPlayers);
}

} // namespace

void ResetScenarioScreen() {
    std::memcpy(gScenarioRows, kRowsAtStart, sizeof gScenarioRows);
    std::memset(gSideController, 0, sizeof gSideController);
    gSelectedScenario = -1;
    gFirstScenarioRow = 0;
    gDescriptionFirstLine = 0;
    gDescriptionLines = 0;
    gDescriptionView = ShapeView{};
}

namespace {
// The rows hold their first contents before the screen is first entered.
const bool gScenarioRowsReady = (ResetScenarioScreen(), true);
} // namespace

bool HasScenarioSelection() {
    // The upper bound counts too: an index that lies past the end of the present list is treated
    // as no selection.
    return gSelectedScenario >= 0 && gSelectedScenario < gNumScenarios;
}

void ScenarioScreenInit() {
    gNetworkGame = 0;
    SetHotspotList(gScenarioRows);
    const TextBox& box = gTextBoxes[kDescriptionBox];
    InitScreenView(&gDescriptionView, box.left, box.top, box.right, box.bottom);
    // Coming back from the wait or the line editor keeps the player's choices. The hotspots and
    // the description's view are set above this line because they are needed in either case.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    SetDefaultSides();
    for (int32_t& percent : gPrestigePercent)
        percent = 100;
    bool editor = gGameMode == kModeUserScenarios;
    // One row serves both uses of the screen; its help text is all that changes here.
    gScenarioRows[kScenarioStartRow].text = editor ? kHelpLoadIntoEditor : kHelpNewGame;
    BuildScenarioList(editor ? kAnyPlayers : kTwoPlayers);
    StartListAfresh();
}

void DrawScenarioScreen() {
    // The flag is cleared further down, after the background was really drawn, so a picture that
    // can't be drawn is tried again on the next call.
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeScenario], 0, 0, 0)) return;
    DrawButtons(gScenarioRows);
    gRedrawBackground = 0;
    UpdateScenarioHighlight();
    ShowScenarioDescription();
    // The flag rows are no pictures of their own: a full redraw brings the chosen sides' flags back.
    if (HasScenarioSelection()) ShowSideFlags();
}

bool StartSelectedScenario() {
    const ScenarioListEntry* entry = SelectedEntry();
    // The name is joined to a folder below, so anything but a plain file name is turned away
    // first.
    if (!entry || !entry->file || !IsPlainFileName(entry->file, kPathSize)) return false;
    char path[kPathSize];
    if (entry->userFolder)
        MakeUserScenarioPath(entry->file, path);
    else
        MakeScenarioPath(entry->file, path);
    if (gEditorMode) {
        // The editor takes the scenario's description, or none: never the one of the scenario before.
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        if (entry->description)
            std::memcpy(gScenarioDescription, entry->description, strnlen(entry->description, kDescriptionCopy));
    }
    // The players are needed after the list is gone.
    ScenarioPlayer players[4];
    // Copied together with the path above, because entry points into the list that the next call
    // frees.
    std::memcpy(players, entry->players, sizeof players);
    FreeScenarioList();

    if (!LoadScenario(path, false, true)) {
        // The player is told which scenario and why ("map ... not found"), and the list is there again.
        char name[kPathSize];
        GetFileNamePart(path, name);
        const std::string why = std::string(name) + " could not be loaded:\n" + GetScenarioLoadError() + ".";
        PlatMessageBox(why.c_str(), "Scenario", MB_OK);
        // The list was freed before loading, so it has to be built anew for the screen to go on.
        // The earlier selection is dropped, as its index need not mean the same entry.
        RebuildListForMode();
        StartListAfresh();
        RedrawAll(true);
        return false;
    }
    // Done after the load has succeeded, so a failed one leaves the prestige and dossiers of
    // before as they were.
    std::memset(gPrestige, 0, sizeof gPrestige);
    for (DossierRecord& d : gDossier)
        d = DossierRecord{};
    StartScenarioMusic();

    // Counts the human players to settle gLocalPlayer. With a computer as player 0 and a human as
    // player 1 it becomes 1; with both human it becomes 0 and then -1.
    int32_t humans = 0;
    for (int32_t p = 0; p < 4; ++p) {
        const ScenarioPlayer& sp = players[p];
        // A player whose first country is 0 takes no part: the slot is marked out of the game and
        // none of the set-up below touches it.
        if (sp.countries[0] == 0) {
            gPlayerState[p].inGame = 0;
            continue;
        }
        InitPlayerState(p, sp.side, sp.stance);
        gPlayerState[p].computer = gSideController[p];
        // The computer's players get no name in the dossier and have no say in who the local
        // player is.
        if (gPlayerState[p].computer) continue;
        const char* name = GetLeaderName(gScenario.players[p].countries[0]);
        std::memset(gDossier[p].name, 0, sizeof gDossier[p].name);
        if (name) std::memcpy(gDossier[p].name, name, strnlen(name, kDossierNameSize - 1));
        // The first human is the local player; with a second one the game is played at one seat.
        gLocalPlayer = static_cast<int8_t>(humans == 0 ? p : -1);
        ++humans;
    }
    // The editor goes on to the scenario's settings; otherwise play begins at once.
    if (gEditorMode)
        SetGameMode(kModeScenarioSettings, true);
    else
        StartGame(1);
    NewReplay();
    return true;
}

void CancelScenarioScreen() {
    FreeScenarioList();
    SetGameMode(gEditorMode ? kModeScenarioSettings : kModeStart, true);
}

void EraseScenarioRow(int32_t row) {
    if (row < 0 || row >= kNumScenarioRows) return;
    const Hotspot& h = gScenarioRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, 0, &gInterfaceShapes[kShapeScenario]);
}

void DrawScenarioRow(int32_t row) {
    if (row < 0 || row > kPrestigeRow1) return;
    const Hotspot& h = gScenarioRows[row];
    if (row == kFlagRow0 || row == kFlagRow1) {
        // The table starts the flag rows at -1, so nothing is drawn until ShowSideFlags has put in
        // a flag.
        if (h.shape < 0) return;
        // The background is restored first, so nothing of the flag drawn before shows around the
        // new one.
        EraseScenarioRow(row);
        DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], h.shape, h.left, h.top);
        return;
    }
    if (row == kPrestigeRow0 || row == kPrestigeRow1) {
        int16_t frame = kPrestigePlate;
        if (const ShapeTable* plate = GetButtonShape(&frame)) {
            // The plate shows no press: it only displays the value.
            int32_t offset = (h.flags & kHotDisabled) ? gButtonDisabledOffset : gButtonNormalOffset;
            DrawShape(&gMainView, plate, frame + offset, h.left, h.top);
        }
        const TextBox& box = gTextBoxes[row == kPrestigeRow0 ? kPrestigeBox0 : kPrestigeBox1];
        DrawTextF(box.left, box.top, &gMainView, "%d", gPrestigePercent[row == kPrestigeRow0 ? 0 : 1]);
        return;
    }
    // Buttons between the list and the percentages come through here too and have no text of their
    // own to draw.
    if (row >= kScenarioListRows) return;
    int32_t entry = gFirstScenarioRow + row;
    if (entry < 0 || entry >= gNumScenarios || !gScenarioList[entry].title) return;
    // The selection's colour wins over the one for user scenarios, so a chosen user scenario looks
    // like any other chosen one.
    uint8_t colour = entry == gSelectedScenario        ? kSelectedColour
                     : gScenarioList[entry].userFolder ? kUserScenarioColour
                                                       : kDefaultTextColour;
    SetFontColor(colour);
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawTextF(44, 8, &view, "%s", gScenarioList[entry].title);
    SetFontColor(kDefaultTextColour);
}

void SelectScenarioRow() {
    int16_t chosen = static_cast<int16_t>(gFirstScenarioRow + gActiveButton);
    // Clicking the chosen scenario again leaves its description where it was scrolled to.
    if (chosen != gSelectedScenario) {
        // A new description is read from its beginning.
        gDescriptionFirstLine = 0;
        ThumbToTop(kTextThumbRow, kTextTrackTop);
        Redraw(kTextThumbRow);
    }
    // Has to be set before the three calls below, each of which reads it.
    gSelectedScenario = chosen;
    ShowScenarioDescription();
    UpdateScenarioHighlight();
    ShowSideFlags();
}

void UpdateScenarioHighlight() {
    for (int32_t row = 0; row < kScenarioListRows; ++row) {
        // With entry 10 chosen and entry 6 in the first row, row 4 is marked. Once the list starts
        // at 11 the difference is -1 and no row is. The rows are redrawn whether marked or not, so
        // the scrolling handlers use this function to show the moved list.
        SetFlag(row, kHotSelected, HasScenarioSelection() && gSelectedScenario - gFirstScenarioRow == row);
        Redraw(row);
    }
}

void ShowSideFlags() {
    const ScenarioListEntry* e = SelectedEntry();
    if (!e) return;
    const int32_t rows[2] = {kFlagRow0, kFlagRow1};
    for (int32_t p = 0; p < 2; ++p) {
        uint8_t country = e->players[p].countries[0];
        // Countries are numbered from 1 and flag frames from 0, so country 5 shows frame 4. 0
        // stands for no country and must not be turned into frame -1.
        if (country != 0) gScenarioRows[rows[p]].shape = static_cast<int16_t>(country - 1);
        Redraw(rows[p]);
    }
}

void RaisePrestigePercent() {
    // The function serves both up buttons; the row that was hit tells whose percentage changes,
    // and the result is held at the maximum.
    int32_t player = gActiveButton == kPrestigeUpRow0 ? 0 : 1;
    gPrestigePercent[player] = std::min(gPrestigePercent[player] + kPrestigePercentStep, kMaxPrestigePercent);
    Redraw(player == 0 ? kPrestigeRow0 : kPrestigeRow1);
}

void LowerPrestigePercent() {
    int32_t player = gActiveButton == kPrestigeDownRow0 ? 0 : 1;
    gPrestigePercent[player] = std::max(gPrestigePercent[player] - kPrestigePercentStep, kMinPrestigePercent);
    Redraw(player == 0 ? kPrestigeRow0 : kPrestigeRow1);
}

// Makes the two buttons of a player exclude each other: the one clicked is pressed, its partner is
// released, and both are redrawn. A call with any other row active changes nothing.
void ChooseSideController() {
    int32_t row = gActiveButton, partner, player;
    uint8_t computer;
    switch (row) {
    case kComputerRow0:
        player = 0, computer = 1, partner = kHumanRow0;
        break;
    case kHumanRow0:
        player = 0, computer = 0, partner = kComputerRow0;
        break;
    case kComputerRow1:
        player = 1, computer = 1, partner = kHumanRow1;
        break;
    case kHumanRow1:
        player = 1, computer = 0, partner = kComputerRow1;
        break;
    default:
        return;
    }
    gSideController[player] = computer;
    SetFlag(row, kHotPressed, true);
    SetFlag(partner, kHotPressed, false);
    Redraw(row);
    Redraw(partner);
}

void SetDefaultSides() {
    gSideController[0] = 0;
    SetFlag(kHumanRow0, kHotPressed, true);
    SetFlag(kComputerRow0, kHotPressed, false);
    // A play-by-mail game has humans on both sides and its four controller buttons are disabled.
    // Otherwise player 0 is human, player 1 is the computer, and both can be changed.
    bool mail = gEmailGame != 0;
    gSideController[1] = mail ? 0 : 1;
    SetFlag(kHumanRow1, kHotPressed, mail);
    SetFlag(kComputerRow1, kHotPressed, !mail);
    for (int32_t row : {kComputerRow0, kHumanRow0, kComputerRow1, kHumanRow1})
        EnableButtonInTable(gScenarioRows, row, !mail);
}

void ShowScenarioDescription() {
    // Clears the old text first; with no scenario chosen, or one without a description, the box
    // just stays empty.
    RedrawBoxBackground(kDescriptionBox);
    const ScenarioListEntry* e = SelectedEntry();
    if (e && e->description)
        DrawWrappedText(gDescriptionFirstLine, gFontColorTable, e->description, &gDescriptionView, false);
}

// ---- List scrolling ----

void ScrollScenarioListUp() {
    gFirstScenarioRow = static_cast<int16_t>(std::max(0, gFirstScenarioRow - 1));
    ScrollBar bar = ListBar();
    SetScrollThumbFromRow(&bar, gFirstScenarioRow);
    UpdateScenarioHighlight();
}

void ScrollScenarioListDown() {
    // Steps first and clamps after: with 20 scenarios the last position is 12, so a step from
    // there to 13 is brought back.
    gFirstScenarioRow = static_cast<int16_t>(gFirstScenarioRow + 1);
    ClampFirstRow();
    ScrollBar bar = ListBar();
    SetScrollThumbFromRow(&bar, gFirstScenarioRow);
    UpdateScenarioHighlight();
}

void ClickScenarioScrollTrack() {
    ScrollBar bar = ListBar();
    gFirstScenarioRow = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    ClampFirstRow();
    // The thumb has a new place but UpdateScenarioHighlight redraws the list rows only, so it is
    // redrawn by itself.
    Redraw(kListThumbRow);
    UpdateScenarioHighlight();
}

void DragScenarioScrollThumb() {
    ScrollBar bar = ListBar();
    int32_t first = DragScrollThumb(&bar);
    // A negative result brings no new position, so nothing is moved or redrawn.
    if (first < 0) return;
    gFirstScenarioRow = static_cast<int16_t>(first);
    ClampFirstRow();
    Redraw(kListThumbRow);
    UpdateScenarioHighlight();
}

// ---- Description scrolling (only with a scenario chosen) ----

void StepDescriptionLine(ScrollBar* bar, int32_t step) {
    const int32_t last = std::max(0, gDescriptionLines - kVisibleLines);
    const int32_t first = gDescriptionFirstLine + step;
    gDescriptionFirstLine = static_cast<int16_t>(step < 0 ? std::max(0, first) : std::min(first, last));
    SetScrollThumbFromRow(bar, gDescriptionFirstLine);
}

void ScrollScenarioTextUp() {
    // Without a selection there is no text to count or scroll, so the bar is not even made.
    if (!HasScenarioSelection()) return;
    ScrollBar bar = TextBar();
    StepDescriptionLine(&bar, -1);
    ShowScenarioDescription();
}

void ScrollScenarioTextDown() {
    if (!HasScenarioSelection()) return;
    ScrollBar bar = TextBar();
    StepDescriptionLine(&bar, 1);
    ShowScenarioDescription();
}

void ClickScenarioTextTrack() {
    if (!HasScenarioSelection()) return;
    ScrollBar bar = TextBar();
    gDescriptionFirstLine = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
    ShowScenarioDescription();
}

void DragScenarioTextThumb() {
    if (!HasScenarioSelection()) return;
    ScrollBar bar = TextBar();
    int32_t first = DragScrollThumb(&bar);
    if (first < 0) return;
    gDescriptionFirstLine = static_cast<int16_t>(first);
    ShowScenarioDescription();
}

void ShowScenarioHelp() {
    ShowListScreenHelp(kHelpBox);
}

// Reads the current hotspot list and not this screen's own table, and takes the box from the
// caller, so it isn't tied to the scenario screen.
void ShowListScreenHelp(int32_t box) {
    int32_t row = gActiveButton;
    // gLitButton holds the row whose help was shown last: while the pointer rests on it the box
    // isn't printed again. The range test protects the index into gHotspotList.
    if (row == gLitButton || row < 0 || row >= gNumHotspots || !gHotspotList) return;
    int16_t help = gHotspotList[row].text;
    // A row without help, marked by a negative number, wipes the box so that the text of the row
    // before does not linger.
    if (help >= 0)
        PrintInBox(box, kHelpShadowColour, kDefaultTextColour, "%s", GetText(kTextGui, help));
    else
        RedrawBoxBackground(box);
    gLitButton = static_cast<int16_t>(row);
}
