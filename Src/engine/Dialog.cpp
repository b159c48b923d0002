// The dialog manager: building a dialog from its table, its modal loop, the focus and the keyboard, the
// pointer, painting over the saved screen, the message box and what the scripts ask of the dialogs.
#include "engine/Dialog.h"

#include "engine/DialogInternal.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/Pointer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

using namespace dlg;

namespace {

constexpr size_t kMaxOpenDialogs = 8;

std::vector<DlgWindow*> gDialogs;  // the running dialogs, the one on top last
std::vector<DlgWindow*> gModeless; // the modeless dialogs, in the order they were made (owned here)
LPARAM gDoubleClickAt = -1;       // where the last double click was, until its second press comes
void (*gBackgroundDuty)() = nullptr;

bool IsInside(const Control& c, int32_t x, int32_t y) {
    return x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
}

// ---- Building ----

bool Framed(const DlgTemplate& t) {
    return !(t.style & kDlgNoFrame);
}

void BuildWindow(DlgWindow& w, const DlgTemplate& t) {
    int32_t border = Framed(t) ? kBorder : 0, caption = Framed(t) ? kCaptionHeight : 0;
    int32_t outerW = t.w + 2 * border, outerH = t.h + 2 * border + caption;
    w.left = t.x >= 0 ? t.x : (kScreenWidth - outerW) / 2;
    w.top = t.y >= 0 ? t.y : (kScreenHeight - outerH) / 2;
    w.left = std::clamp(w.left, 0, std::max(0, kScreenWidth - outerW));
    w.top = std::clamp(w.top, 0, std::max(0, kScreenHeight - outerH));
    w.right = w.left + outerW - 1;
    w.bottom = w.top + outerH - 1;
    w.clientX = w.left + border;
    w.clientY = w.top + border + caption;
    w.controls.clear();
    for (size_t i = 0; i < t.count && t.items; ++i) {
        const DlgItem& d = t.items[i];
        Control c;
        c.kind = d.kind;
        c.id = d.id;
        c.style = d.style;
        c.left = w.clientX + d.x;
        c.top = w.clientY + d.y;
        c.right = c.left + std::max<int32_t>(d.w, 1) - 1;
        c.bottom = c.top + std::max<int32_t>(d.h, 1) - 1;
        c.text = d.text ? d.text : "";
        c.limit = d.limit > 0 ? d.limit : kDefaultLimit;
        c.dropRows = d.rows > 0 ? d.rows : kDefaultDropRows;
        c.mask = d.mask;
        c.enabled = !(d.style & kDlgDisabled);
        c.visible = !(d.style & kDlgHidden);
        if (TakesText(c) && static_cast<int32_t>(c.text.size()) > c.limit) c.text.resize(c.limit);
        if (c.kind == kDlgComboList || c.kind == kDlgListBox) c.text.clear();
        c.caret = c.anchor = static_cast<int32_t>(TakesText(c) ? c.text.size() : 0);
        w.controls.push_back(std::move(c));
    }
}

// ---- Painting ----

bool HaveScreen() {
    return gDirectDrawReady && MainBuffer.pixels != nullptr;
}

void SaveUnder(DlgWindow& w) {
    if (!HaveScreen() || !LockMainBuffer()) return;
    w.underPitch = MainBuffer.lastColumn + 1;
    size_t rows = static_cast<size_t>(MainBuffer.lastRow) + 1;
    w.under.assign(MainBuffer.pixels, MainBuffer.pixels + rows * static_cast<size_t>(w.underPitch));
    UnlockMainBuffer();
}

// Puts back the saved screen over the rectangle (inclusive, clipped to the screen).
void RestoreUnder(DlgWindow& w, int32_t l, int32_t t, int32_t r, int32_t b) {
    if (w.under.empty() || !HaveScreen() || !LockMainBuffer()) return;
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, kScreenWidth - 1);
    b = std::min(b, kScreenHeight - 1);
    int32_t pitch = MainBuffer.lastColumn + 1;
    if (pitch == w.underPitch && l <= r) {
        for (int32_t y = t; y <= b; ++y)
            std::memcpy(MainBuffer.pixels + static_cast<size_t>(y) * pitch + l,
                        w.under.data() + static_cast<size_t>(y) * pitch + l, static_cast<size_t>(r - l + 1));
        AddDirtyRect(l, t, r, b);
    }
    UnlockMainBuffer();
}

void Bevel(ShapeView* v, int32_t l, int32_t t, int32_t r, int32_t b, uint8_t light, uint8_t dark) {
    DrawViewLine(v, l, t, r, t, light);
    DrawViewLine(v, l, t, l, b, light);
    DrawViewLine(v, l, b, r, b, dark);
    DrawViewLine(v, r, t, r, b, dark);
}

void PaintFrame(DlgWindow& w, bool onTop) {
    ShapeView screen{&MainBuffer, 0, 0, kScreenWidth - 1, kScreenHeight - 1};
    FillBox(&screen, w.left, w.top, w.right, w.bottom, kFace);
    Bevel(&screen, w.left, w.top, w.right, w.bottom, kLight, kDark);
    Bevel(&screen, w.left + 1, w.top + 1, w.right - 1, w.bottom - 1, kFace, kShadow);
    int32_t capTop = w.top + kBorder - 1, capBottom = capTop + kCaptionHeight - 2;
    FillBox(&screen, w.left + kBorder - 1, capTop, w.right - kBorder + 1, capBottom, onTop ? kCaption : kCaptionBelow);
    ShapeView bar{&MainBuffer, w.left + kBorder + 2, capTop, w.right - kBorder, capBottom};
    const char* caption = w.tmpl && w.tmpl->caption ? w.tmpl->caption : "";
    DrawDialogText(&bar, 0, (kCaptionHeight - 1 - gFont.height) / 2, caption, kCaptionInk, false);
}

void Paint(DlgWindow& w) {
    if (!HaveScreen()) {
        w.dirty = false;
        return;
    }
    // What the dialog covers now: its frame and a dropped list that may reach past it.
    int32_t l = w.left, t = w.top, r = w.right, b = w.bottom;
    for (Control& c : w.controls) {
        int32_t dl, dt, dr, db;
        if (c.dropped && DroppedListRect(c, &dl, &dt, &dr, &db)) {
            l = std::min(l, dl);
            t = std::min(t, dt);
            r = std::max(r, dr);
            b = std::max(b, db);
        }
    }
    if (w.painted) RestoreUnder(w, w.paintedLeft, w.paintedTop, w.paintedRight, w.paintedBottom);
    if (!LockMainBuffer()) return;
    if (w.tmpl && Framed(*w.tmpl)) PaintFrame(w, !gDialogs.empty() && gDialogs.back() == &w);
    for (size_t i = 0; i < w.controls.size(); ++i) {
        Control& c = w.controls[i];
        if (c.visible) DrawControl(&w, c, static_cast<int32_t>(i) == w.focus);
    }
    for (Control& c : w.controls)
        if (c.visible && c.dropped) DrawDroppedList(&w, c);
    AddDirtyRect(l, t, r, b);
    UnlockMainBuffer();
    w.painted = true;
    w.paintedLeft = l;
    w.paintedTop = t;
    w.paintedRight = r;
    w.paintedBottom = b;
    w.dirty = false;
}

void Present() {
    if (!HaveScreen()) return;
    DrawMouseCursor();
    PresentDirtyRects(false);
}

// ---- Focus and keys ----

// The tab stops in table order; a radio group counts once, at its checked radio (its first when none is).
std::vector<int32_t> TabStops(const DlgWindow& w) {
    std::vector<int32_t> stops;
    const int32_t n = static_cast<int32_t>(w.controls.size());
    for (int32_t i = 0; i < n; ++i) {
        const Control& c = w.controls[i];
        if (!IsFocusable(c) || (c.style & kDlgNoTab)) continue;
        if (c.kind == kDlgRadio) {
            // Only the first radio of its group is looked at; the group's stop is its checked radio.
            bool groupStart = (c.style & kDlgGroup) || i == 0 || w.controls[i - 1].kind != kDlgRadio;
            if (!groupStart) continue;
            int32_t pick = -1;
            for (int32_t j = i;
                 j < n && w.controls[j].kind == kDlgRadio && (j == i || !(w.controls[j].style & kDlgGroup)); ++j) {
                if (!IsFocusable(w.controls[j])) continue;
                if (pick < 0) pick = j;
                if (w.controls[j].check) {
                    pick = j;
                    break;
                }
            }
            if (pick >= 0) stops.push_back(pick);
            continue;
        }
        stops.push_back(i);
    }
    return stops;
}

void MoveFocusByTab(DlgWindow& w, bool back) {
    std::vector<int32_t> stops = TabStops(w);
    if (stops.empty()) return;
    int32_t at = -1;
    for (size_t i = 0; i < stops.size(); ++i) {
        // A radio of a group stands for its group's stop.
        if (stops[i] == w.focus) at = static_cast<int32_t>(i);
    }
    if (at < 0 && w.focus >= 0 && w.controls[w.focus].kind == kDlgRadio) {
        for (size_t i = 0; i < stops.size(); ++i)
            if (w.controls[stops[i]].kind == kDlgRadio && stops[i] <= w.focus) at = static_cast<int32_t>(i);
    }
    int32_t count = static_cast<int32_t>(stops.size());
    int32_t next = at < 0 ? (back ? count - 1 : 0) : (at + (back ? count - 1 : 1)) % count;
    SetFocusIndex(&w, stops[next], true);
}

// The control whose caption holds the mnemonic: a button, check box or radio acts; a static or group box
// passes the focus to the next control that takes it.
bool Mnemonic(DlgWindow& w, uint8_t ch) {
    int lower = std::tolower(ch);
    const int32_t n = static_cast<int32_t>(w.controls.size());
    for (int32_t i = 0; i < n; ++i) {
        Control& c = w.controls[i];
        if (!c.visible || c.kind == kDlgEdit || c.kind == kDlgListBox || c.kind == kDlgComboList ||
            c.kind == kDlgComboEdit || c.kind == kDlgOwnerDraw)
            continue;
        char m = 0;
        StripMnemonic(c.text.c_str(), &m);
        if (!m || std::tolower(static_cast<unsigned char>(m)) != lower) continue;
        if (c.kind == kDlgStatic || c.kind == kDlgGroupBox) {
            for (int32_t j = i + 1; j < n; ++j)
                if (IsFocusable(w.controls[j])) {
                    SetFocusIndex(&w, j, true);
                    return true;
                }
            return true;
        }
        if (!c.enabled) return true;
        if (c.kind != kDlgButton) SetFocusIndex(&w, i, false);
        ClickControl(&w, c);
        return true;
    }
    return false;
}

Control* FocusedControl(DlgWindow& w) {
    return w.focus >= 0 && w.focus < static_cast<int32_t>(w.controls.size()) ? &w.controls[w.focus] : nullptr;
}

Control* DroppedCombo(DlgWindow& w) {
    for (Control& c : w.controls)
        if (c.dropped) return &c;
    return nullptr;
}

void Command(DlgWindow& w, int32_t id, uint16_t code) {
    if (w.proc)
        w.proc(&w, WM_COMMAND, static_cast<WPARAM>(static_cast<uint16_t>(id)) | (static_cast<WPARAM>(code) << 16), 0);
}

void PressEnter(DlgWindow& w) {
    Control* f = FocusedControl(w);
    if (f && f->kind == kDlgButton && f->enabled) {
        ClickControl(&w, *f);
        return;
    }
    for (Control& c : w.controls)
        if (c.kind == kDlgButton && (c.style & kDlgDefault) && c.visible) {
            if (c.enabled) ClickControl(&w, c);
            return;
        }
    Command(w, IDOK, kDlgClicked);
}

void KeyDown(DlgWindow& w, int vk, bool alt) {
    bool shift = PlatIsKeyDown(VK_SHIFT), ctrl = PlatIsKeyDown(VK_CONTROL);
    if (Control* d = DroppedCombo(w)) {
        if (vk == VK_TAB) {
            CloseDropDown(&w, *d, true);
            MoveFocusByTab(w, shift);
            return;
        }
        ControlKeyDown(&w, *d, vk, shift, ctrl);
        return;
    }
    if (alt) {
        if (vk == VK_DOWN || vk == VK_UP) {
            if (Control* f = FocusedControl(w)) ControlKeyDown(&w, *f, VK_F4, false, false);
            return;
        }
        if (vk >= 'A' && vk <= 'Z')
            Mnemonic(w, static_cast<uint8_t>(vk));
        else if (vk >= '0' && vk <= '9')
            Mnemonic(w, static_cast<uint8_t>(vk));
        return;
    }
    Control* f = FocusedControl(w);
    if (vk == VK_TAB) {
        MoveFocusByTab(w, shift);
        return;
    }
    if (vk == VK_ESCAPE) {
        Command(w, IDCANCEL, kDlgClicked);
        return;
    }
    if (vk == VK_RETURN) {
        if (f && f->enabled && ((f->kind == kDlgEdit && (f->style & kDlgMultiLine)) || f->kind == kDlgComboEdit) &&
            ControlKeyDown(&w, *f, vk, shift, ctrl))
            return;
        PressEnter(w);
        return;
    }
    if (f && f->enabled) ControlKeyDown(&w, *f, vk, shift, ctrl);
}

void Char(DlgWindow& w, uint8_t ch) {
    if (ch < 32 || ch == 127) return; // control keys come as key presses
    if (Control* d = DroppedCombo(w)) {
        ControlChar(&w, *d, ch);
        return;
    }
    Control* f = FocusedControl(w);
    if (f && f->enabled && ControlChar(&w, *f, ch)) return;
    if (ch != ' ') Mnemonic(w, ch);
}

// ---- The pointer ----

int32_t HitTest(DlgWindow& w, int32_t x, int32_t y) {
    for (int32_t i = static_cast<int32_t>(w.controls.size()) - 1; i >= 0; --i) {
        const Control& c = w.controls[i];
        if (!c.visible || c.kind == kDlgStatic || c.kind == kDlgGroupBox) continue;
        if (IsInside(c, x, y)) return i;
    }
    return -1;
}

void MouseDown(DlgWindow& w, bool doubleClick) {
    int32_t x = gMouseX, y = gMouseY;
    if (Control* d = DroppedCombo(w)) {
        DroppedMouseDown(&w, *d, x, y);
        return;
    }
    int32_t i = HitTest(w, x, y);
    bool outside = x < w.left || x > w.right || y < w.top || y > w.bottom;
    if (i < 0 && outside && w.tmpl && (w.tmpl->style & kDlgPopup)) {
        Command(w, IDCANCEL, kDlgClicked);
        return;
    }
    if (i < 0) return;
    Control& c = w.controls[i];
    if (!c.enabled) return;
    if (IsFocusable(c) && w.focus != i) {
        SetFocusIndex(&w, i, false);
        if (w.ended) return;
    }
    ControlMouseDown(&w, w.controls[i], x, y, doubleClick);
}

void MouseMove(DlgWindow& w) {
    if (Control* d = DroppedCombo(w)) DroppedMouseMove(&w, *d, gMouseX, gMouseY);
    if (w.capture >= 0 && w.capture < static_cast<int32_t>(w.controls.size()))
        ControlMouseMove(&w, w.controls[w.capture], gMouseX, gMouseY);
}

void MouseUp(DlgWindow& w) {
    if (w.capture >= 0 && w.capture < static_cast<int32_t>(w.controls.size()))
        ControlMouseUp(&w, w.controls[w.capture], gMouseX, gMouseY);
    w.capture = -1;
    w.captureKind = Capture::None;
}

// ---- The loop ----

void HandleMessage(DlgWindow& w, const PlatMsg& msg) {
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_LBUTTONDBLCLK && msg.message != WM_MOUSEMOVE)
        gDoubleClickAt = -1;
    switch (msg.message) {
    case WM_MOUSEMOVE:
        gMouseX = LParamX(msg.lParam);
        gMouseY = LParamY(msg.lParam);
        MouseMove(w);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        gLeftButtonDown = 1;
        // The window sends a double click's second press twice, as a double click and as a press: the press
        // belongs to the double click.
        bool partOfDouble = msg.message == WM_LBUTTONDOWN && gDoubleClickAt == msg.lParam;
        gDoubleClickAt = msg.message == WM_LBUTTONDBLCLK ? msg.lParam : -1;
        if (!partOfDouble) MouseDown(w, msg.message == WM_LBUTTONDBLCLK);
        return;
    }
    case WM_LBUTTONUP:
        gLeftButtonDown = 0;
        MouseUp(w);
        return;
    case WM_RBUTTONDOWN:
        gRightButtonDown = 1;
        return;
    case WM_RBUTTONUP: {
        gRightButtonDown = 0;
        int32_t i = HitTest(w, gMouseX, gMouseY);
        WPARAM id = static_cast<WPARAM>(i >= 0 ? w.controls[i].id : -1);
        if (w.proc) w.proc(&w, WM_CONTEXTMENU, id, MakeLParam(gMouseX, gMouseY));
        return;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDown(w, static_cast<int>(msg.wParam), msg.message == WM_SYSKEYDOWN || PlatIsKeyDown(VK_MENU));
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        return;
    case WM_CHAR:
        if (!PlatIsKeyDown(VK_CONTROL) && !PlatIsKeyDown(VK_MENU)) Char(w, static_cast<uint8_t>(msg.wParam));
        return;
    case WM_CLOSE:
        // The window is being closed: the dialog on top cancels (its procedure may still ask about unsaved
        // work), then the close goes on to what lies below.
        Command(w, IDCANCEL, kDlgClicked);
        if (w.ended) PlatPostMessage(WM_CLOSE, 0, 0);
        return;
    case WM_COMMAND:
        return; // the screen under a modal dialog takes no commands
    default:
        PlatDispatchMessage(msg);
        return;
    }
}

void DialogTimer(uint32_t platformId) {
    for (const std::vector<DlgWindow*>* list : {&gDialogs, &gModeless})
        for (DlgWindow* w : *list)
            for (const DlgWindow::Timer& t : w->timers)
                if (t.platformId == platformId) {
                    if (w->proc) w->proc(w, WM_TIMER, t.id, 0);
                    return;
                }
}

// The modeless dialog that takes the input while no modal dialog runs: the one shown last.
DlgWindow* ShownModeless() {
    for (auto it = gModeless.rbegin(); it != gModeless.rend(); ++it)
        if ((*it)->shown) return *it;
    return nullptr;
}

// The dialog the player's input goes to.
DlgWindow* InputDialog() {
    return gDialogs.empty() ? ShownModeless() : gDialogs.back();
}

void KillAllTimers(DlgWindow& w) {
    for (const DlgWindow::Timer& t : w.timers)
        PlatKillTimer(t.platformId);
    w.timers.clear();
}

// ---- The message box ----

struct BoxState {
    uint32_t kind;
};

// What a box answers when it is cancelled (Escape, the window's close, input that has run out): No to a
// question, Cancel where the box has it, OK in a box of OK alone.
int CancelChoice(uint32_t kind) {
    return kind == MB_YESNO ? IDNO : kind == MB_OK ? IDOK : IDCANCEL;
}

bool MessageBoxProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return true;
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    auto* box = static_cast<BoxState*>(GetDialogUser(dlg));
    int id = LowWord(wParam);
    if (id == IDCANCEL) {
        // Escape and the window's close: the box's cancel choice.
        EndDialog(dlg, CancelChoice(box->kind));
        return true;
    }
    if (id == IDOK || id == IDYES || id == IDNO || id == IDRETRY) EndDialog(dlg, id);
    return true;
}

// Breaks the text into lines no wider than the width: at line feeds, and between words.
std::vector<std::string> WrapLines(const char* text, int32_t width) {
    std::vector<std::string> lines;
    std::string para;
    auto flush = [&](const std::string& p) {
        std::string line;
        size_t i = 0;
        while (i <= p.size()) {
            size_t sp = p.find(' ', i);
            if (sp == std::string::npos) sp = p.size();
            std::string word = p.substr(i, sp - i);
            std::string tryLine = line.empty() ? word : line + " " + word;
            if (!line.empty() && GetTextWidth(tryLine.c_str()) > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = tryLine;
            }
            i = sp + 1;
        }
        lines.push_back(line);
    };
    for (const char* p = text; *p; ++p) {
        if (*p == '\n') {
            flush(para);
            para.clear();
        } else if (*p != '\r') {
            para += *p;
        }
    }
    if (!para.empty() || lines.empty()) flush(para);
    // A closing line feed ("... Save?\n") leaves no empty line at the bottom.
    while (lines.size() > 1 && lines.back().empty())
        lines.pop_back();
    return lines;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Shared with the controls
// ---------------------------------------------------------------------------------------------------------------

namespace dlg {

Control* Find(DlgWindow* dlg, int32_t id) {
    if (!dlg) return nullptr;
    for (Control& c : dlg->controls)
        if (c.id == id) return &c;
    return nullptr;
}

const Control* Find(const DlgWindow* dlg, int32_t id) {
    if (!dlg) return nullptr;
    for (const Control& c : dlg->controls)
        if (c.id == id) return &c;
    return nullptr;
}

int32_t IndexOf(const DlgWindow* dlg, const Control* c) {
    if (!dlg || !c || dlg->controls.empty()) return -1;
    ptrdiff_t i = c - dlg->controls.data();
    return i >= 0 && i < static_cast<ptrdiff_t>(dlg->controls.size()) ? static_cast<int32_t>(i) : -1;
}

void Notify(DlgWindow* dlg, const Control& c, uint16_t code) {
    if (!dlg || dlg->ended) return;
    dlg->dirty = true;
    Command(*dlg, c.id, code);
}

void MarkDirty(DlgWindow* dlg) {
    if (dlg) dlg->dirty = true;
}

bool IsFocusable(const Control& c) {
    if (!c.visible || !c.enabled) return false;
    switch (c.kind) {
    case kDlgButton:
    case kDlgCheckBox:
    case kDlgRadio:
    case kDlgEdit:
    case kDlgListBox:
    case kDlgComboList:
    case kDlgComboEdit:
        return true;
    default:
        return false;
    }
}

bool TakesText(const Control& c) {
    return c.kind == kDlgEdit || c.kind == kDlgComboEdit;
}

void SetFocusIndex(DlgWindow* dlg, int32_t index, bool byTab) {
    if (!dlg || index == dlg->focus || index < 0 || index >= static_cast<int32_t>(dlg->controls.size())) return;
    int32_t old = dlg->focus;
    dlg->focus = index;
    dlg->dirty = true;
    if (old >= 0 && old < static_cast<int32_t>(dlg->controls.size())) {
        Control& o = dlg->controls[old];
        if (o.dropped) CloseDropDown(dlg, o, false);
        if (o.kind == kDlgEdit || o.kind == kDlgListBox || o.kind == kDlgComboList || o.kind == kDlgComboEdit)
            Notify(dlg, o, kDlgKillFocus);
    }
    // The procedure may have moved the focus again, or ended the dialog, while it heard of the loss.
    if (dlg->ended || dlg->focus != index) return;
    Control& c = dlg->controls[index];
    if (byTab && TakesText(c)) SelectAllText(c);
    if (c.kind == kDlgEdit || c.kind == kDlgListBox || c.kind == kDlgComboList || c.kind == kDlgComboEdit)
        Notify(dlg, c, kDlgSetFocus);
}

} // namespace dlg

// ---------------------------------------------------------------------------------------------------------------
// Running dialogs
// ---------------------------------------------------------------------------------------------------------------

namespace {
// The procedure's start; the first Tab stop takes the focus when the procedure gave it to none.
void StartDialog(DlgWindow& w) {
    if (w.proc) w.proc(&w, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(w.user));
    if (w.ended || w.focus >= 0) return;
    std::vector<int32_t> stops = TabStops(w);
    if (!stops.empty()) SetFocusIndex(&w, stops[0], true);
}
} // namespace

intptr_t RunDialog(const DlgTemplate& tmpl, DlgProc proc, void* user) {
    if (gDialogs.size() >= kMaxOpenDialogs || !PlatWindowExists()) {
        Logf("RunDialog : dialog %d could not be opened \n", tmpl.resource);
        return -1;
    }
    DlgWindow w;
    w.tmpl = &tmpl;
    w.proc = proc;
    w.user = user;
    BuildWindow(w, tmpl);
    DlgWindow* below = gDialogs.empty() ? nullptr : gDialogs.back();
    gDialogs.push_back(&w);
    if (below) {
        // Its caption shows that it is not on top any more.
        below->dirty = true;
        Paint(*below);
    }
    SaveUnder(w);
    SetMouseShape(0);
    HideFloatingText(); // a hover help of the screen below would float over the dialog
    StartDialog(w);
    while (!w.ended) {
        if (gBackgroundDuty) gBackgroundDuty();
        RunBackgroundTick();
        if (w.dirty) Paint(w);
        Present();
        if (!PlatWindowExists()) {
            EndDialog(&w, IDCANCEL);
            break;
        }
        PlatMsg msg;
        if (!PlatPeekMessage(&msg, true)) {
            if (PlatNoMoreInput()) {
                Logf("RunDialog : no more input, dialog %d cancelled \n", tmpl.resource);
                EndDialog(&w, IDCANCEL);
            } else {
                // Painted and shown: the dialog sleeps until the next input or one of its timers.
                WaitWhileIdle();
            }
            continue;
        }
        if (msg.message == WM_QUIT) {
            // The game is ending: every dialog gives way, and the main loop still sees the quit.
            PlatPostQuitMessage(static_cast<int>(msg.wParam));
            EndDialog(&w, IDCANCEL);
            break;
        }
        HandleMessage(w, msg);
    }
    KillAllTimers(w);
    gDialogs.pop_back();
    if (w.painted) RestoreUnder(w, w.paintedLeft, w.paintedTop, w.paintedRight, w.paintedBottom);
    if (!gDialogs.empty()) {
        gDialogs.back()->dirty = true;
        Paint(*gDialogs.back());
    } else {
        // What it covered of a modeless dialog is drawn again at that dialog's next paint.
        for (DlgWindow* m : gModeless)
            m->dirty = true;
    }
    Present();
    return w.result;
}

void EndDialog(DlgWindow* dlg, intptr_t result) {
    if (!dlg || dlg->ended) return;
    dlg->ended = true;
    dlg->result = result;
}

void* GetDialogUser(DlgWindow* dlg) {
    return dlg ? dlg->user : nullptr;
}
int32_t GetDialogResource(const DlgWindow* dlg) {
    return dlg && dlg->tmpl ? dlg->tmpl->resource : 0;
}
const char* GetDialogCaption(const DlgWindow* dlg) {
    return dlg && dlg->tmpl && dlg->tmpl->caption ? dlg->tmpl->caption : "";
}
DlgWindow* GetTopDialog() {
    return gDialogs.empty() ? nullptr : gDialogs.back();
}

bool SetDialogTimer(DlgWindow* dlg, uint32_t id, uint32_t ms) {
    if (!dlg) return false;
    KillDialogTimer(dlg, id);
    uint32_t platformId = PlatSetTimer(ms, DialogTimer);
    if (!platformId) return false;
    dlg->timers.push_back(DlgWindow::Timer{id, platformId});
    return true;
}

void KillDialogTimer(DlgWindow* dlg, uint32_t id) {
    if (!dlg) return;
    for (auto it = dlg->timers.begin(); it != dlg->timers.end(); ++it)
        if (it->id == id) {
            PlatKillTimer(it->platformId);
            dlg->timers.erase(it);
            return;
        }
}

void RedrawDialog(DlgWindow* dlg) {
    MarkDirty(dlg);
}

// ---------------------------------------------------------------------------------------------------------------
// Modeless dialogs
// ---------------------------------------------------------------------------------------------------------------

DlgWindow* CreateModelessDialog(const DlgTemplate& tmpl, DlgProc proc, void* user) {
    if (!PlatWindowExists()) {
        Logf("CreateModelessDialog : dialog %d could not be made \n", tmpl.resource);
        return nullptr;
    }
    auto* w = new DlgWindow;
    w->tmpl = &tmpl;
    w->proc = proc;
    w->user = user;
    w->modeless = true;
    w->shown = false;
    BuildWindow(*w, tmpl);
    gModeless.push_back(w);
    StartDialog(*w);
    return w;
}

void DestroyModelessDialog(DlgWindow* dlg) {
    auto it = std::find(gModeless.begin(), gModeless.end(), dlg);
    if (it == gModeless.end()) return;
    ShowModelessDialog(dlg, false);
    KillAllTimers(*dlg);
    gModeless.erase(it);
    delete dlg;
}

void ShowModelessDialog(DlgWindow* dlg, bool show) {
    if (!dlg || !dlg->modeless || dlg->shown == show) return;
    dlg->shown = show;
    if (show) {
        SaveUnder(*dlg);
        dlg->painted = false;
        dlg->dirty = true;
        return;
    }
    if (dlg->painted && gDialogs.empty()) {
        RestoreUnder(*dlg, dlg->paintedLeft, dlg->paintedTop, dlg->paintedRight, dlg->paintedBottom);
        Present();
    }
    dlg->painted = false;
}

void EnableDialog(DlgWindow* dlg, bool on) {
    if (dlg) dlg->enabled = on;
}

bool IsDialogEnabled(const DlgWindow* dlg) {
    return dlg && dlg->enabled;
}

bool IsDialogEnded(const DlgWindow* dlg) {
    return !dlg || dlg->ended;
}

bool ModelessDialogMessage(const PlatMsg& msg) {
    if (!gDialogs.empty()) return false;
    DlgWindow* w = ShownModeless();
    if (!w) return false;
    switch (msg.message) {
    case WM_CLOSE:
        Command(*w, IDCANCEL, kDlgClicked);
        return false;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
        if (w->enabled) {
            HandleMessage(*w, msg);
        } else if (msg.message == WM_MOUSEMOVE) {
            gMouseX = LParamX(msg.lParam);
            gMouseY = LParamY(msg.lParam);
        }
        return true;
    default:
        return false;
    }
}

bool PaintModelessDialog(DlgWindow* dlg) {
    if (!dlg || !dlg->shown || !gDialogs.empty()) return false;
    bool painting = dlg->dirty;
    if (painting) Paint(*dlg);
    Present();
    return painting;
}

void SetDialogBackgroundDuty(void (*duty)()) {
    gBackgroundDuty = duty;
}

// ---------------------------------------------------------------------------------------------------------------
// The message box
// ---------------------------------------------------------------------------------------------------------------

int DlgMessageBox(const char* text, const char* caption, uint32_t type) {
    uint32_t kind = type & MB_TYPEMASK;
    if (kind != MB_YESNO && kind != MB_YESNOCANCEL && kind != MB_RETRYCANCEL) kind = MB_OK;
    constexpr int32_t kMaxTextWidth = 420, kButtonW = 64, kButtonH = 16, kGap = 12, kMargin = 12;
    std::vector<std::string> lines = WrapLines(text ? text : "", kMaxTextWidth);
    int32_t textW = 0;
    for (const std::string& l : lines)
        textW = std::max(textW, GetTextWidth(l.c_str()));
    int32_t lineH = gFont.height + 2;
    int32_t buttons = kind == MB_OK ? 1 : kind == MB_YESNOCANCEL ? 3 : 2;
    int32_t buttonsW = buttons * kButtonW + (buttons - 1) * kGap;
    int32_t captionW = GetTextWidth(caption ? caption : "") + 8;
    int32_t w = std::max({textW, buttonsW, captionW}) + 2 * kMargin;
    int32_t textH = static_cast<int32_t>(lines.size()) * lineH;
    int32_t h = kMargin + textH + kGap + kButtonH + kMargin;

    std::vector<DlgItem> items;
    for (size_t i = 0; i < lines.size(); ++i)
        items.push_back(DlgItem{kDlgStatic, -1, static_cast<int16_t>(kMargin),
                                static_cast<int16_t>(kMargin + static_cast<int32_t>(i) * lineH),
                                static_cast<int16_t>(w - 2 * kMargin), static_cast<int16_t>(lineH), lines[i].c_str(),
                                kDlgCentre});
    int32_t bx = (w - buttonsW) / 2, by = kMargin + textH + kGap;
    struct Button {
        int id;
        const char* caption;
    };
    bool question = kind == MB_YESNO || kind == MB_YESNOCANCEL;
    const Button all[3] = {question                 ? Button{IDYES, "&Yes"}
                           : kind == MB_RETRYCANCEL ? Button{IDRETRY, "&Retry"}
                                                    : Button{IDOK, "OK"},
                           question ? Button{IDNO, "&No"} : Button{IDCANCEL, "&Cancel"}, Button{IDCANCEL, "&Cancel"}};
    for (int32_t b = 0; b < buttons; ++b)
        items.push_back(DlgItem{kDlgButton, static_cast<int16_t>(all[b].id),
                                static_cast<int16_t>(bx + b * (kButtonW + kGap)), static_cast<int16_t>(by), kButtonW,
                                kButtonH, all[b].caption, b == 0 ? kDlgDefault : 0u});
    DlgTemplate tmpl{
        0, caption ? caption : "", static_cast<int16_t>(w), static_cast<int16_t>(h), items.data(), items.size()};
    BoxState state{kind};
    intptr_t r = RunDialog(tmpl, MessageBoxProc, &state);
    // Cancelled because the input ran out or the window went: the cancel choice, so that nothing is written,
    // replaced or retried that no one asked for.
    if (r == IDCANCEL || r < 0) return CancelChoice(kind);
    return static_cast<int>(r);
}

// ---------------------------------------------------------------------------------------------------------------
// The script's questions, registration and reset
// ---------------------------------------------------------------------------------------------------------------

namespace {

int TopDialogResource() {
    DlgWindow* w = InputDialog();
    return w ? GetDialogResource(w) : 0;
}

bool LocateControl(int id, int row, bool doubleClick, int* x, int* y) {
    if (!InputDialog()) return false;
    DlgWindow& w = *InputDialog();
    Control* c = Find(&w, id);
    if (!c || !c->visible) return false;
    if (row >= 0) return RowPoint(*c, row, x, y);
    *x = (c->left + c->right) / 2;
    *y = (c->top + c->bottom) / 2;
    // An edit takes the click after its text, so that typing goes on at its end; a click on an editable combo
    // opens its list, a double click selects its text.
    if (c->kind == kDlgEdit) *x = c->right - 3;
    if (c->kind == kDlgComboEdit) *x = doubleClick ? c->left + 4 : c->right - kScrollWidth / 2 - 2;
    if (c->kind == kDlgCheckBox || c->kind == kDlgRadio) *x = c->left + 5;
    return true;
}

} // namespace

void InitDialogs() {
    PlatSetMessageBoxHook(DlgMessageBox);
    PlatSetDialogProbe(PlatDialogProbe{TopDialogResource, LocateControl});
}

void ResetDialogs() {
    for (DlgWindow* w : gDialogs) {
        KillAllTimers(*w);
        w->ended = true;
    }
    gDialogs.clear();
    for (DlgWindow* w : gModeless) {
        KillAllTimers(*w);
        delete w;
    }
    gModeless.clear();
    gBackgroundDuty = nullptr;
}
