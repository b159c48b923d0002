// What kind of game this run plays, read by every layer and set by the screens and modules above that start
// one: a network game and its seats, a play-by-mail game, a campaign, the scenario editor, and whether the
// club's lobby holds the session.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- The network game (the network's set-up and its messages keep these) ----
extern uint8_t gNetworkGame;  // a network game is being set up or played
extern uint8_t gMaxPlayers;   // players of the network game, 2 to 4
extern uint16_t gTimeLimit;   // turn time limit in minutes, 0 none

// Which network player id and name sits in each of the game's player slots.
constexpr size_t kNetPlayerNameSize = 30;  // 29 characters and the terminator
struct NetPlayerSlot {
    uint8_t inUse;
    uint32_t playerId;
    char name[kNetPlayerNameSize];
};
extern NetPlayerSlot gPlayerSlots[4];

// ---- The other kinds of game ----
extern uint8_t gEmailGame;   // a play-by-mail game is being set up or played (the start screen sets it)
extern uint8_t gInCampaign;  // a campaign is running (the campaign flow sets it)
extern uint8_t gEditorMode;  // the scenario editor runs (the editors set it)

// ---- The club's lobby (it keeps these while a session with the club is open) ----
extern uint8_t gClubSessionActive;  // a session with the club is open
extern uint8_t gClubGameLaunched;   // the lobby has launched the game it set up
bool IsClubSessionActive();
bool DidClubLobbyLaunchGame();
// The lobby holds the screen: a session with the club is open and has not launched its game yet.
bool ClubHoldsScreen();
