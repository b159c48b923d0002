// Movement: the movement grid and movement range, paths, move execution and movement tracks, facings,
// move undo and move completion.
#pragma once

#include <cstddef>
#include <cstdint>

struct UnitSlot;
struct DisplayObject;

// ---------------------------------------------------------------------------------------------------------------
// The movement grid

constexpr int kMoveGridSize = 50;

// One layer of a grid cell: the reachability word, the way back, and the units standing on the hex.
// An occupant whose player is above 3 (or slot above 99) means none; a cleared cell is 0xFF throughout.
struct MoveLayer {
    uint16_t value;
    uint8_t parent;  // direction back to the hex this one was reached from; 8 for the start hex
    uint8_t surfacePlayer, surfaceSlot;
    uint8_t airPlayer, airSlot;
    uint8_t reserved;
};

// Layer 0: the unit on its own equipment (or embarked); layer 1: mounted on its organic transport.
struct MoveCell {
    MoveLayer layer[2];
};
static_assert(sizeof(MoveLayer) == 8 && sizeof(MoveCell) == 16, "a grid cell is two 8-byte layers");

// The value word.
constexpr uint16_t kMoveBlocked = 0xFFFF;
constexpr uint16_t kMovePointsMask = 0x00FF;
constexpr uint16_t kMoveUnreached = 0x0100;
constexpr uint16_t kMoveHiddenZoc = 0x0800;
constexpr uint16_t kMoveHiddenEnemy = 0x1000;
constexpr uint16_t kMoveFriendly = 0x2000;
constexpr uint16_t kMoveVisibleZoc = 0x4000;

constexpr uint8_t kParentStart = 8;
constexpr uint8_t kNoOccupant = 0xFF;

// Rows by y, cells by x.
extern MoveCell gMoveGrid[kMoveGridSize][kMoveGridSize];

// The move-cost table: [terrain 0..16, 17 the road row][movement type][ground condition].
constexpr int kMoveCostRows = 18;
constexpr int kRoadCostRow = 17;
constexpr uint8_t kCostImpassable = 255;
constexpr uint8_t kCostAllPoints = 254;  // only as the first step of a move, and it takes every point
extern const uint8_t gMoveCost[kMoveCostRows][11][2];

// The open list of the fill: the entry with the most points is taken first, and among equal points the one inserted
// first. It holds at most kOpenListSize entries (an entry beyond is not taken in); a count set to 0 empties it.
constexpr int kOpenListSize = 2500;
extern uint16_t gOpenCount;
extern uint16_t gFullMovePoints;  // the points the current fill started with

void ResetMove();

void ClearOccupancyMap();
void RebuildOccupancyMap();
// A range clears only the cells the last one touched, knowing what the rest of the grid holds: code outside the
// range that writes gMoveGrid itself says so, a cell at a time or all of it, before the next range.
void NoteMoveGridCellWritten(int32_t x, int32_t y);
void NoteMoveGridWritten();
// The range of a unit into gMoveGrid. (skipPlayer, skipSlot) is a unit the marking passes over; 255, 255 none.
void ComputeMoveRange(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot);
// How many ranges ComputeMoveRange has computed since the last ResetMove; the benchmarks read it.
extern uint32_t gMoveRangeComputations;
bool InitMoveGrid(UnitSlot* unit, int32_t skipPlayer, int32_t skipSlot);
void FloodFillMoveRange(UnitSlot* unit);
// An entry outside the grid is not taken in.
void InsertOpenEntry(int32_t x, int32_t y, int32_t points);
void PopOpenEntry(uint8_t& x, uint8_t& y, uint8_t& points);
// Points left on arrival at a hex after the last computation; 255 when the unit may not end its move there.
uint8_t GetMovePointsLeftAt(int32_t layer, int32_t x, int32_t y);
uint8_t GetUnitMovePoints(const UnitSlot* unit);
bool TerrainCountsAsClear(const UnitSlot* unit, int32_t terrain);
// Whether a movement type can never enter a hex: its terrain is impassable to it (after the unit's own reading of
// the terrain) or the hex lies on the map's border. It reads the unit only through TerrainCountsAsClear: the
// movement tables keep its answers per map, movement type and that reading.
bool BlocksTerrain(const UnitSlot* unit, int32_t x, int32_t y, uint8_t moveType);
// The cost of entering terrain (0..17, 17 the road row) for a movement type under the current ground condition.
uint8_t GetMoveCost(int32_t terrain, int32_t moveType);
// 1 when the unit is mounted on its organic transport, else 0.
int32_t GetUnitMoveLayer(const UnitSlot* unit);

// ---------------------------------------------------------------------------------------------------------------
// Paths, moves and movement tracks

struct PathStep {
    int16_t x, y;
    uint8_t direction;  // taken from the previous path hex toward this one
};
constexpr int kPathEntries = 51;  // entry 0 the destination, entry gPathLength the origin
constexpr int kMaxPathSteps = kPathEntries - 1;
extern PathStep gPath[kPathEntries];
extern uint16_t gPathLength;

// Results of BuildMovePath.
constexpr uint8_t kPathReached = 0, kPathStoppedByZoc = 1, kPathAmbushed = 2, kPathNone = 3;
extern uint8_t gMoveResult;

struct HexPoint {
    uint16_t x, y;
};
extern HexPoint gAmbushHex;  // the hex after the stop hex of the last cut path

// The hidden enemy that stopped the last move (flag 1), read by move completion.
struct AmbusherRecord {
    uint8_t flag, player, slot;
};
extern AmbusherRecord gAmbusher;

constexpr int kNumTracks = 10;
constexpr int kTrackSteps = 1000;
constexpr int kTrackPixelsPerStep = 4;
constexpr uint32_t kTrackStepMs = 10;
constexpr int kNumFacings = 16;

struct MovementTrack {
    uint16_t object;
    int16_t length;
    int8_t dx[kTrackSteps];
    int8_t dy[kTrackSteps];
    uint8_t frame[kTrackSteps];
};
extern MovementTrack gTracks[kNumTracks];
extern int16_t gTrackStep[kNumTracks];

extern uint8_t gStopMoveRequest;
// A move whose tracks still run and that has not been completed yet; the main loop completes it.
extern uint8_t gMoveFinishPending;
extern uint8_t gMoveTrace;

uint8_t BuildMovePath(int32_t layer, int32_t destX, int32_t destY, int32_t fromX, int32_t fromY);
// Moves a unit in the tables. Returns true when the unit moved (its path was not refused); animated, when
// given, tells whether a movement track was started.
bool MoveUnit(int32_t player, int32_t slot, int32_t x, int32_t y, bool direct, bool show, bool* animated = nullptr);
bool MoveUnitComplete(UnitSlot* unit, int32_t x, int32_t y, bool fromMessage);
bool MoveUnitCompleteNoShow(UnitSlot* unit, int32_t x, int32_t y, bool fromMessage);
void AnimateUnitMove(UnitSlot* unit, int32_t x, int32_t y);

bool BuildUnitTrack(UnitSlot* unit, int32_t track);
uint16_t FindFreeTrack();
void ClearTrack(int32_t track);
void AddTrackSegment(int32_t track, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void AddHexTrackSegment(int32_t track, int32_t hx1, int32_t hy1, int32_t hx2, int32_t hy2);
uint8_t StepMovementTracks();

void MarkObjectMoving(int32_t object, bool active);
void UnmarkObjectMoving(int32_t object);

uint8_t GetLineFacing(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
uint8_t GetFacingFrameToward(const UnitSlot* unit, const UnitSlot* target);
// The sprite frame shown for a facing frame: 0..8 as they are, 9..15 the mirror images of 7..1.
int32_t GetShownFrame(int32_t frame);
bool IsFrameMirrored(int32_t frame);
void TurnObjectOneStep(int32_t object, int32_t frame, int32_t& shown);
void TurnUnitToward(UnitSlot* unit, const UnitSlot* target);
void FaceUnitsToEachOther(UnitSlot* a, UnitSlot* b);
void SetObjectFacing(int32_t object, int32_t frame);

// ---------------------------------------------------------------------------------------------------------------
// Move undo and move completion

// The undo record of the selected unit's last move; also the ABORT_MOVE payload after player and slot.
struct MoveUndo {
    int16_t objectX, objectY, objectFrame;
    uint16_t equipInUse;
    uint16_t equip[3];  // own, organic transport, air or sea transport
    int16_t x, y;
    uint8_t fuel, movePoints, entrenchLevel, entrenchProgress;
    uint8_t captured;  // 1 when the move captured a hex
    int16_t capturedX, capturedY;
    uint16_t capturePrestige;
    uint32_t flags;
    uint8_t capturedHex[6];  // the captured hex's scenario record before the capture
};
constexpr size_t kMoveUndoSize = 39;
namespace moveundo_offsets {
constexpr size_t kObjectX = 0, kObjectY = 2, kObjectFrame = 4, kEquipInUse = 6, kEquip = 8, kX = 14, kY = 16,
                 kFuel = 18, kMovePoints = 19, kEntrenchLevel = 20, kEntrenchProgress = 21, kCaptured = 22,
                 kCapturedX = 23, kCapturedY = 25, kCapturePrestige = 27, kFlags = 29, kCapturedHex = 33;
}
static_assert(moveundo_offsets::kCapturedHex + 6 == kMoveUndoSize, "MoveUndo is 39 bytes");

void ReadMoveUndo(const uint8_t* bytes, MoveUndo& undo);
void WriteMoveUndo(const MoveUndo& undo, uint8_t* bytes);

extern MoveUndo gMoveUndo;

void SaveUndoState(UnitSlot* unit);
void UndoMove(UnitSlot* unit);
bool AbortUnitMove(UnitSlot* unit, bool fromMessage);
void FinishUnitMove(UnitSlot* unit, bool moved, bool quiet);
