// Headless campaigns: a campaign played from its start to its end on the null back-end, every scenario by the
// match runner (the computer on the sides the settings give it), the flow between the scenarios taking the
// clicks a player would give it. The same settings give the same campaign byte for byte.
#pragma once

#include "ai/Match.h"

#include <cstdint>
#include <string>
#include <vector>

struct CampaignMatchSettings {
    MatchSettings match;           // the data folder, who plays each player, the seed and a turn limit per scenario
    std::string campaign;          // a ".cam" file of the scenario folder
    int32_t prestigePercent = 100; // player 0's
    // When set, the position at the start of player 0's last turn of each battle is written into this folder as
    // a campaign save ("battle<N>.csv", N counting the battles from 1), to go on from in the game.
    std::string saveFolder;
};

// One scenario of the campaign and what followed it.
struct CampaignMatchStep {
    int32_t block = -1;
    std::string scenario;
    MatchResult match;
    int32_t result = -1; // what the campaign was told: 0..3
    int32_t next = -1;   // the block it went on to, 254 won, 255 lost
    uint16_t prestigeStart = 0, prestigeEnd = 0,
             prestigeNext = 0; // player 0's: at the first turn, at the end, in the next block
    int32_t coreUnits = 0;     // player 0's core units when the scenario started
    int32_t coreExperience = 0;
    std::vector<std::string> flow; // what the flow showed and played after the scenario, in order
};

struct CampaignMatchResult {
    bool loaded = false;
    std::vector<std::string> opening; // what the flow showed and played before the first scenario
    std::vector<CampaignMatchStep> steps;
    int32_t end = -1;    // 254 won, 255 lost, -1 the campaign stopped (a scenario failed to load)
    std::string failure; // which scenario failed to load, and why
    uint64_t digest = 0; // the position at the end, with player 0's prestige and service record
};

// Plays the campaign from a clean state, on a scratch copy of the data folder (the folder itself is left as it
// was). False when the data, the campaign or its first scenario cannot be loaded.
bool RunCampaignMatch(const CampaignMatchSettings& settings, CampaignMatchResult& result);
std::string DescribeCampaignMatch(const CampaignMatchSettings& settings, const CampaignMatchResult& result);
