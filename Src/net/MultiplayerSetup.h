// The multiplayer set-up screen (mode 18): a wizard of pages that chooses the connection, hosts or joins a
// session and asks for the names or the host's address, then the game room, where the host chooses the
// scenario, each side's prestige and the turn time limit, everybody chats, and the host starts the game.
#pragma once

#include "net/NetSession.h"

#include <cstdint>

void MPlayScreenInit();
void DrawMPlayScreen();
// Pushes a page when asked, leaves only its rows reacting and draws the stack (pages 1 to 3 open their editor).
// The club lobby shows page 9 as its backdrop and page 10 when it closes.
void ShowMPlayPage(int32_t page, bool push);
void HideMPlayPage(int32_t page);
// The screen's state as on entering it: the session chosen, the room's chat, the network players, the choices
// of the pages and the player count (the club lobby's exit).
void ResetMPlayRoomState();
// The club lobby's preview of the chosen scenario's sides: a side's panel (rows 89 to 92) placed on the screen
// and shown or hidden; the shown ones are drawn by DrawMPlaySidePanels.
void SetMPlaySidePanel(int32_t side, int16_t left, int16_t top, int16_t right, int16_t bottom, bool shown);
void DrawMPlaySidePanels();
// Back to the page below the top one.
void MPlayPageBack();
// Entering the room: a network game with supply and weather, the scenarios for the game's player count.
void InitMPlayScenario();
// The slots, prestige rows and the time-limit panel of the room, as the chosen scenario and the host say.
void UpdateMPlayRoomControls();
// Called by the main loop in mode 18: keeps the search open while the session list is on top (it asks again every
// second) and redraws the list when it changed; ends the search otherwise.
void PollMPlaySessions();
// The start button and its keyboard command.
void MPlayStartGameClick();
bool StartMPlayGame();
// Escape: the host's start when the room may start; otherwise what the Cancel of the page on top does, so that
// every page, the first and the room among them, is left by the key.
void MPlayEscape();

// The game room is on screen (or a box or editor over it) and its game has not started.
bool IsMPlayRoomOpen();
// A guest's room chat typed before his slot was known goes out once it is (called after each pass of receiving).
void SendHeldRoomChat();
// A received SET_SCENARIO.
void SelectMPlayScenarioByName(const char* name);
// The game room's chat.
void AddRoomChatLine(const char* text, int32_t senderSlot);
// The file name of the scenario chosen in the room, or null when the room has none.
const char* ChosenMPlayScenarioFile();
// The start button follows whether every slot is filled (the host's room only).
void UpdateMPlayStartButton();
// The entry of the scenario list chosen in the game room.
extern int16_t gChosenScenario;
// The page on top of the screen's stack: 0 the connection, 1 to 3 a name or the address, 4 the player count,
// 5 join or host, 6 the sessions found, 7 the game room; -1 none.
int32_t MPlayTopPage();
void ResetMPlay();
