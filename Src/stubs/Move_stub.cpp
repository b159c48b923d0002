#include "rules/Move.h"

#include <cstring>

MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];

void ClearOccupancyMap() { std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid); }
uint8_t StepMovementTracks() { return 0; }
void FinishActiveUnitMove() {}
