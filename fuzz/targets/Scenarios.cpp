// Scenario files (".scn") with their strings file and their description (".ply" or a language text file): four
// parts in one input (see SplitFuzzInput): an options byte, the scenario, its strings and its description. The
// scenario list and the scenario screen read the header, the title and the description; then the scenario is
// loaded into the game in progress as the scenario screen, a network START or the campaign flow load it, and once
// accepted the game is started and played on. A refused scenario leaves the game as it was.
//
// Options: bit 0 keeps the human players' core units as the campaign flow does (bit 1: past the campaign's first
// scenario); bit 2 loads without the map, as the scenario editor does.
#include "FuzzTarget.h"

#include "platform/ByteIO.h"
#include "records/Campaign.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kDescription = "fuzzdesc";

// The scenario list as the base game's folders give it, kept from the first input and put back after each one in
// place of reading every scenario's header, title and description again (the input's file is gone by then, and
// the demo's files do not change).
struct ListedScenario {
    std::string title, file, description;
    bool hasDescription;
    ScenarioPlayer players[4];
    uint8_t fromPly, userFolder;
};
std::vector<ListedScenario> gBaseList;
bool gBaseListKept = false;

char* CopyOf(const std::string& text) {
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (p) std::memcpy(p, text.c_str(), text.size() + 1);
    return p;
}

void KeepBaseList() {
    gBaseList.clear();
    for (int32_t i = 0; i < gNumScenarios; ++i) {
        const ScenarioListEntry& e = gScenarioList[i];
        ListedScenario l{e.title ? e.title : "", e.file ? e.file : "", e.description ? e.description : "",
                         e.description != nullptr, {}, e.fromPly, e.userFolder};
        std::memcpy(l.players, e.players, sizeof l.players);
        gBaseList.push_back(std::move(l));
    }
    gBaseListKept = true;
}

void PutBackBaseList() {
    for (size_t i = 0; i < gBaseList.size(); ++i) {
        ScenarioListEntry& e = gScenarioList[i];
        const ListedScenario& l = gBaseList[i];
        std::free(e.title);
        std::free(e.file);
        std::free(e.description);
        e.title = CopyOf(l.title);
        e.file = CopyOf(l.file);
        e.description = l.hasDescription ? CopyOf(l.description) : nullptr;
        std::memcpy(e.players, l.players, sizeof e.players);
        e.fromPly = l.fromPly;
        e.userFolder = l.userFolder;
    }
    // The input's own entry does not stay behind the list's end, where the next listing would free it.
    for (size_t i = gBaseList.size(); i < static_cast<size_t>(kMaxScenarioList); ++i) {
        ScenarioListEntry& e = gScenarioList[i];
        std::free(e.title);
        std::free(e.file);
        std::free(e.description);
        e.title = e.file = e.description = nullptr;
    }
    gNumScenarios = static_cast<int16_t>(gBaseList.size());
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    if (!gBaseListKept) {
        BuildScenarioList(0);
        KeepBaseList();
    }
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 4);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    const std::string folder = FuzzDataFolder();
    const std::string path = folder + "scenario/fuzz.scn";
    WriteFuzzFile(path, parts[1]);
    WriteFuzzFile(folder + "scenario/fuzz.txt", parts[2]);
    WriteFuzzFile(folder + "scenario/" + kDescription + ".txt", parts[3]);
    WriteFuzzFile(folder + "userscen/" + kDescription + ".ply", parts[3]);

    // The scenario screen: the list of every scenario's header and title, and the chosen one's description.
    BuildScenarioList(0);
    uint8_t info[kScenarioInfoSize];
    ReadScenarioInfo(path.c_str(), info);
    uint8_t fromPly = 0;
    std::free(ReadScenarioDescription(path.c_str(), fromPly));

    uint8_t inCampaign = gInCampaign;
    int16_t campaignIx = gCampaignIx;
    bool keepCore = options & 1;
    if (keepCore) {
        gInCampaign = 1;
        gCampaignIx = options & 2 ? 1 : 0;
    }
    bool loaded = LoadScenario(path.c_str(), keepCore, !(options & 4));
    gInCampaign = inCampaign;
    gCampaignIx = campaignIx;
    if (loaded && !(options & 4)) {
        StartGame(1);
        UseLoadedGame();
    }
    std::remove(path.c_str());
    PutBackBaseList();
    return loaded ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const std::string demo = FuzzDemoFolder() + "scenario/";
    for (const char* stem : {"crossing", "proving", "bigbattle"}) {
        std::vector<uint8_t> scn = ReadFuzzFile(demo + stem + ".scn");
        if (scn.size() < kScenarioHeaderSize) continue;
        // The description is read under the name the header gives; the input carries it as "fuzzdesc".
        char field[20] = {};
        std::memcpy(field, scn.data() + kScenarioDescriptionOffset, sizeof field);
        std::string desc(field, strnlen(field, sizeof field));
        if (desc.find('.') != std::string::npos) desc.resize(desc.find('.'));
        std::memset(scn.data() + kScenarioDescriptionOffset, 0, sizeof field);
        std::memcpy(scn.data() + kScenarioDescriptionOffset, kDescription, std::strlen(kDescription));
        std::vector<uint8_t> strings = ReadFuzzFile(demo + stem + ".txt");
        std::vector<uint8_t> text = ReadFuzzFile(demo + desc + ".txt");
        for (uint8_t options : {0, 1, 3, 4})
            sink.Add(std::string(stem) + "-" + std::to_string(options), JoinFuzzInput({{options}, scn, strings, text}));
    }
}

} // namespace

TARVEK2_FUZZ_TARGET(scenarios, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
