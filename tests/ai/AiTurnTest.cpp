// The computer's whole turn: what it does with nothing to command, the dismounting before anything else, a
// capture that decides the scenario and ends the turn at once, the planning state of one turn not steering the
// next, and a turn of the small demo scenario replayed from its recorded messages onto a copy of the start.
#include "support/ReplayCapture.h"
#include "AiFixture.h"

#include "ai/Match.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "rules/Supply.h"
#include "support/TwoState.h"

#include <map>

using namespace ai_fixture;

TEST_F(AiFixture, AComputerWithNothingFindsItsObjectivesAndPassesTheTurn) {
    Own(3, 3, 0, kVictoryBit | kSupplyBit0);
    Own(8, 8, 1, kVictoryBit);
    Put(1, kInf, 9, 9);
    gActiveUnit = 5;
    PlayComputerTurn(7);
    EXPECT_EQ(gActiveUnit, -1);
    EXPECT_EQ(gAiObjectiveCount, 0); // no planning for a player outside 0..3
    gPlayerState[2].inGame = 0;
    PlayComputerTurn(2);
    EXPECT_EQ(gAiObjectiveCount, 0);

    PlayComputerTurn(0);
    EXPECT_FALSE(IsComputerTurnRunning());
    ASSERT_EQ(gAiObjectiveCount, 1);
    EXPECT_EQ(gAiObjectives[0].x, 3);
    EXPECT_EQ(gAiObjectives[0].wanted, 3);
    EXPECT_EQ(gAiObjectives[0].assigned, 0); // no prestige: nothing bought
    EXPECT_EQ(gAiBudget, 10000);
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(AiFixture, MountedUnitsGetOffTheirTrucksBeforeAnythingElse) {
    UnitSlot* u = Put(0, kInf, 4, 4);
    u->organicTransport = kLorry;
    u->fuel = 40;
    SetUnitEquipmentSlot(u, kSlotOrganic, 0);
    Put(1, kInf, 6, 4);
    PlayComputerTurn(0);
    ASSERT_FALSE(ReplayRecords().empty());
    const CapturedMessage& first = ReplayRecords().front();
    EXPECT_EQ(first.type, kMsgChangeMount);
    EXPECT_EQ(first.payload[0], 0);
    EXPECT_EQ(first.payload[1], u->slot);
    EXPECT_EQ(first.payload[3], kSlotOwn);
}

TEST_F(AiFixture, TakingTheLastVictoryHexEndsTheTurnAtOnce) {
    gPlayerState[0].stance = 1;
    Own(8, 6, 1, kVictoryBit);
    BuildVictoryHexLists();
    UnitSlot* runner = Put(0, kInf, 6, 6);
    UnitSlot* tank = Put(0, kTank, 3, 9);
    UnitSlot* bait = Put(1, kInf, 3, 8); // a weak enemy the tank would attack in a later phase
    bait->strength = 1;
    PlayComputerTurn(0);
    EXPECT_NE(gVictoryResult, kResultUndecided);
    EXPECT_EQ(runner->x, 8);
    EXPECT_EQ(runner->y, 6);
    EXPECT_EQ(HexOwner(GetScenarioHex(8, 6)->bits), 1);
    EXPECT_EQ(CountRecorded(kMsgAttackUnit), 0);
    EXPECT_EQ(tank->flags & kUnitAttacked, 0u);
    EXPECT_EQ(bait->state, kUnitStateOnMap);
}

TEST_F(AiFixture, NothingOfOneTurnsPlanCarriesIntoTheNext) {
    Own(3, 3, 0, kVictoryBit);
    gAiClassCounters[kClassTank] = 7; // as if a turn had left tanks unsent
    gAiTargetHexCount = 1;
    gAiTargetHexes[0] = {9, 9, 0, 0, 0};
    gAiEnemyConcentrationCount = 1;
    gAiEnemyConcentrations[0] = {4, 4, 9};
    UnitSlot* tank = Put(0, kTank, 6, 6);
    PlayComputerTurn(0);
    for (int16_t c : gAiClassCounters)
        EXPECT_EQ(c, 0);
    ASSERT_EQ(gAiTargetHexCount, 1); // defensive: its own victory hex, and nothing of the old list
    EXPECT_EQ(gAiTargetHexes[0].x, 3);
    EXPECT_EQ(gAiEnemyConcentrationCount, 0);
    EXPECT_EQ(GetAiAssignment(tank), kAiObjective); // sent to the objective, not to the old target
}

namespace {
// The executors a peer would run for the messages the computer's turn sends beyond the shared ones.
bool RunPeerMessage(const CapturedMessage& m, std::string* failure) {
    const uint8_t* p = m.payload.data();
    switch (m.type) {
    case kMsgChangeMount: {
        ChangeMountPayload c{};
        ReadPayload(p, m.payload.size(), c);
        SetUnitEquipmentSlot(GetUnit(c.player, c.slot), c.position, 0);
        return true;
    }
    case kMsgSupply: {
        UnitPayload u{};
        ReadPayload(p, m.payload.size(), u);
        ResupplyUnit(GetUnit(u.player, u.slot), 1);
        return true;
    }
    case kMsgReplacements: {
        ReplacementsPayload r{};
        ReadPayload(p, m.payload.size(), r);
        ReinforceUnit(GetUnit(r.player, r.slot), 1);
        return true;
    }
    case kMsgPurchase: {
        PurchasePayload b{};
        ReadPayload(p, m.payload.size(), b);
        return PurchaseUnit(b.equipId, b.transportId, b.player, b.auxiliary, 1) >= 0;
    }
    case kMsgPlaceUnit: {
        PlaceUnitPayload pl{};
        ReadPayload(p, m.payload.size(), pl);
        return PlaceUnit(pl.x, pl.y, GetUnit(pl.player, pl.slot), pl.skipCheck, 0, 1);
    }
    default:
        return RunGameMessage(m, false, failure);
    }
}

// What the two machines must agree on after the turn.
struct UnitFacts {
    uint8_t state, strength, fuel, ammo;
    int16_t x, y;
    uint16_t inUse;
    bool operator==(const UnitFacts&) const = default;
};
std::vector<UnitFacts> Facts() {
    std::vector<UnitFacts> out;
    for (const auto& row : gUnits)
        for (const UnitSlot& u : row)
            out.push_back({u.state, u.strength, u.fuel, u.ammo, u.x, u.y, u.equipInUse});
    return out;
}
std::vector<uint32_t> Owners() {
    std::vector<uint32_t> out;
    for (const auto& row : gScenario.hexes)
        for (const ScenarioHex& h : row)
            out.push_back(h.bits & kHexOwnerMask);
    return out;
}
} // namespace

TEST(AiDemoTurn, EveryComputerTurnReplaysFromItsMessagesOntoItsStartingPosition) {
    StartHeadlessPlatform();
    std::string data = CopyDemoData("ai-turn");
    MatchSettings settings;
    settings.dataFolder = data;
    settings.scenario = "crossing.scn";
    settings.seed = 5;
    ResetReplay();
    ASSERT_TRUE(StartMatch(settings));
    std::map<int32_t, int> sent;
    for (int turn = 0; turn < 12 && gVictoryResult == kResultUndecided; ++turn) {
        SCOPED_TRACE("player turn " + std::to_string(turn));
        int32_t player = gActivePlayer;
        GameStateHandle start = SaveGameState();
        ClearCapturedMessages();
        gRecording = 1;
        PlayComputerTurn(player);
        std::vector<CapturedMessage> messages = ReplayRecords();
        for (const CapturedMessage& m : messages)
            ++sent[m.type];
        std::vector<UnitFacts> a = Facts();
        std::vector<uint32_t> ownersA = Owners();
        std::vector<uint16_t> prestigeA(gPrestige, gPrestige + 4);
        GameStateHandle end = SaveGameState();

        // The peer: the same starting position and the messages.
        LoadGameState(start);
        for (const CapturedMessage& m : messages) {
            std::string failure;
            ASSERT_TRUE(RunPeerMessage(m, &failure)) << kMessageTypes[m.type].name << " " << failure;
        }
        std::vector<UnitFacts> b = Facts();
        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_TRUE(a[i] == b[i]) << "unit " << i / kUnitsPerPlayer << "," << i % kUnitsPerPlayer << " state "
                                      << int(a[i].state) << "/" << int(b[i].state) << " str " << int(a[i].strength)
                                      << "/" << int(b[i].strength) << " fuel " << int(a[i].fuel) << "/"
                                      << int(b[i].fuel) << " ammo " << int(a[i].ammo) << "/" << int(b[i].ammo) << " at "
                                      << a[i].x << "," << a[i].y << "/" << b[i].x << "," << b[i].y << " in use "
                                      << a[i].inUse << "/" << b[i].inUse;
        EXPECT_EQ(Owners(), ownersA);
        EXPECT_EQ(std::vector<uint16_t>(gPrestige, gPrestige + 4), prestigeA);

        LoadGameState(end);
        if (gVictoryResult == kResultUndecided && NextPlayer(0) == -1) NewTurn(1, 0);
    }
    // The turns moved, attacked and switched equipment: the replay covered each kind.
    for (int32_t type : {kMsgMoveUnit, kMsgAttackUnit, kMsgChangeMount, kMsgSetActiveUnit})
        EXPECT_GT(sent[type], 0) << type;
    ResetReplay();
    gGameMode = 0;
    for (char*& name : gEquipNames) {
        std::free(name);
        name = nullptr;
    }
    FreeAllTextTables();
    RemoveTree(data);
}
