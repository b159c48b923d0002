// The game message envelope.
#pragma once

// The builders of the game messages the envelope carries.
#include "records/Message.h"

#include <cstdint>

extern uint8_t gNetworkGame;
extern uint8_t gMaxPlayers;  // players of the network game, 2 to 4

void ReceiveMessages();
extern uint16_t gTimeLimit;  // turn time limit in minutes, 0 none

// Sends a game message to one network player, or to every other player with destination 0, and returns when
// it has been acknowledged.
void SendGameMessage(uint32_t destination, int32_t type, int32_t length, const uint8_t* payload);

// Marks the acknowledgement of a sent message in the outstanding-message slots.
void MarkMessageReceipt(int32_t slot, int32_t sequence);
