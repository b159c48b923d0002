// Loading a saved game of the large demo scenario, as the load list loads it (the map, its picture and every
// unit stood on its hex again), beside a plain read of the same file in the same run: the limit it is held to is
// 20x the read.
#include "records/SavedGame.h"

#include "BigBattle.h"
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

namespace {

void BM_LoadGameVsPlainRead(benchmark::State& state) {
    if (!SetUpBigBattle()) {
        state.SkipWithError("the large scenario does not load");
        return;
    }
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tarvek2-bench-load";
    std::filesystem::create_directories(folder);
    std::string path = (folder / "bigbattle.sav").string();
    if (!SaveGameToFile(path.c_str(), false, false, false)) {
        state.SkipWithError("the large scenario does not save");
        return;
    }
    std::vector<uint8_t> bytes;
    bool loaded = true;
    RunSideBySide(
        state, "load", [&] { loaded = LoadGameFromFile(path.c_str(), false, false) && loaded; }, "read",
        [&] { benchmark::DoNotOptimize(PlatReadFile(path, bytes, 1 << 24)); });
    if (!loaded) state.SkipWithError("the saved game does not load");
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.SetLabel("limit: 20x a plain read");
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadGameVsPlainRead)->Unit(benchmark::kMicrosecond);

} // namespace
