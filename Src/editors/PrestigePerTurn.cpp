// The prestige-per-turn screen: 30 values in five columns of six, each with its "+" and "-", and the all-turns
// value under them.
#include "editors/PrestigePerTurn.h"

#include "editors/EditorRows.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"

#include <algorithm>
#include <cstdio>

// Each edit writes straight into the active player's values in gScenario; there is no working
// copy. The rows are numbered in blocks, so a button's row less the first row of its block gives
// the turn, and that number is also the row of the value to redraw. A single-turn button redraws
// that one row, while the all-turns buttons overwrite every turn with gAllTurnsPrestige and redraw
// the screen.
int16_t gAllTurnsPrestige = 0;

namespace {

constexpr int32_t kTitleBox = 203, kAllTurnsBox = 204, kTextTitle = 252, kTextAllTurns = 421;
constexpr uint8_t kShadowColour = 15, kLabelColour = 227;
constexpr int16_t kShapeRaise = 231, kShapeLower = 232, kShapeDone = 63;
constexpr int32_t kPictureFrame = 0;

Hotspot gPrestigeRows[kNumPrestigeRows + 1];

void LeavePrestigeScreen() {
    SetGameMode(kModeScenarioEditorMap, true);
}

// All rows share one erase and one draw handler; DrawPrestigeValue itself passes over the buttons.
Hotspot Row(uint16_t flags, int32_t l, int32_t t, int32_t r, int32_t b, int16_t shape, HotspotHandler click) {
    return ScreenRow(flags, l, t, r, b, shape, -1, ErasePrestigeRow, DrawPrestigeValue, click, nullptr, nullptr);
}

void SetEveryTurn(int16_t value) {
    int16_t* turns = ActivePlayerPrestige();
    std::fill(turns, turns + kPrestigeTurns, value);
}

[[maybe_unused]] const bool gRowsReady = (ResetPrestigeScreen(), true);

} // namespace

void ResetPrestigeScreen() {
    for (int32_t t = 0; t < kPrestigeTurns; ++t) {
        int32_t dx = 120 * (t / 6), dy = 27 * (t % 6);
        gPrestigeRows[t] = Row(0x1805, 80 + dx, 245 + dy, 112 + dx, 253 + dy, -1, nullptr);
        gPrestigeRows[kPrestigeRaiseRow + t] =
            Row(0x5005, 54 + dx, 241 + dy, 78 + dx, 251 + dy, kShapeRaise, RaiseTurnPrestige);
        gPrestigeRows[kPrestigeLowerRow + t] =
            Row(0x5005, 118 + dx, 241 + dy, 142 + dx, 251 + dy, kShapeLower, LowerTurnPrestige);
    }
    gPrestigeRows[kPrestigeAllRow] = Row(0x1805, 440, 423, 472, 431, -1, nullptr);
    gPrestigeRows[kPrestigeRaiseAllRow] = Row(0x5005, 414, 419, 438, 429, kShapeRaise, RaiseAllTurnsPrestige);
    gPrestigeRows[kPrestigeLowerAllRow] = Row(0x5005, 478, 419, 502, 429, kShapeLower, LowerAllTurnsPrestige);
    gPrestigeRows[kPrestigeDoneRow] = Row(0x1005, 596, 412, 620, 436, kShapeDone, LeavePrestigeScreen);
    gPrestigeRows[kNumPrestigeRows] =
        Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    gAllTurnsPrestige = 0;
}

Hotspot* GetPrestigeRows() {
    return gPrestigeRows;
}

int16_t* ActivePlayerPrestige() {
    // An active player outside the table falls back to player 0, so callers get a valid array in
    // any case.
    int32_t p = gActivePlayer >= 0 && gActivePlayer < kNumPlayers ? gActivePlayer : 0;
    return gScenario.players[p].prestige;
}

void EnterPrestigeScreen() {
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    SetHotspotList(gPrestigeRows);
    // The all-turns value starts from 0 at each new visit and is not derived from the turns' own
    // values.
    gAllTurnsPrestige = 0;
}

void DrawPrestigeScreen() {
    if (!gRedrawBackground || !DrawShape(&gMainView, &gInterfaceShapes[kShapeEditScen], kPictureFrame, 0, 0)) return;
    DrawButtons(gPrestigeRows);
    gRedrawBackground = 0;
    PrintInBox(kTitleBox, kShadowColour, kLabelColour, "%s", GetText(kTextGui, kTextTitle));
    PrintInBox(kAllTurnsBox, kShadowColour, kLabelColour, "%s", GetText(kTextGui, kTextAllTurns));
    for (int32_t t = 0; t < kPrestigeTurns; ++t)
        DrawTextF(28 + 120 * (t / 6), 245 + 27 * (t % 6), &gMainView, "%d", t + 1);
}

void ErasePrestigeRow(int32_t row) {
    if (row < 0 || row >= kNumPrestigeRows) return;
    const Hotspot& h = gPrestigeRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, kPictureFrame, &gInterfaceShapes[kShapeEditScen]);
}

void DrawPrestigeValue(int32_t row) {
    // Rows above kPrestigeAllRow are buttons and carry no number.
    if (row < 0 || row > kPrestigeAllRow) return;
    const Hotspot& h = gPrestigeRows[row];
    int32_t value = row == kPrestigeAllRow ? gAllTurnsPrestige : ActivePlayerPrestige()[row];
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    // The text is centred on its box: between 80 and 112 the middle is 96, so a text 20 pixels
    // wide starts at 86.
    DrawTextF((h.left + h.right) / 2 - GetTextWidth(text) / 2, h.top, &gMainView, "%s", text);
}

void RaiseTurnPrestige() {
    int32_t turn = gActiveButton - kPrestigeRaiseRow;
    if (turn < 0 || turn >= kPrestigeTurns) return;
    int16_t& v = ActivePlayerPrestige()[turn];
    // The sum is formed in int and limited before it is narrowed: 9985 gives 9995 and is stored as
    // 9990.
    v = static_cast<int16_t>(std::min(v + kTurnPrestigeStep, static_cast<int32_t>(kMaxTurnPrestige)));
    RedrawButton(turn);
}

void LowerTurnPrestige() {
    int32_t turn = gActiveButton - kPrestigeLowerRow;
    if (turn < 0 || turn >= kPrestigeTurns) return;
    int16_t& v = ActivePlayerPrestige()[turn];
    // A value below one step ends at 0: 5 gives -5, which is raised to 0.
    v = static_cast<int16_t>(std::max(v - kTurnPrestigeStep, 0));
    RedrawButton(turn);
}

void RaiseAllTurnsPrestige() {
    // The first press after entry makes the value 10, and each turn then becomes 10 whatever it
    // held before.
    gAllTurnsPrestige =
        static_cast<int16_t>(std::min(gAllTurnsPrestige + kTurnPrestigeStep, static_cast<int32_t>(kMaxTurnPrestige)));
    SetEveryTurn(gAllTurnsPrestige);
    RedrawAll(true);
}

// Pressed at 0, this still writes 0 to each turn and so wipes values that were set one by one.
void LowerAllTurnsPrestige() {
    gAllTurnsPrestige = static_cast<int16_t>(std::max(gAllTurnsPrestige - kTurnPrestigeStep, 0));
    SetEveryTurn(gAllTurnsPrestige);
    RedrawAll(true);
}
