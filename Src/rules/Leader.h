// Leaders: each player's table of officers and their abilities.
#pragma once

#include <cstdint>

struct UnitSlot;

void TryPromoteLeader(UnitSlot* unit);
bool HasLeaderAbility(const UnitSlot* unit, int32_t ability);
void FreeLeader(int32_t player, uint8_t leader);
// A fresh name from the names table for a commander of the nation.
const char* GetLeaderName(int32_t nation);
