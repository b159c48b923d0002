// The small demo scenario loaded from a fresh copy of the demo data, and a scripted player that moves every unit
// toward the enemy, attacks what it can reach and buys a unit when it can pay for one, so that whole turns of
// play can be recorded, saved and compared.
#pragma once

#include "engine/GameFiles.h"
#include "engine/GameModes.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "support/StubCalls.h"
#include "net/Envelope.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/SavedGame.h"
#include "records/Replay.h"
#include "rules/Combat.h"
#include "rules/Equip.h"
#include "rules/Hex.h"
#include "rules/Leader.h"
#include "rules/Move.h"
#include "rules/Phase.h"
#include "rules/Place.h"
#include "rules/Scenario.h"
#include "rules/Supply.h"
#include "rules/Transport.h"
#include "rules/Unit.h"
#include "rules/Victory.h"
#include "rules/Weather.h"
#include "screens/Screens.h"
#include "screens/Start.h"
#include "support/TestSupport.h"
#include "support/TwoState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class DemoGame : public ::testing::Test {
  protected:
    static constexpr int kAllied = 0, kAxis = 1;

    void SetUp() override {
        StartHeadlessPlatform();
        data = CopyDemoData("demo-game");
        PlatSetProgramFolder(data);
        ASSERT_TRUE(SetupDataFolders());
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
        ResetMove();
        ResetCombat();
        ResetReplay();
        ConnectReplayOutbox();
        ResetLoadsave();
        // The display objects and their memory pool, as the game's start-up makes them: every unit has its
        // sprite.
        ResetObjects();
        ASSERT_TRUE(InitMemoryPool(kMemoryPoolSize));
        ClearStubCalls();
        gNetworkGame = 0;
        gEmailGame = 0;
        gInCampaign = 0;
        gCampaignIx = 0;
        ASSERT_TRUE(LoadEquipmentFile((data + "equip97.eqp").c_str()));
        char path[kPathSize];
        MakeScenarioPath("crossing.scn", path);
        ASSERT_TRUE(LoadScenario(path, false, true));
        gPlayerState[kAxis].computer = 1;
        SetRandomSeed(1944, __LINE__, __FILE__);
        gGameMode = kModeMap;
    }
    void TearDown() override {
        ResetReplay();
        ResetObjects();
        gGameMode = 0;
        gInCampaign = 0;
        gEmailGame = 0;
        for (char*& name : gEquipNames) {
            std::free(name);
            name = nullptr;
        }
        FreeAllTextTables();
        RemoveTree(data);
    }

    static std::vector<UnitSlot*> OnMap(int player) {
        std::vector<UnitSlot*> units;
        for (UnitSlot& u : gUnits[player])
            if (u.state == kUnitStateOnMap) units.push_back(&u);
        return units;
    }

    static int DistanceToEnemy(const UnitSlot* unit, int x, int y) {
        int best = 1000;
        for (int p = 0; p < kNumPlayers; ++p) {
            if (!gPlayerState[p].inGame || gPlayerState[p].side == unit->side) continue;
            for (const UnitSlot* e : OnMap(p))
                best = std::min<int>(best, GetHexDistance(x, y, e->x, e->y));
        }
        return best;
    }

    // Moves the unit to the reachable hex nearest the enemy, then attacks the first enemy it may engage.
    static void ActWithUnit(UnitSlot* unit) {
        if (!SetUnitActive(unit->player, unit->slot, 0)) return;
        if (unit->flags & kUnitMayMove) {
            int layer = GetUnitMoveLayer(unit);
            int bestX = unit->x, bestY = unit->y, best = DistanceToEnemy(unit, unit->x, unit->y);
            for (int y = 0; y < gGameMap.height; ++y)
                for (int x = 0; x < gGameMap.width; ++x) {
                    if (GetMovePointsLeftAt(layer, x, y) == 255 || (x == unit->x && y == unit->y)) continue;
                    int d = DistanceToEnemy(unit, x, y);
                    if (d >= 1 && d < best) best = d, bestX = x, bestY = y;
                }
            if (bestX != unit->x || bestY != unit->y) MoveUnitComplete(unit, bestX, bestY, false);
        }
        if (unit->state != kUnitStateOnMap || !(unit->flags & kUnitMayAttack)) return;
        for (int p = 0; p < kNumPlayers; ++p) {
            if (!gPlayerState[p].inGame || gPlayerState[p].side == unit->side) continue;
            for (UnitSlot* e : OnMap(p)) {
                int range = GetHexDistance(unit->x, unit->y, e->x, e->y);
                if (!(e->flags & kUnitSpotted) || !CanUnitEngage(unit, e, range, true, false, false)) continue;
                if (AttackUnit(unit, e, range, false, false, false, false)) FinishUnitMove(unit, false, false);
                return;
            }
        }
    }

    // The computer's purchase: the cheapest unit of the kind it already fields, placed in its deploy zone.
    static void BuyAndPlace(int player) {
        std::vector<UnitSlot*> units = OnMap(player);
        if (units.empty()) return;
        int16_t equip = static_cast<int16_t>(units[0]->ownEquip);
        if (gPrestige[player] < GetPurchaseCost(equip, 0, 1)) return;
        int16_t slot = PurchaseUnit(equip, 0, static_cast<int16_t>(player), 1, 0);
        if (slot < 0) return;
        UnitSlot* bought = GetUnit(player, slot);
        for (int y = 0; y < gGameMap.height; ++y)
            for (int x = 0; x < gGameMap.width; ++x)
                if (CanPlaceUnitAt(x, y, bought) && PlaceUnit(x, y, bought, 0, 1, 1)) return;
    }

    // One player's turn as the script plays it, then the end of the turn.
    static void PlayScriptedTurn() {
        int player = gActivePlayer;
        ASSERT_GE(player, 0);
        if (gPlayerState[player].computer) BuyAndPlace(player);
        for (UnitSlot* u : OnMap(player))
            ActWithUnit(u);
        if (NextPlayer(0) == -1) NewTurn(1, 0);
    }

    // Moves and attacks pass virtual time, and attack seeds mix in the calendar seconds: each run starts at the
    // next multiple of this many milliseconds.
    static constexpr uint32_t kClockPeriod = 1000000;
    static void AlignClock() { PlatAdvanceVirtualClock(kClockPeriod - PlatTimeMs() % kClockPeriod); }

    // The bytes the play gives in a child process that starts from this one's state; empty when it failed.
    template <class Play> static std::vector<uint8_t> PlayInTwin(Play play) {
        int fds[2];
        if (pipe(fds) != 0) return {};
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) return {};
        if (pid == 0) {
            close(fds[0]);
            const std::vector<uint8_t> bytes = play();
            for (size_t done = 0; done < bytes.size();) {
                ssize_t n = write(fds[1], bytes.data() + done, bytes.size() - done);
                if (n <= 0) break;
                done += static_cast<size_t>(n);
            }
            _exit(0);
        }
        close(fds[1]);
        std::vector<uint8_t> bytes;
        uint8_t buffer[4096];
        for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? bytes : std::vector<uint8_t>{};
    }

    // The same play from the same dice, from wherever the game stands: the rest of the turn, then three turns more;
    // the position it ends in.
    static std::vector<uint8_t> PlayOnFromHere() {
        AlignClock();
        ForceRandomSeed(777);
        for (UnitSlot* u : OnMap(gActivePlayer))
            ActWithUnit(u);
        if (NextPlayer(0) == -1) NewTurn(1, 0);
        for (int i = 0; i < 3; ++i)
            PlayScriptedTurn();
        return GameStateBytes();
    }

    // The game as two machines or a replay must agree on it, without the dice (a saved game does not hold them).
    static std::vector<uint8_t> Position() {
        std::vector<uint8_t> b = GameStateBytes();
        b.resize(b.size() - 8);
        return b;
    }

    std::string data;
};
