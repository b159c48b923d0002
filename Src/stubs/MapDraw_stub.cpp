#include "screens/MapDraw.h"

#include "stubs/StubCalls.h"

bool KeepObjectInView(int32_t object) {
    NoteStubCall("KeepObjectInView %d", object);
    return false;
}
bool PlayHitAnimation(int32_t object) {
    NoteStubCall("PlayHitAnimation %d", object);
    return true;
}
void DrawActiveObjects() {}
void RestoreAllObjectBackgrounds() {}
void DrawHexOverlay(int32_t x, int32_t y) { NoteStubCall("DrawHexOverlay %d %d", x, y); }
