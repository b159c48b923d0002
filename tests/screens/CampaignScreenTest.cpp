// The campaign selection screen and the campaign's flow between scenarios, on the demo campaign in the game
// started headless: which campaigns are listed, the percentage, the start, and after a scenario the movies,
// texts and speech in their order, the core army carried over, the gift, the notice, the army roster and the
// campaign's two ends.
#include "screens/PlayScreenFixture.h"

#include "engine/Random.h"
#include "records/CampaignScript.h"
#include "records/HighScore.h"
#include "records/SavedGame.h"
#include "screens/CampaignFlow.h"
#include "screens/CampaignScreen.h"
#include "screens/ScenarioScreen.h"
#include "support/TwoState.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

std::vector<std::string> gShown;
void Note(const char* what, const char* name) {
    gShown.push_back(name && name[0] ? std::string(what) + " " + name : std::string(what));
}

class CampaignScreenTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        ResetCampaign();
        ResetCampaignScript();
        ResetCampaignFlow();
        ResetCampaignScreen();
        gShown.clear();
        SetCampaignFlowObserver(Note);
    }
    void TearDown() override {
        SetCampaignFlowObserver(nullptr);
        ResetCampaignScreen();
        ResetCampaign();
        ReplayClose();
        gRecording = 0;
        PlayScreenFixture::TearDown();
    }
    std::string ScenarioFile(const std::string& name) const { return data + "scenario/" + name; }
    void CopyCampaign(const std::string& to) const {
        ASSERT_TRUE(WriteFileBytes(ScenarioFile(to), ReadFileBytes(ScenarioFile("varnel.cam"))));
    }
    static std::vector<std::string> Listed() {
        std::vector<std::string> files;
        for (int i = 0; i < gNumCampaigns; ++i)
            files.push_back(gCampaignList[i].file);
        return files;
    }
    static void Press(int row) {
        gActiveButton = static_cast<int16_t>(row);
        gCampaignRows[row].click();
    }
    // The demo campaign chosen and started from its selection screen, as a player starts it.
    static void StartDemoCampaign() {
        SetGameMode(kModeCampaign, true);
        ASSERT_EQ(Listed(), std::vector<std::string>{"varnel.cam"});
        Press(0);
        Press(kCampaignStartRow);
    }
    // The click on the opening text.
    static void ClickText() {
        ASSERT_EQ(gGameMode, kModeHelpBox);
        gHotspotList[0].click();
    }
    // Block 0 begun and its first turn under way, the flow's record emptied.
    static void PlayIntoFirstScenario() {
        StartDemoCampaign();
        ClickText();
        ASSERT_EQ(gGameMode, kModeBriefing);
        gShown.clear();
    }
    static bool Visible(const Hotspot& h) { return (h.flags & kHotPicture) != 0; }
    // The screens between a scenario's opening text and its first turn, as the player passes them.
    static void PassTheScreensBetween() {
        for (int i = 0; i < 10; ++i) {
            if (gGameMode == kModeHelpBox)
                ClickText();
            else if (gGameMode == kModeUnitPanel)
                CloseUnitPanel();
            else if (gGameMode == kModeNewEquipment)
                FinishNewEquipmentNotice();
            else if (gGameMode == kModeRoster && gPreparationPhase)
                CancelRosterScreen();
            else
                return;
        }
    }
    // Everything a campaign save must bring back: the game's position (without the dice, which no save holds),
    // the campaign's state, its file, its block and the commander's record.
    static std::vector<uint8_t> CampaignPosition() {
        std::vector<uint8_t> b = GameStateBytes();
        b.resize(b.size() - 8);
        std::vector<uint8_t> state(kCampaignStateSize), file(kCampaignRecordSize), dossier(kDossierRecordSize);
        WriteCampaignStateRecord(gCampaignState, state.data());
        WriteCampaignRecord(gCampaign, file.data());
        WriteDossierRecord(gDossier[0], dossier.data());
        for (const std::vector<uint8_t>* part : {&state, &file, &dossier})
            b.insert(b.end(), part->begin(), part->end());
        b.push_back(static_cast<uint8_t>(gCampaignIx));
        b.push_back(gInCampaign);
        b.push_back(gPreparationPhase);
        return b;
    }
    static std::vector<UnitSlot*> Core() {
        std::vector<UnitSlot*> core;
        for (UnitSlot& u : gUnits[0])
            if (u.state != kUnitStateFree && !(u.flags & kUnitAuxiliary)) core.push_back(&u);
        return core;
    }
};

TEST_F(CampaignScreenTest, TheListHoldsTheCampaignsThatLoadWithTheirDescriptionsByName) {
    CopyCampaign("Beta.cam");
    CopyCampaign("alpha.cam");
    CopyCampaign("a-campaign-of-long-name.cam"); // longer than the campaign state keeps
    ASSERT_TRUE(WriteFileBytes(ScenarioFile("broken.cam"), std::vector<uint8_t>(100, 0)));
    // A campaign that loads but whose description file is missing.
    auto record = std::make_unique<CampaignRecord>();
    ASSERT_TRUE(ReadCampaignFile(ScenarioFile("varnel.cam").c_str(), *record));
    std::snprintf(record->campaignDescFName, kCampaignNameSize, "%s", "nothere.txt");
    ASSERT_TRUE(SaveCampaignFile(ScenarioFile("nodesc.cam").c_str(), *record));

    SetGameMode(kModeCampaign, true);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"alpha.cam", "Beta.cam", "varnel.cam"}));
    EXPECT_STREQ(gCampaignList[0].name, "The Varnel Campaign");
    // The description begins with its own first line, not with the end of the name's line.
    EXPECT_EQ(std::strncmp(gCampaignList[0].description, "Spring 1942", 11), 0);
    EXPECT_NE(std::strstr(gCampaignList[0].description, "four battles"), nullptr);
    for (int row = 0; row < kCampaignListRows; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(Visible(gCampaignRows[row]), row < 3);
        EXPECT_EQ((gCampaignRows[row].flags & kHotEnabled) != 0, row < 3);
    }
    // The chosen description scrolls within its lines, eight of them in view.
    Press(kCampaignTextDownRow); // nothing chosen: nothing moves
    EXPECT_EQ(gDescriptionFirstLine, 0);
    Press(2);
    for (int i = 0; i < 40; ++i)
        Press(kCampaignTextDownRow);
    EXPECT_GT(gDescriptionLines, 8);
    EXPECT_EQ(gDescriptionFirstLine, gDescriptionLines - 8);
    Press(0); // another campaign is read from its first line
    EXPECT_EQ(gDescriptionFirstLine, 0);
    Press(kCampaignTextUpRow);
    EXPECT_EQ(gDescriptionFirstLine, 0);
    // A full list stops at its capacity; the screen offers the first eight.
    for (int i = 0; i < kMaxCampaignEntries; ++i)
        CopyCampaign("c" + std::to_string(10 + i) + ".cam");
    LeaveCampaignScreen();
    SetGameMode(kModeCampaign, true);
    EXPECT_EQ(gNumCampaigns, kMaxCampaignEntries);
    EXPECT_TRUE(Visible(gCampaignRows[kCampaignListRows - 1]));
    LeaveCampaignScreen();
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gNumCampaigns, 0);
}

TEST_F(CampaignScreenTest, ALongNameEndsAtAWholeWordBeforeTheScrollBar) {
    SetGameMode(kModeCampaign, true);
    ASSERT_GE(gNumCampaigns, 1);
    const Hotspot& h = gCampaignRows[0];
    const auto row = [&h](const char* name) {
        char* before = gCampaignList[0].name;
        gCampaignList[0].name = const_cast<char*>(name);
        DrawButton(gCampaignRows, 0);
        gCampaignList[0].name = before;
        std::vector<uint8_t> pixels;
        for (int y = h.top; y <= h.bottom; ++y)
            for (int x = h.left; x <= h.right; ++x)
                pixels.push_back(GetViewPixel(&gMainView, x, y));
        return pixels;
    };
    const std::string name = "The Campaign of the Northern Marshes and the Long Retreat to the River Crossings";
    const std::vector<uint8_t> drawn = row(name.c_str()), empty = row("");
    // Nothing of it is drawn in the last pixels of the row, where the scroll bar begins.
    const int width = h.right - h.left + 1;
    for (int y = 0; y <= h.bottom - h.top; ++y)
        for (int x = width - 4; x < width; ++x)
            ASSERT_EQ(drawn[static_cast<size_t>(y * width + x)], empty[static_cast<size_t>(y * width + x)]) << x;
    // What is drawn is the name's first whole words and "...".
    bool whole = false;
    for (size_t end = name.find(' '); end != std::string::npos && !whole; end = name.find(' ', end + 1))
        whole = row((name.substr(0, end) + "...").c_str()) == drawn;
    EXPECT_TRUE(whole);
    // A short name stands as it is.
    EXPECT_EQ(row("Varnel"), row("Varnel"));
    EXPECT_NE(row("Varnel"), row("Varnel..."));
}

TEST_F(CampaignScreenTest, WithoutCampaignsOrAChoiceNothingStarts) {
    SetGameMode(kModeCampaign, true);
    Press(kCampaignStartRow); // nothing chosen
    EXPECT_EQ(gGameMode, kModeCampaign);
    ASSERT_EQ(std::remove(ScenarioFile("varnel.cam").c_str()), 0);
    LeaveCampaignScreen();
    SetGameMode(kModeCampaign, true);
    EXPECT_EQ(gNumCampaigns, 0);
    for (int row = 0; row < kCampaignListRows; ++row)
        EXPECT_FALSE(Visible(gCampaignRows[row])) << row;
    Press(kCampaignStartRow);
    EXPECT_EQ(gGameMode, kModeCampaign);
    EXPECT_FALSE(gInCampaign);
}

TEST_F(CampaignScreenTest, ThePercentageKeepsWithin50And300) {
    SetGameMode(kModeCampaign, true);
    EXPECT_EQ(gPrestigePercent[0], 100);
    for (int i = 0; i < 20; ++i)
        Press(kCampaignPercentUpRow);
    EXPECT_EQ(gPrestigePercent[0], 300);
    for (int i = 0; i < 20; ++i)
        Press(kCampaignPercentDownRow);
    EXPECT_EQ(gPrestigePercent[0], 50);
    // Typed into the number editor, 999 is held at the top.
    PlatLoadScriptText("type 999\nkey enter\nwait 3600000\n");
    Press(kCampaignPercentRow);
    EXPECT_EQ(gPrestigePercent[0], 300);
    EXPECT_EQ(gPrestigePercent[1], 100);
}

TEST_F(CampaignScreenTest, StartingACampaignShowsItsFirstBriefingOverTheMap) {
    gPlayerState[0].computer = 1; // the start makes player 0 human and player 1 the computer
    StartDemoCampaign();
    EXPECT_TRUE(gInCampaign);
    EXPECT_STREQ(gCampaignState.fileName, "varnel.cam");
    EXPECT_EQ(gCampaignIx, 0);
    EXPECT_EQ(gPlayerState[0].computer, 0);
    EXPECT_EQ(gPlayerState[1].computer, 1);
    EXPECT_EQ(gLocalPlayer, 0);
    EXPECT_EQ(gPrestige[0], gCampaign.startPrestige);
    EXPECT_EQ(gShown, (std::vector<std::string>{"scenario VCAMP1.SCN", "movie BRIEF1.SMK", "text VOPEN1.TXT",
                                                "voice BRIEF1.TLK"}));
    // The briefing waits over the map; the units of player 0's zone are the campaign's starting army.
    EXPECT_EQ(gGameMode, kModeHelpBox);
    EXPECT_EQ(gPreviousMode, kModeMap);
    EXPECT_NE(std::strstr(gHelpText, "April 1942"), nullptr);
    EXPECT_STREQ(gCampaignState.blockTitles[0], "Varnel Bridgehead");
    ASSERT_GE(Core().size(), 8u);
    for (const UnitSlot* u : Core())
        EXPECT_TRUE(u->flags & kUnitCampaignGift);
    EXPECT_GT(std::strlen(gDossier[0].name), 0u);
    // The click: nothing new at the campaign's start, no roster before the first scenario: its first turn.
    ClickText();
    EXPECT_EQ(gGameMode, kModeBriefing);
    EXPECT_EQ(gTurn, 1);
    EXPECT_FALSE(gPreparationPhase);
    EXPECT_TRUE(gRecording);
}

TEST_F(CampaignScreenTest, ACampaignWhoseFirstScenarioIsMissingDoesNotStart) {
    auto record = std::make_unique<CampaignRecord>();
    ASSERT_TRUE(ReadCampaignFile(ScenarioFile("varnel.cam").c_str(), *record));
    std::snprintf(record->blocks[0].scenarioName, kCampaignNameSize, "%s", "NOSUCH.SCN");
    ASSERT_TRUE(SaveCampaignFile(ScenarioFile("varnel.cam").c_str(), *record));
    const size_t boxes = PlatShownMessageBoxes().size();
    StartDemoCampaign();
    EXPECT_FALSE(gInCampaign);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(PlatShownMessageBoxes().size(), boxes + 1);
}

TEST_F(CampaignScreenTest, AfterAVictoryTheResultThenTheNextBriefingThenTheNoticeAndTheRoster) {
    PlayIntoFirstScenario();
    std::vector<UnitSlot*> core = Core();
    ASSERT_FALSE(core.empty());
    core[0]->experience = 180;
    core[0]->strength = 4;
    const int16_t slot = core[0]->slot;
    const size_t coreCount = core.size();

    EXPECT_TRUE(CampaignBranch(gCampaignIx, kCampaignVictory));
    EXPECT_EQ(gShown,
              (std::vector<std::string>{"movie VICTORY.SMK", "text V1V.TXT", "voice VICT.TLK", "scenario VCAMP2.SCN",
                                        "movie BRIEF2.SMK", "text VOPEN2.TXT", "voice BRIEF2.TLK"}));
    EXPECT_EQ(gCampaignIx, 1);
    EXPECT_EQ(gCampaignState.played[0], 1);
    EXPECT_EQ(gDossier[0].blockResults[0], kCampaignVictory);
    EXPECT_EQ(gDossier[0].resultCounts[kCampaignVictory], 1);
    // The core army waits in reserve, each unit with its experience, made whole.
    EXPECT_EQ(Core().size(), coreCount);
    EXPECT_EQ(gUnits[0][slot].state, kUnitStateReserve);
    EXPECT_EQ(gUnits[0][slot].experience, 180);
    EXPECT_EQ(gUnits[0][slot].strength, gUnits[0][slot].maxStrength);

    // The click on the briefing: the equipment that came since April, then the army roster.
    ClickText();
    EXPECT_EQ(gGameMode, kModeNewEquipment);
    EXPECT_GT(gEquipmentListCount, 0);
    FinishNewEquipmentNotice();
    EXPECT_EQ(gGameMode, kModeRoster);
    EXPECT_TRUE(gPreparationPhase);
    EXPECT_EQ(gActivePlayer, 0);
    CancelRosterScreen();
    EXPECT_EQ(gGameMode, kModeBriefing);
    EXPECT_FALSE(gPreparationPhase);
}

TEST_F(CampaignScreenTest, ABrilliantVictoryBringsTheMedalAndAGift) {
    PlayIntoFirstScenario();
    EXPECT_TRUE(CampaignBranch(gCampaignIx, kCampaignBrilliant));
    ASSERT_GE(gShown.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(gShown.begin(), gShown.begin() + 5),
              (std::vector<std::string>{"movie VICTORY.SMK", "text V1BV.TXT", "voice BVICT.TLK", "movie medalusm.smk",
                                        "scenario VCAMP3.SCN"}));
    EXPECT_EQ(gCampaignIx, 2);
    gShown.clear();
    ClickText();
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].rfind("gift ", 0), 0u);
    ASSERT_EQ(gGameMode, kModeUnitPanel);
    const UnitSlot* gift = gPanelUnit;
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(gift->flags & kUnitCampaignGift);
    EXPECT_FALSE(gift->flags & kUnitAuxiliary);
    EXPECT_EQ(gift->nation, gScenario.players[0].countries[0]);
    EXPECT_EQ(gNewEquipmentChance, 0); // the gift took it
    // Closing the panel shows what is new.
    CloseUnitPanel();
    EXPECT_EQ(gGameMode, kModeNewEquipment);
}

TEST_F(CampaignScreenTest, TheMedalIsTheNationsOwnOrTheCampaignsWonMovieAndOnlyForAWin) {
    PlayIntoFirstScenario();
    const struct Case {
        uint8_t nation;
        const char* movie;
    } cases[] = {
        {8, "movie medalgem.smk"},  {10, "movie medalusm.smk"}, {20, "movie medalrum.smk"},
        {23, "movie medalukm.smk"}, {0, "movie CAMPWON.SMK"},   {11, "movie CAMPWON.SMK"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nation);
        gScenario.players[0].countries[0] = c.nation;
        gShown.clear();
        PlayMedalMovie(kCampaignBrilliant);
        PlayMedalMovie(kCampaignLoss);
        EXPECT_EQ(gShown, std::vector<std::string>{c.movie});
    }
}

TEST_F(CampaignScreenTest, NoGiftOnTheWayBackToTheFirstBlock) {
    PlayIntoFirstScenario();
    gLastCampaignResult = kCampaignBrilliant;
    gCampaignIx = 0;
    GrantCampaignReward();
    EXPECT_EQ(gShown, std::vector<std::string>{});
    EXPECT_NE(gGameMode, kModeUnitPanel);
}

TEST_F(CampaignScreenTest, TheCampaignEndsOnTheHighScoresWhenWonAndOnTheStartScreenWhenLost) {
    const struct Case {
        int block, result;
        std::vector<std::string> shown;
        int mode;
        bool highScore;
    } cases[] = {
        {3,
         kCampaignMinor,
         {"movie VICTORY.SMK", "text V4MV.TXT", "voice MVICT.TLK", "movie CAMPWON.SMK", "won varnel.cam"},
         kModeHighScores,
         true},
        {0,
         kCampaignLoss,
         {"movie DEFEAT.SMK", "text V1L.TXT", "voice LOST.TLK", "movie CAMPLOST.SMK", "lost varnel.cam"},
         kModeStart,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        ResetHighScores();
        std::remove((data + kHighScoreFileName).c_str());
        PlayIntoFirstScenario();
        gCampaignIx = static_cast<int16_t>(c.block);
        ClearStubCalls();
        EXPECT_TRUE(CampaignBranch(gCampaignIx, c.result));
        EXPECT_EQ(gShown, c.shown);
        EXPECT_EQ(gGameMode, c.mode);
        // Only the won campaign enters the table, which is written at once.
        EXPECT_EQ(gHighScores[0].used, c.highScore ? 1 : 0);
        EXPECT_EQ(PlatFileExists((data + kHighScoreFileName).c_str()), c.highScore);
        if (c.highScore) {
            EXPECT_EQ(gHighScores[0].score, 100); // one minor victory
        }
        EXPECT_EQ(gCampaignIx, c.highScore ? kCampaignWon : kCampaignLost);
        EXPECT_EQ(gInCampaign, c.highScore ? 1 : 0); // the start screen ends the campaign
    }
}

TEST_F(CampaignScreenTest, TheResultTextWaitsForTheClickThatClosesIt) {
    PlayIntoFirstScenario();
    PlatLoadScriptText("wait 2000\nclick 320 240\nwait 3600000\n");
    const uint32_t start = PlatTimeMs();
    ShowCampaignResultText(kCampaignVictory);
    EXPECT_GE(PlatTimeMs() - start, 2000u);
    EXPECT_EQ(gShown, (std::vector<std::string>{"text V1V.TXT", "voice VICT.TLK"}));
    EXPECT_NE(gGameMode, kModeHelpBox);
}

// Saved in the army roster before the second battle, the campaign loads back into the roster with everything as
// it was, and the rest of it (the same results, the same dice) goes exactly as it went without the load.
TEST_F(CampaignScreenTest, ACampaignSavedBetweenScenariosLoadsAndGoesOnExactly) {
    PlayIntoFirstScenario();
    GetUnit(0, Core()[0]->slot)->experience = 250;
    ASSERT_TRUE(CampaignBranch(gCampaignIx, kCampaignVictory));
    ClickText();
    FinishNewEquipmentNotice();
    ASSERT_EQ(gGameMode, kModeRoster);
    ASSERT_TRUE(gPreparationPhase);
    ASSERT_TRUE(QuickSaveGame()); // in a campaign: "campsave.csv"
    const std::vector<uint8_t> atSave = CampaignPosition();
    char path[kPathSize];
    MakeSavePath("campsave.csv", path);
    ASSERT_TRUE(PlatFileExists(path));

    // The rest of the campaign: Ostrand brilliantly (Corran not yet played: to Corran, with a gift), Corran
    // narrowly (Ostrand played: on to Maren), Maren won.
    auto goOn = []() {
        ForceRandomSeed(4242);
        gShown.clear();
        PassTheScreensBetween();
        for (int result : {kCampaignBrilliant, kCampaignMinor, kCampaignVictory}) {
            EXPECT_TRUE(CampaignBranch(gCampaignIx, result));
            PassTheScreensBetween();
        }
        EXPECT_EQ(gCampaignIx, kCampaignWon);
        EXPECT_EQ(gGameMode, kModeHighScores);
        std::vector<std::string> shown = gShown;
        std::vector<uint8_t> end = CampaignPosition();
        shown.insert(shown.end(), std::string(end.begin(), end.end()));
        return shown;
    };
    const std::vector<std::string> without = goOn();
    ASSERT_TRUE(std::find(without.begin(), without.end(), "scenario VCAMP3.SCN") != without.end());

    ASSERT_TRUE(QuickLoadGame());
    EXPECT_EQ(gGameMode, kModeRoster);
    EXPECT_EQ(CampaignPosition(), atSave);
    EXPECT_EQ(goOn(), without);
}

} // namespace
