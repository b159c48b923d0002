// Display objects and their memory pool.
#pragma once

#include <cstdint>

constexpr int kNumDisplayObjects = 400;

// Display object flags.
constexpr uint32_t kObjectDrawNow = 0x01;
constexpr uint32_t kObjectMoving = 0x02;
constexpr uint32_t kObjectBackgroundSaved = 0x04;
constexpr uint32_t kObjectHidden = 0x10;
constexpr uint32_t kObjectInUse = 0x20;
constexpr uint32_t kObjectVisible = 0x40;

// One thing drawn over the map picture: a unit sprite or an effect.
struct DisplayObject {
    uint32_t lastStepTime;
    uint32_t flags;
    int16_t centreX, centreY;
    int16_t hotX, hotY;
    int16_t width, height;
    int16_t shapeSlot;
    int16_t frame;
    int16_t kind;  // 0 unit, 1 effect
    int16_t savedX, savedY, savedWidth, savedHeight;
    uint8_t* pixels;
    int16_t player;
    int16_t unitSlot;
    int16_t effectValue;
};

extern DisplayObject gObjects[kNumDisplayObjects];
extern int16_t gMovingObjects[10];

void ClearDisplayObjects();
bool InitMemoryPool(int32_t size);
void DestroyMemoryPool();
int32_t NewObject(int32_t width, int32_t height);
void FreeObject(int32_t objectIx);
// Shows or hides a unit's object by the viewing side's spotting.
void UpdateUnitObjectVisibility(int32_t objectIx);
