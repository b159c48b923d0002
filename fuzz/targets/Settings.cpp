// The interface settings file "tv2.int": read as start-up reads it, the volumes applied, and written back.
#include "FuzzTarget.h"

#include "engine/Init.h"
#include "screens/MapScreen.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::string path = FuzzDataFolder() + "tv2.int";
    WriteFuzzFile(path, std::vector<uint8_t>(data, data + size));
    bool whole = LoadInterfaceSettings();
    SaveInterfaceSettings();
    return whole ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    std::vector<uint8_t> file = ReadFuzzFile(FuzzDemoFolder() + "tv2.int");
    sink.Add("tv2.int", file);
    file[0] = 40;
    file[8] = 0;
    sink.Add("music-40-off.int", file);
}

} // namespace

TARVEK2_FUZZ_TARGET(settings, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
