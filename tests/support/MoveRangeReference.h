// The movement range as the rules computed it before its set-up was kept per map: every hex's terrain and every
// unit slot looked at again on each call. Kept as the measure the faster computation must match exactly, grid
// byte for grid byte, and as the "before" of the movement-range benchmark.
#pragma once

#include <cstdint>

struct UnitSlot;

// Fills gMoveGrid and gFullMovePoints as ComputeMoveRange does, with an open list of its own.
void ReferenceComputeMoveRange(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot);
