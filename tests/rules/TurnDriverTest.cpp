// Ten turns of a two-player game driven the way the map screen's End Turn drives it: StartGame, then for each
// turn NextPlayer until it reports the end of the turn, then NewTurn.
#include "UnitFixture.h"

#include "engine/GameFiles.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "platform/Platform.h"
#include "records/Replay.h"
#include "rules/Message.h"
#include "support/ReplayCapture.h"
#include "support/ViewCalls.h"

#include <string>
#include <vector>

using namespace unit_fixture;

namespace {
using Calls = std::vector<std::string>;

// Before a player's turn starts: the map screen is up.
void BeforeTurn() {
    gGameMode = kModeMap;
    WatchViewCalls();
}

// A human player's turn opens with the briefing, and the map screen's buttons follow the new turn.
void ExpectTurnOpened() {
    EXPECT_TRUE(ViewCalled("showTurnBriefing 0"));
    EXPECT_TRUE(ViewCalled("updateMapButtons"));
}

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
        gScenario.turnLimits[0] = 20;
        gScenario.turnLimits[1] = 25;
        gScenario.turnLimits[2] = 30;
        gScenario.day = 27;
        gScenario.month = 2;
        gScenario.year = 40;
        gScenario.turnsPerDay = 1;
        gScenario.latitude = 2;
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
        ClearCapturedMessages();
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
    tank->fuel = 3;
    mover->ammo = 0;
    BeforeTurn();
    StartGame(1);
    EXPECT_EQ(TakeRecords(), Calls{"14 0 " + std::to_string(infantry->slot)});  // no end of turn before turn 1
    ExpectTurnOpened();
    // The game starts with every unit filled up, the weather set and the scenario's first date.
    EXPECT_EQ(tank->fuel, 50);
    EXPECT_EQ(mover->ammo, 20);
    EXPECT_GE(gWeatherTurnsLeft, 2);
    // Leap year 40: 27 February, then 28 and 29 February, then March.
    const int16_t days[11] = {27, 28, 29, 1, 2, 3, 4, 5, 6, 7, 8};

    // Level of the infantry in the open after each of its ends of turn: 3 progress a turn, thresholds 4, 13.
    const uint8_t infantryLevels[10] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 2};
    for (int turn = 1; turn <= 10; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        // Player 0 acts.
        EXPECT_EQ(gTurn, turn);
        EXPECT_EQ(gScenario.day, days[turn - 1]);
        EXPECT_EQ(gScenario.month, turn <= 3 ? 2 : 3);
        EXPECT_EQ(gVictoryResult, 255);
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

        BeforeTurn();
        ClearStubCalls();
        ASSERT_EQ(NextPlayer(0), 1);
        EXPECT_EQ(TakeRecords(), (Calls{"14 1 " + std::to_string(fortGuard->slot), "2 snapshot"}));
        ExpectTurnOpened();
        EXPECT_EQ(gTurnClock.armed, 5);  // the network turn clock is armed for the next player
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
        EXPECT_TRUE(StubCalls().empty());
        EXPECT_EQ(mover->entrenchLevel, 2);  // set to the Forest's base at once, never more while moving
        EXPECT_EQ(mover->entrenchProgress, 0);
        EXPECT_EQ((mover->flags & kUnitFinished) != 0, turn == 1);

        BeforeTurn();
        ClearStubCalls();
        ASSERT_TRUE(NewTurn(1, 0));
        EXPECT_EQ(TakeRecords(), (Calls{"2 snapshot", "14 0 " + std::to_string(infantry->slot)}));
        ExpectTurnOpened();
        EXPECT_FALSE(gPlayerState[0].finished || gPlayerState[1].finished);
    }
    EXPECT_EQ(gTurn, 11);
    EXPECT_EQ(gScenario.day, days[10]);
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

// The same drive on the small demo scenario as the data generator writes it.
class DemoTurnDriver : public UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        ResetEquip();
        ResetScenario();
        ClearPlayerTable();
        folder = CopyDemoData("turns");
        previousFolder = PlatProgramFolder();
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
        ASSERT_TRUE(LoadEquipmentFile((folder + "equip97.eqp").c_str()));
        ASSERT_TRUE(LoadScenario((folder + "scenario/crossing.scn").c_str(), false, true));
        ClearStubCalls();
    }
    void TearDown() override {
        ClearUnitsForLoad(false);
        UnitFixture::TearDown();
        PlatSetProgramFolder(previousFolder);
        SetupDataFolders();
        RemoveTree(folder);
    }

    static UnitSlot* UnitAt(int player, int x, int y) {
        for (UnitSlot& u : gUnits[player])
            if (u.state == kUnitStateOnMap && u.x == x && u.y == y) return &u;
        return nullptr;
    }
    static int FirstOnMap(int player) {
        for (int s = 0; s < kUnitsPerPlayer; ++s)
            if (gUnits[player][s].state == kUnitStateOnMap) return s;
        return -1;
    }

    std::string folder, previousFolder;
};

TEST_F(DemoTurnDriver, TenTurnsOfTheSmallScenario) {
    // Player 0 is the allied player (side 1) and moves first; player 1 the axis.
    ASSERT_TRUE(gPlayerState[0].inGame && gPlayerState[1].inGame);
    ASSERT_FALSE(gPlayerState[2].inGame || gPlayerState[3].inGame);
    UnitSlot* rifles = UnitAt(0, 4, 7);        // infantry in the open
    UnitSlot* veterans = UnitAt(0, 8, 6);      // infantry in the open, 120 experience points
    UnitSlot* fighter = UnitAt(0, 2, 3);       // on the airfield
    UnitSlot* destroyer = UnitAt(0, 8, 0);     // at sea
    UnitSlot* panzers = UnitAt(1, 14, 7);      // a tank in the open
    UnitSlot* holders = UnitAt(1, 13, 9);      // infantry on the fortification
    ASSERT_TRUE(rifles && veterans && fighter && destroyer && panzers && holders);
    veterans->level = 1;  // experience levels come with combat; 120 points are level 1
    int first0 = FirstOnMap(0), first1 = FirstOnMap(1);

    BeforeTurn();
    StartGame(1);
    ExpectTurnOpened();
    for (int turn = 1; turn <= 10; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        EXPECT_EQ(gTurn, turn);
        EXPECT_EQ(gActivePlayer, 0);
        EXPECT_EQ(gActiveUnit, first0);
        EXPECT_EQ(gViewSide, 1);
        EXPECT_EQ(gPrestige[0], 900 + 25 * (turn - 1));
        EXPECT_EQ(gPrestige[1], 80 + 15 * (turn - 1));
        for (const UnitSlot& u : gUnits[0]) {
            if (u.state != kUnitStateOnMap) continue;
            EXPECT_EQ(u.flags & (kUnitMayMove | kUnitMayAttack | kUnitFinished | kUnitSpotted),
                      kUnitMayMove | kUnitMayAttack | kUnitSpotted);
        }
        for (const UnitSlot& u : gUnits[1]) EXPECT_FALSE(u.flags & kUnitSpotted);

        BeforeTurn();
        ClearStubCalls();
        ASSERT_EQ(NextPlayer(0), 1);
        EXPECT_EQ(gActiveUnit, first1);
        ExpectTurnOpened();
        EXPECT_EQ(gViewSide, 0);
        for (const UnitSlot& u : gUnits[1])
            EXPECT_TRUE(u.state != kUnitStateOnMap || (u.flags & kUnitSpotted));

        ClearStubCalls();
        ASSERT_EQ(NextPlayer(0), -1);
        BeforeTurn();
        ClearStubCalls();
        ASSERT_TRUE(NewTurn(1, 0));
        ExpectTurnOpened();
    }
    EXPECT_EQ(gTurn, 11);
    // Infantry in the open: 3 a turn, levels at 4 and 13 more; with level 1 experience, 4 a turn.
    EXPECT_EQ(rifles->entrenchLevel, 2);
    EXPECT_EQ(rifles->entrenchProgress, 13);
    EXPECT_EQ(veterans->entrenchLevel, 3);
    EXPECT_EQ(veterans->entrenchProgress, 1);
    // A tank digs in at rate 1: level 1 after four turns, the next level 13 points later.
    EXPECT_EQ(panzers->entrenchLevel, 1);
    EXPECT_EQ(panzers->entrenchProgress, 6);
    // Infantry on a fortification starts at 4 and gains 3 x (4 + 1) a turn, up to 4 + 5, where it stops.
    EXPECT_EQ(holders->entrenchLevel, 9);
    EXPECT_EQ(holders->entrenchProgress, 10);
    EXPECT_EQ(fighter->entrenchLevel, 0);
    EXPECT_EQ(destroyer->entrenchLevel, 0);
}
