/*
 * Leaves the mouse pointer, the info bubble and the background thread without effect; only a new
 * turn time limit is noted.
 */
#include "engine/Pointer.h"

#include "stubs/StubCalls.h"

void DrawMouseCursor() {}
void RestoreMouseBackground() {}
void SetMouseShape(int32_t) {}
void DrawMouseShapeOnSurface(int32_t) {}
void StartBackgroundThread() {}
void SetTurnTimeLimit(int32_t minutes) { NoteStubCall("SetTurnTimeLimit %d", minutes); }
void SetInfoBubble(bool, int16_t, int16_t) {}
int32_t RenderInfoBubbleText(const char*) { return 0; }
