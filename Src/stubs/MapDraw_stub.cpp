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
bool DrawActiveObjects() {
    return true;
}
// The unit's own equipment's picture in the card; the marks come with the map drawing.
void DrawUnitCard(const UnitSlot* unit, int32_t row) {
    if (!unit || !gHotspotList || row < 0 || row >= gNumHotspots) return;
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    const ShapeTable* shape = own ? GetUnitShape(own->shape) : nullptr;
    if (!shape) return;
    int32_t w = 0, h = 0;
    GetShapeFrameSize(4, shape, &w, &h);
    const Hotspot& r = gHotspotList[row];
    int32_t cls = own->equipClass, dy = cls == 10 || cls == 11 ? 10 : cls >= 14 ? -25 : cls >= 12 ? 0 : -7;
    ShapeView card{&MainBuffer, r.left, r.top, r.right, r.bottom};
    DrawShape(&card, shape, 4, (r.right - r.left + 1) / 2 - w / 2, (r.bottom - r.top + 1) / 2 - h / 2 + dy);
}
