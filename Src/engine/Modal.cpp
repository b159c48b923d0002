// The modal pieces: their shared message loop, the popup menu, the waits and the message pump, the help box,
// the yes/no box, scroll bars, the system cursor and the palettes. The line editor is in LineEdit.cpp.
#include "engine/Modal.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Ticks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

Hotspot gPopupRows[kMaxPopupItems + 1];
int16_t gPopupItemCount = 0;
int16_t gPopupResult = -1;

int32_t gHelpBoxRect[4];
char gHelpText[kHelpTextSize + 1];
Hotspot gHelpBoxRows[2];

char gYesNoText[kYesNoTextSize + 1];
uint8_t gYesNoStyle = kYesNoMessage;
uint8_t gYesNoAnswer = 1;
Hotspot gYesNoRows[4];

namespace {

constexpr Hotspot kEndRow = {kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr};

// Popup menu.
char* gPopupTexts[kMaxPopupItems];
int32_t gPopupWidths[kMaxPopupItems];
uint8_t gPopupRunning = 0;

// Waits.
uint8_t gWaitRunning = 0;
uint8_t gWaitClicked = 0;
uint32_t gWaitTimer = 0;
int32_t gModalWaitDepth = 0;
int32_t gModalLoopDepth = 0; // modal loops running, one inside the other

// Help box.
int32_t gHelpPreviousMode = 0;
Hotspot* gHelpListBefore = nullptr;
HelpBoxClosedHook gHelpBoxClosed = nullptr;  // wiring made at start-up: ResetModal leaves it

// Idle sleeps.
constexpr uint32_t kBusyWaitMs = 10, kQuietWaitMs = 50;

// Yes/no box.
uint8_t gYesNoRunning = 0;

// System cursor.
bool gSystemCursorHidden = false;

void NetworkThenFrame() {
    RunTick(Tick::Network);
    PresentFrame();
}

void MusicTick() { RunTick(Tick::Music); }

}  // namespace

// ---------------------------------------------------------------------------------------------------------------
// The modal loop and the message pump
// ---------------------------------------------------------------------------------------------------------------

uint32_t IdleWaitMs() {
    // The network's and the club's sockets wake the wait themselves; a button held or moving still wants passes.
    bool busy = IsButtonAnimating() || gLeftButtonDown || gRightButtonDown;
    return busy ? kBusyWaitMs : kQuietWaitMs;
}

void WaitWhileIdle() { PlatWaitForMessage(IdleWaitMs()); }

LRESULT EndFromModal() {
    GameWindowProc(WM_DESTROY, 0, 0);
    PlatPostQuitMessage(0);
    return 0;
}

bool RunModalLoop(const ModalLoop& loop, int32_t* quitCode) {
    ++gModalLoopDepth;
    int32_t remembered = gPreviousMode;
    bool hadWindow = PlatWindowExists();
    bool ended = true;
    Hotspot* listBefore = gHotspotList;
    SetGameMode(loop.mode, loop.redraw);
    Hotspot* ownList = gHotspotList;
    while (*loop.running && gGameMode == loop.mode && !(loop.stopWhenSet && *loop.stopWhenSet)) {
        if (loop.eachPass) loop.eachPass();
        RunBackgroundTick();
        PlatMsg msg;
        if (!PlatPeekMessage(&msg, true)) {
            if (loop.idle) loop.idle();
            else {
                DrawMouseCursor();
                PresentDirtyRects(false);
            }
            // What the pass drew is shown; the loop then sleeps until the next input or timer.
            WaitWhileIdle();
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The main loop must still see it, so that the program ends.
            PlatPostQuitMessage(static_cast<int>(msg.wParam));
            if (quitCode) *quitCode = static_cast<int32_t>(msg.wParam);
            ended = false;
            break;
        }
        PlatDispatchMessage(msg);
        if (hadWindow && !PlatWindowExists()) {
            PlatPostQuitMessage(0);
            if (quitCode) *quitCode = 0;
            ended = false;
            break;
        }
        if (loop.afterMessage) loop.afterMessage();
    }
    if (!loop.onlyIfStillInMode || gGameMode == loop.mode) {
        ReturnToPreviousMode();
        gPreviousMode = remembered;
        // The screen below gets its rows back even when its entry routine does not make them current.
        if (gHotspotList == ownList && ownList != listBefore) SetHotspotList(listBefore);
    }
    --gModalLoopDepth;
    return ended;
}

int32_t ModalLoopDepth() { return gModalLoopDepth; }

namespace {
int32_t gInputHolds = 0;
}

void HoldPlayerInput(bool hold) {
    gInputHolds += hold ? 1 : (gInputHolds > 0 ? -1 : 0);
}

int32_t PumpMessagesOnce() {
    if (gInputHolds > 0) return PumpMessagesHoldingInput();
    if (gGameMode != kModeMovie) RunTick(Tick::Music);
    RunBackgroundTick();
    PlatMsg msg;
    while (PlatPeekMessage(&msg, true)) {
        if (msg.message == WM_QUIT) {
            PlatPostQuitMessage(static_cast<int>(msg.wParam));
            return static_cast<int32_t>(msg.wParam);
        }
        PlatDispatchMessage(msg);
    }
    PresentFrame();
    RunTick(Tick::Club);
    return 0;
}

namespace {
bool IsPlayerInput(uint32_t message) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_COMMAND: return true;
    default: return false;
    }
}
constexpr size_t kMaxHeldInput = 4096;
}  // namespace

int32_t PumpMessagesHoldingInput() {
    if (gGameMode != kModeMovie) RunTick(Tick::Music);
    RunBackgroundTick();
    std::vector<PlatMsg> held;
    PlatMsg msg;
    int32_t quit = -1;
    while (held.size() < kMaxHeldInput && PlatPeekMessage(&msg, true)) {
        if (msg.message == WM_QUIT) {
            quit = static_cast<int32_t>(msg.wParam);
            break;
        }
        if (IsPlayerInput(msg.message)) {
            held.push_back(msg);
            continue;
        }
        PlatDispatchMessage(msg);
    }
    for (const PlatMsg& m : held) PlatPostMessage(m.message, m.wParam, m.lParam);
    if (quit >= 0) {
        PlatPostQuitMessage(quit);
        return quit;
    }
    PresentFrame();
    RunTick(Tick::Club);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Popup menu
// ---------------------------------------------------------------------------------------------------------------

void ClearPopupMenu() {
    for (int32_t i = 0; i < kMaxPopupItems; ++i) {
        std::free(gPopupTexts[i]);
        gPopupTexts[i] = nullptr;
        gPopupWidths[i] = 0;
    }
    for (Hotspot& row : gPopupRows) row = kEndRow;
    gPopupItemCount = 0;
}

bool AddPopupItem(const char* text, PopupCallback callback) {
    if (!text || !*text || gPopupItemCount >= kMaxPopupItems) return false;
    size_t n = std::strlen(text) + 1;
    char* copy = static_cast<char*>(MallocLogged(n, __LINE__, __FILE__));
    if (!copy) return false;
    std::memcpy(copy, text, n);
    int32_t i = gPopupItemCount++;
    gPopupTexts[i] = copy;
    gPopupWidths[i] = GetTextWidth(copy);
    gPopupRows[i] = Hotspot{kHotEnabled, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, callback, callback, nullptr};
    return true;
}

namespace {

// Draws the menu at (x, y) and makes its rows; false when there is nothing to show.
bool LayOutPopupMenu(int32_t x, int32_t y) {
    int32_t count = gPopupItemCount;
    if (count <= 0) return false;
    int32_t widest = 0;
    for (int32_t i = 0; i < count; ++i) widest = std::max(widest, gPopupWidths[i]);
    int32_t fontHeight = gFont.height;
    int32_t w = widest + 40, h = (fontHeight + 10) * count + 20;
    if (x == -1) x = 320 - w / 2;
    if (y == -1) y = 240 - h / 2;
    FillBox(x, y, x + w, y + h, 0);
    ShapeView view{&MainBuffer, x, y, x + w, y + h};
    DrawFramedRect(&view, 0, 0, w, h, 255);
    DrawFramedRect(&view, 2, 2, w - 2, h - 2, 255);
    int32_t r = (h - 10) / count, top = 5;
    for (int32_t i = 0; i < count; ++i) {
        DrawString(w / 2 - gPopupWidths[i] / 2, top + (r - fontHeight) / 2, gFontColorTable, gPopupTexts[i], &view);
        DrawFramedRect(&view, 5, top, w - 5, top + r - 2, 255);
        Hotspot& row = gPopupRows[i];
        row.left = static_cast<int16_t>(x + 5);
        row.top = static_cast<int16_t>(y + top);
        row.right = static_cast<int16_t>(x + w - 5);
        row.bottom = static_cast<int16_t>(y + top + r - 2);
        row.flags = kHotEnabled;
        top += r;
    }
    FlipSurface();
    return true;
}

}  // namespace

int32_t RunPopupMenu(int32_t x, int32_t y) {
    gPopupResult = -1;
    if (LayOutPopupMenu(x, y)) {
        gPopupRunning = 1;
        ModalLoop loop{kModePopup, false, &gPopupRunning, nullptr, nullptr, nullptr, nullptr, false};
        RunModalLoop(loop, nullptr);
        gPopupRunning = 0;
    }
    RedrawAll(true);
    return gPopupResult;
}

void OnPopupItemChosen() {
    gPopupResult = gActiveButton;
    gPopupRunning = 0;
}

void StopPopupMenu() {
    gPopupResult = -1;
    gPopupRunning = 0;
}

void RememberPreviousMode() { SetHotspotList(gPopupRows); }

LRESULT PopupMenuWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        gMouseX = LParamX(lParam);
        gMouseY = LParamY(lParam);
        ScanButtons(WM_MOUSEMOVE, gMouseX, gMouseY);
        return 0;
    case WM_LBUTTONDOWN:
        gLeftButtonDown = 1;
        ScanButtons(WM_LBUTTONDOWN, gMouseX, gMouseY);
        return 0;
    case WM_LBUTTONUP: gLeftButtonDown = 0; return 0;
    case WM_RBUTTONDOWN:
        gRightButtonDown = 1;
        ScanButtons(WM_RBUTTONDOWN, gMouseX, gMouseY);
        return 0;
    case WM_RBUTTONUP: gRightButtonDown = 0; return 0;
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_ESCAPE)) {
            gPopupResult = -1;
            gPopupRunning = 0;
        } else if (wParam == static_cast<WPARAM>(VK_F11)) {
            TakeScreenshot();
        } else if (gYesNoStyle != kYesNoQuestion) {
            gPopupRunning = 0;
        }
        return 0;
    case WM_DESTROY: return EndFromModal();
    case WM_CREATE: return 0;
    default: return PlatDefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Waits
// ---------------------------------------------------------------------------------------------------------------

bool IsModalWaitRunning() { return gModalWaitDepth > 0; }
void BeginModalWait() { ++gModalWaitDepth; }
void EndModalWait() {
    if (gModalWaitDepth > 0) --gModalWaitDepth;
}

namespace {

bool RunWait(uint32_t ms, bool withMusic, bool clickEnds) {
    gWaitTimer = PlatSetTimer(ms, nullptr);
    gWaitRunning = 1;
    BeginModalWait();
    ModalLoop loop{kModeTimedWait,
                   false,
                   &gWaitRunning,
                   clickEnds ? &gWaitClicked : nullptr,
                   withMusic ? MusicTick : nullptr,
                   nullptr,
                   PresentFrame,
                   false};
    bool ended = RunModalLoop(loop, nullptr);
    EndModalWait();
    PlatKillTimer(gWaitTimer);
    gWaitTimer = 0;
    gWaitRunning = 0;
    return ended;
}

}  // namespace

bool WaitMilliseconds(int32_t ms, bool presentFirst) {
    if (ms <= 0) return false;
    if (presentFirst) PresentDirtyRects(false);
    return RunWait(static_cast<uint32_t>(ms), true, false);
}

bool WaitSeconds(int32_t seconds, bool presentFirst) {
    if (presentFirst) PresentDirtyRects(false);
    gWaitClicked = 0;
    uint32_t ms = seconds > 0 ? static_cast<uint32_t>(std::min(seconds, 24 * 3600)) * 1000u : 0u;
    return RunWait(ms, false, true);
}

LRESULT WaitWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_TIMER:
        if (gWaitTimer != 0 && wParam == gWaitTimer) gWaitRunning = 0;
        return 0;
    case WM_MOUSEMOVE:
        gMouseX = LParamX(lParam);
        gMouseY = LParamY(lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: gWaitClicked = 1; return 0;
    case WM_KEYDOWN:
        if (wParam == static_cast<WPARAM>(VK_F11)) TakeScreenshot();
        else gWaitClicked = 1;
        return 0;
    case WM_DESTROY: return EndFromModal();
    case WM_CREATE: return 0;
    default: return PlatDefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// Help box
// ---------------------------------------------------------------------------------------------------------------

void SetHelpBox(const char* text, int32_t l, int32_t t, int32_t r, int32_t b) {
    bool open = gGameMode == kModeHelpBox;
    // A second box over an open one keeps the mode the first one came from.
    if (!open) {
        gHelpPreviousMode = gPreviousMode;
        gHelpListBefore = gHotspotList;
    }
    gHelpBoxRect[0] = std::max(l - 10, 0);
    gHelpBoxRect[1] = std::max(t - 10, 0);
    gHelpBoxRect[2] = std::min(r + 10, 639);
    gHelpBoxRect[3] = std::min(b + 10, 479);
    size_t n = text ? std::min(std::strlen(text), kHelpTextSize) : 0;
    if (n) std::memcpy(gHelpText, text, n);
    gHelpText[n] = 0;
    gHelpBoxRows[0] =
        Hotspot{kHotEnabled, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, CloseHelpBox, CloseHelpBox, nullptr};
    gHelpBoxRows[1] = kEndRow;
    if (open) RedrawAll(true);
    else SetGameMode(kModeHelpBox, true);
    SetHotspotList(gHelpBoxRows);
}

void DrawHelpBox() {
    int32_t l = gHelpBoxRect[0], t = gHelpBoxRect[1], r = gHelpBoxRect[2], b = gHelpBoxRect[3];
    if (r < l || b < t) return;
    const ShapeTable* table = &gInterfaceShapes[kShapeTextBox];
    ShapeView box{&MainBuffer, l, t, r, b};
    int32_t bw = r - l + 1, bh = b - t + 1;
    if (table->image && table->frameCount >= 9) {
        int32_t w[9], h[9];
        for (int32_t f = 0; f < 9; ++f) GetShapeFrameSize(f, table, &w[f], &h[f]);
        if (w[8] > 0 && h[8] > 0)
            for (int32_t y = 0; y < bh; y += h[8])
                for (int32_t x = 0; x < bw; x += w[8]) DrawShape(&box, table, 8, x, y);
        if (w[6] > 0)
            for (int32_t x = w[0]; x < bw - w[1]; x += w[6]) DrawShape(&box, table, 6, x, 0);
        if (w[7] > 0)
            for (int32_t x = w[2]; x < bw - w[3]; x += w[7]) DrawShape(&box, table, 7, x, bh - h[7]);
        if (h[4] > 0)
            for (int32_t y = h[0]; y < bh - h[2]; y += h[4]) DrawShape(&box, table, 4, 0, y);
        if (h[5] > 0)
            for (int32_t y = h[1]; y < bh - h[3]; y += h[5]) DrawShape(&box, table, 5, bw - w[5], y);
        DrawShape(&box, table, 0, 0, 0);
        DrawShape(&box, table, 1, bw - w[1], 0);
        DrawShape(&box, table, 2, 0, bh - h[2]);
        DrawShape(&box, table, 3, bw - w[3], bh - h[3]);
    }
    if (gHelpText[0]) {
        ShapeView inside{&MainBuffer, l + 10, t + 10, r - 10, b - 10};
        SetFontColor(232);
        DrawWrappedText(0, gFontColorTable, gHelpText, &inside, false);
        SetFontColor(kDefaultTextColour);
    }
    AddDirtyRect(l, t, r, b);
}

void CloseHelpBox() {
    if (gGameMode != kModeHelpBox) return;
    ReturnToPreviousMode();
    gPreviousMode = gHelpPreviousMode;
    if (gHotspotList == gHelpBoxRows) SetHotspotList(gHelpListBefore);
    RedrawAll(true);
    if (gHelpBoxClosed) gHelpBoxClosed();
}

void SetHelpBoxClosedHook(HelpBoxClosedHook hook) { gHelpBoxClosed = hook; }

void ShowCenteredTextBox(const char* text) {
    int32_t w = 0, h = 0;
    if (!text) return;
    MeasureText(text, &w, &h);
    if (w == 0 || h == 0) return;
    SetHelpBox(text, 320 - w / 2, 240 - h / 2, 320 + w / 2, 240 + h / 2);
    DrawHelpBox();
}

// ---------------------------------------------------------------------------------------------------------------
// Yes/no and message box
// ---------------------------------------------------------------------------------------------------------------

namespace {

constexpr int32_t kYesNoPictureFrame = 2;
constexpr int32_t kYesNoBoxX = 137, kYesNoBoxY = 58;
constexpr uint16_t kYesNoButtonFlags = kHotEnabled | kHotPicture | kHotEraseHandler;

void AnswerYes() {
    gYesNoAnswer = 1;
    gYesNoRunning = 0;
}

void AnswerNo() {
    gYesNoAnswer = 0;
    gYesNoRunning = 0;
}

void CloseMessageBox() {
    if (gYesNoStyle == kYesNoMessage) gYesNoRunning = 0;
}

// Puts back the piece of the box picture behind a Yes or No button.
void EraseYesNoButton(int32_t row) {
    if (row < 0 || row > 1) return;
    const Hotspot& h = gYesNoRows[row];
    ShapeView piece{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawShape(&piece, &gInterfaceShapes[kShapeLoadSave], kYesNoPictureFrame, kYesNoBoxX - h.left, kYesNoBoxY - h.top);
}

void MakeYesNoRows() {
    gYesNoRows[0] = Hotspot{kYesNoButtonFlags, 418,     111,       442,       135,    63, -1, 0,
                            EraseYesNoButton,  nullptr, AnswerYes, AnswerYes, nullptr};
    gYesNoRows[1] = Hotspot{kYesNoButtonFlags, 456,     111,      480,      135,    228, -1, 0,
                            EraseYesNoButton,  nullptr, AnswerNo, AnswerNo, nullptr};
    gYesNoRows[2] =
        Hotspot{kHotEnabled, 0, 0, 640, 480, -1, -1, 0, nullptr, nullptr, CloseMessageBox, CloseMessageBox, nullptr};
    gYesNoRows[3] = kEndRow;
}

}  // namespace

namespace {
// Input that has run out (a script's end) answers as Escape does: no one is left to answer.
void AnswerNoWhenInputRanOut() {
    if (PlatNoMoreInput()) AnswerNo();
}
} // namespace

LRESULT YesNoWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_ESCAPE)) {
        // Escape is No to a question and closes a message.
        if (gYesNoStyle == kYesNoQuestion) AnswerNo();
        else gYesNoRunning = 0;
        return 0;
    }
    return GameWindowProc(message, wParam, lParam);
}

uint8_t RunYesNoBox(const char* text, uint8_t style) {
    if (!text || !*text) return 1;
    gYesNoStyle = style;
    size_t n = std::min(std::strlen(text), kYesNoTextSize);
    std::memcpy(gYesNoText, text, n);
    gYesNoText[n] = 0;
    gYesNoRunning = 1;
    ModalLoop loop{kModeYesNo, true, &gYesNoRunning, nullptr, AnswerNoWhenInputRanOut, nullptr, NetworkThenFrame,
                   false};
    bool ended = RunModalLoop(loop, nullptr);
    gYesNoRunning = 0;
    return ended ? gYesNoAnswer : 0;
}

namespace {
void CloseMessageBoxOnTimer(uint32_t) {
    CloseMessageBox();
}
} // namespace

void RunTimedMessageBox(const char* text, uint32_t ms) {
    const uint32_t timer = PlatSetTimer(ms, CloseMessageBoxOnTimer);
    RunYesNoBox(text, kYesNoMessage);
    PlatKillTimer(timer);
}

void EnterYesNoBox() {
    MakeYesNoRows();
    SetHotspotList(gYesNoRows);
    bool question = gYesNoStyle == kYesNoQuestion;
    for (int32_t row = 0; row < 2; ++row) {
        EnableButtonInTable(gYesNoRows, row, question);
        SetButtonVisible(row, question);
    }
    gYesNoAnswer = 1;
}

void DrawYesNoBox() {
    if (!DrawShape(&gMainView, &gInterfaceShapes[kShapeLoadSave], kYesNoPictureFrame, kYesNoBoxX, kYesNoBoxY)) return;
    if (gYesNoStyle == kYesNoQuestion) {
        DrawString(167, 85, gFontColorTable, gYesNoText, &gMainView);
    } else {
        // Where a question stands, inside the box's border and clear of the buttons' wells.
        ShapeView inside{&MainBuffer, 167, 85, 410, 148};
        DrawWrappedText(0, gFontColorTable, gYesNoText, &inside, false);
    }
    DrawButtons(gYesNoRows);
}

// ---------------------------------------------------------------------------------------------------------------
// Scroll bars
// ---------------------------------------------------------------------------------------------------------------

namespace {

Hotspot* ThumbRow(const ScrollBar* bar) {
    if (!bar || !gHotspotList || bar->thumbRow < 0 || bar->thumbRow >= gNumHotspots) return nullptr;
    return &gHotspotList[bar->thumbRow];
}

void MoveThumb(Hotspot* thumb, int32_t top) {
    int32_t height = thumb->bottom - thumb->top;
    thumb->top = static_cast<int16_t>(top);
    thumb->bottom = static_cast<int16_t>(top + height);
}

}  // namespace

void ComputeScrollStep(ScrollBar* bar) {
    if (!bar) return;
    bar->positions = bar->rowsPerStep > 0 ? std::max(0, (bar->total - bar->visible) / bar->rowsPerStep) : 0;
    bar->step = bar->positions > 0 ? ((bar->bottom - bar->top) * 100 - 2400) / bar->positions : 0;
}

int32_t ScrollRowFromThumb(const ScrollBar* bar) {
    const Hotspot* thumb = ThumbRow(bar);
    if (!thumb) return 0;
    int32_t at = thumb->top;
    for (int32_t i = 0; i <= bar->positions; ++i) {
        int32_t lo = bar->top + (i * bar->step - bar->step / 2) / 100;
        int32_t hi = bar->top + (i * bar->step + bar->step / 2) / 100;
        lo = std::clamp(lo, bar->top, bar->bottom);
        hi = std::clamp(hi, bar->top, bar->bottom);
        if (at >= lo && at <= hi) return i * bar->rowsPerStep;
    }
    return 0;
}

int32_t SetScrollThumbFromMouse(ScrollBar* bar) {
    Hotspot* thumb = ThumbRow(bar);
    if (!thumb) return 0;
    if ((thumb->flags & kHotEraseHandler) && thumb->erase) thumb->erase(bar->thumbRow);
    MoveThumb(thumb, std::max(bar->top, std::min<int32_t>(gMouseY, bar->bottom - kScrollThumbHeight)));
    int32_t first = ScrollRowFromThumb(bar);
    RedrawButton(bar->thumbRow);
    return first;
}

void SetScrollThumbFromRow(ScrollBar* bar, int32_t first) {
    Hotspot* thumb = ThumbRow(bar);
    if (!thumb) return;
    int32_t top;
    if (first <= 0) top = bar->top;
    else if (first + bar->visible < bar->total) top = bar->top + first * bar->step / 100;
    else top = bar->bottom - kScrollThumbHeight;
    MoveThumb(thumb, top);
    RedrawButton(bar->thumbRow);
    RedrawAll(false);
}

int32_t DragScrollThumb(ScrollBar* bar) {
    Hotspot* thumb = ThumbRow(bar);
    if (!thumb || !gLeftButtonDown || gActiveButton != bar->thumbRow) return -1;
    MoveThumb(thumb, std::clamp<int32_t>(gMouseY, bar->top, std::max(bar->top, bar->bottom - kScrollThumbHeight)));
    int32_t first = ScrollRowFromThumb(bar);
    RedrawButton(bar->thumbRow);
    RedrawAll(false);
    return first;
}

// ---------------------------------------------------------------------------------------------------------------
// Pictures, the system cursor and the palettes
// ---------------------------------------------------------------------------------------------------------------

void DrawPictureInRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t frame, const ShapeTable* table) {
    ShapeView view{&MainBuffer, l, t, r, b};
    DrawShape(&view, table, frame, -l, -t);
}

void HideSystemCursor() {
    if (gSystemCursorHidden) return;
    PlatShowSystemCursor(false);
    gSystemCursorHidden = true;
}

bool ShowSystemCursor() {
    if (!gSystemCursorHidden) return false;
    PlatShowSystemCursor(true);
    gSystemCursorHidden = false;
    return true;
}

bool NormalPalette() {
    if (PlatSetPalette(gNormalPalette) == DD_OK) return true;
    Logf("NormalPalette : could not set entries \n");
    return false;
}

bool DarkPalette() {
    if (PlatSetPalette(gDarkPalette) == DD_OK) return true;
    Logf("DarkPalette : could not set entries \n");
    return false;
}

namespace {

// Each step of a fade stays on the screen for one frame; a step the palette refuses is logged and the fade goes
// on.
void ShowFadeStep(const uint8_t* entries, const char* fade) {
    if (PlatSetPalette(entries) != DD_OK) Logf("%s : could not set entries \n", fade);
    PlatPeekMessage(nullptr, false);
    PlatSleepMs(kFadeStepMs);
}

// The steps of a fade over the 256 entries' colours (the loops over them are left out of a fuzzing build's coverage,
// as the loops over pixels are).
TARVEK2_PIXEL_LOOP bool IsBlackPalette(const uint8_t* p) {
    for (int i = 0; i < 256; ++i)
        if (p[4 * i] || p[4 * i + 1] || p[4 * i + 2]) return false;
    return true;
}

TARVEK2_PIXEL_LOOP void StepTowardsBlack(uint8_t* p) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            uint8_t& v = p[4 * i + c];
            v = static_cast<uint8_t>(v > kFadeStep ? v - kFadeStep : 0);
        }
}

TARVEK2_PIXEL_LOOP void StepTowards(uint8_t* p, const uint8_t* palette) {
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) {
            uint8_t& v = p[4 * i + c];
            uint8_t target = palette[4 * i + c];
            v = static_cast<uint8_t>(target - v > kFadeStep ? v + kFadeStep : target);
        }
}

}  // namespace

int32_t FadePaletteOut() {
    uint8_t p[1024] = {};
    if (const uint8_t* current = PlatGetPalette()) std::memcpy(p, current, sizeof p);
    int32_t steps = 0;
    while (steps < 256 && !IsBlackPalette(p)) {
        StepTowardsBlack(p);
        ShowFadeStep(p, "FadePaletteOut");
        ++steps;
    }
    return steps;
}

int32_t FadePaletteIn() {
    uint8_t p[1024];
    std::memcpy(p, gNormalPalette, sizeof p);
    for (int i = 0; i < 256; ++i) p[4 * i] = p[4 * i + 1] = p[4 * i + 2] = 0;
    if (PlatSetPalette(p) != DD_OK) Logf("FadePaletteIn : could not set entries \n");
    int32_t steps = 0;
    while (steps < 256 && std::memcmp(p, gNormalPalette, sizeof p) != 0) {
        StepTowards(p, gNormalPalette);
        ShowFadeStep(p, "FadePaletteIn");
        ++steps;
    }
    return steps;
}

// ---------------------------------------------------------------------------------------------------------------

void ResetModal() {
    gInputHolds = 0;
    ClearPopupMenu();
    gPopupResult = -1;
    gPopupRunning = 0;
    if (gWaitTimer) PlatKillTimer(gWaitTimer);
    gWaitTimer = 0;
    gWaitRunning = gWaitClicked = 0;
    gModalWaitDepth = 0;
    std::memset(gHelpBoxRect, 0, sizeof gHelpBoxRect);
    gHelpText[0] = 0;
    gHelpPreviousMode = 0;
    gHelpListBefore = nullptr;
    gHelpBoxRows[0] = gHelpBoxRows[1] = kEndRow;
    gYesNoText[0] = 0;
    gYesNoStyle = kYesNoMessage;
    gYesNoAnswer = 1;
    gYesNoRunning = 0;
    MakeYesNoRows();
    gSystemCursorHidden = false;
    ResetLineEditor();
}
