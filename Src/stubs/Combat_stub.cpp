#include "rules/Combat.h"

#include "rules/Equip.h"
#include "rules/Unit.h"

uint16_t GetUnitCostInTens(const UnitSlot* unit) {
    if (!unit) return 0;
    uint16_t total = 0;
    for (uint16_t id : {unit->ownEquip, unit->organicTransport, unit->carrierTransport})
        if (id != 0 && id < gNumEquip) total = static_cast<uint16_t>(total + gEquipTable[id].cost);
    return total;
}
