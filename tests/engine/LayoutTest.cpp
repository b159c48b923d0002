// The text-box layout against the generated interface art: every box lies on its background picture.
#include "engine/Layout.h"
#include "engine/Gamefile.h"
#include "engine/Shapes.h"

#include <gtest/gtest.h>

#include <string>

TEST(LayoutTest, EveryBoxLiesInsideItsBackgroundPicture) {
    std::string pack = std::string(TARVEK2_TEST_DATA) + "/tarvek2.dat";
    ASSERT_TRUE(OpenPack(pack.c_str(), 10));
    ShapeTable tables[kNumInterfaceShapeFiles] = {};
    ShapeTable start{};
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i)
        ASSERT_TRUE(LoadShapeTable(kInterfaceShapeFiles[i], &tables[i])) << kInterfaceShapeFiles[i];
    ASSERT_TRUE(LoadShapeTable("startscr.shp", &start));
    for (int box = 0; box < kNumTextBoxes; ++box) {
        const TextBox& b = kTextBoxLayout[box];
        EXPECT_TRUE(b.left <= b.right && b.top <= b.bottom && b.left >= 0 && b.right < 640 && b.top >= 0 &&
                    b.bottom < 480)
            << "box " << box;
        int32_t file = -1, frame = 0, x = 0, y = 0;
        if (!GetBoxPicturePlace(box, &file, &frame, &x, &y)) {
            EXPECT_TRUE(box == 0 || box == 178) << "box " << box << " has no background";
            continue;
        }
        const ShapeTable& t = file == kSheetStartPicture ? start : tables[file];
        int32_t l = 0, top = 0, r = -1, bottom = -1;
        ASSERT_TRUE(GetShapeFrameRect(t.image, frame, &l, &top, &r, &bottom)) << "box " << box << " frame " << frame;
        EXPECT_TRUE(x + l <= b.left && x + r >= b.right && y + top <= b.top && y + bottom >= b.bottom)
            << "box " << box << " (" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom
            << ") is not covered by frame " << frame << " of "
            << (file >= 0 ? kInterfaceShapeFiles[file] : "startscr.shp") << " placed at (" << x + l << "," << y + top
            << ")-(" << x + r << "," << y + bottom << ")";
    }
    for (ShapeTable& t : tables)
        FreeShapeTable(&t);
    FreeShapeTable(&start);
    ClosePack();
}
