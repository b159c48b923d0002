// A test screen for the controls: the engine fixture with small shape files whose frame k is a solid block
// of colour FrameColour(k), a font whose every glyph is 4 pixels wide with ink in its first 3 columns, and
// interface texts set by the test.
#pragma once

#include "FrameFixture.h"

#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "frame/Frame.h"
#include "screens/Start.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class ControlsFixture : public FrameFixture {
protected:
    static constexpr int kGlyphWidth = 4, kGlyphHeight = 5;

    void SetUp() override {
        FrameFixture::SetUp();
        ResetHotspots();
        ResetGui();
        ResetPointer();
        std::vector<FontGlyphImage> glyphs(128);
        for (FontGlyphImage& g : glyphs) {
            g.width = kGlyphWidth;
            g.pixels.assign(kGlyphWidth * kGlyphHeight, kFontBackground);
            for (int y = 0; y < kGlyphHeight; ++y)
                for (int x = 0; x < kGlyphWidth - 1; ++x) g.pixels[y * kGlyphWidth + x] = kFontInk;
        }
        fontImage_ = EncodeFontFile(kGlyphHeight, glyphs);
        ASSERT_TRUE(ParseFontFile(fontImage_.data(), fontImage_.size(), &gFont));
        SetFontColor(kDefaultTextColour);
    }

    void TearDown() override {
        for (ShapeTable& t : gInterfaceShapes) {
            std::free(t.image);
            t = ShapeTable{};
        }
        std::free(gStartPicture.image);
        gStartPicture = ShapeTable{};
        for (int i = 0; i < kTextTableSlots; ++i) {
            std::free(gTextTables[kTextGui].slots[i]);
            gTextTables[kTextGui].slots[i] = nullptr;
        }
        gFont = FontFile{nullptr, 0, 0, 0};
        HideFloatingText();
        FrameFixture::TearDown();
    }

    static uint8_t FrameColour(int frame) { return static_cast<uint8_t>(frame % 250 + 1); }

    // A shape table of count frames of w x h; frame k solid FrameColour(k), or the pattern when given.
    static ShapeTable MakeShapes(int count, int w, int h, uint8_t (*pattern)(int frame, int x, int y) = nullptr) {
        std::vector<uint8_t> image = PatternShapeFile(
            count, w, h, [pattern](int k, int x, int y) { return pattern ? pattern(k, x, y) : FrameColour(k); });
        return ShapeTable{MallocCopy(image), count};
    }
    static void InstallShapes(int file, int count, int w, int h, uint8_t (*pattern)(int, int, int) = nullptr) {
        std::free(gInterfaceShapes[file].image);
        gInterfaceShapes[file] = MakeShapes(count, w, h, pattern);
    }

    static void SetGuiText(int number, const char* text) {
        std::free(gTextTables[kTextGui].slots[number]);
        gTextTables[kTextGui].slots[number] = strdup(text);
    }

    static void Post(uint32_t message, int x, int y) { PlatPostMessage(message, 0, MakeLParam(x, y)); }

    // Runs main-loop passes until the queue is empty.
    static void Pump() {
        for (int guard = 0; guard < 1000 && PlatPeekMessage(nullptr, false); ++guard) MainLoopPass(nullptr);
    }

    // Runs the main loop on an input script for ms of game time. The script's own waits advance the clock
    // by 10 ms a pass; the script is then made inert so that later passes do not move the clock.
    static void RunScriptFor(const std::string& script, uint32_t ms) {
        PlatLoadScriptText(script + "wait 1000000\n");
        uint32_t end = PlatTimeMs() + ms;
        for (int guard = 0; guard < 1000000 && static_cast<int32_t>(PlatTimeMs() - end) < 0; ++guard)
            MainLoopPass(nullptr);
        PlatLoadScriptText("");
        PlatPeekMessage(nullptr, false);  // the empty script closes once; that close is dropped
        PlatClearMessages();
    }

    // Copies of whole surfaces, for before-and-after comparisons.
    static std::vector<uint8_t> Snapshot(PlatSurface* s) {
        std::vector<uint8_t> out;
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        if (PlatLockSurface(s, &px, &pitch) != DD_OK) return out;
        for (int y = 0; y < PlatSurfaceHeight(s); ++y)
            out.insert(out.end(), px + y * pitch, px + y * pitch + PlatSurfaceWidth(s));
        PlatUnlockSurface(s);
        return out;
    }

private:
    std::vector<uint8_t> fontImage_;
};
