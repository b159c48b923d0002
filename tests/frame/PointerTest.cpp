#include "ControlsFixture.h"

#include "engine/GameModes.h"
#include "net/Envelope.h"
#include "rules/Phase.h"
#include "screens/MapScreen.h"

#include <string>
#include <vector>

namespace {

// Pointer frames: 0 the arrow (8 x 8 of colour 77 with a transparent hole at (1, 1)), 1 the attack pointer
// (80 x 60, each pixel naming its place), 2 a plain 4 x 4 block, 3..10 the busy frames, 11.. blocks.
uint8_t PointerPixel(int frame, int x, int y) {
    if (frame == 0) return x == 1 && y == 1 ? 255 : 77;
    if (frame == 1) return static_cast<uint8_t>(1 + (x + 3 * y) % 200);
    return static_cast<uint8_t>(100 + frame);
}

uint8_t Pattern(int x, int y) { return static_cast<uint8_t>((x * 7 + y * 13) % 200 + 20); }

class PointerTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        InstallMouseShapes();
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        ASSERT_EQ(PlatLockSurface(gBackBuffer, &px, &pitch), DD_OK);
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) px[y * pitch + x] = Pattern(x, y);
        PlatUnlockSurface(gBackBuffer);
        Fill(gPrimarySurface, 0);
        ClearDirtyRects();
        SetMouseShape(0);
    }
    void TearDown() override {
        gNetworkGame = 0;
        gLocalPlayer = -1;
        gActivePlayer = -1;
        ControlsFixture::TearDown();
    }
    static void InstallMouseShapes() {
        std::vector<ShapeFrameImage> frames(30);
        for (int k = 0; k < 30; ++k) {
            int w = k == 0 ? 8 : k == 1 ? 80 : 4, h = k == 0 ? 8 : k == 1 ? 60 : 4;
            frames[k].width = w;
            frames[k].height = h;
            frames[k].pixels.resize(static_cast<size_t>(w) * h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) frames[k].pixels[y * w + x] = PointerPixel(k, x, y);
        }
        std::vector<uint8_t> image = EncodeShapeFile(frames);
        auto* copy = static_cast<uint8_t*>(std::malloc(image.size()));
        std::memcpy(copy, image.data(), image.size());
        std::free(gInterfaceShapes[kShapeMouse].image);
        gInterfaceShapes[kShapeMouse] = ShapeTable{copy, 30};
    }
    // Main-loop passes until ms of game time have gone by. A pass that finds no message lets a frame of the
    // virtual clock pass itself; a pass that handled one moves the clock on by a frame here.
    static void RunFor(uint32_t ms) {
        uint32_t end = PlatTimeMs() + ms;
        for (int guard = 0; guard < 100000 && static_cast<int32_t>(PlatTimeMs() - end) < 0; ++guard) {
            uint32_t before = PlatTimeMs();
            MainLoopPass(nullptr);
            if (PlatTimeMs() == before) PlatAdvanceVirtualClock(10);
        }
    }
};

TEST_F(PointerTest, DrawnBeforeEachPresentAndRemovedAfter) {
    gMouseX = 100;
    gMouseY = 120;
    std::vector<uint8_t> before = Snapshot(gBackBuffer);
    MainLoopPass(nullptr);
    EXPECT_EQ(Snapshot(gBackBuffer), before);
    EXPECT_FALSE(IsPointerDrawn());
    // Taking it out marked its place, so the next present carries the pointer to the screen.
    MainLoopPass(nullptr);
    EXPECT_EQ(Snapshot(gBackBuffer), before);
    EXPECT_EQ(PixelAt(gPrimarySurface, 100, 120), 77);
    EXPECT_EQ(PixelAt(gPrimarySurface, 106, 126), 77);
    EXPECT_EQ(PixelAt(gPrimarySurface, 101, 121), Pattern(101, 121)); // the frame's transparent pixel
    // The frame's last column and row are not part of the pointer.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(PixelAt(gPrimarySurface, 107, 120 + i), Pattern(107, 120 + i)) << i;
        EXPECT_EQ(PixelAt(gPrimarySurface, 100 + i, 127), Pattern(100 + i, 127)) << i;
    }

    // Between the two calls the pointer is in the back buffer, drawn at the pointer with the arrow's
    // hot spot at its top-left corner.
    DrawMouseCursor();
    EXPECT_TRUE(IsPointerDrawn());
    EXPECT_EQ(PixelAt(gBackBuffer, 100, 120), 77);
    RestoreMouseBackground();
    EXPECT_EQ(Snapshot(gBackBuffer), before);
    ASSERT_EQ(gNumDirtyRects, 1);
    EXPECT_EQ(gDirtyRects[0].left, 100);
    EXPECT_EQ(gDirtyRects[0].top, 120);
    EXPECT_EQ(gDirtyRects[0].right, 180);
    EXPECT_EQ(gDirtyRects[0].bottom, 180);
}

TEST_F(PointerTest, CentredPointerAtTheCornerSavesOnlyTheVisiblePart) {
    SetMouseShape(1);
    gMouseX = 0;
    gMouseY = 0;
    std::vector<uint8_t> before = Snapshot(gBackBuffer);
    DrawMouseCursor();
    // The hot spot is the frame's centre, which lies under the pointer.
    EXPECT_EQ(PixelAt(gBackBuffer, 0, 0), PointerPixel(1, 40, 30));
    EXPECT_EQ(PixelAt(gBackBuffer, 38, 28), PointerPixel(1, 78, 58));
    EXPECT_EQ(PixelAt(gBackBuffer, 39, 28), Pattern(39, 28)); // the frame's last column and row are left out
    EXPECT_EQ(PixelAt(gBackBuffer, 38, 29), Pattern(38, 29));
    EXPECT_EQ(PixelAt(gBackBuffer, 40, 30), Pattern(40, 30));
    RestoreMouseBackground();
    EXPECT_EQ(Snapshot(gBackBuffer), before);
    ASSERT_EQ(gNumDirtyRects, 1);
    EXPECT_EQ(gDirtyRects[0].right, 40);
    EXPECT_EQ(gDirtyRects[0].bottom, 30);

    // At the far corner the part past the screen is cut the same way.
    gMouseX = 639;
    gMouseY = 479;
    SetMouseShape(0);
    DrawMouseCursor();
    EXPECT_EQ(PixelAt(gBackBuffer, 639, 479), 77);
    RestoreMouseBackground();
    EXPECT_EQ(Snapshot(gBackBuffer), before);
}

TEST_F(PointerTest, ShapeChangesRenderOnlyWhenTheShapeChanges) {
    // A scribble on the pointer image survives asking for the shape already shown.
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(PlatLockSurface(gPointerSurface, &px, &pitch), DD_OK);
    px[3 * pitch + 3] = 9;
    PlatUnlockSurface(gPointerSurface);
    SetMouseShape(0);
    EXPECT_EQ(PixelAt(gPointerSurface, 3, 3), 9);
    SetMouseShape(2);
    EXPECT_EQ(PixelAt(gPointerSurface, 3, 3), PointerPixel(2, 3, 3));
    EXPECT_EQ(PixelAt(gPointerSurface, 5, 5), 255);
    EXPECT_EQ(gMouseShape, 2);
}

TEST_F(PointerTest, InfoBubbleIsDrawnWithThePointerAndTakenOut) {
    gMouseX = 300;
    gMouseY = 300;
    std::vector<uint8_t> before = Snapshot(gBackBuffer);
    ShowFloatingText(50, 60, 0, "Hi");
    DrawMouseCursor();
    EXPECT_TRUE(IsBubbleDrawn());
    // The text is outlined: colour 104 at (1, 1) over colour 15 drawn at the four neighbours.
    EXPECT_EQ(PixelAt(gBackBuffer, 51, 61), 104);
    EXPECT_EQ(PixelAt(gBackBuffer, 50, 61), 15);
    EXPECT_EQ(PixelAt(gBackBuffer, 50, 60), Pattern(50, 60));
    RestoreMouseBackground();
    EXPECT_FALSE(IsBubbleDrawn());
    EXPECT_EQ(Snapshot(gBackBuffer), before);
    HideFloatingText();
    DrawMouseCursor();
    EXPECT_FALSE(IsBubbleDrawn());
    RestoreMouseBackground();
    EXPECT_EQ(Snapshot(gBackBuffer), before);
}

TEST_F(PointerTest, NothingIsDrawnWhileTheApplicationIsInactive) {
    std::vector<uint8_t> before = Snapshot(gBackBuffer);
    gAppActive = 0;
    DrawMouseCursor();
    EXPECT_FALSE(IsPointerDrawn());
    EXPECT_EQ(Snapshot(gBackBuffer), before);
}

TEST_F(PointerTest, BusyAnimationStepsEvery100Ms) {
    StartBackgroundThread();
    ShowBusyCursor();
    EXPECT_EQ(gMouseShape, 3);
    EXPECT_EQ(gMouseX, 320);
    EXPECT_EQ(gMouseY, 200);
    std::vector<int> shapes;
    for (int i = 0; i < 10; ++i) {
        RunFor(100);
        shapes.push_back(gMouseShape);
    }
    EXPECT_EQ(shapes, (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 3, 4, 5}));
    // It was on the screen: the busy frame reached the visible page at the pointer.
    EXPECT_EQ(PixelAt(gPrimarySurface, 320, 200), PointerPixel(5, 0, 0));

    // Switched away the animation pauses, and it goes on once the game is active again.
    gAppActive = 0;
    RunFor(500);
    EXPECT_EQ(gMouseShape, 5);
    gAppActive = 1;
    RunFor(100);
    EXPECT_EQ(gMouseShape, 6);
    ShowBusyCursor();  // already busy: nothing
    EXPECT_EQ(gMouseShape, 6);
    SetMouseShape(0);
    RunFor(300);
    EXPECT_EQ(gMouseShape, 0);
}

class TurnClockTest : public PointerTest {
protected:
    void SetUp() override {
        PointerTest::SetUp();
        gNetworkGame = 1;
        gLocalPlayer = 0;
        gActivePlayer = 0;
        gGameMode = kModeMap;
        gTimeExpired = 0;
        StartBackgroundThread();
    }
    // Lets ms pass and runs the duties once; the clock's text as printed.
    static std::string After(uint32_t ms) {
        gTextBuffer[0] = 0;
        PlatAdvanceVirtualClock(ms);
        RunBackgroundTick();
        return gTextBuffer;
    }
};

TEST_F(TurnClockTest, CountsDownFromTheLimit) {
    SetTurnTimeLimit(2);
    EXPECT_EQ(After(1000), "2:00");  // the first pass starts counting
    EXPECT_EQ(After(1001), "1:59");
    EXPECT_EQ(After(1000), "1:58");
    EXPECT_EQ(gTimeExpired, 0);
}

struct GapCase {
    const char* what;
    uint32_t gap;
    const char* shown;
    bool expired;
};

TEST_F(TurnClockTest, BorrowsSecondsAcrossAnyGap) {
    const GapCase cases[] = {
        {"a second", 1001, "2:59", false},
        {"within the minute", 45500, "2:15", false},
        {"across one minute", 61500, "1:59", false},
        {"across two minutes", 150000, "0:30", false},
        {"to the last second", 180000, "0:00", false},
        {"past the end", 181000, "0:00", true},
        {"far past the end", 3600000, "0:00", true},
    };
    for (const GapCase& c : cases) {
        gTimeExpired = 0;
        SetTurnTimeLimit(3);
        After(1000);
        EXPECT_EQ(After(c.gap), c.shown) << c.what;
        EXPECT_EQ(gTimeExpired != 0, c.expired) << c.what;
        EXPECT_EQ(gTurnClock.armed == 0, c.expired) << c.what;
    }
}

TEST_F(TurnClockTest, KeepsTheRestOfASecondForTheNextTick) {
    SetTurnTimeLimit(1);
    After(1000);
    EXPECT_EQ(After(1600), "0:59");
    EXPECT_EQ(After(1400), "0:57");  // 1,600 + 1,400 ms make three seconds
}

TEST_F(TurnClockTest, RunsOutOneSecondAfterZero) {
    SetTurnTimeLimit(1);
    After(1000);
    for (int i = 0; i < 59; ++i) After(1001);
    EXPECT_EQ(After(1001), "0:00");
    EXPECT_EQ(gTimeExpired, 0);
    After(1001);
    EXPECT_EQ(gTimeExpired, 1);
    EXPECT_EQ(gTurnClock.armed, 0);
    // Stopped: no more counting or printing.
    EXPECT_EQ(After(5000), "");
}

TEST_F(TurnClockTest, CountsOnlyOnTheActivePlayersMachine) {
    SetTurnTimeLimit(2);
    After(1000);
    gActivePlayer = 1;
    EXPECT_EQ(After(5000), "");
    gActivePlayer = 0;
    EXPECT_EQ(After(1001), "1:54");
    gNetworkGame = 0;
    EXPECT_EQ(After(5000), "");
    gNetworkGame = 1;
    gGameMode = kModeInfo;  // counted but not shown off the map screen
    EXPECT_EQ(After(1000), "");
    gGameMode = kModeMap;
    EXPECT_EQ(After(1000), "1:47");
    SetTurnTimeLimit(0);  // changes nothing
    EXPECT_EQ(gTurnClock.armed, 2);
}

TEST_F(TurnClockTest, ExpiryEndsTheTurnInTheNextMainLoopPass) {
    SetTurnTimeLimit(1);
    After(1000);
    After(61000);
    ASSERT_EQ(gTimeExpired, 1);
    MainLoopPass(nullptr);
    EXPECT_EQ(gTimeExpired, 0);
    EXPECT_EQ(gActiveButton, 12);
}

TEST_F(PointerTest, ChatButtonBlinksWhileAMessageWaits) {
    InstallShapes(kShapeMainButtons, 400, 6, 6);
    std::vector<Hotspot> list(11, Hotspot{0x0001, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr,
                                          nullptr});
    list[9] = Hotspot{0x1145, 610, 271, 632, 293, 42, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};
    list[10].flags = kHotEnd;
    SetHotspotList(list.data());
    gGameMode = kModeMap;
    gNetworkGame = 1;
    gGotChatMessage = 1;
    StartBackgroundThread();
    std::vector<uint8_t> looks;
    for (int i = 0; i < 4; ++i) {
        PlatAdvanceVirtualClock(1000);
        RunBackgroundTick();
        looks.push_back(PixelAt(gBackBuffer, 610, 271));
    }
    // The row starts with its blink phase set, so the first redraw shows the pressed frame.
    EXPECT_EQ(looks, (std::vector<uint8_t>{FrameColour(42 + 71), FrameColour(42), FrameColour(42 + 71),
                                           FrameColour(42)}));
    gInterfaceHidden = true;
    uint16_t phase = list[9].flags & kHotBlinkPhase;
    PlatAdvanceVirtualClock(1000);
    RunBackgroundTick();
    EXPECT_EQ(list[9].flags & kHotBlinkPhase, phase);
    gInterfaceHidden = false;
    gGotChatMessage = 0;
    ResetHotspots();
}

}  // namespace
