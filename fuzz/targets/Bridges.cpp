// Bridge shape files ("br_NN.shp" in the pack): the demolished bridges of a map picture. A pack holding the file
// for the base map's picture, then the map loaded as a scenario or saved game loads it, every bridge drawn as a
// saved game with all bridges down draws them, the sites looked up by hex, and one bridge blown up.
#include "FuzzTarget.h"

#include "rules/Scenario.h"
#include "screens/MapDraw.h"

#include <cstring>

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    char name[16];
    MakeBridgeShapeName(gGameMap.number, name, sizeof name);
    char map[sizeof gScenario.mapFile + 1] = {};
    std::memcpy(map, gScenario.mapFile, sizeof gScenario.mapFile);
    if (!OpenFuzzPack({{name, std::vector<uint8_t>(data, data + size)}}) || !LoadMap(map, true))
        return FuzzOutcome::kRefused;
    if (!gBridgeShapes.image) return FuzzOutcome::kRefused;
    std::memset(gBridgeDemolished, 1, sizeof gBridgeDemolished);
    DrawDemolishedBridges();
    for (int32_t y = 0; y < gGameMap.height; ++y)
        for (int32_t x = 0; x < gGameMap.width; ++x)
            FindMapObjectAt(x, y);
    DemolishBridge(0);
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    for (const std::string& name : DemoPackNames())
        if (name.compare(0, 3, "br_") == 0) sink.Add(name, DemoPackFile(name));
}

} // namespace

TARVEK2_FUZZ_TARGET(bridges, Entry, WriteSeeds, FuzzStateRule::kChangesTheGame);
