// The replay file and playback.
#pragma once

void FlushReplayBuffer();
void NewReplay();

#include <cstdint>

extern uint8_t gReplayRunning;  // a replay is being played back
extern uint8_t gRecording;      // the game's messages are recorded into the replay

void RecordReplayMessage(int32_t type, int32_t length, const uint8_t* payload);
bool PlayReplay(const char* path, int32_t stopAtEndOfTurn, int32_t display);
void ReplayClose();
