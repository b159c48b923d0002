// The running campaign: its globals and state as they are saved with games, the commanders' service records on
// disk, and the bookkeeping between two scenarios (results, branches, the core army carried over, prestige).
#include "records/Campaign.h"

#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "records/CampaignScript.h"
#include "rules/Phase.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"

#include <algorithm>
#include <cstring>

int16_t gLastCampaignResult = -1;
int16_t gPrevScenarioYear = 99, gPrevScenarioMonth = 0;
int16_t gNewScenarioYear = 0, gNewScenarioMonth = 0;

namespace {
constexpr size_t kNation = 52, kLosses = 92, kKills = 124, kResultCounts = 156, kBlockResults = 164;
// The campaign state's fields on disk.
constexpr size_t kStateFileName = 0, kStatePlayed = 25, kStateResult = 75, kStateChance = 145, kStateMarks = 147,
                 kStateTitles = 647, kStateEnd = 10647;
static_assert(kStateEnd + sizeof(CampaignState::reserved10647) == kCampaignStateSize,
              "CampaignState is 11,147 bytes on disk");
static_assert(kStateTitles + sizeof(CampaignState::blockTitles) == kStateEnd, "the block titles end the used part");
} // namespace

void WriteCampaignStateRecord(const CampaignState& state, uint8_t* out) {
    std::memset(out, 0, kCampaignStateSize);
    std::memcpy(out + kStateFileName, state.fileName, sizeof state.fileName);
    std::memcpy(out + kStatePlayed, state.played, sizeof state.played);
    std::memcpy(out + kStateResult, state.result, sizeof state.result);
    PutU16LE(out + kStateChance, state.newEquipmentChance);
    std::memcpy(out + kStateMarks, state.promotionMarks, sizeof state.promotionMarks);
    std::memcpy(out + kStateTitles, state.blockTitles, sizeof state.blockTitles);
}

void ReadCampaignStateRecord(const uint8_t* in, CampaignState& state) {
    state = CampaignState{};
    std::memcpy(state.fileName, in + kStateFileName, sizeof state.fileName);
    state.fileName[sizeof state.fileName - 1] = 0;
    // The campaign file is opened by this name: anything but a plain name in the campaign folder is dropped.
    if (!IsPlainFileName(state.fileName, sizeof state.fileName)) state.fileName[0] = 0;
    std::memcpy(state.played, in + kStatePlayed, sizeof state.played);
    std::memcpy(state.result, in + kStateResult, sizeof state.result);
    for (int b = 0; b < kMaxCampaignBlocks; ++b) {
        if (state.played[b] > 1) state.played[b] = 1;
        if (state.result[b] >= kCampaignResults) state.result[b] = kCampaignResults - 1;
    }
    state.newEquipmentChance = GetU16LE(in + kStateChance);
    std::memcpy(state.promotionMarks, in + kStateMarks, sizeof state.promotionMarks);
    for (uint8_t& mark : state.promotionMarks)
        if (mark > kMaxCampaignBlocks) mark = 0;
    std::memcpy(state.blockTitles, in + kStateTitles, sizeof state.blockTitles);
    for (char* title : state.blockTitles)
        title[sizeof state.blockTitles[0] - 1] = 0;
}

void ReadDossierRecord(const uint8_t* in, DossierRecord& record) {
    record = DossierRecord{};
    std::memcpy(record.name, in, kDossierNameSize);
    record.name[kDossierNameSize - 1] = 0; // a name from a file always ends inside its field
    record.nation = in[kNation];
    for (int i = 0; i < kTargetCategories; ++i) {
        record.losses[i] = GetI32LE(in + kLosses + 4 * i);
        record.kills[i] = GetI32LE(in + kKills + 4 * i);
    }
    for (int i = 0; i < kCampaignResults; ++i)
        record.resultCounts[i] = GetI16LE(in + kResultCounts + 2 * i);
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

// ---------------------------------------------------------------------------------------------------------------
// Between two scenarios

bool IsCampaignBlock(int32_t block) {
    return block >= 0 && block < gCampaign.numBlocks && block < kMaxCampaignBlocks;
}

namespace {
bool IsCampaignResult(int32_t result) {
    return result >= kCampaignBrilliant && result <= kCampaignLoss;
}
} // namespace

void BeginCampaignState() {
    gCampaignIx = 0;
    gPrevScenarioYear = 99;
    // Only the file's name belongs to this campaign already: nothing of an earlier one may steer its branches
    // or show among its medals.
    char fileName[sizeof gCampaignState.fileName];
    std::memcpy(fileName, gCampaignState.fileName, sizeof fileName);
    gCampaignState = CampaignState{};
    std::memcpy(gCampaignState.fileName, fileName, sizeof fileName);
    std::memset(gPrestige, 0, sizeof gPrestige);
    for (DossierRecord& d : gDossier)
        d = DossierRecord{};
    std::memset(gDossier[0].blockResults, kCampaignLoss, sizeof gDossier[0].blockResults);
    gPrestige[0] = static_cast<uint16_t>(std::max<int32_t>(gCampaign.startPrestige, 0));
    gNewEquipmentChance = 100;
}

void CarryCoreUnitsOver() {
    StartOfTurnReset(0);
    for (UnitSlot& u : gUnits[0]) {
        if ((u.state != kUnitStateReserve && u.state != kUnitStateOnMap) || (u.flags & kUnitAuxiliary)) continue;
        SetUnitEquipmentSlot(&u, kSlotOwn, 1);
        uint8_t fuel = 0, ammo = 0;
        if (ComputeResupply(&u, 0, fuel, ammo, true)) {
            u.fuel = static_cast<uint8_t>(std::min(u.fuel + fuel, 255));
            u.ammo = static_cast<uint8_t>(std::min(u.ammo + 2 * ammo, 255));
        }
        if (u.strength < u.maxStrength) u.strength = u.maxStrength;
        u.entrenchLevel = 0;
        u.entrenchProgress = 0;
    }
}

void RecordCampaignResult(int32_t block, int32_t result) {
    if (!IsCampaignResult(result)) return;
    ++gDossier[0].resultCounts[result];
    if (block < 0 || block >= kMaxCampaignBlocks) return;
    gCampaignState.played[block] = 1;
    gCampaignState.result[block] = static_cast<uint8_t>(result);
    gDossier[0].blockResults[block] = static_cast<uint8_t>(result);
}

int32_t ChooseNextCampaignBlock(int32_t block, int32_t result) {
    if (!IsCampaignBlock(block) || !IsCampaignResult(result)) return 0;
    for (const CampaignBranchEntry& e : gCampaign.blocks[block].branches[result]) {
        const bool ifMet = e.ifLabel == 0 || (IsCampaignBlock(e.ifLabel) && gCampaignState.played[e.ifLabel]);
        const int32_t candidate = ifMet ? e.target : e.elseLabel;
        if (candidate == 0) break;
        // Of two or more blocks offered the first is taken.
        return candidate;
    }
    return 0;
}

void ApplyCampaignReward(int32_t block, int32_t result, int32_t nextBlock) {
    if (!IsCampaignBlock(block) || !IsCampaignResult(result) || !IsCampaignBlock(nextBlock)) return;
    const int32_t army = GetArmyValue(0), cap = gCampaign.blocks[nextBlock].prestigeCap;
    int32_t prestige = gPrestige[0];
    if (prestige + army >= cap) return;
    prestige += gCampaign.blocks[block].results[result].reward;
    if (prestige + army > cap) prestige = cap - army;
    gPrestige[0] = static_cast<uint16_t>(std::clamp(prestige, 0, 65535));
}

void ResetCampaign() {
    gInCampaign = 0;
    gCampaignIx = 0;
    gLastCampaignResult = -1;
    gPrevScenarioYear = 99;
    gPrevScenarioMonth = 0;
    gNewScenarioYear = gNewScenarioMonth = 0;
    gCampaignState = CampaignState{};
    gNewEquipmentChance = 100;
}
