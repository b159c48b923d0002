// The objects on the map: which units the viewing side may see, standing sprites with their plates painted
// into the map surface, moving sprites and effects drawn onto the screen, the firing and destruction
// animations, the strategic map, unit information and unit cards.
#include "screens/MapDraw.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Hotspot.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/MapScreen.h"
#include "sound/Sound.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

const ExplosionAnim kExplosionAnims[kNumExplosionAnims] = {
    {0, 14, 0},   {14, 14, 0},  {28, 14, 0},  {42, 14, 0},  {56, 14, 0},  {69, 20, 0},  {89, 19, 0},
    {108, 13, 0}, {121, 14, 0}, {134, 15, 0}, {149, 14, 0}, {163, 14, 0}, {177, 14, 0}, {191, 14, 0},
    {205, 14, 0}, {219, 15, 0}, {234, 15, 1}, {249, 15, 0}, {249, 14, 0}};

uint8_t gShowUnitPlates = 1;
int32_t gStrategicRect[4] = {0, 0, 0, 0};

namespace {

constexpr int32_t kFacingFrameForCard = 4;
constexpr int32_t kLastPlainFacing = 8, kLastMirroredFacing = 16;
constexpr int32_t kSelectionHexX = 28, kSelectionHexY = 24;
constexpr int32_t kPlateX = 30, kPlateY = 25;
constexpr int32_t kHitBaseBelowCentre = 25;
constexpr int32_t kExplosionBlinkCycle = 14, kExplosionBlinkOff = 5;
constexpr int32_t kFiringStepMs = 75, kHitStepMs = 100;
constexpr int32_t kRestoreLeft = 10, kRestoreAbove = 20, kRestoreRight = 10, kRestoreBelow = 30;
constexpr int32_t kStrategicFlagMarks = 51, kStrategicMovedMarks = 76;
constexpr uint8_t kInfoShadow = 15, kInfoColour = 227;
constexpr int32_t kInfoLineHeight = 10, kInfoAboveHex = 40;

bool IsAircraftClass(int32_t c) {
    return c >= kClassFighter && c <= kClassAirTransport;
}
bool IsValidObject(int32_t i) {
    return i >= 0 && i < kNumDisplayObjects;
}

UnitSlot* ObjectUnit(const DisplayObject& o) {
    UnitSlot* u = GetUnit(o.player, o.unitSlot);
    return u && u->state != kUnitStateFree ? u : nullptr;
}

int32_t ViewWidth() {
    return gViewRect[2] - gViewRect[0] + 1;
}
int32_t ViewHeight() {
    return gViewRect[3] - gViewRect[1] + 1;
}

// Columns first..last of a row, right to left from the bitmap column rightmost, leaving out the transparent ones.
TARVEK2_PIXEL_LOOP void CopyRowMirrored(const uint8_t* from, uint8_t* to, int32_t rightmost, int32_t first,
                                        int32_t last) {
    for (int32_t c = first; c <= last; ++c)
        if (from[c] != kTransparentColour) to[rightmost - c] = from[c];
}

// Draws a frame flipped left to right inside the box it would cover unflipped.
bool DrawShapeMirrored(ShapeView* view, const ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
    if (!view || !table || !table->image || frame < 0 || frame >= table->frameCount || !gDirectDrawReady) return false;
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (!GetShapeFrameRect(table->image, frame, &l, &t, &r, &b) || r < l || b < t) return false;
    int32_t w = r - l + 1, h = b - t + 1;
    static std::vector<uint8_t> work;
    work.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kTransparentColour);
    ViewBitmap wb{work.data(), w - 1, h - 1};
    ShapeView wv{&wb, 0, 0, w - 1, h - 1};
    DrawShapeFrame(&wv, table->image, frame, -l, -t);
    bool onMain = view->bitmap == &MainBuffer;
    bool locked = false;
    if (onMain && !gMainBufferLocked) {
        if (!LockMainBuffer()) return false;
        locked = true;
    }
    // The clip window of the view (its window cut to the bitmap), as every primitive computes it.
    const ViewBitmap* bitmap = view->bitmap;
    if (bitmap && bitmap->pixels && bitmap->lastColumn >= 0 && bitmap->lastRow >= 0) {
        int32_t clipLeft = std::max(view->left, 0), clipTop = std::max(view->top, 0);
        int32_t clipRight = std::min(view->right, bitmap->lastColumn);
        int32_t clipBottom = std::min(view->bottom, bitmap->lastRow);
        size_t rowLength = static_cast<size_t>(bitmap->lastColumn) + 1;
        // Bitmap column of the work buffer's last column: the frame's columns run right to left from there.
        int32_t rightmost = view->left + x + l + (w - 1);
        NoteBitmapWritten(bitmap, std::max(rightmost - (w - 1), clipLeft), std::max(view->top + y + t, clipTop),
                          std::min(rightmost, clipRight) + 1, std::min(view->top + y + t + h - 1, clipBottom) + 1);
        for (int32_t row = 0; row < h; ++row) {
            int32_t by = view->top + y + t + row;
            if (by < clipTop || by > clipBottom) continue;
            const uint8_t* from = work.data() + static_cast<size_t>(row) * w;
            uint8_t* to = bitmap->pixels + static_cast<size_t>(by) * rowLength;
            int32_t first = std::max(0, rightmost - clipRight), last = std::min(w - 1, rightmost - clipLeft);
            CopyRowMirrored(from, to, rightmost, first, last);
        }
    }
    if (onMain) AddDirtyRect(view->left + x + l, view->top + y + t, view->left + x + r + 1, view->top + y + b + 1);
    if (locked) UnlockMainBuffer();
    return true;
}

// A unit sprite's facing: frames 0..8 as they are, 9..16 as frame 16 - f mirrored.
bool DrawFacing(ShapeView* view, const ShapeTable* shape, int32_t facing, int32_t x, int32_t y) {
    if (facing >= 0 && facing <= kLastPlainFacing) return DrawShape(view, shape, facing, x, y);
    if (facing > kLastPlainFacing && facing <= kLastMirroredFacing)
        return DrawShapeMirrored(view, shape, kLastMirroredFacing - facing, x, y);
    return false;
}

// The shape a unit object shows now; the hot spot follows a change of shape.
const ShapeTable* UnitObjectShape(DisplayObject& o, const UnitSlot& u) {
    int32_t slot = u.equip ? u.equip->shape : o.shapeSlot;
    if (slot < 0 || slot >= kMaxShapeNames) {
        Logf("bad objectIx \n");
        return nullptr;
    }
    o.shapeSlot = static_cast<int16_t>(slot);
    const ShapeTable* shape = GetUnitShape(slot);
    if (!shape) {
        LogMissingUnitShape(slot);
        return nullptr;
    }
    int32_t w = 0, h = 0;
    GetShapeFrameSize(kFacingFrameForCard, shape, &w, &h);
    o.hotX = static_cast<int16_t>(w / 2);
    o.hotY = static_cast<int16_t>(h / 2);
    return shape;
}

// Strength plate, leader mark and may-attack mark at (centre x - 30, centre y - 25) of the view.
void DrawPlates(ShapeView* view, const UnitSlot& u, int32_t cx, int32_t cy) {
    const ShapeTable* info = &gInterfaceShapes[kShapeUnitInfo];
    int32_t x = cx - kPlateX, y = cy - kPlateY;
    DrawShape(view, info, GetUnitPlateFrame(&u), x, y);
    int32_t side = u.side ? 1 : 0;
    if (u.leader) DrawShape(view, info, kPlateLeader + kPlateStep * side, x, y);
    if (u.flags & kUnitMayAttack) DrawShape(view, info, kPlateMayAttack, x, y);
}

// Whether a hex's lower layer holds no unit of the other medium than the one given.
bool OtherLayerEmptyIn(const MoveLayer& cell, bool air) {
    uint8_t player = air ? cell.surfacePlayer : cell.airPlayer;
    uint8_t slot = air ? cell.surfaceSlot : cell.airSlot;
    return player > 3 || slot >= kUnitsPerPlayer;
}

// Where a unit stands in the movement grid's lower layer; null off the grid.
const MoveLayer* UnitCell(const UnitSlot& u) {
    if (u.x < 0 || u.x >= kMoveGridSize || u.y < 0 || u.y >= kMoveGridSize) return nullptr;
    return &gMoveGrid[u.y][u.x].layer[0];
}

// Whether a lower-layer unit's hex is free of a unit of the other medium.
bool OtherLayerIsEmpty(const UnitSlot& u) {
    const MoveLayer* cell = UnitCell(u);
    return !cell || OtherLayerEmptyIn(*cell, u.equip && u.equip->medium != kMediumSurface);
}

bool IsActiveUnit(const DisplayObject& o) {
    return o.player == gActivePlayer && o.unitSlot == gActiveUnit;
}

// Whether the viewing side may see a unit object standing on the map.
bool IsUnitObjectShown(const DisplayObject& o) {
    const UnitSlot* u = ObjectUnit(o);
    if (!u || u->state < kUnitStateOnMap || !(o.flags & kObjectInUse)) return false;
    if ((o.flags & kObjectHidden) && gFogOfWar == 1) return false;
    bool viewerSide = gActivePlayer >= 0 && gActivePlayer <= 3 && o.player >= 0 && o.player <= 3 &&
                      gPlayerState[o.player].side == gViewSide;
    if (viewerSide) return true;
    return (u->flags & kUnitSpotted) || gFogOfWar == 0;
}

int32_t ObjectMedium(const DisplayObject& o) {
    const UnitSlot* u = ObjectUnit(o);
    return u && u->equip && u->equip->medium != kMediumSurface ? 1 : 0;
}

// Screen position of an object's box and whether any of it lies in the view.
bool ObjectOnScreen(const DisplayObject& o, int32_t* sx, int32_t* sy) {
    int32_t left = o.centreX - o.hotX, top = o.centreY - o.hotY;
    *sx = left - gViewX + gViewRect[0];
    *sy = top - gViewY + gViewRect[1];
    return left < gViewX + ViewWidth() && left + o.width > gViewX && top < gViewY + ViewHeight() &&
           top + o.height > gViewY;
}

const ExplosionAnim* AnimationOf(int32_t anim) {
    if (anim < 0 || anim >= kNumExplosionAnims) {
        Logf("no explosion animation %d \n", anim);
        return nullptr;
    }
    return &kExplosionAnims[anim];
}

} // namespace

int32_t GetUnitPlateFrame(const UnitSlot* u) {
    if (!u) return kPlateSide;
    int32_t strength = std::clamp<int32_t>(u->strength, 0, kMaxPlateStrength);
    int32_t side = u->side ? 1 : 0;
    int32_t player = std::clamp<int32_t>(u->player, 0, 3);
    bool movedOfActive = u->player == gActivePlayer && !(u->flags & kUnitMayMove);
    if (gNetworkGame) return (movedOfActive ? kPlateMoved : kPlateNetwork) + kPlateStep * player + strength;
    // The active player's units that cannot move any more show their side's darker plate.
    if (movedOfActive) return kPlateMoved + kPlateStep * side + strength;
    return ((u->flags & kUnitAuxiliary) ? kPlateAuxiliary : kPlateSide) + kPlateStep * side + strength;
}

namespace {
// What painting an object puts on the map surface, worked out without painting: DrawObject and DrawEffectObject
// paint from it, and a redraw compares it with what the last one painted. Zeroed before it is filled, so that two
// compare byte for byte.
struct ObjectLook {
    const ShapeTable* shape;
    const uint8_t* image; // the shape file's image, which a reload replaces
    int16_t left, top;    // the sprite's top left
    int16_t centreX, centreY;
    int16_t frame;     // a unit's facing, an effect's frame
    int16_t plates[3]; // frames of "unitinfo.shp" over a unit, -1 none
    int16_t savedX, savedY, savedWidth, savedHeight;
    // Where its painting may write on the surface, right and bottom exclusive (empty when right <= left): worked out
    // by a redraw's looks, zero in the others.
    int16_t paint[4];
    uint16_t index;
    uint8_t kind;     // 0 nothing, 1 a unit, 2 an effect
    uint8_t medium;   // a unit's layer: the pass it is painted in
    uint8_t hex;      // the selection hex under it
    uint8_t mirrored; // an effect drawn flipped
    uint8_t saved;    // its background is saved
    uint8_t reserved;
};

bool LookOfObject(int32_t object, ObjectLook* look) {
    std::memset(look, 0, sizeof *look);
    if (!IsValidObject(object)) return false;
    DisplayObject& o = gObjects[object];
    look->index = static_cast<uint16_t>(object);
    look->centreX = o.centreX;
    look->centreY = o.centreY;
    look->plates[0] = look->plates[1] = look->plates[2] = -1;
    if (o.kind != kObjectKindUnit) {
        if (!o.effectShapes) return false;
        look->kind = 2;
        look->shape = o.effectShapes;
        look->image = o.effectShapes->image;
        look->frame = o.shapeSlot;
        look->mirrored = o.mirrored ? 1 : 0;
        look->left = static_cast<int16_t>(o.centreX - o.hotX);
        look->top = static_cast<int16_t>(o.centreY - o.hotY);
        return true;
    }
    UnitSlot* u = ObjectUnit(o);
    if (!u) return false;
    const ShapeTable* shape = UnitObjectShape(o, *u);
    if (!shape) return false;
    look->kind = 1;
    look->medium = static_cast<uint8_t>(ObjectMedium(o));
    look->left = static_cast<int16_t>(o.centreX - o.hotX);
    look->top = static_cast<int16_t>(o.centreY - o.hotY);
    look->hex = IsActiveUnit(o) ? 1 : 0;
    if (u->player == gActivePlayer && !IsActiveUnit(o) && (u->flags & kUnitInFord) && gBridgeShapeSlot != -1)
        if (const ShapeTable* bridge = GetUnitShape(gBridgeShapeSlot)) shape = bridge;
    look->shape = shape;
    look->image = shape->image;
    look->frame = o.frame;
    if (gShowUnitPlates) {
        int32_t topLayer = gAirLayer ? 1 : 0;
        if (look->medium == topLayer || OtherLayerIsEmpty(*u)) {
            look->plates[0] = static_cast<int16_t>(GetUnitPlateFrame(u));
            if (u->leader) look->plates[1] = static_cast<int16_t>(kPlateLeader + kPlateStep * (u->side ? 1 : 0));
            if (u->flags & kUnitMayAttack) look->plates[2] = kPlateMayAttack;
        }
    }
    return true;
}

// Paints a look into a view of the map surface whose window starts at (ox, oy) of the surface: the whole surface,
// or a part of it that clips the painting.
bool PaintLook(const ObjectLook& look, ShapeView* view, int32_t ox, int32_t oy) {
    int32_t left = look.left - ox, top = look.top - oy, cx = look.centreX - ox, cy = look.centreY - oy;
    if (look.kind == 2) {
        if (look.mirrored) return DrawShapeMirrored(view, look.shape, look.frame, left, top);
        return DrawShape(view, look.shape, look.frame, left, top);
    }
    if (look.kind != 1) return false;
    if (look.hex) DrawShape(view, &gInterfaceShapes[kShapeHex], 0, cx - kSelectionHexX, cy - kSelectionHexY);
    bool drawn = DrawFacing(view, look.shape, look.frame, left, top);
    const ShapeTable* info = &gInterfaceShapes[kShapeUnitInfo];
    for (int16_t plate : look.plates)
        if (plate >= 0) DrawShape(view, info, plate, cx - kPlateX, cy - kPlateY);
    return drawn;
}

bool PaintLook(const ObjectLook& look) {
    return PaintLook(look, &gMapView, 0, 0);
}

// Sets where painting a look may write: the union of the rectangles of the frames PaintLook draws, each where it
// draws it (a mirrored frame stays within the rectangle it has unflipped).
void SetPaintArea(ObjectLook& look) {
    int32_t l = 0, t = 0, r = 0, b = 0;
    bool any = false;
    auto add = [&](const ShapeTable* table, int32_t frame, int32_t x, int32_t y) {
        int32_t fl = 0, ft = 0, fr = 0, fb = 0;
        if (!table || !GetShapeFrameRect(table->image, frame, &fl, &ft, &fr, &fb) || fr < fl || fb < ft) return;
        if (!any) {
            l = x + fl, t = y + ft, r = x + fr + 1, b = y + fb + 1;
        } else {
            l = std::min(l, x + fl), t = std::min(t, y + ft), r = std::max(r, x + fr + 1), b = std::max(b, y + fb + 1);
        }
        any = true;
    };
    if (look.kind == 2) {
        add(look.shape, look.frame, look.left, look.top);
    } else if (look.kind == 1) {
        if (look.hex) add(&gInterfaceShapes[kShapeHex], 0, look.centreX - kSelectionHexX, look.centreY - kSelectionHexY);
        int32_t f = look.frame;
        if (f > kLastPlainFacing && f <= kLastMirroredFacing) f = kLastMirroredFacing - f;
        if (f >= 0 && f <= kLastPlainFacing) add(look.shape, f, look.left, look.top);
        for (int16_t plate : look.plates)
            if (plate >= 0) add(&gInterfaceShapes[kShapeUnitInfo], plate, look.centreX - kPlateX, look.centreY - kPlateY);
    }
    auto clamped = [](int32_t v) { return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); };
    look.paint[0] = clamped(l);
    look.paint[1] = clamped(t);
    look.paint[2] = clamped(r);
    look.paint[3] = clamped(b);
}

// A rectangle of the map surface, right and bottom exclusive.
struct Area {
    int32_t left, top, right, bottom;
    bool Meets(const Area& a) const { return left < a.right && a.left < right && top < a.bottom && a.top < bottom; }
    void Add(const Area& a) {
        left = std::min(left, a.left);
        top = std::min(top, a.top);
        right = std::max(right, a.right);
        bottom = std::max(bottom, a.bottom);
    }
};

bool IsEmpty(const Area& a) {
    return a.right <= a.left || a.bottom <= a.top;
}

// Objects filed by a rectangle of the map surface in square cells, so that those whose rectangle may meet an area
// are found without walking them all. An object stands in every cell its rectangle meets; a rectangle beyond the
// surface stands in the cells at its edge, where an area beyond it finds it too.
class ObjectGrid {
  public:
    // Files an object by its rectangle; an empty one takes it out.
    void Place(uint16_t i, const Area& a) {
        Cells c = IsEmpty(a) ? Cells{} : CellsOf(a);
        Cells& was = placed_[i];
        if (c.Same(was)) return;
        ForCells(was, [&](std::vector<uint16_t>& cell) {
            auto at = std::find(cell.begin(), cell.end(), i);
            *at = cell.back();
            cell.pop_back();
        });
        ForCells(c, [&](std::vector<uint16_t>& cell) { cell.push_back(i); });
        was = c;
    }
    // The objects whose rectangle may meet an area, each once, in the order of the objects.
    void Find(const Area& a, std::vector<uint16_t>& found) {
        found.clear();
        if (IsEmpty(a)) return;
        if (++stamp_ == 0) {
            std::fill(std::begin(seen_), std::end(seen_), 0u);
            stamp_ = 1;
        }
        ForCells(CellsOf(a), [&](std::vector<uint16_t>& cell) {
            for (uint16_t i : cell)
                if (seen_[i] != stamp_) {
                    seen_[i] = stamp_;
                    found.push_back(i);
                }
        });
        std::sort(found.begin(), found.end());
    }

  private:
    static constexpr int32_t kCellShift = 6, kSide = (kMapSurfaceSide >> kCellShift) + 1;
    struct Cells {
        int16_t left = 0, top = 0, right = -1, bottom = -1; // inclusive; none when right < left
        bool Same(const Cells& c) const {
            return left == c.left && top == c.top && right == c.right && bottom == c.bottom;
        }
    };
    static int16_t CellOf(int32_t v) { return static_cast<int16_t>(std::clamp(v >> kCellShift, 0, kSide - 1)); }
    static Cells CellsOf(const Area& a) {
        return Cells{CellOf(a.left), CellOf(a.top), CellOf(a.right - 1), CellOf(a.bottom - 1)};
    }
    template <typename F> void ForCells(const Cells& c, F f) {
        for (int32_t y = c.top; y <= c.bottom; ++y)
            for (int32_t x = c.left; x <= c.right; ++x)
                f(cells_[y * kSide + x]);
    }
    std::vector<uint16_t> cells_[kSide * kSide];
    Cells placed_[kNumDisplayObjects];
    uint32_t seen_[kNumDisplayObjects] = {};
    uint32_t stamp_ = 0;
};
// The looks of gLooks by the rectangle each paints, and the last redraw's boxes by their rectangle (in which the
// pixels saved for each lie).
ObjectGrid gPaintGrid, gBoxGrid;

Area PaintAreaOf(const ObjectLook& l) {
    return Area{l.paint[0], l.paint[1], l.paint[2], l.paint[3]};
}

// The objects stand on the whole map surface (the window they were drawn for covers it and the view), so that a
// view that moves finds them painted where it comes and a drawn computer turn that follows its units around the
// map redraws only what changed. Without a surface to hold them (no display) nothing is painted and the window
// only bounds the looks worked out: it lies around the view, kScrollSlack beyond what reaches into it. An object
// paints at most kPaintReach pixels beyond its box (its plates and the selection hex).
constexpr int32_t kPaintReach = 64, kScrollSlack = 64;
struct DrawnWindow {
    bool valid;
    int32_t left, top, right, bottom; // right and bottom exclusive
    bool wholeSurface;
};
DrawnWindow gDrawnWindow{};

// What the last redraw left on the map surface, object by object in drawing order: while it holds (nothing drew
// on the surface or took a sprite off since), a redraw that would paint the same looks again has nothing to do.
// The box of an object in use whose background a redraw saves (it meets the window): where the saved pixels go
// back, and with kPaintReach around it, all that painting the object may have touched.
struct SavedBox {
    uint16_t index;
    int16_t left, top, width, height;
};
// The looks of the objects in the window, each in its object's slot (kind 0: none), and the order they are painted
// in: the ground units, then the air units, the effects in both passes, each pass in the order of the objects.
struct LookTable {
    ObjectLook byObject[kNumDisplayObjects];
    std::vector<uint16_t> order;
    int32_t groundCount; // of the order's first pass
};
// The boxes of the objects, each in its object's slot.
struct BoxTable {
    SavedBox byObject[kNumDisplayObjects];
    bool has[kNumDisplayObjects];
};
struct LastRedraw {
    bool valid;
    uint32_t shapeLoads; // GetShapeLoadCount then: a shape file loaded since may sit at the same address
    LookTable looks;
    BoxTable boxes;
};
LastRedraw gLastRedraw{};
// The looks as LooksInWindow last left them. Between redraws they differ from the last redraw's only in the objects
// LooksInWindow worked out again since.
LookTable gLooks{};

// What each object's look was last worked out from, byte for byte: the object, the units, the few settings a look
// reads, and for a unit's look what it reads beyond its object and unit. Where all of it holds, working the look
// out again would give the same; comparing it costs a fraction of that, and catches every writer without any of
// them saying so.
struct LookSettings {
    int16_t activePlayer, bridgeSlot;
    uint8_t fog, viewSide, plates, airLayer, network, reserved;
    uint8_t sides[kNumPlayers];
    uint32_t shapeLoads;
    int32_t window[4];
};
// What a look read beyond its object and unit, kept with where it was read: its shape file's image, and for a unit
// the equipment record and the lower layer of its hex (null when the plates do not read it), whose places cannot
// change while the object and the unit stay as they were.
struct LookReads {
    const uint8_t* const* imageAt;
    const uint8_t* image;
    const EquipRecord* equip;
    const MoveLayer* cell;
    uint16_t shape;
    uint8_t medium;
    uint8_t otherLayerEmpty;
};
struct LookInputs {
    bool valid;
    LookSettings settings;
    int16_t activeUnit; // the active player's unit that shows the selection hex
    DisplayObject objects[kNumDisplayObjects];
    UnitSlot units[kNumPlayers][kUnitsPerPlayer];
    LookReads reads[kNumDisplayObjects]; // of each look
    int16_t unitOf[kNumDisplayObjects];      // the unit (player * kUnitsPerPlayer + slot) a unit object names, or -1
};
LookInputs gLookInputs{};

LookSettings CurrentLookSettings(const DrawnWindow& w) {
    LookSettings s;
    std::memset(&s, 0, sizeof s);
    s.activePlayer = gActivePlayer;
    s.bridgeSlot = gBridgeShapeSlot;
    s.fog = gFogOfWar;
    s.viewSide = gViewSide;
    s.plates = gShowUnitPlates;
    s.airLayer = gAirLayer;
    s.network = gNetworkGame;
    for (int32_t p = 0; p < kNumPlayers; ++p)
        s.sides[p] = gPlayerState[p].side;
    s.shapeLoads = GetShapeLoadCount();
    s.window[0] = w.left;
    s.window[1] = w.top;
    s.window[2] = w.right;
    s.window[3] = w.bottom;
    return s;
}

LookReads LookReadsOf(int32_t object, const ObjectLook& look) {
    LookReads r{&look.shape->image, look.image, nullptr, nullptr, 0, 0, 2};
    const UnitSlot* u = look.kind == 1 ? ObjectUnit(gObjects[object]) : nullptr;
    if (!u) return r;
    // Whether the other layer of its hex is empty counts only for the plates of a unit below the top layer (the
    // plates and the top layer are settings of every look).
    int32_t layer = u->equip && u->equip->medium != kMediumSurface ? 1 : 0;
    bool platesReadIt = gShowUnitPlates && layer != (gAirLayer ? 1 : 0);
    r.equip = u->equip;
    r.cell = platesReadIt ? UnitCell(*u) : nullptr;
    r.shape = u->equip ? u->equip->shape : uint16_t{0};
    r.medium = u->equip ? u->equip->medium : uint8_t{0};
    r.otherLayerEmpty = static_cast<uint8_t>(!platesReadIt ? 2 : OtherLayerIsEmpty(*u) ? 1 : 0);
    return r;
}

// Whether what a look read beyond its object and unit reads the same now, where it read it. (Its object and unit
// unchanged, its shape table, the unit's equipment and its hex are where they were.)
// Its shape file's image and its equipment, which many looks read alike.
bool SharedReadsHold(const LookReads& r) {
    if (*r.imageAt != r.image) return false;
    return !r.equip || (r.equip->shape == r.shape && r.equip->medium == r.medium);
}
// Its hex, which a look alone reads.
bool CellReadHolds(const LookReads& r) {
    return !r.cell || OtherLayerEmptyIn(*r.cell, r.equip && r.medium != kMediumSurface) == (r.otherLayerEmpty == 1);
}
bool LookReadsHold(const LookReads& r) {
    return SharedReadsHold(r) && CellReadHolds(r);
}

// Calls found(first, count) for each run of elements of a table that differs from its copy, compared in blocks
// (pages first, and the blocks of a page that differs); true when any does.
template <typename T, typename Found> bool DifferingElements(const T* copy, const T* table, size_t count, Found found) {
    constexpr size_t kBlock = 256, kPage = 16 * kBlock;
    const auto* a = reinterpret_cast<const uint8_t*>(copy);
    const auto* b = reinterpret_cast<const uint8_t*>(table);
    size_t size = count * sizeof(T);
    bool any = false;
    for (size_t page = 0; page < size; page += kPage) {
        size_t pageEnd = std::min(size, page + kPage);
        if (std::memcmp(a + page, b + page, pageEnd - page) == 0) continue;
        any = true;
        for (size_t at = page; at < pageEnd; at += kBlock) {
            size_t n = std::min(kBlock, pageEnd - at);
            if (std::memcmp(a + at, b + at, n) == 0) continue;
            size_t first = at / sizeof(T), last = (at + n - 1) / sizeof(T);
            found(first, last - first + 1);
        }
    }
    return any;
}

// A set of objects, a bit each, walked in the order of the objects.
class ObjectSet {
  public:
    void Fill(bool all) {
        std::fill(std::begin(words_), std::end(words_), all ? ~uint64_t{0} : 0);
        if (all && kNumDisplayObjects % 64) words_[kWords - 1] = (uint64_t{1} << (kNumDisplayObjects % 64)) - 1;
    }
    bool Has(size_t i) const { return words_[i / 64] >> (i % 64) & 1; }
    void Add(size_t i) { words_[i / 64] |= uint64_t{1} << (i % 64); }
    void AddRange(size_t first, size_t n) {
        for (size_t i = first; i < first + n; ++i)
            Add(i);
    }
    void Remove(size_t i) { words_[i / 64] &= ~(uint64_t{1} << (i % 64)); }
    template <typename F> void ForEach(F f) const {
        for (size_t k = 0; k < kWords; ++k)
            for (uint64_t word = words_[k]; word; word &= word - 1)
                f(static_cast<uint16_t>(k * 64 + static_cast<size_t>(std::countr_zero(word))));
    }

  private:
    static constexpr size_t kWords = (kNumDisplayObjects + 63) / 64;
    uint64_t words_[kWords] = {};
};

// The reads of the looks in the window, counted: the shared ones (shape file and equipment) once for all the
// looks that made them alike, with how many did, and the looks that read their hex. While every shared read
// holds, only those looks need checking one by one.
struct SharedRead {
    LookReads read;
    int32_t looks; // none: a free entry
};
std::vector<SharedRead> gSharedReads;
bool gReadsCounted[kNumDisplayObjects];
// The entry a look's shared reads were counted in last: where a look worked out again most often counts them
// again.
uint16_t gReadEntry[kNumDisplayObjects];
ObjectSet gReadsCell;

bool SameSharedReads(const LookReads& a, const LookReads& b) {
    return a.imageAt == b.imageAt && a.image == b.image && a.equip == b.equip && a.shape == b.shape &&
           a.medium == b.medium;
}

// The reads of an object's look counted (when it has one in the window) or no longer.
void CountReads(uint16_t i, bool counted) {
    const LookReads& r = gLookInputs.reads[i];
    if (gReadsCounted[i] == counted) return;
    gReadsCounted[i] = counted;
    if (!counted) {
        --gSharedReads[gReadEntry[i]].looks;
        gReadsCell.Remove(i);
        return;
    }
    if (r.cell) gReadsCell.Add(i);
    size_t k = gReadEntry[i];
    if (k >= gSharedReads.size() || gSharedReads[k].looks == 0 || !SameSharedReads(gSharedReads[k].read, r)) {
        auto same = [&](const SharedRead& e) { return e.looks > 0 && SameSharedReads(e.read, r); };
        auto at = std::find_if(gSharedReads.begin(), gSharedReads.end(), same);
        if (at == gSharedReads.end())
            at = std::find_if(gSharedReads.begin(), gSharedReads.end(), [](const SharedRead& e) { return e.looks == 0; });
        if (at == gSharedReads.end()) at = gSharedReads.insert(at, SharedRead{r, 0});
        if (at->looks == 0) at->read = r;
        k = static_cast<size_t>(at - gSharedReads.begin());
        gReadEntry[i] = static_cast<uint16_t>(k);
    }
    ++gSharedReads[k].looks;
}

// Marks the objects whose look is to be worked out again: all of them when a setting changed, else those whose
// object or unit differs from what it was then; the copy of the units is brought up to date. False when none is.
bool MarkChangedLooks(const DrawnWindow& w, const LookTable& inWindow, ObjectSet& changed, bool& all) {
    LookSettings now = CurrentLookSettings(w);
    all = !gLookInputs.valid || std::memcmp(&now, &gLookInputs.settings, sizeof now) != 0;
    gLookInputs.valid = true;
    gLookInputs.settings = now;
    changed.Fill(all);
    bool any = all;
    // Another unit chosen: the selection hex leaves one object for another.
    if (!all && gLookInputs.activeUnit != gActiveUnit)
        for (int32_t i = 0; i < kNumDisplayObjects; ++i) {
            const DisplayObject& o = gObjects[i];
            if (o.kind == kObjectKindUnit && o.player == gActivePlayer &&
                (o.unitSlot == gActiveUnit || o.unitSlot == gLookInputs.activeUnit)) {
                changed.Add(static_cast<size_t>(i));
                any = true;
            }
        }
    gLookInputs.activeUnit = gActiveUnit;
    // Most redraws find the tables as they were, or a few of their blocks changed.
    static bool unitChanged[kNumPlayers * kUnitsPerPlayer];
    bool unitsDiffer = false;
    DifferingElements(&gLookInputs.units[0][0], &gUnits[0][0], std::size(unitChanged), [&](size_t first, size_t n) {
        if (!unitsDiffer) std::fill(std::begin(unitChanged), std::end(unitChanged), false);
        unitsDiffer = true;
        std::fill(unitChanged + first, unitChanged + first + n, true);
        std::memcpy(&gLookInputs.units[0][0] + first, &gUnits[0][0] + first, n * sizeof(UnitSlot));
    });
    if (all) return true;
    DifferingElements(gLookInputs.objects, gObjects, kNumDisplayObjects, [&](size_t first, size_t n) {
        changed.AddRange(first, n);
        any = true;
    });
    // An object that stayed as it was names the unit its copy names.
    if (unitsDiffer)
        for (int32_t i = 0; i < kNumDisplayObjects; ++i) {
            int16_t unit = gLookInputs.unitOf[i];
            if (unit >= 0 && unitChanged[unit] && !changed.Has(static_cast<size_t>(i))) {
                changed.Add(static_cast<size_t>(i));
                any = true;
            }
        }
    // The looks in the window: their shape file replaced, or what a unit's look reads beyond its tables changed.
    // Each look is checked only when a read shared by many no longer holds.
    auto check = [&](uint16_t i, bool (*holds)(const LookReads&)) {
        if (changed.Has(i) || holds(gLookInputs.reads[i])) return;
        changed.Add(i);
        any = true;
    };
    bool shared = std::all_of(gSharedReads.begin(), gSharedReads.end(),
                              [](const SharedRead& e) { return e.looks == 0 || SharedReadsHold(e.read); });
    if (shared)
        gReadsCell.ForEach([&](uint16_t i) { check(i, CellReadHolds); });
    else
        for (uint16_t i : inWindow.order)
            check(i, LookReadsHold);
    return any;
}

// While the shading rule runs in a redraw that leaves the sprites on: the first pixel it reads or draws takes
// them all off first, as the full redraw had before the rule.
bool gLiftOnTouch = false, gLifted = false;

// The view's source rectangle on the map surface, right and bottom exclusive.
void ViewSource(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) {
    left = gViewX;
    top = gViewY;
    right = gViewX + ViewWidth();
    bottom = gViewY + ViewHeight();
}

bool ViewInsideWindow(const DrawnWindow& w) {
    int32_t l, t, r, b;
    ViewSource(l, t, r, b);
    return w.valid && l - kPaintReach >= w.left && t - kPaintReach >= w.top && r + kPaintReach <= w.right &&
           b + kPaintReach <= w.bottom;
}

bool DrawsNow(const DisplayObject& o) {
    if (o.flags & kObjectMoving) return false;
    if (o.kind == kObjectKindUnit) return IsUnitObjectShown(o);
    return (o.flags & kObjectInUse) != 0;
}

// The objects whose look the last LooksInWindow worked out again, in the order of the objects: the others look and
// stand as they did when their look was last worked out.
std::vector<uint16_t> gLooksRedone;
// The objects worked out again since the last redraw's looks were last brought up to date, each once, or all of them.
std::vector<uint16_t> gLooksToKeep;
bool gLookToKeep[kNumDisplayObjects];
bool gAllLooksToKeep = false;
// A look LooksInWindow gave has no background buffer, and so no box that bounds what it paints: how many such
// objects there are, and whether each is one.
int32_t gLooksWithoutBuffer = 0;
bool gWithoutBuffer[kNumDisplayObjects];

// The passes a look is painted in: none, the ground's or the air's, or both.
int32_t LookPasses(const ObjectLook& look) {
    return look.kind == 2 ? 3 : look.kind == 1 ? 1 << look.medium : 0;
}

void LayOrder(LookTable& looks) {
    static std::vector<uint16_t> air;
    looks.order.clear();
    air.clear();
    for (int32_t i = 0; i < kNumDisplayObjects; ++i) {
        int32_t passes = LookPasses(looks.byObject[i]);
        if (passes & 1) looks.order.push_back(static_cast<uint16_t>(i));
        if (passes & 2) air.push_back(static_cast<uint16_t>(i));
    }
    looks.groundCount = static_cast<int32_t>(looks.order.size());
    looks.order.insert(looks.order.end(), air.begin(), air.end());
}

// An object joins or leaves the passes of the order, each of which stays in the order of the objects.
void MoveInOrder(LookTable& looks, uint16_t i, int32_t passesBefore, int32_t passesNow) {
    for (int32_t pass = 1; pass <= 2; pass <<= 1) {
        if ((passesBefore & pass) == (passesNow & pass)) continue;
        auto first = pass == 1 ? looks.order.begin() : looks.order.begin() + looks.groundCount;
        auto last = pass == 1 ? looks.order.begin() + looks.groundCount : looks.order.end();
        auto at = std::lower_bound(first, last, i);
        if (passesNow & pass)
            looks.order.insert(at, i);
        else
            looks.order.erase(at);
        if (pass == 1) looks.groundCount += (passesNow & pass) ? 1 : -1;
    }
}

// Each object's draw-now flag, and the looks of those in the window (ground, then air; effects in both passes, as
// they always were). Only the looks of objects that changed since they were last worked out are worked out again,
// in place, and the order is laid anew only when one of them joined or left a pass; true when none had.
bool LooksInWindow(const DrawnWindow& w, LookTable& looks) {
    static ObjectSet changed;
    bool all = false;
    bool any = MarkChangedLooks(w, looks, changed, all);
    gLooksRedone.clear();
    if (!any) return true;
    // All worked out again: the order is laid once after them.
    gAllLooksToKeep = gAllLooksToKeep || all;
    changed.ForEach([&](uint16_t i) {
        gLooksRedone.push_back(i);
        if (!all && !gLookToKeep[i]) {
            gLookToKeep[i] = true;
            gLooksToKeep.push_back(static_cast<uint16_t>(i));
        }
        DisplayObject& o = gObjects[i];
        if (DrawsNow(o))
            o.flags |= kObjectDrawNow;
        else
            o.flags &= ~kObjectDrawNow;
        ObjectLook& look = looks.byObject[i];
        int32_t passes = all ? 0 : LookPasses(look);
        look.kind = 0;
        if ((o.flags & kObjectDrawNow) && ObjectBoxMeets(o, w.left, w.top, w.right, w.bottom) &&
            LookOfObject(i, &look)) {
            look.saved = (o.flags & kObjectBackgroundSaved) ? 1 : 0;
            look.savedX = o.savedX;
            look.savedY = o.savedY;
            look.savedWidth = o.savedWidth;
            look.savedHeight = o.savedHeight;
            SetPaintArea(look);
        }
        gPaintGrid.Place(i, look.kind != 0 ? PaintAreaOf(look) : Area{0, 0, 0, 0});
        if (!all && LookPasses(look) != passes) MoveInOrder(looks, i, passes, LookPasses(look));
        bool withoutBuffer = look.kind != 0 && !o.pixels;
        gLooksWithoutBuffer += (withoutBuffer ? 1 : 0) - (gWithoutBuffer[i] ? 1 : 0);
        gWithoutBuffer[i] = withoutBuffer;
        // What it was worked out from, as working it out left the object.
        std::memcpy(&gLookInputs.objects[i], &o, sizeof o);
        bool names = o.kind == kObjectKindUnit && o.player >= 0 && o.player < kNumPlayers && o.unitSlot >= 0 &&
                     o.unitSlot < kUnitsPerPlayer;
        gLookInputs.unitOf[i] = static_cast<int16_t>(names ? o.player * kUnitsPerPlayer + o.unitSlot : -1);
        CountReads(i, false);
        if (look.kind != 0) {
            gLookInputs.reads[i] = LookReadsOf(i, look);
            CountReads(i, true);
        }
    });
    if (all) LayOrder(looks);
    return false;
}

// The last redraw's looks brought up to those of now: the looks worked out again since, and the order.
void KeepRedoneLooks(const LookTable& looks) {
    // Of a look that is none only that counts: the orders list every other.
    if (gAllLooksToKeep) {
        for (uint16_t i : gLastRedraw.looks.order)
            gLastRedraw.looks.byObject[i].kind = 0;
        for (uint16_t i : looks.order)
            gLastRedraw.looks.byObject[i] = looks.byObject[i];
    }
    for (uint16_t i : gLooksToKeep) {
        ObjectLook& last = gLastRedraw.looks.byObject[i];
        if (looks.byObject[i].kind != 0 || last.kind != 0) last = looks.byObject[i];
        gLookToKeep[i] = false;
    }
    gLooksToKeep.clear();
    gAllLooksToKeep = false;
    gLastRedraw.looks.order = looks.order;
    gLastRedraw.looks.groundCount = looks.groundCount;
}

// Whether the looks are those of the last redraw: the same order, and the looks worked out again since the same
// (the others are as the last redraw left them).
bool SameLooks(const LookTable& looks) {
    const LookTable& last = gLastRedraw.looks;
    if (looks.order != last.order || looks.groundCount != last.groundCount) return false;
    auto same = [&](uint16_t i) {
        return looks.byObject[i].kind == 0 || std::memcmp(&looks.byObject[i], &last.byObject[i], sizeof(ObjectLook)) == 0;
    };
    if (gAllLooksToKeep) return std::all_of(looks.order.begin(), looks.order.end(), same);
    return std::all_of(gLooksToKeep.begin(), gLooksToKeep.end(), same);
}

bool MapSurfaceHoldsObjects() {
    return gDirectDrawReady && gMapSurface && gMapBitmap.pixels;
}

// The box of an object in use with a background buffer, when it meets the window.
bool BoxOf(int32_t i, const DrawnWindow& w, SavedBox* box) {
    const DisplayObject& o = gObjects[i];
    if (!(o.flags & kObjectInUse) || !o.pixels || !ObjectBoxMeets(o, w.left, w.top, w.right, w.bottom)) return false;
    *box = SavedBox{static_cast<uint16_t>(i), static_cast<int16_t>(o.centreX - o.width / 2),
                    static_cast<int16_t>(o.centreY - o.height / 2), o.width, o.height};
    return true;
}


Area AreaOf(const SavedBox& b) {
    return Area{b.left, b.top, b.left + b.width, b.top + b.height};
}

// The last redraw's box of an object, kept with where it is filed.
void KeepBox(uint16_t i, bool has, const SavedBox& box) {
    gLastRedraw.boxes.has[i] = has;
    gLastRedraw.boxes.byObject[i] = has ? box : SavedBox{};
    gBoxGrid.Place(i, has ? AreaOf(box) : Area{0, 0, 0, 0});
}

void BoxesInWindow(const DrawnWindow& w) {
    for (int32_t i = 0; i < kNumDisplayObjects; ++i) {
        SavedBox box{};
        bool has = BoxOf(i, w, &box);
        KeepBox(static_cast<uint16_t>(i), has, box);
    }
}

// The box of an object, with where its look painted or paints, when it has one.
Area BoxAndPaint(const SavedBox& b, const ObjectLook* l) {
    Area a = AreaOf(b);
    if (l && !IsEmpty(PaintAreaOf(*l))) a.Add(PaintAreaOf(*l));
    return a;
}

// At most this many separate areas, covering at most this share of the window, are redrawn in place; a change
// beyond that redraws every object.
constexpr size_t kMaxChangedAreas = 8;
constexpr int64_t kMaxChangedShare = 4;

// Whether an object holds saved pixels of which some lie in an area.
bool SavedMeets(const DisplayObject& o, const Area& a) {
    return (o.flags & kObjectBackgroundSaved) && o.savedX < a.right && a.left < o.savedX + o.savedWidth &&
           o.savedY < a.bottom && a.top < o.savedY + o.savedHeight;
}

// Copies the part of an object's saved pixels that lies in an area between them and the surface: back onto the
// surface (the object stays marked saved), or taking what the surface holds there now.
enum class SavedCopy { kRestore, kSave };
void CopySavedWithin(const DisplayObject& o, const Area& a, SavedCopy direction) {
    if (!(o.flags & kObjectBackgroundSaved) || !o.pixels || o.savedWidth <= 0 || o.savedHeight <= 0) return;
    Area saved{o.savedX, o.savedY, o.savedX + o.savedWidth, o.savedY + o.savedHeight};
    if (!saved.Meets(a)) return;
    ViewBitmap buffer{o.pixels, o.width - 1, o.height - 1};
    ShapeView pixels{&buffer, 0, 0, o.savedWidth - 1, o.savedHeight - 1};
    ShapeView surface{gMapView.bitmap, a.left, a.top, a.right - 1, a.bottom - 1};
    if (direction == SavedCopy::kRestore)
        CopyView(&pixels, 0, 0, &surface, o.savedX - a.left, o.savedY - a.top, -1);
    else
        CopyView(&surface, 0, 0, &pixels, a.left - o.savedX, a.top - o.savedY, -1);
}

void AddMerged(std::vector<Area>& areas, Area a) {
    // Areas that meet become one, so that each pixel is drawn again once.
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t k = 0; k < areas.size(); ++k)
            if (areas[k].Meets(a)) {
                a.Add(areas[k]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(k));
                merged = true;
                break;
            }
    }
    areas.push_back(a);
}

Area ClippedToSurface(Area a) {
    a.left = std::max(a.left, 0);
    a.top = std::max(a.top, 0);
    a.right = std::min(a.right, gMapView.bitmap->lastColumn + 1);
    a.bottom = std::min(a.bottom, gMapView.bitmap->lastRow + 1);
    return a;
}
// Where the surface was drawn on since the last redraw put the objects right, as far as the drawers said.
struct DrawnSince {
    bool any;
    Area area;
    uint32_t from; // the drawing count then
};
DrawnSince gDrawnSince{};
// While a redraw has the sprites off within the drawn area and the shading rule runs: the rule may redraw what
// it drew there alone.
bool gDrawnAreaReady = false;
Area gReadyArea{};

// The areas of a redraw that leaves the shading as it was, around the objects changed since the last redraw and
// where the surface was drawn on.
struct AreaPlan {
    std::vector<Area> areas;
    std::vector<uint16_t> changed;
    // The boxes of the objects LooksInWindow worked out again, as they stand now; the others keep the last
    // redraw's.
    bool redone[kNumDisplayObjects];
    bool hasBox[kNumDisplayObjects];
    SavedBox box[kNumDisplayObjects];
    Area drawn; // empty when nothing was drawn
    bool HasBoxNow(uint16_t i) const { return redone[i] ? hasBox[i] : gLastRedraw.boxes.has[i]; }
};

void StartPlan(AreaPlan& plan) {
    plan.areas.clear();
    plan.changed.clear();
    std::fill(std::begin(plan.redone), std::end(plan.redone), false);
}

// Adds where the surface was drawn on to the plan's areas, cut to the surface; false when the areas are too many
// or cover too much of the window to redraw in areas.
bool PlanDrawnArea(const DrawnWindow& w, AreaPlan& plan) {
    plan.drawn = Area{0, 0, 0, 0};
    if (gDrawnSince.any) {
        plan.drawn = ClippedToSurface(gDrawnSince.area);
        if (!IsEmpty(plan.drawn)) AddMerged(plan.areas, plan.drawn);
    }
    int64_t covered = 0;
    for (Area& a : plan.areas) {
        a = ClippedToSurface(a);
        if (!IsEmpty(a)) covered += static_cast<int64_t>(a.right - a.left) * (a.bottom - a.top);
    }
    int64_t window = static_cast<int64_t>(w.right - w.left) * (w.bottom - w.top);
    return plan.areas.size() <= kMaxChangedAreas && covered * kMaxChangedShare <= window;
}

// False, having changed nothing, when the change is too large to redraw in areas.
bool PlanChangedAreas(const DrawnWindow& w, const LookTable& looks, AreaPlan& plan) {
    StartPlan(plan);
    // A painted object without a buffer has no box to bound what it painted.
    if (gLooksWithoutBuffer > 0) return false;
    // Only the objects worked out again can look or stand otherwise than the last redraw left them.
    auto painted = [](const LookTable& table, uint16_t i) {
        return table.byObject[i].kind != 0 ? &table.byObject[i] : nullptr;
    };
    const BoxTable& before = gLastRedraw.boxes;
    for (uint16_t i : gLooksRedone) {
        plan.redone[i] = true;
        plan.hasBox[i] = BoxOf(i, w, &plan.box[i]);
        const ObjectLook *lb = painted(gLastRedraw.looks, i), *ln = painted(looks, i);
        const SavedBox* bb = before.has[i] ? &before.byObject[i] : nullptr;
        const SavedBox* bn = plan.hasBox[i] ? &plan.box[i] : nullptr;
        // A painted object without a buffer has no box to bound what it painted.
        if ((lb && !bb) || (ln && !bn)) return false;
        bool sameLook = (!lb && !ln) || (lb && ln && std::memcmp(lb, ln, sizeof *lb) == 0);
        bool sameBox = (!bb && !bn) || (bb && bn && std::memcmp(bb, bn, sizeof *bb) == 0);
        if (sameLook && sameBox) continue;
        plan.changed.push_back(i);
        // Its box as it was and is (where its pixels are saved from and put back) and where it painted and paints.
        if (bb) AddMerged(plan.areas, BoxAndPaint(*bb, lb));
        if (bn) AddMerged(plan.areas, BoxAndPaint(*bn, ln));
    }
    return PlanDrawnArea(w, plan);
}

// The plan when every object looks as the last redraw left it and keeps its box: only where the surface was
// drawn on is redrawn.
bool PlanUnchangedObjects(const DrawnWindow& w, const LookTable& looks, AreaPlan& plan) {
    StartPlan(plan);
    for (uint16_t i : looks.order)
        if (!gLastRedraw.boxes.has[i]) return false;
    return PlanDrawnArea(w, plan);
}

// The boxes the last redraw saved pixels in that may meet an area, in the order of the objects.
std::vector<uint16_t>& BoxesMeeting(const Area& a) {
    static std::vector<uint16_t> found;
    gBoxGrid.Find(a, found);
    return found;
}

// The saved pixels of every object go back within the areas as a full redraw puts them back (the reverse of the
// drawing order; only the objects the last redraw saved hold saved pixels).
void RestoreWithinAreas(const AreaPlan& plan) {
    for (const Area& a : plan.areas) {
        const std::vector<uint16_t>& found = BoxesMeeting(a);
        for (auto i = found.rbegin(); i != found.rend(); ++i)
            if (SavedMeets(gObjects[*i], a)) CopySavedWithin(gObjects[*i], a, SavedCopy::kRestore);
    }
}

// The rest of a redraw in areas, the surface bare within them: the changed objects save their pixels anew, the
// others take what is now under them where the surface was drawn on, and every object reaching in is painted
// again cut to the area, in the drawing order; outside them the surface already holds what a full redraw would
// leave.
void FinishAreaRedraw(const AreaPlan& plan, LookTable& looks) {
    for (uint16_t i : plan.changed) {
        if (plan.HasBoxNow(i)) {
            if (!SaveObjectBoxBackground(i)) gObjects[i].flags &= ~kObjectBackgroundSaved;
        } else {
            gObjects[i].flags &= ~kObjectBackgroundSaved;
        }
    }
    if (!IsEmpty(plan.drawn))
        for (uint16_t i : BoxesMeeting(plan.drawn))
            if (plan.HasBoxNow(i) && SavedMeets(gObjects[i], plan.drawn) &&
                std::find(plan.changed.begin(), plan.changed.end(), i) == plan.changed.end())
                CopySavedWithin(gObjects[i], plan.drawn, SavedCopy::kSave);
    // The changed looks take what the saves left.
    for (uint16_t i : plan.changed) {
        ObjectLook& l = looks.byObject[i];
        if (l.kind == 0) continue;
        const DisplayObject& o = gObjects[i];
        l.saved = (o.flags & kObjectBackgroundSaved) ? 1 : 0;
        l.savedX = o.savedX;
        l.savedY = o.savedY;
        l.savedWidth = o.savedWidth;
        l.savedHeight = o.savedHeight;
    }
    static std::vector<uint16_t> found;
    for (const Area& a : plan.areas) {
        if (IsEmpty(a)) continue;
        ShapeView part{gMapView.bitmap, a.left, a.top, a.right - 1, a.bottom - 1};
        // The looks painting into it, in the order: the ground's pass, then the air's.
        gPaintGrid.Find(a, found);
        for (int32_t pass = 1; pass <= 2; pass <<= 1)
            for (uint16_t i : found) {
                const ObjectLook& l = looks.byObject[i];
                if ((LookPasses(l) & pass) && PaintAreaOf(l).Meets(a)) PaintLook(l, &part, a.left, a.top);
            }
    }
}

// The last redraw's boxes brought up to those of the plan.
void KeepPlannedBoxes(const AreaPlan& plan) {
    for (uint16_t i : gLooksRedone)
        KeepBox(i, plan.hasBox[i], plan.box[i]);
}
} // namespace

namespace {
uint32_t gMapSurfaceDrawCount = 0;
// Bumped by every redraw that put pixels on the map surface and by every object painted or taken off outside one.
uint32_t gMapSurfaceRepaints = 0;
// The last redraw found the surface holding what it would draw, and nothing was painted or drawn since.
bool gRedrawFoundNothing = false;

void NoteRepainted() {
    ++gMapSurfaceRepaints;
    gRedrawFoundNothing = false;
}

void StartDrawnSince() {
    gDrawnSince = DrawnSince{false, Area{0, 0, 0, 0}, gMapSurfaceDrawCount};
}
} // namespace

uint32_t MapSurfaceDrawCount() {
    return gMapSurfaceDrawCount;
}

uint64_t MapSurfaceChangeCount() {
    return (static_cast<uint64_t>(gMapSurfaceDrawCount) << 32) | gMapSurfaceRepaints;
}

bool LastRedrawFoundNothing() {
    return gRedrawFoundNothing;
}

void NoteMapSurfaceDrawn() {
    ++gMapSurfaceDrawCount;
    gRedrawFoundNothing = false;
    gLastRedraw.valid = false;
    if (gLiftOnTouch && !gLifted) {
        gLifted = true;
        RestoreAllObjectBackgrounds();
    }
}

void NoteMapSurfaceDrawn(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (right <= left || bottom <= top) return;
    // Drawn while a redraw keeps the sprites on, the sprites come off everywhere, as for a drawing anywhere.
    if (gLiftOnTouch) {
        NoteMapSurfaceDrawn();
        return;
    }
    ++gMapSurfaceDrawCount;
    gRedrawFoundNothing = false;
    Area a{left, top, right, bottom};
    if (gDrawnSince.any)
        gDrawnSince.area.Add(a);
    else
        gDrawnSince.area = a;
    gDrawnSince.any = true;
}

void NoteMapTextDrawn(int32_t x, int32_t y, const char* text) {
    int32_t width = text ? GetTextWidth(text) : 0;
    NoteMapSurfaceDrawn(x - kMaxGlyphHeight, y - kMaxGlyphHeight, x + width + kMaxGlyphHeight, y + 2 * kMaxGlyphHeight);
}

bool MapSurfaceDrawnOnlyWithin(uint32_t since, int32_t area[4]) {
    if (!gDrawnAreaReady || gDrawnSince.from != since) return false;
    area[0] = gReadyArea.left;
    area[1] = gReadyArea.top;
    area[2] = gReadyArea.right;
    area[3] = gReadyArea.bottom;
    return true;
}

void RestoreObjectBackground(int32_t object) {
    if (!IsValidObject(object)) return;
    DisplayObject& o = gObjects[object];
    if (!(o.flags & kObjectBackgroundSaved) || !o.pixels || o.savedWidth <= 0 || o.savedHeight <= 0) return;
    ViewBitmap buffer{o.pixels, o.width - 1, o.height - 1};
    ShapeView from{&buffer, 0, 0, o.savedWidth - 1, o.savedHeight - 1};
    CopyView(&from, 0, 0, &gMapView, o.savedX, o.savedY, -1);
    NoteRepainted();
    // The saved pixels are on the map again; they are stale until the next save.
    o.flags &= ~kObjectBackgroundSaved;
    gLastRedraw.valid = false;
}

void RestoreAllObjectBackgrounds() {
    // In the reverse of the drawing order, so that overlapping sprites come off cleanly.
    for (int32_t i = kNumDisplayObjects - 1; i >= 0; --i)
        RestoreObjectBackground(i);
}

void ForgetDrawnWindow() {
    ++gMapSurfaceDrawCount;
    gRedrawFoundNothing = false;
    gDrawnWindow.valid = false;
    gLastRedraw.valid = false;
    // Every look is worked out anew.
    gLookInputs.valid = false;
}

void DrawViewObjectsWhenDue() {
    if (!gDrawnWindow.valid || ViewInsideWindow(gDrawnWindow)) return;
    // The sprites come off and go on again around the new view; the shading on the surface stays as it is.
    DrawAllObjectsOnMap(0, 0);
}

void DrawAllObjectsOnMap(int32_t skipRestore, int32_t runShading) {
    LookTable& looks = gLooks;
    static AreaPlan plan;
    // The window stays while the view is inside it; otherwise it is laid around the surface and the view anew.
    bool wholeSurface = MapSurfaceHoldsObjects();
    if (!ViewInsideWindow(gDrawnWindow) || gDrawnWindow.wholeSurface != wholeSurface) {
        int32_t l, t, r, b;
        ViewSource(l, t, r, b);
        int32_t margin = kPaintReach + kScrollSlack;
        if (wholeSurface) {
            l = std::min(l, 0);
            t = std::min(t, 0);
            r = std::max(r, gMapView.bitmap->lastColumn + 1);
            b = std::max(b, gMapView.bitmap->lastRow + 1);
            margin = kPaintReach;
        }
        gDrawnWindow = DrawnWindow{true, l - margin, t - margin, r + margin, b + margin, wholeSurface};
        gLastRedraw.valid = false;
    }
    const DrawnWindow& w = gDrawnWindow;
    bool restored = skipRestore != 0;
    if (gLastRedraw.shapeLoads != GetShapeLoadCount()) gLastRedraw.valid = false;
    if (!skipRestore && gLastRedraw.valid) {
        // No object changed since its look was worked out: the boxes are the last redraw's too, and only what was
        // drawn on the surface since is redrawn.
        bool sameInputs = LooksInWindow(w, looks);
        // A few objects changed or the surface drawn on in a small area: only there are the sprites taken off,
        // before the rule runs, so that what it draws again there it draws on the bare surface.
        bool inAreas = sameInputs ? PlanUnchangedObjects(w, looks, plan) : PlanChangedAreas(w, looks, plan);
        if (inAreas) RestoreWithinAreas(plan);
        gDrawnAreaReady = inAreas && !IsEmpty(plan.drawn);
        gReadyArea = plan.drawn;
        // The sprites stay on unless the rule touches the surface: then the first pixel it reads or draws takes
        // them all off.
        gLiftOnTouch = true;
        gLifted = false;
        if (runShading && gShadeCallback) gShadeCallback();
        gLiftOnTouch = false;
        gDrawnAreaReady = false;
        runShading = 0;
        if (!gLifted && !inAreas && !gDrawnSince.any && SameLooks(looks)) {
            gLastRedraw.valid = true;
            gRedrawFoundNothing = true;
            KeepRedoneLooks(looks);
            // The last redraw's boxes stay as they were: the next redraw does not take them for today's.
            if (!sameInputs) gLookInputs.valid = false;
            return;
        }
        if (!gLifted && inAreas) {
            // No areas: the same looks as the last redraw left and nothing drawn, nothing to redraw.
            if (plan.areas.empty())
                gRedrawFoundNothing = true;
            else {
                NoteRepainted();
                FinishAreaRedraw(plan, looks);
            }
            // With the same inputs the looks and boxes are the last redraw's.
            if (!sameInputs) {
                KeepRedoneLooks(looks);
                KeepPlannedBoxes(plan);
            }
            gLastRedraw.valid = MapSurfaceHoldsObjects();
            StartDrawnSince();
            return;
        }
        // The rule ran already, with the sprites off once it touched the surface.
        if (gLifted) restored = true;
    }
    NoteRepainted();
    if (!restored) RestoreAllObjectBackgrounds();
    if (runShading && gShadeCallback) gShadeCallback();
    SaveObjectBackgroundsWithin(w.left, w.top, w.right, w.bottom);
    LooksInWindow(w, looks);
    for (uint16_t i : looks.order)
        PaintLook(looks.byObject[i]);
    // Only a surface that holds the objects is redrawn in areas, around their boxes.
    if (MapSurfaceHoldsObjects()) BoxesInWindow(w);
    KeepRedoneLooks(looks);
    gLastRedraw.shapeLoads = GetShapeLoadCount();
    gLastRedraw.valid = MapSurfaceHoldsObjects();
    StartDrawnSince();
}

bool DrawObject(int32_t object) {
    if (!IsValidObject(object) || gObjects[object].kind != kObjectKindUnit) return false;
    ObjectLook look;
    NoteRepainted();
    return LookOfObject(object, &look) && PaintLook(look);
}

bool DrawEffectObject(int32_t object) {
    if (!IsValidObject(object) || gObjects[object].kind == kObjectKindUnit) return false;
    ObjectLook look;
    NoteRepainted();
    return LookOfObject(object, &look) && PaintLook(look);
}

void RestoreMovingObjectBackground(int32_t object, int32_t sx, int32_t sy) {
    if (!IsValidObject(object) || !gMapSurface) return;
    const DisplayObject& o = gObjects[object];
    int32_t l = std::max<int32_t>(sx - kRestoreLeft, gViewRect[0]);
    int32_t t = std::max<int32_t>(sy - kRestoreAbove, gViewRect[1]);
    int32_t r = std::min<int32_t>(sx + o.width + kRestoreRight, gViewRect[2] + 1);
    int32_t b = std::min<int32_t>(sy + o.height + kRestoreBelow, gViewRect[3] + 1);
    // The map pixels there, cut to the map surface.
    int32_t mx = l - gViewRect[0] + gViewX, my = t - gViewRect[1] + gViewY;
    if (mx < 0) {
        l -= mx;
        mx = 0;
    }
    if (my < 0) {
        t -= my;
        my = 0;
    }
    r = std::min(r, l + PlatSurfaceWidth(gMapSurface) - mx);
    b = std::min(b, t + PlatSurfaceHeight(gMapSurface) - my);
    if (l >= r || t >= b) return;
    if (gMainBufferLocked) UnlockMainBuffer();
    PlatRect src{mx, my, mx + (r - l), my + (b - t)};
    BltClipped(l, t, gMapSurface, &src, false);
    AddDirtyRect(l, t, r - 1, b - 1);
}

bool DrawActiveObjectAt(int32_t sx, int32_t sy, int32_t object) {
    if (!IsValidObject(object)) {
        Logf("bad objectIx \n");
        return false;
    }
    DisplayObject& o = gObjects[object];
    UnitSlot* u = ObjectUnit(o);
    if (!u) return false;
    if (o.shapeSlot < 0 || o.shapeSlot >= kMaxShapeNames) {
        Logf("bad objectIx \n");
        return false;
    }
    if (!LockMainBuffer()) {
        Logf("could not lock \n");
        return false;
    }
    ShapeView* view = &gMapViewView;
    // View coordinates of the box and the centre.
    int32_t x = sx - gViewRect[0], y = sy - gViewRect[1];
    int32_t cx = x + o.hotX, cy = y + o.hotY;
    if (!gTankIsMoving) DrawShape(view, &gInterfaceShapes[kShapeHex], 0, cx - kSelectionHexX, cy - kSelectionHexY);
    bool hit = (o.flags & kObjectBeingHit) != 0;
    bool blinkOff = hit && (o.explosionFrame % kExplosionBlinkCycle) >= kExplosionBlinkOff;
    if (!blinkOff) {
        const ShapeTable* shape = UnitObjectShape(o, *u);
        if (shape) DrawFacing(view, shape, o.frame, cx - o.hotX, cy - o.hotY);
    }
    if (hit) {
        const ShapeTable* ex = &gInterfaceShapes[kShapeExplode];
        int32_t w = 0, h = 0;
        GetShapeFrameSize(o.explosionFrame, ex, &w, &h);
        DrawShape(view, ex, o.explosionFrame, cx - w / 2, cy + kHitBaseBelowCentre - h);
    }
    if (gShowUnitPlates) DrawPlates(view, *u, cx, cy);
    UnlockMainBuffer();
    return true;
}

bool DrawEffectObjectAt(int32_t sx, int32_t sy, int32_t object) {
    if (!IsValidObject(object)) return false;
    const DisplayObject& o = gObjects[object];
    if (!o.effectShapes) return false;
    int32_t x = sx - gViewRect[0], y = sy - gViewRect[1];
    if (o.mirrored) return DrawShapeMirrored(&gMapViewView, o.effectShapes, o.shapeSlot, x, y);
    return DrawShape(&gMapViewView, o.effectShapes, o.shapeSlot, x, y);
}

bool DrawActiveObjects() {
    // Without a display there is no screen to draw them on (a match played headless).
    if (!gDirectDrawReady) return true;
    int32_t sx = 0, sy = 0;
    for (int16_t m : gMovingObjects)
        if (IsValidObject(m) && ObjectOnScreen(gObjects[m], &sx, &sy)) RestoreMovingObjectBackground(m, sx, sy);
    for (int16_t m : gMovingObjects)
        if (IsValidObject(m) && gObjects[m].kind == kObjectKindUnit && (gObjects[m].flags & kObjectVisible) &&
            ObjectOnScreen(gObjects[m], &sx, &sy))
            DrawActiveObjectAt(sx, sy, m);
    for (int16_t m : gMovingObjects)
        if (IsValidObject(m) && gObjects[m].kind != kObjectKindUnit && ObjectOnScreen(gObjects[m], &sx, &sy))
            DrawEffectObjectAt(sx, sy, m);
    FrameHook();
    return true;
}

void ShowUnitLayer(bool airOnTop) {
    int32_t raised = airOnTop ? 1 : 0;
    for (const DisplayObject& o : gObjects) {
        if (!(o.flags & kObjectInUse) || o.kind != kObjectKindUnit) continue;
        const UnitSlot* u = ObjectUnit(o);
        if (!u || u->state < kUnitStateOnMap || ObjectMedium(o) != raised) continue;
        ShowHexOccupant(u->x, u->y, raised);
        HideHexOccupant(u->x, u->y, 1 - raised);
    }
    DrawAllObjectsOnMap(0, 1);
}

namespace {
// Which explosion a loss shows is a display choice: it rolls the display generator, never the game's dice.
int32_t CosmeticDie(int32_t sides) {
    return 1 + CosmeticRandomBelow(sides);
}
} // namespace

int32_t PickExplosionAnimation(const UnitSlot* unit, int32_t kind, int32_t terrain) {
    if (!unit) return 10 + kind;
    const EquipRecord* e = unit->equip;
    if (e && IsAircraftClass(e->equipClass)) return 2 + CosmeticDie(5);
    if (CosmeticDie(4) != 1) terrain = kTerrainRiverFord;
    switch (terrain) {
    case kTerrainClear:
    case kTerrainBocage:
    case kTerrainHill:
        return 15 + CosmeticDie(2);
    case kTerrainCity:
        return 8 + CosmeticDie(2);
    case kTerrainForest:
        return 18;
    default:
        if (CosmeticDie(2) == 1) return CosmeticDie(3) - 1;
        return 6 + CosmeticDie(2);
    }
}

namespace {
// The unit of an object about to be animated, held still and shown for it; markedHere tells whether it was
// marked moving here (and is to be unmarked after). Null without a display or a unit with equipment.
UnitSlot* HoldUnitForAnimation(int32_t object, bool& markedHere) {
    if (!IsValidObject(object) || !gDirectDrawReady) return nullptr;
    DisplayObject& unitObject = gObjects[object];
    UnitSlot* u = ObjectUnit(unitObject);
    if (!u || !u->equip) return nullptr;
    markedHere = !(unitObject.flags & kObjectMoving);
    if (markedHere) MarkObjectMoving(object, false);
    unitObject.flags |= kObjectVisible;
    return u;
}
} // namespace

bool PlayFiringAnimation(int32_t object) {
    bool markedHere = false;
    UnitSlot* u = HoldUnitForAnimation(object, markedHere);
    if (!u) return false;
    DisplayObject& unitObject = gObjects[object];

    int32_t first = 63, count = 5;
    if (IsAircraftClass(u->equip->equipClass)) {
        first = 109;
        count = 6;
    } else if (u->equip->equipClass == kClassInfantry) {
        first = 0;
        count = 7;
    }
    int32_t facing = unitObject.frame;
    bool mirrored = facing > kLastPlainFacing && facing <= kLastMirroredFacing;
    if (mirrored) facing = kLastMirroredFacing - facing;
    facing = std::clamp<int32_t>(facing, 0, kLastPlainFacing);
    const ShapeTable* shapes = &gInterfaceShapes[kShapeUnitFire];
    int32_t start = first + facing * count;
    int32_t w = 0, h = 0;
    GetShapeFrameSize(start, shapes, &w, &h);
    int32_t ix = NewObject(w + 2, h + 2);
    if (ix < 0) {
        Logf("ran out of objects for firing, this is bad \n");
        if (markedHere) UnmarkObjectMoving(object);
        return false;
    }
    DisplayObject& fx = gObjects[ix];
    fx.kind = kObjectKindEffect;
    fx.centreX = unitObject.centreX;
    fx.centreY = unitObject.centreY;
    fx.hotX = static_cast<int16_t>(w / 2);
    fx.hotY = static_cast<int16_t>(h / 2);
    fx.mirrored = mirrored ? 1 : 0;
    fx.effectShapes = shapes;
    fx.shapeSlot = static_cast<int16_t>(start);
    MarkObjectMoving(ix, false);
    PlaySoundEffect(u->equip->fireSound + kFireSoundBase);
    for (int32_t i = 0; i < count; ++i) {
        DrawActiveObjects();
        ++fx.shapeSlot;
        WaitMilliseconds(kFiringStepMs, false);
    }
    fx.shapeSlot = kNoEffectFrame;
    UnmarkObjectMoving(ix);
    FreeObject(ix);
    RedrawScreen();
    if (markedHere) UnmarkObjectMoving(object);
    RedrawAll(true);
    return true;
}

bool PlayHitAnimation(int32_t object) {
    bool markedHere = false;
    UnitSlot* u = HoldUnitForAnimation(object, markedHere);
    if (!u) return false;
    DisplayObject& unitObject = gObjects[object];

    const ShapeTable* shapes = &gInterfaceShapes[kShapeExplode];
    int32_t w = 0, h = 0;
    GetShapeFrameSize(0, shapes, &w, &h);
    int32_t ix = NewObject(w, h);
    if (ix < 0) {
        if (markedHere) UnmarkObjectMoving(object);
        return false;
    }
    DisplayObject& fx = gObjects[ix];
    fx.kind = kObjectKindEffect;
    fx.centreX = unitObject.centreX;
    fx.centreY = static_cast<int16_t>(unitObject.centreY + kHitBaseBelowCentre);
    fx.hotX = static_cast<int16_t>(w / 2);
    fx.hotY = static_cast<int16_t>(h);
    fx.effectShapes = shapes;
    const ExplosionAnim* anim = AnimationOf(PickExplosionAnimation(u, 0, GetHexTerrain(u->x, u->y)));
    int32_t hitKey = PlaySoundEffect(u->equip->hitSound + kHitSoundBase);
    unitObject.flags = (unitObject.flags & ~(kObjectVisible | kObjectDrawNow)) | kObjectHidden;
    int32_t frames = anim ? anim->frameCount : 0;
    fx.shapeSlot = anim ? anim->firstFrame : kNoEffectFrame;
    MarkObjectMoving(ix, false);
    for (int32_t i = 0; i < frames; ++i) {
        DrawActiveObjects();
        if (i + 1 < frames) {
            ++fx.shapeSlot;
            WaitMilliseconds(kHitStepMs, false);
        }
    }
    int32_t lastFrame = fx.shapeSlot;
    int32_t left = fx.centreX - fx.hotX, top = fx.centreY - fx.hotY;
    fx.shapeSlot = kNoEffectFrame;
    UnmarkObjectMoving(ix);
    FreeObject(ix);
    if (anim && anim->leavesLastFrame) {
        // A lasting mark on the terrain, painted with the sprites, shading and grid off the picture.
        BeginPictureChange();
        DrawOnMapSurface(shapes, lastFrame, left, top);
        EndPictureChange();
    }
    RedrawScreen();
    if (markedHere) UnmarkObjectMoving(object);
    RedrawAll(true);
    StopSoundEffect(hitKey);
    return true;
}

void DrawStrategicMap() {
    if (gPreviousMode != kModeDeploy) RefreshSidePanels();
    if (LockMainBuffer()) {
        FillBox(&gMainView, gViewRect[0], gViewRect[1], gViewRect[2], gViewRect[3], 0);
        AddDirtyRect(gViewRect[0], gViewRect[1], gViewRect[2], gViewRect[3]);
        UnlockMainBuffer();
    }
    RestoreAllObjectBackgrounds();
    int32_t vw = ViewWidth(), vh = ViewHeight();
    int32_t pw = std::min<int32_t>(gMapPixelWidth, gMapSurface ? PlatSurfaceWidth(gMapSurface) : 0);
    int32_t ph = std::min<int32_t>(gMapPixelHeight, gMapSurface ? PlatSurfaceHeight(gMapSurface) : 0);
    if (pw <= 0 || ph <= 0 || vw <= 0 || vh <= 0) return;
    int32_t left = gViewRect[0], top = gViewRect[1], w = vw, h = vh;
    if (static_cast<int64_t>(vw) * ph / pw > vh) {
        w = static_cast<int32_t>(static_cast<int64_t>(vh) * pw / ph);
        left += (vw - w) / 2;
    } else {
        h = static_cast<int32_t>(static_cast<int64_t>(vw) * ph / pw);
        top += (vh - h) / 2;
    }
    gStrategicRect[0] = left;
    gStrategicRect[1] = top;
    gStrategicRect[2] = left + w;
    gStrategicRect[3] = top + h;
    if (w <= 0 || h <= 0) return;
    PlatRect dst{left, top, left + w, top + h}, src{0, 0, pw, ph};
    BltSurface(gBackBuffer, &dst, gMapSurface, &src, false);
    AddDirtyRect(left, top, left + w - 1, top + h - 1);

    auto scaled = [&](int32_t mx, int32_t my, int32_t* px, int32_t* py) {
        *px = left + static_cast<int32_t>(static_cast<int64_t>(w) * mx / pw);
        *py = top + static_cast<int32_t>(static_cast<int64_t>(h) * my / ph);
    };
    const ShapeTable* flags = &gInterfaceShapes[kShapeFlags];
    const ShapeTable* buttons = &gInterfaceShapes[kShapeMainButtons];
    if (!LockMainBuffer()) return;
    for (int32_t column = 0; column < gGameMap.width; ++column)
        for (int32_t row = 0; row < gGameMap.height; ++row) {
            uint32_t bits = GetScenarioHex(column, row)->bits;
            int32_t nation = HexNation(bits);
            if (nation <= 0) continue;
            int32_t cx = 0, cy = 0, px = 0, py = 0;
            HexToPixel(column, row, cx, cy);
            scaled(cx, cy, &px, &py);
            DrawShape(&gMainView, flags, nation - 1, px - 10, py - 6);
            bool victory = (bits & kHexVictoryBits) != 0;
            bool supply = (bits & kHexSupplyBits) != 0;
            if (victory || supply)
                DrawShape(&gMainView, buttons, victory && supply ? 12 : victory ? 11 : 10, px - 13, py - 9);
        }
    for (const DisplayObject& o : gObjects) {
        if (o.kind != kObjectKindUnit || !(o.flags & kObjectInUse)) continue;
        const UnitSlot* u = ObjectUnit(o);
        if (!u || u->state < kUnitStateOnMap || u->nation == 0) continue;
        if ((o.flags & kObjectHidden) && gFogOfWar == 1) continue;
        if (gAirLayer && !(u->equip && IsAircraftClass(u->equip->equipClass))) continue;
        bool ownSide = gActivePlayer >= 0 && gActivePlayer <= 3 && u->side == gPlayerState[gActivePlayer].side;
        if (!ownSide && !(u->flags & kUnitSpotted) && gFogOfWar != 0) continue;
        int32_t px = 0, py = 0;
        scaled(o.centreX, o.centreY, &px, &py);
        bool moved = u->player == gActivePlayer && !(u->flags & kUnitMayMove);
        // A unit of the top row keeps its whole mark on the map, clear of the frame above it.
        DrawShape(&gMainView, flags, u->nation + (moved ? kStrategicMovedMarks : kStrategicFlagMarks), px,
                  std::max(py - 5, top));
    }
    UnlockMainBuffer();
}

void ToggleStrategicMap() {
    if (gStrategicMap) {
        gDrawnOrigin[0] = -1;
        gDrawnOrigin[1] = -1;
    }
    gStrategicMap = gStrategicMap ? 0 : 1;
    if (gStrategicMap) {
        gGridBeforeStrategicMap = gHexGrid;
        if (gHexGrid) {
            RestoreAllObjectBackgrounds();
            EraseOutlines();
            ShadeWholeMap();
            EraseHexGrid();
            gHexGrid = 0;
            DrawAllObjectsOnMap(1, 1);
        }
    } else {
        if (gGridBeforeStrategicMap && !gHexGrid) {
            gHexGrid = 1;
            DrawHexGrid(true);
        }
        DrawAllObjectsOnMap(0, 1);
    }
    gDirty = 1;
    RedrawAll(true);
}

void ShowUnitInfo(const UnitSlot* unit, int32_t mode, bool shortInfo) {
    if (!unit || unit->state < kUnitStateOnMap) return;
    const char* name = GetUnitName(unit);
    const char* equip = GetUnitEquipmentName(unit);
    name = name ? name : "";
    equip = equip ? equip : "";
    const char* dug = GetText(kTextMisc, 25);
    dug = dug ? dug : "";
    if (mode == 0 && gFloatingUnitInfo) {
        bool withEquip = std::strcmp(name, equip) != 0;
        std::string text = std::string(name) + "\n";
        if (withEquip) text += std::string(equip) + "\n";
        text += std::string(dug) + std::to_string(unit->entrenchLevel) + "\n";
        int16_t hx = 0, hy = 0;
        int32_t cx = 0, cy = 0;
        if (ScreenToHex(gMouseX, gMouseY, hx, hy))
            HexToPixel(hx, hy, cx, cy);
        else
            HexToPixel(unit->x, unit->y, cx, cy);
        cx += gViewRect[0] - gViewX;
        cy += gViewRect[1] - gViewY;
        int32_t width = std::max(GetTextWidth(name), GetTextWidth(equip));
        int32_t height = kInfoLineHeight * (withEquip ? 4 : 3);
        int32_t x = cx - width / 2, y = cy - kInfoAboveHex;
        x = std::max<int32_t>(gViewRect[0], std::min<int32_t>(x, gViewRect[2] - width));
        y = std::max<int32_t>(gViewRect[1], std::min<int32_t>(y, gViewRect[3] - height));
        ShowFloatingText(x, y, 0, "%s", text.c_str());
        return;
    }
    for (int32_t box = 4; box <= 6; ++box)
        RedrawBoxBackground(box);
    if (!(unit->side == gViewSide || (unit->flags & kUnitSpotted) || mode == 0 || !gFogOfWar)) return;
    PrintInBox(4, kInfoShadow, kInfoColour, "%s", name);
    PrintInBox(5, kInfoShadow, kInfoColour, "%s", equip);
    if (mode == 0) {
        PrintInBox(6, kInfoShadow, kInfoColour, "%s%d", dug, unit->entrenchLevel);
        return;
    }
    if (shortInfo || !unit->equip) return;
    std::string text;
    char number[16];
    if (unit->equip->maxFuel) {
        const char* fuel = GetText(kTextMisc, 21);
        std::snprintf(number, sizeof number, "%-3d ", unit->fuel);
        text += std::string(fuel ? fuel : "") + number;
    }
    if (unit->equip->maxAmmo) {
        const char* ammo = GetText(kTextMisc, 20);
        std::snprintf(number, sizeof number, "%-3d", unit->ammo / 2);
        text += std::string(ammo ? ammo : "") + number;
    }
    if (!text.empty()) PrintInBox(6, kInfoShadow, kInfoColour, "%s", text.c_str());
}

void ShowCombatUnitInfo(const UnitSlot* unit, int32_t, int32_t) {
    // The attack and defence values have no place on the screen; the unit is shown as under the pointer.
    ShowUnitInfo(unit, 0, false);
}

void DrawEquipmentIcon(const EquipRecord* type, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t dy) {
    const ShapeTable* shape = type ? GetUnitShape(type->shape) : nullptr;
    if (!shape) return;
    int32_t w = 0, h = 0;
    GetShapeFrameSize(kFacingFrameForCard, shape, &w, &h);
    int32_t x = left + (right - left + 1) / 2 - w / 2, y = top + (bottom - top + 1) / 2 - h / 2 + dy;
    DrawShape(&gMainView, shape, kFacingFrameForCard, x, y);
}

void DrawUnitCard(const UnitSlot* unit, int32_t row) {
    if (!unit || !gHotspotList || row < 0 || row >= gNumHotspots) return;
    DrawUnitCardInRow(unit, gHotspotList[row]);
}

void DrawUnitCardInRow(const UnitSlot* unit, const Hotspot& h) {
    if (!unit) return;
    int32_t shift = (h.flags & (kHotSelected | kHotPressed)) ? 1 : 0;
    int32_t l = h.left + shift, t = h.top + shift, r = h.right + shift, b = h.bottom + shift;
    if (!LockMainBuffer()) return;
    const ShapeTable* view = &gInterfaceShapes[kShapeViewUnit];
    if (unit->level == 0)
        DrawShape(&gMainView, &gInterfaceShapes[kShapeForces], 15, l + 3, t + 5);
    else
        DrawShape(&gMainView, view, std::max(6 - unit->level, 1), l + 3, t + 5);
    if (unit->leader) DrawShape(&gMainView, view, 6, l + 3, b - 23);
    if (unit->flags & kUnitMoveOver) DrawShape(&gMainView, view, 7, r - 18, t + 4);
    if (unit->organicTransport) DrawShape(&gMainView, view, 8, r - 18, b - 23);
    const EquipRecord* own = GetEquipRecord(unit->ownEquip);
    if (const ShapeTable* shape = own ? GetUnitShape(own->shape) : nullptr) {
        int32_t w = 0, hh = 0;
        GetShapeFrameSize(kFacingFrameForCard, shape, &w, &hh);
        int32_t x = (l + r + 1) / 2 - w / 2, y = (t + b + 1) / 2 - hh / 2;
        int32_t c = own->equipClass;
        if (c == kClassFighter || c == kClassTacBomber)
            y += 10;
        else if (c >= kClassSubmarine && c <= kClassLightCruiser)
            y -= 25;
        else if (c != kClassLevelBomber && c != kClassAirTransport)
            y -= 7;
        DrawShape(&gMainView, shape, kFacingFrameForCard, x, y);
    }
    UnlockMainBuffer();
}
