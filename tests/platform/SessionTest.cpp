// The session service alone: hosting, finding and joining, players and their ids, the host's star relay, system
// messages, the loopback's faults, and the TCP/IP links on 127.0.0.1 (limits, keep-alive, a vanished host).
#include "platform/SessionService.h"
#include "platform/PlatInternal.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const uint8_t kApp[kPlatGuidSize] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const uint8_t kOtherApp[kPlatGuidSize] = {9};

struct Received {
    int32_t result = DPERR_NOMESSAGES;
    uint32_t from = 0, to = 0;
    std::vector<uint8_t> data;
    uint32_t SystemType() const { return data.size() >= 4 ? data[0] | data[1] << 8 : 0; }
    uint32_t SystemPlayer() const {
        return data.size() >= 12 ? static_cast<uint32_t>(data[8] | data[9] << 8 | data[10] << 16 | data[11] << 24) : 0;
    }
    std::string SystemName() const {
        return data.size() > kSysMsgNameOffset ? std::string(reinterpret_cast<const char*>(&data[kSysMsgNameOffset]))
                                               : std::string();
    }
};

Received Take(PlatSession* s, size_t capacity = 256) {
    Received r;
    r.data.resize(capacity);
    size_t size = capacity;
    r.result = PlatSessionReceive(s, &r.from, &r.to, r.data.data(), &size);
    r.data.resize(r.result == DP_OK ? size : 0);
    if (r.result == DPERR_BUFFERTOOSMALL) r.to = static_cast<uint32_t>(size);
    return r;
}

// Polls the session in real time until a message comes or the time is up.
Received Await(PlatSession* s, int ms = 3000, std::vector<PlatSession*> others = {}) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        for (PlatSession* o : others)
            PlatSessionPoll(o);
        Received r = Take(s);
        if (r.result != DPERR_NOMESSAGES || std::chrono::steady_clock::now() > end) return r;
        PlatSessionIdle(s, 2);
    }
}

std::vector<uint8_t> Bytes(const std::string& s) {
    return std::vector<uint8_t>(s.begin(), s.end());
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatSetVirtualClock(true);
        PlatSetVirtualTimeMs(1000);
        PlatLoopbackReset();
        PlatNetSettings st;
        st.bindAddress = "127.0.0.1";
        st.port = 0;
        st.findWaitMs = 500;
        st.connectWaitMs = 2000;
        PlatSetNetSettings(st);
    }
    void TearDown() override {
        for (PlatSession* s : sessions)
            PlatSessionRelease(s);
        PlatLoopbackReset();
        PlatResetNetSettings();
        PlatSetVirtualClock(false);
    }
    PlatSession* Make(int32_t provider, const char* address = "") {
        PlatSession* s = PlatSessionCreate(provider, address);
        if (s) sessions.push_back(s);
        return s;
    }
    // A machine that looks for a TCP host at the host's own address.
    PlatSession* TcpGuestOf(PlatSession* host) {
        return Make(kPlatProviderTcp, ("127.0.0.1:" + std::to_string(PlatSessionPort(host))).c_str());
    }
    // Hosts a session with its player; the player's id in *id.
    PlatSession* Host(int32_t provider, uint32_t maxPlayers, uint32_t* id, const char* name = "Room") {
        PlatSession* h = Make(provider);
        EXPECT_EQ(PlatSessionHost(h, kApp, name, maxPlayers), DP_OK);
        EXPECT_EQ(PlatSessionCreatePlayer(h, "Hostess", id), DP_OK);
        return h;
    }
    // Finds the first session and joins it with a player of the name.
    PlatSession* Join(int32_t provider, const char* address, const char* name, uint32_t* id,
                      int32_t* result = nullptr) {
        PlatSession* g = Make(provider, address);
        std::vector<PlatSessionDesc> found;
        EXPECT_EQ(PlatSessionEnum(g, kApp, &found), DP_OK);
        if (found.empty()) return nullptr;
        int32_t r = PlatSessionJoin(g, kApp, found[0].instance);
        if (result) *result = r;
        if (r != DP_OK) return nullptr;
        EXPECT_EQ(PlatSessionCreatePlayer(g, name, id), DP_OK);
        return g;
    }
    // A loopback host and two guests, the news of their joining taken.
    void ThreeMachines(PlatSession** host, PlatSession** a, PlatSession** b, uint32_t* hostId, uint32_t* aId,
                       uint32_t* bId) {
        *host = Host(kPlatProviderLoopback, 3, hostId);
        *a = Join(kPlatProviderLoopback, "", "Anna", aId);
        *b = Join(kPlatProviderLoopback, "", "Bert", bId);
        while (Take(*host).result == DP_OK) {
        }
        if (*a)
            while (Take(*a).result == DP_OK) {
            }
    }
    std::vector<PlatSession*> sessions;
};

// ---------------------------------------------------------------------------------------------------------------
// Joining and players (loopback)

TEST_F(SessionTest, JoiningPlayersGetDistinctIdsAndTheOthersHearOfThemByName) {
    uint32_t hostId = 0, aId = 0, bId = 0;
    PlatSession* host = Host(kPlatProviderLoopback, 3, &hostId);
    EXPECT_EQ(Take(host).result, DPERR_NOMESSAGES); // no word of the host's own player
    PlatSession* a = Join(kPlatProviderLoopback, "", "Anna", &aId);
    ASSERT_NE(a, nullptr);
    PlatSession* b = Join(kPlatProviderLoopback, "", "Bertrand", &bId);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(hostId, 0u);
    EXPECT_NE(aId, 0u);
    EXPECT_NE(bId, 0u);
    EXPECT_NE(aId, hostId);
    EXPECT_NE(bId, aId);
    EXPECT_EQ(PlatSessionHostPlayer(a), hostId);
    EXPECT_TRUE(PlatSessionIsHost(host));
    EXPECT_FALSE(PlatSessionIsHost(a));

    Received r = Take(host);
    ASSERT_EQ(r.result, DP_OK);
    EXPECT_EQ(r.from, kPlatSystemPlayer);
    EXPECT_EQ(r.SystemType(), DPSYS_CREATEPLAYER);
    EXPECT_EQ(r.SystemPlayer(), aId);
    EXPECT_EQ(r.SystemName(), "Anna");
    EXPECT_EQ(r.data.size(), kSysMsgSize + 4); // the name inline, as long as the name
    r = Take(host);
    EXPECT_EQ(r.SystemPlayer(), bId);
    EXPECT_EQ(r.SystemName(), "Bertrand");
    // The first guest hears of the second one; the second of nobody before it.
    r = Take(a);
    EXPECT_EQ(r.SystemType(), DPSYS_CREATEPLAYER);
    EXPECT_EQ(r.SystemPlayer(), bId);
    EXPECT_EQ(Take(b).result, DPERR_NOMESSAGES);

    PlatSessionDesc d{};
    ASSERT_EQ(PlatSessionGetDesc(a, &d), DP_OK);
    EXPECT_EQ(d.maxPlayers, 3u);
    EXPECT_STREQ(d.name, "Room");
}

TEST_F(SessionTest, AFullSessionOrAnotherGamesSessionRefusesTheJoin) {
    uint32_t hostId = 0, aId = 0;
    Host(kPlatProviderLoopback, 2, &hostId);
    ASSERT_NE(Join(kPlatProviderLoopback, "", "Anna", &aId), nullptr);
    int32_t result = 0;
    uint32_t cId = 0;
    EXPECT_EQ(Join(kPlatProviderLoopback, "", "Carl", &cId, &result), nullptr);
    EXPECT_EQ(result, DPERR_ACCESSDENIED);

    PlatSession* g = Make(kPlatProviderLoopback);
    std::vector<PlatSessionDesc> found;
    ASSERT_EQ(PlatSessionEnum(g, kApp, &found), DP_OK);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].currentPlayers, 2u);
    EXPECT_EQ(PlatSessionJoin(g, kOtherApp, found[0].instance), DPERR_ACCESSDENIED);
    ASSERT_EQ(PlatSessionEnum(g, kOtherApp, &found), DP_OK);
    EXPECT_TRUE(found.empty());
}

TEST_F(SessionTest, ASearchListsAtMostTenSessions) {
    for (int i = 0; i < 12; ++i) {
        uint32_t id = 0;
        Host(kPlatProviderLoopback, 2, &id, ("Room " + std::to_string(i)).c_str());
    }
    PlatSession* g = Make(kPlatProviderLoopback);
    std::vector<PlatSessionDesc> found;
    ASSERT_EQ(PlatSessionEnum(g, kApp, &found), DP_OK);
    EXPECT_EQ(found.size(), 10u);
}

// ---------------------------------------------------------------------------------------------------------------
// Messages through the host (loopback)

TEST_F(SessionTest, TheHostRelaysEachMessageToItsAddresseeStampedWithItsSender) {
    uint32_t hostId = 0, aId = 0, bId = 0;
    PlatSession *host = nullptr, *a = nullptr, *b = nullptr;
    ThreeMachines(&host, &a, &b, &hostId, &aId, &bId);
    ASSERT_TRUE(a && b);
    // A guest can only send as itself.
    EXPECT_EQ(PlatSessionSend(a, bId, hostId, "x", 1), DPERR_INVALIDPLAYER);

    ASSERT_EQ(PlatSessionSend(a, aId, bId, "to b", 4), DP_OK);
    ASSERT_EQ(PlatSessionSend(a, aId, 0, "to all", 6), DP_OK);
    ASSERT_EQ(PlatSessionSend(host, hostId, aId, "to a", 4), DP_OK);
    PlatSessionPoll(host);
    Received r = Take(b);
    EXPECT_EQ(r.from, aId);
    EXPECT_EQ(r.to, bId);
    EXPECT_EQ(r.data, Bytes("to b"));
    r = Take(b);
    EXPECT_EQ(r.from, aId);
    EXPECT_EQ(r.to, 0u);
    EXPECT_EQ(r.data, Bytes("to all"));
    EXPECT_EQ(Take(b).result, DPERR_NOMESSAGES);
    r = Take(host);
    EXPECT_EQ(r.from, aId);
    EXPECT_EQ(r.data, Bytes("to all"));
    r = Take(a);
    EXPECT_EQ(r.from, hostId);
    EXPECT_EQ(r.data, Bytes("to a"));
    EXPECT_EQ(Take(a).result, DPERR_NOMESSAGES); // its own message to all does not come back
    EXPECT_EQ(PlatSessionSend(host, hostId, 12345, "?", 1), DPERR_INVALIDPLAYER);
}

TEST_F(SessionTest, AMessageLargerThanTheBufferIsDroppedAndTheNextOneStillComes) {
    uint32_t hostId = 0, aId = 0;
    PlatSession* host = Host(kPlatProviderLoopback, 2, &hostId);
    PlatSession* a = Join(kPlatProviderLoopback, "", "Anna", &aId);
    ASSERT_NE(a, nullptr);
    Take(host);
    std::vector<uint8_t> big(600, 7);
    ASSERT_EQ(PlatSessionSend(a, aId, hostId, big.data(), big.size()), DP_OK);
    ASSERT_EQ(PlatSessionSend(a, aId, hostId, "small", 5), DP_OK);
    EXPECT_EQ(PlatSessionSend(a, aId, hostId, big.data(), kPlatMaxMessage + 1), DPERR_INVALIDPARAMS);
    Received r = Take(host);
    EXPECT_EQ(r.result, DPERR_BUFFERTOOSMALL);
    EXPECT_EQ(r.to, 600u); // the size it would have needed
    r = Take(host);
    EXPECT_EQ(r.result, DP_OK);
    EXPECT_EQ(r.data, Bytes("small"));
}

TEST_F(SessionTest, DeparturesAndALostHostArriveAsSystemMessages) {
    uint32_t hostId = 0, aId = 0, bId = 0;
    PlatSession *host = nullptr, *a = nullptr, *b = nullptr;
    ThreeMachines(&host, &a, &b, &hostId, &aId, &bId);
    ASSERT_TRUE(a && b);
    // A guest that leaves in order: the host and the other guest hear of it.
    ASSERT_EQ(PlatSessionDestroyPlayer(b, bId), DP_OK);
    ASSERT_EQ(PlatSessionClose(b), DP_OK);
    Received r = Take(host);
    EXPECT_EQ(r.SystemType(), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(r.SystemPlayer(), bId);
    EXPECT_EQ(Take(host).result, DPERR_NOMESSAGES); // once, though its link closed too
    r = Take(a);
    EXPECT_EQ(r.SystemType(), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(r.SystemPlayer(), bId);
    // The host's machine vanishes: the guest loses the session, once, and can no longer send.
    PlatLoopbackCutLinks(host);
    r = Take(a);
    EXPECT_EQ(r.SystemType(), DPSYS_SESSIONLOST);
    EXPECT_EQ(Take(a).result, DPERR_NOMESSAGES);
    EXPECT_EQ(PlatSessionSend(a, aId, 0, "x", 1), DPERR_CONNECTIONLOST);
}

struct FaultPlan {
    std::vector<PlatFault> faults; // for the messages in turn; then every message is delivered
    size_t next = 0;
    uint32_t delay = 0;
};
PlatFault Plan(void* context, uint32_t, uint32_t, const uint8_t*, size_t, uint32_t* delayMs) {
    auto* plan = static_cast<FaultPlan*>(context);
    *delayMs = plan->delay;
    return plan->next < plan->faults.size() ? plan->faults[plan->next++] : PlatFault::Deliver;
}

TEST_F(SessionTest, LoopbackLinksDropDuplicateAndDelayAsTheTestSays) {
    uint32_t hostId = 0, aId = 0;
    PlatSession* host = Host(kPlatProviderLoopback, 2, &hostId);
    PlatSession* a = Join(kPlatProviderLoopback, "", "Anna", &aId);
    ASSERT_NE(a, nullptr);
    Take(host);
    FaultPlan plan{{PlatFault::Drop, PlatFault::Duplicate, PlatFault::Delay}, 0, 500};
    PlatLoopbackSetFaultRule(Plan, &plan);
    for (const char* m : {"1", "2", "3", "4"})
        ASSERT_EQ(PlatSessionSend(a, aId, hostId, m, 1), DP_OK);
    EXPECT_EQ(Take(host).data, Bytes("2"));
    EXPECT_EQ(Take(host).data, Bytes("2"));
    // "3" waits for its time, and "4" waits behind it.
    EXPECT_EQ(Take(host).result, DPERR_NOMESSAGES);
    PlatAdvanceVirtualClock(499);
    EXPECT_EQ(Take(host).result, DPERR_NOMESSAGES);
    PlatAdvanceVirtualClock(1);
    EXPECT_EQ(Take(host).data, Bytes("3"));
    EXPECT_EQ(Take(host).data, Bytes("4"));
}

// ---------------------------------------------------------------------------------------------------------------
// TCP/IP on 127.0.0.1

// A machine of the test's own that speaks the link's frames by hand: u32 length, u8 kind, the body.
struct RawLink {
    int fd = -1;
    explicit RawLink(uint16_t port) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(fd);
            fd = -1;
        }
        timeval tv{0, 200000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    }
    ~RawLink() {
        if (fd >= 0) ::close(fd);
    }
    void Frame(uint8_t kind, const std::vector<uint8_t>& body, uint32_t length = 0) {
        std::vector<uint8_t> f;
        uint32_t n = length ? length : static_cast<uint32_t>(1 + body.size());
        for (int i = 0; i < 4; ++i)
            f.push_back(static_cast<uint8_t>(n >> (8 * i)));
        f.push_back(kind);
        f.insert(f.end(), body.begin(), body.end());
        ASSERT_EQ(::send(fd, f.data(), f.size(), MSG_NOSIGNAL), static_cast<ssize_t>(f.size()));
    }
    // Reads what the host sent while polling it; the kinds of the frames seen, and the id a player got.
    std::vector<uint8_t> Drain(PlatSession* host, uint32_t* playerId = nullptr) {
        std::vector<uint8_t> bytes, kinds;
        for (int i = 0; i < 20; ++i) {
            PlatSessionPoll(host);
            uint8_t b[2048];
            ssize_t n = ::recv(fd, b, sizeof b, MSG_DONTWAIT);
            if (n > 0) bytes.insert(bytes.end(), b, b + n);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        for (size_t at = 0; at + 5 <= bytes.size();) {
            uint32_t n =
                bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
            kinds.push_back(bytes[at + 4]);
            if (bytes[at + 4] == 5 && playerId && at + 9 <= bytes.size())
                *playerId = bytes[at + 5] | bytes[at + 6] << 8 | bytes[at + 7] << 16 |
                            static_cast<uint32_t>(bytes[at + 8]) << 24;
            at += 4 + n;
        }
        return kinds;
    }
};
// The host answers searches and joins only when it is polled; a thread stands in for its main loop meanwhile.
class HostLoop {
  public:
    explicit HostLoop(PlatSession* host)
        : thread_([this, host] {
              while (!stop_) {
                  PlatSessionPoll(host);
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              }
          }) {}
    ~HostLoop() {
        stop_ = true;
        thread_.join();
    }

  private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The sessions a machine finds while the host answers it.
std::vector<PlatSessionDesc> FoundWhileTheHostAnswers(PlatSession* finder, PlatSession* host) {
    std::vector<PlatSessionDesc> found;
    HostLoop running(host);
    EXPECT_EQ(PlatSessionEnum(finder, kApp, &found), DP_OK);
    return found;
}

// The hello that joins a session by hand: the application and the instance, which a search tells.
std::vector<uint8_t> HelloTo(const PlatSessionDesc& session) {
    std::vector<uint8_t> hello(2 * kPlatGuidSize);
    std::memcpy(hello.data(), kApp, kPlatGuidSize);
    std::memcpy(hello.data() + kPlatGuidSize, session.instance, kPlatGuidSize);
    return hello;
}

std::vector<uint8_t> U32(uint32_t v) {
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

TEST_F(SessionTest, OverTcpAGuestFindsTheHostAtItsTypedAddressAndTheyTalk) {
    uint32_t hostId = 0, aId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId);
    uint16_t port = PlatSessionPort(host);
    ASSERT_NE(port, 0);
    std::string where = "127.0.0.1:" + std::to_string(port);
    PlatSession* a = Make(kPlatProviderTcp, where.c_str());
    std::vector<PlatSessionDesc> found;
    {
        HostLoop running(host);
        ASSERT_EQ(PlatSessionEnum(a, kApp, &found), DP_OK);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_STREQ(found[0].name, "Room");
        EXPECT_EQ(PlatSessionJoin(a, kApp, found[0].instance), DP_OK);
        EXPECT_EQ(PlatSessionCreatePlayer(a, "Anna", &aId), DP_OK);
    }
    Received r = Await(host);
    EXPECT_EQ(r.SystemType(), DPSYS_CREATEPLAYER);
    EXPECT_EQ(r.SystemName(), "Anna");
    ASSERT_EQ(PlatSessionSend(a, aId, hostId, "hello", 5), DP_OK);
    r = Await(host);
    EXPECT_EQ(r.from, aId);
    EXPECT_EQ(r.data, Bytes("hello"));
    ASSERT_EQ(PlatSessionSend(host, hostId, 0, "back", 4), DP_OK);
    r = Await(a);
    EXPECT_EQ(r.from, hostId);
    EXPECT_EQ(r.data, Bytes("back"));
    EXPECT_TRUE(PlatSessionGuaranteed(a));
}

// The search answers a query only as long as its answer, so it cannot be made to send a forged sender more
// than it was sent; the game's own search is padded to that length. Each query goes from a socket of its own,
// and a last full query from another: the host answers in turn, so once that one's answer is in, every answer
// the host gave the others is in too.
TEST_F(SessionTest, OverTcpASearchQueryShorterThanItsAnswerGetsNone) {
    uint32_t hostId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId, std::string(kPlatMaxName, 'R').c_str());
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(PlatSessionPort(host));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const std::vector<size_t> sizes = {size_t{4} + kPlatGuidSize, 103, 104, 200, 200}; // the last: the fence
    std::vector<int> fds;
    std::vector<size_t> answered;
    {
        HostLoop running(host);
        for (size_t size : sizes) {
            int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
            ASSERT_GE(fd, 0);
            fds.push_back(fd);
            std::vector<uint8_t> query(size, 0);
            std::memcpy(query.data(), "TV2Q", 4);
            std::memcpy(query.data() + 4, kApp, kPlatGuidSize);
            ASSERT_EQ(sendto(fd, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
                      static_cast<ssize_t>(size));
        }
        timeval wait{10, 0};
        setsockopt(fds.back(), SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        uint8_t answer[512];
        EXPECT_GT(recv(fds.back(), answer, sizeof answer, 0), 0) << "the last full query's answer";
        for (size_t i = 0; i + 1 < sizes.size(); ++i) {
            ssize_t n = recv(fds[i], answer, sizeof answer, MSG_DONTWAIT);
            if (n > 0) {
                EXPECT_LE(static_cast<size_t>(n), sizes[i]);
                answered.push_back(sizes[i]);
            }
        }
        PlatSession* finder = TcpGuestOf(host);
        std::vector<PlatSessionDesc> found;
        ASSERT_EQ(PlatSessionEnum(finder, kApp, &found), DP_OK);
        EXPECT_EQ(found.size(), 1u);
    }
    for (int fd : fds)
        close(fd);
    EXPECT_EQ(answered, (std::vector<size_t>{104, 200}));
}
// A clock of the test's own for the links and searches: it stands still, or moves on by a step at every reading.
std::atomic<uint64_t> gNetNow{1000000};
std::atomic<uint64_t> gNetStep{0};
uint64_t TestNetClock() {
    return gNetNow.fetch_add(gNetStep) + gNetStep;
}
struct NetClockOfTheTest {
    explicit NetClockOfTheTest(uint64_t step) {
        gNetStep = step;
        PlatSetNetClock(TestNetClock);
    }
    ~NetClockOfTheTest() { PlatSetNetClock(nullptr); }
    uint64_t Now() const { return gNetNow; }
    void Advance(uint64_t ms) { gNetNow += ms; }
};

TEST_F(SessionTest, OverTcpASearchOfAnAddressNobodyAnswersEndsEmptyAndABadAddressIsRefused) {
    PlatNetSettings st = PlatGetNetSettings();
    st.findWaitMs = 150;
    PlatSetNetSettings(st);
    PlatSession* g = Make(kPlatProviderTcp, "127.0.0.1:9");
    ASSERT_NE(g, nullptr);
    std::vector<PlatSessionDesc> found;
    {
        // The search ends as its wait runs out on its clock: not before, and within a reading or two after.
        NetClockOfTheTest clock(10);
        uint64_t start = clock.Now();
        EXPECT_EQ(PlatSessionEnum(g, kApp, &found), DP_OK);
        EXPECT_TRUE(found.empty());
        EXPECT_GE(clock.Now() - start, 150u);
        EXPECT_LE(clock.Now() - start, 150u + 3 * 10);
    }
    for (const char* bad : {"127.0.0.1:", "127.0.0.1:70000", "host name", "a:b:c", "127.0.0.1:0x50"})
        EXPECT_EQ(PlatSessionCreate(kPlatProviderTcp, bad), nullptr) << bad;
    EXPECT_TRUE(PlatCheckSessionAddress(""));
    EXPECT_TRUE(PlatCheckSessionAddress("127.0.0.5"));
    EXPECT_TRUE(PlatCheckSessionAddress("127.0.0.1:2000"));
}

// The one test that needs the machine's name lookup: a name that resolves is an address as well.
TEST_F(SessionTest, AHostNameThatResolvesIsAnAddress) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* list = nullptr;
    if (::getaddrinfo("localhost", nullptr, &hints, &list) != 0)
        GTEST_SKIP() << "no resolver answers for \"localhost\" here (no /etc/hosts entry?)";
    ::freeaddrinfo(list);
    EXPECT_TRUE(PlatCheckSessionAddress("localhost"));
    EXPECT_TRUE(PlatCheckSessionAddress("localhost:2000"));
    EXPECT_NE(Make(kPlatProviderTcp, "localhost:2000"), nullptr);
}

TEST_F(SessionTest, OverTcpAForgedSenderIsStampedAndAnOversizeFrameClosesOnlyThatLink) {
    uint32_t hostId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 3, &hostId);
    RawLink raw(PlatSessionPort(host));
    ASSERT_GE(raw.fd, 0);
    // Joining by hand: the hello names the application and the instance, which a search tells.
    std::vector<PlatSessionDesc> found = FoundWhileTheHostAnswers(TcpGuestOf(host), host);
    ASSERT_EQ(found.size(), 1u);
    std::vector<uint8_t> hello = HelloTo(found[0]);
    raw.Frame(1, hello);
    raw.Frame(4, {3, 'R', 'a', 'w'});
    uint32_t rawId = 0;
    std::vector<uint8_t> kinds = raw.Drain(host, &rawId);
    ASSERT_GE(kinds.size(), 2u);
    EXPECT_EQ(kinds[0], 2); // welcome
    EXPECT_EQ(kinds[1], 5); // its player's id
    ASSERT_NE(rawId, 0u);
    Received r = Await(host);
    EXPECT_EQ(r.SystemType(), DPSYS_CREATEPLAYER);
    EXPECT_EQ(r.SystemName(), "Raw");

    std::vector<uint8_t> data = U32(hostId + 99); // claims another sender
    std::vector<uint8_t> to = U32(hostId);
    data.insert(data.end(), to.begin(), to.end());
    data.push_back('!');
    raw.Frame(6, data);
    r = Await(host);
    EXPECT_EQ(r.from, rawId);
    EXPECT_EQ(r.data, Bytes("!"));

    // A second machine joins properly, then the first announces a frame of 5,000 bytes.
    uint32_t aId = 0;
    PlatSession* a = TcpGuestOf(host);
    {
        HostLoop running(host);
        ASSERT_EQ(PlatSessionEnum(a, kApp, &found), DP_OK);
        ASSERT_EQ(PlatSessionJoin(a, kApp, found[0].instance), DP_OK);
        ASSERT_EQ(PlatSessionCreatePlayer(a, "Anna", &aId), DP_OK);
    }
    EXPECT_EQ(Await(host).SystemName(), "Anna");
    raw.Frame(6, std::vector<uint8_t>(16, 0), 5000);
    r = Await(host);
    EXPECT_EQ(r.SystemType(), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(r.SystemPlayer(), rawId);
    ASSERT_EQ(PlatSessionSend(a, aId, hostId, "still here", 10), DP_OK);
    r = Await(host);
    EXPECT_EQ(r.data, Bytes("still here"));
}

// The host takes the new player's creation only after the guest has stopped waiting for its id: the guest leaves,
// a late id brings it nothing, and the host hears the player go again and counts the seat free.
TEST_F(SessionTest, OverTcpAPlayerWhoseIdComesTooLateLeavesAndTheHostFreesTheSeat) {
    PlatNetSettings st = PlatGetNetSettings();
    st.connectWaitMs = 300;
    PlatSetNetSettings(st);
    uint32_t hostId = 0, aId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId);
    PlatSession* a = TcpGuestOf(host);
    std::vector<PlatSessionDesc> found;
    {
        HostLoop running(host);
        ASSERT_EQ(PlatSessionEnum(a, kApp, &found), DP_OK);
        ASSERT_EQ(found.size(), 1u);
        ASSERT_EQ(PlatSessionJoin(a, kApp, found[0].instance), DP_OK);
    }
    EXPECT_EQ(PlatSessionCreatePlayer(a, "Anna", &aId), DPERR_TIMEOUT); // the host is not polled meanwhile
    // Whatever the host makes of the creation, the player is gone again on it, and its seat is free.
    int players = 0;
    for (int i = 0; i < 200; ++i) {
        Received r = Await(host, 5, {a});
        if (r.SystemType() == DPSYS_CREATEPLAYER) ++players;
        if (r.SystemType() == DPSYS_DESTROYPLAYER) --players;
        PlatSessionSend(host, hostId, 0, "late", 4);
    }
    EXPECT_EQ(players, 0);
    PlatSessionDesc d{};
    ASSERT_EQ(PlatSessionGetDesc(host, &d), DP_OK);
    EXPECT_EQ(d.currentPlayers, 1u);
    // The guest took no late id: nothing reaches it, and it cannot speak.
    EXPECT_EQ(Take(a).result, DPERR_NOMESSAGES);
    EXPECT_NE(PlatSessionSend(a, aId, hostId, "x", 1), DP_OK);
}

// The host sends a joined machine away: its player goes on the host, and the machine loses the session.
TEST_F(SessionTest, OverTcpTheHostRemovesAPlayerAndHisMachineLosesTheSession) {
    uint32_t hostId = 0, aId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId);
    PlatSession* a = nullptr;
    {
        HostLoop running(host);
        a = Join(kPlatProviderTcp, ("127.0.0.1:" + std::to_string(PlatSessionPort(host))).c_str(), "Anna", &aId);
    }
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Await(host).SystemType(), DPSYS_CREATEPLAYER);
    EXPECT_EQ(PlatSessionRemovePlayer(a, hostId), DPERR_ACCESSDENIED);
    EXPECT_EQ(PlatSessionRemovePlayer(host, aId + 1000), DPERR_INVALIDPLAYER);
    ASSERT_EQ(PlatSessionRemovePlayer(host, aId), DP_OK);
    Received r = Take(host);
    EXPECT_EQ(r.SystemType(), DPSYS_DESTROYPLAYER);
    EXPECT_EQ(r.SystemPlayer(), aId);
    r = Await(a, 3000, {host});
    EXPECT_EQ(r.SystemType(), DPSYS_SESSIONLOST);
    PlatSessionDesc d{};
    ASSERT_EQ(PlatSessionGetDesc(host, &d), DP_OK);
    EXPECT_EQ(d.currentPlayers, 1u);
}

// A far host: a relay on 127.0.0.3 that holds every datagram of a search, both ways, before it passes it on; or,
// cut, passes nothing. It runs on a thread of its own on the real clock, or, driven, when the test pumps it, on
// the test's clock.
class DatagramRelay {
  public:
    enum class Clock { Real, Driven };
    DatagramRelay(uint16_t hostPort, int holdMs, Clock clock = Clock::Real) : hold_(holdMs) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, "127.0.0.3", &a.sin_addr);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t n = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        port_ = ntohs(a.sin_port);
        host_.sin_family = AF_INET;
        host_.sin_port = htons(hostPort);
        ::inet_pton(AF_INET, "127.0.0.1", &host_.sin_addr);
        if (clock == Clock::Real) thread_ = std::thread([this] { Run(); });
    }
    ~DatagramRelay() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        ::close(fd_);
    }
    std::string Address() const { return "127.0.0.3:" + std::to_string(port_); }
    // Takes what has come and passes on what is due at nowMs.
    struct Pumped {
        int took = 0, fromHost = 0, toHost = 0;
    };
    Pumped Pump(uint64_t nowMs) {
        Pumped p;
        for (;;) {
            uint8_t b[512];
            sockaddr_in from{};
            socklen_t n = sizeof from;
            ssize_t got = ::recvfrom(fd_, b, sizeof b, 0, reinterpret_cast<sockaddr*>(&from), &n);
            if (got <= 0) break;
            ++p.took;
            if (dropFirst > 0) {
                --dropFirst;
                continue;
            }
            bool fromHost = from.sin_addr.s_addr == host_.sin_addr.s_addr && from.sin_port == host_.sin_port;
            p.fromHost += fromHost;
            if (cut) continue;
            if (!fromHost) guest_ = from;
            held_.push_back(Held{nowMs + static_cast<uint64_t>(hold_), fromHost ? guest_ : host_,
                                 std::vector<uint8_t>(b, b + got)});
        }
        for (size_t i = 0; i < held_.size();)
            if (held_[i].dueMs <= nowMs) {
                ::sendto(fd_, held_[i].bytes.data(), held_[i].bytes.size(), 0,
                         reinterpret_cast<const sockaddr*>(&held_[i].to), sizeof held_[i].to);
                ++passed;
                p.toHost += held_[i].to.sin_port == host_.sin_port;
                held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        return p;
    }
    std::atomic<bool> cut{false};
    std::atomic<int> passed{0};
    std::atomic<int> dropFirst{0}; // datagrams lost on the way before the relay passes any

  private:
    struct Held {
        uint64_t dueMs;
        sockaddr_in to;
        std::vector<uint8_t> bytes;
    };
    void Run() {
        auto start = std::chrono::steady_clock::now();
        while (!stop_) {
            auto now = std::chrono::steady_clock::now() - start;
            if (!Pump(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count())).took)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    int fd_ = -1, hold_;
    uint16_t port_ = 0;
    sockaddr_in host_{}, guest_{};
    std::vector<Held> held_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// A host whose answers take longer than a search waits (400 ms each way) is found by the search that stays open,
// which lists it as its answer comes, and drops it once it stops answering. The links' clock is the test's, moved
// on by 5 ms at each poll of the search (and by 30 ms at each reading while the first search waits), and the relay
// holds the datagrams by it.
TEST_F(SessionTest, OverTcpTheOpenSearchFindsAFarHostAndDropsItWhenItFallsSilent) {
    PlatNetSettings st = PlatGetNetSettings();
    st.findWaitMs = 300;
    st.searchRepeatMs = 400;
    st.searchForgetMs = 1500;
    PlatSetNetSettings(st);
    uint32_t hostId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId, "Far");
    DatagramRelay relay(PlatSessionPort(host), 400, DatagramRelay::Clock::Driven);
    PlatSession* g = Make(kPlatProviderTcp, relay.Address().c_str());
    std::vector<PlatSessionDesc> found;
    NetClockOfTheTest clock(30);
    {
        HostLoop running(host);
        uint64_t start = clock.Now();
        ASSERT_EQ(PlatSessionEnum(g, kApp, &found), DP_OK);
        EXPECT_TRUE(found.empty()); // a search that waits 300 ms hears nothing
        EXPECT_LT(clock.Now() - start, 400u);
        gNetStep = 0;
        // Each poll of the search: the relay takes what came and passes on what is due, and each query it passes
        // to the host is answered (the host in its own time, the poll waiting for the answer) before 5 ms go by.
        auto poll = [&] {
            ASSERT_EQ(PlatSessionSearch(g, kApp, &found), DP_OK);
            int awaited = relay.Pump(clock.Now()).toHost;
            auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (awaited > 0 && std::chrono::steady_clock::now() < limit) {
                DatagramRelay::Pumped p = relay.Pump(clock.Now());
                awaited += p.toHost - p.fromHost;
                if (!p.took) std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            ASSERT_LE(awaited, 0) << "the host did not answer";
            clock.Advance(5);
        };
        // Polled as the session list polls it, the open search hears the late answers: the one above (the list
        // keeps what the waiting search asked for) or its own.
        for (int i = 0; i < 1000 && found.empty(); ++i)
            poll();
        ASSERT_EQ(found.size(), 1u);
        EXPECT_STREQ(found[0].name, "Far");
        // It is asked again every 400 ms and stays listed while it answers.
        int before = relay.passed;
        for (int i = 0; i < 400; ++i) {
            poll();
            ASSERT_EQ(found.size(), 1u) << i;
        }
        EXPECT_GE(relay.passed - before, 2);
        relay.cut = true;
        uint64_t cut = clock.Now();
        for (int i = 0; i < 2000 && !found.empty(); ++i)
            poll();
        EXPECT_TRUE(found.empty());
        EXPECT_GE(clock.Now() - cut, 1500u - 400u);
    }
    PlatSessionSearchEnd(g);
}

// The wait for input watches every socket of the sessions that exist: a host's listener and search socket, a
// guest's link; a released session's go with it.
TEST_F(SessionTest, OverTcpTheWaitForInputWatchesEverySessionSocket) {
    uint32_t hostId = 0, aId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId);
    std::vector<int> fds;
    PlatSessionWaitFds(&fds);
    EXPECT_EQ(fds.size(), 2u);
    PlatSession* a = nullptr;
    {
        HostLoop running(host);
        a = Join(kPlatProviderTcp, ("127.0.0.1:" + std::to_string(PlatSessionPort(host))).c_str(), "Anna", &aId);
    }
    ASSERT_NE(a, nullptr);
    fds.clear();
    PlatSessionWaitFds(&fds);
    EXPECT_EQ(fds.size(), 4u); // and the link at each end
    // A message on its way wakes the wait.
    ASSERT_EQ(PlatSessionSend(a, aId, hostId, "wake", 4), DP_OK);
    EXPECT_TRUE(PlatWaitReadable(fds.data(), fds.size(), 2000));
    sessions.erase(std::remove(sessions.begin(), sessions.end(), a), sessions.end());
    PlatSessionRelease(a);
    fds.clear();
    PlatSessionWaitFds(&fds);
    EXPECT_EQ(fds.size(), 3u);
}

// A search that waits for its answers asks again while it waits: a lost query does not lose the session.
TEST_F(SessionTest, OverTcpASearchWhoseFirstQueryIsLostStillFindsTheHost) {
    PlatNetSettings st = PlatGetNetSettings();
    st.findWaitMs = 3000;
    PlatSetNetSettings(st);
    uint32_t hostId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId, "Lossy");
    DatagramRelay relay(PlatSessionPort(host), 0);
    relay.dropFirst = 1;
    PlatSession* g = Make(kPlatProviderTcp, relay.Address().c_str());
    std::vector<PlatSessionDesc> found;
    HostLoop running(host);
    ASSERT_EQ(PlatSessionEnum(g, kApp, &found), DP_OK);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_STREQ(found[0].name, "Lossy");
    EXPECT_EQ(relay.dropFirst, 0);
}

TEST_F(SessionTest, OverTcpAPeerThatFallsSilentIsNoticedByTheKeepAlive) {
    PlatNetSettings st = PlatGetNetSettings();
    st.keepAliveMs = 50;
    st.deadAfterMs = 300;
    PlatSetNetSettings(st);
    uint32_t hostId = 0;
    PlatSession* host = Host(kPlatProviderTcp, 2, &hostId);
    std::vector<PlatSessionDesc> found = FoundWhileTheHostAnswers(TcpGuestOf(host), host);
    ASSERT_EQ(found.size(), 1u);
    RawLink raw(PlatSessionPort(host));
    std::vector<uint8_t> hello = HelloTo(found[0]);
    // The links' clock stands still from here: the host took the raw machine's frames at this time.
    NetClockOfTheTest clock(0);
    raw.Frame(1, hello);
    raw.Frame(4, {1, 'Q'});
    raw.Drain(host);
    EXPECT_EQ(Await(host).SystemType(), DPSYS_CREATEPLAYER);
    // The raw machine never answers the pings; its link stays open. A ping goes out each time the link has been
    // quiet for 50 ms, and the link is given up once it has been silent for 300.
    for (int ms = 0; ms < 299; ++ms) {
        clock.Advance(1);
        PlatSessionPoll(host);
        ASSERT_EQ(Take(host).result, DPERR_NOMESSAGES) << "given up after " << ms + 1 << " ms";
    }
    std::vector<uint8_t> kinds = raw.Drain(host);
    EXPECT_GE(std::count(kinds.begin(), kinds.end(), uint8_t{9}), 5) << "pings";
    clock.Advance(1);
    PlatSessionPoll(host);
    Received r = Take(host);
    EXPECT_EQ(r.SystemType(), DPSYS_DESTROYPLAYER);
}

TEST_F(SessionTest, OverTcpAKilledHostProcessGivesTheGuestALostSession) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        PlatSession* h = PlatSessionCreate(kPlatProviderTcp, "");
        uint32_t id = 0;
        if (!h || PlatSessionHost(h, kApp, "Doomed", 2) != DP_OK || PlatSessionCreatePlayer(h, "H", &id) != DP_OK)
            ::_exit(1);
        uint16_t port = PlatSessionPort(h);
        if (::write(ready[1], &port, sizeof port) != sizeof port) ::_exit(1);
        for (int i = 0; i < 20000; ++i) { // at most 20 s, in case the test never kills it
            PlatSessionIdle(h, 1);
            uint8_t b[256];
            size_t n = sizeof b;
            uint32_t from = 0, to = 0;
            PlatSessionReceive(h, &from, &to, b, &n);
        }
        ::_exit(0);
    }
    ::close(ready[1]);
    uint16_t port = 0;
    ASSERT_EQ(::read(ready[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    ::close(ready[0]);
    uint32_t aId = 0;
    PlatSession* a = Join(kPlatProviderTcp, ("127.0.0.1:" + std::to_string(port)).c_str(), "Anna", &aId);
    ASSERT_NE(a, nullptr);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Received r = Await(a, 3000);
    EXPECT_EQ(r.SystemType(), DPSYS_SESSIONLOST);
    EXPECT_EQ(PlatSessionSend(a, aId, 0, "x", 1), DPERR_CONNECTIONLOST);
}

} // namespace
