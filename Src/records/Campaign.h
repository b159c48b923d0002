// Campaign flow: the compiled campaign and the branch from block to block, and the campaign state and the
// commanders' service records on disk.
#pragma once

#include "engine/GameKind.h"
#include "rules/CampaignState.h"
#include "rules/ServiceRecord.h"

#include <cstddef>
#include <cstdint>

extern int16_t gLastCampaignResult;  // the result of the last finished block, -1 at the campaign's start

// The campaign state record on disk (kCampaignStateSize bytes; the reserved bytes written as zeros). Reading
// terminates its texts, drops a campaign file name that is not a plain name and clamps flags, results and marks.
void WriteCampaignStateRecord(const CampaignState& state, uint8_t* out);
void ReadCampaignStateRecord(const uint8_t* in, CampaignState& state);
// Loads a compiled campaign (".cam") into gCampaign (records/CampaignScript.h), checking it whole first: a
// file that is missing, of another size or with any index or name out of place is refused (logged, false)
// and gCampaign is unchanged.
bool LoadCampaignFile(const char* path);
// The editor menu's campaign compiler: asks for a campaign script and compiles it into gCampaign, then saves
// it (SaveCompiledCampaign asks for the ".cam" file's name). Nothing is written when the compile fails or a
// chooser is cancelled.
bool CompileCampaignScript();
bool SaveCompiledCampaign();

// A dossier record as saved: kDossierRecordSize bytes, little-endian, reserved bytes written as zeros.
void ReadDossierRecord(const uint8_t* in, DossierRecord& record);
void WriteDossierRecord(const DossierRecord& record, uint8_t* out);

extern int16_t gPrevScenarioYear, gPrevScenarioMonth; // the date of the finished scenario
extern int16_t gNewScenarioYear, gNewScenarioMonth;   // the date of the scenario just loaded

// ---- The campaign's bookkeeping between two scenarios (the screens' flow in screens/CampaignFlow.h runs it) ----
// Results of a block, as the result records of the campaign file number them.
constexpr int32_t kCampaignBrilliant = 0, kCampaignVictory = 1, kCampaignMinor = 2, kCampaignLoss = 3;

// Whether a block index names a block of the loaded campaign.
bool IsCampaignBlock(int32_t block);

// The start of the campaign in gCampaign: block 0, no block played, every player's prestige and service record
// cleared, player 0's blocks all not won, player 0's prestige the campaign's start prestige, the gift's chance
// 100. The campaign file's name in the state stays.
void BeginCampaignState();
// After a scenario, player 0's core units (used, not auxiliary) go into the next one whole: on their own
// equipment, resupplied where they stand (the ammunition granted counts twice, held at 255), at full strength,
// without entrenchment.
void CarryCoreUnitsOver();
// Counts a finished block's result (0..3) in player 0's service record and marks the block played with it.
void RecordCampaignResult(int32_t block, int32_t result);
// The block the campaign goes on to after the block's result, by its branch table: an entry offers its target
// when its if-label is 0 or names a block already played, else its else-label; a 0 ends the walk. The first
// block offered, or block 0 when none is; kCampaignWon or kCampaignLost end the campaign.
int32_t ChooseNextCampaignBlock(int32_t block, int32_t result);
// The result's prestige reward, for the next block (a block index): given only while player 0's prestige and
// army value stay below that block's cap, and cut to reach the cap at most. A prestige already over the cap
// stays.
void ApplyCampaignReward(int32_t block, int32_t result, int32_t nextBlock);

void ResetCampaign();
