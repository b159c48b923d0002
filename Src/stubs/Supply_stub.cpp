#include "rules/Supply.h"

#include "rules/Equip.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

void RefillAllUnits(int32_t player) {
    NoteStubCall("RefillAllUnits %d", player);
}
void PlaceArrivingUnits(int32_t player) {
    NoteStubCall("PlaceArrivingUnits %d", player);
}
void AutoResupplyPlayerUnits(int32_t player) {
    NoteStubCall("AutoResupplyPlayerUnits %d", player);
}
uint16_t GetUnitValue(const UnitSlot*) {
    return 0;
}

namespace {
// The flag and map conditions both checks share; the amounts come with the supply rules.
bool MaySupply(const UnitSlot* unit) {
    return unit && unit->state == kUnitStateOnMap &&
           !(unit->flags & (kUnitFinished | kUnitMoveOver | kUnitAttacked | kUnitMoveState));
}
} // namespace

bool CanReinforce(const UnitSlot* unit) {
    return MaySupply(unit) && unit->strength < 10;
}
void ReinforceUnit(UnitSlot* unit, int32_t quiet) {
    NoteStubCall("ReinforceUnit %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, quiet);
}
bool CanResupply(const UnitSlot* unit) {
    return MaySupply(unit) && unit->equip &&
           (unit->fuel < unit->equip->maxFuel || unit->ammo < 2 * unit->equip->maxAmmo);
}
bool ResupplyUnit(UnitSlot* unit, int32_t quiet) {
    NoteStubCall("ResupplyUnit %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, quiet);
    return false;
}
