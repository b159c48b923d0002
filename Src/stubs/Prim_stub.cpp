#include "engine/Prim.h"

int32_t DrawShapeFrame(ShapeView*, const uint8_t*, int32_t, int32_t, int32_t) { return -4; }
int32_t DrawViewLine(ShapeView*, int32_t, int32_t, int32_t, int32_t, uint8_t) { return 2; }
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
    if (l < cl) l = cl;
    if (t < ct) t = ct;
    if (r > cr) r = cr;
    if (b > cb) b = cb;
    for (int32_t y = t; y <= b; ++y)
        for (int32_t x = l; x <= r; ++x) bm->pixels[y * (bm->lastColumn + 1) + x] = colour;
    return 0;
}
