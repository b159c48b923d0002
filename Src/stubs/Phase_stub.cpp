/*
 * Holds the turn state at its starting values, with both players at -1 and the result at 255; the
 * functions here change none of it.
 */
#include "rules/Phase.h"

int32_t gActivePlayer = -1;
uint8_t gVictoryResult = 255;
int8_t gLocalPlayer = -1;

void ClearPlayerTable() {}
void ClearUnitTable() {}
bool IsComputerPlayer(int32_t) { return false; }
int32_t NextPlayer(int32_t) { return -1; }
void NewTurn(int32_t, int32_t) {}
