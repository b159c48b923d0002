// Supply and replacements, the end-of-turn and start-of-game supply, arrivals, values, prices and the
// new-equipment gift.
#include "RulesFixture.h"

#include "engine/GameModes.h"
#include "records/Campaign.h"

using namespace rules_fixture;

// Each enemy next to the unit takes a third of the supply, rounded down: 50 becomes 33, 16 and
// then 0. Sand leaves a quarter, 40 giving 10, but a unit on an airfield is spared that. A share
// that rounds to 0 still gives 1, as with 2 x 1/3, while three enemies give a true 0.
TEST_F(RulesFixture, SupplyAmounts) {
    struct Case {
        const char* name;
        int current, maximum, place, enemies, terrain;
        uint8_t want;
    } cases[] = {
        {"full", 10, 10, kPlaceField, 0, kTerrainClear, 0},
        {"empty, no enemies", 0, 50, kPlaceField, 0, kTerrainClear, 50},
        {"one enemy near", 0, 50, kPlaceField, 1, kTerrainClear, 33},
        {"two enemies near", 0, 50, kPlaceField, 2, kTerrainClear, 16},
        {"never more than is missing", 49, 50, kPlaceField, 0, kTerrainClear, 1},
        {"two enemies still give 1", 0, 2, kPlaceField, 2, kTerrainClear, 1},
        {"three enemies give nothing", 0, 50, kPlaceField, 3, kTerrainClear, 0},
        {"sand counts a quarter", 0, 40, kPlaceField, 0, kTerrainSand, 10},
        {"not at an airfield", 0, 40, kPlaceAirfield, 0, kTerrainSand, 40},
        {"a quarter of little is still 1", 0, 3, kPlaceField, 0, kTerrainSand, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupplyAmount(c.current, c.maximum, c.place, c.enemies, c.terrain), c.want) << c.name;
}

// The points start from the missing strength, are cut by enemies and sand as supply is, and are
// then limited by what the prestige can pay. With 6 missing and two enemies that is 6 x 1/3 = 2.
// Ships and aircraft must also stand in the right place, and ships have a small fixed limit per
// turn in port.
TEST_F(RulesFixture, Replacements) {
    // At 10 a point the wanted cost is ten times the wanted points, except in the rows with a
    // truck (15 a point), ability 14 (5 a point) and the computer player (free).
    gEquipTable[kInfantry].cost = 10;
    gEquipTable[kTruck].cost = 5;
    for (uint16_t ship : {kBattleship, kCarrier, kDestroyer, kSubmarine}) gEquipTable[ship].cost = 10;
    gEquipTable[kFighter].cost = 10;
    gEquipTable[kLevelBomber].cost = 10;
    SetTerrain(6, 6, kTerrainSand);
    SetTerrain(2, 2, kTerrainPort);
    SetOwner(2, 2, 0);
    SetTerrain(2, 6, kTerrainPort);
    SetOwner(2, 6, 1);
    SetTerrain(8, 2, kTerrainAirfield);
    SetOwner(8, 2, 0);
    // The table is built after the airfield's terrain and owner are set; the other tests with
    // airfields keep the same order.
    BuildAirfieldTable();
    struct Case {
        const char* name;
        uint16_t equip;
        int x, y;
        uint8_t strength;
        int enemies;
        uint16_t prestige;
        // The 0 and 1 columns of the rows follow this order. The elite and ignorePlace flags go
        // into the call as arguments, while the other three change the player or the unit
        // beforehand.
        bool computer, thrifty, elite, ignorePlace, truck;
        int want, wantCost;
    } cases[] = {
        {"two enemies, 6 missing", kInfantry, 4, 4, 4, 2, 999, 0, 0, 0, 0, 0, 2, 20},
        {"no enemies, 6 missing", kInfantry, 4, 4, 4, 0, 999, 0, 0, 0, 0, 0, 6, 60},
        {"three enemies", kInfantry, 4, 4, 4, 3, 999, 0, 0, 0, 0, 0, 0, 0},
        {"four enemies", kInfantry, 4, 4, 4, 4, 999, 0, 0, 0, 0, 0, 0, 0},
        {"nothing missing", kInfantry, 4, 4, 10, 0, 999, 0, 0, 0, 0, 0, 0, 0},
        {"sand: 8 missing give 2", kInfantry, 6, 6, 2, 0, 999, 0, 0, 0, 0, 0, 2, 20},
        {"sand: 3 missing give 1", kInfantry, 6, 6, 7, 0, 999, 0, 0, 0, 0, 0, 1, 10},
        {"prestige limits the points", kInfantry, 4, 4, 4, 0, 25, 0, 0, 0, 0, 0, 2, 20},
        {"no prestige, no points", kInfantry, 4, 4, 4, 0, 9, 0, 0, 0, 0, 0, 0, 0},
        {"the truck is paid for too", kInfantry, 4, 4, 4, 0, 45, 0, 0, 0, 0, 1, 3, 45},
        {"ability 14 pays half", kInfantry, 4, 4, 4, 0, 25, 0, 1, 0, 0, 0, 5, 25},
        {"a computer pays nothing", kInfantry, 4, 4, 4, 0, 0, 1, 0, 0, 0, 0, 6, 0},
        {"elite: above the maximum by the level", kInfantry, 4, 4, 4, 0, 999, 0, 0, 1, 0, 0, 8, 80},
        {"a battleship in its port gets 1", kBattleship, 2, 2, 5, 0, 999, 0, 0, 0, 0, 0, 1, 10},
        {"a carrier gets 1", kCarrier, 2, 2, 5, 0, 999, 0, 0, 0, 0, 0, 1, 10},
        {"a destroyer gets 2", kDestroyer, 2, 2, 5, 0, 999, 0, 0, 0, 0, 0, 2, 20},
        {"a submarine gets 2", kSubmarine, 2, 2, 5, 0, 999, 0, 0, 0, 0, 0, 2, 20},
        {"a ship at sea gets none", kDestroyer, 4, 4, 5, 0, 999, 0, 0, 0, 0, 0, 0, 0},
        {"nor in the enemy's port", kDestroyer, 2, 6, 5, 0, 999, 0, 0, 0, 0, 0, 0, 0},
        {"unless the place is ignored", kDestroyer, 4, 4, 5, 0, 999, 0, 0, 0, 1, 0, 2, 20},
        {"an aircraft next to its airfield", kFighter, 8, 3, 5, 0, 999, 0, 0, 0, 0, 0, 5, 50},
        {"an aircraft far from one", kFighter, 5, 5, 5, 0, 999, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        UnitSlot* u = Deploy(0, c.equip, c.x, c.y);
        ASSERT_NE(u, nullptr) << c.name;
        u->strength = c.strength;
        // The level counts in the elite row: the ceiling rises from 10 to 10 + 2, so a unit of
        // strength 4 may gain 8.
        u->level = 2;
        u->experience = 234;
        if (c.truck) u->organicTransport = kTruck;
        gPrestige[0] = c.prestige;
        gPlayerState[0].computer = c.computer;
        if (c.thrifty) GiveLeader(u, 14);
        // Both outputs start with values no row expects, so the call has to write them even when
        // it grants no points.
        int16_t experience = 0;
        int32_t cost = -1;
        EXPECT_EQ(ComputeReplacements(u, c.enemies, experience, cost, c.elite, c.ignorePlace), c.want) << c.name;
        EXPECT_EQ(cost, c.wantCost) << c.name;
        EXPECT_EQ(experience, 234) << c.name;
        // Leader and unit are cleared after each row, because the next row may use the same hex
        // and must not inherit ability 14.
        u->leader = 0;
        RemoveUnit(u, false);
    }

    // A computer player is limited as if it had 1000 prestige.
    gEquipTable[kInfantry].cost = 255;
    // Of the 8 missing points 1000 / 255 allows 3, since a fourth would bring the total to 1020.
    // The reported cost is still 0.
    gPlayerState[0].computer = 1;
    UnitSlot* u = Deploy(0, kInfantry, 4, 4);
    u->strength = 2;
    int16_t experience;
    int32_t cost;
    EXPECT_EQ(ComputeReplacements(u, 0, experience, cost, false, false), 3);
    EXPECT_EQ(cost, 0);
}

// An aircraft needs an airfield of its own side on or next to its hex, or a friendly carrier below
// it that its type can land on. Without one it gets no supply, unless the caller asks for the
// place to be ignored.
TEST_F(RulesFixture, AircraftUseOwnAirfieldsAndCarriers) {
    SetTerrain(3, 3, kTerrainAirfield);
    SetOwner(3, 3, 1);
    SetTerrain(8, 8, kTerrainAirfield);
    SetOwner(8, 8, 0);
    BuildAirfieldTable();
    UnitSlot* fighter = Deploy(0, kFighter, 8, 7);
    EXPECT_TRUE(CanUseAirfield(fighter));
    UnitSlot* lost = Deploy(0, kFighter, 3, 4);  // next to the enemy's airfield
    EXPECT_FALSE(CanUseAirfield(lost));
    // A fighter or tac bomber over a friendly carrier may land on it; a level bomber may not.
    Deploy(0, kCarrier, 5, 1);
    UnitSlot* overCarrier = Deploy(0, kTacBomber, 5, 1);
    UnitSlot* bomber = Deploy(0, kLevelBomber, 5, 1);
    EXPECT_TRUE(CanUseAirfield(overCarrier));
    EXPECT_FALSE(CanUseAirfield(bomber));
    Deploy(1, kCarrier, 6, 1);
    EXPECT_FALSE(CanUseAirfield(Deploy(0, kFighter, 6, 1)));  // an enemy carrier is no help

    uint8_t fuel = 0, ammo = 0;
    fighter->fuel = 10;
    fighter->ammo = 3;
    // The outputs are amounts to add, not new levels: a fighter with 10 fuel needs 50 to reach its
    // full 60.
    EXPECT_TRUE(ComputeResupply(fighter, 0, fuel, ammo, false));
    EXPECT_EQ(fuel, 50);
    EXPECT_EQ(ammo, 9);
    lost->fuel = 0;
    // The outputs still hold 50 and 9 from the call before, so a refused resupply has to set them
    // to 0 itself.
    EXPECT_FALSE(ComputeResupply(lost, 0, fuel, ammo, false));
    EXPECT_EQ(fuel + ammo, 0);
    // With the last argument true the same unit is supplied far from any airfield of its own.
    EXPECT_TRUE(ComputeResupply(lost, 0, fuel, ammo, true));
}

TEST_F(RulesFixture, ResupplyAndReinforcementSendTheirMessagesUnlessQuiet) {
    gEquipTable[kInfantry].cost = 10;
    gEquipTable[kTruck].cost = 5;
    gPrestige[0] = 100;
    UnitSlot* u = Deploy(0, kInfantry, 4, 4);
    u->organicTransport = kTruck;
    u->strength = 7;
    u->ammo = 0;
    u->fuel = 0;
    // Both flags are set so that the later check shows them gone: reinforcing replaces them with
    // finished and attacked and so ends the unit's turn.
    u->flags = kUnitMayAttack | kUnitMayMove;
    ASSERT_TRUE(CanReinforce(u));
    ASSERT_TRUE(CanResupply(u));
    ClearCapturedMessages();
    ReinforceUnit(u, 0);
    EXPECT_EQ(u->strength, 10);
    EXPECT_EQ(gPrestige[0], 55);  // 3 points of infantry (10) and truck (5)
    EXPECT_EQ(u->ammo, 20);
    EXPECT_EQ(u->fuel, 40);  // the infantry uses no fuel: its truck's
    EXPECT_EQ(u->flags, kUnitFinished | kUnitAttacked);
    // REPLACEMENTS: player, strength added, slot, prestige paid; the refill that comes with it sends nothing.
    const int s = u->slot;
    EXPECT_EQ(RecordedMessages(), (std::vector<Recorded>{Msg(kMsgReplacements, {0, 3, s, 0, 45, 0})}));
    // The unit is now full and finished, so a second helping in the same turn is refused on both
    // counts.
    EXPECT_FALSE(CanReinforce(u));
    EXPECT_FALSE(CanResupply(u));

    // Resupply on its own, loud and quiet; with nothing to give nothing changes and nothing is sent.
    for (int quiet : {0, 1}) {
        ClearCapturedMessages();
        u->flags = kUnitMayAttack | kUnitMayMove;
        u->ammo = 4;
        EXPECT_TRUE(ResupplyUnit(u, quiet));
        EXPECT_EQ(u->ammo, 20);
        EXPECT_EQ(u->flags, kUnitFinished | kUnitAttacked);
        // The expected list stays empty in the quiet pass, so the comparison also catches a
        // message sent by mistake.
        std::vector<Recorded> sent;
        if (!quiet) sent.push_back(Msg(kMsgSupply, {0, s, 0}));
        EXPECT_EQ(RecordedMessages(), sent) << "quiet " << quiet;
    }
    ClearCapturedMessages();
    // Ammo and fuel are full from the pass before. The call returns false and leaves the flag
    // alone, so a useless resupply does not cost the unit its turn.
    u->flags = kUnitMayMove;
    EXPECT_FALSE(ResupplyUnit(u, 0));
    EXPECT_EQ(u->flags, kUnitMayMove);
    EXPECT_TRUE(RecordedMessages().empty());

    // Prestige never goes below zero; a quiet reinforcement sends nothing.
    u->strength = 1;
    gPrestige[0] = 200;
    ClearCapturedMessages();
    ReinforceUnit(u, 1);
    EXPECT_EQ(u->strength, 10);
    // Nine points at 10 + 5 each cost 135, and 200 - 135 = 65.
    EXPECT_EQ(gPrestige[0], 65);
    EXPECT_TRUE(RecordedMessages().empty());

    // Units that acted, moved or are moving, or stand off the map, get neither.
    for (uint32_t busy : {kUnitFinished, kUnitMoveOver, kUnitAttacked, kUnitMoveState}) {
        // Each flag is tried alone, and the unit is kept short of ammo and strength, so a refusal
        // can only come from the flag and not from a lack of need.
        u->flags = busy;
        u->ammo = 0;
        u->strength = 5;
        EXPECT_FALSE(CanResupply(u)) << busy;
        EXPECT_FALSE(CanReinforce(u)) << busy;
    }
    // The flags are cleared so that only the reserve state can cause the refusal; the shortages
    // from the loop remain.
    u->flags = 0;
    u->state = kUnitStateReserve;
    EXPECT_FALSE(CanResupply(u));
    EXPECT_FALSE(CanReinforce(u));
    EXPECT_FALSE(CanResupply(nullptr));
}

// The end-of-turn supply serves computer players only. A ground unit that has moved goes without,
// while an aircraft by its airfield is filled even after moving and attacking.
TEST_F(RulesFixture, ComputerUnitsAreResuppliedAtTheEndOfTheirTurn) {
    SetTerrain(8, 8, kTerrainAirfield);
    SetOwner(8, 8, 1);
    BuildAirfieldTable();
    gPlayerState[1].computer = 1;
    UnitSlot* idle = Deploy(1, kTank, 4, 4);
    UnitSlot* moved = Deploy(1, kTank, 5, 4);
    UnitSlot* flew = Deploy(1, kFighter, 8, 7);
    UnitSlot* human = Deploy(0, kTank, 2, 2);
    for (UnitSlot* u : {idle, moved, flew, human}) {
        u->fuel = 1;
        u->flags = kUnitMayMove | kUnitMayAttack;
    }
    moved->flags |= kUnitMoveOver;
    flew->flags |= kUnitMoveOver | kUnitAttacked;
    ClearCapturedMessages();
    // Both sides are run, so the human's tank stays at 1 because its player is skipped and not
    // because no call was made for it.
    AutoResupplyPlayerUnits(1);
    AutoResupplyPlayerUnits(0);
    EXPECT_EQ(idle->fuel, 50);
    EXPECT_EQ(moved->fuel, 1);
    EXPECT_EQ(flew->fuel, 60);  // aircraft refuel whatever they did
    EXPECT_EQ(human->fuel, 1);  // a human resupplies for himself
    EXPECT_TRUE(RecordedMessages().empty());  // done on every machine alike: nothing is sent
}

// Fuel is filled to the level of whatever carries the unit, here the truck's 40 or the ship's 90,
// and units in reserve are included. Ammo goes to twice the normal load but stops at 255.
TEST_F(RulesFixture, EveryUnitIsFilledUpAtTheStartOfTheGame) {
    UnitSlot* tank = Deploy(0, kTank, 2, 2);
    UnitSlot* trucked = Deploy(0, kInfantry, 3, 2);
    trucked->organicTransport = kTruck;
    UnitSlot* shipped = Deploy(0, kInfantry, 4, 2, kUnitStateReserve);
    shipped->carrierTransport = kSeaTransport;
    UnitSlot* gun = Deploy(0, kHeavyGun, 5, 2);
    InitPlayerState(2, 0, 0);
    UnitSlot* absent = Deploy(2, kTank, 6, 2);
    // The player leaves the game only after the unit is deployed, so the loop below meets a unit
    // whose owner is out and must leave it at 1.
    gPlayerState[2].inGame = 0;
    for (UnitSlot* u : {tank, trucked, shipped, gun, absent}) u->fuel = u->ammo = 1;
    for (int p = 0; p < 4; ++p) RefillAllUnits(p);
    EXPECT_EQ(tank->fuel, 50);
    EXPECT_EQ(tank->ammo, 16);
    EXPECT_EQ(trucked->fuel, 40);
    EXPECT_EQ(shipped->fuel, 90);
    EXPECT_EQ(gun->ammo, 255);  // twice 200 does not fit: full
    EXPECT_EQ(absent->fuel, 1);
}

// Reserve units whose turn has come enter at their own hex, at a free neighbour if that is taken,
// or aboard a ship if it is ocean. Each is noted in the player's arrival list.
TEST_F(RulesFixture, ArrivalsOnABlockedHexLandNextToItAndAtSeaTheyBoard) {
    SetTerrain(7, 2, kTerrainOcean);
    // The infantry must be allowed naval transport, or the arrival at sea could not board a ship.
    gEquipTable[kInfantry].transportable = kTransportNaval;
    gTurn = 2;
    gGameMode = kModeMap;
    UnitSlot* blocker = Deploy(0, kTank, 4, 4);
    UnitSlot* blocked = Deploy(0, kInfantry, 4, 4, kUnitStateReserve);
    UnitSlot* free = Deploy(0, kInfantry, 1, 5, kUnitStateReserve);
    UnitSlot* atSea = Deploy(0, kInfantry, 7, 2, kUnitStateReserve);
    UnitSlot* later = Deploy(0, kInfantry, 6, 6, kUnitStateReserve);
    // This unit has no hex on the map and no arrival turn set here, so it must stay in reserve.
    UnitSlot* bought = Deploy(0, kInfantry, kOffMapX, kOffMapY, kUnitStateReserve);
    blocked->arrivalTurn = free->arrivalTurn = atSea->arrivalTurn = 2;
    later->arrivalTurn = 3;
    ASSERT_TRUE(blocker && blocked && free && atSea && later && bought);
    ClearCapturedMessages();
    PlaceArrivingUnits(0, 0);

    EXPECT_EQ(gGameMode, kModeMap);
    EXPECT_EQ(blocked->state, kUnitStateOnMap);
    EXPECT_EQ(blocked->x, 4);  // the first neighbour, to the north
    EXPECT_EQ(blocked->y, 3);
    EXPECT_EQ(free->state, kUnitStateOnMap);
    EXPECT_EQ(free->x, 1);
    EXPECT_EQ(free->facing, 4);  // looking east, toward the middle of the map
    EXPECT_EQ(atSea->carrierTransport, kSeaTransport);
    EXPECT_EQ(atSea->equipInUse, kSeaTransport);
    // The move points are the ship's, so the unit can sail on in the turn it arrives.
    EXPECT_EQ(atSea->movePoints, 5);
    EXPECT_EQ(later->state, kUnitStateReserve);
    EXPECT_EQ(bought->state, kUnitStateReserve);
    EXPECT_EQ(gArrivals[0].pending, 1);
    // The list keeps the order of deployment and ends with -1.
    EXPECT_EQ(gArrivals[0].slots[0], blocked->slot);
    EXPECT_EQ(gArrivals[0].slots[1], free->slot);
    EXPECT_EQ(gArrivals[0].slots[2], atSea->slot);
    EXPECT_EQ(gArrivals[0].slots[3], -1);
    EXPECT_TRUE(Spotted(4, 2, 0));  // each arrival spots around itself
    // Only what differs from the scenario goes out: the move to the free neighbour (PLACE_UNIT x, y, player,
    // slot, checked) and the boarding at sea (CHANGE_MOUNT player, slot, position 2, the ship).
    std::vector<Recorded> sent = {Msg(kMsgPlaceUnit, {4, 0, 3, 0, 0, blocked->slot, 0, 0}),
                                  Msg(kMsgChangeMount, {0, atSea->slot, 0, 2, kSeaTransport, 0})};
    EXPECT_EQ(RecordedMessages(), sent);

    // A quiet new turn places its arrivals on every machine alike and sends nothing.
    gTurn = 3;
    // The tank takes the hex of the unit due this turn, which therefore lands one hex north, at
    // 6,5.
    UnitSlot* blocker2 = Deploy(0, kTank, 6, 6);
    ASSERT_NE(blocker2, nullptr);
    ClearCapturedMessages();
    PlaceArrivingUnits(0, 1);
    EXPECT_EQ(later->state, kUnitStateOnMap);
    EXPECT_EQ(later->y, 5);
    EXPECT_TRUE(RecordedMessages().empty());
    // The list starts afresh each turn: the three slots of turn 2 are gone and the -1 follows
    // directly.
    EXPECT_EQ(gArrivals[0].slots[0], later->slot);
    EXPECT_EQ(gArrivals[0].slots[1], -1);
}

// Prices are 12 times the table cost. A unit's value scales that by its strength out of 10 and
// counts its truck as well.
TEST_F(RulesFixture, UnitValuesAndPrices) {
    gEquipTable[kInfantry].cost = 10;
    gEquipTable[kTruck].cost = 5;
    gEquipTable[kTank].cost = 30;
    gEquipTable[kRecon].cost = 8;
    UnitSlot* u = Deploy(0, kInfantry, 2, 2);
    EXPECT_EQ(GetUnitValue(u), 120);  // 10 x 10 x 12 / 10
    u->organicTransport = kTruck;
    u->strength = 7;
    // (10 + 5) x 7 x 12 / 10 = 126.
    EXPECT_EQ(GetUnitValue(u), 126);
    EXPECT_EQ(GetUnitValue(nullptr), 0);

    EXPECT_EQ(GetPurchaseCost(kInfantry, kTruck, 0), 180);
    EXPECT_EQ(GetPurchaseCost(kInfantry, 0, 1), 120);
    EXPECT_EQ(GetPurchaseCost(0, kTruck, 0), 60);

    // Half the old cost is credited, rounded down: 10 gives 5 and the truck's 5 gives 2. A cheaper
    // type is judged by the full costs, so recon at 8 against infantry at 10 is free, although 8 -
    // 5 would leave 3 to pay.
    struct Case {
        const char* name;
        int equip, transport;
        bool hasTruck, thrifty;
        int want;
    } cases[] = {
        {"a dearer type: the new cost less half the old", kTank, 0, false, false, (30 - 5) * 12},
        {"a cheaper type costs nothing", kRecon, 0, false, false, 0},
        {"a first truck is paid in full", kTank, kTruck, false, false, (25 + 5) * 12},
        {"a new truck for an old one", kTank, kRecon, true, false, (25 + 8 - 2) * 12},
        {"ability 14 pays half", kTank, 0, false, true, (30 - 5) * 12 / 2},
        {"no new type", 0, kTruck, true, false, 0},
    };
    for (const Case& c : cases) {
        // Truck and leader are set anew for each row. The strength is still 7 from above, and no
        // wanted price depends on it.
        u->organicTransport = c.hasTruck ? kTruck : 0;
        u->leader = 0;
        if (c.thrifty) GiveLeader(u, 14);
        EXPECT_EQ(GetUpgradeCost(u, c.equip, c.transport), c.want) << c.name;
    }
    EXPECT_EQ(GetUpgradeCost(nullptr, kTank, 0), 0);
}

// The test predicts each pick from the raw random draws of a seed, then checks the result and how
// many dice were used. A change in the number or order of the rolls therefore fails here even if
// the gift is right.
TEST_F(RulesFixture, NewEquipmentGiftUnderScriptedDice) {
    // Player 0 fields nation 8. Scenario in June 44: the gift looks up to March 45 for types that came after
    // June 44. Tanks: one old, two new, one too late; fighters: one new; no other class has anything new.
    gScenario.month = 6;
    gScenario.year = 44;
    gScenario.players[0].countries[0] = 8;
    struct Type {
        uint16_t id;
        uint8_t cls, month, year, cost;
    } types[] = {{20, kClassTank, 1, 44, 50}, {21, kClassTank, 9, 44, 40}, {22, kClassTank, 12, 44, 30},
                 {23, kClassTank, 5, 45, 60}, {24, kClassFighter, 8, 44, 35}};
    // The types already in the table are dated back to 39, so that none of them counts as new.
    for (int id = 1; id < 19; ++id) gEquipTable[id].yearAvailable = 39;
    for (const Type& t : types) {
        AddEquip(t.id, t.cls, kMoveTrack, 5, 50, 5, "Type");
        gEquipTable[t.id].monthAvailable = t.month;
        gEquipTable[t.id].yearAvailable = t.year;
        gEquipTable[t.id].cost = t.cost;
    }
    // The ids now run up to 24, so the count has to be 25 for the last type to be found.
    gNumEquip = 25;

    int given = 0, refused = 0;
    for (int seed = 1; seed <= 60; ++seed) {
        // The chance is raised by 20 before the roll. From 100 it becomes 120, which a die of 100
        // cannot miss; from 0 it becomes 20, so only rolls of 1 to 19 succeed. Every third seed
        // can thus be refused.
        int32_t chance = seed % 3 == 0 ? 0 : 100;
        // PickNewEquipment has to start at the first of these draws, so the generator must stand
        // at the beginning of the seed's sequence after this call.
        std::vector<int32_t> raw = RawDraws(seed, 8);
        auto die = [&](size_t i, int sides) { return raw[i] % sides + 1; };
        gNewEquipmentChance = static_cast<uint16_t>(chance);
        uint16_t got = PickNewEquipment();
        SCOPED_TRACE("seed " + std::to_string(seed));
        if (die(0, 100) >= chance + 20) {
            EXPECT_EQ(got, 0);
            EXPECT_EQ(gNewEquipmentChance, chance + 20);
            // A die of 32768 less 1 gives back the raw draw, which shows where the sequence
            // stands: draw 1 comes next, so the refusal used only draw 0.
            EXPECT_EQ(RollDice(1, 32768, __LINE__, __FILE__) - 1, raw[1]);  // one die only
            ++refused;
            continue;
        }
        // From the start class the tries go on cyclically: tanks are first in the list, fighters second.
        int start = die(1, 8) - 1;
        uint16_t want;
        size_t next = 2;
        if (start == 1) {
            want = 24;
            // Three draws are used: the chance, the start class and one roll for the single
            // fighter, which rolls even without a rival.
            next = 3;
        } else {
            // Both new tanks roll in list order (the dearer first); the higher wins, the first on a tie.
            int a = die(2, 1000) & 0xFF, b = die(3, 1000) & 0xFF;
            want = a >= b ? 21 : 22;
            next = 4;
        }
        EXPECT_EQ(got, want) << "start " << start;
        EXPECT_EQ(gNewEquipmentChance, 0);
        EXPECT_EQ(RollDice(1, 32768, __LINE__, __FILE__) - 1, raw[next]);
        ++given;
    }
    // These counts make sure that both the giving and the refusing branch were really exercised by
    // the seeds.
    EXPECT_GT(given, 10);
    EXPECT_GT(refused, 5);

    // Nothing new at all: seven tries, nothing given, the chance stays raised.
    gScenario.year = 46;
    gNewEquipmentChance = 100;
    Reseed(5);
    EXPECT_EQ(PickNewEquipment(), 0);
    EXPECT_EQ(gNewEquipmentChance, 120);
}
