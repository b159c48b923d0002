// The start and information screens.
#pragma once

#include <cstdint>

extern uint8_t gEmailGame;  // a play-by-mail game

void PlayIntroMovie();
void EnterStartScreen();
void DrawStartScreen();
void EnterInfoScreen();
void DrawInfoScreen();
