// The modal pieces: the popup menu, the timed waits and the message pump, the line editor and the text entry
// box, the help box, the yes/no box, scroll bars, the system cursor switch and the palette fades. The line
// editor and the text entry box are in LineEdit.cpp, the rest in Modal.cpp.
#pragma once

#include "engine/Hotspot.h"
#include "platform/Platform.h"

#include <cstddef>
#include <cstdint>

struct ShapeTable;

// ---- The modal message loop every modal piece runs ----
// It remembers gPreviousMode, switches to the piece's mode, and takes one message at a time (no accelerators)
// until the running flag clears or the mode changes. A WM_QUIT ends the loop and is posted again so that the
// main loop still sees it; a window that is gone ends it too. At the end it returns to the mode it came from
// and puts gPreviousMode back, unless onlyIfStillInMode is set and the mode changed meanwhile.
struct ModalLoop {
    int32_t mode;
    bool redraw;                 // redraw the screen when the mode is entered
    const uint8_t* running;      // the loop runs while this is set
    const uint8_t* stopWhenSet;  // or null: the loop also ends once this is set
    void (*eachPass)();          // or null: first thing in every pass
    void (*afterMessage)();      // or null: after each dispatched message
    void (*idle)();              // a pass without a message; null: draw the pointer and present
    bool onlyIfStillInMode;
};
// False when a WM_QUIT (its wParam in *quitCode when given) or the window's end stopped the loop.
bool RunModalLoop(const ModalLoop& loop, int32_t* quitCode);
// How many modal loops run now, one inside the other.
int32_t ModalLoopDepth();
// A modal window procedure's WM_DESTROY: the game's own way out (endgame), then a WM_QUIT for the loop in case
// endgame could not end the program.
LRESULT EndFromModal();
// Dispatches every waiting message, then does one frame. 0, or the wParam of a WM_QUIT it met (that WM_QUIT is
// posted again for the main loop).
int32_t PumpMessagesOnce();
// As PumpMessagesOnce, but the player's input (mouse, keys, commands) is held back in the queue, in order, for
// the loop that comes after: code that waits in the middle of an action starts no other action meanwhile.
int32_t PumpMessagesHoldingInput();
// While held (counted: each hold has its release), PumpMessagesOnce holds the player's input back too: a wait for
// the network holds it, so that a message run during the wait (a move shown, with its own pumps) takes none of it.
void HoldPlayerInput(bool hold);
// The sleep of a pass with nothing due (it took no input): until the next input or platform timer, at most
// IdleWaitMs. Never on the virtual clock or without a display, so scripted runs and tests keep their timings.
void WaitWhileIdle();
// The longest idle sleep: 10 ms while a button animates or is held; otherwise 50 ms (the turn clock and the
// background pass come once a second; a network game's and the club's sockets wake the sleep themselves).
uint32_t IdleWaitMs();

// ---- Popup menu (mode 12) ----
constexpr int32_t kMaxPopupItems = 15;
using PopupCallback = void (*)();
extern Hotspot gPopupRows[kMaxPopupItems + 1];
extern int16_t gPopupItemCount;
extern int16_t gPopupResult;  // -1 none

void ClearPopupMenu();
bool AddPopupItem(const char* text, PopupCallback callback);
// Lays the menu out at (x, y) (-1 centres that axis), runs it and redraws; the chosen index or -1.
int32_t RunPopupMenu(int32_t x, int32_t y);
void OnPopupItemChosen();
// Ends a running menu with no choice, as Escape does.
void StopPopupMenu();
// Mode 12's entry: makes the popup rows the current list.
void RememberPreviousMode();
LRESULT PopupMenuWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);

// ---- Waits (mode 26) ----
// Waits the whole time whatever the user does; false at once for ms <= 0, and false after a WM_QUIT.
bool WaitMilliseconds(int32_t ms, bool presentFirst);
// Ends early at a mouse button release or a key.
bool WaitSeconds(int32_t seconds, bool presentFirst);
LRESULT WaitWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
// True while a timed wait or a sliding panel runs (slides bracket themselves with Begin/EndModalWait).
bool IsModalWaitRunning();
void BeginModalWait();
void EndModalWait();

// ---- The line editor (mode 28) ----
constexpr int32_t kLineBufferSize = 512;  // at most 511 characters
extern char gLineBuffer[kLineBufferSize];
struct LineEditor {
    int16_t length;
    int16_t cursor;  // 0..length; typing stores the character here
    int16_t maxLength;
    uint8_t insert;  // typing inserts rather than overwrites
    uint8_t numberMode;
    uint8_t namesOnly;  // letters, digits and '_' only
    uint8_t cancelled;  // ended with Escape
    uint8_t running;
    uint8_t clicked;  // ended by a click (kept as the deferred click)
    uint8_t selected; // the whole text is selected: typing replaces it, Backspace or Delete clears it, Home or
                      // End keeps it and ends the selection
    int32_t numberMin, numberMax;
};
extern LineEditor gLineEdit;
// Called after every message with the buffer, so that the caller redraws its field.
using EditFieldCallback = void (*)(const char* text);

// The typed number, kept within minimum..maximum.
int32_t EditNumberField(int32_t value, int32_t minimum, int32_t maximum, EditFieldCallback callback);
// False at once without a callback or while an editor runs; the text stays in gLineBuffer. With selectText the
// text starts selected (gLineEdit.selected), so that what is typed first replaces it.
bool EditTextField(int32_t maxLength, bool namesOnly, const char* text, EditFieldCallback callback,
                   bool selectText = false);
// The last editor was ended by a WM_QUIT (the program is closing).
bool LineEditorEndedByQuit();
LRESULT TextEditWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);
// The free-text entry box: a box drawn over the screen around EditTextField, with OK and Cancel. The text
// (allocated, the caller frees it), or null for Cancel, Escape or an empty text.
char* RunTextEntryDialog();
// Where the entry box and its parts lie on the screen (inclusive rectangles).
constexpr int32_t kEntryBoxRect[4] = {170, 180, 470, 300};
constexpr int32_t kEntryFieldRect[4] = {185, 215, 455, 232};
constexpr int32_t kEntryOkRect[4] = {200, 255, 300, 280};
constexpr int32_t kEntryCancelRect[4] = {340, 255, 440, 280};

// ---- Help box (mode 32) ----
constexpr size_t kHelpTextSize = 1500;
extern int32_t gHelpBoxRect[4];  // left, top, right, bottom
extern char gHelpText[kHelpTextSize + 1];
extern Hotspot gHelpBoxRows[2];

void SetHelpBox(const char* text, int32_t left, int32_t top, int32_t right, int32_t bottom);
void DrawHelpBox();
void CloseHelpBox();
void ShowCenteredTextBox(const char* text);
// Run whenever a help box closes; the sound layer registers the stop of the speech that read the text out.
using HelpBoxClosedHook = void (*)();
void SetHelpBoxClosedHook(HelpBoxClosedHook hook);

// ---- Yes/no and message box (mode 27) ----
constexpr size_t kYesNoTextSize = 99;
constexpr uint8_t kYesNoMessage = 0;   // closed by a click
constexpr uint8_t kYesNoQuestion = 1;  // Yes and No buttons
extern char gYesNoText[kYesNoTextSize + 1];
extern uint8_t gYesNoStyle;
extern uint8_t gYesNoAnswer;
extern Hotspot gYesNoRows[4];

// The answer: 1 yes (and for a message), 0 no (Escape, input that has run out) or after a WM_QUIT; 1 at once for
// a null or empty text.
uint8_t RunYesNoBox(const char* text, uint8_t style);
// A message box that a click closes, or the time given when nobody clicks.
void RunTimedMessageBox(const char* text, uint32_t ms);
void EnterYesNoBox();
void DrawYesNoBox();
// Escape answers No to a question and closes a message; the rest goes to the game's window procedure.
LRESULT YesNoWndProc(uint32_t message, WPARAM wParam, LPARAM lParam);

// ---- Scroll bars: a 24-pixel thumb row that moves in a track ----
constexpr int32_t kScrollThumbHeight = 24;
struct ScrollBar {
    int32_t thumbRow;     // the thumb's row in the current list
    int32_t top, bottom;  // the track
    int32_t total, visible, rowsPerStep;
    int32_t step;  // hundredths of a pixel per position
    int32_t positions;
};
void ComputeScrollStep(ScrollBar* bar);
// The first visible row for the thumb's current top.
int32_t ScrollRowFromThumb(const ScrollBar* bar);
// A click in the track: the thumb jumps to the pointer; the first visible row.
int32_t SetScrollThumbFromMouse(ScrollBar* bar);
void SetScrollThumbFromRow(ScrollBar* bar, int32_t firstRow);
// While the left button holds the thumb: the first visible row, or -1 when the thumb is not held.
int32_t DragScrollThumb(ScrollBar* bar);

// Draws the part of a full-screen picture that lies inside the rectangle.
void DrawPictureInRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t frame,
                       const ShapeTable* table);

void HideSystemCursor();
// Shows it again when it was hidden; whether it was.
bool ShowSystemCursor();

// ---- Palettes ----
constexpr int32_t kFadeStep = 3;
constexpr uint32_t kFadeStepMs = 10;  // each step shows for one frame
bool NormalPalette(); // false, logged, when the palette refuses the entries
bool DarkPalette();
// Both return the number of steps taken.
int32_t FadePaletteOut();
int32_t FadePaletteIn();

// Resets every modal piece (ResetModal also resets the line editor).
void ResetModal();
void ResetLineEditor();
