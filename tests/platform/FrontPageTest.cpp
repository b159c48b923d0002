// The front page is shown again only when a copy onto it changed a pixel, and the idle wait never waits on the
// virtual clock.
#include "platform/PlatInternal.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class FrontPage : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatInitBackend(PlatBackend::Null);
        PlatDisplayClose();
        ASSERT_EQ(PlatDisplayOpen(), DD_OK);
        int32_t result = 0;
        source = PlatCreateSurface(16, 8, &result);
        ASSERT_NE(source, nullptr);
        uint8_t* pixels = nullptr;
        int32_t pitch = 0;
        ASSERT_EQ(PlatLockSurface(source, &pixels, &pitch), DD_OK);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) pixels[y * pitch + x] = static_cast<uint8_t>(x < 8 ? 0 : 10 + x);
        PlatUnlockSurface(source);
        PlatSetColorKey(source, 0);
        PlatTakeFrontChanged();
    }
    void TearDown() override { PlatDisplayClose(); }
    PlatSurface* source = nullptr;
};

TEST_F(FrontPage, OnlyACopyThatChangesAPixelAsksForAPresent) {
    PlatRect all{0, 0, 16, 8};
    struct Case {
        const char* what;
        bool stretch, keyed;
        PlatRect dest;
    } cases[] = {{"a plain copy", false, false, {10, 20, 26, 28}},
                 {"a keyed copy", false, true, {10, 40, 26, 48}},
                 {"a same-size copy through the stretching blit", true, false, {10, 60, 26, 68}},
                 {"a stretched copy", true, true, {100, 100, 132, 116}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlatRect& dest = c.dest;
        auto copy = [&] {
            return c.stretch ? PlatBlt(PlatGetPrimarySurface(), &dest, source, &all, c.keyed)
                             : PlatBltFast(PlatGetPrimarySurface(), dest.left, dest.top, source, &all, c.keyed);
        };
        ASSERT_EQ(copy(), DD_OK);
        EXPECT_TRUE(PlatTakeFrontChanged());
        int32_t pitch = 0;
        const uint8_t* front = PlatGetFrontPixels(&pitch);
        EXPECT_EQ(front[dest.top * pitch + dest.right - 1], 25);
        ASSERT_EQ(copy(), DD_OK);
        EXPECT_FALSE(PlatTakeFrontChanged());
    }
    // A copy to the back page is shown only by the flip.
    ASSERT_EQ(PlatBltFast(PlatGetBackBuffer(), 0, 0, source, &all, false), DD_OK);
    EXPECT_FALSE(PlatTakeFrontChanged());
    // The same palette again shows nothing new; another does.
    uint8_t palette[1024];
    std::memcpy(palette, PlatGetPalette(), sizeof palette);
    PlatSetPalette(palette);
    EXPECT_FALSE(PlatTakeFrontChanged());
    palette[4] ^= 1;
    PlatSetPalette(palette);
    EXPECT_TRUE(PlatTakeFrontChanged());
}

TEST_F(FrontPage, TheIdleWaitNeverWaitsOnTheVirtualClock) {
    PlatSetVirtualClock(true);
    uint32_t before = PlatTimeMs();
    PlatWaitForMessage(1000);
    EXPECT_EQ(PlatTimeMs(), before);
    PlatSetVirtualClock(false);
}

} // namespace
