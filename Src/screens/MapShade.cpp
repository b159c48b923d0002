// Shading, outlines and the hex grid: hexes recoloured in place through a remap table, and lines plotted dot by
// dot with every covered pixel saved, so that each can be taken off the map surface again exactly.
#include "screens/MapDraw.h"

#include "engine/Draw.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/GameModes.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Transport.h"
#include "rules/Unit.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

// The widest span ends before this column of the hex's box.
constexpr int32_t kHexSpanWidth = 61;

const uint8_t gHexRowSpans[kHexSpanRows][2] = {
    {15, 45}, {14, 46}, {13, 46}, {13, 47}, {12, 47}, {12, 48}, {11, 49}, {10, 49}, {10, 50}, {9, 50},
    {9, 51},  {8, 52},  {7, 52},  {7, 53},  {6, 53},  {5, 54},  {5, 55},  {4, 55},  {4, 56},  {3, 56},
    {2, 57},  {2, 58},  {1, 58},  {1, 59},  {0, 59},  {0, 60},  {1, 59},  {1, 58},  {2, 58},  {2, 57},
    {3, 57},  {4, 56},  {4, 55},  {5, 55},  {5, 54},  {6, 54},  {7, 53},  {7, 52},  {8, 52},  {8, 51},
    {9, 50},  {10, 50}, {10, 49}, {11, 49}, {11, 48}, {12, 47}, {13, 47}, {13, 46}, {14, 46}, {14, 45}};

const uint8_t gHexEdges[6][4] = {{15, 0, 44, 0},   {44, 0, 59, 24}, {59, 25, 44, 49},
                                 {44, 49, 15, 49}, {15, 49, 0, 25}, {0, 24, 15, 0}};

namespace {

// The palette is sixteen ramps of sixteen shades, dark to light. Shading moves every shade but the darkest
// kShadeSteps shades that many places down its ramp, so that a shaded hex stands out plainly; those lowest shades
// above the darkest take the ramp's lightest places, so the table is a permutation. The darkest shade (outlines,
// text, the grid) and the transparent key stay as they are.
constexpr std::array<uint8_t, 256> BuildShadeRemap() {
    std::array<uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = static_cast<uint8_t>(c);
    for (int ramp = 0; ramp < 16; ++ramp) {
        int base = ramp * 16;
        int last = ramp == 15 ? 14 : 15; // 255 is the transparent key
        int n = last;                    // shades 1..last cycle
        for (int s = 1; s <= last; ++s) {
            int to = (s - 1 - kShadeSteps + n) % n + 1;
            t[base + s] = static_cast<uint8_t>(base + to);
        }
    }
    return t;
}

// The saved pixel under each dot, or kNoSavedDot when the dot has nothing to put back.
int16_t gOutlineDots[kMaxOutlineDots];
int16_t gGridDots[kMaxGridDots];

struct BoxCorner {
    int32_t x, y;
};
BoxCorner HexBox(int32_t column, int32_t row) {
    int32_t cx = 0, cy = 0;
    HexToPixel(column, row, cx, cy);
    return BoxCorner{cx - kHexBoxOffsetX, cy - kHexBoxOffsetY};
}

// The neighbour across edge k, when the step stays on the map.
bool NeighbourAcross(int32_t column, int32_t row, int32_t edge, int16_t* nx, int16_t* ny) {
    int16_t x = static_cast<int16_t>(column), y = static_cast<int16_t>(row);
    if (!StepToNeighbourHex(kHexSides[edge], x, y)) return false;
    *nx = x;
    *ny = y;
    return InLoadedMap(x, y);
}

void CaptureOutlineDot(int32_t x, int32_t y, void*) {
    DrawAndCaptureDot(x, y);
}
void RestoreOutlineDotAt(int32_t x, int32_t y, void*) {
    RestoreOutlineDot(x, y);
}
void CaptureGridDot(int32_t x, int32_t y, void*) {
    DrawAndCaptureGridDot(x, y);
}
void RestoreGridDotAt(int32_t x, int32_t y, void*) {
    RestoreGridDot(x, y);
}

// Edge k of a hex on the map surface, end to end.
struct EdgeLine {
    int32_t x1, y1, x2, y2;
};
EdgeLine HexEdgeLine(int32_t column, int32_t row, int32_t edge) {
    BoxCorner b = HexBox(column, row);
    const uint8_t* e = gHexEdges[edge];
    return EdgeLine{b.x + e[0], b.y + e[1], b.x + e[2], b.y + e[3]};
}

void WalkEdge(int32_t column, int32_t row, int32_t edge, LinePixelCallback dot, void* context = nullptr) {
    EdgeLine e = HexEdgeLine(column, row, edge);
    DrawViewLineCallback(&gMapView, e.x1, e.y1, e.x2, e.y2, dot, context);
}

// The outline record of a hex, made when it has none; null when the list is full.
OutlineHex* OutlineRecord(int32_t column, int32_t row) {
    for (int32_t i = 0; i < gNumOutlineHexes; ++i)
        if (gOutlineHexes[i].column == column && gOutlineHexes[i].row == row) return &gOutlineHexes[i];
    if (gNumOutlineHexes >= kMaxOutlineHexes) return nullptr;
    OutlineHex& h = gOutlineHexes[gNumOutlineHexes++];
    h = OutlineHex{static_cast<int16_t>(column), static_cast<int16_t>(row), 0};
    return &h;
}

// Outlines the hex on every edge whose neighbour passes the test; each edge is drawn once.
template <typename Test> void OutlineEdgesToward(int32_t column, int32_t row, Test neighbourPasses) {
    OutlineHex* record = nullptr;
    for (int32_t edge = 0; edge < 6; ++edge) {
        int16_t nx = 0, ny = 0;
        if (!NeighbourAcross(column, row, edge, &nx, &ny) || !neighbourPasses(nx, ny)) continue;
        if (!record && !(record = OutlineRecord(column, row))) return;
        if (record->edges & (1u << edge)) continue;
        record->edges = static_cast<uint8_t>(record->edges | (1u << edge));
        WalkEdge(column, row, edge, CaptureOutlineDot);
    }
}

// The shading rules draw outlines only for a human player of the viewing side.
bool ViewerIsActiveHuman() {
    if (gActivePlayer < 0 || gActivePlayer > 3) return false;
    const PlayerState& p = gPlayerState[gActivePlayer];
    return !p.computer && p.side == gViewSide;
}

bool IsLandingHex(int32_t column, int32_t row) {
    int32_t n = gNumLandingHexes < kMaxLandingHexes ? gNumLandingHexes : kMaxLandingHexes;
    for (int32_t i = 0; i < n; ++i)
        if (gLandingHexes[i].x == column && gLandingHexes[i].y == row) return true;
    return false;
}

} // namespace

const std::array<uint8_t, 256> kShadeRemapTable = BuildShadeRemap();

uint8_t gHexShade[kMaxMapHeight][kMaxMapWidth];
uint8_t gShadeRemap[2][256];
uint8_t gRemapPending = 1;
OutlineHex gOutlineHexes[kMaxOutlineHexes];
int32_t gNumOutlineHexes = 0;
int32_t gNumOutlineDots = 0, gOutlineRestoreIx = 0;
int32_t gNumGridDots = 0, gGridRestoreIx = 0;
uint8_t gGridOverflowLogged = 0;
uint8_t gHexGrid = 0;
uint8_t gGridBeforeStrategicMap = 0;
MapShadeCallback gShadeCallback = nullptr;

void ResetMapDraw() {
    std::memset(gHexShade, kShadePicture, sizeof gHexShade);
    std::memcpy(gShadeRemap[0], kShadeRemapTable.data(), 256);
    std::memset(gShadeRemap[1], 0, 256);
    gRemapPending = 1;
    gNumOutlineHexes = 0;
    gNumOutlineDots = gOutlineRestoreIx = 0;
    gNumGridDots = gGridRestoreIx = 0;
    gGridOverflowLogged = 0;
    gHexGrid = 0;
    gGridBeforeStrategicMap = 0;
    gShadeCallback = nullptr;
    gShowUnitPlates = 1;
    std::memset(gStrategicRect, 0, sizeof gStrategicRect);
    ForgetDrawnWindow();
}

namespace {
[[maybe_unused]] const bool kMapDrawReady = (ResetMapDraw(), true);
}

void FillRemap() {
    for (int32_t c = 0; c < 256; ++c)
        gShadeRemap[1][gShadeRemap[0][c]] = static_cast<uint8_t>(c);
    for (int32_t c = 0; c < 256; ++c)
        if (gShadeRemap[1][gShadeRemap[0][c]] != c)
            Logf("FillRemap : problem with color %i pointing to %i \n", c, gShadeRemap[0][c]);
}

void SetHexShade(int32_t column, int32_t row, int32_t shade) {
    if (gRemapPending) {
        FillRemap();
        gRemapPending = 0;
    }
    if (!InLoadedMap(column, row) || (shade != 0 && shade != 1) || gHexShade[row][column] == shade) return;
    gHexShade[row][column] = static_cast<uint8_t>(shade);
    BoxCorner b = HexBox(column, row);
    NoteMapSurfaceDrawn(b.x, b.y, b.x + kHexSpanWidth, b.y + kHexSpanRows);
    TranslateViewSpans(&gMapView, b.x, b.y, gHexRowSpans, kHexSpanRows, gShadeRemap[shade]);
    DrawHexOverlay(column, row);
}

void ShadeWholeMap() {
    gDirty = 1;
    for (int32_t row = 0; row < gGameMap.height && row < kMaxMapHeight; ++row)
        for (int32_t column = 0; column < gGameMap.width && column < kMaxMapWidth; ++column)
            SetHexShade(column, row, kShadePicture);
}

void ClearAllShade() {
    for (int32_t row = 0; row < gGameMap.height && row < kMaxMapHeight; ++row)
        for (int32_t column = 0; column < gGameMap.width && column < kMaxMapWidth; ++column) {
            if (gHexShade[row][column] == kShadePicture) continue;
            gHexShade[row][column] = kShadePicture;
            SetHexShade(column, row, kShadeRecoloured);
        }
}

void ResetMapShade() {
    std::memset(gHexShade, kShadePicture, sizeof gHexShade);
    ForgetOutlines();
}

void SetMapShadeCallback(MapShadeCallback rule) {
    gShadeCallback = rule;
}

bool IsHexReachable(int32_t column, int32_t row) {
    if (column < 0 || row < 0 || column >= kMoveGridSize || row >= kMoveGridSize) return false;
    for (const MoveLayer& layer : gMoveGrid[row][column].layer)
        if (!(layer.value & 0x0100) && !(layer.value & 0x2000)) return true;
    return false;
}

void ShadeMoveRange() {
    bool human = ViewerIsActiveHuman();
    for (int32_t column = 0; column < gGameMap.width; ++column)
        for (int32_t row = 0; row < gGameMap.height; ++row)
            SetHexShade(column, row, human && !IsHexReachable(column, row) ? kShadePicture : kShadeRecoloured);
}

namespace {
// What the range's rule last drew from: the hexes reachable, whether the viewer sees the outline, and the map
// surface's drawing count once it was done. While all of it holds, running the rule again would take the same
// outline off and draw it again over the same pixels, and shade no hex otherwise.
struct ZoneDrawn {
    bool valid = false;
    bool viewer = false;
    uint16_t width = 0, height = 0;
    int32_t hexes = 0, dots = 0;
    uint32_t drawCount = 0;
    std::vector<uint8_t> reach;
};
ZoneDrawn gZoneDrawn;

bool CellReachable(const MoveCell& cell) {
    return (cell.layer[0].value & (kMoveUnreached | kMoveFriendly)) == 0 ||
           (cell.layer[1].value & (kMoveUnreached | kMoveFriendly)) == 0;
}

// Each hex of the map in rows, 1 where it is reachable; a hex beyond the grid is not.
template <typename Visit> void WalkReach(Visit visit) {
    for (int32_t row = 0; row < gGameMap.height; ++row) {
        int32_t inGrid = row < kMoveGridSize ? std::min<int32_t>(gGameMap.width, kMoveGridSize) : 0;
        for (int32_t column = 0; column < gGameMap.width; ++column)
            if (!visit(column < inGrid && CellReachable(gMoveGrid[row][column]) ? 1 : 0)) return;
    }
}

void ReachableHexes(std::vector<uint8_t>& reach) {
    reach.resize(static_cast<size_t>(gGameMap.width) * gGameMap.height);
    size_t i = 0;
    WalkReach([&](uint8_t r) {
        reach[i++] = r;
        return true;
    });
}

// Whether the hexes reachable now are those of the list (of the map's size), stopping at the first that is not.
bool SameReach(const std::vector<uint8_t>& reach) {
    if (reach.size() != static_cast<size_t>(gGameMap.width) * gGameMap.height) return false;
    size_t i = 0;
    bool same = true;
    WalkReach([&](uint8_t r) { return same = reach[i++] == r; });
    return same;
}

// The outline's dots within an area, in the order they were drawn: each puts back the pixel it saved and saves
// and covers what is there then, as taking the whole outline off and drawing it again over the same hexes does
// (the dots on one pixel lie all inside or all outside, and only the first of them holds a saved pixel).
struct DotWalk {
    int32_t ix;
    int32_t area[4];
};
void RedrawDotWithin(int32_t x, int32_t y, void* data) {
    DotWalk& walk = *static_cast<DotWalk*>(data);
    int32_t k = walk.ix++;
    if (k >= gNumOutlineDots || x < walk.area[0] || y < walk.area[1] || x >= walk.area[2] || y >= walk.area[3]) return;
    if (gOutlineDots[k] != kNoSavedDot) SetViewPixel(&gMapView, x, y, static_cast<uint8_t>(gOutlineDots[k]));
    int32_t v = SetViewPixel(&gMapView, x, y, kOutlineColour);
    gOutlineDots[k] = v < 0 || v == kOutlineColour ? kNoSavedDot : static_cast<int16_t>(v);
}

void RedrawOutlineWithin(const int32_t area[4]) {
    DotWalk walk{0, {area[0], area[1], area[2], area[3]}};
    for (int32_t i = 0; i < gNumOutlineHexes; ++i)
        for (int32_t edge = 0; edge < 6; ++edge)
            if (gOutlineHexes[i].edges & (1u << edge)) {
                const OutlineHex& h = gOutlineHexes[i];
                EdgeLine e = HexEdgeLine(h.column, h.row, edge);
                int32_t l = std::min(e.x1, e.x2) + gMapView.left, r = std::max(e.x1, e.x2) + gMapView.left;
                int32_t t = std::min(e.y1, e.y2) + gMapView.top, b = std::max(e.y1, e.y2) + gMapView.top;
                // An edge that misses the area only moves the walk past its dots.
                bool meets = r >= area[0] && l < area[2] && b >= area[1] && t < area[3];
                int32_t dots = meets ? -1 : ViewLineDots(&gMapView, e.x1, e.y1, e.x2, e.y2);
                if (dots >= 0)
                    walk.ix += dots;
                else
                    WalkEdge(h.column, h.row, edge, RedrawDotWithin, &walk);
            }
}

void RememberZone(const std::vector<uint8_t>& reach, bool viewer) {
    ZoneDrawn& z = gZoneDrawn;
    z.valid = true;
    z.viewer = viewer;
    z.width = gGameMap.width;
    z.height = gGameMap.height;
    z.hexes = gNumOutlineHexes;
    z.dots = gNumOutlineDots;
    z.drawCount = MapSurfaceDrawCount();
    z.reach = reach;
}
} // namespace

void OutlineZoneHexes() {
    static std::vector<uint8_t> reach;
    bool viewer = ViewerIsActiveHuman();
    ZoneDrawn& z = gZoneDrawn;
    if (z.valid && z.viewer == viewer && z.width == gGameMap.width && z.height == gGameMap.height &&
        z.hexes == gNumOutlineHexes && z.dots == gNumOutlineDots && SameReach(z.reach)) {
        int32_t area[4];
        if (z.drawCount == MapSurfaceDrawCount()) {
            gDirty = 1;
            return;
        }
        // Drawn on within a rectangle alone (the sprites off there): the outline is taken off and drawn again
        // there, dot by dot; elsewhere doing so would put back the very pixels it holds.
        if (MapSurfaceDrawnOnlyWithin(z.drawCount, area)) {
            RedrawOutlineWithin(area);
            z.drawCount = MapSurfaceDrawCount();
            gDirty = 1;
            return;
        }
    }
    ReachableHexes(reach);
    EraseOutlines();
    gDirty = 1;
    ShadeMoveRange();
    ForgetOutlines();
    if (!viewer) {
        RememberZone(reach, viewer);
        return;
    }
    // Only a hex next to a reachable one has an edge toward it: the hexes in the 3 x 3 box around each reachable
    // hex (every neighbour of a hex lies in it) are the ones looked at, in the same order as all of them were.
    static uint8_t nearReachable[kMaxMapHeight][kMaxMapWidth];
    std::memset(nearReachable, 0, sizeof nearReachable);
    int32_t width = std::min<int32_t>(gGameMap.width, kMaxMapWidth);
    int32_t height = std::min<int32_t>(gGameMap.height, kMaxMapHeight);
    for (int32_t row = 0; row < height; ++row)
        for (int32_t column = 0; column < width; ++column) {
            if (!IsHexReachable(column, row)) continue;
            for (int32_t y = std::max(row - 1, 0); y <= std::min(row + 1, height - 1); ++y)
                for (int32_t x = std::max(column - 1, 0); x <= std::min(column + 1, width - 1); ++x)
                    nearReachable[y][x] = 1;
        }
    for (int32_t row = 0; row < gGameMap.height; ++row)
        for (int32_t column = 0; column < gGameMap.width; ++column) {
            bool candidate = column >= kMaxMapWidth || row >= kMaxMapHeight || nearReachable[row][column];
            if (!candidate || IsHexReachable(column, row)) continue;
            OutlineEdgesToward(column, row, [](int32_t x, int32_t y) { return IsHexReachable(x, y); });
        }
    RememberZone(reach, viewer);
}

void ShadeAndOutlineMap() {
    EraseOutlines();
    gDirty = 1;
    for (int32_t column = 0; column < gGameMap.width; ++column)
        for (int32_t row = 0; row < gGameMap.height; ++row)
            SetHexShade(column, row, kShadeRecoloured);
    int32_t n = gNumLandingHexes < kMaxLandingHexes ? gNumLandingHexes : kMaxLandingHexes;
    for (int32_t i = 0; i < n; ++i)
        SetHexShade(gLandingHexes[i].x, gLandingHexes[i].y, kShadePicture);
    ForgetOutlines();
    if (!ViewerIsActiveHuman()) return;
    for (int32_t i = 0; i < n; ++i) {
        int32_t x = gLandingHexes[i].x, y = gLandingHexes[i].y;
        if (!InLoadedMap(x, y)) continue;
        OutlineEdgesToward(x, y, [](int32_t nx, int32_t ny) { return !IsLandingHex(nx, ny); });
    }
}

void OutlinePlacementHexes() {
    EraseOutlines();
    gDirty = 1;
    const UnitSlot* unit = GetUnit(gActivePlayer, gPlaceSelected);
    if (gGameMode == kModeEditorDeploy || gGameMode == kModeEditorDeploy2 || !unit) {
        ShadeWholeMap();
        return;
    }
    for (int32_t column = 0; column < gGameMap.width; ++column)
        for (int32_t row = 0; row < gGameMap.height; ++row)
            SetHexShade(column, row, CanPlaceUnitAt(column, row, unit) ? kShadeRecoloured : kShadePicture);
    ForgetOutlines();
    if (!ViewerIsActiveHuman()) return;
    for (int32_t row = 0; row < gGameMap.height; ++row)
        for (int32_t column = 0; column < gGameMap.width; ++column) {
            if (CanPlaceUnitAt(column, row, unit)) continue;
            OutlineEdgesToward(column, row, [unit](int32_t x, int32_t y) { return CanPlaceUnitAt(x, y, unit); });
        }
}

void DrawAndCaptureDot(int32_t x, int32_t y) {
    if (gNumOutlineDots >= kMaxOutlineDots) {
        Logf("ran out of space in DrawAndCaptureDot %d \n", gNumOutlineHexes);
        return;
    }
    NoteMapSurfaceDrawn(x, y, x + 1, y + 1);
    // The pixel is covered and what it held comes back at once (a dot off the window is neither); a pixel that held
    // the outline's colour already has nothing to put back.
    int32_t v = SetViewPixel(&gMapView, x, y, kOutlineColour);
    gOutlineDots[gNumOutlineDots++] = v < 0 || v == kOutlineColour ? kNoSavedDot : static_cast<int16_t>(v);
}

void RestoreOutlineDot(int32_t x, int32_t y) {
    if (gOutlineRestoreIx >= gNumOutlineDots) return;
    int16_t v = gOutlineDots[gOutlineRestoreIx++];
    if (v == kNoSavedDot) return;
    NoteMapSurfaceDrawn(x, y, x + 1, y + 1);
    SetViewPixel(&gMapView, x, y, static_cast<uint8_t>(v));
}

void EraseOutlines() {
    gOutlineRestoreIx = 0;
    for (int32_t i = 0; i < gNumOutlineHexes; ++i)
        for (int32_t edge = 0; edge < 6; ++edge)
            if (gOutlineHexes[i].edges & (1u << edge))
                WalkEdge(gOutlineHexes[i].column, gOutlineHexes[i].row, edge, RestoreOutlineDotAt);
    ForgetOutlines();
}

void ForgetOutlines() {
    gNumOutlineHexes = 0;
    gNumOutlineDots = 0;
    gOutlineRestoreIx = 0;
}

void DrawAndCaptureGridDot(int32_t x, int32_t y) {
    if (gNumGridDots >= kMaxGridDots) {
        if (!gGridOverflowLogged) Logf("ran out of space in DrawAndCaptureDot %d \n", gNumGridDots);
        gGridOverflowLogged = 1;
        return;
    }
    NoteMapSurfaceDrawn(x, y, x + 1, y + 1);
    int32_t v = SetViewPixel(&gMapView, x, y, kGridColour);
    gGridDots[gNumGridDots++] = v < 0 || v == kGridColour ? kNoSavedDot : static_cast<int16_t>(v);
}

void RestoreGridDot(int32_t x, int32_t y) {
    if (gGridRestoreIx >= gNumGridDots) return;
    int16_t v = gGridDots[gGridRestoreIx++];
    if (v == kNoSavedDot) return;
    NoteMapSurfaceDrawn(x, y, x + 1, y + 1);
    SetViewPixel(&gMapView, x, y, static_cast<uint8_t>(v));
}

namespace {
// Every edge of the grid in its one order: hexes rows outer, then edges 0, 1, 2 toward existing neighbours.
void WalkGrid(LinePixelCallback dot) {
    for (int32_t row = 0; row < gGameMap.height; ++row)
        for (int32_t column = 0; column < gGameMap.width; ++column)
            for (int32_t edge = 0; edge < 3; ++edge) {
                int16_t nx = 0, ny = 0;
                if (NeighbourAcross(column, row, edge, &nx, &ny)) WalkEdge(column, row, edge, dot);
            }
}
} // namespace

void DrawHexGrid(bool redraw) {
    if (redraw) {
        RestoreAllObjectBackgrounds();
        EraseOutlines();
        ShadeWholeMap();
        // A grid still on the picture comes off before it is drawn again.
        if (gNumGridDots > 0) EraseHexGrid();
    }
    gNumGridDots = gGridRestoreIx = 0;
    gDirty = 1;
    ForgetOutlines();
    WalkGrid(CaptureGridDot);
    if (redraw) DrawAllObjectsOnMap(1, 1);
}

void EraseHexGrid() {
    gGridRestoreIx = 0;
    WalkGrid(RestoreGridDotAt);
    gNumGridDots = gGridRestoreIx = 0;
}

void ToggleHexGrid() {
    gDirty = 1;
    gHexGrid = gHexGrid ? 0 : 1;
    if (gHotspotList && gActiveButton >= 0 && gActiveButton < gNumHotspots) {
        Hotspot& h = gHotspotList[gActiveButton];
        h.flags = static_cast<uint16_t>(gHexGrid ? (h.flags | kHotSelected) : (h.flags & ~kHotSelected));
    }
    if (!gHexGrid) {
        RestoreAllObjectBackgrounds();
        EraseOutlines();
        ShadeWholeMap();
        EraseHexGrid();
        DrawAllObjectsOnMap(1, 1);
    } else {
        DrawHexGrid(true);
    }
}

void DrawHexGridIfOn() {
    if (gHexGrid) DrawHexGrid(false);
}
