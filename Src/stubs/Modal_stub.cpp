#include "engine/Modal.h"

#include "stubs/StubCalls.h"

LRESULT PopupMenuWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
LRESULT WaitWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
LRESULT TextEditWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
void HideSystemCursor() { PlatShowSystemCursor(false); }
void DrawYesNoBox() {}
void DrawHelpBox() {}
void EnterYesNoBox() {}
bool IsModalWaitRunning() { return false; }
// Costs no time: the wait is only noted.
bool WaitSeconds(int32_t seconds, bool) {
    NoteStubCall("WaitSeconds %d", seconds);
    return true;
}
// Dispatches what waits; otherwise one frame, which on the virtual clock lasts one step of a sprite.
WPARAM PumpMessagesOnce() {
    PlatMsg msg;
    bool took = false;
    while (PlatPeekMessage(&msg, true)) {
        if (msg.message == WM_QUIT) return msg.wParam;
        PlatDispatchMessage(msg);
        took = true;
    }
    if (!took && PlatClockIsVirtual()) PlatAdvanceVirtualClock(10);
    return 0;
}
bool WaitMilliseconds(int32_t ms, bool) {
    if (ms <= 0) return false;
    PlatSleepMs(static_cast<uint32_t>(ms));
    return true;
}
