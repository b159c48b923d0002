// The purchase screen on the small demo scenario: what each visit offers, buying a tank and a towed gun with
// its truck, the nation button, the unit list's selection, disbanding and the window that follows it, the way
// out to the deployment panel, and the upgrade the army roster opens.
#include "screens/PlayScreenFixture.h"

#include "rules/Message.h"
#include "rules/Purchase.h"
#include "rules/Supply.h"
#include "screens/PurchaseScreen.h"
#include "screens/Roster.h"
#include "support/ReplayCapture.h"

#include <algorithm>

namespace {

class PurchaseScreenTest : public PlayScreenFixture {
  protected:
    void SetUp() override {
        PlayScreenFixture::SetUp();
        LoadCrossingTurn2();
        gPrestige[0] = 1500;
        SetGameMode(kModeMap, false);
        gRecording = 1;
        ClearCapturedMessages();
    }
    void TearDown() override {
        gRecording = 0;
        gReplayBufferIx = 0;
        PlayScreenFixture::TearDown();
    }
    static Hotspot& Row(int row) { return GetPurchaseScreenRows()[row]; }
    static bool Enabled(int row) { return (Row(row).flags & kHotEnabled) != 0; }
    static bool Selected(int row) { return (Row(row).flags & kHotSelected) != 0; }
    static void Press(int row) {
        gActiveButton = static_cast<int16_t>(row);
        Row(row).click();
    }
    // The row of the equipment list that shows the type, -1 when it is not in view.
    static int RowOf(uint16_t id) {
        for (int row = kBuyRowFirstEquipment; row <= kBuyRowLastEquipment; ++row) {
            int entry = gFirstEquipmentEntry + row - kBuyRowFirstEquipment;
            if (entry < gEquipmentListCount && gEquipmentList[entry] == id) return row;
        }
        return -1;
    }
    static uint16_t IdNamed(const char* name) {
        for (uint16_t id = 1; id < gNumEquip; ++id)
            if (std::string(GetEquipNameText(gEquipTable[id].nameIndex)) == name) return id;
        return 0;
    }
    static std::vector<uint16_t> Listed() {
        return std::vector<uint16_t>(gEquipmentList, gEquipmentList + gEquipmentListCount);
    }
    // Chooses the class button of the class and the type in its list, and buys it.
    static int16_t Buy(int classRow, const char* name) {
        Press(classRow);
        int row = RowOf(IdNamed(name));
        if (row < 0) return -1;
        Press(row);
        int before = gNumPlace;
        Press(kBuyRowBuy);
        return gNumPlace == before + 1 ? gPlaceTable[gNumPlace - 1].slot : -1;
    }
    static int Sent(int type) {
        return static_cast<int>(std::count_if(ReplayRecords().begin(), ReplayRecords().end(),
                                              [type](const CapturedMessage& m) { return m.type == type; }));
    }
};

TEST_F(PurchaseScreenTest, EachVisitOpensOnTheTankListOfThePlayersFirstCountry) {
    SetGameMode(kModeBuy, true);
    EXPECT_EQ(gHotspotList, GetPurchaseScreenRows());
    EXPECT_EQ(gPurchaseReturnMode, kModeMap);
    EXPECT_EQ(gPurchaseNation, 10);
    EXPECT_EQ(Row(kBuyRowFlag).text, 9);     // the nation's name is its help
    EXPECT_TRUE(Enabled(kBuyRowNextNation)); // the human has a second country
    EXPECT_TRUE(Selected(kBuyRowTankClass));
    EXPECT_EQ(gPurchaseClass, kClassTank);
    BuildEquipmentList(kClassTank, 10, gScenario.year, gScenario.month, 0);
    const std::vector<uint16_t> tanks = Listed();
    ASSERT_GE(tanks.size(), 3u);
    for (int row = kBuyRowFirstEquipment; row <= kBuyRowLastEquipment; ++row)
        EXPECT_EQ(Enabled(row), row - kBuyRowFirstEquipment < static_cast<int>(tanks.size())) << row;
    // Nothing chosen: the buy button waits, the cost is 0; the two waiting units are in the list.
    EXPECT_FALSE(Enabled(kBuyRowBuy));
    EXPECT_EQ(GetCurrentChoiceCost(), 0);
    EXPECT_EQ(gNumPlace, 2);

    // Another class, and back in through the unit panel: the list starts on the tanks again, the way back stays.
    Press(kBuyRowFirstClass + 3); // infantry
    EXPECT_EQ(gPurchaseClass, kClassInfantry);
    EXPECT_FALSE(Selected(kBuyRowTankClass));
    gActiveButton = kBuyRowFirstUnit;
    Row(kBuyRowFirstUnit).rightClick();
    ASSERT_EQ(gGameMode, kModeUnitPanel);
    CloseUnitPanel();
    EXPECT_EQ(gGameMode, kModeBuy);
    EXPECT_EQ(gPurchaseClass, kClassTank);
    EXPECT_EQ(gPurchaseReturnMode, kModeMap);
}

TEST_F(PurchaseScreenTest, BuyingATankAndATowedGunPaysForBothAndTheyWaitToBeDeployed) {
    SetGameMode(kModeBuy, true);
    const uint16_t before = gPrestige[0];
    int16_t tank = Buy(kBuyRowTankClass, "M3 Lee");
    ASSERT_GE(tank, 0);
    EXPECT_EQ(gPrestige[0], before - gEquipTable[IdNamed("M3 Lee")].cost * 12);
    // A gun that cannot move by itself comes with the first truck at once.
    const uint16_t gun = IdNamed("155mm Long Tom"), truck = IdNamed("Deuce Truck");
    Press(kBuyRowFirstClass + 2); // artillery
    Press(RowOf(gun));
    EXPECT_EQ(gSelectedTransport, truck);
    EXPECT_TRUE(Selected(kBuyRowFirstTransport));
    EXPECT_EQ(GetCurrentChoiceCost(), (gEquipTable[gun].cost + gEquipTable[truck].cost) * 12);
    // A second click lets the truck go, a third takes it again.
    Press(kBuyRowFirstTransport);
    EXPECT_EQ(gSelectedTransport, 0);
    Press(kBuyRowFirstTransport);
    EXPECT_EQ(gSelectedTransport, truck);
    const uint16_t beforeGun = gPrestige[0];
    Press(kBuyRowBuy);
    EXPECT_EQ(gPrestige[0], beforeGun - GetPurchaseCost(gun, truck, 0));
    const UnitSlot& towed = gUnits[0][gPlaceTable[gNumPlace - 1].slot];
    EXPECT_EQ(towed.ownEquip, gun);
    EXPECT_EQ(towed.organicTransport, truck);
    EXPECT_EQ(towed.nation, 10);
    EXPECT_EQ(towed.state, kUnitStateReserve);
    EXPECT_EQ(gNumPlace, 4);
    EXPECT_EQ(Sent(kMsgPurchase), 2);

    // Done: the deployment panel opens on the units that wait.
    Press(kBuyRowDone);
    EXPECT_EQ(gGameMode, kModeDeploy);
    EXPECT_EQ(gInitialDeployment, 0);
    EXPECT_EQ(gNumPlace, 4);
}

// The statistics cells show the chosen type's movement and target pictures with the move printed under the
// cell's caption; with no type chosen (here after the nation changes) the cells are bare again.
TEST_F(PurchaseScreenTest, TheMovementCellsShowTheChosenTypeOnly) {
    SetGameMode(kModeBuy, true);
    CapturePrints();
    Press(kBuyRowTankClass);
    Press(RowOf(IdNamed("M4 Sherman")));
    EXPECT_NE(Row(kBuyRowMoveType).shape, -1);
    EXPECT_TRUE(Printed("33:" + std::to_string(gEquipTable[IdNamed("M4 Sherman")].maxMove)));
    FlipSurface();
    const TextBox& name = gTextBoxes[25];
    EXPECT_EQ(TitleAgainstAnEdge(name.left, name.top, name.right, name.bottom), "");
    // The caption takes the cell's rows 27 to 34 below its picture; the move prints below it.
    for (auto [row, box] : {std::pair{kBuyRowMoveType, 33}, {kBuyRowTransportMove, 45}})
        EXPECT_GE(gTextBoxes[box].top, Row(row).top + 36) << "box " << box;

    Press(kBuyRowNextNation);
    FlipSurface();
    const std::vector<uint8_t> bare = FramePicture(kShapePurchase, 0, 0, 0);
    for (int row : {kBuyRowMoveType, kBuyRowTargetType, kBuyRowTransportMove, kBuyRowTransportTarget}) {
        EXPECT_EQ(Row(row).shape, -1) << row;
        const Hotspot& h = Row(row);
        int drawn = 0;
        for (int y = h.top; y < h.top + 24; ++y)
            for (int x = h.left; x <= h.right; ++x)
                drawn += FrontPixel(x, y) != bare[y * kScreenWidth + x];
        EXPECT_EQ(drawn, 0) << row;
    }
    // The prestige line's strip ends before the unit list's scroll bar: beside the bar it is as dark as below.
    const int besideStrip = MeanLuminance(600, 36, 602, 47), belowStrip = MeanLuminance(600, 60, 602, 71);
    EXPECT_LT(besideStrip * 100, belowStrip * 115);
    // A unit on foot with its truck shows both movements.
    Press(kBuyRowNextNation);
    Press(kBuyRowFirstClass + 3); // infantry
    Press(kBuyRowFirstEquipment);
    Press(kBuyRowFirstTransport);
    ASSERT_NE(gSelectedTransport, 0);
    EXPECT_NE(Row(kBuyRowTransportMove).shape, -1);
    EXPECT_TRUE(Printed("45:" + std::to_string(gEquipTable[gSelectedTransport].maxMove)));
}

TEST_F(PurchaseScreenTest, TheBuyButtonIsOnOnlyWhileThePrestigePaysForTheChoice) {
    SetGameMode(kModeBuy, true);
    const uint16_t lee = IdNamed("M3 Lee");
    const int32_t price = gEquipTable[lee].cost * 12;
    for (int32_t prestige : {price - 1, price, price + 1}) {
        SCOPED_TRACE(prestige - price);
        gPrestige[0] = static_cast<uint16_t>(prestige);
        Press(kBuyRowTankClass);
        ASSERT_GE(RowOf(lee), 0);
        Press(RowOf(lee));
        ASSERT_EQ(GetCurrentChoiceCost(), price);
        EXPECT_EQ(CanBuyCurrentChoice(), prestige >= price);
        EXPECT_EQ(Enabled(kBuyRowBuy), prestige >= price);
    }
}

TEST_F(PurchaseScreenTest, TheNationButtonTurnsThroughTheCountriesAndTheListFollows) {
    SetGameMode(kModeBuy, true);
    Press(kBuyRowNextNation);
    EXPECT_EQ(gPurchaseNation, 23);
    EXPECT_EQ(gPurchaseNationIndex, 1);
    EXPECT_EQ(Row(kBuyRowFlag).text, 22);
    BuildEquipmentList(kClassTank, 23, gScenario.year, gScenario.month, 0);
    const std::vector<uint16_t> british = Listed();
    RebuildEquipmentList();
    EXPECT_EQ(Listed(), british);
    // A unit bought now serves the nation shown.
    Press(RowOf(british.back()));
    Press(kBuyRowBuy);
    ASSERT_GT(gNumPlace, 2);
    EXPECT_EQ(gUnits[0][gPlaceTable[gNumPlace - 1].slot].nation, 23);
    // Past the last country it comes back to the first; a country without types lists nothing to buy.
    Press(kBuyRowNextNation);
    EXPECT_EQ(gPurchaseNation, 10);
    gScenario.players[0].countries[1] = 2;
    Press(kBuyRowNextNation);
    EXPECT_EQ(gPurchaseNation, 2);
    EXPECT_EQ(gEquipmentListCount, 0);
    for (int row = kBuyRowFirstEquipment; row <= kBuyRowLastEquipment; ++row)
        EXPECT_FALSE(Enabled(row)) << row;
    EXPECT_FALSE(Enabled(kBuyRowBuy));
    // A player with one country has no nation button.
    gScenario.players[0].countries[1] = 0;
    SetGameMode(kModeMap, false);
    SetGameMode(kModeBuy, true);
    EXPECT_FALSE(Enabled(kBuyRowNextNation));
}

TEST_F(PurchaseScreenTest, TheUnitListSelectsDeselectsAndFollowsADisband) {
    SetGameMode(kModeBuy, true);
    for (int i = 0; i < 5; ++i)
        ASSERT_GE(Buy(kBuyRowFirstClass + 3, "Rifle Squad"), 0);
    ASSERT_EQ(gNumPlace, 7);
    Press(kBuyRowUnitsDown);
    EXPECT_EQ(gFirstPurchaseUnitEntry, 1);
    Press(kBuyRowUnitsDown); // the window is at the bottom already
    EXPECT_EQ(gFirstPurchaseUnitEntry, 1);

    // A click chooses a unit, a second one lets it go.
    Press(kBuyRowFirstUnit + 2);
    EXPECT_EQ(gPurchaseSelectedUnit, gPlaceTable[3].slot);
    EXPECT_TRUE(Selected(kBuyRowFirstUnit + 2));
    Press(kBuyRowFirstUnit + 2);
    EXPECT_EQ(gPurchaseSelectedUnit, -1);
    EXPECT_FALSE(Selected(kBuyRowFirstUnit + 2));

    // Disbanding the last unit of seven with the window at the bottom moves the window up by one; the refund is
    // the unit's value, sent as SELL_UNIT.
    Press(kBuyRowLastUnit);
    UnitSlot* last = GetUnit(0, gPlaceTable[6].slot);
    ASSERT_EQ(gPurchaseSelectedUnit, last->slot);
    const int32_t value = GetUnitValue(last);
    const uint16_t before = gPrestige[0];
    PlatLoadScriptText("click 430 120\nwait 3600000\n"); // yes
    Press(kBuyRowDisband);
    EXPECT_EQ(last->state, kUnitStateFree);
    EXPECT_EQ(gNumPlace, 6);
    EXPECT_EQ(gFirstPurchaseUnitEntry, 0);
    EXPECT_EQ(gPrestige[0], before + value);
    ASSERT_EQ(Sent(kMsgSellUnit), 1);
    // The choice moved to the unit that now stands in the row; disbanding with nothing chosen does nothing.
    EXPECT_EQ(gPurchaseSelectedUnit, gPlaceTable[5].slot);
    Press(kBuyRowLastUnit);
    ASSERT_EQ(gPurchaseSelectedUnit, -1);
    Press(kBuyRowDisband);
    EXPECT_EQ(gNumPlace, 6);
}

TEST_F(PurchaseScreenTest, TheRostersUpgradeOpensOnTheUnitAndChangesItsEquipment) {
    UnitSlot* able = nullptr;
    for (UnitSlot& u : gUnits[0])
        if (u.state == kUnitStateOnMap && GetUnitName(&u) == std::string("Able Company")) able = &u;
    ASSERT_NE(able, nullptr);
    // The core army a campaign brings into its next scenario; one unit of it still on its way.
    for (UnitSlot& u : gUnits[0])
        u.flags &= ~kUnitAuxiliary;
    gPreparationPhase = 1;
    SetGameMode(kModeRoster, true);
    OpenUpgradeForUnit(able->slot);
    EXPECT_EQ(gGameMode, kModeUpgrade);
    EXPECT_EQ(gPurchaseReturnMode, kModeRoster);
    EXPECT_EQ(gPurchaseSelectedUnit, able->slot);
    EXPECT_EQ(gPurchaseClass, kClassTank);
    for (int row = kBuyRowFirstClass; row <= kBuyRowLastClass; ++row)
        EXPECT_FALSE(Enabled(row)) << row;
    // Only the core units that have arrived are listed; the unit's row is chosen.
    ASSERT_EQ(gNumPlace, 11);
    const int row = kBuyRowFirstUnit + [&] {
        for (int i = 0; i < gNumPlace; ++i)
            if (gPlaceTable[i].slot == able->slot) return i - gFirstPurchaseUnitEntry;
        return -100;
    }();
    EXPECT_TRUE(Selected(row));
    for (int i = 0; i < gNumPlace; ++i) {
        const UnitSlot& u = gUnits[0][gPlaceTable[i].slot];
        EXPECT_FALSE(u.flags & kUnitAuxiliary);
        EXPECT_EQ(u.arrivalTurn, 0);
    }
    const uint16_t lee = IdNamed("M3 Lee");
    Press(RowOf(lee));
    const int32_t price = GetUpgradeCost(able, lee, 0);
    EXPECT_EQ(GetCurrentChoiceCost(), price);
    ASSERT_TRUE(Enabled(kBuyRowBuy));
    const uint16_t before = gPrestige[0];
    Press(kBuyRowBuy);
    EXPECT_EQ(able->ownEquip, lee);
    EXPECT_EQ(gPrestige[0], before - price);
    EXPECT_EQ(GetUnitName(able), std::string("Able Company")); // its own name stays
    ASSERT_EQ(Sent(kMsgUpgradeUnit), 1);
    EXPECT_EQ(Sent(kMsgPurchase), 0);
    Press(kBuyRowDone);
    EXPECT_EQ(gGameMode, kModeRoster);
    gPreparationPhase = 0;
}

} // namespace
