// The display surfaces: views on the locked back buffer, dirty rectangles, presents, flips and blits.
#include "engine/Draw.h"

#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"

#include <algorithm>
#include <cstring>

// Drawing goes into the back buffer through views that share MainBuffer, whose pixel address is
// refreshed each time the buffer is locked. Drawing calls record changed areas as dirty
// rectangles, and the frame then reaches the display either as copies of those areas or as a flip,
// after which the same areas are copied back so both buffers match. InitVFX has to run once the
// surfaces exist, and runs again when lost surfaces are restored. The surface pointers, the lock
// flag and the dirty list are globals shared by all of these steps.
PlatSurface* gPrimarySurface = nullptr;
PlatSurface* gBackBuffer = nullptr;
PlatSurface* gMapSurface = nullptr;
PlatSurface* gPointerSaveSurface = nullptr;
PlatSurface* gPointerSurface = nullptr;
PlatSurface* gBubbleSaveSurface = nullptr;
PlatSurface* gBubbleSurface = nullptr;
bool gDirectDrawReady = false;

ViewBitmap MainBuffer;
ViewBitmap gMapBitmap;
ViewBitmap gPointerBitmap;
ViewBitmap gBubbleBitmap;
ShapeView gMainView;
ShapeView gMapViewView;
ShapeView gMapView;
ShapeView gPointerView;
ShapeView gBubbleView;

// Only the first gNumDirtyRects entries count. Their right and bottom edges are exclusive, unlike
// the inclusive edges of a view.
DirtyRect gDirtyRects[kMaxDirtyRects];
int32_t gNumDirtyRects = 0;
uint8_t gFullScreenPresent = 0;
// A flag, not a count: locks do not nest, so one UnlockMainBuffer releases the buffer however many
// times LockMainBuffer was called.
uint8_t gMainBufferLocked = 0;
int16_t gBackBufferIndex = 0;

namespace {

uint8_t* gLockedPixels = nullptr;
void (*gRepaintMap)() = nullptr;

// Locks a surface just long enough to record where its pixels are.
bool RecordSurface(PlatSurface* surface, ViewBitmap* bitmap) {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    if (!surface || PlatLockSurface(surface, &pixels, &pitch) != DD_OK) return false;
    bitmap->pixels = pixels;
    // The last column comes from the pitch, not the visible width, so lastColumn + 1 is the
    // distance between rows; a pitch of 1024 gives 1023.
    bitmap->lastColumn = pitch - 1;
    bitmap->lastRow = PlatSurfaceHeight(surface) - 1;
    PlatUnlockSurface(surface);
    return true;
}

}  // namespace

// Puts the bookkeeping back to its start without unlocking or releasing a surface. The surface
// pointers, gDirectDrawReady and the map, pointer and bubble bitmaps keep their values.
void ResetDraw() {
    std::memset(gDirtyRects, 0, sizeof gDirtyRects);
    gNumDirtyRects = 0;
    gFullScreenPresent = 0;
    gMainBufferLocked = 0;
    gBackBufferIndex = 0;
    gLockedPixels = nullptr;
    MainBuffer = ViewBitmap{};
}

// Stops at the first surface that cannot be locked, leaving the views set before it in place and
// the later ones as they were.
bool InitVFX() {
    if (!RecordSurface(gBackBuffer, &MainBuffer)) {
        Logf("InitVFX : could not lock primary surface \n");
        return false;
    }
    gMainView = ShapeView{&MainBuffer, 0, 0, 639, 479};
    // The edges are copied from gViewRect here, so a later change to gViewRect does not move this
    // view until InitVFX runs again.
    gMapViewView = ShapeView{&MainBuffer, gViewRect[0], gViewRect[1], gViewRect[2], gViewRect[3]};
    if (!RecordSurface(gMapSurface, &gMapBitmap)) {
        Logf("InitVFX : could not lock map surface \n");
        return false;
    }
    gMapView = ShapeView{&gMapBitmap, 0, 0, gMapBitmap.lastColumn, gMapBitmap.lastRow};
    if (!RecordSurface(gPointerSurface, &gPointerBitmap)) {
        Logf("InitVfx : could not lock mouse surface \n");
        return false;
    }
    gPointerView = ShapeView{&gPointerBitmap, 0, 0, 89, 69};
    if (!RecordSurface(gBubbleSurface, &gBubbleBitmap)) {
        Logf("InitVfx : could not lock pop up text surface \n");
        return false;
    }
    gBubbleView = ShapeView{&gBubbleBitmap, 0, 0, 199, 59};
    return true;
}

bool LockMainBuffer() {
    if (!gDirectDrawReady) return false;
    // A buffer that is already locked counts as success, so drawing code can call this without
    // knowing whether its caller holds the lock.
    if (gMainBufferLocked) return true;
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t r;
    // A busy surface is retried until it is free; any other failure ends in ExitError.
    while ((r = PlatLockSurface(gBackBuffer, &pixels, &pitch)) == DDERR_WASSTILLDRAWING) {
    }
    if (r != DD_OK) ExitError("could not lock main surface \n");
    MainBuffer.pixels = pixels;
    MainBuffer.lastColumn = pitch - 1;
    MainBuffer.lastRow = PlatSurfaceHeight(gBackBuffer) - 1;
    gLockedPixels = pixels;
    gMainBufferLocked = 1;
    return true;
}

void UnlockMainBuffer() {
    if (!gMainBufferLocked || !gDirectDrawReady) return;
    if (PlatUnlockSurface(gBackBuffer) != DD_OK) {
        Logf("UnlockMainBuffer : we failed to unlock \n");
        // The flag stays set after a failed unlock, so the next LockMainBuffer treats the buffer
        // as still held and does not lock it again.
        return;
    }
    gMainBufferLocked = 0;
}

// Returns the height and also stores both sizes where the pointers are not null. A missing table
// or a frame out of range gives 80 by 50.
int32_t GetShapeFrameSize(int32_t frame, const ShapeTable* table, int32_t* width, int32_t* height) {
    int32_t w = 80, h = 50;
    if (table && table->image && frame >= 0 && frame < table->frameCount) {
        const uint8_t* img = table->image;
        // Frame entries are 8 bytes each and start at byte 8, so frame 2 is at byte 24. The first
        // four bytes are the little-endian offset of the frame's header from the start of the
        // image.
        uint32_t headerOffset = static_cast<uint32_t>(img[8 + 8 * frame]) | (img[9 + 8 * frame] << 8) |
                                (img[10 + 8 * frame] << 16) | (static_cast<uint32_t>(img[11 + 8 * frame]) << 24);
        const uint8_t* hdr = img + headerOffset;
        uint32_t extent = static_cast<uint32_t>(hdr[0]) | (hdr[1] << 8) | (hdr[2] << 16) |
                          (static_cast<uint32_t>(hdr[3]) << 24);
        // The extent packs width - 1 in the high half and height - 1 in the low half: 0x004F0031
        // gives 79 + 1 = 80 wide and 49 + 1 = 50 high.
        w = static_cast<int32_t>(extent >> 16) + 1;
        h = static_cast<int32_t>(extent & 0xFFFF) + 1;
    }
    if (width) *width = w;
    if (height) *height = h;
    return h;
}

bool DrawShape(ShapeView* view, const ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
    if (!view || !table || !table->image || frame < 0 || frame >= table->frameCount || !gDirectDrawReady)
        return false;
    bool onMain = view->bitmap == &MainBuffer;
    // Remembers whether the lock was taken here, so that a caller drawing several shapes under its
    // own lock still holds it afterwards.
    bool locked = false;
    if (onMain && !gMainBufferLocked) {
        LockMainBuffer();
        locked = true;
    }
    if (DrawShapeFrameIndexed(view, table->image, frame, x, y, ShapeFrameRowStarts(table, frame)) != 0) {
        if (locked) UnlockMainBuffer();
        return false;
    }
    if (onMain) {
        // Only shapes drawn on the main buffer are recorded, shifted by the view's origin because
        // dirty rectangles are in screen coordinates.
        int32_t w = 0, h = 0;
        GetShapeFrameSize(frame, table, &w, &h);
        AddDirtyRect(view->left + x, view->top + y, view->left + x + w, view->top + y + h);
    }
    if (locked) UnlockMainBuffer();
    return true;
}

// Takes inclusive screen edges, clips them and stores exclusive ones: (10, 20, 29, 39) is kept as
// {10, 20, 30, 40}. While a full-screen present is pending nothing needs recording.
void AddDirtyRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    if (gFullScreenPresent) return;
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, 639) + 1;
    b = std::min(b, 479) + 1;
    if (l >= r || t >= b) return;  // nothing of it is on the screen
    for (int32_t i = 0; i < gNumDirtyRects; ++i) {
        DirtyRect& d = gDirtyRects[i];
        // Rectangles that merely touch are merged too. The search ends at the first match, so a
        // grown entry may overlap a later one; that area is then just copied twice.
        if (d.right >= l && d.left <= r && d.bottom >= t && d.top <= b) {
            d.left = std::min(d.left, l);
            d.top = std::min(d.top, t);
            d.right = std::max(d.right, r);
            d.bottom = std::max(d.bottom, b);
            return;
        }
    }
    if (gNumDirtyRects < kMaxDirtyRects) {
        gDirtyRects[gNumDirtyRects++] = DirtyRect{l, t, r, b};
    } else {
        // When the list is full, the whole screen is presented instead, and further rectangles are
        // ignored until ClearDirtyRects.
        gFullScreenPresent = 1;
    }
}

void ClearDirtyRects() {
    std::memset(gDirtyRects, 0, sizeof gDirtyRects);
    gNumDirtyRects = 0;
    gFullScreenPresent = 0;
}

// Copies the changed areas from the back buffer to the primary surface, or the other way when
// toBackBuffer is set, then empties the list.
bool PresentDirtyRects(bool toBackBuffer) {
    PlatSurface* dst = toBackBuffer ? gBackBuffer : gPrimarySurface;
    PlatSurface* src = toBackBuffer ? gPrimarySurface : gBackBuffer;
    // Without a display (a match played headless) there is nothing to copy and nothing to complain of.
    if (!gDirectDrawReady) {
        ClearDirtyRects();
        return true;
    }
    if (!gFullScreenPresent && gNumDirtyRects == 0) {
        // The pointer's background is put back even when no area has changed.
        RestoreMouseBackground();
        return true;
    }
    bool result = true;
    if (gFullScreenPresent) {
        PlatRect all{0, 0, kScreenWidth, kScreenHeight};
        int32_t r;
        while ((r = PlatBltFast(dst, 0, 0, src, &all, false)) == DDERR_WASSTILLDRAWING) {
        }
        if (r != DD_OK) {
            Logf("bltfast failed \n");
            result = false;
        }
    } else {
        for (int32_t i = 0; i < gNumDirtyRects; ++i) {
            const DirtyRect& d = gDirtyRects[i];
            PlatRect rect{d.left, d.top, d.right, d.bottom};
            int32_t r;
            while ((r = PlatBltFast(dst, d.left, d.top, src, &rect, false)) == DDERR_WASSTILLDRAWING) {
            }
            if (r == DD_OK) continue;
            if (r == DDERR_SURFACELOST) {
                int32_t rr = RestoreSurfaces();
                if (rr != DD_OK) {
                    OutputError(rr, __LINE__, __FILE__);
                    // This return leaves the dirty list as it is, so the areas are still pending
                    // at the next present.
                    return false;
                }
                // Once the surfaces are restored, the loop goes on with the next rectangle; this
                // one is not copied again.
                continue;
            }
            OutputError(r, __LINE__, __FILE__);
            result = false;
            break;
        }
    }
    ClearDirtyRects();
    RestoreMouseBackground();
    return result;
}

void FlipSurface() {
    DrawMouseCursor();
    for (;;) {
        int32_t r = PlatFlip();
        if (r == DD_OK) {
            gBackBufferIndex = static_cast<int16_t>(1 - gBackBufferIndex);
            // After the flip the back buffer holds the older frame. Copying the dirty areas from
            // the primary brings it up to date, so anything drawn must have been recorded before
            // the flip.
            PresentDirtyRects(true);
            return;
        }
        OutputError(r, __LINE__, __FILE__);
        if (r == DDERR_SURFACELOST) {
            Logf("FlipSurface : surface lost during flip \n");
            if (RestoreSurfaces() != DD_OK) Logf("FlipSurface : surface could not be restored \n");
            return;
        }
        if (r == DDERR_WASSTILLDRAWING) continue;
        Logf("FlipSurface : error during flip \n");
        return;
    }
}

namespace {

// Gives the final result of a blit once the busy retries are over. A lost surface still yields
// false after the restore, because the blit itself did not happen.
bool FinishBlt(int32_t r) {
    if (r == DD_OK) return true;
    if (r == DDERR_SURFACELOST) {
        RestoreSurfaces();
        return false;
    }
    OutputError(r, __LINE__, __FILE__);
    return false;
}

}  // namespace

// Clips the source rectangle in place, so the caller's sr is changed. Something wholly off the
// screen counts as success. No dirty rectangle is added here; the caller must record the area.
bool BltClipped(int32_t x, int32_t y, PlatSurface* source, PlatRect* sr, bool keyed) {
    if (!source || !sr) return false;
    int32_t w = sr->right - sr->left, h = sr->bottom - sr->top;
    if (w < 0 || h < 0) return true;
    if (x >= kScreenWidth || y >= kScreenHeight || x + w <= 0 || y + h <= 0) return true;
    if (x < 0) {
        // x is negative, so subtracting it moves the source edge right: x = -10 with a source of 0
        // to 50 becomes 10 to 50, drawn at x = 0.
        sr->left -= x;
        x = 0;
    }
    if (y < 0) {
        sr->top -= y;
        y = 0;
    }
    // Cuts off what passes the right edge: on a screen 640 wide, x = 620 with a width of 50
    // overshoots by 30, leaving 20 columns.
    if (x + (sr->right - sr->left) > kScreenWidth) sr->right -= x + (sr->right - sr->left) - kScreenWidth;
    if (y + (sr->bottom - sr->top) > kScreenHeight) sr->bottom -= y + (sr->bottom - sr->top) - kScreenHeight;
    int32_t r;
    while ((r = PlatBltFast(gBackBuffer, x, y, source, sr, keyed)) == DDERR_WASSTILLDRAWING) {
    }
    return FinishBlt(r);
}

bool BltSurface(PlatSurface* dest, const PlatRect* dr, PlatSurface* source, const PlatRect* sr, bool keyed) {
    int32_t r;
    while ((r = PlatBlt(dest, dr, source, sr, keyed)) == DDERR_WASSTILLDRAWING) {
    }
    return FinishBlt(r);
}

// sx and sy are the map surface position shown at the view's top left corner, and may lie partly
// or wholly outside the surface.
void BltMapView(int32_t sx, int32_t sy) {
    int32_t vl = gViewRect[0], vt = gViewRect[1];
    int32_t vw = gViewRect[2] - gViewRect[0] + 1, vh = gViewRect[3] - gViewRect[1] + 1;
    if (vw <= 0 || vh <= 0 || !gMapSurface) return;
    int32_t mw = PlatSurfaceWidth(gMapSurface), mh = PlatSurfaceHeight(gMapSurface);
    // The part of the wanted window that lies on the map surface; the rest of the view is filled.
    int32_t l = std::max(sx, 0), t = std::max(sy, 0);
    int32_t r = std::min(sx + vw, mw), b = std::min(sy + vh, mh);
    bool covered = l == sx && t == sy && r == sx + vw && b == sy + vh;
    if (!covered && LockMainBuffer()) {
        FillBox(&gMainView, vl, vt, vl + vw - 1, vt + vh - 1, 0);
        // The lock is released before the blit below, which writes to the same surface.
        UnlockMainBuffer();
    }
    if (l >= r || t >= b) return;
    PlatRect src{l, t, r, b};
    int32_t res;
    // The destination shifts by the amount clipped off: with sx = -20, l is 0 and the map starts
    // 20 pixels into the view.
    while ((res = PlatBltFast(gBackBuffer, vl + (l - sx), vt + (t - sy), gMapSurface, &src, false)) ==
           DDERR_WASSTILLDRAWING) {
    }
    if (res != DD_OK) OutputError(res, __LINE__, __FILE__);
}

void FlipToGdiSurface() {
    if (!gDirectDrawReady) return;
    int32_t r = PlatShowGdiSurface();
    if (r == DD_OK) return;
    Logf("flip failed \n");
    if (r == DDERR_INVALIDOBJECT) Logf("invalid object \n");
    else if (r == DDERR_INVALIDPARAMS) Logf("invalid params \n");
    else if (r == DDERR_NOTFOUND) Logf("error not found \n");
}

// Keeps a single callback, replaced by each call; null means no repaint after a restore.
void SetMapSurfaceRepaint(void (*repaint)()) { gRepaintMap = repaint; }

int32_t RestoreSurfaces() {
    PlatSurface* surfaces[] = {gPrimarySurface,    gMapSurface,        gPointerSaveSurface,
                               gPointerSurface,    gBubbleSaveSurface, gBubbleSurface};
    for (PlatSurface* s : surfaces) {
        // The first surface that fails ends the restore, before any view is rebuilt or anything is
        // redrawn.
        if (int32_t r = PlatRestoreSurface(s); r != DD_OK) return r;
    }
    PlatRestoreSurface(gBackBuffer);
    // The map surface's pixels may be gone with it.
    NoteBitmapReplaced(&gMapBitmap);
    // The views must be recorded again before the repaint and redraw below, since restored
    // surfaces may have their pixels at another address.
    InitVFX();
    if (gRepaintMap) gRepaintMap();
    HideSystemCursor();
    DrawMouseShapeOnSurface(0);
    SetMouseShape(0);
    RedrawAll(true);
    return DD_OK;
}

// The view refers to MainBuffer rather than to its pixels, so it stays usable across locks that
// change the address.
void InitScreenView(ShapeView* view, int32_t l, int32_t t, int32_t r, int32_t b) {
    *view = ShapeView{&MainBuffer, l, t, r, b};
}

void DrawFramedRect(ShapeView* view, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t colour) {
    if (!view) return;
    if (view->bitmap == &MainBuffer && !LockMainBuffer()) return;
    // Colour 255 means no fill, leaving the inside untouched; the frame is drawn in colour 1
    // either way, on the inclusive edges.
    if (colour != 255) FillBox(view, l, t, r, b, colour);
    DrawViewLine(view, l, t, r, t, 1);
    DrawViewLine(view, r, t, r, b, 1);
    DrawViewLine(view, l, t, l, b, 1);
    DrawViewLine(view, l, b, r, b, 1);
    AddDirtyRect(l, t, r, b);
    UnlockMainBuffer();
}
