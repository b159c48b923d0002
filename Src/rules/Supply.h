// Supply, replacements and arrivals.
#pragma once

#include <cstdint>

struct UnitSlot;

void RefillAllUnits(int32_t player);
void PlaceArrivingUnits(int32_t player);
void AutoResupplyPlayerUnits(int32_t player);
uint16_t GetUnitValue(const UnitSlot* unit);
