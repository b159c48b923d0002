// Deployment: the list of waiting units and placing them on the map.
#pragma once

#include <cstdint>

struct UnitSlot;

extern int16_t gNumPlace;
extern int16_t gPlaceSelected;      // slot of the unit selected in the list, -1 none
extern uint8_t gInitialDeployment;  // placement at the start of a scenario

void BuildPlaceTable(int32_t player);
bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck, int32_t record, int32_t updateSpotting);
