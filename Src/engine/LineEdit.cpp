// The one-line editor for numbers and texts (mode 28) and the text entry box drawn around it.
#include "engine/Modal.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/GameModes.h"
#include "engine/Ticks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

char gLineBuffer[kLineBufferSize];
LineEditor gLineEdit;

namespace {

constexpr int16_t kNumberDigits = 11;  // room for any 32-bit value

EditFieldCallback gEditCallback = nullptr;
bool gEditQuit = false;   // the last editor was ended by a WM_QUIT
int32_t gEditClickX = 0;  // where the click that ended the last editor was
int32_t gEditClickY = 0;

void CallEditCallback() {
    if (gEditCallback) gEditCallback(gLineBuffer);
}

void NetworkThenFrame() {
    RunTick(Tick::Network);
    PresentFrame();
}

void ClearLineBuffer() { std::memset(gLineBuffer, 0, sizeof gLineBuffer); }

int64_t ReadNumber() {
    const char* p = gLineBuffer;
    bool negative = *p == '-';
    if (negative) ++p;
    int64_t v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) v = std::min<int64_t>(v * 10 + (*p - '0'), int64_t{1} << 40);
    return negative ? -v : v;
}

void WriteNumber(int64_t v) {
    ClearLineBuffer();
    std::snprintf(gLineBuffer, sizeof gLineBuffer, "%lld", static_cast<long long>(v));
    gLineEdit.length = gLineEdit.cursor = static_cast<int16_t>(std::strlen(gLineBuffer));
}

// A number above the maximum becomes the maximum, with the cursor at its end.
void ApplyNumberMaximum() {
    if (gLineEdit.numberMode && ReadNumber() > gLineEdit.numberMax) WriteNumber(gLineEdit.numberMax);
}

// Letters, digits, punctuation and blanks of the game's 8-bit (Latin-1) set.
bool IsTextCharacter(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c >= 0xA0; }

// Names become file names: plain letters, digits and '_' only.
bool IsNameCharacter(uint8_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void RemoveAt(int32_t at) {
    LineEditor& e = gLineEdit;
    if (at < 0 || at >= e.length) return;
    std::memmove(gLineBuffer + at, gLineBuffer + at + 1, static_cast<size_t>(e.length - at));
    --e.length;
    gLineBuffer[e.length] = 0;
}

void StoreAtCursor(char c) {
    LineEditor& e = gLineEdit;
    if (e.cursor >= e.maxLength || e.cursor > e.length) return;
    if (e.insert) {
        if (e.length >= e.maxLength) return;
        std::memmove(gLineBuffer + e.cursor + 1, gLineBuffer + e.cursor, static_cast<size_t>(e.length - e.cursor));
        ++e.length;
    }
    gLineBuffer[e.cursor++] = c;
    if (e.length < e.cursor) e.length = e.cursor;
    gLineBuffer[e.length] = 0;
}

// A selected text goes as a whole.
void ClearSelectedText() {
    LineEditor& e = gLineEdit;
    if (!e.selected) return;
    e.selected = 0;
    ClearLineBuffer();
    e.length = e.cursor = 0;
}

void TypeCharacter(uint8_t c) {
    LineEditor& e = gLineEdit;
    if (e.numberMode) {
        if (c < '0' || c > '9') return;
        StoreAtCursor(static_cast<char>(c));
        ApplyNumberMaximum();
        return;
    }
    if (e.namesOnly ? !IsNameCharacter(c) : !IsTextCharacter(c)) return;
    ClearSelectedText();
    StoreAtCursor(static_cast<char>(c));
}

void StartEditor() {
    LineEditor& e = gLineEdit;
    e.cancelled = e.clicked = 0;
    e.running = 1;
    ForgetDeferredClick();
    SetEditFieldSource(gLineBuffer, &e.cursor);
}

bool RunEditor(void (*idle)()) {
    ModalLoop loop{kModeLineEdit, false, &gLineEdit.running, nullptr, nullptr, CallEditCallback, idle, true};
    gEditQuit = !RunModalLoop(loop, nullptr);
    gLineEdit.running = 0;
    return !gEditQuit;
}

}  // namespace

void ResetLineEditor() {
    ClearLineBuffer();
    gLineEdit = LineEditor{};
    gEditCallback = nullptr;
    gEditQuit = false;
    gEditClickX = gEditClickY = 0;
}

int32_t EditNumberField(int32_t value, int32_t minimum, int32_t maximum, EditFieldCallback callback) {
    if (gGameMode == kModeLineEdit) return value;
    LineEditor& e = gLineEdit;
    WriteNumber(value);
    e.maxLength = kNumberDigits;
    e.numberMode = 1;
    e.namesOnly = 0;
    e.numberMin = minimum;
    e.numberMax = maximum;
    gEditCallback = callback;
    StartEditor();
    RunEditor(PresentFrame);
    e.numberMode = 0;
    // The bounds hold for whatever was typed, the minimum once typing is over.
    int64_t v = std::max<int64_t>(std::min<int64_t>(ReadNumber(), maximum), minimum);
    WriteNumber(v);
    return static_cast<int32_t>(v);
}

bool EditTextField(int32_t maxLength, bool namesOnly, const char* text, EditFieldCallback callback,
                   bool selectText) {
    if (!callback || gGameMode == kModeLineEdit) return false;
    LineEditor& e = gLineEdit;
    int32_t max = std::clamp<int32_t>(maxLength, 0, kLineBufferSize - 1);
    // The text may be the buffer itself: copy it (cut to fit) before the buffer is cleared.
    char initial[kLineBufferSize] = {};
    if (text) std::memcpy(initial, text, strnlen(text, static_cast<size_t>(max)));
    ClearLineBuffer();
    std::memcpy(gLineBuffer, initial, sizeof initial);
    e.length = e.cursor = static_cast<int16_t>(std::strlen(gLineBuffer));
    e.maxLength = static_cast<int16_t>(max);
    e.numberMode = 0;
    e.namesOnly = namesOnly ? 1 : 0;
    gEditCallback = callback;
    StartEditor();
    e.selected = selectText && e.length > 0 ? 1 : 0;
    RunEditor(NetworkThenFrame);
    e.selected = 0;
    return true;
}

bool LineEditorEndedByQuit() { return gEditQuit; }

LRESULT TextEditWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    LineEditor& e = gLineEdit;
    switch (message) {
    case WM_KEYDOWN:
        switch (static_cast<int>(wParam)) {
        case VK_BACK:
            if (e.selected) {
                ClearSelectedText();
            } else if (e.length > 0) {
                RemoveAt(e.cursor >= e.length ? e.length - 1 : e.cursor);
                if (e.cursor > 0) --e.cursor;
                ApplyNumberMaximum();
            }
            break;
        case VK_DELETE:
            if (e.selected) {
                ClearSelectedText();
            } else if (e.cursor < e.length) {
                RemoveAt(e.cursor);
                ApplyNumberMaximum();
            }
            break;
        case VK_HOME:
            e.selected = 0;
            e.cursor = 0;
            break;
        case VK_END:
            e.selected = 0;
            e.cursor = e.length;
            break;
        case VK_INSERT: e.insert = e.insert ? 0 : 1; break;
        case VK_ESCAPE:
            e.cancelled = 1;
            e.running = 0;
            break;
        case VK_RETURN: e.running = 0; break;
        default: break;
        }
        return 0;
    case WM_CHAR: TypeCharacter(static_cast<uint8_t>(wParam & 0xFF)); return 0;
    case WM_MOUSEMOVE:
        gMouseX = LParamX(lParam);
        gMouseY = LParamY(lParam);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        // The click ends the editor, and the screen still gets it afterwards.
        gMouseX = LParamX(lParam);
        gMouseY = LParamY(lParam);
        e.clicked = 1;
        e.running = 0;
        gEditClickX = gMouseX;
        gEditClickY = gMouseY;
        SetDeferredClick(message, gMouseX, gMouseY);
        return 0;
    case WM_DESTROY: return EndFromModal();
    default: return PlatDefWindowProc(message, wParam, lParam);
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The text entry box
// ---------------------------------------------------------------------------------------------------------------

namespace {

bool InRect(const int32_t* r, int32_t x, int32_t y) { return x >= r[0] && x <= r[2] && y >= r[1] && y <= r[3]; }

void DrawLabelBox(const int32_t* r, const char* label) {
    FillBox(r[0], r[1], r[2], r[3], 0);
    DrawFramedRect(&gMainView, r[0], r[1], r[2], r[3], 255);
    int32_t w = GetTextWidth(label);
    DrawString(r[0] + (r[2] - r[0]) / 2 - w / 2, r[1] + (r[3] - r[1]) / 2 - gFont.height / 2, gFontColorTable, label,
               &gMainView);
}

// The field with the text and a bar at the cursor; a text too long for the field shows the part around the
// cursor.
void DrawEntryField(const char* text) {
    const int32_t* f = kEntryFieldRect;
    FillBox(f[0], f[1], f[2], f[3], 0);
    DrawFramedRect(&gMainView, f[0], f[1], f[2], f[3], 255);
    ShapeView inside{&MainBuffer, f[0] + 3, f[1] + 2, f[2] - 3, f[3] - 2};
    int32_t room = inside.right - inside.left + 1, bar = GetTextWidth("|");
    int32_t cursor = std::clamp<int32_t>(gLineEdit.cursor, 0, static_cast<int32_t>(std::strlen(text)));
    int32_t start = 0;
    auto widthTo = [text](int32_t from, int32_t to) {
        int32_t w = 0;
        for (int32_t i = from; i < to; ++i) w += GetGlyphWidth(&gFont, static_cast<uint8_t>(text[i]));
        return w;
    };
    while (start < cursor && widthTo(start, cursor) + bar > room) ++start;
    DrawString(0, 0, gFontColorTable, text + start, &inside);
    DrawString(widthTo(start, cursor), 0, gFontColorTable, "|", &inside);
    AddDirtyRect(f[0], f[1], f[2], f[3]);
}

void DrawEntryBox() {
    const int32_t* b = kEntryBoxRect;
    int32_t w = b[2] - b[0], h = b[3] - b[1];
    FillBox(b[0], b[1], b[2], b[3], 0);
    ShapeView box{&MainBuffer, b[0], b[1], b[2], b[3]};
    DrawFramedRect(&box, 0, 0, w, h, 255);
    DrawFramedRect(&box, 2, 2, w - 2, h - 2, 255);
    const char* title = "Dialog";
    DrawString(w / 2 - GetTextWidth(title) / 2, 10, gFontColorTable, title, &box);
    DrawLabelBox(kEntryOkRect, "OK");
    DrawLabelBox(kEntryCancelRect, "Cancel");
    DrawEntryField(gLineBuffer);
    AddDirtyRect(b[0], b[1], b[2], b[3]);
}

}  // namespace

char* RunTextEntryDialog() {
    char* result = nullptr;
    if (gGameMode == kModeLineEdit) return nullptr;
    ClearLineBuffer();
    gLineEdit.cursor = 0;
    DrawEntryBox();
    PresentDirtyRects(false);
    char text[kLineBufferSize] = {};
    for (;;) {
        if (!EditTextField(kLineBufferSize - 1, false, text, DrawEntryField) || gEditQuit || gLineEdit.cancelled) break;
        bool ok = !gLineEdit.clicked;
        if (gLineEdit.clicked) {
            // A click belongs to the box: OK or Cancel, anything else goes on typing.
            ForgetDeferredClick();
            if (InRect(kEntryCancelRect, gEditClickX, gEditClickY)) break;
            ok = InRect(kEntryOkRect, gEditClickX, gEditClickY);
        }
        if (ok) {
            size_t n = std::strlen(gLineBuffer);
            if (n == 0) break;
            result = static_cast<char*>(MallocLogged(n + 1, __LINE__, __FILE__));
            if (result) std::memcpy(result, gLineBuffer, n + 1);
            break;
        }
        std::memcpy(text, gLineBuffer, sizeof text);
    }
    RedrawAll(true);
    return result;
}
