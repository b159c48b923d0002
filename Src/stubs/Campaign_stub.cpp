#include "records/Campaign.h"

uint8_t gInCampaign = 0;
int16_t gCampaignIx = 0;
uint16_t gNewEquipmentChance = 100;
DossierRecord gDossier[4];
CampaignState gCampaignState;
