// A whole computer turn on the large demo scenario: the plan and every action phase of the player to move, after
// a number of player turns already played (0: the first turn of the game). Each run prints how many movement
// ranges and attack forecasts a turn computed.
#include "ai/Ai.h"
#include "ai/Match.h"
#include "engine/GameModes.h"
#include "platform/Platform.h"
#include "rules/Combat.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "screens/GameView.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string DataFolder() {
    std::string folder;
    if (const char* env = std::getenv("TARVEK2_DATA"); env && *env)
        folder = env;
    else
        folder = TARVEK2_TEST_DATA;
    if (folder.back() != '/') folder += '/';
    return folder;
}

void StartPlatform() {
    static bool ready = false;
    if (ready) return;
    ready = true;
    PlatInitBackend(PlatBackend::Null);
    PlatSetVirtualClock(true);
    PlatSetWindowProc(ModeWindowProc);
    // The drawn turns show their moves and fights through the map view.
    ConnectScreens();
}

// The game set up and played on to the turn to measure; false when the scenario is missing. Drawn: on the null
// display with the shapes and the map picture, every move and fight shown and animated on the virtual clock.
bool Prepare(int64_t playedTurns, bool drawn = false) {
    MatchSettings s;
    s.dataFolder = DataFolder();
    s.scenario = "bigbattle.scn";
    s.seed = 1;
    s.drawn = drawn;
    if (!StartMatch(s)) return false;
    for (int64_t i = 0; i < playedTurns && gVictoryResult == kResultUndecided; ++i) {
        PlayComputerTurn(gActivePlayer);
        if (NextPlayer(0) == -1) NewTurn(1, 0);
    }
    return gVictoryResult == kResultUndecided;
}

void BM_ComputerTurnLargeScenario(benchmark::State& state) {
    StartPlatform();
    uint64_t ranges = 0, forecasts = 0, moves = 0, runs = 0;
    int32_t player = -1, turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare(state.range(0))) {
            state.SkipWithError("the large demo scenario is not in the data folder");
            return;
        }
        player = gActivePlayer;
        turn = gTurn;
        uint32_t r0 = gMoveRangeComputations, f0 = gAttackForecasts;
        int16_t budget0 = kAiTurnBudget;
        state.ResumeTiming();
        PlayComputerTurn(player);
        state.PauseTiming();
        ranges += gMoveRangeComputations - r0;
        forecasts += gAttackForecasts - f0;
        moves += static_cast<uint64_t>(budget0 - gAiBudget);
        ++runs;
        state.ResumeTiming();
    }
    if (runs == 0) return;
    state.counters["ranges"] = static_cast<double>(ranges) / static_cast<double>(runs);
    state.counters["forecasts"] = static_cast<double>(forecasts) / static_cast<double>(runs);
    state.counters["actions"] = static_cast<double>(moves) / static_cast<double>(runs);
    std::printf("computer turn of player %d on turn %d of the large demo scenario: %.0f movement ranges, %.0f attack "
                "forecasts, %.0f budgeted actions per turn\n",
                player, turn, static_cast<double>(ranges) / static_cast<double>(runs),
                static_cast<double>(forecasts) / static_cast<double>(runs),
                static_cast<double>(moves) / static_cast<double>(runs));
}
BENCHMARK(BM_ComputerTurnLargeScenario)->Arg(0)->Arg(9)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// Keeps percent of every player's units on the map (every second one for 50, every fourth for 25).
void ThinOutUnits(int64_t percent) {
    int32_t every = percent >= 100 ? 1 : percent >= 50 ? 2 : 4;
    for (auto& row : gUnits) {
        int32_t n = 0;
        for (UnitSlot& u : row)
            if (u.state == kUnitStateOnMap && n++ % every != 0) RemoveUnit(&u, false);
    }
}

// The first computer turn of the large scenario with a part of its units, drawn (1) or not (0): the median of the
// turns' work, and the units on the map.
void BM_ComputerTurnByUnits(benchmark::State& state) {
    StartPlatform();
    bool drawn = state.range(1) != 0;
    std::vector<double> ms;
    int32_t units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!Prepare(0, drawn)) {
            state.SkipWithError("the large demo scenario is not in the data folder");
            return;
        }
        ThinOutUnits(state.range(0));
        units = 0;
        for (auto& row : gUnits)
            for (const UnitSlot& u : row) units += u.state == kUnitStateOnMap;
        int32_t player = gActivePlayer;
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        PlayComputerTurn(player);
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["units"] = units;
}
BENCHMARK(BM_ComputerTurnByUnits)
    ->ArgsProduct({{25, 50, 100}, {0, 1}})
    ->ArgNames({"percent", "drawn"})
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

} // namespace
