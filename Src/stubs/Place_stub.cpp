#include "rules/Place.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

int16_t gPlaceSelected = -1;

// A hex strictly inside the map, free in the unit's layer and in its player's deployment zone.
bool CanPlaceUnitAt(int32_t x, int32_t y, const UnitSlot* unit) {
    if (!unit || unit->player > 3 || x < 1 || y < 1 || x > gGameMap.width - 2 || y > gGameMap.height - 2)
        return false;
    const MoveLayer& cell = gMoveGrid[y][x].layer[0];
    bool air = unit->equip && unit->equip->medium != 0;
    if ((air ? cell.airPlayer : cell.surfacePlayer) <= 3) return false;
    return (GetScenarioHex(x, y)->bits >> (kHexDeployBit + unit->player) & 1u) != 0;
}

bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t, int32_t, int32_t) {
    NoteStubCall("PlaceUnit %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, x, y);
    return unit != nullptr;
}
