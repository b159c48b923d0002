// 8-bit surfaces in memory, the two-page flip chain and the palette. The back-ends only show the front page.
#include "platform/PlatInternal.h"

#include <algorithm>
#include <cstring>
#include <memory>

struct PlatSurface {
    std::vector<uint8_t> memory;
    // Points at memory.data() while the surface is set up, so any step that reallocates, frees or
    // swaps memory has to update it too.
    uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
    // A negative value means no key: a keyed blit from such a surface copies every pixel.
    int colorKey = -1;
    bool locked = false;
    // Locks, flips and blits fail with DDERR_SURFACELOST while this is set; the pixels themselves
    // stay in memory.
    bool lost = false;
    bool primary = false;
    uint64_t stamp = 0;  // the write that last touched these pixels (it travels with them through a flip)
};

namespace {

bool gDisplayOpen = false;
PlatSurface gPages[2];
PlatSurface* gPrimary = nullptr;  // the visible page
PlatSurface* gBack = nullptr;     // the back buffer of the chain
// Owns the surfaces made by PlatCreateSurface. The two pages are static and are not in this list.
std::vector<PlatSurface*> gSurfaces;
uint8_t gPalette[1024];
int gStillDrawing = 0;
uint32_t gFlipCount = 0;
uint32_t gPaletteSets = 0;
bool gPaletteLost = false;
// Keeps counting through a close and reopen, so a later write gets a higher stamp than any earlier
// one, whichever surface it touches.
uint64_t gWriteStamps = 0;

void Touch(PlatSurface* s) { s->stamp = ++gWriteStamps; }

void InitSurface(PlatSurface* s, int w, int h) {
    s->width = w;
    s->height = h;
    // The width is rounded up to a multiple of 32 and 32 more bytes are added: width 100 gives 128
    // + 32 = 160. The pitch thus always exceeds the width, and rows have to be stepped by pitch.
    s->pitch = ((w + 31) & ~31) + 32;  // rows wider than the picture, as display memory often has them
    s->memory.assign(static_cast<size_t>(s->pitch) * static_cast<size_t>(h), 0);
    s->pixels = s->memory.data();
    s->colorKey = -1;
    s->locked = false;
    s->lost = false;
    Touch(s);
}

// Uses up one simulated busy answer. With gStillDrawing at 2, two calls return true and the third
// returns false.
bool TakeStillDrawing() {
    if (gStillDrawing > 0) {
        --gStillDrawing;
        return true;
    }
    return false;
}

}  // namespace

const char* PlatDderrName(int32_t code) {
    static const char* const names[] = {
#define PLAT_DDERR_NAME(name) #name,
        PLAT_DDERR_LIST(PLAT_DDERR_NAME)
#undef PLAT_DDERR_NAME
    };
    // Codes are numbered from kPlatDderrBase + 1 in list order, so that code maps to names[0].
    // Anything outside the list yields nullptr.
    int32_t index = code - kPlatDderrBase - 1;
    if (index < 0 || index >= kDderrCount) return nullptr;
    return names[index];
}

int32_t PlatDisplayOpen() {
    if (gDisplayOpen) return DDERR_PRIMARYSURFACEALREADYEXISTS;
    // Both pages get the same size and pitch, which lets PlatFlip swap only their memory, pixels
    // and stamps. The palette bytes are not reset here.
    for (auto& p : gPages) {
        InitSurface(&p, kScreenWidth, kScreenHeight);
        p.primary = true;
    }
    gPrimary = &gPages[0];
    gBack = &gPages[1];
    gDisplayOpen = true;
    gFlipCount = 0;
    gPaletteSets = 0;
    gPaletteLost = false;
    gStillDrawing = 0;
    return DD_OK;
}

void PlatDisplayClose() {
    // Surfaces not yet released are deleted here, so pointers to them held by callers end with the
    // display.
    for (PlatSurface* s : gSurfaces) delete s;
    gSurfaces.clear();
    for (auto& p : gPages) {
        p.memory.clear();
        p.memory.shrink_to_fit();
        p.pixels = nullptr;
    }
    gPrimary = gBack = nullptr;
    gDisplayOpen = false;
}

bool PlatDisplayIsOpen() { return gDisplayOpen; }
PlatSurface* PlatGetPrimarySurface() { return gPrimary; }
PlatSurface* PlatGetBackBuffer() { return gBack; }

PlatSurface* PlatCreateSurface(int width, int height, int32_t* result) {
    if (!gDisplayOpen) {
        if (result) *result = DDERR_NOCOOPERATIVELEVELSET;
        return nullptr;
    }
    // The upper bound keeps the pitch times height small: 8192 by 8192 has a pitch of 8224 and
    // takes 67,371,008 bytes.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        if (result) *result = DDERR_INVALIDPARAMS;
        return nullptr;
    }
    auto* s = new PlatSurface;
    InitSurface(s, width, height);
    gSurfaces.push_back(s);
    if (result) *result = DD_OK;
    return s;
}

void PlatReleaseSurface(PlatSurface* surface) {
    // Only pointers found in the list are deleted; null or a page of the flip chain falls through
    // without effect.
    auto it = std::find(gSurfaces.begin(), gSurfaces.end(), surface);
    if (it != gSurfaces.end()) {
        delete *it;
        gSurfaces.erase(it);
    }
}

int PlatSurfaceWidth(const PlatSurface* s) { return s ? s->width : 0; }
int PlatSurfaceHeight(const PlatSurface* s) { return s ? s->height : 0; }

int32_t PlatLockSurface(PlatSurface* s, uint8_t** pixels, int32_t* pitch) {
    if (!s) return DDERR_INVALIDOBJECT;
    if (s->lost) return DDERR_SURFACELOST;
    if (s->locked) return DDERR_SURFACEBUSY;
    // Asked only once the surface could otherwise be locked, so the lost and busy answers come
    // first.
    if (PlatRefusesSurfaceLock()) return DDERR_GENERIC;
    s->locked = true;
    // Writes through the raw pointer can't be observed, so the lock itself counts as a write, even
    // if the caller only reads.
    Touch(s);
    if (pixels) *pixels = s->pixels;
    if (pitch) *pitch = s->pitch;
    return DD_OK;
}

uint64_t PlatSurfaceWriteStamp(const PlatSurface* s) { return s ? s->stamp : 0; }

int32_t PlatUnlockSurface(PlatSurface* s) {
    if (!s) return DDERR_INVALIDOBJECT;
    if (!s->locked) return DDERR_NOTLOCKED;
    s->locked = false;
    // No pixels are compared here: unlocking the front page reports a change whether or not
    // anything was written.
    if (s == gPrimary) PlatNoteFrontChanged();
    return DD_OK;
}

bool PlatSurfaceIsLocked(const PlatSurface* s) { return s && s->locked; }

int32_t PlatSetColorKey(PlatSurface* s, int key) {
    if (!s) return DDERR_INVALIDOBJECT;
    s->colorKey = key;
    return DD_OK;
}

int32_t PlatFlip() {
    if (!gDisplayOpen) return DDERR_NOCOOPERATIVELEVELSET;
    if (gPrimary->lost || gBack->lost) return DDERR_SURFACELOST;
    if (gPrimary->locked || gBack->locked) return DDERR_SURFACEBUSY;
    // Tested last, so a flip refused as lost or busy does not use up a count.
    if (TakeStillDrawing()) return DDERR_WASSTILLDRAWING;
    // The surface objects keep their roles; their memory trades places.
    std::swap(gPrimary->memory, gBack->memory);
    // Swapping the vectors trades their buffers, so the pixel pointers must trade too or each page
    // would draw into the other's memory.
    std::swap(gPrimary->pixels, gBack->pixels);
    // With stamps 5 in front and 9 in back, the front has 9 afterwards and the back 5; a flip
    // makes no new stamp.
    std::swap(gPrimary->stamp, gBack->stamp);
    ++gFlipCount;
    PlatPresentNow(true);
    return DD_OK;
}

namespace {

int32_t CheckBlt(PlatSurface* dst, PlatSurface* src) {
    if (!dst || !src) return DDERR_INVALIDOBJECT;
    if (dst->lost || src->lost) return DDERR_SURFACELOST;
    if (dst->locked || src->locked) return DDERR_SURFACEBUSY;
    // This comes before the callers check their rectangles, so a blit with a bad rectangle can
    // still use up a count.
    if (TakeStillDrawing()) return DDERR_WASSTILLDRAWING;
    return DD_OK;
}

// A write to the front page is shown at the next present only when it changed a pixel: a page copied over
// itself unchanged (the pointer taken off and put back where it was) presents nothing.
void NoteWrite(PlatSurface* dst, bool changed, const PlatRect& area) {
    Touch(dst);
    if (dst == gPrimary && changed) PlatNoteFrontChangedIn(area);
}

// One row of w pixels; with a key >= 0 the source pixels of that value are skipped. With watch, *changed is set
// when a destination pixel took another value, and a row that already holds the source's pixels is left as it is
// (a page presented again where little moved is mostly such rows).
void CopyRow(uint8_t* d, const uint8_t* s, int w, int key, bool watch, bool* changed) {
    if (key < 0) {
        if (watch) {
            if (std::memcmp(d, s, static_cast<size_t>(w)) == 0) return;
            *changed = true;
        }
        // memmove, because PlatBltFast may copy within one surface, where the two rows can
        // overlap.
        std::memmove(d, s, static_cast<size_t>(w));
        return;
    }
    for (int i = 0; i < w; ++i)
        if (s[i] != key) {
            // Accumulates, so a difference found in an earlier pixel or row is not lost.
            if (watch) *changed |= d[i] != s[i];
            d[i] = s[i];
        }
}

}  // namespace

int32_t PlatBltFast(PlatSurface* dst, int x, int y, PlatSurface* src, const PlatRect* srcRect, bool keyed) {
    if (int32_t r = CheckBlt(dst, src); r != DD_OK) return r;
    PlatRect sr = srcRect ? *srcRect : PlatRect{0, 0, src->width, src->height};
    // An empty rectangle passes here and copies nothing, whereas PlatBlt rejects it. Nothing is
    // clipped: a rectangle reaching outside either surface is refused whole.
    if (sr.left < 0 || sr.top < 0 || sr.right > src->width || sr.bottom > src->height || sr.left > sr.right ||
        sr.top > sr.bottom)
        return DDERR_INVALIDRECT;
    int w = sr.right - sr.left, h = sr.bottom - sr.top;
    if (x < 0 || y < 0 || x + w > dst->width || y + h > dst->height) return DDERR_INVALIDRECT;
    int key = keyed ? src->colorKey : -1;
    // Only the front page needs the comparison, since NoteWrite ignores the changed flag for other
    // surfaces.
    bool front = dst == gPrimary, changed = false;
    for (int row = 0; row < h; ++row)
        CopyRow(dst->pixels + static_cast<size_t>(y + row) * dst->pitch + x,
                src->pixels + static_cast<size_t>(sr.top + row) * src->pitch + sr.left, w, key, front, &changed);
    NoteWrite(dst, changed, PlatRect{x, y, x + w, y + h});
    return DD_OK;
}

int32_t PlatBlt(PlatSurface* dst, const PlatRect* dstRect, PlatSurface* src, const PlatRect* srcRect, bool keyed) {
    if (int32_t r = CheckBlt(dst, src); r != DD_OK) return r;
    PlatRect sr = srcRect ? *srcRect : PlatRect{0, 0, src->width, src->height};
    PlatRect dr = dstRect ? *dstRect : PlatRect{0, 0, dst->width, dst->height};
    if (sr.left < 0 || sr.top < 0 || sr.right > src->width || sr.bottom > src->height || sr.left >= sr.right ||
        sr.top >= sr.bottom)
        return DDERR_INVALIDRECT;
    if (dr.left < 0 || dr.top < 0 || dr.right > dst->width || dr.bottom > dst->height || dr.left >= dr.right ||
        dr.top >= dr.bottom)
        return DDERR_INVALIDRECT;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    int dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    int key = keyed ? src->colorKey : -1;
    bool changed = false;
    std::vector<uint8_t> copy;
    const uint8_t* sp = src->pixels;
    int spitch = src->pitch;
    if (src == dst) {  // overlapping copy within one surface
        // The whole buffer is copied, so the source pitch and offsets still hold, and rows already
        // written can't be read back as source.
        copy.assign(src->memory.begin(), src->memory.end());
        sp = copy.data();
    }
    if (sw == dw && sh == dh) {
        // The same size: rows copied as they stand, without a sampling step for every pixel.
        bool front = dst == gPrimary;
        for (int row = 0; row < dh; ++row)
            CopyRow(dst->pixels + static_cast<size_t>(dr.top + row) * dst->pitch + dr.left,
                    sp + static_cast<size_t>(sr.top + row) * spitch + sr.left, dw, key, front, &changed);
        NoteWrite(dst, changed, dr);
        return DD_OK;
    }
    for (int row = 0; row < dh; ++row) {
        // Nearest lower source row, always below sh: stretching 2 rows to 4 reads 0, 0, 1, 1, and
        // shrinking 4 to 2 reads 0, 2. Columns work the same way.
        int sy = sr.top + static_cast<int>(static_cast<int64_t>(row) * sh / dh);
        const uint8_t* s = sp + static_cast<size_t>(sy) * spitch;
        uint8_t* d = dst->pixels + static_cast<size_t>(dr.top + row) * dst->pitch + dr.left;
        for (int col = 0; col < dw; ++col) {
            uint8_t v = s[sr.left + static_cast<int>(static_cast<int64_t>(col) * sw / dw)];
            if (key < 0 || v != key) {
                changed |= d[col] != v;
                d[col] = v;
            }
        }
    }
    NoteWrite(dst, changed, dr);
    return DD_OK;
}

int32_t PlatRestoreSurface(PlatSurface* s) {
    if (!s) return DDERR_INVALIDOBJECT;
    s->lost = false;
    // The pixels are kept, but the new stamp makes the surface count as rewritten.
    Touch(s);
    return DD_OK;
}

int32_t PlatRestoreDisplayMode() { return gDisplayOpen ? DD_OK : DDERR_NOEXCLUSIVEMODE; }

int32_t PlatShowGdiSurface() { return gDisplayOpen ? DD_OK : DDERR_INVALIDOBJECT; }

int32_t PlatSetPalette(const uint8_t entries[1024]) {
    if (!gDisplayOpen) return DDERR_NOPALETTEATTACHED;
    if (gPaletteLost) return DDERR_SURFACELOST;
    // Compared before the copy overwrites the old entries. Setting the same palette again still
    // raises the set count but does not mark the front as changed.
    bool changed = std::memcmp(gPalette, entries, sizeof gPalette) != 0;
    std::memcpy(gPalette, entries, sizeof gPalette);
    ++gPaletteSets;
    if (changed) PlatNoteFrontChanged();
    return DD_OK;
}

void PlatSetPaletteLost(bool lost) { gPaletteLost = lost; }

const uint8_t* PlatGetPalette() { return gPalette; }

void PlatSetSurfaceLost(PlatSurface* s, bool lost) {
    if (s) s->lost = lost;
}

// The next count flips or blits that pass the earlier checks answer DDERR_WASSTILLDRAWING; zero or
// less turns this off.
void PlatSetStillDrawing(int count) { gStillDrawing = count; }

// Null while the display is closed. A flip swaps the page's memory, so the pointer has to be
// fetched again after each one.
const uint8_t* PlatGetFrontPixels(int32_t* pitch) {
    if (!gPrimary) return nullptr;
    if (pitch) *pitch = gPrimary->pitch;
    return gPrimary->pixels;
}

uint32_t PlatGetFlipCount() { return gFlipCount; }
uint32_t PlatGetPaletteSetCount() { return gPaletteSets; }
