// The game message envelope.
#pragma once

#include <cstdint>

extern uint8_t gNetworkGame;

void ReceiveMessages();
extern uint16_t gTimeLimit;  // turn time limit in minutes, 0 none

void SendEndTurn();
void SendSetUnitActive(int32_t player, int32_t slot);
