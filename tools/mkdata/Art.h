// Drawing for the generated art: 8-bit canvases in the game palette, simple shapes, bevels, textures and text
// in the game's own glyph art. Everything here is deterministic, so the data set is the same on every build.
#pragma once

#include "engine/Prim.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The palette: sixteen ramps of sixteen shades, dark to light. Colour = ramp * 16 + level.
enum ArtRamp : int {
    kRampGrey = 0,
    kRampGrass = 1,
    kRampForest = 2,
    kRampSand = 3,
    kRampEarth = 4,
    kRampRock = 5,
    kRampWater = 6,
    kRampSignal = 7,  // red-orange: warnings, road lines
    kRampRed = 8,
    kRampGold = 9,
    kRampOlive = 10,  // the interface's panels
    kRampSteel = 11,
    kRampViolet = 12,
    kRampOrange = 13,
    kRampParchment = 14,  // text fields and the default text colour
    kRampTeal = 15,
};
constexpr uint8_t kClear = kTransparentColour;
constexpr uint8_t Col(int ramp, int level) {
    if (level < 0) level = 0;
    if (level > 15) level = 15;
    return static_cast<uint8_t>(ramp * 16 + level);
}
constexpr int RampOf(uint8_t c) { return c / 16; }
constexpr int LevelOf(uint8_t c) { return c % 16; }
// The colour c moved by d levels along its ramp (kClear stays).
constexpr uint8_t Lighter(uint8_t c, int d) { return c == kClear ? c : Col(RampOf(c), LevelOf(c) + d); }

// The colours the screens name, as the interface uses them.
constexpr uint8_t kInkBlack = 0;       // shadow of the banner texts
constexpr uint8_t kInkOutline = 1;     // outlines, pressed captions
constexpr uint8_t kInkCaption = 6;     // button captions
constexpr uint8_t kInkDisabled = 11;   // captions of disabled buttons
constexpr uint8_t kInkHighlight = 15;  // text shadow (an engraved look) and bubble outline
constexpr uint8_t kInkText = 227;      // the default text colour

// The palette's red, green and blue per colour (the game file stores blue, green, red).
void GetPaletteRgb(uint8_t rgb[256][3]);

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    Canvas() = default;
    Canvas(int width, int height, uint8_t fill = kClear);
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void Set(int x, int y, uint8_t c) {
        if (Inside(x, y)) px[static_cast<size_t>(y) * w + x] = c;
    }
    uint8_t Get(int x, int y) const { return Inside(x, y) ? px[static_cast<size_t>(y) * w + x] : kClear; }
};

ShapeFrameImage ToFrame(const Canvas& c);
// Art drawn on the map surface (the map pictures, the flags over the hexes) avoids the few shades above each ramp's
// darkest that the hexes' shading rounds to the ramp's lightest: their pixels take the darkest shade, which the
// shading leaves as it is, so that no dark pixel of a shaded hex turns white.
uint8_t KeptDarkWhenShaded(uint8_t c);
void KeepDarkWhenShaded(std::vector<ShapeFrameImage>& frames);
ShapeFrameImage EmptyFrame();

// Rectangles are inclusive, in canvas pixels.
void FillRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void FrameRect(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
// Light top and left edges, dark bottom and right edges, `thickness` pixels deep.
void Bevel(Canvas& c, int x0, int y0, int x1, int y1, uint8_t light, uint8_t dark, int thickness = 1);
void HLine(Canvas& c, int x0, int x1, int y, uint8_t colour);
void VLine(Canvas& c, int x, int y0, int y1, uint8_t colour);
void Line(Canvas& c, int x0, int y0, int x1, int y1, uint8_t colour);
void ThickLine(Canvas& c, float x0, float y0, float x1, float y1, float width, uint8_t colour);
void FillCircle(Canvas& c, float cx, float cy, float r, uint8_t colour);
void Ring(Canvas& c, float cx, float cy, float r, float width, uint8_t colour);
void FillEllipse(Canvas& c, float cx, float cy, float rx, float ry, uint8_t colour);
using ArtPoints = std::vector<std::pair<float, float>>;
void FillPolygon(Canvas& c, const ArtPoints& points, uint8_t colour);
// A surface texture: each pixel of the rectangle takes a level near `level` of the ramp, by a fixed hash.
void Texture(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int level, int spread, uint32_t seed);
// Vertical gradient from level a at the top to level b at the bottom, ordered-dithered.
void Gradient(Canvas& c, int x0, int y0, int x1, int y1, int ramp, int a, int b);
// Lightens (d > 0) or darkens the pixels of the rectangle along their ramps.
void Shift(Canvas& c, int x0, int y0, int x1, int y1, int d);
// Copies src at (x, y); kClear pixels are skipped.
void Blit(Canvas& dst, const Canvas& src, int x, int y);
Canvas Crop(const Canvas& src, int x0, int y0, int x1, int y1);
Canvas FlipH(const Canvas& src);
// Puts a 1-pixel outline of `colour` around every opaque pixel of the canvas.
void Outline(Canvas& c, uint8_t colour);
// Draws every opaque pixel of src at (x, y) in one colour.
void Silhouette(Canvas& dst, const Canvas& src, int x, int y, uint8_t colour);

// ---- Text in the game's glyph art (loaded from data/font8.txt) ----
struct ArtGlyph {
    int width = 0;             // with its spacing column
    std::vector<uint8_t> ink;  // width x kArtGlyphHeight, 1 where inked
};
constexpr int kArtGlyphHeight = 8;
extern std::vector<ArtGlyph> gArtGlyphs;  // 256 entries once loaded
bool LoadGlyphArt(const std::string& path);

int TextWidth(const std::string& text);
void DrawText(Canvas& c, int x, int y, const std::string& text, uint8_t colour);
// Text with a shadow one pixel down and right, as the game prints it.
void DrawTextShadow(Canvas& c, int x, int y, const std::string& text, uint8_t colour, uint8_t shadow);
void DrawTextCentred(Canvas& c, int cx, int y, const std::string& text, uint8_t colour, uint8_t shadow);
// Large text: each glyph scaled by two and smoothed on its diagonals.
int BigTextWidth(const std::string& text);
void DrawBigText(Canvas& c, int x, int y, const std::string& text, uint8_t colour);
void DrawBigTextCentred(Canvas& c, int cx, int y, const std::string& text, uint8_t colour, uint8_t shadow);

// ---- Pictograms ----
enum class Icon {
    None,
    NextUnit, Replay, Undo, Mount, Embark, Resupply, Reinforce, Globe, Layers, EndTurn, Deploy, Dossier,
    Inspect, Purchase, HexGrid, Menu, Eye, Sound, Gear, Chat, Exit, Roster, Panel, FullScreen, Upgrade,
    GoTo, Supply, Victory, Owner, DeployZone, Prestige, Settings, ArmyEdit, Check, Cross, Pencil, Clock,
    Briefing, MapSheet, Folder, Info, Music, Effects, ArrowUp, ArrowDown, ArrowLeft, ArrowRight, Grip,
    Mail, Human, Computer, Trash, Flag, Star, Campaign, Network, Trophy, Editor, Film, Credits, Save,
    Sun, Cloud, Rain, Snow, DryGround, FrozenGround, Sword, Shield, Knob, Person, Tank, HalfTrack, Gun, Plane, Ship,
};
// Draws the pictogram into the box (inclusive) in the given ink; `accent` colours its details.
void DrawIcon(Canvas& c, Icon icon, int x0, int y0, int x1, int y1, uint8_t ink, uint8_t accent);

// ---- Military map symbols of the unit classes (frame of the symbol, then the class mark) ----
enum class UnitKind {
    Infantry, Tank, Recon, Antitank, Flak, Fort, Truck, Artillery, AirDefense, Fighter, TacBomber,
    LevelBomber, AirTransport, Submarine, Destroyer, Battleship, Carrier, SeaTransport, BattleCruiser,
    Cruiser, LightCruiser, Unknown, Bridge,
};
UnitKind KindOfClass(int unitClass);
// The class mark alone, drawn into the box in ink.
void DrawClassMark(Canvas& c, UnitKind kind, int x0, int y0, int x1, int y1, uint8_t ink, uint8_t fill);

// ---- The interface's look: panels, recesses, fields, plates and buttons ----
struct ArtRect {
    int l, t, r, b;  // inclusive
};
// A raised panel: textured olive, bevelled, with a dark rim.
void RaisedPanel(Canvas& c, ArtRect r, uint32_t seed, int level = 9);
// A recessed area of the panel (darker, shadowed at its top and left).
void SunkenPanel(Canvas& c, ArtRect r, uint32_t seed, int level = 6);
// The slot a button sits in: a dark recess one pixel wider than the button all round.
void ButtonWell(Canvas& c, ArtRect r);
// A parchment strip under a line of text, a little larger than the text box.
void TextField(Canvas& c, ArtRect r);
// A brass name plate with a title in large letters.
void TitlePlate(Canvas& c, int cx, int y, const std::string& title);
// A small engraved caption in dark letters with a light shadow.
void Caption(Canvas& c, int cx, int y, const std::string& text);
void Rivet(Canvas& c, int x, int y);
// The whole-screen backdrop of a screen: the olive desk with its rivets and a title plate.
Canvas ScreenBackdrop(const std::string& title, uint32_t seed);

enum class Look { Normal, Pressed, Disabled };
// A square button with a pictogram (and an optional caption under it when there is room).
Canvas IconButton(int w, int h, Icon icon, Look look, const std::string& caption = "", uint8_t accent = 0);
// A flat plate for list rows and cards; `selected` pressed looks are dark with a gold rim.
Canvas ListPlate(int w, int h, Look look);

// A unit shape's frame (facing 0..8) and a nation's flag drawn into a canvas.
Canvas UnitFrame(UnitKind kind, int frame);
void DrawNationFlag(Canvas& c, int nation, int x, int y, int w, int h);

// ---- Frames of the interface files that belong with the map ----
std::vector<ShapeFrameImage> MakeUnitInfoFrames();
std::vector<ShapeFrameImage> MakeExplosionFrames();
std::vector<ShapeFrameImage> MakeUnitFireFrames();
std::vector<ShapeFrameImage> MakeHexFrames();
std::vector<ShapeFrameImage> MakeFlagFrames();
std::vector<ShapeFrameImage> MakeMouseFrames();
