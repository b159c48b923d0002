// Headless matches on the small demo scenario: the computer against itself twice from one seed and over twenty
// seeds, against a side that does nothing and against a side that moves and attacks at random. The last turn
// limit gives the game to the axis, so an axis win counts for the computer only when it took the allied victory
// hexes before the limit or beat the allies by a margin that no side doing nothing or fighting at random reaches.
#include "ai/Match.h"
#include "engine/Draw.h"
#include "engine/ScreenState.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Message.h"
#include "records/Replay.h"
#include "rules/GameDigest.h"
#include "rules/Equip.h"
#include "rules/Scenario.h"
#include "rules/Unit.h"
#include "support/MessageCapture.h"
#include "support/ReplayCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
class Skirmish : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("skirmish");
        settings.dataFolder = data;
        settings.scenario = "crossing.scn";
    }
    void TearDown() override {
        ResetReplay();
        for (char*& name : gEquipNames) {
            std::free(name);
            name = nullptr;
        }
        FreeAllTextTables();
        RemoveTree(data);
    }

    // A computer's win that the turn limit alone would not give: the victory hexes taken before the last limit, or
    // more strength killed than lost by at least kMargin. In these games a side that does nothing, or moves and
    // fights at random, kills at most 15 points more than it loses.
    static constexpr int kMargin = 16;
    static bool EarnedWin(const MatchResult& r, int side) {
        if (r.winnerSide != side) return false;
        int killed = r.strengthLost[1 - side], lost = r.strengthLost[side];
        return r.turns < gScenario.turnLimits[2] || killed - lost >= kMargin;
    }

    // Twenty games from seeds 1..20; the number the side won (with earned, only the wins EarnedWin counts), with
    // the tally printed.
    int WinsOf(int side, const char* what, bool earned = false) {
        int wins = 0, lost = 0, undecided = 0, limit = 0, strength[2] = {0, 0};
        for (int32_t seed = 1; seed <= 20; ++seed) {
            settings.seed = seed;
            MatchResult r;
            EXPECT_TRUE(RunMatch(settings, r));
            EXPECT_TRUE(r.decided) << "seed " << seed;
            if (r.winnerSide == side && (!earned || EarnedWin(r, side)))
                ++wins;
            else if (r.winnerSide == side)
                ++limit;
            else if (r.winnerSide >= 0)
                ++lost;
            else
                ++undecided;
            for (int s = 0; s < 2; ++s)
                strength[s] += r.strengthLost[s];
        }
        std::printf("%s: side %d won %d of 20%s, lost %d, undecided %d; strength lost by side 0 %d, "
                    "by side 1 %d\n",
                    what, side, wins,
                    earned ? (" (" + std::to_string(limit) + " more by the limit alone)").c_str() : "", lost, undecided,
                    strength[0], strength[1]);
        return wins;
    }

    std::string data;
    MatchSettings settings;
};
} // namespace

TEST_F(Skirmish, TheSameSeedPlaysTheSameGameAndSendsTheSameMessages) {
    MatchResult first, second;
    std::vector<CapturedMessage> records[2];
    for (int run = 0; run < 2; ++run) {
        ResetReplay();
        gRecording = 1;
        ClearCapturedMessages();
        settings.seed = 77;
        ASSERT_TRUE(RunMatch(settings, run == 0 ? first : second));
        FlushReplayBuffer();
        records[run] = ReplayRecords();
    }
    EXPECT_TRUE(first.decided);
    EXPECT_EQ(first.turns, second.turns);
    EXPECT_EQ(first.victoryResult, second.victoryResult);
    EXPECT_EQ(first.winnerSide, second.winnerSide);
    EXPECT_EQ(first.stateDigest, second.stateDigest) << DescribeGameDifference(first.stateImage, second.stateImage);
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(first.players[p].strengthLost, second.players[p].strengthLost);
        EXPECT_EQ(first.players[p].prestigeSpent, second.players[p].prestigeSpent);
    }
    ASSERT_EQ(records[0].size(), records[1].size());
    ASSERT_GT(records[0].size(), 100u);
    for (size_t i = 0; i < records[0].size(); ++i) {
        EXPECT_EQ(records[0][i].type, records[1][i].type) << "record " << i;
        EXPECT_EQ(records[0][i].payload, records[1][i].payload) << "record " << i;
    }
    // Another seed plays another game.
    settings.seed = 78;
    MatchResult other;
    ASSERT_TRUE(RunMatch(settings, other));
    EXPECT_NE(other.stateDigest, first.stateDigest);
    std::printf("%s", DescribeMatch(settings, other).c_str());
}

// Drawing never changes the game: the same match played with no display and no shapes, and drawn on the null
// display with its shapes and map picture, every move and fight shown and animated, sends the same messages with
// the same dice and ends in the same position.
TEST_F(Skirmish, AMatchDrawnWithItsShapesPlaysTheSameGameAsOneWithoutADisplay) {
    struct Case {
        const char* scenario;
        MatchControl second;
        int32_t turns;
    } cases[] = {{"crossing.scn", MatchControl::Computer, 0},
                 {"crossing.scn", MatchControl::Random, 0},
                 {"bigbattle.scn", MatchControl::Computer, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        settings.scenario = c.scenario;
        settings.control[1] = settings.control[3] = c.second;
        settings.maxTurns = c.turns;
        settings.seed = 11;
        MatchResult results[2];
        std::vector<CapturedMessage> records[2];
        uint32_t gameTime[2] = {0, 0};
        for (int drawn = 0; drawn < 2; ++drawn) {
            settings.drawn = drawn == 1;
            ResetReplay();
            gRecording = 1;
            ASSERT_TRUE(RunMatch(settings, results[drawn]));
            gameTime[drawn] = PlatTimeMs(); // from 0 at the match's start
            EXPECT_EQ(gDirectDrawReady, settings.drawn);
            EXPECT_EQ(GetUnitShape(gUnits[0][0].equip ? gUnits[0][0].equip->shape : 0) != nullptr, settings.drawn);
            FlushReplayBuffer();
            records[drawn] = ReplayRecords();
        }
        // The drawn match showed its moves and fights, which take their time on the virtual clock, and the screen
        // shows the map.
        EXPECT_GT(gameTime[1], gameTime[0] + 10000);
        int32_t pitch = 0;
        const uint8_t* front = PlatGetFrontPixels(&pitch);
        ASSERT_NE(front, nullptr);
        EXPECT_NE(std::count(front, front + pitch * kScreenHeight, front[0]), pitch * kScreenHeight);
        EXPECT_EQ(results[0].turns, results[1].turns);
        EXPECT_EQ(results[0].stateDigest, results[1].stateDigest)
            << DescribeGameDifference(results[0].stateImage, results[1].stateImage);
        ASSERT_EQ(records[0].size(), records[1].size());
        ASSERT_GT(records[0].size(), 20u);
        for (size_t i = 0; i < records[0].size(); ++i) {
            EXPECT_EQ(records[0][i].type, records[1][i].type) << "record " << i;
            // An attack tells the peers whether it was shown: that, and only that, follows the display.
            std::vector<uint8_t> plain = records[0][i].payload, shown = records[1][i].payload;
            if (records[0][i].type == kMsgAttackUnit && !plain.empty() && !shown.empty()) {
                EXPECT_EQ(plain.back(), 0);
                plain.pop_back();
                shown.pop_back();
            }
            EXPECT_EQ(plain, shown) << "record " << i;
        }
    }
    settings.drawn = false;
    RunMatch(settings, *std::make_unique<MatchResult>()); // the display closed again for the tests after
}

TEST_F(Skirmish, TheComputerTakesTheCrossingFromASideThatDoesNothing) {
    // The allied player 0 must take Ostrand and the fortified line; the axis player 1 only waits.
    settings.control[1] = MatchControl::Passive;
    EXPECT_GE(WinsOf(1, "against a passive axis"), 16);
    // The axis against allies that do nothing takes their towns or destroys what stands in its way.
    settings.control[0] = MatchControl::Passive;
    settings.control[1] = MatchControl::Computer;
    EXPECT_GE(WinsOf(0, "against a passive allied side", true), 16);
    // The turn limit alone earns nothing: an axis that does nothing either wins only by it.
    settings.control[1] = MatchControl::Passive;
    EXPECT_EQ(WinsOf(0, "a passive axis against a passive allied side", true), 0);
}

TEST_F(Skirmish, TheComputerBeatsASideThatMovesAndAttacksAtRandom) {
    settings.control[1] = MatchControl::Random;
    EXPECT_GE(WinsOf(1, "against a random axis"), 16);
    settings.control[0] = MatchControl::Random;
    settings.control[1] = MatchControl::Computer;
    EXPECT_GE(WinsOf(0, "against a random allied side", true), 16);
}

TEST_F(Skirmish, TheNewcomersSideWinsAboutHalfOfTheComputersGamesAgainstItself) {
    // The first scenario is a first battle: the allies, whom a newcomer plays, are neither hopeless nor sure.
    const int wins = WinsOf(1, "allies against axis");
    EXPECT_GE(wins, 5);
    EXPECT_LE(wins, 15);
}
