// The club's create-game and join dialogs, driven by input scripts, with this game logged in to a club.
#include "net/ClubDialogFixture.h"
#include "net/ClubRecord.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "rules/Phase.h"
#include "rules/ScenarioList.h"
#include "support/ClubHarness.h"

#include <cstring>

namespace {

class ClubGameDialogTest : public ClubDialogFixture {
protected:
    void SetUp() override {
        ClubDialogFixture::SetUp();
        ResetClubRecords();
        ASSERT_TRUE(server.Start());
        server.NameIn(Settings());
        ClubHandlerBlock& b = gClubHandlerBlock;
        CopyClubText(b.login, sizeof b.login, "Hans");
        CopyClubText(b.password, sizeof b.password, "geheim");
        GXODLL_Init(&b, WM_CLUB_SOCKET, b.login, b.password);
        ASSERT_EQ(StartClubFrontEnd(), 0);
        // A scenario of two sides and one of three.
        FreeScenarioList();
        const char* titles[] = {"Crossing", "Three Rivers"};
        for (int i = 0; i < 2; ++i) {
            gScenarioList[i] = ScenarioListEntry{};
            gScenarioList[i].title = strdup(titles[i]);
            for (int p = 0; p < 2 + i; ++p)
                gScenarioList[i].players[p].countries[0] = 1;
        }
        gNumScenarios = 2;
        PlatClearMessages();
    }
    void TearDown() override {
        FreeScenarioList();
        ClubDialogFixture::TearDown();
    }
    template <typename Run> int32_t Play(const std::string& script, Run run) {
        PlatClearMessages();
        PlatLoadScriptText(script);
        int32_t result = run();
        PlatClearMessages();
        return result;
    }
    ClubUserRecord* Me() { return GXODLL_GetUserData(); }
    ClubTestServer server;
};

TEST_F(ClubGameDialogTest, CreatingKeepsItsFieldsInBoundsAndTheClosedSlotsOutOfReach) {
    gChosenScenario = 0;  // two sides: players 3 and 4 cannot be chosen
    size_t boxes = PlatShownMessageBoxes().size();
    int32_t r = Play("dialog 6006\n"
                     "answer ok\ncontrol 1\n"        // no name yet
                     "control 6031\ncontrol 6032\n"  // closed
                     "control 6030\n"
                     "dblcontrol 6038\ntype 0\ndblcontrol 6039\ntype 450\n"
                     "dblcontrol 6042\ntype 75\n"
                     "control 6046\ntype Duel\ncontrol 1\n",
                     RunCreateGameDialog);
    ASSERT_EQ(r, 1);
    const std::vector<std::string>& shown = PlatShownMessageBoxes();
    ASSERT_EQ(shown.size(), boxes + 1);
    EXPECT_NE(shown.back().find("You must enter a valid game name!"), std::string::npos);
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_EQ(gClubSlotCount, 2);
    EXPECT_EQ(gClubPercent[0], 1);
    EXPECT_EQ(gClubPercent[1], 300);
    EXPECT_EQ(gTimeLimit, 59);
    EXPECT_STREQ(gClubGameName, "Duel");
    EXPECT_STREQ(gClubScenarioTitle, "Crossing");
    EXPECT_EQ(gClubScenarioIndex, 0);
    EXPECT_EQ(Me()->game.slotUserId[1], Me()->userId);
    EXPECT_EQ(IsClubSlotFree(2), 0);
    EXPECT_EQ(IsClubSlotFree(3), 0);
    EXPECT_EQ(gClubCreateDialogOpen, 0);

    // Cancelled, nothing is left of it.
    gChosenScenario = 1;
    ASSERT_EQ(Play("dialog 6006\ncontrol 6031\nkey esc\n", RunCreateGameDialog), 0);
    EXPECT_EQ(gLocalPlayer, -1);
    EXPECT_EQ(gClubSlotCount, 0);
}

TEST_F(ClubGameDialogTest, JoiningOffersTheFreeSlotsOfTheGame) {
    // Eva's game of three: she holds slot 0, Otto slot 2; the first free one is taken for me.
    ClubGameRecord eva;
    eva.creatorId = eva.publisherId = 900;
    eva.creatorSlot = 0;
    eva.humanPlayers = 3;
    eva.scenarioIndex = 1;
    CopyClubText(eva.scenarioTitle, sizeof eva.scenarioTitle, "Three Rivers");
    CopyClubText(eva.gameName, sizeof eva.gameName, "Big One");
    eva.slotUserId[0] = 900;
    eva.slotUserId[1] = -1;
    eva.slotUserId[2] = 901;
    eva.slotUserId[3] = -1;
    CopyClubText(eva.slotName[0], sizeof eva.slotName[0], "Eva");
    CopyClubText(eva.slotName[2], sizeof eva.slotName[2], "Otto");
    ASSERT_TRUE(CopyGameRecord(eva));
    ASSERT_TRUE(TakeFirstFreeSlot(eva));
    EXPECT_EQ(gLocalPlayer, 1);
    // The lobby's sides of the game's scenario name who holds each slot; another scenario's sides name nobody.
    EXPECT_STREQ(ClubSlotHolder(0, 1), "Eva");
    EXPECT_STREQ(ClubSlotHolder(2, 1), "Otto");
    EXPECT_STREQ(ClubSlotHolder(3, 1), "");
    EXPECT_STREQ(ClubSlotHolder(0, 0), "");
    // The places: mine alone is marked; the others' and the closed one are greyed and not marked.
    const DlgItem radios[] = {
        {kDlgRadio, kClubSlotRadio + 0, 0, 0, 60, 10, "1", kDlgGroup}, {kDlgRadio, kClubSlotRadio + 1, 0, 12, 60, 10, "2"},
        {kDlgRadio, kClubSlotRadio + 2, 0, 24, 60, 10, "3"},           {kDlgRadio, kClubSlotRadio + 3, 0, 36, 60, 10, "4"}};
    const DlgTemplate places = {9999, "", 80, 60, radios, 4};
    DlgWindow* dlg = CreateModelessDialog(places, [](DlgWindow*, uint32_t, WPARAM, LPARAM) { return false; }, nullptr);
    ASSERT_NE(dlg, nullptr);
    UpdateSlotButtons(dlg, false);
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(IsDlgButtonChecked(dlg, kClubSlotRadio + s), s == 1 ? 1 : 0) << s;
        EXPECT_EQ(IsDlgItemEnabled(dlg, kClubSlotRadio + s), s == 1) << s;
    }
    DestroyModelessDialog(dlg);
    gChosenScenario = 1;
    // Otto's slot and the fourth one cannot be had; mine can be given up for none other.
    ASSERT_EQ(Play("dialog 6007\ncontrol 6031\ncontrol 6032\ncontrol 6029\ncontrol 1\n", RunJoinDialog), 1);
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_STREQ(gClubGameName, "Big One");
    EXPECT_EQ(gClubScenarioIndex, 1);
    EXPECT_EQ(Me()->game.slotUserId[1], Me()->userId);
    EXPECT_EQ(Me()->game.slotUserId[2], 901);
    ASSERT_EQ(Play("dialog 6007\nkey esc\n", RunJoinDialog), 0);
    EXPECT_STREQ(gClubGameName, "");
}

}  // namespace
