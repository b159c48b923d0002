// Supply, replacements and arrivals.
#pragma once

#include <cstdint>

struct UnitSlot;

void RefillAllUnits(int32_t player);
void PlaceArrivingUnits(int32_t player);
void AutoResupplyPlayerUnits(int32_t player);
uint16_t GetUnitValue(const UnitSlot* unit);
bool CanReinforce(const UnitSlot* unit);
void ReinforceUnit(UnitSlot* unit, int32_t quiet);
bool CanResupply(const UnitSlot* unit);
// Fuel and ammunition where the unit stands; sends SUPPLY unless quiet. True when the unit was supplied.
bool ResupplyUnit(UnitSlot* unit, int32_t quiet);
