// Until the combat module lands: no attack happens and no hex is taken.
#include "rules/Combat.h"

#include "stubs/StubCalls.h"

bool AttackUnit(UnitSlot* attacker, UnitSlot* defender, int32_t, bool, bool, bool, bool) {
    NoteStubCall("AttackUnit %d %d", attacker ? attacker->slot : -1, defender ? defender->slot : -1);
    return false;
}
bool CanUnitEngage(const UnitSlot*, const UnitSlot*, int32_t, bool, bool, bool) { return false; }
bool CaptureHex(UnitSlot* unit) {
    NoteStubCall("CaptureHex %d", unit ? unit->slot : -1);
    return false;
}
void DoReactionFire(UnitSlot* mover) { NoteStubCall("DoReactionFire %d", mover ? mover->slot : -1); }
