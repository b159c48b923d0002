// The text-box layout against the generated interface art: every box lies on its background picture, and the
// boxes of a screen do not overlap.
#include "engine/Layout.h"
#include "engine/GameFiles.h"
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

TEST(LayoutTest, NoTwoBoxesOfAScreenOverlapExceptThoseNeverPrintedTogether) {
    // Printing a box restores its piece of the background, so a box over another erases what that one holds.
    // Box 2, the map screen's hex line, spans the combat lines 1 and 3 and is printed alone (the combat's middle
    // line prints in the gap between them); the scenario settings and the army editor share a sheet and are
    // never on the screen together.
    const std::pair<int, int> apart[] = {{1, 2}, {2, 3}, {196, 210}, {197, 212}, {199, 217}, {202, 214}};
    for (int a = 1; a < kNumTextBoxes; ++a)
        for (int b = a + 1; b < kNumTextBoxes; ++b) {
            const TextBox &p = kTextBoxLayout[a], &q = kTextBoxLayout[b];
            if (p.sheet != q.sheet) continue;
            bool overlap = p.left <= q.right && q.left <= p.right && p.top <= q.bottom && q.top <= p.bottom;
            bool allowed = false;
            for (auto [x, y] : apart)
                allowed |= x == a && y == b;
            EXPECT_TRUE(!overlap || allowed) << "boxes " << a << " and " << b;
        }
    // The combat line's gap lies inside box 2.
    EXPECT_LT(kTextBoxLayout[1].right + 1, kTextBoxLayout[3].left - 1);
    EXPECT_GE(kTextBoxLayout[1].right + 1, kTextBoxLayout[2].left);
    EXPECT_LE(kTextBoxLayout[3].left - 1, kTextBoxLayout[2].right);
}
