// Network games between game processes on hosts of their own (network namespaces on a bridge), each host's link
// as a condition makes it: delayed with jitter, lossy, or cut for a while. For every condition the processes
// must end by themselves with status 0 within their bound and write the same digests at the end of every turn;
// a cut longer than the game's patience with a silent peer ends the game on both sides with its texts.
#include "hosts/TestHosts.h"
#include "platform/Profile.h"
#include "support/ClubScripts.h"
#include "support/GameProcesses.h"
#include "support/NetScripts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace net_scripts;
using Clock = std::chrono::steady_clock;

std::string ReadText(const std::string& path) {
    std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits, at most the seconds given, until the condition holds.
template <typename F> bool AwaitFor(double seconds, F condition) {
    const Clock::time_point start = Clock::now();
    while (!condition()) {
        if (SecondsSince(start) > seconds) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class NetHostsTest : public ::testing::Test {
protected:
    void TearDown() override {
        games.Clear();
        hosts.Down();
    }

    // Makes the hosts with a game process prepared for each of count, the first on host first; skips where this
    // machine cannot.
    void Up(int count, int first = 0) {
        if (!hosts.Up(first + count)) GTEST_SKIP() << hosts.Why();
        games.Prepare(count, "nethosts");
        dir = games.dir;
        firstHost = first;
    }

    // Starts machine i on its host: the network game's host (machine 0) on a port of the system's choice, written
    // to its file.
    void Launch(int i) {
        const int host = firstHost + i;
        std::vector<std::string> env = {"TARVEK2_NET_BIND=" + TestHosts::Address(host)};
        if (i == 0) {
            env.push_back("TARVEK2_NET_PORT=0");
            env.push_back("TARVEK2_NET_PORTFILE=" + dir + "port.txt");
        }
        bool started = false;
        ASSERT_TRUE(hosts.In(host, [&] { started = games.Launch(i, env); })) << hosts.Why();
        ASSERT_TRUE(started) << "machine " << i;
    }

    // Starts the host, then each guest once the one before it is in the room.
    void LaunchAll() {
        start = Clock::now();
        Launch(0);
        for (int i = 1; i < static_cast<int>(games.machines.size()); ++i) {
            if (i > 1) {
                ASSERT_TRUE(GameProcesses::AwaitFile(dir + "joined" + std::to_string(i - 1) + ".png", 60))
                    << "guest " << i - 1 << "\n" << games.machines[0].Log();
            }
            Launch(i);
        }
    }

    // Every process ended by itself with status 0 within the bound; the time they took is noted.
    void ExpectAllEnd(int seconds) {
        games.AwaitAll(seconds);
        const double took = SecondsSince(start);
        RecordProperty("seconds", std::to_string(took));
        std::cout << "all ended after " << took << " s" << std::endl;
        for (size_t i = 0; i < games.machines.size(); ++i) {
            EXPECT_EQ(games.machines[i].status, 0) << "machine " << i << "\n" << games.machines[i].Log();
            // A script that met a condition that never came or a control that was not there went off its way.
            EXPECT_FALSE(Logged(static_cast<int>(i), "tarvek2 script: "))
                << "machine " << i << "\n" << games.machines[i].Log();
        }
    }

    // Every machine wrote the same digests, the host at least count of them; a guest may lack the host's last.
    void ExpectTheSameGame(size_t count) {
        const std::vector<std::string> host = games.machines[0].Digests();
        EXPECT_GE(host.size(), count) << games.machines[0].Log();
        for (size_t i = 1; i < games.machines.size(); ++i) {
            const std::vector<std::string> guest = games.machines[i].Digests();
            EXPECT_GE(guest.size() + 1, host.size()) << "machine " << i << "\n" << games.machines[i].Log();
            EXPECT_LE(guest.size(), host.size()) << "machine " << i;
            const size_t common = std::min(guest.size(), host.size());
            EXPECT_EQ(guest, std::vector<std::string>(host.begin(), host.begin() + static_cast<std::ptrdiff_t>(common)))
                << "machine " << i;
        }
        std::cout << "digests: " << host.size() << " on the host" << std::endl;
    }

    // The round trip between the host and guest i, within the bounds the delay gives.
    void ExpectRoundTrip(int guest, double low, double high) {
        const double rtt = hosts.RoundTripMs(guest, 0);
        RecordProperty("round_trip_ms", std::to_string(rtt));
        std::cout << "round trip host-guest " << guest << ": " << rtt << " ms" << std::endl;
        EXPECT_GE(rtt, low);
        EXPECT_LE(rtt, high);
    }

    // The share of datagrams lost each way between the host and guest 1, within the bounds given (percent).
    void ExpectLoss(double low, double high) {
        for (auto [from, to] : {std::pair{1, 0}, std::pair{0, 1}}) {
            const double lost = 100 - hosts.DeliveredPercent(from, to, 1000);
            RecordProperty("lost_percent_" + std::to_string(from) + "_" + std::to_string(to), std::to_string(lost));
            std::cout << "lost from host " << from << " to host " << to << ": " << lost << " %" << std::endl;
            EXPECT_GE(lost, low);
            EXPECT_LE(lost, high);
        }
    }

    // Two players through the opening of the small scenario.
    void PlayOpening(int bound = 120) {
        games.machines[0].script = OpeningHost(dir);
        games.machines[1].script = OpeningGuest(dir + "port.txt");
        LaunchAll();
        ExpectAllEnd(bound);
        ExpectTheSameGame(3);
    }

    bool HostTurnOver() const { return !games.machines[0].Digests().empty(); }
    bool Logged(int i, const std::string& text) const {
        return games.machines[static_cast<size_t>(i)].Log().find(text) != std::string::npos;
    }

    TestHosts hosts;
    GameProcesses games;
    std::string dir;
    int firstHost = 0;
    Clock::time_point start = Clock::now();
};

TEST_F(NetHostsTest, TwoHostsWithoutFaultsPlayTheSameGame) {
    Up(2);
    if (IsSkipped()) return;
    ExpectRoundTrip(1, 0, 30);
    PlayOpening();
}

// Each way of the guest's link is delayed by 100 or 300 ms, give or take 30; the guest joins under it.
TEST_F(NetHostsTest, AGuestDelayed100MsJoinsAndPlaysTheSameGame) {
    Up(2);
    if (IsSkipped()) return;
    ASSERT_TRUE(hosts.Delay(1, 100, 30)) << hosts.Why();
    ExpectRoundTrip(1, 140, 300);
    PlayOpening();
}

TEST_F(NetHostsTest, AGuestDelayed300MsJoinsAndPlaysTheSameGame) {
    Up(2);
    if (IsSkipped()) return;
    ASSERT_TRUE(hosts.Delay(1, 300, 30)) << hosts.Why();
    ExpectRoundTrip(1, 540, 700);
    PlayOpening(150);
}

// The guest's link loses 2 or 10 % of the packets each way (as a thousand datagrams each way show); the guest
// joins under it.
TEST_F(NetHostsTest, AGuestLosing2PercentJoinsAndPlaysTheSameGame) {
    Up(2);
    if (IsSkipped()) return;
    ASSERT_TRUE(hosts.Lose(1, 2)) << hosts.Why();
    ExpectLoss(0.5, 4.5);
    PlayOpening(150);
}

TEST_F(NetHostsTest, AGuestLosing10PercentJoinsAndPlaysTheSameGame) {
    Up(2);
    if (IsSkipped()) return;
    ASSERT_TRUE(hosts.Lose(1, 10)) << hosts.Why();
    ExpectLoss(6, 14);
    PlayOpening(150);
}

TEST_F(NetHostsTest, AFiveSecondCutInTheGuestsTurnLeavesTheGameGoingOn) {
    Up(2);
    if (IsSkipped()) return;
    games.machines[0].script = OpeningHost(dir);
    games.machines[1].script = OpeningGuest(dir + "port.txt");
    LaunchAll();
    ASSERT_TRUE(AwaitFor(90, [&] { return HostTurnOver(); })) << games.machines[0].Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(hosts.Cut(1, true)) << hosts.Why();
    const Clock::time_point cut = Clock::now();
    const size_t beforeTheCut = games.machines[0].Digests().size();
    EXPECT_EQ(hosts.DeliveredPercent(0, 1, 10), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(5000 - static_cast<int>(SecondsSince(cut) * 1000)));
    ASSERT_TRUE(hosts.Cut(1, false)) << hosts.Why();
    ExpectAllEnd(120);
    ExpectTheSameGame(3);
    EXPECT_GT(games.machines[0].Digests().size(), beforeTheCut) << "no turn ended after the cut";
    EXPECT_FALSE(Logged(0, "Lost contact")) << games.machines[0].Log();
}

TEST_F(NetHostsTest, AFifteenSecondCutEndsTheGameOnBothSidesWithTheirTexts) {
    Up(2);
    if (IsSkipped()) return;
    // The host ends his first turn; the guest's turn begins, and then the link goes.
    games.machines[0].script = HostToRoom(dir, 2) + Click(kStart) + "until mode 13\n" + Click(kCloseBanner) +
                               "wait 300\nidle\n" + Click(kDeployDone) + "idle\n" + Click(kEndTurn) +
                               "idle\nuntil network 0 within 60000\n";
    games.machines[1].script = GuestToRoom(dir + "port.txt", "Guest") + "until mode 13\n" + Click(kCloseBanner) +
                               "until myturn\nuntil network 0 within 60000\n";
    LaunchAll();
    ASSERT_TRUE(AwaitFor(90, [&] { return HostTurnOver(); })) << games.machines[0].Log();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(hosts.Cut(1, true)) << hosts.Why();
    const Clock::time_point cut = Clock::now();
    // A peer silent for 10 s is lost: both sides end then, with a margin for the last word heard before the cut.
    double ended[2] = {-1, -1};
    AwaitFor(25, [&] {
        for (int i = 0; i < 2; ++i)
            if (ended[i] < 0 && Logged(i, "the network game ends")) ended[i] = SecondsSince(cut);
        return ended[0] >= 0 && ended[1] >= 0;
    });
    std::cout << "after the cut the host ended at " << ended[0] << " s, the guest at " << ended[1] << " s" << std::endl;
    RecordProperty("host_ended_s", std::to_string(ended[0]));
    RecordProperty("guest_ended_s", std::to_string(ended[1]));
    for (double t : ended) {
        EXPECT_GE(t, 8.0);
        EXPECT_LE(t, 10.0 + 3.0);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(0, 15000 - static_cast<int>(SecondsSince(cut) * 1000))));
    ASSERT_TRUE(hosts.Cut(1, false)) << hosts.Why();
    ExpectAllEnd(30);
    EXPECT_TRUE(Logged(0, "the network game ends: Lost contact with player HV2 Guest")) << games.machines[0].Log();
    EXPECT_TRUE(Logged(1, "the network game ends: The network session was lost.")) << games.machines[1].Log();
    EXPECT_EQ(games.machines[0].Digests(), games.machines[1].Digests());
}

TEST_F(NetHostsTest, FourPlayersWithEveryGuestDelayedPlayTheSameGame) {
    Up(4);
    if (IsSkipped()) return;
    for (int g = 1; g < 4; ++g)
        ASSERT_TRUE(hosts.Delay(g, 100, 30)) << hosts.Why();
    ExpectRoundTrip(3, 140, 300);
    const std::vector<std::pair<int, int>> own = {{3, 6}, {6, 7}, {7, 7}, {7, 6}, {3, 8}, {5, 8}};
    const std::vector<std::pair<int, int>> guests = {{7, 6},  {6, 6},  {7, 8},  {6, 7},  {3, 10}, {6, 11},
                                                     {7, 11}, {7, 11}, {7, 11}, {6, 11}, {7, 13}, {6, 12}};
    games.machines[0].script = HostToRoom(dir, 4) + Click(ScenarioTitle(1)) + "wait 200\n" + Click(kStart) +
                               "until mode 13\n" + Turn(own) + Turn(own) + "until myturn\n";
    for (int g = 1; g < 4; ++g)
        games.machines[static_cast<size_t>(g)].script =
            GuestToRoom(dir + "port.txt", "Guest" + std::to_string(g)) + GuestTurns(2, guests);
    LaunchAll();
    ExpectAllEnd(180);
    ExpectTheSameGame(8);
}

// The club's server on a host of its own, each player's host delayed 150 ms each way: two players log in, one
// offers a game, the other joins, and they play the opening.
TEST_F(NetHostsTest, TheClubWithEveryClientDelayedPlaysTheSameGame) {
    Up(2, 1);
    if (IsSkipped()) return;
    for (int h = 1; h <= 2; ++h)
        ASSERT_TRUE(hosts.Delay(h, 150, 30)) << hosts.Why();
    ExpectRoundTrip(2, 240, 400);
    const std::string club = TARVEK2_CLUB_BINARY, server = TestHosts::Address(0);
    RunResult made = RunCommand("'" + club + "' --make-certificate " + dir + "club.pem " + dir + "club.key " + server);
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string config = "listen = " + server + "\nport = 0\ncertificate = " + dir + "club.pem\nkey = " + dir +
                               "club.key\ndatabase = " + dir + "accounts.db\nlog = " + dir + "club.log\n" +
                               "hash-ops = 1\nhash-memory = 1\ncreate-accounts = yes\nmin-password = 1\n";
    WriteFileBytes(dir + "club.conf", std::vector<uint8_t>(config.begin(), config.end()));
    ASSERT_GT(hosts.Start(0, {club, "--config", dir + "club.conf", "--port-file", dir + "club-port"}, dir + "club.out"),
              0);
    ASSERT_TRUE(GameProcesses::AwaitFile(dir + "club-port", 10)) << ReadText(dir + "club.out");
    std::string port;
    ASSERT_TRUE(AwaitFor(5, [&] { return !(port = ReadText(dir + "club-port")).empty(); }));
    port = std::to_string(std::stoi(port));
    for (int i = 0; i < 2; ++i) {
        const std::string settings = games.machines[static_cast<size_t>(i)].data + "CVLM.INI";
        ASSERT_TRUE(PlatWriteProfileString(settings, "gxonline", "server", server + ":" + port));
        ASSERT_TRUE(PlatWriteProfileString(settings, "gxonline", "certificate", dir + "club.pem"));
        ASSERT_TRUE(PlatWriteProfileString(settings, "gxonline", "bind", TestHosts::Address(i + 1)));
    }
    using namespace club_scripts;
    games.machines[0].script = Login("Hans") + Offer(kCrossingAtVarnel, "Duel") +
                               "until slots 2 within 90000\nuntil launch 1 within 30000\ncontrol 6026\n" +
                               OpeningFirst();
    games.machines[1].script = Login("Eva") + JoinFirstGame() + "dialog 6007\ncontrol 1\n" + OpeningSecond();
    LaunchAll();
    ExpectAllEnd(150);
    ExpectTheSameGame(3);
}

}  // namespace
