// Deployment: the list of waiting units and placing them on the map.
#pragma once

#include <cstdint>

struct UnitSlot;

extern int16_t gPlaceSelected;  // slot of the unit selected in the deployment list, -1 none

bool CanPlaceUnitAt(int32_t x, int32_t y, const UnitSlot* unit);
bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck, int32_t record, int32_t updateSpotting);
