#include "rules/Leader.h"

#include "stubs/StubCalls.h"

// No leaders are handed out yet.
void TryPromoteLeader(UnitSlot*) {}
bool HasLeaderAbility(const UnitSlot*, int32_t) { return false; }
void FreeLeader(int32_t player, uint8_t leader) { NoteStubCall("FreeLeader %d %d", player, leader); }
