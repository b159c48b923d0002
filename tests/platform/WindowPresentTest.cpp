// The window shows what the front page holds after each present: the whole page at first, a rectangle copied onto
// it, a page flipped in, and every pixel again after a palette change; over SDL's dummy video driver, which has
// no GL, so the window's own pixels are written.
#include "platform/PlatInternal.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#ifdef TARVEK2_HAVE_SDL

namespace {

uint32_t Rgb(const uint8_t* palette, int index) {
    return (static_cast<uint32_t>(palette[4 * index]) << 16) | (palette[4 * index + 1] << 8) | palette[4 * index + 2];
}

void Fill(PlatSurface* s, const PlatRect& r, uint8_t colour) {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(PlatLockSurface(s, &px, &pitch), DD_OK);
    for (int y = r.top; y < r.bottom; ++y) std::memset(px + y * pitch + r.left, colour, r.right - r.left);
    PlatUnlockSurface(s);
}

class WindowPresent : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatShutdown();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("TARVEK2_WINDOWED", "1", 1);
        if (!PlatInitBackend(PlatBackend::Sdl) || !PlatCreateWindow("Tarvek2", nullptr) ||
            PlatDisplayOpen() != DD_OK)
            GTEST_SKIP() << "SDL's dummy video driver does not open";
        for (int i = 0; i < 256; ++i) {
            palette[4 * i] = static_cast<uint8_t>(i);
            palette[4 * i + 1] = static_cast<uint8_t>(255 - i);
            palette[4 * i + 2] = static_cast<uint8_t>(i * 3);
            palette[4 * i + 3] = 0;
        }
        ASSERT_EQ(PlatSetPalette(palette), DD_OK);
    }
    void TearDown() override {
        PlatShutdown();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("TARVEK2_WINDOWED");
        PlatInitBackend(PlatBackend::Null);
    }
    // What the window shows at the probes, each expected in a colour of the palette.
    void ExpectShown(const char* when, std::initializer_list<std::array<int, 3>> probes) {
        for (const auto& p : probes)
            EXPECT_EQ(PlatSdlShownColour(p[0], p[1]), Rgb(palette, p[2]))
                << when << " at " << p[0] << "," << p[1];
    }
    uint8_t palette[1024];
};

TEST_F(WindowPresent, EveryChangeOfTheFrontPageReachesTheWindow) {
    PlatSurface* front = PlatGetPrimarySurface();
    PlatSurface* back = PlatGetBackBuffer();
    Fill(front, PlatRect{0, 0, 640, 480}, 10);
    PlatPresentNow(false);
    ExpectShown("the first present", {{0, 0, 10}, {639, 479, 10}, {320, 240, 10}});

    // A button's rectangle copied onto the front page; the rest stays.
    Fill(back, PlatRect{300, 400, 364, 424}, 20);
    PlatRect button{300, 400, 364, 424};
    ASSERT_EQ(PlatBltFast(front, 300, 400, back, &button, false), DD_OK);
    PlatPresentNow(false);
    ExpectShown("a copied rectangle", {{300, 400, 20}, {363, 423, 20}, {299, 400, 10}, {364, 423, 10}, {0, 0, 10}});

    // Two changes far apart before one present.
    Fill(back, PlatRect{0, 0, 4, 4}, 30);
    Fill(back, PlatRect{630, 470, 640, 480}, 31);
    PlatRect corner{0, 0, 4, 4}, farCorner{630, 470, 640, 480};
    ASSERT_EQ(PlatBltFast(front, 0, 0, back, &corner, false), DD_OK);
    ASSERT_EQ(PlatBltFast(front, 630, 470, back, &farCorner, false), DD_OK);
    PlatPresentNow(false);
    ExpectShown("two rectangles", {{0, 0, 30}, {3, 3, 30}, {639, 479, 31}, {320, 240, 10}, {310, 410, 20}});

    // A flip brings the other page in whole.
    Fill(back, PlatRect{0, 0, 640, 480}, 40);
    Fill(back, PlatRect{100, 100, 110, 110}, 41);
    ASSERT_EQ(PlatFlip(), DD_OK);
    ExpectShown("a flip", {{0, 0, 40}, {105, 105, 41}, {310, 410, 40}, {639, 479, 40}});

    // A new palette changes every pixel shown, with nothing written to the page.
    palette[4 * 40] = 7;
    palette[4 * 40 + 1] = 8;
    palette[4 * 40 + 2] = 9;
    ASSERT_EQ(PlatSetPalette(palette), DD_OK);
    PlatPresentNow(false);
    ExpectShown("a new palette", {{0, 0, 40}, {639, 479, 40}, {105, 105, 41}});
}

} // namespace

#endif
