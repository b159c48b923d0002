// Temporary: the turn sequence is being written in rules/Phase.cpp.
#include "rules/Phase.h"

int16_t gActivePlayer = -1;
void ClearPlayerTable() {}
void ClearUnitTable() {}
bool IsComputerPlayer(int32_t) { return false; }
int32_t NextPlayer(int32_t) { return -1; }
bool NewTurn(int32_t, int32_t) { return true; }
