// The game message set: every builder's bytes, what is recorded and what only goes to the peers.
#include "engine/GameKind.h"
#include "records/Replay.h"
#include "rules/Demolition.h"
#include "rules/Message.h"
#include "rules/Phase.h"
#include "rules/Unit.h"
#include "support/ReplayCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the game messages in both directions: what the builders send and record, and how payload
// bytes are read into fields and written back. The fixture turns on network play and recording, so
// one call to a builder can leave a message in SentNetMessages and a record in ReplayRecords,
// which the tests compare with literal bytes. Builders also draw on globals such as gPlayerState
// and gMoveUndo, so SetUp gives these known values first. The MessagePayloads tests need no
// fixture, as they work on byte arrays alone.
class MessageSet : public ::testing::Test {
protected:
    void SetUp() override {
        ResetReplay();
        gNetworkGame = 1;
        gRecording = 1;
        ClearCapturedMessages();
        gEmailGame = 0;
        // This value and gMaxPlayers below differ so that they can be told apart in the payloads:
        // RESEND_MESSAGE ends in the local player 2, and SET_PLAYER carries the 3 as its second
        // byte.
        gLocalPlayer = 2;
        gMaxPlayers = 3;
        // Four states of six bytes make the 24 bytes that open the START payload. The rows differ,
        // so a player written in the wrong place shows up.
        const PlayerState states[4] = {{1, 0, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 0}, {0, 0, 0, 7, 0, 0}, {0, 0, 0, 0, 0, 0}};
        std::memcpy(gPlayerState, states, sizeof states);
        mover.player = 3;
        mover.slot = 37;
        target.player = 1;
        target.slot = 99;
        gMoveUndo = MoveUndo{};
        gMoveUndo.x = 5;
        gMoveUndo.y = -2;
        gMoveUndo.captured = 1;
        // The four bytes 0x80, 0x40, 0x20 and 0x01 all differ, so a change in their order would
        // show.
        gMoveUndo.flags = 0x80402001;
    }
    // The globals outlive the fixture, and a later test in the same program would otherwise start
    // in network mode with this test's player and undo data.
    void TearDown() override {
        ResetReplay();
        gNetworkGame = 0;
        gLocalPlayer = -1;
        gMaxPlayers = 2;
        gMoveUndo = MoveUndo{};
    }
    UnitSlot mover, target;
};

// Builds the expected form of a fixed-width text field: the characters, then zeros up to width.
// The string must not be longer than width, since memcpy copies its full length.
Bytes Text(const char* s, size_t width) {
    Bytes b(width, 0);
    std::memcpy(b.data(), s, std::strlen(s));
    return b;
}
// Takes a by value, so the caller's bytes stay as they were and the joined copy is returned.
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

TEST_F(MessageSet, EveryBuilderWritesItsPayloadByteForByte) {
    uint8_t undo[kMoveUndoSize];
    // The expected undo bytes come from WriteMoveUndo itself, so the ABORT_MOVE case checks that
    // they follow the three unit bytes, not how the undo record is laid out.
    WriteMoveUndo(gMoveUndo, undo);
    const Bytes undoBytes(undo, undo + kMoveUndoSize);
    const std::string longChat(150, 'c');
    struct Case {
        const char* name;
        std::function<void()> send;
        int16_t type;
        // Numbers wider than a byte are little-endian: 300 is 0x2C, 0x01 and a seed of -2 is 0xFE,
        // 0xFF, 0xFF, 0xFF.
        Bytes payload;
        // Nonzero only for CHAT, INC_COUNTER, RESEND_MESSAGE and RECEIPT, whose builders are given
        // a destination. It travels beside the payload and is not part of its bytes.
        uint32_t destination;
        bool recorded;
    } cases[] = {
        {"START", [] { SendStartMsg("abcdefghijklmnopqrs"); }, kMsgStart,
         Cat({1, 0, 1, 0, 0, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0},
             Bytes{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 's'}),
         0, false},
        {"MOVE_UNIT", [] { SendMoveUnit(3, 37, 12, 300); }, kMsgMoveUnit, {3, 0, 37, 0, 12, 0, 0x2C, 0x01}, 0, true},
        {"END_OF_TURN", [] { SendEndTurn(); }, kMsgEndOfTurn, {}, 0, true},
        // The seed sits at the unaligned offset 9.
        {"ATTACK_UNIT", [&] { SendAttack(&mover, &target, 2, 1, static_cast<int32_t>(0x89ABCDEF), 1); },
         kMsgAttackUnit, {3, 37, 0, 1, 99, 0, 2, 0, 1, 0xEF, 0xCD, 0xAB, 0x89, 1}, 0, true},
        {"SET_SEED", [] { SendSaveSeed(-2); }, kMsgSetSeed, {0xFE, 0xFF, 0xFF, 0xFF}, 0, true},
        {"CHANGE_MOUNT", [&] { SendChangeMount(&mover, 1, 0x0304); }, kMsgChangeMount, {3, 37, 0, 1, 4, 3}, 0, true},
        {"DISEMBARK", [&] { SendDisembark(&mover, -1, 513); }, kMsgDisembark, {3, 37, 0, 0xFF, 0xFF, 1, 2}, 0, true},
        {"EMBARK", [&] { SendEmbark(&mover); }, kMsgEmbark, {3, 37, 0}, 0, true},
        {"SUPPLY", [&] { SendSupply(&mover); }, kMsgSupply, {3, 37, 0}, 0, true},
        // The nation the buyer chose rides beside the player.
        {"PURCHASE", [] { SendPurchase(0x0123, 0x45, 2, 1, 23); }, kMsgPurchase, {0x23, 1, 0x45, 0, 2, 23, 1}, 0, true},
        {"UPGRADE_UNIT", [&] { SendUpgradeUnit(&mover, 0x0123, 53); }, kMsgUpgradeUnit, {3, 37, 0, 0x23, 1, 53, 0}, 0,
         true},
        {"PLACE_UNIT", [&] { SendPlaceUnit(7, 8, &mover, 1); }, kMsgPlaceUnit, {7, 0, 8, 0, 3, 37, 0, 1}, 0, true},
        {"PICKUP_UNIT", [&] { SendPickUpUnit(&mover); }, kMsgPickUpUnit, {3, 37, 0}, 0, true},
        // The strength byte stands between the player and the slot.
        {"REPLACEMENTS", [&] { SendReplacements(&mover, 4, 0x0150); }, kMsgReplacements, {3, 4, 37, 0, 0x50, 1}, 0,
         true},
        {"DESTROY_UNIT", [&] { SendDestroyUnit(&mover, 1); }, kMsgDestroyUnit, {3, 37, 0, 1}, 0, true},
        {"SET_ACTIVE_UNIT", [] { SendSetUnitActive(3, 37); }, kMsgSetActiveUnit, {3, 37, 0}, 0, true},
        {"ABORT_MOVE", [] { MessageAbortMove(3, 37); }, kMsgAbortMove, Cat({3, 37, 0}, undoBytes), 0, true},
        {"SET_PLAYER", [] { MessageSetPlayer(2, 0xA1B2C3D4, "Ann"); }, kMsgSetPlayer,
         Cat({2, 3, 0xD4, 0xC3, 0xB2, 0xA1}, Text("Ann", 30)), 0, false},
        {"SET_SCENARIO", [] { SendSetScenario("map1.scn"); }, kMsgSetScenario, Text("map1.scn", 30), 0, false},
        // 150 characters arrive as the first 99.
        {"CHAT", [&] { SendChat(longChat.c_str(), 2, 4, 77); }, kMsgChat,
         Cat(Text(std::string(99, 'c').c_str(), 100), {4, 2}), 77, false},
        {"INC_COUNTER", [] { SendIncCounter(4, 5); }, kMsgIncCounter, {4}, 5, false},
        {"RESEND_MESSAGE", [] { SendResend(27, 6); }, kMsgResendMessage, {27, 0, 0, 0, 2}, 6, false},
        {"SELL_UNIT", [] { SendSellUnit(3, 37, -5); }, kMsgSellUnit, {3, 37, 0, 0xFB, 0xFF}, 0, true},
        {"SWAP_PLAYERS", [] { SendSwapPlayer(1, 3); }, kMsgSwapPlayers, {1, 3}, 0, false},
        {"SET_PRESTIGE", [] { SendSetPrestige(1, 150); }, kMsgSetPrestige, {1, 150, 0, 0, 0}, 0, false},
        {"PLAYER_QUIT", [] { SendPlayerQuit(2); }, kMsgPlayerQuit, {2}, 0, false},
        {"TIME_LIMIT", [] { SendTimeLimitQuit(45); }, kMsgTimeLimit, {45, 0}, 0, false},
        {"RECEIPT", [] { SendReceipt(2, 0x01020304, 9); }, kMsgReceipt, {2, 4, 3, 2, 1}, 9, false},
        {"DEMOLISH_BRIDGE", [&] { SendDemolishBridge(&mover, 43); }, kMsgDemolishBridge, {3, 37, 0, 43}, 0, true},
    };
    // A message type added without a case here stops the test. Only the number of cases is
    // compared, so a type listed twice could hide one left out.
    ASSERT_EQ(std::size(cases), static_cast<size_t>(kNumMessageTypes));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the replay records as well as the sent messages; the checks below expect exactly
        // one record per case, not a growing list.
        ClearCapturedMessages();
        c.send();
        // An assertion that ends the test, because the next line takes element 0.
        ASSERT_EQ(SentNetMessages().size(), 1u);
        const CapturedMessage& sent = SentNetMessages()[0];
        EXPECT_EQ(sent.type, c.type);
        EXPECT_EQ(sent.payload, c.payload);
        EXPECT_EQ(sent.destination, c.destination);
        // START has no single size: its 24 state bytes are followed by the name without padding,
        // here 24 + 19 = 43.
        if (c.type != kMsgStart) {
            EXPECT_EQ(static_cast<size_t>(kMessageTypes[c.type].size), c.payload.size());
        }
        // START is recorded too, but by the new replay with its snapshot, never by its builder.
        EXPECT_EQ(IsRecordedMessageType(c.type), c.recorded || c.type == kMsgStart);
        if (!c.recorded) {
            EXPECT_TRUE(ReplayRecords().empty());  // network-only types never reach the replay
            continue;
        }
        ASSERT_EQ(ReplayRecords().size(), 1u);
        EXPECT_EQ(ReplayRecords()[0].type, c.type);
        EXPECT_EQ(ReplayRecords()[0].payload, c.payload);
        // Of the recorded types only END_OF_TURN carries a snapshot with its record.
        EXPECT_EQ(ReplayRecords()[0].snapshot, c.type == kMsgEndOfTurn);
    }

    // In a single-player game without recording no builder has any effect.
    gNetworkGame = 0;
    gRecording = 0;
    ClearCapturedMessages();
    for (const Case& c : cases) c.send();
    EXPECT_TRUE(SentNetMessages().empty());
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(MessageSet, BuildersThatRefuseAndCut) {
    struct Case {
        const char* name;
        std::function<void()> send;
    } refused[] = {
        {"no unit", [] { SendEmbark(nullptr); }},
        {"no attacker", [&] { SendAttack(nullptr, &target, 1, 0, 1, 0); }},
        {"counter slot 5", [] { SendIncCounter(5, 1); }},
        {"resend value 28", [] { SendResend(28, 1); }},
    };
    // The two numeric cases sit just past accepted values: the table above sends counter slot 4
    // and resend value 27, while 5 and 28 must leave neither a message nor a record.
    for (const Case& c : refused) {
        ClearCapturedMessages();
        c.send();
        EXPECT_TRUE(SentNetMessages().empty()) << c.name;
        EXPECT_TRUE(ReplayRecords().empty()) << c.name;
    }
    // Outside a network game the prestige percentage is not sent.
    gNetworkGame = 0;
    // The same call is sent in the table above, so the network flag is the only difference.
    SendSetPrestige(1, 150);
    EXPECT_TRUE(SentNetMessages().empty());
    gNetworkGame = 1;

    // A scenario name longer than 19 characters is cut; a player name to 29.
    ClearCapturedMessages();
    // The name has 33 characters. Cut to 19 after the 24 state bytes, it gives the 43 bytes
    // checked below.
    SendStartMsg("a_scenario_file_name_too_long.scn");
    ASSERT_EQ(SentNetMessages().size(), 1u);
    EXPECT_EQ(SentNetMessages()[0].payload.size(), 43u);
    MessageSetPlayer(1, 1, std::string(40, 'n').c_str());
    // The capture was not cleared after START, so this message is the second one. The reference
    // points into the captured list and must be used before the next clear.
    const Bytes& name = SentNetMessages()[1].payload;
    // The text starts at offset 6, after the player, the player count and four more bytes. Its 30
    // bytes hold 29 letters, at 0 to 28, and a closing zero at 29.
    EXPECT_EQ(name[6 + 28], 'n');
    EXPECT_EQ(name[6 + 29], 0);

    // END_OF_TURN in a play-by-mail game is not recorded; the peers still get it.
    ClearCapturedMessages();
    gEmailGame = 1;
    // Recording is still on here, so the missing record is due to the mail game alone.
    SendEndTurn();
    EXPECT_TRUE(ReplayRecords().empty());
    EXPECT_EQ(SentNetMessages().size(), 1u);
    gEmailGame = 0;
}

TEST(MessagePayloads, ReadersTakeTheFieldsWhereTheWritersPutThem) {
    // The array takes its length from the message table, so a size there smaller than these 14
    // bytes would not compile. The slot is read from offset 1 and the seed from offset 9.
    const uint8_t attack[kMessageTypes[kMsgAttackUnit].size] = {3, 37, 0, 1, 99, 0, 2, 0, 1, 0xEF, 0xCD, 0xAB, 0x89, 1};
    AttackPayload a{};
    ReadPayload(attack, sizeof attack, a);
    EXPECT_EQ(a.attackerSlot, 37);
    EXPECT_EQ(a.defenderPlayer, 1);
    EXPECT_EQ(a.range, 2);
    // 0x89ABCDEF does not fit a positive int32_t, so the seed is compared as the negative number
    // with the same bits.
    EXPECT_EQ(a.seed, static_cast<int32_t>(0x89ABCDEF));
    EXPECT_EQ(a.show, 1);

    // Strength comes at offset 1, ahead of the slot at 2 and 3; a reader using the usual order of
    // player, then slot, would take 4 as part of the slot.
    const uint8_t replacements[kMessageTypes[kMsgReplacements].size] = {3, 4, 37, 0, 0x50, 1};
    ReplacementsPayload r{};
    ReadPayload(replacements, sizeof replacements, r);
    EXPECT_EQ(r.strength, 4);
    EXPECT_EQ(r.slot, 37);
    EXPECT_EQ(r.prestige, 0x150);

    // START: the name comes back terminated; a length outside 24..43 is refused.
    uint8_t start[43] = {1, 0, 1, 0, 0, 1};
    // The 19 letters fill offsets 24 to 42 and leave no room for a zero, so the terminator seen
    // below has to come from the reader.
    std::memcpy(start + 24, "abcdefghijklmnopqrs", 19);
    StartPayload s{};
    ASSERT_TRUE(ReadPayload(start, 43, s));
    EXPECT_STREQ(s.name, "abcdefghijklmnopqrs");
    EXPECT_EQ(s.players[0].stance, 1);
    // The array has only 43 bytes, so a length of 44 must be refused before anything is copied. A
    // length of 23 is one short of the player states.
    EXPECT_FALSE(ReadPayload(start, 44, s));
    EXPECT_FALSE(ReadPayload(start, 23, s));

    // A chat line from a peer always ends inside its field.
    uint8_t chat[kMessageTypes[kMsgChat].size];
    // No zero anywhere in the field, the case in which a plain copy would leave strlen running
    // past the text.
    std::memset(chat, 'x', sizeof chat);
    ChatPayload c{};
    ReadPayload(chat, sizeof chat, c);
    EXPECT_EQ(std::strlen(c.text), 99u);

    // Each payload read and written again is unchanged.
    uint8_t bytes[kMessageTypes[kMsgAbortMove].size], again[kMessageTypes[kMsgAbortMove].size] = {};
    // Counts up from 0xA0, so no two bytes are alike and a swapped or dropped field changes the
    // result. The 42 bytes of ABORT_MOVE end at 0xC9.
    for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<uint8_t>(0xA0 + i);
    AbortMovePayload m{};
    ReadPayload(bytes, kMessageTypes[kMsgAbortMove].size, m);
    WritePayload(m, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, sizeof bytes));
    // The shorter payloads reuse the front of the same bytes, and each comparison covers only the
    // size of its own type.
    PlaceUnitPayload p{};
    ReadPayload(bytes, kMessageTypes[kMsgPlaceUnit].size, p);
    WritePayload(p, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, kMessageTypes[kMsgPlaceUnit].size));
    SellUnitPayload sell{};
    ReadPayload(bytes, kMessageTypes[kMsgSellUnit].size, sell);
    WritePayload(sell, again);
    EXPECT_EQ(0, std::memcmp(bytes, again, kMessageTypes[kMsgSellUnit].size));
    // For a type of fixed size only the exact length passes: 8 bytes for MOVE_UNIT, not 9.
    EXPECT_TRUE(IsPayloadSize(8, kMessageTypes[kMsgMoveUnit].size));
    EXPECT_FALSE(IsPayloadSize(9, kMessageTypes[kMsgMoveUnit].size));
    EXPECT_STREQ(kMessageTypes[kMsgSetScenario].name, "Replay SET SCENARIO");
    EXPECT_STREQ(kMessageTypes[kMsgReceipt].name, "Replay Receipt");
    EXPECT_STREQ(kMessageTypes[kMsgDemolishBridge].name, "Replay DEMOLISH_BRIDGE");
}

namespace {

// Turns two digits into one byte, so "4e55" becomes 0x4E, 0x55. A last digit without a partner is
// dropped, and std::stoi throws on a pair that does not start with a hex digit.
Bytes FromHex(const std::string& hex) {
    Bytes b;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) b.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return b;
}

// The payload read through its fields and written again; empty when it cannot be read.
template <class P>
Bytes RoundTrip(const Bytes& in) {
    P p{};
    // The empty result cannot equal the expected bytes of any case below, so a refused payload
    // shows up as a failed comparison.
    if (!ReadPayload(in.data(), in.size(), p)) return {};
    uint8_t out[kMaxPayloadSize + 1] = {};
    // The length comes from the writer because START varies with its name; for that type the input
    // length has to survive through the payload struct.
    size_t n = WritePayload(p, out);
    return Bytes(out, out + n);
}

}  // namespace

// The bytes of each case were read and written again by the hand-written reader and writer of every type before
// the message table held their fields: a text is cut to its width with a zero, what follows a text's zero is
// zeros, START's name is as long as the payload.
TEST(MessagePayloads, EveryPayloadReadAndWrittenAgainKeepsTheBytesOfTheFormerReaderAndWriter) {
    const struct {
        int16_t type;
        // Each payload type has its own instance of RoundTrip, but all share this signature, which
        // lets one table hold them.
        Bytes (*roundTrip)(const Bytes&);
        const char* in;
        // Equal to in except where a text is involved. In the CHAT case the last text byte, 0x7a
        // at offset 99, becomes 00 while the two bytes after the text stay. In the second
        // SET_PLAYER case the text ends after four characters, and everything behind its zero is
        // cleared. The three START cases have names of 0, 6 and 19 bytes.
        const char* out;
    } cases[] = {
        {kMsgMoveUnit, RoundTrip<MoveUnitPayload>,
         "4e555c636a717845",
         "4e555c636a717845"},
        {kMsgAttackUnit, RoundTrip<AttackPayload>,
         "686f76434a51585f666d7441484f",
         "686f76434a51585f666d7441484f"},
        {kMsgSetSeed, RoundTrip<SeedPayload>,
         "75424950",
         "75424950"},
        {kMsgChangeMount, RoundTrip<ChangeMountPayload>,
         "484f565d646b",
         "484f565d646b"},
        {kMsgDisembark, RoundTrip<DisembarkPayload>,
         "555c636a717845",
         "555c636a717845"},
        {kMsgEmbark, RoundTrip<UnitPayload>,
         "626970",
         "626970"},
        {kMsgPurchase, RoundTrip<PurchasePayload>,
         "424950575e656c",
         "424950575e656c"},
        {kMsgPlaceUnit, RoundTrip<PlaceUnitPayload>,
         "4f565d646b727946",
         "4f565d646b727946"},
        {kMsgReplacements, RoundTrip<ReplacementsPayload>,
         "697077444b52",
         "697077444b52"},
        {kMsgDestroyUnit, RoundTrip<DestroyUnitPayload>,
         "76434a51",
         "76434a51"},
        {kMsgAbortMove, RoundTrip<AbortMovePayload>,
         "565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e555c636a7178454c53",
         "565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e555c636a7178454c53"},
        {kMsgSetPlayer, RoundTrip<SetPlayerPayload>,
         "636a7178454c535a61686f76434a51585f666d7441484f565d646b7279464d545b626970",
         "636a7178454c535a61686f76434a51585f666d7441484f565d646b7279464d545b626900"},
        {kMsgSetScenario, RoundTrip<SetScenarioPayload>,
         "7077444b525960676e75424950575e656c737a474e555c636a7178454c53",
         "7077444b525960676e75424950575e656c737a474e555c636a7178454c00"},
        {kMsgChat, RoundTrip<ChatPayload>,
         "434a51585f666d7441484f565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e555c636a7178454c535a61686f76434a51585f666d7441484f565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e",
         "434a51585f666d7441484f565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e555c636a7178454c535a61686f76434a51585f666d7441484f565d646b7279464d545b62697077444b525960676e75424950575e656c7300474e"},
        {kMsgIncCounter, RoundTrip<IncCounterPayload>,
         "50",
         "50"},
        {kMsgResendMessage, RoundTrip<ResendPayload>,
         "5d646b7279",
         "5d646b7279"},
        {kMsgSellUnit, RoundTrip<SellUnitPayload>,
         "6a7178454c",
         "6a7178454c"},
        {kMsgSwapPlayers, RoundTrip<SwapPlayersPayload>,
         "7744",
         "7744"},
        {kMsgSetPrestige, RoundTrip<SetPrestigePayload>,
         "4a51585f66",
         "4a51585f66"},
        {kMsgPlayerQuit, RoundTrip<PlayerQuitPayload>,
         "57",
         "57"},
        {kMsgTimeLimit, RoundTrip<TimeLimitPayload>,
         "646b",
         "646b"},
        {kMsgReceipt, RoundTrip<ReceiptPayload>,
         "7178454c53",
         "7178454c53"},
        {kMsgUpgradeUnit, RoundTrip<UpgradeUnitPayload>,
         "51585f666d7441",
         "51585f666d7441"},
        {kMsgSetPlayer, RoundTrip<SetPlayerPayload>,
         "636a7178454c535a61680076434a51585f666d7441484f565d646b7279464d545b626970",
         "636a7178454c535a61680000000000000000000000000000000000000000000000000000"},
        {kMsgStart, RoundTrip<StartPayload>,
         "41484f565d646b7279464d545b62697077444b525960676e",
         "41484f565d646b7279464d545b62697077444b525960676e"},
        {kMsgStart, RoundTrip<StartPayload>,
         "41484f565d646b7279464d545b62697077444b525960676e75424950575e",
         "41484f565d646b7279464d545b62697077444b525960676e75424950575e"},
        {kMsgStart, RoundTrip<StartPayload>,
         "41484f565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e555c636a717845",
         "41484f565d646b7279464d545b62697077444b525960676e75424950575e656c737a474e555c636a717845"},
    };
    for (const auto& c : cases) {
        // The input is part of the trace because START and SET_PLAYER appear more than once, and
        // the type name alone would not tell which case failed.
        SCOPED_TRACE(std::string(kMessageTypes[c.type].name) + " " + c.in);
        const Bytes in = FromHex(c.in);
        // Guards the table itself: a case with a digit pair too few or too many is reported as a
        // wrong length, not just as a failed round trip. The two limits differ for START.
        EXPECT_GE(in.size(), kMessageTypes[c.type].size);
        EXPECT_LE(in.size(), kMessageTypes[c.type].maxSize);
        EXPECT_EQ(c.roundTrip(in), FromHex(c.out));
    }
}
