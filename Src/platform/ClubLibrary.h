// The online club's client library: the functions and handlers the club front end calls, over TLS to our
// lobby server "tarvek2-club" (server/). Everything runs on the main thread: the library watches its socket
// from the message loop and posts WM_CLUB_SOCKET (1525) when something has arrived; the front end hands each
// such message back to GXOPROTO_ReceiveMessage, which reads the frames and runs the handlers.
#pragma once

#include "platform/ClubProtocol.h"
#include "platform/Platform.h"

#include <cstdint>
#include <string>
#include <vector>

// A user of the club as the library keeps it.
struct ClubUserRecord {
    uint8_t ignored = 0;  // I do not hear this user's chat
    uint16_t status = 0;  // 0 in the lobby, 1 in a game
    char name[30] = {};
    char channel[60] = {};
    int32_t userId = 0;
    uint8_t rewritten = 0;  // set by the front end when it rewrites the game record
    ClubGameRecord game;
    char address[20] = {};  // the address the server sees for this user
};

// The handlers, by their slot numbers. Slots 1, 11, 12, 14, 15, 16, 17 and 19 are not called by this library.
struct ClubHandlers {
    void (*showMessage)(const char* text) = nullptr;                                          // 0
    void (*unused1)() = nullptr;                                                              // 1
    void (*gameRecordChanged)(const ClubGameRecord* record) = nullptr;                        // 2
    void (*gameStarted)(int32_t ignored, const ClubGameRecord* record) = nullptr;             // 3
    void (*gameGone)(const ClubGameRecord* record) = nullptr;                                 // 4
    void (*userEnteredChannel)(const char* channel, const char* name, int32_t id) = nullptr;  // 5
    void (*userStartedPlaying)(int32_t ignored, const char* name, int32_t id) = nullptr;      // 6
    void (*userLeftChannel)(const char* channel, const char* name, int32_t id) = nullptr;     // 7
    void (*channelAdded)(const char* name) = nullptr;                                         // 8
    void (*channelClosed)(const char* name) = nullptr;                                        // 9
    void (*chatReceived)(const char* text, int32_t senderId, int32_t kind) = nullptr;         // 10
    void (*unused11)() = nullptr;                                                             // 11
    void (*unused12)() = nullptr;                                                             // 12
    void (*gameLaunched)(const ClubGameRecord* record) = nullptr;                             // 13
    int32_t (*isSlotReserved)(int32_t slot) = nullptr;                                        // 14
    void (*requestCreatorResend)() = nullptr;                                                 // 15
    void (*refuseUser)(int32_t userId) = nullptr;                                             // 16
    int32_t (*isSlotFree)(int32_t slot) = nullptr;                                            // 17
    // 18: a game message arrived. The sender is the publisher or 0 (a session system message); the
    // publisher is the user the server saw sending it.
    void (*storeGameMessage)(uint16_t kind, int32_t sender, int32_t addressee, int32_t flags, const uint8_t* data,
                             int32_t length, int32_t publisherId) = nullptr;
    int32_t (*takeGameMessage)(int32_t* sender, int32_t* addressee, int32_t* flags, uint8_t* buffer,
                               int32_t* size) = nullptr;  // 19
};

struct ClubHandlerBlock {
    ClubHandlers handlers;
    int32_t busy = 0;     // 1 while a publish runs
    char login[64] = {};  // the login the front end gives
    char password[64] = {};
};

// Where the club is and how to trust it, from the club settings file.
struct ClubLibrarySettings {
    std::string host;  // the server's name or address
    uint16_t port = 7425;
    std::string certificateFile;  // trust only this certificate (or the authority that signed it) ...
    std::string pin;              // ... or only a certificate with this "sha256:..." pin; neither: the system's
    std::string bindAddress;      // the local address to connect from ("" any)
    uint32_t timeoutMs = 10000;   // connecting, the handshake and the login
};

// What the library writes into my own slot (+496) when it refuses a join at once.
constexpr int32_t kClubJoinUndone = -200;

// The results of GXOPROTO_Connect besides 0 and -1 (nothing opened, nothing to close).
constexpr int32_t kClubConnectNotTrusted = -2;  // TLS failed or the server's certificate is not the trusted one
constexpr int32_t kClubConnectRefused = -3;     // the server refused the login (handler 0 showed why)
constexpr int32_t kClubConnectBroken = -4;      // the server broke off or answered nonsense

void ClubLibraryConfigure(const ClubLibrarySettings& settings);

int32_t GXODLL_IsInitialized();
int32_t GXODLL_Init(ClubHandlerBlock* block, uint32_t message, const char* login, const char* password);
int32_t GXOPROTO_Connect();
ClubUserRecord* GXODLL_GetUserData();
void GXOPROTO_ReceiveMessage(WPARAM wParam, LPARAM lParam);
int32_t GXOPROTO_SendUserSessionDataChg(uint32_t mask, int32_t count, const int32_t* userIds, int32_t flag);
int32_t GXOPROTO_SendChatMessage(const char* text, const int32_t* userIds, int32_t count, int32_t kind);
void GXOUL_ChangeChatChannel(const char* name);
// The IDs of the users not playing a launched game (me among them); free the list with GlobalFree.
int32_t* GXOUL_update_list_of_people_not_playing_games(int32_t* count);
void GlobalFree(void* memory);
ClubUserRecord* GXOUL_GetUserRecFromID(int32_t userId);
ClubGameRecord* GXOUL_GetGameRecFromName(const char* listName);
void GXOUL_ToggleUserIgnored(int32_t userId);
// The address the server sees for me, or the given one while it is not known.
const char* GXOLOBBY_GetUserIPAddress(const char* myAddress);
void GXODLL_Close();

// The local address of the connection to the club ("" when not connected).
std::string ClubLibraryLocalAddress();

// More than one client in one process (tests): each has its own connection, users and handlers; the
// functions above act on the current one. The library starts with one client of its own.
struct ClubClient;
ClubClient* ClubClientCreate();
void ClubClientDestroy(ClubClient* client);
void ClubClientMakeCurrent(ClubClient* client);
ClubClient* ClubClientCurrent();
// The client a WM_CLUB_SOCKET message belongs to (null when none).
ClubClient* ClubClientForEvent(WPARAM wParam);
// Hands the current client one whole frame from the server, as its link does when one has arrived.
void ClubClientTakeFrame(uint16_t type, const std::vector<uint8_t>& payload);
