// The high-score table: the campaign score, the place a finished campaign takes, "high.scr" read back, refused
// when short or damaged and left as it is until an entry places, and the nation of an entry found again by its
// commander's name.
#include "records/HighScore.h"

#include "engine/GameFiles.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "rules/Scenario.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

class HighScores : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        folder = MakeTempFolder("highscores");
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
        ResetHighScores();
        ResetDossiers();
        ResetScenario();
        path = folder + kHighScoreFileName;
    }
    void TearDown() override {
        FreeTextTable(kTextNames);
        RemoveTree(folder);
    }

    // Player 0 ends a campaign with these results, as the given commander of the given first country.
    static void FinishCampaign(int brilliant, int victory, int minor, int loss, const char* name = "Cdr",
                               uint8_t country = 9) {
        DossierRecord& d = gDossier[0];
        const int counts[4] = {brilliant, victory, minor, loss};
        for (int r = 0; r < 4; ++r)
            d.resultCounts[r] = static_cast<int16_t>(counts[r]);
        std::memset(d.name, 0, sizeof d.name);
        std::memcpy(d.name, name, strnlen(name, sizeof d.name));
        d.kills[5] = 12;
        gScenario.players[0].countries[0] = country;
    }
    static void SetName(int slot, const char* name) {
        char*& s = gTextTables[kTextNames].slots[slot];
        std::free(s);
        s = strdup(name);
    }
    static std::string Names() {
        std::string out;
        for (const HighScoreEntry& e : gHighScores) {
            if (!e.used) break;
            char name[kDossierNameSize + 1];
            CopyDossierName(e.dossier, name);
            out += std::string(name) + ":" + std::to_string(e.score) + " ";
        }
        return out;
    }

    std::string folder, path;
};

TEST_F(HighScores, TheScoreIsTheMeanOfTheResultsWeighed300_200_100_0) {
    const struct {
        int brilliant, victory, minor, loss, score;
    } cases[] = {
        {0, 0, 0, 0, 0},       {1, 0, 0, 0, 300},         {0, 0, 0, 5, 0},    {0, 1, 0, 0, 200},
        {0, 0, 1, 0, 100},     {1, 1, 1, 1, 150},         {2, 1, 0, 0, 266},  {0, 1, 2, 0, 133},
        {1, 0, 0, 2, 100},     {110, 0, 0, 0, 300},                           // 33,000 points overflow sixteen bits
        {200, 100, 0, 0, 266}, {32767, 0, 0, 32767, 150}, {-5, 2, 0, 0, 200}, // a damaged count counts as none
    };
    for (const auto& c : cases) {
        FinishCampaign(c.brilliant, c.victory, c.minor, c.loss);
        EXPECT_EQ(ComputeCampaignScore(), c.score)
            << c.brilliant << " " << c.victory << " " << c.minor << " " << c.loss;
    }
}

TEST_F(HighScores, ACampaignTakesItsPlaceBelowEqualScoresAndTheFifthDropsOut) {
    FinishCampaign(0, 1, 0, 0, "Able"); // 200
    EXPECT_EQ(AddHighScore(), 0);
    FinishCampaign(1, 0, 0, 0, "Baker", 23); // 300
    EXPECT_EQ(AddHighScore(), 0);
    FinishCampaign(0, 1, 0, 0, "Charlie"); // 200, below Able
    EXPECT_EQ(AddHighScore(), 2);
    FinishCampaign(0, 0, 1, 0, "Dog"); // 100
    EXPECT_EQ(AddHighScore(), 3);
    FinishCampaign(0, 0, 0, 1, "Easy"); // 0
    EXPECT_EQ(AddHighScore(), 4);
    EXPECT_EQ(Names(), "Baker:300 Able:200 Charlie:200 Dog:100 Easy:0 ");
    // The entry keeps the commander's record and the first country of player 0.
    EXPECT_EQ(gHighScores[0].dossier.nation, 23);
    EXPECT_EQ(gHighScores[0].dossier.kills[5], 12);

    FinishCampaign(1, 1, 0, 0, "Fox"); // 250 places second; Easy drops out
    EXPECT_EQ(AddHighScore(), 1);
    EXPECT_EQ(Names(), "Baker:300 Fox:250 Able:200 Charlie:200 Dog:100 ");
    // What was saved is the table.
    const std::vector<uint8_t> file = ReadFileBytes(path);
    ASSERT_EQ(file.size(), kHighScoreFileSize);
    std::vector<uint8_t> table(kHighScoreFileSize);
    WriteHighScoreTable(gHighScores, table.data());
    EXPECT_EQ(file, table);
}

TEST_F(HighScores, ACampaignThatDoesNotPlaceLeavesTheFileUntouched) {
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        FinishCampaign(0, 0, 1, 0, name); // five entries of 100
        AddHighScore();
    }
    const std::vector<uint8_t> before = ReadFileBytes(path);
    ASSERT_EQ(before.size(), kHighScoreFileSize);
    // Make the file's own bytes tell whether it was written again.
    std::vector<uint8_t> marked = before;
    marked[kHighScoreEntrySize * 4 + 2] = 'Z';
    ASSERT_TRUE(WriteFileBytes(path, marked));
    FinishCampaign(0, 0, 1, 0, "F"); // equal to the lowest: not above it
    EXPECT_EQ(AddHighScore(), -1);
    FinishCampaign(0, 0, 0, 3, "G");
    EXPECT_EQ(AddHighScore(), -1);
    EXPECT_EQ(ReadFileBytes(path), marked);
    EXPECT_EQ(Names(), "A:100 B:100 C:100 D:100 E:100 ");
}

TEST_F(HighScores, TheFileReadsBackAsItWasWritten) {
    FinishCampaign(2, 0, 1, 0, "Reader", 20);
    AddHighScore();
    FinishCampaign(0, 1, 0, 1, "Second", 10);
    AddHighScore();
    HighScoreEntry saved[kNumHighScores];
    std::memcpy(saved, gHighScores, sizeof saved);
    ResetHighScores();
    ASSERT_TRUE(LoadHighScores());
    std::vector<uint8_t> a(kHighScoreFileSize), b(kHighScoreFileSize);
    WriteHighScoreTable(saved, a.data());
    WriteHighScoreTable(gHighScores, b.data());
    EXPECT_EQ(a, b);
}

TEST_F(HighScores, AShortOrDamagedFileIsAnEmptyTableAndStaysUntilAnEntryPlaces) {
    FinishCampaign(1, 0, 0, 0, "Good");
    AddHighScore();
    const std::vector<uint8_t> good = ReadFileBytes(path);
    std::vector<uint8_t> unused(good);
    unused[0] = 2; // a used byte that is neither 0 nor 1
    std::vector<uint8_t> score(good);
    score[kHighScoreEntrySize - 2] = 0x2D; // 301
    score[kHighScoreEntrySize - 1] = 0x01;
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"short by one byte", std::vector<uint8_t>(good.begin(), good.end() - 1)},
        {"one byte too long",
         [&] {
             std::vector<uint8_t> v = good;
             v.push_back(0);
             return v;
         }()},
        {"a used byte of 2", unused},
        {"a score above 300", score},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        ResetHighScores();
        EXPECT_FALSE(LoadHighScores()) << c.what;
        EXPECT_EQ(Names(), "") << c.what;
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.what;
    }
    // A missing file is an empty table too.
    PlatDeleteFile(path);
    EXPECT_FALSE(LoadHighScores());
    // The first campaign that places writes a whole table over the damaged file.
    ASSERT_TRUE(WriteFileBytes(path, cases[1].bytes));
    ResetHighScores();
    LoadHighScores();
    FinishCampaign(0, 0, 1, 0, "Next");
    EXPECT_EQ(AddHighScore(), 0);
    EXPECT_EQ(ReadFileBytes(path).size(), kHighScoreFileSize);
    ResetHighScores();
    EXPECT_TRUE(LoadHighScores());
    EXPECT_EQ(Names(), "Next:100 ");
}

TEST_F(HighScores, AnEntrysNationIsFoundAgainByItsCommandersName) {
    SetName(5, "Guderian");
    SetName(150, "Konev");
    SetName(250, "Alexander");
    SetName(420, "Patton");
    const struct {
        const char* name;
        uint8_t nation, repaired;
    } cases[] = {
        {"Konev", 0, 20},     // slot 150: the Russian range
        {"kONEV", 0, 20},     // without regard to letter case
        {"Guderian", 3, 8},   // slot 5: German
        {"Alexander", 0, 23}, // slot 250: British
        {"Patton", 0, 10},    // slot 420: American
        {"Nobody", 0, 0},     // found nowhere: kept
        {"Konev", 10, 10},    // a nation with a portrait is not searched
        {"Patton", 23, 23},
    };
    for (int i = 0; i < static_cast<int>(std::size(cases)); i += kNumHighScores) {
        ResetHighScores();
        for (int k = 0; k < kNumHighScores && i + k < static_cast<int>(std::size(cases)); ++k) {
            HighScoreEntry& e = gHighScores[k];
            e.used = 1;
            e.score = static_cast<int16_t>(100 - k);
            std::strcpy(e.dossier.name, cases[i + k].name);
            e.dossier.nation = cases[i + k].nation;
        }
        ASSERT_TRUE(SaveHighScores());
        ResetHighScores();
        ASSERT_TRUE(LoadHighScores());
        for (int k = 0; k < kNumHighScores && i + k < static_cast<int>(std::size(cases)); ++k)
            EXPECT_EQ(gHighScores[k].dossier.nation, cases[i + k].repaired) << cases[i + k].name;
    }
}

} // namespace
