// Campaign flow: the running campaign and its current block.
#pragma once

#include <cstdint>

extern uint8_t gInCampaign;   // a campaign is running
extern int16_t gCampaignIx;   // the current block
extern uint16_t gNewEquipmentChance;  // percent chance of the new-equipment gift between scenarios
