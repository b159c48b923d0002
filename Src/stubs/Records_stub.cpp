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
uint8_t gRecording = 0;
void RecordReplayMessage(int32_t type, int32_t length, const uint8_t*) {
    NoteStubCall("RecordReplayMessage %d %d", type, length);
}
bool PlayReplay(const char* path, int32_t stopAtEndOfTurn, int32_t display) {
    NoteStubCall("PlayReplay %s %d %d", path ? path : "", stopAtEndOfTurn, display);
    return false;
}
void ReplayClose() { NoteStubCall("ReplayClose"); }
void CancelSaveLoadScreen() { NoteStubCall("CancelSaveLoadScreen"); }
void CancelGameMenu() { NoteStubCall("CancelGameMenu"); }
void ScrollSaveListUp() { NoteStubCall("ScrollSaveListUp"); }
void ScrollSaveListDown() { NoteStubCall("ScrollSaveListDown"); }
bool QuickSaveGame() {
    NoteStubCall("QuickSaveGame");
    return false;
}
void CancelHighScoreScreen() { NoteStubCall("CancelHighScoreScreen"); }
