// The running campaign as the rules see it: its current block, the new-equipment chance and its record. The
// campaign flow (records/Campaign.h) moves it on; the commanders' service records are in rules/ServiceRecord.h.
#pragma once

#include <cstddef>
#include <cstdint>

extern int16_t gCampaignIx;  // the current block; 254 once the campaign was won, 255 once it was lost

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
// The percent chance of the new-equipment gift between scenarios: the campaign state's field, so that it is saved
// with it.
extern uint16_t& gNewEquipmentChance;
