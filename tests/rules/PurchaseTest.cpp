// Buying units and the purchase lists: prices, refusals, forced and editor purchases, the message, the
// transport and fuel of a new unit; the equipment list's filters and order and the truck list's order and cap.
#include "UnitFixture.h"
#include "support/ReplayCapture.h"

#include "engine/GameKind.h"
#include "records/Play.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Purchase.h"
#include "rules/Supply.h"
#include "support/MessageCapture.h"
#include "support/TwoState.h"

using namespace unit_fixture;

namespace {
constexpr uint16_t kGun = 20, kLorry = 21, kRifles = 22, kGrenadiers = 23, kGuards = 24;
}

class Purchase : public UnitFixture {
  protected:
    void SetUp() override {
        UnitFixture::SetUp();
        AddEquip(kGun, kClassAntitank, kMoveGun, 0, 0, 6, "Towed Gun");
        gEquipTable[kGun].cost = 10;
        AddEquip(kLorry, kClassTruck, kMoveWheeled, 7, 45, 0, "Lorry");
        gEquipTable[kLorry].cost = 4;
        gNumEquip = 25;
        ResetReplay();
        gRecording = 1;
        gEditorMode = 0;
    }
    void TearDown() override {
        gEditorMode = 0;
        ResetReplay();
        UnitFixture::TearDown();
    }
    // A unit of player 0 on the map, on the equipment, with the truck given (0 none), low on fuel and ammunition.
    static UnitSlot* Fielded(uint16_t equip, uint16_t truck) {
        UnitSlot* u = Deploy(0, equip, 3, 3);
        if (!u) return nullptr;
        u->organicTransport = truck;
        u->fuel = 1;
        u->ammo = 1;
        return u;
    }
};

TEST_F(Purchase, APurchaseCostsTheCostBytesTimesTwelveAndIsSent) {
    gPrestige[0] = 14 * 12; // exactly the price
    int16_t slot = PurchaseUnit(kGun, kLorry, 0, 0, 0);
    ASSERT_GE(slot, 0);
    const UnitSlot& u = gUnits[0][slot];
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_EQ(u.state, kUnitStateReserve);
    EXPECT_EQ(u.ownEquip, kGun);
    EXPECT_EQ(u.organicTransport, kLorry);
    EXPECT_EQ(u.carrierTransport, 0);
    EXPECT_EQ(u.fuel, 45); // the gun has no fuel of its own: the lorry's
    EXPECT_EQ(u.flags & kUnitAuxiliary, 0u);
    ASSERT_EQ(ReplayRecords().size(), 1u);
    PurchasePayload p{};
    ReadPayload(ReplayRecords()[0].payload.data(), ReplayRecords()[0].payload.size(), p);
    EXPECT_EQ(p.equipId, kGun);
    EXPECT_EQ(p.transportId, kLorry);
    EXPECT_EQ(p.player, 0);
    EXPECT_EQ(p.auxiliary, 0);
}

TEST_F(Purchase, RefusalsForcedPurchasesAndTheEditor) {
    gPrestige[0] = 119;
    EXPECT_EQ(PurchaseUnit(kGun, 0, 0, 0, 0), -1); // one short of 120
    EXPECT_EQ(gPrestige[0], 119);
    EXPECT_EQ(PurchaseUnit(0, 0, 0, 0, 0), -1);
    EXPECT_EQ(PurchaseUnit(1000, 0, 0, 0, 1), -1);
    EXPECT_EQ(PurchaseUnit(kGun, 0, 4, 0, 1), -1);
    // A record deleted in the equipment editor is not bought, not even by a peer's message.
    gEquipTable[kGun].flags &= ~kEquipInUse;
    EXPECT_EQ(PurchaseUnit(kGun, 0, 0, 0, 1), -1);
    gEquipTable[kGun].flags |= kEquipInUse;
    EXPECT_TRUE(ReplayRecords().empty());

    // A peer's purchase always happens: too little prestige ends at 0, and nothing is sent.
    int16_t slot = PurchaseUnit(kGun, 0, 0, 1, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_NE(gUnits[0][slot].flags & kUnitAuxiliary, 0u);
    EXPECT_TRUE(ReplayRecords().empty());

    // A transport id outside the equipment table, or deleted, buys no transport.
    gPrestige[0] = 500;
    slot = PurchaseUnit(kGun, 1000, 0, 0, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gUnits[0][slot].organicTransport, 0);
    EXPECT_EQ(gPrestige[0], 500 - 120);
    gEquipTable[kLorry].flags &= ~kEquipInUse;
    slot = PurchaseUnit(kGun, kLorry, 0, 0, 1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gUnits[0][slot].organicTransport, 0);
    gEquipTable[kLorry].flags |= kEquipInUse;

    gEditorMode = 1;
    gPrestige[1] = 0;
    slot = PurchaseUnit(kGun, kLorry, 1, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gPrestige[1], 0);
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(Purchase, AFullArmyRefusesKeepsThePrestigeAndSendsNothing) {
    for (int i = 0; i < kUnitsPerPlayer; ++i)
        gUnits[1][i].state = kUnitStateReserve;
    for (uint8_t forced : {0, 1}) {
        gPrestige[1] = 5;
        EXPECT_EQ(PurchaseUnit(kGun, 0, 1, 0, forced), -1);
        EXPECT_EQ(gPrestige[1], 5);  // a forced purchase does not raise it first either
    }
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(Purchase, TheEquipmentListFiltersByFlagNationClassAndDateAndRunsFromTheDearest) {
    auto add = [](uint16_t id, uint8_t cost, uint8_t month, uint8_t year, uint32_t flags, int nation) {
        AddEquip(id, kClassInfantry, kMoveLeg, 3, 0, 6, "Infantry");
        EquipRecord& e = gEquipTable[id];
        e.cost = cost;
        e.monthAvailable = month;
        e.yearAvailable = year;
        e.flags |= flags;
        e.nations[0] = e.nations[1] = e.nations[2] = e.nations[3] = 0;
        SetEquipNation(e, nation);
    };
    gEquipTable[kInfantry].flags |= kEquipNotForSale | kEquipNoNotice; // the fixture's own: never listed
    add(kRifles, 12, 6, 43, 0, 8);
    add(kGrenadiers, 14, 7, 43, kEquipNoNotice, 8); // not for sale to players
    add(kGuards, 12, 1, 42, kEquipNotForSale, 8);   // not for sale to the computer
    add(30, 12, 1, 40, 0, 8);
    add(31, 20, 7, 43, 0, 8); // a month too late
    add(32, 30, 1, 40, 0, 9); // another nation
    add(33, 40, 1, 40, 0, 8); // deleted in the editor
    gEquipTable[33].flags &= ~kEquipInUse;
    auto list = [] { return std::vector<uint16_t>(gEquipmentList, gEquipmentList + gEquipmentListCount); };
    BuildEquipmentList(kClassInfantry, 8, 43, 6, 0);
    EXPECT_EQ(list(), (std::vector<uint16_t>{kRifles, kGuards, 30}));
    BuildEquipmentList(kClassInfantry, 8, 43, 7, 1);
    EXPECT_EQ(list(), (std::vector<uint16_t>{31, kGrenadiers, kRifles, 30}));
    BuildEquipmentList(kClassTank, 8, 43, 7, 1);
    EXPECT_EQ(list(), (std::vector<uint16_t>{kTank}));
    BuildEquipmentList(kClassInfantry, 26, 43, 7, 0);
    EXPECT_TRUE(list().empty());
}

TEST_F(Purchase, TheTruckListRunsFromTheEarliestAndKeepsTheTwentyEarliest) {
    // The fixture's truck and the lorry date from the start; 24 more trucks of nation 8 are dated 41 down to 35
    // and round again.
    for (int i = 0; i < 24; ++i) {
        uint16_t id = static_cast<uint16_t>(100 + i);
        AddEquip(id, kClassTruck, kMoveWheeled, 6, 40, 0, "Truck");
        gEquipTable[id].yearAvailable = static_cast<uint8_t>(41 - i % 7);
        gEquipTable[id].monthAvailable = 1;
        gEquipTable[id].flags |= kEquipNotForSale | kEquipNoNotice; // not consulted for trucks
    }
    AddEquip(200, kClassTruck, kMoveWheeled, 6, 40, 0, "Truck");
    gEquipTable[200].yearAvailable = 44; // not yet
    AddEquip(201, kClassTruck, kMoveWheeled, 6, 40, 0, "Truck");
    gEquipTable[201].yearAvailable = 30;
    gEquipTable[201].flags &= ~kEquipInUse; // deleted in the editor, though the earliest
    BuildTransportList(8, 43, 1);
    ASSERT_EQ(gTransportListCount, kMaxTransportList);
    std::vector<uint16_t> got(gTransportList, gTransportList + gTransportListCount);
    EXPECT_EQ(got[0], kTruck);
    EXPECT_EQ(got[1], kLorry);
    for (size_t i = 1; i < got.size(); ++i) {
        const EquipRecord& a = gEquipTable[got[i - 1]];
        const EquipRecord& b = gEquipTable[got[i]];
        EXPECT_TRUE(a.yearAvailable < b.yearAvailable || (a.yearAvailable == b.yearAvailable && got[i - 1] < got[i]))
            << i;
    }
    // Of the trucks of 40 the first two in record order fit; the later two and those of 41 do not.
    for (uint16_t late : {100, 107, 114, 121, 115, 122})
        EXPECT_EQ(std::count(got.begin(), got.end(), late), 0) << late;
    for (uint16_t kept : {101, 108})
        EXPECT_EQ(std::count(got.begin(), got.end(), kept), 1) << kept;
    EXPECT_EQ(std::count(got.begin(), got.end(), 200), 0);
    EXPECT_EQ(std::count(got.begin(), got.end(), 201), 0);
}

TEST_F(Purchase, APurchaseCarriesTheNationChosen) {
    SetEquipNation(gEquipTable[kGun], 23);
    gPrestige[0] = 500;
    int16_t slot = PurchaseUnit(kGun, kLorry, 0, 0, 0, 23);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gUnits[0][slot].nation, 23);
    ASSERT_EQ(ReplayRecords().size(), 1u);
    PurchasePayload p{};
    ReadPayload(ReplayRecords()[0].payload.data(), ReplayRecords()[0].payload.size(), p);
    EXPECT_EQ(p.nation, 23);
    // Without a choice the unit serves its equipment's first nation, and the message says none.
    slot = PurchaseUnit(kGun, 0, 0, 0, 0);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(gUnits[0][slot].nation, 8);
    ReadPayload(ReplayRecords()[1].payload.data(), ReplayRecords()[1].payload.size(), p);
    EXPECT_EQ(p.nation, 0);
}

TEST_F(Purchase, AnUpgradeChangesTheEquipmentAndItsNameAtThePriceBeforeTheChange) {
    // The fixture's types: rifles (Leg), a tank (Track), the towed gun (Gun) and the lorry.
    gEquipTable[kInfantry].cost = 10;
    gEquipTable[kTank].cost = 30;
    const struct {
        const char* what;
        uint16_t from, truck, to, newTruck;
        uint32_t nameFlags;
        uint16_t wantTruck;
        bool nameFollows;
    } cases[] = {
        {"rifles to a gun keep their truck", kInfantry, kLorry, kGun, 0, 0, kLorry, true},
        {"rifles to a tank lose it", kInfantry, kLorry, kTank, 0, 0, 0, true},
        {"a truck given replaces the old one", kGun, kTruck, kGun, kLorry, 0, kLorry, true},
        {"a custom name stays", kInfantry, 0, kTank, 0, kUnitCustomName, 0, false},
        {"a scenario name stays", kInfantry, 0, kTank, 0, kUnitScenarioName, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResetUnits();
        ClearCapturedMessages();
        UnitSlot* u = Fielded(c.from, c.truck);
        ASSERT_NE(u, nullptr);
        u->flags |= c.nameFlags;
        u->nameIndex = c.nameFlags ? 7 : u->nameIndex;
        int32_t price = GetUpgradeCost(u, c.to, c.newTruck);
        gPrestige[0] = 1000;
        ASSERT_TRUE(UpgradeUnitEquipment(u, static_cast<int16_t>(c.to), static_cast<int16_t>(c.newTruck), false));
        EXPECT_EQ(gPrestige[0], 1000 - price);
        EXPECT_EQ(u->ownEquip, c.to);
        EXPECT_EQ(u->equipInUse, c.to);
        EXPECT_EQ(u->equip, &gEquipTable[c.to]);
        EXPECT_EQ(u->organicTransport, c.wantTruck);
        EXPECT_EQ(u->nameIndex, c.nameFollows ? gEquipTable[c.to].nameIndex : 7);
        EXPECT_EQ(u->ammo, gEquipTable[c.to].maxAmmo * 2);
        // A type without fuel of its own runs on its truck's.
        uint8_t fuel = gEquipTable[c.to].maxFuel ? gEquipTable[c.to].maxFuel
                                                 : (c.wantTruck ? gEquipTable[c.wantTruck].maxFuel : 0);
        EXPECT_EQ(u->fuel, fuel);
        ASSERT_EQ(ReplayRecords().size(), 1u);
        EXPECT_EQ(ReplayRecords()[0].type, kMsgUpgradeUnit);
    }
    // Too little prestige ends at 0; a quiet upgrade (a peer's) sends nothing; no unit or equipment 0 is refused.
    ResetUnits();
    ClearCapturedMessages();
    UnitSlot* u = Fielded(kInfantry, 0);
    gPrestige[0] = 5;
    ASSERT_GT(GetUpgradeCost(u, kTank, 0), 5);
    ASSERT_TRUE(UpgradeUnitEquipment(u, kTank, 0, true));
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_TRUE(ReplayRecords().empty());
    EXPECT_FALSE(UpgradeUnitEquipment(nullptr, kTank, 0, false));
    EXPECT_FALSE(UpgradeUnitEquipment(u, 0, 0, false));
    EXPECT_FALSE(UpgradeUnitEquipment(u, 1000, 0, false));
}

TEST_F(Purchase, TheNoticeListsWhatTheNationGainedAfterTheFromMonthUpToTheToMonth) {
    for (uint16_t id = 1; id < gNumEquip; ++id)
        gEquipTable[id].yearAvailable = 30;  // the fixture's types are old
    const struct {
        uint16_t id;
        uint8_t month, year;
        uint32_t flags;
        int nation;
    } types[] = {
        {40, 5, 43, 0, 8},          // the "from" month: out
        {41, 6, 43, 0, 8},          // the month after: in
        {42, 6, 44, 0, 8},          // the "to" month: in
        {43, 7, 44, 0, 8},          // the month after it: out
        {44, 1, 44, 0, 8},          // in, between
        {45, 1, 44, kEquipNoNotice, 8},  // not for players: out
        {46, 1, 44, kEquipNotForSale, 8},  // not for the computer: still news to the player
        {47, 1, 44, 0, 9},          // another nation: out
        {48, 6, 43, 0, 8},          // the same date as 41: after it, in record order
        {49, 6, 43, 0, 8},          // deleted in the editor: out
    };
    for (const auto& t : types) {
        AddEquip(t.id, kClassInfantry, kMoveLeg, 3, 0, 6, "New Type");
        EquipRecord& e = gEquipTable[t.id];
        e.monthAvailable = t.month;
        e.yearAvailable = t.year;
        e.flags |= t.flags;
        e.nations[0] = e.nations[1] = e.nations[2] = e.nations[3] = 0;
        SetEquipNation(e, t.nation);
    }
    gEquipTable[49].flags &= ~kEquipInUse;
    BuildNewEquipmentList(8, 43, 5, 44, 6);
    std::vector<uint16_t> got(gEquipmentList, gEquipmentList + gEquipmentListCount);
    EXPECT_EQ(got, (std::vector<uint16_t>{41, 48, 44, 46, 42}));
    // The start of a campaign (from year 99) lists nothing.
    BuildNewEquipmentList(8, 99, 0, 44, 6);
    EXPECT_EQ(gEquipmentListCount, 0);
}

TEST_F(Purchase, SellingTakesTheUnitOutOfTheWaitingListAndRefundsAtMostToTheTop) {
    UnitSlot* u = Fielded(kInfantry, 0);
    u->state = kUnitStateReserve;
    BuildPlaceTable(0);
    ASSERT_EQ(gNumPlace, 1);
    gPrestige[0] = 65500;
    SellUnit(u, 100);
    EXPECT_EQ(u->state, kUnitStateFree);
    EXPECT_EQ(gNumPlace, 0);
    EXPECT_EQ(gPrestige[0], 65535);
}

// A peer's purchase or upgrade with a field that cannot be right is refused, and nothing changes.
TEST_F(Purchase, MalformedPeerPurchasesAndUpgradesAreRefusedWithNothingChanged) {
    gEquipTable[kInfantry].cost = 10;
    gEquipTable[kTank].cost = 30;
    gNumEquip = 25;
    gEquipTable[9] = EquipRecord{};  // a record not in use
    gPrestige[0] = 500;
    gPrestige[1] = 100;
    UnitSlot* rifles = Fielded(kInfantry, 0);
    ASSERT_NE(rifles, nullptr);
    const uint8_t s = static_cast<uint8_t>(rifles->slot);
    auto buy = [](int16_t equip, int16_t truck, uint8_t player, uint8_t nation, uint8_t aux) {
        uint8_t b[kMessageTypes[kMsgPurchase].size];
        WritePayload(PurchasePayload{equip, truck, player, nation, aux}, b);
        return std::vector<uint8_t>(b, b + sizeof b);
    };
    auto upgrade = [](uint8_t player, uint16_t slot, int16_t equip, int16_t truck) {
        uint8_t b[kMessageTypes[kMsgUpgradeUnit].size];
        WritePayload(UpgradeUnitPayload{player, slot, equip, truck}, b);
        return std::vector<uint8_t>(b, b + sizeof b);
    };
    const struct {
        const char* what;
        int32_t type;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"purchase: player 4", kMsgPurchase, buy(kTank, 0, 4, 0, 0)},
        {"purchase: equipment 0", kMsgPurchase, buy(0, 0, 0, 0, 0)},
        {"purchase: equipment past the file", kMsgPurchase, buy(25, 0, 0, 0, 0)},
        {"purchase: an empty record", kMsgPurchase, buy(9, 0, 0, 0, 0)},
        {"purchase: a transport that is no truck", kMsgPurchase, buy(kGun, kTank, 0, 0, 0)},
        {"purchase: a transport past the file", kMsgPurchase, buy(kGun, 999, 0, 0, 0)},
        {"purchase: auxiliary 2", kMsgPurchase, buy(kTank, 0, 0, 0, 2)},
        {"purchase: a nation the type does not serve", kMsgPurchase, buy(kTank, 0, 0, 10, 0)},
        {"purchase: a nation past the table", kMsgPurchase, buy(kTank, 0, 0, 27, 0)},
        {"purchase: more than the prestige", kMsgPurchase, buy(kTank, kLorry, 1, 0, 0)},
        {"upgrade: no unit", kMsgUpgradeUnit, upgrade(0, 50, kTank, 0)},
        {"upgrade: slot 100", kMsgUpgradeUnit, upgrade(0, 100, kTank, 0)},
        {"upgrade: an empty record", kMsgUpgradeUnit, upgrade(0, s, 9, 0)},
        {"upgrade: a transport that is no truck", kMsgUpgradeUnit, upgrade(0, s, kGun, kTank)},
        {"upgrade: more than the prestige", kMsgUpgradeUnit, upgrade(1, 0, kTank, 0)},
    };
    UnitSlot* guard = Deploy(1, kInfantry, 6, 6);
    ASSERT_EQ(guard->slot, 0);
    gPrestige[1] = 10;
    const std::vector<uint8_t> before = GameStateBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(ExecuteReplayRecord(c.type, c.payload.size(), c.payload.data(), false));
        EXPECT_EQ(DescribeStateDifference(before, GameStateBytes()), "");
    }
    // Full armies buy nothing either.
    for (int i = 0; i < kUnitsPerPlayer; ++i)
        if (gUnits[1][i].state == kUnitStateFree) gUnits[1][i].state = kUnitStateReserve;
    gPrestige[1] = 1000;
    std::vector<uint8_t> full = buy(kInfantry, 0, 1, 0, 0);
    EXPECT_FALSE(ExecuteReplayRecord(kMsgPurchase, full.size(), full.data(), false));
    EXPECT_EQ(gPrestige[1], 1000);
    EXPECT_TRUE(ReplayRecords().empty());
}
