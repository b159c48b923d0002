// Canvases and the drawing the generated art is made of.
#include "Art.h"

#include "screens/MapDraw.h"

#include <algorithm>
#include <cmath>

// Paints indexed-colour shapes, textures and text into a canvas's row-major pixel array, one byte
// per pixel. The primitives build on each other: straight lines and frames go through FillRect,
// circles through FillEllipse, thick lines through FillPolygon. Drawing is clipped to the canvas,
// either by trimming the loops or by writing through Set, so coordinates may lie partly or wholly
// outside. Text reads the shared glyph table, which has to be filled before anything is measured
// or drawn. A negative canvas size becomes zero and gives an empty canvas.
Canvas::Canvas(int width, int height, uint8_t fill)
    : w(std::max(width, 0)), h(std::max(height, 0)), px(static_cast<size_t>(w) * h, fill) {}

ShapeFrameImage ToFrame(const Canvas& c) {
    ShapeFrameImage f;
    f.width = c.w;
    f.height = c.h;
    f.pixels = c.px;
    return f;
}

ShapeFrameImage EmptyFrame() { return ShapeFrameImage{}; }

// Clipping both ends first is what permits the unchecked writes into px. A rectangle outside the
// canvas, or with its ends swapped, leaves an empty range and paints nothing; columns -3 to 2
// become 0 to 2.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, c.w - 1);
    y1 = std::min(y1, c.h - 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) c.px[static_cast<size_t>(y) * c.w + x] = colour;
}

// The ends are sorted because FillRect paints nothing when they come reversed.
void HLine(Canvas& c, int x0, int x1, int y, uint8_t colour) { FillRect(c, std::min(x0, x1), y, std::max(x0, x1), y, colour); }
void VLine(Canvas& c, int x, int y0, int y1, uint8_t colour) { FillRect(c, x, std::min(y0, y1), x, std::max(y0, y1), colour); }

void FrameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    HLine(c, x0, x1, y0, colour);
    HLine(c, x0, x1, y1, colour);
    VLine(c, x0, y0, y1, colour);
    VLine(c, x1, y0, y1, colour);
}

void Bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark, int thickness) {
    for (int t = 0; t < thickness; ++t) {
        HLine(c, x0 + t, x1 - t, y0 + t, light);
        VLine(c, x0 + t, y0 + t, y1 - t, light);
        HLine(c, x0 + t, x1 - t, y1 - t, dark);
        VLine(c, x1 - t, y0 + t, y1 - t, dark);
        // The two corners where a light edge meets a dark one are set last, three levels towards
        // the other side, so that neither edge runs through. Each further ring lies one pixel
        // inside the one before.
        c.Set(x1 - t, y0 + t, Lighter(light, -3));
        c.Set(x0 + t, y1 - t, Lighter(dark, 3));
    }
}

// Integer line stepping with both ends included: err tracks the distance from the ideal line, and
// one pass may step in x, in y or in both. From (0,0) to (4,2) it sets (0,0), (1,1), (2,1), (3,2)
// and (4,2).
void Line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour) {
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        c.Set(x0, y0, colour);
        if (x0 == x1 && y0 == y1) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

void ThickLine(Canvas& c, float x0, float y0, float x1, float y1, float width, uint8_t colour) {
    float dx = x1 - x0, dy = y1 - y0;
    float len = std::sqrt(dx * dx + dy * dy);
    // A line with no length has no direction, and the division by len below would fail, so it
    // becomes a dot of the same width.
    if (len < 0.001f) {
        FillCircle(c, x0, y0, width / 2, colour);
        return;
    }
    // The normal of the line, half the width long; adding and subtracting it at both ends gives
    // the four corners of the polygon.
    float nx = -dy / len * width / 2, ny = dx / len * width / 2;
    FillPolygon(c, {{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, colour);
}

void FillCircle(Canvas& c, float cx, float cy, float r, uint8_t colour) { FillEllipse(c, cx, cy, r, r, colour); }

void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, uint8_t colour) {
    if (rx <= 0 || ry <= 0) return;
    int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
    int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            // Distances are measured from pixel centres, hence the half. A circle of radius 1
            // around (1,1) therefore fills the 2 by 2 block from (0,0) to (1,1).
            float u = (x + 0.5f - cx) / rx, v = (y + 0.5f - cy) / ry;
            if (u * u + v * v <= 1.0f) c.Set(x, y, colour);
        }
}

void Ring(Canvas& c, float cx, float cy, float r, float width, uint8_t colour) {
    int y0 = static_cast<int>(std::floor(cy - r - 1)), y1 = static_cast<int>(std::ceil(cy + r + 1));
    int x0 = static_cast<int>(std::floor(cx - r - 1)), x1 = static_cast<int>(std::ceil(cx + r + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            // The band grows inwards from r and leaves out its inner limit, so a second ring of
            // radius r - width fits inside without overlap. A width greater than r fills the whole
            // disc.
            if (d <= r && d > r - width) c.Set(x, y, colour);
        }
}

// Even-odd scanline fill: each row is cut at its centre, the crossings with the edges are sorted,
// and the spans between successive pairs are painted. The outline closes itself from the last
// point to the first.
void FillPolygon(Canvas& c, const ArtPoints& points, uint8_t colour) {
    if (points.size() < 3) return;
    float minY = points[0].second, maxY = points[0].second;
    for (const auto& p : points) {
        minY = std::min(minY, p.second);
        maxY = std::max(maxY, p.second);
    }
    std::vector<float> xs;
    for (int y = static_cast<int>(std::floor(minY)); y <= static_cast<int>(std::ceil(maxY)); ++y) {
        float sy = y + 0.5f;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            auto a = points[i], b = points[(i + 1) % points.size()];
            // One end of the edge counts and the other does not, so a vertex shared by two edges
            // is not counted twice where the outline passes through it. Horizontal edges never
            // match, which also keeps the division below from dividing by zero.
            if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
                xs.push_back(a.first + (sy - a.second) * (b.first - a.first) / (b.second - a.second));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // Takes the pixels whose centres lie between the crossings: 2.0 and 5.0 give pixels 2
            // to 4.
            int xa = static_cast<int>(std::ceil(xs[i] - 0.5f)), xb = static_cast<int>(std::floor(xs[i + 1] - 0.5f));
            for (int x = xa; x <= xb; ++x) c.Set(x, y, colour);
        }
    }
}

namespace {

// Depends on nothing but position and seed, with unsigned arithmetic that wraps by definition, so
// a repeated call gives the same value.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t seed) {
    uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Dither thresholds, each of 0 to 15 once, arranged so that neighbouring cells differ widely.
const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

}  // namespace

void Texture(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int level, int spread, uint32_t seed) {
    for (int y = std::max(y0, 0); y <= std::min(y1, c.h - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, c.w - 1); ++x) {
            uint32_t h = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
            int d = 0;
            if (spread > 0) {
                // Mostly the base level, now and then one step off, rarely two.
                uint32_t r = h % 100;
                // One step down and one step up take 18 in 100 pixels each; two steps take 3 in
                // 100 each, and only with a spread above 1. Larger spreads change nothing further.
                if (r < 18) d = -1;
                else if (r < 36) d = 1;
                else if (r < 39 && spread > 1) d = -2;
                else if (r < 42 && spread > 1) d = 2;
            }
            c.px[static_cast<size_t>(y) * c.w + x] = Col(ramp, level + d);
        }
}

void Gradient(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int a, int b) {
    // At least 1, so a single row does not divide by zero and simply takes level a.
    int h = std::max(y1 - y0, 1);
    for (int y = std::max(y0, 0); y <= std::min(y1, c.h - 1); ++y) {
        // Measured from the unclipped y0, so cutting off the top of the rectangle does not move
        // the gradient.
        float t = static_cast<float>(y - y0) / h;
        float lv = a + (b - a) * t;
        for (int x = std::max(x0, 0); x <= std::min(x1, c.w - 1); ++x) {
            int base = static_cast<int>(std::floor(lv));
            float frac = lv - base;
            // The fraction decides how many cells of each 4 by 4 block take the next level: at
            // 12.5, 8 exceeds the thresholds 0 to 7 plus a half, so half the pixels become 13. A
            // whole level is never dithered.
            int level = base + (frac * 16 > kBayer[y & 3][x & 3] + 0.5f ? 1 : 0);
            c.px[static_cast<size_t>(y) * c.w + x] = Col(ramp, level);
        }
    }
}

void Shift(Canvas& c, int x0, int y0, int x1, int y1, int d) {
    for (int y = std::max(y0, 0); y <= std::min(y1, c.h - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, c.w - 1); ++x) {
            uint8_t& p = c.px[static_cast<size_t>(y) * c.w + x];
            // Levels stop at 0 and 15, so shifting up and back down can lose detail: 15 raised by
            // 2 stays 15, then drops to 13.
            p = Lighter(p, d);
        }
}

void Blit(Canvas& dst, const Canvas& src, int x, int y) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i) {
            uint8_t p = src.px[static_cast<size_t>(j) * src.w + i];
            if (p != kClear) dst.Set(x + i, y + j, p);
        }
}

// Parts of the rectangle beyond the source come out as kClear, because Get answers that outside
// the canvas.
Canvas Crop(const Canvas& src, int x0, int y0, int x1, int y1) {
    Canvas out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) out.px[static_cast<size_t>(y) * out.w + x] = src.Get(x0 + x, y0 + y);
    return out;
}

Canvas FlipH(const Canvas& src) {
    Canvas out(src.w, src.h);
    for (int y = 0; y < src.h; ++y)
        for (int x = 0; x < src.w; ++x) out.px[static_cast<size_t>(y) * src.w + x] = src.Get(src.w - 1 - x, y);
    return out;
}

void Outline(Canvas& c, uint8_t colour) {
    // Neighbours are tested on an untouched copy; reading the canvas itself would let fresh
    // outline pixels count as opaque and spread the colour across the row. Diagonal neighbours do
    // not count, and art touching the canvas edge gets no outline there.
    Canvas copy = c;
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x) {
            if (copy.Get(x, y) != kClear) continue;
            bool near = copy.Get(x - 1, y) != kClear || copy.Get(x + 1, y) != kClear || copy.Get(x, y - 1) != kClear ||
                        copy.Get(x, y + 1) != kClear;
            if (near) c.Set(x, y, colour);
        }
}

void Silhouette(Canvas& dst, const Canvas& src, int x, int y, uint8_t colour) {
    for (int j = 0; j < src.h; ++j)
        for (int i = 0; i < src.w; ++i)
            if (src.px[static_cast<size_t>(j) * src.w + i] != kClear) dst.Set(x + i, y + j, colour);
}

// ---- Text ----

std::vector<ArtGlyph> gArtGlyphs;

int TextWidth(const std::string& text) {
    int w = 0;
    // Bytes are read unsigned so that characters above 127 index the table correctly. Characters
    // beyond the table add no width, matching the drawing loops, which skip them without
    // advancing.
    for (unsigned char ch : text)
        if (ch < gArtGlyphs.size()) w += gArtGlyphs[ch].width;
    return w;
}

void DrawText(Canvas& c, int x, int y, const std::string& text, uint8_t colour) {
    for (unsigned char ch : text) {
        if (ch >= gArtGlyphs.size()) continue;
        const ArtGlyph& g = gArtGlyphs[ch];
        for (int j = 0; j < kArtGlyphHeight; ++j)
            for (int i = 0; i < g.width; ++i)
                if (g.ink[static_cast<size_t>(j) * g.width + i]) c.Set(x + i, y + j, colour);
        x += g.width;
    }
}

void DrawTextShadow(Canvas& c, int x, int y, const std::string& text, uint8_t colour, uint8_t shadow) {
    // The shadow goes first so that the text covers it where they overlap.
    DrawText(c, x + 1, y + 1, text, shadow);
    DrawText(c, x, y, text, colour);
}

void DrawTextCentred(Canvas& c, int cx, int y, const std::string& text, uint8_t colour, uint8_t shadow) {
    int x = cx - TextWidth(text) / 2;
    // A shadow of kClear means none; DrawText would otherwise write that value over the
    // background.
    if (shadow != kClear) DrawText(c, x + 1, y + 1, text, shadow);
    DrawText(c, x, y, text, colour);
}

int BigTextWidth(const std::string& text) { return 2 * TextWidth(text); }

void DrawBigText(Canvas& c, int x, int y, const std::string& text, uint8_t colour) {
    for (unsigned char ch : text) {
        if (ch >= gArtGlyphs.size()) continue;
        const ArtGlyph& g = gArtGlyphs[ch];
        // Answers false outside the glyph, so smoothing never takes ink from the next letter.
        auto ink = [&](int i, int j) {
            return i >= 0 && j >= 0 && i < g.width && j < kArtGlyphHeight && g.ink[static_cast<size_t>(j) * g.width + i];
        };
        // Each glyph pixel becomes four; the diagonal smoothing of the classic pixel doubler rounds the steps.
        for (int j = 0; j < kArtGlyphHeight; ++j)
            for (int i = 0; i < g.width; ++i) {
                bool p = ink(i, j), a = ink(i, j - 1), b = ink(i + 1, j), cc = ink(i - 1, j), d = ink(i, j + 1);
                bool e0 = p, e1 = p, e2 = p, e3 = p;
                if (!p) {
                    // An empty pixel gains a quarter only where the two sides meeting at that
                    // corner are inked and the other two are not. Ink to the right and below, with
                    // none to the left or above, fills the lower right quarter.
                    e0 = cc && a && !d && !b;
                    e1 = a && b && !cc && !d;
                    e2 = cc && d && !a && !b;
                    e3 = d && b && !a && !cc;
                }
                if (e0) c.Set(x + 2 * i, y + 2 * j, colour);
                if (e1) c.Set(x + 2 * i + 1, y + 2 * j, colour);
                if (e2) c.Set(x + 2 * i, y + 2 * j + 1, colour);
                if (e3) c.Set(x + 2 * i + 1, y + 2 * j + 1, colour);
            }
        x += 2 * g.width;
    }
}

void DrawBigTextCentred(Canvas& c, int cx, int y, const std::string& text, uint8_t colour, uint8_t shadow) {
    int x = cx - BigTextWidth(text) / 2;
    // The shadow is offset by one canvas pixel, not by one doubled glyph pixel.
    if (shadow != kClear) DrawBigText(c, x + 1, y + 1, text, shadow);
    DrawBigText(c, x, y, text, colour);
}

uint8_t KeptDarkWhenShaded(uint8_t c) {
    if (c == kClear) return c;
    int level = LevelOf(c);
    // Levels 1 to kShadeSteps fall to 0 within their own ramp; level 0 and the levels above pass
    // unchanged, so applying this twice does no harm.
    return level >= 1 && level <= kShadeSteps ? Col(RampOf(c), 0) : c;
}

void KeepDarkWhenShaded(std::vector<ShapeFrameImage>& frames) {
    for (ShapeFrameImage& f : frames)
        for (uint8_t& c : f.pixels)
            c = KeptDarkWhenShaded(c);
}
