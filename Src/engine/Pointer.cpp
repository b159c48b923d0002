// The game's own mouse pointer and info bubble, drawn into the back buffer around each present, and the
// background duties: the busy pointer animation, the network turn clock, the auto-repeat of held buttons
// and the blinking chat button. The duties run as a tick on the main thread, so they share nothing with
// another thread.
#include "engine/Pointer.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstring>

uint16_t gMouseShape = 0xFFFF;  // none rendered yet
TurnClock gTurnClock = {0, 0, 0, 0, false};

namespace {

constexpr uint16_t kNoShape = 0xFFFF;
constexpr int32_t kAttackShape = 1;
constexpr int32_t kFirstLossFrame = 13;
constexpr uint8_t kBubbleOutlineColour = 15, kBubbleTextColour = 104;
constexpr int32_t kChatButtonRow = 9;
constexpr int32_t kTurnClockBox = 8, kTurnClockClearBox = 3;
constexpr uint8_t kTurnClockColour = 19, kTurnClockShadow = 0;
constexpr uint32_t kStartPauseMs = 1000, kClockPauseMs = 1000, kSecondMs = 1000;

struct DrawnImage {
    bool drawn;
    PlatRect screen;  // where it lies on the back buffer, exclusive
    PlatRect saved;   // the part of the save surface that holds what was under it
};

struct PointerState {
    int16_t hotX, hotY;
    int32_t frameWidth, frameHeight; // of the frame drawn into gPointerSurface
    PlatRect image;                  // source rectangle in gPointerSurface, exclusive
    DrawnImage pointer, bubble;
    int32_t bubbleTextWidth, bubbleTextHeight;
};
PointerState gPointer = {};

struct BackgroundState {
    bool started;
    uint32_t due;    // time of the next pass
    uint32_t pause;  // the wait after a pass
    int16_t repeatRow;
};
BackgroundState gBackground = {false, 0, kStartPauseMs, -1};
bool (*gIsLocalTurn)() = nullptr;

bool HasCentredHotSpot(int32_t shape) {
    return shape == 1 || shape == 11 || shape == 12 || shape == 29 || shape == 30;
}

bool IsBusyShape(int32_t shape) { return shape >= kBusyFirstShape && shape <= kBusyLastShape; }

int32_t LockWaiting(PlatSurface* surface, uint8_t** pixels, int32_t* pitch) {
    int32_t r;
    while ((r = PlatLockSurface(surface, pixels, pitch)) == DDERR_WASSTILLDRAWING) {
    }
    return r;
}

// Locks a small surface and points its bitmap at the pixels; false (nothing locked) on failure.
bool LockImageSurface(PlatSurface* surface, ViewBitmap* bitmap) {
    if (!surface) return false;
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    if (LockWaiting(surface, &pixels, &pitch) != DD_OK) return false;
    bitmap->pixels = pixels;
    bitmap->lastColumn = pitch - 1;
    bitmap->lastRow = PlatSurfaceHeight(surface) - 1;
    for (int32_t y = 0; y <= bitmap->lastRow; ++y)
        std::memset(pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch), kTransparentColour,
                    static_cast<size_t>(pitch));
    return true;
}

const ShapeTable* MouseShapes() {
    const ShapeTable* t = &gInterfaceShapes[kShapeMouse];
    return t->image ? t : nullptr;
}

// The image is the frame without its last column and row, as pointer files are drawn for.
void SetImageFromFrame(const ShapeTable* table, int32_t frame) {
    int32_t w = 0, h = 0;
    GetShapeFrameSize(frame, table, &w, &h);
    gPointer.frameWidth = w;
    gPointer.frameHeight = h;
    gPointer.image = PlatRect{0, 0, std::clamp(w - 1, 0, kPointerWidth), std::clamp(h - 1, 0, kPointerHeight)};
}

void CentreHotSpot() {
    gPointer.hotX = static_cast<int16_t>(gPointer.frameWidth / 2);
    gPointer.hotY = static_cast<int16_t>(gPointer.frameHeight / 2);
}

// The screen rectangle of an image of the given size at (x, y), cut to the screen; false when nothing of it
// is on the screen.
bool ClipToScreen(int32_t x, int32_t y, int32_t w, int32_t h, DrawnImage* out) {
    int32_t l = std::max(x, 0), t = std::max(y, 0);
    int32_t r = std::min(x + w, kScreenWidth), b = std::min(y + h, kScreenHeight);
    if (l >= r || t >= b) return false;
    out->screen = PlatRect{l, t, r, b};
    out->saved = PlatRect{0, 0, r - l, b - t};
    return true;
}

bool SaveUnder(DrawnImage* image, PlatSurface* saveSurface) {
    if (BltSurface(saveSurface, &image->saved, gBackBuffer, &image->screen, false)) return true;
    Logf("%d,%d %d,%d\n", image->screen.left, image->screen.top, image->screen.right, image->screen.bottom);
    return false;
}

void PutBack(DrawnImage* image, PlatSurface* saveSurface) {
    BltSurface(gBackBuffer, &image->screen, saveSurface, &image->saved, false);
    AddDirtyRect(image->screen.left, image->screen.top, image->screen.right - 1, image->screen.bottom - 1);
    image->drawn = false;
}

bool BubbleWanted() { return gFloatingTexts[0].inUse != 0; }

// Draws the bubble (slot 0 of the floating texts) when it is wanted and not drawn.
void DrawBubbleNow() {
    if (gPointer.bubble.drawn || !BubbleWanted() || !gBubbleSurface || !gBubbleSaveSurface) return;
    int32_t x = gFloatingTexts[0].x, y = gFloatingTexts[0].y;
    if (!ClipToScreen(x, y, kBubbleWidth, kBubbleHeight, &gPointer.bubble)) return;
    if (!SaveUnder(&gPointer.bubble, gBubbleSaveSurface)) return;
    PlatRect source{0, 0, kBubbleWidth, kBubbleHeight};
    BltClipped(x, y, gBubbleSurface, &source, true);
    gPointer.bubble.drawn = true;
}

// One step of the turn clock: the whole seconds since the last tick are taken off, borrowing minutes as
// often as needed; the part of a second left over counts towards the next tick.
void TickTurnClock(uint32_t now) {
    TurnClock& c = gTurnClock;
    if (!c.counting) {
        c.lastTick = now;
        c.counting = true;
    } else if (now - c.lastTick >= kSecondMs) {
        uint32_t seconds = (now - c.lastTick) / kSecondMs;
        c.lastTick += seconds * kSecondMs;
        int64_t left = static_cast<int64_t>(c.minutes) * 60 + c.seconds - static_cast<int64_t>(seconds);
        if (left < 0) {
            gTimeExpired = 1;
            c.armed = 0;
            left = 0;
        }
        c.minutes = static_cast<int32_t>(left / 60);
        c.seconds = static_cast<int32_t>(left % 60);
    }
    if (gGameMode == kModeLanding || gGameMode == kModeMap) {
        int32_t total = c.minutes * 60 + c.seconds;
        RedrawBoxBackground(kTurnClockClearBox);
        PrintInBox(kTurnClockBox, kTurnClockShadow, kTurnClockColour, "%d:%02d", total / 60, total % 60);
    }
}

void RunBackgroundPass(uint32_t now) {
    BackgroundState& bg = gBackground;
    // 1. The busy pointer steps on its own and skips the other duties.
    if (IsBusyShape(gMouseShape)) {
        SetMouseShape(gMouseShape == kBusyLastShape ? kBusyFirstShape : gMouseShape + 1);
        DrawMouseCursor();
        PresentDirtyRects(false);
        bg.due = now + kBusyStepMs;
        return;
    }
    // 2. The network turn clock, counting only on the active player's own machine.
    if (gNetworkGame && gTurnClock.armed && gIsLocalTurn && gIsLocalTurn()) {
        TickTurnClock(now);
        bg.pause = kClockPauseMs;
    }
    // 3. Auto-repeat of the row held under the left button.
    if (gLeftButtonDown) {
        if (gHotspotList && gActiveButton >= 0 && gActiveButton < gNumHotspots) {
            if (gActiveButton != bg.repeatRow) {
                bg.repeatRow = gActiveButton;
                bg.pause = kRepeatDelayMs;
            } else {
                if (gHotspotList[gActiveButton].flags & kHotActOnPress) gButtonRepeat = 1;
                bg.pause = kRepeatIntervalMs;
            }
        }
    } else {
        bg.repeatRow = -1;
    }
    // 4. The chat button blinks while a chat message waits.
    if (gGameMode == kModeMap && gNetworkGame && gGotChatMessage && !gInterfaceHidden) RedrawButton(kChatButtonRow);
    bg.due = now + bg.pause;
}

}  // namespace

void ResetPointer() {
    gMouseShape = kNoShape;
    gPointer = PointerState{};
    gTurnClock = TurnClock{0, 0, 0, 0, false};
    gBackground = BackgroundState{false, 0, kStartPauseMs, -1};
}

void DrawMouseShapeOnSurface(int32_t shape) {
    const ShapeTable* table = MouseShapes();
    if (!table) return;
    if (!LockImageSurface(gPointerSurface, &gPointerBitmap)) {
        Logf("DrawMouseShapeOnSurface : could not lock mouse surface \n");
        return;
    }
    if (shape >= 0 && shape < table->frameCount) DrawShapeFrame(&gPointerView, table->image, shape, 0, 0);
    PlatUnlockSurface(gPointerSurface);
    SetImageFromFrame(table, shape);
}

void SetMouseShape(int32_t shape) {
    if (shape == gMouseShape) return;
    DrawMouseShapeOnSurface(shape);
    gMouseShape = static_cast<uint16_t>(shape);
    if (HasCentredHotSpot(shape))
        CentreHotSpot();
    else
        gPointer.hotX = gPointer.hotY = 0;
}

void DrawAttackCursorShape(int32_t attackerNation, int32_t attackerLoss, int32_t defenderNation,
                           int32_t defenderLoss) {
    const ShapeTable* table = MouseShapes();
    if (!table) return;
    if (!LockImageSurface(gPointerSurface, &gPointerBitmap)) {
        Logf("DrawMouseShapeOnSurface : could not lock mouse surface \n");
        return;
    }
    const ShapeTable& flags = gInterfaceShapes[kShapeFlags];
    auto drawFrame = [](const ShapeTable& t, int32_t frame, int32_t x, int32_t y) {
        if (t.image && frame >= 0 && frame < t.frameCount) DrawShapeFrame(&gPointerView, t.image, frame, x, y);
    };
    if (attackerNation > 0) drawFrame(flags, attackerNation - 1, 4, 9);
    if (defenderNation > 0) drawFrame(flags, defenderNation - 1, 34, 9);
    if (attackerLoss >= 0 && attackerLoss <= 15) drawFrame(*table, kFirstLossFrame + attackerLoss, 10, 27);
    if (defenderLoss >= 0 && defenderLoss <= 15) drawFrame(*table, kFirstLossFrame + defenderLoss, 41, 27);
    drawFrame(*table, kAttackShape, 0, 0);
    PlatUnlockSurface(gPointerSurface);
    SetImageFromFrame(table, kAttackShape);
    CentreHotSpot();
    gMouseShape = kAttackShape;
}

void DrawMouseCursor() {
    if (!gAppActive || !gBackBuffer || !gPointerSurface || !gPointerSaveSurface) return;
    bool drawPointer = false;
    int32_t x = gMouseX - gPointer.hotX, y = gMouseY - gPointer.hotY;
    bool hasImage = gPointer.image.right > 0 && gPointer.image.bottom > 0;  // "mouse.shp" rendered
    if (!gPointer.pointer.drawn && hasImage) {
        drawPointer = ClipToScreen(x, y, kPointerWidth, kPointerHeight, &gPointer.pointer) &&
                      SaveUnder(&gPointer.pointer, gPointerSaveSurface);
    }
    DrawBubbleNow();
    if (drawPointer) {
        // Drawn at its own place, so that the hot spot stays under the pointer at the screen's edges too.
        PlatRect source = gPointer.image;
        BltClipped(x, y, gPointerSurface, &source, true);
        gPointer.pointer.drawn = true;
    }
}

void RestoreMouseBackground() {
    RestoreBubbleBackground();
    if (gPointer.pointer.drawn) PutBack(&gPointer.pointer, gPointerSaveSurface);
}

void DrawInfoBubble() {
    if (!gAppActive || !gBackBuffer) return;
    DrawBubbleNow();
}

void RestoreBubbleBackground() {
    if (gPointer.bubble.drawn) PutBack(&gPointer.bubble, gBubbleSaveSurface);
}

int32_t RenderInfoBubbleText(const char* text) {
    if (!LockImageSurface(gBubbleSurface, &gBubbleBitmap)) return -1;
    if (text) {
        static const int32_t kOutline[4][2] = {{1, 0}, {2, 1}, {1, 2}, {0, 1}};
        SetFontColor(kBubbleOutlineColour);
        for (const auto& o : kOutline) DrawString(o[0], o[1], gFontColorTable, text, &gBubbleView);
        SetFontColor(kBubbleTextColour);
        DrawString(1, 1, gFontColorTable, text, &gBubbleView);
        SetFontColor(kDefaultTextColour);
        MeasureText(text, &gPointer.bubbleTextWidth, &gPointer.bubbleTextHeight);
    }
    PlatUnlockSurface(gBubbleSurface);
    return 0;
}

void ShowBusyCursor() {
    if (IsBusyShape(gMouseShape)) return;
    gMouseX = 320;
    gMouseY = 200;
    SetMouseShape(kBusyFirstShape);
    DrawMouseCursor();
    PresentDirtyRects(false);
}

bool IsPointerDrawn() { return gPointer.pointer.drawn; }
bool IsBubbleDrawn() { return gPointer.bubble.drawn; }

void StartBackgroundThread() {
    if (gBackground.started) return;
    uint32_t now = PlatTimeMs();
    gBackground = BackgroundState{true, now, kStartPauseMs, -1};
    gTurnClock.lastTick = now;
    gTurnClock.counting = true;
}

void RunBackgroundTick() {
    if (!gBackground.started || !gAppActive) return;
    uint32_t now = PlatTimeMs();
    // A row newly held under the left button starts its repeat delay at once.
    bool newHold = gLeftButtonDown && gHotspotList && gActiveButton >= 0 && gActiveButton < gNumHotspots &&
                   gActiveButton != gBackground.repeatRow && !IsBusyShape(gMouseShape);
    if (!newHold && static_cast<int32_t>(now - gBackground.due) < 0) return;
    RunBackgroundPass(now);
}

void SetLocalTurnProbe(bool (*isLocalPlayersTurn)()) { gIsLocalTurn = isLocalPlayersTurn; }

void SetTurnTimeLimit(int32_t minutes) {
    if (minutes == 0) return;
    gTurnClock.minutes = minutes - 1;
    gTurnClock.seconds = 60;
    gTurnClock.armed = minutes;
    gTurnClock.counting = false;
}
