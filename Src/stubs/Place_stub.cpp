#include "rules/Place.h"

#include "rules/Unit.h"
#include "stubs/StubCalls.h"

bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t, int32_t, int32_t) {
    NoteStubCall("PlaceUnit %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, x, y);
    return unit != nullptr;
}
