// The club client library against a lobby server on 127.0.0.1, with users on 127.0.0.2 and up.
#include "support/ClubHarness.h"
#include "support/TestSupport.h"

#include "platform/ClubLink.h"
#include "platform/PlatSockets.h"
#include "platform/PlatInternal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

namespace {

class ClubLibraryTest : public ::testing::Test {
protected:
    void SetUp() override { StartHeadlessPlatform(); }
    bool StartServer() { return server.Start(); }
    // Starts the server and logs in the first users of alice, bob and carol (each with his initial as the
    // password), and waits until each of them has heard of all of them.
    bool StartWith(int users) {
        if (!StartServer()) return false;
        ClubTestUser* const all[] = {&alice, &bob, &carol};
        for (int i = 0; i < users; ++i) {
            const char* name = i == 0 ? "alice" : i == 1 ? "bob" : "carol";
            if (all[i]->Connect(server, name, std::string(1, name[0])) != 0) return false;
        }
        return PumpClub([&] {
            for (int i = 0; i < users; ++i)
                if (all[i]->Count(5) < users) return false;
            return true;
        });
    }
    ClubTestServer server;
    ClubTestUser alice{2}, bob{3}, carol{4};
};

// A creator's offered game as the front end fills it.
ClubGameRecord OfferedGame(const ClubUserRecord& me, const char* listName) {
    ClubGameRecord g;
    CopyClubText(g.listName, sizeof g.listName, listName);
    g.creatorId = me.userId;
    g.creatorSlot = 0;
    g.humanPlayers = 2;
    g.ownSlot = 0;
    g.notCreator = 0;
    g.slotUserId[0] = me.userId;
    g.slotUserId[1] = -1;
    CopyClubText(g.slotName[0], sizeof g.slotName[0], me.name);
    CopyClubText(g.slotAddress[0], sizeof g.slotAddress[0], "10.9.9.9");  // whatever the creator claims
    return g;
}

int32_t Publish(ClubTestUser& u, uint32_t mask, std::vector<int32_t> to) {
    return u.With([&] { return GXOPROTO_SendUserSessionDataChg(mask, static_cast<int32_t>(to.size()), to.data(), 1); });
}

int32_t Chat(ClubTestUser& u, const char* text, std::vector<int32_t> to, int32_t kind) {
    return u.With([&] { return GXOPROTO_SendChatMessage(text, to.data(), static_cast<int32_t>(to.size()), kind); });
}

TEST_F(ClubLibraryTest, LoginShowsTheClubAndTheAddressTheServerSees) {
    ASSERT_TRUE(StartServer());
    ASSERT_EQ(alice.Connect(server, "alice", "alpha pass"), 0);
    ASSERT_EQ(bob.Connect(server, "bob", "bravo pass"), 0);
    int32_t aliceId = alice.Me()->userId, bobId = bob.Me()->userId;
    EXPECT_GT(aliceId, 0);
    EXPECT_NE(aliceId, bobId);
    EXPECT_STREQ(alice.Me()->name, "alice");
    ASSERT_TRUE(PumpClub([&] { return alice.Count(5) >= 2 && bob.Count(5) >= 2; }));

    // The newcomer hears the channel, the users already there and then himself.
    std::vector<ClubHeard> entered = bob.Heard(5);
    ASSERT_EQ(bob.Heard(8).size(), 1u);
    EXPECT_EQ(bob.Heard(8)[0].text, "General");
    ASSERT_EQ(entered.size(), 2u);
    EXPECT_EQ(entered[0].name, "alice");
    EXPECT_EQ(entered[1].name, "bob");
    EXPECT_EQ(entered[1].text, "General");
    EXPECT_EQ(alice.Heard(5).back().id, bobId);
    EXPECT_STREQ(bob.Me()->channel, "General");
    EXPECT_STREQ(bob.With([&] { return GXOUL_GetUserRecFromID(aliceId); })->name, "alice");

    // Each user is seen at his own address, which the library reports for him.
    EXPECT_STREQ(alice.With([] { return GXOLOBBY_GetUserIPAddress("192.168.1.5"); }), "127.0.0.2");
    EXPECT_STREQ(bob.With([] { return GXOLOBBY_GetUserIPAddress(""); }), "127.0.0.3");
    EXPECT_EQ(bob.With([] { return ClubLibraryLocalAddress(); }), "127.0.0.3");

    // A user who leaves is gone for the others.
    bob.Close();
    ASSERT_TRUE(PumpClub([&] { return alice.Count(7) == 1; }));
    EXPECT_EQ(alice.Heard(7)[0].id, bobId);
    EXPECT_EQ(alice.With([&] { return GXOUL_GetUserRecFromID(bobId); }), nullptr);
    EXPECT_EQ(bob.With([] { return GXODLL_IsInitialized(); }), 0);
}

// The server's clock, which the lockout test moves on by hand.
std::atomic<uint64_t> gServerNow{1000000};
uint64_t ServerNow() { return gServerNow.load(); }

TEST_F(ClubLibraryTest, WrongPasswordsAreRefusedAndThenTheNameIsLockedForAWhile) {
    server.config.failuresBeforeLockout = 3;
    server.config.lockoutMs = 600000;
    server.clock = ServerNow;
    ASSERT_TRUE(StartServer());
    ASSERT_EQ(alice.Connect(server, "alice", "right"), 0);
    alice.Close();

    ClubTestUser intruder(4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(intruder.Connect(server, "Alice", "wrong"), kClubConnectRefused) << i;
        intruder.Close();
    }
    ASSERT_EQ(intruder.Count(0), 3);
    EXPECT_NE(intruder.Heard(0)[0].text.find("wrong"), std::string::npos);
    // Now the intruder's address is refused even the right password, until the lockout ends ...
    EXPECT_EQ(intruder.Connect(server, "alice", "right"), kClubConnectRefused);
    intruder.Close();
    ASSERT_EQ(intruder.Count(0), 4);
    EXPECT_NE(intruder.Heard(0)[3].text.find("Too many failed logins"), std::string::npos);
    // ... but the owner, from an address that has not failed, is let in at once.
    ClubTestUser owner(5);
    EXPECT_EQ(owner.Connect(server, "alice", "right"), 0);
    EXPECT_STREQ(owner.Me()->name, "alice");  // the name as the account spells it
    owner.Close();
    EXPECT_NE(server.Log().find("locked out"), std::string::npos);
    gServerNow += 600001;
    EXPECT_EQ(intruder.Connect(server, "alice", "right"), 0);
}

TEST_F(ClubLibraryTest, UnknownNamesGetNoAccountUnlessTheServerMakesThem) {
    server.config.createAccounts = false;
    ASSERT_TRUE(StartServer());
    ASSERT_EQ(ClubServerSetPassword(server.config, "carol", "charlie", nullptr), 0);
    ClubTestUser stranger(3);
    EXPECT_EQ(carol.Connect(server, "carol", "charlie"), 0);
    EXPECT_EQ(stranger.Connect(server, "dave", "delta"), kClubConnectRefused);
    // Names that would break the settings file or the lists are refused before anything is sent.
    const char* badNames[] = {"a]b", "line\nbreak", " padded", "", "a name far longer than twenty-nine"};
    for (const char* name : badNames)
        EXPECT_EQ(stranger.Connect(server, name, "x"), -100) << name;
}

TEST_F(ClubLibraryTest, ChatGoesToTheNamedUsersWithTheTrueSender) {
    ASSERT_TRUE(StartWith(3));
    int32_t a = alice.Me()->userId, b = bob.Me()->userId, c = carol.Me()->userId;
    SettleClub();

    ASSERT_EQ(Chat(alice,
                   "Gr\xFC\xDF"
                   "e an alle",
                   {b, c}, kClubChatShout),
              0);
    ASSERT_EQ(Chat(alice, "only for bob", {b}, kClubChatTell), 0);
    ASSERT_EQ(Chat(alice, "KSRVHeartBeat", {a}, kClubChatHeartbeat), 0);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(10) == 2 && carol.Count(10) == 1; }));
    SettleClub();
    std::vector<ClubHeard> heard = bob.Heard(10);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].text, "Gr\xFC\xDF"
                             "e an alle");  // the game's 8-bit letters survive the trip
    EXPECT_EQ(heard[0].sender, a);
    EXPECT_EQ(heard[0].kind, kClubChatShout);
    EXPECT_EQ(heard[1].text, "only for bob");
    EXPECT_EQ(heard[1].kind, kClubChatTell);
    EXPECT_EQ(carol.Count(10), 1);
    EXPECT_EQ(alice.Count(10), 0);  // neither her own lines nor the heartbeat come back

    // Whom I ignore I no longer hear; the others still do.
    bob.With([&] {
        GXOUL_ToggleUserIgnored(a);
        return 0;
    });
    ASSERT_EQ(Chat(alice, "anyone there?", {b, c}, kClubChatSay), 0);
    ASSERT_TRUE(PumpClub([&] { return carol.Count(10) == 2; }));
    SettleClub();
    EXPECT_EQ(bob.Count(10), 2);
    EXPECT_EQ(bob.With([&] { return GXOUL_GetUserRecFromID(a)->ignored; }), 1);
}

TEST_F(ClubLibraryTest, ChannelsAppearAndCloseWithTheirUsers) {
    ASSERT_TRUE(StartWith(2));
    alice.heard.clear();
    bob.With([] {
        GXOUL_ChangeChatChannel("Panzer");
        return 0;
    });
    ASSERT_TRUE(PumpClub([&] { return alice.Count(5) == 1; }));
    EXPECT_EQ(alice.Heard(7)[0].text, "General");
    EXPECT_EQ(alice.Heard(8)[0].text, "Panzer");
    EXPECT_EQ(alice.Heard(5)[0].text, "Panzer");
    EXPECT_STREQ(bob.Me()->channel, "Panzer");

    alice.heard.clear();
    bob.With([] {
        GXOUL_ChangeChatChannel("General");
        return 0;
    });
    ASSERT_TRUE(PumpClub([&] { return alice.Count(5) == 1; }));
    EXPECT_EQ(alice.Heard(9).size(), 1u);  // the empty channel closed; "General" never does
    EXPECT_EQ(alice.Heard(9)[0].text, "Panzer");

    // A chat line to everybody in my channel reaches only that channel.
    ASSERT_EQ(carol.Connect(server, "carol", "c"), 0);
    carol.With([] {
        GXOUL_ChangeChatChannel("Elsewhere");
        return 0;
    });
    // Once Alice hears that Carol moved, the club has moved her.
    ASSERT_TRUE(PumpClub([&] {
        for (const ClubHeard& h : alice.Heard(5))
            if (h.name == "carol" && h.text == "Elsewhere") return true;
        return false;
    }));
    ASSERT_EQ(Chat(alice, "hello channel", {}, kClubChatSay), 0);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(10) == 1; }));
    SettleClub();
    EXPECT_EQ(carol.Count(10), 0);
}

TEST_F(ClubLibraryTest, AnOfferedGameReachesEveryOtherUserOnceStampedWithItsCreator) {
    ASSERT_TRUE(StartWith(3));
    ClubUserRecord* me = alice.Me();
    me->game = OfferedGame(*me, "alice's Duel (Crossing)");
    me->game.publisherId = 999;  // a forgery the server puts right
    me->status = 1;
    int32_t count = 0;
    int32_t* notPlaying = alice.With([&] { return GXOUL_update_list_of_people_not_playing_games(&count); });
    ASSERT_EQ(count, 3);
    ASSERT_EQ(Publish(alice, 1, std::vector<int32_t>(notPlaying, notPlaying + count)), 0);
    GlobalFree(notPlaying);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(2) && carol.Count(2) && alice.Count(2); }));
    SettleClub(300);
    for (ClubTestUser* u : {&bob, &carol}) {
        ASSERT_EQ(u->Count(2), 1);
        const ClubGameRecord r = u->Heard(2)[0].record;
        EXPECT_EQ(r.publisherId, me->userId);
        EXPECT_STREQ(r.listName, "alice's Duel (Crossing)");
        EXPECT_STREQ(r.slotAddress[0], "127.0.0.2");  // where the server saw her, not what she claimed
        EXPECT_EQ(u->Count(6), 1);                    // she is playing now
    }
    EXPECT_EQ(alice.Count(2), 1);  // the creator's own change comes back to her once

    // A user who comes later finds the offered game waiting, and can look it up by its list name.
    ClubTestUser dave(5);
    ASSERT_EQ(dave.Connect(server, "dave", "d"), 0);
    ASSERT_TRUE(PumpClub([&] { return dave.Count(2) == 1; }));
    ClubGameRecord* found = dave.With([] { return GXOUL_GetGameRecFromName("ALICE'S DUEL (CROSSING)"); });
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->creatorId, me->userId);

    // Withdrawn: the game goes away for everybody.
    ASSERT_EQ(Publish(alice, kClubMaskGameGone, {}), 0);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(4) && carol.Count(4) && dave.Count(4); }));
}

// The creator names the users she has heard of; one who came in since then must still see her new game (the
// roster he was given held none), while a player of a launched game is left alone.
TEST_F(ClubLibraryTest, ANewOfferReachesUsersItsCreatorHadNotHeardOfYet) {
    ASSERT_TRUE(StartWith(3));
    int32_t a = alice.Me()->userId;
    carol.Me()->game.launched = 1;
    ASSERT_EQ(Publish(carol, kClubMaskLaunched, {}), 0);
    ASSERT_TRUE(PumpClub([&] { return alice.Count(13) == 1 && bob.Count(13) == 1; }));

    alice.Me()->game = OfferedGame(*alice.Me(), "alice's Duel (Crossing)");
    alice.Me()->status = 1;
    ASSERT_EQ(Publish(alice, 1, {a}), 0);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(2) == 1 && alice.Count(2) == 1; }));
    EXPECT_STREQ(bob.Heard(2)[0].record.listName, "alice's Duel (Crossing)");
    // Once offered, her records go where she sends them.
    ASSERT_EQ(Publish(alice, 1, {a}), 0);
    ASSERT_TRUE(PumpClub([&] { return alice.Count(2) == 2; }));
    SettleClub();
    EXPECT_EQ(bob.Count(2), 1);
    EXPECT_EQ(carol.Count(2), 0);
}

TEST_F(ClubLibraryTest, GameMessagesReachTheNamedPlayersOnceInOrderFromTheirTrueSender) {
    ASSERT_TRUE(StartWith(3));
    int32_t a = alice.Me()->userId, b = bob.Me()->userId, c = carol.Me()->userId;
    ClubMessageDescriptor& d = alice.Me()->game.message;
    struct Sent {
        int32_t sender;
        std::string text;
    };
    const Sent sent[] = {{a, "first"}, {c, "claims to be carol"}, {0, "a system message"}, {a, ""}};
    for (const Sent& s : sent) {
        d.kind = kClubMessageKind;
        d.sender = s.sender;
        d.addressee = 0;
        d.flags = 1;
        d.length = static_cast<int32_t>(s.text.size());
        d.data = reinterpret_cast<const uint8_t*>(s.text.data());
        ASSERT_EQ(Publish(alice, kClubMaskGameMessage, {b}), 0);
    }
    d.data = nullptr;
    ASSERT_TRUE(PumpClub([&] { return bob.Count(18) == 4; }));
    SettleClub();
    std::vector<ClubHeard> got = bob.Heard(18);
    ASSERT_EQ(got.size(), 4u);
    const int32_t senders[] = {a, a, 0, a};  // a forged sender becomes the publisher; 0 stays a system message
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(std::string(got[i].data.begin(), got[i].data.end()), sent[i].text) << i;
        EXPECT_EQ(got[i].sender, senders[i]) << i;
        EXPECT_EQ(got[i].publisher, a) << i;
        EXPECT_EQ(got[i].kind, kClubMessageKind);
        EXPECT_EQ(got[i].flags, 1);
    }
    EXPECT_EQ(bob.Count(2), 0);  // a game message is no record change
    EXPECT_EQ(carol.Count(18), 0);
    EXPECT_EQ(alice.Count(18), 0);

    // Data beyond the bound are not sent at all.
    std::vector<uint8_t> big(kClubMaxGameData + 1, 7);
    d.length = static_cast<int32_t>(big.size());
    d.data = big.data();
    EXPECT_EQ(Publish(alice, kClubMaskGameMessage, {b}), -1);
    d.data = nullptr;
}

TEST_F(ClubLibraryTest, LaunchesJoinsAndDepartures) {
    ASSERT_TRUE(StartWith(3));
    int32_t a = alice.Me()->userId, b = bob.Me()->userId;
    alice.Me()->game = OfferedGame(*alice.Me(), "alice's Duel (Crossing)");
    alice.Me()->status = 1;
    ASSERT_EQ(Publish(alice, 1, {}), 0);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(2) == 1; }));

    // Bob asks for slot 1 of the game that is offered: it goes out. For a slot the game does not have, or a
    // game that is no longer offered, the library answers -200 in his own slot at once.
    ClubGameRecord join = bob.Heard(2)[0].record;
    join.notCreator = 1;
    join.ownSlot = 1;
    join.slotUserId[1] = b;
    bob.Me()->game = join;
    ASSERT_EQ(Publish(bob, 1, {a}), 0);
    EXPECT_EQ(bob.Me()->game.ownSlot, 1);
    ASSERT_TRUE(PumpClub([&] { return alice.Count(2) == 2; }));
    EXPECT_EQ(alice.Heard(2)[1].record.slotUserId[1], b);
    bob.Me()->game.ownSlot = 3;
    ASSERT_EQ(Publish(bob, 1, {a}), 0);
    EXPECT_EQ(bob.Me()->game.ownSlot, -200);

    // Launched: the players hear it as theirs, everybody else as a game that started.
    alice.Me()->game.launched = 1;
    ASSERT_EQ(Publish(alice, kClubMaskLaunched, {b}), 0);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(13) == 1 && carol.Count(3) == 1; }));
    EXPECT_EQ(carol.Count(13), 0);
    int32_t count = 0;
    int32_t* notPlaying = bob.With([&] { return GXOUL_update_list_of_people_not_playing_games(&count); });
    EXPECT_EQ(std::count(notPlaying, notPlaying + count, a), 0);  // she plays a launched game now
    GlobalFree(notPlaying);

    // A creator who leaves the club without withdrawing takes an offered game with him.
    alice.Me()->game.launched = 0;
    ASSERT_EQ(Publish(alice, 1, {}), 0);
    ASSERT_TRUE(PumpClub([&] { return carol.Count(2) == 2; }));
    alice.Close();
    // Bob's library too must have heard it before it can refuse his join of that game.
    ASSERT_TRUE(PumpClub([&] { return carol.Count(4) == 1 && bob.Count(4) == 1; }));
    EXPECT_EQ(carol.Heard(4)[0].record.creatorId, a);
    EXPECT_STREQ(bob.With([] { return GXOLOBBY_GetUserIPAddress("1.2.3.4"); }), "127.0.0.3");
    bob.Me()->game.ownSlot = 1;
    ASSERT_EQ(Publish(bob, 1, {}), 0);
    EXPECT_EQ(bob.Me()->game.ownSlot, -200);
}

TEST_F(ClubLibraryTest, OnlyTheTrustedCertificateIsAccepted) {
    ASSERT_TRUE(StartServer());
    std::string other = server.folder + "other.pem";
    ASSERT_TRUE(MakeClubCertificate(other, server.folder + "other.key", {"127.0.0.1"}, 1, nullptr));
    struct Case {
        const char* what;
        std::string certificate, pin;
        int32_t result;
    };
    const Case cases[] = {
        {"the server's own certificate", server.CertificateFile(), "", 0},
        {"its pin", "", ClubCertificateFilePin(server.CertificateFile()), 0},
        {"another certificate", other, "", kClubConnectNotTrusted},
        {"another pin", "", ClubCertificateFilePin(other), kClubConnectNotTrusted},
        {"the system's authorities", "", "", kClubConnectNotTrusted},
    };
    for (const Case& c : cases) {
        ClubTestUser u(2);
        u.With([&] {
            ClubLibrarySettings s;
            s.host = "127.0.0.1";
            s.port = server.Port();
            s.certificateFile = c.certificate;
            s.pin = c.pin;
            ClubLibraryConfigure(s);
            GXODLL_Init(&u.block, WM_CLUB_SOCKET, "alice", "a");
            EXPECT_EQ(GXOPROTO_Connect(), c.result) << c.what;
            GXODLL_Close();
            return 0;
        });
    }
    // Nobody listening: nothing was opened.
    ClubTestUser u(2);
    u.With([&] {
        ClubLibrarySettings s;
        s.host = "127.0.0.1";
        s.port = 1;
        ClubLibraryConfigure(s);
        GXODLL_Init(&u.block, WM_CLUB_SOCKET, "alice", "a");
        EXPECT_EQ(GXOPROTO_Connect(), -1);
        return 0;
    });
}

TEST_F(ClubLibraryTest, SocketEventsArePostedOnceAndHandedBackInOrder) {
    ASSERT_TRUE(StartWith(2));
    int32_t b = bob.Me()->userId;
    for (const char* line : {"one", "two", "three"})
        ASSERT_EQ(Chat(alice, line, {b}, kClubChatTell), 0);
    // Nothing here takes Bob's socket messages: once the club has relayed the three lines, they are let arrive.
    auto relayed = [&] { return ClubServerGetStats(server.server).chatsRelayed; };
    for (int i = 0; i < 250 && relayed() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(relayed(), 3u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // However often the loop looks, one message stands for the socket until the library has been given it.
    PlatMsg m;
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(PlatPeekMessage(&m, false));
    std::vector<PlatMsg> posted;
    while (PlatPeekMessage(&m, true))
        posted.push_back(m);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, WM_CLUB_SOCKET);
    ClubClient* to = ClubClientForEvent(posted[0].wParam);
    ASSERT_EQ(to, bob.client);
    bob.With([&] {
        GXOPROTO_ReceiveMessage(posted[0].wParam, posted[0].lParam);
        return 0;
    });
    std::vector<ClubHeard> heard = bob.Heard(10);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[0].text, "one");
    EXPECT_EQ(heard[2].text, "three");
    // A message of a connection that has been closed since is ignored.
    bob.Close();
    EXPECT_EQ(ClubClientForEvent(posted[0].wParam), nullptr);
}

// The wait for input sleeps on the club's connections too: an idle connection keeps it asleep, a frame from the
// server wakes it at once, and a connection whose message stands in the queue is left out, so that the wait does
// not wake over and over for what the loop has not handled yet.
TEST_F(ClubLibraryTest, TheWaitForInputWakesForAFrameFromTheClub) {
    ASSERT_TRUE(StartWith(2));
    SettleClub();
    PlatMsg m;
    while (PlatPeekMessage(&m, true)) {
    }
    std::vector<int> fds;
    ASSERT_TRUE(ClubClientWaitFds(&fds));
    ASSERT_EQ(fds.size(), 2u);
    EXPECT_FALSE(PlatWaitReadable(fds.data(), fds.size(), 100));

    ASSERT_EQ(Chat(alice, "wake up", {bob.Me()->userId}, kClubChatTell), 0);
    ASSERT_TRUE(PlatWaitReadable(fds.data(), fds.size(), 5000));

    // The loop's look posts the socket message: until it is handled that connection is not waited on.
    ASSERT_TRUE(PlatPeekMessage(&m, false));
    EXPECT_EQ(m.message, WM_CLUB_SOCKET);
    std::vector<int> rest;
    ASSERT_TRUE(ClubClientWaitFds(&rest));
    EXPECT_EQ(rest.size(), 1u);
    ASSERT_TRUE(PumpClub([&] { return bob.Count(10) == 1; }));
    rest.clear();
    ASSERT_TRUE(ClubClientWaitFds(&rest));
    EXPECT_EQ(rest.size(), 2u);
}

// A connection whose trust cannot be set up (a certificate file that does not read) is closed again: the server
// end sees it end, and the client keeps no socket of it.
TEST_F(ClubLibraryTest, AConnectionRefusedForAnUnreadableCertificateIsClosed) {
    uint16_t port = 0;
    int listener = platnet::OpenListener("127.0.0.1", 0, &port);
    ASSERT_GE(listener, 0);
    ClubTestUser u(2);
    const std::string dir = MakeTempFolder("unreadable-certificate");
    ASSERT_TRUE(WriteFileBytes(dir + "bad.pem", {'n', 'o', 't', ' ', 'a', ' ', 'c', 'e', 'r', 't'}));
    for (const std::string& certificate : {dir + "bad.pem", dir + "missing.pem"}) {
        u.With([&] {
            ClubLibrarySettings s;
            s.host = "127.0.0.1";
            s.port = port;
            s.certificateFile = certificate;
            ClubLibraryConfigure(s);
            GXODLL_Init(&u.block, WM_CLUB_SOCKET, "alice", "a");
            EXPECT_EQ(GXOPROTO_Connect(), kClubConnectNotTrusted) << certificate;
            return 0;
        });
        int server = platnet::AcceptOne(listener);
        ASSERT_GE(server, 0) << certificate;
        platnet::WaitReadable({server}, 5000);
        std::vector<uint8_t> in;
        EXPECT_FALSE(platnet::ReadAvailable(server, in)) << certificate << ": the client's end is still open";
        EXPECT_TRUE(in.empty());
        platnet::CloseSocket(server);
    }
    u.With([] { return GXODLL_Close(); });
    platnet::CloseSocket(listener);
    RemoveTree(dir);
}

}  // namespace
