#include "rules/Spotting.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

void InitSpotting(int32_t player) { NoteStubCall("InitSpotting %d", player); }

// The spotting area and the enemy flags as the rules give them; leaders and weather do not count yet.
bool MarkVisibleEnemies(int32_t side) {
    NoteStubCall("MarkVisibleEnemies %d", side);
    bool gained = false;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame || gPlayerState[p].side == side) continue;
        for (UnitSlot& u : gUnits[p]) {
            if (u.state < kUnitStateOnMap || u.x < 0 || u.x >= kMaxMapWidth || u.y < 0 || u.y >= kMaxMapHeight)
                continue;
            bool seen = (GetScenarioHex(u.x, u.y)->bits >> (kHexSpottedBit + (1 - u.side)) & 1u) != 0;
            if (seen && !(u.flags & kUnitSpotted)) gained = true;
            if (seen) u.flags |= kUnitSpotted;
            else u.flags &= ~kUnitSpotted;
        }
    }
    return gained;
}

uint8_t GetSpottingRange(const UnitSlot* unit) {
    if (!unit || !unit->equip) return 1;
    return unit->equip->spotRange > 0 ? unit->equip->spotRange : 1;
}

void MarkSpottedArea(int32_t range, int32_t x, int32_t y, int32_t side) {
    if (side < 0 || side > 1) return;
    int32_t x0 = x - range < 0 ? 0 : x - range, y0 = y - range < 0 ? 0 : y - range;
    int32_t x1 = x + range, y1 = y + range;
    if (x1 > gGameMap.width - 1) x1 = gGameMap.width - 1;
    if (y1 > gGameMap.height - 1) y1 = gGameMap.height - 1;
    if (x1 >= kMaxMapWidth) x1 = kMaxMapWidth - 1;
    if (y1 >= kMaxMapHeight) y1 = kMaxMapHeight - 1;
    for (int32_t j = y0; j <= y1; ++j)
        for (int32_t i = x0; i <= x1; ++i)
            if (GetHexDistance(x, y, i, j) <= range) SetHexMarkBit(i, j, side);
}
