// Game modes: the table of every mode's routines, switching between modes and the full redraw. The program frame
// fills the table with the screens' routines at start-up; the engine's own modal pieces (the popup menu, the
// timed wait, the yes/no box, the line editor) have theirs from the start.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

constexpr int kModeStart = 1, kModeInfo = 2, kModeLanding = 3, kModeMap = 4, kModeBuy = 5, kModeUpgrade = 6,
              kModeEditorBuy = 7, kModeSaveList = 8, kModeLoadList = 9, kModeEditorFiles = 10, kModeGameMenu = 11,
              kModePopup = 12, kModeBriefing = 13, kModeScenarioEnd = 14, kModeMapEnded = 15, kModeDossier = 16,
              kModeHighScores = 17, kModeMultiplayer = 18, kModeInspect = 19, kModeUserScenarios = 20,
              kModeNewGame = 21, kModeCampaign = 22, kModeLoadMap = 23, kModeRoster = 24, kModeDeploy = 25,
              kModeTimedWait = 26, kModeYesNo = 27, kModeLineEdit = 28, kModeMovie = 29, kModeUnitPanel = 30,
              kModeNewEquipment = 31, kModeHelpBox = 32, kModeScenarioSettings = 33, kModePrestige = 34,
              kModeArmyEditor = 35, kModeScenarioEditorMap = 36, kModeEditorDeploy = 37, kModeEditorMenu = 38,
              kModeMapEditor = 39, kModeEditorDeploy2 = 40, kModeScenarioEditor = 41, kModeIntro = 42;
constexpr int kNumModes = 42;

extern int32_t gGameMode;
extern int32_t gPreviousMode;
extern uint8_t gDirty;
extern int16_t gRedrawBackground;

using WindowProc = LRESULT (*)(uint32_t message, WPARAM wParam, LPARAM lParam);

// The routines of one mode.
struct ModeRoutines {
    void (*enter)() = nullptr;        // run when the mode becomes current; null: the default screen's entry
    void (*draw)() = nullptr;         // the whole screen; null: the default screen's drawing
    void (*overlay)() = nullptr;      // drawn over the screen below it (the modal boxes); null: none
    WindowProc windowProc = nullptr;  // the messages while the mode is current; null: the game's window procedure
};
// Replaces the routines of a mode 1..kNumModes.
void SetModeRoutines(int32_t mode, const ModeRoutines& routines);
// The screen entered and drawn for a mode without routines of its own (the map screen).
void SetDefaultScreen(void (*enter)(), void (*draw)());
// The game's window procedure: the frame registers it; until then messages go to the platform's default.
void SetGameWindowProc(WindowProc proc);
LRESULT GameWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);
// The window procedure that hands each message to the current mode's, or to the game's.
LRESULT ModeWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);

void SetGameMode(int32_t mode, bool redraw);
void ReturnToPreviousMode();
void RedrawAll(bool now);
bool RedrawScreen();
// The mode whose screen a full redraw draws (modal overlays draw the screen below them).
int32_t GetModeToDraw(int32_t mode);
// Draws a mode's whole screen as a full redraw does, for a screen that stands over it.
void DrawScreenOfMode(int32_t mode);
void ResetModes();
