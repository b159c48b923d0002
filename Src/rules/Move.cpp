// The movement grid and movement range, paths and move execution, move undo and move completion.
#include "rules/Move.h"
#include "rules/MoveTables.h"

#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "engine/GameKind.h"
#include "platform/Platform.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Message.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/View.h"
#include "rules/Weather.h"
#include "sound/Sound.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>

MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];

// X = impassable, A = all points (only as the first step).
namespace {
constexpr uint8_t X = kCostImpassable, A = kCostAllPoints;
}
const uint8_t gMoveCost[kMoveCostRows][11][2] = {
    //  Track   Half     Wheel    Leg      Gun      Air      Deep     Coast    AllT     Amph     Sub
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

uint16_t gOpenCount = 0;
uint16_t gFullMovePoints = 0;

PathStep gPath[kPathEntries];
uint16_t gPathLength = 0;
uint8_t gMoveResult = 0;
HexPoint gAmbushHex = {0, 0};
AmbusherRecord gAmbusher = {0, 0, 0};
uint8_t gStopMoveRequest = 0;
uint8_t gMoveTrace = 0;
uint8_t gMoveFinishPending = 0;
MoveUndo gMoveUndo;

namespace {

// Leader abilities the movement rules ask for.
constexpr int32_t kAbilityExtraMove = 2, kAbilityArtilleryMoveAndFire = 6, kAbilityRoughAsClear = 17,
                  kAbilityBridging = 21, kAbilityExtraMove2 = 22, kAbilityMoveAgain = 24, kAbilityIgnoreZoc = 28,
                  kAbilityFordAsRough = 33;

// The unit whose range the grid holds and the points each layer's fill started with; the fuel of a move is
// charged from the layer the unit moved in.
struct RangeOwner {
    int16_t player = -1, slot = -1;
    uint8_t startPoints[2] = {0, 0};
};
RangeOwner gRangeOwner;

// What the grid holds outside the cells touched and the layers the fills logged since it was last filled: each
// layer's value word from the start values it was filled from (null: blocked), every other byte 0xFF. Unknown, the
// next range fills it whole.
struct GridBase {
    bool known = false;
    const uint16_t* start[2] = {nullptr, nullptr};
    uint32_t tablesVersion = 0;
};
GridBase gGridBase;
// The cells the marking and code outside the range wrote since: each once on the list, by a generation count.
uint16_t gTouched[kGridCells];
int32_t gTouchedCount = 0;
uint32_t gTouchGeneration = 1;
uint32_t gTouchStamp[kGridCells];

// The next generation count for stamps compared with it; when the count wraps, the stamps are cleared so that none
// holds the new count.
template <size_t... N>
void NextGeneration(uint32_t& generation, uint32_t (&... stamps)[N]) {
    if (++generation != 0) return;
    (std::memset(stamps, 0, N * sizeof(uint32_t)), ...);
    generation = 1;
}

// The marks of the other units as the last range set them, and what they were set from: the mover's side,
// movement types and reading of zones, and each unit slot's hex, kind and visibility. A range for which none of
// that changed finds its marks already in the grid (and a cell it touched since, in the copy) and sets none.
struct MarksKey {
    const UnitSlot* unit = nullptr;
    int32_t skipPlayer = -1, skipSlot = -1;
    const uint16_t* start[2] = {nullptr, nullptr};
    uint32_t tablesVersion = 0;
    uint8_t moveType[2] = {0, 0};
    bool used[2] = {false, false};
    bool ship[2] = {false, false};
    bool ignoreZoc = false;
    uint8_t side = 0;
    bool operator==(const MarksKey&) const = default;
};
struct Marks {
    bool valid = false;
    MarksKey key;
    uint64_t units[kNumPlayers][kUnitsPerPlayer] = {};
    int32_t count = 0;
    uint16_t cells[kGridCells] = {};   // the cells the marks were set in
    uint32_t generation = 1;
    uint32_t stamp[kGridCells] = {};   // a cell's stamp is the generation when it holds marks
    MoveCell copy[kGridCells] = {};    // for those cells, the cell as the marking left it
};
Marks gMarks;

void ForgetMarks() {
    gMarks.valid = false;
    gMarks.count = 0;
    NextGeneration(gMarks.generation, gMarks.stamp);
}

// A cell on the touched list, which holds count cells, under the given generation.
inline void TouchUnder(uint32_t generation, int32_t& count, int32_t cell) {
    if (gTouchStamp[cell] == generation) return;
    gTouchStamp[cell] = generation;
    gTouched[count++] = static_cast<uint16_t>(cell);
}

void Touch(int32_t cell) {
    TouchUnder(gTouchGeneration, gTouchedCount, cell);
}

void StartTouching() {
    gTouchedCount = 0;
    NextGeneration(gTouchGeneration, gTouchStamp);
}

// What the fills wrote over since the grid last held its marks: for each cell layer a fill reached, its value word
// and way back before. A fill writes a layer it had not reached only while the layer still reads unreached, and
// clears that bit, so a layer is logged once and the log holds at most every layer of the grid; only code outside
// the range that writes the bit again could log one twice, and a log that runs full leaves the grid unknown.
// An entry is the layer's byte offset in the grid above its first four bytes: the value word, the way back and
// the surface occupant, which only the way back and the value word are put back from.
static_assert(offsetof(MoveLayer, value) == 0 && offsetof(MoveLayer, parent) == 2 && sizeof gMoveGrid <= 0x10000,
              "a fill writes a layer's first three bytes");
constexpr int32_t kFillLogSize = 2 * kGridCells;
uint64_t gFillLog[kFillLogSize];
int32_t gFillLogged = 0;

// Logs a cell layer before its first write since the grid held its marks.
inline void LogFillWrite(int32_t& logged, int32_t cell, int32_t layer, const MoveLayer& was) {
    if (logged == kFillLogSize) {
        gGridBase.known = false;
        return;
    }
    uint32_t bytes;
    std::memcpy(&bytes, &was, sizeof bytes);
    uint64_t at = static_cast<uint64_t>(cell) * sizeof(MoveCell) + static_cast<uint64_t>(layer) * sizeof(MoveLayer);
    gFillLog[logged++] = at << 32 | bytes;
}

// Puts back, latest first, what the fills wrote over.
void UndoFills() {
    uint8_t* grid = reinterpret_cast<uint8_t*>(gMoveGrid);
    for (int32_t i = gFillLogged - 1; i >= 0; --i) {
        uint64_t entry = gFillLog[i];
        uint8_t* layer = grid + (entry >> 32);
        uint16_t value = static_cast<uint16_t>(entry);
        std::memcpy(layer, &value, sizeof value);
        layer[2] = static_cast<uint8_t>(entry >> 16);
    }
    gFillLogged = 0;
}

bool InGrid(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMoveGridSize && y < kMoveGridSize; }
bool OnMapRecord(int32_t x, int32_t y) { return x >= 0 && y >= 0 && x < kMaxMapWidth && y < kMaxMapHeight; }

MoveLayer& Cell(int32_t x, int32_t y, int32_t layer) { return gMoveGrid[y][x].layer[layer]; }

bool IsEmbarked(const UnitSlot* u) { return u->carrierTransport != 0 && u->carrierTransport == u->equipInUse; }

bool IsBigShip(const EquipRecord* e) {
    return e && (e->equipClass == kClassBattleship || e->equipClass == kClassCarrier);
}

int32_t OwnClass(const UnitSlot* u) {
    const EquipRecord* own = GetEquipRecord(u->ownEquip);
    return own ? own->equipClass : 0;
}

int32_t MapWidthLimit() { return gGameMap.width < kMaxMapWidth ? gGameMap.width : kMaxMapWidth; }
int32_t MapHeightLimit() { return gGameMap.height < kMaxMapHeight ? gGameMap.height : kMaxMapHeight; }

// The neighbour of (x, y) in a direction, when the step stays whole inside the map.
bool Neighbour(int32_t x, int32_t y, uint8_t d, int16_t& nx, int16_t& ny) {
    nx = static_cast<int16_t>(x);
    ny = static_cast<int16_t>(y);
    return StepToNeighbourHex(d, nx, ny) && InGrid(nx, ny);
}

}  // namespace

bool BlocksTerrain(const UnitSlot* unit, int32_t x, int32_t y, uint8_t moveType) {
    if (x == 0 || y == 0 || x == gGameMap.width - 1 || y == gGameMap.height - 1) return true;
    int32_t terrain = GetHexTerrain(x, y);
    if (TerrainCountsAsClear(unit, terrain)) terrain = kTerrainClear;
    return GetMoveCost(terrain, moveType) == kCostImpassable;
}

namespace {

void SeedLayer(UnitSlot* unit, int32_t layer, uint8_t points) {
    MoveLayer& start = Cell(unit->x, unit->y, layer);
    LogFillWrite(gFillLogged, unit->y * kMoveGridSize + unit->x, layer, start);
    start.value = points;
    start.parent = kParentStart;
    gFullMovePoints = points;
    gRangeOwner.startPoints[layer] = points;
    InsertOpenEntry(unit->x, unit->y, points);
}

void SetMovementOver(UnitSlot* u) {
    u->flags |= kUnitMoveOver;
    u->flags &= ~kUnitMayMove;
}

// The 6-byte scenario hex record as the undo record keeps it.
void ReadScenarioHexBytes(const uint8_t* in, ScenarioHex& hex) {
    hex.bits = GetU32LE(in);
    hex.name = GetI16LE(in + 4);
}

// An undo record from a peer is used only when its equipment exists, the equipment in use is one of the unit's
// own three, and its hexes lie on the map.
bool IsUsableUndoRecord(const UnitSlot* unit, const MoveUndo& undo) {
    for (uint16_t id : undo.equip)
        if (id >= gNumEquip) return false;
    if (undo.equipInUse == 0 || undo.equipInUse >= gNumEquip) return false;
    if (undo.equipInUse != unit->ownEquip && undo.equipInUse != unit->organicTransport &&
        undo.equipInUse != unit->carrierTransport)
        return false;
    if (undo.x < 0 || undo.y < 0 || undo.x >= MapWidthLimit() || undo.y >= MapHeightLimit()) return false;
    if (undo.captured && (undo.capturedX < 0 || undo.capturedY < 0 || undo.capturedX >= MapWidthLimit() ||
                          undo.capturedY >= MapHeightLimit()))
        return false;
    return true;
}

}  // namespace

namespace {

// The open list as one first-in first-out queue per number of points: taking the entry with the most points, and
// among equal points the one inserted first, is what a list sorted by points gives when it inserts each entry below
// the equal ones and takes from the top. Points are small, so a range walks down at most 256 queues and never
// shifts an entry. An entry holds only its cell; its points are those of its queue. Each queue keeps its entries in
// a row of its own, from its head to its tail: a fill gives a cell a number of points once at most, so no row
// outgrows the list, and a queue is started again at the front each time it runs empty.
struct OpenQueues {
    uint16_t head[256], tail[256];
    uint16_t cell[256][kOpenListSize];
};
OpenQueues gQueues;

// The queues' counts, which the fill keeps in registers while it runs: the entries in the list (gOpenCount outside
// the fill) and the highest queue that may hold one.
struct OpenCursor {
    uint32_t count = 0;
    int32_t top = -1;
};
OpenCursor gCursor;

OpenCursor LoadCursor() {
    OpenCursor c = gCursor;
    c.count = gOpenCount;
    return c;
}

void StoreCursor(const OpenCursor& c) {
    gCursor = c;
    gOpenCount = static_cast<uint16_t>(c.count);
}

// Every queue empty. A list whose count was set to 0 from outside may still hold entries in its queues.
void EmptyOpenQueues(OpenCursor& c) {
    for (int32_t p = 0; p <= c.top; ++p)
        gQueues.head[p] = gQueues.tail[p] = 0;
    c = OpenCursor{};
}

// An entry at the tail of its queue, which is set up. A row that reached its end while entries were also taken from
// it (only inserts and takes from outside a fill do that) moves what it holds to its front first.
inline void AppendEntry(uint32_t& count, uint16_t cell, uint8_t points) {
    uint16_t* row = gQueues.cell[points];
    uint16_t& head = gQueues.head[points];
    uint16_t& tail = gQueues.tail[points];
    if (tail == kOpenListSize) {
        std::memmove(row, row + head, static_cast<size_t>(tail - head) * sizeof row[0]);
        tail = static_cast<uint16_t>(tail - head);
        head = 0;
    }
    row[tail++] = cell;
    ++count;
}

inline void PushOpen(OpenCursor& c, uint16_t cell, uint8_t points) {
    if (c.count >= kOpenListSize) return;
    if (c.count == 0) EmptyOpenQueues(c);
    if (points > c.top) {
        for (int32_t p = c.top + 1; p <= points; ++p)
            gQueues.head[p] = gQueues.tail[p] = 0;
        c.top = points;
    }
    AppendEntry(c.count, cell, points);
}

// A push from the fill: points below those of the entry it steps from, so below the top queue. Every queue up to the
// top is set up, so nothing is emptied first.
inline void PushBelowTop(uint32_t& count, uint16_t cell, uint8_t points) {
    if (count < kOpenListSize) AppendEntry(count, cell, points);
}

// Only with an entry in the list: the highest queue that holds one. The empty queues it passes start again at the
// front.
inline uint8_t TopQueue(int32_t& top) {
    while (gQueues.head[top] == gQueues.tail[top]) {
        gQueues.head[top] = gQueues.tail[top] = 0;
        --top;
    }
    return static_cast<uint8_t>(top);
}

// Only with an entry in the list: its cell, and its points in points.
inline uint16_t PopOpen(OpenCursor& c, uint8_t& points) {
    points = TopQueue(c.top);
    --c.count;
    return gQueues.cell[points][gQueues.head[points]++];
}

}  // namespace

uint32_t gMoveRangeComputations = 0;

void ResetMove() {
    gMoveRangeComputations = 0;
    ClearOccupancyMap();
    gOpenCount = 0;
    OpenCursor cursor = LoadCursor();
    EmptyOpenQueues(cursor);
    StoreCursor(cursor);
    gFullMovePoints = 0;
    std::memset(gPath, 0, sizeof gPath);
    gPathLength = 0;
    gMoveResult = 0;
    gAmbushHex = {0, 0};
    gAmbusher = {0, 0, 0};
    for (int32_t t = 0; t < kNumTracks; ++t) ClearTrack(t);
    for (int16_t& m : gMovingObjects) m = -1;
    gStopMoveRequest = 0;
    gMoveTrace = 0;
    gMoveFinishPending = 0;
    gMoveUndo = MoveUndo{};
    gRangeOwner = RangeOwner{};
    ResetMoveTables();
}

// ---------------------------------------------------------------------------------------------------------------
// The grid

uint8_t GetMoveCost(int32_t terrain, int32_t moveType) {
    if (terrain < 0 || terrain >= kMoveCostRows || moveType < 0 || moveType >= kNumMoveTypes) return kCostImpassable;
    return gMoveCost[terrain][moveType][gGroundCondition ? 1 : 0];
}

int32_t GetUnitMoveLayer(const UnitSlot* unit) {
    return unit && unit->organicTransport != 0 && unit->organicTransport == unit->equipInUse ? 1 : 0;
}

void ClearOccupancyMap() {
    std::memset(gMoveGrid, 0xFF, sizeof gMoveGrid);
    gRangeOwner = RangeOwner{};
    gGridBase = GridBase{true, {nullptr, nullptr}, 0};
    ForgetMarks();
    StartTouching();
    gFillLogged = 0;
}

void NoteMoveGridCellWritten(int32_t x, int32_t y) {
    if (InGrid(x, y)) Touch(y * kMoveGridSize + x);
}

void NoteMoveGridWritten() {
    gGridBase.known = false;
}

void RebuildOccupancyMap() {
    ClearOccupancyMap();
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame) continue;
        for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
            const UnitSlot& u = gUnits[p][s];
            if (u.state < kUnitStateOnMap || !OnMapRecord(u.x, u.y)) continue;
            MoveLayer& cell = Cell(u.x, u.y, 0);
            Touch(u.y * kMoveGridSize + u.x);
            if (u.equip && u.equip->medium == kMediumAir) {
                cell.airPlayer = static_cast<uint8_t>(p);
                cell.airSlot = static_cast<uint8_t>(s);
            } else {
                cell.surfacePlayer = static_cast<uint8_t>(p);
                cell.surfaceSlot = static_cast<uint8_t>(s);
            }
        }
    }
}

bool TerrainCountsAsClear(const UnitSlot* unit, int32_t terrain) {
    if (!unit) return false;
    if (terrain != kTerrainForest && terrain != kTerrainHill && terrain != kTerrainMountain &&
        terrain != kTerrainRough)
        return false;
    return HasLeaderAbility(unit, kAbilityRoughAsClear) || (unit->equip && (unit->equip->flags & kEquipRoughAsClear));
}

uint8_t GetUnitMovePoints(const UnitSlot* unit) {
    if (!unit) return 0;
    int32_t p = unit->movePoints;
    if (p != 0) {
        if (HasLeaderAbility(unit, kAbilityExtraMove)) ++p;
        if (HasLeaderAbility(unit, kAbilityExtraMove2)) ++p;
    }
    if (gSupplyRules && !IsEmbarked(unit)) {
        const EquipRecord* own = GetEquipRecord(unit->ownEquip);
        int32_t maxFuel = own ? own->maxFuel : 0;
        if (maxFuel == 0 && unit->organicTransport != 0) {
            const EquipRecord* transport = GetEquipRecord(unit->organicTransport);
            maxFuel = transport ? transport->maxFuel : 0;
        }
        if (maxFuel != 0 && unit->movePoints > unit->fuel) p = unit->fuel;
    }
    return static_cast<uint8_t>(p > 255 ? 255 : p);
}

uint8_t GetMovePointsLeftAt(int32_t layer, int32_t x, int32_t y) {
    if (layer < 0 || layer > 1 || x < 0 || y < 0 || x >= gGameMap.width || y >= gGameMap.height || !InGrid(x, y))
        return 255;
    uint16_t v = Cell(x, y, layer).value;
    if (v == kMoveBlocked || (v & (kMoveUnreached | kMoveFriendly))) return 255;
    return static_cast<uint8_t>(v & kMovePointsMask);
}

void InsertOpenEntry(int32_t x, int32_t y, int32_t points) {
    if (!InGrid(x, y)) return;
    OpenCursor cursor = LoadCursor();
    PushOpen(cursor, static_cast<uint16_t>(y * kMoveGridSize + x), static_cast<uint8_t>(points));
    StoreCursor(cursor);
}

void PopOpenEntry(uint8_t& x, uint8_t& y, uint8_t& points) {
    if (gOpenCount == 0) return;
    OpenCursor cursor = LoadCursor();
    uint16_t cell = PopOpen(cursor, points);
    StoreCursor(cursor);
    x = static_cast<uint8_t>(cell % kMoveGridSize);
    y = static_cast<uint8_t>(cell / kMoveGridSize);
}

namespace {

// A cell's layer as the grid holds it untouched: its value word from the start values (null: blocked), then six
// bytes of 0xFF, which is one little-endian 64-bit word.
static_assert(offsetof(MoveLayer, value) == 0 && sizeof(MoveLayer) == sizeof(uint64_t) &&
              std::endian::native == std::endian::little);
inline void ClearLayer(int32_t cell, int32_t layer, const uint16_t* start) {
    uint64_t word = ~uint64_t{0xFFFF} | (start ? start[cell] : kMoveBlocked);
    std::memcpy(&(&gMoveGrid[0][0] + cell)->layer[layer], &word, sizeof word);
}

// Both layers of a cell as the grid base holds them.
inline void ClearToBase(int32_t cell, const uint16_t* start0, const uint16_t* start1) {
    ClearLayer(cell, 0, start0);
    ClearLayer(cell, 1, start1);
}

void ClearToBase(int32_t cell) {
    ClearToBase(cell, gGridBase.start[0], gGridBase.start[1]);
}

// The grid as a range starts from: each layer's value word from its start values, every other byte 0xFF. The fills'
// writes are undone, and only the cells touched since the grid last held that, and those the last marks were set in,
// are cleared again, unless a layer's start values changed.
void PrepareGrid(const uint16_t* start0, const uint16_t* start1) {
    const uint16_t* start[2] = {start0, start1};
    uint32_t version = GetMoveTablesVersion();
    UndoFills();
    for (int32_t i = 0; i < gMarks.count; ++i)
        Touch(gMarks.cells[i]);
    ForgetMarks();
    bool whole[2];
    for (int32_t layer = 0; layer < 2; ++layer)
        whole[layer] = !gGridBase.known || gGridBase.start[layer] != start[layer] ||
                       (start[layer] && gGridBase.tablesVersion != version);
    for (int32_t layer = 0; layer < 2; ++layer) {
        if (whole[layer]) {
            for (int32_t cell = 0; cell < kGridCells; ++cell)
                ClearLayer(cell, layer, start[layer]);
        } else {
            for (int32_t i = 0; i < gTouchedCount; ++i)
                ClearLayer(gTouched[i], layer, start[layer]);
        }
    }
    gGridBase = GridBase{true, {start0, start1}, version};
    StartTouching();
}

// What the marking reads of a unit slot, in one word: equal words mark alike. 0 for a slot that marks nothing.
uint64_t UnitMarkWord(const UnitSlot& o, bool inGame, bool skipped) {
    if (o.state < kUnitStateOnMap || !o.equip || !inGame || skipped) return 0;
    const EquipRecord& e = *o.equip;
    bool visible = (o.flags & kUnitSpotted) || !gFogOfWar;
    return uint64_t{static_cast<uint16_t>(o.x)} | uint64_t{static_cast<uint16_t>(o.y)} << 16 |
           uint64_t{e.moveType} << 32 | uint64_t{e.medium == kMediumAir} << 40 | uint64_t{IsBigShip(&e)} << 41 |
           uint64_t{o.side} << 42 | uint64_t{visible} << 50 | uint64_t{1} << 51;
}

// The cell a unit slot's word names, or -1 for a word that marks nothing or a hex off the map record.
int32_t WordCell(uint64_t word) {
    if (word == 0) return -1;
    int32_t x = static_cast<int16_t>(word & 0xFFFF), y = static_cast<int16_t>((word >> 16) & 0xFFFF);
    return OnMapRecord(x, y) ? y * kMoveGridSize + x : -1;
}

// The unit slots (player * kUnitsPerPlayer + slot) filed by the cell their word names, each slot's index + 1 in one
// list per cell, 0 ending it. Every change of a slot's word goes through SetMarkWord, which files the slot again, so
// that marking a few cells again reads only the units standing in and next to them.
constexpr int32_t kSlotCount = kNumPlayers * kUnitsPerPlayer;
struct SlotsByCell {
    uint16_t first[kGridCells] = {};
    uint16_t next[kSlotCount] = {}, prev[kSlotCount] = {};
    uint16_t cell[kSlotCount] = {};  // the cell + 1 the slot is filed in, 0 none
};
SlotsByCell gSlotsByCell;

void SetMarkWord(int32_t index, uint64_t& kept, uint64_t word) {
    kept = word;
    SlotsByCell& f = gSlotsByCell;
    uint16_t to = static_cast<uint16_t>(WordCell(word) + 1), from = f.cell[index];
    if (to == from) return;
    if (from != 0) {
        uint16_t before = f.prev[index], after = f.next[index];
        if (before != 0) f.next[before - 1] = after;
        else f.first[from - 1] = after;
        if (after != 0) f.prev[after - 1] = before;
    }
    f.cell[index] = to;
    if (to != 0) {
        uint16_t head = f.first[to - 1];
        f.prev[index] = 0;
        f.next[index] = head;
        if (head != 0) f.prev[head - 1] = static_cast<uint16_t>(index + 1);
        f.first[to - 1] = static_cast<uint16_t>(index + 1);
    }
}

// A few units changed since the last marks: each slot with its word before and now.
struct ChangedSlot {
    int32_t player, slot;
    uint64_t before, now;
};
constexpr int32_t kFewChanges = 8;
struct MarksCheck {
    bool sameKey = false;  // the grid holds the last marks for this key, apart from the cells touched since
    int32_t changed = 0;   // slots whose word changed; only the first kFewChanges are listed
    ChangedSlot slots[kFewChanges];
};

// What a unit slot's word reads of the slot itself, in two words: its equipment, and its hex, state, side and
// whether it is spotted. Slots with equal keys and equipment read alike give equal words.
struct SlotKey {
    uint64_t equip = 0, rest = 0;
};
static_assert(offsetof(UnitSlot, y) == offsetof(UnitSlot, x) + 2 && offsetof(UnitSlot, side) == offsetof(UnitSlot, state) + 2,
              "a slot's hex and its state and side are read four bytes at a time");

inline SlotKey KeyOf(const UnitSlot& o) {
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&o);
    uint32_t hex, stateSide;
    std::memcpy(&hex, bytes + offsetof(UnitSlot, x), sizeof hex);
    std::memcpy(&stateSide, bytes + offsetof(UnitSlot, state), sizeof stateSide);
    constexpr uint32_t kStateAndSide = 0x00FF00FF;  // the player byte between them is not read
    return SlotKey{reinterpret_cast<uintptr_t>(o.equip),
                   uint64_t{hex} | uint64_t{stateSide & kStateAndSide} << 32 | uint64_t{o.flags & kUnitSpotted} << 56};
}

// Whether a slot with this key stands off the map, where it marks nothing.
inline bool KeyOffMap(const SlotKey& key) {
    return static_cast<uint8_t>(key.rest >> 32) < kUnitStateOnMap;
}

// Slots are compared in groups of four.
constexpr int32_t kKeyGroup = 4;
static_assert(kUnitsPerPlayer % kKeyGroup == 0, "a player's slots are whole groups");

bool GroupOffMap(const SlotKey* first) {
    bool offMap = true;
    for (int32_t k = 0; k < kKeyGroup; ++k)
        offMap = offMap && KeyOffMap(first[k]);
    return offMap;
}

// What the words were last taken from: each unit slot's key, the players in the game, the fog, the unit passed over,
// and what the words read of each equipment the marking units use. While all of it is as it was, so is every word,
// and a range compares the keys in one pass over the slots instead of taking each unit's word again.
struct WordsSource {
    bool valid = false;
    SlotKey keys[kNumPlayers * kUnitsPerPlayer];
    bool offMapGroup[kNumPlayers * kUnitsPerPlayer / kKeyGroup] = {};  // all four slots' keys stand off the map
    uint8_t inGame[kNumPlayers] = {};
    uint8_t fog = 0;
    int32_t skipPlayer = -1, skipSlot = -1;
    int32_t equipCount = 0;
    const EquipRecord* equip[kNumPlayers * kUnitsPerPlayer] = {};
    uint32_t equipBytes[kNumPlayers * kUnitsPerPlayer] = {};
    uint32_t equipGeneration = 0;
    uint32_t equipStamp[kMaxEquip] = {};
};
WordsSource gWordsSource;

// The index of a record among the count records from first, or -1 for one held elsewhere.
template <class T>
int32_t IndexIn(const T* first, int32_t count, const T* record) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(first), at = reinterpret_cast<uintptr_t>(record);
    if (at < begin || (at - begin) % sizeof(T) != 0) return -1;
    size_t index = (at - begin) / sizeof(T);
    return index < static_cast<size_t>(count) ? static_cast<int32_t>(index) : -1;
}

uint32_t EquipWordBytes(const EquipRecord& e) {
    return uint32_t{e.equipClass} | uint32_t{e.medium} << 8 | uint32_t{e.moveType} << 16;
}

// Whether the players, the fog, the unit passed over and the equipment read are as the words were taken from.
bool WordsSourceHoldsButUnits(const MarksKey& key) {
    const WordsSource& w = gWordsSource;
    if (!w.valid || w.fog != gFogOfWar || w.skipPlayer != key.skipPlayer || w.skipSlot != key.skipSlot) return false;
    for (int32_t p = 0; p < kNumPlayers; ++p)
        if (w.inGame[p] != gPlayerState[p].inGame) return false;
    for (int32_t i = 0; i < w.equipCount; ++i)
        if (EquipWordBytes(*w.equip[i]) != w.equipBytes[i]) return false;
    return true;
}

// Keeps what a marking unit's word reads of its equipment. An equipment outside the table leaves nothing kept: the
// next range reads every unit again.
void KeepEquipRead(const EquipRecord* e) {
    WordsSource& w = gWordsSource;
    int32_t id = IndexIn(&gEquipTable[0], kMaxEquip, e);
    if (id < 0) {
        w.valid = false;
        return;
    }
    if (w.equipStamp[id] == w.equipGeneration) return;
    w.equipStamp[id] = w.equipGeneration;
    w.equip[w.equipCount] = e;
    w.equipBytes[w.equipCount++] = EquipWordBytes(*e);
}

// After the words were all taken afresh.
void KeepWordsSource(const MarksKey& key) {
    WordsSource& w = gWordsSource;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        w.inGame[p] = gPlayerState[p].inGame;
        for (int32_t s = 0; s < kUnitsPerPlayer; ++s)
            w.keys[p * kUnitsPerPlayer + s] = KeyOf(gUnits[p][s]);
    }
    for (int32_t g = 0; g < kNumPlayers * kUnitsPerPlayer / kKeyGroup; ++g)
        w.offMapGroup[g] = GroupOffMap(w.keys + g * kKeyGroup);
    w.fog = gFogOfWar;
    w.skipPlayer = key.skipPlayer;
    w.skipSlot = key.skipSlot;
    NextGeneration(w.equipGeneration, w.equipStamp);
    w.equipCount = 0;
    w.valid = true;
    for (int32_t p = 0; p < kNumPlayers && w.valid; ++p)
        for (int32_t s = 0; s < kUnitsPerPlayer && w.valid; ++s)
            if (gMarks.units[p][s] != 0) KeepEquipRead(gUnits[p][s].equip);
}

// Visits, in order, each unit slot (player * kUnitsPerPlayer + slot) of the players in the game whose key differs
// from the kept one; the slots of the others give no word while they stay out. Slots are compared four at a time,
// and only a group that differs is looked at slot by slot. A group whose four slots all stood off the map reads only
// their states: their words stay 0 whatever else they hold until one of them comes onto the map.
template <class Visit>
void VisitChangedSlots(Visit& visit) {
    WordsSource& w = gWordsSource;
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame) continue;
        const UnitSlot* row = gUnits[p];
        const SlotKey* keptRow = w.keys + p * kUnitsPerPlayer;
        for (int32_t s = 0; s < kUnitsPerPlayer; s += kKeyGroup) {
            bool& offMap = w.offMapGroup[(p * kUnitsPerPlayer + s) / kKeyGroup];
            if (offMap) {
                bool on = false;
                for (int32_t k = 0; k < kKeyGroup; ++k)
                    on |= row[s + k].state >= kUnitStateOnMap;
                if (!on) continue;
            } else {
                uint64_t diff = 0;
                for (int32_t k = 0; k < kKeyGroup; ++k) {
                    SlotKey now = KeyOf(row[s + k]);
                    diff |= (now.equip ^ keptRow[s + k].equip) | (now.rest ^ keptRow[s + k].rest);
                }
                if (diff == 0) continue;
            }
            for (int32_t k = 0; k < kKeyGroup; ++k) {
                SlotKey now = KeyOf(row[s + k]);
                if (now.equip != keptRow[s + k].equip || now.rest != keptRow[s + k].rest)
                    visit(p * kUnitsPerPlayer + s + k);
            }
            offMap = GroupOffMap(keptRow + s);
        }
    }
}

// The slot of a unit in gUnits, or -1 for a unit held elsewhere.
int32_t SlotIndex(const UnitSlot* unit) {
    return IndexIn(&gUnits[0][0], kNumPlayers * kUnitsPerPlayer, unit);
}

// Compares every unit slot's word with the one the last marks were set from, and keeps the new words. Another
// mover of the same side, movement types and reading of zones finds the marks as for the last one but around
// itself and the last mover, which a mover marks in its own way: both count among the slots that changed.
MarksCheck CheckMarks(const MarksKey& key) {
    MarksCheck check;
    MarksKey sameMover = key;
    sameMover.unit = gMarks.key.unit;
    sameMover.skipPlayer = gMarks.key.skipPlayer;
    sameMover.skipSlot = gMarks.key.skipSlot;
    check.sameKey = gMarks.valid && gMarks.key == sameMover && gGridBase.known &&
                    gGridBase.start[0] == key.start[0] && gGridBase.start[1] == key.start[1] &&
                    gGridBase.tablesVersion == key.tablesVersion;
    if (check.sameKey && gMarks.key.unit != key.unit) {
        for (const UnitSlot* mover : {gMarks.key.unit, key.unit}) {
            int32_t index = SlotIndex(mover);
            if (index < 0) continue;
            int32_t p = index / kUnitsPerPlayer, s = index % kUnitsPerPlayer;
            uint64_t kept = gMarks.units[p][s];
            check.slots[check.changed++] = ChangedSlot{p, s, kept, kept};
        }
    }
    auto note = [&check](int32_t p, int32_t s, uint64_t& kept, uint64_t word) {
        if (check.changed < kFewChanges) check.slots[check.changed] = ChangedSlot{p, s, kept, word};
        ++check.changed;
        SetMarkWord(p * kUnitsPerPlayer + s, kept, word);
    };
    if (WordsSourceHoldsButUnits(key)) {
        // Only the slots whose keys changed can have another word.
        auto visit = [&](int32_t index) {
            int32_t p = index / kUnitsPerPlayer, s = index % kUnitsPerPlayer;
            const UnitSlot& o = gUnits[p][s];
            uint64_t word = UnitMarkWord(o, gPlayerState[p].inGame != 0, p == key.skipPlayer && s == key.skipSlot);
            if (word != gMarks.units[p][s]) note(p, s, gMarks.units[p][s], word);
            gWordsSource.keys[index] = KeyOf(o);
            if (word != 0) KeepEquipRead(o.equip);
        };
        VisitChangedSlots(visit);
        return check;
    }
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        bool inGame = gPlayerState[p].inGame != 0;
        uint64_t* kept = gMarks.units[p];
        for (int32_t s = 0; s < kUnitsPerPlayer; ++s) {
            uint64_t word = UnitMarkWord(gUnits[p][s], inGame, p == key.skipPlayer && s == key.skipSlot);
            if (word != kept[s]) note(p, s, kept[s], word);
        }
    }
    KeepWordsSource(key);
    return check;
}

// Back to the marked grid: the fills' writes are undone, then each cell touched since the marks were set gets its
// marked copy, or its start values (last, so that a cell written from outside before a fill logged it ends marked).
void RestoreMarkedGrid() {
    UndoFills();
    MoveCell* grid = &gMoveGrid[0][0];
    const uint16_t *start0 = gGridBase.start[0], *start1 = gGridBase.start[1];
    const uint32_t marked = gMarks.generation;
    for (int32_t i = 0, count = gTouchedCount; i < count; ++i) {
        int32_t cell = gTouched[i];
        if (gMarks.stamp[cell] == marked) grid[cell] = gMarks.copy[cell];
        else ClearToBase(cell, start0, start1);
    }
    StartTouching();
}

// The marking has set every mark in the cells touched since the grid was prepared: keep them.
void KeepMarks(const MarksKey& key) {
    gMarks.valid = true;
    gMarks.key = key;
    gMarks.count = gTouchedCount;
    const MoveCell* grid = &gMoveGrid[0][0];
    for (int32_t i = 0; i < gTouchedCount; ++i) {
        int32_t cell = gTouched[i];
        gMarks.cells[i] = static_cast<uint16_t>(cell);
        gMarks.stamp[cell] = gMarks.generation;
        gMarks.copy[cell] = grid[cell];
    }
    StartTouching();
}

// The cells whose marks are set again after a few units changed, by a generation count.
uint32_t gRemarkGeneration = 1;
uint32_t gRemarkStamp[kGridCells];
uint16_t gRemarked[kGridCells];
int32_t gRemarkedCount = 0;

// The cells being marked again and those next to them: a unit standing in one marks a cell being marked again.
uint32_t gNearStamp[kGridCells];

bool Remarked(int32_t cell) {
    return gRemarkStamp[cell] == gRemarkGeneration;
}

// What the marking reads of the mover: itself, the unit passed over, and the equipment and kind of ship of each
// layer the range uses; and the cells beyond each cell's sides.
struct MarkContext {
    UnitSlot* unit;
    int32_t skipPlayer, skipSlot;
    const EquipRecord* const* layerEquip;
    const bool* layerShip;
    bool ignoreZoc;
    const int16_t (*neighbours)[6];
};

// Another unit marks its hex, and around it, in each layer the range uses, and lists the cells it marked as touched;
// with onlyRemarked, only in the cells being marked again, which are kept as marked apart, and only when it marks one
// of them.
template <bool onlyRemarked>
inline void MarkUnit(const MarkContext& c, int32_t p, int32_t s) {
    MoveCell* grid = &gMoveGrid[0][0];
    auto orAround = [&](int32_t cell, int32_t layer, uint16_t mark) {
        if (mark == 0) return;
        const int16_t* around = c.neighbours[cell];
        for (int32_t side = 0; side < 6; ++side) {
            int32_t n = around[side];
            if (n == kNoCell || (onlyRemarked && !Remarked(n))) continue;
            grid[n].layer[layer].value |= mark;
            if constexpr (!onlyRemarked) Touch(n);
        }
    };
    UnitSlot& o = gUnits[p][s];
    if (o.state < kUnitStateOnMap || !OnMapRecord(o.x, o.y) || !o.equip) return;
    if (p == c.skipPlayer && s == c.skipSlot) return;
    int32_t cell = o.y * kMoveGridSize + o.x;
    bool markHere = true;
    if constexpr (onlyRemarked) {
        if (gNearStamp[cell] != gRemarkGeneration) return;
        markHere = Remarked(cell);
    }
    const EquipRecord* const* layerEquip = c.layerEquip;
    bool air = o.equip->medium == kMediumAir;
    uint8_t om = o.equip->moveType;
    bool self = &o == c.unit;
    bool friendly = o.side == c.unit->side;
    bool visible = (o.flags & kUnitSpotted) || !gFogOfWar;
    bool otherShip = IsBigShip(o.equip);
    for (int32_t layer = 0; layer < 2 && layerEquip[layer]; ++layer) {
        MoveLayer& here = grid[cell].layer[layer];
        uint16_t hereMark = 0;
        if (markHere) {
            if constexpr (!onlyRemarked) Touch(cell);
            if (air) {
                here.airPlayer = static_cast<uint8_t>(p);
                here.airSlot = static_cast<uint8_t>(s);
            } else {
                here.surfacePlayer = static_cast<uint8_t>(p);
                here.surfaceSlot = static_cast<uint8_t>(s);
            }
        }
        uint8_t m = layerEquip[layer]->moveType;
        bool compatible = om == m || (om != kMoveAir && m != kMoveAir);
        bool ships = c.layerShip[layer] || otherShip;
        if (friendly) {
            if (ships) {
                if (om == m || self) hereMark = kMoveFriendly;
                if (compatible || self) orAround(cell, layer, kMoveFriendly);
            } else if (compatible || self) {
                hereMark = kMoveFriendly;
            }
        } else if (compatible) {
            uint16_t own = visible ? kMoveBlocked : kMoveHiddenEnemy;
            uint16_t zoc = visible ? kMoveVisibleZoc : kMoveHiddenZoc;
            if (c.ignoreZoc) zoc = 0;
            hereMark = own;
            orAround(cell, layer, ships ? own : zoc);
        }
        if (markHere) here.value |= hereMark;
    }
}

// Every other unit marks the grid, in slot order.
void MarkUnits(const MarkContext& c) {
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame) continue;
        for (int32_t s = 0; s < kUnitsPerPlayer; ++s)
            MarkUnit<false>(c, p, s);
    }
}

// A few units changed since the marks were set for this key: the grid holds the old marks again, and only the
// cells around where the changed units stood and stand now are cleared and marked again, by every unit that marks
// them (the units filed in those cells and next to them), in the same order as a whole marking.
void RemarkChanged(const MarksCheck& check, const MarkContext& c) {
    NextGeneration(gRemarkGeneration, gRemarkStamp, gNearStamp);
    gRemarkedCount = 0;
    auto remark = [](int32_t cell) {
        if (Remarked(cell)) return;
        gRemarkStamp[cell] = gRemarkGeneration;
        gRemarked[gRemarkedCount++] = static_cast<uint16_t>(cell);
    };
    // The units filed in each cell being marked again and next to one, each cell read once: a slot is filed in one
    // cell, so no more are found than there are slots.
    uint16_t found[kSlotCount];
    int32_t count = 0;
    auto near = [&found, &count](int32_t cell) {
        if (gNearStamp[cell] == gRemarkGeneration) return;
        gNearStamp[cell] = gRemarkGeneration;
        for (uint16_t at = gSlotsByCell.first[cell]; at != 0; at = gSlotsByCell.next[at - 1])
            found[count++] = static_cast<uint16_t>(at - 1);
    };
    for (int32_t i = 0; i < check.changed; ++i)
        for (uint64_t word : {check.slots[i].before, check.slots[i].now}) {
            int32_t cell = WordCell(word);
            if (cell < 0) continue;
            remark(cell);
            for (int16_t n : c.neighbours[cell])
                if (n != kNoCell) remark(n);
        }
    for (int32_t i = 0; i < gRemarkedCount; ++i) {
        int32_t cell = gRemarked[i];
        ClearToBase(cell);
        near(cell);
        for (int16_t n : c.neighbours[cell])
            if (n != kNoCell) near(n);
    }
    std::sort(found, found + count);
    for (int32_t i = 0; i < count; ++i) {
        int32_t p = found[i] / kUnitsPerPlayer, s = found[i] % kUnitsPerPlayer;
        if (gPlayerState[p].inGame) MarkUnit<true>(c, p, s);
    }
    const MoveCell* grid = &gMoveGrid[0][0];
    for (int32_t i = 0; i < gRemarkedCount; ++i) {
        int32_t cell = gRemarked[i];
        if (gMarks.stamp[cell] != gMarks.generation) {
            gMarks.stamp[cell] = gMarks.generation;
            gMarks.cells[gMarks.count++] = static_cast<uint16_t>(cell);
        }
        gMarks.copy[cell] = grid[cell];
    }
    StartTouching();
}

// InitMoveGrid with the move tables up to date.
bool InitGridWithTables(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot) {
    if (!unit) {
        ClearOccupancyMap();
        return false;
    }
    gRangeOwner = RangeOwner{};
    bool embarked = IsEmbarked(unit);
    // The unit's reading of the terrain as it stands now, for both layers.
    bool roughAsClear = TerrainCountsAsClear(unit, kTerrainForest);
    bool ignoreZoc = HasLeaderAbility(unit, kAbilityIgnoreZoc);
    const EquipRecord* layerEquip[2] = {nullptr, nullptr};
    bool layerShip[2] = {false, false};
    MarksKey key;
    key.unit = unit;
    key.skipPlayer = skipPlayer;
    key.skipSlot = skipSlot;
    key.tablesVersion = GetMoveTablesVersion();
    key.ignoreZoc = ignoreZoc;
    key.side = unit->side;
    for (int32_t layer = 0; layer < 2; ++layer) {
        uint16_t id = layer == 0 ? unit->ownEquip : unit->organicTransport;
        if (id == 0 || (embarked && layer == 1)) break;
        const EquipRecord* e = embarked ? unit->equip : GetEquipRecord(id);
        if (!e) break;
        layerEquip[layer] = e;
        layerShip[layer] = IsBigShip(e);
        // Terrain and border: the same for every unit of this movement type until the map changes.
        key.start[layer] = GetStartValues(unit, e->moveType, roughAsClear, layerShip[layer]);
        key.used[layer] = true;
        key.moveType[layer] = e->moveType;
        key.ship[layer] = layerShip[layer];
    }
    MarksCheck check = CheckMarks(key);
    const MarkContext context{unit, skipPlayer, skipSlot, layerEquip, layerShip, ignoreZoc, GetNeighbourTable()};
    if (check.sameKey && check.changed <= kFewChanges) {
        RestoreMarkedGrid();
        if (check.changed > 0) RemarkChanged(check, context);
        gMarks.key = key;
    } else {
        PrepareGrid(key.start[0], key.start[1]);
        MarkUnits(context);
        KeepMarks(key);
    }
    if (unit->flags & (kUnitMoveOver | kUnitFinished)) return false;
    return (unit->flags & kUnitMayMove) != 0;
}

// Whether a unit standing on a crossing's hex bridges it for the active player's units.
bool BridgesCrossing(const MoveLayer& ground) {
    if (ground.surfacePlayer >= kNumPlayers || ground.surfaceSlot >= kUnitsPerPlayer) return false;
    const UnitSlot* bridge = &gUnits[ground.surfacePlayer][ground.surfaceSlot];
    return bridge->player == gActivePlayer && ((bridge->equip && (bridge->equip->flags & kEquipBridging)) ||
                                               HasLeaderAbility(bridge, kAbilityBridging));
}

// The direction back from the cell beyond each side of GetNeighbourCells.
constexpr uint8_t kBackFromSide[6] = {
    static_cast<uint8_t>((kHexSides[0] + 4) % 8), static_cast<uint8_t>((kHexSides[1] + 4) % 8),
    static_cast<uint8_t>((kHexSides[2] + 4) % 8), static_cast<uint8_t>((kHexSides[3] + 4) % 8),
    static_cast<uint8_t>((kHexSides[4] + 4) % 8), static_cast<uint8_t>((kHexSides[5] + 4) % 8)};

// The fill over the open list in one layer. A road serves only the movement types that may use it: it never blocks
// a ship, and an Air unit never uses it (roadsServe is false for both).
template <int32_t layer, bool roadsServe>
void FloodLayer(const uint8_t* costs, uint8_t roadCost) {
    const uint16_t* cellSides = GetCellSides();
    const int16_t(*neighbours)[6] = GetNeighbourTable();
    const uint16_t full = gFullMovePoints;
    MoveCell* grid = &gMoveGrid[0][0];
    // The list's counts and the touched cells' in registers.
    OpenCursor open = LoadCursor();
    uint32_t count = open.count;
    int32_t top = open.top;
    int32_t logged = gFillLogged;
    while (count > 0) {
        // The top queue is taken whole, in order: what its entries push goes to the queues below it.
        const uint8_t p = TopQueue(top);
        const uint16_t* row = gQueues.cell[p];
        const uint16_t last = gQueues.tail[p];
        for (uint16_t at = gQueues.head[p]; at < last; ++at) {
            --count;
            int32_t cell = row[at];
            uint16_t here = grid[cell].layer[layer].value;
            uint8_t u = static_cast<uint8_t>(here & kMovePointsMask);
            if (u != p || u == 0 || (here & kMoveVisibleZoc)) continue;
            const uint16_t sidesRead = cellSides[cell];
            const uint8_t roads = static_cast<uint8_t>(sidesRead & kRoadSideBits);
            const int16_t* around = neighbours[cell];
            MoveCell* const hereCell = grid + cell;
            const uint8_t* const costsAt = costs + cell;
            const uint8_t roadsOrCrossings =
                static_cast<uint8_t>((sidesRead | sidesRead >> kCrossingSideShift) & kRoadSideBits);
            // One side of the hex, its number known to the compiler. In a hex of the map's inside, the column's parity
            // (0 or 1) gives the cell beyond; elsewhere (parity -1) the neighbour table does. allPoints when the unit
            // steps with all its points.
            auto step = [&]<int32_t side, int32_t parity, bool allPoints>() __attribute__((always_inline)) {
                // The step to the cell beyond, known to the compiler inside the map.
                int32_t d;
                if constexpr (parity < 0) {
                    if (around[side] == kNoCell) return;
                    d = around[side] - cell;
                } else {
                    d = kSideStep[parity][side];
                }
                const int32_t n = cell + d;
                MoveLayer& next = hereCell[d].layer[layer];
                uint16_t w = next.value;
                uint8_t have = static_cast<uint8_t>(w & kMovePointsMask);
                static_assert((kMoveBlocked & kMovePointsMask) == 255, "a blocked cell reads 255 points");
                if (have >= u) return;  // a blocked cell too

                uint8_t k = costsAt[d];
                if constexpr (roadsServe) {
                    if ((roadsOrCrossings & (1u << side)) &&
                        ((roads & (1u << side)) || BridgesCrossing(hereCell[d].layer[0])))
                        k = roadCost;
                }
                if (k == kCostImpassable) return;

                uint8_t q;
                if (allPoints && full < k) {
                    q = 0;  // with all its points a unit may always enter one hex, and ends there
                } else {
                    if (u < k) return;
                    q = static_cast<uint8_t>(u - k);
                    if (q < have) return;
                }
                if ((w & kMoveUnreached) || q > have) {
                    if (w & kMoveUnreached) LogFillWrite(logged, n, layer, next);
                    next.value = static_cast<uint16_t>((w & ~(kMoveUnreached | kMovePointsMask)) + q);
                    next.parent = kBackFromSide[side];
                    if (q > 0) PushBelowTop(count, static_cast<uint16_t>(n), q);
                }
            };
            auto sides = [&]<int32_t parity, bool allPoints>() __attribute__((always_inline)) {
                step.template operator()<0, parity, allPoints>();
                step.template operator()<1, parity, allPoints>();
                step.template operator()<2, parity, allPoints>();
                step.template operator()<3, parity, allPoints>();
                step.template operator()<4, parity, allPoints>();
                step.template operator()<5, parity, allPoints>();
            };
            // A unit has all its points only where it starts.
            if (u == full) sides.template operator()<-1, true>();
            else if (!(sidesRead & kInteriorBit)) sides.template operator()<-1, false>();
            else if (cell & 1) sides.template operator()<1, false>();
            else sides.template operator()<0, false>();
        }
        gQueues.head[p] = gQueues.tail[p] = 0;
    }
    gFillLogged = logged;
    StoreCursor(OpenCursor{count, top});
}

// FloodFillMoveRange with the move tables up to date.
void FloodWithTables(UnitSlot* unit) {
    if (!unit || !unit->equip) return;
    uint8_t m = unit->equip->moveType;
    int32_t layer = GetUnitMoveLayer(unit);
    const uint8_t* costs =
        GetEntryCosts(unit, m, TerrainCountsAsClear(unit, kTerrainForest), HasLeaderAbility(unit, kAbilityFordAsRough));
    uint8_t roadCost = GetMoveCost(kRoadCostRow, m);
    bool roadsServe = m != kMoveAir && roadCost != kCostImpassable;
    if (layer == 0) {
        if (roadsServe) FloodLayer<0, true>(costs, roadCost);
        else FloodLayer<0, false>(costs, roadCost);
    } else {
        if (roadsServe) FloodLayer<1, true>(costs, roadCost);
        else FloodLayer<1, false>(costs, roadCost);
    }
}

} // namespace

bool InitMoveGrid(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot) {
    if (unit) UpdateMoveTables();
    return InitGridWithTables(unit, skipPlayer, skipSlot);
}

void FloodFillMoveRange(UnitSlot* unit) {
    if (!unit || !unit->equip) return;
    UpdateMoveTables();
    FloodWithTables(unit);
}

void ComputeMoveRange(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot) {
    if (!unit || unit->state < kUnitStateOnMap) return;
    ++gMoveRangeComputations;
    gOpenCount = 0;
    UpdateMoveTables();
    bool mayMove = InitGridWithTables(unit, skipPlayer, skipSlot);
    gRangeOwner.player = unit->player;
    gRangeOwner.slot = unit->slot;
    if (!mayMove || !InGrid(unit->x, unit->y)) return;

    if (IsEmbarked(unit)) {
        SeedLayer(unit, 0, GetUnitMovePoints(unit));
        FloodWithTables(unit);
        return;
    }
    bool notMovedYet = !(unit->flags & (kUnitMoveOver | kUnitMoveState));
    int32_t currentClass = unit->equip ? unit->equip->equipClass : 0;
    if (notMovedYet && !HasLeaderAbility(unit, kAbilityMoveAgain) && currentClass != kClassRecon) {
        uint16_t inUse = unit->equipInUse;
        const EquipRecord* equip = unit->equip;
        if (const EquipRecord* own = GetEquipRecord(unit->ownEquip)) {
            unit->equipInUse = unit->ownEquip;
            unit->equip = own;
            unit->movePoints = own->maxMove;
            SeedLayer(unit, 0, GetUnitMovePoints(unit));
            FloodWithTables(unit);
        }
        if (unit->organicTransport != 0) {
            if (const EquipRecord* transport = GetEquipRecord(unit->organicTransport)) {
                unit->equipInUse = unit->organicTransport;
                unit->equip = transport;
                unit->movePoints = transport->maxMove;
                SeedLayer(unit, 1, GetUnitMovePoints(unit));
                FloodWithTables(unit);
            }
        }
        unit->equipInUse = inUse;
        unit->equip = equip;
        return;
    }
    SeedLayer(unit, GetUnitMoveLayer(unit), GetUnitMovePoints(unit));
    FloodWithTables(unit);
}

// ---------------------------------------------------------------------------------------------------------------
// Paths and moves

uint8_t BuildMovePath(int32_t layer, int32_t destX, int32_t destY, int32_t fromX, int32_t fromY) {
    if (!OnMapRecord(destX, destY) || !OnMapRecord(fromX, fromY) || layer < 0 || layer > 1) return kPathNone;
    gPathLength = 0;
    if (GetMovePointsLeftAt(layer, destX, destY) == 255) return kPathNone;

    gPath[0] = PathStep{static_cast<int16_t>(destX), static_cast<int16_t>(destY), kParentStart};
    int16_t x = static_cast<int16_t>(destX), y = static_cast<int16_t>(destY);
    while (x != fromX || y != fromY) {
        if (gPathLength >= kMaxPathSteps) {
            if (gMoveTrace) NetLogf("ERROR Return best move returned a %d \n", kPathNone);
            gPathLength = 0;
            return kPathNone;
        }
        uint8_t back = Cell(x, y, layer).parent;
        int16_t cx, cy;
        if (back > 7 || !Neighbour(x, y, back, cx, cy)) {
            if (gMoveTrace) NetLogf("ERROR bad coords src = %d,%d dest = %d,%d \n", fromX, fromY, destX, destY);
            gPathLength = 0;
            return kPathNone;
        }
        uint8_t taken = back;
        uint16_t p = Cell(cx, cy, layer).value & kMovePointsMask;
        int32_t best = std::abs(fromX - cx) + std::abs(fromY - cy);
        // A neighbour reached with the same points and no marks is as good a way back; take the one nearest the
        // origin, so that paths run straight.
        for (uint8_t d : kHexSides) {
            if (d == back) continue;
            int16_t ox, oy;
            if (!Neighbour(x, y, d, ox, oy) || Cell(ox, oy, layer).value != p) continue;
            int32_t distance = std::abs(fromX - ox) + std::abs(fromY - oy);
            if (distance < best) {
                best = distance;
                cx = ox;
                cy = oy;
                taken = d;
            }
        }
        ++gPathLength;
        gPath[gPathLength] = PathStep{cx, cy, taken};
        x = cx;
        y = cy;
    }

    // A hidden enemy stops the move on the hex before it, its zone of control on the hex itself.
    for (int32_t i = gPathLength; i >= 0; --i) {
        bool stop = (Cell(gPath[i].x, gPath[i].y, layer).value & kMoveHiddenZoc) != 0;
        if (i > 0 && (Cell(gPath[i - 1].x, gPath[i - 1].y, layer).value & kMoveHiddenEnemy)) stop = true;
        if (!stop) continue;
        uint8_t result = kPathStoppedByZoc;
        if (i == 0) return result;
        gAmbushHex = HexPoint{static_cast<uint16_t>(gPath[i - 1].x), static_cast<uint16_t>(gPath[i - 1].y)};
        if (Cell(gAmbushHex.x, gAmbushHex.y, layer).value & kMoveHiddenEnemy) result = kPathAmbushed;
        std::memmove(&gPath[0], &gPath[i], (gPathLength - i + 1) * sizeof(PathStep));
        gPathLength = static_cast<uint16_t>(gPathLength - i);
        return result;
    }
    return kPathReached;
}

bool MoveUnit(int32_t player, int32_t slot, int32_t x, int32_t y, bool direct, bool show, bool* animated) {
    if (animated) *animated = false;
    if (player < 0 || player >= kNumPlayers || slot < 0 || slot >= kUnitsPerPlayer) return false;
    gAmbusher.flag = 0;
    UnitSlot* unit = GetUnit(player, slot);
    if (!unit || unit->state < kUnitStateOnMap || !unit->equip) return false;
    int32_t layer = GetUnitMoveLayer(unit);

    gPath[0] = PathStep{unit->x, unit->y, kParentStart};
    gPathLength = 0;
    if (!direct) {
        gMoveResult = BuildMovePath(layer, x, y, unit->x, unit->y);
    } else if (OnMapRecord(x, y)) {
        gMoveResult = kPathReached;
        gPathLength = 1;
        gPath[0] = PathStep{static_cast<int16_t>(x), static_cast<int16_t>(y), kParentStart};
        gPath[1] = PathStep{unit->x, unit->y, kParentStart};
    } else {
        gMoveResult = kPathNone;
    }

    if (gMoveResult == kPathAmbushed) {
        const MoveLayer& cell = Cell(gAmbushHex.x, gAmbushHex.y, 0);
        bool air = unit->equip->medium == kMediumAir;
        uint8_t p = air ? cell.airPlayer : cell.surfacePlayer;
        uint8_t s = air ? cell.airSlot : cell.surfaceSlot;
        if (p < kNumPlayers) gAmbusher = AmbusherRecord{1, p, s};
        NetLogf("UNIT WAS AMBUSHED \n");
    }
    if (gMoveResult >= kPathNone) {
        if (gMoveTrace) NetLogf("ERROR MoveUnit failed for %d,%d \n", x, y);
        return false;
    }

    unit->entrenchLevel = 0;
    unit->entrenchProgress = 0;
    // Fuel for the points spent in the layer the unit moves in. A direct move (a retreat) reads no range
    // and costs no fuel.
    if (gSupplyRules && !direct) {
        int32_t start = gRangeOwner.player == unit->player && gRangeOwner.slot == unit->slot
                            ? gRangeOwner.startPoints[layer]
                            : GetUnitMovePoints(unit);
        uint16_t v = Cell(gPath[0].x, gPath[0].y, layer).value;
        int32_t left = (v == kMoveBlocked || (v & kMoveUnreached)) ? 0 : (v & kMovePointsMask);
        int32_t spent = start - left;
        if (spent > 0) unit->fuel = static_cast<uint8_t>(unit->fuel > spent ? unit->fuel - spent : 0);
    }
    bool started = false;
    if (show) {
        uint16_t track = FindFreeTrack();
        if (track < kNumTracks) started = BuildUnitTrack(unit, track);
    }
    unit->x = gPath[0].x;
    unit->y = gPath[0].y;
    // Without a track the sprite stands on the new hex at once.
    if (!started && unit->displayObject >= 0 && unit->displayObject < kNumDisplayObjects) {
        int32_t px, py;
        HexToPixel(unit->x, unit->y, px, py);
        gObjects[unit->displayObject].centreX = static_cast<int16_t>(px);
        gObjects[unit->displayObject].centreY = static_cast<int16_t>(py);
    }
    if (!direct) gMoveFinishPending = 1;
    if (animated) *animated = started;
    return true;
}

namespace {

bool IsMarkedMoving(int32_t object) {
    for (int16_t m : gMovingObjects)
        if (m == object) return true;
    return false;
}

bool ValidObject(int32_t object) { return object >= 0 && object < kNumDisplayObjects; }

void TraceUnitsOnMap() {
    for (int32_t p = 0; p < kNumPlayers; ++p)
        for (const UnitSlot& u : gUnits[p])
            if (u.state >= kUnitStateOnMap)
                NetLogf("unit %d,%d at %d,%d flags %x points %d fuel %d \n", p, u.slot, u.x, u.y, u.flags,
                        u.movePoints, u.fuel);
}

// A peer's move that this machine cannot make: the games have parted, so the network game ends here.
void CloseOutOfStepGame() {
    NetLogf("MoveUnit function failed \n");
    PlatMessageBox("This game is out of step with the other players' games and cannot go on.\n"
                   "The network game has been closed.",
                   "Tarvek2", MB_OK);
    CloseNetworkGame();
    gNetworkGame = 0;
}

void CompleteMoveTail(UnitSlot* unit, bool marked, bool fromMessage, bool& result) {
    if (unit->state >= kUnitStateOnMap) {
        if (marked) UnmarkObjectMoving(unit->displayObject);
        View().screenChanged();
        UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit);
        ComputeMoveRange(active, 255, 255);
        View().drawAllObjects(0, 1);
        if (!fromMessage) DoReactionFire(active);
        result = true;
    } else {
        if (marked) UnmarkObjectMoving(unit->displayObject);
        result = false;
    }
}

}  // namespace

bool MoveUnitComplete(UnitSlot* unit, int32_t x, int32_t y, bool fromMessage) {
    gMoveTrace = 0;
    if (!unit) return false;
    if (unit->x == x && unit->y == y) {
        if (fromMessage) NetLogf("MoveUnit function failed already there \n");
        return true;
    }
    int32_t player = unit->player, slot = unit->slot;
    gActiveUnit = static_cast<int16_t>(slot);
    // A move the grid refuses changes nothing: the undo point and whether it may be used stay as they were.
    const MoveUndo undoBefore = gMoveUndo;
    const uint8_t undoableBefore = gNewEnemySeen;
    SaveUndoState(unit);
    gNewEnemySeen = 1;
    bool animated = false;
    bool moved = MoveUnit(player, slot, x, y, false, true, &animated);

    if (!moved) {
        if (!fromMessage) {
            gMoveUndo = undoBefore;
            gNewEnemySeen = undoableBefore;
            return false;
        }
        gMoveTrace = 1;
        NetLogf("Failed Move Unit Once %d \n", gMoveResult);
        NetLogf("Unit is at %d,%d and wants to go to %d,%d \n", unit->x, unit->y, x, y);
        NetLogf("weather %d fuel %d leader %d \n", gWeather, unit->fuel, unit->leader);
        if (SetUnitActive(player, slot, 1)) {
            SaveUndoState(unit);
            gNewEnemySeen = 1;
            moved = MoveUnit(player, slot, x, y, false, true, &animated);
        }
        if (!moved) {
            TraceUnitsOnMap();
            gMoveTrace = 0;
            CloseOutOfStepGame();
            return false;
        }
        gMoveTrace = 0;
    }

    int32_t object = unit->displayObject;
    bool marked = false;
    if (ValidObject(object) && !IsMarkedMoving(object)) {
        MarkObjectMoving(object, false);
        marked = true;
    }
    if (!fromMessage) SendMoveUnit(player, slot, x, y);
    gTankIsMoving = 1;
    if (ValidObject(object)) gObjects[object].flags &= ~kObjectBackgroundSaved;

    // The movement sound starts once the unit can be seen (a unit of the side this machine views always can).
    View().playMoveTracks(unit, kMoveSoundBase + unit->equip->moveSound);
    gTankIsMoving = 0;
    FinishUnitMove(unit, true, fromMessage);
    bool result = false;
    CompleteMoveTail(unit, marked, fromMessage, result);
    return result;
}

bool MoveUnitCompleteNoShow(UnitSlot* unit, int32_t x, int32_t y, bool fromMessage) {
    gMoveTrace = 0;
    if (!unit) return false;
    if (unit->x == x && unit->y == y) return true;
    gActiveUnit = unit->slot;
    SaveUndoState(unit);
    gNewEnemySeen = 1;
    if (!MoveUnit(unit->player, unit->slot, x, y, false, true)) return false;
    FinishUnitMove(unit, true, fromMessage);
    bool result = false;
    CompleteMoveTail(unit, false, fromMessage, result);
    return result;
}

void AnimateUnitMove(UnitSlot* unit, int32_t x, int32_t y) {
    if (!unit) return;
    int32_t object = unit->displayObject;
    bool marked = false;
    if (ValidObject(object) && !IsMarkedMoving(object)) {
        MarkObjectMoving(object, false);
        marked = true;
    }
    uint8_t pending = gMoveFinishPending;
    MoveUnit(unit->player, unit->slot, x, y, true, true);
    gMoveFinishPending = pending;  // a direct move is not completed
    gTankIsMoving = 1;
    if (ValidObject(object)) gObjects[object].flags &= ~kObjectBackgroundSaved;
    View().playDirectMoveTracks();
    gTankIsMoving = 0;
    unit->entrenchLevel = 0;
    unit->entrenchProgress = 0;
    if (marked) UnmarkObjectMoving(object);
    if (UnitSlot* active = GetUnit(gActivePlayer, gActiveUnit)) {
        ComputeMoveRange(active, 255, 255);
        View().drawAllObjects(0, 1);
        View().screenChanged();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Undo

void ReadMoveUndo(const uint8_t* b, MoveUndo& u) {
    namespace o = moveundo_offsets;
    u.objectX = GetI16LE(b + o::kObjectX);
    u.objectY = GetI16LE(b + o::kObjectY);
    u.objectFrame = GetI16LE(b + o::kObjectFrame);
    u.equipInUse = GetU16LE(b + o::kEquipInUse);
    for (int i = 0; i < 3; ++i) u.equip[i] = GetU16LE(b + o::kEquip + 2 * i);
    u.x = GetI16LE(b + o::kX);
    u.y = GetI16LE(b + o::kY);
    u.fuel = b[o::kFuel];
    u.movePoints = b[o::kMovePoints];
    u.entrenchLevel = b[o::kEntrenchLevel];
    u.entrenchProgress = b[o::kEntrenchProgress];
    u.captured = b[o::kCaptured];
    u.capturedX = GetI16LE(b + o::kCapturedX);
    u.capturedY = GetI16LE(b + o::kCapturedY);
    u.capturePrestige = GetU16LE(b + o::kCapturePrestige);
    u.flags = GetU32LE(b + o::kFlags);
    std::memcpy(u.capturedHex, b + o::kCapturedHex, sizeof u.capturedHex);
}

void WriteMoveUndo(const MoveUndo& u, uint8_t* b) {
    namespace o = moveundo_offsets;
    PutU16LE(b + o::kObjectX, static_cast<uint16_t>(u.objectX));
    PutU16LE(b + o::kObjectY, static_cast<uint16_t>(u.objectY));
    PutU16LE(b + o::kObjectFrame, static_cast<uint16_t>(u.objectFrame));
    PutU16LE(b + o::kEquipInUse, u.equipInUse);
    for (int i = 0; i < 3; ++i) PutU16LE(b + o::kEquip + 2 * i, u.equip[i]);
    PutU16LE(b + o::kX, static_cast<uint16_t>(u.x));
    PutU16LE(b + o::kY, static_cast<uint16_t>(u.y));
    b[o::kFuel] = u.fuel;
    b[o::kMovePoints] = u.movePoints;
    b[o::kEntrenchLevel] = u.entrenchLevel;
    b[o::kEntrenchProgress] = u.entrenchProgress;
    b[o::kCaptured] = u.captured;
    PutU16LE(b + o::kCapturedX, static_cast<uint16_t>(u.capturedX));
    PutU16LE(b + o::kCapturedY, static_cast<uint16_t>(u.capturedY));
    PutU16LE(b + o::kCapturePrestige, u.capturePrestige);
    PutU32LE(b + o::kFlags, u.flags);
    std::memcpy(b + o::kCapturedHex, u.capturedHex, sizeof u.capturedHex);
}

void SaveUndoState(UnitSlot* unit) {
    if (!unit || unit->player != gActivePlayer || unit->slot != gActiveUnit) return;
    gMoveUndo = MoveUndo{};
    if (ValidObject(unit->displayObject)) {
        const DisplayObject& obj = gObjects[unit->displayObject];
        gMoveUndo.objectX = obj.centreX;
        gMoveUndo.objectY = obj.centreY;
        gMoveUndo.objectFrame = obj.frame;
    }
    gMoveUndo.equipInUse = unit->equipInUse;
    gMoveUndo.equip[0] = unit->ownEquip;
    gMoveUndo.equip[1] = unit->organicTransport;
    gMoveUndo.equip[2] = unit->carrierTransport;
    gMoveUndo.x = unit->x;
    gMoveUndo.y = unit->y;
    gMoveUndo.fuel = unit->fuel;
    gMoveUndo.movePoints = unit->movePoints;
    gMoveUndo.entrenchLevel = unit->entrenchLevel;
    gMoveUndo.entrenchProgress = unit->entrenchProgress;
    gMoveUndo.flags = unit->flags;
}

void UndoMove(UnitSlot* unit) {
    if (!unit) return;
    View().restoreAllObjectBackgrounds();
    uint16_t carrierBefore = unit->carrierTransport;
    unit->x = gMoveUndo.x;
    unit->y = gMoveUndo.y;
    unit->fuel = gMoveUndo.fuel;
    unit->entrenchLevel = gMoveUndo.entrenchLevel;
    unit->entrenchProgress = gMoveUndo.entrenchProgress;
    unit->flags = gMoveUndo.flags;
    unit->ownEquip = gMoveUndo.equip[0];
    unit->organicTransport = gMoveUndo.equip[1];
    unit->carrierTransport = gMoveUndo.equip[2];
    unit->movePoints = gMoveUndo.movePoints;
    unit->equipInUse = gMoveUndo.equipInUse;
    RelinkUnitEquipment(*unit);
    // Taking a landing back puts the unit on the transport it gave back to the pool: it takes one again.
    RetakeTransportOnUndo(unit, carrierBefore);
    if (ValidObject(unit->displayObject)) {
        DisplayObject& obj = gObjects[unit->displayObject];
        obj.centreX = gMoveUndo.objectX;
        obj.centreY = gMoveUndo.objectY;
        obj.frame = gMoveUndo.objectFrame;
    }
    if (gMoveUndo.captured && OnMapRecord(gMoveUndo.capturedX, gMoveUndo.capturedY)) {
        ReadScenarioHexBytes(gMoveUndo.capturedHex, *GetScenarioHex(gMoveUndo.capturedX, gMoveUndo.capturedY));
        if (gActivePlayer >= 0 && gActivePlayer < kNumPlayers) {
            uint16_t& prestige = gPrestige[gActivePlayer];
            prestige = prestige > gMoveUndo.capturePrestige ? static_cast<uint16_t>(prestige - gMoveUndo.capturePrestige)
                                                           : 0;
        }
    }
}

bool AbortUnitMove(UnitSlot* unit, bool fromMessage) {
    if (!unit) {
        NetLogf("abort unit falied \n");
        return false;
    }
    if (fromMessage && !IsUsableUndoRecord(unit, gMoveUndo)) {
        NetLogf("abort unit : the undo record for %d,%d does not fit the unit \n", unit->player, unit->slot);
        return false;
    }
    UndoMove(unit);
    if (ValidObject(unit->displayObject)) View().keepObjectInView(unit->displayObject);
    ComputeMoveRange(unit, 255, 255);
    // The peers take the same move back, the capture included, so they get the record before it is cleared.
    if (!fromMessage) MessageAbortMove(unit->player, unit->slot);
    if (gMoveUndo.captured) {
        View().restoreAllObjectBackgrounds();
        View().drawHexOverlay(gMoveUndo.capturedX, gMoveUndo.capturedY);
        View().drawAllObjects(0, 1);
        gMoveUndo.captured = 0;
    } else {
        View().drawAllObjects(0, 1);
    }
    View().screenChanged();
    gNewEnemySeen = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------------------------
// Move completion

void FinishUnitMove(UnitSlot* unit, bool moved, bool quiet) {
    View().drawAllObjects(0, 1);
    if (!unit) return;
    if (moved) {
        gMoveFinishPending = 0;
        // Stopped in a ford.
        unit->flags &= ~kUnitInFord;
        int32_t terrain = GetHexTerrain(unit->x, unit->y);
        if (((unit->equip && (unit->equip->flags & kEquipBridging)) || HasLeaderAbility(unit, kAbilityBridging)) &&
            (terrain == kTerrainRiverFord || terrain == kTerrainStream) && !GetHexTerrainFlag(unit->x, unit->y))
            unit->flags |= kUnitInFord;
        unit->flags &= ~kUnitMoveState;
        View().screenChanged();

        int32_t range = GetSpottingRange(unit);
        if (unit->equip && unit->equip->medium == kMediumAir) {
            MarkSpottedArea(range, unit->x, unit->y, unit->side);
        } else {
            for (int32_t i = gPathLength; i >= 0; --i) MarkSpottedArea(range, gPath[i].x, gPath[i].y, unit->side);
        }
        gNewEnemySeen = MarkVisibleEnemies(unit->side) ? 0 : 1;

        int32_t layer = GetUnitMoveLayer(unit);
        uint16_t v = InGrid(unit->x, unit->y) ? Cell(unit->x, unit->y, layer).value : kMoveBlocked;
        uint8_t points = (v == kMoveBlocked || (v & kMoveUnreached)) ? 0 : static_cast<uint8_t>(v & kMovePointsMask);
        bool moveAgain = HasLeaderAbility(unit, kAbilityMoveAgain);
        bool over;
        if (points == 0) {
            unit->movePoints = 0;
            over = true;
        } else if (!moveAgain) {
            unit->movePoints = static_cast<uint8_t>(points - 1);
            over = unit->movePoints == 0;
        } else {
            unit->movePoints = points == unit->movePoints ? static_cast<uint8_t>(points - 1) : points;
            over = unit->movePoints == 0;
        }
        if (!over && OwnClass(unit) != kClassRecon && !moveAgain) over = true;
        if (over) SetMovementOver(unit);
        else if (!(unit->flags & kUnitFinished)) unit->flags |= kUnitMayMove;
    }
    if (unit->flags & kUnitMoveState) {
        if (unit->movePoints == 0) {
            SetMovementOver(unit);
        } else {
            unit->flags &= ~kUnitMoveOver;
            unit->flags |= kUnitMayMove;
        }
        unit->flags &= ~(kUnitFinished | kUnitAttacked);
        if (unit->ammo > 0 || !gSupplyRules) unit->flags |= kUnitMayAttack;
        else unit->flags &= ~kUnitMayAttack;
        SaveUndoState(unit);
    }
    if ((unit->flags & kUnitAttacked) && (unit->flags & kUnitMoveOver) && !(gMoveUndo.flags & kUnitAttacked)) {
        unit->flags |= kUnitFinished;
        unit->flags &= ~kUnitMayAttack;
        gNewEnemySeen = 0;
    }
    if (unit->flags & kUnitMoveOver) {
        unit->flags &= ~kUnitMayMove;
        int32_t own = OwnClass(unit);
        if ((own == kClassArtillery || own == kClassAirDefense) &&
            !HasLeaderAbility(unit, kAbilityArtilleryMoveAndFire))
            unit->flags &= ~kUnitMayAttack;
    }
    ComputeMoveRange(unit, 255, 255);
    View().refreshHover();

    if (CaptureHex(unit) && EvaluateVictory(unit->side) != 255) {
        EndScenario();
        return;
    }

    if (gAmbusher.flag && !quiet) {
        UnitSlot* enemy = GetUnit(gAmbusher.player, gAmbusher.slot);
        if (enemy && enemy->state >= kUnitStateOnMap && CanUnitEngage(enemy, unit, 0, true, true, false)) {
            FaceUnitsToEachOther(unit, enemy);
            if (AttackUnit(unit, enemy, 0, true, false, true, false)) {
                View().updateMapButtons();
                ComputeMoveRange(GetUnit(gActivePlayer, gActiveUnit), 255, 255);
            }
        }
    }
    View().updateMapButtons();
    View().drawAllObjects(0, 1);
    gAmbusher.flag = 0;
}
