#include "rules/Move.h"

#include "engine/Object.h"
#include "rules/Unit.h"
#include "screens/MapDraw.h"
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

// The moving list as move execution keeps it; the view and the map objects follow the change.
void MarkObjectMoving(int32_t object, bool active) {
    if (object < 0 || object >= kNumDisplayObjects) return;
    DisplayObject& o = gObjects[object];
    bool listed = false;
    for (int16_t m : gMovingObjects) listed = listed || m == object;
    if (active) {
        if (gMovingObjects[0] >= 0 && gMovingObjects[0] != object) gObjects[gMovingObjects[0]].flags &= ~kObjectMoving;
        for (int16_t& m : gMovingObjects)
            if (m == object) m = -1;
        gMovingObjects[0] = static_cast<int16_t>(object);
        o.flags |= kObjectMoving;
    } else if (!listed) {
        for (int i = 1; i < kNumMovingObjects; ++i) {
            if (gMovingObjects[i] >= 0) continue;
            gMovingObjects[i] = static_cast<int16_t>(object);
            o.flags = (o.flags | kObjectMoving) & ~kObjectHidden;
            break;
        }
    }
    UpdateUnitObjectVisibility(object);
    if (o.kind != kObjectKindUnit || (o.flags & kObjectVisible)) KeepObjectInView(object);
    DrawAllObjectsOnMap(0, 0);
}

void UnmarkObjectMoving(int32_t object) {
    if (object < 0 || object >= kNumDisplayObjects) return;
    for (int16_t& m : gMovingObjects)
        if (m == object) m = -1;
    gObjects[object].flags &= ~(kObjectMoving | kObjectBackgroundSaved);
    DrawAllObjectsOnMap(0, 0);
}
