// The computer opponent.
#pragma once

#include <cstdint>

void PlayComputerTurn(int32_t player);
bool IsComputerTurnRunning();
