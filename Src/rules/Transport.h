// Transport and mounting: which of its three equipment words a unit uses.
#pragma once

#include <cstdint>

struct UnitSlot;

// The hexes where the active unit may leave its air or sea transport.
struct LandingHex {
    int16_t x, y;
};
constexpr int kMaxLandingHexes = 9;
extern LandingHex gLandingHexes[kMaxLandingHexes];
extern uint8_t gNumLandingHexes;

void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send);
