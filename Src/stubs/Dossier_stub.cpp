#include "rules/Equip.h"
#include "rules/Unit.h"
#include "screens/Screens.h"
#include "stubs/StubCalls.h"

// The dossiers come with the campaign; the unit's own kill count is kept already.
void UpdateDossier(UnitSlot* attacker, const UnitSlot* destroyed) {
    if (!attacker || !destroyed) return;
    NoteStubCall("UpdateDossier %d %d %d %d", attacker->player, attacker->slot, destroyed->player, destroyed->slot);
    int32_t category = GetUnitClass(destroyed);
    if (category < 0 || category > 7) return;
    if (attacker->kills[category] < 255) ++attacker->kills[category];
}

#include "records/Campaign.h"

