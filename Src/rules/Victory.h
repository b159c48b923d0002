// Victory conditions, victory hexes and the airfield table.
#pragma once

#include <cstdint>

// One victory hex of a side: its position and its level bits (1 Brilliant, 2 Normal, 4 Minor).
struct VictoryHex {
    int16_t x, y;
    uint8_t levels;
};
constexpr int kMaxVictoryHexes = 50;
extern VictoryHex gVictoryHexes[2][kMaxVictoryHexes];
extern uint16_t gNumVictoryHexes[2];
extern uint8_t gVictoryResult;  // 255 undecided, 0 Brilliant, 1 Normal, 2 Minor, 3 Loss


void BuildVictoryHexLists();
void BuildAirfieldTable();
void MarkPortSupplySources();
bool TurnLimitReached();
bool EndScenario();
// The result for a side (255 undecided); also stored in gVictoryResult.
uint8_t EvaluateVictory(int32_t side);
