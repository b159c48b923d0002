// The table of game modes, switching between them and the full redraw.
#include "engine/GameModes.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/Pointer.h"

int32_t gGameMode = 0;
int32_t gPreviousMode = 0;
uint8_t gDirty = 0;
int16_t gRedrawBackground = 0;

namespace {

void EnterNothing() {}

// Rows by mode number; row 0 is unused. The frame fills in the screens' rows.
ModeRoutines gModes[kNumModes + 1] = {};

// The engine's own modal pieces.
const bool gModalRowsReady = [] {
    gModes[kModePopup] = {RememberPreviousMode, nullptr, nullptr, PopupMenuWndProc};  // its rows become the list
    gModes[kModeTimedWait] = {EnterNothing, nullptr, nullptr, WaitWndProc};
    gModes[kModeYesNo] = {EnterYesNoBox, nullptr, DrawYesNoBox, YesNoWndProc};
    gModes[kModeLineEdit] = {EnterNothing, nullptr, nullptr, TextEditWndProc};
    return true;
}();

void (*gDefaultEnter)() = nullptr;
void (*gDefaultDraw)() = nullptr;
WindowProc gGameWindowProc = nullptr;

const ModeRoutines* RowOf(int32_t mode) { return mode >= 1 && mode <= kNumModes ? &gModes[mode] : nullptr; }

}  // namespace

void SetModeRoutines(int32_t mode, const ModeRoutines& routines) {
    if (mode >= 1 && mode <= kNumModes) gModes[mode] = routines;
}

void SetDefaultScreen(void (*enter)(), void (*draw)()) {
    gDefaultEnter = enter;
    gDefaultDraw = draw;
}

void SetGameWindowProc(WindowProc proc) { gGameWindowProc = proc; }

LRESULT GameWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    return gGameWindowProc ? gGameWindowProc(message, wParam, lParam) : PlatDefWindowProc(message, wParam, lParam);
}

LRESULT ModeWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    const ModeRoutines* row = RowOf(gGameMode);
    if (row && row->windowProc) return row->windowProc(message, wParam, lParam);
    return GameWindowProc(message, wParam, lParam);
}

void ResetModes() {
    gGameMode = 0;
    gPreviousMode = 0;
    gDirty = 0;
    gRedrawBackground = 0;
}

void SetGameMode(int32_t mode, bool redraw) {
    if (mode == gGameMode) return;
    gFullScreenPresent = 1;
    SetMouseShape(0);
    HideFloatingText();
    gPreviousMode = gGameMode;
    gGameMode = mode;
    const ModeRoutines* row = RowOf(mode);
    if (row && row->enter) row->enter();
    else if (gDefaultEnter) gDefaultEnter();
    if (redraw) RedrawAll(true);
}

void ReturnToPreviousMode() {
    int32_t current = gGameMode;
    SetGameMode(gPreviousMode, false);
    gPreviousMode = current;
}

void RedrawAll(bool now) {
    gDirty = 1;
    gRedrawBackground = 1;
    if (now) RedrawScreen();
}

int32_t GetModeToDraw(int32_t mode) {
    if (mode == kModeGameMenu || mode == kModeTimedWait || mode == kModeYesNo || mode == kModeLineEdit ||
        mode == kModeHelpBox)
        return gPreviousMode;
    return mode;
}

void DrawScreenOfMode(int32_t mode) {
    const ModeRoutines* row = RowOf(mode);
    // A mode that draws no screen of its own (a modal mode, or the yes/no box over the game menu) draws the
    // default screen.
    if (row && row->draw) row->draw();
    else if (gDefaultDraw) gDefaultDraw();
}

bool RedrawScreen() {
    if (!gAppActive) return false;
    DrawScreenOfMode(GetModeToDraw(gGameMode));
    if (const ModeRoutines* current = RowOf(gGameMode); current && current->overlay) current->overlay();
    FlipSurface();
    gDirty = 0;
    return true;
}
