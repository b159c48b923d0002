// Determinism: a scripted sequence of moves, attacks, an undo and a change of player played on one game state;
// its messages run on a second copy of the starting position; both end byte for byte the same.
#include "../rules/CombatFixture.h"

#include "support/TwoState.h"

using namespace combat_fixture;

class TwoStates : public CombatFixture {
protected:
    void SetUp() override {
        CombatFixture::SetUp();
        gNetworkGame = 1;
        gFogOfWar = 1;
        SetTerrain(4, 4, kTerrainCity);
        ScenarioHex& city = *GetScenarioHex(4, 4);
        city.bits = (2u << kHexOwnerShift) | (1u << (kHexSupplyBit + 1)) | (1u << kHexVictoryAlliedShift);
        gPrestigePercent[0] = gPrestigePercent[1] = 100;
        gPrestige[0] = 120;
        gPrestige[1] = 80;
        tank = Put(0, kTank, 2, 6);
        infantry = Put(0, kInf, 4, 7);
        guard = Put(1, kInf, 6, 6);
        gun = Put(1, kArty, 8, 6);
        // An enemy with the reaction ability: it fires at units that move near it.
        watcher = Put(1, kTank, 6, 8);
        GiveAbility(watcher, 31);
        for (UnitSlot* u : {guard, gun, watcher}) u->flags |= kUnitSpotted;
        gActivePlayer = 0;
        gActiveUnit = -1;
        ForceRandomSeed(4242);
        ClearCapturedMessages();
    }

    // The scripted turn of player 0 and the first actions of player 1, as the map screen would run them.
    void PlayOnStateA() {
        ASSERT_TRUE(SetUnitActive(0, tank->slot, 0));
        ASSERT_TRUE(MoveUnitComplete(tank, 5, 6, false));
        if (CanUnitEngage(tank, guard, 1, true, false, false) && AttackUnit(tank, guard, 1, false, false, true, false))
            FinishUnitMove(tank, false, false);
        ASSERT_TRUE(SetUnitActive(0, infantry->slot, 0));
        ASSERT_TRUE(MoveUnitComplete(infantry, 4, 4, false));  // takes the city
        ASSERT_EQ(HexOwner(GetScenarioHex(4, 4)->bits), 1);
        ASSERT_TRUE(AbortUnitMove(infantry, false));         // and gives it back
        ASSERT_TRUE(MoveUnitComplete(infantry, 5, 7, false));  // next to the watcher, which fires
        ASSERT_NE(NextPlayer(0), 0);
        ASSERT_EQ(gActivePlayer, 1);
        if (guard->state >= kUnitStateOnMap && tank->state >= kUnitStateOnMap && SetUnitActive(1, guard->slot, 0)) {
            if (AttackUnit(guard, tank, 1, false, false, true, false)) FinishUnitMove(guard, false, false);
        }
    }

    UnitSlot *tank = nullptr, *infantry = nullptr, *guard = nullptr, *gun = nullptr, *watcher = nullptr;
};

TEST_F(TwoStates, ThePeerReachesTheSameGameFromTheMessages) {
    GameStateHandle start = SaveGameState();
    const std::vector<uint8_t> startBytes = GameStateBytes();
    PlayOnStateA();
    const std::vector<CapturedMessage> messages = SentNetMessages();
    const std::vector<uint8_t> a = GameStateBytes();
    ASSERT_NE(a, startBytes);

    // What the sequence sent, in order: every action of its own, and the fire it drew.
    std::vector<int32_t> types;
    for (const CapturedMessage& m : messages) types.push_back(m.type);
    ASSERT_GE(types.size(), 8u);
    EXPECT_EQ(types[0], kMsgSetActiveUnit);
    EXPECT_EQ(types[1], kMsgMoveUnit);
    EXPECT_NE(std::find(types.begin(), types.end(), kMsgAbortMove), types.end());
    EXPECT_NE(std::find(types.begin(), types.end(), kMsgEndOfTurn), types.end());
    EXPECT_GE(std::count(types.begin(), types.end(), kMsgAttackUnit), 2);
    int reactions = 0;
    for (const CapturedMessage& m : messages)
        if (m.type == kMsgAttackUnit && m.payload[8] == 1) ++reactions;
    EXPECT_GE(reactions, 1);  // the watcher fired at a unit that moved

    for (bool display : {true, false}) {
        SCOPED_TRACE(display ? "shown" : "not shown");
        LoadGameState(start);
        ASSERT_EQ(GameStateBytes(), startBytes);
        ClearCapturedMessages();
        std::string failure;
        ASSERT_TRUE(RunGameMessages(messages, display, &failure)) << failure;
        EXPECT_TRUE(SentNetMessages().empty());  // executors send nothing and start no reaction fire
        EXPECT_EQ(DescribeStateDifference(a, GameStateBytes()), "");
    }
}

TEST_F(TwoStates, TheComparisonSeesADifferenceAndTheExecutorsRefuseWhatTheyCannotRun) {
    GameStateHandle start = SaveGameState();
    const std::vector<uint8_t> before = GameStateBytes();
    tank->strength = 9;
    EXPECT_EQ(DescribeStateDifference(before, GameStateBytes()), "unit 0,0 byte 38 (10 vs 9)");
    LoadGameState(start);
    RollDice(1, 20, __LINE__, __FILE__);
    EXPECT_NE(DescribeStateDifference(before, GameStateBytes()), "");
    LoadGameState(start);
    GetScenarioHex(4, 4)->bits ^= 1;
    EXPECT_EQ(DescribeStateDifference(before, GameStateBytes()), "hex 4,4 byte 0 (64 vs 65)");
    LoadGameState(start);
    // The sprite and the facing are the acting screen's own and are not compared.
    tank->facing = 9;
    tank->displayObject = 77;
    EXPECT_EQ(DescribeStateDifference(before, GameStateBytes()), "");
    LoadGameState(start);

    std::string failure;
    EXPECT_FALSE(RunGameMessage(CapturedMessage{kMsgMoveUnit, 0, {0, 0, 0}, false}, false, &failure));
    EXPECT_EQ(failure, "Replay MOVE_UNIT: refused");
    failure.clear();
    const std::vector<uint8_t> unchanged = GameStateBytes();
    EXPECT_FALSE(RunGameMessage(CapturedMessage{kMsgMoveUnit, 0, {3, 0, 100, 0, 1, 0, 1, 0}, false}, false, &failure));
    EXPECT_EQ(failure, "Replay MOVE_UNIT: refused");
    EXPECT_EQ(DescribeStateDifference(unchanged, GameStateBytes()), "");
}

// A hidden enemy met on the way: the moving machine fights the surprise contact and sends it as an attack of its
// own; the peer, replaying the move quietly, fights it only from that message.
TEST_F(TwoStates, AnAmbushIsFoughtOnceFromItsOwnMessage) {
    for (auto& row : gGameMap.hexes)
        for (MapHex& h : row) h.terrain = kTerrainEscarpment;
    for (int y = 1; y <= 10; ++y) gGameMap.hexes[y][10].terrain = kTerrainClear;
    UnitSlot* scout = Put(0, kTank, 10, 8);
    UnitSlot* hidden = Put(1, kInf, 10, 5);
    hidden->flags &= ~kUnitSpotted;
    GameStateHandle start = SaveGameState();
    ClearCapturedMessages();

    ASSERT_TRUE(SetUnitActive(0, scout->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(scout, 10, 3, false));
    EXPECT_EQ(scout->y, 6);  // stopped in the ambusher's zone, on the hex before it
    const std::vector<CapturedMessage> messages = SentNetMessages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].type, kMsgMoveUnit);
    EXPECT_EQ(messages[2].type, kMsgAttackUnit);
    AttackPayload a{};
    ReadPayload(messages[2].payload.data(), messages[2].payload.size(), a);
    EXPECT_EQ(a.attackerSlot, scout->slot);
    EXPECT_EQ(a.defenderPlayer, 1);
    EXPECT_EQ(a.reactionFire, 1);
    const std::vector<uint8_t> stateA = GameStateBytes();

    LoadGameState(start);
    ClearCapturedMessages();
    std::string failure;
    ASSERT_TRUE(RunGameMessages(messages, true, &failure)) << failure;
    EXPECT_TRUE(SentNetMessages().empty());
    EXPECT_EQ(DescribeStateDifference(stateA, GameStateBytes()), "");
}
