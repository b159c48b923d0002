// Stand-ins for the map picture, the map objects and the shading: the picture is painted from its pieces, the
// standing units are drawn over the view on every full redraw, and the rest only notes what it was asked.
#include "screens/MapDraw.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gamefile.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/Main.h"
#include "engine/Modes.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/mainmenu.h"
#include "stubs/StubCalls.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

uint8_t gShowUnitPlates = 1;
uint8_t gHexGrid = 0;
// Inclusive left, top, right and bottom in main buffer pixels; it has no width or height until
// DrawStrategicMap fills it.
int32_t gStrategicRect[4] = {0, 0, -1, -1};
MapShadeRule gShadeCallback = nullptr;

namespace {
// Holds the grid setting while the strategic map is shown, since the grid is switched off for that
// time.
uint8_t gGridBeforeStrategic = 0;

// The view's edges are inclusive, so 0 to 599 is 600 pixels wide.
int32_t ViewWidth() {
    return gViewRect[2] - gViewRect[0] + 1;
}
int32_t ViewHeight() {
    return gViewRect[3] - gViewRect[1] + 1;
}

// The lower bound is applied last, so a negative limit, as with a map smaller than the view, gives
// 0.
int16_t Clamp(int32_t v, int32_t limit) {
    return static_cast<int16_t>(std::max(0, std::min(v, limit)));
}
} // namespace

// The pieces of the picture, drawn into the map surface.
bool LoadMapPicture(int32_t mapNumber) {
    Logf("the map number is %d \n", mapNumber);
    // A failed load leaves -1 here instead of the number of a map without a picture. A negative
    // number stops here and counts as success.
    gCurrentMap = -1;
    if (mapNumber < 0) return true;
    int16_t width = 0, height = 0;
    for (int32_t row = 0; row < 4; ++row) {
        for (int32_t column = 0; column < 3; ++column) {
            char name[32];
            // The column comes before the row in the name: map 7, column 2, row 1 is map0721.shp.
            std::snprintf(name, sizeof name, mapNumber < 10 ? "map0%i%i%i.shp" : "map%i%i%i.shp", mapNumber, column,
                          row);
            int32_t size = 0;
            uint8_t* image = LoadWholeFile(name, kFolderMap, &size, nullptr, kMaxShapeFileSize);
            if (!image) {
                // Only the first piece is required. A missing later piece ends its row and the
                // next row is still tried, so a map may have fewer than twelve pieces.
                if (row == 0 && column == 0) return false;
                break;
            }
            // A piece that fails validation is neither drawn nor added to the size, but its buffer
            // is still freed below.
            if (ValidateShapeFile(image, static_cast<size_t>(size), name)) {
                ShapeTable piece{image, GetShapeFrameCount(image)};
                int32_t w = 0, h = 0;
                GetShapeFrameSize(0, &piece, &w, &h);
                DrawShape(&gMapSurfaceView, &piece, 0, 640 * column, 480 * row);
                // Only the first row adds to the width and only the first column to the height;
                // otherwise each would be counted several times.
                if (row == 0) width = static_cast<int16_t>(width + w);
                if (column == 0) height = static_cast<int16_t>(height + h);
            }
            std::free(image);
        }
    }
    gMapPixelWidth = width;
    gMapPixelHeight = height;
    gCurrentMap = static_cast<int16_t>(mapNumber);
    return true;
}
void DrawHexGridIfOn() {}
void ClearAllShade() {}
// The units are drawn with the next full redraw.
void DrawAllObjectsOnMap(int32_t, int32_t) {
    gDirty = 1;
}

bool KeepObjectInView(int32_t object) {
    NoteStubCall("KeepObjectInView %d", object);
    return false;
}
bool PlayHitAnimation(int32_t object) {
    NoteStubCall("PlayHitAnimation %d", object);
    return true;
}

// The units the viewing side sees, drawn over the copied view: the sprites are not painted into the map yet.
bool DrawActiveObjects() {
    // Having nothing to draw counts as success.
    if (gStrategicMap || gUnitsHidden || !gDirectDrawReady) return true;
    ShapeView view{&MainBuffer, gViewRect[0], gViewRect[1], gViewRect[2], gViewRect[3]};
    for (int32_t p = 0; p < kNumPlayers; ++p) {
        if (!gPlayerState[p].inGame) continue;
        for (const UnitSlot& u : gUnits[p]) {
            if (u.state != kUnitStateOnMap || !u.equip) continue;
            // Under fog of war a unit of another side needs the spotted flag to be drawn; the
            // viewing side's own units do not.
            if (gFogOfWar && u.side != gViewSide && !(u.flags & kUnitSpotted)) continue;
            const ShapeTable* shape = GetUnitShape(u.equip->shape);
            int32_t cx = HexToPixelX(u.x) - gViewX, cy = HexToPixelY(u.x, u.y) - gViewY;
            // The hex marker goes first so that the sprite lies on top of it, and it appears even
            // for a unit without a shape.
            if (p == gActivePlayer && u.slot == gActiveUnit)
                DrawShape(&view, &gInterfaceShapes[kShapeHex], 0, cx - 28, cy - 24);
            if (!shape) continue;
            int32_t w = 0, h = 0;
            // Centres the sprite on the hex: a frame 40 pixels wide starts 20 pixels left of cx.
            GetShapeFrameSize(4, shape, &w, &h);
            DrawShape(&view, shape, 4, cx - w / 2, cy - h / 2);
        }
    }
    return true;
}

// The unit's own equipment's picture in the card; the marks come with the map drawing.
void DrawUnitCard(const UnitSlot* unit, int32_t row) {
    if (!unit || !gHotspotList || row < 0 || row >= gNumHotspots) return;
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    const ShapeTable* shape = own ? GetUnitShape(own->shape) : nullptr;
    // A shape implies that own was found, so its class can be read below without another check.
    if (!shape) return;
    int32_t w = 0, h = 0;
    GetShapeFrameSize(4, shape, &w, &h);
    const Hotspot& r = gHotspotList[row];
    // Moves the picture off the card's centre: classes 10 and 11 go 10 pixels down, 12 and 13
    // stay, 14 and above go 25 up, and the rest 7 up.
    int32_t cls = own->equipClass, dy = cls == 10 || cls == 11 ? 10 : cls >= 14 ? -25 : cls >= 12 ? 0 : -7;
    ShapeView card{&MainBuffer, r.left, r.top, r.right, r.bottom};
    DrawShape(&card, shape, 4, (r.right - r.left + 1) / 2 - w / 2, (r.bottom - r.top + 1) / 2 - h / 2 + dy);
}

void SetMapShadeCallback(MapShadeRule rule) {
    gShadeCallback = rule;
}
void OutlineZoneHexes() {
    NoteStubCall("OutlineZoneHexes");
}
void ShadeAndOutlineMap() {
    NoteStubCall("ShadeAndOutlineMap");
}

void ToggleHexGrid() {
    NoteStubCall("ToggleHexGrid");
    gDirty = 1;
    gHexGrid = gHexGrid ? 0 : 1;
}

void ToggleStrategicMap() {
    NoteStubCall("ToggleStrategicMap");
    // gStrategicMap still holds the old mode here, so the drawn origin is reset only on leaving
    // the strategic map.
    if (gStrategicMap) gDrawnOrigin[0] = gDrawnOrigin[1] = -1;
    gStrategicMap = gStrategicMap ? 0 : 1;
    if (gStrategicMap) {
        // The grid must be saved before it is cleared, or leaving the strategic map could not
        // bring it back.
        gGridBeforeStrategic = gHexGrid;
        gHexGrid = 0;
    } else {
        gHexGrid = gGridBeforeStrategic;
        DrawAllObjectsOnMap(0, 1);
    }
    gDirty = 1;
    RedrawAll(true);
}

// The whole picture fitted into the view, without flags and units.
void DrawStrategicMap() {
    if (gPreviousMode != kModeDeploy) RefreshSidePanels();
    if (!LockMainBuffer()) return;
    FillBox(&gMainView, gViewRect[0], gViewRect[1], gViewRect[2], gViewRect[3], 0);
    int32_t vw = ViewWidth(), vh = ViewHeight(), pw = gMapPixelWidth, ph = gMapPixelHeight;
    if (pw > 0 && ph > 0) {
        // Fits the width first and falls back to the height if that is too tall: a 1200 by 1200
        // map in a 600 by 400 view gives 600 by 600, then 400 by 400.
        int32_t w = vw, h = vw * ph / pw;
        if (h > vh) {
            h = vh;
            w = vh * pw / ph;
        }
        // Half of the unused space goes to each side, which is 100 pixels left and right in that
        // example.
        gStrategicRect[0] = gViewRect[0] + (vw - w) / 2;
        gStrategicRect[1] = gViewRect[1] + (vh - h) / 2;
        gStrategicRect[2] = gStrategicRect[0] + w - 1;
        gStrategicRect[3] = gStrategicRect[1] + h - 1;
        uint8_t* map = nullptr;
        int32_t pitch = 0;
        // If the map surface cannot be locked, the filled background stays and the main buffer is
        // still unlocked below.
        if (PlatLockSurface(gMapSurface, &map, &pitch) == DD_OK) {
            // Each target pixel takes one source pixel: with 1200 map columns shown on 400, x 10
            // reads column 30. The main buffer's rows are lastColumn + 1 long, while the map
            // surface has its own pitch.
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    MainBuffer.pixels[(gStrategicRect[1] + y) * (MainBuffer.lastColumn + 1) + gStrategicRect[0] + x] =
                        map[(y * ph / h) * pitch + x * pw / w];
            PlatUnlockSurface(gMapSurface);
        }
    }
    AddDirtyRect(gViewRect[0], gViewRect[1], gViewRect[2] + 1, gViewRect[3] + 1);
    UnlockMainBuffer();
}

void ShowUnitLayer(int32_t airOnTop) {
    NoteStubCall("ShowUnitLayer %d", airOnTop);
}
void RestoreAllObjectBackgrounds() {
    NoteStubCall("RestoreAllObjectBackgrounds");
}

// The unit's name, equipment and entrenchment in the status line.
void ShowUnitInfo(const UnitSlot* unit, int32_t mode, int32_t shortForm) {
    NoteStubCall("ShowUnitInfo %d %d %d %d", unit ? unit->player : -1, unit ? unit->slot : -1, mode, shortForm);
    // A null unit is still noted, as -1 -1, but the status boxes change only for a unit on the
    // map.
    if (!unit || unit->state != kUnitStateOnMap) return;
    const char* name = GetUnitName(unit);
    const char* equipment = GetUnitEquipmentName(unit);
    for (int32_t box : {4, 5, 6})
        RedrawBoxBackground(box);
    PrintInBox(4, 15, kDefaultTextColour, "%s", name ? name : "");
    PrintInBox(5, 15, kDefaultTextColour, "%s", equipment ? equipment : "");
    PrintInBox(6, 15, kDefaultTextColour, "%s%d", GetText(kTextMisc, 25), unit->entrenchLevel);
}

void CenterViewOnPixel(int32_t px, int32_t py) {
    // The view stops at the map's edge: 600 pixels of view on a 1200 pixel map give a limit of
    // 599, so centring on pixel 1000 asks for 700 and gets 599.
    gViewX = Clamp(px - ViewWidth() / 2, gMapPixelWidth - ViewWidth() - 1);
    gViewY = Clamp(py - ViewHeight() / 2, gMapPixelHeight - ViewHeight() - 1);
    gDirty = 1;
}
void CenterViewOnHex(int32_t column, int32_t row) {
    int32_t px = 0, py = 0;
    HexToPixel(column, row, px, py);
    CenterViewOnPixel(px, py);
}

void DemolishBridge(int32_t site) {
    NoteStubCall("DemolishBridge %d", site);
    // A site outside the table is noted and otherwise ignored.
    if (site >= 0 && site < kBridgeSitesPerMap) gBridgeDemolished[site] = 1;
}
void DrawDemolishedBridges() {
    NoteStubCall("DrawDemolishedBridges");
}
