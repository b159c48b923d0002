// The commanders' service records as they are saved with every game.
#include "records/Campaign.h"

#include "engine/ByteIO.h"

#include <cstring>

namespace {
constexpr size_t kNation = 52, kLosses = 92, kKills = 124, kResultCounts = 156, kBlockResults = 164;
}  // namespace

void ReadDossierRecord(const uint8_t* in, DossierRecord& record) {
    record = DossierRecord{};
    std::memcpy(record.name, in, kDossierNameSize);
    record.name[kDossierNameSize - 1] = 0;  // a name from a file always ends inside its field
    record.nation = in[kNation];
    for (int i = 0; i < kTargetCategories; ++i) {
        record.losses[i] = GetI32LE(in + kLosses + 4 * i);
        record.kills[i] = GetI32LE(in + kKills + 4 * i);
    }
    for (int i = 0; i < kCampaignResults; ++i) record.resultCounts[i] = GetI16LE(in + kResultCounts + 2 * i);
    std::memcpy(record.blockResults, in + kBlockResults, kMaxCampaignBlocks);
}

void WriteDossierRecord(const DossierRecord& record, uint8_t* out) {
    std::memset(out, 0, kDossierRecordSize);
    std::memcpy(out, record.name, kDossierNameSize);
    out[kNation] = record.nation;
    for (int i = 0; i < kTargetCategories; ++i) {
        PutU32LE(out + kLosses + 4 * i, static_cast<uint32_t>(record.losses[i]));
        PutU32LE(out + kKills + 4 * i, static_cast<uint32_t>(record.kills[i]));
    }
    for (int i = 0; i < kCampaignResults; ++i)
        PutU16LE(out + kResultCounts + 2 * i, static_cast<uint16_t>(record.resultCounts[i]));
    std::memcpy(out + kBlockResults, record.blockResults, kMaxCampaignBlocks);
}
