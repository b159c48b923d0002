/*
 * Keeps the occupancy grid and the terrain cost table, and moves a unit in a single jump.
 * RebuildOccupancyMap and ComputeMoveRange both clear the grid and enter the units afresh from the
 * unit table. MoveUnitComplete reads that grid to see whether the target hex is taken, so the grid
 * must be current before a move; a successful move rebuilds it. Tracks, undo and facing changes
 * are only noted or do nothing.
 */
#include "rules/Move.h"

#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Scenario.h"
#include "rules/Phase.h"
#include "rules/Unit.h"
#include "stubs/StubCalls.h"

#include <cmath>
#include <cstring>

MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];

// Every player field becomes 255, which MoveUnitComplete takes as empty because it is above 3.
// Zeros would read as hexes held by player 0.
void ClearOccupancyMap() { std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid); }
uint8_t StepMovementTracks() { return 0; }
void FinishActiveUnitMove() {}

namespace {
// Occupants only: every unit on the map in the layer-0 pair of its medium.
void FillOccupants() {
    // Without this, units that moved away or left the map would still hold their old hexes.
    ClearOccupancyMap();
    for (int p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame) continue;
        for (const UnitSlot& u : gUnits[p]) {
            // Positions are checked against the grid before they index it.
            if (u.state < kUnitStateOnMap || u.x < 0 || u.x >= kMoveGridSize || u.y < 0 || u.y >= kMoveGridSize)
                continue;
            MoveLayer& cell = gMoveGrid[u.y][u.x].layer[0];
            // Air and surface units have separate fields, so one of each can share a hex. Of two
            // units in the same medium the later one overwrites the earlier.
            bool air = u.equip && u.equip->medium == kMediumAir;
            (air ? cell.airPlayer : cell.surfacePlayer) = static_cast<uint8_t>(p);
            (air ? cell.airSlot : cell.surfaceSlot) = static_cast<uint8_t>(u.slot);
        }
    }
}
}  // namespace

void RebuildOccupancyMap() {
    NoteStubCall("RebuildOccupancyMap");
    FillOccupants();
}
// The grid gets its occupants; no range is worked out.
void ComputeMoveRange(UnitSlot* unit, int32_t, int32_t) {
    NoteStubCall("ComputeMoveRange %d %d", unit ? unit->player : -1, unit ? unit->slot : -1);
    FillOccupants();
}
void SaveUndoState(UnitSlot* unit) { NoteStubCall("SaveUndoState %d %d", unit ? unit->player : -1, unit ? unit->slot : -1); }
void FinishUnitMove(UnitSlot* unit, int32_t moved, int32_t quiet) {
    NoteStubCall("FinishUnitMove %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, moved, quiet);
}

namespace {
// Short forms for the table below, which is indexed by terrain, then by movement type, then by
// which of the two costs is wanted.
constexpr uint8_t X = kMoveImpassable, A = kMoveAllPoints;
}  // namespace

// Track, Half Track, Wheeled, Leg, Gun, Air, Deep Naval, Coastal Naval, All Terrain, Amphibious, Submerged.
const uint8_t gMoveCost[kMoveCostRows][11][2] = {
    {{1, 1}, {1, 1}, {2, 2}, {1, 1}, {1, 1}, {1, 1}, {X, X}, {X, X}, {1, 1}, {1, 1}, {X, X}},  // Clear
    {{1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {X, X}, {X, X}, {1, 1}, {1, 1}, {X, X}},  // City
    {{1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {X, X}, {X, X}, {1, 1}, {1, 1}, {X, X}},  // Airfield
    {{2, 2}, {2, 2}, {4, A}, {2, 2}, {1, 1}, {1, 1}, {X, X}, {X, X}, {2, 2}, {2, 2}, {X, X}},  // Forest
    {{4, 4}, {A, A}, {A, A}, {2, 2}, {1, 1}, {1, 1}, {X, X}, {X, X}, {3, 3}, {4, 4}, {X, X}},  // Bocage
    {{2, 2}, {2, 3}, {3, A}, {2, 2}, {1, 1}, {1, 1}, {X, X}, {X, X}, {3, 3}, {2, 3}, {X, X}},  // Hill
    {{A, A}, {A, A}, {A, A}, {A, A}, {A, A}, {1, 1}, {X, X}, {X, X}, {A, A}, {A, A}, {X, X}},  // Mountain
    {{1, 1}, {1, 1}, {3, 3}, {2, 2}, {1, 1}, {1, 1}, {X, X}, {X, X}, {2, 2}, {1, 1}, {X, X}},  // Sand
    {{4, 2}, {4, 2}, {A, 3}, {2, 1}, {X, 1}, {1, 1}, {X, X}, {X, X}, {A, 3}, {3, 3}, {X, X}},  // Swamp
    {{X, X}, {X, X}, {X, X}, {X, X}, {X, X}, {1, 1}, {1, 1}, {2, 2}, {X, X}, {A, A}, {1, 1}},  // Ocean
    {{A, 2}, {A, 2}, {A, 3}, {A, 2}, {A, A}, {1, 1}, {X, X}, {1, X}, {A, 2}, {3, 2}, {X, X}},  // River Ford
    {{1, 1}, {1, 1}, {2, 3}, {1, 1}, {1, 1}, {1, 1}, {X, X}, {X, X}, {1, 2}, {1, 2}, {X, X}},  // Fortification
    {{1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}},  // Port
    {{2, 2}, {2, 2}, {4, 4}, {1, 1}, {A, A}, {1, 1}, {X, X}, {X, X}, {1, 1}, {2, 2}, {X, X}},  // Stream
    {{X, X}, {X, X}, {X, X}, {X, X}, {X, X}, {1, 1}, {X, X}, {X, X}, {X, X}, {X, X}, {X, X}},  // Escarpment
    {{X, X}, {X, X}, {X, X}, {X, X}, {X, X}, {1, 1}, {X, X}, {X, X}, {X, X}, {X, X}, {X, X}},  // River
    {{2, 2}, {2, 3}, {4, A}, {2, 2}, {1, 1}, {1, 1}, {X, X}, {X, X}, {3, 3}, {2, 3}, {X, X}},  // Rough
    {{1, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 1}, {1, 1}, {X, X}, {X, X}, {1, 1}, {1, 1}, {X, X}},  // road
};

// Divides the circle into 16 facings, counted anticlockwise from 0 at growing x, with smaller y as
// up. From (0, 0) to (0, -5) is a quarter turn, so facing 4; to (-5, 0) it is 8. Equal points give
// 0.
uint8_t GetLineFacing(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 == x2 && y1 == y2) return 0;
    double turns = std::atan2(static_cast<double>(y1 - y2), static_cast<double>(x2 - x1)) / (2.0 * M_PI);
    int32_t facing = static_cast<int32_t>(std::lround(turns * 16.0));
    // The remainder keeps its sign in C++, so 16 is added before the second one: a line straight
    // down gives -4 and ends as 12.
    return static_cast<uint8_t>(((facing % 16) + 16) % 16);
}
void SetObjectFacing(int32_t object, int32_t frame) { NoteStubCall("SetObjectFacing %d %d", object, frame); }

uint8_t gStopMoveRequest = 0;

// The unit goes straight to an empty hex within its movement points; no path, no track, no fuel.
bool MoveUnitComplete(UnitSlot* unit, int32_t x, int32_t y, int32_t fromMessage) {
    NoteStubCall("MoveUnitComplete %d %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, x, y,
                 fromMessage);
    if (!unit || unit->state != kUnitStateOnMap) return false;
    // Already being there counts as success and costs nothing: points and flags stay as they are.
    if (unit->x == x && unit->y == y) return true;
    // The target must lie on the map before it indexes the grid below.
    if (x < 0 || y < 0 || x >= gGameMap.width || y >= gGameMap.height) return false;
    // Only the hex distance counts and gMoveCost is not consulted, so 3 movement points reach a
    // free hex up to 3 away over whatever terrain.
    if (!(unit->flags & kUnitMayMove) || GetHexDistance(unit->x, unit->y, x, y) > unit->movePoints) return false;
    const MoveLayer& cell = gMoveGrid[y][x].layer[0];
    bool air = unit->equip && unit->equip->medium == kMediumAir;
    // Players are 0 to 3, so such a value means that the hex is taken in the unit's own medium. A
    // surface unit does not block an aircraft.
    if ((air ? cell.airPlayer : cell.surfacePlayer) <= 3) return false;
    unit->x = static_cast<int16_t>(x);
    unit->y = static_cast<int16_t>(y);
    unit->movePoints = 0;
    // One jump uses up the movement: with this flag cleared, a second call for another hex is
    // refused above.
    unit->flags = (unit->flags | kUnitMoveOver) & ~kUnitMayMove;
    // Frees the old hex and takes the new one, so that the next move tests current occupants.
    RebuildOccupancyMap();
    return true;
}
bool AbortUnitMove(UnitSlot* unit, int32_t fromMessage) {
    NoteStubCall("AbortUnitMove %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, fromMessage);
    return unit != nullptr;
}
void FaceUnitsToEachOther(UnitSlot* a, UnitSlot* b) {
    NoteStubCall("FaceUnitsToEachOther %d %d %d %d", a ? a->player : -1, a ? a->slot : -1, b ? b->player : -1,
                 b ? b->slot : -1);
}
