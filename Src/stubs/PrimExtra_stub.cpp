// Stand-ins for the line and copy primitives until the drawing module is in: same contracts, plain loops.
#include "engine/Prim.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Inclusive edges in bitmap coordinates, so a window one pixel wide has left equal to right.
struct Clip {
    int32_t left, top, right, bottom;
};

// Cuts the view's window to its bitmap. The result is -1 without a usable bitmap, -2 if nothing of
// the window is left and 0 otherwise; callers return a nonzero result unchanged.
int32_t ClipOf(const ShapeView* v, Clip* c) {
    if (!v || !v->bitmap || !v->bitmap->pixels || v->bitmap->lastColumn < 0 || v->bitmap->lastRow < 0) return -1;
    c->left = std::max(v->left, 0);
    c->top = std::max(v->top, 0);
    c->right = std::min(v->right, v->bitmap->lastColumn);
    c->bottom = std::min(v->bottom, v->bitmap->lastRow);
    return (c->left > c->right || c->top > c->bottom) ? -2 : 0;
}

}  // namespace

int32_t DrawViewLine(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    Clip c;
    if (int32_t r = ClipOf(view, &c)) return r;
    // Bresenham's line: dy is kept negative so that the one error term, starting at dx + dy,
    // decides the steps on both axes.
    int32_t dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1), sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int32_t err = dx + dy, drawn = 0, total = 0;
    for (int32_t x = x1, y = y1;;) {
        int32_t bx = view->left + x, by = view->top + y;
        ++total;
        // Clipping pixel by pixel keeps the line's path the same wherever the window cuts it.
        if (bx >= c.left && bx <= c.right && by >= c.top && by <= c.bottom) {
            view->bitmap->pixels[static_cast<size_t>(by) * (view->bitmap->lastColumn + 1) + bx] = colour;
            ++drawn;
        }
        // Tested after drawing, so the end point is included and a line of a single point still
        // appears.
        if (x == x2 && y == y2) break;
        int32_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    // 0 means drawn whole, 1 partly clipped and 2 wholly clipped.
    return drawn == total ? 0 : drawn ? 1 : 2;
}

int32_t CopyView(const ShapeView* source, int32_t sourceX, int32_t sourceY, ShapeView* dest, int32_t destX,
                 int32_t destY, int32_t value) {
    Clip sc, dc;
    if (int32_t r = ClipOf(source, &sc)) return r;
    if (int32_t r = ClipOf(dest, &dc)) return r;
    // In source bitmap coordinates: the source clip window, cut to the destination window moved onto it.
    int32_t ox = source->left + sourceX - (dest->left + destX), oy = source->top + sourceY - (dest->top + destY);
    // Adding ox and oy turns destination into source coordinates: copying column 100 to column 30
    // gives ox 70, so a destination window of 0 to 50 becomes 70 to 120.
    int32_t l = std::max(sc.left, dc.left + ox), t = std::max(sc.top, dc.top + oy);
    int32_t r = std::min(sc.right, dc.right + ox), b = std::min(sc.bottom, dc.bottom + oy);
    if (l > r || t > b) return -3;
    size_t width = static_cast<size_t>(r - l + 1);
    size_t srcRow = static_cast<size_t>(source->bitmap->lastColumn) + 1;
    size_t dstRow = static_cast<size_t>(dest->bitmap->lastColumn) + 1;
    for (int32_t k = 0; k <= b - t; ++k) {
        // When copying downwards within one bitmap the rows run from the bottom up, since a pass
        // from the top would overwrite source rows not yet read. Overlap within a row is left to
        // memmove.
        int32_t y = (dest->bitmap == source->bitmap && oy < 0) ? b - k : t + k;
        uint8_t* to = dest->bitmap->pixels + static_cast<size_t>(y - oy) * dstRow + (l - ox);
        // A value from 0 to 255 fills the area with that colour instead of copying, though the
        // source window still limits the area.
        if (value >= 0 && value <= 255) std::memset(to, value, width);
        else std::memmove(to, source->bitmap->pixels + static_cast<size_t>(y) * srcRow + l, width);
    }
    return 0;
}
