// Network games between game processes on test hosts of their own (network namespaces, links with delay and
// jitter, loss and partitions), each condition of the link on a lab of its own: every process ends as it should,
// every machine writes the same digest at the end of every turn, and all within the condition's time. The
// conditions wait on their links, so they all play side by side. Where the machine cannot make namespaces (not
// root, tools missing) the test says why and skips.
#include "platform/Platform.h"
#include "support/ClubScripts.h"
#include "support/GameProcesses.h"
#include "support/NetLab.h"
#include "support/NetScripts.h"
#include "support/TestSupport.h"

#include "platform/Profile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace net_scripts;
using Clock = std::chrono::steady_clock;

struct Condition {
    const char* name;
    int players = 2;             // in each game
    int games = 1;               // played at once, each between hosts of its own
    int delayMs = 0, jitterMs = 0; // on each guest's link, each way
    int lossPercent = 0;         // on each guest's link, each way
    int cutMs = 0;               // a partition of the first guest, once the host's first turn is over
    int boundSeconds = 90;       // for the whole condition
    bool longest = false;        // among the longest to play: its lab is made before the others'
};

// The labs of the longest conditions are made first, while the others wait: the kernel makes namespaces and
// links one after another, and the others have time to spare.
class MakeFirst {
  public:
    explicit MakeFirst(int count) : left_(count) {}
    void Made() {
        std::lock_guard<std::mutex> hold(lock_);
        if (--left_ <= 0) done_.notify_all();
    }
    void Await() {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return left_ <= 0; });
    }

  private:
    std::mutex lock_;
    std::condition_variable done_;
    int left_;
};

// The opening of the small scenario (the host's two turns, the guest's two), as the delay test of NetGameTest
// plays it; a game whose guest is cut for good ends on both sides instead.
std::string HostScript(const std::string& dir, int game, int players, bool ends) {
    std::string tag = dir + "g" + std::to_string(game) + "-";
    if (players == 4) {
        std::vector<std::pair<int, int>> own = {{3, 6}, {6, 7}, {7, 7}, {7, 6}, {3, 8}, {5, 8}};
        return HostToRoom(tag, 4) + Click(kScenarioTitle[1]) + "wait 200\n" + Click(kStart) + "until mode 13\n" +
               Turn(own) + Turn(own) + "until myturn\n";
    }
    std::string s = HostToRoom(tag, 2) + Click(kStart) + "until mode 13\n" + Click(kCloseBanner) +
                    "wait 300\nclickhex 4 4\nwait 200\nclickhex 5 4\nwait 200\n" + Click(kDeployDone) +
                    "idle\nclickhex 7 4\nclickhex 11 6\nidle\nclickhex 11 5\nidle\n" + Click(kEndTurn) + "idle\n";
    if (ends) return s + "until network 0 within 100000\nshot " + tag + "end0.png\n";
    return s + "until myturn within 100000\n" + Click(kCloseBanner) + "wait 300\n" + Click(kCloseBanner) +
           "wait 300\nclickhex 8 6\nclickhex 9 6\nidle\n" + Click(kEndTurn) + "idle\nuntil myturn within 100000\n";
}

std::string GuestScript(const std::string& portFile, const std::string& dir, int game, int guest, int players,
                        bool ends) {
    std::string s = GuestToRoom(portFile, "Guest" + std::to_string(guest));
    if (ends)
        return s + "until mode 13 within 100000\nuntil network 0 within 100000\nshot " + dir + "g" +
               std::to_string(game) + "-end" + std::to_string(guest) + ".png\n";
    if (players == 4)
        return s + GuestTurns(2, {{7, 6}, {6, 6}, {7, 8}, {6, 7}, {3, 10}, {6, 11}, {7, 11}, {7, 11}, {7, 11},
                                  {6, 11}, {7, 13}, {6, 12}});
    return s + "until mode 13 within 100000\n" + Click(kCloseBanner) + Turn({{11, 5}, {11, 6}}) +
           Turn({{12, 7}, {11, 6}}) + "until network 0 within 100000\n";
}

// The end of a log, where a failure shows.
std::string Tail(const std::string& log) {
    size_t at = log.size() > 4000 ? log.size() - 4000 : 0;
    return log.substr(at);
}

// Plays one condition on a lab of its own; where the machine cannot make the lab, the reason why.
void PlayCondition(const Condition& c, MakeFirst& first, std::string* skipped) {
    const int perGame = c.players;
    NetLab lab;
    std::vector<std::pair<int, int>> links;
    for (int g = 0; g < c.games; ++g)
        for (int m = 0; m < perGame; ++m)
            links.emplace_back(m == 0 ? 0 : c.delayMs, m == 0 ? 0 : c.jitterMs);
    if (!c.longest) first.Await();
    bool made = lab.Make(links, skipped);
    if (c.longest) first.Made();
    if (!made) return;
    // The link's delay is measured while the games begin (its probes go to a port nobody listens on).
    double rtt = -1;
    std::thread measure;
    if (c.delayMs > 0) measure = std::thread([&] { rtt = lab.RoundTripMs(1, 0); });
    struct Measured {
        std::thread& t;
        ~Measured() {
            if (t.joinable()) t.join();
        }
    } measured{measure};
    for (int g = 0; g < c.games; ++g)
        for (int m = 1; m < perGame; ++m)
            ASSERT_TRUE(lab.Loss(g * perGame + m, c.lossPercent));

    const bool ends = c.cutMs > 10000; // longer than a link may stay silent
    GameProcesses games;
    games.Prepare(c.games * perGame, "netlab");
    const std::string dir = games.dir;
    auto start = Clock::now();
    auto host = [&](int g) { return g * perGame; };
    for (int g = 0; g < c.games; ++g) {
        std::string portFile = dir + "port" + std::to_string(g) + ".txt";
        games.machines[static_cast<size_t>(host(g))].script = HostScript(dir, g, c.players, ends);
        ASSERT_TRUE(games.Launch(host(g),
                                 {"TARVEK2_NET_BIND=" + NetLab::Address(host(g)), "TARVEK2_NET_PORT=0",
                                  "TARVEK2_NET_PORTFILE=" + portFile},
                                 lab.Prefix(host(g))));
    }
    // Each game's guests join in turn, each once the one before it is in the room.
    for (int m = 1; m < perGame; ++m)
        for (int g = 0; g < c.games; ++g) {
            if (m > 1) {
                ASSERT_TRUE(GameProcesses::AwaitFile(dir + "g" + std::to_string(g) + "-joined" +
                                                         std::to_string(m - 1) + ".png",
                                                     c.boundSeconds))
                    << "game " << g << " guest " << m - 1 << "\n"
                    << games.machines[static_cast<size_t>(host(g))].Log();
            }
            int i = host(g) + m;
            std::string portFile = dir + "port" + std::to_string(g) + ".txt";
            games.machines[static_cast<size_t>(i)].script = GuestScript(portFile, dir, g, m, c.players, ends);
            ASSERT_TRUE(games.Launch(i, {"TARVEK2_NET_BIND=" + NetLab::Address(i)}, lab.Prefix(i)));
        }
    // The partition: the first guest of each game, once its host has handed over its first turn.
    Clock::time_point cutAt{};
    if (c.cutMs > 0) {
        auto until = start + std::chrono::seconds(c.boundSeconds);
        for (int g = 0; g < c.games; ++g)
            while (games.machines[static_cast<size_t>(host(g))].Digests().empty() && Clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (int g = 0; g < c.games; ++g)
            ASSERT_TRUE(lab.Cut(host(g) + 1, true));
        cutAt = Clock::now();
        if (!ends) {
            std::this_thread::sleep_for(std::chrono::milliseconds(c.cutMs));
            for (int g = 0; g < c.games; ++g)
                ASSERT_TRUE(lab.Cut(host(g) + 1, false));
        } else {
            // Both sides end once the link has been silent for the time it is given (10 s; the last word heard
            // may have come up to a keep-alive's second before the cut), within a margin, while still cut.
            for (int g = 0; g < c.games; ++g)
                for (int m : {0, 1}) {
                    std::string end = dir + "g" + std::to_string(g) + "-end" + std::to_string(m) + ".png";
                    bool ended = GameProcesses::AwaitFile(end, 15);
                    double after = std::chrono::duration<double>(Clock::now() - cutAt).count();
                    EXPECT_TRUE(ended) << "game " << g << " machine " << m << " never ended";
                    EXPECT_GT(after, 8.0) << "game " << g << " machine " << m << " ended before 10 s of silence";
                    EXPECT_LT(after, 15.0) << "game " << g << " machine " << m;
                    std::printf("netlab %s: machine %d ended %.1f s after the cut\n", c.name, m, after);
                }
        }
    }
    int left = c.boundSeconds - static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count());
    games.AwaitAll(std::max(left, 1));
    if (measure.joinable()) {
        measure.join();
        std::printf("netlab %s: round trip guest to host %.0f ms\n", c.name, rtt);
        EXPECT_GE(rtt, 2 * (c.delayMs - c.jitterMs) - 5) << "the link's delay";
        EXPECT_LE(rtt, 2 * (c.delayMs + c.jitterMs) + 60) << "the link's delay";
    }
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    ::testing::Test::RecordProperty(std::string(c.name) + "Seconds", std::to_string(took));
    for (const GameProcess& m : games.machines)
        EXPECT_EQ(m.status, 0) << Tail(m.Log());
    if (c.lossPercent > 0) {
        long dropped = 0;
        for (int g = 0; g < c.games; ++g)
            dropped += lab.Dropped(host(g) + 1);
        EXPECT_GT(dropped, 0) << "the loss was not in force";
        std::printf("netlab %s: %ld packets dropped\n", c.name, dropped);
        std::fflush(stdout);
    }
    for (int g = 0; g < c.games; ++g) {
        SCOPED_TRACE("game " + std::to_string(g));
        const GameProcess& h = games.machines[static_cast<size_t>(host(g))];
        if (ends) {
            EXPECT_NE(h.Log().find("the network game ends: Lost contact with player "), std::string::npos)
                << h.Log();
            const GameProcess& guest = games.machines[static_cast<size_t>(host(g) + 1)];
            EXPECT_NE(guest.Log().find("the network game ends"), std::string::npos) << guest.Log();
            continue;
        }
        std::vector<std::string> digests = h.Digests();
        EXPECT_GE(digests.size(), static_cast<size_t>(c.players == 4 ? 8 : 3))
            << Tail(h.Log()) << "\n--- guest ---\n" << Tail(games.machines[static_cast<size_t>(host(g) + 1)].Log());
        for (int m = 1; m < perGame; ++m) {
            std::vector<std::string> d = games.machines[static_cast<size_t>(host(g) + m)].Digests();
            EXPECT_GE(d.size() + 1, digests.size()) << "machine " << m;
            d.resize(std::min(d.size(), digests.size()));
            EXPECT_EQ(d, std::vector<std::string>(digests.begin(),
                                                  digests.begin() + static_cast<std::ptrdiff_t>(d.size())))
                << "machine " << m;
        }
    }
    std::printf("netlab %s: %d game(s) of %d, %.1f s\n", c.name, c.games, c.players, took);
}

// The club over the lab: its server on the first host, two players on hosts of their own with 150 ms (+- 30) each
// way; they log in, meet in the lobby, launch a game of two and play a turn each.
void PlayClub(MakeFirst& first, std::string* skipped) {
    NetLab lab;
    first.Await();
    if (!lab.Make({{0, 0}, {150, 30}, {150, 30}}, skipped)) return;
    double rtt = lab.RoundTripMs(1, 0);
    EXPECT_GE(rtt, 2 * (150 - 30) - 5) << "the link's delay";
    EXPECT_LE(rtt, 2 * (150 + 30) + 60) << "the link's delay";
    std::printf("netlab Club150: round trip client to server %.0f ms\n", rtt);
    std::fflush(stdout); // before the games' processes copy the buffer
    GameProcesses games;
    games.Prepare(2, "netlabclub");
    const std::string dir = games.dir;
    std::string out;
    std::string make = std::string(TARVEK2_CLUB_BINARY) + " --make-certificate " + dir + "club.pem " + dir +
                       "club.key " + NetLab::Address(0) + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(make.c_str()), 0);
    // The server runs in the first host's namespace until the lab goes (which ends every process it holds).
    std::string serve = "/usr/sbin/ip netns exec " + lab.Namespace(0) + " " + TARVEK2_CLUB_BINARY + " --listen " +
                        NetLab::Address(0) + " --port 0 --port-file " + dir + "clubport.txt --certificate " + dir +
                        "club.pem --key " + dir + "club.key --database " + dir + "club.db --log " + dir +
                        "club.log --create-accounts yes --hash-ops 1 --hash-memory 8 </dev/null >/dev/null 2>&1 &";
    ASSERT_EQ(std::system(serve.c_str()), 0);
    ASSERT_TRUE(GameProcesses::AwaitFile(dir + "clubport.txt", 20));
    std::string port;
    for (int tries = 0; tries < 100 && port.empty(); ++tries) {
        std::ifstream(dir + "clubport.txt") >> port;
        if (port.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(port.empty());
    for (int i = 0; i < 2; ++i) {
        std::string settings = games.machines[static_cast<size_t>(i)].data + "CVLM.INI";
        PlatWriteProfileString(settings, "gxonline", "server", NetLab::Address(0) + ":" + port);
        PlatWriteProfileString(settings, "gxonline", "certificate", dir + "club.pem");
        PlatWriteProfileString(settings, "gxonline", "bind", NetLab::Address(i + 1));
    }
    games.machines[0].script = club_scripts::Login("Hans") + club_scripts::Offer(club_scripts::kCrossingAtVarnel, "Duel") +
                               "until slots 2 within 90000\nuntil launch 1 within 60000\ncontrol 6026\n"
                               "until mode 13 within 90000\n" + Click(kCloseBanner) +
                               "wait 300\nclickhex 4 4\nwait 200\nclickhex 5 4\nwait 200\n" + Click(kDeployDone) +
                               "idle\nclickhex 7 4\nclickhex 11 6\nidle\n" + Click(kEndTurn) +
                               "idle\nuntil myturn within 90000\n";
    games.machines[1].script = club_scripts::Login("Eva") + club_scripts::JoinFirstGame() +
                               "dialog 6007\ncontrol 1\nuntil mode 13 within 120000\n" +
                               ClickAt(club_scripts::kCloseBanner) + club_scripts::Turn({{11, 5}, {11, 6}}) +
                               "until network 0 within 90000\n";
    auto start = Clock::now();
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(games.Launch(i, {}, lab.Prefix(i + 1)));
    games.AwaitAll(100);
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    for (const GameProcess& m : games.machines)
        EXPECT_EQ(m.status, 0) << Tail(m.Log());
    std::vector<std::string> creator = games.machines[0].Digests();
    EXPECT_GE(creator.size(), 2u) << Tail(games.machines[0].Log());
    std::vector<std::string> joiner = games.machines[1].Digests();
    joiner.resize(std::min(joiner.size(), creator.size()));
    EXPECT_EQ(joiner, std::vector<std::string>(creator.begin(), creator.begin() + static_cast<std::ptrdiff_t>(joiner.size())));
    std::printf("netlab Club150: 1 game of 2 over the club, %.1f s\n", took);
}

// Plays the conditions side by side, each on a thread and a lab of its own (they wait on their links, not on
// the processor); skips where the machine cannot make the labs.
void PlayAtOnce(const std::vector<Condition>& conditions, bool club) {
    std::vector<std::string> skipped(conditions.size() + 1);
    MakeFirst first(static_cast<int>(
        std::count_if(conditions.begin(), conditions.end(), [](const Condition& c) { return c.longest; })));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < conditions.size(); ++i)
        threads.emplace_back([&, i] {
            SCOPED_TRACE(conditions[i].name);
            PlayCondition(conditions[i], first, &skipped[i]);
        });
    if (club)
        threads.emplace_back([&] {
            SCOPED_TRACE("Club150");
            PlayClub(first, &skipped.back());
        });
    for (std::thread& t : threads)
        t.join();
    for (const std::string& why : skipped)
        if (!why.empty()) GTEST_SKIP() << why;
}

// Every condition of the link (delays, partitions, losses: twenty games at once on links that lose a tenth of
// their packets) and the club with 150 ms (+- 30) on each client.
TEST(NetLabTest, TheGamesKeepInStepOrEndAsTheyShouldOnEveryLink) {
    PlayAtOnce({Condition{"NoFaults", 2, 1, 0, 0, 0, 0, 60},
                Condition{"Delay100", 2, 1, 100, 30, 0, 0, 110},
                Condition{"Delay300Joining", 2, 1, 300, 30, 0, 0, 110, true},
                Condition{"Loss2Joining", 2, 5, 0, 0, 2, 0, 110},
                Condition{"Loss10Joining", 2, 20, 0, 0, 10, 0, 110},
                Condition{"Partition5sMidTurn", 2, 1, 0, 0, 0, 5000, 110},
                Condition{"Partition15s", 2, 1, 0, 0, 0, 15000, 100, true},
                Condition{"FourPlayersDelay100", 4, 1, 100, 30, 0, 0, 110, true}},
               true);
}

} // namespace
