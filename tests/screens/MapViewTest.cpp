// The map picture from its pieces, the hex overlays, demolished bridges, the view clamps and centring, and the
// copy of the view into each flip buffer.
#include "MapFixture.h"
#include "rules/Place.h"

#include "editors/Editors.h"
#include "engine/Gui.h"
#include "engine/ScreenState.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <functional>
#include <string>

using namespace map_fixture;

namespace {

uint8_t PieceColour(int column, int row) {
    return static_cast<uint8_t>(40 + 10 * row + column);
}

class MapPictureTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        folder = MakeTempFolder("mapview");
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
        PlatMakeFolder(folder + "map");
    }
    void TearDown() override {
        RemoveTree(folder);
        MapFixture::TearDown();
    }
    // One piece of a solid colour.
    void WritePiece(int map, int column, int row, int w, int h) {
        ShapeFrameImage f;
        f.width = w;
        f.height = h;
        f.pixels.assign(static_cast<size_t>(w) * h, PieceColour(column, row));
        char name[16];
        ASSERT_TRUE(MakeMapPieceName(map, column, row, name, sizeof name));
        ASSERT_TRUE(WriteFileBytes(folder + "map/" + name, EncodeShapeFile({f})));
    }
    std::string folder;
};

TEST_F(MapPictureTest, PieceNamesCarryTheMapNumberColumnAndRow) {
    struct Case {
        int map, column, row;
        const char* name; // null: no picture
    } cases[] = {{5, 1, 2, "map0512.shp"},  {7, 0, 0, "map0700.shp"},  {7, 2, 3, "map0723.shp"},
                 {12, 0, 0, "map1200.shp"}, {12, 2, 3, "map1223.shp"}, {99, 1, 1, "map9911.shp"},
                 {100, 0, 0, nullptr},      {-1, 0, 0, nullptr},       {-7, 0, 0, nullptr},
                 {5, 3, 0, nullptr},        {5, 0, 4, nullptr}};
    for (const Case& c : cases) {
        char name[16] = "x";
        EXPECT_EQ(MakeMapPieceName(c.map, c.column, c.row, name, sizeof name), c.name != nullptr) << c.map;
        EXPECT_STREQ(name, c.name ? c.name : "") << c.map;
    }
    char tiny[8];
    EXPECT_FALSE(MakeMapPieceName(5, 1, 2, tiny, sizeof tiny)); // would not fit
    EXPECT_FALSE(LoadMapPicture(100));
    EXPECT_EQ(gCurrentMap, -1);
}

TEST_F(MapPictureTest, PiecesAreDrawnInTheirPlacesAndGiveThePictureItsSize) {
    // Map 7: two columns, two rows; the last column and row are short.
    WritePiece(7, 0, 0, 640, 480);
    WritePiece(7, 1, 0, 300, 480);
    WritePiece(7, 0, 1, 640, 200);
    WritePiece(7, 1, 1, 300, 200);
    gViewX = 900;
    gViewY = 900;
    ASSERT_TRUE(LoadMapPicture(7));
    EXPECT_EQ(gCurrentMap, 7);
    EXPECT_EQ(gMapPixelWidth, 940);
    EXPECT_EQ(gMapPixelHeight, 680);
    int16_t c = 0, r = 0;
    PixelToHex(940, 680, c, r);
    EXPECT_EQ(gGameMap.width, c + 1);
    EXPECT_EQ(gGameMap.height, r + 1);
    struct Probe {
        int x, y;
        uint8_t colour;
    } probes[] = {{0, 0, PieceColour(0, 0)},     {639, 479, PieceColour(0, 0)}, {640, 0, PieceColour(1, 0)},
                  {939, 479, PieceColour(1, 0)}, {0, 480, PieceColour(0, 1)},   {639, 679, PieceColour(0, 1)},
                  {640, 480, PieceColour(1, 1)}, {939, 679, PieceColour(1, 1)}};
    for (const Probe& p : probes)
        EXPECT_EQ(MapPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    // The surface is not cleared: outside the picture the old pixels stay; the view was pulled inside.
    EXPECT_EQ(MapPixel(940, 100), PicturePixel(940, 100));
    EXPECT_EQ(gViewX, 940 - 560 - 1); // the map screen's 560 x 404 view
    EXPECT_EQ(gViewY, 680 - 404 - 1);
}

TEST_F(MapPictureTest, MissingPiecesShortenRowsOrRefuseThePicture) {
    // No first piece: nothing changes.
    gGameMap.width = 9;
    EXPECT_FALSE(LoadMapPicture(3));
    EXPECT_EQ(gCurrentMap, -1);
    EXPECT_EQ(gMapPixelWidth, 1000);
    EXPECT_EQ(gGameMap.width, 9);
    EXPECT_EQ(MapPixel(5, 5), PicturePixel(5, 5));

    // Row 0 has columns 0 and 2 but not 1: the row stops at the gap. Row 1 lacks column 0: it is skipped.
    WritePiece(3, 0, 0, 640, 480);
    WritePiece(3, 2, 0, 640, 480);
    WritePiece(3, 1, 1, 640, 480);
    WritePiece(3, 0, 2, 640, 100);
    uint8_t farRight = MapPixel(1300, 10);
    ASSERT_TRUE(LoadMapPicture(3));
    EXPECT_EQ(gMapPixelWidth, 640);
    EXPECT_EQ(gMapPixelHeight, 580);
    EXPECT_EQ(MapPixel(960, 10), PicturePixel(960, 10)); // nothing of row 0 past the gap was drawn
    EXPECT_EQ(MapPixel(1300, 10), farRight);
    EXPECT_EQ(MapPixel(700, 500), PicturePixel(700, 500)); // nor column 1 of row 1
    EXPECT_EQ(MapPixel(10, 970), PieceColour(0, 2));

    // -1 keeps the picture and re-derives the grid.
    gGameMap.width = 1;
    ASSERT_TRUE(LoadMapPicture(-1));
    EXPECT_EQ(gCurrentMap, -1);
    EXPECT_GT(gGameMap.width, 1);
    EXPECT_EQ(MapPixel(10, 970), PieceColour(0, 2));
}

TEST_F(MapPictureTest, APieceDamagedSinceItWasCheckedIsRefusedOnTheNextLoad) {
    WritePiece(6, 0, 0, 640, 480);
    // Written just now, its stamp may yet stand for another content written in the same tick: it is read again.
    PlatFileStamp stamp;
    ASSERT_TRUE(PlatGetFileStamp(folder + "map/map0600.shp", &stamp));
    EXPECT_FALSE(stamp.settled);
    EXPECT_FALSE(PlatGetFileStamp(folder + "map/map0610.shp", &stamp));
    ASSERT_TRUE(LoadMapPicture(6));
    // Loaded again unchanged, it is drawn again over what the surface holds now.
    FillBox(&gMapView, 0, 0, 100, 100, 3);
    ASSERT_TRUE(LoadMapPicture(6));
    EXPECT_EQ(MapPixel(50, 50), PieceColour(0, 0));
    // The same size, other bytes: its frame table points past the file.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(PlatReadFile(folder + "map/map0600.shp", bytes, 1 << 24));
    std::fill(bytes.begin() + 2, bytes.begin() + std::min<size_t>(bytes.size(), 64), 0xEE);
    ASSERT_TRUE(WriteFileBytes(folder + "map/map0600.shp", bytes));
    FillBox(&gMapView, 0, 0, 100, 100, 3);
    EXPECT_FALSE(LoadMapPicture(6));
    EXPECT_EQ(MapPixel(50, 50), 3);
}

// Loaded again, the picture comes back wherever anything drew on it since, by every kind of drawing, and whole
// once the surface was made anew.
TEST_F(MapPictureTest, APictureLoadedAgainTakesBackEveryDrawingSinceAndAllOfASurfaceMadeAnew) {
    WritePiece(4, 0, 0, 640, 480);
    WritePiece(4, 1, 0, 640, 480);
    ASSERT_TRUE(LoadMapPicture(4));
    struct Mark {
        int x, y;
    };
    const Mark marks[] = {{5, 5}, {300, 100}, {620, 400}, {700, 200}, {1000, 450}};
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        SetViewPixel(&gMapView, 5, 5, 3);
        FillBox(&gMapView, 290, 90, 310, 110, 3);
        DrawViewLine(&gMapView, 600, 400, 640, 400, 3);
        CopyView(&gMapView, 0, 0, &gMapView, 700, 200, 3);
        ShapeFrameImage dot;
        dot.width = dot.height = 4;
        dot.pixels.assign(16, 3);
        std::vector<uint8_t> dotFile = EncodeShapeFile({dot});
        DrawShapeFrame(&gMapView, dotFile.data(), 0, 1000, 450);
        for (const Mark& m : marks) ASSERT_EQ(MapPixel(m.x, m.y), 3) << m.x << "," << m.y;
        ASSERT_TRUE(LoadMapPicture(4));
        for (const Mark& m : marks)
            EXPECT_EQ(MapPixel(m.x, m.y), PieceColour(m.x / 640, 0)) << m.x << "," << m.y;
    }
    // Pixels set behind the drawing's back, and then the surface said made anew.
    uint8_t* pixels = gMapView.bitmap->pixels;
    size_t pitch = static_cast<size_t>(gMapView.bitmap->lastColumn) + 1;
    pixels[10 * pitch + 10] = 3;
    pixels[470 * pitch + 1270] = 3;
    NoteBitmapReplaced(gMapView.bitmap);
    ASSERT_TRUE(LoadMapPicture(4));
    EXPECT_EQ(MapPixel(10, 10), PieceColour(0, 0));
    EXPECT_EQ(MapPixel(1270, 470), PieceColour(1, 0));
}

// Two maps' pictures loaded in turn, each kept while the other is shown: each comes back whole over the other and
// over what was drawn since, and as its files hold it now.
TEST_F(MapPictureTest, TwoPicturesLoadedInTurnComeBackWholeAndAsTheirFilesNowHoldThem) {
    auto writeSolid = [&](int map, int w, int h, uint8_t colour) {
        ShapeFrameImage f;
        f.width = w;
        f.height = h;
        f.pixels.assign(static_cast<size_t>(w) * h, colour);
        char name[16];
        ASSERT_TRUE(MakeMapPieceName(map, 0, 0, name, sizeof name));
        ASSERT_TRUE(WriteFileBytes(folder + "map/" + name, EncodeShapeFile({f})));
    };
    writeSolid(4, 640, 480, 60);
    writeSolid(5, 800, 600, 70);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(LoadMapPicture(4));
        EXPECT_EQ(MapPixel(10, 10), 60);
        FillBox(&gMapView, 0, 0, 100, 100, 3);
        ASSERT_TRUE(LoadMapPicture(5));
        EXPECT_EQ(MapPixel(10, 10), 70);
        EXPECT_EQ(MapPixel(50, 50), 70);
        EXPECT_EQ(MapPixel(700, 500), 70);
        ASSERT_TRUE(LoadMapPicture(4));
        EXPECT_EQ(MapPixel(10, 10), 60);
        EXPECT_EQ(MapPixel(600, 400), 60);
        EXPECT_EQ(MapPixel(700, 500), 70); // outside map 4's picture
    }
    // Map 4's piece changed while map 5 was shown.
    ASSERT_TRUE(LoadMapPicture(5));
    writeSolid(4, 640, 480, 61);
    ASSERT_TRUE(LoadMapPicture(4));
    EXPECT_EQ(MapPixel(10, 10), 61);
    ASSERT_TRUE(LoadMapPicture(5));
    EXPECT_EQ(MapPixel(10, 10), 70);
}

// A sprite drawn mirrored onto the picture and left there (its object given up without taking it off) goes with
// the picture's next load.
TEST_F(MapPictureTest, ASpriteDrawnMirroredGoesWithThePictureLoadedAgain) {
    WritePiece(4, 0, 0, 640, 480);
    WritePiece(4, 1, 0, 640, 480);
    ASSERT_TRUE(LoadMapPicture(4));
    UnitSlot* unit = Stand(0, kTank, 8, 4, 12);
    ASSERT_NE(unit, nullptr);
    gShowUnitPlates = 0; // the sprite alone
    DrawAllObjectsOnMap(0, 0);
    gShowUnitPlates = 1;
    const DisplayObject& o = gObjects[unit->displayObject];
    int x = o.centreX - 20, y = o.centreY;
    ASSERT_NE(MapPixel(x, y), PieceColour(x / 640, 0));
    FreeObject(unit->displayObject);
    unit->displayObject = -1;
    unit->state = kUnitStateFree;
    ASSERT_TRUE(LoadMapPicture(4));
    EXPECT_EQ(MapPixel(x, y), PieceColour(x / 640, 0));
}

// A piece whose file is as it was when its bytes passed the check is not read again; one replaced since is read
// and checked again, whether it is damaged now or shows another picture.
TEST_F(MapPictureTest, APieceReplacedSinceItWasCheckedIsReadAgainWhenItsStampHadSettled) {
    int64_t settleAge = PlatSetFileSettleAgeNs(0);
    WritePiece(6, 0, 0, 640, 480);
    ASSERT_TRUE(LoadMapPicture(6));
    std::string path = folder + "map/map0600.shp";
    std::vector<uint8_t> good;
    ASSERT_TRUE(PlatReadFile(path, good, 1 << 24));
    std::vector<uint8_t> damaged = good;
    std::fill(damaged.begin() + 2, damaged.begin() + std::min<size_t>(damaged.size(), 64), 0xEE);
    ASSERT_TRUE(PlatWriteFileAtomic(path, damaged.data(), damaged.size()));
    FillBox(&gMapView, 0, 0, 100, 100, 3);
    EXPECT_FALSE(LoadMapPicture(6));
    EXPECT_EQ(MapPixel(50, 50), 3);
    // Another picture of the same size in its place is drawn.
    ShapeFrameImage other;
    other.width = 640;
    other.height = 480;
    other.pixels.assign(640 * 480, 77);
    std::vector<uint8_t> otherBytes = EncodeShapeFile({other});
    ASSERT_TRUE(PlatWriteFileAtomic(path, otherBytes.data(), otherBytes.size()));
    ASSERT_TRUE(LoadMapPicture(6));
    EXPECT_EQ(MapPixel(50, 50), 77);
    ASSERT_TRUE(PlatWriteFileAtomic(path, good.data(), good.size()));
    ASSERT_TRUE(LoadMapPicture(6));
    EXPECT_EQ(MapPixel(50, 50), PieceColour(0, 0));
    PlatSetFileSettleAgeNs(settleAge);
}

// A picture loaded again from the same pieces leaves the surface as drawing them leaves it: their pixels within
// them, what was there outside them and where a piece has holes.
TEST_F(MapPictureTest, APictureLoadedAgainLeavesTheSurfaceAsDrawingItDoes) {
    WritePiece(5, 0, 0, 640, 480);
    WritePiece(5, 1, 0, 300, 480);
    // Row 1: a piece with a hole (transparent pixels) in its middle.
    ShapeFrameImage holed;
    holed.width = 640;
    holed.height = 200;
    holed.pixels.assign(640 * 200, PieceColour(0, 1));
    for (int y = 50; y < 100; ++y)
        for (int x = 100; x < 200; ++x) holed.pixels[y * 640 + x] = 255;
    char name[16];
    ASSERT_TRUE(MakeMapPieceName(5, 0, 1, name, sizeof name));
    ASSERT_TRUE(WriteFileBytes(folder + "map/" + name, EncodeShapeFile({holed})));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // Painted over inside the pieces, in the hole and beyond the picture.
        FillBox(&gMapView, 0, 0, 1000, 800, static_cast<uint8_t>(3 + round));
        ASSERT_TRUE(LoadMapPicture(5));
        struct Probe {
            int x, y;
            uint8_t colour;
        } probes[] = {{0, 0, PieceColour(0, 0)},       {639, 479, PieceColour(0, 0)},
                      {640, 0, PieceColour(1, 0)},     {939, 479, PieceColour(1, 0)},
                      {0, 480, PieceColour(0, 1)},     {639, 679, PieceColour(0, 1)},
                      {150, 555, static_cast<uint8_t>(3 + round)}, // the hole
                      {940, 10, static_cast<uint8_t>(3 + round)},  // right of the picture
                      {700, 600, static_cast<uint8_t>(3 + round)}, // below the short column
                      {10, 700, static_cast<uint8_t>(3 + round)}}; // below the picture
        for (const Probe& p : probes)
            EXPECT_EQ(MapPixel(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
    // Solid pieces only: loaded again, the same.
    WritePiece(5, 0, 1, 640, 200);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        FillBox(&gMapView, 0, 0, 1000, 800, static_cast<uint8_t>(6 + round));
        ASSERT_TRUE(LoadMapPicture(5));
        EXPECT_EQ(MapPixel(150, 555), PieceColour(0, 1));
        EXPECT_EQ(MapPixel(939, 0), PieceColour(1, 0));
        EXPECT_EQ(MapPixel(940, 10), 6 + round);
        EXPECT_EQ(MapPixel(700, 600), 6 + round);
        EXPECT_EQ(MapPixel(10, 700), 6 + round);
    }
}

TEST_F(MapPictureTest, AnOversizedPictureIsCappedAtFortyFiveByFortyHexes) {
    for (int row = 0; row < 4; ++row)
        WritePiece(8, 0, row, 900, 700);
    for (int column = 1; column < 3; ++column)
        WritePiece(8, column, 0, 900, 700);
    ASSERT_TRUE(LoadMapPicture(8));
    EXPECT_EQ(gMapPixelWidth, 2700);
    EXPECT_EQ(gMapPixelHeight, 2800);
    EXPECT_EQ(gGameMap.width, kMaxMapWidth);
    EXPECT_EQ(gGameMap.height, kMaxMapHeight);
}

TEST_F(MapPictureTest, OnePieceFillsAFullScreenViewFromTheCorner) {
    WritePiece(4, 0, 0, 640, 480);
    gViewX = 50;
    gViewY = 50;
    SetMapViewport(0, 0, 639, 479, false);
    ASSERT_TRUE(LoadMapPicture(4));
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
    CenterViewOnHex(10, 8);
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
}

class MapOverlayTest : public MapFixture {};

TEST_F(MapOverlayTest, FlagsAndMarkersFollowTheHexBits) {
    // The flag (20 x 13) stands on the hex's lower edge, the marker (26 x 10) ends 28 below the centre.
    struct Case {
        uint32_t bits;
        int flagFrame;   // -1 none
        int markerFrame; // -1 none
    } cases[] = {
        {0, -1, -1},
        {7u << kHexVictoryAxisShift | 1u << kHexSupplyBit, -1, -1}, // no nation: nothing, even a victory hex
        {10, 9, -1},
        {10 | 1u << kHexVictoryAlliedShift, 9, 11},
        {8 | 1u << (kHexSupplyBit + 1), 7, 10},
        {8 | 2u << kHexVictoryAxisShift | 1u << (kHexSupplyBit + 3), 7, 12},
    };
    int32_t cx = 0, cy = 0;
    HexCentre(5, 4, &cx, &cy);
    for (const Case& c : cases) {
        PaintPicture(1000, 800);
        GetScenarioHex(5, 4)->bits = c.bits;
        DrawHexOverlay(5, 4);
        EXPECT_EQ(MapPixel(cx - 10, cy + 12), c.flagFrame >= 0 ? Solid(c.flagFrame) : PicturePixel(cx - 10, cy + 12))
            << c.bits;
        EXPECT_EQ(MapPixel(cx + 9, cy + 18), c.flagFrame >= 0 ? Solid(c.flagFrame) : PicturePixel(cx + 9, cy + 18));
        EXPECT_EQ(MapPixel(cx - 13, cy + 28),
                  c.markerFrame >= 0 ? Solid(c.markerFrame) : PicturePixel(cx - 13, cy + 28))
            << c.bits;
        EXPECT_EQ(MapPixel(cx, cy + 29), PicturePixel(cx, cy + 29));
    }
}

TEST_F(MapOverlayTest, TheScenarioEditorShowsTheFlagOfWhatItPaints) {
    gGameMode = kModeScenarioEditorMap;
    gScenario.players[2].countries[0] = 23;
    gScenario.players[2].side = 1;
    ScenarioHex* hex = GetScenarioHex(5, 4);
    int32_t cx = 0, cy = 0;
    HexCentre(5, 4, &cx, &cy);
    struct Case {
        uint8_t paintMode;
        uint32_t bits;
        uint8_t flag; // 0 none
        bool marker;
    } cases[] = {
        {1, 8 | 1u << (kHexSupplyBit + 2) | 1u << (kHexSupplyBit + 1), 8, true}, // first player with the source
        {1, 8, 0, false},
        {2, 13 | 1u << kHexVictoryAlliedShift, 8, true}, // first player of that side
        {4, 8 | 1u << kHexDeployBit | 1u << (kHexDeployBit + 2) | 1u << kHexVictoryAxisShift, 23, false},
        {0, 13, 13, false},
    };
    for (const Case& c : cases) {
        PaintPicture(1000, 800);
        gEditorPaintMode = c.paintMode;
        hex->bits = c.bits;
        DrawHexOverlay(5, 4);
        EXPECT_EQ(MapPixel(cx - 10, cy + 13), c.flag ? Solid(c.flag - 1) : PicturePixel(cx - 10, cy + 13))
            << int(c.paintMode);
        EXPECT_EQ(MapPixel(cx, cy + 28) != PicturePixel(cx, cy + 28), c.marker) << int(c.paintMode);
    }
    gEditorPaintMode = 0;
}

class MapBridgeTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        gGameMap.number = 1;
        gMapRow = 1;
        gBridgeShapes = MakeShapes(3, 40, 30);
        std::memset(gBridgeDemolished, 0, sizeof gBridgeDemolished);
        SetMapViewport(40, 35, 599, 438, false);
    }
    void TearDown() override {
        std::free(gBridgeShapes.image);
        gBridgeShapes = ShapeTable{};
        MapFixture::TearDown();
    }
};

TEST_F(MapBridgeTest, ADemolishedBridgeExplodesAndStaysBroken) {
    const BridgeSite& site = gBridgeSites[1][0];
    ASSERT_GE(site.x, 0);
    UnitSlot* u = Stand(0, kInfantry, 2, 2);
    DrawAllObjectsOnMap(0, 1);
    std::vector<uint8_t> before = Picture();

    DemolishBridge(-1);
    DemolishBridge(kBridgeSitesPerMap);
    DemolishBridge(3); // our map 1 has three sites: the fourth does not exist
    EXPECT_EQ(Picture(), before);
    for (uint8_t d : gBridgeDemolished)
        EXPECT_EQ(d, 0);

    uint32_t start = PlatTimeMs();
    DemolishBridge(0);
    // Animation 10 + kind: 14 frames, 100 ms between them.
    EXPECT_EQ(PlatTimeMs() - start, 13u * 100u);
    EXPECT_EQ(gBridgeDemolished[0], 1);
    EXPECT_EQ(MapPixel(site.x + 20, site.y + 15), Solid(0));
    EXPECT_EQ(MapPixel(site.x - 1, site.y), PicturePixel(site.x - 1, site.y));
    for (int16_t m : gMovingObjects)
        EXPECT_EQ(m, -1);
    // The sprites are back where they were.
    EXPECT_EQ(MapPixel(gObjects[u->displayObject].centreX, gObjects[u->displayObject].centreY),
              before[gObjects[u->displayObject].centreY * 1000 + gObjects[u->displayObject].centreX]);

    // After a load the broken bridges are painted again.
    PaintPicture(1000, 800);
    DrawDemolishedBridges();
    EXPECT_EQ(MapPixel(site.x + 20, site.y + 15), Solid(0));
    const BridgeSite& other = gBridgeSites[1][1];
    EXPECT_EQ(MapPixel(other.x + 20, other.y + 15), PicturePixel(other.x + 20, other.y + 15));
}

class MapViewTest : public MapFixture {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        SetMapViewport(40, 35, 599, 438, false); // 560 x 404
    }
};

TEST_F(MapViewTest, CentringKeepsTheViewInsideThePicture) {
    // The top-left corner, near it (held at 0), the middle, past the far edges (held at the picture's size
    // less the view's, less one).
    const int maxX = 1000 - 560 - 1, maxY = 800 - 404 - 1;
    struct Case {
        int column, row;
    } cases[] = {{0, 0}, {5, 4}, {12, 8}, {21, 15}};
    for (const Case& c : cases) {
        gDirty = 0;
        CenterViewOnHex(c.column, c.row);
        int32_t cx = 0, cy = 0;
        HexCentre(c.column, c.row, &cx, &cy);
        EXPECT_EQ(gViewX, std::clamp(cx - 280, 0, maxX)) << c.column;
        EXPECT_EQ(gViewY, std::clamp(cy - 202, 0, maxY)) << c.column;
        EXPECT_EQ(gDirty, 1);
    }
    CenterViewOnHex(0, 0);
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
    CenterViewOnHex(21, 15);
    EXPECT_EQ(gViewX, maxX);
    EXPECT_EQ(gViewY, maxY);
    // The deployment panel opens on the first hex, rows first, where the unit may be placed.
    UnitSlot* waiting = Stand(0, kTank, 1, 1);
    waiting->state = kUnitStateReserve;
    gViewX = gViewY = 7;
    CenterViewOnMatchingHex(waiting); // nowhere: the view stays
    EXPECT_EQ(gViewX, 7);
    GetScenarioHex(9, 7)->bits |= 1u << kHexDeployBit;
    GetScenarioHex(12, 6)->bits |= 1u << kHexDeployBit;
    gGameMode = kModeDeploy;  // deployment at the start of the scenario: the zone's hexes may be taken
    gInitialDeployment = 1;
    CenterViewOnMatchingHex(waiting);
    int32_t mx = 0, my = 0;
    HexCentre(12, 6, &mx, &my);
    EXPECT_EQ(gViewX, std::clamp(mx - 280, 0, maxX));
    EXPECT_EQ(gViewY, std::clamp(my - 202, 0, maxY));

    // The viewport only lowers an origin past the new bound, never below 0.
    gViewX = 500;
    gViewY = 450;
    SetMapViewport(40, 35, 599, 438, false);
    EXPECT_EQ(gViewX, 1000 - 560 - 1);
    EXPECT_EQ(gViewY, 800 - 404 - 1);
    PaintPicture(300, 200);
    SetMapViewport(40, 35, 599, 438, false);
    EXPECT_EQ(gViewX, 0);
    EXPECT_EQ(gViewY, 0);
}

TEST_F(MapViewTest, ObjectsNearTheEdgeBringTheViewAlong) {
    UnitSlot* a = Stand(0, kInfantry, 4, 4);
    UnitSlot* b = Stand(1, kInfantry, 12, 10);
    int oa = a->displayObject, ob = b->displayObject;
    gViewX = 0;
    gViewY = 0;
    gDirty = 0;
    EXPECT_FALSE(KeepObjectInView(oa)); // well inside
    EXPECT_EQ(gDirty, 0);
    EXPECT_TRUE(KeepObjectInView(ob)); // its box is past the 80-pixel margin on the right
    EXPECT_EQ(gDirty, 1);
    const DisplayObject& o = gObjects[ob];
    EXPECT_EQ(gViewX, o.centreX - 30 + 30 - 280);
    EXPECT_EQ(gViewY, std::min(o.centreY - 25 + 30 - 202, 800 - 404 - 1));
    EXPECT_FALSE(KeepObjectInView(ob));
    for (int bad : {-1, kNumDisplayObjects, 1000})
        EXPECT_FALSE(KeepObjectInView(bad));

    // A pair: the view goes to the middle of their centres unless both spans reach into the shrunk view.
    int oc = Stand(0, kInfantry, 8, 6)->displayObject, od = Stand(1, kInfantry, 10, 6)->displayObject;
    gViewX = 439;
    gViewY = 395;
    EXPECT_TRUE(GetObjectsMidpoint(oc, od));
    EXPECT_EQ(gViewX, (345 + 435) / 2 - 280);
    EXPECT_EQ(gViewY, 305 - 202);
    EXPECT_FALSE(GetObjectsMidpoint(oc, od));
    EXPECT_FALSE(GetObjectsMidpoint(oa, -1));
    EXPECT_FALSE(GetObjectsMidpoint(kNumDisplayObjects, ob));
}

TEST_F(MapViewTest, EachFlipBufferGetsTheViewOncePerChange) {
    // Paint a probe colour over the view of both pages; a copy replaces it with the map's pixel.
    auto poison = [] {
        ASSERT_TRUE(LockMainBuffer());
        FillBox(&gMainView, 40, 35, 599, 438, 7);
        UnlockMainBuffer();
    };
    // Probed in the middle of the view, away from the pointer.
    auto copied = [] { return PixelAt(gBackBuffer, 320, 240) != 7; };
    for (int i = 0; i < 2; ++i) {
        poison();
        FlipSurface();
    }
    poison();
    gDirty = 0;
    gViewX = 16;
    gViewY = 8;
    std::vector<bool> copies;
    for (int pass = 0; pass < 3; ++pass) {
        poison();
        CopyMapViewToScreen();
        copies.push_back(copied());
        FlipSurface();
    }
    EXPECT_EQ(copies, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(PixelAt(gPrimarySurface, 320, 240), 7);
    EXPECT_EQ(PixelAt(gBackBuffer, 320, 240), PicturePixel(16 + 280, 8 + 205));
    // A changed surface under the same origin is copied when gDirty says so.
    gDirty = 1;
    poison();
    EXPECT_TRUE(CopyMapViewToScreen());
    EXPECT_EQ(PixelAt(gBackBuffer, 321, 241), PicturePixel(17 + 280, 9 + 205));
    gDirty = 0;
    gDrawnOrigin[gBackBufferIndex] = -1; // or the buffer's drawn origin is forgotten
    EXPECT_TRUE(CopyMapViewToScreen());
    EXPECT_FALSE(CopyMapViewToScreen());
}

TEST_F(MapViewTest, AnUnchangedViewIsCopiedAgainOnlyOverAPageThatLostIt) {
    auto poison = [] {
        ASSERT_TRUE(LockMainBuffer());
        FillBox(&gMainView, 40, 35, 599, 438, 7);
        UnlockMainBuffer();
    };
    // The page's pixel against the map's under it (reading the page locks it, as drawing on it does).
    auto shows = [](int x, int y) {
        int32_t mx = gViewX + x - gViewRect[0], my = gViewY + y - gViewRect[1];
        return PixelAt(gBackBuffer, x, y) == GetViewPixel(&gMapView, mx, my);
    };
    // A redraw that finds nothing to do and the view copied; asked again with nothing changed, the page holds the
    // copy already.
    auto settle = [] {
        DrawAllObjectsOnMap(0, 0);
        DrawAllObjectsOnMap(0, 0);
        gDirty = 1;
        CopyMapViewToScreen();
        gDirty = 1;
        return !CopyMapViewToScreen();
    };
    gViewX = 16;
    gViewY = 8;
    poison();
    EXPECT_TRUE(settle());
    EXPECT_TRUE(shows(320, 240));

    // The page drawn over, the map surface drawn on, the view moved, the other page after a flip, the viewport
    // changed: each is copied again.
    struct Case {
        const char* what;
        std::function<void()> change;
        int x, y; // probed where the page's pixel and the map's differ after the change
    } cases[] = {
        {"page drawn over", poison, 320, 240},
        {"surface drawn on",
         [] {
             SetViewPixel(&gMapView, 16 + 280, 8 + 205, 9);
             NoteMapSurfaceDrawn(296, 213, 297, 214);
             DrawAllObjectsOnMap(0, 0);
         },
         320, 240},
        {"view moved", [] { gViewX = 17; }, 320, 240},
        {"flipped", [] { FlipSurface(); }, 320, 240},
        {"viewport", [] { SetMapViewport(41, 35, 599, 438, false); }, 321, 240},
        {"unit placed",
         [] {
             ASSERT_NE(Stand(0, kInfantry, 8, 6), nullptr);
             DrawAllObjectsOnMap(0, 0);
         },
         345 - 16 + 40, 305 - 8 + 35},
    };
    for (const Case& c : cases) {
        gViewX = 16;
        gViewY = 8;
        SetMapViewport(40, 35, 599, 438, false);
        ASSERT_TRUE(settle()) << c.what;
        c.change();
        gDirty = 1;
        EXPECT_TRUE(CopyMapViewToScreen()) << c.what;
        EXPECT_TRUE(shows(c.x, c.y)) << c.what;
    }
}

// A shading rule that shows the view while it works copies it before the sprites go back on the surface: that copy
// is not the view the redraw leaves, though neither the surface's stamp nor its drawings change after it when no
// background is saved.
TEST_F(MapViewTest, AViewCopiedWhileARedrawPaintsIsCopiedAgainAfterIt) {
    gFogOfWar = 0;
    UnitSlot* u = Stand(0, kInfantry, 8, 6);
    ASSERT_NE(u, nullptr);
    DisplayObject& o = gObjects[u->displayObject];
    // An object with no background buffer, as one made without the pool has: painting it saves nothing.
    PoolFree(o.pixels);
    o.pixels = nullptr;
    gViewX = gViewY = 0;
    auto shows = [](int mx, int my) {
        return PixelAt(gBackBuffer, mx + gViewRect[0] - gViewX, my + gViewRect[1] - gViewY) ==
               GetViewPixel(&gMapView, mx, my);
    };
    SetMapShadeCallback(+[] {
        gDirty = 1;
        CopyMapViewToScreen();
    });
    DrawAllObjectsOnMap(0, 1);
    gDirty = 1;
    CopyMapViewToScreen();
    // Said drawn anywhere: the next redraw takes the sprites off, runs the rule and paints them again.
    NoteMapSurfaceDrawn();
    DrawAllObjectsOnMap(0, 1);
    SetMapShadeCallback(nullptr);
    ASSERT_NE(GetViewPixel(&gMapView, o.centreX, o.centreY), PicturePixel(o.centreX, o.centreY));
    gDirty = 1;
    EXPECT_TRUE(CopyMapViewToScreen());
    EXPECT_TRUE(shows(o.centreX, o.centreY));
}

TEST_F(MapViewTest, MapViewportIsCheckedAndClampsTheScroll) {
    gMapPixelWidth = 400;
    gMapPixelHeight = 300;
    gViewX = 350;
    gViewY = 10;
    const int16_t right = gViewRect[2];
    SetMapViewport(600, 10, 700, 400, false);  // off the screen: nothing changes
    EXPECT_EQ(gViewRect[2], right);
    EXPECT_EQ(gViewX, 350);
    SetMapViewport(339, 239, 40, 35, false);  // corners in any order
    EXPECT_EQ(gViewRect[0], 40);
    EXPECT_EQ(gViewRect[1], 35);
    EXPECT_EQ(gViewRect[2], 339);
    EXPECT_EQ(gViewRect[3], 239);
    EXPECT_EQ(gMapViewView.left, 40);
    EXPECT_EQ(gMapViewView.bottom, 239);
    EXPECT_EQ(gViewX, 400 - 300 - 1);
    EXPECT_EQ(gViewY, 10);
}

} // namespace
