// The running campaign as the rules see it.
#include "rules/CampaignState.h"

int16_t gCampaignIx = 0;
// No campaign has run yet: the gift's chance stands at its start.
CampaignState gCampaignState = [] {
    CampaignState state{};
    state.newEquipmentChance = 100;
    return state;
}();
uint16_t& gNewEquipmentChance = gCampaignState.newEquipmentChance;
