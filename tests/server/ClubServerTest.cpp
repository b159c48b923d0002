// The lobby server against traffic no game sends: broken frames, lies about who is speaking, and links that
// stop at any byte. It must go on serving the others and lose no account.
#include "support/ClubHarness.h"
#include "support/TestSupport.h"

#include "platform/ClubLink.h"
#include "server/ClubAccounts.h"

#include <gtest/gtest.h>

#include <openssl/ssl.h>
#include <sqlite3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A client that speaks the protocol by hand, so it can say what the library never would.
struct RawClient {
    SSL_CTX* ctx = nullptr;
    ClubLink link;

    ~RawClient() {
        ClubLinkClose(link);
        if (ctx) SSL_CTX_free(ctx);
    }
    static int Dial(uint16_t port, int from) {
        return ClubOpenSocket("127.0.0.1", port, "127.0.0." + std::to_string(from), ClubNowMs() + 3000);
    }
    // Connects and starts the handshake without waiting for it.
    bool Start(const ClubTestServer& server, int from) {
        int fd = Dial(server.Port(), from);
        ctx = SSL_CTX_new(TLS_client_method());
        SSL_CTX_load_verify_locations(ctx, server.CertificateFile().c_str(), nullptr);
        return fd >= 0 && ClubLinkStart(link, ctx, fd, false);
    }
    bool Open(const ClubTestServer& server, int from) {
        if (!Start(server, from)) return false;
        uint64_t deadline = ClubNowMs() + 3000;
        for (;;) {
            ClubLinkPump(link);
            if (link.handshaken || link.over || ClubNowMs() >= deadline) return link.handshaken;
            Wait(20);
        }
    }
    void Wait(int ms) {
        pollfd p{link.fd, ClubLinkPollEvents(link), 0};
        poll(&p, 1, ms);
    }
    void Send(uint16_t type, const ClubWriter& w) { ClubLinkSend(link, type, w.Data()); }
    void SendRaw(const std::vector<uint8_t>& bytes) { ClubLinkSendRaw(link, bytes.data(), bytes.size()); }
    // The next frame of one of the types, skipping the others; false on time-out or a closed link.
    bool Expect(std::initializer_list<uint16_t> types, std::vector<uint8_t>* payload = nullptr, int ms = 3000,
                uint16_t* which = nullptr) {
        uint64_t deadline = ClubNowMs() + static_cast<uint64_t>(ms);
        while (ClubNowMs() < deadline) {
            ClubLinkPump(link);
            uint16_t type = 0;
            std::vector<uint8_t> got;
            while (ClubLinkTakeFrame(link, type, got) == 1) {
                for (uint16_t t : types) {
                    if (t == type) {
                        if (payload) *payload = got;
                        if (which) *which = type;
                        return true;
                    }
                }
            }
            if (link.over) return false;
            Wait(20);
        }
        return false;
    }
    // The answer to a login: 0 let in, the refusal's reason, -1 none in time.
    int Answer(int ms) {
        std::vector<uint8_t> got;
        uint16_t type = 0;
        if (!Expect({kClubLoginOk, kClubLoginRefused}, &got, ms, &type)) return -1;
        return type == kClubLoginOk ? 0 : got.size() >= 2 ? GetU16LE(got.data()) : -1;
    }
    bool Login(const std::string& name, const std::string& password) {
        ClubWriter w;
        w.U16(kClubProtocolVersion);
        w.Text(name);
        w.Text(password);
        Send(kClubLogin, w);
        return Expect({kClubLoginOk});
    }
    bool WaitClosed(int ms = 3000) {
        uint64_t deadline = ClubNowMs() + static_cast<uint64_t>(ms);
        while (!link.over && ClubNowMs() < deadline) {
            ClubLinkPump(link);
            uint16_t type;
            std::vector<uint8_t> skip;
            while (ClubLinkTakeFrame(link, type, skip) == 1) {
            }
            Wait(20);
        }
        return link.over;
    }
    // Goes away without a word: no TLS close, the socket just shut.
    void Vanish() {
        if (link.fd >= 0) close(link.fd);
        link.fd = -1;
        if (link.ssl) SSL_free(link.ssl);
        link.ssl = nullptr;
    }
};

std::vector<uint8_t> LoginFrame(const std::string& name, const std::string& password) {
    ClubWriter w;
    w.U16(kClubProtocolVersion);
    w.Text(name);
    w.Text(password);
    return MakeClubFrame(kClubLogin, w.Data());
}

// A login's answer on a link from 127.0.0.FROM (opened here unless the caller keeps it): 0 let in, the
// refusal's reason, -1 no answer in time.
int LoginAnswer(const ClubTestServer& server, int from, const std::string& name, const std::string& password,
                RawClient* keep = nullptr, int ms = 3000) {
    RawClient own;
    RawClient& raw = keep ? *keep : own;
    if (!raw.link.handshaken && !raw.Open(server, from)) return -1;
    ClubWriter w;
    w.U16(kClubProtocolVersion);
    w.Text(name);
    w.Text(password);
    raw.Send(kClubLogin, w);
    return raw.Answer(ms);
}

int64_t AccountsIn(const ClubTestServer& server) {
    ClubAccounts accounts;
    if (!OpenClubAccounts(accounts, server.config.databaseFile, nullptr)) return -1;
    int64_t n = CountClubAccounts(accounts);
    CloseClubAccounts(accounts);
    return n;
}

class ClubServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        server.config.loginTimeoutMs = 1500;
    }
    // Alice and Bob, two well-behaved users who must be served whatever happens beside them.
    void StartWithTwoUsers() {
        ASSERT_TRUE(server.Start());
        ASSERT_EQ(alice.Connect(server, "alice", "alpha"), 0);
        ASSERT_EQ(bob.Connect(server, "bob", "bravo"), 0);
        // Each has heard both come in: the last of what their logins send.
        ASSERT_TRUE(PumpClub([&] { return alice.Count(5) >= 2 && bob.Count(5) >= 2; }));
    }
    // A link from 127.0.0.FROM that speaks before it logs in is refused and closed.
    void ExpectSpeakingBeforeTheLoginRefused(int from) {
        RawClient eager;
        ASSERT_TRUE(eager.Open(server, from));
        ClubWriter w;
        w.Text("General");
        eager.Send(kClubChannel, w);
        EXPECT_TRUE(eager.Expect({kClubLoginRefused}));
        EXPECT_TRUE(eager.WaitClosed());
    }
    // A line from Alice still reaches Bob.
    void ExpectStillServing() {
        int before = bob.Count(10);
        int32_t b = bob.Me()->userId;
        ASSERT_EQ(alice.With([&] { return GXOPROTO_SendChatMessage("still there?", &b, 1, kClubChatTell); }), 0);
        EXPECT_TRUE(PumpClub([&] { return bob.Count(10) == before + 1; }));
    }
    ClubTestServer server;
    ClubTestUser alice{2}, bob{3};
};

TEST_F(ClubServerTest, BrokenFramesAreRefusedOneByOneAndTheLinkGoesOn) {
    StartWithTwoUsers();
    RawClient mallory;
    ASSERT_TRUE(mallory.Open(server, 5));
    ASSERT_TRUE(mallory.Login("mallory", "mike"));
    int32_t b = bob.Me()->userId;
    auto chat = [&](const std::string& text, uint16_t count = 1) {
        ClubWriter w;
        w.U8(kClubChatTell);
        w.U16(count);
        w.I32(b);
        w.U16(static_cast<uint16_t>(text.size()));
        w.Bytes(text.data(), text.size());
        return w;
    };
    ClubWriter shortPublish;
    shortPublish.U32(1);
    shortPublish.U16(0);
    shortPublish.U16(0);
    shortPublish.Bytes("0123456789", 10);
    ClubWriter dataWithoutMessage;
    dataWithoutMessage.U32(1);
    dataWithoutMessage.U16(0);
    dataWithoutMessage.U16(0);
    dataWithoutMessage.Record(ClubGameRecord{});
    dataWithoutMessage.U16(3);
    dataWithoutMessage.Bytes("abc", 3);
    ClubWriter leftOver = chat("fine");
    leftOver.U8(0);
    ClubWriter badChannel;
    badChannel.Text("]Tanks");
    ClubWriter unknown;
    unknown.U32(0);
    struct Case {
        const char* what;
        uint16_t type;
        ClubWriter frame;
    };
    const Case cases[] = {
        {"a publish too short for its record", kClubPublish, shortPublish},
        {"a count of recipients over the bound", kClubChat, chat("hi", 60000)},
        {"text that is not UTF-8", kClubChat, chat("caf\xC3\x28")},
        {"an overlong UTF-8 sequence", kClubChat, chat("\xC0\xAF")},
        {"a chat line over the bound", kClubChat, chat(std::string(600, 'x'))},
        {"a control character", kClubChat, chat("ring\x07")},
        {"data that are no game message", kClubPublish, dataWithoutMessage},
        {"bytes left over", kClubChat, leftOver},
        {"a channel name that would end a settings section", kClubChannel, badChannel},
        {"a frame type nobody knows", 77, unknown},
        {"a second login", kClubLogin, chat("x")},
    };
    for (const Case& c : cases) {
        mallory.Send(c.type, c.frame);
        std::vector<uint8_t> payload;
        ASSERT_TRUE(mallory.Expect({kClubRefused}, &payload)) << c.what;
        EXPECT_FALSE(mallory.link.over) << c.what;
    }
    SettleClub();
    EXPECT_EQ(bob.Count(10), 0);  // none of it reached anybody
    ExpectStillServing();
    // A well-formed line from the same link still goes through.
    mallory.Send(kClubChat, chat("sorry"));
    ASSERT_TRUE(PumpClub([&] { return bob.Count(10) == 2; }));
    EXPECT_EQ(bob.Heard(10)[1].text, "sorry");
    // Too many refusals end the link.
    for (int i = 0; i < 20 && !mallory.link.over; ++i)
        mallory.Send(77, unknown);
    EXPECT_TRUE(mallory.WaitClosed());
    ExpectStillServing();
}

TEST_F(ClubServerTest, AFrameOverTheBoundOrBeforeTheLoginEndsOnlyThatLink) {
    StartWithTwoUsers();
    RawClient huge;
    ASSERT_TRUE(huge.Open(server, 5));
    ASSERT_TRUE(huge.Login("mallory", "mike"));
    huge.SendRaw({0xF0, 0xFF, 0xFF, 0xFF, kClubChat, 0});
    EXPECT_TRUE(huge.WaitClosed());
    ExpectSpeakingBeforeTheLoginRefused(6);
    ExpectStillServing();
    EXPECT_NE(server.Log().find("over the bound"), std::string::npos);
}

TEST_F(ClubServerTest, LinksThatStopAtAnyByteAreForgottenAndNoAccountIsLost) {
    StartWithTwoUsers();
    ASSERT_EQ(AccountsIn(server), 2);
    // A login cut off after every one of its bytes, for a name that exists and one that would be new.
    for (const std::string& name : {std::string("alice"), std::string("newcomer")}) {
        std::vector<uint8_t> frame = LoginFrame(name, "alpha");
        for (size_t k = 0; k < frame.size(); ++k) {
            RawClient cut;
            ASSERT_TRUE(cut.Open(server, 5)) << k;
            cut.SendRaw(std::vector<uint8_t>(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(k)));
            cut.Wait(1);
            cut.Vanish();
        }
    }
    // A socket that never speaks TLS, and one that goes before its handshake.
    for (const char* bytes : {"GET / HTTP/1.0\r\n\r\n", ""}) {
        int fd = RawClient::Dial(server.Port(), 6);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(send(fd, bytes, std::strlen(bytes), MSG_NOSIGNAL), static_cast<ssize_t>(std::strlen(bytes)));
        close(fd);
    }
    // A logged-in user who vanishes in the middle of a frame leaves the club for the others.
    RawClient gone;
    ASSERT_TRUE(gone.Open(server, 7));
    ASSERT_TRUE(gone.Login("mallory", "mike"));
    ASSERT_TRUE(PumpClub([&] { return alice.Count(5) == 3; }));
    std::vector<uint8_t> half = LoginFrame("mallory", "mike");
    half.resize(half.size() / 2);
    gone.SendRaw(half);
    gone.Wait(5);
    gone.Vanish();
    ASSERT_TRUE(PumpClub([&] { return alice.Count(7) == 1 && bob.Count(7) == 1; }));
    EXPECT_EQ(alice.Heard(7)[0].name, "mallory");

    ExpectStillServing();
    EXPECT_EQ(AccountsIn(server), 3);  // the cut logins made nothing; mallory's whole one did
    EXPECT_EQ(ClubServerGetStats(server.server).usersOnline, 2);
    ClubTestUser again(8);
    EXPECT_EQ(again.Connect(server, "alice", "alpha"), 0);  // and she logs in as before (the old link is let go)
    ASSERT_TRUE(PumpClub([&] { return bob.Count(7) == 2; }));
}

TEST_F(ClubServerTest, AConnectionThatNeverLogsInIsDroppedInTime) {
    server.config.loginTimeoutMs = 300;
    StartWithTwoUsers();
    RawClient idle;
    ASSERT_TRUE(idle.Open(server, 5));
    EXPECT_TRUE(idle.WaitClosed(3000));
    EXPECT_NE(server.Log().find("no login in time"), std::string::npos);
    ExpectStillServing();
}

TEST_F(ClubServerTest, WhatIsRelayedCarriesTheSendersTrueIdentity) {
    StartWithTwoUsers();
    RawClient mallory;
    ASSERT_TRUE(mallory.Open(server, 5));
    ASSERT_TRUE(mallory.Login("mallory", "mike"));
    int32_t a = alice.Me()->userId, b = bob.Me()->userId;
    // Mallory publishes a record that claims to come from Alice, with Alice in his own slot at a made-up
    // address, and a game message in Alice's name.
    ClubGameRecord forged;
    forged.publisherId = a;
    forged.creatorId = a;
    forged.ownSlot = 0;
    forged.slotUserId[0] = a;
    CopyClubText(forged.slotName[0], sizeof forged.slotName[0], "alice");
    CopyClubText(forged.slotAddress[0], sizeof forged.slotAddress[0], "127.0.0.2");
    forged.message.kind = kClubMessageKind;
    forged.message.sender = a;
    forged.message.length = 999;
    for (uint32_t mask : {1u, kClubMaskGameMessage}) {
        ClubWriter w;
        w.U32(mask);
        w.U16(0);
        w.U16(1);
        w.I32(b);
        w.Record(forged);
        w.U16(mask == 1 ? 0 : 4);
        if (mask != 1) w.Bytes("move", 4);
        mallory.Send(kClubPublish, w);
    }
    ASSERT_TRUE(PumpClub([&] { return bob.Count(2) == 1 && bob.Count(18) == 1; }));
    const ClubGameRecord r = bob.Heard(2)[0].record;
    int32_t m = r.publisherId;
    EXPECT_NE(m, a);
    EXPECT_EQ(r.slotUserId[0], m);
    EXPECT_STREQ(r.slotName[0], "mallory");
    EXPECT_STREQ(r.slotAddress[0], "127.0.0.5");
    ClubHeard message = bob.Heard(18)[0];
    EXPECT_EQ(message.sender, m);
    EXPECT_EQ(message.publisher, m);
    EXPECT_EQ(message.data.size(), 4u);  // the length is the data's, not the one claimed
    EXPECT_EQ(alice.Count(2), 0);
}

TEST_F(ClubServerTest, AFloodIsCutToItsSendersShareAndEndsOnlyTheSendersLink) {
    StartWithTwoUsers();
    RawClient mallory;
    ASSERT_TRUE(mallory.Open(server, 5));
    ASSERT_TRUE(mallory.Login("mallory", "mike"));
    ASSERT_TRUE(PumpClub([&] { return bob.Count(5) >= 3; }));
    mallory.link.maxOut = 64u << 20;
    ClubWriter shout;
    shout.U8(kClubChatShout);
    shout.U16(0);
    shout.Text(std::string(500, 'x'));
    const ClubServerConfig limits;
    uint64_t start = ClubNowMs();
    // A few lines over the burst are refused with a notice; the link goes on.
    for (int i = 0; i < limits.chatBurst + 5; ++i)
        mallory.Send(kClubChat, shout);
    std::vector<uint8_t> refusal;
    ASSERT_TRUE(mallory.Expect({kClubRefused}, &refusal));
    EXPECT_EQ(GetU16LE(refusal.data()), kClubRefusedTooFast);
    EXPECT_FALSE(mallory.link.over);
    // One who keeps on is dropped.
    for (int i = 0; i < 4000 && !mallory.link.over; ++i)
        mallory.Send(kClubChat, shout);
    EXPECT_TRUE(mallory.WaitClosed(5000));
    SettleClub(300);
    double seconds = static_cast<double>(ClubNowMs() - start) / 1000.0;
    // Bob heard the burst and no more than the rate since, and is still in the club.
    EXPECT_GE(bob.Count(10), limits.chatBurst);
    EXPECT_LE(bob.Count(10), limits.chatBurst + static_cast<int>(limits.chatPerSecond * seconds) + 1);
    EXPECT_EQ(bob.Count(0), 0);  // no word of a lost connection
    EXPECT_EQ(bob.With([] { return GXODLL_IsInitialized(); }), 1);
    ExpectStillServing();
    EXPECT_NE(server.Log().find("sent too fast for too long"), std::string::npos);
}

TEST_F(ClubServerTest, IdleConnectionsFromOneAddressLeaveRoomForALoginFromAnother) {
    rlimit files{};
    getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = std::max<rlim_t>(files.rlim_cur, std::min<rlim_t>(files.rlim_max, 4096));
    setrlimit(RLIMIT_NOFILE, &files);
    ASSERT_TRUE(server.Start());
    std::vector<int> idle;
    for (int i = 0; i < 600; ++i) {
        int fd = RawClient::Dial(server.Port(), 40);
        ASSERT_GE(fd, 0) << i;
        idle.push_back(fd);
    }
    SettleClub(200);
    uint64_t start = ClubNowMs();
    ClubTestUser carol(41);
    EXPECT_EQ(carol.Connect(server, "carol", "charlie"), 0);
    EXPECT_LT(ClubNowMs() - start, 1000u);
    // The refusals are logged, but only a few lines of them.
    std::string log = server.Log();
    size_t lines = 0;
    for (size_t at = log.find("refused: as many connections"); at != std::string::npos;
         at = log.find("refused: as many connections", at + 1))
        ++lines;
    EXPECT_GE(lines, 1u);
    EXPECT_LE(lines, 10u);
    for (int fd : idle)
        close(fd);
}

TEST_F(ClubServerTest, NewAccountsNeedAFairPasswordAndComeOnlyAFewFromAnAddress) {
    // Alice and Bob have their accounts from before the rules, with short passwords.
    ASSERT_EQ(ClubServerSetPassword(server.config, "alice", "alpha", nullptr), 0);
    ASSERT_EQ(ClubServerSetPassword(server.config, "bob", "bravo", nullptr), 0);
    const ClubServerConfig defaults;
    server.config.minPasswordChars = defaults.minPasswordChars;
    server.config.accountsPerAddressPerHour = defaults.accountsPerAddressPerHour;
    StartWithTwoUsers();
    struct Case {
        const char* what;
        const char* name;
        std::string password;
        int answer;
    };
    const Case cases[] = {
        {"one character", "newbie", "a", kClubRefusedPassword},
        {"seven characters", "newbie", "sevench", kClubRefusedPassword},
        {"the name in another case", "Longname1", "LONGNAME1", kClubRefusedPassword},
        {"one character over the bound", "newbie", std::string(64, 'p'), kClubRefusedPassword},
        {"over the bound for an account that exists", "alice", std::string(64, 'p'), kClubRefusedPassword},
        {"a character the game cannot type", "newbie", "euro \xE2\x82\xAC" " sign", kClubRefusedPassword},
        {"at the bound", "newbie", std::string(63, 'p'), 0},
        {"an old short password still logs in", "alice", "alpha", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoginAnswer(server, 6, c.name, c.password), c.answer) << c.what;
    // An address makes three accounts an hour; another address still makes its own.
    for (const char* name : {"first", "second", "third"})
        EXPECT_EQ(LoginAnswer(server, 7, name, "a fair password"), 0) << name;
    EXPECT_EQ(LoginAnswer(server, 7, "fourth", "a fair password"), kClubRefusedNoAccounts);
    EXPECT_EQ(LoginAnswer(server, 7, "first", "a fair password"), 0);  // logging in is not making
    EXPECT_EQ(LoginAnswer(server, 8, "fourth", "a fair password"), 0);
    // Every letter of the names' set is one name in either case.
    EXPECT_EQ(LoginAnswer(server, 9, "\xC3\x84lice \xC3\x98" "deg\xC3\xA5" "rd", "a fair password"), 0);
    EXPECT_EQ(LoginAnswer(server, 10, "\xC3\xA4lice \xC3\xB8" "deg\xC3\x85" "rd", "another password"),
              kClubRefusedBadLogin);
    RawClient same;
    EXPECT_EQ(LoginAnswer(server, 10, "\xC3\xA4LICE \xC3\xB8" "DEG\xC3\x85" "RD", "a fair password", &same), 0);
    EXPECT_EQ(AccountsIn(server), 2 + 1 + 4 + 1);
    EXPECT_NE(ClubServerSetPassword(server.config, "zed", "short", nullptr), 0);
    EXPECT_EQ(ClubServerSetPassword(server.config, "zed", "long enough", nullptr), 0);
}

std::atomic<uint64_t> gServerNow{5000000};
uint64_t ServerNow() { return gServerNow.load(); }

TEST_F(ClubServerTest, ANamesFailuresHoldBackOnlyTriesFromAddressesThatFailed) {
    server.config.failuresBeforeLockout = 3;
    server.clock = ServerNow;
    StartWithTwoUsers();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(LoginAnswer(server, 5, "alice", "wrong"), kClubRefusedBadLogin) << i;
    EXPECT_EQ(LoginAnswer(server, 5, "alice", "alpha"), kClubRefusedLockedOut);
    // An address that never failed is answered at once: here a wrong password, which makes it a failing one.
    EXPECT_EQ(LoginAnswer(server, 6, "alice", "wrong"), kClubRefusedBadLogin);
    // Its next try waits, the right password too, and is let in once the name's delay is over.
    RawClient held;
    EXPECT_EQ(LoginAnswer(server, 6, "alice", "alpha", &held, 400), -1);
    EXPECT_FALSE(held.link.over);
    gServerNow += 2001;
    EXPECT_EQ(held.Answer(3000), 0);
    EXPECT_NE(server.Log().find("held back"), std::string::npos);
    // A user from an address that never failed gets in without waiting.
    EXPECT_EQ(LoginAnswer(server, 7, "bob", "bravo"), 0);
}

// A refused link is closed once its refusal has gone out, with no time passing on the server's clock: it holds
// none of its address's places among the connections that wait for their login.
TEST_F(ClubServerTest, ARefusedLinkIsClosedAsSoonAsItsRefusalHasGoneOut) {
    server.clock = ServerNow;
    StartWithTwoUsers();
    RawClient wrong;
    EXPECT_EQ(LoginAnswer(server, 5, "alice", "wrong", &wrong), kClubRefusedBadLogin);
    EXPECT_TRUE(wrong.WaitClosed());
    ExpectSpeakingBeforeTheLoginRefused(6);
    ExpectStillServing();
}

TEST_F(ClubServerTest, TheDatabaseItsJournalsAndTheLogAreTheOwnersAloneWhateverTheUmask) {
    mode_t was = umask(0);
    bool started = server.Start();
    umask(was);
    ASSERT_TRUE(started);
    ASSERT_EQ(alice.Connect(server, "alice", "alpha"), 0);
    for (const std::string& file : {server.config.databaseFile, server.config.databaseFile + "-wal",
                                    server.config.databaseFile + "-shm", server.config.logFile}) {
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
}

// Frames a newcomer of a protocol version gets up to his own entry, with the users of one channel online.
int FramesToMyEntry(const ClubTestServer& server, int from, uint16_t version, const std::string& name,
                    std::vector<uint16_t>* types = nullptr) {
    RawClient raw;
    if (!raw.Open(server, from)) return -1;
    ClubWriter w;
    w.U16(version);
    w.Text(name);
    w.Text("password of " + name);
    raw.Send(kClubLogin, w);
    int frames = 0;
    uint64_t deadline = ClubNowMs() + 3000;
    while (ClubNowMs() < deadline && !raw.link.over) {
        ClubLinkPump(raw.link);
        uint16_t type = 0;
        std::vector<uint8_t> payload;
        while (ClubLinkTakeFrame(raw.link, type, payload) == 1) {
            ++frames;
            if (types) types->push_back(type);
            if (type != kClubUserEntered) continue;
            ClubReader r(payload);
            r.Text();
            if (r.Text() == name) return frames;
        }
        raw.Wait(20);
    }
    return -1;
}

TEST_F(ClubServerTest, ANewcomerHearsTheUsersOnlineInAsFewFramesAsTheyFillAndTheLibraryReadsThem) {
    server.config.loginTimeoutMs = 15000;
    StartWithTwoUsers();
    // 200 users more, all logging in at once, with names long enough that they fill two roster frames.
    std::vector<std::unique_ptr<RawClient>> crowd;
    for (int i = 0; i < 200; ++i) {
        crowd.push_back(std::make_unique<RawClient>());
        ASSERT_TRUE(crowd.back()->Start(server, 10 + i)) << i;
    }
    std::vector<bool> sent(crowd.size()), in(crowd.size());
    uint64_t deadline = ClubNowMs() + 10000;
    while (std::count(in.begin(), in.end(), true) < 200 && ClubNowMs() < deadline) {
        for (size_t i = 0; i < crowd.size(); ++i) {
            ClubLink& link = crowd[i]->link;
            ClubLinkPump(link);
            if (link.handshaken && !sent[i]) {
                ClubWriter w;
                w.U16(kClubProtocolVersion);
                w.Text("a user with a long name " + std::to_string(1000 + i));  // 28 characters
                w.Text("pass" + std::to_string(i));
                crowd[i]->Send(kClubLogin, w);
                sent[i] = true;
            }
            uint16_t type = 0;
            std::vector<uint8_t> skip;
            while (ClubLinkTakeFrame(link, type, skip) == 1)
                if (type == kClubLoginOk) in[i] = true;
        }
        crowd[0]->Wait(2);
    }
    ASSERT_EQ(std::count(in.begin(), in.end(), true), 200);
    // 202 users online take two roster frames: the login, the channel, the roster and the newcomer's own entry.
    std::vector<uint16_t> types;
    EXPECT_EQ(FramesToMyEntry(server, 220, kClubProtocolVersion, "newcomer", &types), 5);
    EXPECT_EQ(std::count(types.begin(), types.end(), kClubRoster), 2);
    // A game of the first protocol is still told one user a frame.
    EXPECT_EQ(FramesToMyEntry(server, 221, 1, "oldtimer"), 1 + 1 + 202 + 1);
    // The club library hears every one of them.
    ClubTestUser carol(222);
    ASSERT_EQ(carol.Connect(server, "carol", "charlie"), 0);
    EXPECT_TRUE(PumpClub([&] { return carol.Count(5) == 203; }));
    EXPECT_STREQ(carol.With([&] { return GXOUL_GetUserRecFromID(alice.Me()->userId); })->name, "alice");
}

TEST(ClubAccountsFile, AnOlderDatabaseGetsItsNamesFoldedAndTwoNamesThatNowClashKeepTheirAccounts) {
    std::string folder = MakeTempFolder("clubaccounts");
    std::string path = folder + "old.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE accounts (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " name TEXT NOT NULL UNIQUE COLLATE NOCASE, hash TEXT NOT NULL, created INTEGER NOT NULL,"
                           " last_login INTEGER, last_address TEXT);"
                           "INSERT INTO accounts (name, hash, created) VALUES"
                           " ('\xC3\x84lice', 'first', 0), ('\xC3\xA4lice', 'second', 0), ('Bob', 'bob', 0),"
                           " ('\xC3\x98yvind', 'oyvind', 0);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ClubAccounts accounts;
    ASSERT_TRUE(OpenClubAccounts(accounts, path, nullptr));
    struct Case {
        const char* login;
        const char* hash;
    };
    const Case cases[] = {
        {"BOB", "bob"},
        {"\xC3\x84lice", "first"},
        {"\xC3\xA4lice", "second"},  // spelt as the account that lost its folded name is spelt
        {"\xC3\x84LICE", "first"},
        {"\xC3\xB8YVIND", "oyvind"},
    };
    for (const Case& c : cases) {
        ClubAccount found;
        EXPECT_EQ(FindClubAccount(accounts, c.login, found), 1) << c.login;
        EXPECT_EQ(found.hash, c.hash) << c.login;
    }
    EXPECT_EQ(CreateClubAccount(accounts, "\xC3\xA4LICE", "third"), 0);  // taken in any case
    EXPECT_EQ(CreateClubAccount(accounts, "\xC3\xB8yvind", "third"), 0);
    EXPECT_GT(CreateClubAccount(accounts, "Carol", "carol"), 0);
    CloseClubAccounts(accounts);
    RemoveTree(folder);
}

TEST(ClubLinkBuffers, ABurstOfFramesLeavesNoBigBufferBehind) {
    ClubLink link;
    for (int i = 0; i < 16; ++i) {
        std::vector<uint8_t> frame = MakeClubFrame(kClubChat, std::vector<uint8_t>(kClubMaxFramePayload, 1));
        link.in.insert(link.in.end(), frame.begin(), frame.end());
    }
    uint16_t type = 0;
    std::vector<uint8_t> payload;
    int taken = 0;
    while (ClubLinkTakeFrame(link, type, payload) == 1)
        ++taken;
    EXPECT_EQ(taken, 16);
    EXPECT_LE(link.in.capacity(), kClubIdleBufferBytes);
}

TEST(ClubServerTraffic, FramesWithoutANetworkAreTakenAsFromTheirLinks) {
    // Frames go round the connections: users 1, 2 and 3, then the one not logged in.
    std::vector<uint8_t> traffic;
    auto add = [&](uint16_t type, const ClubWriter& w) {
        std::vector<uint8_t> frame = MakeClubFrame(type, w.Data());
        traffic.insert(traffic.end(), frame.begin(), frame.end());
    };
    auto chat = [](const std::string& text) {
        ClubWriter w;
        w.U8(kClubChatShout);
        w.U16(0);
        w.Text(text);
        return w;
    };
    ClubGameRecord offer;
    offer.creatorId = 2;
    offer.humanPlayers = 2;
    ClubWriter publish;
    publish.U32(1);
    publish.U16(1);
    publish.U16(0);
    publish.Record(offer);
    publish.U16(0);
    ClubWriter unknown;
    unknown.U32(0);
    ClubWriter withdraw;
    withdraw.U32(2);
    withdraw.U16(0);
    withdraw.U16(0);
    withdraw.Record(ClubGameRecord{});
    withdraw.U16(0);
    add(kClubChat, chat("anyone?"));    // user 1: to the two others
    add(kClubPublish, publish);         // user 2: to all three, himself too
    add(77, unknown);                   // user 3: refused
    add(kClubChat, chat("let me in"));  // not logged in: the login is refused and the link closes
    add(kClubChat, chat("ring\x07"));   // user 1: refused
    add(kClubChat, chat("fine"));       // user 2: to the two others
    add(kClubPublish, withdraw);        // user 3: to all three
    add(kClubChat, chat("lost"));       // the closing link takes nothing more
    std::vector<uint8_t> tooLong = MakeClubFrame(kClubChat, std::vector<uint8_t>(kClubMaxFramePayload + 1, 0));
    traffic.insert(traffic.end(), tooLong.begin(), tooLong.end());
    add(kClubChat, chat("after the end"));  // never reached: a frame over the bound ends the traffic
    ClubServerStats stats = ClubServerTakeTraffic(traffic.data(), traffic.size());
    EXPECT_EQ(stats.framesIn, 7u);
    EXPECT_EQ(stats.framesRefused, 2u);
    EXPECT_EQ(stats.loginsRefused, 1u);
    EXPECT_EQ(stats.chatsRelayed, 4u);
    EXPECT_EQ(stats.recordsRelayed, 6u);
    EXPECT_EQ(stats.usersOnline, 0);
}

// The program itself: started as a server would be, with a port the system chooses, stopped by a signal.
TEST(ClubServerProgram, RunsAddsAccountsAndStopsOnASignal) {
    std::string folder = MakeTempFolder("clubprogram");
    std::string binary = TARVEK2_CLUB_BINARY;
    RunResult made =
        RunCommand("'" + binary + "' --make-certificate '" + folder + "c.pem' '" + folder + "c.key' 127.0.0.1");
    ASSERT_EQ(made.status, 0) << made.output;
    std::string config = "listen = 127.0.0.1\nport = 0\ncertificate = " + folder + "c.pem\nkey = " + folder +
                         "c.key\ndatabase = " + folder + "a.db\nlog = " + folder + "club.log\n" +
                         "hash-ops = 1\nhash-memory = 1  # MiB\ncreate-accounts = no\n";
    WriteFileBytes(folder + "club.conf", std::vector<uint8_t>(config.begin(), config.end()));
    RunResult added =
        RunCommand("echo 'secret words' | '" + binary + "' --config '" + folder + "club.conf' --set-password Zoe");
    ASSERT_EQ(added.status, 0) << added.output;
    RunResult wrong = RunCommand("'" + binary + "' --config '" + folder + "club.conf' --port nine");
    EXPECT_EQ(wrong.status, 2);

    pid_t pid = fork();
    if (pid == 0) {
        execl(binary.c_str(), binary.c_str(), "--config", (folder + "club.conf").c_str(), "--port-file",
              (folder + "port").c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::vector<uint8_t> port;
    for (int i = 0; i < 300 && port.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        port = ReadFileBytes(folder + "port");
    }
    ASSERT_FALSE(port.empty());
    StartHeadlessPlatform();
    {
        ClubTestUser zoe(2);
        zoe.With([&] {
            ClubLibrarySettings s;
            s.host = "127.0.0.1";
            s.port = static_cast<uint16_t>(std::stoi(std::string(port.begin(), port.end())));
            s.pin = ClubCertificateFilePin(folder + "c.pem");
            ClubLibraryConfigure(s);
            GXODLL_Init(&zoe.block, WM_CLUB_SOCKET, "Zoe", "secret words");
            EXPECT_EQ(GXOPROTO_Connect(), 0);
            GXODLL_Close();
            return 0;
        });
    }
    kill(pid, SIGTERM);
    int status = -1;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::vector<uint8_t> log = ReadFileBytes(folder + "club.log");
    std::string text(log.begin(), log.end());
    EXPECT_NE(text.find("login \"Zoe\""), std::string::npos);
    EXPECT_NE(text.find("stopped"), std::string::npos);
    EXPECT_EQ(text.find("secret words"), std::string::npos);  // never a password in the log
    RemoveTree(folder);
}

}  // namespace
