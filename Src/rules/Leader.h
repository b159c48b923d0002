// Leaders: each player's table of officers and their abilities.
#pragma once

#include <cstdint>

struct UnitSlot;

void TryPromoteLeader(UnitSlot* unit);
