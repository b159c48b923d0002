#include "rules/Leader.h"

#include "engine/Random.h"
#include "engine/Text.h"
#include "stubs/StubCalls.h"

// No leaders are handed out yet.
void TryPromoteLeader(UnitSlot*) {}
bool HasLeaderAbility(const UnitSlot*, int32_t) { return false; }
void FreeLeader(int32_t player, uint8_t leader) { NoteStubCall("FreeLeader %d %d", player, leader); }
// A name of the nation's range of the names table.
const char* GetLeaderName(int32_t nation) {
    int32_t first = nation == 20 ? 100 : nation == 23 ? 200 : nation == 10 ? 300 : 0;
    int32_t index = first + RollDice(1, 100, __LINE__, __FILE__) - 1;
    NoteStubCall("GetLeaderName %d", nation);
    return GetText(kTextNames, index);
}
