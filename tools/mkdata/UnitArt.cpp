// The unit shapes (military map symbols by class, nine facings each), and the map's own interface files:
// strength plates, explosions, muzzle flashes, the selection hex, the nation flags and the pointers.
#include "Art.h"
#include "Mkdata.h"

#include "engine/Shapes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPi = 3.14159265f;

// Facing frame f (0..8) looks along (sin, cos) of f x 22.5 degrees: 0 down the screen, 4 right, 8 up.
void FacingDirection(int frame, float* dx, float* dy) {
    float a = frame * kPi / 8;
    *dx = std::sin(a);
    *dy = std::cos(a);
}

const uint8_t kSymbolInk = Col(kRampGrey, 1);
const uint8_t kSymbolFill = Col(kRampParchment, 13);
const uint8_t kSymbolShadow = Col(kRampGrey, 3);

}  // namespace

// The class number is the index into the table, so the order of the entries must not change. Class
// 0 and numbers outside 0..21 give Unknown, which is later drawn as a question mark. Bridge has no
// class number here and is reached only through the stem table.
UnitKind KindOfClass(int unitClass) {
    static const UnitKind kKinds[22] = {
        UnitKind::Unknown,      UnitKind::Infantry,     UnitKind::Tank,          UnitKind::Recon,
        UnitKind::Antitank,     UnitKind::Flak,         UnitKind::Fort,          UnitKind::Truck,
        UnitKind::Artillery,    UnitKind::AirDefense,   UnitKind::Fighter,       UnitKind::TacBomber,
        UnitKind::LevelBomber,  UnitKind::AirTransport, UnitKind::Submarine,     UnitKind::Destroyer,
        UnitKind::Battleship,   UnitKind::Carrier,      UnitKind::SeaTransport,  UnitKind::BattleCruiser,
        UnitKind::Cruiser,      UnitKind::LightCruiser,
    };
    return unitClass >= 0 && unitClass < 22 ? kKinds[unitClass] : UnitKind::Unknown;
}

// The marks inside a land unit's frame, after the conventions of military maps.
void DrawClassMark(Canvas& c, UnitKind kind, int x0, int y0, int x1, int y1, uint8_t ink, uint8_t fill) {
    float cx = (x0 + x1 + 1) / 2.0f, cy = (y0 + y1 + 1) / 2.0f;
    float w = static_cast<float>(x1 - x0 + 1), h = static_cast<float>(y1 - y0 + 1);
    switch (kind) {
    case UnitKind::Infantry:
        Line(c, x0, y0, x1, y1, ink);
        Line(c, x0, y1, x1, y0, ink);
        break;
    case UnitKind::Tank:
        FillEllipse(c, cx, cy, w * 0.36f, h * 0.30f, ink);
        // The ring is made by painting the fill colour over the middle of the ink ellipse, 1.5
        // pixels in from its edge. The fill passed in must therefore match the ground of the
        // symbol.
        FillEllipse(c, cx, cy, w * 0.36f - 1.5f, h * 0.30f - 1.5f, fill);
        break;
    case UnitKind::Recon:
        Line(c, x0, y1, x1, y0, ink);
        // The same diagonal again, with its start one column right and its end one row down, which
        // thickens the stroke while staying inside the corners.
        Line(c, x0 + 1, y1, x1, y0 + 1, ink);
        break;
    case UnitKind::Antitank:
        Line(c, x0, y1, static_cast<int>(cx), y0, ink);
        Line(c, static_cast<int>(cx), y0, x1, y1, ink);
        Line(c, x0 + 1, y1, static_cast<int>(cx) + 1, y0, ink);
        break;
    case UnitKind::Flak:
        // An air-defence dome with the gun's dot under it.
        Ring(c, cx, y1 + 1.0f, w * 0.42f, 1.6f, ink);
        FillCircle(c, cx, cy - 1, 1.8f, ink);
        break;
    case UnitKind::AirDefense:
        Ring(c, cx, y1 + 1.0f, w * 0.42f, 1.6f, ink);
        Ring(c, cx, y1 + 1.0f, w * 0.24f, 1.4f, ink);
        break;
    case UnitKind::Artillery:
        FillCircle(c, cx, cy, std::min(w, h) * 0.22f, ink);
        break;
    case UnitKind::Fort:
        // Battlements two pixels wide on a step of four. The min keeps the last one inside the
        // frame when the width does not end on a whole merlon.
        for (int x = x0; x <= x1; x += 4) FillRect(c, x, y0, std::min(x + 1, x1), y0 + 1, ink);
        HLine(c, x0, x1, y0 + 2, ink);
        FillRect(c, static_cast<int>(cx) - 2, y1 - 4, static_cast<int>(cx) + 2, y1, ink);
        break;
    case UnitKind::Truck:
        FillCircle(c, cx - w * 0.22f, cy + 1, 2.6f, ink);
        FillCircle(c, cx + w * 0.22f, cy + 1, 2.6f, ink);
        FillCircle(c, cx - w * 0.22f, cy + 1, 1.0f, fill);
        FillCircle(c, cx + w * 0.22f, cy + 1, 1.0f, fill);
        HLine(c, x0 + 1, x1 - 1, static_cast<int>(cy) - 3, ink);
        break;
    case UnitKind::Bridge:
        // Two bank lines bowed toward each other: the crossing.
        for (int y = y0; y <= y1; ++y) {
            // t runs from -1 at the top row towards 1 at the bottom, so the offset follows a
            // parabola that is largest in the middle. With rows 7 to 20 and cy = 14, row 7 gives
            // offset 0 and row 14 gives lround(2.5) = 3.
            float t = (y - cy) / (h / 2);
            int off = static_cast<int>(std::lround(2.5f * (1 - t * t)));
            c.Set(x0 + 3 + off, y, ink);
            c.Set(x1 - 3 - off, y, ink);
        }
        // The planks start at x0 + 6 because that is where the left bank stands at its deepest
        // bow, 3 + 3. For columns 7 to 28 they fall on 13, 16, 19 and 22, and the outer two meet
        // the banks.
        for (int x = x0 + 6; x <= x1 - 6; x += 3) VLine(c, x, static_cast<int>(cy) - 1, static_cast<int>(cy) + 1, ink);
        break;
    case UnitKind::Unknown:
    default:
        DrawText(c, static_cast<int>(cx) - 2, static_cast<int>(cy) - 4, "?", ink);
        break;
    }
}

namespace {

// A land unit: its framed symbol and a small wedge on the frame's edge that shows where it faces.
Canvas LandUnitFrame(UnitKind kind, int frame) {
    Canvas c(36, 28);
    int x0 = 5, y0 = 5, x1 = 30, y1 = 22;
    FillRect(c, x0 + 1, y0 + 1, x1 + 1, y1 + 1, kSymbolShadow);
    FillRect(c, x0, y0, x1, y1, kSymbolFill);
    FrameRect(c, x0, y0, x1, y1, kSymbolInk);
    // The mark gets the area two pixels inside the frame's outer edge, so that one pixel of fill
    // stays between the border and the strokes that run into the corners.
    DrawClassMark(c, kind, x0 + 2, y0 + 2, x1 - 2, y1 - 2, kSymbolInk, kSymbolFill);
    float dx, dy;
    FacingDirection(frame, &dx, &dy);
    float cx = (x0 + x1 + 1) / 2.0f, cy = (y0 + y1 + 1) / 2.0f;
    float hw = (x1 - x0 + 1) / 2.0f + 1, hh = (y1 - y0 + 1) / 2.0f + 1;
    // Finds where the ray from the centre along the facing leaves a box one pixel larger than the
    // frame: the smaller of the distances to the vertical and the horizontal side. With hw = 14
    // and hh = 10, frame 2 compares 19.8 with 14.1 and leaves through the bottom at about (28,
    // 24). A component near zero never reaches its side, so it gets a huge distance instead of a
    // division by zero.
    float t = std::min(std::fabs(dx) > 1e-4f ? hw / std::fabs(dx) : 1e9f, std::fabs(dy) > 1e-4f ? hh / std::fabs(dy) : 1e9f);
    float px = cx + dx * t, py = cy + dy * t;
    float nx = -dy, ny = dx;
    // A triangle with its tip 4.5 pixels out along the facing and its base, 6.4 pixels wide,
    // across it. (nx, ny) is the facing turned by a quarter circle.
    ArtPoints wedge = {{px + dx * 4.5f, py + dy * 4.5f}, {px + nx * 3.2f, py + ny * 3.2f}, {px - nx * 3.2f, py - ny * 3.2f}};
    FillPolygon(c, wedge, Col(kRampGold, 12));
    // The wedge is drawn again alone as a mask, so that the rim follows the wedge and not the
    // frame or its shadow. The rim is written only where the picture is still clear, which keeps
    // it off the symbol. The neighbour test reads one pixel beyond the canvas at its borders, so
    // Get has to answer for such positions.
    Canvas mark(c.w, c.h);
    FillPolygon(mark, wedge, 1);
    for (int y = 0; y < c.h; ++y)
        for (int x = 0; x < c.w; ++x)
            if (mark.Get(x, y) == kClear &&
                (mark.Get(x - 1, y) == 1 || mark.Get(x + 1, y) == 1 || mark.Get(x, y - 1) == 1 || mark.Get(x, y + 1) == 1) &&
                c.Get(x, y) == kClear)
                c.Set(x, y, kSymbolInk);
    return c;
}

// Outlines seen from above, pointing along +u (the facing), v across; units of about one pixel.
struct Outline2 {
    ArtPoints hull;
    std::vector<ArtPoints> details;  // drawn in the detail colour
};

// Each hull starts at the nose on +u, runs down the negative v side to the tail and comes back
// mirrored, so an edit on one side needs its twin on the other. The largest hulls reach about 15
// pixels from the centre. With the shadow shifted by 2 that about fills half of the 34 pixel
// canvas, so there is no room for a longer wing. Kinds without a case get the transport's shape.
Outline2 AircraftOutline(UnitKind kind) {
    Outline2 o;
    switch (kind) {
    case UnitKind::Fighter:
        o.hull = {{12, 0}, {8, -1.5f}, {3, -1.5f}, {1, -11}, {-2, -11}, {-2, -1.5f}, {-8, -1.2f}, {-10, -5}, {-12, -5},
                  {-11, 0}, {-12, 5}, {-10, 5}, {-8, 1.2f}, {-2, 1.5f}, {-2, 11}, {1, 11}, {3, 1.5f}, {8, 1.5f}};
        break;
    case UnitKind::TacBomber:
        o.hull = {{12, 0}, {9, -2}, {4, -2}, {2, -13}, {-1, -13}, {-2, -2}, {-9, -1.5f}, {-11, -5.5f}, {-13, -5.5f},
                  {-12, 0}, {-13, 5.5f}, {-11, 5.5f}, {-9, 1.5f}, {-2, 2}, {-1, 13}, {2, 13}, {4, 2}, {9, 2}};
        o.details = {{{1, -7}, {4, -7}, {4, -5}, {1, -5}}, {{1, 5}, {4, 5}, {4, 7}, {1, 7}}};
        break;
    case UnitKind::LevelBomber:
        o.hull = {{13, 0}, {11, -2.5f}, {4, -2.5f}, {2, -15}, {-2, -15}, {-2, -2.5f}, {-10, -2}, {-11, -6.5f}, {-14, -6.5f},
                  {-13, 0}, {-14, 6.5f}, {-11, 6.5f}, {-10, 2}, {-2, 2.5f}, {-2, 15}, {2, 15}, {4, 2.5f}, {11, 2.5f}};
        o.details = {{{4, -11}, {7, -11}, {7, -9}, {4, -9}}, {{4, -6}, {7, -6}, {7, -4}, {4, -4}},
                     {{4, 4}, {7, 4}, {7, 6}, {4, 6}},       {{4, 9}, {7, 9}, {7, 11}, {4, 11}}};
        break;
    case UnitKind::AirTransport:
    default:
        o.hull = {{13, 0}, {11, -3.5f}, {3, -3.5f}, {1, -15}, {-3, -15}, {-3, -3.5f}, {-10, -3}, {-12, -6}, {-14, -6},
                  {-13, 0}, {-14, 6}, {-12, 6}, {-10, 3}, {-3, 3.5f}, {-3, 15}, {1, 15}, {3, 3.5f}, {11, 3.5f}};
        o.details = {{{3, -9}, {6, -9}, {6, -7}, {3, -7}}, {{3, 7}, {6, 7}, {6, 9}, {3, 9}}};
        break;
    }
    return o;
}

Outline2 ShipOutline(UnitKind kind) {
    Outline2 o;
    // len and beam are half the length and half the width, and stern is half the width of the flat
    // stern. The bow narrows from 0.55 of len, and the last two pixels aft narrow to the stern.
    // hull(15, 3, 1.5) runs from (15, 0) over (8.25, -3) and (-13, -3) to (-15, -1.5) and back, 30
    // pixels long and 6 wide.
    auto hull = [](float len, float beam, float stern) {
        return ArtPoints{{len, 0}, {len * 0.55f, -beam}, {-len + 2, -beam}, {-len, -stern}, {-len, stern},
                         {-len + 2, beam}, {len * 0.55f, beam}};
    };
    // A diamond around u on the centre line, reaching r each way: turret(9, 1.6) spans u from 7.4
    // to 10.6.
    auto turret = [](float u, float r) {
        return ArtPoints{{u + r, 0}, {u, -r}, {u - r, 0}, {u, r}};
    };
    // The longest hulls reach 18 from the centre, which together with the shadow's shift of 2
    // fills half of the 40 pixel canvas in UnitFrame. Kinds without a case are drawn as the sea
    // transport.
    switch (kind) {
    case UnitKind::Submarine:
        o.hull = {{16, 0}, {10, -2.5f}, {-12, -2.5f}, {-16, 0}, {-12, 2.5f}, {10, 2.5f}};
        o.details = {{{2, -1.5f}, {-4, -1.5f}, {-4, 1.5f}, {2, 1.5f}}};
        break;
    case UnitKind::Destroyer:
        o.hull = hull(15, 3, 1.5f);
        o.details = {turret(9, 1.6f), turret(-9, 1.6f), {{3, -1.2f}, {-3, -1.2f}, {-3, 1.2f}, {3, 1.2f}}};
        break;
    case UnitKind::LightCruiser:
        o.hull = hull(16, 3.5f, 2);
        o.details = {turret(10, 1.8f), turret(6, 1.8f), turret(-9, 1.8f), {{2, -1.5f}, {-4, -1.5f}, {-4, 1.5f}, {2, 1.5f}}};
        break;
    case UnitKind::Cruiser:
        o.hull = hull(17, 4, 2.5f);
        o.details = {turret(11, 2.2f), turret(6, 2.2f), turret(-10, 2.2f), {{2, -2}, {-4, -2}, {-4, 2}, {2, 2}}};
        break;
    case UnitKind::BattleCruiser:
        o.hull = hull(18, 4.5f, 3);
        o.details = {turret(11, 2.6f), turret(5, 2.6f), turret(-11, 2.6f), {{1, -2.2f}, {-5, -2.2f}, {-5, 2.2f}, {1, 2.2f}}};
        break;
    case UnitKind::Battleship:
        o.hull = hull(18, 5.5f, 3.5f);
        o.details = {turret(12, 3), turret(6, 3), turret(-7, 3), turret(-13, 2.5f), {{1, -2.5f}, {-3, -2.5f}, {-3, 2.5f}, {1, 2.5f}}};
        break;
    case UnitKind::Carrier:
        o.hull = {{18, 0}, {14, -5.5f}, {-17, -5.5f}, {-18, -4}, {-18, 4}, {-17, 5.5f}, {14, 5.5f}};
        o.details = {{{5, -5.5f}, {-3, -5.5f}, {-3, -4}, {5, -4}}, {{14, -0.4f}, {-16, -0.4f}, {-16, 0.4f}, {14, 0.4f}}};
        break;
    case UnitKind::SeaTransport:
    default:
        o.hull = hull(15, 5, 4);
        o.details = {{{9, -3}, {4, -3}, {4, 3}, {9, 3}}, {{-2, -3}, {-8, -3}, {-8, 3}, {-2, 3}}, {{-10, -2}, {-13, -2}, {-13, 2}, {-10, 2}}};
        break;
    }
    return o;
}

// Turns outline points into canvas points: u is measured along the facing and v along the facing
// turned by a quarter circle. Facing right, (u, v) lands at (cx + u, cy + v); facing down, at (cx
// - v, cy + u). Lengths stay as they are only because (dx, dy) is a unit vector.
ArtPoints Place(const ArtPoints& pts, float cx, float cy, float dx, float dy) {
    ArtPoints out;
    float nx = -dy, ny = dx;
    for (const auto& p : pts) out.push_back({cx + p.first * dx + p.second * nx, cy + p.first * dy + p.second * ny});
    return out;
}

Canvas SilhouetteFrame(const Outline2& o, int size, int frame, uint8_t fill, uint8_t detail) {
    Canvas c(size, size);
    float dx, dy;
    FacingDirection(frame, &dx, &dy);
    float cx = size / 2.0f, cy = size / 2.0f;
    // Shadow and body are built on canvases of their own. The outline is put round the body before
    // the two are joined, so it follows the hull and leaves the shadow without a rim. The join
    // relies on Blit passing over clear pixels, since the body canvas is as large as the result
    // and would otherwise wipe out the shadow.
    Canvas shadow(size, size);
    FillPolygon(shadow, Place(o.hull, cx + 2, cy + 2, dx, dy), 1);
    Silhouette(c, shadow, 0, 0, kSymbolShadow);
    Canvas body(size, size);
    FillPolygon(body, Place(o.hull, cx, cy, dx, dy), fill);
    for (const ArtPoints& d : o.details) FillPolygon(body, Place(d, cx, cy, dx, dy), detail);
    Outline(body, kSymbolInk);
    Blit(c, body, 0, 0);
    return c;
}

struct Stem {
    const char* name;
    UnitKind kind;
};

// The stems the demo equipment names, one per class, and the loader's default stems.
const Stem kStems[] = {
    {"inf", UnitKind::Infantry},       {"tank", UnitKind::Tank},          {"recon", UnitKind::Recon},
    {"at", UnitKind::Antitank},        {"flak", UnitKind::Flak},          {"fort", UnitKind::Fort},
    {"truck", UnitKind::Truck},        {"art", UnitKind::Artillery},      {"ad", UnitKind::AirDefense},
    {"ftr", UnitKind::Fighter},        {"tacb", UnitKind::TacBomber},     {"lvlb", UnitKind::LevelBomber},
    {"atran", UnitKind::AirTransport}, {"uboat", UnitKind::Submarine},    {"dd", UnitKind::Destroyer},
    {"bb", UnitKind::Battleship},      {"cv", UnitKind::Carrier},         {"strans", UnitKind::SeaTransport},
    {"bc", UnitKind::BattleCruiser},   {"ca", UnitKind::Cruiser},         {"cl", UnitKind::LightCruiser},
    {"TBD", UnitKind::Unknown},        {"GP20", UnitKind::Fighter},       {"I30", UnitKind::Infantry},
    {"GEN20", UnitKind::Cruiser},      {"bridg", UnitKind::Bridge},
    // The stems the demo equipment's icon column names.
    {"eng", UnitKind::Infantry},       {"para", UnitKind::Infantry},      {"mtn", UnitKind::Infantry},
    {"brdg", UnitKind::Bridge},        {"rcn", UnitKind::Recon},          {"jeep", UnitKind::Recon},
    {"amtk", UnitKind::Tank},          {"arty", UnitKind::Artillery},     {"atpt", UnitKind::AirTransport},
    {"sub", UnitKind::Submarine},      {"stpt", UnitKind::SeaTransport},
};

// This test picks the outline table, the canvas size and the height in the hex. A new aircraft
// kind needs both its case in AircraftOutline and its place here, or it is drawn as a land counter
// with a question mark.
bool IsAircraft(UnitKind k) {
    return k == UnitKind::Fighter || k == UnitKind::TacBomber || k == UnitKind::LevelBomber || k == UnitKind::AirTransport;
}
// As with the aircraft, a ship kind missing from this list never reaches ShipOutline and falls
// through to the land counter.
bool IsShip(UnitKind k) {
    return k == UnitKind::Submarine || k == UnitKind::Destroyer || k == UnitKind::Battleship || k == UnitKind::Carrier ||
           k == UnitKind::SeaTransport || k == UnitKind::BattleCruiser || k == UnitKind::Cruiser ||
           k == UnitKind::LightCruiser;
}

}  // namespace

// The canvas size depends on the family: 34 x 34 for aircraft, 40 x 40 for ships, 36 x 28 for the
// rest. Callers have to place the result by its own w and h.
Canvas UnitFrame(UnitKind kind, int frame) {
    if (IsAircraft(kind))
        return SilhouetteFrame(AircraftOutline(kind), 34, frame, Col(kRampGrey, 12), Col(kRampGrey, 6));
    if (IsShip(kind)) {
        uint8_t fill = kind == UnitKind::Submarine ? Col(kRampGrey, 6) : Col(kRampRock, 11);
        return SilhouetteFrame(ShipOutline(kind), 40, frame, fill, Col(kRampGrey, 4));
    }
    return LandUnitFrame(kind, frame);
}

// A sprite frame covers the whole 60 x 50 hex, so that the map pixels a unit object saves under it also hold
// its plates and the selection hex. Aircraft fly in the hex's upper part, above the ground unit they share it with.
Canvas UnitSpriteFrame(UnitKind kind, int frame) {
    Canvas sprite(60, 50);
    Canvas symbol = UnitFrame(kind, frame);
    // Centres the symbol on (30, 25) whatever its size. A land counter goes to (12, 11) and a ship
    // to (10, 5). An aircraft is centred on row 18 and starts at row 1, so it could be raised by
    // only one more row before its canvas is cut off.
    int x = 30 - symbol.w / 2, y = 25 - symbol.h / 2;
    if (IsAircraft(kind)) y = 18 - symbol.h / 2;
    Blit(sprite, symbol, x, y);
    return sprite;
}

// Appends one file for each stem to ctx.pack. The frame index within a file is the facing, 0 to 8,
// so the frames must be pushed in that order.
void MakeUnitShapes(MkdataContext& ctx) {
    for (const Stem& s : kStems) {
        std::vector<ShapeFrameImage> frames;
        for (int f = 0; f <= 8; ++f) frames.push_back(ToFrame(UnitSpriteFrame(s.kind, f)));
        ctx.pack.push_back({std::string(s.name) + ".shp", EncodeShapeFile(frames)});
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Strength plates and marks ("unitinfo.shp"): each frame covers the hex's 60 x 50 box.
// ---------------------------------------------------------------------------------------------------------------

namespace {

struct PlateLook {
    uint8_t fill, border, text;
};

// The group must lie in 0..11: it indexes the small tables after a subtraction, with no check, so
// 12 would read past the four player ramps.
PlateLook PlateFor(int group) {
    // 0/1 the two sides; 2/3 their auxiliary units; 4..7 the network players; 8..11 those players' units that
    // have moved.
    static const int kSideRamp[2] = {kRampRed, kRampSteel};
    static const int kPlayerRamp[4] = {kRampRed, kRampSteel, kRampGold, kRampViolet};
    if (group < 2) return {Col(kSideRamp[group], 7), Col(kRampGrey, 1), Col(kRampGrey, 15)};
    if (group < 4) return {Col(kSideRamp[group - 2], 12), Col(kSideRamp[group - 2], 4), Col(kRampGrey, 1)};
    if (group < 8) {
        int r = kPlayerRamp[group - 4];
        // Gold is the exception among the player colours: it is filled at a brighter level and so
        // takes dark digits and not white ones. Group 6 gives kPlayerRamp[2], which is gold, hence
        // fill level 10 with text in grey 1.
        return {Col(r, r == kRampGold ? 10 : 7), Col(kRampGrey, 1), r == kRampGold ? Col(kRampGrey, 1) : Col(kRampGrey, 15)};
    }
    return {Col(kPlayerRamp[group - 8], 4), Col(kRampGrey, 1), Col(kRampGrey, 10)};
}

Canvas StrengthPlate(int group, int strength) {
    Canvas c(60, 50);
    PlateLook look = PlateFor(group);
    std::string n = std::to_string(strength);
    // The least width of 12 keeps plates with short numbers the same size. A text 5 pixels wide
    // would need only 8, so w stays 12, the plate covers columns 24 to 35 and the text starts at
    // 24 + 3 + 1 = 28. With the shadow the plate ends at row 46, inside the 50 rows.
    int w = std::max(TextWidth(n) + 3, 12);
    int x0 = 30 - w / 2, x1 = x0 + w - 1, y0 = 36, y1 = 45;
    FillRect(c, x0 + 1, y0 + 1, x1 + 1, y1 + 1, kSymbolShadow);
    FillRect(c, x0, y0, x1, y1, look.fill);
    FrameRect(c, x0, y0, x1, y1, look.border);
    DrawText(c, x0 + (w - TextWidth(n)) / 2 + 1, y0 + 1, n, look.text);
    return c;
}

Canvas StarMark(int cx, int cy, float r, uint8_t fill) {
    Canvas c(60, 50);
    ArtPoints pts;
    // Ten corners, 36 degrees apart, alternate between the outer radius and 0.45 of it, which
    // makes a five-pointed star. The start at minus a quarter circle points the first tip upward,
    // and the added 0.5 centres the star on the middle of a pixel.
    for (int i = 0; i < 10; ++i) {
        float a = -kPi / 2 + i * kPi / 5;
        float rr = i % 2 == 0 ? r : r * 0.45f;
        pts.push_back({cx + 0.5f + rr * std::cos(a), cy + 0.5f + rr * std::sin(a)});
    }
    FillPolygon(c, pts, fill);
    Outline(c, Col(kRampGrey, 1));
    return c;
}

Canvas AttackMark() {
    // A small red target beside the plate: the unit may still attack.
    Canvas c(60, 50);
    // Three discs from large to small, each covering the middle of the one before, leave a dark
    // rim, a red ring and a white centre. The order matters.
    FillCircle(c, 44.5f, 40.5f, 3.6f, Col(kRampGrey, 1));
    FillCircle(c, 44.5f, 40.5f, 2.6f, Col(kRampSignal, 10));
    FillCircle(c, 44.5f, 40.5f, 1.0f, Col(kRampGrey, 15));
    return c;
}

}  // namespace

// The frame number is the interface: 0 to 15 are empty, 16 is the attack mark, and strength s of
// group g stands at 17 + 22 * g + s. Strength 10 of group 1 is therefore frame 49. The
// twenty-second place of a group holds a gold star that looks the same for each group.
std::vector<ShapeFrameImage> MakeUnitInfoFrames() {
    std::vector<ShapeFrameImage> frames(280);
    for (int i = 0; i < 16; ++i) frames[i] = EmptyFrame();
    frames[16] = ToFrame(AttackMark());
    for (int g = 0; g < 12; ++g)
        for (int s = 0; s < 22; ++s) {
            int f = 17 + 22 * g + s;
            // The layout asks for 17 + 12 * 22 = 281 places and the file has 280. Only the star of
            // group 11, at 17 + 242 + 21 = 280, falls outside; without this test it would be
            // written past the end of the vector.
            if (f >= 280) break;
            if (s == 21)
                frames[f] = ToFrame(StarMark(15, 40, 4.5f, Col(kRampGold, 13)));
            else
                frames[f] = ToFrame(StrengthPlate(g, s));
        }
    return frames;
}

// ---------------------------------------------------------------------------------------------------------------
// Explosions ("explode.shp"): 19 animations; every frame is 60 x 60 with the ground at its bottom.
// ---------------------------------------------------------------------------------------------------------------

namespace {

struct Anim {
    int first, count;
};
// First frame and frame count of each animation. Some ranges overlap: frame 69 ends animation 4
// and opens 5, frame 134 ends 8 and opens 9, and animation 18 runs over the frames of 17. The
// highest frame used is 263, which matches the 264 frames made below.
const Anim kExplosions[19] = {{0, 14},   {14, 14},  {28, 14},  {42, 14},  {56, 14},  {69, 20},  {89, 19},
                              {108, 13}, {121, 14}, {134, 15}, {149, 14}, {163, 14}, {177, 14}, {191, 14},
                              {205, 14}, {219, 15}, {234, 15}, {249, 15}, {249, 14}};

// A linear congruential generator whose state belongs to the caller, so a fixed seed gives the
// same art on each run. The unsigned arithmetic wraps by definition. The lowest eight bits are
// dropped because in such a generator they repeat after short periods.
uint32_t Rand(uint32_t& s) {
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}
// Uses 16 bits, and both ends can occur: 0 and exactly 1. Code that turns the result into an
// integer has to allow for the 1.
float Rand01(uint32_t& s) { return (Rand(s) & 0xFFFF) / 65535.0f; }

enum class Blast { Ground, Air, City, Bridge, Clear, Forest };

// A dark disc with a smaller, lighter one shifted up and left gives the puff its lit side. The
// level must be at least 2, because the dark disc uses level - 2; ExplosionFrame passes 4 to 11.
void Puff(Canvas& c, float x, float y, float r, int ramp, int level) {
    FillCircle(c, x, y, r, Col(ramp, level - 2));
    FillCircle(c, x - r * 0.25f, y - r * 0.25f, r * 0.7f, Col(ramp, level));
}

// t runs from 0 at the first frame to 1 at the last. The seed is the same for the whole animation,
// so each smoke puff draws the same numbers in each frame and only t moves it. Fire, debris and
// water draw from the same sequence afterwards, so adding or removing one Rand01 call changes
// whatever is drawn later.
Canvas ExplosionFrame(Blast kind, float t, uint32_t seed, bool crater) {
    Canvas c(60, 60);
    uint32_t s = seed;
    // An air burst sits in the middle of the 60 x 60 frame. The others stand on row 52, which
    // leaves a few rows below for the crater, the foot of the water and the trees.
    float gx = 30, gy = kind == Blast::Air ? 30 : 52;
    // The crater is a picture of its own: it returns before smoke, fire or debris are drawn, and t
    // plays no part in it.
    if (crater) {
        FillEllipse(c, gx, gy + 2, 13, 5, Col(kRampEarth, 1));
        FillEllipse(c, gx, gy + 1.5f, 9, 3.2f, Col(kRampGrey, 1));
        for (int i = 0; i < 10; ++i)
            FillCircle(c, gx - 14 + Rand01(s) * 28, gy + Rand01(s) * 5, 1.2f, Col(kRampEarth, 3));
        return c;
    }
    // Smoke rises and spreads as the fire dies.
    float smoke = std::clamp((t - 0.25f) / 0.75f, 0.0f, 1.0f);
    int smokeRamp = kind == Blast::Forest || kind == Blast::City ? kRampGrey : kRampEarth;
    if (smoke > 0) {
        int puffs = 7;
        for (int i = 0; i < puffs; ++i) {
            float a = Rand01(s) * 2 * kPi;
            float dist = (6 + 10 * Rand01(s)) * (0.4f + smoke);
            float rise = (kind == Blast::Air ? 6 : 16) * smoke + Rand01(s) * 6;
            // The radius first grows and then thins out. For a base of 6 the two factors give 3.6
            // when the smoke starts, about 5.8 at smoke = 0.8 and about 5.5 at the end.
            float r = (4 + 4 * Rand01(s)) * (0.6f + smoke * 0.8f) * (1.0f - 0.35f * smoke * smoke);
            int level = 8 - static_cast<int>(smoke * 4) + static_cast<int>(Rand01(s) * 3);
            Puff(c, gx + std::cos(a) * dist, gy - 8 - rise + std::sin(a) * dist * 0.4f, r, smokeRamp, level);
        }
    }
    // The fireball grows quickly and shrinks.
    float fire = t < 0.15f ? 0.35f + 0.65f * t / 0.15f : std::max(0.0f, 1.0f - (t - 0.15f) / 0.55f);
    // The fire is 0.35 at t = 0, full at t = 0.15 and gone from t = 0.7 on. The radius follows as
    // 8.6, 17 and then nothing, or 20.3 at its largest on a bridge. Smoke begins at t = 0.25, so
    // the two overlap in between.
    if (fire > 0) {
        float r = 4 + 13 * fire * (kind == Blast::Bridge ? 1.25f : 1.0f);
        // On the ground the ball is raised by 0.7 of its radius, so that most of it stands above
        // the ground line however large it is.
        float fy = gy - (kind == Blast::Air ? 0 : r * 0.7f);
        FillCircle(c, gx, fy, r, Col(kRampSignal, 7));
        FillCircle(c, gx, fy, r * 0.78f, Col(kRampOrange, 11));
        FillCircle(c, gx - r * 0.1f, fy - r * 0.1f, r * 0.5f, Col(kRampGold, 14));
        // The white core belongs to the first instant only. In an animation of 14 frames t is 0
        // and 0.077 for the first two and 0.154 for the third, so just two frames show it.
        if (t < 0.12f) FillCircle(c, gx, fy, r * 0.3f, Col(kRampGrey, 15));
        for (int i = 0; i < 6; ++i) {
            float a = Rand01(s) * 2 * kPi;
            float len = r * (1.1f + Rand01(s) * 0.5f);
            ThickLine(c, gx, fy, gx + std::cos(a) * len, fy + std::sin(a) * len * 0.8f, 2.0f, Col(kRampOrange, 12));
        }
    }
    // Debris and the kind's own signs.
    if (t > 0.05f && t < 0.8f) {
        int pieces = kind == Blast::City ? 14 : 9;
        for (int i = 0; i < pieces; ++i) {
            float a = -kPi * Rand01(s);
            float d = 8 + 30 * t * (0.5f + Rand01(s));
            // The pieces fly off in the upper half circle, because the angle lies between -pi and
            // 0, and the 30 * t * t term pulls them down again. At t = 0.5 a piece is 15.5 to 30.5
            // pixels out along its angle and has dropped by 7.5.
            float x = gx + std::cos(a) * d, y = gy - 6 + std::sin(a) * d * 0.8f + 30 * t * t;
            uint8_t col = kind == Blast::Forest ? Col(kRampForest, 4) : kind == Blast::City ? Col(kRampRock, 6) : Col(kRampEarth, 4);
            FillRect(c, static_cast<int>(x), static_cast<int>(y), static_cast<int>(x) + 1, static_cast<int>(y) + 1, col);
        }
    }
    if (kind == Blast::Bridge && t > 0.1f && t < 0.9f) {
        // Water thrown up around the piers.
        for (int i = 0; i < 8; ++i) {
            float x = gx - 20 + 40 * Rand01(s);
            // The half sine lets the columns rise and fall back within the animation. They peak at
            // t = 0.5 with heights between 7.2 and 25.2 pixels.
            float h = 18 * std::sin(t * kPi) * (0.4f + Rand01(s));
            ThickLine(c, x, gy + 4, x + (Rand01(s) - 0.5f) * 4, gy + 4 - h, 2.2f, Col(kRampWater, 13));
        }
    }
    if (kind == Blast::Forest && t > 0.3f) {
        for (int i = 0; i < 4; ++i) {
            float x = gx - 16 + 10.5f * i;
            FillPolygon(c, {{x, gy + 4}, {x + 3, gy - 10}, {x + 6, gy + 4}}, Col(kRampForest, 2));
            // The flame is drawn over its tree, and its tip sinks by three pixels for each unit of
            // t. From t = 0.9 on it is left out and only the dark trees remain.
            if (t < 0.9f) FillPolygon(c, {{x + 1, gy - 1}, {x + 3, gy - 9 + 3 * t}, {x + 5, gy - 1}}, Col(kRampOrange, 11));
        }
    }
    if (kind == Blast::City && t > 0.4f) {
        for (int i = 0; i < 3; ++i) {
            float x = gx - 14 + 10 * i;
            FillRect(c, static_cast<int>(x), static_cast<int>(gy - 4), static_cast<int>(x) + 6, static_cast<int>(gy + 4), Col(kRampRock, 4));
            FillRect(c, static_cast<int>(x) + 2, static_cast<int>(gy - 2), static_cast<int>(x) + 3, static_cast<int>(gy), Col(kRampOrange, 10));
        }
    }
    return c;
}

// The kind follows from the position in kExplosions, so moving a row there changes what is drawn.
// ExplosionFrame has no branch for Ground or Clear; those two differ only by the seed and by the
// crater.
Blast BlastOfAnimation(int a) {
    if (a <= 2) return Blast::Ground;
    if (a <= 7) return Blast::Air;
    if (a <= 9) return Blast::City;
    if (a <= 14) return Blast::Bridge;
    if (a <= 16) return Blast::Clear;
    return Blast::Forest;
}

}  // namespace

std::vector<ShapeFrameImage> MakeExplosionFrames() {
    std::vector<ShapeFrameImage> frames(264);
    std::vector<bool> done(264, false);
    for (int a = 0; a < 19; ++a) {
        const Anim& an = kExplosions[a];
        for (int i = 0; i < an.count; ++i) {
            int f = an.first + i;
            // A frame shared by two animations keeps the picture of the first one. Frame 69 is the
            // last of animation 4, drawn with t = 1, and animation 5 opens on it. The animations
            // that share frames have the same kind of blast.
            if (f >= 264 || done[f]) continue;
            float t = an.count > 1 ? static_cast<float>(i) / (an.count - 1) : 0;
            // Only animation 16 ends in a crater, which is frame 248.
            bool crater = a == 16 && i == an.count - 1;
            frames[f] = ToFrame(ExplosionFrame(BlastOfAnimation(a), t, 1000u + static_cast<uint32_t>(a) * 97u, crater));
            done[f] = true;
        }
    }
    for (int f = 0; f < 264; ++f)
        if (!done[f]) frames[f] = ToFrame(ExplosionFrame(Blast::Ground, 0.5f, 7, false));
    return frames;
}

// ---------------------------------------------------------------------------------------------------------------
// Muzzle flashes ("unitfire.shp"): drawn centred on the unit; infantry 7 frames a facing, aircraft 6, others 5.
// ---------------------------------------------------------------------------------------------------------------

namespace {

// group selects the weapon: 0 for infantry, 1 for guns, anything else for aircraft. The step is
// turned into t from 0 to 1, with a divisor of at least 1 so that a single step does not divide by
// zero. Distances in y are partly squeezed because a counter is wider than it is tall.
Canvas FireFrame(int group, int facing, int step, int steps) {
    Canvas c(64, 56);
    float dx, dy;
    FacingDirection(facing, &dx, &dy);
    float cx = 32, cy = 28;
    float t = static_cast<float>(step) / std::max(steps - 1, 1);
    uint32_t s = 77u + static_cast<uint32_t>(group * 131 + facing * 17 + step);
    float nx = -dy, ny = dx;
    if (group == 0) {
        // Rifle fire: short flashes from several points along the front of the counter.
        float front = 15;
        for (int k = -2; k <= 2; ++k) {
            // A pattern of three steps lets the fire wander along the front: step 0 flashes at k =
            // -2 and 1, step 1 at 0, step 2 at -1 and 2, and then it repeats. Points that are not
            // firing show smoke once t has passed 0.2.
            bool on = ((k + 2 + step) % 3) == 0;
            float bx = cx + dx * front + nx * k * 4.5f, by = cy + dy * front * 0.8f + ny * k * 3.5f;
            if (on) {
                FillPolygon(c, {{bx - nx * 2, by - ny * 2}, {bx + dx * 7, by + dy * 7}, {bx + nx * 2, by + ny * 2}}, Col(kRampOrange, 11));
                FillCircle(c, bx + dx * 2, by + dy * 2, 2.6f, Col(kRampOrange, 12));
                FillCircle(c, bx + dx * 2, by + dy * 2, 1.2f, Col(kRampGold, 15));
            } else if (t > 0.2f) {
                FillCircle(c, bx + dx * (3 + 4 * t), by + dy * (3 + 4 * t), 1.6f + t, Col(kRampGrey, 11));
            }
        }
    } else if (group == 1) {
        // A gun: one big flash, then a smoke ring drifting forward.
        float front = 17;
        float bx = cx + dx * front, by = cy + dy * front * 0.85f;
        if (step <= 1) {
            float r = step == 0 ? 6.5f : 8.5f;
            ArtPoints flame = {{bx - nx * 3, by - ny * 3}, {bx + dx * r * 2.4f, by + dy * r * 2.4f}, {bx + nx * 3, by + ny * 3}};
            FillPolygon(c, flame, Col(kRampOrange, 11));
            FillCircle(c, bx + dx * 3, by + dy * 3, r * 0.8f, Col(kRampOrange, 12));
            FillCircle(c, bx + dx * 3, by + dy * 3, r * 0.45f, Col(kRampGold, 15));
        }
        // Step 1 has both flash and smoke; from step 2 on only the smoke is left. With five steps
        // its distance from the muzzle grows from 5.75 to 11 pixels, and its discs grow from 3.25
        // to 5.5.
        if (step >= 1) {
            float d = 4 + 7 * t;
            for (int i = 0; i < 5; ++i) {
                float a = Rand01(s) * 2 * kPi;
                FillCircle(c, bx + dx * d + std::cos(a) * 3 * t, by + dy * d + std::sin(a) * 3 * t, 2.5f + 3 * t,
                           Col(kRampGrey, 12 - static_cast<int>(4 * t)));
            }
        }
    } else {
        // Aircraft guns: tracer lines from the nose.
        float front = 12;
        float bx = cx + dx * front, by = cy + dy * front;
        // The step of 2 takes just -1 and 1, one gun on each side of the nose.
        for (int k = -1; k <= 1; k += 2) {
            float ox = bx + nx * k * 4, oy = by + ny * k * 4;
            // The tracer is a dash seven pixels long that starts 3, 6 and 9 pixels out in turn and
            // then jumps back, so it seems to travel outward.
            float a = 3 + 6 * ((step % 3) / 2.0f), b = a + 7;
            ThickLine(c, ox + dx * a, oy + dy * a, ox + dx * b, oy + dy * b, 1.6f, Col(kRampGold, 14));
            if (step % 2 == 0) FillCircle(c, ox + dx * 2, oy + dy * 2, 2.0f, Col(kRampOrange, 12));
        }
    }
    return c;
}

}  // namespace

// Three blocks laid end to end: 9 x 7 infantry frames at 0 to 62, 9 x 5 gun frames at 63 to 107,
// one empty frame at 108, and 9 x 6 aircraft frames at 109 to 162. Changing a count in one block
// moves the start of those after it and the total of 163.
std::vector<ShapeFrameImage> MakeUnitFireFrames() {
    std::vector<ShapeFrameImage> frames(163);
    for (int f = 0; f <= 8; ++f) {
        for (int i = 0; i < 7; ++i) frames[f * 7 + i] = ToFrame(FireFrame(0, f, i, 7));
        for (int i = 0; i < 5; ++i) frames[63 + f * 5 + i] = ToFrame(FireFrame(1, f, i, 5));
        for (int i = 0; i < 6; ++i) frames[109 + f * 6 + i] = ToFrame(FireFrame(2, f, i, 6));
    }
    frames[108] = EmptyFrame();
    return frames;
}

// ---------------------------------------------------------------------------------------------------------------
// The selection hex ("hex.shp"), drawn at the hex centre less (28, 24).
// ---------------------------------------------------------------------------------------------------------------

namespace {

// The hex's rows within its box (the box corner is the hex centre less (29, 24)): first column, end column.
const int kHexRowSpans[50][2] = {
    {15, 45}, {14, 46}, {13, 46}, {13, 47}, {12, 47}, {12, 48}, {11, 49}, {10, 49}, {10, 50}, {9, 50},
    {9, 51},  {8, 52},  {7, 52},  {7, 53},  {6, 53},  {5, 54},  {5, 55},  {4, 55},  {4, 56},  {3, 56},
    {2, 57},  {2, 58},  {1, 58},  {1, 59},  {0, 59},  {0, 60},  {1, 59},  {1, 58},  {2, 58},  {2, 57},
    {3, 57},  {4, 56},  {4, 55},  {5, 55},  {5, 54},  {6, 54},  {7, 53},  {7, 52},  {8, 52},  {8, 51},
    {9, 50},  {10, 50}, {10, 49}, {11, 49}, {11, 48}, {12, 47}, {13, 47}, {13, 46}, {14, 46}, {14, 45}};

}  // namespace

// First marks the hex as a mask of ones, then colours its pixels by their distance from the edge.
// In rows 24 and 25 the span starts at column 0, which the shift moves to column -1, so this
// relies on Set ignoring positions outside the canvas.
std::vector<ShapeFrameImage> MakeHexFrames() {
    // The frame's column 0 is the box's column 1.
    Canvas inside(60, 50);
    // The box's last column lies outside the 60 pixels a unit object saves, so the hex leaves it out.
    for (int r = 0; r < 50; ++r)
        for (int x = kHexRowSpans[r][0]; x < std::min(kHexRowSpans[r][1], 59); ++x) inside.Set(x - 1, r, 1);
    Canvas c(60, 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 60; ++x) {
            if (inside.Get(x, y) != 1) continue;
            int edge = 99;
            // Looks outward in the four directions, one pixel further each round, and stops at the
            // first distance that leaves the hex, so edge is the smallest one. Pixels outside the
            // canvas must not read as 1, or the top and bottom rows would not count as edge.
            for (int d = 1; d <= 3; ++d)
                if (inside.Get(x - d, y) != 1 || inside.Get(x + d, y) != 1 || inside.Get(x, y - d) != 1 ||
                    inside.Get(x, y + d) != 1) {
                    edge = d;
                    break;
                }
            // Distance 1 becomes the dark rim, 2 and 3 the bright and the duller gold. Pixels
            // further in keep edge = 99 and stay clear, so the unit under the hex shows through.
            if (edge == 1) c.Set(x, y, Col(kRampGrey, 1));
            else if (edge == 2) c.Set(x, y, Col(kRampGold, 14));
            else if (edge == 3) c.Set(x, y, Col(kRampGold, 10));
        }
    return {ToFrame(c)};
}

// ---------------------------------------------------------------------------------------------------------------
// Nation flags ("flags1.shp"): 0-25 small flags, 26-51 large flags, 52-77 strategic-map marks, 77-102 marks of
// units that have moved (frame 77 is the mark of nation 26).
// ---------------------------------------------------------------------------------------------------------------

namespace {

// The enumerators need constant values, so Col has to remain usable in constant expressions.
enum FlagColour : uint8_t {
    kFRed = Col(kRampRed, 9),
    kFWhite = Col(kRampGrey, 15),
    kFBlue = Col(kRampSteel, 5),
    kFLightBlue = Col(kRampWater, 10),
    kFYellow = Col(kRampGold, 13),
    kFGreen = Col(kRampForest, 8),
    kFBlack = Col(kRampGrey, 1),
    kFPurple = Col(kRampViolet, 7),
};

// Draws nation n's flag into the rectangle.
void DrawFlag(Canvas& c, int n, int x0, int y0, int x1, int y1) {
    int w = x1 - x0 + 1, h = y1 - y0 + 1;
    auto hstripes = [&](std::initializer_list<uint8_t> cols) {
        int k = 0, n2 = static_cast<int>(cols.size());
        for (uint8_t col : cols) {
            // Each stripe ends one row before the next begins, since both come from the same
            // division, so rounding leaves neither gap nor overlap. Three stripes in 11 rows get
            // 3, 4 and 4 rows.
            FillRect(c, x0, y0 + h * k / n2, x1, y0 + h * (k + 1) / n2 - 1, col);
            ++k;
        }
    };
    auto vstripes = [&](std::initializer_list<uint8_t> cols) {
        int k = 0, n2 = static_cast<int>(cols.size());
        for (uint8_t col : cols) {
            FillRect(c, x0 + w * k / n2, y0, x0 + w * (k + 1) / n2 - 1, y1, col);
            ++k;
        }
    };
    auto nordic = [&](uint8_t field, uint8_t cross, uint8_t inner) {
        FillRect(c, x0, y0, x1, y1, field);
        // Passing the same colour for cross and inner asks for a plain cross. A second colour
        // needs at least three pixels, one for the inner line and one on each side of it. At h =
        // 11 a quarter is 2, so the plain cross is 2 thick and the two-coloured one 3.
        int t = std::max(inner != cross ? 3 : 2, h / 4);
        int cx = x0 + w * 5 / 14, cy = y0 + h / 2 - t / 2;
        FillRect(c, cx, y0, cx + t - 1, y1, cross);
        FillRect(c, x0, cy, x1, cy + t - 1, cross);
        if (inner != cross && t >= 3) {
            FillRect(c, cx + 1, y0, cx + t - 2, y1, inner);
            FillRect(c, x0, cy + 1, x1, cy + t - 2, inner);
        }
    };
    auto star = [&](float sx, float sy, float r, uint8_t col) {
        ArtPoints pts;
        for (int i = 0; i < 10; ++i) {
            float a = -kPi / 2 + i * kPi / 5;
            float rr = i % 2 == 0 ? r : r * 0.42f;
            pts.push_back({sx + rr * std::cos(a), sy + rr * std::sin(a)});
        }
        FillPolygon(c, pts, col);
    };
    switch (n) {
    case 1: hstripes({kFRed, kFWhite, kFRed}); break;                    // Austria
    case 2: vstripes({kFBlack, kFYellow, kFRed}); break;                 // Belgium
    case 3: hstripes({kFWhite, kFGreen, kFRed}); break;                  // Bulgaria
    case 4:                                                              // Czech
        hstripes({kFWhite, kFRed});
        FillPolygon(c, {{static_cast<float>(x0), static_cast<float>(y0)}, {x0 + w * 0.5f, y0 + h / 2.0f},
                        {static_cast<float>(x0), static_cast<float>(y1 + 1)}}, kFBlue);
        break;
    case 5: nordic(kFRed, kFWhite, kFWhite); break;                      // Denmark
    case 6: nordic(kFWhite, kFBlue, kFBlue); break;                      // Finland
    case 7: vstripes({kFBlue, kFWhite, kFRed}); break;                   // France
    case 8: hstripes({kFBlack, kFRed, kFYellow}); break;                 // German
    case 9: {                                                            // Greece
        for (int k = 0; k < 5; ++k) FillRect(c, x0, y0 + h * k / 5, x1, y0 + h * (k + 1) / 5 - 1, k % 2 ? kFWhite : kFLightBlue);
        // The canton's height uses the same division as the stripes, so it ends exactly where the
        // third stripe does: at h = 11 both give row 6.
        int cw = w * 2 / 5, ch = h * 3 / 5;
        FillRect(c, x0, y0, x0 + cw - 1, y0 + ch - 1, kFLightBlue);
        int t = std::max(1, h / 8);
        FillRect(c, x0 + cw / 2 - t / 2, y0, x0 + cw / 2 - t / 2 + t - 1, y0 + ch - 1, kFWhite);
        FillRect(c, x0, y0 + ch / 2 - t / 2, x0 + cw - 1, y0 + ch / 2 - t / 2 + t - 1, kFWhite);
        break;
    }
    case 10: {                                                           // USA
        for (int k = 0; k < 7; ++k) FillRect(c, x0, y0 + h * k / 7, x1, y0 + h * (k + 1) / 7 - 1, k % 2 ? kFWhite : kFRed);
        int cw = w * 2 / 5, ch = h * 4 / 7;
        FillRect(c, x0, y0, x0 + cw - 1, y0 + ch - 1, kFBlue);
        // The dots stand on every second row and are shifted by one column from row to row. At h =
        // 11 the canton is 7 x 6 and gets dots at columns 1, 3, 5 in row 1 and 2, 4 in row 3. On
        // the 7 x 5 chip the canton is two rows high and the loop draws none.
        for (int yy = y0 + 1; yy < y0 + ch - 1; yy += 2)
            for (int xx = x0 + 1 + ((yy - y0) / 2) % 2; xx < x0 + cw - 1; xx += 2) c.Set(xx, yy, kFWhite);
        break;
    }
    case 11: hstripes({kFRed, kFWhite, kFGreen}); break;                 // Hungary
    case 12: {                                                           // Turkey
        FillRect(c, x0, y0, x1, y1, kFRed);
        float r = h * 0.32f, cx = x0 + w * 0.38f, cy = y0 + h / 2.0f;
        FillCircle(c, cx, cy, r, kFWhite);
        // The crescent is what remains of the white disc after a smaller red one is laid over it.
        // The red disc reaches 1.1 r on the right and so opens that side, while half a radius of
        // white stays on the left. The star comes last because it stands in the opening.
        FillCircle(c, cx + r * 0.3f, cy, r * 0.8f, kFRed);
        star(cx + r * 1.05f, cy, r * 0.55f, kFWhite);
        break;
    }
    case 13: vstripes({kFGreen, kFWhite, kFRed}); break;                 // Italy
    case 14: hstripes({kFRed, kFWhite, kFBlue}); break;                  // Netherlands
    case 15: nordic(kFRed, kFWhite, kFBlue); break;                      // Norway
    case 16: hstripes({kFWhite, kFRed}); break;                          // Poland
    case 17:                                                             // Portugal
        FillRect(c, x0, y0, x1, y1, kFRed);
        FillRect(c, x0, y0, x0 + w * 2 / 5 - 1, y1, kFGreen);
        FillCircle(c, x0 + w * 2 / 5 - 0.5f, y0 + h / 2.0f, h * 0.26f, kFYellow);
        break;
    case 18: vstripes({kFBlue, kFYellow, kFRed}); break;                 // Rumania
    case 19:                                                             // Spain
        // Naming yellow twice makes the middle band wide: in 11 rows the bands are 2 red, 6 yellow
        // and 3 red.
        hstripes({kFRed, kFYellow, kFYellow, kFRed});
        break;
    case 20:                                                             // Russia
        FillRect(c, x0, y0, x1, y1, kFRed);
        star(x0 + w * 0.22f, y0 + h * 0.3f, h * 0.22f + 0.6f, kFYellow);
        break;
    case 21: nordic(kFBlue, kFYellow, kFYellow); break;                  // Sweden
    case 22: {                                                           // Switzerland
        FillRect(c, x0, y0, x1, y1, kFRed);
        int s = std::max(3, h * 3 / 5), t = std::max(1, s / 3);
        int cx = x0 + w / 2, cy = y0 + h / 2;
        FillRect(c, cx - t / 2 - (t % 2 == 0 ? 0 : 0), cy - s / 2, cx - t / 2 + t - 1, cy - s / 2 + s - 1, kFWhite);
        FillRect(c, cx - s / 2, cy - t / 2, cx - s / 2 + s - 1, cy - t / 2 + t - 1, kFWhite);
        break;
    }
    case 23: {                                                           // United Kingdom
        FillRect(c, x0, y0, x1, y1, kFBlue);
        float fw = std::max(1.5f, h / 6.0f);
        // The order of the layers makes the flag: white diagonals, thinner red ones on them, then
        // the upright white cross over both, and the red cross last. The uprights have to cover
        // the point where the diagonals meet.
        ThickLine(c, x0, y0, x1 + 1, y1 + 1, fw * 1.6f, kFWhite);
        ThickLine(c, x0, y1 + 1, x1 + 1, y0, fw * 1.6f, kFWhite);
        ThickLine(c, x0, y0, x1 + 1, y1 + 1, fw * 0.6f, kFRed);
        ThickLine(c, x0, y1 + 1, x1 + 1, y0, fw * 0.6f, kFRed);
        int t = std::max(3, h / 3), ti = std::max(1, t / 2);
        FillRect(c, x0 + w / 2 - t / 2, y0, x0 + w / 2 - t / 2 + t - 1, y1, kFWhite);
        FillRect(c, x0, y0 + h / 2 - t / 2, x1, y0 + h / 2 - t / 2 + t - 1, kFWhite);
        FillRect(c, x0 + w / 2 - ti / 2, y0, x0 + w / 2 - ti / 2 + ti - 1, y1, kFRed);
        FillRect(c, x0, y0 + h / 2 - ti / 2, x1, y0 + h / 2 - ti / 2 + ti - 1, kFRed);
        break;
    }
    case 24: hstripes({kFBlue, kFWhite, kFRed}); break;                  // Yugoslavia
    case 25:                                                             // Nationalist
        FillRect(c, x0, y0, x1, y1, kFBlue);
        FillRect(c, x0, y1 - h / 5, x1, y1, kFYellow);
        FillCircle(c, x0 + w / 2.0f, y0 + h * 0.42f, h * 0.24f, kFWhite);
        break;
    case 26: hstripes({kFRed, kFYellow, kFPurple}); break;               // Republican
    default: FillRect(c, x0, y0, x1, y1, Col(kRampGrey, 8)); break;
    }
}

// w and h include the dark rim of one pixel, so the flag itself is two pixels smaller each way: 20
// x 13 leaves 18 x 11. DrawNationFlag goes through here, so its size and position mean the rim as
// well.
Canvas FlagFrame(int nation, int w, int h) {
    Canvas c(w, h);
    DrawFlag(c, nation, 1, 1, w - 2, h - 2);
    FrameRect(c, 0, 0, w - 1, h - 1, Col(kRampGrey, 1));
    return c;
}

Canvas FlagMark(int nation, bool moved) {
    // A small flag chip on a dark rim; units that have moved show a faded chip.
    Canvas c(9, 7);
    DrawFlag(c, nation, 1, 1, 7, 5);
    FrameRect(c, 0, 0, 8, 6, moved ? Col(kRampGrey, 10) : Col(kRampGrey, 1));
    if (moved)
        for (int y = 1; y < 6; ++y)
            for (int x = 1 + (y % 2); x < 8; x += 2) c.Set(x, y, Col(kRampGrey, 9));
    return c;
}

}  // namespace

// Nations count from 1 and frames from 0, hence the offsets. Nation 10 has its small flag at 9,
// the large one at 35, its mark at 61 and the mark for moved units at 86.
std::vector<ShapeFrameImage> MakeFlagFrames() {
    std::vector<ShapeFrameImage> frames(103);
    for (int n = 1; n <= 26; ++n) {
        frames[n - 1] = ToFrame(FlagFrame(n, 20, 13));
        frames[n + 25] = ToFrame(FlagFrame(n, 48, 32));
        frames[n + 51] = ToFrame(FlagMark(n, false));
        // For nation 1 the moved mark would fall on frame 77, which is the mark of nation 26, so
        // nation 1 gets no moved mark.
        if (n + 76 != 77) frames[n + 76] = ToFrame(FlagMark(n, true));
    }
    return frames;
}

// Draws a small flag of nation n into a canvas (for the art of other files).
void DrawNationFlag(Canvas& c, int nation, int x, int y, int w, int h) {
    Canvas f = FlagFrame(nation, w, h);
    Blit(c, f, x, y);
}

// ---------------------------------------------------------------------------------------------------------------
// Pointers ("mouse.shp"). The pointer image leaves out each frame's last column and row, so every frame keeps
// them clear.
// ---------------------------------------------------------------------------------------------------------------

namespace {

const uint8_t kPointerInk = Col(kRampGrey, 1);
const uint8_t kPointerFill = Col(kRampGrey, 15);

// The tip of the arrow is pixel (0, 0). The loops read 18 rows of 12 characters without checking,
// so the table must keep that size. The canvas is one larger each way for the column and row that
// have to stay clear.
Canvas ArrowPointer() {
    static const char* kArrow[] = {
        "#...........", "##..........", "#o#.........", "#oo#........", "#ooo#.......", "#oooo#......",
        "#ooooo#.....", "#oooooo#....", "#ooooooo#...", "#oooooooo#..", "#ooooo#####.", "#oo#oo#.....",
        "#o#.#oo#....", "##..#oo#....", "#....#oo#...", ".....#oo#...", "......##....", "............"};
    Canvas c(13, 19);
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 12; ++x) {
            char ch = kArrow[y][x];
            if (ch == '#') c.Set(x, y, kPointerInk);
            else if (ch == 'o') c.Set(x, y, kPointerFill);
        }
    return c;
}

// size is the part that is drawn; the canvas has one more column and row, which stay clear. The
// wide dark ring and bars go down first and the thin coloured ones on top, so the cross stands out
// on light and dark ground. For size 14 the centre is 7 and the arms cover 0 to 4 and 10 to 13,
// with the ink one pixel inside the ends.
Canvas Crosshair(int size, uint8_t ink) {
    Canvas c(size + 1, size + 1);
    float m = size / 2.0f;
    Ring(c, m, m, size * 0.34f + 1, 3, kPointerInk);
    Ring(c, m, m, size * 0.34f, 1, ink);
    for (int k = 0; k < 2; ++k) {
        FillRect(c, static_cast<int>(m) - 1, 0, static_cast<int>(m) + 1, size / 3, kPointerInk);
        FillRect(c, static_cast<int>(m) - 1, size - size / 3, static_cast<int>(m) + 1, size - 1, kPointerInk);
        FillRect(c, 0, static_cast<int>(m) - 1, size / 3, static_cast<int>(m) + 1, kPointerInk);
        FillRect(c, size - size / 3, static_cast<int>(m) - 1, size - 1, static_cast<int>(m) + 1, kPointerInk);
    }
    VLine(c, static_cast<int>(m), 1, size / 3 - 1, ink);
    VLine(c, static_cast<int>(m), size - size / 3 + 1, size - 2, ink);
    HLine(c, 1, size / 3 - 1, static_cast<int>(m), ink);
    HLine(c, size - size / 3 + 1, size - 2, static_cast<int>(m), ink);
    return c;
}

// The attack pointer's plate: opaque, so the target under it never shows between its numbers, with windows
// where the flags and the predicted losses are drawn before it.
const uint8_t kAttackPlate = Col(kRampOlive, 4);

Canvas AttackPointer() {
    // Drawn over the two flags (20 x 13 at (4, 9) and (34, 9)) and the two predicted losses (14 x 12 at (10, 27)
    // and (41, 27)); the hot spot is the middle of the 59 x 41 frame, (29, 20).
    Canvas c(59, 41);
    uint8_t rim = Col(kRampGrey, 1), gold = Col(kRampGold, 12);
    FillRect(c, 1, 5, 57, 40 - 1, kAttackPlate);
    FrameRect(c, 0, 4, 57, 40 - 1, rim);
    HLine(c, 1, 56, 5, Lighter(kAttackPlate, 4));
    for (int side = 0; side < 2; ++side) {
        int x = side == 0 ? 4 : 34, lx = side == 0 ? 10 : 41;
        FrameRect(c, x - 2, 7, x + 21, 23, gold);
        FrameRect(c, x - 1, 8, x + 20, 22, rim);
        // The windows have to be cut after the plate is filled, because they reset its pixels to
        // clear. Their positions and sizes must match the places where the flags and the loss
        // numbers are drawn.
        FillRect(c, x, 9, x + 19, 21, kClear);
        FrameRect(c, lx - 1, 26, lx + 14, 39, rim);
        FillRect(c, lx, 27, lx + 13, 38, kClear);
    }
    Canvas cross = Crosshair(14, Col(kRampSignal, 11));
    // The crosshair's own centre is (7, 7), so placing it at (22, 13) puts the centre on the hot
    // spot. It goes on last and covers the two innermost columns of each flag window where its
    // arms cross them.
    Blit(c, cross, 29 - 7, 20 - 7);
    return c;
}

Canvas BusyPointer(int step) {
    // A turning wheel of eight spokes, one of them lit.
    Canvas c(25, 25);
    FillCircle(c, 12, 12, 11, kPointerInk);
    FillCircle(c, 12, 12, 9.5f, Col(kRampParchment, 12));
    for (int i = 0; i < 8; ++i) {
        float a = i * kPi / 4 - kPi / 2;
        // Counts how many steps ago a spoke was lit; the + 8 keeps the remainder from going
        // negative. At step 2, spoke 2 has age 0 and is red, spokes 1 and 0 have ages 1 and 2 and
        // grey levels 8 and 10, and the rest stay at 12, so a fading tail follows round the wheel.
        int age = (step - i + 8) % 8;
        uint8_t col = age == 0 ? Col(kRampSignal, 10) : age < 3 ? Col(kRampGrey, 6 + age * 2) : Col(kRampGrey, 12);
        ThickLine(c, 12 + std::cos(a) * 3.5f, 12 + std::sin(a) * 3.5f, 12 + std::cos(a) * 8, 12 + std::sin(a) * 8, 2.2f, col);
    }
    FillCircle(c, 12, 12, 2, kPointerInk);
    return c;
}

Canvas TransportPointer(int ramp) {
    Canvas c(25, 25);
    Canvas cross = Crosshair(20, Col(ramp, 11));
    // The crosshair's centre (10, 10) lands on (12, 12), which is also the middle of the small
    // plate drawn over it.
    Blit(c, cross, 2, 2);
    FillRect(c, 8, 9, 16, 15, Col(ramp, 6));
    FrameRect(c, 8, 9, 16, 15, kPointerInk);
    DrawIcon(c, Icon::Mount, 9, 10, 15, 14, kPointerInk, Col(ramp, 12));
    return c;
}

// A predicted loss: the number on a red plate, filling the window the attack pointer leaves for it.
Canvas LossDigits(int n) {
    std::string s = std::to_string(n);
    Canvas c(15, 13);
    FillRect(c, 0, 0, 13, 11, kAttackPlate);
    int w = TextWidth(s) + 2;
    int x0 = (14 - w) / 2;
    FillRect(c, x0, 1, x0 + w, 10, Col(kRampRed, 4));
    FrameRect(c, x0, 1, x0 + w, 10, kPointerInk);
    DrawText(c, x0 + 2, 2, s, Col(kRampGrey, 15));
    return c;
}

Canvas DemolitionPointer(bool busy) {
    Canvas c(29, 29);
    if (!busy) {
        Canvas cross = Crosshair(26, Col(kRampSignal, 11));
        Blit(c, cross, 1, 1);
        // A bundle of charges in the middle.
        for (int i = 0; i < 3; ++i) FillRect(c, 10 + i * 3, 11, 11 + i * 3, 18, Col(kRampRed, 8));
        FrameRect(c, 9, 10, 18, 19, kPointerInk);
        Line(c, 14, 10, 17, 6, kPointerInk);
        FillCircle(c, 18, 5, 1.5f, Col(kRampGold, 14));
    } else {
        for (int i = 0; i < 12; ++i) {
            float a = i * kPi / 6;
            // Twelve rays alternate between 13 and 8 pixels, which gives the burst its ragged
            // edge.
            float r = i % 2 ? 8.0f : 13.0f;
            ThickLine(c, 14, 14, 14 + std::cos(a) * r, 14 + std::sin(a) * r, 2.5f, Col(kRampOrange, 11));
        }
        FillCircle(c, 14, 14, 5, Col(kRampGold, 14));
        FillCircle(c, 14, 14, 2.5f, Col(kRampGrey, 15));
    }
    return c;
}

}  // namespace

// The position in the list is the pointer's number. Frames 3 to 10 are the eight steps of the
// wheel, and a predicted loss of n is frame 13 + n, so losses from 0 to 15 have a picture. Frames
// 0 and 2 are the same arrow.
std::vector<ShapeFrameImage> MakeMouseFrames() {
    std::vector<ShapeFrameImage> frames(31);
    frames[0] = ToFrame(ArrowPointer());
    frames[1] = ToFrame(AttackPointer());
    frames[2] = ToFrame(ArrowPointer());
    for (int i = 0; i < 8; ++i) frames[3 + i] = ToFrame(BusyPointer(i));
    frames[11] = ToFrame(TransportPointer(kRampSteel));
    frames[12] = ToFrame(TransportPointer(kRampRed));
    for (int n = 0; n <= 15; ++n) frames[13 + n] = ToFrame(LossDigits(n));
    frames[29] = ToFrame(DemolitionPointer(false));
    frames[30] = ToFrame(DemolitionPointer(true));
    return frames;
}
