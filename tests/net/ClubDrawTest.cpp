// The club's boxes as they are drawn when the club's pictures are missing: a plain face inside a rim, with the
// caption readable on it.
#include "support/GameFixture.h"

#include "net/ClubLobby.h"
#include "net/ClubSession.h"

#include <set>
#include <vector>

namespace {

using ClubDrawTest = GameFixture;

TEST_F(ClubDrawTest, WithoutTheClubsPicturesABoxIsAPlainFaceInARimAndItsCaptionShows) {
    FreeClubShapes();
    constexpr int32_t w = 60, h = 20;
    std::vector<uint8_t> px(w * h, 7);
    ViewBitmap bitmap{px.data(), w - 1, h - 1};
    ShapeView view{&bitmap, 0, 0, w - 1, h - 1};
    auto at = [&](int32_t x, int32_t y) { return px[y * w + x]; };
    struct Case {
        const char* what;
        bool button;
    } cases[] = {{"a button", true}, {"a background", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::fill(px.begin(), px.end(), 7);
        DlgDrawItem item{c.button ? static_cast<int16_t>(IDOK) : kLobbyBackground, &view, false, false, true};
        if (c.button)
            DrawClubButton(item, kClubFrameOk, "OK");
        else
            DrawClubBackground(item, kClubFrameMessage);
        for (int32_t x = 0; x < w; ++x)
            EXPECT_TRUE(at(x, 0) == 1 && at(x, h - 1) == 1) << "rim at column " << x;
        for (int32_t y = 0; y < h; ++y)
            EXPECT_TRUE(at(0, y) == 1 && at(w - 1, y) == 1) << "rim at row " << y;
        const uint8_t face = at(2, 2);
        EXPECT_NE(face, 1);  // the rim's colour, the caption's ink
        EXPECT_NE(face, 7);  // drawn over
        std::set<uint8_t> inside;
        for (int32_t y = 1; y < h - 1; ++y)
            for (int32_t x = 1; x < w - 1; ++x)
                inside.insert(at(x, y));
        const std::set<uint8_t> want = c.button ? std::set<uint8_t>{face, 1} : std::set<uint8_t>{face};
        EXPECT_EQ(inside, want);
    }
}

} // namespace
