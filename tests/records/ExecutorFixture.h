// Three units on the combat fixture's map, player 0 active on the map screen, recording on and nothing captured
// yet; World() holds everything an executor of a game message may change.
#pragma once

#include "../rules/CombatFixture.h"

#include "engine/Gui.h"
#include "engine/Modes.h"
#include "engine/Session.h"
#include "support/StubCalls.h"
#include "records/Play.h"
#include "records/Replay.h"
#include "support/ReplayCapture.h"
#include "support/TwoState.h"

#include <vector>

using Executor = bool (*)(size_t, const uint8_t*, bool);

class Executors : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        ConnectPlayExecutors();
        tank = Put(0, combat_fixture::kTank, 2, 6);
        infantry = Put(0, combat_fixture::kInf, 4, 7);
        guard = Put(1, combat_fixture::kInf, 3, 6);
        guard->flags |= kUnitSpotted;
        gPrestige[0] = 500;
        gPrestige[1] = 80;
        gActivePlayer = 0;
        gGameMode = kModeMap;
        gMaxPlayers = 2;
        gTimeLimit = 0;
        ClearStubCalls();
        gRecording = 1;
        ClearCapturedMessages();
    }
    void TearDown() override {
        gGameMode = 0;
        gNetworkGame = 0;
        CombatFixture::TearDown();
    }

    // Everything an executor may change.
    static std::vector<uint8_t> World() {
        std::vector<uint8_t> b = GameStateBytes();
        for (int32_t p : gPrestigePercent)
            b.push_back(static_cast<uint8_t>(p));
        b.push_back(static_cast<uint8_t>(gTimeLimit));
        b.push_back(gMaxPlayers);
        b.push_back(gGotChatMessage);
        b.push_back(static_cast<uint8_t>(gGameMode));
        b.push_back(static_cast<uint8_t>(StubCalls().size()));
        return b;
    }

    static std::vector<uint8_t> Unit(const UnitSlot* u) { return {u->player, static_cast<uint8_t>(u->slot), 0}; }

    UnitSlot *tank = nullptr, *infantry = nullptr, *guard = nullptr;
};
