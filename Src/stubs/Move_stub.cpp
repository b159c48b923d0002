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
void FinishUnitMove(UnitSlot* unit, bool moved, bool quiet) {
    NoteStubCall("FinishUnitMove %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, moved, quiet);
}
void SetObjectFacing(int32_t object, int32_t frame) { NoteStubCall("SetObjectFacing %d %d", object, frame); }
