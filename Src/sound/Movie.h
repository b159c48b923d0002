// Movie playback.
#pragma once

#include "platform/Platform.h"

LRESULT MovieWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
void PaintMovieWindow();
