// Campaigns: the compiled campaign file (".cam" in the scenario folder), loaded as a campaign game and its saves
// load it, and the campaign script that the editor menu's compiler reads. Two parts in one input (see
// SplitFuzzInput): an options byte and the file. A compiled campaign that is refused leaves the game as it was;
// a script that compiles must give a campaign file that loads back to the same campaign.
//
// Options: bit 0 reads the file as a campaign script instead of a compiled campaign.
#include "FuzzTarget.h"

#include "records/Campaign.h"
#include "records/CampaignScript.h"

#include <memory>

#ifndef TARVEK2_SOURCE_DIR
#define TARVEK2_SOURCE_DIR ""
#endif

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> parts = SplitFuzzInput(data, size, 2);
    uint8_t options = parts[0].empty() ? 0 : parts[0][0];
    if (options & 1) {
        auto compiled = std::make_unique<CampaignRecord>();
        if (!CompileCampaignText(reinterpret_cast<const char*>(parts[1].data()), parts[1].size(), *compiled))
            return FuzzOutcome::kRefused;
        std::vector<uint8_t> image(kCampaignRecordSize), again(kCampaignRecordSize);
        WriteCampaignRecord(*compiled, image.data());
        auto loaded = std::make_unique<CampaignRecord>();
        if (!ReadCampaignRecord(image.data(), image.size(), *loaded))
            ReportFuzzStateChange("a compiled campaign does not load");
        WriteCampaignRecord(*loaded, again.data());
        if (again != image) ReportFuzzStateChange("a compiled campaign loads as another campaign");
        return FuzzOutcome::kAccepted;
    }
    const std::string path = FuzzDataFolder() + "scenario/fuzz.cam";
    WriteFuzzFile(path, parts[1]);
    return LoadCampaignFile(path.c_str()) ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    sink.Add("varnel.cam", JoinFuzzInput({{0}, ReadFuzzFile(FuzzDemoFolder() + "scenario/varnel.cam")}));
    sink.Add("varnel.txt",
             JoinFuzzInput({{1}, ReadFuzzFile(std::string(TARVEK2_SOURCE_DIR) + "/data/campaign/varnel.txt")}));
}

} // namespace

TARVEK2_FUZZ_TARGET(campaigns, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
