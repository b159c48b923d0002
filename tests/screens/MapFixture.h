// A small battlefield for the map drawing tests: the engine's surfaces, a patterned map picture, interface
// shape files whose frames are solid blocks, unit shapes with a lopsided pattern, a few equipment types and
// helpers that stand units on hexes the way placing them does.
#pragma once

#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Pointer.h"
#include "engine/Random.h"
#include "engine/Shapes.h"
#include "net/Envelope.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/GameView.h"
#include "screens/MapDraw.h"
#include "screens/MapScreen.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <tuple>
#include <vector>

namespace map_fixture {
constexpr uint16_t kInfantry = 1, kTank = 2, kFighter = 3;
constexpr int kInfantryShape = 0, kTankShape = 1, kFighterShape = 2;
// The map picture: a pattern of grass, forest and sand shades that the shading moves.
inline uint8_t PicturePixel(int x, int y) {
    uint32_t h = static_cast<uint32_t>(x) * 2654435761u ^ static_cast<uint32_t>(y) * 40503u;
    return static_cast<uint8_t>(16 + (h >> 7) % 48);
}
} // namespace map_fixture

class MapFixture : public EngineFixture {
  protected:
    void SetUp() override {
        using namespace map_fixture;
        EngineFixture::SetUp();
        ConnectScreens();
        savedHooks = GetObjectUnitHooks();
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        for (auto& m : gMovingObjects)
            m = -1;
        ResetMapDraw();
        ResetPointer();
        ResetUnits();
        ResetScenario();
        ResetHex();
        ResetPhase();
        ResetEquip();
        ResetRandom();
        ClearOccupancyMap();
        gGameMode = kModeMap;
        gAirLayer = 0;
        gStrategicMap = 0;
        gNetworkGame = 0;

        // Interface files: frame k of each is a solid block of colour 100 + k % 100.
        Install(kShapeFlags, 103, 20, 13);
        Install(kShapeMainButtons, 13, 26, 10);
        Install(kShapeUnitInfo, 280, 60, 50, PlateFrame);
        Install(kShapeHex, 1, 60, 50, HexFrame);
        Install(kShapeExplode, 264, 60, 60);
        Install(kShapeUnitFire, 163, 64, 56);
        // Unit shapes: nine facings of 60 x 50, each a lopsided block in the middle.
        gUnitShapes[0] = MakeShapes(9, 60, 50, UnitFrame<0>);
        gUnitShapes[1] = MakeShapes(9, 60, 50, UnitFrame<1>);
        gUnitShapes[2] = MakeShapes(9, 60, 50, UnitFrame<2>);
        gNumShapeNames = 3;
        gBridgeShapeSlot = -1;

        AddEquip(kInfantry, kClassInfantry, kMediumSurface, kInfantryShape);
        AddEquip(kTank, kClassTank, kMediumSurface, kTankShape);
        AddEquip(kFighter, kClassFighter, kMediumAir, kFighterShape);
        gNumEquip = 4;

        for (int p = 0; p < 2; ++p) {
            gScenario.players[p].countries[0] = static_cast<uint8_t>(p == 0 ? 10 : 8);
            gScenario.players[p].side = static_cast<uint8_t>(p);
            InitPlayerState(p, p, 0);
        }
        gActivePlayer = 0;
        gActiveUnit = -1;
        gViewSide = 0;
        gFogOfWar = 1;
        PaintPicture(1000, 800);
        LetTimePass();
    }

    void TearDown() override {
        StopTime();
        for (ShapeTable& t : gInterfaceShapes) {
            std::free(t.image);
            t = ShapeTable{};
        }
        for (int s = 0; s < 3; ++s) {
            std::free(gUnitShapes[s].image);
            gUnitShapes[s] = ShapeTable{};
        }
        gNumShapeNames = 0;
        ResetUnits();
        ResetObjects();
        SetObjectUnitHooks(savedHooks);
        SetHotspotList(nullptr);
        EngineFixture::TearDown();
    }

    static uint8_t Solid(int frame) { return static_cast<uint8_t>(100 + frame % 100); }
    static uint8_t SolidFrame(int frame, int, int) { return Solid(frame); }
    // Plates: a 12 x 8 block at the bottom middle of the hex box.
    static uint8_t PlateFrame(int frame, int x, int y) {
        return x >= 24 && x < 36 && y >= 36 && y < 44 ? Solid(frame) : kTransparentColour;
    }
    // The selection hex: its rim, within the 58 columns a sprite's saved pixels cover to the right of it.
    static uint8_t HexFrame(int, int x, int y) {
        if (x > 57) return kTransparentColour;
        return (x == 0 || y == 0 || x == 57 || y == 49) ? 250 : kTransparentColour;
    }
    // A block 40 x 30 whose colour runs with x, so that a mirrored frame differs from the plain one; each shape
    // and facing has its own colours.
    static uint8_t UnitColour(int shape, int frame, int x) {
        return static_cast<uint8_t>(100 + 50 * shape + 10 * (frame % 5) + (x - 10) / 4);
    }
    template <int Shape> static uint8_t UnitFrame(int frame, int x, int y) {
        if (x < 10 || x >= 50 || y < 10 || y >= 40) return kTransparentColour;
        return UnitColour(Shape, frame, x);
    }

    // A fresh copy of the shape file of count frames of w x h in the pattern (each pattern's file is encoded once
    // for all the tests).
    static ShapeTable MakeShapes(int count, int w, int h, uint8_t (*pattern)(int, int, int) = SolidFrame) {
        static std::map<std::tuple<uint8_t (*)(int, int, int), int, int, int>, std::vector<uint8_t>> encoded;
        std::vector<uint8_t>& image = encoded[{pattern, count, w, h}];
        if (image.empty()) image = PatternShapeFile(count, w, h, pattern);
        return ShapeTable{MallocCopy(image), count};
    }
    static void Install(int file, int count, int w, int h, uint8_t (*pattern)(int, int, int) = SolidFrame) {
        std::free(gInterfaceShapes[file].image);
        gInterfaceShapes[file] = MakeShapes(count, w, h, pattern);
    }

    static void AddEquip(uint16_t id, uint8_t cls, uint8_t medium, uint16_t shape) {
        EquipRecord& e = gEquipTable[id];
        e = EquipRecord{};
        e.equipClass = cls;
        e.medium = medium;
        e.shape = shape;
        e.maxMove = 4;
        e.maxFuel = 40;
        e.maxAmmo = 6;
        e.flags = kEquipInUse;
    }

    // The map picture fills w x h of the map surface; the hex grid's size follows as a picture load makes it.
    static void PaintPicture(int w, int h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                SetViewPixel(&gMapView, x, y, map_fixture::PicturePixel(x, y));
        NoteMapSurfaceDrawn();  // a new picture, as the game's pieces are
        gMapPixelWidth = static_cast<int16_t>(w);
        gMapPixelHeight = static_cast<int16_t>(h);
        int16_t cols = 0, rows = 0;
        PixelToHex(w, h, cols, rows);
        gGameMap.width = static_cast<uint16_t>(cols + 1);
        gGameMap.height = static_cast<uint16_t>(rows + 1);
    }

    // A unit on a hex, as placing it leaves it: sprite on the hex centre, occupant of its layer.
    static UnitSlot* Stand(int player, uint16_t equip, int x, int y, int facing = 0) {
        int slot = FindFreeUnitSlot(player);
        if (slot < 0) return nullptr;
        UnitSlot& u = gUnits[player][slot];
        u.state = kUnitStateOnMap;
        u.player = static_cast<uint8_t>(player);
        u.slot = static_cast<int16_t>(slot);
        u.side = gPlayerState[player].side;
        u.nation = static_cast<uint8_t>(player == 0 ? 10 : 8);
        u.ownEquip = u.equipInUse = equip;
        u.equip = &gEquipTable[equip];
        u.x = static_cast<int16_t>(x);
        u.y = static_cast<int16_t>(y);
        u.strength = 10;
        u.facing = static_cast<uint16_t>(facing);
        int ix = NewObject(60, 50);
        if (ix < 0) return nullptr;
        u.displayObject = static_cast<int16_t>(ix);
        DisplayObject& o = gObjects[ix];
        o.player = u.player;
        o.unitSlot = u.slot;
        o.kind = kObjectKindUnit;
        o.frame = static_cast<int16_t>(facing);
        o.shapeSlot = static_cast<int16_t>(gEquipTable[equip].shape);
        int32_t cx = 0, cy = 0;
        HexToPixel(x, y, cx, cy);
        o.centreX = static_cast<int16_t>(cx);
        o.centreY = static_cast<int16_t>(cy);
        o.hotX = 30;
        o.hotY = 25;
        for (MoveLayer& layer : gMoveGrid[y][x].layer) {
            if (gEquipTable[equip].medium == kMediumAir) {
                layer.airPlayer = u.player;
                layer.airSlot = static_cast<uint8_t>(slot);
            } else {
                layer.surfacePlayer = u.player;
                layer.surfaceSlot = static_cast<uint8_t>(slot);
            }
        }
        if (u.side == gViewSide) u.flags |= kUnitSpotted;
        return &u;
    }

    static uint8_t MapPixel(int x, int y) { return static_cast<uint8_t>(GetViewPixel(&gMapView, x, y)); }
    static void HexCentre(int x, int y, int32_t* cx, int32_t* cy) { HexToPixel(x, y, *cx, *cy); }
    // The map surface's picture area as it is now.
    static std::vector<uint8_t> Picture(int w = 1000, int h = 800) {
        std::vector<uint8_t> out(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                out[static_cast<size_t>(y) * w + x] = MapPixel(x, y);
        return out;
    }
    static size_t CountDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += a[i] != b[i];
        return n;
    }

    // The headless clock moves while its script waits: animations and their waits then take their time.
    static void LetTimePass() { PlatLoadScriptText("wait 3600000\n"); }
    static void StopTime() {
        PlatLoadScriptText("");
        PlatPeekMessage(nullptr, false); // the empty script closes once; that close is dropped
        PlatClearMessages();
    }

    const ObjectUnitHooks* savedHooks = nullptr;
};
