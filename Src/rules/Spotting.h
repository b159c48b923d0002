// Spotting: which hexes each side sees.
#pragma once

#include <cstdint>

struct UnitSlot;

void InitSpotting(int32_t player);
void MarkSpottedArea(int32_t range, int32_t x, int32_t y, int32_t side);
uint8_t GetSpottingRange(const UnitSlot* unit);
bool MarkVisibleEnemies(int32_t side);
// Whether the side has spotted the hex (on the loaded map).
bool IsHexSpottedBy(int32_t x, int32_t y, int32_t side);
uint16_t CountAdjacentEnemies(int32_t x, int32_t y, int32_t side, bool includeAir);
