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

// The order of unit lists: a unit's class (Tank first, Tac Bomber last; 255 for Fort, Truck, the bombers that
// are not tactical, air transports and ships) plus 10 x the place of its nation among the active player's five
// countries (nothing added for a nation that is none of them).
uint8_t GetClassSortOrder(int32_t equipClass);
int32_t GetUnitSortKey(const UnitSlot* unit);
// Keys the entries from the active player's units (class order 255 counting as -1, so those units come first;
// entries without a unit keep their key) and orders them by key, equal keys in the order they stand.
void SortUnitList(UnitListEntry* entries, int32_t count);

void BuildPlaceTable(int32_t player);
bool CanStandOnHex(int32_t x, int32_t y, const UnitSlot* unit);
bool CanPlaceUnitAt(int32_t x, int32_t y, const UnitSlot* unit);
bool PlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck, int32_t record, int32_t updateSpotting);
void UnplaceUnit(UnitSlot* unit, int32_t fromMessage);
void RemoveFromPlaceTable(int32_t slot);
int32_t FindTransport(int32_t nation, int32_t side, bool air);
// Whether the equipment is an air or sea transport that the unit may board: one of its nation's, or one of the
// leading power's of its side that FindTransport falls back on.
bool IsTransportOfUnitsNation(const UnitSlot& unit, int32_t id);
void SelectPlaceListRow(int32_t row);
void ClickPlaceListRow();
