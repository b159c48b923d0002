// Buying units: the purchase operation under the purchase screen, and the equipment and transport lists that
// the screen, the computer opponent and the new-equipment gift read.
#pragma once

#include <cstdint>

// Buys a unit of the equipment (with the transport as its organic transport, 0 none) for the player. Costs
// nothing while the scenario editor runs; unaffordable without forced (-1), forced first raises the prestige to
// the price. Unless forced or in the editor the purchase is sent as PURCHASE. The new slot, or -1.
int16_t PurchaseUnit(int16_t equipment, int16_t transport, int16_t player, uint8_t auxiliary, uint8_t forced);

// The equipment a nation can buy in a class at a date, the dearest first; types of equal price in record order.
// The computer flag chooses which not-for-sale flag applies (0x80 to players, 0x100 to the computer).
constexpr int kMaxEquipmentList = 1000;
extern uint16_t gEquipmentList[kMaxEquipmentList];
extern uint16_t gEquipmentListCount;
void BuildEquipmentList(int32_t equipClass, int32_t nation, int32_t year, int32_t month, int32_t computer);

// The trucks a nation has at a date, the earliest first; equal dates in record order. Past 20 the earliest are
// kept.
constexpr int kMaxTransportList = 20;
extern uint16_t gTransportList[kMaxTransportList];
extern uint16_t gTransportListCount;
void BuildTransportList(int32_t nation, int32_t year, int32_t month);

void ResetPurchaseLists();
