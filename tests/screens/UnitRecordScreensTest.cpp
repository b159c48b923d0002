// The unit inspection, the dossier and the new-equipment notice on the small demo scenario: the medals of a core
// unit's promotions and of a commander's won scenarios, the leader portraits by nation, the next unit and
// renaming, the names a stored record may leave unterminated, and the notice that starts the scenario.
#include "screens/PlayScreenFixture.h"

#include "records/HighScore.h"
#include "rules/ServiceRecord.h"
#include "rules/Leader.h"
#include "rules/Purchase.h"
#include "screens/DossierScreen.h"
#include "screens/UnitStats.h"
#include "screens/NewEquip.h"
#include "screens/Screens.h"
#include "support/ReplayCapture.h"

#include <cstring>

namespace {

class UnitRecordScreens : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        SetGameMode(kModeMap, false);
        gCampaignState = CampaignState{};
    }
    void TearDown() override {
        gInCampaign = 0;
        gCampaignIx = 0;
        gPreparationPhase = 0;
        gRecording = 0;
        gReplayBufferIx = 0;
        PlayScreenFixture::TearDown();
    }
    static void Script(const std::string& lines) { PlatLoadScriptText(lines + "\nwait 3600000\n"); }
    static Hotspot& Inspect(int row) { return GetInspectRows()[row]; }
    static bool Shown(const Hotspot& h) { return (h.flags & kHotPicture) != 0; }
    static void Open(UnitSlot* unit) {
        SetGameMode(kModeMap, false);
        gInspectUnitPtr = unit;
        SetGameMode(kModeInspect, true);
    }
    static UnitSlot* Named(const char* name) {
        for (UnitSlot& u : gUnits[0])
            if (u.state != kUnitStateFree && GetUnitName(&u) == std::string(name)) return &u;
        return nullptr;
    }
    // The medal cells that show, as "line.cell:block" in order.
    static std::string Medals() {
        std::string out;
        for (int row = kInspectRowFirstMedal; row <= kInspectRowLastMedal; ++row) {
            const Hotspot& h = Inspect(row);
            if (!Shown(h)) continue;
            int k = row - kInspectRowFirstMedal;
            out += std::to_string(k / kMedalCells + 1) + "." + std::to_string(k % kMedalCells + 1) + ":" +
                   std::to_string(h.text) + " ";
        }
        return out;
    }
};

TEST_F(UnitRecordScreens, AUnitsMedalsStartANewLineForEachCampaignScenario) {
    UnitSlot* u = Named("1st Rifles");
    ASSERT_NE(u, nullptr);
    u->flags &= ~kUnitAuxiliary;
    const struct {
        const char* what;
        uint8_t level;
        std::vector<uint8_t> marks; // block + 1 per level 1..5, 0 none
        std::string medals;
    } cases[] = {
        {"two promotions in one scenario and one in the next", 3, {2, 2, 3}, "1.1:1 1.2:1 2.1:2 "},
        {"a level without a mark is passed over", 3, {1, 0, 1}, "1.1:0 1.2:0 "},
        {"five scenarios, five lines", 5, {1, 2, 3, 4, 5}, "1.1:0 2.1:1 3.1:2 4.1:3 5.1:4 "},
        {"a mark above the unit's level does not show", 1, {4, 4}, "1.1:3 "},
        {"back to an earlier scenario starts a line too", 3, {1, 2, 1}, "1.1:0 2.1:1 3.1:0 "},
    };
    gInCampaign = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(gCampaignState.promotionMarks, 0, sizeof gCampaignState.promotionMarks);
        for (size_t l = 0; l < c.marks.size(); ++l)
            gCampaignState.promotionMarks[5 * u->slot + l] = c.marks[l];
        u->level = c.level;
        Open(u);
        EXPECT_EQ(Medals(), c.medals);
        SetGameMode(kModeMap, false);
    }
    // The medal's picture is of player 0's side; an auxiliary unit, another player's or a single scenario shows
    // none.
    Open(u);
    EXPECT_EQ(Inspect(kInspectRowFirstMedal).shape, 167 + gPlayerState[0].side);
    SetGameMode(kModeMap, false);
    u->flags |= kUnitAuxiliary;
    Open(u);
    EXPECT_EQ(Medals(), "");
    SetGameMode(kModeMap, false);
    u->flags &= ~kUnitAuxiliary;
    gInCampaign = 0;
    Open(u);
    EXPECT_EQ(Medals(), "");
}

TEST_F(UnitRecordScreens, TheInspectionsLeaderTransportNextUnitAndName) {
    // A leader's portrait is his nation's, else his owner's first country's, else the German one.
    UnitSlot* able = Named("Able Company");
    ASSERT_NE(able, nullptr);
    ASSERT_NE(able->leader, 0);
    const struct {
        uint8_t nation, firstCountry;
        int16_t portrait;
    } portraits[] = {{10, 10, 173}, {20, 10, 174}, {23, 10, 172}, {8, 10, 171}, {3, 23, 172}, {3, 5, 171}};
    for (const auto& p : portraits) {
        able->nation = p.nation;
        gScenario.players[0].countries[0] = p.firstCountry;
        EXPECT_EQ(GetLeaderPortraitShape(able), p.portrait) << int(p.nation);
    }
    able->nation = 10;
    gScenario.players[0].countries[0] = 10;
    Open(able);
    EXPECT_TRUE(Shown(Inspect(kInspectRowLeader)) && Shown(Inspect(kInspectRowClassAbility)));
    EXPECT_EQ(Inspect(kInspectRowLeader).shape, 173);
    // Without a truck the transport's labels give no help.
    for (int row = kInspectRowTransportPicture; row <= kInspectRowLastTransport; ++row)
        EXPECT_TRUE(Inspect(row).flags & kHotNoHover) << row;
    EXPECT_EQ(Inspect(kInspectRowTransportIcon).shape, -1);

    // Next unit: the own units on the map, round from the last slot; reserve units only when campaign-given.
    UnitSlot* last = nullptr;
    for (UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap) last = &u;
    Open(last);
    gActiveButton = kInspectRowNext;
    Inspect(kInspectRowNext).click();
    EXPECT_EQ(gInspectUnitPtr, &gUnits[0][0]);
    for (UnitSlot& u : gUnits[0]) {
        if (u.state == kUnitStateReserve) u.flags |= kUnitCampaignGift;
    }
    Open(last);
    Inspect(kInspectRowNext).click();
    EXPECT_EQ(gInspectUnitPtr->state, kUnitStateReserve);

    // Renaming: a text gives the unit a name of its own; an empty text keeps the old one.
    UnitSlot* rifles = Named("1st Rifles");
    Open(rifles);
    std::string erase;
    for (int i = 0; i < 25; ++i)
        erase += "key backspace\n";
    Script(erase + "type Dog Company\nkey enter");
    RenameInspectedUnit();
    EXPECT_STREQ(GetUnitName(rifles), "Dog Company");
    EXPECT_TRUE(rifles->flags & kUnitCustomName);
    Script(erase + "key enter");
    RenameInspectedUnit();
    EXPECT_STREQ(GetUnitName(rifles), "Dog Company");

    // Another player's unit: no next unit, and its name cannot be changed.
    UnitSlot* enemy = nullptr;
    for (UnitSlot& u : gUnits[1])
        if (u.state == kUnitStateOnMap) enemy = &u;
    ASSERT_NE(enemy, nullptr);
    const std::string enemyName = GetUnitName(enemy);
    Open(enemy);
    EXPECT_FALSE(Inspect(kInspectRowNext).flags & kHotEnabled);
    Script("type Nobody\nkey enter");
    RenameInspectedUnit();
    EXPECT_EQ(GetUnitName(enemy), enemyName);
    InspectNextUnit();
    EXPECT_EQ(gInspectUnitPtr, enemy);
}

// A leader's portrait is chosen by one rule however the unit is reached: by the next-unit button it is the same
// picture as when the unit is opened, also for a nation of its own (the owner's first country's portrait).
TEST_F(UnitRecordScreens, TheNextUnitShowsTheLeaderAsOpeningItDoes) {
    UnitSlot* able = Named("Able Company");
    ASSERT_NE(able, nullptr);
    able->nation = 3;
    gScenario.players[0].countries[0] = 23;
    Open(able);
    ASSERT_TRUE(Shown(Inspect(kInspectRowLeader)));
    const int16_t opened = Inspect(kInspectRowLeader).shape;
    EXPECT_EQ(opened, 172);
    InspectNextUnit();
    ASSERT_NE(gInspectUnitPtr, able);
    for (int step = 0; step < 100 && gInspectUnitPtr != able; ++step)
        InspectNextUnit();
    ASSERT_EQ(gInspectUnitPtr, able);
    EXPECT_TRUE(Shown(Inspect(kInspectRowLeader)) && Shown(Inspect(kInspectRowClassAbility)));
    EXPECT_EQ(Inspect(kInspectRowLeader).shape, opened);
}

// Where nothing prints (the spare boxes, and outside a campaign the note and the medal lines) the screen of a
// unit with a truck is the bare panel, as it is for a unit without one.
TEST_F(UnitRecordScreens, TheInspectionOfAUnitWithATruckShowsNoEmptyStrips) {
    UnitSlot* howitzer = Named("105mm Howitzer");
    ASSERT_NE(howitzer, nullptr);
    ASSERT_NE(howitzer->organicTransport, 0);
    Open(howitzer);
    const std::vector<uint8_t> bare = FramePicture(kShapeInspect, 1, 0, 0);
    for (int box : {86, 93, 114, 115, 116, 117, 118, 119, 120}) {
        const TextBox& b = gTextBoxes[box];
        int differing = 0;
        for (int y = b.top; y <= b.bottom; ++y)
            for (int x = b.left; x <= b.right; ++x)
                differing += FrontPixel(x, y) != bare[y * kScreenWidth + x];
        EXPECT_EQ(differing, 0) << "box " << box;
    }
    // The campaign note lies below the record's title bar.
    EXPECT_GT(gTextBoxes[114].top, 186);
}

// The commander's name lies on its strip under the portrait, whose picture ends above it, and the strip keeps out
// of the medal cases to the portrait's left: there the screen is as dark beside the name as above it.
TEST_F(UnitRecordScreens, TheDossiersNameStripLiesUnderThePortrait) {
    SetGameMode(kModeDossier, true);
    FlipSurface();
    const Hotspot &portrait = GetDossierRows()[kDossierRowPortrait], &name = GetDossierRows()[kDossierRowName];
    int16_t frame = portrait.shape;
    const ShapeTable* table = GetButtonShape(&frame);
    ASSERT_NE(table, nullptr);
    int32_t w = 0, h = 0;
    GetShapeFrameSize(frame, table, &w, &h);
    EXPECT_LT(portrait.top + h - 1, name.top - 2);
    const int beside = MeanLuminance(name.left, name.top, portrait.left - 1, name.bottom);
    const int above = MeanLuminance(name.left, name.top - 20, portrait.left - 1, name.top - 12);
    EXPECT_LT(beside * 100, above * 115);
}

TEST_F(UnitRecordScreens, TheDossierShowsAMedalForEachScenarioWonAtMostEighteen) {
    auto medals = [] {
        std::vector<int16_t> out;
        for (int row = kDossierRowFirstMedal; row <= kDossierRowLastMedal; ++row)
            if (GetDossierRows()[row].flags & kHotPicture) out.push_back(GetDossierRows()[row].shape);
        return out;
    };
    DossierRecord& d = gDossier[0];
    std::memset(d.blockResults, 3, sizeof d.blockResults);
    d.blockResults[0] = 0; // brilliant
    d.blockResults[2] = 2; // minor
    d.blockResults[4] = 1; // victory
    gInCampaign = 1;
    const struct {
        uint8_t nation;
        int16_t portrait, base;
    } nations[] = {{10, 148, 155}, {20, 150, 158}, {23, 151, 152}, {8, 149, 161}, {5, 149, 161}};
    for (const auto& n : nations) {
        SCOPED_TRACE(int(n.nation));
        gScenario.players[0].countries[0] = n.nation;
        SetGameMode(kModeDossier, true);
        EXPECT_EQ(GetDossierRows()[kDossierRowPortrait].shape, n.portrait);
        EXPECT_EQ(medals(),
                  (std::vector<int16_t>{static_cast<int16_t>(n.base + 2), n.base, static_cast<int16_t>(n.base + 1)}));
        SetGameMode(kModeMap, false);
    }
    std::memset(d.blockResults, 1, sizeof d.blockResults);
    SetGameMode(kModeDossier, true);
    EXPECT_EQ(medals().size(), 18u);
    SetGameMode(kModeMap, false);
    gInCampaign = 0;
    SetGameMode(kModeDossier, true);
    EXPECT_TRUE(medals().empty());
}

TEST_F(UnitRecordScreens, OnlyTheCommanderPlayingRenamesHimselfAndStoredNamesAreReadBounded) {
    std::strcpy(gDossier[0].name, "Maj. Old");
    SetGameMode(kModeDossier, true);
    EXPECT_TRUE(IsOwnDossierShown());
    EXPECT_TRUE(GetDossierRows()[kDossierRowName].flags & kHotEnabled);
    Script("key enter"); // an empty text keeps the name
    EditDossierName();
    EXPECT_STREQ(gDossier[0].name, "Maj. Old");
    Script("type Col. New\nkey enter");
    EditDossierName();
    EXPECT_STREQ(gDossier[0].name, "Col. New");

    // A high-score entry's record: its name fills all 50 bytes, with no end inside them.
    HighScoreEntry& e = gHighScores[1];
    e.used = 1;
    std::memset(e.dossier.name, 'W', sizeof e.dossier.name);
    e.dossier.nation = 'X';
    gHighScoreShown = 1;
    SetGameMode(kModeMap, false);
    SetGameMode(kModeDossier, true);
    EXPECT_FALSE(IsOwnDossierShown());
    EXPECT_EQ(GetShownDossierNation(), 'X');
    EXPECT_FALSE(GetDossierRows()[kDossierRowName].flags & kHotEnabled);
    char name[kDossierNameSize + 1];
    CopyDossierName(e.dossier, name);
    EXPECT_EQ(std::string(name), std::string(50, 'W'));
    Script("type Intruder\nkey enter");
    EditDossierName();
    EXPECT_STREQ(gDossier[0].name, "Col. New");
    EXPECT_EQ(GetShownDossier()->name[0], 'W');
}

TEST_F(UnitRecordScreens, TheNoticeShowsWhatIsNewAndThenStartsTheScenario) {
    gRecording = 1;
    gPlayerState[1].computer = 0;
    // Nothing new: the scenario starts at once, with player 1 the computer and a new replay.
    ClearCapturedMessages();
    ShowNewEquipmentNotice(10, 44, 6, 44, 6);
    EXPECT_NE(gGameMode, kModeNewEquipment);
    EXPECT_EQ(gGameMode, kModeBriefing);
    EXPECT_EQ(gPlayerState[1].computer, 1);
    EXPECT_TRUE(ReplayStarted());

    // Three new British types: four rows, the last one off, the list does not scroll.
    SetGameMode(kModeMap, true);
    DrawMainScreen();
    FlipSurface();
    const std::vector<uint8_t> column = SideColumnPixels();
    BuildNewEquipmentList(23, 44, 1, 44, 6);
    ASSERT_EQ(gEquipmentListCount, 3);
    ShowNewEquipmentNotice(23, 44, 1, 44, 6);
    ASSERT_EQ(gGameMode, kModeNewEquipment);
    // Beside the notice the map screen's side column keeps its buttons.
    gRedrawBackground = 1;
    DrawNewEquipmentScreen();
    FlipSurface();
    EXPECT_TRUE(SideColumnPixels() == column);
    EXPECT_EQ(gNoticeNation, 23);
    Hotspot* rows = GetNoticeRows();
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ((rows[kNoticeRowFirstEntry + k].flags & kHotEnabled) != 0, k < 3) << k;
    EXPECT_EQ(gNoticeShownType, &gEquipTable[gEquipmentList[0]]);
    ScrollNoticeDown();
    EXPECT_EQ(gFirstEquipmentEntry, 0);
    gActiveButton = kNoticeRowFirstEntry + 2;
    ClickNoticeRow();
    EXPECT_EQ(gNoticeSelected, gEquipmentList[2]);
    // Done starts the scenario; with a preparation phase ahead the replay waits for its end.
    gInCampaign = 1;
    gCampaignIx = 1;
    ClearCapturedMessages();
    FinishNewEquipmentNotice();
    EXPECT_EQ(gGameMode, kModeRoster);
    EXPECT_EQ(gPreparationPhase, 1);
    EXPECT_FALSE(ReplayStarted());
}

} // namespace
