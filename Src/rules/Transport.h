// Transport and mounting: which of its three equipment words a unit uses, embarking and landing.
#pragma once

#include <cstdint>

struct UnitSlot;

// Equipment words of a unit.
constexpr int32_t kSlotOwn = 0, kSlotOrganic = 1, kSlotCarrier = 2;
// Transport codes of an equipment (EquipRecord::transportable).
constexpr uint8_t kTransportNone = 0, kTransportNaval = 1, kTransportAirMobile = 2, kTransportAirborne = 3;

// The hexes an embarked unit may land on, filled by FindLandingHexes.
struct LandingHex {
    int16_t x, y;
};
constexpr int kMaxLandingHexes = 9;
extern LandingHex gLandingHexes[kMaxLandingHexes];
extern uint16_t gNumLandingHexes;

void ResetTransport();

void SetUnitEquipmentSlot(UnitSlot* unit, int32_t slot, int32_t send);
bool CanUseEquipmentSlot(UnitSlot* unit, int32_t slot);
bool FindLandingHexes(UnitSlot* unit);
bool EmbarkUnit(UnitSlot* unit, int32_t quiet);
// Lands an embarked unit on a hex of its landing list, worked out afresh; false when the hex is not on it.
bool DisembarkUnit(UnitSlot* unit, int32_t x, int32_t y, int32_t quiet);
// After a move is taken back: a unit that the undo put back on a transport it had given up takes that
// transport from the pool again. carrierBefore is its air or sea transport word before the undo.
void RetakeTransportOnUndo(UnitSlot* unit, uint16_t carrierBefore);
bool HexesConnected(UnitSlot* unit, int32_t x, int32_t y, int32_t& slot);
bool IsAirfieldOwnedBySide(int32_t x, int32_t y, int32_t player);
