// A recorded game played back: several scripted turns with moves, attacks and the computer's purchases are
// recorded in the live replay; the playback reaches the same position, seeks by turn and gives the running game
// back from "tv2.tmp". Quick save and quick load in the middle of a game continue it exactly.
#include "DemoGameFixture.h"

#include "platform/ByteIO.h"
#include "records/Play.h"
#include "support/ReplayCapture.h"

namespace {

class RecordedGame : public DemoGame {
  protected:
    void SetUp() override {
        DemoGame::SetUp();
        StartGame(1);
        gPrestige[kAxis] = 2000; // the computer buys a unit every turn
        NewReplay();
        ASSERT_EQ(gRecording, 1);
        MakeReplayPath(kLiveReplayName, live);
        turnStarts.push_back(Position());
    }

    // Plays the turns, keeping the position after each change of player (what its snapshot holds).
    void PlayTurns(int count) {
        for (int i = 0; i < count; ++i) {
            PlayScriptedTurn();
            turnStarts.push_back(Position());
        }
        ASSERT_TRUE(FlushReplayBuffer());
    }

    // Every unit in use has its sprite, and no other sprite or block of their pool is left over.
    static void ExpectOneSpritePerUnit() {
        int units = 0, sprites = 0;
        for (const auto& row : gUnits)
            for (const UnitSlot& u : row) {
                if (u.state == kUnitStateFree) continue;
                ++units;
                EXPECT_TRUE(u.displayObject >= 0 && (gObjects[u.displayObject].flags & kObjectInUse));
            }
        for (const DisplayObject& o : gObjects)
            sprites += (o.flags & kObjectInUse) != 0;
        EXPECT_EQ(sprites, units);
        EXPECT_EQ(GetPoolBlocks(false, nullptr, 0), units);
    }

    static int Count(const std::vector<CapturedMessage>& records, int type) {
        int n = 0;
        for (const CapturedMessage& m : records)
            n += m.type == type;
        return n;
    }

    char live[kPathSize] = {};
    std::vector<std::vector<uint8_t>> turnStarts;
};

TEST_F(RecordedGame, PlaybackReachesTheRecordedPositionWithAndWithoutDisplay) {
    PlayTurns(6);
    const std::vector<uint8_t> end = Position();
    const std::vector<CapturedMessage> records = ReplayRecords();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records[0].type, kMsgStart);
    EXPECT_TRUE(records[0].snapshot);
    EXPECT_EQ(Count(records, kMsgEndOfTurn), 6);
    EXPECT_GT(Count(records, kMsgMoveUnit), 5);
    EXPECT_GT(Count(records, kMsgAttackUnit), 0);
    EXPECT_GT(Count(records, kMsgPurchase), 0);
    const std::vector<uint8_t> fileBefore = ReadFileBytes(live);

    for (bool display : {false, true}) {
        SCOPED_TRACE(display ? "with display" : "without display");
        ASSERT_TRUE(StartReplayPlayback(live));
        int played = 0, turns = 0;
        bool endOfTurn = false;
        while (PlayNextReplayRecord(display, &endOfTurn)) {
            ++played;
            if (endOfTurn) {
                ++turns;
                EXPECT_EQ(DescribeStateDifference(Position(), turnStarts[turns]), "") << "after turn " << turns;
            }
        }
        EXPECT_EQ(played, static_cast<int>(records.size()));
        EXPECT_EQ(DescribeStateDifference(Position(), end), "");
        ReplayClose();
        gReplayRunning = 0;
        EXPECT_EQ(DescribeStateDifference(Position(), end), "");
    }
    // Nothing was written into the replay while it played.
    EXPECT_EQ(ReadFileBytes(live), fileBefore);
}

TEST_F(RecordedGame, PlayReplayGivesTheRunningGameBackFromItsSave) {
    PlayTurns(3);
    const std::vector<uint8_t> end = Position();
    const int16_t player = gActivePlayer, unit = gActiveUnit;
    const std::vector<uint8_t> fileBefore = ReadFileBytes(live);
    for (bool display : {false, true}) {
        PlayReplay(live, false, display);
        EXPECT_EQ(DescribeStateDifference(Position(), end), "");
        EXPECT_EQ(gActivePlayer, player);
        EXPECT_EQ(gActiveUnit, unit);
        EXPECT_EQ(gReplayRunning, 0);
        EXPECT_EQ(gReplayHFile, nullptr);
        EXPECT_STREQ(gReplayFileName, live);
    }
    char save[kPathSize];
    MakeReplayPath(kReplaySaveName, save);
    EXPECT_TRUE(PlatFileExists(save));
    EXPECT_EQ(ReadFileBytes(live), fileBefore);
    // The game goes on recording afterwards.
    PlayTurns(1);
    EXPECT_GT(ReadFileBytes(live).size(), fileBefore.size());
}

TEST_F(RecordedGame, SeekingByTurnLoadsThatTurnsSnapshot) {
    PlayTurns(4);
    const std::vector<uint8_t> end = Position();
    ASSERT_TRUE(StartReplayPlayback(live));
    EXPECT_EQ(SeekReplayTurn(3), true);
    EXPECT_EQ(gReplayTurn, 3);
    EXPECT_EQ(DescribeStateDifference(Position(), turnStarts[3]), "");
    ReplayPreviousTurn();
    EXPECT_EQ(gReplayTurn, 2);
    EXPECT_EQ(DescribeStateDifference(Position(), turnStarts[2]), "");
    ReplayNextTurn();
    EXPECT_EQ(gReplayTurn, 3);
    ExpectOneSpritePerUnit(); // seven snapshots were loaded over each other
    // Playing on from a seek reaches the end as a whole playback does.
    while (PlayNextReplayRecord(false, nullptr)) {
    }
    EXPECT_EQ(DescribeStateDifference(Position(), end), "");
    // A turn beyond the last end of turn: false, and the playback meets an unreadable record.
    EXPECT_FALSE(SeekReplayTurn(9));
    EXPECT_EQ(gReplayTurn, 0);
    EXPECT_FALSE(PlayNextReplayRecord(false, nullptr));
    ReplayClose();
    gReplayRunning = 0;
    EXPECT_EQ(DescribeStateDifference(Position(), end), "");
    ExpectOneSpritePerUnit();
    EXPECT_FALSE(SeekReplayTurn(1)) << "no replay is open";
}

TEST_F(RecordedGame, StoppingAtTheEndOfATurnAndTheLastTurnReplayOfASave) {
    PlayTurns(2);
    const std::vector<uint8_t> end = Position();
    char save[kPathSize];
    MakeSavePath("turns.sav", save);
    ASSERT_TRUE(SaveGameToFile(save, false, false, true));
    ASSERT_TRUE(LoadGameFromFile(save, false, true));
    char last[kPathSize];
    MakeReplayPath(kLastTurnReplayName, last);
    EXPECT_STREQ(gReplayFileName, last);
    EXPECT_FALSE(PlatFileExists(live)) << "the live replay gives way to the save's";
    // The last-turn replay holds every turn; stopping at the end of a turn plays up to the first.
    ASSERT_TRUE(StartReplayPlayback(last));
    int turns = 0;
    bool endOfTurn = false;
    while (PlayNextReplayRecord(false, &endOfTurn))
        turns += endOfTurn;
    EXPECT_EQ(turns, 2);
    ReplayClose();
    gReplayRunning = 0;
    EXPECT_EQ(DescribeStateDifference(Position(), end), "");
    PlayReplay(last, true, false);
    EXPECT_EQ(DescribeStateDifference(Position(), end), "");
}

// Records whose bytes cannot be a record end the playback; the game is restored all the same.
TEST_F(RecordedGame, ABadRecordEndsThePlayback) {
    PlayTurns(1);
    const std::vector<uint8_t> end = Position();
    std::vector<uint8_t> file = ReadFileBytes(live);
    size_t start = kReplayHeaderSize +
                   MeasureSavedGame(file.data() + kReplayHeaderSize, file.size() - kReplayHeaderSize, false, false);
    ASSERT_GT(start, kReplayHeaderSize);
    struct Case {
        const char* name;
        int16_t type, length;
    } cases[] = {{"length 987", kMsgMoveUnit, 987},
                 {"length -1", kMsgMoveUnit, -1},
                 {"type 27", 27, 8},
                 {"type -2", -2, 0},
                 {"MOVE_UNIT of 7 bytes", kMsgMoveUnit, 7}};
    char bad[kPathSize];
    MakeSavePath("bad.rpy", bad);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> broken(file.begin(), file.begin() + static_cast<long>(start));
        broken.resize(start + kReplayHeaderSize + 8, 0);
        PutU16LE(broken.data() + start, static_cast<uint16_t>(c.type));
        PutU16LE(broken.data() + start + 2, static_cast<uint16_t>(c.length));
        ASSERT_TRUE(WriteFileBytes(bad, broken));
        ASSERT_TRUE(StartReplayPlayback(bad));
        EXPECT_TRUE(PlayNextReplayRecord(false, nullptr)); // the start
        EXPECT_FALSE(PlayNextReplayRecord(false, nullptr));
        ReplayClose();
        gReplayRunning = 0;
        EXPECT_EQ(DescribeStateDifference(Position(), end), "");
    }
}

TEST_F(RecordedGame, ARecordIsNeverSplitBetweenFlushes) {
    ClearCapturedMessages();
    uint8_t payload[kMessageTypes[kMsgMoveUnit].size] = {};
    int32_t records = 0;
    for (int i = 0; i < 200; ++i, ++records) {
        RecordReplayMessage(kMsgMoveUnit, kMessageTypes[kMsgMoveUnit].size, payload);
        ASSERT_LT(gReplayBufferIx, kReplayBufferSize);
        ASSERT_EQ(gReplayBufferIx % 21, 0) << "the buffer holds whole records only";
    }
    EXPECT_EQ(static_cast<int32_t>(ReplayRecords().size()), records);
    // Recording stops while a replay is open, and so do flushes and new replays.
    ASSERT_TRUE(FlushReplayBuffer());
    ASSERT_TRUE(StartReplayPlayback(live));
    const std::vector<uint8_t> file = ReadFileBytes(gReplayFileName);
    RecordReplayMessage(kMsgMoveUnit, kMessageTypes[kMsgMoveUnit].size, payload);
    SendEndTurn();
    NewReplay();
    EXPECT_FALSE(FlushReplayBuffer());
    ReplayClose();
    EXPECT_EQ(ReadFileBytes(gReplayFileName), file);
}

using QuickSave = DemoGame;

TEST_F(QuickSave, QuickSaveAndQuickLoadInTheMiddleOfAGameContinueItExactly) {
    StartGame(1);
    for (int i = 0; i < 3; ++i)
        PlayScriptedTurn();
    ActWithUnit(OnMap(gActivePlayer)[0]); // in the middle of a turn, a unit selected
    ASSERT_TRUE(QuickSaveGame());
    char path[kPathSize];
    MakeQuickSavePath(path);
    EXPECT_NE(std::string(path).find("quicksave.sav"), std::string::npos);

    AlignClock();
    const std::vector<uint8_t> without = PlayInTwin(PlayOnFromHere);
    ASSERT_FALSE(without.empty());
    ASSERT_TRUE(QuickLoadGame());
    EXPECT_EQ(gGameMode, kModeMap);
    const std::vector<uint8_t> with = PlayOnFromHere();
    EXPECT_EQ(DescribeStateDifference(with, without), "");

    gNetworkGame = 1;
    EXPECT_FALSE(QuickSaveGame());
    EXPECT_FALSE(QuickLoadGame());
    gNetworkGame = 0;
}

} // namespace
