#include "records/HighScore.h"
#include "records/Loadsave.h"
#include "records/Replay.h"

void FlushReplayBuffer() {}
bool LoadHighScores() { return false; }
void EnterSaveLoadScreen() {}
void DrawSaveLoadScreen() {}
void EnterGameMenu() {}
void DrawGameMenu() {}
void HighScoreScreenInit() {}
void DrawHighScoreScreen() {}
