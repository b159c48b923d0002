#include "rules/Combat.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

#include <cstdlib>

uint16_t GetUnitCostInTens(const UnitSlot* unit) {
    if (!unit) return 0;
    uint16_t total = 0;
    for (uint16_t id : {unit->ownEquip, unit->organicTransport, unit->carrierTransport})
        if (id != 0 && id < gNumEquip) total = static_cast<uint16_t>(total + gEquipTable[id].cost);
    return total;
}

namespace {
int32_t gSlotStrength[3] = {-1, -1, -1};
} // namespace

// The plain part of the rule: an enemy on the map within the gun range, while the unit may still attack.
bool CanUnitEngage(const UnitSlot* unit, const UnitSlot* target, int32_t range, int32_t asAttacker, int32_t, int32_t) {
    if (!unit || !target || !unit->equip || unit->side == target->side) return false;
    if (unit->state != kUnitStateOnMap || target->state != kUnitStateOnMap) return false;
    if (asAttacker && !(unit->flags & kUnitMayAttack)) return false;
    return range >= 1 && range <= (unit->equip->gunRange > 0 ? unit->equip->gunRange : 1);
}

// Notes the attack; a forecast keeps both strengths, an attack uses up the attacker's attack.
bool AttackUnit(UnitSlot* attacker, UnitSlot* defender, int32_t range, int32_t reaction, int32_t predict, int32_t show,
                int32_t fromMessage) {
    NoteStubCall("AttackUnit %d %d %d %d %d %d %d %d %d", attacker ? attacker->player : -1,
                 attacker ? attacker->slot : -1, defender ? defender->player : -1, defender ? defender->slot : -1,
                 range, reaction, predict, show, fromMessage);
    if (!attacker || !defender) return false;
    gSlotStrength[0] = attacker->strength;
    gSlotStrength[1] = defender->strength;
    if (!predict) attacker->flags &= ~kUnitMayAttack;
    return true;
}

int32_t GetCombatSlotStrength(int32_t slot) {
    return slot >= 0 && slot < 3 ? gSlotStrength[slot] : -1;
}
