// The game message envelope.
#pragma once

#include <cstdint>

extern uint8_t gNetworkGame;

void ReceiveMessages();
