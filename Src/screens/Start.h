// The start and information screens.
#pragma once

#include "engine/Prim.h"

#include <cstdint>

extern uint8_t gEmailGame;  // a play-by-mail game
extern ShapeTable gStartPicture;  // "startscr.shp", loaded on first use

void PlayIntroMovie();
void EnterStartScreen();
void DrawStartScreen();
void EnterInfoScreen();
void DrawInfoScreen();
void StartScreenCommand();
void CloseInfoScreen();
