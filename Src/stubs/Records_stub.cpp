#include "records/HighScore.h"
#include "records/Loadsave.h"
#include "stubs/StubCalls.h"

int32_t gMenuReturnMode = 0;

bool LoadHighScores() { return false; }
void EnterSaveLoadScreen() {}
void DrawSaveLoadScreen() {}
void EnterGameMenu() {}
void DrawGameMenu() {}
void HighScoreScreenInit() {}
void DrawHighScoreScreen() {}
