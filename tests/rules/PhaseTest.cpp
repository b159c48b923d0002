// The turn sequence: player state, passing the turn, resets, entrenchment, prestige, the selected unit and
// the viewing side.
#include "UnitFixture.h"

#include "engine/GameModes.h"
#include "engine/GameKind.h"
#include "records/Campaign.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "rules/Move.h"
#include "support/ReplayCapture.h"
#include "support/ViewCalls.h"

using namespace unit_fixture;

// Checks the turn rules by filling the global game tables, calling one rule function and reading
// back what it left in them. The rules take much of their input from globals, so gActivePlayer,
// gActiveUnit, gViewSide or gSupplyRules must be set before the call that reads them. These
// globals keep their values between calls, so tests with a case table set their inputs again for
// each case. Several tests clear the captured messages and view calls first, so that an empty list
// speaks for the call under test. The first test needs no fixture, as it works on local bytes.
TEST(PlayerStateBytes, SixBytesInFieldOrder) {
    // The reserved byte is 9, a value no other byte has, so a reader that mixed it up with a
    // neighbour would show.
    const uint8_t in[kPlayerStateSize] = {1, 0, 1, 9, 1, 0};
    PlayerState s{};
    ReadPlayerState(in, s);
    EXPECT_EQ(s.inGame, 1);
    EXPECT_EQ(s.computer, 1);
    EXPECT_EQ(s.reserved, 9);
    EXPECT_EQ(s.side, 1);
    uint8_t out[kPlayerStateSize] = {};
    WritePlayerState(s, out);
    // The whole buffer is compared, so the reserved byte must survive the round trip as well. The
    // output starts zeroed, so a non-zero byte that was not written would differ.
    EXPECT_EQ(0, std::memcmp(in, out, sizeof in));
}

TEST_F(UnitFixture, InitPlayerStateAndClearPlayerTable) {
    EXPECT_FALSE(InitPlayerState(4, 0, 0));
    // A stale finished flag is planted first, to show that setting up a player clears what an
    // earlier game left there.
    gPlayerState[3].finished = 1;
    EXPECT_TRUE(InitPlayerState(3, 1, 1));
    EXPECT_EQ(gPlayerState[3].inGame, 1);
    EXPECT_EQ(gPlayerState[3].finished, 0);
    EXPECT_EQ(gPlayerState[3].stance, 1);
    ClearPlayerTable();
    for (const PlayerState& s : gPlayerState) EXPECT_EQ(s.inGame, 0);
}

TEST_F(UnitFixture, NextPlayerSkipsPlayersOutOfTheGame) {
    ResetReplay();
    // Recording is on, so the empty list checked below means that the pass was quiet, not that
    // nothing could be recorded.
    gRecording = 1;
        ClearCapturedMessages();
    ClearPlayerTable();
    InitPlayerState(0, 0, 0);
    // Player 1 stays out of the game, so the pass from player 0 has to step over it and land on 2.
    InitPlayerState(2, 1, 0);
    gActivePlayer = 0;
    EXPECT_EQ(NextPlayer(1), 2);
    EXPECT_EQ(gActivePlayer, 2);
    // Nobody after player 2 is in the game, and the pass does not wrap round to player 0: -1 says
    // that the round is over.
    EXPECT_EQ(NextPlayer(1), -1);
    EXPECT_TRUE(gPlayerState[0].finished && gPlayerState[2].finished);
    EXPECT_TRUE(ReplayRecords().empty());  // quiet: no end of turn is recorded
    ResetReplay();
    // With no active player the pass starts at player 0.
    ClearPlayerTable();
    InitPlayerState(1, 0, 0);
    gActivePlayer = -1;
    EXPECT_EQ(NextPlayer(1), 1);
    // Player 0 is not in the game here and is still marked finished, because the pass treats it as
    // the player being left.
    EXPECT_EQ(gPlayerState[0].finished, 1);
}

TEST_F(UnitFixture, ViewSideFollowsHumanPlayers) {
    struct Case {
        const char* name;
        // Both arrays are indexed by player number: the flag and the side of player 0, then of
        // player 1.
        uint8_t computer[2];
        uint8_t sides[2];
        int player;
        uint8_t side;
        uint8_t fog;
    } cases[] = {
        {"a human sees its own side", {0, 0}, {0, 1}, 1, 1, 1},
        {"a computer shows the human of its side", {0, 1}, {1, 1}, 1, 1, 1},
        {"a computer shows the first human", {0, 1}, {0, 1}, 1, 0, 1},
        {"only computers: no side and no fog", {1, 1}, {0, 1}, 0, kNoViewSide, 0},
    };
    for (const Case& c : cases) {
        // Fog is switched on again for each case, because a game of computers alone switches it
        // off and the next case would inherit that.
        gFogOfWar = 1;
        for (int p = 0; p < 2; ++p) {
            gPlayerState[p].computer = c.computer[p];
            gPlayerState[p].side = c.sides[p];
        }
        // In the third case player 1 is a computer of side 1 and player 0 a human of side 0, so
        // asking for player 1 gives side 0.
        EXPECT_EQ(UpdateViewSide(c.player), c.side) << c.name;
        EXPECT_EQ(gViewSide, c.side) << c.name;
        EXPECT_EQ(gFogOfWar, c.fog) << c.name;
    }
    // In a network game the local player's side is drawn whoever plays.
    gPlayerState[0].computer = gPlayerState[1].computer = 0;
    gPlayerState[1].side = 1;
    gNetworkGame = 1;
    gLocalPlayer = 1;
    // Player 0 still has side 0 from the last case, so the answer 1 can come only from the local
    // player.
    EXPECT_EQ(UpdateViewSide(0), 1);
    gNetworkGame = 0;
}

TEST_F(UnitFixture, EntrenchmentByClassTerrainAndMovement) {
    struct Case {
        const char* name;
        uint16_t equip;
        uint16_t terrain;
        // Here level is the digging-in level before the call and experience the unit's own level,
        // which speeds up the digging.
        uint8_t level, progress, experience;
        uint32_t flags;
        uint8_t wantLevel, wantProgress;
        bool finished;
    } cases[] = {
        {"a tank in a city stops at level 2", kTank, kTerrainCity, 0, 0, 0, 0, 2, 0, true},
        {"a tank at level 2 does nothing", kTank, kTerrainClear, 2, 1, 0, 0, 2, 1, false},
        {"below the base jumps to it", kInfantry, kTerrainForest, 0, 7, 0, kUnitMoveOver, 2, 0, true},
        {"infantry in the open gains 3", kInfantry, kTerrainClear, 0, 0, 0, 0, 0, 3, true},
        {"the threshold is 4 at the base", kInfantry, kTerrainClear, 0, 3, 0, 0, 1, 2, true},
        {"experience adds its level", kInfantry, kTerrainClear, 1, 0, 2, 0, 1, 5, true},
        {"a fort gains rate x (base + 1)", kInfantry, kTerrainFortification, 4, 0, 0, 0, 5, 11, true},
        {"a unit that moved gains nothing", kInfantry, kTerrainClear, 0, 0, 0, kUnitMoveOver, 0, 0, false},
        {"nor one in move execution", kInfantry, kTerrainClear, 0, 0, 0, kUnitMoveState, 0, 0, false},
        {"five above the base is the top", kInfantry, kTerrainClear, 5, 30, 0, 0, 5, 30, false},
        {"aircraft never dig in", kFighter, kTerrainCity, 0, 0, 0, 0, 0, 0, false},
        {"an off-map terrain counts as clear", kInfantry, 200, 0, 0, 0, 0, 0, 3, true},
    };
    // Infantry digs at a rate of 3 times (terrain base + 1). In the open that is 3 x 1, so
    // progress 3 becomes 6, the threshold of 4 is paid and level 1 starts with 2. In the fort it
    // is 3 x 5 = 15, less 4, which leaves 11. With experience 2 the gain in the open is 3 + 2 = 5,
    // not enough to leave level 1.
    for (const Case& c : cases) {
        SetTerrain(4, 4, c.terrain);
        UnitSlot* u = Deploy(0, c.equip, 4, 4);
        ASSERT_NE(u, nullptr) << c.name;
        u->entrenchLevel = c.level;
        u->entrenchProgress = c.progress;
        u->level = c.experience;
        // Both permissions are given, so that their loss can be seen. The case's flags come on
        // top: a unit that has moved still jumps to the base level in the forest case, but gains
        // no progress in the open.
        u->flags = kUnitMayAttack | kUnitMayMove | c.flags;
        EntrenchUnit(u);
        EXPECT_EQ(u->entrenchLevel, c.wantLevel) << c.name;
        EXPECT_EQ(u->entrenchProgress, c.wantProgress) << c.name;
        EXPECT_EQ((u->flags & kUnitFinished) != 0, c.finished) << c.name;
        // Digging in uses up the unit: finished is set and both permissions go together. Where
        // nothing was gained the unit must still be able to act.
        EXPECT_EQ((u->flags & (kUnitMayAttack | kUnitMayMove)) == 0, c.finished) << c.name;
        // The unit is taken off so that the next case finds hex (4,4) empty.
        RemoveUnit(u, false);
    }
}

TEST_F(UnitFixture, InfantryInTheOpenReachesLevelOneAfterItsSecondTurn) {
    UnitSlot* u = Deploy(0, kInfantry, 1, 1);
    EntrenchPlayerUnits(0);
    EXPECT_EQ(u->entrenchLevel, 0);
    EXPECT_EQ(u->entrenchProgress, 3);
    // The first turn gave 3, one short of the threshold of 4. The second makes 6, which buys level
    // 1 and carries the other 2 over.
    EntrenchPlayerUnits(0);
    EXPECT_EQ(u->entrenchLevel, 1);
    EXPECT_EQ(u->entrenchProgress, 2);
}

TEST_F(UnitFixture, TurnPrestigeIsScaledTruncatedAndSaturated) {
    struct Case {
        const char* name;
        uint16_t turn;
        int16_t income;
        int32_t percent;
        uint16_t before, after;
    } cases[] = {
        {"150 percent of 5", 3, 5, 150, 0, 7},
        {"truncated toward zero", 3, -5, 150, 100, 93},
        {"never below zero", 3, -500, 100, 20, 0},
        {"never above 65,535", 3, 30000, 300, 1000, 65535},
        {"turn 30 is the last paid", 30, 9, 100, 1, 10},
        {"turn 31 pays nothing", 31, 9, 100, 1, 1},
        {"turn 0 pays nothing", 0, 9, 100, 1, 1},
    };
    // 150 percent of 5 is 7.5 and pays 7; of -5 it is -7.5 and takes 7, so 100 becomes 93 where
    // rounding down would give 92. 300 percent of 30000 is 90000, more than 16 bits hold, so the
    // sum has to be made in a wider type before it is capped.
    for (const Case& c : cases) {
        gTurn = c.turn;
        // The income table counts from 0, so turn 3 reads entry 2. The guard keeps turns 0 and 31
        // from writing outside its 30 entries.
        if (c.turn >= 1 && c.turn <= 30) gScenario.players[1].prestige[c.turn - 1] = c.income;
        gPrestigePercent[1] = c.percent;
        gPrestige[1] = c.before;
        AddTurnPrestige(1);
        EXPECT_EQ(gPrestige[1], c.after) << c.name;
    }
    AddTurnPrestige(4);  // no such player: nothing happens
}

TEST_F(UnitFixture, StartAndEndOfTurnResets) {
    UnitSlot* own = Deploy(0, kInfantry, 1, 1);
    UnitSlot* mounted = Deploy(0, kInfantry, 2, 1);
    UnitSlot* waiting = Deploy(0, kInfantry, 0, 0, kUnitStateReserve);
    mounted->organicTransport = kTruck;
    mounted->equipInUse = kTruck;
    // equipInUse was changed by hand, so the unit's equipment pointer has to be brought into line
    // with it before any rule uses the unit.
    RelinkUnitEquipment(*mounted);
    own->ammo = 0;
    own->suppression = 4;
    own->movePoints = 0;
    // A mix of flags from the turn before. The reset must drop them all except kUnitInFord, which
    // describes where the unit stands and not what it has done.
    own->flags = kUnitFinished | kUnitMoveOver | kUnitAttacked | kUnitMoveState | kUnitSetAside | kUnitInFord;
    waiting->flags = kUnitFinished;
    gViewSide = 0;
    StartOfTurnReset(0);
    EXPECT_EQ(own->flags, kUnitMayMove | kUnitSpotted | kUnitInFord);  // no ammunition: may not attack
    EXPECT_EQ(own->movePoints, 3);
    EXPECT_EQ(own->suppression, 0);
    EXPECT_EQ(mounted->equipInUse, kInfantry);  // off its truck
    EXPECT_EQ(waiting->flags, kUnitFinished);   // units off the map are left alone
    // The side's spotting is worked out again: the units' hexes are seen, a far one is not.
    EXPECT_TRUE(GetScenarioHex(1, 1)->bits & (1u << kHexSpottedBit));
    EXPECT_FALSE(GetScenarioHex(8, 8)->bits & (1u << kHexSpottedBit));

    gSupplyRules = 0;
    own->flags = 0;
    StartOfTurnReset(0);
    // The unit still has no ammunition, but without the supply rules that no longer keeps it from
    // attacking.
    EXPECT_TRUE(own->flags & kUnitMayAttack);

    own->flags = kUnitSpotted | kUnitFinished | kUnitMoveOver | kUnitFiredSupport | kUnitDeployListed |
                 kUnitExtraAttackUsed | kUnitSetAside;
    own->timesAttacked = 2;
    own->movePoints = 0;
    EndOfTurnReset(0);
    // Unlike the start of the turn, its end keeps finished and set aside. The other marks planted
    // above go, and both permissions come back.
    EXPECT_EQ(own->flags, kUnitFinished | kUnitSetAside | kUnitMayAttack | kUnitMayMove);
    EXPECT_EQ(own->timesAttacked, 0);
    EXPECT_EQ(own->movePoints, 3);

    // Players outside the game or the table are left alone.
    own->flags = kUnitSpotted;
    // The end reset would drop the spotted flag and the start reset would add a permission, so an
    // unchanged value shows that neither touched the unit.
    gPlayerState[0].inGame = 0;
    EndOfTurnReset(0);
    StartOfTurnReset(0);
    EndOfTurnReset(7);
    EXPECT_EQ(own->flags, kUnitSpotted);
}

TEST_F(UnitFixture, SetUnitActiveRefusesWhatCannotBeSelected) {
    UnitSlot* mine = Deploy(0, kInfantry, 1, 1);
    UnitSlot* waiting = Deploy(0, kInfantry, 0, 0, kUnitStateReserve);
    UnitSlot* theirs = Deploy(1, kInfantry, 5, 5);
    gActivePlayer = 0;
    ClearStubCalls();
    struct Case {
        // Refused in turn: a player who is not active, a slot below the table, one past its last
        // slot 99, a unit still in reserve, and an empty slot.
        int player, slot;
    } refused[] = {{1, theirs->slot}, {0, -1}, {0, 100}, {0, waiting->slot}, {0, 50}};
    for (const Case& c : refused) {
        EXPECT_FALSE(SetUnitActive(c.player, c.slot, 0)) << c.player << "," << c.slot;
        EXPECT_EQ(gActiveUnit, -1);
    }
    EXPECT_TRUE(StubCalls().empty());

    gViewSide = 0;
    gNewEnemySeen = 1;
    ResetReplay();
    gRecording = 1;
        ClearCapturedMessages();
    ClearOccupancyMap();
    // The undo point and the occupancy map are emptied, so that the values found in them below
    // must come from this selection.
    gMoveUndo = MoveUndo{};
    ASSERT_TRUE(SetUnitActive(0, mine->slot, 0));
    EXPECT_EQ(gActiveUnit, mine->slot);
    EXPECT_EQ(gNewEnemySeen, 0);
    // The selection is recorded, its undo point taken and its range computed.
    ASSERT_EQ(ReplayRecords().size(), 1u);
    EXPECT_EQ(ReplayRecords()[0].type, kMsgSetActiveUnit);
    EXPECT_EQ(ReplayRecords()[0].payload, (std::vector<uint8_t>{0, static_cast<uint8_t>(mine->slot), 0}));
    EXPECT_EQ(gMoveUndo.x, 1);
    EXPECT_EQ(gMoveUndo.equipInUse, kInfantry);
    EXPECT_EQ(gMoveGrid[1][1].layer[0].surfaceSlot, mine->slot);

    // Quiet, for a computer player: no message and the view stays.
    ClearStubCalls();
    ClearCapturedMessages();
    ClearOccupancyMap();
    gPlayerState[0].computer = 1;
    // The unit is already the active one. Selecting it again is accepted and fills the cleared
    // occupancy map once more.
    ASSERT_TRUE(SetUnitActive(0, mine->slot, 1));
    EXPECT_TRUE(StubCalls().empty());
    EXPECT_TRUE(ReplayRecords().empty());
    EXPECT_EQ(gMoveGrid[1][1].layer[0].surfaceSlot, mine->slot);
    ResetReplay();
}

TEST_F(UnitFixture, NextAndPreviousMovableUnitsCycleAndSkip) {
    for (int i = 0; i < 6; ++i) Deploy(0, kInfantry, i, 1);
    // This marks the empty slots of the player too, so the search has to look at a slot's state
    // and not just at its flag.
    for (UnitSlot& u : gUnits[0]) u.flags |= kUnitMayMove;
    // Slot 2 is set aside, slot 3 may not move and slot 4 is off the map, which leaves 0, 1 and 5
    // to cycle through.
    gUnits[0][2].flags |= kUnitSetAside;
    gUnits[0][3].flags &= ~kUnitMayMove;
    gUnits[0][4].state = kUnitStateReserve;
    gActivePlayer = 0;

    gActiveUnit = -1;
    EXPECT_EQ(SelectNextMovableUnit(), 0);
    EXPECT_EQ(SelectPreviousMovableUnit(), 5);
    gActiveUnit = 1;
    EXPECT_EQ(SelectNextMovableUnit(), 5);
    // The answer is counted from 1 again, not from the 5 just found: a successful search returns a
    // slot but does not select it. The caller has to do that.
    EXPECT_EQ(SelectPreviousMovableUnit(), 0);
    gActiveUnit = 5;
    EXPECT_EQ(SelectNextMovableUnit(), 0);  // round the end
    gActiveUnit = 0;
    EXPECT_EQ(SelectPreviousMovableUnit(), 5);
    EXPECT_TRUE(HasOtherMovableUnit());

    // Only the selected unit can move: nothing else is offered.
    gUnits[0][1].flags |= kUnitSetAside;
    gUnits[0][5].flags |= kUnitSetAside;
    gActiveUnit = 0;
    EXPECT_FALSE(HasOtherMovableUnit());
    EXPECT_EQ(SelectNextMovableUnit(), -1);
    // The two directions differ when they find nothing: the forward search leaves the selection
    // alone, the backward one clears it.
    EXPECT_EQ(gActiveUnit, 0);
    EXPECT_EQ(SelectPreviousMovableUnit(), -1);
    EXPECT_EQ(gActiveUnit, -1);

    // No unit can move and none is selected: the selection stays none.
    gUnits[0][0].flags |= kUnitSetAside;
    EXPECT_EQ(SelectNextMovableUnit(), -1);
    EXPECT_EQ(gActiveUnit, -1);
}

TEST_F(UnitFixture, TheLastSlotIsFoundWithoutASelection) {
    gUnits[0][99].state = kUnitStateOnMap;
    gUnits[0][99].flags = kUnitMayMove;
    gActivePlayer = 0;
    gActiveUnit = -1;
    // With nothing selected, the search has to cover the whole table from 0 up to and including
    // 99.
    EXPECT_EQ(SelectNextMovableUnit(), 99);
    EXPECT_EQ(SelectPreviousMovableUnit(), 99);
    // No unit is selected, so the single movable unit counts as another one.
    EXPECT_TRUE(HasOtherMovableUnit());
}

TEST_F(UnitFixture, LocalHumanTurnGate) {
    struct Case {
        const char* name;
        int active;
        uint8_t computer;
        int local;
        int mode;
        bool want;
    } cases[] = {
        {"no player active", -1, 0, -1, kModeMap, false},
        {"a computer player active", 1, 1, -1, kModeMap, false},
        {"a human, not networked", 1, 0, -1, kModeMap, true},
        {"the local network player", 1, 0, 1, kModeMap, true},
        {"another network player", 0, 0, 1, kModeMap, false},
        {"the editors take input regardless", -1, 0, -1, kModeScenarioSettings, true},
    };
    for (const Case& c : cases) {
        gActivePlayer = static_cast<int16_t>(c.active);
        gPlayerState[1].computer = c.computer;
        // The gate is driven by gLocalPlayer alone here; gNetworkGame is not touched. A local
        // player of -1 stands for a game that is not networked.
        gLocalPlayer = static_cast<int8_t>(c.local);
        gGameMode = c.mode;
        EXPECT_EQ(IsLocalHumanTurn(), c.want) << c.name;
    }
    gGameMode = 0;
}

TEST_F(UnitFixture, NextEmailPlayerFollowsTheLastFinishedOne) {
    InitPlayerState(2, 0, 0);
    gPlayerState[0].finished = 1;
    EXPECT_EQ(FindNextEmailPlayer(), 1);
    // The search also moves gActivePlayer, to the last player who finished and not to the one it
    // returns.
    EXPECT_EQ(gActivePlayer, 0);
    gPlayerState[1].finished = 1;
    EXPECT_EQ(FindNextEmailPlayer(), 2);
    EXPECT_EQ(gActivePlayer, 1);
    gPlayerState[2].finished = 1;
    EXPECT_EQ(FindNextEmailPlayer(), 0);  // everybody finished
    EXPECT_EQ(gActivePlayer, 2);
}

TEST_F(UnitFixture, AmmunitionIsUsedTwoHalfShotsAtATime) {
    UnitSlot* u = Deploy(0, kInfantry, 1, 1);
    u->ammo = 3;
    // Ammunition counts half shots and each use takes two. The odd one left over is used up as
    // well, and the count stops at 0.
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 1);
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 0);
    u->ammo = 5;
    gSupplyRules = 0;
    ConsumeAmmo(u);
    EXPECT_EQ(u->ammo, 5);
    ConsumeAmmo(nullptr);
}

TEST_F(UnitFixture, NewTurnStopsAtTheTurnLimit) {
    Deploy(0, kInfantry, 1, 1);
    gActivePlayer = 0;
    gVictoryResult = 1;  // decided: the turn limit reports the end
    EXPECT_FALSE(NewTurn(1, 1));
    EXPECT_TRUE(ViewCalled("showScenarioEndBanner 0"));  // the end banner, not the briefing
    EXPECT_FALSE(ViewCalled("showTurnBriefing 0"));
    // Without the check the turn goes on even with every limit passed.
    WatchViewCalls();
    gVictoryResult = 255;
    // A first argument of 0 leaves the limit check out, so the turn starts and the undecided
    // result 255 stays as it was.
    EXPECT_TRUE(NewTurn(0, 1));
    EXPECT_EQ(gVictoryResult, 255);
    EXPECT_FALSE(ViewCalled("showScenarioEndBanner 0"));
}

TEST_F(UnitFixture, ACampaignScenarioAfterTheFirstOpensTheRoster) {
    Deploy(0, kInfantry, 1, 1);
    gInCampaign = 1;
    gCampaignIx = 2;
    // An unlikely value as a marker: if starting the game set up the weather, it would be
    // overwritten.
    gWeatherTurnsLeft = -7;
    StartGame(1);
    EXPECT_EQ(gPreparationPhase, 1);
    EXPECT_EQ(gGameMode, kModeRoster);
    EXPECT_EQ(gWeatherTurnsLeft, -7);  // the weather starts with the first turn, later
    gInCampaign = 0;
    gCampaignIx = 0;
    gGameMode = 0;
}
