// The program frame, the top layer: the entry, the main loop and the window procedures, start-up and shutdown,
// the mode table filled with every screen's routines, and the keyboard commands (frame/Keys.h). It is the one
// place that knows every layer, and it connects their seams at start-up.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

int WinMain(const char* commandLine);
// One pass of the main loop; false when a WM_QUIT was taken (its wParam in exitCode).
bool MainLoopPass(int* exitCode);
// The window procedure the game's window is created with: the club's socket events, then the current mode's.
LRESULT MainWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
// The game's own window procedure, for every mode without one of its own.
LRESULT GameWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
// True when the game waits for the player: nothing moves, no computer turn, no timed wait or slide, no message
// waiting for its receipts.
bool IsGameIdle();
// The answers to the headless script's "until" and "clickhex".
bool ScriptCondition(const char* name, const char* argument, bool* known);
bool ScriptHexToScreen(int32_t column, int32_t row, int32_t* x, int32_t* y);

// Start-up: the layers connected, the window, the pack, the display, the data, the settings and the first mode.
bool DoInit();
// The keyboard's accelerator table, loaded at start-up.
extern const PlatAccel* gAccelTable;
extern int32_t gAccelCount;

// Connects every layer's seams: the mode table, the game's window procedure, the view, the save lists' way to the
// scenario editor's files, the replay's end of the outbox (the network's end is WinMain's, so that tests that
// start the game in-process keep their capture), the background ticks, the click sound, the turn clock's probe and
// the modules' shutdown.
void ConnectLayers();
// Fills the mode table with the screens' routines (frame/ScreenModes.cpp).
void FillModeTable();
