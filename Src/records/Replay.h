// The replay file and playback.
#pragma once

#include <cstdint>

extern uint8_t gRecording;  // recording is on; set by the first NewReplay of the run

void ResetReplay();
bool FlushReplayBuffer();
void NewReplay();
// Appends a record (13-byte header and payload) to the replay buffer while recording.
void RecordReplayMessage(int32_t type, int32_t length, const uint8_t* payload);
// Appends a header of the type with length 0, followed by a saved game of the current position, to the replay
// file (START in a new replay, END_OF_TURN at a change of player).
void AppendReplaySnapshot(int32_t type);
