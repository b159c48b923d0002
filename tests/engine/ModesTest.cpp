/*
 * Checks switching between game modes, redrawing, and scrolling the map when the mouse is at the
 * window's edge. The modes, the redraw request, the mouse and the view position are globals, so
 * each test sets a mode first and then the values it depends on. Flip and frame counters of the
 * platform layer show whether a call really presented or waited.
 */
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "support/EngineFixture.h"

namespace {

using ModesTest = EngineFixture;

TEST_F(ModesTest, SwitchingToTheCurrentModeDoesNothing) {
    SetGameMode(kModeMap, false);
    // Cleared after the first switch, so that anything the second one sets would show.
    gFullScreenPresent = 0;
    gDirty = 0;
    uint32_t flips = PlatGetFlipCount();
    SetGameMode(kModeMap, true);
    EXPECT_EQ(gFullScreenPresent, 0);
    EXPECT_EQ(PlatGetFlipCount(), flips);
    // Had the repeated switch been carried out, the map would now be recorded as its own previous
    // mode.
    EXPECT_EQ(gPreviousMode, 0);
}

TEST_F(ModesTest, ReturnToPreviousModeSwapsBackAndForth) {
    SetGameMode(kModeStart, false);
    SetGameMode(kModeMap, false);
    ReturnToPreviousMode();
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gPreviousMode, kModeMap);
    ReturnToPreviousMode();
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(gPreviousMode, kModeStart);
}

TEST_F(ModesTest, ModalModesDrawTheScreenBelow) {
    SetGameMode(kModeStart, false);
    SetGameMode(kModeGameMenu, false);
    EXPECT_EQ(GetModeToDraw(gGameMode), kModeStart);
    SetGameMode(kModeYesNo, false);
    // The lookup goes down one level: the yes/no box gives the menu it was opened from, not the
    // start screen below that.
    EXPECT_EQ(GetModeToDraw(gGameMode), kModeGameMenu);
    EXPECT_EQ(GetModeToDraw(kModeMap), kModeMap);
}

TEST_F(ModesTest, RedrawWhileInactiveKeepsTheRequest) {
    SetGameMode(kModeStart, false);
    gAppActive = 0;
    // Asks for a redraw while the application is inactive; the request must outlast the refused
    // RedrawScreen and be served once the application is active again.
    RedrawAll(false);
    uint32_t flips = PlatGetFlipCount();
    EXPECT_FALSE(RedrawScreen());
    EXPECT_EQ(gDirty, 1);
    EXPECT_EQ(PlatGetFlipCount(), flips);
    gAppActive = 1;
    EXPECT_TRUE(RedrawScreen());
    EXPECT_EQ(gDirty, 0);
    EXPECT_EQ(PlatGetFlipCount(), flips + 1);
}

using ScrollTest = EngineFixture;

TEST_F(ScrollTest, CornerScrollsDiagonallyAndStopsAtZero) {
    SetGameMode(kModeMap, false);
    gDirty = 0;
    gMapPixelWidth = 1500;
    gMapPixelHeight = 1200;
    gViewX = 20;
    gViewY = 12;
    gMouseX = 0;
    gMouseY = 0;
    EXPECT_TRUE(UpdateScroll());
    // A step is 8 pixels on each axis: x goes 20, 12, 4, 0 and y goes 12, 4, 0, since a step past
    // zero stops there.
    EXPECT_EQ(gViewX, 12);
    EXPECT_EQ(gViewY, 4);
    UpdateScroll();
    UpdateScroll();
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
}

// A step at the window's edge waits for the display's frame (even where the view is at the map's edge already), a
// redraw asked for elsewhere does not.
TEST_F(ScrollTest, AStepAtTheWindowsEdgeWaitsForTheDisplaysFrame) {
    SetGameMode(kModeMap, false);
    gMapPixelWidth = 1500;
    gMapPixelHeight = 1200;
    struct Case {
        int mouseX, mouseY;
        uint8_t dirty;
        uint32_t waits;
    } cases[] = {{639, 200, 0, 1}, {0, 200, 0, 1}, {300, 0, 0, 1}, {300, 479, 1, 1}, {300, 200, 1, 0}};
    // The view is not reset between cases. The fourth has both a redraw request and the mouse at
    // the edge and still waits exactly once; the last has the request alone and does not wait.
    for (const Case& c : cases) {
        gMouseX = static_cast<int16_t>(c.mouseX);
        gMouseY = static_cast<int16_t>(c.mouseY);
        gDirty = c.dirty;
        uint32_t before = PlatGetDisplayFramesAwaited();
        EXPECT_TRUE(UpdateScroll());
        EXPECT_EQ(PlatGetDisplayFramesAwaited() - before, c.waits) << c.mouseX << "," << c.mouseY;
    }
}

TEST_F(ScrollTest, NarrowMapClampsToItsLimitAndBackToZero) {
    SetGameMode(kModeMap, false);
    gDirty = 0;
    gMapPixelWidth = 300;  // narrower than the view
    const int viewWidth = gViewRect[2] - gViewRect[0] + 1;
    ASSERT_GT(viewWidth, 300);
    gMouseX = 639;
    gMouseY = 200;
    UpdateScroll();
    // The right-hand limit is negative here because the map is narrower than the view, and the
    // view is held to it rather than to zero.
    EXPECT_EQ(gViewX, 300 - viewWidth - 1);
    gMouseX = 0;
    UpdateScroll();
    // Stepping left from a negative position also ends at zero, so the view moves back up to 0.
    EXPECT_EQ(gViewX, 0);
}

TEST_F(ScrollTest, ScreensWithoutEdgeScrollingOnlyRedrawWhenAsked) {
    SetGameMode(kModeStart, false);
    gDirty = 0;
    gMouseX = 0;
    gMouseY = 0;
    gViewX = 16;
    EXPECT_FALSE(UpdateScroll());
    EXPECT_EQ(gViewX, 16);
    gDirty = 1;
    EXPECT_TRUE(UpdateScroll());
    // The mouse is still in the corner, so this mode scrolls without a redraw request: x goes from
    // 16 to 8.
    SetGameMode(kModeScenarioEditorMap, false);
    gDirty = 0;
    EXPECT_TRUE(UpdateScroll());
    EXPECT_EQ(gViewX, 8);
}

}  // namespace
