// The club game records and this machine's slot table.
#include "net/ClubNetFixture.h"

#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "rules/Phase.h"
#include "rules/ScenarioList.h"

#include <cstdlib>

namespace {

class ClubRecordTest : public ClubNetTest {
protected:
    void SetUp() override {
        ClubNetTest::SetUp();
        // Three scenarios for two, three and four sides.
        const char* titles[] = {"Crossing", "Three Rivers", "Four Corners"};
        FreeScenarioList();
        for (int i = 0; i < 3; ++i) {
            ScenarioListEntry& e = gScenarioList[i];
            e = ScenarioListEntry{};
            e.title = strdup(titles[i]);
            for (int p = 0; p < 2 + i; ++p)
                e.players[p].countries[0] = static_cast<uint8_t>(p + 1);
        }
        gNumScenarios = 3;
        gChosenScenario = 0;
        ASSERT_TRUE(server.Start());
        ASSERT_EQ(StartLoggedIn("Hans", "geheim"), 0);
        ASSERT_NE(Me(), nullptr);
    }
    void TearDown() override {
        FreeScenarioList();
        ClubNetTest::TearDown();
    }
    // A creator's record as it arrives from the club.
    ClubGameRecord CreatorsRecord(int32_t creator, int32_t players) {
        ClubGameRecord r;
        r.publisherId = creator;
        r.creatorId = creator;
        r.creatorSlot = 0;
        r.scenarioIndex = players - 2;
        CopyClubText(r.scenarioTitle, sizeof r.scenarioTitle, gScenarioList[players - 2].title);
        CopyClubText(r.listName, sizeof r.listName, "Eva's Duel (Crossing)");
        r.humanPlayers = players;
        r.ownSlot = 0;
        r.notCreator = 0;
        r.slotUserId[0] = creator;
        CopyClubText(r.slotName[0], sizeof r.slotName[0], "Eva");
        CopyClubText(r.slotAddress[0], sizeof r.slotAddress[0], "127.0.0.3");
        for (int s = 1; s < 4; ++s)
            r.slotUserId[s] = -1;
        for (int32_t& p : r.slotPercent)
            p = 150;
        r.timeLimit = 20;
        return r;
    }
};

TEST_F(ClubRecordTest, TheSidesOfTheScenarioSetTheSlotsAndTheOthersCannotBeChosen) {
    const int32_t expected[] = {2, 3, 4};
    for (int16_t i = 0; i < 3; ++i) {
        gChosenScenario = i;
        EXPECT_EQ(CountHumanSides(), expected[i]);
    }
    gChosenScenario = 0;
    gClubSlotCount = CountHumanSides();
    ResetSlots();
    ChooseMySlot(1);
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_EQ(Me()->game.slotUserId[1], Me()->userId);
    EXPECT_STREQ(gPlayerSlots[1].name, "Hans");
    const int32_t free[] = {1, 0, 0, 0};
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(IsClubSlotFree(s), free[s]) << s;
    EXPECT_EQ(Me()->game.slotTakenBits, (1u << 29) | (1u << 30) | (1u << 31));
    EXPECT_FALSE(gPlayerSlots[2].inUse);
    ChooseMySlot(3);  // beyond the scenario's sides
    EXPECT_EQ(gLocalPlayer, 1);
}

TEST_F(ClubRecordTest, TheCreateDialogsFieldsKeepTheirBounds) {
    struct Case {
        int32_t typed, kept;
    };
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{300, 300}, Case{450, 300}})
        EXPECT_EQ(ClampClubPercent(c.typed), c.kept) << c.typed;
    for (Case c : {Case{0, 0}, Case{59, 59}, Case{60, 59}, Case{75, 59}, Case{32766, 59}, Case{32767, 0},
                   Case{40000, 0}, Case{65535, 0}})
        EXPECT_EQ(ClampClubTimeLimit(static_cast<uint16_t>(c.typed)), c.kept) << c.typed;
}

TEST_F(ClubRecordTest, JoiningTakesTheFirstFreeSlotOrSaysTheGameIsFull) {
    ClubGameRecord eva = CreatorsRecord(77, 2);
    ASSERT_TRUE(TakeFirstFreeSlot(eva));
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_EQ(gClubSlotCount, 2);
    EXPECT_STREQ(gPlayerSlots[0].name, "Eva");
    EXPECT_EQ(IsClubSlotReserved(0), 1);
    eva.slotUserId[1] = 78;
    CopyClubText(eva.slotName[1], sizeof eva.slotName[1], "Otto");
    EXPECT_FALSE(TakeFirstFreeSlot(eva));
    EXPECT_EQ(gLocalPlayer, -1);
    EXPECT_EQ(PlatShownMessageBoxes().back(), ClubBox("All slots are filled now!  You cannot join this game!\n"));
}

TEST_F(ClubRecordTest, ACopiedRecordKeepsMyOwnSlotAndCreatorWordAndFeedsTheLobby) {
    Me()->game.ownSlot = 1;
    Me()->game.notCreator = 1;
    ClubGameRecord eva = CreatorsRecord(77, 3);
    ASSERT_TRUE(CopyGameRecord(eva));
    EXPECT_EQ(Me()->game.ownSlot, 1);
    EXPECT_EQ(Me()->game.notCreator, 1);
    EXPECT_EQ(Me()->game.creatorId, 77);
    EXPECT_STREQ(gClubListName, "Eva's Duel (Crossing)");
    EXPECT_STREQ(gClubScenarioTitle, "Three Rivers");
    EXPECT_EQ(gClubScenarioIndex, 1);
    EXPECT_EQ(gClubPercent[2], 150);
    EXPECT_EQ(gTimeLimit, 20);
    EXPECT_EQ(gClubSlotCount, 3);
    EXPECT_TRUE(gClubSlots[0].taken);
    EXPECT_FALSE(gClubSlots[1].taken);
    EXPECT_FALSE(IsMeInGame(eva));
}

TEST_F(ClubRecordTest, ARecordWithIndexesOutOfRangeIsRefusedAndChangesNothing) {
    ClubGameRecord sane = CreatorsRecord(77, 2);
    ASSERT_TRUE(IsClubGameRecordSane(sane));
    struct Case {
        const char* what;
        void (*spoil)(ClubGameRecord&);
    };
    const Case cases[] = {
        {"nine players", [](ClubGameRecord& r) { r.humanPlayers = 9; }},
        {"a negative count", [](ClubGameRecord& r) { r.humanPlayers = -1; }},
        {"creator slot 4", [](ClubGameRecord& r) { r.creatorSlot = 4; }},
        {"own slot -2", [](ClubGameRecord& r) { r.ownSlot = -2; }},
        {"own slot 4", [](ClubGameRecord& r) { r.ownSlot = 4; }},
        {"scenario 500", [](ClubGameRecord& r) { r.scenarioIndex = 500; }},
        {"scenario -1", [](ClubGameRecord& r) { r.scenarioIndex = -1; }},
        {"another scenario's title", [](ClubGameRecord& r) { CopyClubText(r.scenarioTitle, 80, "Four Corners"); }},
    };
    ClubGameRecord before = Me()->game;
    for (const Case& c : cases) {
        ClubGameRecord r = sane;
        c.spoil(r);
        EXPECT_FALSE(IsClubGameRecordSane(r)) << c.what;
        EXPECT_FALSE(CopyGameRecord(r)) << c.what;
        EXPECT_EQ(Me()->game.creatorId, before.creatorId) << c.what;
        EXPECT_STREQ(Me()->game.listName, before.listName) << c.what;
    }
}

TEST_F(ClubRecordTest, MarksAndJoinersCountOnlyFromTheUserTheyName) {
    ClubGameRecord eva = CreatorsRecord(77, 2);
    EXPECT_TRUE(IsFromCreator(eva));
    ClubGameRecord forged = eva;
    forged.publisherId = 99;  // someone else publishing Eva's game
    EXPECT_FALSE(IsFromCreator(forged));

    // My game, with a joiner asking for slot 1.
    gChosenScenario = 0;
    gClubSlotCount = 2;
    ResetSlots();
    gLocalPlayer = 0;
    CopyClubText(gLocalAddressText, sizeof gLocalAddressText, "127.0.0.2");
    FillMyGameRecord(true);
    ClubGameRecord join;
    join.publisherId = 88;
    join.ownSlot = 1;
    join.notCreator = 1;
    join.slotUserId[1] = 88;
    CopyClubText(join.slotName[1], sizeof join.slotName[1], "Otto");
    CopyClubText(join.slotAddress[1], sizeof join.slotAddress[1], "127.0.0.4");
    EXPECT_TRUE(IsFromSlotOwner(join));
    ClubGameRecord impostor = join;
    impostor.publisherId = 99;  // asks for the slot in Otto's name
    EXPECT_FALSE(IsFromSlotOwner(impostor));
    EXPECT_FALSE(AcceptJoiner(1, impostor));
    EXPECT_EQ(Me()->game.slotUserId[1], -1);
    EXPECT_FALSE(AcceptJoiner(0, join));  // not the slot he asked for
    ASSERT_TRUE(AcceptJoiner(1, join));
    EXPECT_EQ(Me()->game.slotUserId[1], 88);
    EXPECT_STREQ(Me()->game.slotAddress[1], "127.0.0.4");
    EXPECT_STREQ(gPlayerSlots[1].name, "Otto");
    EXPECT_TRUE(IsMeInGame(Me()->game));
    // He withdraws: his slot is emptied in both records and free again.
    ClearSlotOf(join);
    EXPECT_EQ(join.slotUserId[1], -1);
    EXPECT_EQ(Me()->game.slotUserId[1], -1);
    EXPECT_EQ(IsClubSlotFree(1), 1);
}

TEST_F(ClubRecordTest, FillingAndResettingMyRecord) {
    gChosenScenario = 1;
    gClubSlotCount = CountHumanSides();
    ResetSlots();
    gLocalPlayer = 2;
    CopyClubText(gLocalAddressText, sizeof gLocalAddressText, "127.0.0.2");
    CopyClubText(gClubListName, sizeof gClubListName, "Hans's Battle (Three Rivers)");
    CopyClubText(gClubGameName, sizeof gClubGameName, "Battle");
    CopyClubText(gClubScenarioTitle, sizeof gClubScenarioTitle, "Three Rivers");
    gClubScenarioIndex = 1;
    gClubPercent[2] = 200;
    gTimeLimit = 15;
    FillMyGameRecord(true);
    const ClubGameRecord& r = Me()->game;
    EXPECT_EQ(r.creatorId, Me()->userId);
    EXPECT_EQ(r.creatorSlot, 2);
    EXPECT_EQ(r.humanPlayers, 3);
    EXPECT_EQ(r.notCreator, 0);
    EXPECT_EQ(r.ownSlot, 2);
    EXPECT_EQ(r.slotPercent[2], 200);
    EXPECT_EQ(r.timeLimit, 15);
    EXPECT_EQ(r.slotUserId[2], Me()->userId);
    EXPECT_EQ(r.slotUserId[0], -1);
    EXPECT_STREQ(r.slotName[2], "Hans");
    EXPECT_STREQ(r.slotAddress[2], "127.0.0.2");
    EXPECT_STREQ(r.listName, "Hans's Battle (Three Rivers)");
    EXPECT_EQ(Me()->status, 1);
    EXPECT_TRUE(gPlayerSlots[2].inUse);
    EXPECT_FALSE(gPlayerSlots[0].inUse);
    EXPECT_TRUE(IsClubGameRecordSane(r));

    // A reset is refused while I offer a game, and clears everything once I do not.
    gClubCreatedGame = 1;
    ResetMyGameRecord();
    EXPECT_EQ(Me()->game.creatorId, Me()->userId);
    gClubCreatedGame = 0;
    ResetMyGameRecord();
    EXPECT_EQ(Me()->game.creatorId, 0);
    EXPECT_EQ(Me()->game.notCreator, 1);
    EXPECT_EQ(Me()->game.ownSlot, -1);
    EXPECT_EQ(Me()->game.slotUserId[2], 0);
    EXPECT_STREQ(Me()->game.listName, "");
    EXPECT_EQ(gLocalPlayer, -1);
    EXPECT_EQ(gMaxPlayers, 4);
    EXPECT_EQ(gTimeLimit, 0);
    EXPECT_EQ(Me()->status, 0);
    EXPECT_EQ(superoverride_global_disable_WinSock_events, 0);  // given back on the way out
}

}  // namespace
