#include "records/HighScore.h"
#include "records/Loadsave.h"
#include "records/Replay.h"
#include "stubs/StubCalls.h"

int32_t gMenuReturnMode = 4;

void FlushReplayBuffer() {}
bool LoadHighScores() { return false; }
void EnterSaveLoadScreen() {}
void DrawSaveLoadScreen() {}
void EnterGameMenu() {}
void DrawGameMenu() {}
void HighScoreScreenInit() {}
void DrawHighScoreScreen() {}
void NewReplay() { NoteStubCall("NewReplay"); }
uint8_t gReplayRunning = 0;
void CancelSaveLoadScreen() { NoteStubCall("CancelSaveLoadScreen"); }
void CancelGameMenu() { NoteStubCall("CancelGameMenu"); }
void ScrollSaveListUp() { NoteStubCall("ScrollSaveListUp"); }
void ScrollSaveListDown() { NoteStubCall("ScrollSaveListDown"); }
bool QuickSaveGame() {
    NoteStubCall("QuickSaveGame");
    return false;
}
void CancelHighScoreScreen() { NoteStubCall("CancelHighScoreScreen"); }
