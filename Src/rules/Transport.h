// Transport and mounting: which of its three equipment words a unit uses, embarking and landing.
#pragma once

#include <cstdint>

struct UnitSlot;

// Equipment words of a unit.
constexpr int32_t kSlotOwn = 0, kSlotOrganic = 1, kSlotCarrier = 2;

// The hexes an embarked unit may land on, filled by FindLandingHexes.
struct LandingHex {
    int16_t x, y;
};
constexpr int kMaxLandingHexes = 9;
extern LandingHex gLandingHexes[kMaxLandingHexes];
extern uint16_t gNumLandingHexes;

void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send);
bool CanUseEquipmentSlot(UnitSlot* unit, int32_t slot);
bool FindLandingHexes(UnitSlot* unit);
bool EmbarkUnit(UnitSlot* unit, int32_t quiet);
// Lands an embarked unit on a hex of its landing list, worked out afresh; false when the hex is not on it.
bool DisembarkUnit(UnitSlot* unit, int32_t x, int32_t y, int32_t quiet);
