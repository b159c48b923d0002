// The large demo scenario on the headless display, as the map screen shows it: shared by the benchmarks of the
// map drawing and of loading a game.
#pragma once

#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "screens/GameView.h"
#include "screens/MapDraw.h"

#include <cstdio>
#include <string>

// The large scenario loaded once, its units stood on their hexes, a unit of player 0 selected with a range of
// four hexes around it, and the viewing side's fog applied.
inline bool SetUpBigBattle() {
    static int ready = -1;
    if (ready >= 0) return ready == 1;
    ready = 0;
    std::string data = std::string(TARVEK2_TEST_DATA) + "/";
    if (!PlatInitBackend(PlatBackend::Null)) return false;
    ConnectScreens();
    PlatSetVirtualClock(true);
    PlatSetProgramFolder(data);
    char pack[kPathSize];
    if (!SetupDataFolders()) return false;
    MakeProgramPath("tarvek2.dat", pack);
    if (!OpenPack(pack, 10) || CreateDisplaySurfaces() != DD_OK) return false;
    // The benchmarks before this one leave their objects and pool blocks behind: start from none.
    ResetObjects();
    ClearOccupancyMap();
    if (!LoadEquipmentFile((data + "equip97.eqp").c_str()) || !InitVFX() || !InitPalette() || !LoadInterfaceShapes() ||
        !InitMemoryPool(kMemoryPoolSize))
        return false;
    gAppActive = 1;
    gGameMode = kModeMap;
    if (!LoadScenario((data + "scenario/bigbattle.scn").c_str(), false, true)) return false;
    int units = 0;
    for (auto& row : gUnits)
        for (UnitSlot& u : row) {
            // The loader stood the sprites on their hexes and the units in the occupancy grid.
            if (u.state != kUnitStateOnMap || u.displayObject < 0 || !u.equip) continue;
            if ((u.x + u.y) % 3 == 0) u.flags |= kUnitSpotted;
            ++units;
        }
    gActivePlayer = 0;
    gViewSide = gPlayerState[0].side;
    for (int s = 0; s < kUnitsPerPlayer; ++s)
        if (gUnits[0][s].state == kUnitStateOnMap) {
            gActiveUnit = static_cast<int16_t>(s);
            break;
        }
    const UnitSlot* active = GetUnit(0, gActiveUnit);
    for (int y = 0; y < kMoveGridSize; ++y)
        for (int x = 0; x < kMoveGridSize; ++x)
            for (MoveLayer& l : gMoveGrid[y][x].layer)
                l.value = active && GetHexDistance(active->x, active->y, x, y) <= 4 ? 2 : 0xFFFF;
    SetMapShadeCallback(OutlineZoneHexes);
    SetMapViewport(40, 35, 599, 438, false);
    if (active) CenterViewOnHex(active->x, active->y);
    std::printf("bigbattle: %d units on a %d x %d map, picture %d x %d\n", units, gGameMap.width, gGameMap.height,
                gMapPixelWidth, gMapPixelHeight);
    ready = 1;
    return true;
}

