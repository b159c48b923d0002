// Campaign flow: the running campaign and its current block.
#pragma once

#include <cstddef>
#include <cstdint>

extern uint8_t gInCampaign;   // a campaign is running
extern int16_t gCampaignIx;   // the current block
extern uint16_t gNewEquipmentChance;  // percent chance of the new-equipment gift between scenarios

// The running campaign's record, kept across its scenarios.
struct CampaignState {
    char fileName[25];
    uint8_t played[50];
    uint8_t result[50];
    uint8_t reserved125[20];
    uint16_t newEquipmentChance;
    // Byte 5 * slot + level - 1: the block index + 1 in which player 0's core unit in the slot reached the
    // level (1..5), 0 none.
    uint8_t promotionMarks[500];
    char blockTitles[50][200];
    uint8_t reserved10647[500];
};
constexpr size_t kCampaignStateSize = 11147;
extern CampaignState gCampaignState;

// The campaign state record on disk. Its fields are written as zeros until the campaign flow keeps them.
void WriteCampaignStateRecord(const CampaignState& state, uint8_t* out);
void ReadCampaignStateRecord(const uint8_t* in, CampaignState& state);
// Loads a campaign script from the scenario folder.
bool LoadCampaignFile(const char* name);

// Each player's dossier: what the player's army did, saved with games.
constexpr size_t kDossierRecordSize = 214;
struct DossierRecord {
    uint8_t bytes[kDossierRecordSize];
};
extern DossierRecord gDossier[4];
