// The network session layer: the session object of this machine (its connection, the session it hosts or
// joined, its player), the list of sessions found, and the table of the network players, which maps the players'
// network ids to the game's player slots. Every session operation goes through one wrapper, which hands it to the
// club transport while a club session is active and to the platform's session service otherwise.
#pragma once

#include "engine/GameKind.h"
#include "platform/SessionService.h"

#include <cstddef>
#include <cstdint>

// The network players (gPlayerSlots, NetPlayerSlot) are in engine/GameKind.h.
constexpr int32_t kNoFreeSlot = 4;

extern uint32_t gPlayerID; // this machine's network player id, 0 none
// This machine's session object: it exists from the choice of a connection until the network is closed.
extern PlatSession* gSession;
extern int32_t gConnectionProvider; // the provider of the connection chosen last

// The names the set-up screen asks for.
constexpr int32_t kPlayerNameMax = 12, kSessionNameMax = 20, kHostAddressMax = 30;
extern char gNetPlayerName[kNetPlayerNameSize];  // default "HV2 Player"
extern char gNetSessionName[kNetPlayerNameSize]; // default "HV2 Session"

// The sessions (or connections) found by the last enumeration, at most 10.
constexpr int32_t kEnumListSize = 10;
struct EnumEntry {
    char name[kPlatMaxName + 1];
    uint8_t instance[kPlatGuidSize];
};
extern EnumEntry gEnumList[kEnumListSize];
extern int32_t gEnumCount;

// ---- The wrappers: session result codes; without a session object, DPERR_GENERIC ----
int32_t DPlayCreate(int32_t provider, const char* address);
int32_t DPlayHostSession(const char* name);
int32_t DPlayOpenSession(const uint8_t instance[kPlatGuidSize]);
// Fills gEnumList: from a search that waits for its answers, or (open) from the search that stays open.
int32_t DPlayEnumSessions(bool open = false);
// Ends the open search.
void DPlayEndSearch();
int32_t DPlayGetSessionDesc(PlatSessionDesc* desc);
int32_t DPlayCreatePlayer(uint32_t* id, const char* name);
int32_t DPlayDestroyPlayer(uint32_t id);
// The host sends a joined machine away (its player is destroyed on every machine).
int32_t DPlayRemovePlayer(uint32_t id);
int32_t DPlaySend(uint32_t from, uint32_t to, uint32_t flags, const void* data, size_t size);
int32_t DPlayReceive(uint32_t* from, uint32_t* to, uint32_t flags, void* buffer, size_t* size);
int32_t DPlayClose();
void DPlayRelease();
bool DPlayIsOpen();
// The host's player (0 unknown), whether delivery is guaranteed, and waiting for traffic (a wait of the game's own).
uint32_t DPlayHostPlayer();
bool DPlayGuaranteed();
void DPlayIdle(uint32_t ms);
// The clock of the session's time-outs (the game's clock without a session).
uint32_t DPlayTimeMs();
void DPlayPoll();

// ---- Session operations ----
constexpr int32_t kProviderTcp = 0, kProviderIpx = 1, kProviderModem = 2;
// Chooses the first connection whose name holds "TCP", "IPX" or "Modem" within its first 16 characters and
// creates the session object on it. False when there is no such connection.
bool GetServiceProvider(int32_t kind);
// Checks a typed host address and copies it for DPlayCreate; false when it is no address.
bool CreateTcpAddress(const char* host, char* address, size_t size);
// Hosts a session named gNetSessionName and creates the local player in slot 0; the session is closed again when
// the player cannot be created.
bool CreateNewSession();
// Lists the sessions, sorted by name without regard to case; true when at least one was found. Open: what the
// search that stays open has found so far (it asks again every second and never waits).
bool EnumSessionsSorted(bool open = false);
// Joins entry index of the list (box 437 when the session cannot be opened); the session is closed again when
// it names no player count of 2 to 4 or the player cannot be created.
bool JoinSessionIx(int32_t index);
// Joins the session of that exact name, looking for it for up to 10 seconds.
bool joinSessionString(const char* name);
// Destroys the local player, closes the session and releases the session object.
void CloseNetwork();
bool HostClubSession(const char* playerName, const char* sessionName, int32_t players);
bool JoinClubSession(const char* playerName, const char* sessionName, const char* hostName);

// ---- The network player table ----
// A slot above 3 or no name does nothing; a local change is sent to the others as SET_PLAYER.
void SetNetPlayerSlot(int32_t slot, uint32_t id, const char* name, bool fromNetwork);
// Both slots below 4 and in use, or nothing; a local change is sent as SWAP_PLAYERS.
void SwapNetPlayerSlots(int32_t a, int32_t b, bool fromNetwork);
int32_t FindFreeNetPlayerSlot();
// Only the host: every slot of the game's players is in use.
bool AllPlayerSlotsFilled();
// The slot of a network player id, -1 none.
int32_t FindNetPlayerSlot(uint32_t id);
// The name of the network player in a slot ("" when none).
const char* GetNetPlayerName(int32_t slot);

void SetApplicationGuid();
// The program's own application identifier (16 bytes), which every session it hosts or looks for carries.
const uint8_t* GetApplicationGuid();
void ResetRemote();
