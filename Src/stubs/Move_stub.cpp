#include "rules/Move.h"

#include "engine/ByteIO.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

#include <cstring>

MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];
MoveUndo gMoveUndo;
uint8_t gMoveFinishPending = 0;

void ClearOccupancyMap() { std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid); }
uint8_t StepMovementTracks() { return 0; }
void FinishUnitMove(UnitSlot*, bool, bool) {}
void ReadMoveUndo(const uint8_t*, MoveUndo& undo) { undo = MoveUndo{}; }
void WriteMoveUndo(const MoveUndo&, uint8_t* bytes) { std::memset(bytes, 0, kMoveUndoSize); }

void RebuildOccupancyMap() { NoteStubCall("RebuildOccupancyMap"); }
void ComputeMoveRange(UnitSlot* unit, int32_t, int32_t) {
    NoteStubCall("ComputeMoveRange %d %d", unit ? unit->player : -1, unit ? unit->slot : -1);
}
void SaveUndoState(UnitSlot* unit) { NoteStubCall("SaveUndoState %d %d", unit ? unit->player : -1, unit ? unit->slot : -1); }
