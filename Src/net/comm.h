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
// A chat line for one player (destination: the network player id) or, with 0, for all.
void SendChat(const char* text, int32_t senderSlot, int32_t screenMode, uint32_t destination);
// Hands a message to the other players (destination 0) or to one; returns when every receiver acknowledged it.
void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload);
