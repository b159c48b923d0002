// The replay file and playback.
#pragma once

void FlushReplayBuffer();
void NewReplay();
