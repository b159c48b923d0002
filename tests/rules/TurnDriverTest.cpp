// Ten turns of a two-player game driven the way the map screen's End Turn drives it: StartGame, then for each
// turn NextPlayer until it reports the end of the turn, then NewTurn.
#include "UnitFixture.h"

#include "net/comm.h"
#include "records/Replay.h"
#include "stubs/MessageCapture.h"

#include <string>
#include <vector>

using namespace unit_fixture;

namespace {
using Calls = std::vector<std::string>;

// Selecting a unit records SET_ACTIVE_UNIT; the other calls of a selection are no stand-ins any more.
Calls Select(int object) { return {"KeepObjectInView " + std::to_string(object)}; }

// The replay records since the last check, as "type player slot" or "type" for an end of turn.
Calls TakeRecords() {
    Calls out;
    for (const CapturedMessage& m : ReplayRecords()) {
        std::string r = std::to_string(m.type);
        if (m.type == kMsgSetActiveUnit)
            r += " " + std::to_string(m.payload[0]) + " " + std::to_string(m.payload[1] | m.payload[2] << 8);
        if (m.snapshot) r += " snapshot";
        out.push_back(r);
    }
    ClearCapturedMessages();
    return out;
}

Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// What a new turn calls, with player 0 the first in the game and player 1 the second.
Calls NewTurnCalls(bool firstTurn, int object) {
    return Join({firstTurn ? Calls{} : Calls{"AdvanceDate"},
                 {"PlaceArrivingUnits 0", "InitSpotting 0", "InitSpotting 0", "MarkVisibleEnemies 0",
                  "UpdateMainScreenButtons"},
                 {"SetTurnTimeLimit 5", "PlaceArrivingUnits 1"},
                 Select(object),
                 {"TurnLimitReached", "UpdateWeather", "ShowTurnBriefing"}});
}
}  // namespace

class TurnDriver : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        SetTerrain(3, 3, kTerrainCity);
        SetTerrain(5, 5, kTerrainForest);
        SetTerrain(6, 6, kTerrainFortification);
        for (int t = 0; t < 30; ++t) {
            gScenario.players[0].prestige[t] = static_cast<int16_t>(10 * (t + 1));
            gScenario.players[1].prestige[t] = 7;
        }
        gPrestigePercent[1] = 150;
        gTimeLimit = 5;
        infantry = Deploy(0, kInfantry, 1, 1);
        tank = Deploy(0, kTank, 3, 3);
        fighter = Deploy(0, kFighter, 2, 2);
        fortGuard = Deploy(1, kInfantry, 6, 6);
        fortGuard->experience = 100;
        fortGuard->level = 1;
        mover = Deploy(1, kInfantry, 5, 5);
        ASSERT_TRUE(infantry && tank && fighter && fortGuard && mover);
        ClearStubCalls();
        ResetReplay();
        gRecording = 1;
    }
    void TearDown() override {
        ResetReplay();
        gTimeLimit = 0;
        UnitFixture::TearDown();
    }

    static void ExpectReadyToAct(const UnitSlot* u, const char* what) {
        EXPECT_EQ(u->flags & (kUnitMayMove | kUnitMayAttack | kUnitFinished | kUnitMoveOver),
                  kUnitMayMove | kUnitMayAttack)
            << what;
        EXPECT_EQ(u->movePoints, u->equip->maxMove) << what;
    }

    UnitSlot *infantry = nullptr, *tank = nullptr, *fighter = nullptr, *fortGuard = nullptr, *mover = nullptr;
};

TEST_F(TurnDriver, TenTurnsPayPrestigeResetUnitsDigInAndPassTheView) {
    StartGame(1);
    Calls expected = Join({{"RefillAllUnits 0", "InitSpotting 0", "MarkVisibleEnemies 0", "RefillAllUnits 1",
                            "InitSpotting 1", "MarkVisibleEnemies 1", "InitWeather"},
                           NewTurnCalls(true, infantry->displayObject)});
    EXPECT_EQ(StubCalls(), expected);
    EXPECT_EQ(TakeRecords(), Calls{"14 0 " + std::to_string(infantry->slot)});  // no end of turn before turn 1

    // Level of the infantry in the open after each of its ends of turn: 3 progress a turn, thresholds 4, 13.
    const uint8_t infantryLevels[10] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    for (int turn = 1; turn <= 10; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        // Player 0 acts.
        EXPECT_EQ(gTurn, turn);
        EXPECT_EQ(gActivePlayer, 0);
        EXPECT_EQ(gActiveUnit, infantry->slot);
        EXPECT_EQ(gViewSide, 0);
        EXPECT_EQ(gPrestige[0], 5 * turn * (turn + 1));  // 10, 20, 30 ... at 100 percent
        EXPECT_EQ(gPrestige[1], 10 * turn);              // 7 at 150 percent, truncated
        for (const UnitSlot* u : {infantry, tank, fighter}) {
            ExpectReadyToAct(u, "player 0 at the start of its turn");
            EXPECT_TRUE(u->flags & kUnitSpotted);
        }
        for (const UnitSlot* u : {fortGuard, mover}) EXPECT_FALSE(u->flags & kUnitSpotted);

        ClearStubCalls();
        ASSERT_EQ(NextPlayer(0), 1);
        EXPECT_EQ(StubCalls(), Join({{"AutoResupplyPlayerUnits 0", "InitSpotting 1", "MarkVisibleEnemies 1"},
                                     Select(fortGuard->displayObject),
                                     {"ShowTurnBriefing", "SetTurnTimeLimit 5",
                                      "UpdateMainScreenButtons"}}));
        EXPECT_EQ(TakeRecords(), (Calls{"14 1 " + std::to_string(fortGuard->slot), "2 snapshot"}));
        EXPECT_EQ(gViewSide, 1);
        EXPECT_EQ(gActivePlayer, 1);
        EXPECT_TRUE(gPlayerState[0].finished);
        EXPECT_EQ(infantry->entrenchLevel, infantryLevels[turn - 1]);
        EXPECT_EQ(tank->entrenchLevel, 2);  // a City is worth 3, a Tank takes at most 2
        EXPECT_EQ(fighter->entrenchLevel, 0);
        // The units that dug in stay finished until their next turn; the end-of-turn reset freed the rest.
        EXPECT_TRUE(infantry->flags & kUnitFinished);
        EXPECT_EQ(fighter->flags & kUnitFinished, 0u);
        for (const UnitSlot* u : {infantry, tank, fighter}) EXPECT_FALSE(u->flags & kUnitSpotted);
        for (UnitSlot* u : {fortGuard, mover}) {
            ExpectReadyToAct(u, "player 1 at the start of its turn");
            EXPECT_TRUE(u->flags & kUnitSpotted);
        }

        // Player 1 moves one unit, then ends the turn.
        mover->flags |= kUnitMoveOver;
        ClearStubCalls();
        ASSERT_EQ(NextPlayer(0), -1);
        EXPECT_EQ(StubCalls(), Calls{"AutoResupplyPlayerUnits 1"});
        EXPECT_EQ(mover->entrenchLevel, 2);  // set to the Forest's base at once, never more while moving
        EXPECT_EQ(mover->entrenchProgress, 0);
        EXPECT_EQ((mover->flags & kUnitFinished) != 0, turn == 1);

        ClearStubCalls();
        ASSERT_TRUE(NewTurn(1, 0));
        EXPECT_EQ(StubCalls(), NewTurnCalls(false, infantry->displayObject));
        EXPECT_EQ(TakeRecords(), (Calls{"2 snapshot", "14 0 " + std::to_string(infantry->slot)}));
        EXPECT_FALSE(gPlayerState[0].finished || gPlayerState[1].finished);
    }
    EXPECT_EQ(gTurn, 11);
    EXPECT_EQ(gPrestige[0], 660);
    EXPECT_EQ(gPrestige[1], 110);
    EXPECT_EQ(infantry->entrenchLevel, 2);
    EXPECT_EQ(infantry->entrenchProgress, 13);
    EXPECT_EQ(tank->entrenchLevel, 2);
    // Rate 3 x (4 + 1) + level 1 = 16 a turn: levels 5, 6, 7, 8 and 9, where it stops (the base + 5).
    EXPECT_EQ(fortGuard->entrenchLevel, 9);
    EXPECT_EQ(fortGuard->entrenchProgress, 2);
    EXPECT_EQ(mover->entrenchLevel, 2);
}
