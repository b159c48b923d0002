// The start and information screens.
#pragma once

void PlayIntroMovie();
void EnterStartScreen();
void DrawStartScreen();
void EnterInfoScreen();
void DrawInfoScreen();
