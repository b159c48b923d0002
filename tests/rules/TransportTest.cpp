// Transport and mounting: which equipment a unit may switch to, landing hexes, the transport pools and the
// movement points after a switch.
#include "RulesFixture.h"

#include <functional>
#include <set>
#include <utility>

using namespace rules_fixture;

namespace {
using HexSet = std::set<std::pair<int, int>>;

HexSet LandingList() {
    HexSet hexes;
    for (int i = 0; i < gNumLandingHexes; ++i) hexes.insert({gLandingHexes[i].x, gLandingHexes[i].y});
    return hexes;
}
}  // namespace

class TransportFixture : public RulesFixture {
protected:
    void SetUp() override {
        RulesFixture::SetUp();
        // An airfield of player 0 and one of player 1; a port of player 0 on a bay: (7,1), (7,2) and (8,2)
        // are sea.
        SetTerrain(3, 3, kTerrainAirfield);
        SetOwner(3, 3, 0);
        SetTerrain(5, 7, kTerrainAirfield);
        SetOwner(5, 7, 1);
        SetTerrain(6, 2, kTerrainPort);
        SetOwner(6, 2, 0);
        for (auto [x, y] : {std::pair{7, 1}, {7, 2}, {8, 2}}) SetTerrain(x, y, kTerrainOcean);
        SetTerrain(2, 6, kTerrainRiver);
        BuildAirfieldTable();
        gScenario.players[0].airTransports = 1;
        gScenario.players[0].seaTransports = 1;
        gEquipTable[kInfantry].transportable = kTransportAirMobile;
    }

    // A ground unit that may act, on a hex.
    static UnitSlot* Ready(uint16_t equip, int x, int y) {
        UnitSlot* u = Deploy(0, equip, x, y);
        u->flags = kUnitMayMove | kUnitMayAttack;
        return u;
    }
    // A unit already aboard a transport of the pool's kind, as after embarking.
    static UnitSlot* Aboard(uint16_t equip, uint16_t transport, int x, int y) {
        UnitSlot* u = Deploy(0, equip, x, y);
        u->flags = kUnitMayMove | kUnitMayAttack;
        u->carrierTransport = transport;
        SetUnitEquipmentSlot(u, kSlotCarrier, 0);
        RebuildOccupancyMap();
        return u;
    }
};

TEST_F(TransportFixture, WhichEquipmentAUnitMaySwitchTo) {
    struct Case {
        const char* name;
        std::function<UnitSlot*()> make;
        int slot;
        bool want;
    } cases[] = {
        {"the equipment in use, even when finished", [] { auto u = Ready(kInfantry, 4, 4); u->flags |= kUnitFinished; return u; }, 0, true},
        {"no fourth slot", [] { return Ready(kInfantry, 4, 4); }, 3, false},
        {"mount a truck", [] { auto u = Ready(kInfantry, 4, 4); u->organicTransport = kTruck; return u; }, 1, true},
        {"no truck to mount", [] { return Ready(kInfantry, 4, 4); }, 1, false},
        {"not after moving", [] { auto u = Ready(kInfantry, 4, 4); u->organicTransport = kTruck; u->flags |= kUnitMoveOver; return u; }, 1, false},
        {"not when finished", [] { auto u = Ready(kInfantry, 4, 4); u->organicTransport = kTruck; u->flags |= kUnitFinished; return u; }, 1, false},
        {"a gun cannot be unlimbered in a marsh", [] {
             SetTerrain(4, 5, kTerrainSwamp);
             auto u = Ready(kHeavyGun, 4, 5);
             u->organicTransport = kTruck;
             SetUnitEquipmentSlot(u, kSlotOrganic, 0);
             return u;
         }, 0, false},
        {"embark at an own airfield", [] { return Ready(kInfantry, 3, 3); }, 2, true},
        {"airborne troops too", [] { return Ready(kParatroops, 3, 3); }, 2, true},
        {"not without an air transport left", [] { gScenario.players[0].airTransports = 0; return Ready(kInfantry, 3, 3); }, 2, false},
        {"not when the nation has no air transport", [] { gAirTransportByNation[8] = 0; return Ready(kInfantry, 3, 3); }, 2, false},
        {"not at the enemy's airfield", [] { return Ready(kInfantry, 5, 7); }, 2, false},
        {"not for troops that only go by sea", [] { gEquipTable[kInfantry].transportable = kTransportNaval; return Ready(kInfantry, 3, 3); }, 2, false},
        {"not with an aircraft over the airfield", [] { Deploy(0, kFighter, 3, 3); return Ready(kInfantry, 3, 3); }, 2, false},
        {"embark in a port", [] { return Ready(kInfantry, 6, 2); }, 2, true},
        {"naval transport only is enough for a ship", [] { gEquipTable[kInfantry].transportable = kTransportNaval; return Ready(kInfantry, 6, 2); }, 2, true},
        {"not without a ship left", [] { gScenario.players[0].seaTransports = 0; return Ready(kInfantry, 6, 2); }, 2, false},
        {"not when the nation has no ships", [] { gSeaTransportByNation[8] = 0; return Ready(kInfantry, 6, 2); }, 2, false},
        {"not for what cannot be carried", [] { gEquipTable[kInfantry].transportable = kTransportNone; return Ready(kInfantry, 6, 2); }, 2, false},
        {"not on open ground", [] { return Ready(kInfantry, 4, 4); }, 2, false},
        {"land from a ship next to the coast", [] { return Aboard(kInfantry, kSeaTransport, 7, 2); }, 0, true},
        {"no landing from the open sea", [] {
             for (auto [x, y] : {std::pair{6, 2}, {6, 3}, {7, 3}, {8, 3}}) SetTerrain(x, y, kTerrainOcean);
             return Aboard(kInfantry, kSeaTransport, 7, 2);
         }, 0, false},
    };
    for (const Case& c : cases) {
        TearDown();  // each case starts from the fixture's world
        SetUp();
        UnitSlot* u = c.make();
        ASSERT_NE(u, nullptr) << c.name;
        EXPECT_EQ(CanUseEquipmentSlot(u, c.slot), c.want) << c.name;
    }
    EXPECT_FALSE(CanUseEquipmentSlot(nullptr, 0));
}

TEST_F(TransportFixture, LandingHexes) {
    // Air landing troops come down on their own airfield, and only while no ground unit stands there.
    UnitSlot* airMobile = Aboard(kInfantry, kAirTransport, 3, 3);
    ASSERT_TRUE(FindLandingHexes(airMobile));
    EXPECT_EQ(LandingList(), (HexSet{{3, 3}}));
    Deploy(0, kTank, 3, 3);
    EXPECT_FALSE(FindLandingHexes(airMobile));
    EXPECT_FALSE(CanUseEquipmentSlot(airMobile, kSlotOwn));

    // Airborne troops jump on the hex or a neighbour they can stand on: not the river at (2,6), not the
    // tank's hex at (3,5), not the map's edge column.
    UnitSlot* airborne = Aboard(kParatroops, kAirTransport, 2, 5);
    Deploy(0, kTank, 3, 5);
    RebuildOccupancyMap();
    ASSERT_TRUE(FindLandingHexes(airborne));
    EXPECT_EQ(LandingList(), (HexSet{{2, 5}, {2, 4}, {3, 4}, {1, 4}, {1, 5}}));
    UnitSlot* onEdge = Aboard(kParatroops, kAirTransport, 1, 2);
    ASSERT_TRUE(FindLandingHexes(onEdge));
    for (auto [x, y] : LandingList()) EXPECT_GT(x, 0);

    // From a ship: the coast around it, not the sea.
    UnitSlot* shipped = Aboard(kInfantry, kSeaTransport, 7, 2);
    ASSERT_TRUE(FindLandingHexes(shipped));
    EXPECT_EQ(LandingList(), (HexSet{{6, 2}, {6, 3}, {7, 3}, {8, 3}}));

    // A unit on its own feet has no landing list.
    EXPECT_FALSE(FindLandingHexes(Ready(kInfantry, 4, 4)));
    EXPECT_EQ(gNumLandingHexes, 0);
}

TEST_F(TransportFixture, ThePoolsCountEveryEmbarkingLandingAndUndo) {
    ScenarioPlayer& pools = gScenario.players[0];
    gActivePlayer = 0;
    UnitSlot* u = Ready(kInfantry, 3, 3);
    u->organicTransport = kTruck;
    u->movePoints = 0;
    const int s = u->slot;

    // By air from the airfield: the truck stays behind, the unit rides in the air layer.
    ClearCapturedMessages();
    ASSERT_TRUE(EmbarkUnit(u, 0));
    EXPECT_EQ(pools.airTransports, 0);
    EXPECT_EQ(u->carrierTransport, kAirTransport);
    EXPECT_EQ(u->equipInUse, kAirTransport);
    EXPECT_EQ(u->organicTransport, 0);
    EXPECT_EQ(u->movePoints, 6);
    EXPECT_EQ(gMoveGrid[3][3].layer[0].airPlayer, 0);
    EXPECT_EQ(gMoveGrid[3][3].layer[0].surfacePlayer, 0xFF);
    EXPECT_FALSE(EmbarkUnit(u, 0));  // already aboard
    ASSERT_TRUE(DisembarkUnit(u, 3, 3, 0));
    EXPECT_EQ(pools.airTransports, 1);
    EXPECT_EQ(u->carrierTransport, 0);
    EXPECT_EQ(u->equipInUse, kInfantry);
    EXPECT_TRUE(u->flags & kUnitFinished);
    EXPECT_FALSE(u->flags & kUnitMayAttack);
    EXPECT_TRUE(u->flags & kUnitMoveOver);  // the landing is completed as a move
    EXPECT_EQ(gMoveGrid[3][3].layer[0].surfacePlayer, 0);
    EXPECT_EQ(gMoveGrid[3][3].layer[0].airPlayer, 0xFF);
    // EMBARK: player, slot; DISEMBARK: player, slot, x, y.
    EXPECT_EQ(RecordedMessages(), (std::vector<Recorded>{Msg(kMsgEmbark, {0, s, 0}),
                                                         Msg(kMsgDisembark, {0, s, 0, 3, 0, 3, 0})}));

    // By sea from the port, landing on the coast; the undo of that landing takes the ship back, so that
    // landing and undoing again and again never makes ships.
    gSupplyRules = 1;
    UnitSlot* w = Ready(kInfantry, 6, 2);
    ASSERT_TRUE(EmbarkUnit(w, 1));
    EXPECT_EQ(pools.seaTransports, 0);
    RebuildOccupancyMap();
    ASSERT_TRUE(SetUnitActive(0, w->slot, 1));  // the selection is the point the undo goes back to
    ClearCapturedMessages();
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(DisembarkUnit(w, 6, 3, 1)) << round;
        EXPECT_EQ(pools.seaTransports, 1);
        EXPECT_EQ(w->y, 3);
        ASSERT_TRUE(AbortUnitMove(w, false));
        EXPECT_EQ(pools.seaTransports, 0) << round;
        EXPECT_EQ(w->y, 2);
        EXPECT_EQ(w->equipInUse, kSeaTransport);
        RebuildOccupancyMap();
    }
    // The landings were quiet; each undo went out for the peers, who take their ship back the same way.
    for (const Recorded& m : RecordedMessages()) EXPECT_EQ(m.type, kMsgAbortMove);
    EXPECT_EQ(RecordedMessages().size(), 3u);

    // An undo that changed no transport leaves the pool alone: a move at sea taken back.
    gMoveUndo.x = 7;
    UndoMove(w);
    EXPECT_EQ(w->x, 7);
    EXPECT_EQ(pools.seaTransports, 0);
}

TEST_F(TransportFixture, ALandingHexMustComeFromAFreshLandingList) {
    UnitSlot* u = Aboard(kInfantry, kSeaTransport, 7, 2);
    gScenario.players[0].seaTransports = 0;
    // A list left over from elsewhere, or a hex a peer names, does not count.
    gLandingHexes[0] = {9, 9};
    gNumLandingHexes = 1;
    ClearCapturedMessages();
    for (auto [x, y] : {std::pair{9, 9}, {7, 1}, {7, 2}, {-3, 80}}) EXPECT_FALSE(DisembarkUnit(u, x, y, 0));
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(gScenario.players[0].seaTransports, 0);
    EXPECT_EQ(u->equipInUse, kSeaTransport);
    EXPECT_FALSE(DisembarkUnit(Ready(kInfantry, 4, 4), 4, 3, 0));
    EXPECT_FALSE(DisembarkUnit(nullptr, 4, 3, 0));
}

TEST_F(TransportFixture, MovementPointsAndPictureFollowTheEquipmentInUse) {
    gEquipTable[kInfantry].shape = 3;
    gEquipTable[kTruck].shape = 7;
    UnitSlot* u = Ready(kInfantry, 4, 4);
    u->organicTransport = kTruck;
    u->movePoints = 1;
    ClearCapturedMessages();
    SetUnitEquipmentSlot(u, kSlotOrganic, 1);
    EXPECT_EQ(u->equipInUse, kTruck);
    EXPECT_EQ(u->equip, &gEquipTable[kTruck]);
    EXPECT_EQ(u->movePoints, 8);
    EXPECT_EQ(gObjects[u->displayObject].shapeSlot, 7);
    SetUnitEquipmentSlot(u, kSlotOwn, 0);
    EXPECT_EQ(u->movePoints, 3);
    EXPECT_EQ(gObjects[u->displayObject].shapeSlot, 3);
    SetUnitEquipmentSlot(u, kSlotCarrier, 1);  // no such word: nothing happens, nothing is sent
    SetUnitEquipmentSlot(u, 5, 1);
    EXPECT_EQ(u->equipInUse, kInfantry);
    // CHANGE_MOUNT: player, slot, position, equipment; only the switch that was to be sent.
    EXPECT_EQ(RecordedMessages(), (std::vector<Recorded>{Msg(kMsgChangeMount, {0, u->slot, 0, 1, kTruck, 0})}));
}

TEST_F(TransportFixture, HexesReachableOnlyWithTheOtherEquipment) {
    UnitSlot* u = Ready(kInfantry, 4, 4);
    u->organicTransport = kTruck;
    struct Case {
        const char* name;
        bool mounted;
        uint16_t own, truck;
        bool want;
        int wantSlot;
    } cases[] = {
        {"only the truck reaches it: mount", false, 0x0100, 0x0003, true, kSlotOrganic},
        {"only on foot: dismount", true, 0x0002, 0x0100, true, kSlotOwn},
        {"both reach it", false, 0x0001, 0x0004, false, 0},
        {"neither does", false, 0x0100, 0x0100, false, 0},
        {"a friendly unit stands in the way on foot", false, 0x2001, 0x0003, true, kSlotOrganic},
        {"blocked for the truck as well", false, 0x0100, 0xFFFF, false, 0},
    };
    for (const Case& c : cases) {
        SetUnitEquipmentSlot(u, c.mounted ? kSlotOrganic : kSlotOwn, 0);
        gMoveGrid[6][5].layer[0].value = c.own;
        gMoveGrid[6][5].layer[1].value = c.truck;
        int slot = -1;
        EXPECT_EQ(HexesConnected(u, 5, 6, slot), c.want) << c.name;
        if (c.want) {
            EXPECT_EQ(slot, c.wantSlot) << c.name;
        }
    }
    int slot;
    EXPECT_FALSE(HexesConnected(u, 5, 40, slot));
    EXPECT_FALSE(HexesConnected(u, -1, 6, slot));
}
