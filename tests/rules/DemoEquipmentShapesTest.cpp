// The demo equipment read back through the game's loaders: every type in use has a unit shape of its own, drawn
// in hex-sized frames.
#include "engine/GameFiles.h"
#include "engine/Shapes.h"
#include "rules/Equip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

class DemoEquipmentShapesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pack = std::string(TARVEK2_TEST_DATA) + "/tarvek2.dat";
        ASSERT_TRUE(OpenPack(pack.c_str(), 10));
    }
    void TearDown() override {
        ResetShapes();
        ClosePack();
    }
};

TEST_F(DemoEquipmentShapesTest, EveryDemoEquipmentHasItsOwnHexSizedShape) {
    // A unit's sprite saves the map pixels of its frame's box, which must also hold its plates and the
    // selection hex: the frames cover the whole 60 x 50 hex.
    ASSERT_TRUE(LoadEquipmentFile((std::string(TARVEK2_TEST_DATA) + "/equip97.eqp").c_str()));
    ASSERT_TRUE(LoadUnitShapes());
    int checked = 0;
    for (int i = 1; i < gNumEquip; ++i) {
        const EquipRecord& e = gEquipTable[i];
        if (!(e.flags & kEquipInUse)) continue;
        char stem[kShapeStemLength + 1] = {};
        std::memcpy(stem, e.shapeName, kShapeStemLength);
        int32_t own = FindShapeName(stem);
        ASSERT_GE(own, 0) << i << " " << stem;
        EXPECT_EQ(e.shape, own) << i << " " << stem << ": drawn with a class default";
        const ShapeTable* t = GetUnitShape(e.shape);
        ASSERT_TRUE(t) << i;
        int32_t l, tp, r, b;
        ASSERT_TRUE(GetShapeFrameRect(t->image, 4, &l, &tp, &r, &b));
        EXPECT_EQ(r - l + 1, 60) << stem;
        EXPECT_EQ(b - tp + 1, 50) << stem;
        ++checked;
    }
    EXPECT_GT(checked, 50);
}

}  // namespace
