// The movement range on a large battlefield: 43 x 38 hexes (the largest map picture) and 45 x 40 (the largest map)
// of mixed terrain with roads, four players with 60 units each, the way a selection, a move or the computer's
// planning asks for it. Beside it, in the same runs: a plain six-neighbour flood fill over as many hexes of the
// same map as the range reaches, from the same hex, and the range as it was computed before its set-up was kept
// per map.
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "rules/Weather.h"

#include "SideBySide.h"
#include "support/MoveRangeReference.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t kInfantry = 1, kTank = 2, kTruck = 3, kFighter = 4;
constexpr int kUnitsEach = 60;
constexpr int kMapSizes[2][2] = {{43, 38}, {45, 40}};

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
void BuildBattlefield(int width, int height) {
    ResetEquip();
    AddType(kInfantry, kClassInfantry, kMoveLeg, 3, 0, kMediumSurface);
    AddType(kTank, kClassTank, kMoveTrack, 12, 80, kMediumSurface);
    AddType(kTruck, kClassTruck, kMoveWheeled, 14, 80, kMediumSurface);
    AddType(kFighter, kClassFighter, kMoveAir, 14, 80, kMediumAir);
    gNumEquip = 5;

    gGameMap = GameMap{};
    gGameMap.width = width;
    gGameMap.height = height;
    const uint16_t terrains[] = {kTerrainClear, kTerrainClear, kTerrainClear, kTerrainForest, kTerrainHill,
                                 kTerrainClear, kTerrainRough, kTerrainSwamp, kTerrainClear, kTerrainCity,
                                 kTerrainStream, kTerrainClear, kTerrainBocage, kTerrainClear, kTerrainMountain};
    uint32_t r = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            r = r * 1103515245u + 12345u;
            gGameMap.hexes[y][x].terrain = terrains[(r >> 16) % (sizeof terrains / sizeof terrains[0])];
            if ((r >> 8) % 5 == 0) gGameMap.hexes[y][x].terrain = kTerrainOcean;
        }
    }
    // Two roads across the map, one along a row and one down a column.
    for (int x = 1; x + 1 < width; ++x) {
        gGameMap.hexes[height / 2][x].terrain = kTerrainClear;
        gGameMap.hexes[height / 2][x].roads = (1u << kDirNorthEast) | (1u << kDirSouthWest) | (1u << kDirSouthEast);
    }
    for (int y = 1; y + 1 < height; ++y) {
        gGameMap.hexes[y][width / 2].terrain = kTerrainClear;
        gGameMap.hexes[y][width / 2].roads |= (1u << kDirNorth) | (1u << kDirSouth);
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
            int half = (p % 2) * (width / 2);
            u.x = static_cast<int16_t>(1 + half + (r >> 8) % (width / 2 - 1));
            u.y = static_cast<int16_t>(1 + (r >> 16) % (height - 2));
        }
    }
    gSupplyRules = 1;
    gGroundCondition = 0;
    gFogOfWar = 1;
    gActivePlayer = 0;
}

UnitSlot* Mover(uint16_t equip, bool truck, int x, int y) {
    UnitSlot& u = gUnits[0][kUnitsEach];
    u = UnitSlot{};
    u.ownEquip = equip;
    u.equipInUse = equip;
    u.organicTransport = truck ? kTruck : 0;
    u.equip = &gEquipTable[equip];
    u.slot = kUnitsEach;
    u.state = kUnitStateOnMap;
    u.fuel = 80;
    u.x = static_cast<int16_t>(x);
    u.y = static_cast<int16_t>(y);
    return &u;
}

int ReachedHexes(int layer) {
    int n = 0;
    for (int y = 0; y < gGameMap.height; ++y)
        for (int x = 0; x < gGameMap.width; ++x)
            n += GetMovePointsLeftAt(layer, x, y) != 255;
    return n;
}

// A plain breadth-first flood fill, six neighbours a hex, from one hex until it has reached `limit` hexes (or
// every hex of the map): the least a range over as many hexes must do. A generation count marks the hexes seen,
// so that the fill clears nothing it did not reach. Returns the hexes reached.
int PlainFloodFill(int startX, int startY, int limit) {
    static uint32_t seen[kMoveGridSize * kMoveGridSize];
    static uint32_t generation = 0;
    static uint16_t queue[kMoveGridSize * kMoveGridSize];
    // North, south, then the four diagonals, whose rows depend on the column's parity.
    static constexpr int kSteps[2][6][2] = {{{0, -1}, {0, 1}, {1, -1}, {1, 0}, {-1, -1}, {-1, 0}},
                                            {{0, -1}, {0, 1}, {1, 0}, {1, 1}, {-1, 0}, {-1, 1}}};
    int width = gGameMap.width, height = gGameMap.height;
    if (++generation == 0) {
        std::memset(seen, 0, sizeof seen);
        generation = 1;
    }
    int head = 0, tail = 0;
    seen[startY * kMoveGridSize + startX] = generation;
    queue[tail++] = static_cast<uint16_t>(startY * kMoveGridSize + startX);
    while (head < tail && tail < limit) {
        int at = queue[head++], x = at % kMoveGridSize, y = at / kMoveGridSize;
        for (const auto& st : kSteps[x & 1]) {
            int nx = x + st[0], ny = y + st[1];
            if (nx < 0 || ny < 0 || nx >= width || ny >= height) continue;
            int next = ny * kMoveGridSize + nx;
            if (seen[next] == generation) continue;
            seen[next] = generation;
            queue[tail++] = static_cast<uint16_t>(next);
            if (tail == limit) break;
        }
    }
    return tail;
}

// The movers: range(0) picks the map size, range(1) the unit (0 a tank, 1 infantry with its truck, 2 a fighter).
UnitSlot* SetUpMover(const benchmark::State& state, bool& truck) {
    const int* size = kMapSizes[state.range(0)];
    BuildBattlefield(size[0], size[1]);
    const uint16_t equip[] = {kTank, kInfantry, kFighter};
    truck = state.range(1) == 1;
    return Mover(equip[state.range(1)], truck, size[0] / 2 - 1, size[1] / 2);
}

// The hexes the last range reached in both layers: a unit with a truck is filled once on foot and once mounted.
int ReachedInBothLayers() {
    return ReachedHexes(0) + ReachedHexes(1);
}

void Label(benchmark::State& state) {
    const char* units[] = {"tank", "infantry+truck", "fighter"};
    state.SetLabel(std::to_string(gGameMap.width) + "x" + std::to_string(gGameMap.height) + " " +
                   units[state.range(1)] + (state.range(2) ? ", a unit moved since the last range" : ""));
    state.counters["reached"] = ReachedInBothLayers();
}

// One range of the unit, as the map screen asks for it.
void RangeOnce(UnitSlot* u) {
    u->flags = kUnitMayMove | kUnitMayAttack;
    ComputeMoveRange(u, 255, 255);
    benchmark::DoNotOptimize(gMoveGrid);
}

// The unit that moves between two ranges when range(2) asks for it: one of the other side's, a hex to and fro.
UnitSlot& Shuttler() {
    return gUnits[1][1];
}

void Shuttle(benchmark::State& state, int step) {
    if (state.range(2)) Shuttler().y = static_cast<int16_t>(Shuttler().y + (step % 2 ? 1 : -1));
}

void BM_MoveRange(benchmark::State& state) {
    bool truck = false;
    UnitSlot* u = SetUpMover(state, truck);
    int step = 0;
    for (auto _ : state) {
        Shuttle(state, ++step);
        RangeOnce(u);
    }
    Label(state);
}

// The range beside the plain flood fill over as many hexes as the range reaches, from the same hex: the ratio is
// the range's cost per hex reached over the plain fill's (the limit it is held to: 3x). A unit with a truck is
// filled in both layers, so the plain fill runs twice as well, once over as many hexes as each layer reached. With
// range(2) another unit moves a hex between two ranges, so that no range finds the other units' marks as the last
// one left them; the plain fill then covers what the range reached in the same position.
void BM_MoveRangeVsFloodFill(benchmark::State& state) {
    bool truck = false;
    UnitSlot* u = SetUpMover(state, truck);
    int reached[2][2] = {};  // [position of the moving unit][layer]
    for (int step = 0; step < 2; ++step) {
        Shuttle(state, step + 1);
        RangeOnce(u);
        for (int layer = 0; layer < 2; ++layer)
            reached[step][layer] = ReachedHexes(layer);
    }
    int step = 0, flooded = 0, reachedAll = 0;
    RunSideBySide(
        state, "range",
        [&] {
            Shuttle(state, ++step);
            RangeOnce(u);
        },
        "flood",
        [&] {
            const int* layers = reached[(step + 1) % 2];
            int n = 0;
            for (int layer = 0; layer < 2; ++layer)
                if (layers[layer] > 0) n += PlainFloodFill(u->x, u->y, layers[layer]);
            benchmark::DoNotOptimize(n);
            flooded += n;
            reachedAll += layers[0] + layers[1];
        });
    Label(state);
    int64_t iterations = state.iterations();
    if (iterations > 0 && reachedAll > 0) {
        double perRange = static_cast<double>(reachedAll) / static_cast<double>(iterations);
        double perFlood = static_cast<double>(flooded) / static_cast<double>(iterations);
        state.counters["reached"] = perRange;
        state.counters["flooded"] = perFlood;
        state.counters["range_ns/hex"] = state.counters["range_us"] * 1000.0 / perRange;
        state.counters["flood_ns/hex"] = state.counters["flood_us"] * 1000.0 / perFlood;
    }
}

// The range beside the range as it was computed before (the same grid, byte for byte).
void BM_MoveRangeVsBefore(benchmark::State& state) {
    bool truck = false;
    UnitSlot* u = SetUpMover(state, truck);
    RunSideBySide(
        state, "range", [&] { RangeOnce(u); },
        "before",
        [&] {
            u->flags = kUnitMayMove | kUnitMayAttack;
            ReferenceComputeMoveRange(u, 255, 255);
            benchmark::DoNotOptimize(gMoveGrid);
        });
    Label(state);
}

void BM_RebuildOccupancyMap(benchmark::State& state) {
    BuildBattlefield(45, 40);
    for (auto _ : state) {
        RebuildOccupancyMap();
        benchmark::DoNotOptimize(gMoveGrid);
    }
}

}  // namespace

BENCHMARK(BM_MoveRange)->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveRangeVsFloodFill)->ArgsProduct({{0, 1}, {0, 1, 2}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveRangeVsBefore)->ArgsProduct({{0, 1}, {0, 1, 2}, {0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RebuildOccupancyMap)->Unit(benchmark::kMicrosecond);
