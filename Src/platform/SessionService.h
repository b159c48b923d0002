// The session service: what the network code expects of its session layer, in the game's own terms. One
// machine hosts a session, the others find it and join; each machine creates one player, whose id the host
// hands out; every message goes through the host (a star), which stamps it with its true sender; messages
// arrive whole, in order, exactly once; joins, departures and a lost session arrive as system messages.
//
// Two providers: TCP/IP over non-blocking sockets (a stream socket per link, a datagram socket to find
// sessions), and an in-process loopback for tests, whose links can drop, delay and duplicate messages.
// Everything is polled on the main thread: every call into a session object moves its links along.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Result codes, named after the ones the network code checks.
// ---------------------------------------------------------------------------------------------------------------

constexpr int32_t DP_OK = 0;
constexpr int32_t kPlatDperrBase = static_cast<int32_t>(0x88770000u);
constexpr int32_t DPERR_BUFFERTOOSMALL = kPlatDperrBase + 0x1E;
constexpr int32_t DPERR_NOMESSAGES = kPlatDperrBase + 0xBE;
constexpr int32_t DPERR_GENERIC = kPlatDperrBase + 0x01;
constexpr int32_t DPERR_INVALIDOBJECT = kPlatDperrBase + 0x02;
constexpr int32_t DPERR_INVALIDPARAMS = kPlatDperrBase + 0x03;
constexpr int32_t DPERR_INVALIDPLAYER = kPlatDperrBase + 0x04;
constexpr int32_t DPERR_NOSESSIONS = kPlatDperrBase + 0x05;     // no such session answers
constexpr int32_t DPERR_CONNECTIONLOST = kPlatDperrBase + 0x06; // the link to the host is gone
constexpr int32_t DPERR_ACCESSDENIED = kPlatDperrBase + 0x07;   // the host refused: full, or another game
constexpr int32_t DPERR_TIMEOUT = kPlatDperrBase + 0x08;
constexpr int32_t DPERR_UNAVAILABLE = kPlatDperrBase + 0x09; // no such provider, or a bad address
constexpr int32_t DPERR_ALREADYINITIALIZED = kPlatDperrBase + 0x0A;
// The name of a result ("NOMESSAGES"), or "?".
const char* PlatSessionResultName(int32_t result);

// ---------------------------------------------------------------------------------------------------------------
// System messages: they come from player 0, as a block with the message type at +0 (u32) and the player it
// concerns at +8 (u32); a created player's name follows inline at +48, zero-terminated.
// ---------------------------------------------------------------------------------------------------------------

constexpr uint32_t DPSYS_CREATEPLAYER = 3;
constexpr uint32_t DPSYS_DESTROYPLAYER = 5;
constexpr uint32_t DPSYS_SESSIONLOST = 0x31;
constexpr uint32_t DPSYS_HOST = 0x101;
constexpr size_t kSysMsgTypeOffset = 0, kSysMsgPlayerOffset = 8, kSysMsgNameOffset = 48;
constexpr size_t kSysMsgSize = 52; // without a name; a created player's block is 52 + its name's length

constexpr uint32_t kPlatSystemPlayer = 0; // the sender of system messages; as a destination, every other player
constexpr size_t kPlatMaxMessage = 1024;  // a link that carries a larger message is closed
constexpr size_t kPlatGuidSize = 16;
constexpr size_t kPlatMaxName = 63; // session and player names are cut to this

// ---------------------------------------------------------------------------------------------------------------
// Connections and settings
// ---------------------------------------------------------------------------------------------------------------

constexpr int32_t kPlatProviderTcp = 1, kPlatProviderLoopback = 2;
struct PlatConnection {
    char name[32];
    int32_t provider;
};
// The connections this machine offers, in order. The loopback is listed (first, as a TCP/IP connection) only
// while a test asks for it with PlatLoopbackListAsTcp.
std::vector<PlatConnection> PlatEnumConnections();

constexpr uint16_t kPlatDefaultPort = 23475;
struct PlatNetSettings {
    std::string bindAddress;                // TARVEK2_NET_BIND: local address of every socket ("" any)
    uint16_t port = kPlatDefaultPort;       // TARVEK2_NET_PORT: where a host listens (0: the system chooses)
    std::vector<std::string> findAddresses; // TARVEK2_NET_FIND: where an empty address looks (comma separated;
                                            // none: a broadcast on the local network at the port)
    std::string portFile;                   // TARVEK2_NET_PORTFILE: a host writes "address:port" there
    std::string digestFile;                 // TARVEK2_NET_DIGEST: turn digests of a network game go there
    uint32_t findWaitMs = 3000;             // how long a search of given addresses waits for them all to answer
    uint32_t broadcastWaitMs = 300;         // how long a search of the local network listens
    uint32_t searchRepeatMs = 1000;         // an open search asks again this often
    uint32_t searchForgetMs = 5000;         // an open search drops a session silent this long
    uint32_t connectWaitMs = 10000;         // how long each step of a join waits for the host (a lossy link
                                            // may need several of the system's resends)
    uint32_t keepAliveMs = 1000;            // a quiet link sends a ping this often
    uint32_t deadAfterMs = 10000;           // a link heard nothing from this long is dead
};
// Read from the environment the first time; tests may replace them.
const PlatNetSettings& PlatGetNetSettings();
void PlatSetNetSettings(const PlatNetSettings& settings);
void PlatResetNetSettings();

// Checks an address typed by a player: "host" or "host:port" (a dotted address or a name that resolves), or ""
// for the local network. False for anything else.
bool PlatCheckSessionAddress(const char* text);

// ---------------------------------------------------------------------------------------------------------------
// Session objects
// ---------------------------------------------------------------------------------------------------------------

struct PlatSession; // one machine's session object

struct PlatSessionDesc {
    uint8_t application[kPlatGuidSize];
    uint8_t instance[kPlatGuidSize];
    char name[kPlatMaxName + 1];
    uint32_t maxPlayers;
    uint32_t currentPlayers;
};

// A session object over a provider. For TCP/IP, address is where searches look ("host[:port]", "" for the
// settings' list); null for an unknown provider or an address that does not resolve.
PlatSession* PlatSessionCreate(int32_t provider, const char* address);
// Closes whatever is open and frees the object.
void PlatSessionRelease(PlatSession* session);

// Opens a new session of the application with the name and at most maxPlayers players (the host's own
// included); the host then answers searches and accepts joins.
int32_t PlatSessionHost(PlatSession* session, const uint8_t application[kPlatGuidSize], const char* name,
                        uint32_t maxPlayers);
// Looks for sessions of the application, at most 10 of them; waits up to the settings' search time (less when
// every address asked has answered; the broadcast time for the local network). DP_OK with the list, possibly empty.
int32_t PlatSessionEnum(PlatSession* session, const uint8_t application[kPlatGuidSize],
                        std::vector<PlatSessionDesc>* found);
// A search that stays open: the first call asks, every call takes the answers that came and asks again once a
// second, and a session that has not answered for the settings' time leaves the list. Never waits. The list so far.
int32_t PlatSessionSearch(PlatSession* session, const uint8_t application[kPlatGuidSize],
                          std::vector<PlatSessionDesc>* found);
// Closes an open search (hosting, joining and closing the session do too); the sessions found stay joinable.
void PlatSessionSearchEnd(PlatSession* session);
// Joins a session the last search found. Refused (DPERR_ACCESSDENIED) when it is full or of another game.
int32_t PlatSessionJoin(PlatSession* session, const uint8_t application[kPlatGuidSize],
                        const uint8_t instance[kPlatGuidSize]);
int32_t PlatSessionGetDesc(PlatSession* session, PlatSessionDesc* desc);
// Creates this machine's player; the host hands out its id, never 0. The other machines are told with a
// DPSYS_CREATEPLAYER system message.
int32_t PlatSessionCreatePlayer(PlatSession* session, const char* name, uint32_t* id);
int32_t PlatSessionDestroyPlayer(PlatSession* session, uint32_t id);
// The host sends a joined machine away: its link closes (the machine loses the session) and its player is destroyed,
// on the host too.
int32_t PlatSessionRemovePlayer(PlatSession* session, uint32_t id);
// The host's own player (0 while the host has none); known to every machine that joined.
uint32_t PlatSessionHostPlayer(const PlatSession* session);
bool PlatSessionIsHost(const PlatSession* session);
// Sends one message (at most kPlatMaxMessage bytes) to a player, or to every other player with to 0.
int32_t PlatSessionSend(PlatSession* session, uint32_t from, uint32_t to, const void* data, size_t size);
// Takes the oldest message for this machine: DP_OK, DPERR_NOMESSAGES, or DPERR_BUFFERTOOSMALL when it is larger
// than *size (the message is dropped and its size is put in *size). System messages come from player 0.
int32_t PlatSessionReceive(PlatSession* session, uint32_t* from, uint32_t* to, void* buffer, size_t* size);
// Moves the links along (connections, relays, keep-alive) without taking a message.
void PlatSessionPoll(PlatSession* session);
// Waits up to ms of real time for traffic, leaving a virtual game clock as it is (the loopback, whose links run on
// the game's clock, moves it on by ms).
void PlatSessionIdle(PlatSession* session, uint32_t ms);
// Leaves or ends the session; the object stays and can host or join again.
int32_t PlatSessionClose(PlatSession* session);
// Every message sent arrives, once, in order.
bool PlatSessionGuaranteed(const PlatSession* session);
// The port a TCP/IP host listens on (0 otherwise).
uint16_t PlatSessionPort(const PlatSession* session);
// The clock the session's time-outs run on, in milliseconds: the machine's real clock for TCP/IP, whose peers
// live in real time whatever the game's clock does; the game's clock for the loopback.
uint32_t PlatSessionTimeMs(const PlatSession* session);

// Tests: the clock in milliseconds that the TCP/IP links and searches run on (the machine's monotonic clock; a
// clock of the test's own in its place, null to put the machine's back).
using PlatNetClock = uint64_t (*)();
void PlatSetNetClock(PlatNetClock clock);

// ---------------------------------------------------------------------------------------------------------------
// Loopback controls for tests
// ---------------------------------------------------------------------------------------------------------------

enum class PlatFault { Deliver, Drop, Duplicate, Delay };
// Asked for every game message put on a loopback link (from, to as addressed, the bytes); for Delay it sets
// *delayMs (virtual time). A delayed message holds back the ones behind it on its link, so order is kept.
using PlatFaultRule = PlatFault (*)(void* context, uint32_t from, uint32_t to, const uint8_t* data, size_t size,
                                    uint32_t* delayMs);
void PlatLoopbackSetFaultRule(PlatFaultRule rule, void* context);
// Called by PlatSessionIdle on a loopback session: the test lets the other machines run there.
using PlatLoopbackIdleHook = void (*)(void* context, PlatSession* session);
void PlatLoopbackSetIdleHook(PlatLoopbackIdleHook hook, void* context);
// The machine of the session vanishes: its links break without a word.
void PlatLoopbackCutLinks(PlatSession* session);
// Lists the loopback first, under a TCP/IP name, so that the game's TCP/IP choice lands on it.
void PlatLoopbackListAsTcp(bool on);
// Forgets every loopback session, rule and hook.
void PlatLoopbackReset();

// ---------------------------------------------------------------------------------------------------------------
// What a link carries: frames of a u32 length (of what follows), the kind, then the kind's body.

constexpr uint8_t kFrameHello = 1;         // guest: application[16] instance[16]
constexpr uint8_t kFrameWelcome = 2;       // host: u32 max, u32 current, u32 host player, u8 length, name
constexpr uint8_t kFrameRefuse = 3;        // host: u8 reason
constexpr uint8_t kFrameCreatePlayer = 4;  // guest: u8 length, name
constexpr uint8_t kFramePlayerId = 5;      // host: u32 id
constexpr uint8_t kFrameData = 6;          // u32 from, u32 to, the message
constexpr uint8_t kFrameSystem = 7;        // host: a system message block
constexpr uint8_t kFrameDestroyPlayer = 8; // guest: u32 id
constexpr uint8_t kFramePing = 9;
constexpr uint8_t kFrameLeave = 10;
constexpr size_t kFrameHead = 5;
std::vector<uint8_t> MakeSessionFrame(uint8_t kind, const std::vector<uint8_t>& body);
