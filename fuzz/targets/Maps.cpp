// Map files (".map" in the scenario folder): loaded as the scenario loader, the saved-game loader and the map
// editor load them, with the map picture and the bridge sites of the map's number; once accepted, the game in
// progress is played on over the new terrain. A refused map leaves the game as it was.
#include "FuzzTarget.h"

#include "rules/Scenario.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    WriteFuzzFile(FuzzDataFolder() + "scenario/fuzz.map", std::vector<uint8_t>(data, data + size));
    if (!LoadMap("fuzz.map", true)) return FuzzOutcome::kRefused;
    UseLoadedGame();
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    for (const char* name : {"map01.map", "map02.map"})
        sink.Add(name, ReadFuzzFile(FuzzDemoFolder() + "scenario/" + name));
}

} // namespace

TARVEK2_FUZZ_TARGET(maps, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
