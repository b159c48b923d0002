// Movie playback.
#pragma once

#include "platform/Platform.h"

// Plays a movie (the movie folder's path, built by the caller) full screen; with returnToPrevious the screen
// it came from is current and redrawn afterwards.
void PlayMovie(const char* path, bool returnToPrevious);
LRESULT MovieWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintMovieWindow();
