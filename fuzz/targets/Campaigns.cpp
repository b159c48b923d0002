// Campaigns: the compiled campaign file (".cam" in the scenario folder), loaded as a campaign game and its saves
// load it, and the campaign script that the editor menu's compiler reads. Two parts in one input (see
// SplitFuzzInput): an options byte and the file. A compiled campaign that is refused leaves the game as it was;
// a script that compiles must give a campaign file that loads back to the same campaign.
//
// A compiled campaign that loads is then walked through its branches, the results chosen by the options.
//
// Options: bit 0 reads the file as a campaign script instead of a compiled campaign; bits 1-6 the results of the
// walk.
#include "FuzzTarget.h"

#include "records/Campaign.h"
#include "records/CampaignScript.h"

#include <memory>

#ifndef TARVEK2_SOURCE_DIR
#define TARVEK2_SOURCE_DIR ""
#endif

namespace {

// A loaded campaign walked through its branches as the flow between its scenarios keeps the books: each block
// ends with the result that bits 1-6 of the options choose in turn, until the campaign is won or lost or has
// taken a step for each of its blocks.
void WalkCampaign(uint8_t options) {
    BeginCampaignState();
    int32_t block = 0;
    for (int32_t step = 0; step < gCampaign.numBlocks; ++step) {
        const int32_t result = (options >> (1 + 2 * (step % 3))) & 3;
        RecordCampaignResult(block, result);
        const int32_t next = ChooseNextCampaignBlock(block, result);
        if (next == kCampaignWon || next == kCampaignLost) return;
        if (next < 0 || next >= gCampaign.numBlocks) {
            ReportFuzzStateChange("a campaign's branch leads outside its blocks");
            return;
        }
        ApplyCampaignReward(block, result, next);
        block = next;
    }
}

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
    if (!LoadCampaignFile(path.c_str())) return FuzzOutcome::kRefused;
    WalkCampaign(options);
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const std::vector<uint8_t> cam = ReadFuzzFile(FuzzDemoFolder() + "scenario/varnel.cam");
    // Won through brilliant victories, and through the other results in turn.
    sink.Add("varnel.cam", JoinFuzzInput({{0}, cam}));
    sink.Add("varnel-results.cam", JoinFuzzInput({{0x72}, cam}));
    sink.Add("varnel.txt",
             JoinFuzzInput({{1}, ReadFuzzFile(std::string(TARVEK2_SOURCE_DIR) + "/data/campaign/varnel.txt")}));
}

} // namespace

TARVEK2_FUZZ_TARGET(campaigns, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
