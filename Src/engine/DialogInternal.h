// What the dialog manager (Dialog.cpp) and the controls (DialogControls.cpp) share.
#pragma once

#include "engine/Dialog.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dlg {

// The look, in colours of the game's palette.
constexpr uint8_t kFace = 172, kLight = 175, kShadow = 168, kDark = 162, kInk = 0, kGreyInk = 167;
constexpr uint8_t kField = 239, kTrack = 237, kSelection = 182, kSelectedInk = 15, kCaption = 180, kCaptionInk = 15,
                  kCaptionBelow = 185;

constexpr int32_t kBorder = 3;         // the frame around the client area
constexpr int32_t kCaptionHeight = 13; // the caption bar under the top of the frame
constexpr int32_t kRowHeight = 11;     // a row of a list
constexpr int32_t kScrollWidth = 11;   // a list's scroll bar
constexpr int32_t kDefaultDropRows = 8;
constexpr int32_t kDefaultLimit = 255;
constexpr uint32_t kPrefixPauseMs = 1000; // typing after this pause starts a new prefix search

struct ListRow {
    std::string text;
    intptr_t data = 0;
    bool selected = false; // multi-select lists
};

struct Control {
    DlgKind kind = kDlgStatic;
    int16_t id = -1;
    uint32_t style = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0; // on the screen, inclusive
    std::string text;
    int32_t limit = kDefaultLimit;
    int32_t dropRows = kDefaultDropRows;
    const char* mask = nullptr;
    bool enabled = true, visible = true;
    int32_t check = 0;
    bool pressed = false; // a button held down with the pointer over it
    // Text editing (edits and editable combos): the caret, the other end of the selection, and the first
    // visible character of a one-line field or the first visible line of a multi-line one.
    int32_t caret = 0, anchor = 0, scroll = 0;
    // Lists and combos.
    std::vector<ListRow> rows;
    int32_t sel = -1, first = 0; // the selected row and the first one shown
    int32_t hot = -1;            // the row under the pointer in a dropped list
    bool dropped = false;
    std::string prefix;
    uint32_t prefixTime = 0;
};

enum class Capture { None, Button, ListRows, ScrollUp, ScrollDown, Thumb, EditText, DropRows };

} // namespace dlg

struct DlgWindow {
    const DlgTemplate* tmpl = nullptr;
    DlgProc proc = nullptr;
    void* user = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0; // the frame, inclusive
    int32_t clientX = 0, clientY = 0;
    std::vector<dlg::Control> controls;
    int32_t focus = -1;
    bool ended = false;
    intptr_t result = 0;
    bool modeless = false, shown = true, enabled = true;
    bool dirty = true;
    // The screen under the dialog as it was when it opened, and the part of it the dialog last covered.
    std::vector<uint8_t> under;
    int32_t underPitch = 0;
    bool painted = false;
    int32_t paintedLeft = 0, paintedTop = 0, paintedRight = -1, paintedBottom = -1;
    // The control holding the pointer while a button is down, and what it holds.
    int32_t capture = -1;
    dlg::Capture captureKind = dlg::Capture::None;
    int32_t grabOffset = 0;
    struct Timer {
        uint32_t id, platformId;
    };
    std::vector<Timer> timers;
};

namespace dlg {

Control* Find(DlgWindow* dlg, int32_t id);
const Control* Find(const DlgWindow* dlg, int32_t id);
int32_t IndexOf(const DlgWindow* dlg, const Control* c);
void Notify(DlgWindow* dlg, const Control& c, uint16_t code);
void MarkDirty(DlgWindow* dlg);
bool IsFocusable(const Control& c);
bool TakesText(const Control& c); // edits and editable combos
void SetFocusIndex(DlgWindow* dlg, int32_t index, bool byTab);

// Controls (DialogControls.cpp).
void DrawControl(DlgWindow* dlg, Control& c, bool focused);
void DrawDroppedList(DlgWindow* dlg, Control& c);
bool DroppedListRect(const Control& c, int32_t* l, int32_t* t, int32_t* r, int32_t* b);
// Keys and typed characters for the focused control; true when it took them.
bool ControlKeyDown(DlgWindow* dlg, Control& c, int vk, bool shift, bool ctrl);
bool ControlChar(DlgWindow* dlg, Control& c, uint8_t ch);
void ControlMouseDown(DlgWindow* dlg, Control& c, int32_t x, int32_t y, bool doubleClick);
void ControlMouseMove(DlgWindow* dlg, Control& c, int32_t x, int32_t y);
void ControlMouseUp(DlgWindow* dlg, Control& c, int32_t x, int32_t y);
// A press while the combo's list is dropped: on the list, on the combo, or elsewhere (closes it).
void DroppedMouseDown(DlgWindow* dlg, Control& c, int32_t x, int32_t y);
void DroppedMouseMove(DlgWindow* dlg, Control& c, int32_t x, int32_t y);
void OpenDropDown(DlgWindow* dlg, Control& c);
void CloseDropDown(DlgWindow* dlg, Control& c, bool accept);
// Presses a button, toggles a check box or checks a radio, then tells the procedure.
void ClickControl(DlgWindow* dlg, Control& c);
void SelectAllText(Control& c);
// Row helpers for lists and dropped combos.
int32_t VisibleRows(const Control& c);
void ScrollRowIntoView(Control& c, int32_t row);
void SetListSelection(DlgWindow* dlg, Control& c, int32_t row, bool notify);
// The text shown in a combo's field follows its selection.
void SyncComboText(Control& c);
// Where a row of a list (or dropped combo) is on the screen; false when it is not shown.
bool RowPoint(Control& c, int32_t row, int32_t* x, int32_t* y);
// Text without its '&' marks, and the letter a mark underlines (0 none).
std::string StripMnemonic(const char* text, char* mnemonic);
// Draws text with one colour into a view, '&' marks underlined; the width drawn.
int32_t DrawDialogText(ShapeView* view, int32_t x, int32_t y, const std::string& text, uint8_t colour, bool mnemonics);

} // namespace dlg
