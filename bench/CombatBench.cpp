// Attack forecasts on the large demo scenario: what the map screen computes for the pointer over an enemy and what
// the computer opponent computes for every target it rates. Without the demo scenario in the data folder a
// generated battlefield of the same size stands in. Each run prints which one it used.
#include "engine/GameFiles.h"
#include "platform/Platform.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Weather.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 43, kHeight = 38, kUnitsEach = 80;
constexpr size_t kMaxPairs = 40;

struct Pair {
    UnitSlot* attacker;
    UnitSlot* defender;
    int32_t range;
};

std::vector<Pair> gPairs;
std::string gBattlefield;

bool IsGround(const UnitSlot& u) { return u.equip && u.equip->equipClass >= 1 && u.equip->equipClass <= 9; }

bool LoadDemoScenario() {
    std::string folder;
    if (const char* env = std::getenv("TARVEK2_DATA"); env && *env) folder = env;
    else folder = TARVEK2_TEST_DATA;
    if (folder.back() != '/') folder += '/';
    std::string scenario = folder + "scenario/bigbattle.scn";
    if (!PlatFileExists(scenario.c_str())) return false;
    PlatSetProgramFolder(folder);
    if (!SetupDataFolders()) return false;
    if (!LoadEquipmentFile((folder + "equip97.eqp").c_str())) return false;
    return LoadScenario(scenario.c_str(), false, true);
}

void AddType(uint16_t id, uint8_t cls, uint8_t target, std::vector<uint8_t> attack, uint8_t defence, uint8_t range,
             uint8_t maxMove, uint8_t medium) {
    EquipRecord& e = gEquipTable[id];
    e = EquipRecord{};
    e.equipClass = cls;
    e.targetType = target;
    for (int i = 0; i < 4; ++i) e.attack[i] = attack[static_cast<size_t>(i)];
    e.groundDefence = e.closeDefence = defence;
    e.airDefence = static_cast<uint8_t>(defence + 1);
    e.initiative = static_cast<uint8_t>(3 + cls);
    e.gunRange = range;
    e.maxMove = maxMove;
    e.maxFuel = 60;
    e.maxAmmo = 8;
    e.medium = medium;
    e.cost = static_cast<uint8_t>(10 + 2 * cls);
    e.flags = kEquipInUse;
}

// Four players in two halves of a 43 x 38 map of mixed terrain, with artillery, flak and fighters behind the
// front, the same on every run.
void BuildBattlefield() {
    ResetEquip();
    const uint16_t kTypes[] = {1, 2, 3, 4, 5, 6};
    AddType(1, kClassInfantry, kTargetSoft, {6, 3, 0, 1}, 6, 1, 3, kMediumSurface);
    AddType(2, kClassTank, kTargetHard, {9, 8, 0, 2}, 9, 1, 6, kMediumSurface);
    AddType(3, kClassArtillery, kTargetSoft, {8, 5, 0, 2}, 3, 3, 1, kMediumSurface);
    AddType(4, kClassFlak, kTargetSoft, {3, 1, 8, 0}, 4, 1, 2, kMediumSurface);
    AddType(5, kClassFighter, kTargetAir, {4, 2, 10, 0}, 7, 1, 9, kMediumAir);
    AddType(6, kClassAntitank, kTargetSoft, {4, 9, 0, 0}, 5, 1, 3, kMediumSurface);
    gNumEquip = 7;

    gGameMap = GameMap{};
    gGameMap.width = kWidth;
    gGameMap.height = kHeight;
    const uint16_t terrains[] = {kTerrainClear, kTerrainClear, kTerrainForest, kTerrainHill,  kTerrainClear,
                                 kTerrainCity,  kTerrainRough, kTerrainClear, kTerrainStream, kTerrainBocage};
    uint32_t r = 4711;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            r = r * 1103515245u + 12345u;
            gGameMap.hexes[y][x].terrain = terrains[(r >> 16) % (sizeof terrains / sizeof terrains[0])];
        }
    ResetUnits();
    for (int p = 0; p < kNumPlayers; ++p) {
        gPlayerState[p] = PlayerState{1, 0, 0, 0, static_cast<uint8_t>(p % 2), 0};
        int placed = 0;
        for (int s = 0; s < kUnitsEach; ++s) {
            r = r * 1103515245u + 12345u;
            uint16_t equip = kTypes[(r >> 12) % 6];
            UnitSlot& u = gUnits[p][s];
            u.ownEquip = u.equipInUse = equip;
            u.equip = &gEquipTable[equip];
            u.player = static_cast<uint8_t>(p);
            u.slot = static_cast<int16_t>(s);
            u.side = static_cast<uint8_t>(p % 2);
            u.state = kUnitStateOnMap;
            u.strength = 10;
            u.fuel = 60;
            u.ammo = 16;
            u.entrenchLevel = static_cast<uint8_t>((r >> 20) % 3);
            u.flags = kUnitMayMove | kUnitMayAttack | kUnitSpotted;
            // Side 0 in columns 2..20, side 1 in 21..40; players of a side share the rows.
            int column = (p % 2 == 0 ? 2 : 21) + placed % 19;
            int row = 1 + (p / 2) * 18 + placed / 19 * 4 + (column % 3);
            u.x = static_cast<int16_t>(column);
            u.y = static_cast<int16_t>(row < kHeight - 1 ? row : kHeight - 2);
            ++placed;
        }
    }
    gSupplyRules = 1;
    gFogOfWar = 1;
    gWeather = 0;
    gActivePlayer = 0;
}

// Attacker and target pairs the map screen could ask about: a ground unit of player 0 put next to the nearest
// enemy ground unit.
void ChoosePairs() {
    gPairs.clear();
    RebuildOccupancyMap();
    for (UnitSlot& a : gUnits[0]) {
        if (gPairs.size() >= kMaxPairs) break;
        if (a.state < kUnitStateOnMap || !IsGround(a) || a.equip->equipClass == kClassArtillery) continue;
        UnitSlot* best = nullptr;
        int bestDistance = 1000;
        for (int p = 0; p < kNumPlayers; ++p) {
            if (!gPlayerState[p].inGame || gPlayerState[p].side == a.side) continue;
            for (UnitSlot& d : gUnits[p]) {
                if (d.state < kUnitStateOnMap || !IsGround(d)) continue;
                int distance = GetHexDistance(a.x, a.y, d.x, d.y);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = &d;
                }
            }
        }
        if (!best) continue;
        for (uint8_t dir : {kDirNorth, kDirNorthEast, kDirSouthEast, kDirSouth, kDirSouthWest, kDirNorthWest}) {
            int16_t x = best->x, y = best->y;
            if (!StepToNeighbourHex(dir, x, y) || x < 1 || y < 1) continue;
            const MoveLayer& cell = gMoveGrid[y][x].layer[0];
            if (cell.surfacePlayer < kNumPlayers) continue;
            a.x = x;
            a.y = y;
            RebuildOccupancyMap();
            if (CanUnitEngage(&a, best, 1, true, false, false)) gPairs.push_back(Pair{&a, best, 1});
            break;
        }
    }
}

void Prepare() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    if (LoadDemoScenario()) {
        gBattlefield = "the large demo scenario";
    } else {
        BuildBattlefield();
        gBattlefield = "a generated 43 x 38 battlefield";
    }
    ChoosePairs();
    std::printf("attack forecasts on %s: %zu attacker and target pairs\n", gBattlefield.c_str(), gPairs.size());
}

void BM_AttackForecast(benchmark::State& state) {
    Prepare();
    if (gPairs.empty()) {
        state.SkipWithError("no attacker and target pairs");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const Pair& p = gPairs[i++ % gPairs.size()];
        benchmark::DoNotOptimize(AttackUnit(p.attacker, p.defender, p.range, false, true, false, false));
        benchmark::DoNotOptimize(gCombatants);
    }
    state.counters["pairs"] = static_cast<double>(gPairs.size());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// The computer opponent rates every pair once per unit it moves.
void BM_AttackForecastSweep(benchmark::State& state) {
    Prepare();
    int destroyed = 0;
    for (auto _ : state) {
        destroyed = 0;
        for (const Pair& p : gPairs) {
            AttackUnit(p.attacker, p.defender, p.range, false, true, false, false);
            destroyed += gCombatants[kCombatDefender].strength == 0;
        }
        benchmark::DoNotOptimize(destroyed);
    }
    state.counters["pairs"] = static_cast<double>(gPairs.size());
    state.counters["wiped out"] = destroyed;
}

}  // namespace

BENCHMARK(BM_AttackForecast);
BENCHMARK(BM_AttackForecastSweep);
