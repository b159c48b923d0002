// What kind of game this run plays.
#include "engine/GameKind.h"

uint8_t gNetworkGame = 0;
uint8_t gMaxPlayers = 2;
uint16_t gTimeLimit = 0;
NetPlayerSlot gPlayerSlots[4];

uint8_t gEmailGame = 0;
uint8_t gInCampaign = 0;
uint8_t gEditorMode = 0;

uint8_t gClubSessionActive = 0;
uint8_t gClubGameLaunched = 0;

bool IsClubSessionActive() { return gClubSessionActive != 0; }
bool DidClubLobbyLaunchGame() { return gClubGameLaunched != 0; }
bool ClubHoldsScreen() { return IsClubSessionActive() && !DidClubLobbyLaunchGame(); }
