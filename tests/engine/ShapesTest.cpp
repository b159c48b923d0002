// The interface shape files and the unit shape stems with their defaults.
#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Shapes.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// A one-frame shape whose single pixel tells the files apart.
std::vector<uint8_t> Shape(uint8_t mark) {
    ShapeFrameImage f;
    f.width = 1;
    f.height = 1;
    f.pixels = {mark};
    return EncodeShapeFile({f});
}

class ShapesTest : public ::testing::Test {
  protected:
    void TearDown() override {
        ResetShapes();
        ClosePack();
    }
    void OpenWith(const std::vector<PackEntry>& entries) {
        std::vector<uint8_t> pack = MakePackImage(entries);
        ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 10));
    }
    static uint8_t Mark(int16_t slot) {
        if (slot < 0 || !gUnitShapes[slot].image) return 0;
        uint8_t px = 0;
        ViewBitmap bm{&px, 0, 0};
        ShapeView view{&bm, 0, 0, 0, 0};
        return DrawShapeFrame(&view, gUnitShapes[slot].image, 0, 0, 0) == 0 ? px : 0;
    }
};

} // namespace

TEST_F(ShapesTest, StemsFallBackToDefaultsByClass) {
    OpenWith({{"TBD.shp", Shape(1)},
              {"GP20.shp", Shape(2)},
              {"I30.shp", Shape(3)},
              {"GEN20.shp", Shape(4)},
              {"bridg.shp", Shape(5)},
              {"pz4.shp", Shape(6)}});
    struct Case {
        const char* what;
        const char* stem;
        int32_t unitClass;
        uint8_t want;
    };
    const Case cases[] = {
        {"own file", "PZ4", 2, 6}, // a stem differing in case finds the same file
        {"ship without its file", "bb01", 16, 4},
        {"light cruiser without its file", "cl01", 21, 4},
        {"submarine without its file", "ub01", 14, 4},
        {"fighter without its file", "me109", kShapeClassFighter, 2},
        {"tactical bomber without its file", "ju87", kShapeClassTacBomber, 2},
        {"infantry without its file", "inf", kShapeClassInfantry, 3},
        {"tank without its file", "tiger", 2, 1},
        {"ship with an empty stem", "", 16, 1},
        {"fighter with an empty stem", "", kShapeClassFighter, 2},
        {"infantry with an empty stem", "", kShapeClassInfantry, 3},
        {"class 18 is not a ship", "x18", 18, 1},
    };
    std::vector<UnitShapeEntry> entries;
    std::vector<int16_t> slots(std::size(cases), -7);
    for (size_t i = 0; i < std::size(cases); ++i)
        entries.push_back({cases[i].stem, cases[i].unitClass, &slots[i]});
    ASSERT_TRUE(LoadUnitShapesFor(entries.data(), static_cast<int32_t>(entries.size())));
    for (size_t i = 0; i < std::size(cases); ++i) {
        ASSERT_GE(slots[i], 0) << cases[i].what;
        ASSERT_LT(slots[i], gNumShapeNames) << cases[i].what;
        EXPECT_EQ(Mark(slots[i]), cases[i].want) << cases[i].what;
    }
    EXPECT_EQ(Mark(gBridgeShapeSlot), 5);
    // The table is sorted without regard to case and holds each stem once.
    for (int32_t i = 1; i < gNumShapeNames; ++i)
        EXPECT_LT(strcasecmp(gShapeNames[i - 1], gShapeNames[i]), 0);
    EXPECT_EQ(FindShapeName("pz4"), FindShapeName("Pz4"));
}

TEST_F(ShapesTest, MissingDefaultFilesStillGiveSlotsInsideTheTable) {
    OpenWith({{"other.shp", Shape(9)}});
    // A stem of six characters with no terminator, followed by more bytes.
    const char longStem[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};
    int16_t a = -7, b = -7;
    UnitShapeEntry entries[] = {{"nofile", 3, &a}, {longStem, 1, &b}};
    ASSERT_TRUE(LoadUnitShapesFor(entries, 2));
    EXPECT_GE(FindShapeName("abcdef"), 0);
    EXPECT_EQ(a, gDefaultShapeTbd);
    EXPECT_EQ(b, gDefaultShapeI30);
    EXPECT_GE(a, 0);
    EXPECT_LT(a, gNumShapeNames);
    EXPECT_EQ(gUnitShapes[a].image, nullptr); // drawing it fails cleanly instead of reading past the table
    EXPECT_GE(gBridgeShapeSlot, 0);
}

TEST_F(ShapesTest, InterfaceFilesLoadInOrderAndStopAtTheFirstMissingOrDamagedOne) {
    std::vector<PackEntry> all;
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i)
        all.push_back({kInterfaceShapeFiles[i], Shape(static_cast<uint8_t>(10 + i))});
    OpenWith(all);
    ASSERT_TRUE(LoadInterfaceShapes());
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i) {
        ASSERT_NE(gInterfaceShapes[i].image, nullptr) << kInterfaceShapeFiles[i];
        EXPECT_EQ(gInterfaceShapes[i].frameCount, 1);
    }
    EXPECT_GE(gBridgeShapeSlot, 0); // the unit shapes were loaded on the way
    FreeShapes();
    for (const ShapeTable& t : gInterfaceShapes)
        EXPECT_EQ(t.image, nullptr);

    std::vector<PackEntry> damaged = all;
    damaged[kShapeMainButtons].data.resize(damaged[kShapeMainButtons].data.size() - 2);
    OpenWith(damaged);
    EXPECT_FALSE(LoadInterfaceShapes());
    EXPECT_NE(gInterfaceShapes[kShapeHex].image, nullptr);
    EXPECT_EQ(gInterfaceShapes[kShapeMainButtons].image, nullptr);
    EXPECT_EQ(gInterfaceShapes[kShapeUnitInfo].image, nullptr);
    FreeShapes();

    std::vector<PackEntry> missing = all;
    missing.erase(missing.begin() + kShapeTextBox);
    OpenWith(missing);
    EXPECT_FALSE(LoadInterfaceShapes());
    EXPECT_NE(gInterfaceShapes[kShapeEditScen].image, nullptr);
}

TEST_F(ShapesTest, LoadingAgainTakesEachStemsFileAsThePackNowHoldsIt) {
    OpenWith({{"TBD.shp", Shape(1)}, {"pz4.shp", Shape(6)}, {"tiger.shp", Shape(7)}});
    int16_t pz4 = -7, tiger = -7;
    UnitShapeEntry entries[] = {{"pz4", 2, &pz4}, {"tiger", 2, &tiger}};
    ASSERT_TRUE(LoadUnitShapesFor(entries, 2));
    ASSERT_EQ(Mark(pz4), 6);
    ASSERT_EQ(Mark(tiger), 7);
    // Another pack: one file changed in place of the same size, one gone, the default the same.
    OpenWith({{"TBD.shp", Shape(1)}, {"pz4.shp", Shape(8)}});
    ASSERT_TRUE(LoadUnitShapesFor(entries, 2));
    EXPECT_EQ(Mark(pz4), 8);
    EXPECT_EQ(tiger, gDefaultShapeTbd);
    EXPECT_EQ(gUnitShapes[FindShapeName("tiger")].image, nullptr);
    EXPECT_EQ(Mark(tiger), 1);
    // A stem that stays with its bytes unchanged, and one the list no longer names.
    UnitShapeEntry fewer[] = {{"pz4", 2, &pz4}};
    ASSERT_TRUE(LoadUnitShapesFor(fewer, 1));
    EXPECT_EQ(Mark(pz4), 8);
    EXPECT_LT(FindShapeName("tiger"), 0);
    // The dropped stem named again after its file came back changed, then the pack changed under the kept one.
    OpenWith({{"TBD.shp", Shape(1)}, {"pz4.shp", Shape(8)}, {"tiger.shp", Shape(9)}});
    ASSERT_TRUE(LoadUnitShapesFor(entries, 2));
    EXPECT_EQ(Mark(tiger), 9);
    ASSERT_TRUE(LoadUnitShapesFor(fewer, 1));
    OpenWith({{"TBD.shp", Shape(1)}, {"pz4.shp", Shape(8)}, {"tiger.shp", Shape(10)}});
    ASSERT_TRUE(LoadUnitShapesFor(entries, 2));
    EXPECT_EQ(Mark(tiger), 10);
}
