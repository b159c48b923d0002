// Campaign flow: the running campaign and its current block.
#pragma once

#include <cstdint>

extern uint8_t gInCampaign;   // a campaign is running
extern int16_t gCampaignIx;   // the current block
extern int16_t gPrevScenarioYear, gPrevScenarioMonth;  // the date of the finished scenario
extern int16_t gNewScenarioYear, gNewScenarioMonth;    // the date of the scenario just loaded

// Records a finished block's result (0..3) and goes on to the next block; result -1 starts the campaign.
// True when a next scenario was loaded.
bool CampaignBranch(int32_t block, int32_t result);
