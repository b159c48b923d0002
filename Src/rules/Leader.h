// Leaders: each player's table of officers and their abilities.
#pragma once

#include <cstdint>

struct UnitSlot;

// One officer of a player's table; a unit's leader byte holds its entry + 1.
struct Leader {
    uint16_t flags;  // bit 0: entry in use
    uint8_t reserved[6];
    int16_t name;          // index into the names table
    uint8_t special;       // special ability 9..34
    uint8_t classAbility;  // class ability 1..8
};
constexpr int kLeadersPerPlayer = 15;
extern Leader gLeaders[4][kLeadersPerPlayer];

void ResetLeaders();
// The gun range of the equipment in use, plus 1 with ability 5; 0 when the gun range is 0.
uint16_t GetUnitRange(const UnitSlot* unit);

void TryPromoteLeader(UnitSlot* unit);
bool HasLeaderAbility(const UnitSlot* unit, int32_t ability);
void FreeLeader(int32_t player, uint8_t leader);
