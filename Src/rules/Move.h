// Movement grid, move execution and move completion.
#pragma once

#include <cstdint>

void ClearOccupancyMap();
uint8_t StepMovementTracks();
void FinishActiveUnitMove();
