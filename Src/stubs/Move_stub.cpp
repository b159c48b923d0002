#include "rules/Move.h"

void ClearOccupancyMap() {}
uint8_t StepMovementTracks() { return 0; }
void FinishActiveUnitMove() {}
