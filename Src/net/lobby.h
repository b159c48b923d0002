// The online club lobby.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

extern uint8_t gClubLibraryLoaded;

bool IsClubSessionActive();
bool DidClubLobbyLaunchGame();
void ClearClubLaunchFlags();
void QueueClubSocketEvent(WPARAM wParam, LPARAM lParam);
void ShutdownClubFrontEnd();
// Delivers the club socket events queued by the window procedure.
void PumpClubSocketEvents();
