// Text files: the interface texts ("gui97" and the others), the equipment names, a scenario's strings and a
// campaign's description, each read by its reader, and the texts then printed as the screens print them.
#include "FuzzTarget.h"

#include "engine/Font.h"
#include "engine/Text.h"

#include <string>

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> file(data, data + size);
    const std::string folder = FuzzDataFolder();
    const std::string path = folder + "scenario/fuzztext.txt";
    WriteFuzzFile(path, file);
    bool read = LoadScenarioStrings(path.c_str());
    read = LoadEquipmentText(path.c_str()) || read;
    read = LoadTitleAndText(path.c_str()) || read;
    char line[64];
    read = ReadFirstTextLine(path.c_str(), line, sizeof line) || read;
    // The interface texts come from the program folder only; the game's own file goes back at once.
    static const std::vector<uint8_t> gui = ReadFuzzFile(folder + "gui97.txt");
    WriteFuzzFile(folder + "gui97.txt", file);
    read = InitGlobalText() || read;
    WriteFuzzFile(folder + "gui97.txt", gui);
    for (int32_t n = 0; n < kTextTableSlots; n += 125) {
        PrintInBox(2, 15, 227, "%s", GetText(kTextGui, n));
        PrintInBox(184, 15, 227, "%s %.200s", GetText(kTextScenario, n), gCampaignText ? gCampaignText : "");
    }
    return read ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const std::string demo = FuzzDemoFolder();
    for (const char* name : {"gui97.txt", "names.txt", "misc.txt", "equip97.txt"})
        sink.Add(name, ReadFuzzFile(demo + name));
    for (const char* name : {"crossing.txt", "crossing_desc.txt", "proving.txt"})
        sink.Add(name, ReadFuzzFile(demo + "scenario/" + name));
}

} // namespace

TARVEK2_FUZZ_TARGET(texts, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
