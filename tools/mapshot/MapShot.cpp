// mapshot DATA_DIR SCENARIO OUT.png [options]: loads a scenario of a data set through the game's loaders, puts
// its units on the map, draws the map picture and the objects as one side sees them through the game's map
// drawing, copies the view to the screen, flips, and writes the visible page as a PNG picture.
//
// Until the rules that place units, spot and compute movement ranges are in, this tool stands the units on
// their hexes, marks what the viewing side sees around its units and towns, and gives the selected unit a
// simple range by hex distance, so that the picture shows what the map looks like in play.
//
// Options:
//   --player P       the active player and its side's view (default 0)
//   --select SLOT    the active player's unit that is selected (its range shaded and outlined); -1 none
//   --fog 0|1        fog of war (default 1)
//   --grid           the hex grid
//   --strategic      the strategic map
//   --full           the view covers the whole screen (default: the map screen's map area)
//   --hex X,Y        centre the view on a hex (default: the selected unit, else the top-left corner)
//   --air            the air layer on top
//   --zoom X,Y       the picture is the 320 x 240 part of the screen at (X, Y), doubled
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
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
#include "screens/MapScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Fail(const char* what) {
    std::fprintf(stderr, "mapshot: %s\n", what);
    return false;
}

bool StartEngine(const std::string& data) {
    if (!PlatInitBackend(PlatBackend::Null)) return Fail("no headless display");
    ConnectScreens();
    PlatSetVirtualClock(true);
    PlatSetProgramFolder(data);
    if (!SetupDataFolders()) return Fail("the data folder's path is too long");
    char path[kPathSize];
    MakeProgramPath("tarvek2.dat", path);
    if (!OpenPack(path, 10)) return Fail("no resource pack");
    if (CreateDisplaySurfaces() != DD_OK) return Fail("no display surfaces");
    ClearDisplayObjects();
    ClearOccupancyMap();
    for (auto& m : gMovingObjects)
        m = -1;
    MakeProgramPath("equip97.eqp", path);
    if (!LoadEquipmentFile(path)) return Fail("no equipment file");
    if (!InitVFX() || !InitPalette() || !LoadFont() || !LoadInterfaceShapes())
        return Fail("no palette, font or shapes");
    if (!InitMemoryPool(kMemoryPoolSize)) return Fail("no memory pool");
    InitGlobalText();
    ClearPlayerTable();
    ClearUnitTable();
    gAppActive = 1;
    gGameMode = kModeMap;
    return true;
}

// The viewing side sees around its units (their spotting range) and its towns (one hex).
void SpotForSide(int32_t side) {
    auto mark = [side](int32_t x0, int32_t y0, int32_t range) {
        for (int32_t y = 0; y < gGameMap.height; ++y)
            for (int32_t x = 0; x < gGameMap.width; ++x)
                if (GetHexDistance(x0, y0, x, y) <= range) SetHexMarkBit(x, y, side);
    };
    for (int32_t y = 0; y < gGameMap.height; ++y)
        for (int32_t x = 0; x < gGameMap.width; ++x) {
            int32_t owner = HexOwner(GetScenarioHex(x, y)->bits);
            uint16_t t = GetHexTerrain(x, y);
            bool town = t == kTerrainCity || t == kTerrainAirfield || t == kTerrainPort;
            if (owner > 0 && gPlayerState[owner - 1].side == side && town) mark(x, y, 1);
        }
    for (auto& row : gUnits)
        for (UnitSlot& u : row)
            if (u.state == kUnitStateOnMap && u.side == side && u.equip)
                mark(u.x, u.y, std::max<int>(1, u.equip->spotRange));
    for (auto& row : gUnits)
        for (UnitSlot& u : row) {
            if (u.state != kUnitStateOnMap) continue;
            bool seen = u.side == side || (GetScenarioHex(u.x, u.y)->bits >> (kHexSpottedBit + side) & 1u);
            if (seen)
                u.flags |= kUnitSpotted;
            else
                u.flags &= ~kUnitSpotted;
        }
}

// A range by steps over passable hexes, each costing one point (two in rough country).
void SimpleRange(const UnitSlot& u) {
    for (auto& row : gMoveGrid)
        for (MoveCell& c : row)
            for (MoveLayer& l : c.layer)
                l.value = 0xFFFF;
    auto cost = [&u](int32_t x, int32_t y) -> int32_t {
        uint16_t t = GetHexTerrain(x, y);
        bool air = u.equip->medium == kMediumAir;
        if (air) return 1;
        if (t == kTerrainOcean || t == kTerrainRiver || t == kTerrainMountain || t == kTerrainEscarpment) return 99;
        if (t == kTerrainForest || t == kTerrainHill || t == kTerrainSwamp || t == kTerrainBocage ||
            t == kTerrainRough || t == kTerrainStream || t == kTerrainRiverFord)
            return 2;
        return 1;
    };
    std::vector<int32_t> best(static_cast<size_t>(kMaxMapWidth) * kMaxMapHeight, -1);
    std::vector<std::pair<int16_t, int16_t>> open{{u.x, u.y}};
    best[static_cast<size_t>(u.y) * kMaxMapWidth + u.x] = u.equip->maxMove;
    while (!open.empty()) {
        auto [x, y] = open.back();
        open.pop_back();
        int32_t left = best[static_cast<size_t>(y) * kMaxMapWidth + x];
        for (uint8_t d : {0, 1, 3, 4, 5, 7}) {
            int16_t nx = x, ny = y;
            if (!StepToNeighbourHex(d, nx, ny)) continue;
            const MoveLayer& here = gMoveGrid[ny][nx].layer[0];
            bool enemy = here.surfacePlayer <= 3 && gUnits[here.surfacePlayer][here.surfaceSlot].side != u.side;
            int32_t rest = left - cost(nx, ny);
            if (enemy || rest < 0 || rest <= best[static_cast<size_t>(ny) * kMaxMapWidth + nx]) continue;
            best[static_cast<size_t>(ny) * kMaxMapWidth + nx] = rest;
            open.push_back({nx, ny});
        }
    }
    for (int32_t y = 0; y < gGameMap.height; ++y)
        for (int32_t x = 0; x < gGameMap.width; ++x) {
            int32_t left = best[static_cast<size_t>(y) * kMaxMapWidth + x];
            const MoveLayer& here = gMoveGrid[y][x].layer[0];
            uint8_t occupant = u.equip->medium == kMediumAir ? here.airPlayer : here.surfacePlayer;
            bool friendly = occupant <= 3 && !(x == u.x && y == u.y);
            uint16_t v = left < 0 ? 0xFFFF : static_cast<uint16_t>(left | (friendly ? 0x2000 : 0));
            gMoveGrid[y][x].layer[0].value = v;
            gMoveGrid[y][x].layer[1].value = 0xFFFF;
        }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: mapshot DATA_DIR SCENARIO OUT.png [--player P] [--select SLOT] [--fog 0|1] "
                             "[--grid] [--strategic] [--full] [--hex X,Y] [--air]\n");
        return 2;
    }
    std::string data = argv[1];
    if (data.back() != '/') data += '/';
    int player = 0, select = -2, fog = 1, hexX = -1, hexY = -1, zoomX = -1, zoomY = -1;
    bool grid = false, strategic = false, full = false, air = false;
    for (int i = 4; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--player" && i + 1 < argc)
            player = std::atoi(argv[++i]);
        else if (a == "--select" && i + 1 < argc)
            select = std::atoi(argv[++i]);
        else if (a == "--fog" && i + 1 < argc)
            fog = std::atoi(argv[++i]);
        else if (a == "--grid")
            grid = true;
        else if (a == "--strategic")
            strategic = true;
        else if (a == "--full")
            full = true;
        else if (a == "--air")
            air = true;
        else if (a == "--hex" && i + 1 < argc)
            std::sscanf(argv[++i], "%d,%d", &hexX, &hexY);
        else if (a == "--zoom" && i + 1 < argc)
            std::sscanf(argv[++i], "%d,%d", &zoomX, &zoomY);
        else {
            std::fprintf(stderr, "mapshot: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    if (!StartEngine(data)) return 1;
    std::string scenario = data + "scenario/" + argv[2];
    if (!LoadScenario(scenario.c_str(), false, true)) return Fail("the scenario does not load"), 1;
    if (player < 0 || player > 3 || !gPlayerState[player].inGame) return Fail("no such player"), 1;

    gActivePlayer = static_cast<int16_t>(player);
    gViewSide = gPlayerState[player].side;
    gFogOfWar = static_cast<uint8_t>(fog ? 1 : 0);
    SpotForSide(gViewSide);
    for (auto& row : gUnits)
        for (UnitSlot& u : row)
            if (u.state == kUnitStateOnMap && u.player == player) u.flags |= kUnitMayMove | kUnitMayAttack;
    if (select == -2) {
        select = -1;
        for (int s = 0; s < kUnitsPerPlayer && select < 0; ++s)
            if (gUnits[player][s].state == kUnitStateOnMap) select = s;
    }
    gActiveUnit = static_cast<int16_t>(select);
    UnitSlot* active = GetUnit(player, select);
    if (active && active->state == kUnitStateOnMap && active->equip)
        SimpleRange(*active);
    else
        gActiveUnit = -1;

    if (full)
        SetMapViewport(0, 0, 639, 479, false);
    else
        SetMapViewport(40, 35, 599, 438, false);
    if (hexX >= 0)
        CenterViewOnHex(hexX, hexY);
    else if (gActiveUnit >= 0)
        CenterViewOnHex(active->x, active->y);
    gAirLayer = air ? 1 : 0;
    if (air) ShowUnitLayer(true);
    SetMapShadeCallback(OutlineZoneHexes);
    if (grid) {
        gHexGrid = 1;
        DrawHexGrid(false);
    }
    DrawAllObjectsOnMap(0, 1);

    if (LockMainBuffer()) {
        FillBox(&gMainView, 0, 0, 639, 479, 0);
        UnlockMainBuffer();
    }
    if (strategic) {
        gStrategicMap = 1;
        DrawStrategicMap();
    } else {
        gDirty = 1;
        CopyMapViewToScreen();
    }
    if (active && gActiveUnit >= 0) {
        int32_t cx = 0, cy = 0;
        HexToPixel(active->x, active->y, cx, cy);
        gMouseX = static_cast<int16_t>(cx - gViewX + gViewRect[0] + 12);
        gMouseY = static_cast<int16_t>(cy - gViewY + gViewRect[1] + 6);
    } else {
        gMouseX = 620;
        gMouseY = 460;
    }
    FlipSurface();
    int32_t pitch = 0;
    const uint8_t* front = PlatGetFrontPixels(&pitch);
    if (!front) return Fail("no front page"), 1;
    std::vector<uint8_t> zoomed;
    if (zoomX >= 0) {
        zoomX = std::min(zoomX, 320);
        zoomY = std::min(zoomY, 240);
        zoomed.resize(640 * 480);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                zoomed[y * 640 + x] = front[(zoomY + y / 2) * pitch + zoomX + x / 2];
        front = zoomed.data();
        pitch = 640;
    }
    if (!PlatWritePng(argv[3], front, 640, 480, pitch, gNormalPalette)) return Fail("cannot write the picture"), 1;
    FreeGameResources();
    PlatShutdown();
    return 0;
}
