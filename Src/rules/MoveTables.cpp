/*
 * Keeps one set of grid-wide lookup tables in gTables and rebuilds them when the map's leading
 * bytes or the ground condition differ from the copy taken at the last rebuild. UpdateMoveTables
 * makes that comparison and fills the neighbours, crossings and side words at once; start values
 * and entry costs are merely marked stale there and are filled by their getters on the first
 * request for a combination. The getters do not look for a changed map themselves, so
 * UpdateMoveTables must run before them. The pointers they return lead into gTables, and what they
 * point at changes with a later rebuild.
 */
#include "rules/MoveTables.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Scenario.h"
#include "rules/Weather.h"

#include <cstddef>
#include <cstring>

namespace {

// Movement types beyond the table's last cannot enter anything: they share one slot.
constexpr int32_t kMoveTypeSlots = kNumMoveTypes + 1;
// The part of the map record the tables are built from: its number and size, then the hexes.
constexpr size_t kMapPartSize = offsetof(GameMap, hexes) + sizeof(GameMap::hexes);

// The grids are indexed by cell, y * kMoveGridSize + x. The start tables are keyed by slot,
// roughAsClear and bigShip, the cost tables by slot, roughAsClear and fordAsRough, each with a
// built flag under the same key.
struct Tables {
    bool valid = false;
    uint8_t ground = 0;
    uint8_t map[kMapPartSize];
    int16_t neighbours[kGridCells][6];
    uint8_t interior[kGridCells];
    uint8_t crossing[kGridCells];
    uint16_t cellSides[kGridCells];
    bool startBuilt[kMoveTypeSlots][2][2];
    uint16_t start[kMoveTypeSlots][2][2][kGridCells];
    bool costBuilt[kMoveTypeSlots][2][2];
    uint8_t cost[kMoveTypeSlots][2][2][kGridCells];
};
Tables gTables;
uint32_t gTablesVersion = 0;

int32_t Slot(uint8_t moveType) {
    return moveType < kNumMoveTypes ? moveType : kNumMoveTypes;
}

// The stored map is raw bytes, so its head is copied into a real GameMap before width and height
// are read. Nothing from hexes onward is filled in shape.
bool SameSize(const uint8_t* map) {
    GameMap shape;
    std::memcpy(&shape, map, offsetof(GameMap, hexes));
    return shape.width == gGameMap.width && shape.height == gGameMap.height;
}

void BuildNeighbours() {
    for (int32_t cell = 0; cell < kGridCells; ++cell)
        for (int32_t i = 0; i < 6; ++i) {
            // StepToNeighbourHex changes x and y in place, so each side starts from fresh copies
            // of the cell's own position.
            int16_t x = static_cast<int16_t>(cell % kMoveGridSize), y = static_cast<int16_t>(cell / kMoveGridSize);
            bool ok = StepToNeighbourHex(kHexSides[i], x, y) && x >= 0 && y >= 0 && x < kMoveGridSize &&
                      y < kMoveGridSize;
            gTables.neighbours[cell][i] = static_cast<int16_t>(ok ? y * kMoveGridSize + x : kNoCell);
        }
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        bool interior = true;
        // Having six neighbours is not enough: each must also lie exactly kSideStep away, so that
        // for an interior cell adding the step gives the same cell as the neighbour table.
        for (int32_t i = 0; i < 6; ++i)
            interior = interior && gTables.neighbours[cell][i] != kNoCell &&
                       gTables.neighbours[cell][i] == cell + kSideStep[cell & 1][i];
        gTables.interior[cell] = interior;
    }
}

void OrAround(uint16_t* values, int32_t cell, uint16_t mark) {
    for (int16_t n : gTables.neighbours[cell])
        if (n != kNoCell) values[n] |= mark;
}

} // namespace

void ResetMoveTables() {
    gTables.valid = false;
}

void UpdateMoveTables() {
    const uint8_t* map = reinterpret_cast<const uint8_t*>(&gGameMap);
    uint8_t ground = gGroundCondition ? 1 : 0;
    if (gTables.valid && gTables.ground == ground && std::memcmp(gTables.map, map, kMapPartSize) == 0) return;
    // Must be decided before the copy below overwrites the old map; afterwards the sizes would
    // compare equal whatever had changed.
    bool keepNeighbours = gTables.valid && SameSize(gTables.map);
    std::memcpy(gTables.map, map, kMapPartSize);
    gTables.ground = ground;
    if (!keepNeighbours) BuildNeighbours();
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        uint16_t t = GetHexTerrain(cell % kMoveGridSize, cell / kMoveGridSize);
        gTables.crossing[cell] = t == kTerrainRiverFord || t == kTerrainStream;
        uint8_t roads = GetMapHex(cell % kMoveGridSize, cell / kMoveGridSize)->roads;
        uint16_t sides = gTables.interior[cell] ? kInteriorBit : 0;
        // Packs the road bits, which sit at the direction numbers, into bits 0 to 5 by side: a
        // road in direction 3 is side 2 and lands in bit 2.
        for (int32_t i = 0; i < 6; ++i)
            sides = static_cast<uint16_t>(sides | ((roads >> kHexSides[i]) & 1u) << i);
        gTables.cellSides[cell] = sides;
    }
    // A second pass, because a neighbour with a higher number has no crossing entry yet while the
    // first pass runs.
    for (int32_t cell = 0; cell < kGridCells; ++cell)
        for (int32_t i = 0; i < 6; ++i) {
            int16_t n = gTables.neighbours[cell][i];
            if (n != kNoCell && gTables.crossing[n])
                gTables.cellSides[cell] |= static_cast<uint16_t>(1u << (kCrossingSideShift + i));
        }
    // Clearing the flags is enough to drop the old start values and costs; the getters refill a
    // grid before setting its flag again.
    std::memset(gTables.startBuilt, 0, sizeof gTables.startBuilt);
    std::memset(gTables.costBuilt, 0, sizeof gTables.costBuilt);
    gTables.valid = true;
    ++gTablesVersion;
}

uint32_t GetMoveTablesVersion() {
    return gTablesVersion;
}

const int16_t* GetNeighbourCells(int32_t cell) {
    return gTables.neighbours[cell];
}

const int16_t (*GetNeighbourTable())[6] {
    return gTables.neighbours;
}

const uint16_t* GetCellSides() {
    return gTables.cellSides;
}

// The unit is not part of the key: the first one to ask for a combination fills the grid for all
// later ones until the next rebuild.
const uint16_t* GetStartValues(const UnitSlot* unit, uint8_t moveType, bool roughAsClear, bool bigShip) {
    int32_t slot = Slot(moveType);
    uint16_t* values = gTables.start[slot][roughAsClear][bigShip];
    if (gTables.startBuilt[slot][roughAsClear][bigShip]) return values;
    int32_t width = gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth;
    int32_t height = gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight;
    for (int32_t cell = 0; cell < kGridCells; ++cell)
        values[cell] = kMoveBlocked;
    // Row by row, as the marking always went: a ship's blocked neighbours may be opened again by a later hex of
    // the row, so ships block around every closed hex once more afterwards.
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            int32_t cell = y * kMoveGridSize + x;
            if (BlocksTerrain(unit, x, y, moveType)) {
                values[cell] = kMoveBlocked;
                if (bigShip) OrAround(values, cell, kMoveBlocked);
            } else {
                values[cell] = kMoveUnreached;
            }
        }
    if (bigShip)
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (BlocksTerrain(unit, x, y, moveType)) OrAround(values, y * kMoveGridSize + x, kMoveBlocked);
    gTables.startBuilt[slot][roughAsClear][bigShip] = true;
    return values;
}

const uint8_t* GetEntryCosts(const UnitSlot* unit, uint8_t moveType, bool roughAsClear, bool fordAsRough) {
    int32_t slot = Slot(moveType);
    uint8_t* costs = gTables.cost[slot][roughAsClear][fordAsRough];
    if (gTables.costBuilt[slot][roughAsClear][fordAsRough]) return costs;
    for (int32_t cell = 0; cell < kGridCells; ++cell) {
        int32_t row = GetHexTerrain(cell % kMoveGridSize, cell / kMoveGridSize);
        // The order matters: a ford that the unit counts as clear has become clear terrain here
        // and is no longer turned into rough by the next line.
        if (TerrainCountsAsClear(unit, row)) row = kTerrainClear;
        if (row == kTerrainRiverFord && fordAsRough) row = kTerrainRough;
        costs[cell] = GetMoveCost(row, moveType);
    }
    gTables.costBuilt[slot][roughAsClear][fordAsRough] = true;
    return costs;
}
