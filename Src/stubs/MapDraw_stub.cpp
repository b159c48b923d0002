#include "screens/MapDraw.h"

#include "engine/Draw.h"
#include "engine/Hotspot.h"
#include "engine/Shapes.h"
#include "rules/Equip.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

uint8_t gShowUnitPlates = 1;

bool KeepObjectInView(int32_t object) {
    NoteStubCall("KeepObjectInView %d", object);
    return false;
}
bool PlayHitAnimation(int32_t object) {
    NoteStubCall("PlayHitAnimation %d", object);
    return true;
}
bool DrawActiveObjects() { return true; }
// The unit's picture in the middle of the card; plates and marks come with the map drawing.
void DrawUnitCard(const UnitSlot* unit, int32_t row) {
    if (!unit || !unit->equip || !gHotspotList || row < 0 || row >= gNumHotspots) return;
    const ShapeTable* shape = GetUnitShape(unit->equip->shape);
    int32_t w = 0, h = 0;
    if (!shape) return;
    GetShapeFrameSize(0, shape, &w, &h);
    const Hotspot& r = gHotspotList[row];
    ShapeView card{&MainBuffer, r.left, r.top, r.right, r.bottom};
    DrawShape(&card, shape, 0, (r.right - r.left) / 2 - w / 2, (r.bottom - r.top) / 2 - h / 2 - 6);
}
