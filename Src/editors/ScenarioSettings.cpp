// The scenario editor's settings screen: its 88 rows, the date, turn and weather fields, the players and their
// countries, the title and the description.
#include "editors/ScenarioSettings.h"

#include "editors/ScenarioEditor.h"
#include "editors/EditorRows.h"
#include "editors/Editors.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Weather.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

// The nation numbers behind the flag buttons, in screen order, seven to a row. The numbers start
// at 1 while flag pictures and help texts start at 0: the first button stands for nation 4 and
// uses picture 3 and text 3.
const uint8_t kFlagCountries[14] = {4, 6, 7, 8, 11, 13, 25, 15, 16, 26, 18, 23, 10, 20};
int16_t gSettingsFirstLine = 0;
// The slot that the next flag click fills: SelectCountrySlot sets the pair and AssignCountry uses
// it.
int16_t gSettingsPlayer = 0, gSettingsSlot = 0;
uint8_t gCountryPageShown = 0;

namespace {

constexpr int32_t kBackgroundFrame = 2, kCountryPageFrame = 3;
// The page's corner, equal to the left and top of the kSetRowCountryPage row. EraseSettingsRow
// relies on the two agreeing.
constexpr int32_t kPageLeft = 272, kPageTop = 199;
// Seven label boxes from 195 pair with seven texts from 236, so the last is box 201 with text 242,
// the description's label. DrawSettingsRow repaints that one separately.
constexpr int32_t kHelpBox = 194, kPageHelpBox = 202, kFirstLabelBox = 195, kFirstLabelText = 236;
constexpr int32_t kTextNoMap = 350, kTextNoTitle = 351, kTextDescriptionLabel = 242;
constexpr uint8_t kShadowColour = 15, kTextColour = 227;
// These match the track row built in ResetSettings; the thumb travels between them.
constexpr int32_t kTrackTop = 85, kTrackBottom = 230;

// The extra entry holds the end marker that closes the list.
Hotspot gSettingsRows[kNumSettingsRows + 1];
int32_t gHelpRow = -1; // the row whose help text is shown
ShapeView gDescriptionView;

void ClickRow();
void RightClickRow();
void HoverRow();

// Every row starts with the same handlers, which find out from gActiveButton which row is meant.
// Only the country slots ask for the right-click handler.
Hotspot MakeRow(uint16_t flags, int32_t l, int32_t t, int32_t r, int32_t b, int16_t shape, int16_t help,
                bool rightClick = false) {
    return ScreenRow(flags, l, t, r, b, shape, help, EraseSettingsRow, DrawSettingsRow, ClickRow,
                     rightClick ? RightClickRow : nullptr, HoverRow);
}

void SetSelected(int32_t row, bool on) {
    Hotspot& h = gSettingsRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
}

void SetVisible(int32_t row, bool on) {
    Hotspot& h = gSettingsRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | kHotPicture) : (h.flags & ~kHotPicture));
}

void EnableRow(int32_t row, bool on) {
    EnableButtonInTable(gSettingsRows, row, on);
}

// SetPlayerRowsEnabled and AssignCountry change row states through here. The test keeps the rows
// from being painted over another screen while a different list is active.
void DrawRows() {
    if (gHotspotList == gSettingsRows) DrawButtons(gSettingsRows);
}

// Built anew for each use because the number of wrapped lines follows the text. The wrapping is
// measured in gDescriptionView, so EnterScenarioSettings must have set that view up first.
ScrollBar DescriptionBar() {
    int32_t lines = CountWrappedLines(gScenarioDescription, &gDescriptionView);
    ScrollBar bar{kSetRowTextThumb, kTrackTop, kTrackBottom, lines, kDescriptionLines, 1, 0, 0};
    ComputeScrollStep(&bar);
    return bar;
}

// Repaints the background under the box before the text, since otherwise old letters would remain.
// The text is a parameter because during editing it comes from the editor, not from
// gScenarioDescription.
void DrawDescription(bool cursor, const char* text) {
    const Hotspot& h = gSettingsRows[kSetRowDescription];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, kBackgroundFrame, &gInterfaceShapes[kShapeEditScen]);
    if (cursor)
        DrawWrappedEditText(gSettingsFirstLine, gFontColorTable, text, &gDescriptionView);
    else
        DrawWrappedText(gSettingsFirstLine, gFontColorTable, text, &gDescriptionView, false);
    AddDirtyRect(h.left, h.top, h.right, h.bottom);
}

// The field being edited: its row's background again with the editor's text and cursor.
int32_t gEditedRow = -1;
// The line editor calls this to show its text. It gets no row, so whoever starts an edit must set
// gEditedRow first and put it back to -1 afterwards.
void DrawEditedField(const char* text) {
    if (gEditedRow < 0) return;
    if (gEditedRow == kSetRowDescription) {
        DrawDescription(true, text);
        int32_t lines = CountWrappedLines(text, &gDescriptionView);
        if (lines > gSettingsFirstLine + kDescriptionLines) {
            ++gSettingsFirstLine;
            ScrollBar bar = DescriptionBar();
            SetScrollThumbFromRow(&bar, gSettingsFirstLine);
        }
        return;
    }
    const Hotspot& h = gSettingsRows[gEditedRow];
    EraseSettingsRow(gEditedRow);
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawWrappedEditText(0, gFontColorTable, text, &view);
    AddDirtyRect(h.left, h.top, h.right, h.bottom);
}

// The row is set before the editor starts, since the drawing callback depends on it, and reset
// before the redraw, which then shows the row in its normal state. The caller stores the result
// from out.
void EditNumber(int32_t row, int32_t value, int32_t low, int32_t high, int32_t& out) {
    gEditedRow = row;
    out = EditNumberField(value, low, high, DrawEditedField);
    gEditedRow = -1;
    RedrawButton(row);
}

void EditTitle() {
    gEditedRow = kSetRowTitle;
    EditTextField(kMaxSettingsTitle, false, "", DrawEditedField);
    gEditedRow = -1;
    // The typed line is cleaned before it becomes the title, and the redraw below shows the stored
    // form.
    const std::string text = CleanScenarioText(gLineBuffer, kMaxSettingsTitle);
    SetScenarioTitle(text);
    RedrawButton(kSetRowTitle);
}

// This screen has one turn limit for all victory levels and shows the one at index 2. Limits that
// differ are levelled by a change here: 10, 15 and 20 stepped up once all become 21.
void SetTurnLimit(int32_t v) {
    for (uint8_t& t : gScenario.turnLimits)
        t = static_cast<uint8_t>(v);
}

void ClickNumberRow(int32_t row) {
    int32_t v = 0;
    switch (row) {
    case kSetRowMonth:
        EditNumber(row, gScenario.month, 1, 12, v);
        gScenario.month = static_cast<int16_t>(v);
        break;
    case kSetRowDay:
        // The highest day follows the scenario's current month and year, so April stops at 30.
        EditNumber(row, gScenario.day, 1, DaysInMonth(gScenario.month, gScenario.year), v);
        gScenario.day = static_cast<int16_t>(v);
        break;
    case kSetRowYear:
        EditNumber(row, gScenario.year, kFirstYear, kLastYear, v);
        gScenario.year = static_cast<int16_t>(v);
        break;
    case kSetRowTurns:
        EditNumber(row, gScenario.turnLimits[2], 1, kMaxTurnLimit, v);
        SetTurnLimit(v);
        break;
    case kSetRowTurnsPerDay:
        EditNumber(row, gScenario.turnsPerDay, 1, 3, v);
        gScenario.turnsPerDay = static_cast<uint8_t>(v);
        break;
    default:
        return;
    }
    RedrawButton(row);
}

void ScrollDescription(int32_t first) {
    int32_t lines = CountWrappedLines(gScenarioDescription, &gDescriptionView);
    // Callers may pass a line outside the text: the up arrow at the top asks for -1 and gets 0.
    // When the text is shorter than the box, the inner maximum makes 0 the only allowed line.
    gSettingsFirstLine = static_cast<int16_t>(std::clamp(first, 0, std::max(0, lines - kDescriptionLines)));
    ScrollBar bar = DescriptionBar();
    SetScrollThumbFromRow(&bar, gSettingsFirstLine);
    DrawDescription(false, gScenarioDescription);
}

// One of a pair of rows chosen, the other not.
void ChoosePair(int32_t chosen, int32_t other) {
    SetSelected(chosen, true);
    SetSelected(other, false);
    RedrawButton(chosen);
    RedrawButton(other);
}

// Row 1 of a player stands for side 0 and row 2 for side 1. The record is changed first, then the
// pair of buttons follows it.
void SetSide(int32_t p, int32_t side) {
    gScenario.players[p].side = static_cast<uint8_t>(side);
    ChoosePair(PlayerRow(p, side == 1 ? 2 : 1), PlayerRow(p, side == 1 ? 1 : 2));
}

// The order is the reverse of the side buttons: row 8 stands for stance 1 and row 9 for stance 0.
void SetStance(int32_t p, int32_t stance) {
    gScenario.players[p].stance = static_cast<uint8_t>(stance);
    ChoosePair(PlayerRow(p, stance == 1 ? 8 : 9), PlayerRow(p, stance == 1 ? 9 : 8));
}

// A click on a player's number makes that player the last one in the game. Index 2 gives three
// players; index 0 is ignored, so a click cannot reduce the game to one.
void SetPlayerCount(int32_t p) {
    if (p < 1) return;
    SetPlayerRowsEnabled(p + 1);
    RedrawAll(true);
}

void SetGround(int32_t g) {
    gScenario.groundCondition = static_cast<uint8_t>(g);
    ChoosePair(g == 0 ? kSetRowDryGround : kSetRowFrozenGround, g == 0 ? kSetRowFrozenGround : kSetRowDryGround);
}

void SetWeather(int32_t w) {
    gScenario.weather = static_cast<uint8_t>(w);
    // All four buttons are visited, so the previous choice is released without having to know
    // which it was.
    for (int32_t i = 0; i < 4; ++i) {
        SetSelected(kSetRowWeather + i, i == w);
        RedrawButton(kSetRowWeather + i);
    }
}

void OpenScenarioToLoad() {
    if (!ConfirmScenarioDiscard("Load another scenario")) return;
    SetGameMode(kModeUserScenarios, true);
}

void LeaveEditor() {
    if (!ConfirmScenarioDiscard("Leave the scenario editor")) return;
    // Cleared only after the question has been answered, so staying on the screen keeps the editor
    // mode on.
    gEditorMode = 0;
    SetGameMode(kModeStart, true);
}

void ClickRow() {
    int32_t row = gActiveButton;
    if (row < 0 || row >= kNumSettingsRows) return;
    if (row >= kSetRowPlayers && row < kSetRowPlayers + 40) {
        // Each player has ten consecutive rows: the number, two sides, five country slots and two
        // stances. Offset 27 is player 2, row 7, that player's last country slot.
        int32_t p = (row - kSetRowPlayers) / 10, k = (row - kSetRowPlayers) % 10;
        if (k == 0)
            SetPlayerCount(p);
        else if (k <= 2)
            SetSide(p, k - 1);
        else if (k <= 7)
            SelectCountrySlot();
        else
            SetStance(p, k == 8 ? 1 : 0);
        return;
    }
    if (row >= kSetRowFlags && row < kSetRowFlags + 14) {
        AssignCountry();
        return;
    }
    switch (row) {
    case kSetRowTitle:
        EditTitle();
        break;
    case kSetRowMonth:
    case kSetRowDay:
    case kSetRowYear:
    case kSetRowTurns:
    case kSetRowTurnsPerDay:
        ClickNumberRow(row);
        break;
    case kSetRowMonthUp:
        StepMonth(1);
        break;
    case kSetRowMonthDown:
        StepMonth(-1);
        break;
    case kSetRowDayUp:
        StepDay(1);
        break;
    case kSetRowDayDown:
        StepDay(-1);
        break;
    case kSetRowYearUp:
        StepYear(1);
        break;
    case kSetRowYearDown:
        StepYear(-1);
        break;
    case kSetRowTurnsUp:
        StepTurnLimit(1);
        break;
    case kSetRowTurnsDown:
        StepTurnLimit(-1);
        break;
    case kSetRowPerDayUp:
        StepTurnsPerDay(1);
        break;
    case kSetRowPerDayDown:
        StepTurnsPerDay(-1);
        break;
    case kSetRowDryGround:
        SetGround(0);
        break;
    case kSetRowFrozenGround:
        SetGround(1);
        break;
    case kSetRowWeather:
    case kSetRowWeather + 1:
    case kSetRowWeather + 2:
    case kSetRowWeather + 3:
        SetWeather(row - kSetRowWeather);
        break;
    case kSetRowDescription:
        EditScenarioDescription();
        break;
    case kSetRowTextUp:
        ScrollDescription(gSettingsFirstLine - 1);
        break;
    case kSetRowTextDown:
        ScrollDescription(gSettingsFirstLine + 1);
        break;
    case kSetRowTextThumb:
    case kSetRowTextTrack: {
        ScrollBar bar = DescriptionBar();
        // The mouse position gives the first line; ScrollDescription then limits it, places the
        // thumb to match and redraws the text.
        gSettingsFirstLine = static_cast<int16_t>(SetScrollThumbFromMouse(&bar));
        ScrollDescription(gSettingsFirstLine);
        break;
    }
    case kSetRowMapList:
        SetGameMode(kModeLoadMap, true);
        break;
    case kSetRowLoad:
        OpenScenarioToLoad();
        break;
    case kSetRowLeave:
        LeaveEditor();
        break;
    case kSetRowContinue:
        if (CheckScenarioReady()) SetGameMode(kModeScenarioEditorMap, true);
        break;
    case kSetRowClosePage:
        ShowDescriptionPage();
        RedrawAll(true);
        break;
    default:
        break;
    }
}

// A right click on a country slot clears it; the slot's own player loses the country.
void RightClickRow() {
    int32_t row = gActiveButton;
    int32_t k = (row - kSetRowPlayers) % 10;
    // The remainder above is computed for any row, even one before the players' block. This test
    // rejects such rows before the player index is used.
    if (row < kSetRowPlayers || row >= kSetRowPlayers + 40 || k < 3 || k > 7) return;
    int32_t p = (row - kSetRowPlayers) / 10;
    uint8_t& slot = gScenario.players[p].countries[k - 3];
    // The slot is emptied afterwards because its number is needed to find the units and hexes. For
    // an empty slot the call returns at once.
    RemoveCountryFromPlayer(p, slot);
    slot = 0;
    RedrawAll(true);
}

void HoverRow() {
    int32_t row = gActiveButton;
    // Dragging is handled ahead of the help text because it goes on while the mouse stays on one
    // row, where the test further down would return early. A negative result means there is no new
    // line to show.
    if (row == kSetRowTextThumb || row == kSetRowTextTrack) {
        ScrollBar bar = DescriptionBar();
        int32_t first = DragScrollThumb(&bar);
        if (first >= 0) {
            gSettingsFirstLine = static_cast<int16_t>(first);
            DrawDescription(false, gScenarioDescription);
        }
    }
    // Help is repainted only when the row changes. The old text is erased before the new row is
    // examined, so moving to a row without help leaves the box empty.
    if (row == gHelpRow) return;
    gHelpRow = row;
    RedrawBoxBackground(kHelpBox);
    if (gCountryPageShown) RedrawBoxBackground(kPageHelpBox);
    if (row < 0 || row >= kNumSettingsRows) return;
    const Hotspot& h = gSettingsRows[row];
    if (h.text < 0 || (h.flags & kHotNoHover)) return;
    // The country page has its own help box, used for its flags and close button; other rows write
    // to the screen's general one.
    PrintInBox(row >= kSetRowFlags && row <= kSetRowClosePage ? kPageHelpBox : kHelpBox, kShadowColour, kTextColour,
               "%s", GetText(kTextGui, h.text));
}

} // namespace

// Fills the whole row table and puts the screen's state back to its start. It runs once during
// static initialisation and can be called again, since nothing here depends on earlier contents.
void ResetSettings() {
    Hotspot* r = gSettingsRows;
    r[kSetRowTitle] = MakeRow(0x1805, 32, 66, 249, 73, -1, 328);
    r[kSetRowMonth] = MakeRow(0x1805, 173, 111, 193, 118, -1, 329);
    r[kSetRowDay] = MakeRow(0x1805, 204, 111, 224, 118, -1, 330);
    r[kSetRowYear] = MakeRow(0x1805, 235, 111, 255, 118, -1, 331);
    r[kSetRowMonthUp] = MakeRow(0x5005, 172, 92, 196, 105, 231, 332);
    r[kSetRowMonthDown] = MakeRow(0x5005, 172, 124, 196, 137, 232, 333);
    r[kSetRowDayUp] = MakeRow(0x5005, 203, 92, 227, 105, 231, 334);
    r[kSetRowDayDown] = MakeRow(0x5005, 203, 124, 227, 137, 232, 335);
    r[kSetRowYearUp] = MakeRow(0x5005, 233, 92, 257, 105, 231, 336);
    r[kSetRowYearDown] = MakeRow(0x5005, 233, 124, 257, 137, 232, 337);
    r[kSetRowTurns] = MakeRow(0x1805, 173, 170, 193, 177, -1, 338);
    r[kSetRowTurnsUp] = MakeRow(0x5005, 172, 151, 196, 164, 231, 339);
    r[kSetRowTurnsDown] = MakeRow(0x5005, 172, 183, 196, 196, 232, 340);
    r[kSetRowTurnsPerDay] = MakeRow(0x1805, 173, 229, 193, 236, -1, 239);
    r[kSetRowPerDayUp] = MakeRow(0x5005, 172, 210, 196, 223, 231, 341);
    r[kSetRowPerDayDown] = MakeRow(0x5005, 172, 242, 196, 255, 232, 342);
    r[kSetRowDryGround] = MakeRow(0x1005, 68, 308, 100, 332, 270, 164);
    r[kSetRowFrozenGround] = MakeRow(0x1005, 175, 308, 207, 332, 271, 165);
    const int32_t weatherX[4] = {42, 96, 150, 204};
    const int16_t weatherShape[4] = {272, 273, 274, 271};
    for (int32_t i = 0; i < 4; ++i)
        r[kSetRowWeather + i] =
            MakeRow(0x1005, weatherX[i], 399, weatherX[i] + 32, 423, weatherShape[i], static_cast<int16_t>(179 + i));
    r[kSetRowDescription] = MakeRow(0x1805, 292, 70, 570, 251, -1, 132);
    r[kSetRowTextUp] = MakeRow(0x5005, 587, 60, 611, 84, 224, -1);
    r[kSetRowTextDown] = MakeRow(0x5005, 587, 231, 611, 255, 225, -1);
    r[kSetRowTextThumb] = MakeRow(0x1205, 587, 85, 611, 109, 226, -1);
    r[kSetRowTextTrack] = MakeRow(0x0001, 587, 85, 611, 230, -1, -1);
    // The first slot stands apart, 9 pixels before the other four, and has its own help text. It
    // is also the slot by which EnterScenarioSettings counts the players.
    const int32_t slotX[5][2] = {{384, 414}, {423, 453}, {453, 483}, {483, 513}, {513, 543}};
    for (int32_t p = 0; p < 4; ++p) {
        int32_t y = 333 + 25 * p;
        r[PlayerRow(p, 0)] = MakeRow(0x1005, 283, y, 303, y + 20, static_cast<int16_t>(280 + p), 343);
        r[PlayerRow(p, 1)] = MakeRow(0x1005, 323, y, 343, y + 20, 280, 344);
        r[PlayerRow(p, 2)] = MakeRow(0x1005, 349, y, 369, y + 20, 281, 345);
        for (int32_t i = 0; i < 5; ++i)
            r[PlayerRow(p, 3 + i)] = MakeRow(0x1805, slotX[i][0], y, slotX[i][1], y + 20, 288,
                                             static_cast<int16_t>(i == 0 ? 346 : 347), true);
        r[PlayerRow(p, 8)] = MakeRow(0x1005, 554, y, 574, y + 20, 285, 348);
        r[PlayerRow(p, 9)] = MakeRow(0x1005, 580, y, 600, y + 20, 286, 349);
    }
    r[kSetRowMapList] = MakeRow(0x1005, 476, 443, 500, 467, 67, 124);
    r[kSetRowLoad] = MakeRow(0x1005, 510, 443, 534, 467, 68, 114);
    r[kSetRowLeave] = MakeRow(0x1005, 544, 443, 568, 467, 44, 105);
    r[kSetRowContinue] = MakeRow(0x1005, 578, 443, 602, 467, 63, 439);
    r[kSetRowCountryPage] = MakeRow(0x1400, 272, 199, 611, 291, 263, -1);
    // The page's backing is only a picture. Without these handlers, a click or hover between the
    // flags has no action of its own.
    r[kSetRowCountryPage].click = nullptr;
    r[kSetRowCountryPage].hover = nullptr;
    for (int32_t i = 0; i < 14; ++i) {
        // Two rows of seven: index 9 is column 2 of the second row, at x 391, y 263.
        int32_t x = 319 + 36 * (i % 7), y = i < 7 ? 236 : 263;
        r[kSetRowFlags + i] = MakeRow(0x1C20, x, y, x + 30, y + 20, 287, static_cast<int16_t>(kFlagCountries[i] - 1));
    }
    r[kSetRowClosePage] = MakeRow(0x1420, 588, 204, 608, 224, 284, 104);
    // Covers the whole screen behind the other rows. It keeps the hover handler and has no help
    // text, so HoverRow erases the previous help when it becomes the active row.
    r[kSetRowBackdrop] = MakeRow(0x0020, 0, 0, 640, 480, -1, -1);
    r[kSetRowBackdrop].erase = nullptr;
    r[kSetRowBackdrop].click = nullptr;
    r[kNumSettingsRows] = Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    gSettingsFirstLine = 0;
    gSettingsPlayer = gSettingsSlot = 0;
    gCountryPageShown = 0;
    gHelpRow = -1;
    gEditedRow = -1;
    gEditorMode = 0;
}

namespace {
// The initialiser exists for its side effect: it fills the table before the program's main code
// runs.
[[maybe_unused]] const bool gRowsReady = (ResetSettings(), true);
}

Hotspot* GetSettingsRows() {
    return gSettingsRows;
}

void EnterScenarioSettings() {
    gEditorMode = 1;
    SetHotspotList(gSettingsRows);
    const Hotspot& d = gSettingsRows[kSetRowDescription];
    // The view is taken from the description row and set on every entry, even when the return
    // below skips the rest.
    InitScreenView(&gDescriptionView, d.left, d.top, d.right, d.bottom);
    // Coming back from a wait, a line edit or a question is not a new visit. Going on would scroll
    // the description to its top and close an open country page.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit || gPreviousMode == kModeYesNo) return;
    gSettingsFirstLine = 0;
    gHelpRow = -1;
    // The editor's players are all at this seat: none is the computer's.
    for (PlayerState& p : gPlayerState)
        p.computer = 0;
    gLocalPlayer = -1;
    // Coming from the start screen begins a new scenario. Marking it as saved comes last, so the
    // finished blank state is what a later discard question compares with.
    if (gPreviousMode == kModeStart) {
        ClearScenario();
        SetNewScenarioDefaults();
        gScenario.title = -1;
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        gScenarioLoadedFlag = 0;
        MarkScenarioSaved();
    } else if (gScenarioLoadedFlag) {
        // A scenario chosen to load is the one a leave without saving compares with.
        gScenarioLoadedFlag = 0;
        MarkScenarioSaved();
    }
    SetSelected(kSetRowDryGround, gScenario.groundCondition == 0);
    SetSelected(kSetRowFrozenGround, gScenario.groundCondition != 0);
    for (int32_t i = 0; i < 4; ++i)
        SetSelected(kSetRowWeather + i, gScenario.weather == i);
    // The player count is the number of players whose first country slot is filled: first slots of
    // 7, 13, 0 and 0 give two. The rows are then enabled from the first player on.
    int32_t players = 0;
    for (const ScenarioPlayer& p : gScenario.players)
        players += p.countries[0] != 0;
    SetPlayerRowsEnabled(players);
    // Sets the page rows before the full redraw at the end, which therefore shows their new state.
    ShowDescriptionPage();
    ScrollBar bar = DescriptionBar();
    SetScrollThumbFromRow(&bar, 0);
    RedrawAll(false);
}

void DrawScenarioSettings() {
    if (!gRedrawBackground) return;
    // If the picture cannot be drawn, the flag stays set and the next call tries again.
    if (!DrawShape(&gMainView, &gInterfaceShapes[kShapeEditScen], kBackgroundFrame, 0, 0)) return;
    gRedrawBackground = 0;
    DrawButtons(gSettingsRows);
    for (int32_t i = 0; i < 7; ++i)
        PrintInBox(kFirstLabelBox + i, kShadowColour, kTextColour, "%s", GetText(kTextGui, kFirstLabelText + i));
    // The country page occupies the description's area, so the text is left out while that page is
    // open.
    if (!gCountryPageShown) DrawDescription(false, gScenarioDescription);
}

// Restores what lies beneath a row. Rows up to the country page rest on the screen's background,
// while the flags and the close button rest on the page picture. The backdrop has nothing beneath
// it and is refused.
void EraseSettingsRow(int32_t row) {
    if (row < 0 || row >= kSetRowBackdrop) return;
    const Hotspot& h = gSettingsRows[row];
    if (row <= kSetRowCountryPage) {
        DrawPictureInRect(h.left, h.top, h.right, h.bottom, kBackgroundFrame, &gInterfaceShapes[kShapeEditScen]);
        return;
    }
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    // The view covers only the row, so the page picture is shifted by the row's distance from the
    // page corner. The first flag, at 319, 236, draws it at -47, -37.
    DrawShape(&view, &gInterfaceShapes[kShapeEditScen], kCountryPageFrame, kPageLeft - h.left, kPageTop - h.top);
}

// The fields show their values under a message box or list over the screen as well.
void DrawSettingsRow(int32_t row) {
    if (row < 0 || row >= kNumSettingsRows) return;
    const Hotspot& h = gSettingsRows[row];
    auto number = [&h](int32_t v) { DrawTextF(h.left, h.top, &gMainView, "%d", v); };
    auto flag = [&h](int32_t country) {
        // Nation 0 is an empty slot and draws nothing. Nations 1 to 26 use pictures 0 to 25.
        if (country >= 1 && country <= 26)
            DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], country - 1, h.left + 4, h.top + 3);
    };
    switch (row) {
    case kSetRowTitle:
        if (gScenario.title >= 0) DrawTextF(h.left, h.top, &gMainView, "%s", GetText(kTextScenario, gScenario.title));
        return;
    case kSetRowMonth:
        number(gScenario.month);
        return;
    case kSetRowDay:
        number(gScenario.day);
        return;
    case kSetRowYear:
        number(gScenario.year);
        return;
    case kSetRowTurns:
        number(gScenario.turnLimits[2]);
        return;
    case kSetRowTurnsPerDay:
        number(gScenario.turnsPerDay);
        return;
    case kSetRowDescription:
        if (!gCountryPageShown)
            PrintInBox(kFirstLabelBox + 6, kShadowColour, kTextColour, "%s", GetText(kTextGui, kTextDescriptionLabel));
        return;
    default:
        break;
    }
    if (row >= kSetRowPlayers && row < kSetRowPlayers + 40) {
        int32_t p = (row - kSetRowPlayers) / 10, k = (row - kSetRowPlayers) % 10;
        if (k >= 3 && k <= 7) flag(gScenario.players[p].countries[k - 3]);
    } else if (row >= kSetRowFlags && row < kSetRowFlags + 14 && gCountryPageShown) {
        flag(kFlagCountries[row - kSetRowFlags]);
    }
}

// Wraps within the year: a step up from 12 gives 1 and a step down from 1 gives 12, while the year
// field stays as it is.
void StepMonth(int32_t step) {
    int32_t m = gScenario.month + step;
    gScenario.month = static_cast<int16_t>(m > 12 ? 1 : m < 1 ? 12 : m);
    RedrawButton(kSetRowMonth);
}

void StepDay(int32_t step) {
    // The wrap point depends on the current month and year. In a month of 30 days, a step up from
    // 30 gives 1 and a step down from 1 gives 30.
    int32_t last = DaysInMonth(gScenario.month, gScenario.year);
    int32_t d = gScenario.day + step;
    gScenario.day = static_cast<int16_t>(d > last ? 1 : d < 1 ? last : d);
    RedrawButton(kSetRowDay);
}

// Unlike the other steppers, the year stops at its limits instead of wrapping.
void StepYear(int32_t step) {
    gScenario.year = static_cast<int16_t>(std::clamp(gScenario.year + step, kFirstYear, kLastYear));
    RedrawButton(kSetRowYear);
}

// Steps from the limit shown, at index 2, and writes the result to all levels. Past the maximum it
// returns to 1, and below 1 it goes to the maximum.
void StepTurnLimit(int32_t step) {
    int32_t t = gScenario.turnLimits[2] + step;
    SetTurnLimit(t > kMaxTurnLimit ? 1 : t < 1 ? kMaxTurnLimit : t);
    RedrawButton(kSetRowTurns);
}

void StepTurnsPerDay(int32_t step) {
    int32_t t = gScenario.turnsPerDay + step;
    gScenario.turnsPerDay = static_cast<uint8_t>(t > 3 ? 1 : t < 1 ? 3 : t);
    RedrawButton(kSetRowTurnsPerDay);
}

// The editor handles one entry at a time, so the loop joins them: when an entry ends normally, a
// line break is added and the editor opens again with the whole text. Quitting, cancelling or
// clicking elsewhere ends the loop after the text has been stored.
void EditScenarioDescription() {
    gEditedRow = kSetRowDescription;
    for (;;) {
        if (!EditTextField(kMaxDescriptionLength, false, gScenarioDescription, DrawEditedField)) break;
        // What the editor holds is the description; an emptied editor empties it.
        std::memset(gScenarioDescription, 0, sizeof gScenarioDescription);
        std::memcpy(gScenarioDescription, gLineBuffer, strnlen(gLineBuffer, kMaxDescriptionLength));
        if (LineEditorEndedByQuit() || gLineEdit.cancelled || gLineEdit.clicked) break;
        size_t n = std::strlen(gScenarioDescription);
        // The break is added only while at least one more byte below the limit remains for the
        // terminator. The rest of the buffer was zeroed above, so the text stays terminated.
        if (n < kMaxDescriptionLength - 1) gScenarioDescription[n] = '\n';
    }
    gEditedRow = -1;
    DrawDescription(false, gScenarioDescription);
    // The click that ended the edit is passed on last, when the edited row is reset and the text
    // redrawn, because its handler may change the screen.
    if (gLineEdit.clicked) DeliverDeferredClick();
}

void SelectCountrySlot() {
    int32_t row = gActiveButton;
    int32_t p = (row - kSetRowPlayers) / 10, k = (row - kSetRowPlayers) % 10;
    if (row < kSetRowPlayers || p >= 4 || k < 3 || k > 7) return;
    gSettingsPlayer = static_cast<int16_t>(p);
    gSettingsSlot = static_cast<int16_t>(k - 3);
    // The page is opened only when closed; choosing another slot while it is open just moves the
    // target of the next flag click.
    if (!gCountryPageShown) ShowCountryPage();
    for (int32_t i = 0; i < 5; ++i)
        SetSelected(PlayerRow(p, 3 + i), i == gSettingsSlot);
    RedrawAll(true);
}

void AssignCountry() {
    int32_t i = gActiveButton - kSetRowFlags;
    if (i < 0 || i >= 14 || gSettingsPlayer < 0 || gSettingsPlayer >= 4) return;
    uint8_t country = kFlagCountries[i];
    ScenarioPlayer& sp = gScenario.players[gSettingsPlayer];
    // A country may stand only once among a player's slots, so choosing one already there changes
    // nothing. The other players' slots are not looked at.
    for (uint8_t c : sp.countries)
        if (c == country) return;
    // The replaced country's units and hexes are removed while the slot still holds its number.
    RemoveCountryFromPlayer(gSettingsPlayer, sp.countries[gSettingsSlot]);
    sp.countries[gSettingsSlot] = country;
    DrawRows();
}

// Takes a country's traces off the scenario without touching the slot, which the callers set
// themselves. Units are searched in this player's list, while hexes are matched by nation over the
// whole map. Country 0, an empty slot, is ignored.
void RemoveCountryFromPlayer(int32_t player, int32_t country) {
    if (country <= 0 || player < 0 || player >= kNumPlayers) return;
    for (UnitSlot& u : gUnits[player])
        if (u.state != kUnitStateFree && u.nation == country) RemoveUnit(&u, false);
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row)
            if (HexNation(h.bits) == country) h.bits &= ~(kHexNationMask | kHexOwnerMask | kHexSupplyBits);
    // Units may have gone, so the record of which hexes are occupied is rebuilt.
    RebuildOccupancyMap();
}

// Puts the first count players in the game and the others out. Rows 1 to 9 of an absent player are
// disabled but the number in row 0 is not, so a click on it can bring the player back. Button
// selections are read from the scenario for absent players too.
void SetPlayerRowsEnabled(int32_t count) {
    count = std::clamp(count, 0, kNumPlayers);
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        bool on = p < count;
        gPlayerState[p].inGame = on ? 1 : 0;
        if (on) {
            gPlayerState[p].side = gScenario.players[p].side;
            gPlayerState[p].stance = gScenario.players[p].stance;
        }
        for (int32_t k = 1; k <= 9; ++k)
            EnableRow(PlayerRow(p, k), on);
        SetSelected(PlayerRow(p, 0), on);
        SetSelected(PlayerRow(p, 1), gScenario.players[p].side == 0);
        SetSelected(PlayerRow(p, 2), gScenario.players[p].side == 1);
        SetSelected(PlayerRow(p, 8), gScenario.players[p].stance == 1);
        SetSelected(PlayerRow(p, 9), gScenario.players[p].stance == 0);
    }
    DrawRows();
}

// The country page and the description share one area, so their rows are switched as two groups:
// picture, clicks and hover. Nothing is drawn here; the caller redraws the screen afterwards.
void ShowCountryPage() {
    gCountryPageShown = 1;
    for (int32_t row = kSetRowCountryPage; row <= kSetRowClosePage; ++row) {
        SetVisible(row, true);
        if (row > kSetRowCountryPage) EnableRow(row, true);
        gSettingsRows[row].flags &= static_cast<uint16_t>(~kHotNoHover);
    }
    // The loop has just allowed hovering on all page rows, so the backing is excluded again here,
    // after it.
    gSettingsRows[kSetRowCountryPage].flags |= kHotNoHover;
    for (int32_t row = kSetRowDescription; row <= kSetRowTextTrack; ++row) {
        SetVisible(row, false);
        EnableRow(row, false);
        gSettingsRows[row].flags |= kHotNoHover;
    }
}

// The reverse of ShowCountryPage, with drawing again left to the caller.
void ShowDescriptionPage() {
    gCountryPageShown = 0;
    for (int32_t row = kSetRowCountryPage; row <= kSetRowClosePage; ++row) {
        SetVisible(row, false);
        if (row > kSetRowCountryPage) EnableRow(row, false);
        gSettingsRows[row].flags |= kHotNoHover;
    }
    for (int32_t row = kSetRowDescription; row <= kSetRowTextTrack; ++row) {
        // Only the arrows and the thumb have pictures. The text box and the track react to the
        // mouse but show none.
        SetVisible(row, row == kSetRowTextUp || row == kSetRowTextDown || row == kSetRowTextThumb);
        EnableRow(row, true);
        gSettingsRows[row].flags &= static_cast<uint16_t>(~kHotNoHover);
    }
    // With the page closed no slot is waiting for a flag, so every slot's highlight is removed.
    for (int32_t p = 0; p < kNumPlayers; ++p)
        for (int32_t i = 0; i < 5; ++i)
            SetSelected(PlayerRow(p, 3 + i), false);
}

// The message of what is missing; once it is closed the screen is drawn whole again, since the box stood on its
// background and nothing else of the screen paints there.
void TellWhatIsMissing(int32_t text) {
    RunYesNoBox(GetText(kTextGui, text), kYesNoMessage);
    RedrawAll(true);
}

bool CheckScenarioReady() {
    // A new scenario has no map until one is chosen, whatever picture the last game left.
    if (gCurrentMap == -1 || !gScenario.mapFile[0]) {
        TellWhatIsMissing(kTextNoMap);
        return false;
    }
    // The index is tested first, so the text table is not asked for a negative entry. A title that
    // exists but is empty counts as missing too.
    if (gScenario.title < 0 || !GetText(kTextScenario, gScenario.title)[0]) {
        TellWhatIsMissing(kTextNoTitle);
        return false;
    }
    return true;
}
