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

// The players' e-mail addresses in a play-by-mail game.
constexpr int kEmailAddressSize = 21;
extern char gEmailAddresses[4][kEmailAddressSize];
