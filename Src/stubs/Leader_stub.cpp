/*
 * Keeps the leader table and answers ability and range queries from it, while promotion and
 * release are only noted.
 */
#include "rules/Leader.h"

#include "rules/Equip.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

#include <cstring>

Leader gLeaders[4][kLeadersPerPlayer];

void ResetLeaders() { std::memset(gLeaders, 0, sizeof gLeaders); }

// No leaders are handed out yet; abilities are read from the table.
void TryPromoteLeader(UnitSlot* unit) {
    NoteStubCall("TryPromoteLeader %d %d", unit ? unit->player : -1, unit ? unit->slot : -1);
}
bool HasLeaderAbility(const UnitSlot* unit, int32_t ability) {
    // Leader numbers start at 1 and 0 means none, so number 3 reads entry 2 of the player's row.
    if (!unit || unit->leader == 0 || unit->leader > kLeadersPerPlayer || unit->player >= 4) return false;
    const Leader& l = gLeaders[unit->player][unit->leader - 1];
    return ability == l.special || ability == l.classAbility;
}
void FreeLeader(int32_t player, uint8_t leader) { NoteStubCall("FreeLeader %d %d", player, leader); }
uint16_t GetUnitRange(const UnitSlot* unit) {
    if (!unit || !unit->equip || unit->equip->gunRange == 0) return 0;
    // The bonus needs a gun to begin with: range 2 becomes 3 with ability 5, but range 0 has
    // already returned 0.
    return static_cast<uint16_t>(unit->equip->gunRange + (HasLeaderAbility(unit, 5) ? 1 : 0));
}
