// Popup menu, waits, the line editor, help and yes/no boxes.
#pragma once

#include "platform/Platform.h"

LRESULT PopupMenuWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT WaitWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT TextEditWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
void HideSystemCursor();
void DrawYesNoBox();
void DrawHelpBox();
void EnterYesNoBox();
// True while a timed wait or a sliding panel runs.
bool IsModalWaitRunning();
// Waits, ending early at a mouse button release or a key; false after a WM_QUIT.
bool WaitSeconds(int32_t seconds, bool presentFirst);
// Keeps the screen alive between the steps of a long action: takes and dispatches waiting messages, or draws
// one frame. 0, or the wParam of a WM_QUIT it met.
WPARAM PumpMessagesOnce();
bool WaitMilliseconds(int32_t ms, bool presentFirst);
