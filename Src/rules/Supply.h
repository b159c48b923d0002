// Supply, replacements, arrivals, unit values and prices, and the new-equipment gift.
#pragma once

#include <cstdint>

struct UnitSlot;

// Where a unit is supplied: in the field, at an airfield (or carrier), in a port.
constexpr int32_t kPlaceField = 0, kPlaceAirfield = 1, kPlacePort = 2;
// The purchase price of an equipment is its cost byte times a factor (core, auxiliary).
extern const uint8_t gPriceFactor[2];
// The classes the new-equipment gift tries, in order from a random start.
constexpr int kGiftClassCount = 8;
extern const uint8_t kGiftClasses[kGiftClassCount];

bool CanUseAirfield(const UnitSlot* unit);
uint8_t SupplyAmount(int32_t current, int32_t maximum, int32_t placeKind, int32_t enemies, int32_t terrain);
bool ComputeResupply(const UnitSlot* unit, int32_t enemies, uint8_t& fuel, uint8_t& ammo, bool ignorePlace);
int32_t ComputeReplacements(const UnitSlot* unit, int32_t enemies, int16_t& experience, int32_t& cost, bool elite,
                            bool ignorePlace);
bool CanReinforce(const UnitSlot* unit);
void ReinforceUnit(UnitSlot* unit, int32_t quiet);
bool CanResupply(const UnitSlot* unit);
// Fuel and ammunition where the unit stands; sends SUPPLY unless quiet. True when the unit was supplied.
bool ResupplyUnit(UnitSlot* unit, int32_t quiet);
void AutoResupplyPlayerUnits(int32_t player);
void RefillAllUnits(int32_t player);
// Reinforcements due this turn enter the map; a quiet new turn (every machine computes it) sends nothing.
void PlaceArrivingUnits(int32_t player, int32_t quiet);

uint16_t GetUnitValue(const UnitSlot* unit);
uint16_t GetPurchaseCost(int32_t equipment, int32_t transport, int32_t factorIndex);
int16_t GetUpgradeCost(const UnitSlot* unit, int32_t newEquipment, int32_t newTransport);
uint16_t PickNewEquipment();
