#include "rules/Spotting.h"

#include "stubs/StubCalls.h"

void InitSpotting(int32_t player) { NoteStubCall("InitSpotting %d", player); }
bool MarkVisibleEnemies(int32_t side) {
    NoteStubCall("MarkVisibleEnemies %d", side);
    return false;
}
