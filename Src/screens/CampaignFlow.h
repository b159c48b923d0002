// The campaign's flow on screen: from the campaign selection into the first scenario, and from the end of each
// scenario through the result's movie, text and medal to the next scenario's movie and briefing text, the gift
// or the new-equipment notice and the army roster, or to the campaign's end. The bookkeeping between two
// scenarios is in records/Campaign.h.
#pragma once

#include <cstdint>

// Starts the campaign loaded into gCampaign, with player 0 as the local player. gInCampaign is set before the
// first scenario starts and cleared again when it cannot be loaded.
void StartCampaign();
// Goes on from the block with its result (0..3), or starts the campaign (block 0, result -1): the result's
// movie, text and voice and, after a brilliant victory, the medal movie; then the next block's scenario, loaded
// with player 0's core units, its opening movie and text; or the campaign's end (won: the high scores, lost: the
// start screen). False when the next scenario could not be loaded: the start screen then follows.
bool CampaignBranch(int32_t block, int32_t result);
// Which of the campaign's scenarios could not be loaded and why, as the player is told it; empty while the
// campaign's scenarios loaded.
const char* GetCampaignLoadFailure();
// The opening text of the current block over the map; a click on it starts the scenario (BeginCampaignScenario).
// Without a text the scenario starts at once.
void ShowCampaignOpeningText();
// The finished block's result text, read out by its voice; returns when the player has closed it.
void ShowCampaignResultText(int32_t result);
// The click on the opening text: the gift or the new-equipment notice, and the scenario's music.
void BeginCampaignScenario();
// After a brilliant victory, when a gift type is drawn and the campaign is past its first block, a new unit for
// player 0 shown on the unit panel (closing it shows the notice); otherwise the new-equipment notice, which
// starts the scenario.
void GrantCampaignReward();
// After a brilliant victory: the medal movie of player 0's nation, or the campaign's won movie.
void PlayMedalMovie(int32_t result);
// The medal movie's file for a nation, or the campaign's won movie for a nation that has none.
const char* MedalMovieName(int32_t nation);

// Told what the flow shows and plays, in order ("movie", "voice", "text", "scenario", "gift", "won", "lost"),
// with the file or the equipment's name: for the tools and tests that follow a campaign.
using CampaignFlowObserver = void (*)(const char* what, const char* name);
void SetCampaignFlowObserver(CampaignFlowObserver observer);

void ResetCampaignFlow();
