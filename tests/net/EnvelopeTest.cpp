// The envelope between machines over the loopback provider: every message type with its receipt, a played turn
// keeping both machines in step, resends after losses, duplicates, malformed messages, the rules of who may send
// what, the host's answers to a join, a guest who leaves the room, and the ends of a network game.
#include "../rules/CombatFixture.h"
#include "net/NetMachines.h"
#include "support/LogCapture.h"

#include "platform/ByteIO.h"
#include "engine/Hotspot.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "frame/Frame.h"
#include "net/Dispatch.h"
#include "net/MultiplayerSetup.h"
#include "platform/PlatInternal.h"
#include "platform/SessionService.h"
#include "records/Play.h"
#include "rules/GameDigest.h"
#include "rules/Outbox.h"
#include "screens/SaveList.h"
#include "screens/MapScreen.h"

#include <functional>
#include <memory>
#include <string>

using namespace combat_fixture;

namespace {

// A message as it went over a link.
struct Wire {
    uint32_t from, to;
    std::vector<uint8_t> bytes;
    int32_t Type() const { return bytes.size() >= 2 ? GetI16LE(bytes.data()) : -1; }
    int32_t Sequence() const { return bytes.size() >= 12 ? GetI32LE(bytes.data() + 8) : -1; }
    int32_t ReceiptSequence() const { return bytes.size() >= 18 ? GetI32LE(bytes.data() + 14) : -1; }
};

struct Links {
    std::vector<Wire> seen;
    std::function<PlatFault(const Wire&, uint32_t*)> decide;
    static PlatFault Rule(void* context, uint32_t from, uint32_t to, const uint8_t* data, size_t size,
                          uint32_t* delay) {
        auto* l = static_cast<Links*>(context);
        Wire w{from, to, std::vector<uint8_t>(data, data + size)};
        l->seen.push_back(w);
        return l->decide ? l->decide(w, delay) : PlatFault::Deliver;
    }
    // How many copies of messages of the type went out, and receipts for a sequence number.
    int Copies(int32_t type, int32_t sequence = -1) const {
        int n = 0;
        for (const Wire& w : seen)
            n += w.Type() == type && (sequence < 0 || w.Sequence() == sequence);
        return n;
    }
    int Receipts(int32_t sequence) const {
        int n = 0;
        for (const Wire& w : seen)
            n += w.Type() == kMsgReceipt && w.ReceiptSequence() == sequence;
        return n;
    }
};

// A message with its header, as an envelope builds it.
std::vector<uint8_t> Message(int32_t type, const std::vector<uint8_t>& payload, int32_t sequence, int8_t sender,
                             int32_t checksumDelta = 0) {
    std::vector<uint8_t> m(kMessageHeaderSize + payload.size());
    MessageHeader h{static_cast<int16_t>(type), static_cast<int16_t>(payload.size()),
                    ComputeChecksum(static_cast<int32_t>(payload.size()), payload.data()) + checksumDelta, sequence,
                    sender};
    WriteMessageHeader(h, m.data());
    std::copy(payload.begin(), payload.end(), m.begin() + kMessageHeaderSize);
    return m;
}

template <typename P, typename W> std::vector<uint8_t> Bytes(const P& p, W write, size_t size) {
    std::vector<uint8_t> b(size);
    write(p, b.data());
    return b;
}

class EnvelopeTest : public CombatFixture {
  protected:
    void SetUp() override {
        CombatFixture::SetUp();
        ResetSidePanels();  // the chat lines earlier tests left
        ResetComm();
        ResetRemote();
        PlatLoopbackReset();
        PlatLoopbackSetFaultRule(Links::Rule, &links);
        SetNetworkOutbox(NetworkOutbox{SendGameMessage, CloseNetwork});
        tank = Put(0, kTank, 2, 6);
        infantry = Put(0, kInf, 4, 7);
        guard = Put(1, kInf, 6, 6);
        gActivePlayer = 0;
        gActiveUnit = -1;
        ForceRandomSeed(777);
    }
    void TearDown() override {
        machines.reset();
        ConnectNetworkExecutors(); // what a test counted with goes
        ResetMPlay();
        ResetRemote();
        ResetComm();
        PlatLoopbackReset();
        CaptureSentMessages();
        CombatFixture::TearDown();
    }
    void Connect(int count, uint8_t players) {
        machines = std::make_unique<NetMachines>(count);
        ASSERT_TRUE(machines->Connect(players));
        links.seen.clear();
    }
    // A message sent by machine from's session as it stands, without its envelope (no wait, no receipt).
    void Inject(int from, const std::vector<uint8_t>& message, uint32_t to = 0) {
        machines->On(
            from, [&] { ASSERT_EQ(PlatSessionSend(gSession, gPlayerID, to, message.data(), message.size()), DP_OK); });
    }
    uint32_t IdOf(int machine) {
        uint32_t id = 0;
        machines->On(machine, [&] { id = gPlayerID; });
        return id;
    }

    Links links;
    std::unique_ptr<NetMachines> machines;
    UnitSlot *tank = nullptr, *infantry = nullptr, *guard = nullptr;
};

TEST_F(EnvelopeTest, ChecksumsSumSignedBytes) {
    const uint8_t bytes[] = {0x7F, 0x80, 0xFF, 0x01};
    EXPECT_EQ(ComputeChecksum(4, bytes), 127 - 128 - 1 + 1);
    const uint8_t high[] = {0x80, 0x90};
    EXPECT_LT(ComputeChecksum(2, high), 0);
    EXPECT_EQ(ComputeChecksum(0, nullptr), 0);
}

TEST_F(EnvelopeTest, EveryMessageTypeCrossesOnceWithOneReceipt) {
    Connect(2, 2);
    const uint32_t b = IdOf(1);
    uint8_t move[kMessageTypes[kMsgMoveUnit].size];
    WritePayload(MoveUnitPayload{0, tank->slot, 3, 6}, move);
    ChatPayload chat{};
    std::snprintf(chat.text, sizeof chat.text, "over");
    chat.screen = kChatScreenMap;
    chat.sender = 0;
    StartPayload start{};
    std::snprintf(start.name, sizeof start.name, "nosuch.scn");
    std::vector<uint8_t> startBytes(kStartPayloadFixedSize + 10);
    WritePayload(start, startBytes.data());
    AttackPayload attack{0, static_cast<uint16_t>(tank->slot), 1, static_cast<uint16_t>(guard->slot), 3, 0, 99, 0};
    MoveUndo undo = gMoveUndo;
    // In an order the peer can follow: the actions while player 0 is active, the set-up, the end of the turn, and
    // the quit, which ends the game there, last.
    struct Sent {
        int32_t type;
        std::vector<uint8_t> payload;
        uint32_t to;
    };
    const std::vector<Sent> sent = {
        {kMsgStart, startBytes, 0},
        {kMsgSetActiveUnit, Bytes(UnitPayload{0, static_cast<uint16_t>(tank->slot)}, WritePayload<UnitPayload>, 3), 0},
        {kMsgMoveUnit, std::vector<uint8_t>(move, move + sizeof move), 0},
        {kMsgAttackUnit, Bytes(attack, WritePayload<AttackPayload>, kMessageTypes[kMsgAttackUnit].size), 0},
        {kMsgSetSeed, Bytes(SeedPayload{4321}, WritePayload<SeedPayload>, 4), 0},
        {kMsgChangeMount,
         Bytes(ChangeMountPayload{0, static_cast<uint16_t>(tank->slot), 0, kTank}, WritePayload<ChangeMountPayload>, 6), 0},
        {kMsgDisembark, Bytes(DisembarkPayload{0, static_cast<uint16_t>(tank->slot), 3, 6}, WritePayload<DisembarkPayload>, 7),
         0},
        {kMsgEmbark, Bytes(UnitPayload{0, static_cast<uint16_t>(tank->slot)}, WritePayload<UnitPayload>, 3), 0},
        {kMsgSupply, Bytes(UnitPayload{0, static_cast<uint16_t>(infantry->slot)}, WritePayload<UnitPayload>, 3), 0},
        {kMsgPurchase, Bytes(PurchasePayload{kInf, 0, 0, 8, 0}, WritePayload<PurchasePayload>, kMessageTypes[kMsgPurchase].size), 0},
        {kMsgUpgradeUnit,
         Bytes(UpgradeUnitPayload{0, static_cast<uint16_t>(infantry->slot), kInf, 0}, WritePayload<UpgradeUnitPayload>,
               kMessageTypes[kMsgUpgradeUnit].size),
         0},
        {kMsgPlaceUnit, Bytes(PlaceUnitPayload{1, 1, 0, 99, 0}, WritePayload<PlaceUnitPayload>, 8), 0},
        {kMsgPickUpUnit, Bytes(UnitPayload{0, 99}, WritePayload<UnitPayload>, 3), 0},
        {kMsgReplacements,
         Bytes(ReplacementsPayload{0, 0, static_cast<uint16_t>(infantry->slot), 0}, WritePayload<ReplacementsPayload>, 6), 0},
        {kMsgAbortMove,
         Bytes(AbortMovePayload{0, static_cast<uint16_t>(tank->slot), undo}, WritePayload<AbortMovePayload>,
               kMessageTypes[kMsgAbortMove].size),
         0},
        {kMsgSellUnit, Bytes(SellUnitPayload{0, 98, 0}, WritePayload<SellUnitPayload>, 5), 0},
        {kMsgDemolishBridge, {0, static_cast<uint8_t>(tank->slot), 0, 0}, 0},
        {kMsgDestroyUnit,
         Bytes(DestroyUnitPayload{0, static_cast<uint16_t>(infantry->slot), 0}, WritePayload<DestroyUnitPayload>, 4), 0},
        {kMsgSetPlayer,
         [&] {
             SetPlayerPayload p{1, 2, b, "Guest1"};
             return Bytes(p, WritePayload<SetPlayerPayload>, kMessageTypes[kMsgSetPlayer].size);
         }(),
         0},
        {kMsgSetScenario, Bytes(SetScenarioPayload{"nosuch.scn"}, WritePayload<SetScenarioPayload>, 30), 0},
        {kMsgChat, Bytes(chat, WritePayload<ChatPayload>, kMessageTypes[kMsgChat].size), b},
        {kMsgIncCounter, {0}, b},
        {kMsgResendMessage, Bytes(ResendPayload{3, 0}, WritePayload<ResendPayload>, 5), b},
        {kMsgSwapPlayers, {0, 1}, 0}, // sent by the host's own swap, which moves the host's table first
        {kMsgSwapPlayers, {0, 1}, 0},
        {kMsgSetPrestige, Bytes(SetPrestigePayload{1, 150}, WritePayload<SetPrestigePayload>, 5), 0},
        {kMsgTimeLimit, {7, 0}, 0},
        {kMsgReceipt, Bytes(ReceiptPayload{0, 12345}, WritePayload<ReceiptPayload>, 5), b},
        {kMsgEndOfTurn, {}, 0},
        {kMsgPlayerQuit, {0}, 0},
    };
    std::vector<int32_t> types;
    for (const Sent& s : sent)
        types.push_back(s.type);
    for (int32_t t = 0; t < kNumMessageTypes; ++t)
        EXPECT_NE(std::find(types.begin(), types.end(), t), types.end()) << "type " << t << " is not sent";

    machines->SwitchTo(0);
    const uint32_t before = PlatTimeMs();
    int32_t counter = gMessageCounter;
    std::vector<int32_t> numbers;
    uint32_t elapsed = 0;
    for (const Sent& s : sent) {
        numbers.push_back(gMessageCounter);
        // The quit holds the other machine on its notice of who left for seconds of its own.
        if (s.type == kMsgPlayerQuit) elapsed = PlatTimeMs() - before;
        if (s.type == kMsgSwapPlayers)
            SwapNetPlayerSlots(0, 1, false);
        else
            SendGameMessage(s.to, s.type, static_cast<int32_t>(s.payload.size()), s.payload.data());
    }
    // Nothing was resent: every wait ended with its receipt well inside the first 2 s.
    EXPECT_LT(elapsed, static_cast<uint32_t>(sent.size()) * 100u);
    for (size_t i = 0; i < sent.size(); ++i) {
        SCOPED_TRACE(kMessageTypes[sent[i].type].name);
        EXPECT_EQ(links.Copies(sent[i].type, numbers[i]), 1);
        // The message after INC_COUNTER has its number too; every message but a receipt is acknowledged.
        int expected = 0;
        for (size_t j = 0; j < sent.size(); ++j)
            expected += numbers[j] == numbers[i] && sent[j].type != kMsgReceipt;
        EXPECT_EQ(links.Receipts(numbers[i]), expected);
    }
    // RECEIPT and INC_COUNTER carry no number of their own.
    EXPECT_EQ(gMessageCounter, counter + static_cast<int32_t>(sent.size()) - 2);

    machines->SwitchTo(1);
    EXPECT_EQ(tank->x, 3); // the move was made
    EXPECT_EQ(gTimeLimit, 7);
    EXPECT_EQ(gPrestigePercent[1], 150);
    ASSERT_GE(gChatIx, 1);
    EXPECT_STREQ(gChat[gChatIx - 1].text, "over");
    EXPECT_STREQ(gPlayerSlots[1].name, "Guest1"); // swapped and swapped back
    EXPECT_EQ(gLocalPlayer, 1);
    EXPECT_EQ(gActivePlayer, 1); // the turn passed
    EXPECT_FALSE(DPlayIsOpen()); // the quit closed the game here
}

// Player 0's turn played on the host through the real rules; the guest runs the messages as they arrive.
TEST_F(EnvelopeTest, AGamePlayedOnOneMachineIsTheSameGameOnTheOther) {
    Connect(2, 2);
    machines->SwitchTo(0);
    ASSERT_TRUE(SetUnitActive(0, tank->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(tank, 5, 6, false));
    if (AttackUnit(tank, guard, 1, false, false, true, false)) FinishUnitMove(tank, false, false);
    ASSERT_TRUE(SetUnitActive(0, infantry->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(infantry, 5, 7, false));
    ASSERT_TRUE(AbortUnitMove(infantry, false));
    ASSERT_EQ(NextPlayer(0), 1);
    const std::vector<uint8_t> onHost = GameStateBytes();
    machines->SwitchTo(1);
    EXPECT_EQ(DescribeStateDifference(GameStateBytes(), onHost), "");
    // And the other way round: the guest is the active player now.
    ASSERT_TRUE(guard->state >= kUnitStateOnMap);
    ASSERT_TRUE(SetUnitActive(1, guard->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(guard, 7, 6, false));
    const std::vector<uint8_t> onGuest = GameStateBytes();
    machines->SwitchTo(0);
    EXPECT_EQ(DescribeStateDifference(GameStateBytes(), onGuest), "");
    EXPECT_EQ(links.Copies(kMsgMoveUnit), 3); // each move went once
}

// Each machine views its own player's side; what each side has spotted, and which units it sees, is the same game
// on both: through a change of turn and a move that spots an enemy, both ways round.
TEST_F(EnvelopeTest, MachinesViewingTheirOwnSidesSpotAlike) {
    gFogOfWar = 1;
    gTurn = 3;
    // The scenario goes on past the turns played here on every machine, the one that checks the turn limit too.
    std::memset(gScenario.turnLimits, 10, sizeof gScenario.turnLimits);
    gEquipTable[kInf].spotRange = 1;
    gEquipTable[kTank].spotRange = 1;
    Connect(2, 2);
    for (int m = 0; m < 2; ++m)
        machines->On(m, [] { UpdateViewSide(gActivePlayer); });
    auto expectSameGame = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<uint8_t> bytes[2];
        uint64_t digest[2] = {};
        for (int m = 0; m < 2; ++m)
            machines->On(m, [&] {
                EXPECT_EQ(gViewSide, gPlayerState[m].side);
                bytes[m] = GameStateBytes();
                digest[m] = DigestGame(kMaskScreenOwn);
            });
        EXPECT_EQ(DescribeStateDifference(bytes[1], bytes[0]), "");
        EXPECT_EQ(digest[1], digest[0]);
    };
    machines->SwitchTo(0);
    ASSERT_EQ(NextPlayer(0), 1);
    expectSameGame("the guest's turn begins");
    machines->SwitchTo(1);
    ASSERT_EQ(gActivePlayer, 1);
    ASSERT_FALSE(infantry->flags & kUnitSpotted);
    ASSERT_TRUE(SetUnitActive(1, guard->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(guard, 5, 7, false));
    ASSERT_TRUE(infantry->flags & kUnitSpotted);
    expectSameGame("the guest's move spots the host's infantry");
    ASSERT_EQ(NextPlayer(0), -1);
    // The new turn as the end-turn button starts it: the turn limit checked and the weather rolled, as the host
    // does when it runs the END_OF_TURN.
    ASSERT_TRUE(NewTurn(1, 0));
    expectSameGame("the host's turn begins");
    machines->SwitchTo(0);
    ASSERT_EQ(gActivePlayer, 0);
    ASSERT_TRUE(SetUnitActive(0, tank->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    expectSameGame("the host's tank moves up");
}

TEST_F(EnvelopeTest, ALostMessageOrReceiptIsResentAndTheMessageRunsOnce) {
    Connect(2, 2);
    const uint32_t host = IdOf(0);
    int dropped = 0;
    int32_t lost = kMsgMoveUnit;
    links.decide = [&](const Wire& w, uint32_t*) {
        if (w.Type() == lost && dropped == 0) return ++dropped, PlatFault::Drop;
        if (w.Type() == kMsgReceipt && w.to == host && dropped == 1) return ++dropped, PlatFault::Drop;
        return PlatFault::Deliver;
    };
    machines->SwitchTo(0);
    uint32_t before = PlatTimeMs();
    ASSERT_TRUE(SetUnitActive(0, tank->slot, 0));
    ASSERT_TRUE(MoveUnitComplete(tank, 4, 6, false));
    // The first copy was lost, the receipt of the second too; the third was acknowledged.
    EXPECT_EQ(links.Copies(kMsgMoveUnit), 3);
    EXPECT_GE(PlatTimeMs() - before, 2 * kReceiptWaitMs);
    const std::vector<uint8_t> onHost = GameStateBytes();
    machines->SwitchTo(1);
    EXPECT_EQ(tank->x, 4);
    EXPECT_EQ(DescribeStateDifference(GameStateBytes(), onHost), ""); // moved once, not twice
    // A chat line shows a second run at once: the guest got it twice and shows it once.
    const int16_t lines = gChatIx;
    machines->SwitchTo(0);
    dropped = 0;
    lost = kMsgChat;
    SendChat("hold the bridge", 0, kModeMap, 0);
    EXPECT_EQ(links.Copies(kMsgChat), 3);
    machines->On(1, [&] {
        ReceiveMessages();
        ASSERT_EQ(gChatIx, lines + 1);
        EXPECT_STREQ(gChat[lines].text, "hold the bridge");
    });
}

TEST_F(EnvelopeTest, ADuplicatedMessageIsAcknowledgedTwiceAndRunsOnce) {
    Connect(2, 2);
    links.decide = [](const Wire& w, uint32_t*) {
        return w.Type() == kMsgTimeLimit || w.Type() == kMsgMoveUnit || w.Type() == kMsgChat ? PlatFault::Duplicate
                                                                                             : PlatFault::Deliver;
    };
    int16_t lines = 0;
    machines->On(1, [&] { lines = gChatIx; });
    machines->SwitchTo(0);
    int32_t chatNumber = gMessageCounter;
    SendChat("hold the bridge", 0, kModeMap, 0);
    int32_t number = gMessageCounter;
    SendTimeLimitQuit(12);
    ASSERT_TRUE(SetUnitActive(0, tank->slot, 0));
    int32_t moveNumber = gMessageCounter;
    ASSERT_TRUE(MoveUnitComplete(tank, 3, 6, false));
    machines->LetOthersRun();
    EXPECT_EQ(links.Receipts(number), 2);
    EXPECT_EQ(links.Receipts(moveNumber), 2);
    EXPECT_EQ(links.Receipts(chatNumber), 2);
    const std::vector<uint8_t> onHost = GameStateBytes();
    machines->SwitchTo(1);
    ASSERT_EQ(gChatIx, lines + 1); // a second run would show a second line
    EXPECT_STREQ(gChat[lines].text, "hold the bridge");
    EXPECT_EQ(gTimeLimit, 12);
    EXPECT_EQ(tank->x, 3);
    EXPECT_EQ(DescribeStateDifference(GameStateBytes(), onHost), "");
}

// A joining machine has the host in no slot until the host's first SET_PLAYER has run; the number of that message
// is kept for the slot the host then takes, so that a copy of it coming straight behind is filtered like any other.
TEST_F(EnvelopeTest, TheHostsFirstMessageToAJoiningMachineRunsOnceThereWhenTheLinkDoublesIt) {
    static NetMachines* counted;
    static int runs[2];
    runs[0] = runs[1] = 0;
    const MessageExecutorRow counting[] = {{kMsgSetPlayer, [](const PlayedMessage& m) {
                                                ++runs[counted ? counted->Current() : 0];
                                                return PlayPayload<PlaySetPlayer>(m);
                                            }}};
    ConnectMessageExecutors(counting);
    int32_t doubled = -1;
    links.decide = [&](const Wire& w, uint32_t*) {
        if (w.Type() != kMsgSetPlayer || doubled >= 0) return PlatFault::Deliver;
        doubled = w.Sequence();
        return PlatFault::Duplicate;
    };
    machines = std::make_unique<NetMachines>(2);
    counted = machines.get();
    const bool connected = machines->Connect(2);
    counted = nullptr;
    ASSERT_TRUE(connected);
    ASSERT_GE(doubled, 0);
    // The host's slot and the joiner's own, each sent once and run once.
    EXPECT_EQ(links.Copies(kMsgSetPlayer), 2);
    EXPECT_EQ(runs[1], 2);
    EXPECT_EQ(runs[0], 0);
    machines->On(1, [] {
        EXPECT_EQ(gLocalPlayer, 1);
        EXPECT_EQ(gPlayerSlots[0].inUse, 1);
    });
}

TEST_F(EnvelopeTest, ABadChecksumGetsNoReceiptAndTheResendGoesThrough) {
    Connect(2, 2);
    bool spoiled = false;
    links.decide = [&](const Wire& w, uint32_t*) {
        return w.Type() == kMsgTimeLimit && !spoiled ? (spoiled = true, PlatFault::Drop) : PlatFault::Deliver;
    };
    // The spoiled copy: the same message with a wrong checksum arrives, and is refused without a receipt.
    machines->SwitchTo(0);
    Inject(0, Message(kMsgTimeLimit, {20, 0}, gMessageCounter, 0, 1));
    machines->On(1, [] { ReceiveMessages(); });
    EXPECT_EQ(links.Receipts(gMessageCounter), 0);
    machines->On(1, [] { EXPECT_EQ(gTimeLimit, 0); });
    spoiled = true;
    int32_t number = gMessageCounter;
    SendTimeLimitQuit(20);
    EXPECT_EQ(links.Receipts(number), 1);
    machines->On(1, [] { EXPECT_EQ(gTimeLimit, 20); });
}

// Each malformed message is dropped: no receipt, nothing changes on the machine that gets it.
TEST_F(EnvelopeTest, MalformedMessagesAreDroppedAndChangeNothing) {
    Connect(2, 2);
    ChatPayload chat{};
    std::snprintf(chat.text, sizeof chat.text, "hi");
    chat.screen = kChatScreenMap;
    chat.sender = 9;
    std::vector<uint8_t> longStart(kStartPayloadFixedSize + 25, 'a');
    std::fill(longStart.begin(), longStart.begin() + kStartPayloadFixedSize, 0);
    std::vector<uint8_t> goodMove(kMessageTypes[kMsgMoveUnit].size);
    WritePayload(MoveUnitPayload{0, tank->slot, 3, 6}, goodMove.data());
    std::vector<uint8_t> shortHeader = Message(kMsgMoveUnit, goodMove, 50, 0);
    shortHeader.resize(9);
    std::vector<uint8_t> wrongLength = Message(kMsgMoveUnit, goodMove, 51, 0);
    wrongLength[2] = 9; // announces 9 payload bytes, carries 8
    std::vector<uint8_t> lengthPastTheEnd = Message(kMsgMoveUnit, goodMove, 52, 0);
    lengthPastTheEnd.pop_back();
    struct Case {
        const char* name;
        std::vector<uint8_t> message;
        bool acknowledged; // it passes the envelope and its executor refuses it, or it has no executor
    };
    const Case cases[] = {
        {"shorter than a header", shortHeader, false},
        {"announces more than it holds", lengthPastTheEnd, false},
        {"wrong length", wrongLength, false},
        {"type past the last", Message(kNumMessageTypes, {}, 53, 0), true},
        {"type -1", Message(-1, {}, 54, 0), true},
        {"a bad checksum", Message(kMsgMoveUnit, goodMove, 55, 0, 3), false},
        {"a START name of 25 characters", Message(kMsgStart, longStart, 56, 0), true},
        {"a RECEIPT for slot 4", Message(kMsgReceipt, Bytes(ReceiptPayload{4, 1}, WritePayload<ReceiptPayload>, 5), 57, 0),
         false},
        {"a CHAT from slot 9", Message(kMsgChat, Bytes(chat, WritePayload<ChatPayload>, kMessageTypes[kMsgChat].size), 58, 0), true},
        {"a MOVE_UNIT of 7 bytes", Message(kMsgMoveUnit, std::vector<uint8_t>(7, 0), 59, 0), true},
        {"a SET_PLAYER for slot 4", Message(kMsgSetPlayer, std::vector<uint8_t>(kMessageTypes[kMsgSetPlayer].size, 4), 60, 0),
         true},
    };
    machines->SwitchTo(1);
    const std::vector<uint8_t> before = GameStateBytes();
    NetPlayerSlot slots[4];
    std::memcpy(slots, gPlayerSlots, sizeof slots);
    const int16_t chatLines = gChatIx;
    const uint16_t limit = gTimeLimit;
    machines->SwitchTo(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t number = c.message.size() >= 12 ? GetI32LE(c.message.data() + 8) : 50;
        Inject(0, c.message);
        machines->On(1, [&] {
            ReceiveMessages();
            EXPECT_EQ(DescribeStateDifference(GameStateBytes(), before), "");
            EXPECT_EQ(std::memcmp(slots, gPlayerSlots, sizeof slots), 0);
            EXPECT_EQ(gChatIx, chatLines);
            EXPECT_EQ(gTimeLimit, limit);
            EXPECT_TRUE(DPlayIsOpen());
        });
        EXPECT_EQ(links.Receipts(number), c.acknowledged ? 1 : 0);
    }
    // A type of no executor, sent again, is a duplicate: acknowledged again and dropped again.
    Inject(0, Message(kNumMessageTypes + 3, {1, 2, 3}, 53, 0));
    machines->On(1, [&] {
        ReceiveMessages();
        EXPECT_EQ(DescribeStateDifference(GameStateBytes(), before), "");
    });
    EXPECT_EQ(links.Receipts(53), 2);
    // An oversize message: the session drops it, the link stays and the next message comes through.
    std::vector<uint8_t> big(600, 1);
    Inject(0, big);
    gMessageCounter = 100; // past the numbers the table above used
    SendTimeLimitQuit(3);
    machines->On(1, [] { EXPECT_EQ(gTimeLimit, 3); });
}

// A player who sends nothing but refused messages fills the log with a few lines of each kind and a count.
TEST_F(EnvelopeTest, ATorrentOfRefusedMessagesLogsAFewOfEachKindAndThenCounts) {
    Connect(2, 2);
    LogCapture log;
    std::vector<uint8_t> goodMove(kMessageTypes[kMsgMoveUnit].size);
    WritePayload(MoveUnitPayload{0, tank->slot, 3, 6}, goodMove.data());
    std::vector<uint8_t> shortHeader = Message(kMsgMoveUnit, goodMove, 50, 0);
    shortHeader.resize(9);
    for (int i = 0; i < 1000; ++i) {
        Inject(0, shortHeader);
        Inject(0, Message(kMsgMoveUnit, goodMove, 60 + i, 0, 3));  // a bad checksum
        if (i % 50 == 49) machines->On(1, [] { ReceiveMessages(); });
    }
    EXPECT_EQ(log.Count("is dropped"), 5u);
    EXPECT_EQ(log.Count("checksum fails"), 5u);
    EXPECT_EQ(log.Count("100 messages of a size no message has refused so far"), 1u);
    EXPECT_EQ(log.Count("1000 messages with a wrong checksum refused so far"), 1u);
    EXPECT_LT(log.Text().size(), 4096u);
}

// Who may send what: a table of messages injected from a guest that is not the host and not the active player.
TEST_F(EnvelopeTest, OnlyTheRightMachineIsHeard) {
    Connect(3, 3);
    const uint32_t host = IdOf(0);
    std::vector<uint8_t> move(kMessageTypes[kMsgMoveUnit].size);
    WritePayload(MoveUnitPayload{0, tank->slot, 3, 6}, move.data());
    ChatPayload chat{};
    std::snprintf(chat.text, sizeof chat.text, "not mine");
    chat.screen = kChatScreenMap;
    chat.sender = 0;
    machines->SwitchTo(0);
    int32_t outstanding = gMessageCounter; // a message of the host's that waits for its receipts
    ASSERT_GE(GetReceiptIndex(0, outstanding), 0);
    struct Case {
        const char* name;
        int from;
        std::vector<uint8_t> payload;
        int32_t type;
    };
    const Case cases[] = {
        {"set-up from a guest", 1, Bytes(SetPrestigePayload{0, 200}, WritePayload<SetPrestigePayload>, 5), kMsgSetPrestige},
        {"a time limit from a guest", 1, {9, 0}, kMsgTimeLimit},
        {"a seed from a guest", 1, Bytes(SeedPayload{5}, WritePayload<SeedPayload>, 4), kMsgSetSeed},
        {"a move from a player whose turn it is not", 1, move, kMsgMoveUnit},
        {"a quit for another slot", 1, {0}, kMsgPlayerQuit},
        {"a receipt for another slot", 1, Bytes(ReceiptPayload{2, outstanding}, WritePayload<ReceiptPayload>, 5), kMsgReceipt},
        {"a chat for another sender", 1, Bytes(chat, WritePayload<ChatPayload>, kMessageTypes[kMsgChat].size), kMsgChat},
    };
    const std::vector<uint8_t> before = GameStateBytes();
    const int16_t chatLines = gChatIx;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        machines->On(c.from, [&] { Inject(c.from, Message(c.type, c.payload, 100 + (&c - cases), 1), host); });
        ReceiveMessages();
        EXPECT_EQ(DescribeStateDifference(GameStateBytes(), before), "");
        EXPECT_EQ(gPrestigePercent[0], 100);
        EXPECT_EQ(gTimeLimit, 0);
        EXPECT_EQ(gChatIx, chatLines);
        EXPECT_TRUE(DPlayIsOpen());
        const ReceiptSlot& r = gReceiptSlots[GetReceiptIndex(0, outstanding)];
        EXPECT_EQ(r.acknowledged[2], 0);
        EXPECT_EQ(r.acknowledged[1], 0);
    }
    // The same guest acknowledging for its own slot is heard.
    machines->On(1, [&] {
        Inject(1, Message(kMsgReceipt, Bytes(ReceiptPayload{1, outstanding}, WritePayload<ReceiptPayload>, 5), 0, 1), host);
    });
    ReceiveMessages();
    EXPECT_EQ(gReceiptSlots[GetReceiptIndex(0, outstanding)].acknowledged[1], 1);
    // A machine that is in no slot of the table is not heard at all.
    gPlayerSlots[2].inUse = 0;
    machines->On(2, [&] {
        Inject(2, Message(kMsgChat, Bytes(ChatPayload{"who?", 4, 2}, WritePayload<ChatPayload>, kMessageTypes[kMsgChat].size), 7, 2), host);
    });
    int16_t lines = gChatIx;
    ReceiveMessages();
    EXPECT_EQ(gChatIx, lines);
    EXPECT_EQ(links.Receipts(7), 0);
}

TEST_F(EnvelopeTest, AJoiningPlayerIsToldTheTableAndItsSlotAndAMessageToOneWaitsForThatOne) {
    Connect(3, 3);
    const uint32_t ids[3] = {IdOf(0), IdOf(1), IdOf(2)};
    for (int m = 0; m < 3; ++m)
        machines->On(m, [&] {
            for (int s = 0; s < 3; ++s) {
                EXPECT_EQ(gPlayerSlots[s].playerId, ids[s]) << "machine " << m << " slot " << s;
                EXPECT_EQ(gPlayerSlots[s].inUse, 1);
            }
            EXPECT_STREQ(gPlayerSlots[2].name, "Guest2");
            EXPECT_EQ(gMaxPlayers, 3);
            EXPECT_EQ(gLocalPlayer, m);
            EXPECT_EQ(AllPlayerSlotsFilled(), m == 0);
        });
    // A chat line to the third machine alone: the second is neither sent it nor awaited.
    machines->SwitchTo(0);
    int32_t number = gMessageCounter;
    SendChat("psst", 0, kChatScreenMap, ids[2]);
    EXPECT_EQ(links.Copies(kMsgChat), 1);
    EXPECT_EQ(links.Receipts(number), 1);
    machines->On(1, [] { EXPECT_EQ(gChatIx, 0); });
    machines->On(2, [] { EXPECT_EQ(gChatIx, 1); });
    // A slot not in use and a slot past the game's players are not awaited.
    gPlayerSlots[1].inUse = 0;
    gMaxPlayers = 2;
    int32_t ix = GetReceiptIndex(0, 999);
    ASSERT_GE(ix, 0);
    EXPECT_EQ(gReceiptSlots[ix].complete, 1);
}

// A guest whose machine vanishes from the room while the host's message waits for his receipt: his slot is freed,
// the wait ends with the others' receipts, and the room goes on, whether the message went to all or to him alone.
TEST_F(EnvelopeTest, AGuestWhoLeavesTheRoomIsNoLongerAwaited) {
    Connect(4, 4);
    for (int m = 0; m < 4; ++m)
        machines->On(m, [] {
            InitMPlayScenario();
            gGameMode = kModeMultiplayer;
        });
    struct Step {
        const char* what;
        int leaver;
        bool toHimAlone;
        int copies; // one for each guest still linked to the host, none resent
    };
    for (const Step& step : {Step{"to all", 3, false, 2}, Step{"to him alone", 2, true, 0}}) {
        SCOPED_TRACE(step.what);
        const uint32_t leaver = IdOf(step.leaver);
        machines->Cut(step.leaver);
        machines->SwitchTo(0);
        links.seen.clear();
        const uint32_t before = PlatTimeMs();
        SendChat(step.what, 0, kModeMultiplayer, step.toHimAlone ? leaver : 0);
        EXPECT_LT(PlatTimeMs() - before, kReceiptWaitMs);
        EXPECT_EQ(links.Copies(kMsgChat), step.copies);
        EXPECT_FALSE(IsWaitingForReceipt());
        for (const ReceiptSlot& r : gReceiptSlots)
            EXPECT_EQ(r.inUse, 0);
        EXPECT_EQ(gNetworkGame, 1);
        EXPECT_TRUE(DPlayIsOpen());
        EXPECT_EQ(gPlayerSlots[step.leaver].inUse, 0);
        EXPECT_EQ(gPlayerSlots[1].inUse, 1);
    }
    machines->On(1, [] {
        ASSERT_GE(gChatIx, 1);
        EXPECT_STREQ(gChat[gChatIx - 1].text, "to all");
    });
}

// The player's input waits while a message waits for its receipts, even where something run meanwhile pumps the
// window's messages itself (a move shown has its own pumps): the click comes after the wait, once.
TEST_F(EnvelopeTest, AClickMadeWhileAReceiptIsAwaitedWaitsForTheEndOfTheWait) {
    Connect(2, 2);
    size_t queuedInTheWait = 0;
    bool pumped = false;
    links.decide = [&](const Wire& w, uint32_t*) {
        if (w.Type() == kMsgReceipt && !pumped) {
            pumped = true;
            PlatClearMessages();
            PlatPostMessage(WM_LBUTTONDOWN, 1, 0);
            PumpMessagesOnce(); // as a move's animation does
            queuedInTheWait = PlatQueuedCount();
        }
        return PlatFault::Deliver;
    };
    machines->SwitchTo(0);
    SendTimeLimitQuit(3);
    ASSERT_TRUE(pumped);
    EXPECT_EQ(queuedInTheWait, 1u) << "the click was taken in the middle of the wait";
    EXPECT_EQ(PlatQueuedCount(), 1u);
    PumpMessagesOnce(); // after the wait it is the player's again
    EXPECT_EQ(PlatQueuedCount(), 0u);
}

TEST_F(EnvelopeTest, AReceiptThatNeverComesEndsTheNetworkGameWithoutEndingTheProgram) {
    Connect(2, 2);
    links.decide = [](const Wire& w, uint32_t*) {
        return w.Type() == kMsgTimeLimit ? PlatFault::Drop : PlatFault::Deliver;
    };
    machines->SwitchTo(0);
    uint32_t before = PlatTimeMs();
    EXPECT_NO_THROW(SendTimeLimitQuit(5));
    EXPECT_EQ(links.Copies(kMsgTimeLimit), kMaxResends + 1);
    EXPECT_GE(PlatTimeMs() - before, (kMaxResends + 1) * kReceiptWaitMs);
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_FALSE(DPlayIsOpen());
    // The start screen (with text 308 over it where a font is loaded).
    EXPECT_TRUE(gGameMode == kModeStart || (gGameMode == kModeHelpBox && gPreviousMode == kModeStart)) << gGameMode;
    // The network game being over, the builders send nothing more.
    links.seen.clear();
    SendTimeLimitQuit(6);
    EXPECT_TRUE(links.seen.empty());
}

TEST_F(EnvelopeTest, AVanishedMachineEndsTheGameOnTheOthers) {
    Connect(3, 3);
    machines->Cut(2);
    machines->SwitchTo(0);
    ReceiveMessages(); // the host: player 3 is gone
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_FALSE(DPlayIsOpen());
    machines->SwitchTo(1);
    ReceiveMessages(); // the other guest hears it from the host, then loses the host
    EXPECT_FALSE(DPlayIsOpen());
    EXPECT_EQ(gNetworkGame, 0);
}

// A player who quits from the game menu tells the others before its session closes: the player's side loses at
// every other machine, whose session closes too, and the quitter's own game is a network game no more.
TEST_F(EnvelopeTest, APlayerWhoQuitsIsSeenToLeaveByTheOthers) {
    gPlayerState[2] = gPlayerState[0];
    Connect(3, 3);
    for (int m = 0; m < 3; ++m)
        machines->On(m, [] { gGameMode = kModeMap; });
    machines->SwitchTo(1);
    ASSERT_EQ(gPlayerState[1].side, 1);
    EnterGameMenu();
    gActiveButton = kMenuQuitRow;
    ClickGameMenuChoice();
    ConfirmGameMenu();
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gNetworkGame, 0);
    EXPECT_FALSE(DPlayIsOpen());
    ASSERT_EQ(links.Copies(kMsgPlayerQuit), 2); // to the host, and on from it to the other guest
    for (const Wire& w : links.seen) {
        if (w.Type() != kMsgPlayerQuit) continue;
        EXPECT_EQ(w.bytes.at(kMessageHeaderSize), 1);
    }
    for (int m : {0, 2}) {
        SCOPED_TRACE(m);
        machines->SwitchTo(m);
        ReceiveMessages();
        EXPECT_EQ(gWinnerSide, 0);
        EXPECT_FALSE(DPlayIsOpen());
    }
}

// A guest who leaves the room while the host still waits for the receipt of a message to him: the box that names
// him runs inside that wait, and there the game waits for the player, as a script sees it.
TEST_F(EnvelopeTest, AQuitThatComesWhileAReceiptIsAwaitedShowsItsBoxAsTheGameWaitingForThePlayer) {
    Connect(2, 2);
    for (int m = 0; m < 2; ++m)
        machines->On(m, [] { gGameMode = kModeMultiplayer; });
    int32_t number = 0;
    machines->On(1, [&] { number = gMessageCounter; });
    Inject(1, Message(kMsgPlayerQuit, {1}, number, 1)); // on its way before the host's message is answered
    machines->SwitchTo(0);
    static bool boxUp, ready, known;
    boxUp = ready = known = false;
    // Looks while the box is up, as a script's "until mode" does, then closes it with the player's Escape.
    const uint32_t look = PlatSetTimer(100, [](uint32_t) {
        if (gGameMode != kModeYesNo || boxUp) return;
        boxUp = true;
        ready = ScriptCondition("mode", std::to_string(kModeYesNo).c_str(), &known);
        PlatPostMessage(WM_KEYDOWN, VK_ESCAPE, 0);
    });
    PlatLoadScriptText("wait 3600000\n"); // the player is there: the box waits for him
    SendTimeLimitQuit(3);
    PlatKillTimer(look);
    PlatNullForgetScript();
    ASSERT_TRUE(boxUp) << "no box named who left";
    EXPECT_TRUE(known);
    EXPECT_TRUE(ready) << "the box was taken for the wait below it";
    EXPECT_NE(std::string(gYesNoText).find("Guest1"), std::string::npos) << gYesNoText;
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_FALSE(DPlayIsOpen());
    EXPECT_FALSE(IsWaitingForReceipt());
}

TEST_F(EnvelopeTest, AfterTheNetworkGameALostSessionJustCloses) {
    Connect(2, 2);
    machines->SwitchTo(1);
    gNetworkGame = 0; // the game is over here (a new game of another kind, say)
    gGameMode = kModeMap;
    machines->Cut(0);
    ReceiveMessages();
    EXPECT_FALSE(DPlayIsOpen());
    EXPECT_EQ(gGameMode, kModeMap);
}

} // namespace
