// Shading through the remap table, the movement-range, landing and placement rules with their outlines, and
// the hex grid: everything drawn into the picture comes off it again pixel for pixel.
#include "MapFixture.h"

#include "engine/Log.h"
#include "rules/Place.h"
#include "rules/Transport.h"

#include <cmath>
#include <set>
#include <string>

using namespace map_fixture;

namespace {

class MapShadeTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        SetMapShadeCallback(OutlineZoneHexes);
        clean = Picture();
    }
    // Every hex in one state, for the movement grid: reachable (points left) or not entered.
    static void SetReach(std::initializer_list<std::pair<int, int>> reachable) {
        for (auto& row : gMoveGrid)
            for (MoveCell& c : row)
                c.layer[0].value = c.layer[1].value = 0xFFFF;
        for (auto [x, y] : reachable)
            gMoveGrid[y][x].layer[0].value = 3;
    }
    static bool InHex(int column, int row, int x, int y) {
        int32_t cx = 0, cy = 0;
        HexToPixel(column, row, cx, cy);
        int r = y - (cy - kHexBoxOffsetY), c = x - (cx - kHexBoxOffsetX);
        return r >= 0 && r < kHexSpanRows && c >= gHexRowSpans[r][0] && c < gHexRowSpans[r][1];
    }
    std::vector<uint8_t> clean;
};

TEST_F(MapShadeTest, TheRemapTableDarkensEachRampOfTheGamePalette) {
    ClosePack();
    ASSERT_TRUE(OpenPack((std::string(TARVEK2_TEST_DATA) + "/tarvek2.dat").c_str(), 4));
    int32_t size = 0;
    uint8_t* pal = LoadPackedFile("game.pal", &size, nullptr, 4096);
    ASSERT_TRUE(pal);
    ASSERT_EQ(size, 1024);
    auto light = [pal](int c) { // the file holds blue, green, red
        return 0.114 * pal[4 * c] + 0.587 * pal[4 * c + 1] + 0.299 * pal[4 * c + 2];
    };
    std::set<int> images;
    for (int c = 0; c < 256; ++c) {
        int t = kShadeRemapTable[c];
        images.insert(t);
        EXPECT_EQ(t / 16, c / 16) << c; // along its own ramp
        if (c % 16 > kShadeSteps && c != 255) {
            EXPECT_EQ(t, c - kShadeSteps) << c;
            EXPECT_LT(light(t), 0.85 * light(c)) << c; // plainly darker, the lightest shades too
        }
    }
    EXPECT_EQ(images.size(), 256u); // a permutation
    for (int ramp = 0; ramp < 16; ++ramp)
        EXPECT_EQ(kShadeRemapTable[ramp * 16], ramp * 16); // the darkest stays
    EXPECT_EQ(kShadeRemapTable[255], 255);
    std::free(pal);

    FillRemap();
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(gShadeRemap[1][gShadeRemap[0][c]], c);
}

TEST_F(MapShadeTest, ShadingRecoloursOneHexAndUnshadingPutsItBack) {
    GetScenarioHex(5, 4)->bits = 10; // a flag, painted again over the recoloured pixels
    DrawHexOverlay(5, 4);
    std::vector<uint8_t> before = Picture();
    SetHexShade(5, 4, kShadePicture); // already so: nothing changes
    EXPECT_EQ(Picture(), before);
    SetHexShade(5, 4, kShadeRecoloured);
    std::vector<uint8_t> shaded = Picture();
    int32_t cx = 0, cy = 0;
    HexCentre(5, 4, &cx, &cy);
    for (int y = cy - 30; y < cy + 30; ++y)
        for (int x = cx - 35; x < cx + 35; ++x) {
            uint8_t was = before[y * 1000 + x], now = shaded[y * 1000 + x];
            bool flag = x >= cx - 10 && x < cx + 10 && y >= cy + 12 && y <= cy + 24;
            if (flag)
                ASSERT_EQ(now, Solid(9)) << x << "," << y;
            else if (InHex(5, 4, x, y))
                ASSERT_EQ(now, kShadeRemapTable[was]) << x << "," << y;
            else
                ASSERT_EQ(now, was) << x << "," << y;
        }
    SetHexShade(5, 4, kShadeRecoloured);
    EXPECT_EQ(Picture(), shaded);
    SetHexShade(5, 4, kShadePicture);
    EXPECT_EQ(Picture(), before);
    // Outside the grid nothing happens.
    for (auto [x, y] :
         {std::pair{-1, 2}, {static_cast<int>(gGameMap.width), 2}, {2, static_cast<int>(gGameMap.height)}})
        SetHexShade(x, y, kShadeRecoloured);
    EXPECT_EQ(Picture(), before);
}

TEST_F(MapShadeTest, TheMovementRangeIsShadedAndOutlinedOnItsUnreachableSide) {
    UnitSlot* u = Stand(0, kTank, 6, 6);
    gActiveUnit = u->slot;
    SetReach({{6, 6}, {6, 5}, {7, 5}, {7, 6}, {6, 7}, {5, 6}});
    gMoveGrid[6][5].layer[0].value = 0x2000 | 2; // a friendly unit: crossed, not stopped on
    gMoveGrid[5][7].layer[1].value = 1;          // reachable mounted only
    gMoveGrid[5][7].layer[0].value = 0xFFFF;
    DrawAllObjectsOnMap(0, 1);
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x) {
            bool reach = (x == 6 && (y >= 5 && y <= 7)) || (x == 7 && (y == 5 || y == 6));
            ASSERT_EQ(gHexShade[y][x], reach ? kShadeRecoloured : kShadePicture) << x << "," << y;
        }
    // Outlines belong to the unreachable hexes next to reachable ones, on their shared edges only.
    ASSERT_GT(gNumOutlineHexes, 0);
    for (int i = 0; i < gNumOutlineHexes; ++i) {
        const OutlineHex& h = gOutlineHexes[i];
        EXPECT_FALSE(IsHexReachable(h.column, h.row));
        for (int e = 0; e < 6; ++e) {
            int16_t nx = h.column, ny = h.row;
            bool step = StepToNeighbourHex(kHexSides[e], nx, ny);
            EXPECT_EQ((h.edges >> e & 1) != 0, step && IsHexReachable(nx, ny)) << h.column << "," << h.row << " " << e;
        }
    }
    int32_t cx = 0, cy = 0;
    HexCentre(5, 6, &cx, &cy);
    // Hex (5, 6) holds a friendly unit; its edge toward (6, 6), north-east of it, is outlined.
    EXPECT_EQ(MapPixel(cx - kHexBoxOffsetX + 44, cy - kHexBoxOffsetY), kOutlineColour);

    // Everything comes off: sprites, outlines and shading.
    RestoreAllObjectBackgrounds();
    EraseOutlines();
    ShadeWholeMap();
    EXPECT_EQ(CountDifferences(Picture(), clean), 0u);
}

TEST_F(MapShadeTest, OnlyAHumanOfTheViewingSideSeesItsRange) {
    SetReach({{6, 6}, {6, 5}});
    struct Case {
        const char* what;
        uint8_t computer, side;
        bool anyReach;
    } cases[] = {
        {"human of the viewing side", 0, 0, true},
        {"computer player", 1, 0, true},
        {"human of the other side", 0, 1, true},
        {"no unit selected", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gPlayerState[0].computer = c.computer;
        gViewSide = c.side;
        if (!c.anyReach) SetReach({});
        OutlineZoneHexes();
        bool viewer = !c.computer && c.side == 0;
        int zero = 0;
        for (int y = 0; y < gGameMap.height; ++y)
            for (int x = 0; x < gGameMap.width; ++x)
                zero += gHexShade[y][x] == kShadeRecoloured;
        int all = gGameMap.width * gGameMap.height;
        EXPECT_EQ(zero, viewer ? (c.anyReach ? 2 : 0) : all);
        EXPECT_EQ(gNumOutlineHexes > 0, viewer && c.anyReach);
    }
    gPlayerState[0].computer = 0;
    gViewSide = 0;
    EraseOutlines();
    ShadeWholeMap();
    EXPECT_EQ(Picture(), clean);
}

TEST_F(MapShadeTest, HexesOnTheBorderHaveNoOutlineTowardTheOutside) {
    // Everything reachable but two border hexes: the corner and one on the left edge.
    for (auto& row : gMoveGrid)
        for (MoveCell& c : row)
            c.layer[0].value = 2;
    gMoveGrid[0][0].layer[0].value = 0xFFFF;
    gMoveGrid[3][0].layer[0].value = 0xFFFF;
    OutlineZoneHexes();
    ASSERT_EQ(gNumOutlineHexes, 2);
    // Column 0: north-west and south-west lead off the map; from row 0 north and north-east do too.
    EXPECT_EQ(gOutlineHexes[0].column, 0);
    EXPECT_EQ(gOutlineHexes[0].row, 0);
    EXPECT_EQ(gOutlineHexes[0].edges, 0b001100);
    EXPECT_EQ(gOutlineHexes[1].row, 3);
    EXPECT_EQ(gOutlineHexes[1].edges, 0b001111);
    EraseOutlines();
    ShadeWholeMap();
    EXPECT_EQ(Picture(), clean);
}

TEST_F(MapShadeTest, LandingHexesAreLeftBrightAndOutlinedTowardTheRest) {
    SetMapShadeCallback(ShadeAndOutlineMap);
    gLandingHexes[0] = LandingHex{4, 4};
    gLandingHexes[1] = LandingHex{4, 5};
    gNumLandingHexes = 2;
    DrawAllObjectsOnMap(0, 1);
    EXPECT_EQ(gHexShade[4][4], kShadePicture);
    EXPECT_EQ(gHexShade[5][4], kShadePicture);
    EXPECT_EQ(gHexShade[4][5], kShadeRecoloured);
    ASSERT_EQ(gNumOutlineHexes, 2);
    EXPECT_EQ(gOutlineHexes[0].edges, 0b110111); // all but south, toward the other landing hex
    EXPECT_EQ(gOutlineHexes[1].edges, 0b111110); // all but north
    gNumLandingHexes = 0;
    RestoreAllObjectBackgrounds();
    EraseOutlines();
    ShadeWholeMap();
    EXPECT_EQ(Picture(), clean);
}

TEST_F(MapShadeTest, PlacementShadesTheHexesTheSelectedUnitMayTake) {
    SetMapShadeCallback(OutlinePlacementHexes);
    UnitSlot* u = Stand(0, kTank, 2, 2);
    u->state = kUnitStateReserve;
    for (auto [x, y] : {std::pair{3, 3}, {3, 4}, {4, 3}})
        GetScenarioHex(x, y)->bits |= 1u << kHexDeployBit;
    gPlaceSelected = u->slot;
    // Deployment at the start of the scenario: the zone's hexes may be taken.
    gGameMode = kModeDeploy;
    gInitialDeployment = 1;
    DrawAllObjectsOnMap(0, 1);
    EXPECT_EQ(gHexShade[3][3], kShadeRecoloured);
    EXPECT_EQ(gHexShade[4][3], kShadeRecoloured);
    EXPECT_EQ(gHexShade[3][4], kShadeRecoloured);
    EXPECT_EQ(gHexShade[5][5], kShadePicture);
    EXPECT_GT(gNumOutlineHexes, 0);
    // From the scenario editor, or with no unit selected, the picture shows plain.
    for (int mode : {kModeEditorDeploy, kModeEditorDeploy2, kModeDeploy}) {
        gGameMode = mode;
        if (mode == kModeDeploy) gPlaceSelected = -1;
        OutlinePlacementHexes();
        EXPECT_EQ(gHexShade[3][3], kShadePicture) << mode;
        EXPECT_EQ(gNumOutlineHexes, 0) << mode;
        EXPECT_EQ(Picture(), clean) << mode;
        gGameMode = kModeDeploy;
        gPlaceSelected = u->slot;
        OutlinePlacementHexes();
    }
    gPlaceSelected = -1;
}

TEST_F(MapShadeTest, TheGridGoesOnAndOffOverShadedHexesAndSprites) {
    Hotspot rows[2] = {{kHotEnabled, 610, 31, 632, 53, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
                       {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr}};
    SetHotspotList(rows);
    gActiveButton = 0;
    UnitSlot* u = Stand(0, kTank, 6, 6);
    Stand(0, kFighter, 7, 6);
    gActiveUnit = u->slot;
    SetReach({{6, 6}, {6, 5}, {7, 5}, {5, 6}, {5, 7}});
    DrawAllObjectsOnMap(0, 1);
    std::vector<uint8_t> shown = Picture();

    ToggleHexGrid();
    EXPECT_EQ(gHexGrid, 1);
    EXPECT_TRUE(rows[0].flags & kHotSelected);
    // Every hex but the last column and row has its three top and right edges: a grid dot is on the top one.
    int32_t cx = 0, cy = 0;
    HexCentre(3, 3, &cx, &cy);
    EXPECT_EQ(MapPixel(cx, cy - kHexBoxOffsetY), kGridColour);
    EXPECT_GT(gNumGridDots, 3 * 60 * (gGameMap.width - 1) * (gGameMap.height - 1) / 4);
    EXPECT_GT(gNumOutlineHexes, 0); // the rule ran again over the grid
    ToggleHexGrid();
    EXPECT_EQ(gHexGrid, 0);
    EXPECT_FALSE(rows[0].flags & kHotSelected);
    EXPECT_EQ(CountDifferences(Picture(), shown), 0u);

    // Without the sprites and the shading the picture is the one the pieces made.
    RestoreAllObjectBackgrounds();
    EraseOutlines();
    ShadeWholeMap();
    EXPECT_EQ(CountDifferences(Picture(), clean), 0u);
}

TEST_F(MapShadeTest, FullDotStoresPlotNothingMoreAndTheGridSaysSoOnce) {
    // Outlines: 20,000 dots are kept; the rest are refused and so need no restoring.
    for (int i = 0; i < kMaxOutlineDots + 5; ++i)
        DrawAndCaptureDot(i % 900, i / 900);
    EXPECT_EQ(gNumOutlineDots, kMaxOutlineDots);
    EXPECT_EQ(MapPixel((kMaxOutlineDots + 1) % 900, (kMaxOutlineDots + 1) / 900),
              PicturePixel((kMaxOutlineDots + 1) % 900, (kMaxOutlineDots + 1) / 900));
    EXPECT_EQ(LastLogLine().rfind("ran out of space in DrawAndCaptureDot", 0), 0u);
    gOutlineRestoreIx = 0;
    for (int i = 0; i < kMaxOutlineDots + 5; ++i)
        RestoreOutlineDot(i % 900, i / 900);
    ForgetOutlines();
    EXPECT_EQ(Picture(), clean);

    // The grid's store is 150,000 dots; its overflow is logged once.
    for (int i = 0; i < kMaxGridDots; ++i)
        DrawAndCaptureGridDot(i % 1000, i / 1000);
    EXPECT_EQ(gNumGridDots, kMaxGridDots);
    Logf("nothing yet \n");
    DrawAndCaptureGridDot(5, 700);
    EXPECT_EQ(LastLogLine().rfind("ran out of space in DrawAndCaptureDot", 0), 0u);
    Logf("after the first \n");
    DrawAndCaptureGridDot(6, 700);
    EXPECT_EQ(LastLogLine(), "after the first \n");
    EXPECT_EQ(MapPixel(5, 700), PicturePixel(5, 700));
    gGridRestoreIx = 0;
    for (int i = 0; i < kMaxGridDots; ++i)
        RestoreGridDot(i % 1000, i / 1000);
    EXPECT_EQ(Picture(), clean);
}

} // namespace
