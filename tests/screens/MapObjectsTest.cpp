// Units and effects on the map: what the viewing side sees, layers and plates, mirrored facings, sprites coming
// off exactly, the moving objects on screen, explosion choice under the shared dice, the firing and hit
// animations on the virtual clock, the strategic map, unit information and unit cards.
#include "MapFixture.h"

#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/ScreenState.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "sound/Sound.h"
#include "support/LogCapture.h"
#include "support/SoundFiles.h"
#include "support/TestSupport.h"
#include "svl/Src/Svl.h"

#include <algorithm>

#include <string>

using namespace map_fixture;

namespace {

class MapObjectsTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        SetMapViewport(40, 35, 599, 438, false);
        gViewX = gViewY = 0;
    }
    // The sprite's colour at the middle of its block, as drawn on the map surface.
    static uint8_t SpriteAt(const UnitSlot* u, int dx = 0) {
        const DisplayObject& o = gObjects[u->displayObject];
        return MapPixel(o.centreX + dx, o.centreY);
    }
    static uint8_t PictureAtCentre(const UnitSlot* u) {
        const DisplayObject& o = gObjects[u->displayObject];
        return PicturePixel(o.centreX, o.centreY);
    }
    // The map surface from its corner, w x h pixels, row by row.
    static std::vector<uint8_t> SurfaceFromCorner(int w, int h) {
        std::vector<uint8_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px.push_back(MapPixel(x, y));
        return px;
    }
};

TEST_F(MapObjectsTest, TheViewingSideSeesItsOwnUnitsAndWhatItSpotted) {
    struct Case {
        const char* what;
        int player; // 0 the viewing side, 1 the enemy
        uint8_t fog;
        bool spotted, hidden;
        uint8_t state;
        bool activePlayer;
        bool drawn;
    } cases[] = {
        {"own unit", 0, 1, false, false, kUnitStateOnMap, true, true},
        {"own unit waiting off the map", 0, 1, false, false, kUnitStateReserve, true, false},
        {"own unit hidden under fog", 0, 1, false, true, kUnitStateOnMap, true, false},
        {"own unit hidden, no fog", 0, 0, false, true, kUnitStateOnMap, true, true},
        {"enemy not spotted", 1, 1, false, false, kUnitStateOnMap, true, false},
        {"enemy spotted", 1, 1, true, false, kUnitStateOnMap, true, true},
        {"enemy spotted but hidden", 1, 1, true, true, kUnitStateOnMap, true, false},
        {"enemy, no fog", 1, 0, false, false, kUnitStateOnMap, true, true},
        {"enemy hidden, no fog", 1, 0, false, true, kUnitStateOnMap, true, true},
        {"own unit, no active player", 0, 1, false, false, kUnitStateOnMap, false, false},
        {"own unit spotted, no active player", 0, 1, true, false, kUnitStateOnMap, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetUnits();
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        ClearOccupancyMap();
        PaintPicture(1000, 800);
        UnitSlot* u = Stand(c.player, kTank, 6, 5);
        u->state = c.state;
        u->flags = c.spotted ? kUnitSpotted : 0;
        if (c.hidden) gObjects[u->displayObject].flags |= kObjectHidden;
        gFogOfWar = c.fog;
        gActivePlayer = static_cast<int16_t>(c.activePlayer ? 0 : -1);
        DrawAllObjectsOnMap(0, 0);
        EXPECT_EQ((gObjects[u->displayObject].flags & kObjectDrawNow) != 0, c.drawn);
        EXPECT_EQ(SpriteAt(u) != PictureAtCentre(u), c.drawn);
    }
}

TEST_F(MapObjectsTest, AircraftLieAboveGroundUnitsAndOnlyTheTopLayerKeepsItsPlate) {
    gFogOfWar = 0;
    UnitSlot* tank = Stand(0, kTank, 6, 5);
    UnitSlot* plane = Stand(0, kFighter, 6, 5);
    UnitSlot* lone = Stand(0, kFighter, 10, 5);
    tank->strength = 7;
    plane->strength = 3;
    lone->strength = 3;
    for (UnitSlot* u : {tank, plane, lone})
        u->flags |= kUnitMayMove;
    int32_t cx = 0, cy = 0;
    HexCentre(6, 5, &cx, &cy);
    auto plateAt = [](int hx, int hy) {
        int32_t x = 0, y = 0;
        HexToPixel(hx, hy, x, y);
        return MapPixel(x, y + 16); // inside the plate block, below the sprites' blocks
    };
    // Ground layer on top: the aircraft is drawn over the tank, and only the tank's hex keeps the tank's plate.
    DrawAllObjectsOnMap(0, 0);
    EXPECT_EQ(MapPixel(cx, cy), UnitColour(kFighterShape, 0, 30));
    EXPECT_EQ(plateAt(6, 5), Solid(17 + 7));
    EXPECT_EQ(plateAt(10, 5), Solid(17 + 3)); // an aircraft alone on its hex shows its plate

    // Air on top with fog of war on: the ground unit under an aircraft is hidden.
    gFogOfWar = 1;
    gAirLayer = 1;
    ShowUnitLayer(true);
    EXPECT_FALSE(gObjects[tank->displayObject].flags & kObjectDrawNow);
    EXPECT_EQ(plateAt(6, 5), Solid(17 + 3));
    // Without fog both show, the aircraft above.
    gFogOfWar = 0;
    DrawAllObjectsOnMap(0, 0);
    EXPECT_TRUE(gObjects[tank->displayObject].flags & kObjectDrawNow);
    EXPECT_EQ(MapPixel(cx, cy), UnitColour(kFighterShape, 0, 30));

    gShowUnitPlates = 0;
    DrawAllObjectsOnMap(0, 0);
    EXPECT_EQ(plateAt(10, 5), PicturePixel(HexToPixelX(10), HexToPixelY(10, 5) + 16));
}

// A redraw after a change leaves the map surface as one that takes every sprite off and paints it again; a redraw
// with nothing changed does not paint at all.
TEST_F(MapObjectsTest, ARedrawLeavesWhatAFullRedrawLeavesAndNothingChangedPaintsNothing) {
    gFogOfWar = 0;
    UnitSlot* tank = Stand(0, kTank, 6, 5);
    UnitSlot* plane = Stand(0, kFighter, 6, 5);
    UnitSlot* other = Stand(0, kInfantry, 7, 5);
    UnitSlot* enemy = Stand(1, kTank, 8, 6);
    // Far enough from the others that a change to them is redrawn around them alone.
    static UnitSlot* far;
    far = Stand(1, kInfantry, 12, 2);
    for (UnitSlot* u : {tank, plane, other, enemy, far}) {
        u->strength = 8;
        u->flags |= kUnitMayMove | kUnitSpotted;
    }
    gActivePlayer = 0;
    gActiveUnit = tank->slot;
    auto reach = [](int radius) {
        for (int y = 0; y < kMoveGridSize; ++y)
            for (int x = 0; x < kMoveGridSize; ++x)
                for (MoveLayer& l : gMoveGrid[y][x].layer)
                    l.value = GetHexDistance(6, 5, x, y) <= radius ? 2 : 0xFFFF;
    };
    reach(2);
    SetMapShadeCallback(OutlineZoneHexes);
    auto surface = [] { return SurfaceFromCorner(1000, 800); };
    struct Case {
        const char* what;
        void (*change)(UnitSlot* tank, UnitSlot* other);
    } cases[] = {
        {"nothing", [](UnitSlot*, UnitSlot*) {}},
        {"a plate", [](UnitSlot* t, UnitSlot*) { t->strength = t->strength == 5 ? 6 : 5; }},
        {"a facing",
         [](UnitSlot* t, UnitSlot*) {
             int16_t& frame = gObjects[t->displayObject].frame;
             frame = frame == 12 ? 3 : 12;
         }},
        {"a sprite standing elsewhere", [](UnitSlot*, UnitSlot* o) { gObjects[o->displayObject].centreX += 37; }},
        {"another unit chosen", [](UnitSlot*, UnitSlot* o) { gActiveUnit = o->slot; }},
        {"the plates hidden", [](UnitSlot*, UnitSlot*) { gShowUnitPlates = 0; }},
        {"a wider range",
         [](UnitSlot*, UnitSlot*) {
             for (int y = 0; y < kMoveGridSize; ++y)
                 for (int x = 0; x < kMoveGridSize; ++x)
                     gMoveGrid[y][x].layer[0].value = GetHexDistance(6, 5, x, y) <= 3 ? 2 : 0xFFFF;
         }},
        {"a sprite taken off", [](UnitSlot* t, UnitSlot*) { RestoreObjectBackground(t->displayObject); }},
        {"two sprites far apart",
         [](UnitSlot* t, UnitSlot*) {
             t->strength = t->strength == 5 ? 6 : 5;
             int16_t& frame = gObjects[far->displayObject].frame;
             frame = frame == 10 ? 2 : 10;
         }},
        {"a sprite leaving the window", [](UnitSlot*, UnitSlot* o) { gObjects[o->displayObject].centreX += 1200; }},
        {"and coming back", [](UnitSlot*, UnitSlot* o) { gObjects[o->displayObject].centreX -= 1200; }},
        {"a unit gone", [](UnitSlot*, UnitSlot*) { gObjects[far->displayObject].flags &= ~kObjectInUse; }},
        {"and back", [](UnitSlot*, UnitSlot*) { gObjects[far->displayObject].flags |= kObjectInUse; }},
        // A band drawn across sprites and the range's outline on both sides, said to lie in its rectangle: the
        // sprites come off it as they would everywhere, and the outline is drawn over it again.
        {"a mark drawn in a small rectangle",
         [](UnitSlot* t, UnitSlot*) {
             const DisplayObject& o = gObjects[t->displayObject];
             int32_t l = o.centreX - 300, top = o.centreY - 6, r = o.centreX + 300, b = o.centreY + 5;
             FillBox(&gMapView, l, top, r - 1, b - 1, 7);
             NoteMapSurfaceDrawn(l, top, r, b);
         }},
        {"two marks and a plate",
         [](UnitSlot* t, UnitSlot* o) {
             const DisplayObject& a = gObjects[o->displayObject];
             FillBox(&gMapView, a.centreX - 3, a.centreY - 3, a.centreX + 3, a.centreY + 3, 9);
             NoteMapSurfaceDrawn(a.centreX - 3, a.centreY - 3, a.centreX + 4, a.centreY + 4);
             SetViewPixel(&gMapView, 0, 0, 9);
             NoteMapSurfaceDrawn(0, 0, 1, 1);
             t->strength = t->strength == 5 ? 6 : 5;
         }},
        // A hex's flag and markers drawn among the sprites: those they cover are painted over them again.
        {"a flag and its markers on a hex under sprites",
         [](UnitSlot* t, UnitSlot*) {
             GetScenarioHex(t->x, t->y)->bits |= 3u | kHexSupplyBits | kHexVictoryBits;
             DrawHexOverlay(t->x, t->y);
         }},
        // What a look reads beyond its object and unit: the settings, its equipment, the other layer of its hex.
        {"the plates shown", [](UnitSlot*, UnitSlot*) { gShowUnitPlates = 1; }},
        {"the air layer on top", [](UnitSlot*, UnitSlot*) { gAirLayer = 1; }},
        {"and the ground", [](UnitSlot*, UnitSlot*) { gAirLayer = 0; }},
        // The aircraft over the tank shows its plate once the grid holds no ground unit on their hex.
        {"the tank gone from its hex in the grid",
         [](UnitSlot* t, UnitSlot*) { gMoveGrid[t->y][t->x].layer[0].surfacePlayer = kNoOccupant; }},
        {"and back", [](UnitSlot* t, UnitSlot*) { gMoveGrid[t->y][t->x].layer[0].surfacePlayer = 0; }},
        {"the tank's equipment drawn as infantry",
         [](UnitSlot*, UnitSlot*) { gEquipTable[kTank].shape = kInfantryShape; }},
        {"and as a tank again", [](UnitSlot*, UnitSlot*) { gEquipTable[kTank].shape = kTankShape; }},
        // A shape file put in place of another, as a test or an editor may, with no load counted.
        {"the tank's shapes drawn anew",
         [](UnitSlot*, UnitSlot*) {
             ShapeTable old = gUnitShapes[kTankShape];
             gUnitShapes[kTankShape] = MakeShapes(9, 60, 50, UnitFrame<0>);
             std::free(old.image);
         }},
        {"the plates of a network game", [](UnitSlot*, UnitSlot*) { gNetworkGame = 1; }},
        {"and of one machine", [](UnitSlot*, UnitSlot*) { gNetworkGame = 0; }},
        {"fog of war, the enemy not spotted",
         [](UnitSlot*, UnitSlot*) {
             gFogOfWar = 1;
             for (UnitSlot& u : gUnits[1])
                 u.flags &= ~kUnitSpotted;
         }},
        {"the other side viewing", [](UnitSlot*, UnitSlot*) { gViewSide = 1; }},
        {"and no fog",
         [](UnitSlot*, UnitSlot*) {
             gViewSide = 0;
             gFogOfWar = 0;
         }},
        {"a mark said to be anywhere",
         [](UnitSlot* t, UnitSlot*) {
             const DisplayObject& o = gObjects[t->displayObject];
             FillBox(&gMapView, o.centreX - 10, o.centreY - 10, o.centreX + 10, o.centreY + 10, 5);
             NoteMapSurfaceDrawn();
         }},
    };
    for (uint8_t computer : {0, 1}) {
        // A human sees the range's outline drawn again at each redraw; for the computer only the shading changes.
        gPlayerState[0].computer = computer;
        gShowUnitPlates = 1;
        reach(2);
        gActiveUnit = tank->slot;
        DrawAllObjectsOnMap(0, 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (computer ? ", computer" : ", human"));
            c.change(tank, other);
            DrawAllObjectsOnMap(0, 1);
            std::vector<uint8_t> kept = surface();
            ForgetDrawnWindow();
            DrawAllObjectsOnMap(0, 1);
            EXPECT_TRUE(kept == surface());
        }
    }
    // Nothing changed for the computer's view: the sprites are not painted again.
    const DisplayObject& o = gObjects[plane->displayObject];
    SetViewPixel(&gMapView, o.centreX, o.centreY, 3);
    DrawAllObjectsOnMap(0, 1);
    EXPECT_EQ(MapPixel(o.centreX, o.centreY), 3);
    // Said to have drawn on the surface, the next redraw paints them again.
    NoteMapSurfaceDrawn();
    DrawAllObjectsOnMap(0, 1);
    EXPECT_NE(MapPixel(o.centreX, o.centreY), 3);
    // A sprite turned: those around it are painted again, one far from it is not.
    const DisplayObject& f = gObjects[far->displayObject];
    SetViewPixel(&gMapView, f.centreX, f.centreY, 3);
    SetViewPixel(&gMapView, o.centreX, o.centreY, 3);
    int16_t& frame = gObjects[tank->displayObject].frame;
    frame = frame == 12 ? 3 : 12;
    DrawAllObjectsOnMap(0, 1);
    EXPECT_EQ(MapPixel(f.centreX, f.centreY), 3);
    EXPECT_NE(MapPixel(o.centreX, o.centreY), 3);
    // Drawn on in a rectangle: the sprites there are painted again, one far from it is not.
    DrawAllObjectsOnMap(0, 1);
    SetViewPixel(&gMapView, f.centreX, f.centreY, 3);
    FillBox(&gMapView, o.centreX - 2, o.centreY - 2, o.centreX + 2, o.centreY + 2, 3);
    NoteMapSurfaceDrawn(o.centreX - 2, o.centreY - 2, o.centreX + 3, o.centreY + 3);
    DrawAllObjectsOnMap(0, 1);
    EXPECT_EQ(MapPixel(f.centreX, f.centreY), 3);
    EXPECT_NE(MapPixel(o.centreX, o.centreY), 3);
    gPlayerState[0].computer = 0;
    gShowUnitPlates = 1;
}

// The objects a redraw leaves alone keep what they painted: the view shows what a full redraw shows after a unit
// left a hex it shared with another, and after units changed far from the view, once the view comes to them.
TEST_F(MapObjectsTest, WhatAPartialRedrawLeavesInTheViewIsWhatAFullRedrawLeaves) {
    PaintPicture(1920, 960);
    gFogOfWar = 0;
    UnitSlot* tank = Stand(0, kTank, 6, 5);
    UnitSlot* plane = Stand(0, kFighter, 6, 5);
    UnitSlot* beside = Stand(0, kInfantry, 7, 5);
    UnitSlot* far = Stand(1, kTank, 34, 14);
    UnitSlot* farther = Stand(1, kInfantry, 40, 17);
    UnitSlot* gone = Stand(1, kInfantry, 30, 3);
    for (UnitSlot* u : {tank, plane, beside, far, farther, gone})
        u->flags |= kUnitMayMove | kUnitSpotted;
    gActivePlayer = 0;
    gActiveUnit = beside->slot;
    auto view = [] {
        std::vector<uint8_t> px;
        for (int y = gViewY; y < gViewY + gViewRect[3] - gViewRect[1] + 1; ++y)
            for (int x = gViewX; x < gViewX + gViewRect[2] - gViewRect[0] + 1; ++x)
                px.push_back(MapPixel(x, y));
        return px;
    };
    auto moveTo = [](UnitSlot* u, int x, int y) {
        for (MoveLayer& l : gMoveGrid[u->y][u->x].layer)
            l.surfacePlayer = l.surfaceSlot = 0xFF;
        u->x = static_cast<int16_t>(x);
        u->y = static_cast<int16_t>(y);
        for (MoveLayer& l : gMoveGrid[y][x].layer) {
            l.surfacePlayer = u->player;
            l.surfaceSlot = static_cast<uint8_t>(u->slot);
        }
        int32_t cx = 0, cy = 0;
        HexToPixel(x, y, cx, cy);
        gObjects[u->displayObject].centreX = static_cast<int16_t>(cx);
        gObjects[u->displayObject].centreY = static_cast<int16_t>(cy);
    };
    // The view over a point of the picture.
    auto lookAt = [](int x, int y) {
        gViewX = static_cast<int16_t>(std::clamp(x - 280, 0, 1920 - 560));
        gViewY = static_cast<int16_t>(std::clamp(y - 200, 0, 960 - 404));
    };
    auto centre = [](const UnitSlot* u) {
        const DisplayObject& o = gObjects[u->displayObject];
        return std::pair<int, int>{o.centreX, o.centreY};
    };
    auto expectFullRedrawsView = [&](const char* what) {
        SCOPED_TRACE(what);
        DrawAllObjectsOnMap(0, 1);
        std::vector<uint8_t> kept = view();
        ForgetDrawnWindow();
        DrawAllObjectsOnMap(0, 1);
        EXPECT_TRUE(kept == view());
    };
    // The units far away lie beyond what reaches into the view at the start.
    for (const UnitSlot* u : {far, farther, gone})
        ASSERT_GT(centre(u).first - 60, 560 + 64);
    DrawAllObjectsOnMap(0, 1);
    moveTo(tank, 8, 6);
    expectFullRedrawsView("the tank left the plane's hex");
    moveTo(tank, 6, 5);
    expectFullRedrawsView("and came back under it");
    // A sprite that overlaps a later one leaves the ground's pass while it moves and comes back under it.
    UnitSlot* over = Stand(0, kInfantry, 3, 3);
    ASSERT_GT(over->displayObject, beside->displayObject);
    gObjects[over->displayObject].centreX = static_cast<int16_t>(centre(beside).first + 20);
    gObjects[over->displayObject].centreY = static_cast<int16_t>(centre(beside).second + 10);
    expectFullRedrawsView("a sprite standing over another");
    gObjects[beside->displayObject].flags |= kObjectMoving;
    expectFullRedrawsView("the one under it moving");
    gObjects[beside->displayObject].flags &= ~kObjectMoving;
    expectFullRedrawsView("and standing under it again");
    far->strength = 3;
    gObjects[far->displayObject].frame = 12;
    DrawAllObjectsOnMap(0, 1);
    lookAt(centre(far).first, centre(far).second);
    expectFullRedrawsView("a unit weakened and turned far from the view");
    // Far from the view, one unit moves and another is removed: its sprite comes off before its object and the
    // pixels it saved go.
    lookAt(0, 0);
    DrawAllObjectsOnMap(0, 1);
    auto [wasX, wasY] = centre(farther);
    auto [goneX, goneY] = centre(gone);
    moveTo(farther, 20, 14);
    DrawAllObjectsOnMap(0, 1);
    RemoveUnit(gone, false);
    lookAt(wasX, wasY);
    expectFullRedrawsView("where a unit stood before it moved far from the view");
    // Nothing stands there now: the picture shows.
    EXPECT_EQ(MapPixel(wasX, wasY), PicturePixel(wasX, wasY));
    lookAt(goneX, goneY);
    expectFullRedrawsView("where a unit removed far from the view stood");
    EXPECT_EQ(MapPixel(goneX, goneY), PicturePixel(goneX, goneY));
    lookAt(centre(farther).first, centre(farther).second);
    expectFullRedrawsView("where the unit went");
}

// A unit that moved and then turns is painted again where it stands now: the unit beside the hex it left is not
// painted again, and the surface is what a full redraw leaves (but for the mark on that unit).
TEST_F(MapObjectsTest, AUnitThatMovedIsRedrawnWhereItStandsNotWhereItStoodBefore) {
    gFogOfWar = 0;
    UnitSlot* tank = Stand(0, kTank, 6, 5);
    UnitSlot* beside = Stand(0, kInfantry, 7, 5);
    for (UnitSlot* u : {tank, beside})
        u->flags |= kUnitMayMove | kUnitSpotted;
    gActivePlayer = 0;
    gActiveUnit = beside->slot;
    DisplayObject& t = gObjects[tank->displayObject];
    const DisplayObject& b = gObjects[beside->displayObject];
    DrawAllObjectsOnMap(0, 1);
    int32_t cx = 0, cy = 0;
    HexToPixel(12, 2, cx, cy);
    t.centreX = static_cast<int16_t>(cx);
    t.centreY = static_cast<int16_t>(cy);
    DrawAllObjectsOnMap(0, 1);
    SetViewPixel(&gMapView, b.centreX, b.centreY, 3);
    t.frame = static_cast<int16_t>(t.frame == 3 ? 5 : 3);
    DrawAllObjectsOnMap(0, 1);
    EXPECT_EQ(MapPixel(b.centreX, b.centreY), 3);
    std::vector<uint8_t> kept = SurfaceFromCorner(800, 600);
    ForgetDrawnWindow();
    DrawAllObjectsOnMap(0, 1);
    std::vector<uint8_t> full = SurfaceFromCorner(800, 600);
    full[static_cast<size_t>(b.centreY) * 800 + static_cast<size_t>(b.centreX)] = 3;
    EXPECT_TRUE(kept == full);
    // Back in the window after it left it, the unit saves what lies under it: where it stood shows the picture
    // once it moves on.
    int32_t backX = t.centreX;
    for (int dx : {2500, -2500, -150}) {
        t.centreX = static_cast<int16_t>(t.centreX + dx);
        DrawAllObjectsOnMap(0, 1);
    }
    EXPECT_EQ(MapPixel(backX, t.centreY), PicturePixel(backX, t.centreY)) << "where the unit stood when it came back";
    kept = SurfaceFromCorner(800, 600);
    ForgetDrawnWindow();
    DrawAllObjectsOnMap(0, 1);
    EXPECT_TRUE(kept == SurfaceFromCorner(800, 600));
}

// A unit smaller than its plate and its selection hex: a change beside it that reaches them but not its sprite
// paints them again, and a selection hex that reaches beyond its box is painted whole.
TEST_F(MapObjectsTest, APlateOrSelectionHexBeyondItsSpriteIsPaintedAgainByAChangeBesideIt) {
    gFogOfWar = 0;
    ShapeTable old = gUnitShapes[kTankShape];
    gUnitShapes[kTankShape] = MakeShapes(9, 12, 12);
    std::free(old.image);
    UnitSlot* small = Stand(0, kTank, 6, 5);
    UnitSlot* below = Stand(0, kInfantry, 7, 5);
    ASSERT_TRUE(small && below);
    const DisplayObject& s = gObjects[small->displayObject];
    DisplayObject& b = gObjects[below->displayObject];
    b.centreX = s.centreX;
    b.centreY = static_cast<int16_t>(s.centreY + 45);
    gActivePlayer = 0;
    auto surface = [] { return SurfaceFromCorner(800, 600); };
    // Its plate with the unit beside chosen, its selection hex with the plates hidden.
    for (uint8_t plates : {1, 0}) {
        SCOPED_TRACE(plates ? "the plate" : "the selection hex");
        gShowUnitPlates = plates;
        gActiveUnit = plates ? below->slot : small->slot;
        DrawAllObjectsOnMap(0, 1);
        b.frame = static_cast<int16_t>(b.frame == 3 ? 5 : 3);
        DrawAllObjectsOnMap(0, 1);
        std::vector<uint8_t> kept = surface();
        ForgetDrawnWindow();
        DrawAllObjectsOnMap(0, 1);
        EXPECT_TRUE(kept == surface());
    }
    gShowUnitPlates = 1;
    // A selection hex taller than the unit's box: chosen, the unit shows all of it, beyond its box too.
    Install(kShapeHex, 1, 80, 70, HexFrame);
    UnitSlot* far = Stand(0, kInfantry, 12, 2);
    ASSERT_NE(far, nullptr);
    gActiveUnit = far->slot;
    DrawAllObjectsOnMap(0, 1);
    gActiveUnit = small->slot;
    DrawAllObjectsOnMap(0, 1);
    std::vector<uint8_t> kept = surface();
    ForgetDrawnWindow();
    DrawAllObjectsOnMap(0, 1);
    EXPECT_TRUE(kept == surface()) << "the selection hex beyond the box";
}

TEST_F(MapObjectsTest, FacingsNineToSixteenAreMirrorsOfEightToZero) {
    UnitSlot* plain = Stand(0, kTank, 4, 4, 4);
    UnitSlot* mirrored = Stand(0, kTank, 8, 4, 12);
    UnitSlot* odd = Stand(0, kTank, 12, 4, 17); // no such facing: nothing drawn
    DrawAllObjectsOnMap(0, 0);
    const DisplayObject& a = gObjects[plain->displayObject];
    const DisplayObject& b = gObjects[mirrored->displayObject];
    for (int y = -15; y < 15; y += 3)
        for (int x = -20; x < 20; ++x)
            ASSERT_EQ(MapPixel(b.centreX + x, b.centreY + y), MapPixel(a.centreX - 1 - x, a.centreY + y))
                << x << "," << y;
    EXPECT_EQ(MapPixel(b.centreX - 20, b.centreY), UnitColour(kTankShape, 4, 49));
    EXPECT_EQ(SpriteAt(odd), PictureAtCentre(odd));
}

TEST_F(MapObjectsTest, SpritesAndTheSelectionHexComeOffThePictureExactly) {
    std::vector<uint8_t> clean = Picture();
    UnitSlot* a = Stand(0, kTank, 4, 4, 3);
    Stand(0, kInfantry, 5, 4, 14); // overlapping its neighbour's box
    Stand(1, kTank, 5, 5);
    Stand(0, kFighter, 4, 4);
    gActiveUnit = a->slot;
    gFogOfWar = 0;
    GetUnit(0, a->slot)->leader = 1;
    GetUnit(0, a->slot)->flags |= kUnitMayAttack;
    DrawAllObjectsOnMap(0, 0);
    EXPECT_GT(CountDifferences(clean, Picture()), 2000u);
    DrawAllObjectsOnMap(0, 0); // again, over itself
    RestoreAllObjectBackgrounds();
    EXPECT_EQ(CountDifferences(clean, Picture()), 0u);
    RestoreAllObjectBackgrounds(); // nothing saved now: nothing changes
    EXPECT_EQ(CountDifferences(clean, Picture()), 0u);
}

TEST_F(MapObjectsTest, UnitsClearedForALoadTakeTheirSpritesOffThePicture) {
    std::vector<uint8_t> clean = Picture();
    UnitSlot* a = Stand(0, kTank, 4, 4, 3);
    Stand(0, kInfantry, 5, 4, 14);
    Stand(1, kTank, 5, 5);
    Stand(0, kFighter, 4, 4);
    gActiveUnit = a->slot;
    gFogOfWar = 0;
    DrawAllObjectsOnMap(0, 0);
    ASSERT_GT(CountDifferences(clean, Picture()), 2000u);
    ClearUnitsForLoad(false);
    EXPECT_EQ(CountDifferences(clean, Picture()), 0u);
    EXPECT_EQ(gActiveUnit, -1);
    for (const DisplayObject& o : gObjects)
        EXPECT_FALSE(o.flags & kObjectInUse);
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row)
            EXPECT_EQ(u.state, kUnitStateFree);
}

TEST_F(MapObjectsTest, MovingObjectsAreDrawnOnTheScreenOverFreshMapPixels) {
    UnitSlot* u = Stand(0, kTank, 5, 4);
    UnitSlot* far = Stand(0, kTank, 20, 14);
    DisplayObject& o = gObjects[u->displayObject];
    o.flags |= kObjectMoving | kObjectVisible;
    gMovingObjects[0] = static_cast<int16_t>(u->displayObject);
    gObjects[far->displayObject].flags |= kObjectMoving | kObjectVisible;
    gMovingObjects[1] = far->displayObject;
    DrawAllObjectsOnMap(0, 0);
    EXPECT_EQ(SpriteAt(u), PictureAtCentre(u)); // not on the map surface
    ASSERT_TRUE(LockMainBuffer());
    FillBox(&gMainView, 0, 0, 639, 479, 7);
    UnlockMainBuffer();
    gTankIsMoving = 1;
    EXPECT_TRUE(DrawActiveObjects());
    gTankIsMoving = 0;
    int sx = o.centreX + 40, sy = o.centreY + 35; // the view's corner is (40, 35), its origin 0, 0
    EXPECT_EQ(PixelAt(gBackBuffer, sx, sy), UnitColour(kTankShape, 0, 30));
    // Around the box the map's pixels came back: 10 to the left, 20 above, 30 below.
    EXPECT_EQ(PixelAt(gBackBuffer, sx - 40, sy), PicturePixel(o.centreX - 40, o.centreY));
    EXPECT_EQ(PixelAt(gBackBuffer, sx, sy - 45), PicturePixel(o.centreX, o.centreY - 45));
    EXPECT_EQ(PixelAt(gBackBuffer, sx, sy + 64), PicturePixel(o.centreX, o.centreY + 64));
    EXPECT_EQ(PixelAt(gBackBuffer, sx - 41, sy), 7);
    EXPECT_EQ(PixelAt(gBackBuffer, sx, sy - 46), 7);
    EXPECT_EQ(PixelAt(gBackBuffer, sx, sy + 65), 7);
    // The one outside the view draws nothing: the screen past the view keeps its colour.
    EXPECT_EQ(PixelAt(gBackBuffer, 620, 460), 7);
    EXPECT_GT(gNumDirtyRects + gFullScreenPresent, 0);
}

TEST_F(MapObjectsTest, ObjectNumbersOutsideTheTableAreRefused) {
    std::vector<uint8_t> clean = Picture();
    for (int bad : {-1, kNumDisplayObjects, 5000}) {
        EXPECT_FALSE(DrawObject(bad)) << bad;
        EXPECT_FALSE(DrawEffectObject(bad)) << bad;
        EXPECT_FALSE(DrawActiveObjectAt(100, 100, bad)) << bad;
        EXPECT_FALSE(DrawEffectObjectAt(100, 100, bad)) << bad;
        EXPECT_FALSE(PlayFiringAnimation(bad)) << bad;
        EXPECT_FALSE(PlayHitAnimation(bad)) << bad;
        RestoreObjectBackground(bad);
        RestoreMovingObjectBackground(bad, 0, 0);
    }
    EXPECT_EQ(Picture(), clean);
}

// A game played without a unit's picture (the match runner, a data set without the file) says so once for each
// stem, however often its units are drawn, and goes on drawing the others.
TEST_F(MapObjectsTest, AMissingUnitShapeIsLoggedOncePerStem) {
    using namespace map_fixture;
    LogCapture log;
    std::snprintf(gShapeNames[kTankShape], sizeof gShapeNames[kTankShape], "tk76");
    std::snprintf(gShapeNames[kFighterShape], sizeof gShapeNames[kFighterShape], "fw190");
    std::free(gUnitShapes[kTankShape].image);
    gUnitShapes[kTankShape] = ShapeTable{};
    UnitSlot* tanks[] = {Stand(0, kTank, 3, 3), Stand(0, kTank, 5, 3), Stand(0, kTank, 7, 3)};
    UnitSlot* rifles = Stand(0, kInfantry, 3, 5);
    for (int redraw = 0; redraw < 5; ++redraw)
        DrawAllObjectsOnMap(0, 0);
    EXPECT_EQ(log.Count("shapetable is null \n"), 1u);
    EXPECT_EQ(log.Count("tk76.shp is missing"), 1u);
    for (UnitSlot* t : tanks)
        EXPECT_EQ(SpriteAt(t), PictureAtCentre(t));
    EXPECT_NE(SpriteAt(rifles), PictureAtCentre(rifles));
    // A second stem without its picture is told of once more.
    std::free(gUnitShapes[kFighterShape].image);
    gUnitShapes[kFighterShape] = ShapeTable{};
    Stand(0, kFighter, 9, 3);
    for (int redraw = 0; redraw < 5; ++redraw)
        DrawAllObjectsOnMap(0, 0);
    EXPECT_EQ(log.Count("shapetable is null \n"), 2u);
    EXPECT_EQ(log.Count("fw190.shp is missing"), 1u);
}

TEST_F(MapObjectsTest, PlatesFollowSidePlayerStrengthAndWhetherTheUnitMayStillMove) {
    struct Case {
        uint8_t network;
        int player;
        bool mayMove, auxiliary;
        uint8_t strength;
        int frame;
    } cases[] = {
        // "unitinfo.shp": 17 + 22 x side + strength, 61 + ... with the auxiliary flag, 105 + 22 x player + strength in
        // a network game, 193 + ... for the active player's units that have moved (the allied side and player 1).
        {0, 1, true, false, 10, 17 + 22 + 10},
        {0, 1, false, false, 10, 17 + 22 + 10}, // not the active player's: moving does not matter
        {0, 1, true, true, 4, 61 + 22 + 4},
        {0, 0, true, false, 0, 17},
        {0, 0, false, true, 9, 193 + 9},  // the active player's unit that has moved
        {0, 0, true, false, 25, 17 + 20}, // strength held to 0..20
        {1, 1, true, false, 6, 105 + 22 + 6},
        {1, 0, false, false, 6, 193 + 6},
        {1, 0, true, false, 255, 105 + 20},
    };
    for (const Case& c : cases) {
        gNetworkGame = c.network;
        UnitSlot u{};
        u.player = static_cast<uint8_t>(c.player);
        u.side = gPlayerState[c.player].side;
        u.strength = c.strength;
        u.flags = (c.mayMove ? kUnitMayMove : 0) | (c.auxiliary ? kUnitAuxiliary : 0);
        EXPECT_EQ(GetUnitPlateFrame(&u), c.frame) << int(c.network) << " " << c.player << " " << int(c.strength);
    }
    gNetworkGame = 0;
}

// The display dice: an explosion's choice rolls the display generator in its order and never the game's dice,
// so whether a loss is shown cannot change what the game rolls next.
class ExplosionChoiceTest : public MapObjectsTest {
  protected:
    static void Seed(int32_t seed) {
        ResetRandom();
        SetRandomSeed(7, __LINE__, __FILE__);
        SetCosmeticSeed(static_cast<uint32_t>(seed));
    }
    static int32_t Roll(int32_t sides) { return 1 + CosmeticRandomBelow(sides); }
    // The game generator's first draw after Seed, which seeds it with 7.
    static int32_t FirstGameDraw() { return static_cast<int32_t>(((7u * 214013u + 2531011u) >> 16) & 0x7FFF); }
};

TEST_F(ExplosionChoiceTest, TheRollsComeInTheirOrderForEachKindOfUnitAndTerrain) {
    UnitSlot* tank = Stand(0, kTank, 4, 4);
    UnitSlot* plane = Stand(0, kFighter, 5, 4);
    bool sawShort = false, sawLong = false;
    for (int32_t seed = 1; seed <= 60; ++seed) {
        Seed(seed);
        int32_t anim = PickExplosionAnimation(tank, 0, kTerrainClear);
        EXPECT_EQ(RandomBelow(32768), FirstGameDraw()) << seed; // the game's dice are untouched
        int32_t after = Roll(1000);
        // First 1..4; on a 1 the terrain counts: Clear gives 15 + 1..2. Otherwise 1..2, then 1..3 or 1..2.
        Seed(seed);
        int32_t first = Roll(4);
        int32_t expected = 0;
        if (first == 1) {
            expected = 15 + Roll(2); // two rolls in all
            sawShort = true;
        } else {
            expected = Roll(2) == 1 ? Roll(3) - 1 : 6 + Roll(2); // three
            sawLong = true;
        }
        EXPECT_EQ(anim, expected) << seed;
        EXPECT_EQ(Roll(1000), after) << seed; // and no roll more or less
    }
    EXPECT_TRUE(sawShort);
    EXPECT_TRUE(sawLong);

    for (int32_t seed = 1; seed <= 20; ++seed) {
        Seed(seed);
        int32_t anim = PickExplosionAnimation(plane, 0, kTerrainForest);
        Seed(seed);
        EXPECT_EQ(anim, 2 + Roll(5)) << seed; // aircraft: one roll, whatever the terrain
        Seed(seed);
        anim = PickExplosionAnimation(tank, 0, kTerrainCity);
        Seed(seed);
        EXPECT_EQ(anim, Roll(4) == 1 ? 8 + Roll(2) : (Roll(2) == 1 ? Roll(3) - 1 : 6 + Roll(2))) << seed;
        Seed(seed);
        anim = PickExplosionAnimation(tank, 0, kTerrainForest);
        int32_t after = Roll(1000);
        Seed(seed);
        int32_t first = Roll(4);
        if (first == 1) {
            EXPECT_EQ(anim, 18);
            EXPECT_EQ(Roll(1000), after); // the forest's fire takes no second roll
        }
    }
    Seed(5);
    int32_t next = Roll(1000);
    Seed(5);
    EXPECT_EQ(PickExplosionAnimation(nullptr, 3, kTerrainClear), 13); // a bridge site: no dice at all
    EXPECT_EQ(Roll(1000), next);
}

class MapAnimationTest : public MapObjectsTest {
  protected:
    void SetUp() override {
        MapObjectsTest::SetUp();
        // With the application inactive the redraws after an animation leave the back buffer alone, so its
        // last frame can be read there.
        gAppActive = 0;
    }
    // The seed whose explosion for the unit on its hex is the wanted animation.
    static int32_t SeedFor(const UnitSlot* u, int32_t wanted) {
        for (int32_t seed = 1; seed < 1000; ++seed) {
            SetCosmeticSeed(static_cast<uint32_t>(seed));
            if (PickExplosionAnimation(u, 0, GetHexTerrain(u->x, u->y)) == wanted) {
                SetCosmeticSeed(static_cast<uint32_t>(seed));
                return seed;
            }
        }
        return -1;
    }
    static void ExpectNothingMoves() {
        for (int16_t m : gMovingObjects)
            EXPECT_EQ(m, -1);
        int inUse = 0;
        for (const DisplayObject& o : gObjects)
            inUse += (o.flags & kObjectInUse) && o.kind == kObjectKindEffect;
        EXPECT_EQ(inUse, 0);
    }
};

TEST_F(MapAnimationTest, FiringRunsItsFramesSeventyFiveMillisecondsApart) {
    struct Case {
        uint16_t equip;
        int facing;
        int firstFrame, count;
    } cases[] = {
        {kInfantry, 2, 0 + 2 * 7, 7},
        {kTank, 5, 63 + 5 * 5, 5},
        {kTank, 13, 63 + 3 * 5, 5}, // mirrored: the frames of facing 16 - 13
        {kFighter, 8, 109 + 8 * 6, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        UnitSlot* u = Stand(0, c.equip, 7, 5, c.facing);
        DrawAllObjectsOnMap(0, 0);
        uint32_t start = PlatTimeMs();
        ASSERT_TRUE(PlayFiringAnimation(u->displayObject));
        // Each wait ends on the first 10 ms step of the headless clock at or past its 75 ms.
        EXPECT_EQ(PlatTimeMs() - start, static_cast<uint32_t>(c.count) * 80u);
        const DisplayObject& o = gObjects[u->displayObject];
        // The last frame drawn is the animation's last, centred on the unit (64 x 56).
        EXPECT_EQ(PixelAt(gBackBuffer, o.centreX + 40 - 31, o.centreY + 35 - 27), Solid(c.firstFrame + c.count - 1));
        EXPECT_FALSE(o.flags & kObjectMoving);
        ExpectNothingMoves();
        u->state = kUnitStateFree;
        FreeObject(u->displayObject);
    }
}

TEST_F(MapAnimationTest, ADestroyedUnitExplodesAndSomeExplosionsLeaveAMark) {
    UnitSlot* tank = Stand(0, kTank, 7, 5); // on Clear
    std::vector<uint8_t> clean = Picture();
    DrawAllObjectsOnMap(0, 0);
    ASSERT_GT(SeedFor(tank, 16), 0);
    uint32_t start = PlatTimeMs();
    ASSERT_TRUE(PlayHitAnimation(tank->displayObject));
    // Animation 16: 15 frames, 100 ms before each but the last; its last frame stays on the terrain.
    EXPECT_EQ(PlatTimeMs() - start, 14u * 100u);
    const DisplayObject& o = gObjects[tank->displayObject];
    EXPECT_TRUE(o.flags & kObjectHidden);
    EXPECT_FALSE(o.flags & kObjectVisible);
    int left = o.centreX - 30, top = o.centreY + 25 - 60;
    EXPECT_EQ(MapPixel(left + 2, top + 2), Solid(234 + 14));
    EXPECT_EQ(MapPixel(left + 57, top + 57), Solid(234 + 14));
    EXPECT_EQ(MapPixel(left - 1, top), clean[top * 1000 + left - 1]);
    ExpectNothingMoves();

    UnitSlot* other = Stand(0, kTank, 12, 5);
    std::vector<uint8_t> before = Picture();
    ASSERT_GT(SeedFor(other, 17), 0);
    start = PlatTimeMs();
    ASSERT_TRUE(PlayHitAnimation(other->displayObject));
    EXPECT_EQ(PlatTimeMs() - start, 14u * 100u);
    const DisplayObject& p = gObjects[other->displayObject];
    EXPECT_EQ(MapPixel(p.centreX - 28, p.centreY - 33), before[(p.centreY - 33) * 1000 + p.centreX - 28]);
    ExpectNothingMoves();
}

// The gun is heard as the unit fires, and the explosion's sound lasts as long as the explosion: the animation
// stops the sample it started by its key, and leaves alone an engine that was running before.
TEST_F(MapAnimationTest, FiringAndHitSoundsGoWithTheirAnimations) {
    std::string dir = MakeTempFolder("hitsound");
    PlatMakeFolder(dir + "sfx/");
    gEquipTable[kTank].moveSound = 4;
    gEquipTable[kTank].fireSound = 6;
    gEquipTable[kTank].hitSound = 8;
    WriteSoundBank(dir + "sfx/", {{1004, 5000, 300}, {2006, 5000, 500}, {3008, 5000, 700}});
    ASSERT_TRUE(StartGameSound(dir));
    UnitSlot* tank = Stand(0, kTank, 7, 5);
    DrawAllObjectsOnMap(0, 0);
    int32_t engine = PlaySoundEffect(1004);
    PlatAudioSetCapture(true);
    ASSERT_TRUE(PlayFiringAnimation(tank->displayObject));
    std::vector<int16_t> heard = LeftValuesHeard(TakeCapturedFrames());
    EXPECT_NE(std::find(heard.begin(), heard.end(), 300 + 500), heard.end());
    StopSample(kSoundKeyAll);
    engine = PlaySoundEffect(1004);
    ASSERT_GT(SeedFor(tank, 16), 0);
    ASSERT_TRUE(PlayHitAnimation(tank->displayObject));
    heard = LeftValuesHeard(TakeCapturedFrames());
    EXPECT_NE(std::find(heard.begin(), heard.end(), 300 + 700), heard.end());
    EXPECT_EQ(SoundingEffects(), 1); // the hit sound ended with the explosion, 3.6 s early
    EXPECT_GT(EffectVolume(engine), 0);
    PlatAudioSetCapture(false);
    ResetSoundLibrary();
    ResetSound();
    RemoveTree(dir);
}

TEST_F(MapObjectsTest, TheStrategicMapFitsThePictureIntoTheView) {
    PaintPicture(1920, 960);
    ASSERT_TRUE(LockMainBuffer());
    FillBox(&gMainView, 0, 0, 639, 479, 7);
    UnlockMainBuffer();
    DrawStrategicMap();
    // The view is 560 x 404 with its middle at y 237: the picture spans the width and 140 above and below.
    EXPECT_EQ(gStrategicRect[0], 40);
    EXPECT_EQ(gStrategicRect[1], 237 - 140);
    EXPECT_EQ(gStrategicRect[2], 600);
    EXPECT_EQ(gStrategicRect[3], 237 + 140);
    for (int sx : {40, 100, 333, 599})
        for (int sy : {97, 200, 376}) {
            int mx = (sx - 40) * 1920 / 560, my = (sy - 97) * 960 / 280;
            EXPECT_EQ(PixelAt(gBackBuffer, sx, sy), PicturePixel(mx, my)) << sx << "," << sy;
        }
    EXPECT_EQ(PixelAt(gBackBuffer, 300, 96), 0); // the rest of the view is black
    EXPECT_EQ(PixelAt(gBackBuffer, 20, 20), 7);  // outside the view nothing changes

    // A tall picture uses the full height and is centred across.
    PaintPicture(600, 1600);
    UnitSlot* u = Stand(0, kTank, 5, 20);
    DrawStrategicMap();
    int w = 404 * 600 / 1600;
    EXPECT_EQ(gStrategicRect[0], 40 + (560 - w) / 2);
    EXPECT_EQ(gStrategicRect[1], 35);
    EXPECT_EQ(gStrategicRect[2], 40 + (560 - w) / 2 + w);
    EXPECT_EQ(gStrategicRect[3], 439);
    // The unit's mark stands on its scaled place: flags frame nation + 51 (+ 76 once it has moved).
    const DisplayObject& o = gObjects[u->displayObject];
    int px = gStrategicRect[0] + w * o.centreX / 600, py = 35 + 404 * o.centreY / 1600;
    EXPECT_EQ(PixelAt(gBackBuffer, px + 1, py - 4), Solid(u->nation + 76));
    u->flags |= kUnitMayMove;
    DrawStrategicMap();
    EXPECT_EQ(PixelAt(gBackBuffer, px + 1, py - 4), Solid(u->nation + 51));
    // A unit of the top row has its whole mark on the map, from the map's top edge down, none of it above.
    UnitSlot* top = Stand(0, kTank, 8, 0);
    ASSERT_TRUE(LockMainBuffer());
    FillBox(&gMainView, 0, 0, 639, 479, 7);
    UnlockMainBuffer();
    DrawStrategicMap();
    const DisplayObject& t = gObjects[top->displayObject];
    ASSERT_LT(404 * t.centreY / 1600, 5);
    const int tx = gStrategicRect[0] + w * t.centreX / 600 + 1;
    EXPECT_EQ(PixelAt(gBackBuffer, tx, gStrategicRect[1]), Solid(top->nation + 76));
    EXPECT_EQ(PixelAt(gBackBuffer, tx, gStrategicRect[1] - 1), 7);
}

TEST_F(MapObjectsTest, TogglingTheStrategicMapTakesTheGridAwayAndBringsItBack) {
    gHexGrid = 1;
    DrawHexGrid(false);
    std::vector<uint8_t> withGrid = Picture();
    ToggleStrategicMap();
    EXPECT_EQ(gStrategicMap, 1);
    EXPECT_EQ(gHexGrid, 0);
    for (int y = 0; y < 800; y += 7)
        for (int x = 0; x < 1000; x += 3)
            ASSERT_EQ(MapPixel(x, y), PicturePixel(x, y)) << x << "," << y;
    ToggleStrategicMap();
    EXPECT_EQ(gStrategicMap, 0);
    EXPECT_EQ(gHexGrid, 1);
    // Both buffers copy the view again: the one the redraw drew holds the origin, the other none yet.
    EXPECT_EQ(gDrawnOrigin[1 - gBackBufferIndex], gViewX);
    EXPECT_EQ(gDrawnOrigin[gBackBufferIndex], -1);
    EXPECT_EQ(Picture(), withGrid);
}

TEST_F(MapObjectsTest, FloatingUnitInformationStaysInsideTheView) {
    gTextTables[kTextMisc].slots[25] = strdup("Entrenched ");
    gEquipNames[7] = strdup("Lee");
    gEquipNames[8] = strdup("Medium Tank");
    gEquipTable[kTank].nameIndex = 8;
    UnitSlot* u = Stand(0, kTank, 1, 1);
    u->nameIndex = 7;
    u->entrenchLevel = 2;
    gFloatingUnitInfo = 1;
    gMouseX = 50;
    gMouseY = 40;
    ShowUnitInfo(u, 0, false);
    EXPECT_STREQ(gFloatingTexts[0].text, "Lee\nMedium Tank\nEntrenched 2\n");
    EXPECT_GE(gFloatingTexts[0].x, 40);
    EXPECT_GE(gFloatingTexts[0].y, 35);
    u->nameIndex = 8; // the name is the equipment's: one line less
    ShowUnitInfo(u, 0, false);
    EXPECT_STREQ(gFloatingTexts[0].text, "Medium Tank\nEntrenched 2\n");
    HideFloatingText();
    u->state = kUnitStateReserve; // only units on the map
    ShowUnitInfo(u, 0, false);
    EXPECT_FALSE(gFloatingTexts[0].inUse);
    gFloatingUnitInfo = 0;
    std::free(gTextTables[kTextMisc].slots[25]);
    gTextTables[kTextMisc].slots[25] = nullptr;
    for (int i : {7, 8}) {
        std::free(gEquipNames[i]);
        gEquipNames[i] = nullptr;
    }
}

TEST_F(MapObjectsTest, UnitCardsShowExperienceLeaderMovementTransportAndTheShape) {
    Install(kShapeViewUnit, 10, 12, 12);
    Install(kShapeForces, 16, 12, 12);
    Hotspot rows[2] = {{kHotEnabled, 100, 100, 253, 177, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                       {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    SetHotspotList(rows);
    UnitSlot* u = Stand(0, kTank, 1, 1);
    auto draw = [&] {
        ASSERT_TRUE(LockMainBuffer());
        FillBox(&gMainView, 0, 0, 639, 479, 7);
        UnlockMainBuffer();
        DrawUnitCard(u, 0);
    };
    draw();
    EXPECT_EQ(PixelAt(gBackBuffer, 103, 105), Solid(15)); // no experience: frame 15 of the forces file
    EXPECT_EQ(PixelAt(gBackBuffer, 103, 154), 7);         // no leader
    EXPECT_EQ(PixelAt(gBackBuffer, 235, 104), 7);         // may still move
    // The shape's frame 4, centred and raised by 7 for a tank.
    EXPECT_EQ(PixelAt(gBackBuffer, 177, 139 - 7), UnitColour(kTankShape, 4, 30));

    u->level = 2;
    u->leader = 1;
    u->flags |= kUnitMoveOver;
    u->organicTransport = 4;
    rows[0].flags |= kHotSelected; // pressed in by one pixel
    draw();
    EXPECT_EQ(PixelAt(gBackBuffer, 104, 106), Solid(4));
    EXPECT_EQ(PixelAt(gBackBuffer, 104, 155), Solid(6));
    EXPECT_EQ(PixelAt(gBackBuffer, 236, 105), Solid(7));
    EXPECT_EQ(PixelAt(gBackBuffer, 236, 155), Solid(8));
    u->level = 7; // frames never go below 1
    draw();
    EXPECT_EQ(PixelAt(gBackBuffer, 104, 106), Solid(1));
}

} // namespace
