// The play executors of the game's actions: payloads of the wrong size and fields out of range are refused and
// change nothing; what the rules say of a peer's action; the replay's dispatch.
#include "ExecutorFixture.h"

#include "engine/Text.h"
#include "records/Play.h"
#include "rules/Place.h"
#include "rules/Purchase.h"
#include "rules/ScenarioList.h"
#include "rules/Supply.h"

#include <cstring>
#include <functional>

using namespace combat_fixture;

namespace {

// These tests drive the play executors directly: each builds a payload as raw bytes, hands it over
// with its size and a flag for showing the action, and reads the result from the return value and
// the game's globals. The first two take a snapshot of the world, send messages that must be
// refused, and compare the world with the snapshot. The other two send well-formed messages and
// check units, prestige and the deployment table. The units tank and guard come from the fixture,
// and a test that changes a global the fixture does not own has to put it back itself.
TEST_F(Executors, PayloadsOfAnotherSizeAreRefusedAndChangeNothing) {
    EXPECT_EQ(kMessageTypes[kMsgResendMessage].size, 5);
    const std::vector<uint8_t> before = World();
    std::vector<uint8_t> zeros(200, 0);
    ExpectOtherSizesRefused(true);
    // A start message is a fixed part followed by a name of variable length, so its upper limit is
    // tried separately: one byte more than the longest name allowed.
    EXPECT_FALSE(PlayStartMsg(kStartPayloadFixedSize + kStartNameMax + 1, zeros.data(), false));
    EXPECT_FALSE(PlayReplayStart(1, zeros.data(), false));
    EXPECT_FALSE(ExecuteReplayRecord(kMsgEndOfTurn, 1, zeros.data(), false));
    // One comparison after all the calls is enough here, because none of them may change anything.
    EXPECT_EQ(DescribeStateDifference(World(), before), "");
    EXPECT_TRUE(ReplayRecords().empty());
}

TEST_F(Executors, FieldsOutOfRangeAreRefusedAndChangeNothing) {
    // The list needs one real entry; otherwise the start cases below would fail on the missing
    // scenario and not on the field they are meant to test.
    gScenarioList[0].file = const_cast<char*>("crossing.scn");
    gNumScenarios = 1;
    const uint8_t t = static_cast<uint8_t>(tank->slot);
    guard->nation = 10; // an allied unit: the axis ships are not its to board
    // The undo payload is a three-byte head, the player and then the slot with its low byte first,
    // followed by the undo record. It is filled from a real saved undo, so a case differs from a
    // valid message only in the bytes it overwrites.
    std::vector<uint8_t> undo(kMessageTypes[kMsgAbortMove].size, 0);
    undo[0] = 0;
    undo[1] = t;
    SaveUndoState(tank);
    WriteMoveUndo(gMoveUndo, undo.data() + 3);
    // The offset counts from the start of the undo record; the 3 added to it skips the head. The
    // lambda edits a copy, so one case's bad field does not carry over into the next.
    auto undoWith = [&](size_t offset, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = undo;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(3 + offset));
        return b;
    };
    // Each player has six bytes in the fixed part, so the loop sets bytes 0 and 6.
    std::vector<uint8_t> start(kStartPayloadFixedSize, 0);
    for (int p = 0; p < 2; ++p)
        start[p * 6] = 1;
    // The length is passed in because one case has a zero inside the name: "cross", the zero and
    // "ing.scn" make 13 bytes, where a length taken by strlen would stop at 5.
    auto startNamed = [&](const char* name, size_t n) {
        std::vector<uint8_t> b = start;
        b.insert(b.end(), name, name + n);
        return b;
    };
    // The name is the listed one, so the side in byte 4 is the only thing wrong with this message.
    std::vector<uint8_t> startSide = startNamed("crossing.scn", 12);
    startSide[4] = 2;

    // Fields of two bytes have the low byte first: row -1 is 0xFF, 0xFF, and equipment 1000 is
    // 0xE8, 3, that is 232 + 3 * 256.
    const struct {
        const char* name;
        Executor run;
        std::vector<uint8_t> payload;
    } cases[] = {
        {"move: player 4", PlayMoveUnit, {4, 0, t, 0, 1, 0, 1, 0}},
        {"move: slot 100", PlayMoveUnit, {0, 0, 100, 0, 1, 0, 1, 0}},
        {"move: an empty slot", PlayMoveUnit, {0, 0, 50, 0, 1, 0, 1, 0}},
        {"move: column off the map", PlayMoveUnit, {0, 0, t, 0, 12, 0, 1, 0}},
        {"move: row -1", PlayMoveUnit, {0, 0, t, 0, 1, 0, 0xFF, 0xFF}},
        {"attack: defender slot 100", PlayAttack, {0, t, 0, 1, 100, 0, 1, 0, 0, 1, 2, 3, 4, 0}},
        {"attack: reaction 2", PlayAttack, {0, t, 0, 1, static_cast<uint8_t>(guard->slot), 0, 1, 0, 2, 1, 2, 3, 4, 0}},
        {"attack: show 2", PlayAttack, {0, t, 0, 1, static_cast<uint8_t>(guard->slot), 0, 1, 0, 0, 1, 2, 3, 4, 2}},
        {"mount: position 3", PlayChangeMount, {0, t, 0, 3, kTank, 0}},
        {"mount: equipment of another unit", PlayChangeMount, {0, t, 0, 1, kLorry, 0}},
        {"mount: equipment 0", PlayChangeMount, {0, t, 0, 1, 0, 0}},
        {"mount: a ship as its own equipment", PlayChangeMount, {0, t, 0, 0, kFreighter, 0}},
        {"mount: a tank as its air or sea transport", PlayChangeMount, {0, t, 0, 2, kTank, 0}},
        {"mount: another side's ship", PlayChangeMount, {1, static_cast<uint8_t>(guard->slot), 0, 2, kFreighter, 0}},
        {"disembark: off the map", PlayDisembark, {0, t, 0, 40, 0, 1, 0}},
        {"embark: player 4", PlayEmbark, {4, t, 0}},
        {"supply: slot 100", PlaySupply, {0, 100, 0}},
        {"purchase: player 4", PlayPurchase, {kInf, 0, 0, 0, 4, 0, 0}},
        {"purchase: equipment 0", PlayPurchase, {0, 0, 0, 0, 0, 0, 0}},
        {"purchase: equipment 1000", PlayPurchase, {0xE8, 3, 0, 0, 0, 0, 0}},
        {"purchase: unknown transport", PlayPurchase, {kInf, 0, 200, 0, 0, 0, 0}},
        {"purchase: auxiliary 2", PlayPurchase, {kInf, 0, 0, 0, 0, 0, 2}},
        {"place: off the map", PlayPlaceUnit, {20, 0, 1, 0, 0, t, 0, 0}},
        {"place: skip check 2", PlayPlaceUnit, {2, 0, 1, 0, 0, t, 0, 2}},
        {"pick up: no unit", PlayPickUpUnit, {1, 99, 0}},
        {"replacements: no unit", PlayReplacement, {3, 1, 0, 0, 0, 0}},
        {"replacements: strength past 255", PlayReplacement, {0, 250, t, 0, 0, 0}},
        {"destroy: show 2", PlayDestroyUnit, {0, t, 0, 2}},
        {"set active: slot 100", PlaySetActive, {0, 100, 0}},
        {"abort: no unit", PlayAbortMove,
         undoWith(0, {}).size() ? std::vector<uint8_t>(kMessageTypes[kMsgAbortMove].size, 0) : std::vector<uint8_t>{}},
        {"abort: column off the map", PlayAbortMove, undoWith(moveundo_offsets::kX, {30, 0})},
        {"abort: captured 2", PlayAbortMove, undoWith(moveundo_offsets::kCaptured, {2})},
        {"abort: frame 16", PlayAbortMove, undoWith(moveundo_offsets::kObjectFrame, {16, 0})},
        {"abort: equipment in use not its own", PlayAbortMove, undoWith(moveundo_offsets::kEquipInUse, {kArty, 0})},
        {"sell: player 4", PlaySellUnit, {4, t, 0, 10, 0}},
        {"sell: negative refund", PlaySellUnit, {0, t, 0, 0xFF, 0xFF}},
        {"start: no name", PlayStartMsg, start},
        {"start: a zero in the name", PlayStartMsg, startNamed("cross\0ing.scn", 13)},
        {"start: name with a folder", PlayStartMsg, startNamed("../crossing.scn", 15)},
        {"start: not in the scenario list", PlayStartMsg, startNamed("proving.scn", 11)},
        {"start: side 2", PlayStartMsg, startSide},
    };
    // Taken after the setup, so that the guard's new nation and the saved undo belong to the state
    // that must stay unchanged.
    const std::vector<uint8_t> before = World();
    const MoveUndo undoBefore = gMoveUndo;
    // The world is compared after each case but not restored, so a change made by one case is
    // reported for the later ones too; the first name in the output is the one to look at.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.run(c.payload.size(), c.payload.data(), false));
        EXPECT_EQ(DescribeStateDifference(World(), before), "");
    }
    // Both undo records are compared in their written form, since comparing the structs directly
    // would include any padding between their fields.
    uint8_t a[kMoveUndoSize], b[kMoveUndoSize];
    WriteMoveUndo(gMoveUndo, a);
    WriteMoveUndo(undoBefore, b);
    EXPECT_EQ(0, std::memcmp(a, b, sizeof a));
    EXPECT_TRUE(ReplayRecords().empty());
    EXPECT_TRUE(SentNetMessages().empty());
    // The list is global and would keep the entry for later tests. The checks above are all
    // EXPECT, which do not leave the test early; a failing ASSERT would skip this reset.
    gScenarioList[0].file = nullptr;
    gNumScenarios = 0;
}

TEST_F(Executors, ASaleAndADestructionDoWhatTheirMessagesSay) {
    // A sale takes the unit out of the deployment list and off the table and pays the refund.
    UnitSlot* waiting = GetUnit(0, PurchaseUnit(kInf, 0, 0, 0, 0));
    ASSERT_NE(waiting, nullptr);
    BuildPlaceTable(0);
    ASSERT_EQ(gNumPlace, 1);
    // Read after the purchase, so its price does not enter into the sums below.
    const uint16_t prestige = gPrestige[0];
    // Player 0, the slot in two bytes, then the refund in two bytes: the 40 paid out is the figure
    // in the message.
    const uint8_t sale[kMessageTypes[kMsgSellUnit].size] = {0, static_cast<uint8_t>(waiting->slot), 0, 40, 0};
    EXPECT_TRUE(PlaySellUnit(sizeof sale, sale, false));
    EXPECT_EQ(waiting->state, kUnitStateFree);
    EXPECT_EQ(gNumPlace, 0);
    EXPECT_EQ(gPlaceTable[0].slot, -1);
    EXPECT_EQ(gPrestige[0], prestige + 40);

    // A destruction takes the unit and its sprite off the map.
    const uint8_t destroy[kMessageTypes[kMsgDestroyUnit].size] = {1, static_cast<uint8_t>(guard->slot), 0, 1};
    EXPECT_TRUE(PlayDestroyUnit(sizeof destroy, destroy, true));
    EXPECT_EQ(guard->state, kUnitStateFree);
    EXPECT_EQ(guard->displayObject, -1);
    // The prestige still stands where the sale left it: destroying the guard brings player 0
    // nothing.
    EXPECT_EQ(gPrestige[0], prestige + 40);
}

TEST_F(Executors, WhatTheRulesSayOfPeersMessages) {
    // A move to a hex the unit cannot reach is carried out as far as the rules allow, and still true.
    uint8_t move[kMessageTypes[kMsgMoveUnit].size];
    // The target is on the map, so the payload is valid; the tank simply stays at 2,6. False is
    // kept for messages that are refused.
    WritePayload(MoveUnitPayload{0, tank->slot, 11, 11}, move);
    EXPECT_TRUE(PlayMoveUnit(sizeof move, move, false));
    EXPECT_EQ(tank->x, 2);
    EXPECT_EQ(tank->y, 6);

    // A purchase the buyer's prestige does not cover here is refused; one it covers buys the unit of the nation
    // chosen, at its price.
    gPrestige[1] = 3;
    // A cost of 2 comes to a price of 24 prestige, so 3 is too little and 30 leaves 6.
    gEquipTable[kInf].cost = 2;
    SetEquipNation(gEquipTable[kInf], 23);
    uint8_t buy[kMessageTypes[kMsgPurchase].size];
    WritePayload(PurchasePayload{kInf, 0, 1, 23, 0}, buy);
    const int units = CountAllUnits();
    EXPECT_FALSE(PlayPurchase(sizeof buy, buy, false));
    EXPECT_EQ(CountAllUnits(), units);
    EXPECT_EQ(gPrestige[1], 3);
    gPrestige[1] = 30;
    EXPECT_TRUE(PlayPurchase(sizeof buy, buy, false));
    EXPECT_EQ(CountAllUnits(), units + 1);
    EXPECT_EQ(gPrestige[1], 30 - 24);
    // This relies on the purchase taking the slot right after the guard's; another unit put on
    // side 1 by the fixture could break it.
    const UnitSlot& bought = gUnits[1][guard->slot + 1];
    EXPECT_EQ(bought.ownEquip, kInf);
    EXPECT_EQ(bought.nation, 23);

    // Replacements dearer than the prestige leave it at 0.
    gPrestige[0] = 10;
    tank->strength = 4;
    uint8_t rep[kMessageTypes[kMsgReplacements].size];
    // Three points of strength for 50 prestige: strength goes from 4 to 7, and 10 - 50 has to stop
    // at 0, because prestige is an unsigned 16-bit number and would otherwise wrap to 65496.
    WritePayload(ReplacementsPayload{0, 3, static_cast<uint16_t>(tank->slot), 50}, rep);
    EXPECT_TRUE(PlayReplacement(sizeof rep, rep, false));
    EXPECT_EQ(tank->strength, 7);
    EXPECT_EQ(gPrestige[0], 0);
    EXPECT_TRUE(tank->flags & kUnitFinished);

    // The replay dispatch skips what only the network carries.
    uint8_t chat[kMessageTypes[kMsgChat].size] = {'h', 'i'};
    EXPECT_TRUE(ExecuteReplayRecord(kMsgChat, sizeof chat, chat, false));
    // A skipped chat message counts as success, while type 27 is refused.
    EXPECT_FALSE(ExecuteReplayRecord(27, 0, nullptr, false));
}

} // namespace
