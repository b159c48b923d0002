// The battlefield on screen: the map picture on the map surface and the view over it, the units and effects
// drawn as the viewing side may see them, the strategic map, and the shading, outlines and grid of the hexes.
//
// Everything that stands still is painted into the map surface (gMapView): terrain, hex flags and markers,
// demolished bridges, shading, outlines, the grid and the standing unit sprites. The screen shows the window
// of it whose top-left map pixel is (gViewX, gViewY) inside gViewRect; moving objects are drawn straight onto
// the back buffer each frame.
#pragma once

#include "engine/Prim.h"
#include "rules/Hex.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct EquipRecord;
struct Hotspot;
struct UnitSlot;

// ---------------------------------------------------------------------------------------------------------------
// The map picture and the map view

// The picture is assembled from up to 3 x 4 pieces of 640 x 480, "mapNNCR.shp" in the map folder.
constexpr int32_t kMapPieceWidth = 640, kMapPieceHeight = 480;
constexpr int32_t kMapPieceColumns = 3, kMapPieceRows = 4;
constexpr int32_t kMaxMapPictureNumber = 99; // a map number outside 0..99 has no picture
constexpr size_t kMaxMapPieceSize = 8u << 20;

// The piece's file name ("map0512.shp" for map 5, column 1, row 2); false for a number without a picture.
bool MakeMapPieceName(int32_t mapNumber, int32_t column, int32_t row, char* out, size_t size);
// Builds the picture of a map number from its pieces; false when its first piece is missing. -1 keeps the
// picture that is there and only re-derives the hex grid's size and the overlays.
bool LoadMapPicture(int32_t mapNumber);
// What the scenario editor's map screen paints, which picks the flag each hex shows there: 1 supply sources,
// 2 victory hexes, 3 owners, 4 deployment zones, 5 none.
extern uint8_t gEditorPaintMode;
// The flag and marker of one hex, or of every hex, painted into the map surface.
void DrawHexOverlay(int32_t column, int32_t row);
void DrawAllHexOverlays();
// Paints the frame of every demolished bridge site of the loaded map (after a game is loaded).
void DrawDemolishedBridges();
// Bracket a change of the picture under the sprites: the sprites, outlines, shading and grid come off, and
// afterwards the overlays, the grid and the objects (with the shading rule) go back on.
void BeginPictureChange();
void EndPictureChange();
// Marks a site 0..43 demolished, plays its explosion and paints the broken bridge into the picture.
void DemolishBridge(int32_t site);

// The view origin kept inside the picture: both bounds, or only the upper ones.
void ClampViewOrigin();
void LowerViewOrigin();
// The map view's rectangle on the screen (corners in any order, inside the screen); the origin is kept inside
// the picture.
void SetMapViewport(int32_t left, int32_t top, int32_t right, int32_t bottom, bool redraw);
void CenterViewOnPixel(int32_t x, int32_t y);
void CenterViewOnHex(int32_t column, int32_t row);
// Centres the view on the first hex (rows outer) where the unit may be placed; no such hex, no change.
void CenterViewOnMatchingHex(const UnitSlot* unit);
// Moves the view only when the object (or the pair) is too near its edges; true when the origin moved.
bool KeepObjectInView(int32_t object);
bool GetObjectsMidpoint(int32_t a, int32_t b);
// Copies the view from the map surface into the back buffer when the map changed (gDirty) or the back
// buffer shows another origin; true when it copied. A page that still holds the very copy it would make (the
// same origin and viewport, the map surface unchanged since, the page not written to since) is left as it is.
bool CopyMapViewToScreen();

// ---------------------------------------------------------------------------------------------------------------
// Map objects: units and effects

struct ExplosionAnim {
    int16_t firstFrame; // of "explode.shp"
    int16_t frameCount;
    uint8_t leavesLastFrame; // the last frame stays on the terrain
};
constexpr int kNumExplosionAnims = 19;
extern const ExplosionAnim kExplosionAnims[kNumExplosionAnims];

// Frames of "unitinfo.shp".
constexpr int32_t kPlateMayAttack = 16;
constexpr int32_t kPlateSide = 17, kPlateAuxiliary = 61, kPlateNetwork = 105, kPlateMoved = 193;
constexpr int32_t kPlateLeader = 38;
constexpr int32_t kPlateStep = 22;
constexpr int32_t kMaxPlateStrength = 20;
// An effect frame past every file: the redraws that follow draw nothing.
constexpr int16_t kNoEffectFrame = 5000;

extern uint8_t gShowUnitPlates;   // strength plates and marks are drawn on sprites
extern int32_t gStrategicRect[4]; // screen rectangle of the strategic picture; right and bottom exclusive

// Repaints every standing object into the map surface: the sprites come off (unless told to skip), the
// shading rule runs (when asked), the backgrounds are saved again and the objects the viewer may see drawn.
void DrawAllObjectsOnMap(int32_t skipRestore, int32_t runShading);
bool DrawObject(int32_t object);
bool DrawEffectObject(int32_t object);
// Draws the moving objects onto the back buffer over fresh map pixels.
bool DrawActiveObjects();
bool DrawActiveObjectAt(int32_t screenX, int32_t screenY, int32_t object);
bool DrawEffectObjectAt(int32_t screenX, int32_t screenY, int32_t object);
// Puts the map pixels around a moving object (its box at screen (x, y)) back on the back buffer.
void RestoreMovingObjectBackground(int32_t object, int32_t screenX, int32_t screenY);
void RestoreObjectBackground(int32_t object);
void RestoreAllObjectBackgrounds();
// The objects are drawn on the map surface only in a window around the view. Before the view is copied to the
// screen, they are drawn again when the view has left their window (the shading stays as it is).
void DrawViewObjectsWhenDue();
// The surface no longer holds the objects where they were drawn (it was painted afresh): the next copy of the
// view does not redraw them until DrawAllObjectsOnMap has.
void ForgetDrawnWindow();
// Every drawing on the map surface outside the objects' own redraw (the picture, its flags and bridges, the
// shading, outlines and grid) says so first: the next redraw then puts the objects right instead of keeping them.
void NoteMapSurfaceDrawn();
// The same for a drawing that stayed within a rectangle of the surface (right and bottom exclusive): the next
// redraw puts the objects right there alone.
void NoteMapSurfaceDrawn(int32_t left, int32_t top, int32_t right, int32_t bottom);
// A frame of a shape table drawn on the map surface at (x, y), the rectangle it covers said drawn.
void DrawOnMapSurface(const ShapeTable* table, int32_t frame, int32_t x, int32_t y);
// While a redraw has the sprites off where the surface was drawn on: true, with that rectangle (left, top, right,
// bottom exclusive), when every drawing since the count `since` lay within it.
bool MapSurfaceDrawnOnlyWithin(uint32_t since, int32_t area[4]);
// A line of text about to be printed on the surface at (x, y), said drawn with room for any glyph around it.
void NoteMapTextDrawn(int32_t x, int32_t y, const char* text);
// How often the map surface was said to be drawn on (or painted afresh): a rule knows by it whether what it drew
// is still there as it left it.
uint32_t MapSurfaceDrawCount();
// Changes with every drawing said done on the map surface and every object painted on it or taken off it.
uint64_t MapSurfaceChangeCount();
// True when the last redraw of the objects found the surface as it would leave it, and nothing changed it since.
bool LastRedrawFoundNothing();
// Shows the occupants of the air (or ground) layer and hides those of the other, then redraws.
void ShowUnitLayer(bool airOnTop);
// The animations of a unit firing and of a unit destroyed; false (and nothing shown) without a display or a
// free display object.
bool PlayFiringAnimation(int32_t object);
bool PlayHitAnimation(int32_t object);
// The explosion of a destroyed unit on a terrain, or with no unit animation 10 + kind; rolls the shared dice.
int32_t PickExplosionAnimation(const UnitSlot* unit, int32_t kind, int32_t terrain);
// The strength plate frame of "unitinfo.shp" a unit shows.
int32_t GetUnitPlateFrame(const UnitSlot* unit);
void DrawStrategicMap();
void ToggleStrategicMap();
// Unit information in the status line (text boxes 4, 5, 6) or, in mode 0 with gFloatingUnitInfo, in a floating
// box over the hex under the pointer.
void ShowUnitInfo(const UnitSlot* unit, int32_t mode, bool shortInfo);
void ShowCombatUnitInfo(const UnitSlot* unit, int32_t attack, int32_t defence);
// The unit card inside a list row of the current control list.
void DrawUnitCard(const UnitSlot* unit, int32_t row);
// The same inside a row of any list (a screen drawn under a modal piece's list).
void DrawUnitCardInRow(const UnitSlot* unit, const Hotspot& row);
// The picture of an equipment type in a list: frame 4 of its unit shape centred in the screen rectangle
// (inclusive) and moved down by dy (up when negative); nothing for a type whose shape is not loaded.
void DrawEquipmentIcon(const EquipRecord* type, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dy);

// ---------------------------------------------------------------------------------------------------------------
// Shading, outlines and the hex grid

// A hex's shape relative to its box, whose corner is the hex centre less (29, 24).
constexpr int32_t kHexBoxOffsetX = 29, kHexBoxOffsetY = 24;
constexpr int kHexSpanRows = 50;
extern const uint8_t gHexRowSpans[kHexSpanRows][2]; // row r covers columns first .. end - 1
extern const uint8_t gHexEdges[6][4];               // x1, y1, x2, y2 of the edges toward the sides of kHexSides

// gHexShade: 1 the pixels are the picture's, 0 recoloured through the remap table.
constexpr uint8_t kShadeRecoloured = 0, kShadePicture = 1;
// The places a recoloured shade moves down its colour ramp.
constexpr int kShadeSteps = 3;
extern uint8_t gHexShade[kMaxMapHeight][kMaxMapWidth];
// Table 0 moves each colour two shades darker along its ramp; table 1 is its inverse.
extern uint8_t gShadeRemap[2][256];
extern const std::array<uint8_t, 256> kShadeRemapTable;
extern uint8_t gRemapPending;

struct OutlineHex {
    int16_t column, row;
    uint8_t edges; // bit k: edge k
};
constexpr int kMaxOutlineHexes = 500;
constexpr int32_t kMaxOutlineDots = 20000;
constexpr int32_t kMaxGridDots = 150000;
constexpr uint8_t kOutlineColour = 13, kGridColour = 64;
constexpr int16_t kNoSavedDot = -1; // a dot that covered its own colour or lay off the surface
extern OutlineHex gOutlineHexes[kMaxOutlineHexes];
extern int32_t gNumOutlineHexes;
extern int32_t gNumOutlineDots, gOutlineRestoreIx;
extern int32_t gNumGridDots, gGridRestoreIx;
extern uint8_t gGridOverflowLogged;
extern uint8_t gHexGrid;                // the hex grid is shown
extern uint8_t gGridBeforeStrategicMap; // the grid was shown when the strategic map opened

// The shading rule the current screen installs; DrawAllObjectsOnMap runs it.
using MapShadeCallback = void (*)();
extern MapShadeCallback gShadeCallback;

void SetHexShade(int32_t column, int32_t row, int32_t shade);
void ShadeWholeMap();
void ClearAllShade();
void ResetMapShade();
void FillRemap();
void SetMapShadeCallback(MapShadeCallback rule);

// Reachable in either layer of the movement grid.
bool IsHexReachable(int32_t column, int32_t row);
void ShadeMoveRange();
// The rules: movement range (map screen), landing hexes (mode 3), placement (deployment panel).
void OutlineZoneHexes();
void ShadeAndOutlineMap();
void OutlinePlacementHexes();

void EraseOutlines();
void ForgetOutlines();
void DrawAndCaptureDot(int32_t x, int32_t y);
void RestoreOutlineDot(int32_t x, int32_t y);

void DrawHexGrid(bool redraw);
void ToggleHexGrid();
void EraseHexGrid();
void DrawHexGridIfOn();
void DrawAndCaptureGridDot(int32_t x, int32_t y);
void RestoreGridDot(int32_t x, int32_t y);

void ResetMapDraw();
