// The replay file: recording every game message and a snapshot at each change of player, and playing it back.
#pragma once

#include "engine/GameFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr const char* kLiveReplayName = "tarvek2.rpy";
constexpr const char* kLastTurnReplayName = "t2last.rpy";
constexpr const char* kReplaySaveName = "tv2.tmp";

constexpr size_t kReplayHeaderSize = 13;
constexpr int32_t kReplayBufferSize = 1000;
constexpr int32_t kMaxReplayRecordLength = 986; // a header and its payload fill at most 999 bytes
constexpr size_t kReplayFileNameSize = kPathSize;  // a whole path, as the path builders make it

extern uint8_t gRecording;                        // recording is on; set by the first NewReplay of the run
extern char gReplayFileName[kReplayFileNameSize]; // the file that records are appended to
extern FILE* gReplayHFile;                        // the replay open for playback, or null
extern uint8_t gReplayBuffer[kReplayBufferSize];
extern int16_t gReplayBufferIx;
extern uint8_t gReplayRunning;
extern uint8_t gReplayStopRequest;
extern int16_t gReplayTurn;
extern int32_t gReplayRecordsPlayed;

void ResetReplay();
// True while a replay is open for playback: nothing is recorded, flushed or started then.
bool IsReplayPlaying();

void NewReplay();
// Makes the replay the outbox's replay end (rules/Outbox.h): the game's messages are recorded while recording is
// on, END_OF_TURN takes its snapshot, and a play-by-mail turn starts a new replay.
void ConnectReplayOutbox();
// Appends a record (13-byte header and payload) to the replay buffer while recording.
void RecordReplayMessage(int32_t type, int32_t length, const uint8_t* payload);
bool FlushReplayBuffer();
// Appends a header of the type with length 0, followed by a saved game of the current position, to the replay
// file (START in a new replay, END_OF_TURN at a change of player).
void AppendReplaySnapshot(int32_t type);

// The replay tail of a player save: u32 length and the live replay's bytes (length 0 when there is none).
bool StoreReplayInSave(std::vector<uint8_t>& save);
// Writes a loaded save's replay tail as the last-turn replay, which then receives the game's records.
bool ExtractReplayFromSave(const uint8_t* bytes, size_t length);

// One record of a replay's bytes: its type, its payload, and whether a snapshot's saved game followed it.
struct ReplayRecordView {
    int16_t type;
    std::vector<uint8_t> payload;
    bool snapshot;
};
// The records of a replay's bytes in order. The saved game after a START or END_OF_TURN of length 0 is stepped
// over (measured with the e-mail tail when email is set); the walk ends at a record that does not fit in the
// bytes and at a saved game that cannot be measured.
std::vector<ReplayRecordView> SplitReplayRecords(const uint8_t* bytes, size_t size, bool email);

void PlayReplay(const char* path, bool stopAtEndOfTurn, bool display);
bool StartReplayPlayback(const char* path);
// Plays the next record of the open replay; false at its end or when the record failed. A START keeps the
// viewing side the game had.
bool PlayNextReplayRecord(bool display, bool* endOfTurn);
bool ReadReplayBytes(int32_t count, uint8_t* out);
bool SeekReplayTurn(int32_t turn);
void ReplayPreviousTurn();
void ReplayNextTurn();
void ReplayClose();
// The snapshot that follows the header just read: loaded, the buffer refilled, spotting recomputed.
bool LoadReplayTurnSnapshot();
// Loads the starting position that follows the START header at the head of the open replay.
bool LoadReplayStartSnapshot();
void MakeReplayPath(const char* name, char* out);
