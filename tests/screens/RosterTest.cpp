// The army roster on the small demo scenario: which units it lists and in which order, the window that opens on
// the active unit and follows the nation button, the commands by phase, reinforcing, and the done button of the
// preparation phase.
#include "screens/PlayScreenFixture.h"

#include "records/HighScore.h"
#include "rules/Supply.h"
#include "screens/Roster.h"
#include "support/ReplayCapture.h"

namespace {

class RosterTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossing();
        gActivePlayer = 0;
        gActiveUnit = -1;
        gTurn = 2;
        SetGameMode(kModeMap, false);
    }
    void TearDown() override {
        gPreparationPhase = 0;
        gRecording = 0;
        gReplayBufferIx = 0;
        PlayScreenFixture::TearDown();
    }
    static Hotspot& Row(int row) { return GetRosterRows()[row]; }
    static bool Enabled(int row) { return (Row(row).flags & kHotEnabled) != 0; }
    static void Press(int row) {
        gActiveButton = static_cast<int16_t>(row);
        Row(row).click();
    }
    static std::vector<int> Keys() {
        std::vector<int> keys;
        for (int i = 0; i < gRosterCount; ++i)
            keys.push_back(gRosterList[i].key);
        return keys;
    }
    static std::vector<int> Slots() {
        std::vector<int> slots;
        for (int i = 0; i < gRosterCount; ++i)
            slots.push_back(gRosterList[i].slot);
        return slots;
    }
    // A unit of player 0 of the type, in reserve at the edge of the map.
    static UnitSlot* Add(uint16_t equip, uint8_t nation = 10) {
        int slot = AddUnit(0, equip, -1, false);
        if (slot < 0) return nullptr;
        gUnits[0][slot].nation = nation;
        return &gUnits[0][slot];
    }
    static uint16_t OfClass(int cls, int nation) {
        for (uint16_t id = 1; id < gNumEquip; ++id)
            if (gEquipTable[id].equipClass == cls && EquipHasNation(gEquipTable[id], nation)) return id;
        return 0;
    }
};

TEST_F(RosterTest, UnitsRunByClassThenNationThenSlotAndSomeAreNeverListed) {
    // The small scenario's army: tanks, then antitank, artillery, recon, infantry, fighters; the destroyer and
    // the reinforcement of turn 2 are not listed.
    SetGameMode(kModeRoster, true);
    EXPECT_EQ(Keys(), (std::vector<int>{0, 0, 1, 2, 3, 6, 6, 6, 6, 7}));
    for (int i = 0; i < gRosterCount; ++i) {
        const UnitSlot& u = gUnits[0][gRosterList[i].slot];
        EXPECT_NE(GetClassSortOrder(gEquipTable[u.ownEquip].equipClass), 255);
        EXPECT_EQ(u.arrivalTurn, 0);
        if (i > 0 && gRosterList[i].key == gRosterList[i - 1].key) {
            EXPECT_GT(gRosterList[i].slot, gRosterList[i - 1].slot);
        }
    }
    // A British tank comes after every American unit; forts and trucks never appear.
    UnitSlot* british = Add(OfClass(kClassTank, 23), 23);
    Add(OfClass(kClassFort, 10));
    Add(OfClass(kClassTruck, 10));
    BuildRosterList();
    ASSERT_EQ(gRosterCount, 11);
    EXPECT_EQ(gRosterList[10].slot, british->slot);
    EXPECT_EQ(gRosterList[10].key, 10);

    // In the list of waiting units the classes of order 255 come first.
    UnitListEntry entries[3] = {{static_cast<int16_t>(british->slot), 0}, {-1, 42}, {0, 0}};
    UnitSlot* fort = Add(OfClass(kClassFort, 10));
    entries[2].slot = fort->slot;
    SortUnitList(entries, 3);
    EXPECT_EQ(entries[0].slot, fort->slot);
    EXPECT_EQ(entries[0].key, -1);
    EXPECT_EQ(entries[1].slot, british->slot);
    EXPECT_EQ(entries[1].key, 10);
    EXPECT_EQ(entries[2].slot, -1); // an entry without a unit keeps its key
    EXPECT_EQ(entries[2].key, 42);
}

// The help line follows the pointer: a command's help, and over the unit list and its scroll buttons the screen's
// hint in place of the last command's help.
TEST_F(RosterTest, TheHelpLineShowsTheHintOverTheUnitList) {
    SetGameMode(kModeRoster, true);
    CapturePrints();
    const std::string done = std::string("129:") + GetText(kTextGui, Row(kRosterRowDone).text);
    const std::string hint = std::string("129:") + GetText(kTextGui, Row(kRosterRowHint).text);
    for (int row : {kRosterRowFirstUnit, kRosterRowLastUnit, kRosterRowUp, kRosterRowTrack}) {
        const Hotspot& command = Row(kRosterRowDone);
        ScanButtons(WM_MOUSEMOVE, command.left + 5, command.top + 5);
        ASSERT_FALSE(Prints().empty());
        EXPECT_EQ(Prints().back(), done);
        const Hotspot& h = Row(row);
        ScanButtons(WM_MOUSEMOVE, h.left + 5, (h.top + h.bottom) / 2);
        EXPECT_EQ(Prints().back(), hint) << row;
    }
}

TEST_F(RosterTest, FromTheMapTheWindowOpensOnTheActiveUnit) {
    // The thirteenth place: twelve units sort before the active one (three more tanks than the scenario has,
    // and its other infantry of lower slots).
    for (int i = 0; i < 3; ++i)
        Add(OfClass(kClassTank, 10));
    UnitSlot* target = Add(OfClass(kClassInfantry, 10));
    for (int i = 0; i < 3; ++i)
        Add(OfClass(kClassInfantry, 23), 23);
    target->state = kUnitStateOnMap;
    gActiveUnit = target->slot;
    SetGameMode(kModeRoster, true);
    ASSERT_EQ(Slots()[12], target->slot);
    EXPECT_EQ(gRosterFirst, 4);
    EXPECT_EQ(gRosterSelected, target->slot);
    EXPECT_TRUE(Row(kRosterRowFirstUnit + 8).flags & kHotPressed);
    // From another screen it opens at the top, nothing chosen.
    SetGameMode(kModeInspect, false);
    SetGameMode(kModeRoster, true);
    EXPECT_EQ(gRosterFirst, 0);
    EXPECT_EQ(gRosterSelected, -1);

    // The nation button brings the first unit of the next country into view; past the last it goes back.
    gScenario.players[0].countries[2] = 20;
    Add(OfClass(kClassTank, 20), 20);
    SetGameMode(kModeInspect, false);
    SetGameMode(kModeRoster, true);
    auto firstOf = [](int index) {
        int i = 0;
        while (i < gRosterCount && gRosterList[i].key < 10 * index)
            ++i;
        return i;
    };
    auto inView = [](int entry) { return entry >= gRosterFirst && entry < gRosterFirst + kVisibleRosterEntries; };
    Press(kRosterRowNextNation);
    EXPECT_EQ(gPurchaseNation, 23);
    EXPECT_TRUE(inView(firstOf(1))) << gRosterFirst;
    EXPECT_FALSE(inView(firstOf(1) - kVisibleRosterEntries)); // no further than it needs
    Press(kRosterRowNextNation);
    EXPECT_EQ(gPurchaseNation, 20);
    ASSERT_EQ(firstOf(2), gRosterCount - 1); // its one unit, last
    EXPECT_TRUE(inView(firstOf(2))) << gRosterFirst;
    Press(kRosterRowNextNation);
    EXPECT_EQ(gPurchaseNation, 10);
    EXPECT_EQ(gRosterFirst, 0);
}

TEST_F(RosterTest, TheCommandsOfEachPhase) {
    // In play: inspect and go-to for a unit on the map; reinforce, upgrade and disband are the preparation's.
    SetGameMode(kModeRoster, true);
    EXPECT_FALSE(Enabled(kRosterRowInspect) || Enabled(kRosterRowGoTo));
    Press(kRosterRowFirstUnit);
    const UnitSlot* chosen = GetUnit(0, gRosterSelected);
    ASSERT_EQ(chosen->state, kUnitStateOnMap);
    EXPECT_TRUE(Enabled(kRosterRowInspect) && Enabled(kRosterRowGoTo));
    for (int row : {kRosterRowReinforce, kRosterRowUpgrade, kRosterRowDisband})
        EXPECT_FALSE(Enabled(row)) << row;
    Press(kRosterRowGoTo);
    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(gActiveUnit, chosen->slot);

    // The preparation phase lists the core army that came from the last scenario, not its auxiliary units, and
    // goes to none of them.
    for (UnitSlot& u : gUnits[0])
        u.flags &= ~kUnitAuxiliary;
    gUnits[0][gRosterList[1].slot].flags |= kUnitAuxiliary;
    gPreparationPhase = 1;
    SetGameMode(kModeRoster, true);
    EXPECT_EQ(gRosterCount, 9);
    EXPECT_TRUE(Enabled(kRosterRowUpgrade) && Enabled(kRosterRowDisband));
    Press(kRosterRowFirstUnit);
    UnitSlot* worn = GetUnit(0, gRosterSelected);
    EXPECT_FALSE(Enabled(kRosterRowGoTo));
    // Reinforcing adds one strength point a click, at the price of one point.
    worn->strength = 6;
    gPrestige[0] = 1000;
    Press(kRosterRowFirstUnit);
    ASSERT_TRUE(Enabled(kRosterRowReinforce));
    int16_t experience = 0;
    int32_t cost = 0;
    int32_t points = ComputeReplacements(worn, 0, experience, cost, true, true);
    ASSERT_GT(points, 1);
    Press(kRosterRowReinforce);
    EXPECT_EQ(worn->strength, 7);
    EXPECT_EQ(gPrestige[0], 1000 - cost / points);

    // The dossier shows the player's own record.
    gHighScoreShown = 2;
    Press(kRosterRowDossier);
    EXPECT_EQ(gGameMode, kModeDossier);
    EXPECT_EQ(gHighScoreShown, kDossierOfActivePlayer);

    // Done starts the first turn, and its replay with it.
    SetGameMode(kModeRoster, true);
    gRecording = 1;
    ClearCapturedMessages();
    gTurn = 7;
    Press(kRosterRowDone);
    EXPECT_EQ(gPreparationPhase, 0);
    EXPECT_EQ(gTurn, 1);
    EXPECT_TRUE(ReplayStarted());
    EXPECT_EQ(gGameMode, kModeBriefing);
}

} // namespace
