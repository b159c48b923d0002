// The palette ("game.pal" in the pack): read as start-up reads it and set on the display.
#include "FuzzTarget.h"

#include "engine/Init.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    if (!OpenFuzzPack({{"game.pal", std::vector<uint8_t>(data, data + size)}})) return FuzzOutcome::kRefused;
    gPaletteLoaded = 0;
    return InitPalette() ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    std::vector<uint8_t> file = DemoPackFile("game.pal");
    sink.Add("game.pal", file);
    file.resize(file.size() / 2);
    sink.Add("half.pal", file);
}

} // namespace

TARVEK2_FUZZ_TARGET(palette, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
