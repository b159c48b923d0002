// The map editor through the real main loop: terrain painted by presses and drags, roads drawn and erased
// from hex to hex, the picture and terrain dialogs, and maps saved through the file chooser and loaded again.
#include "EditorGameFixture.h"

#include "engine/FileDialog.h"
#include "engine/Text.h"

#include <cstring>

namespace {

class MapEditorTest : public EditorGameFixture {
  protected:
    void SetUp() override {
        EditorGameFixture::SetUp();
        OpenFromMenu(kEditRowMapEditor, kModeMapEditor);
    }
    static const Hotspot& Row(int row) { return GetMapEditorRows()[row]; }
    static uint8_t Roads(int x, int y) { return GetMapHex(x, y)->roads; }
    static uint8_t Bit(int x1, int y1, int x2, int y2) {
        return static_cast<uint8_t>(1u << GetHexDirection(x1, y1, x2, y2));
    }
    // Pixels of the road colour on the map surface.
    static int RoadPixels() {
        int n = 0;
        for (int y = 0; y < gMapPixelHeight; ++y)
            for (int x = 0; x < gMapPixelWidth; ++x)
                n += GetViewPixel(&gMapView, x, y) == kRoadColour;
        return n;
    }
    void ClearRoads() {
        for (auto& row : gGameMap.hexes)
            for (MapHex& h : row)
                h.roads = 0;
        gLastRoadHex[0] = gLastRoadHex[1] = -1;
    }
};

TEST_F(MapEditorTest, EntryShowsTheGridAndTheCurrentTerrainInPictureColours) {
    EXPECT_EQ(gHexGrid, 1);
    EXPECT_EQ(gHotspotList, GetMapEditorRows());
    for (int row = 9; row <= 13; ++row)
        EXPECT_FALSE(Enabled(Row(row))) << row;
    // The hexes of the current terrain keep the picture's colours; all others are recoloured.
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x)
            ASSERT_EQ(gHexShade[y][x], GetMapHex(x, y)->terrain == gCurrentTerrain ? kShadePicture : kShadeRecoloured)
                << x << "," << y;
}

TEST_F(MapEditorTest, ShadingDarkensEveryPixelOfTheDemoPicture) {
    // No pixel of a shaded hex of the picture turns lighter than the picture shows it (a shadow gone white would
    // stand out like a piece of a hex outline). The picture alone: the scenario's flags and the units are taken
    // off it.
    const uint8_t* palette = PlatGetPalette();
    ASSERT_NE(palette, nullptr);
    const auto light = [palette](uint8_t c) {
        return 0.299 * palette[4 * c] + 0.587 * palette[4 * c + 1] + 0.114 * palette[4 * c + 2];
    };
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row)
            h.bits = 0;
    RestoreAllObjectBackgrounds();
    ASSERT_TRUE(LoadMapPicture(gCurrentMap));
    std::vector<uint8_t> picture;
    for (int y = 0; y < gMapPixelHeight; ++y)
        for (int x = 0; x < gMapPixelWidth; ++x)
            picture.push_back(static_cast<uint8_t>(GetViewPixel(&gMapView, x, y)));
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x)
            SetHexShade(x, y, kShadeRecoloured);
    int lighter = 0;
    for (int y = 0; y < gMapPixelHeight; ++y)
        for (int x = 0; x < gMapPixelWidth; ++x) {
            uint8_t was = picture[static_cast<size_t>(y * gMapPixelWidth + x)];
            lighter += light(static_cast<uint8_t>(GetViewPixel(&gMapView, x, y))) > light(was) + 0.5;
        }
    EXPECT_EQ(lighter, 0);
}

TEST_F(MapEditorTest, APressPaintsAndADragPaintsOnTheWay) {
    gCurrentTerrain = kTerrainSwamp;
    ShadeCurrentTerrain();
    ASSERT_NE(GetMapHex(2, 2)->terrain, kTerrainSwamp);
    Run("press " + At(2, 2) + "\nwait 30\nmove " + At(3, 2) + "\nwait 30\nmove " + At(4, 2) + "\nwait 30\nrelease " +
            At(4, 2) + "\nwait 30\nmove " + At(6, 2) + "\nwait 30",
        400);
    for (int x : {2, 3, 4}) {
        EXPECT_EQ(GetMapHex(x, 2)->terrain, kTerrainSwamp) << x;
        // A painted hex shows at once as one of the current terrain.
        EXPECT_EQ(gHexShade[2][x], kShadePicture) << x;
    }
    EXPECT_NE(GetMapHex(6, 2)->terrain, kTerrainSwamp); // the button was up by then
    EXPECT_EQ(gLeftButtonDown, 0);
}

TEST_F(MapEditorTest, RoadSteps) {
    gMapEditMode = 1;
    struct Case {
        const char* what;
        int fromX, fromY, toX, toY;
        bool joined;
    };
    const Case cases[] = {
        {"a neighbour to the north-east", 4, 4, 5, 3, true},
        {"a neighbour to the south", 4, 4, 4, 5, true},
        {"the same hex", 4, 4, 4, 4, false},
        {"two hexes away", 4, 4, 6, 4, false},
        {"a hex beside the row, not a side", 4, 4, 6, 5, false},
    };
    for (const Case& c : cases) {
        ClearRoads();
        gLastRoadHex[0] = static_cast<int16_t>(c.fromX);
        gLastRoadHex[1] = static_cast<int16_t>(c.fromY);
        PaintMapHex(c.toX, c.toY);
        EXPECT_EQ(gLastRoadHex[0], c.toX) << c.what;
        EXPECT_EQ(gLastRoadHex[1], c.toY) << c.what;
        if (c.joined) {
            EXPECT_EQ(Roads(c.fromX, c.fromY), Bit(c.fromX, c.fromY, c.toX, c.toY)) << c.what;
            EXPECT_EQ(Roads(c.toX, c.toY), Bit(c.toX, c.toY, c.fromX, c.fromY)) << c.what;
        } else {
            EXPECT_EQ(Roads(c.fromX, c.fromY), 0) << c.what;
            EXPECT_EQ(Roads(c.toX, c.toY), 0) << c.what;
        }
    }
}

TEST_F(MapEditorTest, RoadsAreDrawnAcrossADragJoinTheLastStrokeAndShiftErasesThem) {
    ClearRoads();
    Run(ClickOn(Row(kMapEdRowRoadMode)), 300); // the picture again, without road lines
    ASSERT_EQ(gMapEditMode, 1);
    const int before = RoadPixels();
    // A drag over P, Q, R in a line: four bits and two segments.
    Run("press " + At(3, 3) + "\nwait 30\nmove " + At(3, 4) + "\nwait 30\nmove " + At(3, 5) + "\nwait 30\nrelease " +
            At(3, 5) + "\nwait 30",
        300);
    EXPECT_EQ(Roads(3, 3), Bit(3, 3, 3, 4));
    EXPECT_EQ(Roads(3, 4), Bit(3, 4, 3, 3) | Bit(3, 4, 3, 5));
    EXPECT_EQ(Roads(3, 5), Bit(3, 5, 3, 4));
    const int twoSegments = RoadPixels() - before;
    EXPECT_GT(twoSegments, 60);
    // A new stroke starting on a neighbour of the last hex joins it; one two hexes away does not.
    Run("click " + At(4, 5) + "\nwait 50", 200);
    EXPECT_TRUE(Roads(3, 5) & Bit(3, 5, 4, 5));
    Run("click " + At(6, 5) + "\nwait 50", 200);
    EXPECT_EQ(Roads(6, 5), 0);
    EXPECT_FALSE(Roads(4, 5) & Bit(4, 5, 6, 5));
    // Shift held: a drag from Q to P clears both bits between them and redraws the remaining roads.
    MapEditorWndProc(WM_KEYDOWN, VK_SHIFT, 0);
    Run("press " + At(3, 4) + "\nwait 30\nmove " + At(3, 3) + "\nwait 30\nrelease " + At(3, 3) + "\nwait 30", 300);
    MapEditorWndProc(WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(Roads(3, 3), 0);
    EXPECT_EQ(Roads(3, 4), Bit(3, 4, 3, 5));
    const int remaining = RoadPixels() - before;
    EXPECT_GT(remaining, 0);
    EXPECT_LT(remaining, twoSegments + twoSegments / 2);
    // Back in terrain mode the lines go from the picture; the bits stay in the map.
    Run(ClickOn(Row(kMapEdRowRoadMode)), 300);
    EXPECT_EQ(gMapEditMode, 0);
    EXPECT_EQ(RoadPixels(), before);
    EXPECT_EQ(Roads(3, 4), Bit(3, 4, 3, 5));
    // Clearing all roads empties every hex within the map.
    Run(ClickOn(Row(kMapEdRowClearRoads)), 300);
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x)
            ASSERT_EQ(Roads(x, y), 0);
}

TEST_F(MapEditorTest, TheTerrainAndPictureDialogs) {
    // A terrain button chooses at once; the dialog stays until OK or Cancel.
    Run(ClickOn(Row(kMapEdRowTerrain)) + "dialog 117\ncontrol 5015\ncontrol 5005\ncontrol 2\ndialog 0", 500);
    EXPECT_EQ(gCurrentTerrain, kTerrainHill);
    // Fill puts it on every hex of the map.
    Run(ClickOn(Row(kMapEdRowFill)), 300);
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x)
            ASSERT_EQ(GetMapHex(x, y)->terrain, kTerrainHill);
    // Cancel in the picture dialog applies the chosen entry as OK does: picture 3, a map of its own size.
    Run(ClickOn(Row(kMapEdRowPicture)) + "dialog 119\ncontrol 1064\ncontrol 1064 3\ncontrol 2\ndialog 0", 500);
    EXPECT_EQ(gMapPictureChoice, 3);
    EXPECT_EQ(gCurrentMap, 3);
    EXPECT_EQ(gNumMapPictures, kNumMapPictures);
    EXPECT_EQ(gGameMap.width, 14);
    EXPECT_EQ(gGameMap.height, 9);
    // Untouched, the list gives picture 0, which the demo data has not: the picture stays.
    Run(ClickOn(Row(kMapEdRowPicture)) + "dialog 119\ncontrol 1\ndialog 0", 500);
    EXPECT_EQ(gMapPictureChoice, 0);
    EXPECT_EQ(gCurrentMap, 3);
}

// What the editor draws over the picture stays in the editor, and a picture chosen anew carries no flags of the
// scenario's own map.
TEST_F(MapEditorTest, TheEditorsDrawingsStayInItAndANewPictureHasNoFlags) {
    // The editor menu's own pixels of that colour (the units' plates).
    Run(ClickOn(Row(kMapEdRowDone)), 300);
    ASSERT_EQ(gGameMode, kModeEditorMenu);
    const int picture = RoadPixels();
    Run(ClickOn(GetEditorMenuRows()[kEditRowMapEditor]) + ClickOn(Row(kMapEdRowRoadMode)), 300);
    ASSERT_EQ(gMapEditMode, 1);
    ASSERT_GT(RoadPixels(), picture + 100);
    Run(ClickOn(Row(kMapEdRowDone)), 300);
    ASSERT_EQ(gGameMode, kModeEditorMenu);
    EXPECT_EQ(RoadPixels(), picture);
    // Back in the editor, still in road mode, the roads show again.
    Run(ClickOn(GetEditorMenuRows()[kEditRowMapEditor]), 300);
    ASSERT_EQ(gGameMode, kModeMapEditor);
    EXPECT_GT(RoadPixels(), picture + 100);
    Run(ClickOn(Row(kMapEdRowRoadMode)), 300);
    ASSERT_EQ(gMapEditMode, 0);

    const auto surface = [] {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < gMapPixelHeight; ++y)
            for (int x = 0; x < gMapPixelWidth; ++x)
                pixels.push_back(GetViewPixel(&gMapView, x, y));
        return pixels;
    };
    const std::string toPicture3 = ClickOn(Row(kMapEdRowPicture)) + "dialog 119\ncontrol 1064\ncontrol 1064 3\ncontrol 1\ndialog 0";
    // Picture 3 chosen with the scenario's hexes bare of flags, then with its flags.
    std::vector<ScenarioHex> hexes(&gScenario.hexes[0][0], &gScenario.hexes[0][0] + kMaxMapHeight * kMaxMapWidth);
    int flagged = 0;
    for (auto& row : gScenario.hexes)
        for (ScenarioHex& h : row) {
            flagged += (h.bits & kHexNationMask) != 0;
            h.bits = 0;
        }
    Run(toPicture3, 500);
    ASSERT_EQ(gCurrentMap, 3);
    const std::vector<uint8_t> bare = surface();
    std::copy(hexes.begin(), hexes.end(), &gScenario.hexes[0][0]);
    Run(toPicture3, 500);
    ASSERT_GT(flagged, 0);
    EXPECT_TRUE(surface() == bare);
}

TEST_F(MapEditorTest, AMapPaintedByScriptSavesAndLoadsByteForByte) {
    const std::string folder = data + "scenario/";
    // A new map on picture 3: cleared, a river down the middle, roads over it, a town.
    Run(ClickOn(Row(kMapEdRowPicture)) + "dialog 119\ncontrol 1064\ncontrol 1064 3\ncontrol 1\ndialog 0", 500);
    Run(ClickOn(Row(kMapEdRowTerrain)) + "dialog 117\ncontrol 5000\ncontrol 1\ndialog 0", 500);
    Run(ClickOn(Row(kMapEdRowFill)) + ClickOn(Row(kMapEdRowClearRoads)), 500);
    Run(ClickOn(Row(kMapEdRowTerrain)) + "dialog 117\ncontrol 5015\ncontrol 1\ndialog 0", 500);
    for (int y = 0; y < 9; ++y)
        Run("click " + At(7, y) + "\nwait 20", 100);
    Run(ClickOn(Row(kMapEdRowRoadMode)), 300);
    Run("press " + At(5, 4) + "\nwait 20\nmove " + At(6, 4) + "\nwait 20\nmove " + At(7, 4) + "\nwait 20\nmove " +
            At(8, 4) + "\nwait 20\nrelease " + At(8, 4) + "\nwait 20",
        400);
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(GetMapHex(7, y)->terrain, kTerrainRiver) << y;
    EXPECT_NE(Roads(7, 4), 0); // the bridge
    // Unsaved, the keyboard's end asks first; No keeps the editor.
    size_t boxes = Boxes();
    PlatQueueMessageBoxAnswer(IDNO);
    MapEditorWndProc(WM_KEYDOWN, VK_F12, 0);
    EXPECT_EQ(Boxes(), boxes + 1);
    EXPECT_EQ(gGameMode, kModeMapEditor);
    // Saved through the chooser into the scenario folder: the file is the map's image.
    Run(ClickOn(Row(kMapEdRowSave)) + "dialog 901\ntype valley.map\nkey enter\ndialog 0", 1000);
    std::vector<uint8_t> saved = ReadFileBytes(folder + "valley.map");
    ASSERT_EQ(saved.size(), kGameMapSize);
    EXPECT_EQ(saved, MapFileImage());
    EXPECT_EQ(static_cast<int16_t>(saved[0] | saved[1] << 8), 3);
    EXPECT_FALSE(IsMapChanged());
    // Loaded again through the open chooser, the map writes the same bytes.
    Run(ClickOn(Row(kMapEdRowFill)), 300); // spoil it first
    ASSERT_NE(MapFileImage(), saved);
    Run(ClickOn(Row(kMapEdRowLoad)) +
            "dialog 900\ncontrol 10\ncontrol 10 1\ncontrol 12\ntype valley.map\nkey enter\ndialog 0",
        1000);
    EXPECT_EQ(MapFileImage(), saved);
    // The game's own loader takes it from the scenario folder.
    ASSERT_TRUE(CanLoadMap("valley.map"));
    ASSERT_TRUE(LoadMap("valley.map", true));
    EXPECT_EQ(MapFileImage(), saved);
    // Unchanged, F12 ends the program at once.
    EXPECT_THROW(MapEditorWndProc(WM_KEYDOWN, VK_F12, 0), ProcessExit);
}

TEST_F(MapEditorTest, AMapTheGameWouldRefuseIsNotSaved) {
    const std::string folder = data + "scenario/";
    struct Case {
        const char* what;
        void (*spoil)();
        const char* message;
    };
    const Case cases[] = {
        {"no hexes", [] { gGameMap.width = 0; }, "The map has no hexes"},
        {"no rows", [] { gGameMap.height = 0; }, "The map has no hexes"},
        {"a terrain past the last", [] { gGameMap.hexes[3][2].terrain = kNumTerrains; }, "no terrain the game knows"},
        {"a road to the east", [] { gGameMap.hexes[1][1].roads = 1u << kDirEast; }, "a road to no neighbour"},
        {"no picture", [] { gCurrentMap = 7; }, "picture is missing"},
    };
    for (const Case& c : cases) {
        const GameMap good = gGameMap;
        const int16_t picture = gCurrentMap;
        c.spoil();
        size_t boxes = Boxes();
        Run("answer ok\n" + ClickOn(Row(kMapEdRowSave)), 500);
        EXPECT_EQ(Boxes(), boxes + 1) << c.what;
        EXPECT_NE(LastBox().find(c.message), std::string::npos) << c.what << ": " << LastBox();
        EXPECT_TRUE(PlatListFolder(folder, "*.map").size() == 2) << c.what; // the demo's two maps alone
        gGameMap = good;
        gCurrentMap = picture;
    }
}

TEST_F(MapEditorTest, AMapMovedToASmallerPictureSavesOnlyWhatLiesOnIt) {
    const std::string folder = data + "scenario/";
    // The 20 x 15 demo map moved onto the 14 x 9 picture: its terrain and roads beyond stay in memory.
    const GameMap before = gGameMap;
    ASSERT_EQ(before.width, 20);
    bool crossing = false; // a road of the last column within the picture leads east, past its edge
    for (int y = 0; y < 9; ++y)
        crossing = crossing || (before.hexes[y][13].roads & ((1u << kDirNorthEast) | (1u << kDirSouthEast)));
    ASSERT_TRUE(crossing);
    Run(ClickOn(Row(kMapEdRowPicture)) + "dialog 119\ncontrol 1064\ncontrol 1064 3\ncontrol 1\ndialog 0", 500);
    ASSERT_EQ(gGameMap.width, 14);
    ASSERT_EQ(gGameMap.height, 9);
    Run(ClickOn(Row(kMapEdRowSave)) + "dialog 901\ntype moved.map\nkey enter\ndialog 0", 1000);
    std::vector<uint8_t> saved = ReadFileBytes(folder + "moved.map");
    ASSERT_EQ(saved.size(), kGameMapSize);
    static GameMap file;
    ReadGameMap(saved.data(), file);
    EXPECT_EQ(file.number, 3);
    EXPECT_EQ(file.width, 14);
    EXPECT_EQ(file.height, 9);
    int kept = 0;
    for (int y = 0; y < kMaxMapHeight; ++y)
        for (int x = 0; x < kMaxMapWidth; ++x) {
            const MapHex& h = file.hexes[y][x];
            if (x >= 14 || y >= 9) {
                ASSERT_TRUE(h.terrain == 0 && h.roads == 0) << x << "," << y;
                continue;
            }
            EXPECT_EQ(h.terrain, before.hexes[y][x].terrain) << x << "," << y;
            for (uint8_t d = 0; d < 8; ++d) {
                if (!(h.roads & (1u << d))) continue;
                int16_t nx = static_cast<int16_t>(x), ny = static_cast<int16_t>(y);
                EXPECT_TRUE(StepToNeighbourHex(d, nx, ny)) << x << "," << y << " toward " << int(d);
                ++kept;
            }
        }
    EXPECT_GT(kept, 0); // the roads within the picture stay
    EXPECT_EQ(saved, MapFileImage());
    EXPECT_FALSE(IsMapChanged());
}

TEST_F(MapEditorTest, AMapNameTheScenarioCannotHoldIsRefusedAtSave) {
    const std::string folder = data + "scenario/";
    struct Case {
        const char* name;
        bool saved;
    };
    const Case cases[] = {{"a-name-of-many-letters-for-a-map.map", false}, {"sixteen-letters.map", true}};
    for (const Case& c : cases) {
        size_t boxes = Boxes();
        Run("answer ok\n" + ClickOn(Row(kMapEdRowSave)) + "dialog 901\ntype " + c.name + "\nkey enter\ndialog 0",
            1000);
        EXPECT_EQ(PlatFileExists(folder + c.name), c.saved) << c.name;
        EXPECT_EQ(Boxes(), boxes + (c.saved ? 0 : 1)) << c.name;
        if (!c.saved) {
            EXPECT_NE(LastBox().find("too long for the scenario: at most 19"), std::string::npos);
        }
    }
}

TEST_F(MapEditorTest, TheLabelsNameEachHexsTerrain) {
    // Labels on: each hex's terrain name over the picture, the current terrain's in its own colour.
    Run(ClickOn(Row(kMapEdRowLabels)), 300);
    EXPECT_EQ(gHexLabels, 1);
    EXPECT_TRUE(Row(kMapEdRowLabels).flags & kHotSelected);
    auto count = [](uint8_t colour) {
        int n = 0;
        for (int y = 0; y < gMapPixelHeight; ++y)
            for (int x = 0; x < gMapPixelWidth; ++x)
                n += GetViewPixel(&gMapView, x, y) == colour;
        return n;
    };
    const int current = count(kCurrentLabelColour);
    EXPECT_GT(current, 0);
    // Each letter stands on a dark rim, so that it reads over any picture: no pixel of a label (in the hexes
    // of the picture's left half, where the picture has none of those colours) borders the picture itself.
    int bare = 0;
    for (int y = 1; y < gMapPixelHeight - 1; ++y)
        for (int x = 1; x < gMapPixelWidth / 2; ++x) {
            uint8_t c = GetViewPixel(&gMapView, x, y);
            if (c != kCurrentLabelColour && c != kLabelColour) continue;
            for (auto [dx, dy] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
                uint8_t n = GetViewPixel(&gMapView, x + dx, y + dy);
                bare += n != kLabelRimColour && n != kCurrentLabelColour && n != kLabelColour;
            }
        }
    EXPECT_EQ(bare, 0);
    // Painting another terrain with labels on writes its name at once.
    gCurrentTerrain = kTerrainMountain;
    Run(ClickHex(2, 2), 200);
    EXPECT_EQ(GetMapHex(2, 2)->terrain, kTerrainMountain);
    EXPECT_EQ(gHexShade[2][2], kShadePicture);
    // Off: the picture again with the terrain shading.
    Run(ClickOn(Row(kMapEdRowLabels)), 300);
    EXPECT_EQ(gHexLabels, 0);
    EXPECT_EQ(gHexShade[2][2], kShadePicture);
    // Done: back to the menu.
    Run(ClickOn(Row(kMapEdRowDone)), 300);
    EXPECT_EQ(gGameMode, kModeEditorMenu);
}

} // namespace
