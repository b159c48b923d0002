// The replay file and playback.
#pragma once

void FlushReplayBuffer();
void NewReplay();

#include <cstdint>

extern uint8_t gReplayRunning;  // a replay is being played back
