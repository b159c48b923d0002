#include "rules/Transport.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

LandingHex gLandingHexes[kMaxLandingHexes];
uint16_t gNumLandingHexes = 0;

namespace {
bool Embarked(const UnitSlot& u) {
    return u.carrierTransport != 0 && u.equipInUse == u.carrierTransport;
}
uint16_t TerrainAt(int32_t x, int32_t y) {
    if (x < 0 || y < 0 || x >= kMaxMapWidth || y >= kMaxMapHeight) return kTerrainOcean;
    return gGameMap.hexes[y][x].terrain;
}
} // namespace

// Switches the equipment in use and the movement points; messages and shapes come later.
void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send) {
    if (!unit || slot < 0 || slot > 2) return;
    uint16_t words[3] = {unit->ownEquip, unit->organicTransport, unit->carrierTransport};
    if (words[slot] == 0) return;
    NoteStubCall("SetUnitEquipmentSlot %d %d %d %d", unit->player, unit->slot, slot, send);
    unit->equipInUse = words[slot];
    RelinkUnitEquipment(*unit);
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
}

// The plain part of the rule: a unit that has moved keeps its equipment; boarding needs a port or an airfield;
// an embarked unit lands on its own hex.
bool CanUseEquipmentSlot(UnitSlot* unit, int32_t slot) {
    NoteStubCall("CanUseEquipmentSlot %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, slot);
    if (!unit || slot < 0 || slot > 2) return false;
    const uint16_t words[3] = {unit->ownEquip, unit->organicTransport, unit->carrierTransport};
    if (words[slot] != 0 && words[slot] == unit->equipInUse) return true;
    if (unit->flags & (kUnitMoveOver | kUnitFinished)) return false;
    if (slot != 2) return words[slot] != 0 && (!Embarked(*unit) || FindLandingHexes(unit));
    uint16_t t = TerrainAt(unit->x, unit->y);
    return t == kTerrainPort || t == kTerrainAirfield;
}

bool FindLandingHexes(UnitSlot* unit) {
    gNumLandingHexes = 0;
    if (!unit || !Embarked(*unit)) return false;
    gLandingHexes[gNumLandingHexes++] = LandingHex{unit->x, unit->y};
    return true;
}

bool EmbarkUnit(UnitSlot* unit, int32_t quiet) {
    NoteStubCall("EmbarkUnit %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, quiet);
    return false;
}

bool DisembarkUnit(UnitSlot* unit, int32_t x, int32_t y, int32_t quiet) {
    NoteStubCall("DisembarkUnit %d %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, x, y, quiet);
    if (!unit) return false;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    unit->carrierTransport = 0;
    unit->equipInUse = unit->ownEquip;
    RelinkUnitEquipment(*unit);
    return true;
}
