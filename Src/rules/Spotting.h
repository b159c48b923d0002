// Spotting: which hexes each side sees.
#pragma once

#include <cstdint>

void InitSpotting(int32_t player);
bool MarkVisibleEnemies(int32_t side);
struct UnitSlot;
uint8_t GetSpottingRange(const UnitSlot* unit);
void MarkSpottedArea(int32_t range, int32_t x, int32_t y, int32_t side);
