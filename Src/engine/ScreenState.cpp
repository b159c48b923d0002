// What the main loop shares with every screen: the pointer and the buttons, the map view's place, the output
// of a pass and the screenshot.
#include "engine/ScreenState.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Init.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

char gCommandLine[512];
uint8_t gAppActive = 0;
uint32_t gFrameTime = 0;
int16_t gMouseX = 0, gMouseY = 0;
int32_t gLeftButtonDown = 0, gRightButtonDown = 0;
uint8_t gButtonRepeat = 0;
uint8_t gTimeExpired = 0;
uint8_t gTankIsMoving = 0;
int16_t gViewX = 0, gViewY = 0;
uint8_t gScrollStep = 8;
int16_t gViewRect[4] = {40, 35, 599, 438};  // the map area of the map screen
int16_t gMapPixelWidth = 0, gMapPixelHeight = 0;
// Two pairs of values. While each pair is equal, UpdateScroll sees no pending change in them.
int16_t gDrawnOrigin[4] = {-1, -1, -1, -1};

namespace {
int32_t gScreenshotCounter = 0;

// The last test is a range: every mode numbered from kModeScenarioEditorMap upward scrolls too.
bool IsEdgeScrollMode(int32_t mode) {
    return mode == kModeMap || mode == kModeBriefing || mode == kModeScenarioEnd || mode == kModeMapEnded ||
           mode == kModeDeploy || mode >= kModeScenarioEditorMap;
}
}  // namespace

void ResetMain() {
    gAppActive = 0;
    gFrameTime = 0;
    gMouseX = gMouseY = 0;
    gLeftButtonDown = gRightButtonDown = 0;
    gButtonRepeat = gTimeExpired = gTankIsMoving = 0;
    gViewX = gViewY = 0;
    gScrollStep = 8;
    gViewRect[0] = 40;
    gViewRect[1] = 35;
    gViewRect[2] = 599;
    gViewRect[3] = 438;
    gMapPixelWidth = gMapPixelHeight = 0;
    for (int16_t& d : gDrawnOrigin) d = -1;
    gScreenshotCounter = 0;
}

bool ActivateRunningInstance() { return PlatAcquireInstanceLock(); }

void FrameHook() {}

void TakeScreenshot() {
    if (!LockMainBuffer()) return;
    // lastColumn is the row length minus 1, so adding 1 gives the pitch. The copy reads 640 x 480
    // pixels and needs a bitmap at least that large.
    SaveScreenshot(MainBuffer.pixels, MainBuffer.lastColumn + 1);
    UnlockMainBuffer();
}

// Moves the view when the pointer touches a window edge and tells PresentFrame whether a full
// redraw is due. Modes without edge scrolling never move the view and redraw only when dirty or
// while gTankIsMoving is 2.
bool UpdateScroll() {
    if (ClubHoldsScreen()) return false;
    if (!IsEdgeScrollMode(gGameMode)) return gDirty || gTankIsMoving == 2;
    bool atEdge = gMouseX == 0 || gMouseX == 639 || gMouseY == 0 || gMouseY == 479;
    if (!gDirty && gTankIsMoving != 2 && !atEdge && gDrawnOrigin[0] == gDrawnOrigin[1] &&
        gDrawnOrigin[2] == gDrawnOrigin[3])
        return false;
    // A step at the window's edge waits for the display's next frame, as the flip that shows it waited for the
    // vertical blank: the view moves at the display's rate, and a view already at the map's edge costs little.
    if (atEdge) PlatAwaitDisplayFrame();
    // The rectangle is inclusive, hence the + 1: 40..599 is 560 pixels wide and 35..438 is 404
    // high.
    int32_t viewW = gViewRect[2] - gViewRect[0] + 1, viewH = gViewRect[3] - gViewRect[1] + 1;
    // The sum is done in int and clamped before narrowing: from 5 with a step of 8 the view stops
    // at 0.
    if (gMouseX == 0) gViewX = static_cast<int16_t>(gViewX - gScrollStep < 0 ? 0 : gViewX - gScrollStep);
    if (gMouseX == 639) {
        // With a map 2000 pixels wide and a view of 560 the limit is 1439, so a step from 1435 by
        // 8 ends at 1439.
        int32_t limit = gMapPixelWidth - viewW - 1;
        int32_t x = gViewX + gScrollStep;
        gViewX = static_cast<int16_t>(x > limit ? limit : x);
    }
    if (gMouseY == 0) gViewY = static_cast<int16_t>(gViewY - gScrollStep < 0 ? 0 : gViewY - gScrollStep);
    if (gMouseY == 479) {
        int32_t limit = gMapPixelHeight - viewH - 1;
        int32_t y = gViewY + gScrollStep;
        gViewY = static_cast<int16_t>(y > limit ? limit : y);
    }
    return true;
}

// UpdateScroll must run first, since it may move the view that the redraw then shows. Without a
// redraw only the cursor and the changed rectangles go out.
void PresentFrame() {
    if (UpdateScroll()) {
        if (gDirty) {
            gDrawnOrigin[0] = -1;
            gDrawnOrigin[1] = -1;
        }
        RedrawScreen();
    } else {
        DrawMouseCursor();
        PresentDirtyRects(false);
    }
}

void SaveScreenshot(const uint8_t* pixels, int32_t pitch) {
    if (!pixels) return;
    // The pixels start after a 14-byte file header, a 40-byte info header and 256 palette entries
    // of 4 bytes: 1078. Adding 640 x 480 pixels gives 308278.
    constexpr uint32_t kFileSize = 308278, kPixelOffset = 1078;
    std::vector<uint8_t> bmp(kFileSize, 0);
    uint8_t* p = bmp.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32LE(p + 2, kFileSize);
    PutU32LE(p + 10, kPixelOffset);
    PutU32LE(p + 14, 40);
    PutU32LE(p + 18, 640);
    PutU32LE(p + 22, 480);
    PutU16LE(p + 26, 1);
    PutU16LE(p + 28, 8);
    // BMP palette entries are stored blue, green, red, zero, so the first and third bytes swap
    // places.
    for (int i = 0; i < 256; ++i) {
        p[54 + 4 * i + 0] = gNormalPalette[4 * i + 2];
        p[54 + 4 * i + 1] = gNormalPalette[4 * i + 1];
        p[54 + 4 * i + 2] = gNormalPalette[4 * i + 0];
        p[54 + 4 * i + 3] = 0;
    }
    // BMP rows run from the bottom up, so file row 0 takes screen row 479. A row of 640 bytes is
    // already a multiple of four and needs no padding.
    for (int row = 0; row < 480; ++row)
        std::memcpy(p + kPixelOffset + static_cast<size_t>(row) * 640,
                    pixels + static_cast<size_t>(479 - row) * static_cast<size_t>(pitch), 640);
    char name[32];
    // Numbering starts again at screen0.bmp in each run and after ResetMain.
    std::snprintf(name, sizeof name, "screen%d.bmp", gScreenshotCounter++);
    char path[kPathSize];
    MakeProgramPath(name, path);
    PlatWriteFileAtomic(path, bmp.data(), bmp.size());
}
