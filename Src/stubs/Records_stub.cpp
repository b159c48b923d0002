#include "records/HighScore.h"
#include "records/Loadsave.h"
#include "records/Replay.h"
#include "stubs/StubCalls.h"

int32_t gMenuReturnMode = 0;

void FlushReplayBuffer() {}
bool LoadHighScores() { return false; }
void EnterSaveLoadScreen() {}
void DrawSaveLoadScreen() {}
void EnterGameMenu() {}
void DrawGameMenu() {}
void HighScoreScreenInit() {}
void DrawHighScoreScreen() {}
void NewReplay() { NoteStubCall("NewReplay"); }
