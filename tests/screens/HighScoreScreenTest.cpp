// The high-score screen: a line and a dossier button for each entry in use, the titles by score, names printed
// within their field, the help line, and the dossier of an entry opened from its row and left back to the list.
#include "screens/PlayScreenFixture.h"

#include "frame/Keys.h"
#include "records/HighScore.h"
#include "screens/DossierScreen.h"
#include "screens/HighScores.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class HighScoreScreen : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        SetGameMode(kModeStart, false);
        CapturePrints();
    }
    void TearDown() override {
        gInCampaign = 0;
        PlayScreenFixture::TearDown();
    }
    static void Enter(int i, const char* name, int16_t score, uint8_t nation = 8) {
        HighScoreEntry& e = gHighScores[i];
        e.used = 1;
        e.score = score;
        std::memset(e.dossier.name, 0, sizeof e.dossier.name);
        std::memcpy(e.dossier.name, name, strnlen(name, sizeof e.dossier.name));
        e.dossier.nation = nation;
    }
    static Hotspot& Row(int row) { return GetHighScoreRows()[row]; }
};

TEST_F(HighScoreScreen, EachEntryInUseShowsItsCommanderScoreAndTitle) {
    const std::string longName(kDossierNameSize, 'W'); // the whole field, with no terminator in it
    Enter(0, "Konev", 260, 20);
    Enter(1, longName.c_str(), 176);
    Enter(2, "Last", 175);
    SetGameMode(kModeHighScores, true);
    for (int i = 0; i < kNumHighScores; ++i) {
        EXPECT_EQ(Enabled(Row(kHighScoreFirstDossierRow + i)), i < 3) << i;
        EXPECT_EQ((Row(kHighScoreFirstLineRow + i).flags & kHotEnabled) != 0, i < 3) << i;
    }
    // Names, scores and titles, only for the rows in use.
    EXPECT_EQ(PrintedIn(232, 246), (std::vector<std::string>{
                                       "232:Konev", "237:260", "242:Field Marshal", //
                                       "233:" + longName, "238:176", "243:Colonel", //
                                       "234:Last", "239:175", "244:Lieutenant",     //
                                   }));
    const struct { int score, text; } titles[] = {{0, 352}, {175, 352}, {176, 353}, {225, 353}, {226, 354}, {300, 354}};
    for (const auto& t : titles)
        EXPECT_EQ(HighScoreTitleText(t.score), t.text) << t.score;

    // The pointer over a dossier button or the done button puts its help in the help line; elsewhere clears it.
    Prints().clear();
    ScanButtons(WM_MOUSEMOVE, 90, 249);
    ScanButtons(WM_MOUSEMOVE, 300, 200);
    ScanButtons(WM_MOUSEMOVE, 533, 425);
    EXPECT_EQ(PrintedIn(231, 231), (std::vector<std::string>{"231:" + std::string(GetText(kTextGui, 48)),
                                                             "231:", "231:" + std::string(GetText(kTextGui, 104))}));
    ClickOn(Row(kHighScoreDoneRow));
    EXPECT_EQ(gGameMode, kModeStart);
}

TEST_F(HighScoreScreen, AnEntrysDossierOpensFromItsRowAndLeavesBackToTheList) {
    Enter(0, "First", 300);
    Enter(1, "Second", 200, 23);
    gHighScores[1].dossier.resultCounts[1] = 4;
    gHighScores[1].dossier.blockResults[0] = 1;
    SetGameMode(kModeHighScores, true);
    // An empty row's button takes no click.
    ClickOn(Row(kHighScoreFirstDossierRow + 3));
    EXPECT_EQ(gGameMode, kModeHighScores);
    ClickOn(Row(kHighScoreFirstDossierRow + 1));
    EXPECT_EQ(gGameMode, kModeDossier);
    EXPECT_EQ(gHighScoreShown, 1);
    EXPECT_EQ(gInCampaign, 1); // the record's results and medals show
    EXPECT_EQ(GetShownDossier(), &gHighScores[1].dossier);
    EXPECT_FALSE(IsOwnDossierShown());
    EXPECT_EQ(GetShownDossierNation(), 23);
    EXPECT_TRUE(GetDossierRows()[kDossierRowFirstMedal].flags & kHotPicture);
    LeaveDossierScreen();
    EXPECT_EQ(gGameMode, kModeHighScores);
    HandleMenuCommand(kCmdEscape);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gInCampaign, 0); // the start screen ends the look at a stored campaign
}

} // namespace
