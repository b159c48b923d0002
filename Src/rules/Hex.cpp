// Hex geometry and the per-hex accessors.
#include "rules/Hex.h"

#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "rules/Equip.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/View.h"

#include <cstdlib>

// Points go in pairs, each pair one side of a hex 60 pixels wide and 50 high. Corners shared by
// two sides therefore appear twice, and the left and right tips are split over rows 24 and 25.
const uint8_t kHexOutline[kHexOutlinePoints][2] = {{15, 0},  {44, 0},  {44, 0},  {59, 24}, {59, 25}, {44, 49},
                                                   {44, 49}, {15, 49}, {15, 49}, {0, 25},  {0, 24},  {15, 0}};

// The sides that serve equally well for the last GetHexDirection call, one bit per direction; 0
// when its answer was the only good one. Each call overwrites it, so read it right after the call.
uint8_t gHexSideMask = 0;
// This and gHexGroundUnit are set by each GetHexOccupants call, even one that returns false, and
// are null for an empty layer.
UnitSlot* gHexAirUnit = nullptr;
UnitSlot* gHexGroundUnit = nullptr;
uint8_t gFogOfWar = 1;
// When nonzero, GetHexOccupants prefers the air unit of a hex holding both. ResetHex leaves it as
// it is.
uint8_t gAirLayer = 0;

namespace {

// Tests against the size of the arrays, not of the loaded map; InLoadedMap is the narrower test.
bool InRecordRange(int32_t x, int32_t y) { return x >= 0 && x < kMaxMapWidth && y >= 0 && y < kMaxMapHeight; }

// The row counted in half rows, so that odd columns sit between the rows of even ones.
int32_t DoubledRow(int32_t x, int32_t y) { return 2 * y + (x & 1); }

uint8_t Bit(int d) { return static_cast<uint8_t>(1u << d); }

UnitSlot* Occupant(uint8_t player, uint8_t slot) {
    // A player or slot out of range in a grid cell means that nobody is there, so it gives null
    // rather than an error.
    if (player > 3 || slot >= kUnitsPerPlayer) return nullptr;
    return &gUnits[player][slot];
}

UnitSlot* LayerOccupant(int32_t x, int32_t y, int32_t layer) {
    if (x < 0 || x >= kMoveGridSize || y < 0 || y >= kMoveGridSize) return nullptr;
    // Only layer[0] of the cell is read; the layer argument picks the surface pair or the air pair
    // inside it.
    const MoveLayer& cell = gMoveGrid[y][x].layer[0];
    return layer == 0 ? Occupant(cell.surfacePlayer, cell.surfaceSlot) : Occupant(cell.airPlayer, cell.airSlot);
}

DisplayObject* OccupantObject(int32_t x, int32_t y, int32_t layer) {
    // LayerOccupant takes any nonzero layer as air, so other values are turned away here first.
    if (layer < 0 || layer > 1) return nullptr;
    UnitSlot* unit = LayerOccupant(x, y, layer);
    if (!unit || unit->displayObject < 0 || unit->displayObject >= kNumDisplayObjects) return nullptr;
    return &gObjects[unit->displayObject];
}

}  // namespace

bool InLoadedMap(int32_t x, int32_t y) {
    return InRecordRange(x, y) && x < gGameMap.width && y < gGameMap.height;
}

// x and y can be written even when the result is false, for a pointer over the view but off the
// map.
bool HexUnderPointer(int16_t& x, int16_t& y) {
    return ScreenToHex(gMouseX, gMouseY, x, y) && InLoadedMap(x, y);
}

void ResetHex() {
    gHexSideMask = 0;
    gHexAirUnit = nullptr;
    gHexGroundUnit = nullptr;
    gFogOfWar = 1;
}

// The centre of column x: column 1 lies half a hex from the left edge, and column 0 one column
// step further left.
int32_t HexToPixelX(int32_t x) { return kHexColumnStep * (x - 1) + kHexHalfWidth; }

// The centre of the row: odd columns sit half a row lower than even ones, so row 0 of an even
// column is centred on y = 0.
int32_t HexToPixelY(int32_t x, int32_t y) { return kHexRowHeight * y + ((x & 1) ? kHexHalfRow : 0); }

void HexToPixel(int32_t x, int32_t y, int32_t& px, int32_t& py) {
    px = HexToPixelX(x);
    py = HexToPixelY(x, y);
}

// Finds the nearer of two hex centres instead of testing slanted edges. Take an even d and py at
// 3.5 half rows: g is 1 and h is 3, so column d + 1 offers row 1, centred at 3 half rows, and
// column d offers row 2, centred at 4. The horizontal distances then decide.
bool PixelToHex(int32_t px, int32_t py, int16_t& x, int16_t& y) {
    // The two candidate columns d and d + 1, and the nearest row in each.
    int32_t d = px / kHexColumnStep;
    bool odd = (d & 1) != 0;
    int32_t g = odd ? (py + kHexHalfRow) / kHexRowHeight : py / kHexRowHeight;
    int32_t h = odd ? (py + kHexHalfRow) / kHexHalfRow : py / kHexHalfRow;
    int32_t u = odd ? kHexRowHeight * g : kHexRowHeight * g + kHexHalfRow;  // centre y in column d + 1
    int32_t v = (h & 1) ? u + kHexHalfRow : u - kHexHalfRow;                 // centre y in column d
    int64_t m = std::abs(px - HexToPixelX(d + 1));
    int64_t t = std::abs(px - HexToPixelX(d));
    // Squared in 64 bits so that large pixel distances cannot overflow.
    int64_t toLeft = static_cast<int64_t>(py - v) * (py - v) + t * t;
    int64_t toRight = static_cast<int64_t>(py - u) * (py - u) + m * m;
    int32_t cx, cy;
    // A tie goes to the left column, d.
    if (toLeft > toRight) {
        cx = d + 1;
        cy = g;
    } else {
        cx = d;
        cy = odd ? py / kHexRowHeight : g + (h & 1);
    }
    x = static_cast<int16_t>(cx);
    y = static_cast<int16_t>(cy);
    // Only negative results are refused; the far edges of the map are for the caller to check, and
    // x and y are set either way.
    return cx >= 0 && cy >= 0;
}

bool ScreenToHex(int32_t sx, int32_t sy, int16_t& x, int16_t& y) {
    // All four edges of the view count as inside. Outside it x and y are left untouched.
    if (sx < gViewRect[0] || sx > gViewRect[2] || sy < gViewRect[1] || sy > gViewRect[3]) return false;
    return PixelToHex(sx + gViewX - gViewRect[0], sy + gViewY - gViewRect[1], x, y);
}

// Column and row are limited to the map separately, so after a false result one of them may still
// have changed. Callers that need the old position must step from a copy, as HexAndNeighbours
// does. A direction above 7 means no step and succeeds.
bool StepToNeighbourHex(uint8_t direction, int16_t& x, int16_t& y) {
    if (direction > 7) return true;
    int32_t dx = 0;
    if (direction >= 1 && direction <= 3) dx = 1;
    else if (direction >= 5) dx = -1;
    bool ok = true;
    int32_t nx = x;
    if (dx > 0) {
        if (x + 1 < gGameMap.width) nx = x + 1;
        else ok = false;
    } else if (dx < 0) {
        if (x > 0) nx = x - 1;
        else ok = false;
    }
    // Diagonal steps change the row by the parity of the column they arrive in.
    bool newOdd = (nx & 1) != 0;
    int32_t dy = 0;
    switch (direction) {
    case kDirNorth: dy = -1; break;
    case kDirSouth: dy = 1; break;
    case kDirNorthEast:
    case kDirNorthWest: dy = newOdd ? -1 : 0; break;
    case kDirSouthEast:
    case kDirSouthWest: dy = newOdd ? 0 : 1; break;
    default: break;
    }
    int32_t ny = y;
    if (dy > 0) {
        if (y + 1 < gGameMap.height) ny = y + 1;
        else ok = false;
    } else if (dy < 0) {
        if (y > 0) ny = y - 1;
        else ok = false;
    }
    x = static_cast<int16_t>(nx);
    y = static_cast<int16_t>(ny);
    return ok;
}

// The hex itself is always entry 0 and is not checked against the map. Neighbours off the map are
// skipped without a gap, so only the first n entries returned are filled.
int32_t HexAndNeighbours(int32_t x, int32_t y, int16_t (&xs)[7], int16_t (&ys)[7]) {
    int32_t n = 0;
    xs[n] = static_cast<int16_t>(x);
    ys[n++] = static_cast<int16_t>(y);
    for (uint8_t d : kHexSides) {
        int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
        if (!StepToNeighbourHex(d, nx, ny)) continue;
        xs[n] = nx;
        ys[n++] = ny;
    }
    return n;
}

uint8_t GetHexDirection(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    gHexSideMask = 0;
    // The same hex also answers north, with an empty mask; callers that care must compare the
    // positions themselves.
    if (x1 == x2 && y1 == y2) return kDirNorth;
    int32_t dc = 2 * (x2 - x1);
    int32_t dr = DoubledRow(x2, y2) - DoubledRow(x1, y1);
    // Due east or west runs through a corner, not a side, so the mask offers the two sides next to
    // it.
    if (dr == 0 && ((x2 - x1) & 1) == 0) {
        if (dc > 0) {
            gHexSideMask = Bit(kDirNorthEast) | Bit(kDirSouthEast);
            return kDirEast;
        }
        gHexSideMask = Bit(kDirSouthWest) | Bit(kDirNorthWest);
        return kDirWest;
    }
    int32_t adr = 2 * std::abs(dr), adc = 3 * std::abs(dc);
    // This amounts to |dr| <= 3 * |x2 - x1|, with dr in half rows. From 0,0 to 1,1 dr is 3, so
    // both sides are 6: the answer is southeast and the mask adds south, since either first step
    // leads there in two.
    if (adr <= adc) {
        // A diagonal side; exactly on the boundary with north or south both are equally good.
        bool east = dc >= 0, south = dr >= 0;
        uint8_t d = east ? (south ? kDirSouthEast : kDirNorthEast) : (south ? kDirSouthWest : kDirNorthWest);
        if (adr == adc) gHexSideMask = static_cast<uint8_t>(Bit(d) | Bit(south ? kDirSouth : kDirNorth));
        return d;
    }
    return dr > 0 ? kDirSouth : kDirNorth;
}

// Each step sideways can also cover half a row, so dx columns absorb dx half rows and the rest
// costs one step per two. From 0,0 to 1,2 dr is 5, giving 1 + (5 - 1) / 2 = 3. dr and dx are both
// odd or both even, so the division is exact.
int16_t GetHexDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    int32_t dx = std::abs(x2 - x1);
    int32_t dr = std::abs(DoubledRow(x2, y2) - DoubledRow(x1, y1));
    if (dr < dx) return static_cast<int16_t>(dx);
    return static_cast<int16_t>(dx + (dr - dx) / 2);
}

// The longer side plus half the shorter, ignoring the shift of odd columns: differences of 6 and 3
// give 6 + 1 = 7. Coordinates are cut to 8 bits, so it is an estimate, not a step count like
// GetHexDistance.
uint8_t ApproxDistance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    uint8_t ax = static_cast<uint8_t>(x1), bx = static_cast<uint8_t>(x2);
    uint8_t ay = static_cast<uint8_t>(y1), by = static_cast<uint8_t>(y2);
    uint8_t a = static_cast<uint8_t>(ax > bx ? ax - bx : bx - ax);
    uint8_t b = static_cast<uint8_t>(ay > by ? ay - by : by - ay);
    return a > b ? static_cast<uint8_t>(a + b / 2) : static_cast<uint8_t>(b + a / 2);
}

MapHex* GetMapHex(int32_t x, int32_t y) {
    // Never null: a position outside the array yields hex 0,0, so a write through the result would
    // change that hex.
    if (!InRecordRange(x, y)) return &gGameMap.hexes[0][0];
    return &gGameMap.hexes[y][x];
}

ScenarioHex* GetScenarioHex(int32_t x, int32_t y) {
    if (!InRecordRange(x, y)) return &gScenario.hexes[0][0];
    return &gScenario.hexes[y][x];
}

uint16_t GetHexTerrain(int32_t x, int32_t y) {
    // Off the loaded map all ground reads as clear, even where the array has a record.
    if (!InLoadedMap(x, y)) return kTerrainClear;
    return gGameMap.hexes[y][x].terrain;
}

bool GetHexTerrainFlag(int32_t x, int32_t y) {
    if (!InLoadedMap(x, y)) return false;
    return gGameMap.hexes[y][x].roads != 0;
}

bool IsVictoryHex(int32_t x, int32_t y, int32_t side) {
    if (!InRecordRange(x, y) || side < 0 || side > 1) return false;
    int shift = side == 0 ? kHexVictoryAxisShift : kHexVictoryAlliedShift;
    // Each side has a three-bit field, and any nonzero value in it counts. The shift binds before
    // the &.
    return (gScenario.hexes[y][x].bits >> shift & 0x7u) != 0;
}

bool IsSupplySourceHex(int32_t x, int32_t y, int32_t player) {
    if (!InRecordRange(x, y) || player < 0 || player > 3) return false;
    // One bit per player, side by side from kHexSupplyBit upwards.
    return (gScenario.hexes[y][x].bits >> (kHexSupplyBit + player) & 1u) != 0;
}

void SetHexMarkBit(int32_t x, int32_t y, int32_t side) {
    if (!InRecordRange(x, y) || side < 0 || side > 1) return;
    // Only sets the side's bit; clearing it is not done here.
    gScenario.hexes[y][x].bits |= 1u << (kHexSpottedBit + side);
}

// False can mean an empty hex or a unit the viewer may not see. In the second case player and slot
// are still filled in, so a caller must go by the result, not by slot being -1.
bool GetHexOccupants(int32_t x, int32_t y, bool preferOther, bool ignoreSpotting, int16_t& player, int16_t& slot) {
    gHexGroundUnit = LayerOccupant(x, y, 0);
    gHexAirUnit = LayerOccupant(x, y, 1);
    player = -1;
    slot = -1;
    if (x < 0 || x >= kMoveGridSize || y < 0 || y >= kMoveGridSize) return false;

    UnitSlot* chosen = nullptr;
    const UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit);
    if (preferOther && active && active->state != kUnitStateFree && active->equip) {
        // The selected unit's own hex, or an air-defence unit, means the unit in the other layer.
        if ((active->x == x && active->y == y) || active->equip->equipClass == kClassAirDefense)
            chosen = active->equip->medium == kMediumSurface ? gHexAirUnit : gHexGroundUnit;
    }
    if (!chosen) {
        if (gAirLayer) chosen = gHexAirUnit ? gHexAirUnit : gHexGroundUnit;
        else chosen = gHexGroundUnit ? gHexGroundUnit : gHexAirUnit;
    }
    if (!chosen) return false;
    player = chosen->player;
    slot = chosen->slot;
    // Without fog each unit found is reported. With it the unit must be on the viewing side or
    // spotted, unless the caller passes ignoreSpotting.
    if (!gFogOfWar) return true;
    return chosen->side == gViewSide || (chosen->flags & kUnitSpotted) != 0 || ignoreSpotting;
}

void HideHexOccupant(int32_t x, int32_t y, int32_t layer) {
    if (!gAppActive) return;
    // Only the sprite's flag changes; the unit stays in the grid, so GetHexOccupants still finds
    // it.
    if (DisplayObject* object = OccupantObject(x, y, layer)) object->flags |= kObjectHidden;
}

void ShowHexOccupant(int32_t x, int32_t y, int32_t layer) {
    if (!gAppActive) return;
    if (DisplayObject* object = OccupantObject(x, y, layer)) {
        // Undoes HideHexOccupant and also sets kObjectDrawNow, which hiding does not.
        object->flags &= ~kObjectHidden;
        object->flags |= kObjectDrawNow;
    }
}
