// The club transport: while a game arranged in the club runs, the session layer's calls come here and the
// game messages travel inside the club library's publishing. Also the start of the club library, the queue
// of its socket events, publishing my user record, the timed wait of the hand-shakes and the heartbeat.
#pragma once

#include "net/ClubSession.h"
#include "platform/ClubLibrary.h"
#include "platform/SessionService.h"

#include <cstdint>

// The session system messages the transport makes for player creation and departure (DPSYS_CREATEPLAYER,
// DPSYS_DESTROYPLAYER) are blocks of this size.
constexpr size_t kClubSysBlockSize = 2048;

// gClubSessionActive (what IsClubSessionActive answers) is in engine/GameKind.h.
extern uint8_t global_disable_WinSock_events;
extern uint8_t superoverride_global_disable_WinSock_events;
extern ClubHandlerBlock gClubHandlerBlock;
// My game's other players, rebuilt before each publish to them.
extern int32_t gClubPeerIds[4];
extern int32_t gClubPeerCount;

// Sets the superoverride flag for its lifetime and gives the flag its former value back on every way out.
class ClubSuperoverride {
public:
    ClubSuperoverride() : was_(superoverride_global_disable_WinSock_events) {
        superoverride_global_disable_WinSock_events = 1;
    }
    ~ClubSuperoverride() { superoverride_global_disable_WinSock_events = was_; }
    ClubSuperoverride(const ClubSuperoverride&) = delete;
    ClubSuperoverride& operator=(const ClubSuperoverride&) = delete;

private:
    uint8_t was_;
};

void CreateClubTransportLists();
bool IsClubEventQueueMade();
void FreeClubTransportLists();

int32_t ZeraZoreveDPlaySend(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t length);
int32_t get_next_ZeraZorevedirectplay_message(uint32_t* from, uint32_t* to, uint32_t* flags, void* buffer,
                                              uint32_t* size);
int32_t ZeraZoreve_DPlayDestroyPlayer(uint32_t id);
// Handler 18: a game message arrived.
void AddClubMessage(uint16_t kind, int32_t sender, int32_t addressee, int32_t flags, const uint8_t* data,
                    int32_t length, int32_t publisher);
size_t CountClubMessages();

// Fills gClubHandlerBlock with the transport's and the lobby's handlers.
void InstallClubHandlers();
int32_t StartClubLibrary();
int32_t ConnectToClub();
void StopClubLibrary();
int32_t SendSessionDataChange(uint32_t mask, int32_t count, const int32_t* userIds, int32_t flag);
void RebuildClubPeerList();
// Sleeps until the club's connection, the window's input or a timer wants the lobby, at most ms; on the virtual
// clock, or without a window that waits, a step of 1 ms.
void WaitForClubInput(uint32_t ms);
void WaitPumpingClub(uint32_t ms);
void ClubHeartbeatTimerProc(uint32_t id);

void ResetClubTransport();
