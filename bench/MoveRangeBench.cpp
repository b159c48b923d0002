// The movement range on a large battlefield: 43 x 38 hexes of mixed terrain with roads, four players with 60
// units each, the way a selection, a move or the computer's planning asks for it.
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Weather.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

constexpr uint16_t kInfantry = 1, kTank = 2, kTruck = 3, kFighter = 4;
constexpr int kWidth = 43, kHeight = 38, kUnitsEach = 60;

void AddType(uint16_t id, uint8_t cls, uint8_t moveType, uint8_t maxMove, uint8_t maxFuel, uint8_t medium) {
    EquipRecord& e = gEquipTable[id];
    e = EquipRecord{};
    e.equipClass = cls;
    e.moveType = moveType;
    e.maxMove = maxMove;
    e.maxFuel = maxFuel;
    e.medium = medium;
    e.flags = kEquipInUse;
}

// A fixed pseudo-random battlefield, the same on every run.
void BuildBattlefield() {
    ResetEquip();
    AddType(kInfantry, kClassInfantry, kMoveLeg, 3, 0, kMediumSurface);
    AddType(kTank, kClassTank, kMoveTrack, 12, 80, kMediumSurface);
    AddType(kTruck, kClassTruck, kMoveWheeled, 14, 80, kMediumSurface);
    AddType(kFighter, kClassFighter, kMoveAir, 14, 80, kMediumAir);
    gNumEquip = 5;

    gGameMap = GameMap{};
    gGameMap.width = kWidth;
    gGameMap.height = kHeight;
    const uint16_t terrains[] = {kTerrainClear, kTerrainClear, kTerrainClear, kTerrainForest, kTerrainHill,
                                 kTerrainClear, kTerrainRough, kTerrainSwamp, kTerrainClear, kTerrainCity,
                                 kTerrainStream, kTerrainClear, kTerrainBocage, kTerrainClear, kTerrainMountain};
    uint32_t r = 12345;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            r = r * 1103515245u + 12345u;
            gGameMap.hexes[y][x].terrain = terrains[(r >> 16) % (sizeof terrains / sizeof terrains[0])];
            if ((r >> 8) % 5 == 0) gGameMap.hexes[y][x].terrain = kTerrainOcean;
        }
    }
    // Two roads across the map, one along a row and one down a column.
    for (int x = 1; x + 1 < kWidth; ++x) {
        gGameMap.hexes[19][x].terrain = kTerrainClear;
        gGameMap.hexes[19][x].roads = (1u << kDirNorthEast) | (1u << kDirSouthWest) | (1u << kDirSouthEast);
    }
    for (int y = 1; y + 1 < kHeight; ++y) {
        gGameMap.hexes[y][21].terrain = kTerrainClear;
        gGameMap.hexes[y][21].roads |= (1u << kDirNorth) | (1u << kDirSouth);
    }

    ResetUnits();
    for (int p = 0; p < kNumPlayers; ++p) {
        gPlayerState[p] = PlayerState{1, 0, 0, 0, static_cast<uint8_t>(p % 2), 0};
        for (int s = 0; s < kUnitsEach; ++s) {
            UnitSlot& u = gUnits[p][s];
            r = r * 1103515245u + 12345u;
            uint16_t equip = s % 10 == 0 ? kFighter : s % 3 == 0 ? kTank : kInfantry;
            u.ownEquip = equip;
            u.equipInUse = equip;
            if (equip == kInfantry && s % 2 == 0) u.organicTransport = kTruck;
            u.equip = &gEquipTable[equip];
            u.player = static_cast<uint8_t>(p);
            u.slot = static_cast<int16_t>(s);
            u.side = static_cast<uint8_t>(p % 2);
            u.state = kUnitStateOnMap;
            u.fuel = 80;
            u.flags = kUnitMayMove | kUnitMayAttack | ((r >> 20) % 2 ? kUnitSpotted : 0);
            // Each side holds its own half of the map.
            int half = (p % 2) * (kWidth / 2);
            u.x = static_cast<int16_t>(1 + half + (r >> 8) % (kWidth / 2 - 1));
            u.y = static_cast<int16_t>(1 + (r >> 16) % (kHeight - 2));
        }
    }
    gSupplyRules = 1;
    gGroundCondition = 0;
    gFogOfWar = 1;
    gActivePlayer = 0;
}

UnitSlot* Mover(uint16_t equip, bool truck) {
    UnitSlot& u = gUnits[0][kUnitsEach];
    u = UnitSlot{};
    u.ownEquip = equip;
    u.equipInUse = equip;
    u.organicTransport = truck ? kTruck : 0;
    u.equip = &gEquipTable[equip];
    u.slot = kUnitsEach;
    u.state = kUnitStateOnMap;
    u.fuel = 80;
    u.x = 20;
    u.y = 19;
    return &u;
}

int ReachedHexes(int layer) {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) n += GetMovePointsLeftAt(layer, x, y) != 255;
    return n;
}

void RunRange(benchmark::State& state, uint16_t equip, bool truck) {
    BuildBattlefield();
    UnitSlot* u = Mover(equip, truck);
    for (auto _ : state) {
        u->flags = kUnitMayMove | kUnitMayAttack;
        ComputeMoveRange(u, 255, 255);
        benchmark::DoNotOptimize(gMoveGrid);
    }
    state.counters["reached"] = ReachedHexes(truck ? 1 : 0);
}

void BM_MoveRangeTank(benchmark::State& state) { RunRange(state, kTank, false); }
void BM_MoveRangeInfantryWithTruck(benchmark::State& state) { RunRange(state, kInfantry, true); }
void BM_MoveRangeFighter(benchmark::State& state) { RunRange(state, kFighter, false); }
void BM_RebuildOccupancyMap(benchmark::State& state) {
    BuildBattlefield();
    for (auto _ : state) {
        RebuildOccupancyMap();
        benchmark::DoNotOptimize(gMoveGrid);
    }
}

}  // namespace

BENCHMARK(BM_MoveRangeTank);
BENCHMARK(BM_MoveRangeInfantryWithTruck);
BENCHMARK(BM_MoveRangeFighter);
BENCHMARK(BM_RebuildOccupancyMap);
