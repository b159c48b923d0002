// A headless game window with the display, a test font (every printable glyph 10 x 10) and the modal pieces reset;
// the map screen is current, opened from the information screen, with rows of its own.
#pragma once

#include "FrameFixture.h"

#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"
#include "frame/Frame.h"
#include "screens/MapScreen.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

class ModalFixture : public FrameFixture {
  protected:
    std::string folder;
    // The rows of the screen below, the map screen's: they are current again when a modal piece ends.
    Hotspot* screenRows = nullptr;

    void SetUp() override {
        FrameFixture::SetUp();
        ResetHotspots();
        ResetGui();
        ResetPointer();
        ResetModal();
        folder = MakeTempFolder("modal");
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
        ASSERT_TRUE(PlatCreateWindow("test", MainWndProc));
        ASSERT_TRUE(UseTestFont(10, 10));
        std::memset(gFontColorTable, 255, sizeof gFontColorTable);  // as loading a font leaves it
        SetFontColor(kDefaultTextColour);
        ResetMainScreen();
        screenRows = GetMainScreenRows();
        gGameMode = kModeMap;
        gPreviousMode = kModeInfo;
        SetHotspotList(screenRows);
        Script("");
    }
    void TearDown() override {
        ResetModal();
        FreeFont();
        FrameFixture::TearDown();
        RemoveTree(folder);
    }

    // Loads an input script; the long wait after it keeps the script from closing the window.
    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }
    // The script closes the window once its lines are done.
    static void ScriptThenClose(const std::string& lines) { PlatLoadScriptText(lines + "\nquit\n"); }

    // endgame saves the settings file on its way out.
    bool EndgameRan() const { return PlatFileExists(folder + "tv2.int"); }

    static uint8_t FrontPixel(int x, int y) {
        int32_t pitch = 0;
        const uint8_t* px = PlatGetFrontPixels(&pitch);
        return px ? px[y * pitch + x] : 0;
    }

    // A shape table in malloc'ed memory (FreeShapes releases it): frames of one colour each.
    struct Frame {
        int32_t width, height;
        uint8_t colour;
    };
    static ShapeTable MakeShapes(const std::vector<Frame>& frames) {
        std::vector<ShapeFrameImage> images;
        for (const Frame& f : frames) {
            ShapeFrameImage img;
            img.width = f.width;
            img.height = f.height;
            img.pixels.assign(static_cast<size_t>(f.width * f.height), f.colour);
            images.push_back(img);
        }
        std::vector<uint8_t> bytes = EncodeShapeFile(images);
        auto* image = static_cast<uint8_t*>(std::malloc(bytes.size()));
        std::memcpy(image, bytes.data(), bytes.size());
        return ShapeTable{image, static_cast<int32_t>(frames.size())};
    }
};
