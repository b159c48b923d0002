// Saved games, the save and load screens and the game menu.
#pragma once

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
