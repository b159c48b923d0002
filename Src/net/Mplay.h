// The multiplayer set-up screen.
#pragma once

void PollMPlaySessions();
void MPlayScreenInit();
void DrawMPlayScreen();
void MPlayStartGameClick();
