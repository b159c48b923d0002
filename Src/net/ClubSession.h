// The online club lobby and its transport. While a club session is active, the session layer's operations go
// to the club transport instead of the session service.
#pragma once

#include "engine/GameKind.h"
#include "platform/ClubLibrary.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>

extern uint8_t gClubLibraryLoaded;

// IsClubSessionActive and DidClubLobbyLaunchGame answer from engine/GameKind.h.
// My club user ID while a club session is active (else 0); the user ID in my game's creator slot (0 when none);
// the user ID of the slot of my game with that player name (0 none).
int32_t GetMyClubUserID();
int32_t GetGameCreatorUserID();
int32_t GetSlotUserIdByName(const char* name);
void ClearClubLaunchFlags();
void QueueClubSocketEvent(WPARAM wParam, LPARAM lParam);
void ShutdownClubFrontEnd();
// Delivers the club socket events queued by the window procedure.
void PumpClubSocketEvents();

// The club transport's stand-ins for the session operations (each answers a session result code).
// Sends a game message to one club player, or to every player of the game with to 0.
int32_t ClubDPlaySend(uint32_t from, uint32_t to, uint32_t flags, const void* data, size_t size);
// The next game message for this machine: DP_OK, DPERR_NOMESSAGES, or DPERR_BUFFERTOOSMALL with the size.
int32_t ClubDPlayReceive(uint32_t* from, uint32_t* to, uint32_t* flags, void* buffer, size_t* size);
// The local player of a club game: its id is the club user id of the game record's slot with that name (a name
// no slot holds fails with DPERR_INVALIDPLAYER); a joiner announces it to the other players. The player data
// are not used.
int32_t ZeraZoreve_DPlayCreatePlayer(uint32_t* id, const char* name, const void* data = nullptr, size_t size = 0);
// Runs the club lobby from the set-up screen; 0 when a game was launched from it.
int32_t RunClubLobby();

// The lobby window and its message boxes.
bool CreateLobbyWindow();
void DestroyLobbyWindow();
void PumpClubLobby(bool handleEvents, int32_t mode);
int32_t ShowClubMessage(const char* text);
void ShowClubNotice(const char* text);
void ClubRefreshTimerProc(uint32_t id);
// Enables or disables the lobby and its create and join dialogs; answers whether the lobby was enabled.
bool SetClubWindowsEnabled(bool enabled);
// Puts the lobby's handlers into the club library's handler table.
void InstallLobbyHandlers(ClubHandlers& handlers);
void FreeClubShapes();
// What the input scripts may wait for in the club ("until"): games N (exactly N games offered in the lobby),
// slots N (at least N slots of my game held), lobbychat N (at least N lines of the lobby's chat), launch 1 (my
// Join button reads "Launch Game"), lobby 0 or 1 (the lobby is on the screen). *known false for another name.
bool ClubScriptCondition(const char* name, long value, bool* known);
