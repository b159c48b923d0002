// Network games between separate game processes on 127.0.0.1, each headless on its own copy of the demo data with
// an input script: the host goes through the set-up screen and hosts on a port the system chooses (written to a
// file), the others join it by typing that address, everybody chats in the game room, the host starts, and the
// players take their turns. Every process writes a digest of the game at the end of every turn; all must agree.
// Each process is bounded in time; a process killed mid-game sends the others back to the start screen.
#include "platform/Platform.h"
#include "support/DelayRelay.h"
#include "support/GameProcesses.h"
#include "support/MPlayControls.h"
#include "support/NetScripts.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace net_scripts;
using namespace mplay_controls;

// ---------------------------------------------------------------------------------------------------------------
// The processes

class NetGameTest : public ::testing::Test {
  protected:
    void TearDown() override { games.Clear(); }

    // Machine 0 hosts on 127.0.0.1 with a port of the system's choice; machine i binds 127.0.0.(i + 1).
    void Prepare(int count) {
        games.Prepare(count, "netgame");
        dir = games.dir;
        portFile = dir + "port.txt";
    }

    void Launch(int i) {
        std::vector<std::string> env = {"TARVEK2_NET_BIND=127.0.0." + std::to_string(i + 1)};
        if (i == 0) {
            env.push_back("TARVEK2_NET_PORT=0");
            env.push_back("TARVEK2_NET_PORTFILE=" + portFile);
        }
        ASSERT_TRUE(games.Launch(i, env));
    }

    // Starts the host, then each guest once the one before it is in the room.
    void LaunchAll() {
        Launch(0);
        for (int i = 1; i < static_cast<int>(machines.size()); ++i) {
            if (i > 1) {
                ASSERT_TRUE(GameProcesses::AwaitFile(dir + "joined" + std::to_string(i - 1) + ".png", 30))
                    << "guest " << i - 1;
            }
            Launch(i);
        }
    }

    void AwaitAll(int seconds) { games.AwaitAll(seconds); }

    // Every machine wrote the same digests, the host at least count of them. A guest ends when the host's quit
    // reaches it, which may come before the host's last turn change does: a guest may lack the host's last
    // digest, never differ from it.
    void ExpectTheSameGame(size_t count) { ExpectTheSameGame(machines, count); }
    static void ExpectTheSameGame(const std::vector<GameProcess>& machines, size_t count) {
        const std::vector<std::string> host = machines[0].Digests();
        EXPECT_GE(host.size(), count) << machines[0].Log();
        for (size_t i = 1; i < machines.size(); ++i) {
            std::vector<std::string> guest = machines[i].Digests();
            EXPECT_GE(guest.size() + 1, host.size()) << "machine " << i;
            EXPECT_LE(guest.size(), host.size()) << "machine " << i;
            EXPECT_EQ(guest, std::vector<std::string>(host.begin(), host.begin() + static_cast<std::ptrdiff_t>(
                                                                       std::min(guest.size(), host.size()))))
                << "machine " << i;
        }
    }

    static int Count(const std::string& text, const std::string& what) { return GameProcesses::Count(text, what); }

    // The guest left (his picture guest.png), and the host read who in a box (left.png) before the screen that
    // follows it (after).
    void PlayAndExpectTheHostToldWhoLeft(const std::string& after) {
        LaunchAll();
        AwaitAll(60);
        for (const GameProcess& m : machines)
            EXPECT_EQ(m.status, 0) << m.Log();
        EXPECT_TRUE(PlatFileExists(dir + "guest.png")) << machines[1].Log();
        EXPECT_TRUE(PlatFileExists(dir + "left.png")) << "no box named who left\n" << machines[0].Log();
        EXPECT_TRUE(PlatFileExists(dir + after)) << "no " << after << " after the box\n" << machines[0].Log();
        EXPECT_NE(machines[0].Log().find("Guest has left the game."), std::string::npos) << machines[0].Log();
    }

    GameProcesses games;
    std::vector<GameProcess>& machines = games.machines;
    std::string dir, portFile;
};

TEST_F(NetGameTest, TwoPlayersSetUpChatAndPlayThreeTurnsOfTheSmallScenario) {
    Prepare(2);
    // The allies (the host) place their two waiting units first; their jeep crosses the river and attacks.
    machines[0].script =
        HostToRoom(dir, 2) + Chat("hello from the host") + "until chat 2\n" + Click(kStart) + "until mode 13\n" +
        Click(kCloseBanner) + "wait 300\nclickhex 4 4\nwait 200\nclickhex 5 4\n" + "wait 200\n" + Click(kDeployDone) +
        "idle\nclickhex 7 4\nclickhex 11 6\nidle\nclickhex 11 5\n" + "idle\n" + Click(kEndTurn) + "idle\n" +
        Turn({{8, 6}, {9, 6}, {8, 8}, {9, 8}, {11, 6}, {12, 7}, {11, 6}, {11, 5}}, true) +
        Turn({{9, 6}, {10, 7}, {10, 7}, {11, 7}, {11, 6}, {12, 6}}) + "until myturn\nshot " + dir + "host-end.png\n";
    machines[1].script = GuestToRoom(portFile, "Guest") + "until chat 1\n" + Chat("hello from the guest") +
                         "until mode 13\n" + Click(kCloseBanner) + Turn({{11, 5}, {11, 6}}) +
                         Turn({{12, 7}, {11, 6}, {11, 8}, {11, 7}, {14, 7}, {12, 6}}) +
                         Turn({{11, 5}, {11, 6}, {12, 6}, {11, 6}, {12, 7}, {11, 7}}, true) + "until network 0\n";
    LaunchAll();
    AwaitAll(120);
    for (const GameProcess& m : machines)
        EXPECT_EQ(m.status, 0) << m.Log();
    ExpectTheSameGame(6); // three turns of each player
    const std::string host = machines[0].Log(), guest = machines[1].Log();
    EXPECT_GE(Count(host, "Replay CHAT"), 2); // its own line sent, the guest's line received
    EXPECT_GE(Count(guest, "Replay CHAT"), 2);
    for (const std::string* log : {&host, &guest}) {
        EXPECT_GE(Count(*log, "Send Replay MOVE_UNIT"), 1);
        EXPECT_GE(Count(*log, "Send Replay ATTACK_UNIT"), 1);
    }
    // The host quit last: the guest went back to the start screen with the session lost.
    EXPECT_NE(guest.find("the network game ends"), std::string::npos);
}

// A game of three and one of four, played at once, each on processes of its own.
TEST_F(NetGameTest, ThreeAndFourPlayersKeepTheSameGame) {
    GameProcesses three, four;
    GameProcesses* both[2] = {&three, &four};
    for (GameProcesses* g : both) {
        const int players = g == &three ? 3 : 4;
        g->Prepare(players, "netgame" + std::to_string(players));
        std::string room = HostToRoom(g->dir, players);
        if (players == 4) room += Click(kScenarioTitle[1]) + "wait 200\n"; // "Four at Varnel"
        std::vector<std::pair<int, int>> own = {{3, 6}, {6, 7}, {7, 7}, {7, 6}, {3, 8}, {5, 8}};
        g->machines[0].script = room + Click(kStart) + "until mode 13\n" + Turn(own) + Turn(own) + "until myturn\n";
        const std::vector<std::pair<int, int>> guests =
            players == 3 ? std::vector<std::pair<int, int>>{{7, 7}, {6, 7},  {6, 5}, {6, 6}, {6, 7},
                                                            {6, 7}, {3, 10}, {6, 9}, {7, 9}, {7, 9}}
                         : std::vector<std::pair<int, int>>{{7, 6},  {6, 6},  {7, 8},  {6, 7},  {3, 10}, {6, 11},
                                                            {7, 11}, {7, 11}, {7, 11}, {6, 11}, {7, 13}, {6, 12}};
        for (int i = 1; i < players; ++i)
            g->machines[static_cast<size_t>(i)].script =
                GuestToRoom(g->dir + "port.txt", "Guest" + std::to_string(i)) + GuestTurns(2, guests);
        ASSERT_TRUE(g->Launch(0, {"TARVEK2_NET_BIND=127.0.0.1", "TARVEK2_NET_PORT=0",
                                  "TARVEK2_NET_PORTFILE=" + g->dir + "port.txt"}));
    }
    // Each game's guests join in turn, each once the one before it is in the room.
    for (int i = 1; i < 4; ++i)
        for (GameProcesses* g : both) {
            if (i >= static_cast<int>(g->machines.size())) continue;
            if (i > 1) {
                ASSERT_TRUE(GameProcesses::AwaitFile(g->dir + "joined" + std::to_string(i - 1) + ".png", 30))
                    << g->machines.size() << " players, guest " << i - 1;
            }
            ASSERT_TRUE(g->Launch(i, {"TARVEK2_NET_BIND=127.0.0." + std::to_string(i + 1)}));
        }
    for (GameProcesses* g : both) {
        const int players = static_cast<int>(g->machines.size());
        SCOPED_TRACE(std::to_string(players) + " players");
        g->AwaitAll(120);
        for (const GameProcess& m : g->machines)
            EXPECT_EQ(m.status, 0) << m.Log();
        ExpectTheSameGame(g->machines, static_cast<size_t>(2 * players));
        int moves = 0;
        for (const GameProcess& m : g->machines)
            moves += Count(m.Log(), "Send Replay MOVE_UNIT");
        EXPECT_GE(moves, players);
    }
}

TEST_F(NetGameTest, AKilledPlayerSendsTheOthersBackToTheStartScreen) {
    // First a guest is killed (the others lose contact with its player), then, in another game, the host (the
    // guests lose the session). Nobody waits for the dead machine past the bound.
    for (int victim : {2, 0}) {
        SCOPED_TRACE(victim == 0 ? "the host" : "a guest");
        TearDown();
        Prepare(3);
        machines[0].script = HostToRoom(dir, 3) + Click(kStart) + "until mode 13\n" + Click(kCloseBanner) +
                             "wait 300\nidle\n" + Click(kEndTurn) + "idle\nuntil network 0\nshot " + dir + "m0.png\n";
        for (int g = 1; g < 3; ++g)
            machines[static_cast<size_t>(g)].script =
                GuestToRoom(portFile, "Guest" + std::to_string(g)) + "until mode 13\n" + Click(kCloseBanner) +
                "until network 0\nshot " + dir + "m" + std::to_string(g) + ".png\n";
        LaunchAll();
        // Mid-game: the host's first turn is over.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (machines[0].Digests().empty() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(machines[0].Digests().empty()) << machines[0].Log();
        ::kill(machines[static_cast<size_t>(victim)].pid, SIGKILL);
        AwaitAll(60);
        for (int i = 0; i < 3; ++i) {
            if (i == victim) continue;
            const GameProcess& m = machines[static_cast<size_t>(i)];
            EXPECT_EQ(m.status, 0) << m.Log();
            EXPECT_TRUE(PlatFileExists(dir + "m" + std::to_string(i) + ".png")) << "machine " << i << " never left";
            const std::string log = m.Log();
            if (victim == 0)
                EXPECT_NE(log.find("the network game ends"), std::string::npos) << log;
            else if (i == 0) { // the host loses contact with the guest's player, and names him
                const size_t lost = log.find("Lost contact with player");
                ASSERT_NE(lost, std::string::npos) << log;
                EXPECT_NE(log.substr(lost, log.find('\n', lost) - lost).find("Guest2"), std::string::npos) << log;
            } else
                EXPECT_TRUE(log.find("Lost contact with player") != std::string::npos ||
                            log.find("the network game ends") != std::string::npos)
                    << log;
        }
    }
}

TEST_F(NetGameTest, AGuestWhoLeavesThroughTheGameMenuIsNamedToTheHostBeforeTheBanner) {
    // The host places his units and ends his first turn; in his own turn the guest quits to the start screen from
    // the game menu. The host is shown who left in a box of its own, and the scenario's end only once he has
    // closed it.
    Prepare(2);
    const Point kQuitChoice = {230, 93}, kMenuOk = {437, 158};
    machines[0].script = HostToRoom(dir, 2) + Click(kStart) + "until mode 13\n" + Click(kCloseBanner) +
                         "wait 300\nclickhex 4 4\nwait 200\nclickhex 5 4\nwait 200\n" + Click(kDeployDone) + "idle\n" +
                         Click(kEndTurn) + "until mode 27 within 30000\nshot " + dir + "left.png\n" +
                         Click(kCloseBanner) + "until mode 14 within 5000\nshot " + dir + "banner.png\n";
    machines[1].script = GuestToRoom(portFile, "Guest") + "until mode 13\n" + Click(kCloseBanner) +
                         "until myturn\n" + Click(kCloseBanner) + "wait 300\nkey esc\nwait 300\n" +
                         Click(kQuitChoice) + Click(kMenuOk) + "until mode 1\nshot " + dir + "guest.png\n";
    PlayAndExpectTheHostToldWhoLeft("banner.png");
}

TEST_F(NetGameTest, AGuestWhoLeavesTheRoomIsNamedToTheHostBeforeTheStartScreen) {
    // In the game room, before the start, the guest leaves by the room's Leave button. The host reads who left in
    // a box of his own over the room, and comes to the start screen once he has closed it.
    Prepare(2);
    machines[0].script = HostToRoom(dir, 2) + "until mode 27 within 30000\nshot " + dir + "left.png\n" +
                         Click(kCloseBanner) + "until mode 1 within 5000\nwait 300\nshot " + dir + "start.png\n";
    machines[1].script = GuestToRoom(portFile, "Guest") + "until players 2\nwait 300\n" + Click(kLeave) +
                         "until mode 1\nshot " + dir + "guest.png\n";
    PlayAndExpectTheHostToldWhoLeft("start.png");
}

} // namespace

namespace {

TEST_F(NetGameTest, AGuestWhoChatsTheMomentHeIsInTheRoomIsHeardAndTheGameGoesOn) {
    Prepare(2);
    // The guest's line goes out before the host's answers to his join have reached him.
    std::string guestRoom = GuestToRoom(portFile, "Guest");
    guestRoom.erase(guestRoom.rfind("wait 300\n"));
    machines[0].script = HostToRoom(dir, 2) + "until chat 1\n" + Click(kStart) + "until mode 13\n" +
                         Click(kCloseBanner) + "wait 300\nidle\n" + Click(kDeployDone) + "idle\n" + Click(kEndTurn) +
                         "idle\nuntil myturn\n";
    machines[1].script = guestRoom + Chat("hi at once") + "until mode 13\n" + Click(kCloseBanner) + Turn({}) +
                         "until network 0\n";
    LaunchAll();
    AwaitAll(60);
    const std::string host = machines[0].Log(), guest = machines[1].Log();
    for (const GameProcess& m : machines)
        EXPECT_EQ(m.status, 0) << m.Log();
    EXPECT_EQ(host.find("bad sender"), std::string::npos) << host;
    EXPECT_EQ(host.find("Receipt : refused"), std::string::npos) << host;
    EXPECT_EQ(host.find("Lost contact"), std::string::npos) << host;
    ExpectTheSameGame(2);
}

} // namespace

namespace {

// The host's first turn (its units placed, the jeep across the river and into an attack) and the guest's answer,
// played at a delay of the link: the same clicks make the same game.
// The opening of the small scenario (the host's two turns, the guest's two), the guest over a relay that holds
// every byte delayMs each way (none at 0); both openings play at once, each on processes of its own.
class NetDelayTest : public ::testing::Test {
  protected:
    struct Opening {
        int delayMs = 0;
        GameProcesses games;
        std::unique_ptr<DelayRelay> relay;
    };

    static void Start(Opening& o) {
        o.games.Prepare(2, "netdelay");
        const std::string dir = o.games.dir, portFile = dir + "port.txt";
        o.games.machines[0].script =
            HostToRoom(dir, 2) + Click(kStart) + "until mode 13\n" + Click(kCloseBanner) +
            "wait 300\nclickhex 4 4\nwait 200\nclickhex 5 4\n" + "wait 200\n" + Click(kDeployDone) +
            "idle\nclickhex 7 4\nclickhex 11 6\nidle\nclickhex 11 5\n" + "idle\n" + Click(kEndTurn) +
            "idle\nuntil myturn\n" + Click(kCloseBanner) + "wait 300\n" + Click(kCloseBanner) +
            "wait 300\nclickhex 8 6\nclickhex 9 6\nidle\n" + Click(kEndTurn) + "idle\nuntil myturn\n";
        o.games.machines[1].script = GuestToRoom(dir + "address.txt", "Guest") + "until mode 13\n" +
                                     Click(kCloseBanner) + Turn({{11, 5}, {11, 6}}) + Turn({{12, 7}, {11, 6}}) +
                                     "until network 0\n";
        ASSERT_TRUE(o.games.Launch(0, {"TARVEK2_NET_BIND=127.0.0.1", "TARVEK2_NET_PORT=0",
                                       "TARVEK2_NET_PORTFILE=" + portFile}));
        ASSERT_TRUE(GameProcesses::AwaitFile(portFile, 30));
        std::string where;
        std::ifstream(portFile) >> where;
        uint16_t port = static_cast<uint16_t>(std::stoi(where.substr(where.find(':') + 1)));
        if (o.delayMs > 0) {
            o.relay = std::make_unique<DelayRelay>("127.0.0.3", port, o.delayMs);
            ASSERT_TRUE(o.relay->Ok());
            where = o.relay->Address();
        }
        WriteFileBytes(dir + "address.txt", std::vector<uint8_t>(where.begin(), where.end()));
        ASSERT_TRUE(o.games.Launch(1, {"TARVEK2_NET_BIND=127.0.0.2"}));
    }

    // Every process ended well and both machines wrote the same digests, the host at least three; the host's.
    static std::vector<std::string> Finish(Opening& o) {
        SCOPED_TRACE("a delay of " + std::to_string(o.delayMs) + " ms");
        o.games.AwaitAll(120);
        for (const GameProcess& m : o.games.machines)
            EXPECT_EQ(m.status, 0) << m.Log();
        const std::vector<std::string> host = o.games.machines[0].Digests(),
                                       guest = o.games.machines[1].Digests();
        EXPECT_GE(host.size(), 3u) << o.games.machines[0].Log();
        EXPECT_GE(guest.size() + 1, host.size());
        EXPECT_LE(guest.size(), host.size());
        EXPECT_EQ(guest, std::vector<std::string>(host.begin(), host.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(guest.size(), host.size()))));
        return host;
    }
};

TEST_F(NetDelayTest, TheSameClicksMakeTheSameGameWithAndWithoutDelay) {
    Opening near, far;
    far.delayMs = 100;
    Start(near);
    Start(far);
    const std::vector<std::string> nearDigests = Finish(near), farDigests = Finish(far);
    ASSERT_GE(nearDigests.size(), 3u);
    EXPECT_EQ(farDigests, nearDigests);
}

} // namespace
