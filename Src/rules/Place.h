// Deployment: the list of waiting units and placing them on the map.
#pragma once

#include <cstdint>

struct UnitSlot;

// One entry of a unit list: a unit slot of the active player (-1 none) and its sort key.
struct UnitListEntry {
    int16_t slot;
    int8_t key;
};

constexpr int kMaxPlaceEntries = 100;
extern UnitListEntry gPlaceTable[kMaxPlaceEntries + 1];  // a slot of -1 ends the list
extern int16_t gNumPlace;
extern int16_t gPlaceSelected;    // slot of the unit selected in the list, -1 none
extern int16_t gPlaceListTop;     // table index shown in the list's first row
extern int16_t gLastPlacedUnit;   // slot of the unit placed last, -1 none
extern uint8_t gInitialDeployment;  // placement at the start of a scenario

void ResetPlace();

void BuildPlaceTable(int32_t player);
bool CanStandOnHex(int32_t x, int32_t y, const UnitSlot* unit);
bool CanPlaceUnitAt(int32_t x, int32_t y, const UnitSlot* unit);
bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck, int32_t record, int32_t updateSpotting);
void UnplaceUnit(UnitSlot* unit, int32_t fromMessage);
void RemoveFromPlaceTable(int32_t slot);
int32_t FindTransport(int32_t nation, int32_t side, bool air);
void SelectPlaceListRow(int32_t row);
void ClickPlaceListRow();
