// Display objects (unit sprites and effects over the map picture) and the memory pool that holds the map
// pixels beneath them.
#pragma once

#include <cstdint>

struct ShapeTable;

constexpr int kNumDisplayObjects = 400;
constexpr int kNumMovingObjects = 10;
constexpr int32_t kObjectExtraHeight = 10;  // a buffer is this much taller than asked for
constexpr int32_t kMapSurfaceSide = 1920;   // the map surface is this many pixels wide and high

// Display object flags.
constexpr uint32_t kObjectDrawNow = 0x01;
constexpr uint32_t kObjectMoving = 0x02;  // listed in gMovingObjects
constexpr uint32_t kObjectBackgroundSaved = 0x04;
constexpr uint32_t kObjectBeingHit = 0x08;
constexpr uint32_t kObjectHidden = 0x10;
constexpr uint32_t kObjectInUse = 0x20;
constexpr uint32_t kObjectVisible = 0x40;

constexpr int16_t kObjectKindUnit = 0;
constexpr int16_t kObjectKindEffect = 1;

// One thing drawn over the map picture: a unit sprite or an effect.
struct DisplayObject {
    uint32_t lastStepTime;  // time of the last animation step
    uint32_t flags;
    int16_t centreX, centreY;  // pixel centre on the map surface
    int16_t hotX, hotY;        // offset of the frame's hot spot
    int16_t width, height;     // size of the background buffer; the height is the asked height + 10
    int16_t shapeSlot;         // units: unit shape slot; effects: the current frame
    int16_t frame;             // facing 0..8; 9..16 draw frame 16 - f mirrored
    int16_t kind;              // kObjectKindUnit or kObjectKindEffect
    int16_t savedX, savedY, savedWidth, savedHeight;  // the map-surface rectangle the buffer holds
    uint8_t* pixels;                                  // the background buffer, from the pool (width x height bytes)
    int16_t player;                                   // units: owner 0..3
    int16_t unitSlot;                                 // units: slot 0..99
    int16_t effectValue;
    int16_t explosionFrame;          // units: the frame of "explode.shp" shown while the unit is hit
    uint8_t mirrored;                // effects: drawn flipped left to right
    const ShapeTable* effectShapes;  // effects: the shape file the frames come from
};

extern DisplayObject gObjects[kNumDisplayObjects];
// Objects that move (drawn each frame straight onto the screen); -1 free. Entry 0 is the active unit's.
extern int16_t gMovingObjects[kNumMovingObjects];

// What the objects need of the unit table and of spotting. The unit table registers its answers; without them
// no unit holds an object and every unit counts as seen.
struct ObjectUnitHooks {
    // The object index the unit in (player, slot) holds when that slot holds a unit (state not 0), else -1.
    int32_t (*unitObject)(int32_t player, int32_t slot);
    // True when the viewing side may not see this unit standing at map pixel (x, y): fog of war is on, the
    // unit's side is not the viewing side, and the hex there is not spotted by the side opposite the unit's.
    bool (*unitHiddenAt)(int32_t player, int32_t slot, int32_t x, int32_t y);
    // Sets or clears the unit's spotted flag.
    void (*setUnitSpotted)(int32_t player, int32_t slot, bool spotted);
    // Scrolls the map view when the object stands near its edge.
    void (*keepObjectInView)(int32_t object);
};
void SetObjectUnitHooks(const ObjectUnitHooks* hooks);
const ObjectUnitHooks* GetObjectUnitHooks();

// Zeroes all 400 records (start-up) and frees nothing.
void ClearDisplayObjects();
// Takes the first object not in use with a background buffer of width x (height + 10) bytes; -1 when no object
// or no pool memory is free.
int32_t NewObject(int32_t width, int32_t height);
// Many objects taken one after another, as a load does for all its units: while one of these lives, the unit
// table gives units no objects but those NewObject hands out and only NewObject and FreeObject change which
// objects are in use, so the units are walked for the objects they hold at the run's first allocation alone and
// each allocation looks for a free object from where the last one found it.
class ObjectAllocationRun {
  public:
    ObjectAllocationRun();
    ~ObjectAllocationRun();
    ObjectAllocationRun(const ObjectAllocationRun&) = delete;
    ObjectAllocationRun& operator=(const ObjectAllocationRun&) = delete;
};
void FreeObject(int32_t objectIx);
// FreeObject of each, the pool checked once after them all.
void FreeObjects(const int16_t* objects, int32_t count);
// Copies the map pixels under an object (top-left corner (x, y) on the map surface) into its buffer.
void SaveObjectBackground(int32_t x, int32_t y, int32_t objectIx);
void SaveObjectBackgrounds();
// The same for the objects whose box reaches into the map rectangle (right and bottom exclusive); the others keep
// no saved pixels.
void SaveObjectBackgroundsWithin(int32_t left, int32_t top, int32_t right, int32_t bottom);
// One object's background under its box, marked saved; false (and not marked) when the map surface cannot be
// locked or the object has no buffer.
bool SaveObjectBoxBackground(int32_t objectIx);
// Whether an object's box reaches into the map rectangle (right and bottom exclusive).
bool ObjectBoxMeets(const DisplayObject& o, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Shows or hides a unit's object by what the viewing side has spotted.
void UpdateUnitObjectVisibility(int32_t objectIx);

// ---- The memory pool ----
// Blocks start with a 12-byte header {size: i32, the whole block with header and check byte; next, previous:
// i32 offsets into the pool, -1 none} and end with a check byte, 'w' in use and 'f' once freed.
constexpr int32_t kMemoryPoolSize = 1600000;
constexpr int32_t kPoolHeaderSize = 12;
constexpr int32_t kPoolBlockOverhead = kPoolHeaderSize + 1;
constexpr int32_t kPoolMinSplit = 12;  // a tail smaller than this stays with the block taken
constexpr uint8_t kPoolUsedMark = 'w';
constexpr uint8_t kPoolFreeMark = 'f';

bool InitMemoryPool(int32_t size);
void DestroyMemoryPool();
bool MemoryPoolExists();
int32_t GetMemoryPoolSize();
// Best fit; null when the pool is absent, bytes <= 0, no free block is large enough or the free list walked and
// the used blocks' total do not add up to the pool (a used block's header is checked when it is freed).
void* PoolAlloc(int32_t bytes);
// A pointer that is not a block in use is logged and left alone.
void PoolFree(void* pointer);

struct PoolBlockInfo {
    int32_t offset;  // of the block's header from the pool's start
    int32_t size;
};
// The blocks of the free or the used list in list order; returns how many there are (at most capacity are
// written).
int32_t GetPoolBlocks(bool freeList, PoolBlockInfo* out, int32_t capacity);

// Frees the pool and clears the records; the registered unit hooks stay.
void ResetObjects();
