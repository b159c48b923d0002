// The club client library over TLS to our lobby server.
#include "platform/ClubLibrary.h"

#include "platform/ClubLink.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

struct ClubClient {
    uint32_t eventId = 0;  // the wParam of this connection's socket messages
    ClubHandlerBlock* block = nullptr;
    uint32_t message = WM_CLUB_SOCKET;
    bool initialized = false;
    std::string login, password;
    ClubLibrarySettings settings;
    SSL_CTX* ctx = nullptr;
    ClubLink link;
    bool opened = false;     // a socket was opened: GXODLL_Close has something to close
    bool connected = false;  // logged in
    bool eventPosted = false;
    bool inReceive = false;
    bool hasMe = false;
    ClubUserRecord me;
    std::map<int32_t, ClubUserRecord> users;  // everybody else online
    std::string addressSeen;
    char addressAnswer[20] = {};
};

namespace {

ClubClient gOwnClient;
ClubClient* gCurrent = &gOwnClient;
std::vector<ClubClient*> gClients = {&gOwnClient};
uint32_t gNextEventId = 1;

const char kLostText[] = "The connection to the club was lost.";

const ClubHandlers& Handlers(const ClubClient& c) {
    static const ClubHandlers none;
    return c.block ? c.block->handlers : none;
}

void Wipe(std::string& secret) {
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

bool IsAnyConnected() {
    return std::any_of(gClients.begin(), gClients.end(), [](const ClubClient* c) { return c->connected; });
}

// Whether a connection has something for its receive without the socket being read: a frame or bytes the TLS
// layer holds already, or the connection's end.
bool HasInputInHand(const ClubClient& c) {
    return ClubLinkHasFrame(c.link) || ClubLinkHasBufferedInput(c.link) || c.link.over;
}

// Asked by the message loop: posts a socket message for each connection that has something to read, one at
// a time (the next only once the last was handled), and writes what is queued when the socket takes it. A
// connection whose receive is under way (a handler's message box runs its own loop) is not posted for: the
// receive takes what came once the handler returns, and a message posted on every pass would keep the loop from
// ever reaching the player's input.
void WatchSockets() {
    for (ClubClient* c : gClients) {
        if (!c->connected || c->eventPosted) continue;
        pollfd p{c->link.fd, ClubLinkPollEvents(c->link), 0};
        if (poll(&p, 1, 0) < 0) continue;
        if ((p.revents & POLLOUT) && ClubLinkHasOutput(c->link)) ClubLinkPump(c->link);
        if (c->inReceive) continue;
        bool readable = (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        if (readable || HasInputInHand(*c)) {
            c->eventPosted = true;
            constexpr LPARAM kRead = 1, kClose = 32;
            PlatPostMessage(c->message, c->eventId, c->link.over || (p.revents & POLLHUP) ? kClose : kRead);
        }
    }
}

} // namespace

bool ClubClientWaitFds(std::vector<int>* fds) {
    for (const ClubClient* c : gClients) {
        if (!c->connected || c->eventPosted || c->inReceive) continue;
        if (ClubLinkHasOutput(c->link) || HasInputInHand(*c)) return false;
        fds->push_back(c->link.fd);
    }
    return true;
}

namespace {

void StopWatching(ClubClient& c) {
    c.connected = false;
    c.eventPosted = false;
    if (!IsAnyConnected()) PlatRemoveMessageSource(WatchSockets);
}

void Lost(ClubClient& c) {
    if (!c.connected) return;
    StopWatching(c);
    c.users.clear();
    if (Handlers(c).showMessage) Handlers(c).showMessage(kLostText);
}

std::string ToGame(const std::string& utf8) { return Utf8ToLatin1(utf8); }

void CopyText(char* field, size_t width, const std::string& text) { CopyClubText(field, width, text.c_str()); }

bool IsAddress(const std::string& host) {
    unsigned char buf[16];
    return inet_pton(AF_INET, host.c_str(), buf) == 1 || inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

bool OffersGame(const ClubUserRecord& u) {
    return u.status == 1 && u.game.notCreator == 0 && u.game.creatorId == u.userId && u.game.launched == 0;
}

SSL_CTX* MakeTrustingContext(const ClubLibrarySettings& s) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return nullptr;
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    if (!s.pin.empty()) {
        SSL_CTX_set_verify(ctx, SSL_VERIFY_NONE, nullptr);  // the pin is checked after the handshake
        return ctx;
    }
    bool trusted = s.certificateFile.empty()
                       ? SSL_CTX_set_default_verify_paths(ctx) == 1
                       : SSL_CTX_load_verify_locations(ctx, s.certificateFile.c_str(), nullptr) == 1;
    if (!trusted) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    // A named certificate is trusted as it stands, even when it is the server's own rather than an authority's.
    if (!s.certificateFile.empty()) X509_STORE_set_flags(SSL_CTX_get_cert_store(ctx), X509_V_FLAG_PARTIAL_CHAIN);
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    return ctx;
}

// What making the context left on the thread's error queue (a certificate file that does not read, an algorithm
// the providers lack) is of no further use: the result says whether it worked, and each TLS step begins on an
// empty queue.
SSL_CTX* MakeContext(const ClubLibrarySettings& s) {
    SSL_CTX* ctx = MakeTrustingContext(s);
    ERR_clear_error();
    return ctx;
}

bool NameServer(SSL* ssl, const ClubLibrarySettings& s) {
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    if (IsAddress(s.host)) return X509_VERIFY_PARAM_set1_ip_asc(param, s.host.c_str()) == 1;
    SSL_set_tlsext_host_name(ssl, s.host.c_str());
    return SSL_set1_host(ssl, s.host.c_str()) == 1;
}

bool PinMatches(SSL* ssl, const std::string& pin) {
    X509* peer = SSL_get1_peer_certificate(ssl);
    std::string seen = ClubCertificatePin(peer);
    X509_free(peer);
    return !seen.empty() && strcasecmp(seen.c_str(), pin.c_str()) == 0;
}

// Moves the link on until it has a frame, waiting for the socket; 1 a frame, 0 time is up, -1 the link ended.
int AwaitFrame(ClubLink& link, uint64_t deadline, uint16_t& type, std::vector<uint8_t>& payload) {
    for (;;) {
        ClubLinkPump(link);
        int got = ClubLinkTakeFrame(link, type, payload);
        if (got != 0) return got;
        if (link.over) return -1;
        if (!ClubWaitFor(link.fd, ClubLinkPollEvents(link), deadline)) return 0;
    }
}

ClubUserRecord* FindUser(ClubClient& c, int32_t id) {
    if (c.hasMe && id == c.me.userId) return &c.me;
    auto it = c.users.find(id);
    return it == c.users.end() ? nullptr : &it->second;
}

struct Entered {
    std::string channel, name;
    int32_t id = 0;
    uint16_t status = 0;
};

Entered ReadEntered(ClubReader& r) {
    Entered e;
    e.channel = ToGame(r.Text());
    e.name = ToGame(r.Text());
    e.id = r.I32();
    e.status = r.U16();
    return e;
}

void UserEntered(ClubClient& c, const Entered& e);

void OnUserEntered(ClubClient& c, ClubReader& r) {
    Entered e = ReadEntered(r);
    if (r.Done()) UserEntered(c, e);
}

// The users online, a frame of them at a time; a frame that does not read tells nothing.
void OnRoster(ClubClient& c, ClubReader& r) {
    size_t count = r.Count(kClubMaxFramePayload / kClubRosterEntryLeast, kClubRosterEntryLeast);
    std::vector<Entered> users;
    for (size_t i = 0; i < count && r.Ok(); ++i)
        users.push_back(ReadEntered(r));
    if (!r.Done()) return;
    for (const Entered& e : users)
        UserEntered(c, e);
}

void UserEntered(ClubClient& c, const Entered& e) {
    const std::string& channel = e.channel;
    const std::string& name = e.name;
    int32_t id = e.id;
    uint16_t status = e.status;
    if (id <= 0) return;
    ClubUserRecord* u = FindUser(c, id);
    if (!u) {
        u = &c.users[id];
        u->userId = id;
        u->game.ownSlot = -1;
        u->game.notCreator = 1;
    }
    // On login the newcomer has heard everybody already; a move to another channel tells him who is there.
    bool movedMe = u == &c.me && u->channel[0] && std::strcmp(u->channel, channel.c_str()) != 0;
    CopyText(u->name, sizeof u->name, name);
    CopyText(u->channel, sizeof u->channel, channel);
    if (u != &c.me) u->status = status;
    const ClubHandlers& h = Handlers(c);
    if (h.userEnteredChannel) h.userEnteredChannel(u->channel, u->name, id);
    if (status == 1 && h.userStartedPlaying) h.userStartedPlaying(0, u->name, id);
    if (!movedMe) return;
    // In another channel I am told who is there already, as if each of them had just come in.
    for (auto& [otherId, other] : c.users) {
        if (strcasecmp(other.channel, c.me.channel) != 0) continue;
        if (h.userEnteredChannel) h.userEnteredChannel(other.channel, other.name, otherId);
        if (other.status == 1 && h.userStartedPlaying) h.userStartedPlaying(0, other.name, otherId);
    }
}

void OnUserLeft(ClubClient& c, ClubReader& r) {
    std::string channel = ToGame(r.Text()), name = ToGame(r.Text());
    int32_t id = r.I32();
    bool gone = r.U8() != 0;
    if (!r.Done()) return;
    char channelText[60], nameText[30];
    CopyText(channelText, sizeof channelText, channel);
    CopyText(nameText, sizeof nameText, name);
    const ClubHandlers& h = Handlers(c);
    if (h.userLeftChannel) h.userLeftChannel(channelText, nameText, id);
    if (!gone || (c.hasMe && id == c.me.userId)) return;
    auto it = c.users.find(id);
    if (it == c.users.end()) return;
    // A creator who left the club without withdrawing: his game goes with him.
    ClubUserRecord left = it->second;
    c.users.erase(it);
    if (OffersGame(left) && h.gameGone) h.gameGone(&left.game);
}

void OnUserStatus(ClubClient& c, ClubReader& r) {
    int32_t id = r.I32();
    uint16_t status = r.U16();
    if (!r.Done()) return;
    auto it = c.users.find(id);
    if (it == c.users.end() || it->second.status == status) return;
    ClubUserRecord& u = it->second;
    u.status = status;
    const ClubHandlers& h = Handlers(c);
    if (status == 1) {
        if (h.userStartedPlaying) h.userStartedPlaying(0, u.name, id);
        return;
    }
    // Back in the lobby: listed again in the plain form.
    char channel[60], name[30];
    std::memcpy(channel, u.channel, sizeof channel);
    std::memcpy(name, u.name, sizeof name);
    if (h.userLeftChannel) h.userLeftChannel(channel, name, id);
    if (h.userEnteredChannel) h.userEnteredChannel(channel, name, id);
}

void OnChat(ClubClient& c, ClubReader& r) {
    int32_t sender = r.I32();
    uint8_t kind = r.U8();
    std::string text = ToGame(r.Text());
    if (!r.Done()) return;
    ClubUserRecord* u = FindUser(c, sender);
    if (u && u->ignored) return;
    char line[kClubMaxChatBytes + 1];
    CopyText(line, sizeof line, text);
    if (Handlers(c).chatReceived) Handlers(c).chatReceived(line, sender, kind);
}

void OnRecord(ClubClient& c, ClubReader& r) {
    uint32_t mask = r.U32();
    uint8_t flags = r.U8();
    int32_t publisher = r.I32();
    std::string address = r.Text(kClubMaxAddressBytes * 2);
    uint16_t status = r.U16();
    ClubGameRecord record;
    r.Record(record);
    uint16_t length = r.U16();
    std::vector<uint8_t> data;
    if (length <= kClubMaxGameData) r.Bytes(data, length);
    if (!r.Done() || length > kClubMaxGameData) return;
    bool mine = c.hasMe && publisher == c.me.userId;
    auto it = c.users.find(publisher);
    if (!mine && it != c.users.end() && !(mask & kClubMaskGameMessage)) {
        // The library keeps each user's last record; my own is the front end's to keep.
        it->second.game = record;
        it->second.status = status;
        CopyText(it->second.address, sizeof it->second.address, address);
    }
    const ClubHandlers& h = Handlers(c);
    bool toMe = (flags & kClubDeliveredToMe) != 0;
    if (mask & kClubMaskGameMessage) {
        const ClubMessageDescriptor& d = record.message;
        if (toMe && h.storeGameMessage)
            h.storeGameMessage(d.kind, d.sender, d.addressee, d.flags, data.data(), static_cast<int32_t>(data.size()),
                               publisher);
    } else if (mask & kClubMaskLaunched) {
        if (toMe && h.gameLaunched)
            h.gameLaunched(&record);
        else if (!toMe && h.gameStarted)
            h.gameStarted(0, &record);
    } else if (mask & kClubMaskGameGone) {
        if (h.gameGone) h.gameGone(&record);
    } else if (h.gameRecordChanged) {
        // A game the server kept for a newcomer is the game as offered, whatever its creator said with it last.
        if (flags & kClubDeliveredRoster) {
            record.resendMark = record.withdrawnMark = record.infoRequestMark = record.launchPassTarget = 0;
            record.launchAnswer = record.refusedId = record.launchFailedTarget = 0;
        }
        h.gameRecordChanged(&record);
    }
}

void Dispatch(ClubClient& c, uint16_t type, const std::vector<uint8_t>& payload) {
    ClubReader r(payload);
    const ClubHandlers& h = Handlers(c);
    switch (type) {
    case kClubChannelAdded:
    case kClubChannelClosed: {
        std::string name = ToGame(r.Text());
        if (!r.Done()) return;
        char text[60];
        CopyText(text, sizeof text, name);
        if (type == kClubChannelAdded && h.channelAdded) h.channelAdded(text);
        if (type == kClubChannelClosed && h.channelClosed) h.channelClosed(text);
        break;
    }
    case kClubUserEntered: OnUserEntered(c, r); break;
    case kClubRoster: OnRoster(c, r); break;
    case kClubUserLeft: OnUserLeft(c, r); break;
    case kClubUserStatus: OnUserStatus(c, r); break;
    case kClubChatLine: OnChat(c, r); break;
    case kClubRecord: OnRecord(c, r); break;
    default: break;  // refusals of my own frames and anything newer than this library
    }
}

// A join for a game whose creator no longer offers it, or whose slot he holds for someone else, is refused
// at once: the library writes -200 into my own slot and sends nothing.
bool RefuseJoin(ClubClient& c) {
    ClubGameRecord& g = c.me.game;
    if (g.notCreator != 1 || g.withdrawnMark != 0 || g.ownSlot < 0 || g.ownSlot > 3 || g.creatorId <= 0) return false;
    auto it = c.users.find(g.creatorId);
    bool offered = it != c.users.end() && OffersGame(it->second);
    int32_t holder = offered ? it->second.game.slotUserId[g.ownSlot] : 0;
    bool free = holder == 0 || holder == -1 || holder == c.me.userId;
    if (offered && free && g.ownSlot < it->second.game.humanPlayers) return false;
    g.ownSlot = kClubJoinUndone;
    return true;
}

void Send(ClubClient& c, uint16_t type, const ClubWriter& w) {
    ClubLinkSend(c.link, type, w.Data());
    if (c.link.over) Lost(c);
}

void Disconnect(ClubClient& c) {
    StopWatching(c);
    ClubLinkClose(c.link);
    if (c.ctx) SSL_CTX_free(c.ctx);
    c.ctx = nullptr;
    c.opened = false;
    c.users.clear();
    c.addressSeen.clear();
}

}  // namespace

void ClubLibraryConfigure(const ClubLibrarySettings& settings) { gCurrent->settings = settings; }

int32_t GXODLL_IsInitialized() { return gCurrent->initialized ? 1 : 0; }

int32_t GXODLL_Init(ClubHandlerBlock* block, uint32_t message, const char* login, const char* password) {
    ClubClient& c = *gCurrent;
    if (!block || !login || !password) return -1;
    std::string name = login, secret = password;
    bool ok = IsValidClubName(Latin1ToUtf8(name), kClubMaxNameBytes) && !secret.empty() &&
              secret.size() <= kClubMaxPasswordBytes;
    if (!ok) {
        Wipe(secret);
        return -1;
    }
    c.block = block;
    c.message = message;
    c.login = name;
    Wipe(c.password);
    c.password = Latin1ToUtf8(secret);
    Wipe(secret);
    c.initialized = true;
    return 0;
}

int32_t GXOPROTO_Connect() {
    ClubClient& c = *gCurrent;
    if (!c.initialized) return -1;
    if (c.connected) return 0;
    if (c.opened) Disconnect(c);
    uint64_t deadline = ClubNowMs() + c.settings.timeoutMs;
    int fd = ClubOpenSocket(c.settings.host, c.settings.port, c.settings.bindAddress, deadline);
    if (fd < 0) return -1;
    c.opened = true;
    c.ctx = MakeContext(c.settings);
    if (!c.ctx) {
        close(fd); // the link has not taken it over yet
        return kClubConnectNotTrusted;
    }
    if (!ClubLinkStart(c.link, c.ctx, fd, false)) return kClubConnectNotTrusted;
    if (c.settings.pin.empty() && !NameServer(c.link.ssl, c.settings)) return kClubConnectNotTrusted;
    while (!c.link.handshaken && !c.link.over) {
        ClubLinkPump(c.link);
        if (!c.link.handshaken && !c.link.over && !ClubWaitFor(c.link.fd, ClubLinkPollEvents(c.link), deadline)) break;
    }
    if (!c.link.handshaken) return kClubConnectNotTrusted;
    if (!c.settings.pin.empty() && !PinMatches(c.link.ssl, c.settings.pin)) return kClubConnectNotTrusted;
    ClubWriter login;
    login.U16(kClubProtocolVersion);
    login.Text(Latin1ToUtf8(c.login));
    login.Text(c.password);
    std::vector<uint8_t> frame = MakeClubFrame(kClubLogin, login.Data());
    ClubLinkSendRaw(c.link, frame.data(), frame.size());
    OPENSSL_cleanse(frame.data(), frame.size());
    uint16_t type = 0;
    std::vector<uint8_t> payload;
    int got = AwaitFrame(c.link, deadline, type, payload);
    if (got <= 0) return kClubConnectBroken;
    ClubReader r(payload);
    if (type == kClubLoginRefused) {
        r.U16();
        std::string why = ToGame(r.Text());
        if (Handlers(c).showMessage) Handlers(c).showMessage(why.c_str());
        return kClubConnectRefused;
    }
    int32_t id = r.I32();
    std::string name = ToGame(r.Text()), address = r.Text(kClubMaxAddressBytes * 4);
    if (type != kClubLoginOk || !r.Done() || id <= 0) return kClubConnectBroken;
    c.me = ClubUserRecord{};
    c.me.userId = id;
    CopyText(c.me.name, sizeof c.me.name, name);
    c.me.game.ownSlot = -1;
    c.me.game.notCreator = 1;
    CopyText(c.me.address, sizeof c.me.address, address);
    c.addressSeen = address;
    c.hasMe = true;
    c.eventId = gNextEventId++;
    c.connected = true;
    c.eventPosted = false;
    PlatAddMessageSource(WatchSockets);
    return 0;
}

ClubUserRecord* GXODLL_GetUserData() { return gCurrent->hasMe ? &gCurrent->me : nullptr; }

void GXOPROTO_ReceiveMessage(WPARAM wParam, LPARAM) {
    ClubClient& c = *gCurrent;
    if (!c.connected || wParam != c.eventId) return;  // a connection that is gone
    c.eventPosted = false;
    if (c.inReceive) return;
    c.inReceive = true;
    for (;;) {
        ClubLinkPump(c.link);
        uint16_t type = 0;
        std::vector<uint8_t> payload;
        int got = ClubLinkTakeFrame(c.link, type, payload);
        if (got <= 0) {
            if (c.link.over) Lost(c);
            if (got < 0 || !ClubLinkHasBufferedInput(c.link)) break;
            continue;
        }
        Dispatch(c, type, payload);
        if (!c.connected) break;  // a handler closed the library
    }
    c.inReceive = false;
}

int32_t GXOPROTO_SendUserSessionDataChg(uint32_t mask, int32_t count, const int32_t* userIds, int32_t) {
    ClubClient& c = *gCurrent;
    if (!c.connected || count < 0 || count > static_cast<int32_t>(kClubMaxRecipients) || (count > 0 && !userIds))
        return -1;
    if (mask == 1 && RefuseJoin(c)) return 0;
    std::vector<uint8_t> data;
    if (mask & kClubMaskGameMessage) {
        const ClubMessageDescriptor& d = c.me.game.message;
        if (d.length < 0 || d.length > static_cast<int32_t>(kClubMaxGameData)) return -1;
        data.assign(static_cast<size_t>(d.length), 0);
        if (d.data && d.length > 0) std::memcpy(data.data(), d.data, data.size());
    }
    ClubWriter w;
    w.U32(mask);
    w.U16(c.me.status);
    w.U16(static_cast<uint16_t>(count));
    for (int32_t i = 0; i < count; ++i)
        w.I32(userIds[i]);
    w.Record(c.me.game);
    w.U16(static_cast<uint16_t>(data.size()));
    w.Bytes(data.data(), data.size());
    Send(c, kClubPublish, w);
    return c.connected ? 0 : -1;
}

int32_t GXOPROTO_SendChatMessage(const char* text, const int32_t* userIds, int32_t count, int32_t kind) {
    ClubClient& c = *gCurrent;
    if (!c.connected || !text || count < 0 || count > static_cast<int32_t>(kClubMaxRecipients) ||
        (count > 0 && !userIds) || kind < 0 || kind > 255)
        return -1;
    std::string line(text, strnlen(text, kClubMaxChatBytes));
    ClubWriter w;
    w.U8(static_cast<uint8_t>(kind));
    w.U16(static_cast<uint16_t>(count));
    for (int32_t i = 0; i < count; ++i)
        w.I32(userIds[i]);
    w.Text(Latin1ToUtf8(line));
    Send(c, kClubChat, w);
    return c.connected ? 0 : -1;
}

void GXOUL_ChangeChatChannel(const char* name) {
    ClubClient& c = *gCurrent;
    if (!c.connected || !name) return;
    std::string channel(name, strnlen(name, kClubMaxChannelBytes));
    ClubWriter w;
    w.Text(Latin1ToUtf8(channel));
    Send(c, kClubChannel, w);
}

int32_t* GXOUL_update_list_of_people_not_playing_games(int32_t* count) {
    ClubClient& c = *gCurrent;
    std::vector<int32_t> ids;
    if (c.connected) {
        if (c.me.game.launched == 0) ids.push_back(c.me.userId);
        for (auto& [id, u] : c.users)
            if (u.game.launched == 0) ids.push_back(id);
    }
    if (count) *count = static_cast<int32_t>(ids.size());
    int32_t* list = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (ids.size() + 1)));
    if (!list) {
        if (count) *count = 0;
        return nullptr;
    }
    std::copy(ids.begin(), ids.end(), list);
    return list;
}

void GlobalFree(void* memory) { std::free(memory); }

ClubUserRecord* GXOUL_GetUserRecFromID(int32_t userId) { return FindUser(*gCurrent, userId); }

ClubGameRecord* GXOUL_GetGameRecFromName(const char* listName) {
    ClubClient& c = *gCurrent;
    if (!listName || !*listName) return nullptr;
    for (auto& [id, u] : c.users)
        if (OffersGame(u) && strcasecmp(u.game.listName, listName) == 0) return &u.game;
    return nullptr;
}

void GXOUL_ToggleUserIgnored(int32_t userId) {
    auto it = gCurrent->users.find(userId);
    if (it != gCurrent->users.end()) it->second.ignored ^= 1;
}

const char* GXOLOBBY_GetUserIPAddress(const char* myAddress) {
    ClubClient& c = *gCurrent;
    CopyClubText(c.addressAnswer, sizeof c.addressAnswer,
                 c.connected && !c.addressSeen.empty() ? c.addressSeen.c_str() : myAddress);
    return c.addressAnswer;
}

void GXODLL_Close() {
    ClubClient& c = *gCurrent;
    Disconnect(c);
    Wipe(c.password);
    c.login.clear();
    c.initialized = false;
    c.hasMe = false;
    c.me = ClubUserRecord{};
}

std::string ClubLibraryLocalAddress() {
    return gCurrent->connected ? ClubLocalAddress(gCurrent->link.fd) : std::string();
}

ClubClient* ClubClientCreate() {
    ClubClient* c = new ClubClient;
    gClients.push_back(c);
    return c;
}

void ClubClientDestroy(ClubClient* client) {
    if (!client || client == &gOwnClient) return;
    ClubClient* was = gCurrent;
    gCurrent = client;
    GXODLL_Close();
    gCurrent = was == client ? &gOwnClient : was;
    gClients.erase(std::remove(gClients.begin(), gClients.end(), client), gClients.end());
    delete client;
}

void ClubClientMakeCurrent(ClubClient* client) { gCurrent = client ? client : &gOwnClient; }

ClubClient* ClubClientCurrent() { return gCurrent; }

void ClubClientTakeFrame(uint16_t type, const std::vector<uint8_t>& payload) { Dispatch(*gCurrent, type, payload); }

ClubClient* ClubClientForEvent(WPARAM wParam) {
    for (ClubClient* c : gClients)
        if (c->connected && c->eventId == wParam) return c;
    return nullptr;
}
