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
// Results: the level of a side's victory, or its loss.
constexpr uint8_t kResultBrilliant = 0, kResultNormal = 1, kResultMinor = 2, kResultLoss = 3,
                  kResultUndecided = 255;
extern uint8_t gVictoryResult;  // 255 undecided, 0 Brilliant, 1 Normal, 2 Minor, 3 Loss
extern uint8_t gWinnerSide;     // the winner for 0..2, the loser for 3

void BuildVictoryHexLists();
void BuildAirfieldTable();
void MarkPortSupplySources();
uint8_t EvaluateVictory(int32_t side);
bool TurnLimitReached();
bool EndScenario();
