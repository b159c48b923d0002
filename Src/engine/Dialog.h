// The game's own dialogs: modal dialogs built from tables, drawn in the game's 8-bit page with its font and
// palette, and driven by the window's message queue, so the headless input scripts drive them as they drive
// the screens. The editors, the file choosers and the club's dialogs are built of them; message boxes are too.
//
// How to add a dialog
//   1. Write its table: one DlgItem row per control and a DlgTemplate with the dialog's resource number, its
//      caption and the size of its client area (inside the frame, under the caption bar). Positions are pixels
//      of the 640 x 480 screen relative to the client area's top-left corner. The ids are the ones the dialog's
//      procedure uses; Enter sends IDOK (1) and Escape IDCANCEL (2) when no control takes them. Statics that
//      are never addressed take id -1. Order the rows as Tab should visit them.
//
//        const DlgItem kLoginItems[] = {
//            {kDlgStatic, -1, 8, 10, 60, 12, "&Name:"},
//            {kDlgEdit, 1001, 70, 8, 150, 14, "", 0, 20},                       // at most 20 characters
//            {kDlgEdit, 1002, 70, 26, 150, 14, "", kDlgPassword, 20},
//            {kDlgCheckBox, 1003, 70, 46, 150, 12, "&Remember me"},
//            {kDlgButton, IDOK, 70, 66, 70, 16, "OK", kDlgDefault},
//            {kDlgButton, IDCANCEL, 150, 66, 70, 16, "Cancel"},
//        };
//        const DlgTemplate kLoginDialog = {130, "Login", 230, 90, kLoginItems, std::size(kLoginItems)};
//
//   2. Write its procedure, bool Proc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam), which
//      answers whether it handled the message. It gets WM_INITDIALOG once before the dialog shows (fill the
//      controls there; lParam is the user pointer given to RunDialog; answer true to put the focus on the first
//      Tab stop, false when it set the focus itself), WM_COMMAND with LowWord(wParam) the control id and
//      HighWord(wParam) a notification (kDlgClicked ...), WM_TIMER with its own timer id (SetDialogTimer),
//      WM_DRAWITEM for each owner-drawn control (lParam points to a DlgDrawItem), and WM_CONTEXTMENU when the
//      right button is released over the dialog (wParam the id of the control under the pointer, -1 none;
//      lParam the point). It ends the dialog with EndDialog.
//   3. Run it where it is needed: intptr_t result = RunDialog(kLoginDialog, LoginProc, &state);
//      A dialog that stays open while its owner goes on (modeless) is made with CreateModelessDialog instead:
//      its owner's message loop hands it the input (ModelessDialogMessage) and paints it (PaintModelessDialog).
//
// Notifications come only from what the user does; the calls below that change a control tell nobody.
// A running dialog takes every input message; the screen under it stays as it was and is put back when it
// closes. Timers, activation and club socket messages still reach the game. A window close asks the dialog on
// top to cancel and then goes on to the dialog below and the game. When the headless input has run out
// (PlatNoMoreInput) a dialog ends as cancelled.
//
// The scripts (README): "control ID" clicks a control of the dialog on top, "control ID ROW" a row of its list
// (or of its dropped combo list), "dblcontrol" double-clicks, "dialog ID" waits for a dialog, and "answer ..."
// answers the next message box.
#pragma once

#include "engine/Prim.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t WM_DRAWITEM = 0x002B;
constexpr uint32_t WM_CONTEXTMENU = 0x007B;
constexpr uint32_t WM_INITDIALOG = 0x0110;

enum DlgKind : uint8_t {
    kDlgStatic,    // a text; "&x" underlines x and makes Alt+x focus the next control
    kDlgGroupBox,  // a framed group with its caption
    kDlgButton,    // a push button
    kDlgCheckBox,  // two states, or three with kDlgThreeState
    kDlgRadio,     // one of a group: a group starts at a radio with kDlgGroup and runs to the next one
    kDlgEdit,      // one line of text, or several with kDlgMultiLine
    kDlgListBox,   // a scrolling list of rows, each with a text and a number of the caller's (item data)
    kDlgComboList, // a drop-down list showing its selected row
    kDlgComboEdit, // a drop-down list under an edit field
    kDlgOwnerDraw, // an area the procedure draws (WM_DRAWITEM); a click on it is kDlgClicked
};

// Styles.
constexpr uint32_t kDlgNoTab = 0x0001;       // not visited by Tab
constexpr uint32_t kDlgGroup = 0x0002;       // first radio of a group
constexpr uint32_t kDlgDefault = 0x0004;     // the push button Enter presses
constexpr uint32_t kDlgThreeState = 0x0008;  // a check box that also takes the third (indeterminate) state
constexpr uint32_t kDlgNumber = 0x0010;      // an edit of a signed whole number: a leading '-' and digits
constexpr uint32_t kDlgPassword = 0x0020;    // an edit that shows '*' for each character
constexpr uint32_t kDlgMultiLine = 0x0040;   // an edit of several lines (Enter starts a new one); a wrapped static
constexpr uint32_t kDlgReadOnly = 0x0080;    // an edit that can be read and selected, not changed
constexpr uint32_t kDlgSorted = 0x0100;      // a list or combo that keeps its rows sorted (letter case aside)
constexpr uint32_t kDlgMultiSelect = 0x0200; // a list where a click or Space selects or deselects a row
constexpr uint32_t kDlgDisabled = 0x0400;    // starts disabled
constexpr uint32_t kDlgHidden = 0x0800;      // starts hidden
constexpr uint32_t kDlgRight = 0x1000;       // a static drawn flush right
constexpr uint32_t kDlgCentre = 0x2000;      // a static drawn centred
constexpr uint32_t kDlgOwnerButton = 0x4000; // a push button the procedure draws (WM_DRAWITEM)

// Notifications (the high word of a WM_COMMAND's wParam).
constexpr uint16_t kDlgClicked = 0;      // a button, check box, radio or owner-drawn area was clicked
constexpr uint16_t kDlgSelChange = 1;    // the user moved the selection of a list or combo
constexpr uint16_t kDlgDblClick = 2;     // a row of a list was double-clicked
constexpr uint16_t kDlgSetFocus = 3;     // an edit, list or combo got the focus
constexpr uint16_t kDlgKillFocus = 4;    // ... and lost it
constexpr uint16_t kDlgEditChange = 5;   // the user changed the text of an edit or an editable combo
constexpr uint16_t kDlgSelEndOk = 6;     // a combo's list closed with a choice, or Enter in an editable combo
constexpr uint16_t kDlgSelEndCancel = 7; // a combo's list closed without one
constexpr uint16_t kDlgDropDown = 8;     // a combo's list is about to open
constexpr uint16_t kDlgCloseUp = 9;      // a combo's list closed

struct DlgItem {
    DlgKind kind;
    int16_t id;
    int16_t x, y, w, h; // in the client area; a combo's height is its closed field's
    const char* text;   // caption, or an edit's first text
    uint32_t style = 0;
    int16_t limit = 0;          // edits and editable combos: at most this many characters (0: 255)
    int16_t rows = 0;           // combos: rows of the dropped list (0: 8)
    const char* mask = nullptr; // edits: the characters that may be typed (null: any the font draws)
};

// Template styles.
constexpr uint32_t kDlgNoFrame = 0x0001; // no frame and no caption bar: the client area is the whole dialog
constexpr uint32_t kDlgPopup = 0x0002;   // a press outside the dialog cancels it, as outside a menu

struct DlgTemplate {
    int16_t resource; // the dialog's resource number
    const char* caption;
    int16_t w, h; // the client area
    const DlgItem* items;
    size_t count;
    int16_t x = -1, y = -1; // the frame's top-left corner; -1 centres on the screen
    uint32_t style = 0;
};

struct DlgWindow;
using DlgProc = bool (*)(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam);

// What WM_DRAWITEM hands the procedure: the control's screen rectangle (inclusive) as a view whose origin is
// its top-left corner, and its state.
struct DlgDrawItem {
    int16_t id;
    ShapeView* view;
    bool pressed, focused, enabled;
};

// Runs the dialog until its procedure ends it. The result given to EndDialog, or -1 when it could not run
// (too many dialogs open, no window).
intptr_t RunDialog(const DlgTemplate& tmpl, DlgProc proc, void* user);
void EndDialog(DlgWindow* dlg, intptr_t result);
void* GetDialogUser(DlgWindow* dlg);
int32_t GetDialogResource(const DlgWindow* dlg);
const char* GetDialogCaption(const DlgWindow* dlg);
DlgWindow* GetTopDialog(); // null when none runs
// Timers of a dialog: WM_TIMER with the id every ms milliseconds while the dialog runs.
bool SetDialogTimer(DlgWindow* dlg, uint32_t id, uint32_t ms);
void KillDialogTimer(DlgWindow* dlg, uint32_t id);
// Draws the whole dialog again at its next paint.
void RedrawDialog(DlgWindow* dlg);

// ---- Modeless dialogs ----
// Built at once and hidden; null when there is no window. It gets WM_INITDIALOG before this returns. EndDialog
// only marks it ended (IsDialogEnded); it stays until it is destroyed.
DlgWindow* CreateModelessDialog(const DlgTemplate& tmpl, DlgProc proc, void* user);
void DestroyModelessDialog(DlgWindow* dlg);
// Shown, it covers the screen under it (kept, and put back when it is hidden) until a modal dialog opens over it.
void ShowModelessDialog(DlgWindow* dlg, bool show);
// A disabled dialog swallows the input it is handed.
void EnableDialog(DlgWindow* dlg, bool on);
bool IsDialogEnabled(const DlgWindow* dlg);
bool IsDialogEnded(const DlgWindow* dlg);
// Hands one message of the owner's loop to the modeless dialog shown last, unless a modal dialog runs: its mouse
// and keyboard input, which it takes (true); a window close cancels the dialog and goes on to the game (false).
// Any other message is the owner's to dispatch (false).
bool ModelessDialogMessage(const PlatMsg& msg);
// Paints a shown modeless dialog that changed (never under a modal dialog) and presents it; whether it painted.
bool PaintModelessDialog(DlgWindow* dlg);

// ---- Controls ----
bool HasDlgItem(const DlgWindow* dlg, int32_t id);
void SetDlgItemText(DlgWindow* dlg, int32_t id, const char* text);
std::string GetDlgItemText(const DlgWindow* dlg, int32_t id);
void SetDlgItemInt(DlgWindow* dlg, int32_t id, int32_t value);
// The text read as a signed whole number; ok (when given) tells whether it was one.
int32_t GetDlgItemInt(const DlgWindow* dlg, int32_t id, bool* ok);
// 0 clear, 1 checked, 2 indeterminate.
void CheckDlgButton(DlgWindow* dlg, int32_t id, int32_t state);
int32_t IsDlgButtonChecked(const DlgWindow* dlg, int32_t id);
// Checks the radio id and clears the others first..last.
void CheckRadioButton(DlgWindow* dlg, int32_t first, int32_t last, int32_t id);
void EnableDlgItem(DlgWindow* dlg, int32_t id, bool on);
bool IsDlgItemEnabled(const DlgWindow* dlg, int32_t id);
void ShowDlgItem(DlgWindow* dlg, int32_t id, bool on);
void SetDlgFocus(DlgWindow* dlg, int32_t id);
int32_t GetDlgFocus(const DlgWindow* dlg); // the focused control's id, or -1
void RedrawDlgItem(DlgWindow* dlg, int32_t id);
// A control's rectangle on the screen (inclusive); false when the dialog has no such control.
bool GetDlgItemRect(const DlgWindow* dlg, int32_t id, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);

// ---- Lists and combos (the same calls serve both) ----
void DlgListReset(DlgWindow* dlg, int32_t id);
// The row's index: at the end, or at its sorted place in a sorted list. -1 when refused.
int32_t DlgListAdd(DlgWindow* dlg, int32_t id, const char* text, intptr_t data = 0);
// Inserts before index (-1: at the end), whatever the sorting.
int32_t DlgListInsert(DlgWindow* dlg, int32_t id, int32_t index, const char* text, intptr_t data = 0);
bool DlgListDelete(DlgWindow* dlg, int32_t id, int32_t index);
bool DlgListSetText(DlgWindow* dlg, int32_t id, int32_t index, const char* text);
int32_t DlgListCount(const DlgWindow* dlg, int32_t id);
std::string DlgListGetText(const DlgWindow* dlg, int32_t id, int32_t index);
intptr_t DlgListGetData(const DlgWindow* dlg, int32_t id, int32_t index);
bool DlgListSetData(DlgWindow* dlg, int32_t id, int32_t index, intptr_t data);
// The selected row (a multi-select list: the row with the keyboard caret), -1 none.
int32_t DlgListGetSel(const DlgWindow* dlg, int32_t id);
// Selects the row (-1 clears the selection) and scrolls it into view; a combo's field shows its text.
void DlgListSetSel(DlgWindow* dlg, int32_t id, int32_t index);
// Multi-select lists.
bool DlgListIsSelected(const DlgWindow* dlg, int32_t id, int32_t index);
void DlgListSelectItem(DlgWindow* dlg, int32_t id, int32_t index, bool on);
std::vector<int32_t> DlgListGetSelItems(const DlgWindow* dlg, int32_t id);
// The first row after 'after' (-1: from the top, wrapping round) whose text starts with the prefix, or
// equals the text, without regard to letter case; -1 none.
int32_t DlgListFindPrefix(const DlgWindow* dlg, int32_t id, int32_t after, const char* prefix);
int32_t DlgListFindExact(const DlgWindow* dlg, int32_t id, int32_t after, const char* text);
int32_t DlgListGetTop(const DlgWindow* dlg, int32_t id);
// The row of a list shown at a screen point, -1 none.
int32_t DlgListRowAt(const DlgWindow* dlg, int32_t id, int32_t x, int32_t y);
void DlgListSetTop(DlgWindow* dlg, int32_t id, int32_t index);
bool IsDlgComboDropped(const DlgWindow* dlg, int32_t id);

// ---- Message boxes ----
// Text (line feeds break lines; long lines wrap) and caption in a box with OK, Yes and No, Yes, No and Cancel, or
// Retry and Cancel (type MB_OK, MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL). IDOK, IDYES, IDNO, IDRETRY or IDCANCEL.
// Enter takes the first button. Escape, the window's close and input that has run out take the cancel choice:
// No in a Yes/No box, Cancel where the box has it, OK in a box of OK alone; a close then goes on to what lies
// below.
int DlgMessageBox(const char* text, const char* caption, uint32_t type);

// Registers the drawn message box as the platform's and the script's dialog probe; called once the display is
// up.
void InitDialogs();
// A duty that every pass of a dialog's loop runs (the network's and the club's receiving); null for none.
void SetDialogBackgroundDuty(void (*duty)());
void ResetDialogs();
