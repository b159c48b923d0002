// Club games between separate game processes: the lobby server runs in the test on 127.0.0.1, each game is a
// headless process on its own copy of the demo data whose club settings file names the server and its own
// address 127.0.0.2 and up. The players log in from the multiplayer screen, offer and join a game in the lobby,
// the creator launches it, and the game plays over the club; every process writes a digest at the end of each
// turn, and all must agree. Each process is bounded in time.
#include "platform/Platform.h"
#include "platform/Profile.h"
#include "support/ClubHarness.h"
#include "support/GameProcesses.h"
#include "support/ClubScripts.h"
#include "support/MPlayControls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <thread>

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace club_scripts;
using namespace mplay_controls;

std::string MapChat(const std::string& text) {
    return ClickAt(kChatButton) + "wait 300\n" + ClickAt(kMapChatInput) + "type " + text + "\nkey enter\nkey esc\nwait 100\n" + ClickAt(kChatClose) +
           "wait 300\n";
}

class ClubGameTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    void TearDown() override { games.Clear(); }

    // Process i connects from 127.0.0.(i + 2).
    void Prepare(int count) {
        games.Prepare(count, "clubgame");
        dir = games.dir;
        for (int i = 0; i < count; ++i) {
            std::string settings = games.machines[static_cast<size_t>(i)].data + "CVLM.INI";
            server.NameIn(settings, i + 2);
        }
    }
    ::testing::AssertionResult Launch(int i) {
        if (games.Launch(i, {})) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "machine " << i << " did not start";
    }
    ::testing::AssertionResult Await(const std::string& picture) {
        if (GameProcesses::AwaitFile(dir + picture, 60)) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure() << picture << " never came\n";
        for (size_t i = 0; i < games.machines.size(); ++i)
            failure << "machine " << i << ":\n" << games.machines[i].Log();
        return failure;
    }
    std::string Shot(const std::string& name) const { return "shot " + dir + name + "\n"; }
    // A line for a script's typefile: the script waits for the harness to write it.
    void Tell(const std::string& file, const std::string& line) {
        WriteFileBytes(dir + file, std::vector<uint8_t>(line.begin(), line.end()));
    }
    std::string Log(int i) const { return games.machines[static_cast<size_t>(i)].Log(); }
    static int Count(const std::string& text, const std::string& what) { return GameProcesses::Count(text, what); }

    ClubTestServer server;
    GameProcesses games;
    std::string dir;
};

TEST_F(ClubGameTest, ThreePlayersMeetInTheLobbyLaunchAndPlayTheSameGameAndAFourthIsRefused) {
    Prepare(4);
    std::vector<GameProcess>& m = games.machines;
    // The creator offers a game of three, waits for the others and for the fourth's refusal, then launches.
    const std::vector<std::pair<int, int>> own = {{3, 6}, {6, 7}, {7, 7}, {7, 6}, {3, 8}, {5, 8}};
    const std::vector<std::pair<int, int>> guests = {{7, 7}, {6, 7}, {6, 5}, {6, 6}, {6, 7},
                                                     {6, 7}, {3, 10}, {6, 9}, {7, 9}, {7, 9}};
    m[0].script = Login("Hans") + Offer(kThreeAtVarnel, "Trio") + Shot("offered.png") +
                  "until slots 3 within 90000\n" + Shot("full.png") + "control 6012\ntypefile " + dir +
                  "refused.txt\nkey enter\nuntil launch 1 within 30000\ncontrol 6026\nuntil mode 13 within 90000\n" +
                  Shot("creator-game.png") + Turn(own, MapChat("hello over the club")) + Turn(own) + "until myturn\n";
    auto guest = [&](const std::string& name, const std::string& joined) {
        std::string turns = "until mode 13 within 120000\n" + ClickAt(kCloseBanner);
        for (int t = 0; t < 2; ++t)
            turns += Turn(guests);
        return Login(name) + JoinFirstGame() + "dialog 6007\ncontrol 1\nwait 500\n" + Shot(joined) +
               "until lobbychat 1 within 90000\n" + turns + "until network 0\n";
    };
    m[1].script = guest("Eva", "joined1.png");
    m[2].script = guest("Otto", "joined2.png");
    // The fourth finds every slot held: his join is refused once the creator has answered it, and he leaves the
    // lobby.
    m[3].script = Login("Max") + ChooseFirstGame() + "answer ok\ncontrol 6026\nuntil chosen 1 within 60000\n" +
                  Shot("max-refused.png") + "control 2\nwait 500\n";
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Await("offered.png"));
    ASSERT_TRUE(Launch(1));
    ASSERT_TRUE(Await("joined1.png"));
    ASSERT_TRUE(Launch(2));
    ASSERT_TRUE(Await("full.png"));
    ASSERT_TRUE(Launch(3));
    ASSERT_TRUE(Await("max-refused.png"));
    Tell("refused.txt", "The fourth was refused");
    games.AwaitAll(240);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)].status, 0) << Log(i);
    EXPECT_NE(Log(3).find("All slots are filled now!"), std::string::npos) << Log(3);
    // The three played one game: the same digests, the creator's first two turns and the others' two each.
    const std::vector<std::string> creator = m[0].Digests();
    EXPECT_GE(creator.size(), 6u) << Log(0);
    for (int i = 1; i < 3; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)].Digests(), creator) << "machine " << i << "\n" << Log(i);
    EXPECT_TRUE(m[3].Digests().empty());
    // A chat, moves and attacks travelled.
    for (int i = 1; i < 3; ++i)
        EXPECT_GE(Count(Log(i), "Replay CHAT"), 1) << Log(i) << "\nthe creator:\n" << Log(0);
    int moves = 0, attacks = 0;
    for (int i = 0; i < 3; ++i) {
        moves += Count(Log(i), "Send Replay MOVE_UNIT");
        attacks += Count(Log(i), "Send Replay ATTACK_UNIT");
    }
    EXPECT_GE(moves, 3);
    EXPECT_GE(attacks, 1);
}

TEST_F(ClubGameTest, ACreatorWhoClosesTheLobbyLeavesTheOthersLists) {
    Prepare(2);
    std::vector<GameProcess>& m = games.machines;
    m[0].script = Login("Hans") + Offer(kCrossingAtVarnel, "Duel") + "typefile " + dir + "close.txt\ncontrol 2\n" +
                  "wait 500\n";
    // Eva's lobby chose the only game offered and asked its creator about it, so she is told when it goes.
    m[1].script = Login("Eva") + "until games 1 within 60000\nuntil chosen 1 within 60000\n" + Shot("seen.png") +
                  "answer ok\nuntil games 0 within 60000\n" +
                  Shot("gone.png") + "control 2\nwait 300\n";
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Launch(1));
    ASSERT_TRUE(Await("seen.png"));
    Tell("close.txt", "x");
    ASSERT_TRUE(Await("gone.png"));
    games.AwaitAll(30);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)].status, 0) << Log(i);
    EXPECT_NE(Log(1).find("The game, Hans's Duel (Crossing at Varnel), has been either aborted or launched!"),
              std::string::npos)
        << Log(1);
}

TEST_F(ClubGameTest, AJoinerWhoDropsDuringTheLaunchSendsTheOthersBackWithinTheLimit) {
    Prepare(3);
    std::vector<GameProcess>& m = games.machines;
    // The creator launches; the second joiner's machine dies as soon as it shows the launch picture.
    m[0].script = Login("Hans") + Offer(kThreeAtVarnel, "Trio") + "until slots 3 within 90000\n" +
                  "until launch 1 within 30000\nanswer ok\ncontrol 6026\nuntil lobby 1 within 90000\n" +
                  Shot("creator-back.png");
    m[1].script = Login("Eva") + JoinFirstGame() + "dialog 6007\ncontrol 1\nwait 500\n" + Shot("joined1.png") +
                  "until lobby 0 within 90000\nuntil lobby 1 within 90000\n" + Shot("eva-back.png");
    m[2].script = Login("Otto") + JoinFirstGame() + "dialog 6007\ncontrol 1\nuntil lobby 0 within 90000\n" +
                  Shot("launching.png") + "wait 60000\n";
    // The creator's passes wait 2 seconds for an answer instead of 20.
    PlatWriteProfileString(m[0].data + "CVLM.INI", "gxonline", "launch_wait", "2000");
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Launch(1));
    ASSERT_TRUE(Await("joined1.png"));
    ASSERT_TRUE(Launch(2));
    ASSERT_TRUE(Await("launching.png"));
    ::kill(m[2].pid, SIGKILL);
    // The pass that waits for Otto gives up after its 2 seconds; the creator is back in the lobby soon after.
    EXPECT_TRUE(GameProcesses::AwaitFile(dir + "creator-back.png", 40)) << Log(0);
    games.AwaitAll(60);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)].status, 0) << Log(i);
    EXPECT_TRUE(PlatFileExists(dir + "creator-back.png")) << Log(0);
    EXPECT_TRUE(PlatFileExists(dir + "eva-back.png")) << Log(1);
    const std::string creator = Log(0);
    EXPECT_TRUE(creator.find("one of the players aborted") != std::string::npos ||
                creator.find("Someone's Internet connection failed") != std::string::npos)
        << creator;
}

TEST_F(ClubGameTest, TwoPlayersFromOneAddressAreBothToldOfTheClashAtOnce) {
    // Behind one router: both connect from 127.0.0.2. The joiner asks to join; the creator refuses him as soon as
    // his request comes, and both are told why in drawn boxes, which each reads and closes as a user would: the
    // joiner's box opens while the creator's own is still open, not after the creator's answer times out.
    Prepare(2);
    server.NameIn(games.machines[1].data + "CVLM.INI", 2);
    std::vector<GameProcess>& m = games.machines;
    const std::string creatorText = "A user with the same IP as someone in your game is trying to join it.";
    const std::string joinerText = "You are forced to abort this game due to an IP Clash.";
    m[0].script = Login("Hans") + Offer(kCrossingAtVarnel, "Duel") + Shot("offered.png") + "dialog 6048\n" +
                  Shot("creator-clash.png") + "typefile " + dir + "joiner-told.txt\ncontrol 1\ndialog 6005\n" +
                  "typefile " + dir + "joiner-gone.txt\ncontrol 2\nwait 300\n";
    m[1].script = Login("Eva") + JoinFirstGame() + "dialog 6007\ncontrol 1\ndialog 6048\n" + Shot("joiner-clash.png") +
                  "key enter\ndialog 6005\ntypefile " + dir + "leave.txt\ncontrol 2\nwait 300\n" +
                  Shot("joiner-gone.png");
    ASSERT_TRUE(Launch(0));
    ASSERT_TRUE(Await("offered.png"));
    ASSERT_TRUE(Launch(1));
    // The creator's box stays open until the joiner's has been drawn: both are on the screen together.
    EXPECT_TRUE(GameProcesses::AwaitFile(dir + "creator-clash.png", 60)) << Log(0);
    EXPECT_TRUE(GameProcesses::AwaitFile(dir + "joiner-clash.png", 10)) << Log(1) << "\nthe creator:\n" << Log(0);
    Tell("joiner-told.txt", "x");
    Tell("leave.txt", "x");
    EXPECT_TRUE(GameProcesses::AwaitFile(dir + "joiner-gone.png", 30)) << Log(1);
    Tell("joiner-gone.txt", "x");
    games.AwaitAll(30);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m[static_cast<size_t>(i)].status, 0) << Log(i);
    EXPECT_NE(Log(0).find(creatorText), std::string::npos) << Log(0);
    EXPECT_NE(Log(1).find(joinerText), std::string::npos) << Log(1);
}

} // namespace
