// The turn sequence and the player state.
#pragma once

#include <cstdint>

extern int32_t gActivePlayer;
extern uint8_t gVictoryResult;
extern int8_t gLocalPlayer;  // this machine's player in a network game, -1 otherwise

void ClearPlayerTable();
void ClearUnitTable();
bool IsComputerPlayer(int32_t player);
int32_t NextPlayer(int32_t quiet);
void NewTurn(int32_t first, int32_t quiet);
