// The replay file. While a game is played every recorded game message is appended to the live replay through
// a 1,000-byte buffer, and each change of player appends a snapshot of the whole position. Playback saves the
// running game to "tv2.tmp", loads the replay's starting position, plays the records through their executors
// and finally loads "tv2.tmp" again. Playback and recording share the buffer; nothing is recorded while a
// replay plays.
#include "records/Replay.h"

#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Random.h"
#include "platform/Platform.h"
#include "records/Campaign.h"
#include "records/SavedGame.h"
#include "records/Play.h"
#include "rules/Hex.h"
#include "rules/Message.h"
#include "rules/Outbox.h"
#include "rules/Phase.h"
#include "rules/Spotting.h"
#include "rules/View.h"

#include <cstring>

uint8_t gRecording = 0;
char gReplayFileName[kReplayFileNameSize];
FILE* gReplayHFile = nullptr;
uint8_t gReplayBuffer[kReplayBufferSize];
int16_t gReplayBufferIx = 0;
uint8_t gReplayRunning = 0;
uint8_t gReplayStopRequest = 0;
int16_t gReplayTurn = 0;
int32_t gReplayRecordsPlayed = 0;

namespace {
uint8_t gReplayPayload[1008];
// What the game had when a playback began and its saved game does not hold: the dice (the playback rolls the
// recorded ones, and the game must go on with its own) and the fog of war (a replay of the computer against
// itself switches it off).
RandomState gDiceBeforePlayback{};
uint8_t gFogBeforePlayback = 1;
// Records that may be read before the playback next moves the file's position itself (a seek): every record takes
// at least its header's bytes, so a file holds no more of them than its size allows.
long gReplayRecordsLeft = 0;

long RecordsInReplayFile() {
    long here = std::ftell(gReplayHFile);
    if (here < 0 || std::fseek(gReplayHFile, 0, SEEK_END) != 0) return 0;
    long size = std::ftell(gReplayHFile);
    std::fseek(gReplayHFile, here, SEEK_SET);
    return size < 0 ? 0 : size / static_cast<long>(kReplayHeaderSize) + 1;
}
constexpr size_t kMaxReplayFileSize = 256u << 20;

void WriteHeader(uint8_t* out, int32_t type, int32_t length) {
    std::memset(out, 0, kReplayHeaderSize);
    PutU16LE(out, static_cast<uint16_t>(type));
    PutU16LE(out + 2, static_cast<uint16_t>(length));
}

// A snapshot is a saved game without a replay tail, with the e-mail tail in a play-by-mail game.
bool BuildSnapshot(int32_t type, std::vector<uint8_t>& out) {
    std::vector<uint8_t> save;
    if (!BuildSavedGame(gInCampaign != 0, gEmailGame != 0, false, save)) return false;
    out.resize(kReplayHeaderSize);
    WriteHeader(out.data(), type, 0);
    out.insert(out.end(), save.begin(), save.end());
    return true;
}

// Fills the buffer from the file's position; what the file does not supply reads as 0xFF.
bool RefillBuffer() {
    if (!gReplayHFile) return false;
    size_t got = std::fread(gReplayBuffer, 1, kReplayBufferSize, gReplayHFile);
    if (got < static_cast<size_t>(kReplayBufferSize)) {
        std::memset(gReplayBuffer + got, 0xFF, kReplayBufferSize - got);
        if (std::ferror(gReplayHFile)) return false;
    }
    gReplayBufferIx = 0;
    return true;
}

// The file position just after the last byte consumed from the buffer.
long ConsumedPosition() {
    long pos = std::ftell(gReplayHFile);
    return pos < 0 ? -1 : pos - (kReplayBufferSize - gReplayBufferIx);
}

bool LoadSnapshotAt(long position) {
    if (!gReplayHFile || position < 0 || std::fseek(gReplayHFile, position, SEEK_SET) != 0) {
        Logf("could not seek \n");
        return false;
    }
    if (!LoadGame(gReplayHFile, gEmailGame != 0, false)) return false;
    if (!RefillBuffer()) return false;
    // The snapshot holds what each side had seen; only the active player's sight is worked out afresh, as after
    // any load, so that hidden units stop the replayed moves where they stopped them in the game.
    if (gActivePlayer >= 0) InitSpotting(gActivePlayer);
    return true;
}

// Reads one record: its type and length, checked, and its payload into the payload buffer.
bool ReadRecord(int16_t& type, int16_t& length, bool seeking) {
    uint8_t header[kReplayHeaderSize];
    if (!ReadReplayBytes(kReplayHeaderSize, header)) return false;
    type = GetI16LE(header);
    length = GetI16LE(header + 2);
    if (type < 0 || type >= kNumMessageTypes) {
        if (seeking)
            Logf("bad id \n");
        else
            Logf("bad message %d \n", type);
        return false;
    }
    if (length < 0 || length > kMaxReplayRecordLength) {
        Logf("bad record length %d \n", length);
        return false;
    }
    return length == 0 || ReadReplayBytes(length, gReplayPayload);
}
} // namespace

void MakeReplayPath(const char* name, char* out) {
    MakeProgramPath(name, out);
}

void ResetReplay() {
    if (gReplayHFile) std::fclose(gReplayHFile);
    gReplayHFile = nullptr;
    gRecording = 0;
    MakeReplayPath(kLiveReplayName, gReplayFileName);
    std::memset(gReplayBuffer, 0, sizeof gReplayBuffer);
    gReplayBufferIx = 0;
    gReplayRunning = 0;
    gReplayStopRequest = 0;
    gReplayTurn = 0;
    gReplayRecordsPlayed = 0;
}

bool IsReplayPlaying() {
    return gReplayRunning || gReplayHFile;
}

namespace {
void RecordWhileRecording(int32_t type, int32_t length, const uint8_t* payload) {
    if (gRecording) RecordReplayMessage(type, length, payload);
}
void SnapshotTurnWhileRecording() {
    if (!gRecording) return;
    FlushReplayBuffer();
    AppendReplaySnapshot(kMsgEndOfTurn);
}
}  // namespace

void ConnectReplayOutbox() { SetReplayOutbox(ReplayOutbox{RecordWhileRecording, SnapshotTurnWhileRecording, NewReplay}); }

void NewReplay() {
    if (IsReplayPlaying()) return;
    FlushReplayBuffer();
    gReplayBufferIx = 0;
    MakeReplayPath(kLiveReplayName, gReplayFileName);
    std::vector<uint8_t> bytes;
    if (!BuildSnapshot(kMsgStart, bytes) || !PlatWriteFileAtomic(gReplayFileName, bytes.data(), bytes.size())) {
        Logf("NEW REPLAY FAILED \n");
        return;
    }
    gRecording = 1;
}

void RecordReplayMessage(int32_t type, int32_t length, const uint8_t* payload) {
    if (!gRecording || IsReplayPlaying()) return;
    if (length < 0 || length > kMaxReplayRecordLength || (length > 0 && !payload)) {
        Logf("bad replay record %d of length %d \n", type, length);
        return;
    }
    if (length + gReplayBufferIx + static_cast<int32_t>(kReplayHeaderSize) >= kReplayBufferSize) {
        if (!FlushReplayBuffer()) return;
        if (gReplayBufferIx != 0) {
            Logf("gReplayBufferIx not 0 this is extremely bad %d \n", gReplayBufferIx);
            return;
        }
    }
    WriteHeader(gReplayBuffer + gReplayBufferIx, type, length);
    gReplayBufferIx = static_cast<int16_t>(gReplayBufferIx + kReplayHeaderSize);
    if (length > 0) std::memcpy(gReplayBuffer + gReplayBufferIx, payload, static_cast<size_t>(length));
    gReplayBufferIx = static_cast<int16_t>(gReplayBufferIx + length);
    if (gReplayBufferIx >= kReplayBufferSize) Logf("extremely bad error in replay %d \n", gReplayBufferIx);
}

bool FlushReplayBuffer() {
    if (!gRecording || IsReplayPlaying()) return false;
    FILE* f = OpenFileForAppend(gReplayFileName);
    if (!f) return false;
    size_t n = static_cast<size_t>(gReplayBufferIx);
    bool ok = std::fwrite(gReplayBuffer, 1, n, f) == n;
    ok = std::fclose(f) == 0 && ok;
    if (!ok) return false;
    gReplayBufferIx = 0;
    return true;
}

void AppendReplaySnapshot(int32_t type) {
    if (!gRecording || IsReplayPlaying()) return;
    if (!FlushReplayBuffer()) {
        Logf("replay snapshot dropped \n");
        return;
    }
    std::vector<uint8_t> bytes;
    if (!BuildSnapshot(type, bytes)) return;
    FILE* f = OpenFileForAppend(gReplayFileName);
    if (!f) return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Logf("replay snapshot cut \n");
    std::fclose(f);
}

bool StoreReplayInSave(std::vector<uint8_t>& save) {
    FlushReplayBuffer();
    std::vector<uint8_t> bytes;
    // No replay yet (nothing was recorded) is an empty replay: its tail has length 0.
    if (PlatFileExists(gReplayFileName) && !PlatReadFile(gReplayFileName, bytes, kMaxReplayFileSize)) {
        Logf("could not read the replay %s \n", gReplayFileName);
        return false;
    }
    uint8_t length[4];
    PutU32LE(length, static_cast<uint32_t>(bytes.size()));
    save.insert(save.end(), length, length + 4);
    save.insert(save.end(), bytes.begin(), bytes.end());
    return true;
}

bool ExtractReplayFromSave(const uint8_t* bytes, size_t length) {
    if (gReplayHFile) {
        std::fclose(gReplayHFile);
        gReplayHFile = nullptr;
    }
    char path[kPathSize];
    MakeReplayPath(kLastTurnReplayName, path);
    if (!PlatWriteFileAtomic(path, bytes, length)) {
        Logf("could not write %s \n", path);
        return false;
    }
    std::snprintf(gReplayFileName, sizeof gReplayFileName, "%s", path);
    gReplayBufferIx = 0;
    char live[kPathSize];
    MakeReplayPath(kLiveReplayName, live);
    PlatDeleteFile(live);
    return true;
}

std::vector<ReplayRecordView> SplitReplayRecords(const uint8_t* bytes, size_t size, bool email) {
    std::vector<ReplayRecordView> out;
    size_t pos = 0;
    while (pos + kReplayHeaderSize <= size) {
        int16_t type = GetI16LE(bytes + pos);
        int16_t length = GetI16LE(bytes + pos + 2);
        pos += kReplayHeaderSize;
        if (length < 0 || pos + static_cast<size_t>(length) > size) break;
        ReplayRecordView record{type, std::vector<uint8_t>(bytes + pos, bytes + pos + length), false};
        pos += static_cast<size_t>(length);
        const MessageType* row = FindMessageType(type);
        if (length == 0 && row && row->snapshot && pos < size) {
            size_t n = MeasureSavedGame(bytes + pos, size - pos, email, false);
            if (n == 0) break;
            record.snapshot = true;
            pos += n;
        }
        out.push_back(std::move(record));
    }
    return out;
}

bool ReadReplayBytes(int32_t count, uint8_t* out) {
    if (!gReplayHFile || count < 0 || count >= kReplayBufferSize) return false;
    bool ok = true;
    if (gReplayBufferIx + count >= kReplayBufferSize) {
        int32_t rest = kReplayBufferSize - gReplayBufferIx;
        std::memmove(gReplayBuffer, gReplayBuffer + gReplayBufferIx, static_cast<size_t>(rest));
        size_t want = static_cast<size_t>(kReplayBufferSize - rest);
        size_t got = std::fread(gReplayBuffer + rest, 1, want, gReplayHFile);
        if (got < want) {
            Logf("actualRead = %d, tryToRead = %d \n", static_cast<int>(got), static_cast<int>(want));
            std::memset(gReplayBuffer + rest + got, 0xFF, want - got);
            ok = !std::ferror(gReplayHFile);
        }
        gReplayBufferIx = 0;
    }
    if (!ok) return false;
    std::memcpy(out, gReplayBuffer + gReplayBufferIx, static_cast<size_t>(count));
    gReplayBufferIx = static_cast<int16_t>(gReplayBufferIx + count);
    return true;
}

bool StartReplayPlayback(const char* path) {
    if (gReplayHFile) {
        std::fclose(gReplayHFile);
        gReplayHFile = nullptr;
    }
    FlushReplayBuffer();
    char save[kPathSize];
    MakeReplayPath(kReplaySaveName, save);
    if (!SaveGameToFile(save, gInCampaign != 0, gEmailGame != 0, false)) return false;
    gDiceBeforePlayback = SaveRandomState();
    gFogBeforePlayback = gFogOfWar;
    gReplayHFile = path ? OpenFileForRead(path) : nullptr;
    if (!gReplayHFile) return false;
    gReplayRecordsLeft = RecordsInReplayFile();
    RefillBuffer();
    gReplayRecordsPlayed = 0;
    gReplayTurn = 0;
    return true;
}

bool LoadReplayStartSnapshot() {
    // Only the replay's first record starts it: a START further on would rewind the playback to the first one,
    // which would read that START again, for ever.
    if (!gReplayHFile || ConsumedPosition() != static_cast<long>(kReplayHeaderSize)) {
        Logf("START record after the start of the replay \n");
        return false;
    }
    return LoadSnapshotAt(static_cast<long>(kReplayHeaderSize));
}

bool LoadReplayTurnSnapshot() {
    return gReplayHFile && LoadSnapshotAt(ConsumedPosition());
}

void ReplayClose() {
    if (!gReplayHFile) return;
    std::fclose(gReplayHFile);
    gReplayHFile = nullptr;
    // The buffer held the playback's bytes; it starts empty for recording again.
    gReplayBufferIx = 0;
    char save[kPathSize];
    MakeReplayPath(kReplaySaveName, save);
    if (!LoadGameFromFile(save, gEmailGame != 0, false)) Logf("could not restore %s \n", save);
    RestoreRandomState(gDiceBeforePlayback);
    gFogOfWar = gFogBeforePlayback;
    if (gActivePlayer >= 0) InitSpotting(gActivePlayer);
    View().drawAllObjects(1, 0);
    RedrawAll(true);
}

bool PlayNextReplayRecord(bool display, bool* endOfTurn) {
    if (endOfTurn) *endOfTurn = false;
    if (!gReplayHFile) return false;
    uint8_t viewSide = gViewSide;
    gReplayRunning = 1;
    if (gReplayRecordsLeft-- <= 0) {
        Logf("replay : more records than the file holds \n");
        return false;
    }
    int16_t type = 0, length = 0;
    if (!ReadRecord(type, length, false)) return false;
    ++gReplayRecordsPlayed;
    bool ok = ExecuteReplayRecord(type, static_cast<size_t>(length), gReplayPayload, display);
    if (type == kMsgStart) gViewSide = viewSide;
    if (endOfTurn) *endOfTurn = type == kMsgEndOfTurn;
    return ok;
}

void PlayReplay(const char* path, bool stopAtEndOfTurn, bool display) {
    char fileName[kReplayFileNameSize];
    std::memcpy(fileName, gReplayFileName, sizeof fileName);
    if (!StartReplayPlayback(path)) return;
    bool going = true;
    while (going) {
        gReplayStopRequest = 0;
        bool endOfTurn = false;
        going = PlayNextReplayRecord(display, &endOfTurn);
        if (endOfTurn && stopAtEndOfTurn) going = false;
        if (PumpMessagesOnce() != 0) going = false;
        if (display) {
            if (UpdateScroll())
                RedrawAll(true);
            else
                PresentFrame();
        }
        if (gReplayStopRequest) going = false;
    }
    ReplayClose();
    gReplayRunning = 0;
    std::memcpy(gReplayFileName, fileName, sizeof gReplayFileName);
    gReplayBufferIx = 0;
    gReplayRecordsPlayed = 0;
    gReplayTurn = 0;
}

bool SeekReplayTurn(int32_t turn) {
    if (!gReplayHFile) {
        Logf("gReplayHFile is null \n");
        return false;
    }
    if (std::fseek(gReplayHFile, 0, SEEK_SET) != 0) {
        Logf("could not seek \n");
        return false;
    }
    RefillBuffer();
    gReplayTurn = 0;
    gReplayRecordsLeft = RecordsInReplayFile();
    while (gReplayTurn < turn && gReplayRecordsLeft-- > 0) {
        int16_t type = 0, length = 0;
        if (!ReadRecord(type, length, true)) break;
        if (type == kMsgStart && length == 0) {
            if (!LoadReplayStartSnapshot()) break;
        } else if (type == kMsgEndOfTurn) {
            ++gReplayTurn;
            if (!LoadReplayTurnSnapshot()) break;
        }
    }
    if (gReplayTurn == turn) return true;
    if (std::fseek(gReplayHFile, 0, SEEK_SET) != 0) {
        ReplayClose();
    } else {
        // Left at the start with the buffer unread: the running playback meets an unreadable record and ends.
        std::memset(gReplayBuffer, 0xFF, sizeof gReplayBuffer);
        gReplayBufferIx = 0;
    }
    gReplayTurn = 0;
    return false;
}

void ReplayPreviousTurn() {
    if (gReplayTurn > 0) SeekReplayTurn(gReplayTurn - 1);
}

void ReplayNextTurn() {
    SeekReplayTurn(gReplayTurn + 1);
}
