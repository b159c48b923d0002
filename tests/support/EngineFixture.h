// A fixture with the headless platform, the display surfaces and the views set up, as start-up makes them.
#pragma once

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        ResetMain();
        ResetModes();
        ResetDraw();
        ResetPointer();
        ASSERT_EQ(CreateDisplaySurfaces(), DD_OK);
        ASSERT_TRUE(InitVFX());
        PlatSetWindowProc(ModeWindowProc);
        gAppActive = 1;
    }
    void TearDown() override { FreeGameResources(); }

    // Fills a whole surface with one colour.
    static void Fill(PlatSurface* s, uint8_t colour) {
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        ASSERT_EQ(PlatLockSurface(s, &px, &pitch), DD_OK);
        for (int y = 0; y < PlatSurfaceHeight(s); ++y)
            for (int x = 0; x < PlatSurfaceWidth(s); ++x) px[y * pitch + x] = colour;
        PlatUnlockSurface(s);
    }
    // A font for tests whose every printable glyph is width x height with one inked pixel, its top-left one.
    static bool UseTestFont(int width, int height) {
        std::vector<FontGlyphImage> glyphs(256);
        for (int c = 32; c < 256; ++c) {
            glyphs[c].width = width;
            glyphs[c].pixels.assign(static_cast<size_t>(width * height), kFontBackground);
            glyphs[c].pixels[0] = kFontInk;
        }
        std::vector<uint8_t> font = EncodeFontFile(height, glyphs);
        // The font's memory belongs to the font module, which frees it at shutdown.
        return ParseFontFile(MallocCopy(font), font.size(), &gFont);
    }
    static uint8_t PixelAt(PlatSurface* s, int x, int y) {
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        if (PlatLockSurface(s, &px, &pitch) != DD_OK) return 0;
        uint8_t v = px[y * pitch + x];
        PlatUnlockSurface(s);
        return v;
    }
};
