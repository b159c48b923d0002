// The network's own messages and the dispatch: payloads of the wrong size and fields out of range are refused and
// change nothing; a message built by the game and dispatched on a copy of the state gives the same state, and
// dispatching it records and sends nothing; chat, quitting and who may send what.
#include "../records/ExecutorFixture.h"

#include "net/Dispatch.h"
#include "records/Play.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/Supply.h"
#include "screens/MapScreen.h"

#include <cstdio>
#include <cstring>
#include <functional>

using namespace combat_fixture;

namespace {

using NetworkExecutors = Executors;

TEST_F(NetworkExecutors, PayloadsOfAnotherSizeAreRefusedAndChangeNothing) {
    const std::vector<uint8_t> before = World();
    std::vector<uint8_t> zeros(200, 0);
    // Every type only the network carries, and RESEND_MESSAGE's own executor, which the table does not run.
    ExpectOtherSizesRefused(false);
    EXPECT_FALSE(PlayResend(kMessageTypes[kMsgResendMessage].size - 1, zeros.data(), true));
    EXPECT_FALSE(PlayResend(kMessageTypes[kMsgResendMessage].size + 1, zeros.data(), true));
    EXPECT_FALSE(PlayResend(kMessageTypes[kMsgResendMessage].size, nullptr, true));
    EXPECT_EQ(DescribeStateDifference(World(), before), "");
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(NetworkExecutors, FieldsOutOfRangeAreRefusedAndChangeNothing) {
    std::vector<uint8_t> chat(kMessageTypes[kMsgChat].size, 'a');
    chat[100] = 4;
    chat[101] = 0;
    std::vector<uint8_t> chatSender(kMessageTypes[kMsgChat].size, 0);
    chatSender[100] = 4;
    chatSender[101] = 4;
    std::vector<uint8_t> player(kMessageTypes[kMsgSetPlayer].size, 0);
    player[1] = 2;
    std::vector<uint8_t> playerOpen = player;
    std::memset(playerOpen.data() + 6, 'n', 30);
    std::vector<uint8_t> scenario(kMessageTypes[kMsgSetScenario].size, 'n');
    std::vector<uint8_t> scenarioPath(kMessageTypes[kMsgSetScenario].size, 0);
    std::memcpy(scenarioPath.data(), "../crossing.scn", 15);

    const struct {
        const char* name;
        Executor run;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"set player: slot 4", PlaySetPlayer,
         [&] {
             auto b = player;
             b[0] = 4;
             return b;
         }()},
        {"set player: 5 players", PlaySetPlayer,
         [&] {
             auto b = player;
             b[1] = 5;
             return b;
         }()},
        {"set player: name not terminated", PlaySetPlayer, playerOpen},
        {"scenario: name not terminated", PlaySetScenario, scenario},
        {"scenario: name with a folder", PlaySetScenario, scenarioPath},
        {"scenario: no name", PlaySetScenario, std::vector<uint8_t>(kMessageTypes[kMsgSetScenario].size, 0)},
        {"chat: text not terminated", PlayChat, chat},
        {"chat: sender 4", PlayChat, chatSender},
        {"resend: sender 4", PlayResend, {0, 0, 0, 0, 4}},
        {"swap: slot 4", PlaySwapPlayer, {0, 4}},
        {"prestige: slot 4", PlaySetPrestige, {4, 100, 0, 0, 0}},
        {"prestige: 49 percent", PlaySetPrestige, {1, 49, 0, 0, 0}},
        {"prestige: 301 percent", PlaySetPrestige, {1, 0x2D, 1, 0, 0}},
        {"quit: slot 4", PlayPlayerQuit, {4}},
        {"receipt: slot 4", PlayReceipt, {4, 1, 0, 0, 0}},
    };
    const std::vector<uint8_t> before = World();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.run(c.payload.size(), c.payload.data(), false));
        EXPECT_EQ(DescribeStateDifference(World(), before), "");
    }
    EXPECT_TRUE(ReplayRecords().empty());
    EXPECT_TRUE(SentNetMessages().empty());
}

// Each action runs on state A and is captured; state B, the same start, runs the captured messages through
// the executors, in a recording network game, and nothing is recorded or sent again.
TEST_F(NetworkExecutors, BuiltMessagesExecutedOnACopyGiveTheSameState) {
    gNetworkGame = 1;
    const struct {
        const char* name;
        std::function<void()> setup, act;
    } actions[] = {
        {"move", [] {}, [this] { SetUnitActive(0, tank->slot, 0), MoveUnitComplete(tank, 2, 8, false); }},
        {"attack", [] {},
         [this] {
             if (AttackUnit(tank, guard, 1, false, false, false, false)) FinishUnitMove(tank, false, false);
         }},
        {"supply", [this] { infantry->ammo = 1; }, [this] { ResupplyUnit(infantry, 0); }},
        {"replacements", [this] { infantry->strength = 5; }, [this] { ReinforceUnit(infantry, 0); }},
        {"purchase and place", [] {},
         [] {
             int16_t slot = PurchaseUnit(kInf, kLorry, 0, 0, 0);
             UnitSlot* u = GetUnit(0, slot);
             if (!u) return;
             // As the deployment panel readies a unit it places.
             u->flags = (u->flags & ~(kUnitAttacked | kUnitMoveOver | kUnitFinished)) | kUnitMayAttack | kUnitMayMove;
             u->movePoints = u->equip->maxMove;
             PlaceUnit(1, 1, u, 1, 1, 1);
         }},
        {"pick up", [] {}, [this] { UnplaceUnit(infantry, 0); }},
    };
    for (const auto& a : actions) {
        SCOPED_TRACE(a.name);
        a.setup();
        GameStateHandle start = SaveGameState();
        const int32_t percentStart = gPrestigePercent[1];
        ClearCapturedMessages();
        a.act();
        const std::vector<uint8_t> onA = World();
        const std::vector<CapturedMessage> sent = SentNetMessages();
        EXPECT_FALSE(sent.empty());
        LoadGameState(start);
        gPrestigePercent[1] = percentStart;
        gTimeLimit = 0;
        ClearCapturedMessages();
        ClearStubCalls();
        for (const CapturedMessage& m : sent)
            DispatchGameMessage(m.type, m.payload.size(), m.payload.data(), gActivePlayer, true);
        std::vector<uint8_t> onB = World();
        onB.back() = onA.back(); // the stand-ins' notes differ: the screen draws only on A
        EXPECT_EQ(DescribeStateDifference(onB, onA), "");
        EXPECT_TRUE(ReplayRecords().empty());
        EXPECT_TRUE(SentNetMessages().empty());
        LoadGameState(start);
        gPrestigePercent[1] = percentStart;
        gTimeLimit = 0;
    }
}

TEST_F(NetworkExecutors, APrestigePercentageIsTheSlotsFromThenOn) {
    gPrestigePercent[0] = gPrestigePercent[1] = 100;
    const uint8_t percent[kMessageTypes[kMsgSetPrestige].size] = {1, 250, 0, 0, 0};
    EXPECT_TRUE(PlaySetPrestige(sizeof percent, percent, false));
    EXPECT_EQ(gPrestigePercent[1], 250);
    EXPECT_EQ(gPrestigePercent[0], 100);
}

TEST_F(NetworkExecutors, ChatQuittingAndWhoMaySendWhat) {
    // A chat for the map screen while another screen is up joins the list without being shown.
    ChatPayload chat{};
    std::snprintf(chat.text, sizeof chat.text, "hello");
    chat.screen = kModeMap;
    chat.sender = 1;
    uint8_t bytes[kMessageTypes[kMsgChat].size];
    WritePayload(chat, bytes);
    gGameMode = kModeBuy;
    gSidePanels = 0;
    const int16_t lines = gChatIx;
    ASSERT_LT(lines, kChatLines);
    EXPECT_TRUE(PlayChat(sizeof bytes, bytes, false));
    EXPECT_EQ(gGotChatMessage, 1);
    ASSERT_EQ(gChatIx, lines + 1);
    EXPECT_STREQ(gChat[lines].text, "hello");
    EXPECT_EQ(gChat[lines].sender, 1);

    // An INC_COUNTER changes nothing and says so.
    const std::vector<uint8_t> before = World();
    uint8_t one[1] = {0};
    EXPECT_FALSE(PlayIncCounter(1, one, false));
    EXPECT_EQ(DescribeStateDifference(World(), before), "");

    // A quit in the game room goes back to the start screen; during play the quitter's side loses.
    gGameMode = kModeMultiplayer;
    EXPECT_TRUE(PlayPlayerQuit(1, one, false));
    EXPECT_EQ(gGameMode, kModeStart);
    gGameMode = kModeMap;
    uint8_t axis[1] = {1};
    EXPECT_TRUE(PlayPlayerQuit(1, axis, false));
    EXPECT_EQ(gWinnerSide, gPlayerState[0].side);
    EXPECT_EQ(gForcedWinner, 255);

    // Who may send what: actions only from the active player's machine, a quit only for one's own slot.
    uint8_t move[kMessageTypes[kMsgMoveUnit].size];
    WritePayload(MoveUnitPayload{0, tank->slot, 2, 7}, move);
    EXPECT_FALSE(DispatchGameMessage(kMsgMoveUnit, sizeof move, move, 1));
    EXPECT_FALSE(DispatchGameMessage(kMsgPlayerQuit, 1, axis, 0));
}

TEST_F(NetworkExecutors, APlayerBuysUpgradesAndSellsOnlyForHimselfInHisOwnTurn) {
    gActivePlayer = 0;
    auto buy = [](uint8_t player) {
        uint8_t b[kMessageTypes[kMsgPurchase].size];
        WritePayload(PurchasePayload{kInf, 0, player, 0, 0}, b);
        return std::vector<uint8_t>(b, b + sizeof b);
    };
    uint8_t mine[kMessageTypes[kMsgUpgradeUnit].size];
    WritePayload(UpgradeUnitPayload{0, static_cast<uint16_t>(tank->slot), kTank, 0}, mine);
    std::vector<uint8_t> own = buy(0), other = buy(1);
    EXPECT_TRUE(MaySendGameMessage(kMsgPurchase, 0, false, own.data(), own.size()));
    EXPECT_FALSE(MaySendGameMessage(kMsgPurchase, 0, false, other.data(), other.size()));
    EXPECT_FALSE(MaySendGameMessage(kMsgPurchase, 1, false, other.data(), other.size()));
    EXPECT_TRUE(MaySendGameMessage(kMsgUpgradeUnit, 0, false, mine, sizeof mine));
    EXPECT_FALSE(MaySendGameMessage(kMsgUpgradeUnit, 1, false, mine, sizeof mine));
}

} // namespace
