// The game message envelope.
#pragma once

#include <cstdint>

extern uint8_t gNetworkGame;

void ReceiveMessages();
extern uint16_t gTimeLimit;  // turn time limit in minutes, 0 none

struct UnitSlot;

void SendEndTurn();
void SendSetUnitActive(int32_t player, int32_t slot);
void SendChangeMount(UnitSlot* unit, int32_t position, int32_t equipment);
void SendDisembark(UnitSlot* unit, int32_t x, int32_t y);
void SendEmbark(UnitSlot* unit);
void SendSupply(UnitSlot* unit);
void SendPlaceUnit(int32_t x, int32_t y, UnitSlot* unit, int32_t skipCheck);
void SendPickUpUnit(UnitSlot* unit);
void SendReplacements(UnitSlot* unit, int32_t strength, int32_t prestige);
