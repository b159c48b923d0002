// The whole demo campaign played headless by the computer on both sides, once to its won end and once to its
// lost end: every scenario leads where the campaign script sends its result, with the movies, texts and speech
// between them in their order; and the same settings play the same campaign.
#include "frame/CampaignMatch.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/CampaignScript.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

constexpr int kKell = 0, kOstrand = 1, kCorran = 2, kMaren = 3;

// Where data/campaign/varnel.txt sends each result, given the blocks played before.
int ScriptedNext(int block, int result, const std::set<int>& played) {
    if (result == kCampaignLoss) return kCampaignLost;
    switch (block) {
    case kKell:
        return result == kCampaignBrilliant ? kCorran : kOstrand;
    case kOstrand:
        return played.count(kCorran) ? kMaren : kCorran;
    case kCorran:
        return result != kCampaignMinor || played.count(kOstrand) ? kMaren : kOstrand;
    default:
        return kCampaignWon;
    }
}

class CampaignGame : public ::testing::Test {
  protected:
    void SetUp() override {
        data = CopyDemoData("campaign-game");
        settings.match.dataFolder = data;
        settings.campaign = "varnel.cam";
    }
    void TearDown() override {
        StartHeadlessPlatform();
        RemoveTree(data);
    }
    // Each scenario led where the script says, and what followed it came in the flow's order: the result's
    // movie, text and voice (the medal after a brilliant victory), then the next briefing or the end's movie.
    static void ExpectScriptedPath(const CampaignMatchResult& r) {
        std::set<int> played;
        ASSERT_FALSE(r.steps.empty());
        EXPECT_EQ(r.steps[0].block, kKell);
        for (size_t i = 0; i < r.steps.size(); ++i) {
            const CampaignMatchStep& st = r.steps[i];
            SCOPED_TRACE("step " + std::to_string(i) + " block " + std::to_string(st.block));
            ASSERT_TRUE(st.match.decided);
            played.insert(st.block);
            EXPECT_EQ(st.next, ScriptedNext(st.block, st.result, played));
            if (i + 1 < r.steps.size()) {
                EXPECT_EQ(r.steps[i + 1].block, st.next);
            }
            const std::string n = std::to_string(st.block + 1);
            const char* kind[] = {"BV", "V", "MV", "L"};
            ASSERT_GE(st.flow.size(), 4u);
            EXPECT_EQ(st.flow[0], st.result == kCampaignLoss ? "movie DEFEAT.SMK" : "movie VICTORY.SMK");
            EXPECT_EQ(st.flow[1], "text V" + n + (st.result == kCampaignLoss ? "L" : kind[st.result]) + ".TXT");
            size_t next = st.result == kCampaignBrilliant ? 4 : 3;
            if (st.result == kCampaignBrilliant) {
                EXPECT_EQ(st.flow[3], "movie medalusm.smk");
            }
            ASSERT_GT(st.flow.size(), next);
            if (st.next == kCampaignWon || st.next == kCampaignLost)
                EXPECT_EQ(st.flow[next], st.next == kCampaignWon ? "movie CAMPWON.SMK" : "movie CAMPLOST.SMK");
            else
                EXPECT_EQ(st.flow[next],
                          "scenario " + std::string(i + 1 < r.steps.size() ? r.steps[i + 1].scenario : ""));
        }
    }

    std::string data;
    CampaignMatchSettings settings;
};

TEST_F(CampaignGame, TheComputerWinsTheCampaignOnOneSeedAndLosesItOnAnother) {
    const struct Case { int seed, end; } cases[] = {{4, kCampaignWon}, {2, kCampaignLost}};
    for (const Case& c : cases) {
        SCOPED_TRACE("seed " + std::to_string(c.seed));
        settings.match.seed = c.seed;
        CampaignMatchResult r;
        ASSERT_TRUE(RunCampaignMatch(settings, r));
        std::printf("%s", DescribeCampaignMatch(settings, r).c_str());
        EXPECT_EQ(r.end, c.end);
        ASSERT_GE(r.steps.size(), 3u) << "the path passes more than two battles";
        ExpectScriptedPath(r);
        EXPECT_EQ(r.opening, (std::vector<std::string>{"scenario VCAMP1.SCN", "movie BRIEF1.SMK", "text VOPEN1.TXT",
                                                       "voice BRIEF1.TLK"}));
        // The core army goes on with the experience it won.
        EXPECT_EQ(r.steps[0].coreExperience, 0);
        EXPECT_GT(r.steps[1].coreExperience, 0);
    }
}

TEST_F(CampaignGame, AScenarioTheCampaignCannotLoadIsNamedWithItsReason) {
    // Every result of the first battle leads to a scenario that is only in the user-scenario folder.
    std::string script = "begin_campaign ONE\nscenario crossing.scn\n";
    for (const char* result : {"brilliant_victory", "victory", "minor_victory", "lost"})
        script += std::string(result) + "\nbranch TWO\nend\n";
    script += "end_campaign\nbegin_campaign TWO\nscenario mine.scn\nend_campaign\n";
    auto record = std::make_unique<CampaignRecord>();
    ASSERT_TRUE(CompileCampaignText(script.data(), script.size(), *record));
    ASSERT_TRUE(SaveCampaignFile((data + "scenario/two.cam").c_str(), *record));
    ASSERT_TRUE(WriteFileBytes(data + "userscen/mine.scn", ReadFileBytes(data + "scenario/crossing.scn")));
    settings.campaign = "two.cam";
    settings.match.seed = 4;
    CampaignMatchResult r;
    ASSERT_TRUE(RunCampaignMatch(settings, r));
    ASSERT_EQ(r.steps.size(), 1u);
    EXPECT_EQ(r.end, -1);
    const std::string why =
        "The campaign's scenario MINE.SCN could not be loaded from the scenario folder: there is no such file.";
    EXPECT_EQ(r.failure, why);
    const std::string told = DescribeCampaignMatch(settings, r);
    EXPECT_NE(told.find("the campaign stopped: " + why + "\n"), std::string::npos) << told;
    // The player is told the same in the box before the start screen.
    ASSERT_FALSE(PlatShownMessageBoxes().empty());
    EXPECT_NE(PlatShownMessageBoxes().back().find(why), std::string::npos) << PlatShownMessageBoxes().back();

    // A first scenario that does not load: the campaign does not start, and says why.
    script = "begin_campaign ONE\nscenario gone.scn\nend_campaign\n";
    ASSERT_TRUE(CompileCampaignText(script.data(), script.size(), *record));
    ASSERT_TRUE(SaveCampaignFile((data + "scenario/two.cam").c_str(), *record));
    r = CampaignMatchResult{};
    EXPECT_FALSE(RunCampaignMatch(settings, r));
    EXPECT_NE(DescribeCampaignMatch(settings, r).find("could not be started: The campaign's scenario GONE.SCN"),
              std::string::npos)
        << DescribeCampaignMatch(settings, r);
}

TEST_F(CampaignGame, TheSameSettingsPlayTheSameCampaign) {
    settings.match.seed = 4;
    CampaignMatchResult first, second;
    ASSERT_TRUE(RunCampaignMatch(settings, first));
    ASSERT_TRUE(RunCampaignMatch(settings, second));
    EXPECT_EQ(second.digest, first.digest);
    EXPECT_EQ(DescribeCampaignMatch(settings, second), DescribeCampaignMatch(settings, first));
    // The won campaign played on a scratch copy: its replay and high score stay out of the data folder.
    ASSERT_EQ(first.end, kCampaignWon);
    EXPECT_FALSE(PlatFileExists(data + "tarvek2.rpy"));
    EXPECT_FALSE(PlatFileExists(data + "high.scr"));
    // Saving each battle's last turn changes nothing of the campaign.
    settings.saveFolder = data + "turns";
    ASSERT_TRUE(std::filesystem::create_directory(settings.saveFolder));
    CampaignMatchResult saved;
    ASSERT_TRUE(RunCampaignMatch(settings, saved));
    EXPECT_EQ(saved.digest, first.digest);
    for (size_t i = 1; i <= saved.steps.size(); ++i)
        EXPECT_TRUE(PlatFileExists(settings.saveFolder + "/battle" + std::to_string(i) + ".csv")) << i;
}

} // namespace
