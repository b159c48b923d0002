// Deployment: the list of waiting units and placing them on the map.
#pragma once

#include <cstdint>

struct UnitSlot;

bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck, int32_t record, int32_t updateSpotting);
