// Movement grid, move execution and move completion.
#pragma once

#include <cstdint>

constexpr int kMoveGridSize = 50;

// One layer of a grid cell: the reachability word, the way back, and the units standing on the hex.
// An occupant whose player is above 3 (or slot above 99) means none; a cleared cell is 0xFF throughout.
struct MoveLayer {
    uint16_t value;
    uint8_t parent;
    uint8_t surfacePlayer, surfaceSlot;
    uint8_t airPlayer, airSlot;
    uint8_t reserved;
};

// Layer 0: the unit on its own equipment (or embarked); layer 1: mounted on its organic transport.
struct MoveCell {
    MoveLayer layer[2];
};

// Rows by y, cells by x.
extern MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];

void ClearOccupancyMap();
uint8_t StepMovementTracks();
void FinishActiveUnitMove();

struct UnitSlot;
void RebuildOccupancyMap();
void ComputeMoveRange(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot);
void SaveUndoState(UnitSlot* unit);
void FinishUnitMove(UnitSlot* unit, int32_t moved, int32_t quiet);
// A click on the map while a move animates asks the animation to stop.
extern uint8_t gStopMoveRequest;
// The whole move with its animation; true when the unit is on the map after it.
bool MoveUnitComplete(UnitSlot* unit, int32_t x, int32_t y, int32_t fromMessage);
// Takes the selected unit's last move back; false without a unit.
bool AbortUnitMove(UnitSlot* unit, int32_t fromMessage);
// Turns both sprites until they face each other.
void FaceUnitsToEachOther(UnitSlot* a, UnitSlot* b);

// Entry costs by terrain (0..16, and 17 for a road), movement type and ground condition. 255 impassable,
// 254 all points.
constexpr int kMoveCostRows = 18;
constexpr uint8_t kMoveImpassable = 255, kMoveAllPoints = 254;
extern const uint8_t gMoveCost[kMoveCostRows][11][2];

// Facing index 0..15 of a pixel line (0 = +x, 4 = up the screen, 8 = -x, 12 = down the screen).
uint8_t GetLineFacing(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

constexpr int kNumFacings = 16;
void SetObjectFacing(int32_t object, int32_t frame);
