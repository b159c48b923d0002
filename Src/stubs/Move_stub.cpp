#include "rules/Move.h"

#include "rules/Unit.h"
#include "stubs/StubCalls.h"

#include <cstring>

MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];

void ClearOccupancyMap() { std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid); }
uint8_t StepMovementTracks() { return 0; }
void FinishActiveUnitMove() {}

void RebuildOccupancyMap() { NoteStubCall("RebuildOccupancyMap"); }
void ComputeMoveRange(UnitSlot* unit, int32_t, int32_t) {
    NoteStubCall("ComputeMoveRange %d %d", unit ? unit->player : -1, unit ? unit->slot : -1);
}
void SaveUndoState(UnitSlot* unit) { NoteStubCall("SaveUndoState %d %d", unit ? unit->player : -1, unit ? unit->slot : -1); }
