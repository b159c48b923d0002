// The 2D drawing primitives over ViewBitmap and ShapeView: pixels, lines, shape frames (plain, clipped,
// turned and scaled), fills and copies.
#include "engine/Prim.h"

#include "platform/ByteIO.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

struct ClipWindow {
    int32_t left, top, right, bottom; // bitmap coordinates, inclusive
};

// 0 with the clip window, or -1 for an empty bitmap, -2 for an empty window.
int32_t GetClipWindow(const ShapeView* view, ClipWindow* c) {
    if (!view || !view->bitmap || !view->bitmap->pixels || view->bitmap->lastColumn < 0 || view->bitmap->lastRow < 0)
        return -1;
    c->left = std::max(view->left, 0);
    c->top = std::max(view->top, 0);
    c->right = std::min(view->right, view->bitmap->lastColumn);
    c->bottom = std::min(view->bottom, view->bitmap->lastRow);
    if (c->left > c->right || c->top > c->bottom) return -2;
    return 0;
}

const ViewBitmap* gWatchedBitmap = nullptr;
bool gAllWritten = true;
uint8_t gWrittenTiles[kWriteTilesAcross][kWriteTilesAcross];

// A window's rectangle (inclusive bitmap coordinates) noted written.
TARVEK2_PIXEL_LOOP void NoteWindowWritten(const ShapeView* view, int64_t left, int64_t top, int64_t right,
                                          int64_t bottom) {
    if (view->bitmap == gWatchedBitmap) NoteBitmapWritten(view->bitmap, left, top, right + 1, bottom + 1);
}

inline size_t RowLength(const ViewBitmap* b) {
    return static_cast<size_t>(b->lastColumn) + 1;
}

inline uint8_t* PixelAt(const ViewBitmap* b, int32_t x, int32_t y) {
    return b->pixels + static_cast<size_t>(y) * RowLength(b) + static_cast<size_t>(x);
}

const uint8_t* FrameHeader(const uint8_t* image, int32_t frame) {
    size_t dir = kShapeFileHeaderSize + static_cast<size_t>(frame) * kShapeDirEntrySize;
    return image + GetU32LE(image + dir);
}

struct FrameRect {
    int32_t left, top, right, bottom;
};

FrameRect ReadFrameRect(const uint8_t* header) {
    return FrameRect{GetI32LE(header + 8), GetI32LE(header + 12), GetI32LE(header + 16), GetI32LE(header + 20)};
}

} // namespace

void WatchBitmapWrites(const ViewBitmap* bitmap) {
    if (bitmap == gWatchedBitmap) return;
    gWatchedBitmap = bitmap;
    gAllWritten = true;
}

// Bookkeeping of every primitive, called for every row some of them draw: no reader's branch.
TARVEK2_PIXEL_LOOP void NoteBitmapWritten(const ViewBitmap* bitmap, int64_t left, int64_t top, int64_t right,
                                          int64_t bottom) {
    if (!bitmap || bitmap != gWatchedBitmap || gAllWritten) return;
    left = std::max<int64_t>(left, 0);
    top = std::max<int64_t>(top, 0);
    if (right <= left || bottom <= top) return;
    constexpr int64_t kSpan = static_cast<int64_t>(kWriteTileSide) * kWriteTilesAcross;
    if (right > kSpan || bottom > kSpan) {
        gAllWritten = true;
        return;
    }
    for (int64_t row = top / kWriteTileSide; row <= (bottom - 1) / kWriteTileSide; ++row)
        std::memset(&gWrittenTiles[row][left / kWriteTileSide], 1,
                    static_cast<size_t>((right - 1) / kWriteTileSide - left / kWriteTileSide + 1));
}

void NoteBitmapReplaced(const ViewBitmap* bitmap) {
    if (bitmap && bitmap == gWatchedBitmap) gAllWritten = true;
}

bool BitmapTileWritten(const ViewBitmap* bitmap, int32_t column, int32_t row) {
    if (!bitmap || bitmap != gWatchedBitmap || gAllWritten || column < 0 || row < 0 || column >= kWriteTilesAcross ||
        row >= kWriteTilesAcross)
        return true;
    return gWrittenTiles[row][column] != 0;
}

void ClearBitmapWrites(const ViewBitmap* bitmap) {
    if (!bitmap || bitmap != gWatchedBitmap) return;
    std::memset(gWrittenTiles, 0, sizeof gWrittenTiles);
    gAllWritten = false;
}

namespace {

int32_t BuildCosine(int32_t a) {
    return static_cast<int32_t>(std::lround(std::cos(a / 10.0 * 3.14159265358979323846 / 180.0) * 65536.0));
}

struct CosineTable {
    int32_t v[kCosineTableSize];
    CosineTable() {
        for (int32_t a = 0; a < kCosineTableSize; ++a)
            v[a] = BuildCosine(a);
        v[0] = 65536;
        v[900] = 0;
    }
};
const CosineTable kCosine;

} // namespace

const int32_t* const gCosineTable = kCosine.v;

// ---- Pixels ----

int32_t SetViewPixel(ShapeView* view, int32_t x, int32_t y, uint8_t colour) {
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    int64_t bx = static_cast<int64_t>(x) + view->left, by = static_cast<int64_t>(y) + view->top;
    if (bx < c.left || bx > c.right || by < c.top || by > c.bottom) return -3;
    NoteWindowWritten(view, bx, by, bx, by);
    uint8_t* p = PixelAt(view->bitmap, static_cast<int32_t>(bx), static_cast<int32_t>(by));
    uint8_t old = *p;
    *p = colour;
    return old;
}

int32_t GetViewPixel(const ShapeView* view, int32_t x, int32_t y) {
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    int64_t bx = static_cast<int64_t>(x) + view->left, by = static_cast<int64_t>(y) + view->top;
    if (bx < c.left || bx > c.right || by < c.top || by > c.bottom) return -3;
    return *PixelAt(view->bitmap, static_cast<int32_t>(bx), static_cast<int32_t>(by));
}

// ---- Lines ----

namespace {

struct LineInk {
    int mode; // 0 colour, 1 translation table, 2 callback
    uint8_t colour;
    const uint8_t* table;
    LinePixelCallback callback;
    void* context;
};

TARVEK2_PIXEL_LOOP inline void Plot(const ShapeView* view, int32_t bx, int32_t by, const LineInk& ink) {
    switch (ink.mode) {
    case 0:
        *PixelAt(view->bitmap, bx, by) = ink.colour;
        break;
    case 1: {
        uint8_t* p = PixelAt(view->bitmap, bx, by);
        *p = ink.table[*p];
        break;
    }
    default:
        ink.callback(bx - view->left, by - view->top, ink.context);
        break;
    }
}

// A row of pixels through a translation table (the shading of a hex's rows).
TARVEK2_PIXEL_LOOP void TranslateRow(uint8_t* p, size_t n, const uint8_t* table) {
    for (size_t i = 0; i < n; ++i)
        p[i] = table[p[i]];
}

TARVEK2_PIXEL_LOOP void PlotBox(const ShapeView* view, int64_t left, int64_t top, int64_t right, int64_t bottom,
                                const LineInk& ink) {
    for (int64_t y = top; y <= bottom; ++y)
        for (int64_t x = left; x <= right; ++x)
            Plot(view, static_cast<int32_t>(x), static_cast<int32_t>(y), ink);
}

// The minor-axis offset of the i-th pixel from the line's first end point.
inline int64_t MinorStep(int64_t i, uint32_t slope) {
    return static_cast<int64_t>((static_cast<uint64_t>(i) * slope + 0x80000000ull) >> 32);
}

// Steps i0..i1 of a sloped line, already cut to the window.
TARVEK2_PIXEL_LOOP void PlotSteps(const ShapeView* view, int64_t i0, int64_t i1, int64_t major, int64_t majorDir,
                                  int64_t minorFrom, int64_t minorDir, uint32_t slope, bool xMajor,
                                  const LineInk& ink) {
    uint64_t acc = static_cast<uint64_t>(i0) * slope + 0x80000000ull;
    int64_t minor = minorFrom + minorDir * static_cast<int64_t>(acc >> 32);
    uint64_t carries = acc >> 32;
    for (int64_t i = i0; i <= i1; ++i) {
        if (xMajor)
            Plot(view, static_cast<int32_t>(major), static_cast<int32_t>(minor), ink);
        else
            Plot(view, static_cast<int32_t>(minor), static_cast<int32_t>(major), ink);
        acc += slope;
        major += majorDir;
        if ((acc >> 32) != carries) {
            carries = acc >> 32;
            minor += minorDir;
        }
    }
}

int32_t DrawLine(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const LineInk& ink) {
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    int64_t ax = static_cast<int64_t>(x1) + view->left, ay = static_cast<int64_t>(y1) + view->top;
    int64_t bx = static_cast<int64_t>(x2) + view->left, by = static_cast<int64_t>(y2) + view->top;
    NoteWindowWritten(view, std::max<int64_t>(std::min(ax, bx), c.left), std::max<int64_t>(std::min(ay, by), c.top),
                      std::min<int64_t>(std::max(ax, bx), c.right), std::min<int64_t>(std::max(ay, by), c.bottom));

    if (ax == bx || ay == by) {
        // Straight lines are cut to the window directly.
        int64_t l = std::min(ax, bx), r = std::max(ax, bx), t = std::min(ay, by), b = std::max(ay, by);
        if (r < c.left || l > c.right || b < c.top || t > c.bottom) return 2;
        int64_t cl = std::max<int64_t>(l, c.left), cr = std::min<int64_t>(r, c.right);
        int64_t ct = std::max<int64_t>(t, c.top), cb = std::min<int64_t>(b, c.bottom);
        bool clipped = cl != l || cr != r || ct != t || cb != b;
        if (ink.mode == 0 && ct == cb) {
            std::memset(PixelAt(view->bitmap, static_cast<int32_t>(cl), static_cast<int32_t>(ct)), ink.colour,
                        static_cast<size_t>(cr - cl + 1));
        } else if (ink.mode == 1 && ct == cb) {
            TranslateRow(PixelAt(view->bitmap, static_cast<int32_t>(cl), static_cast<int32_t>(ct)),
                         static_cast<size_t>(cr - cl + 1), ink.table);
        } else {
            PlotBox(view, cl, ct, cr, cb, ink);
        }
        return clipped ? 1 : 0;
    }

    // Major axis: the one with the larger delta. Minor offsets follow a 32-bit fraction of the major step.
    bool xMajor = std::llabs(bx - ax) >= std::llabs(by - ay);
    int64_t majorFrom = xMajor ? ax : ay, majorTo = xMajor ? bx : by;
    int64_t minorFrom = xMajor ? ay : ax, minorTo = xMajor ? by : bx;
    int64_t majorLen = std::llabs(majorTo - majorFrom), minorLen = std::llabs(minorTo - minorFrom);
    int64_t majorDir = majorTo > majorFrom ? 1 : -1, minorDir = minorTo > minorFrom ? 1 : -1;
    uint32_t slope =
        minorLen == majorLen
            ? 0xFFFFFFFFu
            : static_cast<uint32_t>((static_cast<uint64_t>(minorLen) << 32) / static_cast<uint64_t>(majorLen));
    int64_t majorLo = xMajor ? c.left : c.top, majorHi = xMajor ? c.right : c.bottom;
    int64_t minorLo = xMajor ? c.top : c.left, minorHi = xMajor ? c.bottom : c.right;

    // Steps i = 0..majorLen whose pixel lies inside the window form one interval: cut it on the major axis
    // directly, then on the minor axis by searching the monotonic minor coordinate.
    auto majorAt = [&](int64_t i) { return majorFrom + majorDir * i; };
    auto minorAt = [&](int64_t i) { return minorFrom + minorDir * MinorStep(i, slope); };
    int64_t i0 = 0, i1 = majorLen;
    if (majorDir > 0) {
        i0 = std::max<int64_t>(i0, majorLo - majorFrom);
        i1 = std::min<int64_t>(i1, majorHi - majorFrom);
    } else {
        i0 = std::max<int64_t>(i0, majorFrom - majorHi);
        i1 = std::min<int64_t>(i1, majorFrom - majorLo);
    }
    if (i0 > i1) return 2;
    auto inside = [&](int64_t i) {
        int64_t m = minorAt(i);
        return m >= minorLo && m <= minorHi;
    };
    // The minor coordinate moves one way, so "before the window", "inside" and "past it" follow in order.
    auto before = [&](int64_t i) {
        int64_t m = minorAt(i);
        return minorDir > 0 ? m < minorLo : m > minorHi;
    };
    auto past = [&](int64_t i) {
        int64_t m = minorAt(i);
        return minorDir > 0 ? m > minorHi : m < minorLo;
    };
    if (before(i0)) {
        int64_t lo = i0, hi = i1 + 1; // first step not before the window
        while (lo < hi) {
            int64_t mid = lo + (hi - lo) / 2;
            if (before(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        i0 = lo;
    }
    if (i0 > i1 || !inside(i0)) return 2;
    if (past(i1)) {
        int64_t lo = i0, hi = i1; // last step not past the window
        while (lo < hi) {
            int64_t mid = lo + (hi - lo + 1) / 2;
            if (past(mid))
                hi = mid - 1;
            else
                lo = mid;
        }
        i1 = lo;
    }
    bool clipped = i0 != 0 || i1 != majorLen;

    PlotSteps(view, i0, i1, majorAt(i0), majorDir, minorFrom, minorDir, slope, xMajor, ink);
    return clipped ? 1 : 0;
}

} // namespace

int32_t DrawViewLine(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    return DrawLine(view, x1, y1, x2, y2, LineInk{0, colour, nullptr, nullptr, nullptr});
}

int32_t DrawViewLineTranslated(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* table) {
    if (!table) return 2;
    return DrawLine(view, x1, y1, x2, y2, LineInk{1, 0, table, nullptr, nullptr});
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
#define TARVEK2_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEK2_ADDRESS_CHECKED 1
#endif
#endif

#ifdef TARVEK2_ADDRESS_CHECKED
// Under the address sanitizer a pixel looked up one by one costs three checked accesses. Eight pixels at a time
// cost two: a checked word read and written, each byte looked up in a copy of the table on the stack, which a
// byte's value cannot leave. The row's last pixels (eight at least) go one by one, so that a row running past its
// bitmap is still caught at its last byte, which a word's check of its first bytes alone could miss.
TARVEK2_PIXEL_LOOP inline __attribute__((always_inline)) void TranslateRowInWords(uint8_t* p, size_t n,
                                                                                  const uint8_t (&table)[256]) {
    size_t i = 0;
    for (; i + 16 <= n; i += 8) {
        uint64_t v, out = 0;
        std::memcpy(&v, p + i, 8);
        for (int k = 0; k < 64; k += 8)
            out |= static_cast<uint64_t>(table[(v >> k) & 0xFF]) << k;
        std::memcpy(p + i, &out, 8);
    }
    for (; i < n; ++i)
        p[i] = table[p[i]];
}
#endif

// Each row's span cut to the clip window, translated in place.
TARVEK2_PIXEL_LOOP void TranslateSpanRows(const ShapeView* view, const ClipWindow& c, int32_t x, int32_t y,
                                          const uint8_t (*spans)[2], int32_t rows, const uint8_t* table) {
#ifdef TARVEK2_ADDRESS_CHECKED
    uint8_t local[256];
    std::memcpy(local, table, sizeof local);
#endif
    for (int32_t r = 0; r < rows; ++r) {
        int64_t by = static_cast<int64_t>(y) + view->top + r;
        if (by < c.top || by > c.bottom) continue;
        int64_t left = std::max<int64_t>(static_cast<int64_t>(x) + view->left + spans[r][0], c.left);
        int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + view->left + spans[r][1] - 1, c.right);
        if (left > right) continue;
        NoteWindowWritten(view, left, by, right, by);
#ifdef TARVEK2_ADDRESS_CHECKED
        TranslateRowInWords(PixelAt(view->bitmap, static_cast<int32_t>(left), static_cast<int32_t>(by)),
                            static_cast<size_t>(right - left + 1), local);
#else
        TranslateRow(PixelAt(view->bitmap, static_cast<int32_t>(left), static_cast<int32_t>(by)),
                     static_cast<size_t>(right - left + 1), table);
#endif
    }
}
} // namespace

int32_t TranslateViewSpans(ShapeView* view, int32_t x, int32_t y, const uint8_t (*spans)[2], int32_t rows,
                           const uint8_t* table) {
    if (!table || !spans) return 2;
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    TranslateSpanRows(view, c, x, y, spans, rows, table);
    return 0;
}

int32_t DrawViewLineCallback(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             LinePixelCallback callback, void* context) {
    if (!callback) return 2;
    return DrawLine(view, x1, y1, x2, y2, LineInk{2, 0, nullptr, callback, context});
}

int32_t ViewLineDots(const ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    ClipWindow c;
    if (GetClipWindow(view, &c)) return -1;
    int64_t l = static_cast<int64_t>(std::min(x1, x2)) + view->left, r = static_cast<int64_t>(std::max(x1, x2)) + view->left;
    int64_t t = static_cast<int64_t>(std::min(y1, y2)) + view->top, b = static_cast<int64_t>(std::max(y1, y2)) + view->top;
    if (l < c.left || r > c.right || t < c.top || b > c.bottom) return -1;
    return static_cast<int32_t>(std::max(r - l, b - t) + 1);
}

// ---- Shape frames ----

namespace {
// A run of a shape's row. The runs are mostly a few pixels long: those are moved in two fixed-size pieces that may
// overlap, each one access for a sanitizer to check, not a call to memcpy or memset that checks its range.
template <typename Word> TARVEK2_PIXEL_LOOP inline void MoveEnds(uint8_t* d, const uint8_t* s, size_t n) {
    Word a, b;
    std::memcpy(&a, s, sizeof a);
    std::memcpy(&b, s + n - sizeof b, sizeof b);
    std::memcpy(d, &a, sizeof a);
    std::memcpy(d + n - sizeof b, &b, sizeof b);
}
TARVEK2_PIXEL_LOOP inline void CopyRun(uint8_t* d, const uint8_t* s, size_t n) {
    if (n >= 16)
        std::memcpy(d, s, n);
    else if (n >= 8)
        MoveEnds<uint64_t>(d, s, n);
    else if (n >= 4)
        MoveEnds<uint32_t>(d, s, n);
    else if (n >= 2)
        MoveEnds<uint16_t>(d, s, n);
    else if (n == 1)
        *d = *s;
}
TARVEK2_PIXEL_LOOP inline void FillRun(uint8_t* d, uint8_t colour, size_t n) {
    if (n >= 16) {
        std::memset(d, colour, n);
        return;
    }
    uint8_t pattern[8];
    std::memset(pattern, colour, sizeof pattern);
    if (n >= 8) {
        std::memcpy(d, pattern, 8);
        std::memcpy(d + n - 8, pattern, 8);
    } else if (n >= 4) {
        std::memcpy(d, pattern, 4);
        std::memcpy(d + n - 4, pattern, 4);
    } else if (n >= 2) {
        std::memcpy(d, pattern, 2);
        std::memcpy(d + n - 2, pattern, 2);
    } else if (n == 1) {
        *d = colour;
    }
}
} // namespace

TARVEK2_PIXEL_LOOP int32_t DrawShapeFrameUnclipped(ShapeView* view, const uint8_t* header, int32_t x, int32_t y, int32_t rowLength) {
    FrameRect fr = ReadFrameRect(header);
    NoteWindowWritten(view, x, y, static_cast<int64_t>(x) + fr.right - fr.left,
                      static_cast<int64_t>(y) + fr.bottom - fr.top);
    const uint8_t* p = header + kShapeFrameHeaderSize;
    uint8_t* row = view->bitmap->pixels + static_cast<ptrdiff_t>(y) * rowLength + x;
    for (int32_t r = fr.top; r <= fr.bottom; ++r, row += rowLength) {
        uint8_t* d = row;
        for (uint8_t k; (k = *p++) != kShapeCodeEndRow;) {
            if (k == kShapeCodeSkip) {
                d += *p++;
            } else if (k & 1) {
                size_t n = k >> 1;
                CopyRun(d, p, n);
                p += n;
                d += n;
            } else {
                size_t n = k >> 1;
                FillRun(d, *p++, n);
                d += n;
            }
        }
    }
    return 0;
}

namespace {
// A frame's rows cut to the window, the frame's box placed at (x0, y0) to row y1 in bitmap coordinates; with the
// frame's row starts, the rows above the window are passed over without being read.
TARVEK2_PIXEL_LOOP void DrawShapeFrameClipped(ShapeView* view, const uint8_t* header, int64_t x0, int64_t y0, int64_t y1,
                                              const ClipWindow& c, int32_t rowLength, const uint8_t* rowStarts) {
    const uint8_t* p = header + kShapeFrameHeaderSize;
    int64_t first = y0;
    if (rowStarts && y0 < c.top) {
        first = c.top;
        p = header + GetU32LE(rowStarts + 4 * static_cast<size_t>(c.top - y0));
    }
    for (int64_t by = first; by <= y1 && by <= c.bottom; ++by) {
        bool drawn = by >= c.top;
        uint8_t* row = drawn ? view->bitmap->pixels + by * rowLength : nullptr;
        int64_t bx = x0;
        for (uint8_t k; (k = *p++) != kShapeCodeEndRow;) {
            int64_t n;
            const uint8_t* src = nullptr;
            uint8_t colour = 0;
            if (k == kShapeCodeSkip) {
                bx += *p++;
                continue;
            }
            n = k >> 1;
            if (k & 1) {
                src = p;
                p += n;
            } else {
                colour = *p++;
            }
            if (drawn) {
                int64_t from = std::max<int64_t>(bx, c.left), to = std::min<int64_t>(bx + n - 1, c.right);
                if (from <= to) {
                    if (src)
                        CopyRun(row + from, src + (from - bx), static_cast<size_t>(to - from + 1));
                    else
                        FillRun(row + from, colour, static_cast<size_t>(to - from + 1));
                }
            }
            bx += n;
        }
    }
}
} // namespace

int32_t DrawShapeFrame(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y) {
    return DrawShapeFrameIndexed(view, image, frame, x, y, nullptr);
}

int32_t DrawShapeFrameIndexed(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y,
                              const uint8_t* rowStarts) {
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    const uint8_t* header = FrameHeader(image, frame);
    FrameRect fr = ReadFrameRect(header);
    if (fr.right < fr.left || fr.bottom < fr.top) return -4;
    int64_t x0 = static_cast<int64_t>(x) + view->left + fr.left, y0 = static_cast<int64_t>(y) + view->top + fr.top;
    int64_t x1 = static_cast<int64_t>(x) + view->left + fr.right;
    int64_t y1 = static_cast<int64_t>(y) + view->top + fr.bottom;
    if (x1 < c.left || x0 > c.right || y1 < c.top || y0 > c.bottom) return -3;
    int32_t rowLength = static_cast<int32_t>(RowLength(view->bitmap));
    if (x0 >= c.left && x1 <= c.right && y0 >= c.top && y1 <= c.bottom)
        return DrawShapeFrameUnclipped(view, header, static_cast<int32_t>(x0), static_cast<int32_t>(y0), rowLength);
    NoteWindowWritten(view, std::max<int64_t>(x0, c.left), std::max<int64_t>(y0, c.top), std::min<int64_t>(x1, c.right),
                      std::min<int64_t>(y1, c.bottom));
    DrawShapeFrameClipped(view, header, x0, y0, y1, c, rowLength, rowStarts);
    return 0;
}

int32_t DrawShapeFrameScaled(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y, uint8_t* work,
                             size_t workSize, int32_t angle, int32_t xScale, int32_t yScale, uint32_t flags) {
    if (xScale == 65536 && yScale == 65536 && angle == 0) return DrawShapeFrame(view, image, frame, x, y);
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    NoteWindowWritten(view, c.left, c.top, c.right, c.bottom);
    const uint8_t* header = FrameHeader(image, frame);
    FrameRect fr = ReadFrameRect(header);
    if (fr.right < fr.left || fr.bottom < fr.top) return -4;
    int64_t w64 = static_cast<int64_t>(fr.right) - fr.left + 1, h64 = static_cast<int64_t>(fr.bottom) - fr.top + 1;
    if (!work || static_cast<uint64_t>(w64 * h64) > workSize) return -5; // the frame does not fit the buffer
    int32_t w = static_cast<int32_t>(w64), h = static_cast<int32_t>(h64);
    int32_t hx = -fr.left, hy = -fr.top;
    if (!(flags & kScaledBufferReady)) {
        std::memset(work, kTransparentColour, static_cast<size_t>(w) * static_cast<size_t>(h));
        ViewBitmap wb{work, w - 1, h - 1};
        ShapeView wv{&wb, 0, 0, w - 1, h - 1};
        DrawShapeFrame(&wv, image, frame, hx, hy);
    }

    // The box's corners, turned and scaled about the hot spot, placed with the hot spot on (x, y).
    struct Corner {
        int64_t x, y;
        int64_t u, v; // texture position in the work buffer
    };
    Corner k[4];
    const ShapePoint box[4] = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}};
    ShapePoint centre{hx, hy};
    for (int i = 0; i < 4; ++i) {
        ShapePoint t;
        RotateScalePoint(&box[i], &t, &centre, angle, xScale, yScale);
        k[i] = Corner{static_cast<int64_t>(t.x) - hx + x + view->left, static_cast<int64_t>(t.y) - hy + y + view->top,
                      box[i].x, box[i].y};
    }
    auto beyond = [&](auto test) { return test(k[0]) && test(k[1]) && test(k[2]) && test(k[3]); };
    if (beyond([&](const Corner& q) { return q.x < c.left; }) ||
        beyond([&](const Corner& q) { return q.x > c.right; }) ||
        beyond([&](const Corner& q) { return q.y < c.top; }) || beyond([&](const Corner& q) { return q.y > c.bottom; }))
        return 0;
    if (k[0].y == k[1].y && k[1].y == k[2].y && k[2].y == k[3].y) return 0;

    // Scan conversion: the top corner (of equal ones the last), left edge backward, right edge forward.
    int top = 0;
    int64_t maxY = k[0].y;
    for (int i = 1; i < 4; ++i) {
        if (k[i].y <= k[top].y) top = i;
        maxY = std::max(maxY, k[i].y);
    }
    struct Edge {
        int at, dir;     // corner the edge starts from, walking direction
        int64_t endY;    // row of its far corner
        int64_t x, u, v; // 16.16, current row
        int64_t dx, du, dv;
    };
    auto startEdge = [&](Edge& e, int from, int dir, int64_t row) -> bool {
        // Skips edges of zero height; false when the walk has come round without finding one.
        for (int steps = 0; steps < 4; ++steps) {
            int to = (from + dir + 4) % 4;
            int64_t dy = k[to].y - k[from].y;
            if (dy > 0) {
                e.at = from;
                e.dir = dir;
                e.endY = k[to].y;
                e.dx = ((k[to].x - k[from].x) << 16) / dy;
                e.du = ((k[to].u - k[from].u) << 16) / dy;
                e.dv = ((k[to].v - k[from].v) << 16) / dy;
                e.x = (k[from].x << 16) + 32768;
                e.u = (k[from].u << 16) + 32768;
                e.v = (k[from].v << 16) + 32768;
                int64_t skip = row - k[from].y;
                if (skip > 0) {
                    e.x += e.dx * skip;
                    e.u += e.du * skip;
                    e.v += e.dv * skip;
                }
                return true;
            }
            if (dy < 0) return false;
            from = to;
        }
        return false;
    };
    Edge le{}, re{};
    int64_t row = k[top].y;
    if (!startEdge(le, top, -1, row) || !startEdge(re, top, +1, row)) return 0;
    int64_t last = std::min<int64_t>(maxY, c.bottom);
    for (; row <= last; ++row) {
        if (row >= le.endY && row < maxY && !startEdge(le, (le.at + le.dir + 4) % 4, -1, row)) break;
        if (row >= re.endY && row < maxY && !startEdge(re, (re.at + re.dir + 4) % 4, +1, row)) break;
        if (row >= c.top) {
            int64_t xl = le.x >> 16, xr = re.x >> 16;
            int64_t ul = le.u, vl = le.v, ur = re.u, vr = re.v;
            if (xl > xr) {
                std::swap(xl, xr);
                std::swap(ul, ur);
                std::swap(vl, vr);
            }
            if (xr >= c.left && xl <= c.right) {
                int64_t span = xr - xl;
                int64_t du = span ? (ur - ul) / span : 0, dv = span ? (vr - vl) / span : 0;
                int64_t u = ul, v = vl, px = xl;
                if (px < c.left) {
                    u += du * (c.left - px);
                    v += dv * (c.left - px);
                    px = c.left;
                }
                int64_t end = std::min<int64_t>(xr, c.right);
                uint8_t* out = view->bitmap->pixels + row * static_cast<int64_t>(RowLength(view->bitmap));
                for (; px <= end; ++px, u += du, v += dv) {
                    int64_t tu = std::clamp<int64_t>(u >> 16, 0, w - 1), tv = std::clamp<int64_t>(v >> 16, 0, h - 1);
                    uint8_t pix = work[tv * w + tu];
                    if (pix != kTransparentColour) out[px] = pix;
                }
            }
        }
        le.x += le.dx;
        le.u += le.du;
        le.v += le.dv;
        re.x += re.dx;
        re.u += re.du;
        re.v += re.dv;
    }
    return 0;
}

// ---- Fills and copies ----

int32_t FillView(ShapeView* view, uint8_t colour) {
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    NoteWindowWritten(view, c.left, c.top, c.right, c.bottom);
    for (int32_t y = c.top; y <= c.bottom; ++y)
        std::memset(PixelAt(view->bitmap, c.left, y), colour, static_cast<size_t>(c.right - c.left + 1));
    return 0;
}

int32_t FillBox(ShapeView* view, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour) {
    ClipWindow c;
    if (int32_t r = GetClipWindow(view, &c)) return r;
    int64_t l = std::max<int64_t>(static_cast<int64_t>(left) + view->left, c.left);
    int64_t t = std::max<int64_t>(static_cast<int64_t>(top) + view->top, c.top);
    int64_t r = std::min<int64_t>(static_cast<int64_t>(right) + view->left, c.right);
    int64_t b = std::min<int64_t>(static_cast<int64_t>(bottom) + view->top, c.bottom);
    if (l > r || t > b) return -3;
    NoteWindowWritten(view, l, t, r, b);
    for (int64_t y = t; y <= b; ++y)
        std::memset(PixelAt(view->bitmap, static_cast<int32_t>(l), static_cast<int32_t>(y)), colour,
                    static_cast<size_t>(r - l + 1));
    return 0;
}

int32_t CopyView(const ShapeView* source, int32_t sourceX, int32_t sourceY, ShapeView* dest, int32_t destX,
                 int32_t destY, int32_t value) {
    ClipWindow sc, dc;
    if (int32_t r = GetClipWindow(source, &sc)) return r;
    if (int32_t r = GetClipWindow(dest, &dc)) return r;
    // Work in source view coordinates; the destination point lines up with the source point.
    int64_t ox = static_cast<int64_t>(sourceX) - destX, oy = static_cast<int64_t>(sourceY) - destY;
    int64_t l = std::max<int64_t>(sc.left - source->left, dc.left - dest->left + ox);
    int64_t t = std::max<int64_t>(sc.top - source->top, dc.top - dest->top + oy);
    int64_t r = std::min<int64_t>(sc.right - source->left, dc.right - dest->left + ox);
    int64_t b = std::min<int64_t>(sc.bottom - source->top, dc.bottom - dest->top + oy);
    if (l > r || t > b) return -3;
    size_t width = static_cast<size_t>(r - l + 1);
    int64_t rows = b - t + 1;
    int32_t sx = static_cast<int32_t>(l + source->left), sy = static_cast<int32_t>(t + source->top);
    int32_t dx = static_cast<int32_t>(l - ox + dest->left), dy = static_cast<int32_t>(t - oy + dest->top);
    NoteWindowWritten(dest, dx, dy, dx + static_cast<int64_t>(width) - 1, dy + rows - 1);
    if (value >= 0 && value <= 255) {
        for (int64_t i = 0; i < rows; ++i)
            std::memset(PixelAt(dest->bitmap, dx, dy + static_cast<int32_t>(i)), value, width);
        return 0;
    }
    // Rows go in the order that reads each source row before it is overwritten, judged in bitmap
    // coordinates; memmove keeps each row right whichever way the columns overlap.
    bool bottomUp = reinterpret_cast<uintptr_t>(PixelAt(dest->bitmap, dx, dy)) >
                    reinterpret_cast<uintptr_t>(PixelAt(source->bitmap, sx, sy));
    for (int64_t i = 0; i < rows; ++i) {
        int32_t row = static_cast<int32_t>(bottomUp ? rows - 1 - i : i);
        std::memmove(PixelAt(dest->bitmap, dx, dy + row), PixelAt(source->bitmap, sx, sy + row), width);
    }
    return 0;
}

// ---- Frame queries ----

int32_t GetShapeFrameCount(const uint8_t* image) {
    return image ? GetI32LE(image + kShapeFrameCountOffset) : 0;
}

uint32_t GetShapeFrameExtent(const uint8_t* image, int32_t frame) {
    return GetU32LE(FrameHeader(image, frame));
}

int32_t GetShapeFrameBoxSize(const uint8_t* image, int32_t frame) {
    FrameRect fr = ReadFrameRect(FrameHeader(image, frame));
    uint32_t w = static_cast<uint32_t>(fr.right - fr.left + 1), h = static_cast<uint32_t>(fr.bottom - fr.top + 1);
    return static_cast<int32_t>((w << 16) | (h & 0xFFFF));
}

int32_t GetShapeFrameOrigin(const uint8_t* image, int32_t frame) {
    FrameRect fr = ReadFrameRect(FrameHeader(image, frame));
    return static_cast<int32_t>((static_cast<uint32_t>(fr.left) << 16) | (static_cast<uint32_t>(fr.top) & 0xFFFF));
}

bool GetShapeFrameRect(const uint8_t* image, int32_t frame, int32_t* left, int32_t* top, int32_t* right,
                       int32_t* bottom) {
    if (!image || frame < 0 || frame >= GetShapeFrameCount(image)) return false;
    FrameRect fr = ReadFrameRect(FrameHeader(image, frame));
    if (left) *left = fr.left;
    if (top) *top = fr.top;
    if (right) *right = fr.right;
    if (bottom) *bottom = fr.bottom;
    return true;
}

// ---- Turning and scaling ----

void CosSinTenths(int32_t angle, int32_t* cosine, int32_t* sine) {
    int32_t a = angle % 3600;
    if (a < 0) a += 3600;
    const int32_t* t = gCosineTable;
    int32_t c, s;
    if (a <= 900) {
        c = t[a];
        s = t[900 - a];
    } else if (a <= 1800) {
        c = -t[1800 - a];
        s = t[a - 900];
    } else if (a <= 2700) {
        c = -t[a - 1800];
        s = -t[2700 - a];
    } else {
        c = t[3600 - a];
        s = -t[a - 2700];
    }
    if (cosine) *cosine = c;
    if (sine) *sine = s;
}

void RotateScalePoint(const ShapePoint* point, ShapePoint* out, const ShapePoint* centre, int32_t angle, int32_t xScale,
                      int32_t yScale) {
    int32_t c, s;
    CosSinTenths(angle, &c, &s);
    int64_t dx = static_cast<int64_t>(point->x) - centre->x, dy = static_cast<int64_t>(point->y) - centre->y;
    // Arithmetic shifts of negative values round toward minus infinity (C++20).
    int64_t sx = (dx * xScale) >> 16, sy = (dy * yScale) >> 16;
    auto mul = [](int64_t n, int64_t f) { return (n * f + 32768) >> 16; };
    out->x = static_cast<int32_t>(mul(sx, c) - mul(sy, s) + centre->x);
    out->y = static_cast<int32_t>(mul(sy, c) + mul(sx, s) + centre->y);
}
