// The map pictures: each map's terrain painted procedurally per hex into pieces of at most 640 x 480, written
// as the shape files "mapNCR.shp" of the map folder, and the demolished-bridge frames of the map's bridge sites.
#include "Art.h"
#include "Mkdata.h"

#include "engine/Prim.h"
#include "rules/Hex.h"
#include "rules/Scenario.h"
#include "screens/MapDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Palette ramps (tools/mkdata/Palette.cpp): 16 shades each, dark to light.
constexpr int kGrey = 0, kGrass = 1, kForest = 2, kSand = 3, kEarth = 4, kRock = 5, kWater = 6, kRed = 8;
// The one palette index that shape frames leave unpainted; BridgeFrame fills its canvas with it so
// that the map shows through around the broken deck.
constexpr uint8_t kClearPixel = kTransparentColour;

// Turns a ramp and a shade into a palette index, ramp * 16 + shade: water (6) at shade 9 is 105.
// Clamping the shade keeps noisy shades inside their own ramp, so 17 becomes 15 instead of running
// into the next ramp. Index 255 is never returned; ramp 15 at shade 15 gives 254.
uint8_t Colour(int ramp, int shade) {
    shade = std::clamp(shade, 0, 15);
    int c = ramp * 16 + shade;
    return static_cast<uint8_t>(c == 255 ? 254 : c);
}

// Mixes up to three numbers into 32 well-spread bits. It keeps no state and relies on unsigned
// wrap-around, so the same map is painted the same way on every run; changing a constant changes
// every picture.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c = 0) {
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

// A small value noise, -1..1, smooth over about `scale` pixels.
double Noise(int x, int y, int scale, uint32_t seed) {
    // The lattice cell and the position inside it. Both x and y must be 0 or more: division
    // truncates towards zero, so negative coordinates would give negative fractions.
    int gx = x / scale, gy = y / scale;
    double fx = static_cast<double>(x % scale) / scale, fy = static_cast<double>(y % scale) / scale;
    // The value at a lattice corner: the low 16 bits of the hash, 0..65535, mapped to -1..1.
    auto v = [&](int i, int j) { return (Hash(static_cast<uint32_t>(gx + i), static_cast<uint32_t>(gy + j), seed) & 0xFFFF) / 32767.5 - 1.0; };
    // Smoothstep weights have zero slope at both ends, so no crease shows where two cells meet. A
    // fraction of 0.25 becomes 0.0625 * 2.5 = 0.156.
    double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    double a = v(0, 0) + (v(1, 0) - v(0, 0)) * sx, b = v(0, 1) + (v(1, 1) - v(0, 1)) * sx;
    return a + (b - a) * sy;
}

// A canvas of palette indices, row by row. px must be sized to w * h before use. Set drops pixels
// outside the canvas, so the brushes below may run over the edge without checks of their own; Get
// has no such check and needs coordinates inside.
struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
    uint8_t Get(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};

// Tests each pixel of the bounding box against the radius. The extra 1 on the far side makes up
// for the cast cutting off the fraction.
void FillCircle(Picture& p, double cx, double cy, double r, uint8_t c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r) + 1; ++y)
        for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r) + 1; ++x)
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) p.Set(x, y, c);
}

// Both corners are included: x0 = 2, x1 = 13 fills 12 columns.
void FillRect(Picture& p, int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) p.Set(x, y, c);
}

// A line drawn with a round brush.
void Stroke(Picture& p, double x0, double y0, double x1, double y1, double r, uint8_t c) {
    double len = std::hypot(x1 - x0, y1 - y0);
    // Circles sit about half a pixel apart so the line has no gaps: a length of 10 takes 20 steps
    // and 21 circles. At least one step is needed, or a line of no length would divide by zero
    // below.
    int steps = std::max(1, static_cast<int>(len * 2));
    for (int i = 0; i <= steps; ++i) {
        double t = static_cast<double>(i) / steps;
        FillCircle(p, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, c);
    }
}

void FillTriangle(Picture& p, double ax, double ay, double bx, double by, double cx, double cy, uint8_t c) {
    int x0 = static_cast<int>(std::min({ax, bx, cx})), x1 = static_cast<int>(std::max({ax, bx, cx})) + 1;
    int y0 = static_cast<int>(std::min({ay, by, cy})), y1 = static_cast<int>(std::max({ay, by, cy})) + 1;
    // The cross product's sign tells on which side of an edge the point lies, and 0 means on it.
    auto edge = [](double x0, double y0, double x1, double y1, double x, double y) {
        return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0);
    };
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double e0 = edge(ax, ay, bx, by, x, y), e1 = edge(bx, by, cx, cy, x, y), e2 = edge(cx, cy, ax, ay, x, y);
            // A pixel is inside when it lies on the same side of all three edges. Both signs are
            // accepted, so callers may give the corners in either turning direction.
            if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0)) p.Set(x, y, c);
        }
    }
}

bool IsWaterCourse(uint16_t t) { return t == kTerrainRiver || t == kTerrainStream || t == kTerrainRiverFord; }
// A road over a ford or a stream is a bridge; a river itself cannot be crossed.
bool IsBridgeable(uint16_t t) { return t == kTerrainStream || t == kTerrainRiverFord; }

// The base colour of a terrain at a pixel.
uint8_t Ground(uint16_t t, int x, int y) {
    // The two noises add up to at most 1.7 either way, so s lies in -2..2 and the ground varies by
    // two shades around its base. Sand, for example, runs from 9 to 13.
    double n = Noise(x, y, 9, 1) * 1.2 + Noise(x, y, 3, 2) * 0.5;
    int s = static_cast<int>(std::lround(n));
    switch (t) {
    case kTerrainForest: return Colour(kForest, 6 + s);
    case kTerrainHill: return Colour(kEarth, 9 + s);
    case kTerrainMountain: return Colour(kRock, 8 + s);
    case kTerrainSand: return Colour(kSand, 11 + s);
    case kTerrainSwamp: return Colour(kGrass, 6 + s);
    case kTerrainOcean: return Colour(kWater, 6 + static_cast<int>(std::lround(Noise(x, y, 14, 3))));
    case kTerrainRough: return Colour(kEarth, 10 + s);
    case kTerrainEscarpment: return Colour(kEarth, 8 + s);
    // Towns stand on grass; their buildings come later from PaintDetails. Water courses likewise
    // fall to the grass of the default case and get their water from PaintWater.
    case kTerrainCity:
    case kTerrainPort: return Colour(kGrass, 8 + s);
    default: return Colour(kGrass, 9 + s);
    }
}

// The midpoint of the side of hex (x, y) that faces direction d, in map pixels.
void SideMidpoint(int x, int y, int d, double& mx, double& my) {
    int32_t cx, cy;
    HexToPixel(x, y, cx, cy);
    // Neighbours off the map still have a centre: work it out without the map's bounds.
    int dx = (d >= 1 && d <= 3) ? 1 : (d >= 5 ? -1 : 0);
    int nx = x + dx;
    // The parity that counts is that of the column stepped into, since odd columns sit half a hex
    // lower. From (4,3) north-east is (5,2) and south-east (5,3); from (5,3) they are (6,3) and
    // (6,4). The bit test also holds for column -1.
    bool odd = (nx & 1) != 0;
    int dy = 0;
    if (d == kDirNorth) dy = -1;
    else if (d == kDirSouth) dy = 1;
    else if (d == kDirNorthEast || d == kDirNorthWest) dy = odd ? -1 : 0;
    else if (d == kDirSouthEast || d == kDirSouthWest) dy = odd ? 0 : 1;
    int ny = y + dy;
    int32_t ncx, ncy;
    HexToPixel(nx, ny, ncx, ncy);
    // The side lies halfway between the two centres. Both hexes work out the same point, which is
    // what makes roads and rivers drawn hex by hex meet at the border.
    mx = (cx + ncx) / 2.0;
    my = (cy + ncy) / 2.0;
}

// The neighbour of a hex in direction d, or false when there is none on this map. nx and ny may be
// used to index the map only after a true result; a failed step leaves them unset.
bool Neighbour(const GameMap& m, int x, int y, int d, int& nx, int& ny) {
    int16_t sx = static_cast<int16_t>(x), sy = static_cast<int16_t>(y);
    if (!StepToNeighbourHex(static_cast<uint8_t>(d), sx, sy)) return false;
    nx = sx;
    ny = sy;
    return nx < m.width && ny < m.height;
}

void PaintDetails(Picture& p, const GameMap& m, int x, int y) {
    uint16_t t = m.hexes[y][x].terrain;
    int32_t cx, cy;
    HexToPixel(x, y, cx, cy);
    // Seeding from the hex's coordinates gives each hex its own scatter, independent of the order
    // in which hexes are painted.
    uint32_t seed = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 77);
    // Draws a number from lo to hi, both included, and moves the seed on. Adding or removing a
    // draw therefore changes everything drawn after it in the same hex.
    auto rnd = [&seed](int lo, int hi) {
        seed = Hash(seed, 12345);
        return lo + static_cast<int>(seed % static_cast<uint32_t>(hi - lo + 1));
    };
    switch (t) {
    case kTerrainForest:
        // Each tree is a shadow to the lower right, a crown and a highlight to the upper left, so
        // the light falls from the upper left. Later trees overlap earlier ones.
        for (int i = 0; i < 11; ++i) {
            double tx = cx + rnd(-19, 19), ty = cy + rnd(-17, 17), r = rnd(5, 7);
            FillCircle(p, tx + 1.5, ty + 1.5, r, Colour(kForest, 3));
            FillCircle(p, tx, ty, r, Colour(kForest, 8));
            FillCircle(p, tx - r / 3, ty - r / 3, r / 2.5, Colour(kForest, 11));
        }
        break;
    case kTerrainBocage:
        for (int i = -2; i <= 2; ++i) Stroke(p, cx - 26, cy + i * 10, cx + 26, cy + i * 10 + rnd(-3, 3), 1.5, Colour(kForest, 4));
        for (int i = 0; i < 5; ++i) FillCircle(p, cx + rnd(-20, 20), cy + rnd(-18, 18), 3, Colour(kForest, 7));
        break;
    case kTerrainHill:
        // Three stacked discs with r = 20, 13 and 6 give the height. Their shades rise from 9
        // through 10 to 11, each over a darker disc shifted by 2 pixels; the largest must come
        // first or it would hide the others.
        for (int r = 20; r >= 6; r -= 7) {
            FillCircle(p, cx + 2, cy + 2, r, Colour(kEarth, 6 + (20 - r) / 5));
            FillCircle(p, cx, cy, r - 2, Colour(kEarth, 9 + (20 - r) / 5));
        }
        break;
    case kTerrainMountain:
        for (int i = 0; i < 3; ++i) {
            double px = cx + rnd(-14, 14), base = cy + rnd(4, 16), top = base - rnd(18, 26), half = rnd(10, 15);
            // A light left face and a dark right face share the line from the peak to the base.
            FillTriangle(p, px - half, base, px, top, px, base, Colour(kRock, 12));
            FillTriangle(p, px, top, px + half, base, px, base, Colour(kRock, 5));
            // The cap covers the top third and keeps the slope of the sides: with a height of 24
            // and a half width of 12 it reaches 8 pixels down and 4 to each side.
            FillTriangle(p, px - half / 3, top + (base - top) / 3, px, top, px + half / 3, top + (base - top) / 3,
                         Colour(kGrey, 15));
        }
        break;
    case kTerrainSand:
        for (int i = -2; i <= 2; ++i) Stroke(p, cx - 20, cy + i * 9, cx + 20, cy + i * 9 - 4, 1, Colour(kSand, 9));
        break;
    case kTerrainSwamp:
        for (int i = 0; i < 6; ++i) {
            double px = cx + rnd(-18, 18), py = cy + rnd(-16, 16);
            FillCircle(p, px, py, rnd(3, 6), Colour(kWater, 9));
            Stroke(p, px + 6, py, px + 7, py - 7, 0.6, Colour(kForest, 3));
        }
        break;
    case kTerrainOcean:
        for (int i = 0; i < 4; ++i) {
            double px = cx + rnd(-20, 20), py = cy + rnd(-18, 18);
            Stroke(p, px - 4, py, px, py - 2, 0.6, Colour(kWater, 10));
            Stroke(p, px, py - 2, px + 4, py, 0.6, Colour(kWater, 10));
        }
        break;
    case kTerrainRough:
        for (int i = 0; i < 9; ++i) {
            double px = cx + rnd(-20, 20), py = cy + rnd(-18, 18);
            FillCircle(p, px + 1, py + 1, 2.5, Colour(kRock, 4));
            FillCircle(p, px, py, 2.5, Colour(kRock, 9));
        }
        break;
    case kTerrainEscarpment:
        // The square term bends the row of ticks: they start at cy - 4 in the middle and about 6.7
        // pixels lower at i = 20 or -20.
        for (int i = -20; i <= 20; i += 4) Stroke(p, cx + i, cy - 4 + (i * i) / 60.0, cx + i + 2, cy + 6 + (i * i) / 60.0, 1, Colour(kEarth, 3));
        Stroke(p, cx - 22, cy - 6, cx + 22, cy - 6, 1.5, Colour(kEarth, 12));
        break;
    case kTerrainFortification:
        for (int i = 0; i < 4; ++i) {
            int bx = cx + rnd(-18, 8), by = cy + rnd(-16, 6);
            FillRect(p, bx + 2, by + 2, bx + 13, by + 10, Colour(kGrey, 4));
            FillRect(p, bx, by, bx + 11, by + 8, Colour(kGrey, 9));
            FillRect(p, bx + 2, by + 3, bx + 9, by + 4, Colour(kGrey, 3));
        }
        for (int i = -20; i < 20; i += 8) Stroke(p, cx + i, cy + 14, cx + i + 4, cy + 19, 1.2, Colour(kEarth, 4));
        break;
    case kTerrainCity:
    case kTerrainPort: {
        int n = t == kTerrainCity ? 16 : 8;
        FillCircle(p, cx, cy, t == kTerrainCity ? 20 : 14, Colour(kSand, 7));
        for (int i = 0; i < n; ++i) {
            int bx = cx + rnd(-21, 12), by = cy + rnd(-18, 9), bw = rnd(7, 11), bh = rnd(6, 9);
            // Every third roof is grey, which makes 6 of a city's 16; the others are red with a
            // shade of 6 to 8.
            uint8_t roof = (i % 3 == 0) ? Colour(kGrey, 9) : Colour(kRed, 7 + rnd(-1, 1));
            FillRect(p, bx + 2, by + 2, bx + bw + 2, by + bh + 2, Colour(kGrey, 3));
            FillRect(p, bx, by, bx + bw, by + bh, roof);
            FillRect(p, bx, by, bx + bw, by, Colour(kGrey, 12));
        }
        if (t == kTerrainPort) {
            for (int d = 0; d < 8; ++d) {
                int nx, ny;
                // Neighbour must succeed before nx and ny are read, so the order of these tests
                // matters.
                if (!IsHexSideDirection(d) || !Neighbour(m, x, y, d, nx, ny) || m.hexes[ny][nx].terrain != kTerrainOcean) continue;
                double mx, my;
                SideMidpoint(x, y, d, mx, my);
                // The jetty starts at 80% of the way from the centre to the side and ends 35%
                // beyond it, out in the ocean hex. The loop then stops, so a port has one jetty
                // even with several ocean sides.
                Stroke(p, mx - (mx - cx) * 0.2, my - (my - cy) * 0.2, mx + (mx - cx) * 0.35, my + (my - cy) * 0.35, 2.5,
                       Colour(kEarth, 6));
                break;
            }
        }
        break;
    }
    case kTerrainAirfield: {
        Stroke(p, cx - 22, cy + 8, cx + 22, cy - 8, 4.5, Colour(kGrey, 10));
        // The dashes climb 8 pixels in 22, the same slope as the runway under them.
        for (int i = -16; i <= 16; i += 8) Stroke(p, cx + i - 2, cy - i * 8.0 / 22 + 0.7, cx + i + 2, cy - (i + 2) * 8.0 / 22 + 0.7, 0.6, Colour(kGrey, 15));
        FillRect(p, cx - 14, cy - 17, cx - 4, cy - 11, Colour(kGrey, 7));
        break;
    }
    default: break;
    }
}

// Paints one hex's share of a river, stream or ford: a stroke from near the centre to the midpoint
// of each side where the course goes on. The neighbouring hex paints the other half up to the same
// midpoint.
void PaintWater(Picture& p, const GameMap& m, int x, int y) {
    uint16_t t = m.hexes[y][x].terrain;
    if (!IsWaterCourse(t)) return;
    int32_t cx, cy;
    HexToPixel(x, y, cx, cy);
    double width = t == kTerrainStream ? 2.5 : 5;
    uint8_t water = t == kTerrainRiverFord ? Colour(kWater, 11) : Colour(kWater, 9);
    std::vector<std::pair<double, double>> ends;
    bool mouth = false;
    // The course wanders a little about the hex centre.
    uint32_t wobble = Hash(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5);
    // Shifts the meeting point by -3..3 across and -2..2 down. The casts to int come before the
    // subtraction, which would otherwise wrap around in unsigned arithmetic.
    double ox = cx + static_cast<int>(wobble % 7) - 3, oy = cy + static_cast<int>((wobble >> 8) % 5) - 2;
    // The order of this list matters: the first ocean side found becomes the mouth, and further
    // ocean sides are passed over so that a river doesn't fan out along the coast.
    for (int d : {0, 1, 7, 3, 5, 4}) {
        int nx, ny;
        bool inside = Neighbour(m, x, y, d, nx, ny);
        bool sea = inside && m.hexes[ny][nx].terrain == kTerrainOcean;
        // Off the map a course runs on only through the top and bottom edges; at the left and
        // right edges it stops in the hex.
        bool joins = inside ? (IsWaterCourse(m.hexes[ny][nx].terrain) || (sea && !mouth))
                            : ((d == kDirNorth && y == 0) || (d == kDirSouth && y == m.height - 1));
        if (!joins) continue;
        mouth = mouth || sea;
        double mx, my;
        SideMidpoint(x, y, d, mx, my);
        ends.push_back({mx, my});
    }
    // A course hex with nothing to join still gets a tiny stroke, which the round brush turns into
    // a pool.
    if (ends.empty()) ends.push_back({ox + 1.0, oy + 1.0});
    // All banks go down before any water; done side by side, the bank of a later branch would cut
    // across the water of an earlier one at the centre.
    for (auto [mx, my] : ends) Stroke(p, ox, oy, mx, my, width + 1.5, Colour(kEarth, 7));
    for (auto [mx, my] : ends) Stroke(p, ox, oy, mx, my, width, water);
    // A ford shows its shallows, unless a bridge carries a road over it.
    if (t == kTerrainRiverFord && !m.hexes[y][x].roads)
        for (int i = -2; i <= 2; ++i) FillCircle(p, cx + i * 5, cy + (i % 2) * 3, 2, Colour(kSand, 12));
}

// Paints the roads of one hex from its centre to the sides named in the roads mask, one bit per
// direction: 0x11 means directions 0 and 4. Over a stream or ford the same strokes become a wider
// bridge deck.
void PaintRoads(Picture& p, const GameMap& m, int x, int y) {
    const MapHex& h = m.hexes[y][x];
    if (!h.roads) return;
    int32_t cx, cy;
    HexToPixel(x, y, cx, cy);
    bool bridge = IsBridgeable(h.terrain);
    // The dark edges of all branches come first and the surface second, so that no edge line
    // crosses the junction.
    for (int pass = 0; pass < 2; ++pass) {
        for (int d = 0; d < 8; ++d) {
            if (!(h.roads >> d & 1)) continue;
            double mx, my;
            SideMidpoint(x, y, d, mx, my);
            if (pass == 0) Stroke(p, cx, cy, mx, my, bridge ? 4.5 : 3.5, bridge ? Colour(kGrey, 3) : Colour(kSand, 5));
            else Stroke(p, cx, cy, mx, my, bridge ? 3 : 2.3, bridge ? Colour(kEarth, 8) : Colour(kSand, 9));
        }
    }
}

// The largest picture whose bottom-right pixel still lies in the map's last hex: the map picture loader turns
// the picture's size back into the map's width and height.
void PictureSize(const GameMap& m, int& w, int& h) {
    int lastX = m.width - 1, lastY = m.height - 1;
    int32_t cx, cy;
    HexToPixel(lastX, lastY, cx, cy);
    long best = -1;
    // The hex centre is the fallback if the search finds no better point.
    w = cx;
    h = cy;
    for (int py = cy - 25; py <= cy + 25; ++py) {
        for (int px = cx; px <= cx + 30; ++px) {
            int16_t hx, hy;
            if (!PixelToHex(px, py, hx, hy) || hx != lastX || hy != lastY) continue;
            // Of the points in the last hex, the one with the largest area wins; on a tie the
            // first one found stays.
            if (static_cast<long>(px) * py > best) {
                best = static_cast<long>(px) * py;
                w = px;
                h = py;
            }
        }
    }
}

Picture PaintMap(const GameMap& m) {
    Picture p;
    PictureSize(m, p.w, p.h);
    p.px.assign(static_cast<size_t>(p.w) * p.h, 0);
    for (int y = 0; y < p.h; ++y) {
        for (int x = 0; x < p.w; ++x) {
            // A little jitter gives the hex borders a natural edge.
            int jx = static_cast<int>(std::lround(Noise(x, y, 6, 9) * 4));
            // A different noise seed from the one for jx keeps the two shifts independent; each
            // moves the lookup by at most 4 pixels.
            int jy = static_cast<int>(std::lround(Noise(x, y, 6, 10) * 4));
            int16_t hx = 0, hy = 0;
            PixelToHex(x + jx, y + jy, hx, hy);
            // Near the picture's edge the jitter can point off the map; clamping takes the nearest
            // border hex and keeps the index below in range.
            hx = static_cast<int16_t>(std::clamp<int>(hx, 0, m.width - 1));
            hy = static_cast<int16_t>(std::clamp<int>(hy, 0, m.height - 1));
            // Only the choice of hex uses the jittered position; the shade uses the true pixel.
            p.Set(x, y, Ground(m.hexes[hy][hx].terrain, x, y));
        }
    }
    // Countryside first, then water and roads, then what is built over the roads.
    auto built = [](uint16_t t) {
        return t == kTerrainCity || t == kTerrainPort || t == kTerrainAirfield || t == kTerrainFortification;
    };
    // Each layer is finished for the whole map before the next begins, because strokes and trees
    // spill over hex borders. Painting hex by hex would let one hex's trees cover its neighbour's
    // road.
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (!built(m.hexes[y][x].terrain)) PaintDetails(p, m, x, y);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) PaintWater(p, m, x, y);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) PaintRoads(p, m, x, y);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (built(m.hexes[y][x].terrain)) PaintDetails(p, m, x, y);
    return p;
}

// The picture of a demolished bridge: the deck broken in the middle, over the water.
ShapeFrameImage BridgeFrame(const GameMap& m, int hx, int hy, int w, int h) {
    Picture p;
    p.w = w;
    p.h = h;
    p.px.assign(static_cast<size_t>(w) * h, kClearPixel);
    // Takes the highest direction with a road, 4 for a mask of 0x11, and lays the deck straight
    // through the centre along that line. The caller has checked that the hex has a road.
    int d = 0;
    for (int i = 0; i < 8; ++i)
        if (m.hexes[hy][hx].roads >> i & 1) d = i;
    double mx, my;
    SideMidpoint(hx, hy, d, mx, my);
    int32_t cx, cy;
    HexToPixel(hx, hy, cx, cy);
    // Scales the way to the side to length 1; neighbouring centres differ, so len is not zero.
    double ux = (mx - cx), uy = (my - cy), len = std::hypot(ux, uy);
    ux /= len;
    uy /= len;
    double ox = w / 2.0, oy = h / 2.0, reach = std::min(w, h) / 2.0 - 2;
    FillCircle(p, ox, oy, 6, Colour(kWater, 9));
    // Each half stops 6 pixels from the middle, and its round brush of radius 3 reaches back 3,
    // which leaves a gap of about 6 pixels with water in it.
    Stroke(p, ox - ux * reach, oy - uy * reach, ox - ux * 6, oy - uy * 6, 3, Colour(kEarth, 5));
    Stroke(p, ox + ux * 6, oy + uy * 6, ox + ux * reach, oy + uy * reach, 3, Colour(kEarth, 5));
    // Five bits of debris spread from -5 to 5 pixels across the frame, pushed 3 pixels to
    // alternate sides of the road by the perpendicular (uy, -ux).
    for (int i = 0; i < 5; ++i)
        FillCircle(p, ox + (i - 2) * 2.5 + uy * ((i % 2) ? 3 : -3), oy + (i % 3) - 1 - ux * ((i % 2) ? 3 : -3), 1.2,
                   Colour(kEarth, 3));
    FillCircle(p, ox + 1, oy - 1, 1.5, Colour(kWater, 14));
    ShapeFrameImage f;
    f.width = w;
    f.height = h;
    f.pixels = p.px;
    return f;
}

}  // namespace

// Paints the map once, cuts it into pieces written straight to the map folder, then adds the
// bridge frames to the pack in memory. A false result can leave pieces already written.
bool MakeMapPicture(MkdataContext& ctx, const GameMap& m) {
    Picture pic = PaintMap(m);
    // Pieces of 640 x 480, three columns by four rows at most, named as the game's picture loader reads them.
    for (int row = 0; row * kMapPieceHeight < pic.h && row < kMapPieceRows; ++row) {
        for (int col = 0; col * kMapPieceWidth < pic.w && col < kMapPieceColumns; ++col) {
            ShapeFrameImage f;
            // The last column and row hold what is left: a picture 1500 wide gives pieces of 640,
            // 640 and 220.
            f.width = std::min(kMapPieceWidth, pic.w - col * kMapPieceWidth);
            f.height = std::min(kMapPieceHeight, pic.h - row * kMapPieceHeight);
            f.pixels.resize(static_cast<size_t>(f.width) * f.height);
            for (int y = 0; y < f.height; ++y)
                for (int x = 0; x < f.width; ++x)
                    f.pixels[static_cast<size_t>(y) * f.width + x] =
                        KeptDarkWhenShaded(pic.Get(col * kMapPieceWidth + x, row * kMapPieceHeight + y));
            char name[16];
            if (!MakeMapPieceName(m.number, col, row, name, sizeof name)) {
                std::fprintf(stderr, "mkdata: map %d has no picture number\n", m.number);
                return false;
            }
            if (!WriteOutFile(ctx, std::string("map/") + name, EncodeShapeFile({f}))) return false;
        }
    }
    // The demolished-bridge frames of the map's sites go into the pack.
    if (m.number < 0 || m.number >= kNumBridgeRows || m.number == kMapRowWithoutSites) return true;
    const BridgeSite* sites = gBridgeSites[m.number];
    // A negative x ends the list of sites; a map whose list starts with one gets no bridge file,
    // which is no error.
    if (sites[0].x < 0) return true;
    std::vector<ShapeFrameImage> frames;
    for (int i = 0; i < kBridgeSitesPerMap && sites[i].x >= 0; ++i) {
        // A site gives the frame's top left corner, so its hex is looked up at the frame's middle.
        int w = kBridgeFrameWidth, h = kBridgeFrameHeight;
        int16_t hx, hy;
        PixelToHex(sites[i].x + w / 2, sites[i].y + h / 2, hx, hy);
        uint16_t t = m.hexes[hy][hx].terrain;
        if (hx >= m.width || hy >= m.height || !m.hexes[hy][hx].roads || !IsBridgeable(t)) {
            std::fprintf(stderr, "mkdata: bridge site %d of map %d is not a road over a ford or a stream (%d,%d)\n", i,
                         m.number, hx, hy);
            return false;
        }
        // Frames are added in site order, so frame i belongs to site i. A bad site therefore ends
        // the work instead of being skipped, which would shift the later frames.
        frames.push_back(BridgeFrame(m, hx, hy, w, h));
    }
    char name[16];
    MakeBridgeShapeName(m.number, name, sizeof name);
    // The pack reaches the disk only at the end of main, which refuses names longer than 12
    // characters.
    ctx.pack.push_back({name, EncodeShapeFile(frames)});
    return true;
}
