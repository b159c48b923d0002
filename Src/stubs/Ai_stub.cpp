#include "ai/Ai.h"

void PlayComputerTurn(int32_t) {}
bool IsComputerTurnRunning() { return false; }
