// Transport and mounting: which of its three equipment words a unit uses.
#pragma once

#include <cstdint>

struct UnitSlot;

void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send);
