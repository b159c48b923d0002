#include "net/ClubTransport.h"

#include "engine/Log.h"
#include "engine/GameModes.h"
#include "net/ClubFront.h"
#include "net/ClubLobby.h"
#include "net/ClubRecord.h"
#include "net/ClubSession.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "sound/Sound.h"

#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <strings.h>
#include <vector>

uint8_t gClubLibraryLoaded = 0;
uint8_t global_disable_WinSock_events = 0;
uint8_t superoverride_global_disable_WinSock_events = 0;
ClubHandlerBlock gClubHandlerBlock;
int32_t gClubPeerIds[4] = {};
int32_t gClubPeerCount = 0;

namespace {

// A received game message, with the user the server saw publishing it; a departure this machine announced
// itself is delivered to its own session layer too (local).
struct ClubMessageNode {
    uint16_t kind;
    int32_t sender, addressee, flags, publisher;
    std::vector<uint8_t> data;
    bool local = false;
};

struct SocketEvent {
    WPARAM wParam;
    LPARAM lParam;
};

// The received-message list, the socket-event queue and the three critical sections. The main thread may
// enter each again (a handler that publishes, a message box that queues events), as Windows allowed.
std::unique_ptr<std::deque<ClubMessageNode>> gMessageList;
std::unique_ptr<std::deque<SocketEvent>> gEventQueue;
std::recursive_mutex gListLock, gQueueLock, gSessionLock;

constexpr size_t kMaxQueuedMessages = 1024;  // a peer that floods is not allowed to take the memory

// Whether a user holds a slot of my game other than mine.
bool IsOtherPlayerOfMyGame(int32_t userId) {
    ClubUserRecord* me = MyClubUser();
    return me && userId != me->userId && HoldsClubSlot(me->game, userId);
}

// A message is heard only from another player of my game, speaking for himself; a session system message
// (sender 0) only when it is the announcement of a player, and a new player only announces himself.
bool IsFromMyGame(const ClubMessageNode& node) {
    if (node.local) return true;
    if (!IsOtherPlayerOfMyGame(node.publisher)) return false;
    if (node.sender == node.publisher) return true;
    if (node.sender != 0 || node.data.size() < 12) return false;
    uint32_t type = GetU32LE(node.data.data() + kSysMsgTypeOffset);
    uint32_t player = GetU32LE(node.data.data() + kSysMsgPlayerOffset);
    if (type == DPSYS_CREATEPLAYER) return static_cast<int32_t>(player) == node.publisher;
    return type == DPSYS_DESTROYPLAYER && IsOtherPlayerOfMyGame(static_cast<int32_t>(player));
}

int32_t NoMessage(const char* cause) {
    Logf("get_next_ZeraZorevedirectplay_message exit:  %s\n", cause);
    return DPERR_NOMESSAGES;
}

}  // namespace


void CreateClubTransportLists() {
    std::lock_guard<std::recursive_mutex> list(gListLock);
    std::lock_guard<std::recursive_mutex> queue(gQueueLock);
    if (!gMessageList) gMessageList = std::make_unique<std::deque<ClubMessageNode>>();
    if (!gEventQueue) gEventQueue = std::make_unique<std::deque<SocketEvent>>();
}

bool IsClubEventQueueMade() {
    std::lock_guard<std::recursive_mutex> queue(gQueueLock);
    return gEventQueue != nullptr;
}

void FreeClubTransportLists() {
    std::lock_guard<std::recursive_mutex> list(gListLock);
    std::lock_guard<std::recursive_mutex> queue(gQueueLock);
    gMessageList.reset();
    gEventQueue.reset();
}

void RebuildClubPeerList() {
    std::memset(gClubPeerIds, 0, sizeof gClubPeerIds);
    gClubPeerCount = 0;
    ClubUserRecord* me = MyClubUser();
    if (!me) return;
    int32_t packed = 0;
    for (int32_t s = 0; s < 4 && packed < 4; ++s) {
        int32_t id = me->game.slotUserId[s];
        if (id != me->userId && id > 0) gClubPeerIds[packed++] = id;
    }
    int32_t count = me->game.humanPlayers - 1;
    if (count < 0 || count > 4) count = 0;
    gClubPeerCount = count < packed ? count : packed;
}

int32_t ZeraZoreveDPlaySend(uint32_t from, uint32_t to, uint32_t flags, const void* data, uint32_t length) {
    if (!gClubSessionActive) return 0;
    ClubUserRecord* me = MyClubUser();
    if (!me) return 0;
    std::lock_guard<std::recursive_mutex> list(gListLock);
    ClubSuperoverride hold;
    ClubMessageDescriptor& d = me->game.message;
    d.reserved1 = d.reserved2 = 0;
    d.sender = static_cast<int32_t>(from);
    d.addressee = static_cast<int32_t>(to);
    d.flags = static_cast<int32_t>(flags);
    d.kind = kClubMessageKind;
    d.data = static_cast<const uint8_t*>(data);
    d.length = static_cast<int32_t>(length);
    RebuildClubPeerList();
    int32_t result = 0;
    if (gClubPeerCount > 0) result = SendSessionDataChange(kClubMaskGameMessage, gClubPeerCount, gClubPeerIds, 1);
    d.data = nullptr;  // the caller's buffer is not ours to keep
    return result;
}

void AddClubMessage(uint16_t kind, int32_t sender, int32_t addressee, int32_t flags, const uint8_t* data,
                    int32_t length, int32_t publisher) {
    if (!gClubSessionActive) return;
    std::lock_guard<std::recursive_mutex> list(gListLock);
    if (!gMessageList) gMessageList = std::make_unique<std::deque<ClubMessageNode>>();
    if (gMessageList->size() >= kMaxQueuedMessages || length < 0) {
        Logf("club message from %d dropped: %zu waiting \n", publisher, gMessageList->size());
        return;
    }
    ClubMessageNode node{kind, sender, addressee, flags, publisher, {}};
    if (data && length > 0) node.data.assign(data, data + length);
    gMessageList->push_back(std::move(node));
}

size_t CountClubMessages() {
    std::lock_guard<std::recursive_mutex> list(gListLock);
    return gMessageList ? gMessageList->size() : 0;
}

int32_t get_next_ZeraZorevedirectplay_message(uint32_t* from, uint32_t* to, uint32_t* flags, void* buffer,
                                              uint32_t* size) {
    std::lock_guard<std::recursive_mutex> list(gListLock);
    if (!gClubSessionActive) return DPERR_NOMESSAGES;
    if (superoverride_global_disable_WinSock_events) return NoMessage("superoverride_global_disable_WinSock_events");
    if (!gMessageList) return NoMessage("DirectPlay_Message_List");
    if (global_disable_WinSock_events) return NoMessage("global_disable_WinSock_events");
    ClubSuperoverride hold;
    if (gMessageList->empty()) return DPERR_NOMESSAGES;
    ClubMessageNode node = std::move(gMessageList->front());
    gMessageList->pop_front();
    uint32_t length = static_cast<uint32_t>(node.data.size());
    if (!size || length > *size) {
        if (size) *size = length;
        return DPERR_BUFFERTOOSMALL;
    }
    ClubUserRecord* me = MyClubUser();
    bool accepted = false;
    if (me && IsFromMyGame(node)) {
        if (node.addressee == me->userId) {
            accepted = true;
        } else if (node.addressee == 0) {
            bool inMyGame = false;
            for (int32_t id : me->game.slotUserId)
                inMyGame = inMyGame || id == me->userId;
            accepted = me->game.creatorId == gRememberedCreatorId &&
                       (gClubCreatedGame || gClubJoinedGame || ZeraZoreve_CommChat_Done == 0) && inMyGame;
        }
    }
    if (!accepted) return DPERR_NOMESSAGES;  // the rest of the list waits for the next pass
    if (from) *from = static_cast<uint32_t>(node.sender);
    if (to) *to = static_cast<uint32_t>(node.addressee);
    if (flags) *flags = static_cast<uint32_t>(node.flags);
    *size = length;
    if (length && buffer) std::memcpy(buffer, node.data.data(), length);
    return 0;
}

int32_t ZeraZoreve_DPlayCreatePlayer(uint32_t* id, const char* name, const void*, size_t) {
    ClubUserRecord* me = MyClubUser();
    if (id) *id = 0;
    if (!gClubSessionActive || !me || !name || !*name) return DPERR_INVALIDPLAYER;
    int32_t found = 0;
    for (int32_t s = 0; s < 4 && found == 0; ++s)
        if (me->game.slotUserId[s] > 0 && strcasecmp(me->game.slotName[s], name) == 0) found = me->game.slotUserId[s];
    if (found == 0) {
        // Player 0 is the session itself; a player no slot knows is not created at all.
        Logf("no slot of the club game holds %s \n", name);
        return DPERR_INVALIDPLAYER;
    }
    if (id) *id = static_cast<uint32_t>(found);
    if (me->game.notCreator == 0) return 0;  // the host announces nobody
    uint8_t block[kClubSysBlockSize] = {};
    PutU32LE(block + kSysMsgTypeOffset, DPSYS_CREATEPLAYER);
    PutU32LE(block + kSysMsgPlayerOffset, static_cast<uint32_t>(found));
    size_t n = strnlen(name, sizeof me->game.slotName[0] - 1);
    std::memcpy(block + kSysMsgNameOffset, name, n);
    ZeraZoreveDPlaySend(0, 0, 1, block, static_cast<uint32_t>(n + 52));
    return 0;
}

int32_t ClubDPlaySend(uint32_t from, uint32_t to, uint32_t flags, const void* data, size_t size) {
    if (size > kClubMaxGameData) return DPERR_INVALIDPARAMS;
    return ZeraZoreveDPlaySend(from, to, flags, data, static_cast<uint32_t>(size));
}

int32_t ClubDPlayReceive(uint32_t* from, uint32_t* to, uint32_t* flags, void* buffer, size_t* size) {
    if (!size) return DPERR_INVALIDPARAMS;
    uint32_t n = *size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(*size);
    int32_t r = get_next_ZeraZorevedirectplay_message(from, to, flags, buffer, &n);
    if (r == DP_OK || r == DPERR_BUFFERTOOSMALL) *size = n;
    return r;
}

int32_t ZeraZoreve_DPlayDestroyPlayer(uint32_t id) {
    uint8_t block[kClubSysBlockSize] = {};
    PutU32LE(block + kSysMsgTypeOffset, DPSYS_DESTROYPLAYER);
    PutU32LE(block + kSysMsgPlayerOffset, id);
    ZeraZoreveDPlaySend(0, 0, 1, block, 52);
    // The club tells each player of a departure, and each tells the others; the one who heard it hears it too,
    // or in a game of two nobody would. Only a player of my game, once its session runs.
    ClubUserRecord* me = MyClubUser();
    if (gClubSessionActive && me && DidClubLobbyLaunchGame() && IsOtherPlayerOfMyGame(static_cast<int32_t>(id))) {
        std::lock_guard<std::recursive_mutex> list(gListLock);
        if (!gMessageList) gMessageList = std::make_unique<std::deque<ClubMessageNode>>();
        ClubMessageNode node{kClubMessageKind, 0, 0, 1, me->userId, std::vector<uint8_t>(block, block + 52), true};
        gMessageList->push_back(std::move(node));
    }
    return 0;
}

int32_t SendSessionDataChange(uint32_t mask, int32_t count, const int32_t* userIds, int32_t flag) {
    std::lock_guard<std::recursive_mutex> session(gSessionLock);
    gClubHandlerBlock.busy = 1;
    global_disable_WinSock_events = 1;
    bool lobbyEnabled = SetClubWindowsEnabled(false);
    int32_t result = GXOPROTO_SendUserSessionDataChg(mask, count, userIds, flag);
    SetClubWindowsEnabled(lobbyEnabled);
    gClubHandlerBlock.busy = 0;
    global_disable_WinSock_events = 0;
    return result;
}

void QueueClubSocketEvent(WPARAM wParam, LPARAM lParam) {
    std::lock_guard<std::recursive_mutex> queue(gQueueLock);
    if (!gEventQueue) gEventQueue = std::make_unique<std::deque<SocketEvent>>();
    gEventQueue->push_back({wParam, lParam});
}

void PumpClubSocketEvents() {
    if (global_disable_WinSock_events || superoverride_global_disable_WinSock_events) return;
    std::lock_guard<std::recursive_mutex> queue(gQueueLock);
    while (gEventQueue && !gEventQueue->empty() && !global_disable_WinSock_events &&
           !superoverride_global_disable_WinSock_events) {
        SocketEvent e = gEventQueue->front();
        gEventQueue->pop_front();
        GXOPROTO_ReceiveMessage(e.wParam, e.lParam);
    }
}

int32_t ConnectToClub() {
    ClubHandlerBlock& b = gClubHandlerBlock;
    if (!GXODLL_IsInitialized() && RunLoginDialog(b.login, b.password) == 0) return -5;
    if (GXODLL_Init(&b, WM_CLUB_SOCKET, b.login, b.password) != 0) {
        ShowClubMessage(LoadLanguageText(3007));
        return -5;
    }
    int32_t r = GXOPROTO_Connect();
    if (r != 0) {
        ShowClubMessage(LoadLanguageText(3008));
        if (r != -1) GXODLL_Close();
        return -5;
    }
    return 0;
}

void InstallClubHandlers() {
    ClubHandlers& h = gClubHandlerBlock.handlers;
    h.showMessage = [](const char* text) { ShowClubMessage(text); };
    h.isSlotReserved = IsClubSlotReserved;
    h.isSlotFree = IsClubSlotFree;
    h.storeGameMessage = AddClubMessage;
    h.takeGameMessage = [](int32_t* sender, int32_t* addressee, int32_t* flags, uint8_t* buffer, int32_t* size) {
        uint32_t s = 0, a = 0, f = 0, n = size ? static_cast<uint32_t>(*size) : 0;
        int32_t r = get_next_ZeraZorevedirectplay_message(&s, &a, &f, buffer, &n);
        if (sender) *sender = static_cast<int32_t>(s);
        if (addressee) *addressee = static_cast<int32_t>(a);
        if (flags) *flags = static_cast<int32_t>(f);
        if (size) *size = static_cast<int32_t>(n);
        return r;
    };
    InstallLobbyHandlers(h);
}

int32_t StartClubLibrary() {
    if (gClubLibraryLoaded) return -8;
    // The library is part of the program: "loading" it is giving it the club's address and trust.
    ClubLibraryConfigure(ReadClubLibrarySettings());
    InstallClubHandlers();
    gClubLibraryLoaded = 1;
    CreateLobbyWindow();
    return ConnectToClub();
}

void StopClubLibrary() {
    GXODLL_Close();
    DestroyLobbyWindow();
    gClubLibraryLoaded = 0;
}

void WaitForClubInput(uint32_t ms) {
    if (PlatWaitBlocks()) PlatWaitForMessage(ms);
    else PlatSleepMs(1);
}

void WaitPumpingClub(uint32_t ms) {
    uint32_t start = PlatTimeMs();
    for (uint32_t passed = 0; passed < ms; passed = PlatTimeMs() - start) {
        if (gGameMode != kModeMovie) UpdateMusic();
        PumpClubLobby(true, 1);
        WaitForClubInput(ms - passed);
    }
}

void ClubHeartbeatTimerProc(uint32_t) {
    if (gClubLibraryLoaded) {
        int32_t me = MyClubUserId();
        if (me > 0) GXOPROTO_SendChatMessage("KSRVHeartBeat", &me, 1, kClubChatHeartbeat);
    }
    if (gClubJoinGuardTime != 0 && static_cast<int32_t>(ClubTimeMs() - gClubJoinGuardTime) >= 0) gClubJoinGuardTime = 0;
}

void ResetClubTransport() {
    FreeClubTransportLists();
    gClubSessionActive = 0;
    gClubLibraryLoaded = 0;
    global_disable_WinSock_events = 0;
    superoverride_global_disable_WinSock_events = 0;
    gClubHandlerBlock = ClubHandlerBlock{};
    std::memset(gClubPeerIds, 0, sizeof gClubPeerIds);
    gClubPeerCount = 0;
}
