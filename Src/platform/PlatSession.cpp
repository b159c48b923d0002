// The session service: session objects, their links, the host's star relay, players and system messages, over
// TCP/IP sockets or the in-process loopback.
//
// Every link carries frames: u32 length (of what follows), u8 kind, then the kind's body. A link whose frame
// announces more than the largest frame is closed. The host owns one link per joined machine; a guest owns one
// link, to the host.
#include "platform/SessionService.h"

#include "platform/PlatInternal.h"
#include "platform/PlatSockets.h"
#include "platform/Platform.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <sstream>

namespace {

using platnet::MonotonicMs;

// ---------------------------------------------------------------------------------------------------------------
// Frames

constexpr size_t kMaxFrameLength = 1 + 8 + kPlatMaxMessage; // a data frame is the largest
constexpr size_t kMaxSessions = 10;
constexpr size_t kMaxInbox = 4096;

void PutU32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v.push_back(static_cast<uint8_t>(x >> (8 * i)));
}
uint32_t GetU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

} // namespace

std::vector<uint8_t> MakeSessionFrame(uint8_t kind, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> f;
    f.reserve(kFrameHead + body.size());
    PutU32(f, static_cast<uint32_t>(1 + body.size()));
    f.push_back(kind);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

namespace {

std::string CutName(const char* name) {
    std::string s = name ? std::string(name, strnlen(name, kPlatMaxName)) : std::string();
    return s;
}

std::vector<uint8_t> SystemBlock(uint32_t type, uint32_t player, const std::string& name) {
    std::vector<uint8_t> b(kSysMsgSize + name.size(), 0);
    for (int i = 0; i < 4; ++i) {
        b[kSysMsgTypeOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(type >> (8 * i));
        b[kSysMsgPlayerOffset + static_cast<size_t>(i)] = static_cast<uint8_t>(player >> (8 * i));
    }
    if (!name.empty()) std::memcpy(&b[kSysMsgNameOffset], name.data(), name.size());
    return b;
}

// ---------------------------------------------------------------------------------------------------------------
// Links

// The loopback's link: two queues of frames, one for each end.
struct Channel {
    struct Pending {
        std::vector<uint8_t> frame;
        uint32_t due; // virtual time
    };
    std::deque<Pending> queue[2]; // queue[e] holds the frames end e reads
    bool broken = false;
    PlatSession* host = nullptr; // the host's object while it exists
};

struct Link {
    int fd = -1;
    std::shared_ptr<Channel> channel;
    int end = 0;                  // the loopback end this side reads
    std::vector<uint8_t> in, out; // TCP bytes not yet parsed, not yet written
    uint32_t player = 0;          // host side: the player this machine created
    bool welcomed = false;        // host side: its hello was accepted
    bool dead = false;
    bool leaving = false;         // close once the output is written
    uint64_t heard = 0, sent = 0; // real time of the last frame in and out
    bool Open() const { return !dead && (fd >= 0 || channel); }
};

struct Message {
    uint32_t from, to;
    std::vector<uint8_t> data;
};

struct Found {
    PlatSessionDesc desc;
    sockaddr_in address; // TCP
    uint64_t heard = 0;  // real time of its last answer
};

// A search over TCP/IP: a datagram socket of its own, the addresses it asks, and which of them answered.
struct Search {
    int fd = -1;
    bool broadcast = false;
    uint8_t application[kPlatGuidSize] = {};
    std::vector<sockaddr_in> asked;
    std::vector<bool> answered;
    uint64_t askedAt = 0;
};

constexpr uint64_t kEnumRepeatMs = 500;    // a search that waits for its answers, this often

struct Player {
    uint32_t id;
    Link* link; // null: the host's own
};

PlatFaultRule gFaultRule = nullptr;
void* gFaultContext = nullptr;
PlatLoopbackIdleHook gIdleHook = nullptr;
void* gIdleContext = nullptr;
bool gLoopbackListed = false;
std::vector<PlatSession*> gLoopbackHosts;

std::vector<PlatSession*> gAllSessions; // for the wait for input
bool gSettingsRead = false;
PlatNetSettings gSettings;

} // namespace

struct PlatSession {
    int32_t provider = 0;
    std::string address;
    bool hosting = false, joined = false, lost = false;
    PlatSessionDesc desc{};
    uint32_t localPlayer = 0;
    std::deque<Message> inbox;
    std::vector<Found> found;
    Search search; // open while the session list is shown
    // host
    int listener = -1, datagram = -1;
    uint16_t port = 0;
    std::vector<std::unique_ptr<Link>> guests;
    std::vector<Player> players;
    uint32_t nextId = 1;
    // guest
    Link host;
    uint32_t hostPlayer = 0;
    uint8_t answer = 0; // the host's answer to the hello: welcome or refuse
};

namespace {

bool Loopback(const PlatSession* s) {
    return s->provider == kPlatProviderLoopback;
}

void Push(PlatSession* s, uint32_t from, uint32_t to, const uint8_t* data, size_t size) {
    if (s->inbox.size() >= kMaxInbox) return; // a flood is cut off rather than eating the machine
    s->inbox.push_back(Message{from, to, std::vector<uint8_t>(data, data + size)});
}
void PushSystem(PlatSession* s, uint32_t type, uint32_t player, const std::string& name = {}) {
    std::vector<uint8_t> b = SystemBlock(type, player, name);
    Push(s, kPlatSystemPlayer, s->localPlayer, b.data(), b.size());
}

void WriteFrame(Link& link, std::vector<uint8_t> frame) {
    if (!link.Open()) return;
    link.sent = MonotonicMs();
    if (link.fd >= 0) {
        link.out.insert(link.out.end(), frame.begin(), frame.end());
        if (!platnet::WriteSome(link.fd, link.out)) link.dead = true;
        return;
    }
    Channel& c = *link.channel;
    if (c.broken) {
        link.dead = true;
        return;
    }
    std::deque<Channel::Pending>& q = c.queue[1 - link.end];
    uint32_t now = PlatTimeMs();
    uint32_t due = q.empty() ? now : std::max(now, q.back().due);
    PlatFault fault = PlatFault::Deliver;
    uint32_t delay = 0;
    if (gFaultRule && frame.size() >= kFrameHead + 8 && frame[4] == kFrameData)
        fault = gFaultRule(gFaultContext, GetU32(&frame[5]), GetU32(&frame[9]), frame.data() + kFrameHead + 8,
                           frame.size() - kFrameHead - 8, &delay);
    if (fault == PlatFault::Drop) return;
    if (fault == PlatFault::Delay) due = std::max(due, now + delay);
    if (fault == PlatFault::Duplicate) q.push_back(Channel::Pending{frame, due});
    q.push_back(Channel::Pending{std::move(frame), due});
}

void WriteFrame(Link& link, uint8_t kind, const std::vector<uint8_t>& body) {
    WriteFrame(link, MakeSessionFrame(kind, body));
}

// The next whole frame that arrived on the link: 1 taken, 0 none yet, -1 the link must close.
int TakeFrame(Link& link, uint8_t* kind, std::vector<uint8_t>* body) {
    if (link.dead) return 0;
    if (link.fd >= 0) {
        if (link.in.size() < kFrameHead) return 0;
        uint32_t length = GetU32(link.in.data());
        if (length < 1 || length > kMaxFrameLength) return -1;
        if (link.in.size() < 4 + length) return 0;
        *kind = link.in[4];
        body->assign(link.in.begin() + kFrameHead, link.in.begin() + 4 + length);
        link.in.erase(link.in.begin(), link.in.begin() + 4 + length);
        link.heard = MonotonicMs();
        return 1;
    }
    if (!link.channel) return 0;
    std::deque<Channel::Pending>& q = link.channel->queue[link.end];
    if (q.empty() || static_cast<int32_t>(q.front().due - PlatTimeMs()) > 0) return 0;
    std::vector<uint8_t> f = std::move(q.front().frame);
    q.pop_front();
    uint32_t length = GetU32(f.data());
    if (length < 1 || length > kMaxFrameLength || f.size() != 4 + length) return -1;
    *kind = f[4];
    body->assign(f.begin() + kFrameHead, f.end());
    link.heard = MonotonicMs();
    return 1;
}

void CloseLink(Link& link) {
    if (link.fd >= 0) {
        platnet::WriteSome(link.fd, link.out);
        platnet::CloseSocket(link.fd);
        link.fd = -1;
    }
    if (link.channel) {
        link.channel->broken = true;
        link.channel.reset();
    }
    link.dead = true;
    link.in.clear();
    link.out.clear();
}

// Reads the socket; keeps the link alive; marks it dead when it broke or went quiet too long.
void ServiceLink(Link& link) {
    if (!link.Open()) return;
    uint64_t now = MonotonicMs();
    if (link.fd >= 0) {
        if (!platnet::ReadAvailable(link.fd, link.in)) link.dead = true;
        if (!link.out.empty() && !platnet::WriteSome(link.fd, link.out)) link.dead = true;
        const PlatNetSettings& st = PlatGetNetSettings();
        if (!link.dead && now - link.sent >= st.keepAliveMs) WriteFrame(link, kFramePing, {});
        if (now - link.heard >= st.deadAfterMs) link.dead = true;
        if (link.leaving && link.out.empty()) link.dead = true;
    } else if (link.leaving || (link.channel->broken && link.channel->queue[link.end].empty())) {
        link.dead = true;
    }
}

std::string BodyName(const std::vector<uint8_t>& body, size_t at) {
    if (body.size() <= at) return {};
    size_t n = std::min<size_t>(body[at], body.size() - at - 1);
    std::string s(reinterpret_cast<const char*>(body.data() + at + 1), n);
    s = s.substr(0, strnlen(s.c_str(), n));
    return s.substr(0, kPlatMaxName);
}

void PutName(std::vector<uint8_t>& body, const std::string& name) {
    body.push_back(static_cast<uint8_t>(name.size()));
    body.insert(body.end(), name.begin(), name.end());
}

// ---------------------------------------------------------------------------------------------------------------
// The host

Player* FindPlayer(PlatSession* s, uint32_t id) {
    for (Player& p : s->players)
        if (p.id == id) return &p;
    return nullptr;
}

uint32_t NewPlayerId(PlatSession* s) {
    for (;;) {
        uint32_t id = s->nextId++;
        if (id != kPlatSystemPlayer && !FindPlayer(s, id)) return id;
    }
}

uint32_t SeatsTaken(const PlatSession* s) {
    uint32_t n = 1; // the host's own
    for (const auto& g : s->guests)
        if (g->welcomed && g->Open()) ++n;
    return n;
}

// A system message to the host's own queue (unless it is about the host's own player) and to every joined
// machine but one.
void Announce(PlatSession* s, uint32_t type, uint32_t player, const std::string& name, const Link* except) {
    std::vector<uint8_t> block = SystemBlock(type, player, name);
    if (s->localPlayer && player != s->localPlayer)
        Push(s, kPlatSystemPlayer, s->localPlayer, block.data(), block.size());
    for (auto& g : s->guests)
        if (g.get() != except && g->player && g->Open()) WriteFrame(*g, kFrameSystem, block);
}

// Hands a message from a player to its addressee, or to everybody but the sender for 0.
void Route(PlatSession* s, uint32_t from, uint32_t to, const uint8_t* data, size_t size) {
    std::vector<uint8_t> body;
    PutU32(body, from);
    PutU32(body, to);
    body.insert(body.end(), data, data + size);
    if (to == kPlatSystemPlayer) {
        if (s->localPlayer && s->localPlayer != from) Push(s, from, to, data, size);
        for (auto& g : s->guests)
            if (g->player && g->player != from && g->Open()) WriteFrame(*g, MakeSessionFrame(kFrameData, body));
        return;
    }
    Player* p = FindPlayer(s, to);
    if (!p || to == from) return;
    if (!p->link)
        Push(s, from, to, data, size);
    else
        WriteFrame(*p->link, MakeSessionFrame(kFrameData, body));
}

void DropPlayer(PlatSession* s, Link* link) {
    if (!link->player) return;
    uint32_t id = link->player;
    link->player = 0;
    s->players.erase(std::remove_if(s->players.begin(), s->players.end(), [id](const Player& p) { return p.id == id; }),
                     s->players.end());
    Announce(s, DPSYS_DESTROYPLAYER, id, {}, link);
}

void HostFrame(PlatSession* s, Link& link, uint8_t kind, const std::vector<uint8_t>& body) {
    switch (kind) {
    case kFrameHello: {
        if (link.welcomed) return;
        bool ours = body.size() == 2 * kPlatGuidSize &&
                    std::memcmp(body.data(), s->desc.application, kPlatGuidSize) == 0 &&
                    std::memcmp(body.data() + kPlatGuidSize, s->desc.instance, kPlatGuidSize) == 0;
        if (!ours || SeatsTaken(s) >= s->desc.maxPlayers) {
            WriteFrame(link, kFrameRefuse, {static_cast<uint8_t>(ours ? 1 : 2)});
            link.leaving = true;
            return;
        }
        link.welcomed = true;
        std::vector<uint8_t> w;
        PutU32(w, s->desc.maxPlayers);
        PutU32(w, SeatsTaken(s));
        PutU32(w, s->localPlayer);
        PutName(w, s->desc.name);
        WriteFrame(link, kFrameWelcome, w);
        return;
    }
    case kFrameCreatePlayer: {
        if (!link.welcomed || link.player) return;
        std::string name = BodyName(body, 0);
        link.player = NewPlayerId(s);
        s->players.push_back(Player{link.player, &link});
        std::vector<uint8_t> id;
        PutU32(id, link.player);
        WriteFrame(link, kFramePlayerId, id);
        Announce(s, DPSYS_CREATEPLAYER, link.player, name, &link);
        return;
    }
    case kFrameData:
        // Only a player is heard, and always as itself, whatever it claims.
        if (!link.player || body.size() < 8) return;
        Route(s, link.player, GetU32(body.data() + 4), body.data() + 8, body.size() - 8);
        return;
    case kFrameDestroyPlayer:
        if (body.size() == 4 && GetU32(body.data()) == link.player) DropPlayer(s, &link);
        return;
    case kFrameLeave:
        link.leaving = true;
        return;
    case kFramePing:
        return;
    default:
        link.dead = true; // a guest that speaks nonsense is not kept
        return;
    }
}

// A search's query is padded to the size of the longest answer, and a query shorter than its answer gets none,
// so that the answerer cannot be used to send a third party more than it was sent.
constexpr size_t kSearchAnswerFixed = 4 + 2 * kPlatGuidSize + 2 + 2 + 1;
constexpr size_t kSearchQuerySize = kSearchAnswerFixed + kPlatMaxName;

void AnswerSearches(PlatSession* s) {
    if (s->datagram < 0) return;
    uint8_t q[kSearchQuerySize];
    sockaddr_in from{};
    for (int i = 0; i < 32; ++i) {
        long n = platnet::ReceiveDatagram(s->datagram, q, sizeof q, &from);
        if (n < 0) return;
        if (n < 4 + static_cast<long>(kPlatGuidSize) || std::memcmp(q, "TV2Q", 4) != 0 ||
            std::memcmp(q + 4, s->desc.application, kPlatGuidSize) != 0)
            continue;
        std::vector<uint8_t> r = {'T', 'V', '2', 'R'};
        r.insert(r.end(), s->desc.application, s->desc.application + kPlatGuidSize);
        r.insert(r.end(), s->desc.instance, s->desc.instance + kPlatGuidSize);
        r.push_back(static_cast<uint8_t>(s->port));
        r.push_back(static_cast<uint8_t>(s->port >> 8));
        r.push_back(static_cast<uint8_t>(s->desc.maxPlayers));
        r.push_back(static_cast<uint8_t>(SeatsTaken(s)));
        PutName(r, s->desc.name);
        if (static_cast<size_t>(n) >= r.size()) platnet::SendDatagram(s->datagram, from, r.data(), r.size());
    }
}

void PollHost(PlatSession* s) {
    // One look at the listener and the search socket together; each is read only when it has something.
    bool joins = false, searches = false;
    if (!Loopback(s)) {
        pollfd p[2] = {{s->listener, POLLIN, 0}, {s->datagram, POLLIN, 0}};
        if (::poll(p, 2, 0) > 0) {
            joins = (p[0].revents & POLLIN) != 0;
            searches = (p[1].revents & POLLIN) != 0;
        }
    }
    if (joins)
        for (int i = 0; i < 8; ++i) {
            int fd = platnet::AcceptOne(s->listener);
            if (fd < 0) break;
            auto link = std::make_unique<Link>();
            link->fd = fd;
            link->heard = link->sent = MonotonicMs();
            s->guests.push_back(std::move(link));
        }
    if (searches) AnswerSearches(s);
    for (size_t i = 0; i < s->guests.size(); ++i) {
        Link& link = *s->guests[i];
        ServiceLink(link);
        uint8_t kind = 0;
        std::vector<uint8_t> body;
        for (int n = 0; n < 256 && !link.dead; ++n) {
            int got = TakeFrame(link, &kind, &body);
            if (got < 0) link.dead = true;
            if (got <= 0) break;
            HostFrame(s, link, kind, body);
        }
    }
    for (size_t i = 0; i < s->guests.size();) {
        Link& link = *s->guests[i];
        if (!link.dead) {
            ++i;
            continue;
        }
        DropPlayer(s, &link);
        CloseLink(link);
        s->guests.erase(s->guests.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// ---------------------------------------------------------------------------------------------------------------
// A guest

// Takes the frames from the host: the answers to a join and to the player's creation, messages, system messages.
void PollGuest(PlatSession* s) {
    if (Loopback(s) && s->host.channel && s->host.channel->host) PollHost(s->host.channel->host);
    ServiceLink(s->host);
    uint8_t kind = 0;
    std::vector<uint8_t> body;
    for (int n = 0; n < 1024; ++n) {
        int got = TakeFrame(s->host, &kind, &body);
        if (got < 0) s->host.dead = true;
        if (got <= 0) break;
        if (kind == kFrameData && body.size() >= 8 && s->localPlayer) {
            Push(s, GetU32(body.data()), GetU32(body.data() + 4), body.data() + 8, body.size() - 8);
        } else if (kind == kFrameSystem && body.size() >= kSysMsgSize && s->localPlayer) {
            Push(s, kPlatSystemPlayer, s->localPlayer, body.data(), body.size());
        } else if (kind == kFrameWelcome && s->answer == 0 && body.size() >= 13) {
            s->desc.maxPlayers = GetU32(body.data());
            s->desc.currentPlayers = GetU32(body.data() + 4) + 1;
            s->hostPlayer = GetU32(body.data() + 8);
            std::string name = BodyName(body, 12);
            std::memset(s->desc.name, 0, sizeof s->desc.name);
            std::memcpy(s->desc.name, name.data(), name.size());
            s->answer = kFrameWelcome;
        } else if (kind == kFrameRefuse && s->answer == 0) {
            s->answer = kFrameRefuse;
        } else if (kind == kFramePlayerId && s->joined && !s->localPlayer && body.size() == 4) {
            // Taken at once: the host's messages to the new player may follow in the same read.
            s->localPlayer = GetU32(body.data());
        }
    }
    if (s->host.dead && s->joined && !s->lost) {
        s->lost = true;
        CloseLink(s->host);
        if (s->localPlayer) PushSystem(s, DPSYS_SESSIONLOST, 0);
    }
}

// Polls until the condition holds; false when it does not in time or the link broke.
template <typename Done> bool AwaitHost(PlatSession* s, Done done) {
    uint64_t start = MonotonicMs();
    uint32_t wait = PlatGetNetSettings().connectWaitMs;
    for (int spins = 0;; ++spins) {
        PollGuest(s);
        if (done()) return true;
        if (!s->host.Open()) return false;
        if (Loopback(s)) {
            if (spins > 64) return false; // the host is in this process and answers at once
            continue;
        }
        if (MonotonicMs() - start >= wait) return false;
        platnet::WaitReadable({s->host.fd}, 5);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Searching over TCP/IP: a query datagram to each address (or a broadcast), answers naming the session, its
// instance, its port, its seats and its name.

uint16_t SearchPort();

bool OpenSearch(PlatSession* s, const uint8_t application[kPlatGuidSize], Search* search) {
    const PlatNetSettings& st = PlatGetNetSettings();
    std::vector<std::string> targets;
    if (!s->address.empty())
        targets.push_back(s->address);
    else if (!st.findAddresses.empty())
        targets = st.findAddresses;
    else {
        targets.push_back("255.255.255.255");
        search->broadcast = true;
    }
    search->fd = platnet::OpenDatagram(st.bindAddress, 0, search->broadcast);
    if (search->fd < 0) return false;
    std::memcpy(search->application, application, kPlatGuidSize);
    for (const std::string& t : targets) {
        sockaddr_in a{};
        if (platnet::ParseAddress(t, SearchPort(), &a)) search->asked.push_back(a);
    }
    search->answered.assign(search->asked.size(), false);
    return true;
}

void AskSearch(Search& search) {
    uint8_t q[kSearchQuerySize] = {};
    std::memcpy(q, "TV2Q", 4);
    std::memcpy(q + 4, search.application, kPlatGuidSize);
    for (const sockaddr_in& a : search.asked)
        platnet::SendDatagram(search.fd, a, q, sizeof q);
    search.askedAt = MonotonicMs();
}

// Takes every answer waiting: a session new to the list joins it (at most ten), a known one is brought up to date.
void ReadAnswers(PlatSession* s, Search& search) {
    for (;;) {
        uint8_t r[256];
        sockaddr_in from{};
        long n = platnet::ReceiveDatagram(search.fd, r, sizeof r, &from);
        if (n < 0) return;
        constexpr long kFixed = kSearchAnswerFixed;
        if (n < kFixed || n > static_cast<long>(sizeof r) || std::memcmp(r, "TV2R", 4) != 0 ||
            std::memcmp(r + 4, search.application, kPlatGuidSize) != 0)
            continue;
        for (size_t i = 0; i < search.asked.size(); ++i)
            if (search.asked[i].sin_addr.s_addr == from.sin_addr.s_addr && search.asked[i].sin_port == from.sin_port)
                search.answered[i] = true;
        Found f{};
        std::memcpy(f.desc.application, r + 4, kPlatGuidSize);
        std::memcpy(f.desc.instance, r + 4 + kPlatGuidSize, kPlatGuidSize);
        const uint8_t* p = r + 4 + 2 * kPlatGuidSize;
        uint16_t port = static_cast<uint16_t>(p[0] | p[1] << 8);
        f.desc.maxPlayers = p[2];
        f.desc.currentPlayers = p[3];
        size_t nameLength = std::min<size_t>(p[4], static_cast<size_t>(n - kFixed));
        nameLength = std::min(nameLength, kPlatMaxName);
        std::memcpy(f.desc.name, p + 5, nameLength);
        f.desc.name[strnlen(f.desc.name, nameLength)] = 0;
        f.address = from;
        f.address.sin_port = htons(port);
        f.heard = MonotonicMs();
        if (port == 0) continue;
        auto known = std::find_if(s->found.begin(), s->found.end(), [&f](const Found& g) {
            return std::memcmp(g.desc.instance, f.desc.instance, kPlatGuidSize) == 0;
        });
        if (known != s->found.end())
            *known = f;
        else if (s->found.size() < kMaxSessions)
            s->found.push_back(f);
    }
}

void ListLoopbackSessions(PlatSession* s, const uint8_t application[kPlatGuidSize]) {
    s->found.clear();
    for (PlatSession* h : gLoopbackHosts) {
        if (s->found.size() >= kMaxSessions) break;
        if (std::memcmp(h->desc.application, application, kPlatGuidSize) != 0) continue;
        Found f{h->desc, {}, 0};
        f.desc.currentPlayers = SeatsTaken(h);
        s->found.push_back(f);
    }
}

void CloseSearch(PlatSession* s) {
    platnet::CloseSocket(s->search.fd);
    s->search = Search{};
}

void Forget(PlatSession* s) {
    gLoopbackHosts.erase(std::remove(gLoopbackHosts.begin(), gLoopbackHosts.end(), s), gLoopbackHosts.end());
}

void CloseAll(PlatSession* s) {
    for (auto& g : s->guests) {
        if (g->channel) g->channel->host = nullptr;
        CloseLink(*g);
    }
    s->guests.clear();
    s->players.clear();
    platnet::CloseSocket(s->listener);
    platnet::CloseSocket(s->datagram);
    s->listener = s->datagram = -1;
    s->port = 0;
    if (s->host.Open()) {
        WriteFrame(s->host, kFrameLeave, {});
        CloseLink(s->host);
    }
    s->host = Link{};
    CloseSearch(s);
    Forget(s);
    s->hosting = s->joined = s->lost = false;
    s->localPlayer = s->hostPlayer = 0;
    s->answer = 0;
    s->inbox.clear();
}

std::vector<std::string> SplitList(const char* text) {
    std::vector<std::string> out;
    std::stringstream in(text ? text : "");
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty()) out.push_back(item);
    return out;
}

void ReadSettingsFromEnvironment() {
    gSettings = PlatNetSettings{};
    if (const char* v = std::getenv("TARVEK2_NET_BIND")) gSettings.bindAddress = v;
    if (const char* v = std::getenv("TARVEK2_NET_PORT"); v && *v) {
        long p = std::strtol(v, nullptr, 10);
        if (p >= 0 && p <= 65535) gSettings.port = static_cast<uint16_t>(p);
    }
    if (const char* v = std::getenv("TARVEK2_NET_FIND")) gSettings.findAddresses = SplitList(v);
    if (const char* v = std::getenv("TARVEK2_NET_PORTFILE")) gSettings.portFile = v;
    if (const char* v = std::getenv("TARVEK2_NET_DIGEST")) gSettings.digestFile = v;
    gSettingsRead = true;
}

uint16_t SearchPort() {
    uint16_t p = PlatGetNetSettings().port;
    return p ? p : kPlatDefaultPort;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The service

const char* PlatSessionResultName(int32_t r) {
    switch (r) {
    case DP_OK:
        return "OK";
    case DPERR_BUFFERTOOSMALL:
        return "BUFFERTOOSMALL";
    case DPERR_NOMESSAGES:
        return "NOMESSAGES";
    case DPERR_GENERIC:
        return "GENERIC";
    case DPERR_INVALIDOBJECT:
        return "INVALIDOBJECT";
    case DPERR_INVALIDPARAMS:
        return "INVALIDPARAMS";
    case DPERR_INVALIDPLAYER:
        return "INVALIDPLAYER";
    case DPERR_NOSESSIONS:
        return "NOSESSIONS";
    case DPERR_CONNECTIONLOST:
        return "CONNECTIONLOST";
    case DPERR_ACCESSDENIED:
        return "ACCESSDENIED";
    case DPERR_TIMEOUT:
        return "TIMEOUT";
    case DPERR_UNAVAILABLE:
        return "UNAVAILABLE";
    case DPERR_ALREADYINITIALIZED:
        return "ALREADYINITIALIZED";
    default:
        return "?";
    }
}

const PlatNetSettings& PlatGetNetSettings() {
    if (!gSettingsRead) ReadSettingsFromEnvironment();
    return gSettings;
}
void PlatSetNetSettings(const PlatNetSettings& settings) {
    gSettings = settings;
    gSettingsRead = true;
}
void PlatResetNetSettings() {
    gSettingsRead = false;
}

bool PlatCheckSessionAddress(const char* text) {
    if (!text) return false;
    if (!*text) return true;
    sockaddr_in a{};
    return platnet::ParseAddress(text, SearchPort(), &a);
}

std::vector<PlatConnection> PlatEnumConnections() {
    std::vector<PlatConnection> list;
    if (gLoopbackListed) list.push_back(PlatConnection{"TCP/IP loopback (in process)", kPlatProviderLoopback});
    list.push_back(PlatConnection{"TCP/IP (Internet, LAN)", kPlatProviderTcp});
    if (!gLoopbackListed) list.push_back(PlatConnection{"Loopback (in-process)", kPlatProviderLoopback});
    return list;
}

PlatSession* PlatSessionCreate(int32_t provider, const char* address) {
    if (provider != kPlatProviderTcp && provider != kPlatProviderLoopback) return nullptr;
    if (provider == kPlatProviderTcp && address && *address && !PlatCheckSessionAddress(address)) return nullptr;
    auto* s = new PlatSession;
    gAllSessions.push_back(s);
    s->provider = provider;
    s->address = address ? address : "";
    uint8_t seed[4];
    platnet::RandomBytes(seed, sizeof seed);
    s->nextId = GetU32(seed) | 1u;
    return s;
}

void PlatSessionRelease(PlatSession* session) {
    if (!session) return;
    CloseAll(session);
    gAllSessions.erase(std::remove(gAllSessions.begin(), gAllSessions.end(), session), gAllSessions.end());
    delete session;
}

int32_t PlatSessionHost(PlatSession* s, const uint8_t application[kPlatGuidSize], const char* name,
                        uint32_t maxPlayers) {
    if (!s || !application || maxPlayers < 1) return DPERR_INVALIDPARAMS;
    if (s->hosting || s->joined) return DPERR_ALREADYINITIALIZED;
    PlatSessionDesc d{};
    std::memcpy(d.application, application, kPlatGuidSize);
    platnet::RandomBytes(d.instance, kPlatGuidSize);
    std::string n = CutName(name);
    std::memcpy(d.name, n.data(), n.size());
    d.maxPlayers = maxPlayers;
    d.currentPlayers = 1;
    if (!Loopback(s)) {
        const PlatNetSettings& st = PlatGetNetSettings();
        // The listener and the search answerer share one port number; with a system-chosen port the datagram
        // port may be taken, and another is tried.
        for (int tries = 0; tries < 8 && s->datagram < 0; ++tries) {
            s->listener = platnet::OpenListener(st.bindAddress, st.port, &s->port);
            if (s->listener < 0) break;
            s->datagram = platnet::OpenDatagram(st.bindAddress, s->port, false);
            if (s->datagram < 0) {
                platnet::CloseSocket(s->listener);
                s->listener = -1;
                if (st.port != 0) break;
            }
        }
        if (s->listener < 0 || s->datagram < 0) {
            platnet::CloseSocket(s->listener);
            s->listener = -1;
            return DPERR_UNAVAILABLE;
        }
        if (!st.portFile.empty()) {
            std::string where = (st.bindAddress.empty() ? std::string("127.0.0.1") : st.bindAddress) + ":" +
                                std::to_string(s->port) + "\n";
            PlatWriteFileAtomic(st.portFile, where.data(), where.size());
        }
    } else {
        gLoopbackHosts.push_back(s);
    }
    s->desc = d;
    s->hosting = true;
    return DP_OK;
}

int32_t PlatSessionEnum(PlatSession* s, const uint8_t application[kPlatGuidSize], std::vector<PlatSessionDesc>* out) {
    if (!s || !application || !out) return DPERR_INVALIDPARAMS;
    out->clear();
    s->found.clear();
    if (Loopback(s)) {
        ListLoopbackSessions(s, application);
    } else {
        Search search;
        if (!OpenSearch(s, application, &search)) return DPERR_GENERIC;
        AskSearch(search);
        uint64_t start = MonotonicMs();
        uint32_t wait = std::min(PlatGetNetSettings().findWaitMs,
                                 search.broadcast ? PlatGetNetSettings().broadcastWaitMs : UINT32_MAX);
        for (;;) {
            ReadAnswers(s, search);
            // A query or its answer may be lost on the way: every address is asked again now and then.
            if (MonotonicMs() - search.askedAt >= kEnumRepeatMs) AskSearch(search);
            bool all = !search.broadcast && std::all_of(search.answered.begin(), search.answered.end(),
                                                         [](bool b) { return b; });
            uint64_t spent = MonotonicMs() - start;
            if (all || search.asked.empty() || spent >= wait || s->found.size() >= kMaxSessions) break;
            platnet::WaitReadable({search.fd}, static_cast<uint32_t>(std::min<uint64_t>(wait - spent, 20)));
        }
        platnet::CloseSocket(search.fd);
    }
    for (const Found& f : s->found)
        out->push_back(f.desc);
    return DP_OK;
}

int32_t PlatSessionSearch(PlatSession* s, const uint8_t application[kPlatGuidSize], std::vector<PlatSessionDesc>* out) {
    if (!s || !application || !out) return DPERR_INVALIDPARAMS;
    if (Loopback(s)) {
        ListLoopbackSessions(s, application);
    } else {
        Search& search = s->search;
        if (search.fd >= 0 && std::memcmp(search.application, application, kPlatGuidSize) != 0) CloseSearch(s);
        if (search.fd < 0) {
            // What the last search found stays until it too has been silent for the time.
            for (Found& f : s->found)
                if (std::memcmp(f.desc.application, application, kPlatGuidSize) != 0) f.heard = 0;
            if (!OpenSearch(s, application, &search)) return DPERR_GENERIC;
            AskSearch(search);
        } else if (MonotonicMs() - search.askedAt >= PlatGetNetSettings().searchRepeatMs) {
            AskSearch(search);
        }
        ReadAnswers(s, search);
        uint64_t now = MonotonicMs(), forget = PlatGetNetSettings().searchForgetMs;
        s->found.erase(std::remove_if(s->found.begin(), s->found.end(),
                                      [now, forget](const Found& f) { return now - f.heard >= forget; }),
                       s->found.end());
    }
    out->clear();
    for (const Found& f : s->found)
        out->push_back(f.desc);
    return DP_OK;
}

void PlatSessionSearchEnd(PlatSession* s) {
    if (s) CloseSearch(s);
}

int32_t PlatSessionJoin(PlatSession* s, const uint8_t application[kPlatGuidSize],
                        const uint8_t instance[kPlatGuidSize]) {
    if (!s || !application || !instance) return DPERR_INVALIDPARAMS;
    if (s->hosting || s->joined) return DPERR_ALREADYINITIALIZED;
    const Found* f = nullptr;
    for (const Found& g : s->found)
        if (std::memcmp(g.desc.instance, instance, kPlatGuidSize) == 0) f = &g;
    if (!f) return DPERR_NOSESSIONS;
    s->host = Link{};
    if (Loopback(s)) {
        PlatSession* h = nullptr;
        for (PlatSession* c : gLoopbackHosts)
            if (std::memcmp(c->desc.instance, instance, kPlatGuidSize) == 0) h = c;
        if (!h) return DPERR_NOSESSIONS;
        auto channel = std::make_shared<Channel>();
        channel->host = h;
        auto link = std::make_unique<Link>();
        link->channel = channel;
        link->end = 0;
        h->guests.push_back(std::move(link));
        s->host.channel = channel;
        s->host.end = 1;
    } else {
        s->host.fd =
            platnet::ConnectTo(f->address, PlatGetNetSettings().bindAddress, PlatGetNetSettings().connectWaitMs);
        if (s->host.fd < 0) return DPERR_NOSESSIONS;
    }
    s->host.heard = s->host.sent = MonotonicMs();
    std::vector<uint8_t> hello(application, application + kPlatGuidSize);
    hello.insert(hello.end(), instance, instance + kPlatGuidSize);
    WriteFrame(s->host, kFrameHello, hello);
    s->desc = f->desc;
    s->answer = 0;
    if (!AwaitHost(s, [s] { return s->answer != 0; }) || s->answer != kFrameWelcome) {
        bool refused = s->answer == kFrameRefuse;
        CloseLink(s->host);
        s->host = Link{};
        s->answer = 0;
        return refused ? DPERR_ACCESSDENIED : DPERR_TIMEOUT;
    }
    s->joined = true;
    s->lost = false;
    return DP_OK;
}

int32_t PlatSessionGetDesc(PlatSession* s, PlatSessionDesc* desc) {
    if (!s || !desc) return DPERR_INVALIDPARAMS;
    if (!s->hosting && !s->joined) return DPERR_INVALIDOBJECT;
    *desc = s->desc;
    if (s->hosting) desc->currentPlayers = SeatsTaken(s);
    return DP_OK;
}

int32_t PlatSessionCreatePlayer(PlatSession* s, const char* name, uint32_t* id) {
    if (!s || !id) return DPERR_INVALIDPARAMS;
    if (s->localPlayer) return DPERR_ALREADYINITIALIZED;
    std::string n = CutName(name);
    if (s->hosting) {
        s->localPlayer = NewPlayerId(s);
        s->players.push_back(Player{s->localPlayer, nullptr});
        Announce(s, DPSYS_CREATEPLAYER, s->localPlayer, n, nullptr);
        *id = s->localPlayer;
        return DP_OK;
    }
    if (!s->joined || s->lost) return DPERR_CONNECTIONLOST;
    std::vector<uint8_t> body;
    PutName(body, n);
    WriteFrame(s->host, kFrameCreatePlayer, body);
    if (!AwaitHost(s, [s] { return s->localPlayer != 0; })) {
        // A join that cannot be finished is left: an id the host hands out later finds nobody, and the host, seeing
        // the link go, frees the seat.
        int32_t r = s->lost ? DPERR_CONNECTIONLOST : DPERR_TIMEOUT;
        CloseAll(s);
        return r;
    }
    *id = s->localPlayer;
    return DP_OK;
}

int32_t PlatSessionDestroyPlayer(PlatSession* s, uint32_t id) {
    if (!s) return DPERR_INVALIDPARAMS;
    if (!id || id != s->localPlayer) return DPERR_INVALIDPLAYER;
    if (s->hosting) {
        s->players.erase(
            std::remove_if(s->players.begin(), s->players.end(), [id](const Player& p) { return p.id == id; }),
            s->players.end());
        for (auto& g : s->guests)
            if (g->player && g->Open()) WriteFrame(*g, kFrameSystem, SystemBlock(DPSYS_DESTROYPLAYER, id, {}));
    } else if (s->host.Open()) {
        std::vector<uint8_t> body;
        PutU32(body, id);
        WriteFrame(s->host, kFrameDestroyPlayer, body);
    }
    s->localPlayer = 0;
    return DP_OK;
}

int32_t PlatSessionRemovePlayer(PlatSession* s, uint32_t id) {
    if (!s) return DPERR_INVALIDPARAMS;
    if (!s->hosting) return DPERR_ACCESSDENIED;
    for (auto& g : s->guests)
        if (g->player == id && id != 0) {
            WriteFrame(*g, kFrameLeave, {});
            g->leaving = true;
            DropPlayer(s, g.get());
            return DP_OK;
        }
    return DPERR_INVALIDPLAYER;
}

uint32_t PlatSessionHostPlayer(const PlatSession* s) {
    if (!s) return 0;
    return s->hosting ? s->localPlayer : s->hostPlayer;
}

bool PlatSessionIsHost(const PlatSession* s) {
    return s && s->hosting;
}

int32_t PlatSessionSend(PlatSession* s, uint32_t from, uint32_t to, const void* data, size_t size) {
    if (!s || (size && !data) || size > kPlatMaxMessage) return DPERR_INVALIDPARAMS;
    if (!s->localPlayer || from != s->localPlayer) return DPERR_INVALIDPLAYER;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (s->hosting) {
        if (to != kPlatSystemPlayer && !FindPlayer(s, to)) return DPERR_INVALIDPLAYER;
        Route(s, from, to, bytes, size);
        PollHost(s);
        return DP_OK;
    }
    if (!s->joined || s->lost || !s->host.Open()) return DPERR_CONNECTIONLOST;
    std::vector<uint8_t> body;
    PutU32(body, from);
    PutU32(body, to);
    body.insert(body.end(), bytes, bytes + size);
    WriteFrame(s->host, kFrameData, body);
    PollGuest(s);
    return DP_OK;
}

void PlatSessionPoll(PlatSession* s) {
    if (!s) return;
    if (s->hosting)
        PollHost(s);
    else if (s->joined)
        PollGuest(s);
}

int32_t PlatSessionReceive(PlatSession* s, uint32_t* from, uint32_t* to, void* buffer, size_t* size) {
    if (!s || !size || (*size && !buffer)) return DPERR_INVALIDPARAMS;
    PlatSessionPoll(s);
    if (s->inbox.empty()) return DPERR_NOMESSAGES;
    Message m = std::move(s->inbox.front());
    s->inbox.pop_front();
    if (from) *from = m.from;
    if (to) *to = m.to;
    if (m.data.size() > *size) {
        *size = m.data.size();
        return DPERR_BUFFERTOOSMALL;
    }
    if (!m.data.empty()) std::memcpy(buffer, m.data.data(), m.data.size());
    *size = m.data.size();
    return DP_OK;
}

void PlatSessionIdle(PlatSession* s, uint32_t ms) {
    if (!s) return;
    if (Loopback(s)) {
        if (gIdleHook) gIdleHook(gIdleContext, s);
        if (PlatClockIsVirtual()) PlatAdvanceVirtualClock(ms);
        PlatSessionPoll(s);
        return;
    }
    std::vector<int> fds;
    if (s->hosting) {
        fds.push_back(s->listener);
        fds.push_back(s->datagram);
        for (auto& g : s->guests)
            fds.push_back(g->fd);
    } else {
        fds.push_back(s->host.fd);
    }
    // The peers live in real time; a virtual game clock stays where it is, so that how long they took to answer
    // changes nothing of the game.
    platnet::WaitReadable(fds, ms);
    PlatSessionPoll(s);
}

int32_t PlatSessionClose(PlatSession* s) {
    if (!s) return DPERR_INVALIDPARAMS;
    if (s->hosting) PollHost(s);
    CloseAll(s);
    return DP_OK;
}

bool PlatSessionGuaranteed(const PlatSession* s) {
    return s != nullptr;
}

uint16_t PlatSessionPort(const PlatSession* s) {
    return s ? s->port : 0;
}

uint32_t PlatSessionTimeMs(const PlatSession* s) {
    if (!s || Loopback(s)) return PlatTimeMs();
    return static_cast<uint32_t>(MonotonicMs());
}

void PlatSessionWaitFds(std::vector<int>* fds) {
    for (const PlatSession* s : gAllSessions) {
        if (Loopback(s)) continue;
        for (int fd : {s->listener, s->datagram, s->host.fd, s->search.fd})
            if (fd >= 0) fds->push_back(fd);
        for (const auto& g : s->guests)
            if (g->fd >= 0) fds->push_back(g->fd);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Loopback controls

void PlatLoopbackSetFaultRule(PlatFaultRule rule, void* context) {
    gFaultRule = rule;
    gFaultContext = context;
}

void PlatLoopbackSetIdleHook(PlatLoopbackIdleHook hook, void* context) {
    gIdleHook = hook;
    gIdleContext = context;
}

void PlatLoopbackCutLinks(PlatSession* s) {
    if (!s || !Loopback(s)) return;
    for (auto& g : s->guests)
        if (g->channel) {
            g->channel->broken = true;
            g->channel->host = nullptr;
        }
    if (s->host.channel) s->host.channel->broken = true;
    Forget(s);
}

void PlatLoopbackListAsTcp(bool on) {
    gLoopbackListed = on;
}

void PlatLoopbackReset() {
    gFaultRule = nullptr;
    gFaultContext = nullptr;
    gIdleHook = nullptr;
    gIdleContext = nullptr;
    gLoopbackListed = false;
    gLoopbackHosts.clear();
}
