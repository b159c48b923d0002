/*
 * Hands out display object records from a fixed table, with the index as the handle. NewObject
 * takes the lowest free slot, FreeObject releases it, and ClearDisplayObjects frees them all and
 * marks the moving list empty with -1.
 */
#include "engine/Object.h"

#include <cstring>

DisplayObject gObjects[kNumDisplayObjects];
int16_t gMovingObjects[10];

void ClearDisplayObjects() {
    std::memset(gObjects, 0, sizeof gObjects);
    for (int16_t& m : gMovingObjects) m = -1;
}
bool InitMemoryPool(int32_t size) { return size > 0; }
void DestroyMemoryPool() {}
// Records only, no background buffers yet.
int32_t NewObject(int32_t width, int32_t height) {
    for (int32_t i = 0; i < kNumDisplayObjects; ++i) {
        if (gObjects[i].flags & kObjectInUse) continue;
        // A freed slot keeps its old contents until now, so the wipe must come before the new
        // fields are set.
        std::memset(&gObjects[i], 0, sizeof gObjects[i]);
        gObjects[i].flags = kObjectInUse;
        gObjects[i].width = static_cast<int16_t>(width);
        gObjects[i].height = static_cast<int16_t>(height + 10);
        return i;
    }
    // With the table full the caller gets -1, which FreeObject ignores.
    return -1;
}
void FreeObject(int32_t i) {
    if (i < 0 || i >= kNumDisplayObjects) return;
    gObjects[i].flags &= ~kObjectInUse;
    // A record of kind 0 keeps its draw flag when freed.
    if (gObjects[i].kind != 0) gObjects[i].flags &= ~kObjectDrawNow;
}
void UpdateUnitObjectVisibility(int32_t) {}
