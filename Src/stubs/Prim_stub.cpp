/*
 * Draws decoded shape frames and filled boxes into a view's bitmap. Both functions add the view's
 * corner to get bitmap coordinates and clip to the part of the view that lies inside the bitmap. A
 * frame that falls wholly outside gives -3, while a box that does so still returns 0.
 */
#include "engine/Prim.h"

#include "engine/ByteIO.h"

// Stand-in drawing through the decoder: the frame's pixels other than 255, placed by the frame's rectangle
// relative to (x, y) and clipped to the view's window.
int32_t DrawShapeFrame(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y) {
    if (!view || !view->bitmap || !view->bitmap->pixels) return -1;
    if (!image) return -4;
    ShapeFrameImage picture;
    if (!DecodeShapeFrame(image, static_cast<size_t>(1) << 30, frame, &picture) || picture.width <= 0) return -4;
    size_t dir = kShapeFileHeaderSize + static_cast<size_t>(frame) * kShapeDirEntrySize;
    // The frame's directory entry starts with the offset of its header, whose signed values at
    // bytes 8 and 12 shift the picture from (x, y).
    const uint8_t* hdr = image + GetU32LE(image + dir);
    int32_t left = GetI32LE(hdr + 8), top = GetI32LE(hdr + 12);
    ViewBitmap* bm = view->bitmap;
    // The clip edges are inclusive: a view from -5 to 700 on a bitmap whose last column is 639
    // gives 0 to 639.
    int32_t cl = view->left > 0 ? view->left : 0, ct = view->top > 0 ? view->top : 0;
    int32_t cr = view->right < bm->lastColumn ? view->right : bm->lastColumn;
    int32_t cb = view->bottom < bm->lastRow ? view->bottom : bm->lastRow;
    bool any = false;
    for (int32_t j = 0; j < picture.height; ++j) {
        int32_t py = view->top + y + top + j;
        if (py < ct || py > cb) continue;
        for (int32_t i = 0; i < picture.width; ++i) {
            int32_t px = view->left + x + left + i;
            if (px < cl || px > cr) continue;
            // Set before the transparency test, so a frame inside the window returns 0 even if all
            // its pixels there are transparent.
            any = true;
            uint8_t v = picture.pixels[static_cast<size_t>(j) * picture.width + i];
            if (v != kTransparentColour) bm->pixels[py * (bm->lastColumn + 1) + px] = v;
        }
    }
    return any ? 0 : -3;
}
int32_t FillBox(ShapeView* view, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t colour) {
    if (!view || !view->bitmap) return -1;
    ViewBitmap* bm = view->bitmap;
    int32_t cl = view->left > 0 ? view->left : 0, ct = view->top > 0 ? view->top : 0;
    int32_t cr = view->right < bm->lastColumn ? view->right : bm->lastColumn;
    int32_t cb = view->bottom < bm->lastRow ? view->bottom : bm->lastRow;
    l += view->left;
    r += view->left;
    t += view->top;
    b += view->top;
    // A box wholly outside ends up with its edges crossed, so the loops do not run: with a window
    // of 0 to 639, columns 700 to 720 become 700 to 639.
    if (l < cl) l = cl;
    if (t < ct) t = ct;
    if (r > cr) r = cr;
    if (b > cb) b = cb;
    for (int32_t y = t; y <= b; ++y)
        for (int32_t x = l; x <= r; ++x) bm->pixels[y * (bm->lastColumn + 1) + x] = colour;
    return 0;
}
