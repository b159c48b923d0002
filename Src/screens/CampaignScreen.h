// The campaign selection screen (mode 22): the compiled campaigns of the scenario folder with their
// descriptions, player 0's prestige percentage, and the start of the chosen campaign.
#pragma once

#include "engine/Hotspot.h"
#include "screens/Screens.h" // the mode's entry, draw and leave routines

#include <cstdint>

// The screen's rows.
constexpr int kCampaignListRows = 8; // rows 0..7: row n shows campaign n
constexpr int kCampaignInertRow = 8, kCampaignPercentRow = 9, kCampaignPercentUpRow = 10, kCampaignPercentDownRow = 11,
              kCampaignCancelRow = 12, kCampaignStartRow = 13, kCampaignListUpRow = 14, kCampaignListDownRow = 15,
              kCampaignListThumbRow = 16, kCampaignListTrackRow = 17, kCampaignTextUpRow = 18,
              kCampaignTextDownRow = 19, kCampaignTextThumbRow = 20, kCampaignTextTrackRow = 21,
              kCampaignBackdropRow = 22;
constexpr int kNumCampaignRows = 23;
extern Hotspot gCampaignRows[kNumCampaignRows + 1];

// One listed campaign: its name and description from its description file, and the ".cam" file's name.
struct CampaignEntry {
    char* name;
    char* file;
    char* description;
};
// The list holds every campaign that loads, up to its capacity; the screen offers the first eight.
constexpr int kMaxCampaignEntries = 23;
extern CampaignEntry gCampaignList[kMaxCampaignEntries];
extern int16_t gNumCampaigns;
extern int16_t gSelectedCampaign; // -1 none

void CampaignScreenInit();
// Lists the ".cam" files of the scenario folder that load and whose description file can be read; a file whose
// name is longer than the campaign state keeps is left out.
void ListCampaignFiles();
// By file name, without regard to case; equal names keep their order.
void SortCampaignList();
void FreeCampaignList();
// False, with the screen as it was, when nothing is chosen or the chosen file no longer loads.
bool StartSelectedCampaign();

void EraseCampaignRow(int32_t row);
void DrawCampaignListEntry(int32_t row);
void SelectCampaign();
void ShowCampaignDescription();
void RaiseCampaignPercent();
void LowerCampaignPercent();
void EditCampaignPercent();
void StartCampaignCommand();
void ScrollCampaignTextUp();
void ScrollCampaignTextDown();
void DragCampaignTextThumb();
void ShowCampaignHelp();

void ResetCampaignScreen();
