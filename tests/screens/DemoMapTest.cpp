// The small demo scenario's map drawn through the game's own loaders and map drawing: the generated picture
// agrees with the map file, its bridge frames and hex flags are painted, and the units show as the viewing side
// may see them. With TARVEK2_MAP_SHOT set, the screen is also written to that path as a PNG picture.
#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/GameView.h"
#include "screens/MapDraw.h"
#include "support/EngineFixture.h"
#include "support/TestSupport.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

class DemoMapTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ConnectScreens();
        data = CopyDemoData("demomap");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(SetupDataFolders());
        ASSERT_TRUE(OpenPack((data + "tarvek2.dat").c_str(), 10));
        ResetObjects();
        ResetMapDraw();
        ResetScenario();
        ResetUnits();
        ResetPhase();
        ResetHex();
        ClearOccupancyMap();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        ASSERT_TRUE(LoadEquipmentFile((data + "equip97.eqp").c_str()));
        ASSERT_TRUE(InitPalette());
        ASSERT_TRUE(LoadInterfaceShapes());
        SetMapViewport(40, 35, 599, 438, false);
    }
    void TearDown() override {
        ResetUnits();
        ResetObjects();
        FreeAllTextTables();
        EngineFixture::TearDown();
        RemoveTree(data);
    }
    std::string data;
};

TEST_F(DemoMapTest, TheSmallScenarioDrawsAsItsSideSeesIt) {
    GameMap file{};
    std::vector<uint8_t> bytes = ReadFileBytes(data + "scenario/map01.map");
    ASSERT_EQ(bytes.size(), kGameMapSize);
    ReadGameMap(bytes.data(), file);
    ASSERT_TRUE(LoadScenario((data + "scenario/crossing.scn").c_str(), false, true));
    // The picture's size gives back the map's own size in hexes.
    EXPECT_EQ(gCurrentMap, 1);
    EXPECT_EQ(gGameMap.width, file.width);
    EXPECT_EQ(gGameMap.height, file.height);
    EXPECT_EQ(gBridgeShapes.frameCount, 3);

    // Varnel's flag stands on its hex (the top rows of the flag; the marker covers its foot).
    const ShapeTable* flags = &gInterfaceShapes[kShapeFlags];
    int32_t nation = HexNation(GetScenarioHex(3, 7)->bits);
    ASSERT_GT(nation, 0);
    int32_t w = 0, h = 0;
    GetShapeFrameSize(nation - 1, flags, &w, &h);
    std::vector<uint8_t> flag(static_cast<size_t>(w) * h, kTransparentColour);
    ViewBitmap fb{flag.data(), w - 1, h - 1};
    ShapeView fv{&fb, 0, 0, w - 1, h - 1};
    DrawShapeFrame(&fv, flags->image, nation - 1, 0, 0);
    int32_t cx = 0, cy = 0;
    HexToPixel(3, 7, cx, cy);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < w; ++x) {
            if (flag[y * w + x] == kTransparentColour) continue;
            ASSERT_EQ(GetViewPixel(&gMapView, cx - w / 2 + x, cy - h + 25 + y), flag[y * w + x]) << x << "," << y;
        }

    // A broken bridge shows its frame.
    const BridgeSite& site = gBridgeSites[gMapRow][0];
    int32_t before = GetViewPixel(&gMapView, site.x + kBridgeFrameWidth / 2, site.y + kBridgeFrameHeight / 2);
    gBridgeDemolished[0] = 1;
    DrawDemolishedBridges();
    EXPECT_NE(GetViewPixel(&gMapView, site.x + kBridgeFrameWidth / 2, site.y + kBridgeFrameHeight / 2), before);

    // The allied player's view: its own units, and of the enemy only what it spotted.
    gActivePlayer = 0;
    gViewSide = gPlayerState[0].side;
    gFogOfWar = 1;
    int enemies = 0, seen = 0;
    for (UnitSlot& u : gUnits[1]) {
        if (u.state != kUnitStateOnMap) continue;
        if (++enemies % 2 == 0) {
            u.flags |= kUnitSpotted;
            ++seen;
        } else {
            u.flags &= ~kUnitSpotted;
        }
    }
    ASSERT_GT(seen, 0);
    SetMapShadeCallback(OutlineZoneHexes);
    DrawAllObjectsOnMap(0, 1);
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row) {
            if (u.state != kUnitStateOnMap) continue;
            bool shown = u.side == gViewSide || (u.flags & kUnitSpotted);
            EXPECT_EQ((gObjects[u.displayObject].flags & kObjectDrawNow) != 0, shown) << u.player << "," << u.slot;
        }

    CenterViewOnHex(9, 7);
    gDirty = 1;
    ASSERT_TRUE(CopyMapViewToScreen());
    FlipSurface();
    if (const char* shot = std::getenv("TARVEK2_MAP_SHOT")) {
        int32_t pitch = 0;
        const uint8_t* px = PlatGetFrontPixels(&pitch);
        EXPECT_TRUE(PlatWritePng(shot, px, 640, 480, pitch, gNormalPalette));
    }
}

} // namespace
