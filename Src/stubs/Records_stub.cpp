#include "records/HighScore.h"
#include "records/Loadsave.h"
#include "stubs/StubCalls.h"

int32_t gMenuReturnMode = 4;

bool LoadHighScores() { return false; }
void EnterSaveLoadScreen() {}
void DrawSaveLoadScreen() {}
void EnterGameMenu() {}
void DrawGameMenu() {}
void HighScoreScreenInit() {}
void DrawHighScoreScreen() {}
void CancelSaveLoadScreen() { NoteStubCall("CancelSaveLoadScreen"); }
void CancelGameMenu() { NoteStubCall("CancelGameMenu"); }
void ScrollSaveListUp() { NoteStubCall("ScrollSaveListUp"); }
void ScrollSaveListDown() { NoteStubCall("ScrollSaveListDown"); }
void CancelHighScoreScreen() { NoteStubCall("CancelHighScoreScreen"); }
