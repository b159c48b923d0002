#include "engine/Modal.h"

LRESULT PopupMenuWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
LRESULT WaitWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
LRESULT TextEditWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
void HideSystemCursor() { PlatShowSystemCursor(false); }
void DrawYesNoBox() {}
void DrawHelpBox() {}
void EnterYesNoBox() {}
bool IsModalWaitRunning() { return false; }
