// What the movement range reads of the map, kept from one range to the next while the map and the ground stay as
// they are: each grid cell's neighbours, and for each movement type (and the unit's own reading of the terrain)
// the value words the marking starts from and the cost of entering each hex. A range then spends its time on the
// hexes it reaches, not on the whole map.
#pragma once

#include "rules/Move.h"

#include <cstdint>

struct UnitSlot;

constexpr int32_t kGridCells = kMoveGridSize * kMoveGridSize; // a cell is y * kMoveGridSize + x
constexpr int32_t kNoCell = -1;

// Checks the tables against the loaded map (terrain, roads, size) and the ground condition, and starts them
// afresh when either changed.
void UpdateMoveTables();
void ResetMoveTables();
// Changes each time UpdateMoveTables starts the tables afresh: start values from two versions may differ.
uint32_t GetMoveTablesVersion();

// The cell beyond each side of a cell, in the order of the directions 0, 1, 3, 4, 5, 7; kNoCell where
// StepToNeighbourHex leaves the map or the grid.
const int16_t* GetNeighbourCells(int32_t cell);
// The same for every cell at once: row `cell` is GetNeighbourCells(cell).
const int16_t (*GetNeighbourTable())[6];
// The step from a cell to the one beyond each side (in the order of GetNeighbourCells), for cells of even and of odd
// columns: the grid is an even number of cells wide, so a cell's column has the parity of its number.
static_assert(kMoveGridSize % 2 == 0, "a cell's column has the parity of its number");
constexpr int32_t kSideStep[2][6] = {
    {-kMoveGridSize, 1 - kMoveGridSize, 1, kMoveGridSize, -1, -1 - kMoveGridSize},
    {-kMoveGridSize, 1, 1 + kMoveGridSize, kMoveGridSize, kMoveGridSize - 1, -1}};
// The value word of every cell before the units are marked: blocked where BlocksTerrain holds (and next to such
// hexes for Battleships and Carriers), unreached elsewhere on the map, blocked off it. roughAsClear is
// TerrainCountsAsClear of the unit for Forest; the unit is the one BlocksTerrain is asked with.
const uint16_t* GetStartValues(const UnitSlot* unit, uint8_t moveType, bool roughAsClear, bool bigShip);
// The cost (gMoveCost) of entering each cell's hex off a road, the terrain read as the unit reads it
// (TerrainCountsAsClear, which roughAsClear gives for Forest) and fords as rough when asked.
const uint8_t* GetEntryCosts(const UnitSlot* unit, uint8_t moveType, bool roughAsClear, bool fordAsRough);
// For each cell, what the fill reads of its sides in one word: bit i (0..5) set when a road leaves its hex (as
// GetMapHex gives the roads) toward the cell beyond side i of GetNeighbourCells; kInteriorBit set when its six
// neighbours all lie on the map, each kSideStep[cell & 1][side] from the cell; bit kCrossingSideShift + i set when
// the cell beyond side i is a River Ford or a Stream, which a bridging unit standing there lets others cross.
constexpr uint16_t kRoadSideBits = 0x3F, kInteriorBit = 0x80, kCrossingSideShift = 8;
const uint16_t* GetCellSides();
