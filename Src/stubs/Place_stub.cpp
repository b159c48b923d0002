/*
 * Counts a player's units in reserve and notes placements. BuildPlaceTable sets only the number of
 * entries, and PlaceUnit accepts any unit that is not null without changing it.
 */
#include "rules/Place.h"

#include "rules/Unit.h"
#include "stubs/StubCalls.h"

int16_t gNumPlace = 0;
int16_t gPlaceSelected = -1;
uint8_t gInitialDeployment = 0;

// Lists the player's units waiting in reserve.
void BuildPlaceTable(int32_t player) {
    NoteStubCall("BuildPlaceTable %d", player);
    // Reset before the range check, so an invalid player gives 0 instead of the previous player's
    // count.
    gNumPlace = 0;
    if (player < 0 || player >= kNumPlayers) return;
    for (const UnitSlot& u : gUnits[player])
        if (u.state == kUnitStateReserve) ++gNumPlace;
}

bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t, int32_t, int32_t) {
    NoteStubCall("PlaceUnit %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, x, y);
    return unit != nullptr;
}
