// Spotting: which hexes each side sees.
#pragma once

#include <cstdint>

void InitSpotting(int32_t player);
bool MarkVisibleEnemies(int32_t side);
