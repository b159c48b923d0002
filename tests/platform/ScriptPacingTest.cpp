// The headless script's waits let real time go by only where something outside the game may end them: a game busy
// on its own clock (a move, a timed wait, the computer's turn) goes on at once, frame by frame of game time.
#include "platform/Platform.h"

#include <gtest/gtest.h>

namespace {

bool gIdle = true, gOnlyPeers = false;
bool Idle() { return gIdle; }
bool OnlyPeers() { return gOnlyPeers; }
bool NeverHolds(const char*, const char*, bool* known) {
    *known = true;
    return false;
}

class ScriptPacing : public ::testing::Test {
  protected:
    void SetUp() override {
        PlatInitBackend(PlatBackend::Null);
        PlatSetVirtualClock(true);
        PlatSetVirtualTimeMs(0);
        PlatSetIdleProbe(Idle);
        PlatSetPeerWaitProbe(OnlyPeers);
        PlatSetScriptProbes(NeverHolds, nullptr);
    }
    void TearDown() override {
        PlatSetIdleProbe(nullptr);
        PlatSetPeerWaitProbe(nullptr);
        PlatSetScriptProbes(nullptr, nullptr);
        PlatLoadScriptText("");
    }
};

TEST_F(ScriptPacing, AWaitPausesInRealTimeOnlyWhileTheGameWaitsForThePlayerOrThePeers) {
    struct Case {
        const char* what;
        bool idle, onlyPeers;
        bool pauses;     // each pass pauses in real time
        bool clockMoves; // each pass lets a frame of game time go by
    } cases[] = {
        {"busy on its own clock", false, false, false, true},
        {"waiting for the player", true, false, true, true},
        {"waiting for the peers", true, true, true, false},
        {"waiting for a receipt", false, true, true, false},
    };
    const char* scripts[] = {"until mode 1 within 600000\n", "typefile /nonexistent/tarvek2-address\n"};
    for (const char* script : scripts)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + script);
            gIdle = c.idle;
            gOnlyPeers = c.onlyPeers;
            PlatLoadScriptText(script);
            const uint64_t pausesBefore = PlatNullRealPauses();
            const uint32_t clockBefore = PlatTimeMs();
            constexpr int kPasses = 10;
            for (int i = 0; i < kPasses; ++i)
                ASSERT_FALSE(PlatPeekMessage(nullptr, false)) << "the wait gave input";
            EXPECT_EQ(PlatNullRealPauses() - pausesBefore, c.pauses ? kPasses : 0u);
            EXPECT_EQ(PlatTimeMs() - clockBefore, c.clockMoves ? kPasses * 10u : 0u);
        }
}

} // namespace
