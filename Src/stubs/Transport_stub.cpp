#include "rules/Transport.h"

#include "records/Message.h"
#include "rules/Equip.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

// Switches the equipment in use and the movement points, and reports the switch when asked; shapes come later.
void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send) {
    if (!unit || slot < 0 || slot > 2) return;
    uint16_t words[3] = {unit->ownEquip, unit->organicTransport, unit->carrierTransport};
    if (words[slot] == 0) return;
    NoteStubCall("SetUnitEquipmentSlot %d %d %d", unit->player, unit->slot, slot);
    if (send) SendChangeMount(unit, slot, words[slot]);
    unit->equipInUse = words[slot];
    RelinkUnitEquipment(*unit);
    unit->movePoints = unit->equip ? unit->equip->maxMove : 0;
}
