// Display objects and the private memory pool of their background buffers.
#include "engine/Object.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/Prim.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

DisplayObject gObjects[kNumDisplayObjects];
int16_t gMovingObjects[kNumMovingObjects];

namespace {

const ObjectUnitHooks* gUnitHooks = nullptr;

constexpr int32_t kNone = -1;
constexpr int kNumPlayers = 4;
constexpr int kUnitsPerPlayer = 100;

uint8_t* gPool = nullptr;
int32_t gPoolSize = 0;
int32_t gFreeHead = kNone;
int32_t gUsedHead = kNone;
// The sizes of the used blocks added up as they are taken and given back: an allocation walks the free list
// alone, the used blocks are checked when they are freed.
int64_t gUsedTotal = 0;
// While an allocation run lasts, the units hold no object but those NewObject handed out in it.
int32_t gAllocationRuns = 0;
bool gUnitObjectsMarked = false;
// Within a run, every object below this one is in use.
int32_t gRunFreeFrom = 0;

// ---- Block headers, read and written as little-endian words inside the pool ----

int32_t SizeOf(int32_t block) { return GetI32LE(gPool + block); }
int32_t NextOf(int32_t block) { return GetI32LE(gPool + block + 4); }
int32_t PrevOf(int32_t block) { return GetI32LE(gPool + block + 8); }
void SetSize(int32_t block, int32_t v) { PutU32LE(gPool + block, static_cast<uint32_t>(v)); }
void SetNext(int32_t block, int32_t v) { PutU32LE(gPool + block + 4, static_cast<uint32_t>(v)); }
void SetPrev(int32_t block, int32_t v) { PutU32LE(gPool + block + 8, static_cast<uint32_t>(v)); }

// A header that lies inside the pool with a size that keeps the block inside it.
bool IsSaneBlock(int32_t block) {
    if (block < 0 || block > gPoolSize - kPoolHeaderSize) return false;
    int32_t size = SizeOf(block);
    return size >= kPoolHeaderSize && size <= gPoolSize - block;
}

// No list can hold more blocks than this; a longer walk means a damaged link.
int32_t MaxWalk() { return gPoolSize / kPoolHeaderSize + 1; }

void PushFront(int32_t* head, int32_t block) {
    SetPrev(block, kNone);
    SetNext(block, *head);
    if (*head != kNone) SetPrev(*head, block);
    *head = block;
}

void Unlink(int32_t* head, int32_t block) {
    int32_t prev = PrevOf(block), next = NextOf(block);
    if (prev != kNone) SetNext(prev, next);
    else *head = next;
    if (next != kNone) SetPrev(next, prev);
}

// The sum of a list's sizes, or -1 when a link or a size leaves the pool.
int64_t SumList(int32_t head) {
    int64_t sum = 0;
    int32_t steps = 0;
    const int32_t maxWalk = MaxWalk();
    for (int32_t b = head; b != kNone; b = NextOf(b)) {
        if (!IsSaneBlock(b) || ++steps > maxWalk) return -1;
        sum += SizeOf(b);
    }
    return sum;
}

// The free and used sizes add up to the pool; the total seen, -1 for a damaged list.
bool PoolAddsUp(int64_t* total) {
    int64_t f = SumList(gFreeHead), u = SumList(gUsedHead);
    *total = (f < 0 || u < 0) ? -1 : f + u;
    return *total == gPoolSize;
}

void CheckPool() {
    int64_t total = 0;
    if (PoolAddsUp(&total)) return;
    char message[64];
    std::snprintf(message, sizeof message, "Bad memmory with check %i \n", static_cast<int>(total));
    ExitError(message);
}

// A block whose neighbours on the used list point back at it: the list's head, or its previous block's next, and
// its next block's previous.
bool IsLinkedUsedBlock(int32_t block) {
    if (!IsSaneBlock(block)) return false;
    int32_t prev = PrevOf(block), next = NextOf(block);
    if (prev == kNone ? gUsedHead != block : !IsSaneBlock(prev) || NextOf(prev) != block) return false;
    return next == kNone || (IsSaneBlock(next) && PrevOf(next) == block);
}

// Merges the freed block with free neighbours until none touches it.
void MergeFreeBlock(int32_t block) {
    for (bool merged = true; merged;) {
        merged = false;
        int32_t steps = 0;
        const int32_t maxWalk = MaxWalk();
        for (int32_t f = gFreeHead; f != kNone; f = NextOf(f)) {
            if (!IsSaneBlock(f) || ++steps > maxWalk) return;
            if (f == block) continue;
            if (f + SizeOf(f) == block) {
                SetSize(f, SizeOf(f) + SizeOf(block));
                Unlink(&gFreeHead, block);
                block = f;
                merged = true;
                break;
            }
            if (block + SizeOf(block) == f) {
                SetSize(block, SizeOf(block) + SizeOf(f));
                Unlink(&gFreeHead, f);
                merged = true;
                break;
            }
        }
    }
}

bool IsValidObject(int32_t i) { return i >= 0 && i < kNumDisplayObjects; }

// Copies one object's background from the map surface (locked by the caller, pixels in gMapBitmap).
void CopyObjectBackground(int32_t x, int32_t y, DisplayObject& o) {
    int32_t w = o.width, h = o.height;
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (x + w > kMapSurfaceSide) w = kMapSurfaceSide - x;
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (y + h > kMapSurfaceSide) h = kMapSurfaceSide - y;
    if (w < 0) w = 0;
    if (h < 0) h = 0;
    if (w > 0 && h > 0) {
        ViewBitmap buffer{o.pixels, o.width - 1, o.height - 1};
        ShapeView to{&buffer, 0, 0, w - 1, h - 1};
        CopyView(&gMapView, x, y, &to, 0, 0, -1);
    }
    o.savedX = static_cast<int16_t>(x);
    o.savedY = static_cast<int16_t>(y);
    o.savedWidth = static_cast<int16_t>(w);
    o.savedHeight = static_cast<int16_t>(h);
}

bool LockMapSurface() {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!gMapSurface) return false;
    int32_t r;
    while ((r = PlatLockSurface(gMapSurface, &pixels, &pitch)) == DDERR_WASSTILLDRAWING) {
    }
    if (r != DD_OK) {
        OutputError(r, __LINE__, __FILE__);
        return false;
    }
    gMapBitmap.pixels = pixels;
    gMapBitmap.lastColumn = pitch - 1;
    gMapBitmap.lastRow = PlatSurfaceHeight(gMapSurface) - 1;
    return true;
}

}  // namespace

void SetObjectUnitHooks(const ObjectUnitHooks* hooks) { gUnitHooks = hooks; }
const ObjectUnitHooks* GetObjectUnitHooks() { return gUnitHooks; }

void ResetObjects() {
    DestroyMemoryPool();
    ClearDisplayObjects();
    for (auto& m : gMovingObjects) m = -1;
}

void ClearDisplayObjects() { std::memset(gObjects, 0, sizeof gObjects); }

// ---- The pool ----

bool InitMemoryPool(int32_t size) {
    if (gPool) return true;
    if (size < kPoolHeaderSize) return false;
    gPool = static_cast<uint8_t*>(CallocLogged(static_cast<size_t>(size) + 4, 1, __LINE__, __FILE__));
    if (!gPool) return false;
    gPoolSize = size;
    gFreeHead = gUsedHead = kNone;
    gUsedTotal = 0;
    SetSize(0, size);
    PushFront(&gFreeHead, 0);
    return true;
}

void DestroyMemoryPool() {
    // The background buffers of the display objects live in the pool: they go with it.
    for (DisplayObject& o : gObjects) o.pixels = nullptr;
    std::free(gPool);
    gPool = nullptr;
    gPoolSize = 0;
    gFreeHead = gUsedHead = kNone;
    gUsedTotal = 0;
}

bool MemoryPoolExists() { return gPool != nullptr; }
int32_t GetMemoryPoolSize() { return gPoolSize; }

void* PoolAlloc(int32_t bytes) {
    if (!gPool || bytes <= 0 || gFreeHead == kNone) return nullptr;
    int64_t need = static_cast<int64_t>(bytes) + kPoolBlockOverhead;
    int32_t best = kNone, steps = 0;
    const int32_t maxWalk = MaxWalk();
    int64_t freeTotal = 0;
    for (int32_t b = gFreeHead; b != kNone; b = NextOf(b)) {
        if (!IsSaneBlock(b) || ++steps > maxWalk) return nullptr;
        freeTotal += SizeOf(b);
        if (SizeOf(b) >= need && (best == kNone || SizeOf(b) < SizeOf(best))) best = b;
    }
    // The free list just walked and the used blocks' total no longer adding up to the pool: nothing is taken.
    if (best == kNone || freeTotal + gUsedTotal != gPoolSize) return nullptr;
    int32_t size = SizeOf(best);
    if (size >= need + kPoolMinSplit) {
        int32_t tail = best + static_cast<int32_t>(need);
        SetSize(tail, size - static_cast<int32_t>(need));
        PushFront(&gFreeHead, tail);
        size = static_cast<int32_t>(need);
        SetSize(best, size);
    }
    gPool[best + size - 1] = kPoolUsedMark;
    Unlink(&gFreeHead, best);
    PushFront(&gUsedHead, best);
    gUsedTotal += size;
    return gPool + best + kPoolHeaderSize;
}

namespace {
// PoolFree without the check of the whole pool after it.
bool FreeBlock(void* pointer) {
    if (!gPool || !pointer) return false;
    uint8_t* p = static_cast<uint8_t*>(pointer);
    // Only a block on the used list is freed: a stray or twice-freed pointer is never trusted.
    bool inPool = p >= gPool + kPoolHeaderSize && p < gPool + gPoolSize;
    int32_t block = inPool ? static_cast<int32_t>(p - gPool) - kPoolHeaderSize : kNone;
    if (!inPool || !IsLinkedUsedBlock(block) || gPool[block + SizeOf(block) - 1] != kPoolUsedMark) {
        Logf("corrupted mem block in free !!!\n");
        return false;
    }
    gPool[block + SizeOf(block) - 1] = kPoolFreeMark;
    gUsedTotal -= SizeOf(block);
    Unlink(&gUsedHead, block);
    PushFront(&gFreeHead, block);
    MergeFreeBlock(block);
    return true;
}
} // namespace

void PoolFree(void* pointer) {
    if (FreeBlock(pointer)) CheckPool();
}

int32_t GetPoolBlocks(bool freeList, PoolBlockInfo* out, int32_t capacity) {
    if (!gPool) return 0;
    int32_t n = 0;
    for (int32_t b = freeList ? gFreeHead : gUsedHead; b != kNone; b = NextOf(b)) {
        if (!IsSaneBlock(b) || n > MaxWalk()) break;
        if (out && n < capacity) out[n] = PoolBlockInfo{b, SizeOf(b)};
        ++n;
    }
    return n;
}

// ---- Objects ----

ObjectAllocationRun::ObjectAllocationRun() {
    if (gAllocationRuns++ > 0) return;
    gUnitObjectsMarked = false;
    gRunFreeFrom = 0;
}

ObjectAllocationRun::~ObjectAllocationRun() {
    if (--gAllocationRuns == 0) gUnitObjectsMarked = false;
}

int32_t NewObject(int32_t width, int32_t height) {
    // Within a run the units were walked at its first allocation: since then they took only objects handed out.
    bool walk = gAllocationRuns == 0 || !gUnitObjectsMarked;
    if (gAllocationRuns > 0) gUnitObjectsMarked = true;
    if (walk && gUnitHooks && gUnitHooks->unitObject) {
        for (int32_t player = 0; player < kNumPlayers; ++player)
            for (int32_t slot = 0; slot < kUnitsPerPlayer; ++slot) {
                int32_t ix = gUnitHooks->unitObject(player, slot);
                if (IsValidObject(ix)) gObjects[ix].flags |= kObjectInUse;
            }
    }
    int32_t i = gAllocationRuns > 0 ? gRunFreeFrom : 0;
    while (i < kNumDisplayObjects && (gObjects[i].flags & kObjectInUse)) ++i;
    if (gAllocationRuns > 0) gRunFreeFrom = i;
    if (i == kNumDisplayObjects) return -1;
    DisplayObject& o = gObjects[i];
    std::memset(&o, 0, sizeof o);
    int64_t h = static_cast<int64_t>(height) + kObjectExtraHeight;
    int64_t bytes = static_cast<int64_t>(width) * h;
    if (width <= 0 || h <= 0 || width > kMapSurfaceSide || h > kMapSurfaceSide) return -1;
    o.pixels = static_cast<uint8_t*>(PoolAlloc(static_cast<int32_t>(bytes)));
    if (!o.pixels) return -1;
    o.flags = kObjectInUse;
    if (gAllocationRuns > 0) gRunFreeFrom = i + 1;
    o.width = static_cast<int16_t>(width);
    o.height = static_cast<int16_t>(h);
    return i;
}

namespace {
// The object given up, its pixels back in the pool; the pool is checked by the caller.
bool ReleaseObject(int32_t i) {
    if (!IsValidObject(i)) return false;
    DisplayObject& o = gObjects[i];
    bool freed = FreeBlock(o.pixels);
    o.pixels = nullptr;
    o.flags &= ~kObjectInUse;
    gRunFreeFrom = std::min(gRunFreeFrom, i);
    if (o.kind != kObjectKindUnit) o.flags &= ~kObjectDrawNow;
    // A freed object never stays on the moving list, whatever its kind.
    if (o.flags & kObjectMoving) {
        o.flags &= ~kObjectMoving;
        for (auto& m : gMovingObjects)
            if (m == i) {
                m = -1;
                break;
            }
    }
    return freed;
}
} // namespace

void FreeObject(int32_t i) {
    if (ReleaseObject(i)) CheckPool();
}

void FreeObjects(const int16_t* objects, int32_t count) {
    bool freed = false;
    for (int32_t k = 0; k < count; ++k)
        freed = ReleaseObject(objects[k]) || freed;
    if (freed) CheckPool();
}

void SaveObjectBackground(int32_t x, int32_t y, int32_t i) {
    if (!IsValidObject(i) || !gObjects[i].pixels) return;
    if (!LockMapSurface()) return;
    CopyObjectBackground(x, y, gObjects[i]);
    PlatUnlockSurface(gMapSurface);
}

bool SaveObjectBoxBackground(int32_t i) {
    if (!IsValidObject(i) || !gObjects[i].pixels || !LockMapSurface()) return false;
    DisplayObject& o = gObjects[i];
    CopyObjectBackground(o.centreX - o.width / 2, o.centreY - o.height / 2, o);
    o.flags |= kObjectBackgroundSaved;
    PlatUnlockSurface(gMapSurface);
    return true;
}

bool ObjectBoxMeets(const DisplayObject& o, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    int32_t x = o.centreX - o.width / 2, y = o.centreY - o.height / 2;
    return x < right && x + o.width > left && y < bottom && y + o.height > top;
}

void SaveObjectBackgrounds() { SaveObjectBackgroundsWithin(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX); }

void SaveObjectBackgroundsWithin(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    bool locked = false;
    for (DisplayObject& o : gObjects) {
        if (!(o.flags & kObjectInUse) || !o.pixels || !ObjectBoxMeets(o, left, top, right, bottom)) {
            o.flags &= ~kObjectBackgroundSaved;
            continue;
        }
        if (!locked && !(locked = LockMapSurface())) return;
        CopyObjectBackground(o.centreX - o.width / 2, o.centreY - o.height / 2, o);
        o.flags |= kObjectBackgroundSaved;
    }
    if (locked) PlatUnlockSurface(gMapSurface);
}

void UpdateUnitObjectVisibility(int32_t i) {
    if (!IsValidObject(i) || gObjects[i].kind != kObjectKindUnit) return;
    DisplayObject& o = gObjects[i];
    const ObjectUnitHooks* h = gUnitHooks;
    if (h && h->unitHiddenAt && h->unitHiddenAt(o.player, o.unitSlot, o.centreX, o.centreY)) {
        o.flags &= ~kObjectVisible;
        if (h->setUnitSpotted) h->setUnitSpotted(o.player, o.unitSlot, false);
        return;
    }
    if (o.flags & kObjectVisible) return;
    if (h && h->keepObjectInView) h->keepObjectInView(i);
    o.flags |= kObjectVisible;
    if (h && h->setUnitSpotted) h->setUnitSpotted(o.player, o.unitSlot, true);
}
