// Three units on the combat fixture's map, player 0 active on the map screen, recording on and nothing captured
// yet; World() holds everything an executor of a game message may change.
#pragma once

#include "../rules/CombatFixture.h"

#include "engine/Gui.h"
#include "engine/GameModes.h"
#include "engine/GameKind.h"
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

    // Every type of a fixed size that the message table records in the replay (or that only the network carries),
    // through its executor in the table, as the replay (or a peer) hands it: a byte short, a byte long and no payload
    // are refused and change nothing.
    static void ExpectOtherSizesRefused(bool recorded) {
        const std::vector<uint8_t> before = World();
        const std::vector<uint8_t> zeros(kMaxPayloadSize + 1, 0);
        for (int16_t type = 0; type < kNumMessageTypes; ++type) {
            const MessageType& row = kMessageTypes[type];
            if (row.recorded != recorded || row.snapshot) continue;
            SCOPED_TRACE(row.name);
            auto run = [type, recorded](size_t size, const uint8_t* payload) {
                return RunMessageExecutor(PlayedMessage{type, size, payload, true, !recorded, -1});
            };
            EXPECT_FALSE(run(row.size - 1u, zeros.data()));
            EXPECT_FALSE(run(row.size + 1u, zeros.data()));
            EXPECT_FALSE(run(row.size, nullptr));
            EXPECT_EQ(DescribeStateDifference(World(), before), "");
        }
    }

    static std::vector<uint8_t> Unit(const UnitSlot* u) { return {u->player, static_cast<uint8_t>(u->slot), 0}; }

    UnitSlot *tank = nullptr, *infantry = nullptr, *guard = nullptr;
};
