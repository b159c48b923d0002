#include "engine/Object.h"
#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

namespace {

std::vector<PoolBlockInfo> Blocks(bool freeList) {
    std::vector<PoolBlockInfo> out(static_cast<size_t>(GetPoolBlocks(freeList, nullptr, 0)));
    GetPoolBlocks(freeList, out.data(), static_cast<int32_t>(out.size()));
    return out;
}

std::vector<int32_t> Sizes(bool freeList) {
    std::vector<int32_t> s;
    for (const PoolBlockInfo& b : Blocks(freeList)) s.push_back(b.size);
    return s;
}

class PoolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        ResetObjects();
    }
    void TearDown() override { ResetObjects(); }
};

TEST_F(PoolTest, OneByteTakesFourteenAndTheRestStaysOneBlock) {
    ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
    EXPECT_TRUE(InitMemoryPool(kMemoryPoolSize));  // already there
    void* p = PoolAlloc(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Sizes(false), std::vector<int32_t>{14});
    EXPECT_EQ(Sizes(true), std::vector<int32_t>{1599986});
    EXPECT_EQ(PoolAlloc(0), nullptr);
    EXPECT_EQ(PoolAlloc(-5), nullptr);
    EXPECT_EQ(PoolAlloc(kMemoryPoolSize), nullptr);  // larger than any block
}

TEST_F(PoolTest, SplitsOnlyWhenTheTailCanHoldAHeader) {
    struct Case {
        int32_t slack;  // free block size beyond n + 13
        std::vector<int32_t> used, free;
    };
    const int32_t n = 100;
    const Case cases[] = {
        {11, {n + 24}, {}},    // n + 24: taken whole
        {12, {n + 13}, {12}},  // n + 25: split, a 12-byte free block left
        {0, {n + 13}, {}},     // exact fit
    };
    for (const Case& c : cases) {
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(n + 13 + c.slack));
        EXPECT_NE(PoolAlloc(n), nullptr) << c.slack;
        EXPECT_EQ(Sizes(false), c.used) << c.slack;
        EXPECT_EQ(Sizes(true), c.free) << c.slack;
    }
}

TEST_F(PoolTest, BestFitTakesTheSmallestBlockThatIsLargeEnough) {
    ASSERT_TRUE(InitMemoryPool(10000));
    // Holes of 213, 113 and 163 bytes between kept blocks.
    void* a = PoolAlloc(200);
    void* k1 = PoolAlloc(10);
    void* b = PoolAlloc(100);
    void* k2 = PoolAlloc(10);
    void* c = PoolAlloc(150);
    void* k3 = PoolAlloc(10);
    ASSERT_TRUE(a && b && c && k1 && k2 && k3);
    PoolFree(a);
    PoolFree(b);
    PoolFree(c);
    void* p = PoolAlloc(90);  // fits all three: the 113-byte hole wins, and it is not split (113 < 103 + 12)
    EXPECT_EQ(p, b);
    void* q = PoolAlloc(140);  // 153 needed: the 163-byte hole
    EXPECT_EQ(q, c);
    EXPECT_EQ(Blocks(false)[0].size, 163);
}

TEST_F(PoolTest, NeighboursMergeInEitherOrderAndAllFreedIsOneBlock) {
    for (bool forward : {true, false}) {
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        void* a = PoolAlloc(100);
        void* b = PoolAlloc(300);
        void* c = PoolAlloc(50);
        ASSERT_TRUE(a && b && c);
        PoolFree(forward ? a : b);
        PoolFree(forward ? b : a);
        std::vector<int32_t> free = Sizes(true);
        std::sort(free.begin(), free.end());
        EXPECT_EQ(free, (std::vector<int32_t>{113 + 313, kMemoryPoolSize - 113 - 313 - 63})) << forward;
        PoolFree(c);
        EXPECT_EQ(Sizes(true), std::vector<int32_t>{kMemoryPoolSize}) << forward;
        EXPECT_TRUE(Sizes(false).empty());
    }
}

TEST_F(PoolTest, DoubleAndStrayFreesAreLoggedAndChangeNothing) {
    ASSERT_TRUE(InitMemoryPool(4096));
    void* a = PoolAlloc(100);
    void* b = PoolAlloc(100);
    ASSERT_TRUE(a && b);
    PoolFree(a);
    auto freeBefore = Sizes(true);
    auto usedBefore = Sizes(false);
    int local = 0;
    // A block forged inside b, sane and marked in use but on no list.
    uint8_t* forged = static_cast<uint8_t*>(b);
    PutU32LE(forged, 40);
    PutU32LE(forged + 4, 0xFFFFFFFF);
    PutU32LE(forged + 8, 0xFFFFFFFF);
    forged[39] = 'w';
    void* strays[] = {a, &local, static_cast<uint8_t*>(b) + 1, forged + 12};
    for (void* p : strays) {
        Logf("-\n");
        PoolFree(p);
        EXPECT_EQ(LastLogLine(), "corrupted mem block in free !!!\n");
        EXPECT_EQ(Sizes(true), freeBefore);
        EXPECT_EQ(Sizes(false), usedBefore);
    }
    PoolFree(nullptr);  // nothing at all
    EXPECT_EQ(Sizes(false), usedBefore);
}

// Random allocations and frees checked against a model of the pool: best fit, the split rule, intact contents,
// no two free blocks touching, and the sizes adding up to the pool.
TEST_F(PoolTest, RandomRunMatchesTheModel) {
    const int32_t poolSize = 60000;
    ASSERT_TRUE(InitMemoryPool(poolSize));
    std::mt19937 rng(1234);
    struct Live {
        int32_t bytes;
        uint8_t fill;
    };
    std::map<uint8_t*, Live> live;
    for (int step = 0; step < 4000; ++step) {
        bool alloc = live.empty() || rng() % 100 < 55;
        if (alloc) {
            int32_t n = 1 + static_cast<int32_t>(rng() % 900);
            int32_t need = n + 13, best = -1;
            for (int32_t s : Sizes(true))
                if (s >= need && (best == -1 || s < best)) best = s;
            auto freeBefore = Sizes(true);
            uint8_t* p = static_cast<uint8_t*>(PoolAlloc(n));
            if (best == -1) {
                ASSERT_EQ(p, nullptr) << step;
                continue;
            }
            ASSERT_NE(p, nullptr) << step;
            int32_t taken = best >= need + 12 ? need : best;
            EXPECT_EQ(GetI32LE(p - 12), taken) << step;
            EXPECT_EQ(p[taken - 13], 'w') << step;
            // The free sizes lost the chosen block and gained its tail.
            auto expected = freeBefore;
            expected.erase(std::find(expected.begin(), expected.end(), best));
            if (taken != best) expected.push_back(best - need);
            auto got = Sizes(true);
            std::sort(expected.begin(), expected.end());
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got, expected) << step;
            uint8_t fill = static_cast<uint8_t>(rng());
            std::fill(p, p + n, fill);
            live[p] = Live{n, fill};
        } else {
            auto it = live.begin();
            std::advance(it, static_cast<long>(rng() % live.size()));
            const Live& l = it->second;
            ASSERT_TRUE(std::all_of(it->first, it->first + l.bytes, [&](uint8_t v) { return v == l.fill; })) << step;
            PoolFree(it->first);
            live.erase(it);
        }
        auto freeBlocks = Blocks(true);
        auto usedBlocks = Blocks(false);
        ASSERT_EQ(usedBlocks.size(), live.size());
        int64_t total = 0;
        for (auto& b : freeBlocks) total += b.size;
        for (auto& b : usedBlocks) total += b.size;
        ASSERT_EQ(total, poolSize) << step;
        std::sort(freeBlocks.begin(), freeBlocks.end(),
                  [](const PoolBlockInfo& x, const PoolBlockInfo& y) { return x.offset < y.offset; });
        for (size_t i = 1; i < freeBlocks.size(); ++i)
            ASSERT_NE(freeBlocks[i - 1].offset + freeBlocks[i - 1].size, freeBlocks[i].offset) << step;
    }
    for (auto& [p, l] : live) PoolFree(p);
    EXPECT_EQ(Sizes(true), std::vector<int32_t>{poolSize});
}

// An allocation walks the free list: a size damaged there fails it. A used block's size is checked by the walk of
// both lists after the next free, which ends the program either way.
TEST_F(PoolTest, DamagedTotalsFailTheAllocationThatWalksThemAndEndTheProgramOnFree) {
    for (bool inFreeList : {true, false}) {
        SCOPED_TRACE(inFreeList ? "free block" : "used block");
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(4096));
        uint8_t* a = static_cast<uint8_t*>(PoolAlloc(100));
        uint8_t* b = static_cast<uint8_t*>(PoolAlloc(100));
        ASSERT_TRUE(a && b);
        if (inFreeList) {
            uint8_t* tail = b - 12 + 113;  // the free rest of the pool, right after b
            PutU32LE(tail, GetU32LE(tail) - 1);
            EXPECT_EQ(PoolAlloc(10), nullptr);
        } else {
            PutU32LE(b - 12, 114);  // one byte more than the block has: the totals no longer add up
        }
        try {
            PoolFree(a);
            FAIL() << "the pool check did not end the program";
        } catch (const ProcessExit& e) {
            EXPECT_EQ(e.status, 1);
        }
        EXPECT_NE(LastLogLine().find("Bad memmory with check"), std::string::npos) << LastLogLine();
    }
}

// ---- Objects ----

class ObjectTest : public EngineFixture {
  protected:
    // The objects alone, without the unit table's answers; those are put back afterwards.
    void SetUp() override {
        EngineFixture::SetUp();
        savedHooks = GetObjectUnitHooks();
        SetObjectUnitHooks(nullptr);
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
    }
    void TearDown() override {
        ResetObjects();
        SetObjectUnitHooks(savedHooks);
        EngineFixture::TearDown();
    }
    const ObjectUnitHooks* savedHooks = nullptr;
};

TEST_F(ObjectTest, NewObjectTakesTheFirstFreeRecordWithATallerBuffer) {
    int32_t a = NewObject(30, 20);
    ASSERT_EQ(a, 0);
    EXPECT_EQ(gObjects[0].flags, kObjectInUse);
    EXPECT_EQ(gObjects[0].width, 30);
    EXPECT_EQ(gObjects[0].height, 30);
    ASSERT_NE(gObjects[0].pixels, nullptr);
    EXPECT_EQ(GetI32LE(gObjects[0].pixels - 12), 30 * 30 + 13);
    EXPECT_EQ(NewObject(10, 10), 1);
    FreeObject(0);
    EXPECT_EQ(gObjects[0].pixels, nullptr);
    EXPECT_EQ(NewObject(5, 5), 0);
    FreeObject(-1);
    FreeObject(400);  // nothing
}

TEST_F(ObjectTest, AllRecordsOrThePoolUsedUpGiveMinusOne) {
    for (int i = 0; i < kNumDisplayObjects; ++i) ASSERT_EQ(NewObject(2, 2), i);
    EXPECT_EQ(NewObject(2, 2), -1);
    FreeObject(7);
    EXPECT_EQ(NewObject(2, 2), 7);
    ResetObjects();
    ASSERT_TRUE(InitMemoryPool(1000));
    EXPECT_EQ(NewObject(100, 100), -1);
    EXPECT_EQ(gObjects[0].flags, 0u);
    EXPECT_EQ(gObjects[0].pixels, nullptr);
}

int32_t gFakeUnitObjects[4][100];
int32_t FakeUnitObject(int32_t player, int32_t slot) { return gFakeUnitObjects[player][slot]; }

TEST_F(ObjectTest, ObjectsHeldByUnitsAreNeverHandedOut) {
    for (auto& p : gFakeUnitObjects)
        for (auto& s : p) s = -1;
    gFakeUnitObjects[1][5] = 0;
    gFakeUnitObjects[3][99] = 1;
    gFakeUnitObjects[2][0] = 900;  // out of range: ignored
    ObjectUnitHooks hooks{FakeUnitObject, nullptr, nullptr, nullptr};
    SetObjectUnitHooks(&hooks);
    EXPECT_EQ(NewObject(4, 4), 2);
    EXPECT_TRUE(gObjects[0].flags & kObjectInUse);
    EXPECT_TRUE(gObjects[1].flags & kObjectInUse);
}

int32_t gFakeUnitAsks = 0;
int32_t CountedFakeUnitObject(int32_t player, int32_t slot) {
    ++gFakeUnitAsks;
    return gFakeUnitObjects[player][slot];
}

// A run walks the units at its first allocation alone and hands out no object a unit held then; once it is over,
// every allocation walks them again.
TEST_F(ObjectTest, AnAllocationRunWalksTheUnitsOnceAndStillSkipsTheirObjects) {
    for (auto& p : gFakeUnitObjects)
        for (auto& s : p) s = -1;
    gFakeUnitObjects[0][3] = 0;
    ObjectUnitHooks hooks{CountedFakeUnitObject, nullptr, nullptr, nullptr};
    SetObjectUnitHooks(&hooks);
    gFakeUnitAsks = 0;
    {
        ObjectAllocationRun run;
        EXPECT_EQ(NewObject(4, 4), 1);
        EXPECT_EQ(gFakeUnitAsks, 400);
        for (int32_t expected = 2; expected < 6; ++expected) EXPECT_EQ(NewObject(4, 4), expected);
        EXPECT_EQ(gFakeUnitAsks, 400);
        // One given back in the run is taken again first.
        FreeObject(3);
        EXPECT_EQ(NewObject(4, 4), 3);
        EXPECT_EQ(NewObject(4, 4), 6);
        FreeObject(6);
    }
    // After the run, object 6 taken by a unit behind the objects' back (as a restored snapshot does) and object 0
    // losing its flag while its unit holds it are seen again, and an object given up behind them is found.
    gObjects[0].flags = 0;
    gFakeUnitObjects[2][50] = 6;
    EXPECT_EQ(NewObject(4, 4), 7);
    EXPECT_EQ(gFakeUnitAsks, 800);
    EXPECT_TRUE(gObjects[0].flags & kObjectInUse);
    gObjects[1].flags = 0;
    EXPECT_EQ(NewObject(4, 4), 1);
}

TEST_F(ObjectTest, FreeingTakesTheObjectOffTheMovingListAndEffectsStopDrawing) {
    int32_t unit = NewObject(4, 4), effect = NewObject(4, 4);
    gObjects[unit].flags |= kObjectMoving | kObjectDrawNow;
    gObjects[effect].kind = kObjectKindEffect;
    gObjects[effect].flags |= kObjectMoving | kObjectDrawNow;
    gMovingObjects[0] = static_cast<int16_t>(unit);
    gMovingObjects[3] = static_cast<int16_t>(effect);
    FreeObject(unit);
    FreeObject(effect);
    EXPECT_EQ(gMovingObjects[0], -1);
    EXPECT_EQ(gMovingObjects[3], -1);
    EXPECT_EQ(gObjects[unit].flags, kObjectDrawNow);  // a unit keeps draw-now
    EXPECT_EQ(gObjects[effect].flags, 0u);
    EXPECT_EQ(Sizes(true), std::vector<int32_t>{kMemoryPoolSize});
}

TEST_F(ObjectTest, BackgroundsAreCutAtTheMapEdges) {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(PlatLockSurface(gMapSurface, &px, &pitch), DD_OK);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1920; ++x) px[y * pitch + x] = static_cast<uint8_t>((x * 7 + y * 3) % 251);
    PlatUnlockSurface(gMapSurface);
    auto mapAt = [](int x, int y) { return static_cast<uint8_t>((x * 7 + y * 3) % 251); };
    int32_t i = NewObject(30, 10);  // buffer 30 x 20
    struct Case {
        int32_t x, y;
        int16_t savedX, savedY, savedW, savedH;
    };
    const Case cases[] = {
        {-10, 5, 0, 5, 20, 20},  // only the right part, from map column 0
        {1910, 1905, 1910, 1905, 10, 15},
        {100, -25, 100, 0, 30, 0},  // wholly above: nothing
        {40, 50, 40, 50, 30, 20},
    };
    for (const Case& c : cases) {
        std::fill(gObjects[i].pixels, gObjects[i].pixels + 600, 255);
        SaveObjectBackground(c.x, c.y, i);
        const DisplayObject& o = gObjects[i];
        EXPECT_EQ(o.savedX, c.savedX) << c.x;
        EXPECT_EQ(o.savedY, c.savedY) << c.x;
        EXPECT_EQ(o.savedWidth, c.savedW) << c.x;
        EXPECT_EQ(o.savedHeight, c.savedH) << c.x;
        for (int row = 0; row < c.savedH; ++row)
            for (int col = 0; col < c.savedW; ++col)
                ASSERT_EQ(o.pixels[row * 30 + col], mapAt(c.savedX + col, c.savedY + row)) << c.x << " " << col;
        if (c.savedW < 30 && c.savedH > 0) {
            EXPECT_EQ(o.pixels[c.savedW], 255);  // the rest of the row untouched
        }
    }
    // All objects at once, by their centres; the flag follows.
    int32_t j = NewObject(10, 0);
    gObjects[i].centreX = 100;
    gObjects[i].centreY = 100;
    gObjects[j].centreX = 200;
    gObjects[j].centreY = 300;
    gObjects[5].flags = kObjectBackgroundSaved;  // not in use
    SaveObjectBackgrounds();
    EXPECT_TRUE(gObjects[i].flags & kObjectBackgroundSaved);
    EXPECT_TRUE(gObjects[j].flags & kObjectBackgroundSaved);
    EXPECT_FALSE(gObjects[5].flags & kObjectBackgroundSaved);
    EXPECT_EQ(gObjects[i].savedX, 85);
    EXPECT_EQ(gObjects[i].savedY, 90);
    EXPECT_EQ(gObjects[j].pixels[0], mapAt(195, 295));
}

struct VisibilityLog {
    bool hidden = false;
    int spottedCalls = 0;
    bool spotted = false;
    int inView = 0;
} gVis;
bool FakeHidden(int32_t, int32_t, int32_t, int32_t) { return gVis.hidden; }
void FakeSpotted(int32_t, int32_t, bool s) {
    ++gVis.spottedCalls;
    gVis.spotted = s;
}
void FakeInView(int32_t) { ++gVis.inView; }

TEST_F(ObjectTest, UnitObjectsShowAndHideBySpotting) {
    ObjectUnitHooks hooks{nullptr, FakeHidden, FakeSpotted, FakeInView};
    SetObjectUnitHooks(&hooks);
    gVis = VisibilityLog{};
    int32_t i = NewObject(4, 4);
    UpdateUnitObjectVisibility(i);  // seen: brought into view once, made visible and spotted
    EXPECT_TRUE(gObjects[i].flags & kObjectVisible);
    EXPECT_EQ(gVis.inView, 1);
    EXPECT_TRUE(gVis.spotted);
    UpdateUnitObjectVisibility(i);  // already visible: nothing more
    EXPECT_EQ(gVis.inView, 1);
    EXPECT_EQ(gVis.spottedCalls, 1);
    gVis.hidden = true;
    UpdateUnitObjectVisibility(i);
    EXPECT_FALSE(gObjects[i].flags & kObjectVisible);
    EXPECT_FALSE(gVis.spotted);
    gObjects[i].kind = kObjectKindEffect;  // effects are left alone
    gVis.hidden = false;
    UpdateUnitObjectVisibility(i);
    EXPECT_FALSE(gObjects[i].flags & kObjectVisible);
}

}  // namespace
