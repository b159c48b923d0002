// Combat: resolution, support fire, engagement tests and combat values.
#pragma once

#include <cstdint>

struct UnitSlot;

// The prestige-cost bytes of the unit's equipment words added up.
uint16_t GetUnitCostInTens(const UnitSlot* unit);
