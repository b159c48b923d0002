// Several turns of the small demo scenario driven the way the map screen and the computer's turn drive
// them, with no screens: deployment, spotting, supply, arrivals, a capture and the end by victory or by
// the turn limit. Moves and attacks come in through their own operations once those are part of the run.
#include "editors/Editors.h"
#include "engine/Gamefile.h"
#include "engine/Modes.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "platform/Platform.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Spotting.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "stubs/StubCalls.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {
constexpr int kAllied = 0, kAxis = 1;  // players; the allied player is on side 1

class DemoTurns : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("demo-turns");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(SetupDataFolders());
        Load();
    }
    void TearDown() override {
        gGameMode = 0;
        for (char*& name : gEquipNames) {
            std::free(name);
            name = nullptr;
        }
        FreeAllTextTables();
        RemoveTree(data);
    }

    // The scenario as the scenario screen starts it: the allied player human, the axis the computer.
    void Load() {
        ResetEquip();
        ResetScenario();
        ResetHex();
        ResetUnits();
        ResetPhase();
        ResetLeaders();
        ResetWeather();
        ResetVictory();
        ResetTransport();
        ResetPlace();
        ResetRandom();
        ClearDisplayObjects();
        ClearStubCalls();
        ASSERT_TRUE(LoadEquipmentFile((data + "equip97.eqp").c_str()));
        char path[kPathSize];
        MakeScenarioPath("crossing.scn", path);
        ASSERT_TRUE(LoadScenario(path, false, true));
        gPlayerState[kAxis].computer = 1;
        SetRandomSeed(1944, __LINE__, __FILE__);
        gGameMode = kModeMap;
    }

    static std::vector<UnitSlot*> OnMap(int player) {
        std::vector<UnitSlot*> units;
        for (UnitSlot& u : gUnits[player])
            if (u.state == kUnitStateOnMap) units.push_back(&u);
        return units;
    }

    // What the allied side should see of an axis unit: one of its units has it in range, or it stands on or
    // next to a town, airfield or port the side holds.
    static bool Spotted(int x, int y) { return (GetScenarioHex(x, y)->bits >> (kHexSpottedBit + 1) & 1u) != 0; }

    static bool ShouldSee(const UnitSlot& enemy) {
        for (const UnitSlot* u : OnMap(kAllied))
            if (GetHexDistance(u->x, u->y, enemy.x, enemy.y) <= GetSpottingRange(u)) return true;
        for (int y = 0; y < gGameMap.height; ++y)
            for (int x = 0; x < gGameMap.width; ++x) {
                uint16_t t = GetHexTerrain(x, y);
                bool watches = t == kTerrainCity || t == kTerrainAirfield || t == kTerrainPort;
                if (watches && HexOwner(GetScenarioHex(x, y)->bits) == kAllied + 1 &&
                    GetHexDistance(x, y, enemy.x, enemy.y) <= 1)
                    return true;
            }
        return false;
    }

    // Checks every axis unit's visible flag against what the allies should see; the number seen.
    static int CountSeenAxisUnits() {
        int seen = 0;
        for (const UnitSlot* e : OnMap(kAxis)) {
            EXPECT_EQ((e->flags & kUnitSpotted) != 0, ShouldSee(*e)) << "axis unit at " << e->x << "," << e->y;
            if (e->flags & kUnitSpotted) ++seen;
        }
        return seen;
    }

    static void TakeHex(int x, int y, int player) {
        ScenarioHex* h = GetScenarioHex(x, y);
        h->bits = (h->bits & ~kHexOwnerMask) | (static_cast<uint32_t>(player + 1) << kHexOwnerShift);
    }

    // One whole turn: the human ends his, the computer plays and passes, then the new turn starts.
    static bool PlayRestOfTurn() {
        EXPECT_EQ(NextPlayer(0), kAxis);
        EXPECT_EQ(NextPlayer(0), -1);
        return NewTurn(1, 0);
    }

    std::string data;
};

TEST_F(DemoTurns, TurnsWithSpottingSupplyAndArrivalsEndInABrilliantCapture) {
    StartGame(1);
    ASSERT_EQ(gTurn, 1);
    ASSERT_EQ(gActivePlayer, kAllied);
    EXPECT_EQ(gViewSide, 1);
    EXPECT_EQ(gWeather, kWeatherFair);
    EXPECT_EQ(gVictoryResult, 255);
    for (const UnitSlot* u : OnMap(kAllied)) EXPECT_EQ(u->ammo, std::min(255, 2 * gEquipTable[u->ownEquip].maxAmmo));

    // The allied side sees what its units and towns see, and nothing else: at first the river keeps the
    // armies out of each other's sight.
    EXPECT_EQ(CountSeenAxisUnits(), 0);

    // Initial deployment: the two waiting units go into the deploy zone, not outside it.
    gGameMode = kModeDeploy;
    gInitialDeployment = 1;
    BuildPlaceTable(kAllied);
    ASSERT_EQ(gNumPlace, 2);
    UnitSlot* first = GetUnit(kAllied, gPlaceTable[0].slot);
    UnitSlot* second = GetUnit(kAllied, gPlaceTable[1].slot);
    EXPECT_FALSE(PlaceUnit(12, 4, first, 0, 1, 1));
    ASSERT_TRUE(PlaceUnit(6, 3, first, 0, 1, 1));
    ASSERT_TRUE(PlaceUnit(5, 5, second, 0, 1, 1));
    RemoveFromPlaceTable(first->slot);
    RemoveFromPlaceTable(second->slot);
    EXPECT_EQ(gNumPlace, 0);
    gGameMode = kModeMap;
    gInitialDeployment = 0;

    // A unit that fired refills where it stands, and says so.
    UnitSlot* rifles = nullptr;
    for (UnitSlot* u : OnMap(kAllied))
        if (u->x == 4 && u->y == 7) rifles = u;
    ASSERT_NE(rifles, nullptr);
    ConsumeAmmo(rifles);
    ConsumeAmmo(rifles);
    EXPECT_EQ(rifles->ammo, 8);
    ClearStubCalls();
    ASSERT_TRUE(CanResupply(rifles));
    ResupplyUnit(rifles, 0);
    EXPECT_EQ(rifles->ammo, 12);
    EXPECT_TRUE(rifles->flags & kUnitFinished);
    EXPECT_EQ(StubCalls()[0], "SendSupply 0 " + std::to_string(rifles->slot));

    // The computer's idle units are refilled at the end of its turn.
    ASSERT_EQ(NextPlayer(0), kAxis);
    UnitSlot* grenadiers = OnMap(kAxis)[0];
    grenadiers->ammo = 2;
    ASSERT_EQ(NextPlayer(0), -1);
    EXPECT_GT(grenadiers->ammo, 2);
    ASSERT_TRUE(NewTurn(1, 0));

    // Turn 2: the date moves on and the allied reinforcement arrives.
    EXPECT_EQ(gTurn, 2);
    EXPECT_EQ(gScenario.day, 7);
    EXPECT_EQ(gArrivals[kAllied].pending, 1);
    UnitSlot* arrived = GetUnit(kAllied, gArrivals[kAllied].slots[0]);
    ASSERT_NE(arrived, nullptr);
    EXPECT_EQ(arrived->state, kUnitStateOnMap);
    EXPECT_EQ(gArrivals[kAxis].pending, 0);
    EXPECT_TRUE(Spotted(arrived->x, arrived->y));

    // The allies take Ostrand (the capture rule hands them the hex): one victory hex of two is not enough.
    ASSERT_EQ(gNumVictoryHexes[1], 2);
    TakeHex(16, 6, kAllied);
    EXPECT_EQ(EvaluateVictory(1), 255);

    // Turn 3: the axis tanks arrive; from Ostrand the allies now see the units around it.
    ASSERT_TRUE(PlayRestOfTurn());
    EXPECT_EQ(gTurn, 3);
    EXPECT_EQ(gArrivals[kAxis].pending, 1);
    EXPECT_GT(CountSeenAxisUnits(), 0);
    bool flakSeen = false;
    for (const UnitSlot* e : OnMap(kAxis))
        if (e->x == 16 && e->y == 7) flakSeen = (e->flags & kUnitSpotted) != 0;
    EXPECT_TRUE(flakSeen);

    // Turn 4: the fortified line falls too, within the brilliant limit.
    ASSERT_TRUE(PlayRestOfTurn());
    TakeHex(13, 9, kAllied);
    EXPECT_EQ(EvaluateVictory(0), 255);
    EXPECT_EQ(EvaluateVictory(1), kResultBrilliant);
    EXPECT_EQ(gWinnerSide, 1);
    ClearStubCalls();
    EXPECT_FALSE(PlayRestOfTurn());  // the decided result ends the game at the next turn
    EXPECT_EQ(gGameMode, kModeScenarioEnd);
    EXPECT_EQ(gVictoryResult, kResultBrilliant);
}

TEST_F(DemoTurns, WithoutACaptureTheTurnLimitGivesTheOtherSideTheWinTheSameWayEachTime) {
    std::string firstTrace;
    for (int run = 0; run < 2; ++run) {
        if (run) Load();
        StartGame(1);
        std::string trace;
        bool going = true;
        while (going) {
            trace += std::to_string(gScenario.day) + "/" + std::to_string(gScenario.month) + "FCRS"[gWeather] + " ";
            going = PlayRestOfTurn();
        }
        EXPECT_EQ(gTurn, 13);  // the last limit is turn 12
        // The end banner tells it as player 0's side's loss...
        EXPECT_EQ(gGameMode, kModeScenarioEnd);
        EXPECT_EQ(gVictoryResult, kResultLoss);
        EXPECT_EQ(gWinnerSide, 1);
        // ...which is the win the turn limit gives the side opposite player 0.
        gVictoryResult = kResultUndecided;
        EXPECT_TRUE(TurnLimitReached());
        EXPECT_EQ(gVictoryResult, kResultNormal);
        EXPECT_EQ(gWinnerSide, 0);
        if (run == 0) firstTrace = trace;
        else EXPECT_EQ(trace, firstTrace);
    }
    EXPECT_EQ(firstTrace.rfind("6/6F ", 0), 0u) << firstTrace;
}
}  // namespace
