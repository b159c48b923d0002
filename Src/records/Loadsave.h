// Saved games, the save and load screens and the game menu.
#pragma once

#include <cstdint>

// The screen the game menu and the save and load lists return to when they are left.
extern int32_t gMenuReturnMode;

void EnterSaveLoadScreen();
void DrawSaveLoadScreen();
void EnterGameMenu();
void DrawGameMenu();
void HighScoreScreenInit();
void DrawHighScoreScreen();
void CancelSaveLoadScreen();
void CancelGameMenu();
void ScrollSaveListUp();
void ScrollSaveListDown();
bool QuickSaveGame();
