#include "screens/MapDraw.h"

#include "stubs/StubCalls.h"

bool KeepObjectInView(int32_t object) {
    NoteStubCall("KeepObjectInView %d", object);
    return false;
}
bool PlayFiringAnimation(int32_t object) {
    NoteStubCall("PlayFiringAnimation %d", object);
    return true;
}
bool GetObjectsMidpoint(int32_t, int32_t) { return false; }
void ShowUnitLayer(int32_t airOnTop) { NoteStubCall("ShowUnitLayer %d", airOnTop); }
void ShowCombatUnitInfo(const UnitSlot*, int32_t attackValue, int32_t defenceValue) {
    NoteStubCall("ShowCombatUnitInfo %d %d", attackValue, defenceValue);
}
void DrawHexOverlay(int32_t x, int32_t y) { NoteStubCall("DrawHexOverlay %d %d", x, y); }
void RestoreAllObjectBackgrounds() {}
bool PlayHitAnimation(int32_t object) {
    NoteStubCall("PlayHitAnimation %d", object);
    return true;
}
void DrawActiveObjects() {}
void DrawDemolishedBridges() { NoteStubCall("DrawDemolishedBridges"); }
void CenterViewOnHex(int32_t x, int32_t y) { NoteStubCall("CenterViewOnHex %d %d", x, y); }
