#include "rules/Transport.h"

#include "rules/Equip.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

LandingHex gLandingHexes[kMaxLandingHexes];
uint8_t gNumLandingHexes = 0;

// Switches the equipment in use and the movement points; messages and shapes come later.
void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t) {
    if (!unit || slot < 0 || slot > 2) return;
    uint16_t words[3] = {unit->ownEquip, unit->organicTransport, unit->carrierTransport};
    if (words[slot] == 0) return;
    NoteStubCall("SetUnitEquipmentSlot %d %d %d", unit->player, unit->slot, slot);
    unit->equipInUse = words[slot];
    RelinkUnitEquipment(*unit);
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
}
