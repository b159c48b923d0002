/*
 * Checks how changed parts of the back buffer reach the screen, and the copying and clipping
 * beneath that. A test fills surfaces with known values, marks areas with AddDirtyRect, hands them
 * over through PresentDirtyRects or FlipSurface, and reads single pixels back. The rectangle list,
 * its count and the whole-screen flag are globals, so several tests empty them with
 * ClearDirtyRects first. Others mark a surface as lost and expect the engine to restore it and
 * carry on.
 */
#include "support/EngineFixture.h"

#include <array>
#include <vector>

namespace {

using DrawTest = EngineFixture;

// One run of AddDirtyRect calls and the list it must leave. Right and bottom are kept one past the
// end, so {0, 0, 9, 9} is stored as {0, 0, 10, 10}.
struct RectCase {
    const char* what;
    std::vector<std::array<int, 4>> added;  // inclusive
    std::vector<DirtyRect> stored;          // exclusive
};

TEST_F(DrawTest, DirtyRectanglesMergeAndClamp) {
    // In the fourth case 12..29 is stored as 12..30, which meets the second entry at 30 and grows
    // it to 12..40. Columns 10 and 11 still separate that from the first entry, so two remain.
    const RectCase cases[] = {
        {"touching rectangles become one", {{0, 0, 9, 9}, {10, 0, 19, 9}}, {{0, 0, 20, 10}}},
        {"clamped to the screen", {{-5, -5, 700, 500}}, {{0, 0, 640, 480}}},
        {"merged into the first one it touches",
         {{0, 0, 9, 9}, {100, 100, 109, 109}, {105, 105, 120, 120}},
         {{0, 0, 10, 10}, {100, 100, 121, 121}}},
        {"a grown rectangle is not merged again",
         {{0, 0, 9, 9}, {30, 0, 39, 9}, {12, 0, 29, 9}},
         {{0, 0, 10, 10}, {12, 0, 40, 10}}},
        {"wholly off the screen is dropped", {{700, 10, 800, 20}, {-50, -50, -10, -10}}, {}},
    };
    for (const RectCase& c : cases) {
        ClearDirtyRects();
        for (const auto& r : c.added) AddDirtyRect(r[0], r[1], r[2], r[3]);
        // Stops on a wrong count, because the loop below indexes gDirtyRects by the expected size.
        ASSERT_EQ(gNumDirtyRects, static_cast<int>(c.stored.size())) << c.what;
        for (size_t i = 0; i < c.stored.size(); ++i) {
            EXPECT_EQ(gDirtyRects[i].left, c.stored[i].left) << c.what;
            EXPECT_EQ(gDirtyRects[i].top, c.stored[i].top) << c.what;
            EXPECT_EQ(gDirtyRects[i].right, c.stored[i].right) << c.what;
            EXPECT_EQ(gDirtyRects[i].bottom, c.stored[i].bottom) << c.what;
        }
        EXPECT_FALSE(gFullScreenPresent) << c.what;
    }
}

TEST_F(DrawTest, TwentyFirstSeparateRectangleTurnsIntoWholeScreenCopy) {
    ClearDirtyRects();
    // Spans such as 0..5 and 30..35 leave 24 columns between neighbours, so nothing merges.
    for (int i = 0; i < 20; ++i) AddDirtyRect(i * 30, 0, i * 30 + 5, 5);
    EXPECT_EQ(gNumDirtyRects, 20);
    EXPECT_FALSE(gFullScreenPresent);
    AddDirtyRect(0, 100, 5, 105);
    EXPECT_TRUE(gFullScreenPresent);
    AddDirtyRect(0, 200, 5, 205);
    EXPECT_EQ(gNumDirtyRects, 20);  // ignored until cleared

    // The pages differ, and (639, 479) lies in none of the added rectangles, so a 7 there has to
    // come from the whole-screen copy.
    Fill(gBackBuffer, 7);
    Fill(gPrimarySurface, 0);
    EXPECT_TRUE(PresentDirtyRects(false));
    EXPECT_EQ(PixelAt(gPrimarySurface, 639, 479), 7);
    EXPECT_EQ(gNumDirtyRects, 0);
    EXPECT_FALSE(gFullScreenPresent);
}

TEST_F(DrawTest, PresentCopiesOnlyTheDirtyRectangles) {
    Fill(gBackBuffer, 5);
    Fill(gPrimarySurface, 0);
    ClearDirtyRects();
    AddDirtyRect(10, 10, 19, 19);
    EXPECT_TRUE(PresentDirtyRects(false));
    EXPECT_EQ(PixelAt(gPrimarySurface, 10, 10), 5);
    EXPECT_EQ(PixelAt(gPrimarySurface, 19, 19), 5);
    EXPECT_EQ(PixelAt(gPrimarySurface, 20, 20), 0);
    EXPECT_EQ(PixelAt(gPrimarySurface, 9, 9), 0);
    EXPECT_EQ(gNumDirtyRects, 0);
}

TEST_F(DrawTest, PresentRestoresLostSurfacesAndGoesOn) {
    Fill(gBackBuffer, 5);
    ClearDirtyRects();
    AddDirtyRect(0, 0, 9, 9);
    AddDirtyRect(100, 100, 109, 109);
    PlatSetSurfaceLost(gPrimarySurface, true);
    EXPECT_TRUE(PresentDirtyRects(false));
    // Restoring redraws the whole screen; the later rectangle still reached the screen.
    EXPECT_EQ(PixelAt(gPrimarySurface, 100, 100), PixelAt(gBackBuffer, 100, 100));
    EXPECT_EQ(gDirty, 0);
}

TEST_F(DrawTest, RestoredSurfacesCountTheWatchedMapSurfaceWrittenEverywhere) {
    // What was kept of the map surface no longer matches it once its pixels may have gone with the surface.
    WatchBitmapWrites(&gMapBitmap);
    // Empties the record first, so the marks found after RestoreSurfaces come from the restore and
    // not from earlier drawing.
    ClearBitmapWrites(&gMapBitmap);
    ASSERT_FALSE(BitmapTileWritten(&gMapBitmap, 0, 0));
    PlatSetSurfaceLost(gMapSurface, true);
    ASSERT_EQ(RestoreSurfaces(), DD_OK);
    EXPECT_TRUE(BitmapTileWritten(&gMapBitmap, 0, 0));
    EXPECT_TRUE(BitmapTileWritten(&gMapBitmap, kWriteTilesAcross - 1, kWriteTilesAcross - 1));
    WatchBitmapWrites(nullptr);
}

TEST_F(DrawTest, FlipSwapsPagesAndCopiesTheDirtyPartsBack) {
    Fill(gBackBuffer, 0);
    Fill(gPrimarySurface, 0);
    ASSERT_TRUE(LockMainBuffer());
    FillBox(&gMainView, 50, 50, 59, 59, 9);
    AddDirtyRect(50, 50, 59, 59);
    UnlockMainBuffer();
    uint32_t flips = PlatGetFlipCount();
    PlatSetStillDrawing(2);  // the flip is retried while the display is busy
    FlipSurface();
    EXPECT_EQ(PlatGetFlipCount(), flips + 1);
    EXPECT_EQ(gBackBufferIndex, 1);
    EXPECT_EQ(PixelAt(gPrimarySurface, 55, 55), 9);
    // After the swap the back buffer is the page that was filled with 0, so the 9 gets there by
    // the copy of the dirty rectangle.
    EXPECT_EQ(PixelAt(gBackBuffer, 55, 55), 9);  // both pages agree afterwards
    EXPECT_EQ(gNumDirtyRects, 0);
}

TEST_F(DrawTest, FlipOfALostSurfaceRestoresAndRedraws) {
    PlatSetSurfaceLost(gPrimarySurface, true);
    gDirty = 0;
    gGameMode = kModeStart;
    FlipSurface();
    // Restoring asks for a full redraw, which flips again once the surfaces are back.
    EXPECT_EQ(gDirty, 0);
    EXPECT_GE(PlatGetFlipCount(), 1u);
}

TEST_F(DrawTest, BltClippedCutsTheSourceAtTheScreenEdges) {
    int32_t r;
    PlatSurface* src = PlatCreateSurface(100, 100, &r);
    ASSERT_NE(src, nullptr);
    uint8_t* px;
    int32_t pitch;
    ASSERT_EQ(PlatLockSurface(src, &px, &pitch), DD_OK);
    // Each pixel holds its own source column, so a value read from the back buffer tells which
    // column landed there.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) px[y * pitch + x] = static_cast<uint8_t>(x);
    PlatUnlockSurface(src);
    Fill(gBackBuffer, 200);

    PlatRect rect{0, 0, 100, 100};
    // Starting 30 columns left of the screen cuts source columns 0 to 29, and 480 - 400 leaves 80
    // rows. BltClipped writes the cut into the caller's rect, so every call below gets a fresh
    // one.
    EXPECT_TRUE(BltClipped(-30, 400, src, &rect, false));
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 80);
    EXPECT_EQ(PixelAt(gBackBuffer, 0, 479), 30);
    EXPECT_EQ(PixelAt(gBackBuffer, 69, 400), 99);

    PlatRect rect2{0, 0, 100, 100};
    EXPECT_TRUE(BltClipped(-30, -40, src, &rect2, false));
    EXPECT_EQ(rect2.left, 30);
    EXPECT_EQ(rect2.top, 40);
    EXPECT_EQ(PixelAt(gBackBuffer, 0, 0), 30);
    EXPECT_EQ(PixelAt(gBackBuffer, 69, 59), 99);
    EXPECT_EQ(PixelAt(gBackBuffer, 70, 0), 200);

    PlatRect rect3{0, 0, 100, 100};
    // 640 - 590 leaves 50 columns and 480 - 450 leaves 30 rows, so the last screen pixel shows
    // source column 49.
    EXPECT_TRUE(BltClipped(590, 450, src, &rect3, false));
    EXPECT_EQ(rect3.right, 50);
    EXPECT_EQ(rect3.bottom, 30);
    EXPECT_EQ(PixelAt(gBackBuffer, 639, 479), 49);

    PlatRect outside{0, 0, 100, 100};
    EXPECT_TRUE(BltClipped(640, 0, src, &outside, false));
    EXPECT_EQ(outside.right, 100);  // wholly outside: nothing moves
}

TEST_F(DrawTest, BltMapViewWithNegativeOriginFillsWhatTheMapDoesNotCover) {
    Fill(gMapSurface, 44);
    Fill(gBackBuffer, 200);
    gViewRect[0] = 10;
    gViewRect[1] = 20;
    gViewRect[2] = 109;
    gViewRect[3] = 119;
    // The view starts at (10, 20), so an origin of (-20, -10) puts map pixel (0, 0) at (30, 30).
    // gViewRect is inclusive: column 109 is drawn and 110 is not.
    BltMapView(-20, -10);
    EXPECT_EQ(PixelAt(gBackBuffer, 10, 20), 0);     // left of and above the map: filled
    EXPECT_EQ(PixelAt(gBackBuffer, 29, 50), 0);
    EXPECT_EQ(PixelAt(gBackBuffer, 30, 30), 44);    // the map itself
    EXPECT_EQ(PixelAt(gBackBuffer, 109, 119), 44);
    EXPECT_EQ(PixelAt(gBackBuffer, 110, 119), 200);  // outside the view: untouched
    EXPECT_EQ(PixelAt(gBackBuffer, 9, 20), 200);
}

TEST_F(DrawTest, DrawShapeRefusesFramesPastTheCountAndSizesDefault) {
    uint8_t image[8] = {0, 0, 0, 0, 1, 0, 0, 0};
    ShapeTable table{image, 1};
    // Frames count from 0, so with one frame in the table, index 1 is already past the end.
    EXPECT_FALSE(DrawShape(&gMainView, &table, 1, 0, 0));
    EXPECT_FALSE(DrawShape(&gMainView, nullptr, 0, 0, 0));
    int32_t w = 0, h = 0;
    ShapeTable empty{nullptr, 0};
    EXPECT_EQ(GetShapeFrameSize(0, &empty, &w, &h), 50);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 50);
}

TEST_F(DrawTest, EmptyPresentOnlyTakesThePointerOut) {
    Fill(gBackBuffer, 3);
    Fill(gPrimarySurface, 0);
    ClearDirtyRects();
    // An empty list counts as success and copies nothing: the screen keeps its 0 although the back
    // buffer holds 3.
    EXPECT_TRUE(PresentDirtyRects(false));
    EXPECT_EQ(PixelAt(gPrimarySurface, 0, 0), 0);
}

}  // namespace
