// The multiplayer set-up screen: the wizard's pages drawn over one another on one list of 96 rows, and the game
// room.
#include "net/MultiplayerSetup.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Random.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "net/ClubFront.h"
#include "net/ClubRecord.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "rules/Phase.h"
#include "rules/Scenario.h"
#include "rules/ScenarioList.h"
#include "rules/Weather.h"
#include "screens/Start.h"
#include "screens/MapScreen.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>
#include <strings.h>

// Runs the wizard as a stack of page numbers over a live row table, gRows, restored from the
// constant template kRowsAtStart. Clicks reach MPlayControlClick, whose steps store the input and
// call ShowPage, which pushes a page, leaves only its rows reacting and redraws. Hosting goes
// through pages 0, 5, 1, 2, 4 and 7, joining through 0, 5, 2, 3 (TCP/IP only), 6 and 7.
// InitMPlayScenario must build the scenario list before the room uses it; gRoomReady records that.
// The host's choices are stored, redrawn and sent to the peers, until StartMPlayGame loads the
// scenario and starts play.
int16_t gChosenScenario = 0;

namespace {

// ---------------------------------------------------------------------------------------------------------------
// Rows and pages

constexpr int32_t kNumRows = 96;
constexpr int32_t kPageCount = 11;
// Pages below kRoomPage are small panels that PageOrigin shifts about the screen. From this number
// on, rows keep the screen coordinates they have, and both PageOrigin and PlaceRows leave them
// alone.
constexpr int32_t kRoomPage = 7, kClubBackdropPage = 9;
struct PageRows {
    int32_t first, last;
};
// Indexed by page, both ends inclusive. Pages 1 to 3 share rows 7 to 11, so those rows have to be
// placed and titled again for each of the three. The last entry would name row 0, which belongs to
// page 0; loops over the pages therefore stop at kPageCount - 1.
const PageRows kPageRows[kPageCount] = {{0, 6},   {7, 11},  {7, 11},  {7, 11},  {12, 18}, {19, 24},
                                        {25, 40}, {41, 87}, {88, 92}, {93, 93}, {0, 0}};
// Text numbers indexed by page and read for pages 1 to 3, whose common title row 8 gets its text
// replaced whenever one of them is shown or drawn.
const int16_t kPageTitles[4] = {321, 222, 221, 256};

// Rows by their role.
constexpr int32_t kRowIpx = 2, kRowTcp = 3, kRowClub = 4, kRowOk0 = 5, kRowCancel0 = 6;
constexpr int32_t kRowEntryTitle = 8, kRowField = 9, kRowEntryOk = 10, kRowEntryCancel = 11;
constexpr int32_t kRowTwoPlayers = 14, kRowCountOk = 17, kRowCountCancel = 18;
constexpr int32_t kRowJoin = 21, kRowHost = 22, kRowJoinHostOk = 23, kRowJoinHostCancel = 24;
// The row after a thumb must be its track: Bar reads the track at thumb + 1, and a click on a
// track finds its thumb at row - 1. The same holds for the three bars of the room.
constexpr int32_t kRowSession0 = 27, kSessionRows = 8, kRowSessionUp = 35, kRowSessionDown = 36, kRowSessionThumb = 37,
                  kRowSessionTrack = 38, kRowListOk = 39, kRowListCancel = 40;
constexpr int32_t kRowTextUp = 42, kRowTextDown = 43, kRowTextThumb = 44, kRowTextTrack = 45;
constexpr int32_t kRowTitle0 = 46, kTitleRows = 9, kRowListUp = 55, kRowListDown = 56, kRowListThumb = 57,
                  kRowListTrack = 58;
constexpr int32_t kRowChatUp = 59, kRowChatDown = 60, kRowChatThumb = 61, kRowChatTrack = 62, kRowChatInput = 63;
// Four blocks of four rows, one row for each player slot, so slot k is found by adding k to the
// block's first row. The blocks must stay adjacent, because the time panel hides rows 64 to 79 in
// a single loop.
constexpr int32_t kRowSlot0 = 64, kRowMore0 = 68, kRowLess0 = 72, kRowPercent0 = 76;
constexpr int32_t kRowTimeOpen = 80, kRowStart = 81, kRowLeave = 82, kRowTimePanel = 83, kRowTimeValue = 84,
                  kRowTimeMore = 85, kRowTimeLess = 86, kRowTimeClose = 87;
constexpr int32_t kRowSide0 = 89;

constexpr uint16_t kPlain = kHotPlainPicture;
constexpr uint16_t kButton = kHotEnabled | kHotPicture | kHotEraseHandler;
// For arrows: the action comes on the press instead of the release.
constexpr uint16_t kRepeat = kButton | kHotActOnPress;
constexpr uint16_t kRadio = kHotEnabled | kHotPicture | kHotCaption | kHotEraseHandler;
constexpr uint16_t kCaptionRow = kHotCaption;
constexpr uint16_t kDrawn = kHotEnabled | kHotDrawHandler;
constexpr uint16_t kThumb = kHotEnabled | kHotPicture | kHotEraseHandler | kHotKeepPress;
// A track has no picture, caption or drawing flag, so Visible is false for it and DrawPageRows
// passes it over. It only takes clicks and drags.
constexpr uint16_t kTrack = kHotEnabled;

// Shapes of the controls.
constexpr int16_t kShapeRoom = 241, kShapeTimePanel = 243, kShapeRadio = 253, kShapeTitlePlate = 256,
                  kShapeTwoPlayers = 257, kShapeUp = 120, kShapeDown = 121, kShapeThumb = 122, kShapeMore = 231,
                  kShapeLess = 232, kShapeOk = 63, kShapeCancel = 228, kShapeTimeButton = 65, kShapeSlot = 287;
// Shape numbers indexed by page, for pages 0 to 6. DrawPagePictureIn subtracts kShapeRoom to get
// the frame in the shape table: page 0 gives 246 - 241 = 5, while the room itself is frame 0.
const int16_t kPageFrameShapes[7] = {246, 247, 247, 247, 248, 249, 250};

void MPlayControlClick();
void ShowMPlayHelp();
void DrawMPlayControlFrame(int32_t row);
void DrawMPlayRow(int32_t row);
void DragMPlayThumb();

// The text number serves two purposes: it is the caption of rows with kHotCaption, and in the room
// ShowMPlayHelp prints it as the help line of the row. With -1 the row has neither.
#define R(flags, l, t, r, b, shape, text)                                                                              \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, text, 0, DrawMPlayControlFrame, DrawMPlayRow,                 \
            MPlayControlClick, nullptr, ShowMPlayHelp                                                                  \
    }
#define THUMB(l, t, r, b)                                                                                              \
    Hotspot {                                                                                                          \
        kThumb, l, t, r, b, kShapeThumb, -1, 0, DrawMPlayControlFrame, DrawMPlayRow, nullptr, nullptr, DragMPlayThumb  \
    }
// Presses and drags on the track both scroll. DragMPlayThumb stands where other rows have
// ShowMPlayHelp, so it has to call the help itself.
#define TRACK(l, t, r, b)                                                                                              \
    Hotspot {                                                                                                          \
        kTrack, l, t, r, b, -1, -1, 0, DrawMPlayControlFrame, DrawMPlayRow, MPlayControlClick, MPlayControlClick,      \
            DragMPlayThumb                                                                                             \
    }
// Fills a place in the table without drawing or reacting, so that the rows after it keep their
// numbers.
#define INERT                                                                                                          \
    Hotspot {                                                                                                          \
        0, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr                                          \
    }

// Rectangles of pages 0 to 6 are relative to their page; the room's are the screen's.
const Hotspot kRowsAtStart[kNumRows + 1] = {
    // page 0: the connection
    R(kPlain, 0, 0, 226, 253, 246, -1),
    R(kCaptionRow, 5, 12, 221, 19, -1, 321),
    R(kRadio, 20, 55, 200, 67, kShapeRadio, 215),
    R(kRadio, 20, 85, 200, 97, kShapeRadio, 216),
    R(kRadio, 20, 115, 200, 127, kShapeRadio, 217),
    R(kButton, 147, 148, 171, 172, kShapeOk, 320),
    R(kButton, 181, 148, 205, 172, kShapeCancel, 105),
    // pages 1 to 3: a name or the host's address
    R(kPlain, 0, 0, 258, 151, 247, -1),
    R(kCaptionRow, 22, 12, 231, 19, -1, 222),
    R(kDrawn, 22, 57, 230, 64, -1, -1),
    R(kButton, 183, 104, 207, 128, kShapeOk, 320),
    R(kButton, 215, 104, 239, 128, kShapeCancel, 105),
    // page 4: the number of players
    R(kPlain, 0, 0, 258, 151, 248, -1),
    R(kCaptionRow, 5, 12, 253, 19, -1, 322),
    R(kButton, 46, 43, 90, 83, kShapeTwoPlayers, -1),
    R(kButton, 110, 43, 154, 83, kShapeTwoPlayers + 1, -1),
    R(kButton, 174, 43, 218, 83, kShapeTwoPlayers + 2, -1),
    R(kButton, 162, 103, 186, 127, kShapeOk, 320),
    R(kButton, 194, 103, 218, 127, kShapeCancel, 105),
    // page 5: join or host
    R(kPlain, 0, 0, 258, 151, 249, -1),
    R(kCaptionRow, 5, 12, 253, 19, -1, 323),
    R(kRadio, 24, 58, 204, 70, kShapeRadio, 220),
    R(kRadio, 24, 83, 204, 95, kShapeRadio, 219),
    R(kButton, 176, 110, 200, 134, kShapeOk, 320),
    R(kButton, 208, 110, 232, 134, kShapeCancel, 105),
    // page 6: the sessions found
    R(kPlain, 0, 0, 290, 227, 250, -1),
    R(kCaptionRow, 5, 12, 285, 19, -1, 324),
    R(kDrawn, 13, 41, 226, 53, -1, -1),
    R(kDrawn, 13, 59, 226, 71, -1, -1),
    R(kDrawn, 13, 77, 226, 89, -1, -1),
    R(kDrawn, 13, 95, 226, 107, -1, -1),
    R(kDrawn, 13, 113, 226, 125, -1, -1),
    R(kDrawn, 13, 131, 226, 143, -1, -1),
    R(kDrawn, 13, 149, 226, 161, -1, -1),
    R(kDrawn, 13, 167, 226, 179, -1, -1),
    R(kRepeat, 255, 37, 279, 61, kShapeUp, -1),
    R(kRepeat, 255, 159, 279, 183, kShapeDown, -1),
    THUMB(255, 60, 279, 84),
    TRACK(255, 60, 279, 158),
    R(kButton, 224, 191, 248, 215, kShapeOk, 320),
    R(kButton, 255, 191, 279, 215, kShapeCancel, 105),
    // page 7: the game room
    R(kPlain, 0, 0, 639, 479, kShapeRoom, -1),
    R(kRepeat, 282, 48, 306, 72, kShapeUp, -1),
    R(kRepeat, 282, 193, 306, 217, kShapeDown, -1),
    THUMB(282, 72, 306, 96),
    TRACK(282, 72, 306, 192),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 233, 282, 255, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 256, 282, 278, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 279, 282, 301, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 302, 282, 324, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 325, 282, 347, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 348, 282, 370, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 371, 282, 393, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 394, 282, 416, kShapeTitlePlate, -1),
    R(kDrawn | kHotPicture | kHotEraseHandler, 42, 417, 282, 439, kShapeTitlePlate, -1),
    R(kRepeat, 283, 232, 307, 256, kShapeUp, -1),
    R(kRepeat, 283, 418, 307, 442, kShapeDown, -1),
    THUMB(283, 256, 307, 280),
    TRACK(283, 257, 307, 416),
    R(kRepeat, 570, 48, 594, 72, kShapeUp, -1),
    R(kRepeat, 570, 169, 594, 193, kShapeDown, -1),
    THUMB(570, 72, 594, 96),
    TRACK(570, 72, 594, 168),
    R(kDrawn, 330, 203, 592, 215, -1, -1),
    R(kButton | kHotDrawHandler, 348, 248, 378, 270, kShapeSlot, 427),
    R(kButton | kHotDrawHandler, 348, 300, 378, 322, kShapeSlot, 427),
    R(kButton | kHotDrawHandler, 348, 352, 378, 374, kShapeSlot, 427),
    R(kButton | kHotDrawHandler, 348, 404, 378, 426, kShapeSlot, 427),
    R(kRepeat, 503, 233, 517, 241, kShapeMore, 312),
    R(kRepeat, 503, 285, 517, 293, kShapeMore, 312),
    R(kRepeat, 503, 337, 517, 345, kShapeMore, 312),
    R(kRepeat, 503, 389, 517, 397, kShapeMore, 312),
    R(kRepeat, 503, 267, 517, 275, kShapeLess, 313),
    R(kRepeat, 503, 319, 517, 327, kShapeLess, 313),
    R(kRepeat, 503, 371, 517, 379, kShapeLess, 313),
    R(kRepeat, 503, 423, 517, 431, kShapeLess, 313),
    R(kHotDrawHandler, 492, 247, 535, 266, -1, 313),
    R(kHotDrawHandler, 492, 299, 535, 318, -1, 313),
    R(kHotDrawHandler, 492, 351, 535, 370, -1, 313),
    R(kHotDrawHandler, 492, 403, 535, 422, -1, 313),
    R(kButton, 601, 332, 625, 356, kShapeTimeButton, 325),
    R(kButton, 601, 375, 625, 399, kShapeOk, 156),
    R(kButton, 601, 418, 625, 442, kShapeCancel, 105),
    R(kPlain, 331, 233, 591, 439, kShapeTimePanel, 422),
    R(kHotDrawHandler, 387, 317, 430, 336, -1, 325),
    R(kRepeat, 399, 303, 413, 311, kShapeMore, 326),
    R(kRepeat, 399, 337, 413, 345, kShapeLess, 327),
    R(kButton, 547, 397, 571, 421, kShapeOk, 104),
    // page 8 is never shown; rows 89 to 92 are the club lobby's preview of the sides; page 9 is the club lobby's
    // backdrop
    INERT,
    R(kHotDrawHandler, 0, 0, 0, 0, -1, -1),
    R(kHotDrawHandler, 0, 0, 0, 0, -1, -1),
    R(kHotDrawHandler, 0, 0, 0, 0, -1, -1),
    R(kHotDrawHandler, 0, 0, 0, 0, -1, -1),
    R(0, 0, 0, 639, 479, -1, -1),
    INERT,
    // the whole screen: moving off a control clears its help
    Hotspot{0, 0, 0, 639, 479, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, ShowMPlayHelp},
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};
#undef R
#undef THUMB
#undef TRACK
#undef INERT

// The working copy that is drawn and clicked. Flags, positions and the title text change here,
// while kRowsAtStart keeps the original values that Show, PlaceRows and SetMPlayControlState go
// back to.
Hotspot gRows[kNumRows + 1];

// ---------------------------------------------------------------------------------------------------------------
// State

constexpr int32_t kMaxStack = 256;
// Page numbers from the bottom to the top. A page's index also sets where it is drawn, and the
// entry at gStackSize - 1 is the page that reacts.
int32_t gStack[kMaxStack];
int32_t gStackSize = 0;
// Must be set before a page from 1 to 3 is redrawn, since PageOfRow and DrawFieldText use it to
// tell which of the three pages owns the shared rows.
int32_t gEntryPage = 1; // which of pages 1 to 3 rows 7 to 11 show
int32_t gSelectedSession = -1;
// The name, not the index, identifies the choice: the list is sorted again while it is shown, and
// an index could then point at another session.
char gSelectedSessionName[255];
uint8_t gJoining = 0, gTcpIp = 0;
char gHostAddress[kHostAddressMax + 1];
int16_t gFirstTitleRow = 0;
int16_t gDescriptionTop = 0, gDescriptionCount = 0;
bool gTimePanelOpen = false;
int32_t gMarkedSlot = -1;
// True from the end of InitMPlayScenario until StartMPlayGame frees the scenario list or the room
// state is reset. Lookups by file name check it before they touch the list.
bool gRoomReady = false;
// Set only while DrawPageRows runs, -1 otherwise. The row handlers need it because the same rows 7
// to 11 may be drawn for several stacked pages in one pass, each with its own text and place.
int32_t gDrawingPage = -1; // the page whose rows are being drawn
ShapeView gRoomDescriptionView, gRoomChatView;

// The four slot name boxes are kSlotNameBox0 + 0 to + 3, that is 189 to 192, directly before the
// time limit's box 193.
constexpr int32_t kDescriptionBox = 185, kChatBox = 186, kChatInputBox = 187, kHelpBox = 188, kSlotNameBox0 = 189,
                  kTimeLimitBox = 193;
constexpr int32_t kDescriptionLines = 9, kChatLinesShown = 13, kRoomChatMax = 40;
constexpr int32_t kMinPercent = 50, kMaxPercent = 300, kPercentStep = 10, kMaxTimeLimit = 59;
constexpr uint8_t kChosenColour = 1, kOtherColour = 6;
constexpr uint8_t kSidePanelColour = 237, kSidePanelRim = 1, kSidePanelInk = 1;
constexpr int32_t kTextNoSuchNetwork = 470;

int32_t TopPage() {
    return gStackSize > 0 ? gStack[gStackSize - 1] : -1;
}
bool OnTop(int32_t page) {
    return TopPage() == page;
}
// The room is on the screen: its mode, or a modal piece (the line editor, a box) over it.
bool OnScreen() {
    return GetModeToDraw(gGameMode) == kModeMultiplayer;
}
bool IsRoomShown() {
    return OnScreen() && OnTop(kRoomPage);
}

// Rows 7 to 11 are tested first because the table would give page 1 for all three pages that share
// them. Returns -1 for a row on no page, such as row 95, which covers the whole screen.
int32_t PageOfRow(int32_t row) {
    if (row >= 7 && row <= 11) return gEntryPage;
    for (int32_t p = 0; p < kPageCount - 1; ++p)
        if (row >= kPageRows[p].first && row <= kPageRows[p].last) return p;
    return -1;
}

void SetFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}
void Enable(int32_t row, bool on) {
    EnableButtonInTable(gRows, row, on);
}
// Shows or hides a row the way it is drawn: its picture, caption or drawing handler.
void Show(int32_t row, bool on) {
    // Only the drawing flags that the template gives this row are touched. Showing a percentage
    // row, for example, sets kHotDrawHandler and cannot turn on a picture it never had.
    uint16_t kind = kRowsAtStart[row].flags & (kHotPicture | kPlain | kHotCaption | kHotDrawHandler);
    SetFlag(row, kind, on);
}
bool Visible(int32_t row) {
    return (gRows[row].flags & (kHotPicture | kPlain | kHotCaption | kHotDrawHandler)) != 0;
}

void Redraw(int32_t row) {
    // Does nothing while another screen is up, so that network messages and state changes can ask
    // for a redraw at any moment without painting over that screen.
    if (OnScreen()) DrawButton(gRows, row);
}

// Where a page is drawn: the room and the later pages at the screen's corner, the others cascading by their
// place in the stack.
void PageOrigin(int32_t page, int32_t* x, int32_t* y) {
    *x = *y = 0;
    if (page >= kRoomPage) return;
    // Each stacked page stands 13 pixels further right and down than the one below. With the stack
    // 0, 5, 2 the player name page has index 2 and starts at 40 + 26 = 66, 47 + 26 = 73. A page
    // that is not on the stack stays at 0, 0.
    for (int32_t i = 0; i < gStackSize; ++i)
        if (gStack[i] == page) {
            *x = 40 + 13 * i;
            *y = 47 + 13 * i;
        }
}

void PlaceRows(int32_t page, int32_t x, int32_t y) {
    if (page >= kRoomPage) return;
    const PageRows& pr = kPageRows[page];
    for (int32_t r = pr.first; r <= pr.last; ++r) {
        // Positions are computed from the template, not from the current row, so placing a page
        // again and again does not add up the offsets.
        const Hotspot& rel = kRowsAtStart[r];
        Hotspot& h = gRows[r];
        h.left = static_cast<int16_t>(rel.left + x);
        h.top = static_cast<int16_t>(rel.top + y);
        h.right = static_cast<int16_t>(rel.right + x);
        h.bottom = static_cast<int16_t>(rel.bottom + y);
    }
}

const ShapeTable* Panels() {
    return &gInterfaceShapes[kShapeMultiplayer];
}

// Draws the part of the page's picture (or the room's) that lies under a rectangle of the screen.
void DrawPagePictureIn(int32_t page, int32_t l, int32_t t, int32_t r, int32_t b) {
    if (page < 0 || page > kRoomPage) return;
    int32_t frame = page == kRoomPage ? 0 : kPageFrameShapes[page] - kShapeRoom;
    int32_t x = 0, y = 0;
    PageOrigin(page, &x, &y);
    // The view clips to the rectangle, and the picture is drawn at the page's origin relative to
    // it. With page 0 at 40, 47 its OK button starts at 187, 195, so the picture is drawn at -147,
    // -148 and the piece under the button matches the panel around it.
    ShapeView view{&MainBuffer, l, t, r, b};
    DrawShape(&view, Panels(), frame, x - l, y - t);
}

// Null when the index lies outside the list, as it does for every index while the list is empty.
// Callers must test for it, and must not keep the pointer once the list has been freed or rebuilt.
const ScenarioListEntry* Chosen() {
    return gChosenScenario >= 0 && gChosenScenario < gNumScenarios ? &gScenarioList[gChosenScenario] : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// Scroll bars of the room and of the session list

ScrollBar Bar(int32_t thumb) {
    // Built afresh for each use from the current counts and the track's present position, so no
    // bar state has to be kept in step with the lists.
    ScrollBar bar{thumb, 0, 0, 0, 0, 1, 0, 0};
    const Hotspot& track = gRows[thumb + 1];
    bar.top = track.top;
    bar.bottom = track.bottom;
    if (thumb == kRowTextThumb) {
        bar.total = gDescriptionCount;
        bar.visible = kDescriptionLines;
    } else if (thumb == kRowListThumb) {
        bar.total = gNumScenarios;
        bar.visible = kTitleRows;
    } else if (thumb == kRowChatThumb) {
        bar.total = gChatIx;
        bar.visible = kChatLinesShown;
    } else {
        bar.total = gEnumCount;
        bar.visible = kSessionRows;
    }
    ComputeScrollStep(&bar);
    return bar;
}

// Counts against the width of gRoomDescriptionView, which MPlayScreenInit sets up first. Call it
// after each change of gChosenScenario, or the description scrolls by the length of the previous
// text.
void CountDescriptionLines() {
    const ScenarioListEntry* e = Chosen();
    gDescriptionCount =
        static_cast<int16_t>(e && e->description ? CountWrappedLines(e->description, &gRoomDescriptionView) : 0);
}

void DrawDescription() {
    // The description and the chat are drawn directly and not as rows, so they need their own test
    // that the room is the top page; otherwise they would paint over a wizard page.
    if (!IsRoomShown()) return;
    RedrawBoxBackground(kDescriptionBox);
    const ScenarioListEntry* e = Chosen();
    SetFontColor(kDefaultTextColour);
    if (e && e->description)
        DrawWrappedText(gDescriptionTop, gFontColorTable, e->description, &gRoomDescriptionView, false);
}

void DrawRoomChat() {
    if (IsRoomShown()) DrawChatLines(kChatBox);
}

void DrawTitles() {
    for (int32_t k = 0; k < kTitleRows; ++k)
        Redraw(kRowTitle0 + k);
}

void ClampFirstTitleRow() {
    // The last full page of titles is the limit: with 12 scenarios the first row may be at most 3,
    // and with 9 or fewer it stays 0.
    int32_t last = std::max(0, gNumScenarios - kTitleRows);
    gFirstTitleRow = static_cast<int16_t>(std::clamp<int32_t>(gFirstTitleRow, 0, last));
}

// ---------------------------------------------------------------------------------------------------------------
// Page states

void SetMPlayControlState(int32_t page) {
    // Rows that are enabled whenever their page is on top. Rows that depend on something else,
    // such as the club button, the title list and the start button, are missing here and decided
    // below.
    static const int32_t kEnabled[] = {2,  3,  5,  6,  9,  10, 11, 14, 15, 16, 17, 18, 21, 22,
                                       23, 24, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 39, 40,
                                       45, 58, 59, 60, 61, 62, 63, 82, 42, 43, 44, 85, 86, 87};
    const PageRows& pr = page >= 1 && page <= 3 ? kPageRows[1] : kPageRows[page];
    for (int32_t r = pr.first; r <= pr.last; ++r) {
        // Restoring the template's flags undoes what HidePageRows removed, including kHotNoHover.
        // The selected flag is carried over, so a choice made on a page is still marked after
        // going on and coming back.
        gRows[r].flags = static_cast<uint16_t>(kRowsAtStart[r].flags | (gRows[r].flags & kHotSelected));
        bool on = false;
        for (int32_t e : kEnabled)
            if (e == r) on = true;
        if (kRowsAtStart[r].flags & kHotEnabled) Enable(r, on);
    }
    // The club is offered when the club settings file names a server.
    if (page == 0) Enable(kRowClub, IsClubServerConfigured());
    if (page == 6) {
        Show(kRowSessionThumb, true);
        SetFlag(kRowSessionTrack, kHotPicture, false);
        Enable(kRowSessionThumb, true);
        Enable(kRowSessionTrack, true);
    }
    if (page == kRoomPage) {
        bool host = gIsHost != 0;
        // Titles, their arrows and their thumb react for the host alone, since he picks the
        // scenario; a guest gets the choice by message.
        for (int32_t r = kRowTitle0; r <= kRowListThumb; ++r)
            Enable(r, host);
        Enable(kRowTimeOpen, host);
        Enable(kRowStart, AllPlayerSlotsFilled());
        // The slot rows start hidden because they depend on the chosen scenario.
        // UpdateMPlayRoomControls shows the ones it uses and also hides the time panel's buttons,
        // so it has to follow when the room is opened.
        for (int32_t r = kRowSlot0; r <= kRowPercent0 + 3; ++r) {
            Enable(r, false);
            Show(r, false);
        }
        Show(kRowTimePanel, false);
        Show(kRowTimeValue, false);
    }
    if (page >= 1 && page <= 3) gRows[kRowEntryTitle].text = kPageTitles[page];
}

// Takes away every drawing flag as well as the enabled one, so the page vanishes at the next
// redraw. That differs from the pages under the top one, which ShowPage only disables and which
// are still drawn.
void HidePageRows(int32_t page) {
    if (page < 0 || page >= kPageCount) return;
    const PageRows& pr = kPageRows[page];
    for (int32_t r = pr.first; r <= pr.last; ++r) {
        Enable(r, false);
        SetFlag(r, kHotPicture | kPlain | kHotCaption | kHotDrawHandler, false);
        SetFlag(r, kHotNoHover, true);
    }
}

void DrawPageRows(int32_t page) {
    int32_t x = 0, y = 0;
    PageOrigin(page, &x, &y);
    // Moves the shared rows to this page's place before drawing. With pages 1 and 2 both on the
    // stack, rows 7 to 11 are drawn first at the one place and then at the other.
    PlaceRows(page >= 1 && page <= 3 ? 1 : page, x, y);
    if (page >= 1 && page <= 3) gRows[kRowEntryTitle].text = kPageTitles[page];
    gDrawingPage = page;
    const PageRows& pr = page >= 1 && page <= 3 ? kPageRows[1] : kPageRows[page];
    for (int32_t r = pr.first; r <= pr.last; ++r)
        if (Visible(r)) DrawButton(gRows, r);
    gDrawingPage = -1;
}

void DrawMPlayPages() {
    // Under the club's backdrop page the wizard's pages are not shown.
    int32_t first = 0;
    // Finds the topmost backdrop page; drawing starts there and goes upwards, so that later pages
    // cover earlier ones.
    for (int32_t i = 0; i < gStackSize; ++i)
        if (gStack[i] == kClubBackdropPage) first = i;
    for (int32_t i = first; i < gStackSize; ++i) {
        DrawPageRows(gStack[i]);
        if (gStack[i] == kRoomPage) {
            DrawDescription();
            DrawRoomChat();
        }
    }
    // The rows that react are the top page's, where the top page shows them.
    if (gStackSize > 0) {
        int32_t top = TopPage();
        int32_t x = 0, y = 0;
        PageOrigin(top, &x, &y);
        PlaceRows(top >= 1 && top <= 3 ? 1 : top, x, y);
        if (top >= 1 && top <= 3) gRows[kRowEntryTitle].text = kPageTitles[top];
    }
}

void RedrawMPlay() {
    RedrawAll(true);
}

void ShowPage(int32_t page, bool push);

// ---------------------------------------------------------------------------------------------------------------
// The text fields

char* FieldBuffer(int32_t page) {
    // The three buffers must each hold FieldLength(page) + 1 bytes, because EditPageField clears
    // that many before it stores the new text.
    return page == 1 ? gNetSessionName : page == 2 ? gNetPlayerName : gHostAddress;
}
int32_t FieldLength(int32_t page) {
    return page == 1 ? kSessionNameMax : page == 2 ? kPlayerNameMax : kHostAddressMax;
}

void DrawFieldText(const char* text) {
    const Hotspot& h = gRows[kRowField];
    DrawPagePictureIn(gEntryPage, h.left, h.top, h.right, h.bottom);
    // The text begins two pixels inside the field. The dirty rectangle below is one larger on the
    // right and bottom because the row's edges belong to it.
    ShapeView field{&MainBuffer, h.left + 2, h.top, h.right, h.bottom};
    DrawWrappedEditText(0, gFontColorTable, text, &field);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
}

void EntryOk();

// Opens the line editor on the field of pages 1 to 3; Enter (with a text) goes on with the page's OK.
void EditPageField() {
    int32_t page = gEntryPage;
    char* buffer = FieldBuffer(page);
    // The address is typed anew each time, while the session and player names are offered again
    // for editing.
    if (page == 3) buffer[0] = 0;
    if (!EditTextField(FieldLength(page), false, buffer, DrawFieldText) || LineEditorEndedByQuit()) return;
    // Messages can be handled while the editor is open, so the screen or the top page may have
    // changed by the time it returns. The typed text is then dropped instead of being applied to
    // the wrong page.
    if (gGameMode != kModeMultiplayer || !OnTop(page)) return;
    // At most FieldLength bytes are copied into a buffer cleared one byte further, so the text
    // always ends in a zero.
    size_t n = std::min<size_t>(std::strlen(gLineBuffer), static_cast<size_t>(FieldLength(page)));
    std::memset(buffer, 0, static_cast<size_t>(FieldLength(page)) + 1);
    std::memcpy(buffer, gLineBuffer, n);
    DrawFieldText(buffer);
    // A click outside ended the editing. The text is already stored, so a click on OK finds it;
    // the click is then passed on, and this method returns because that may have opened another
    // page.
    if (gLineEdit.clicked) {
        DeliverDeferredClick();
        return;
    }
    if (gLineEdit.cancelled) return;
    // An empty host address looks on the local network; the names must not be empty.
    if (buffer[0] || page == 3) EntryOk();
}

// ---------------------------------------------------------------------------------------------------------------
// The wizard

void SelectRadio(int32_t first, int32_t count, int32_t chosen) {
    // Exactly one row of the group ends up selected. The rows must be consecutive, and each is
    // redrawn so that the old mark disappears.
    for (int32_t r = first; r < first + count; ++r) {
        SetFlag(r, kHotSelected, r == chosen);
        Redraw(r);
    }
}
int32_t SelectedRadio(int32_t first, int32_t count) {
    for (int32_t r = first; r < first + count; ++r)
        if (gRows[r].flags & kHotSelected) return r;
    return -1;
}

// The list is built first, as showing the room draws titles and the description from it. In a club
// session the room page is not pushed, but the controls are still brought up to date.
void EnterRoom() {
    InitMPlayScenario();
    if (!IsClubSessionActive()) ShowPage(kRoomPage, true);
    UpdateMPlayRoomControls();
}

void ConnectionOk() {
    int32_t choice = SelectedRadio(kRowIpx, 3);
    if (choice == kRowClub) {
        // The lobby runs until it returns; only a result of 0 marks the connection as TCP/IP. No
        // wizard page is pushed from here in either case.
        if (RunClubLobby() == 0) gTcpIp = 1;
        return;
    }
    int32_t kind = choice == kRowIpx ? kProviderIpx : choice == kRowTcp ? kProviderTcp : -1;
    if (kind < 0) return;
    if (!GetServiceProvider(kind)) {
        // This computer offers TCP/IP only.
        RunYesNoBox(GetText(kTextGui, kTextNoSuchNetwork), kYesNoMessage);
        RedrawMPlay();
        return;
    }
    gTcpIp = kind == kProviderTcp ? 1 : 0;
    ShowPage(5, true);
}

void JoinHostOk() {
    int32_t choice = SelectedRadio(kRowJoin, 2);
    if (choice < 0) return;
    gJoining = choice == kRowJoin ? 1 : 0;
    // A joining player gives only his own name (page 2); a host names the session first (page 1)
    // and then himself. gEntryPage is set before ShowPage because its redraw already reads it.
    gEntryPage = gJoining ? 2 : 1;
    ShowPage(gEntryPage, true);
}

void ListSessionsAndShow() {
    EnumSessionsSorted();
    // The old choice is dropped because it may not be in the new list; OK then does nothing until
    // a session is clicked.
    gSelectedSession = -1;
    gSelectedSessionName[0] = 0;
    ShowPage(6, true);
}

void AddressOk() {
    char address[kHostAddressMax + 1] = {};
    // A mistyped address, or one where nobody answers, is said so and the page stays.
    bool typed = gHostAddress[0] != 0;
    // The order matters: the text is turned into an address, the connection is opened on it, and
    // only then is it searched. Finding nothing counts as a failure only for a typed address; an
    // empty one still goes on to the list, which PollMPlaySessions keeps refreshing.
    if (!CreateTcpAddress(gHostAddress, address, sizeof address) ||
        DPlayCreate(gConnectionProvider, address) != DP_OK || (EnumSessionsSorted() == false && typed)) {
        // A failed attempt can leave no connection open, so the TCP/IP provider is taken again and
        // the player can try another address from the same page.
        if (!DPlayIsOpen()) GetServiceProvider(kProviderTcp);
        RunYesNoBox(GetText(kTextGui, 437), kYesNoMessage);
        RedrawMPlay();
        return;
    }
    gSelectedSession = -1;
    gSelectedSessionName[0] = 0;
    ShowPage(6, true);
}

void EntryOk() {
    int32_t page = gEntryPage;
    // Names may not be empty, so an OK without one leaves the page as it is. After the player's
    // name the ways part: a host goes to the player count, a TCP/IP guest to the address, any
    // other guest straight to the session list.
    if (page == 1) {
        if (!gNetSessionName[0]) return;
        gEntryPage = 2;
        ShowPage(2, true);
    } else if (page == 2) {
        if (!gNetPlayerName[0]) return;
        if (!gJoining) {
            ShowPage(4, true);
        } else if (gTcpIp) {
            gEntryPage = 3;
            ShowPage(3, true);
        } else {
            ListSessionsAndShow();
        }
    } else {
        AddressOk();
    }
}

void PlayerCountOk() {
    int32_t choice = SelectedRadio(kRowTwoPlayers, 3);
    // The three buttons stand for 2, 3 and 4 players: row 15 gives 2 + 15 - 14 = 3. With no button
    // chosen the earlier value stays, which is 0 after a room reset.
    if (choice >= 0) gMaxPlayers = static_cast<uint8_t>(2 + choice - kRowTwoPlayers);
    // No count chosen (nor set by the page's Cancel): nothing to host yet.
    if (gMaxPlayers < 2 || gMaxPlayers > 4) return;
    if (CreateNewSession()) EnterRoom();
}

void DrawSessionRow(int32_t row) {
    const Hotspot& h = gRows[row];
    DrawPagePictureIn(gDrawingPage >= 0 ? gDrawingPage : 6, h.left, h.top, h.right, h.bottom);
    int32_t entry = row - kRowSession0;
    if (entry < 0 || entry >= gEnumCount) return;
    // Compared by name without regard to case, so the mark follows the session when the sorted
    // list shifts. The test for a non-empty choice keeps a nameless session from looking chosen.
    bool chosen = strcasecmp(gEnumList[entry].name, gSelectedSessionName) == 0 && gSelectedSessionName[0];
    SetFontColor(chosen ? kChosenColour : kOtherColour);
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawTextF(3, 2, &view, "%s", gEnumList[entry].name);
    SetFontColor(kDefaultTextColour);
}

void ChooseSession(int32_t row) {
    int32_t entry = row - kRowSession0;
    if (entry < 0 || entry >= gEnumCount) return;
    gSelectedSession = entry;
    std::memset(gSelectedSessionName, 0, sizeof gSelectedSessionName);
    // At most 200 bytes go into the cleared 255-byte buffer, which leaves room for the ending
    // zero.
    std::memcpy(gSelectedSessionName, gEnumList[entry].name, strnlen(gEnumList[entry].name, 200));
    for (int32_t k = 0; k < kSessionRows; ++k)
        Redraw(kRowSession0 + k);
}

void SessionListOk() {
    // The index only tells that something was picked; the join goes by name. A local copy is
    // passed, so the selection stays unchanged whatever the call does to its buffer.
    if (gSelectedSession < 0 || !gSelectedSessionName[0]) return;
    char name[sizeof gSelectedSessionName];
    std::memcpy(name, gSelectedSessionName, sizeof name);
    if (joinSessionString(name)) EnterRoom();
}

// ---------------------------------------------------------------------------------------------------------------
// The room

void ChooseScenarioRow(int32_t row) {
    if (!gIsHost) return;
    // Turns the clicked row into a list index: with the list scrolled to 3, row 48 is entry 3 + 48
    // - 46 = 5. Rows below the end of a short list are ignored.
    int32_t chosen = gFirstTitleRow + row - kRowTitle0;
    if (chosen < 0 || chosen >= gNumScenarios) return;
    gChosenScenario = static_cast<int16_t>(chosen);
    gDescriptionTop = 0;
    // The lines are counted again before the bar is built, because Bar takes its total from
    // gDescriptionCount.
    CountDescriptionLines();
    ScrollBar bar = Bar(kRowTextThumb);
    SetScrollThumbFromRow(&bar, 0);
    DrawDescription();
    DrawTitles();
    UpdateMPlayRoomControls();
    // Sent by file name and not by list index, so it does not depend on the order of another
    // machine's list; SelectMPlayScenarioByName finds an entry from such a name.
    SendSetScenario(gScenarioList[chosen].file);
}

void DrawTitleRow(int32_t row) {
    int32_t entry = gFirstTitleRow + row - kRowTitle0;
    if (entry < 0 || entry >= gNumScenarios || !gScenarioList[entry].title) return;
    const Hotspot& h = gRows[row];
    SetFontColor(entry == gChosenScenario ? kChosenColour : kOtherColour);
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    DrawTextF(8, 7, &view, "%s", gScenarioList[entry].title);
    SetFontColor(kDefaultTextColour);
}

void DrawSlotRow(int32_t row) {
    int32_t k = row - kRowSlot0;
    const ScenarioListEntry* e = Chosen();
    const Hotspot& h = gRows[row];
    // Country numbers start at 1 and flag frames at 0, hence the minus one; 0 means that the
    // scenario does not use this slot.
    if (e && e->players[k].countries[0] > 0)
        DrawShape(&gMainView, &gInterfaceShapes[kShapeFlags], e->players[k].countries[0] - 1, h.left + 5, h.top + 5);
    const char* name = gPlayerSlots[k].inUse ? gPlayerSlots[k].name : "";
    // A slot marked for a swap shows its name in the colour of a choice.
    PrintInBox(kSlotNameBox0 + k, 0, k == gMarkedSlot ? kChosenColour : ChatSenderColour(k), "%s", name);
}

void DrawPercentRow(int32_t row) {
    int32_t k = row - kRowPercent0;
    const Hotspot& h = gRows[row];
    DrawPagePictureIn(kRoomPage, h.left, h.top, h.right, h.bottom);
    DrawTextCentered(h.left, h.top, h.right, h.bottom, &gMainView, "%d", gPrestigePercent[k]);
}

void ChangePercent(int32_t slot, int32_t step) {
    if (!gIsHost || slot < 0 || slot > 3) return;
    // Keeps the share between 50 and 300 percent in steps of 10. At a limit the value stays put
    // but is still redrawn and sent.
    gPrestigePercent[slot] = std::clamp(gPrestigePercent[slot] + step, kMinPercent, kMaxPercent);
    Redraw(kRowPercent0 + slot);
    SendSetPrestige(slot, gPrestigePercent[slot]);
}

void ChangeTimeLimit(int32_t step) {
    if (!gIsHost) return;
    // The sum is an int and is clamped before the cast, so one step down from 0 gives 0 and does
    // not wrap round to 65535.
    gTimeLimit = static_cast<uint16_t>(std::clamp(gTimeLimit + step, 0, kMaxTimeLimit));
    Redraw(kRowTimeValue);
    SendTimeLimitQuit(gTimeLimit);
}

void OpenTimePanel() {
    if (!gIsHost) return;
    gTimePanelOpen = true;
    // The panel covers the area of the player slots, so their rows are hidden and disabled first;
    // otherwise they would be drawn over it and take its clicks. Closing it through
    // UpdateMPlayRoomControls brings them back.
    for (int32_t r = kRowSlot0; r <= kRowPercent0 + 3; ++r) {
        Enable(r, false);
        Show(r, false);
    }
    Show(kRowTimePanel, true);
    for (int32_t r : {kRowTimeMore, kRowTimeLess, kRowTimeClose}) {
        Show(r, true);
        Enable(r, true);
    }
    Show(kRowTimeValue, true);
    RedrawMPlay();
}

void ClickSlot(int32_t slot) {
    if (!gIsHost) return;
    // The first click marks a slot, and a click on a different one swaps the two. Clicking the
    // marked slot again leaves it marked.
    if (gMarkedSlot >= 0 && gMarkedSlot != slot) {
        int32_t marked = gMarkedSlot;
        // Cleared before the swap, so that anything redrawn during it no longer shows the slot in
        // the colour of a choice.
        gMarkedSlot = -1;
        SwapNetPlayerSlots(slot, marked, false);
    } else {
        gMarkedSlot = slot;
    }
    for (int32_t k = 0; k < 4; ++k)
        Redraw(kRowSlot0 + k);
}

// A guest's lines typed before the host has told him his slot: sent, and shown, once it is known, so that
// every machine hears them from his slot.
constexpr size_t kMaxHeldChat = 25;
std::vector<std::string> gHeldRoomChat;
// Keeps SendHeldRoomChat from starting a second time inside itself.
bool gSendingHeldChat = false;

void SendRoomChatLine(const char* text) {
    if (!gIsHost && gLocalPlayer < 0) {
        // Up to 25 lines are held; further ones are dropped until the slot is known.
        if (gHeldRoomChat.size() < kMaxHeldChat) gHeldRoomChat.emplace_back(text);
        return;
    }
    SendChat(text, gLocalPlayer, kModeMultiplayer, 0);
    // Sending can take a while and messages may be handled meanwhile, so the mode is tested again
    // before the line is added to the room's chat.
    if (gGameMode == kModeMultiplayer) AddRoomChatLine(text, gLocalPlayer);
}

void RoomChat() {
    const Hotspot& h = gRows[kRowChatInput];
    auto drawInput = [](const char* text) {
        const TextBox& box = gTextBoxes[kChatInputBox];
        RedrawBoxBackground(kChatInputBox);
        ShapeView field{&MainBuffer, box.left, box.top, box.right, box.bottom};
        DrawWrappedEditText(0, gFontColorTable, text, &field);
        AddDirtyRect(box.left, box.top, box.right + 1, box.bottom + 1);
    };
    (void)h;
    // The editor opens again after each line, so the player can go on typing. Enter on an empty
    // line just reopens it; a cancel, a click elsewhere, a quit or the end of the room leaves the
    // loop.
    for (;;) {
        if (!EditTextField(kRoomChatMax, false, "", drawInput) || LineEditorEndedByQuit()) return;
        if (gGameMode != kModeMultiplayer || !OnTop(kRoomPage)) return;
        char text[kChatTextSize] = {};
        std::memcpy(text, gLineBuffer, std::min<size_t>(std::strlen(gLineBuffer), kRoomChatMax));
        drawInput("");
        if (gLineEdit.clicked) {
            // A click elsewhere sends what has been typed before the click is passed on, since the
            // click itself may leave the room.
            if (text[0]) SendRoomChatLine(text);
            DeliverDeferredClick();
            return;
        }
        if (gLineEdit.cancelled) return;
        if (!text[0]) continue;
        SendRoomChatLine(text);
        if (gGameMode != kModeMultiplayer) return;
    }
}

void LeaveRoom() {
    FreeScenarioList();
    LeaveNetworkGame();
    SetGameMode(kModeStart, true);
}

void ScrollThumb(int32_t thumb, int32_t first) {
    ScrollBar bar = Bar(thumb);
    SetScrollThumbFromRow(&bar, first);
}

void ScrollBy(int32_t thumb, int32_t step) {
    if (thumb == kRowTextThumb) {
        // The last line may rise only to the bottom of the box: 20 lines with 9 visible give a
        // highest top line of 11. The chat below is different and may scroll until its newest line
        // is at the top.
        int32_t last = std::max(0, gDescriptionCount - kDescriptionLines);
        gDescriptionTop = static_cast<int16_t>(std::clamp(gDescriptionTop + step, 0, last));
        ScrollThumb(thumb, gDescriptionTop);
        DrawDescription();
    } else if (thumb == kRowListThumb) {
        gFirstTitleRow = static_cast<int16_t>(gFirstTitleRow + step);
        ClampFirstTitleRow();
        ScrollThumb(thumb, gFirstTitleRow);
        DrawTitles();
    } else if (thumb == kRowChatThumb) {
        int32_t last = std::max(0, gChatIx - 1);
        gChatOffset = static_cast<int16_t>(std::clamp(gChatOffset + step, 0, last));
        ScrollThumb(thumb, gChatOffset);
        DrawRoomChat();
    }
}

// The counterpart of ScrollBy for a dragged thumb or a clicked track: it takes an absolute first
// line and does not place the thumb. A negative value means no new position and changes nothing.
void SetFromThumb(int32_t thumb, int32_t first) {
    if (first < 0) return;
    if (thumb == kRowTextThumb) {
        gDescriptionTop = static_cast<int16_t>(std::min(first, std::max(0, gDescriptionCount - kDescriptionLines)));
        DrawDescription();
    } else if (thumb == kRowListThumb) {
        gFirstTitleRow = static_cast<int16_t>(first);
        ClampFirstTitleRow();
        DrawTitles();
    } else if (thumb == kRowChatThumb) {
        gChatOffset = static_cast<int16_t>(std::min(first, std::max(0, gChatIx - 1)));
        DrawRoomChat();
    }
}

// ---------------------------------------------------------------------------------------------------------------
// The rows' handlers

void MPlayControlClick() {
    // The row comes from the shared gActiveButton and not from a parameter, which lets MPlayEscape
    // act as a click on Cancel by setting it first.
    int32_t row = gActiveButton;
    if (row < 0 || row >= kNumRows) return;
    switch (row) {
    case kRowIpx:
    case kRowTcp:
    case kRowClub:
        SelectRadio(kRowIpx, 3, row);
        return;
    case kRowOk0:
        ConnectionOk();
        return;
    case kRowCancel0:
        SetGameMode(kModeStart, true);
        return;
    case kRowField:
        EditPageField();
        return;
    case kRowEntryOk:
        EntryOk();
        return;
    case kRowTwoPlayers:
    case kRowTwoPlayers + 1:
    case kRowTwoPlayers + 2:
        SelectRadio(kRowTwoPlayers, 3, row);
        return;
    case kRowCountOk:
        PlayerCountOk();
        return;
    case kRowCountCancel:
        // Leaves 4 as the count, so coming back to this page and pressing OK without a choice
        // hosts for four players.
        gMaxPlayers = 4;
        MPlayPageBack();
        return;
    case kRowJoin:
    case kRowHost:
        SelectRadio(kRowJoin, 2, row);
        return;
    case kRowJoinHostOk:
        JoinHostOk();
        return;
    case kRowEntryCancel:
    case kRowJoinHostCancel:
    case kRowListCancel:
        MPlayPageBack();
        return;
    case kRowListOk:
        SessionListOk();
        return;
    case kRowSessionUp:
    case kRowSessionDown:
    case kRowSessionTrack:
        return; // the list shows its first 8 sessions; its scroll bar does nothing
    case kRowTextUp:
        ScrollBy(kRowTextThumb, -1);
        return;
    case kRowTextDown:
        ScrollBy(kRowTextThumb, 1);
        return;
    case kRowListUp:
        ScrollBy(kRowListThumb, -1);
        return;
    case kRowListDown:
        ScrollBy(kRowListThumb, 1);
        return;
    case kRowChatUp:
        ScrollBy(kRowChatThumb, -1);
        return;
    case kRowChatDown:
        ScrollBy(kRowChatThumb, 1);
        return;
    case kRowTextTrack:
    case kRowListTrack:
    case kRowChatTrack: {
        // The track's row is one past its thumb, so row - 1 names the bar.
        ScrollBar bar = Bar(row - 1);
        SetFromThumb(row - 1, SetScrollThumbFromMouse(&bar));
        return;
    }
    case kRowChatInput:
        RoomChat();
        return;
    case kRowTimeOpen:
        OpenTimePanel();
        return;
    case kRowStart:
        MPlayStartGameClick();
        return;
    case kRowLeave:
        LeaveRoom();
        return;
    case kRowTimeMore:
        ChangeTimeLimit(1);
        return;
    case kRowTimeLess:
        ChangeTimeLimit(-1);
        return;
    case kRowTimeClose:
        // Closing needs no restoring of its own: this hides the panel and shows the slots again as
        // the chosen scenario requires.
        UpdateMPlayRoomControls();
        RedrawMPlay();
        return;
    default:
        break;
    }
    if (row >= kRowSession0 && row < kRowSession0 + kSessionRows)
        ChooseSession(row);
    else if (row >= kRowTitle0 && row < kRowTitle0 + kTitleRows)
        ChooseScenarioRow(row);
    else if (row >= kRowSlot0 && row < kRowSlot0 + 4)
        ClickSlot(row - kRowSlot0);
    else if (row >= kRowMore0 && row < kRowMore0 + 4)
        ChangePercent(row - kRowMore0, kPercentStep);
    else if (row >= kRowLess0 && row < kRowLess0 + 4)
        ChangePercent(row - kRowLess0, -kPercentStep);
}

void DragMPlayThumb() {
    int32_t row = gActiveButton;
    // A drag can begin on the thumb or on its track; both lead to the same bar. Every other row
    // falls to the session list's thumb, which returns below without scrolling.
    int32_t thumb = row == kRowTextThumb || row == kRowTextTrack   ? kRowTextThumb
                    : row == kRowListThumb || row == kRowListTrack ? kRowListThumb
                    : row == kRowChatThumb || row == kRowChatTrack ? kRowChatThumb
                                                                   : kRowSessionThumb;
    ShowMPlayHelp();
    if (thumb == kRowSessionThumb) return;
    ScrollBar bar = Bar(thumb);
    SetFromThumb(thumb, DragScrollThumb(&bar));
}

void ShowMPlayHelp() {
    int32_t row = gActiveButton;
    // Called repeatedly while the pointer rests, so nothing is done until the row changes. The
    // list test keeps the help away while a box or another screen has its own hotspots.
    if (row == gLitButton || !gHotspotList || gHotspotList != gRows) return;
    gLitButton = static_cast<int16_t>(row);
    int32_t page = PageOfRow(row);
    // Only rows of the top page have help. The row for the whole screen is on no page, so moving
    // onto it gives -1 and clears the line.
    int16_t help = row >= 0 && row < kNumRows && page == TopPage() ? gRows[row].text : -1;
    if (!IsRoomShown()) return; // the wizard's pages have no help line
    if (help >= 0)
        PrintInBox(kHelpBox, 0, kDefaultTextColour, "%s", GetText(kTextGui, help));
    else
        RedrawBoxBackground(kHelpBox);
}

// The pre-draw handler of every row: the picture of its page under it.
void DrawMPlayControlFrame(int32_t row) {
    if (row < 0 || row >= kNumRows) return;
    // During a full redraw the page being drawn decides; a single row redrawn by itself falls back
    // to the page that owns it.
    int32_t page = gDrawingPage >= 0 ? gDrawingPage : PageOfRow(row);
    if (page > kRoomPage) return;
    const Hotspot& h = gRows[row];
    DrawPagePictureIn(page, h.left, h.top, h.right, h.bottom);
}

// A side of the scenario chosen in the club lobby: its flag, its player and its side of the war.
void DrawSidePanelRow(int32_t row) {
    int32_t k = row - kRowSide0;
    const ScenarioListEntry* e = Chosen();
    const Hotspot& h = gRows[row];
    // The fill and the lines need the main buffer locked; without the lock nothing is drawn. It is
    // released again before the flag and the text are drawn.
    if (!LockMainBuffer()) return;
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    int32_t w = h.right - h.left, ht = h.bottom - h.top;
    FillBox(&view, 0, 0, w, ht, kSidePanelColour);
    DrawViewLine(&view, 0, 0, w, 0, kSidePanelRim);
    DrawViewLine(&view, 0, ht, w, ht, kSidePanelRim);
    DrawViewLine(&view, 0, 0, 0, ht, kSidePanelRim);
    DrawViewLine(&view, w, 0, w, ht, kSidePanelRim);
    AddDirtyRect(h.left, h.top, h.right + 1, h.bottom + 1);
    UnlockMainBuffer();
    if (!e) return;
    int32_t country = e->players[k].countries[0];
    if (country > 0) DrawShape(&view, &gInterfaceShapes[kShapeFlags], country - 1, 4, 4);
    SetFontColor(kSidePanelInk);
    // A slot someone holds in the game chosen in the club shows his name in the place of the slot's number.
    const char* side = e->players[k].side == 0 ? "Axis" : "Allies";
    const char* holder = ClubSlotHolder(k, gChosenScenario);
    if (holder[0])
        DrawTextF(32, 8, &view, "%s: %s", holder, side);
    else
        DrawTextF(32, 8, &view, "Player %d: %s", k + 1, side);
    SetFontColor(kDefaultTextColour);
}

void DrawMPlayRow(int32_t row) {
    if (row >= kRowSide0 && row < kRowSide0 + 4) {
        DrawSidePanelRow(row);
    } else if (row == kRowField) {
        // While stacked pages are drawn, each shows its own text: the session name page under the
        // player name page must not repeat the player's name.
        DrawFieldText(FieldBuffer(gDrawingPage >= 1 && gDrawingPage <= 3 ? gDrawingPage : gEntryPage));
    } else if (row >= kRowSession0 && row < kRowSession0 + kSessionRows) {
        DrawSessionRow(row);
    } else if (row >= kRowTitle0 && row < kRowTitle0 + kTitleRows) {
        DrawTitleRow(row);
    } else if (row == kRowChatInput) {
        RedrawBoxBackground(kChatInputBox);
    } else if (row >= kRowSlot0 && row < kRowSlot0 + 4) {
        DrawSlotRow(row);
    } else if (row >= kRowPercent0 && row < kRowPercent0 + 4) {
        DrawPercentRow(row);
    } else if (row == kRowTimeValue) {
        const Hotspot& h = gRows[row];
        DrawPagePictureIn(kRoomPage, h.left, h.top, h.right, h.bottom);
        PrintInBox(kTimeLimitBox, 0, kDefaultTextColour, "%d", gTimeLimit);
    }
}

// With push the page goes on top of the stack; without it the stack already ends in this page, as
// after MPlayPageBack. For pages 1 to 3 the call lasts until the line editor closes, and its Enter
// may open further pages from inside, so on return another page can be on top.
void ShowPage(int32_t page, bool push) {
    if (page < 0 || page >= kPageCount) return;
    if (push && gStackSize < kMaxStack) gStack[gStackSize++] = page;
    // Only the top page's rows react.
    for (int32_t p = 0; p < kPageCount - 1; ++p) {
        // The three entry pages are passed over together because they share rows; the state of
        // those rows is set just below by SetMPlayControlState.
        if (p == page || (page >= 1 && page <= 3 && p >= 1 && p <= 3)) continue;
        const PageRows& pr = kPageRows[p];
        for (int32_t r = pr.first; r <= pr.last; ++r)
            if (gRows[r].flags & kHotEnabled) Enable(r, false);
    }
    SetMPlayControlState(page);
    RedrawMPlay();
    if (page >= 1 && page <= 3) {
        gEntryPage = page;
        // The page has only been drawn into the buffer so far. It is put on the screen here,
        // before the editor takes over.
        PresentFrame();
        EditPageField();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The screen

void ResetMPlay() {
    // Also run once at program start through gRowsReady, so the table is filled before any screen
    // is opened.
    std::memcpy(gRows, kRowsAtStart, sizeof gRows);
    gStackSize = 0;
    gEntryPage = 1;
    gSelectedSession = -1;
    std::memset(gSelectedSessionName, 0, sizeof gSelectedSessionName);
    gJoining = gTcpIp = 0;
    std::memset(gHostAddress, 0, sizeof gHostAddress);
    gChosenScenario = 0;
    gFirstTitleRow = 0;
    gDescriptionTop = gDescriptionCount = 0;
    gTimePanelOpen = false;
    gMarkedSlot = -1;
    gRoomReady = false;
    gDrawingPage = -1;
}

namespace {
// Variables of one source file are initialised in the order of their definition, so this has to
// stay below the tables and state that ResetMPlay writes.
const bool gRowsReady = (ResetMPlay(), true);
} // namespace

void MPlayScreenInit() {
    SetHotspotList(gRows);
    // Coming back from a modal piece over this screen keeps the pages, the room and the typed
    // values; only the hotspot list has to be set again. Any other entry starts the wizard from
    // its first page.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit || gPreviousMode == kModeYesNo) return;
    std::memcpy(gRows, kRowsAtStart, sizeof gRows);
    ResetMPlayRoomState();
    gTimePanelOpen = false;
    const TextBox& d = gTextBoxes[kDescriptionBox];
    InitScreenView(&gRoomDescriptionView, d.left, d.top, d.right, d.bottom);
    const TextBox& c = gTextBoxes[kChatBox];
    InitScreenView(&gRoomChatView, c.left, c.top, c.right, c.bottom);
    gStackSize = 0;
    // Every page starts hidden; a page shows its rows when it is shown.
    for (int32_t p = 0; p < kPageCount - 1; ++p)
        HidePageRows(p);
    ShowPage(0, true);
}

void DrawMPlayScreen() {
    // Draws only when a full redraw was asked for and clears the request at the end. Single rows
    // change in between through Redraw.
    if (!gRedrawBackground) return;
    // The wizard's pages stand over the start screen they were opened from; the room is a screen of its own.
    if (!OnTop(kRoomPage)) DrawStartScreen();
    DrawMPlayPages();
    gRedrawBackground = 0;
}

void MPlayPageBack() {
    // The first page cannot be taken off; its Cancel goes to the start screen instead.
    if (gStackSize < 2) return;
    int32_t top = gStack[--gStackSize];
    // The rows are hidden before the page below is shown, and not the other way round: from page 2
    // back to page 1 both use rows 7 to 11, which ShowPage then restores from the template.
    HidePageRows(top >= 1 && top <= 3 ? 1 : top);
    int32_t below = TopPage();
    // ShowPage sets this as well, but only after its redraw, which already needs the right page.
    if (below >= 1 && below <= 3) gEntryPage = below;
    ShowPage(below, false);
}

void PollMPlaySessions() {
    if (IsClubSessionActive()) return;
    // Leaving the list, by whatever way, is noticed here at the next poll, and the search is
    // closed.
    if (!OnTop(6)) {
        DPlayEndSearch();
        return;
    }
    // The search stays open while the list is shown: each session is listed as its answer comes, and one that
    // stops answering goes.
    EnumEntry before[kEnumListSize];
    std::memcpy(before, gEnumList, sizeof before);
    int32_t count = gEnumCount;
    EnumSessionsSorted(true);
    bool changed = count != gEnumCount;
    // Names are compared only when the count is unchanged. The screen is redrawn just for a real
    // difference, which avoids a full redraw at each poll.
    for (int32_t i = 0; i < gEnumCount && !changed; ++i)
        changed = std::strcmp(before[i].name, gEnumList[i].name) != 0;
    if (changed) RedrawMPlay();
}

void InitMPlayScenario() {
    gNetworkGame = 1;
    gSupplyRules = 1;
    gWeatherRules = 1;
    // The list depends on the number of players, so gMaxPlayers must be set before this is called.
    BuildScenarioList(gMaxPlayers);
    gFirstTitleRow = 0;
    gChosenScenario = 0;
    gDescriptionTop = 0;
    for (int32_t& p : gPrestigePercent)
        p = 100;
    CountDescriptionLines();
    // Set last, when the list and everything taken from it are in place.
    gRoomReady = true;
}

namespace {
// Does not draw, so that SelectMPlayScenarioByName can change the rows and then redraw once. The
// public method adds the redraw.
void UpdateMPlayRoomControlsImpl() {
    gTimePanelOpen = false;
    for (int32_t r = kRowTimeValue; r <= kRowTimeClose; ++r) {
        Enable(r, false);
        Show(r, false);
    }
    Show(kRowTimePanel, false);
    const ScenarioListEntry* e = Chosen();
    bool host = gIsHost != 0;
    for (int32_t k = 0; k < 4; ++k) {
        // A slot is shown only when the chosen scenario gives it a first country. Guests see its
        // name and percentage, but the arrows for changing the percentage are the host's.
        bool has = e && e->players[k].countries[0] != 0;
        Show(kRowSlot0 + k, has);
        Enable(kRowSlot0 + k, has);
        Show(kRowPercent0 + k, has);
        for (int32_t r : {kRowMore0 + k, kRowLess0 + k}) {
            Show(r, has && host);
            Enable(r, has && host);
        }
        for (int32_t r : {kRowSlot0 + k, kRowPercent0 + k, kRowMore0 + k, kRowLess0 + k})
            SetFlag(r, kHotNoHover, !has);
    }
}
} // namespace

void UpdateMPlayRoomControls() {
    UpdateMPlayRoomControlsImpl();
    RedrawMPlay();
}

void UpdateMPlayStartButton() {
    if (!OnTop(kRoomPage)) return;
    Enable(kRowStart, AllPlayerSlotsFilled());
    Redraw(kRowStart);
}

const char* ChosenMPlayScenarioFile() {
    if (!gRoomReady || gGameMode != kModeMultiplayer) return nullptr;
    const ScenarioListEntry* e = Chosen();
    return e ? e->file : nullptr;
}

void SelectMPlayScenarioByName(const char* name) {
    if (name && gRoomReady) {
        for (int32_t i = 0; i < gNumScenarios; ++i) {
            // Only an exact match of the file name counts. An unknown name leaves the earlier
            // choice in place.
            if (!gScenarioList[i].file || std::strcmp(gScenarioList[i].file, name) != 0) continue;
            gChosenScenario = static_cast<int16_t>(i);
            // Scrolls only when the entry is out of sight. With 30 scenarios, entry 25 asks for
            // first row 25, which is clamped to 21, so it appears as the fifth of the nine rows.
            if (i < gFirstTitleRow || i >= gFirstTitleRow + kTitleRows) {
                gFirstTitleRow = static_cast<int16_t>(i);
                ClampFirstTitleRow();
                if (IsRoomShown()) ScrollThumb(kRowListThumb, gFirstTitleRow);
            }
            gDescriptionTop = 0;
            CountDescriptionLines();
            if (IsRoomShown()) UpdateMPlayRoomControlsImpl();
            break;
        }
    }
    RedrawAll(true);
}

void AddRoomChatLine(const char* text, int32_t senderSlot) {
    if (!text) return;
    // When the chat is full the oldest line is dropped and the others move up by one, which keeps
    // the index below within the array.
    if (gChatIx >= kChatLines) {
        std::memmove(&gChat[0], &gChat[1], sizeof(ChatLine) * (kChatLines - 1));
        gChatIx = kChatLines - 1;
    }
    ChatLine& line = gChat[gChatIx];
    line = ChatLine{};
    std::memcpy(line.text, text, strnlen(text, kChatTextSize - 1));
    line.sender = static_cast<uint8_t>(senderSlot >= 0 && senderSlot < 4 ? senderSlot : 0);
    ++gChatIx;
    gChatOffset = static_cast<int16_t>(std::max(gChatIx - 1 - (kChatLinesShown - 1), 0));
    if (IsRoomShown()) {
        ScrollThumb(kRowChatThumb, gChatOffset);
        DrawRoomChat();
    }
}

bool StartMPlayGame() {
    const ScenarioListEntry* e = Chosen();
    // The name is joined into a path below, so anything but a plain file name is refused.
    if (!e || !e->file || !IsPlainFileName(e->file, kPathSize)) return false;
    char path[kPathSize];
    if (e->userFolder)
        MakeUserScenarioPath(e->file, path);
    else
        MakeScenarioPath(e->file, path);
    // Both the path and the name are copied out here because e points into the list that is freed
    // next.
    char file[kStartNameMax + 1] = {};
    std::memcpy(file, e->file, strnlen(e->file, kStartNameMax));
    if (std::strlen(e->file) > kStartNameMax) return false; // the peers could not be told its name
    FreeScenarioList();
    gRoomReady = false;
    int32_t seed = GetTimeSeed();
    // Set before loading, and the same seed is sent to the peers below, so that every machine
    // starts from the same random sequence.
    SetRandomSeed(seed, __LINE__, __FILE__);
    if (!LoadScenario(path, false, true)) {
        // The list was freed before the load, so a failure has to build it again before the room
        // can be used.
        BuildScenarioList(gMaxPlayers);
        gRoomReady = true;
        RedrawAll(true);
        return false;
    }
    // The players are set before START goes out, so that the peers take the very table the host plays with.
    for (int32_t p = 0; p < 4; ++p) {
        gPlayerState[p].computer = 0;
        if (gScenario.players[p].countries[0] != 0)
            InitPlayerState(p, gScenario.players[p].side, gScenario.players[p].stance);
        else
            gPlayerState[p].inGame = 0;
    }
    std::memset(gPrestige, 0, sizeof gPrestige);
    // The seed goes out before the start message, so the peers have it when they begin, and both
    // go out before the host's own game starts.
    SendSaveSeed(seed);
    SendStartMsg(file);
    StartScenarioMusic();
    StartGame(1);
    return true;
}

int32_t MPlayTopPage() {
    return TopPage();
}

void ShowMPlayPage(int32_t page, bool push) {
    ShowPage(page, push);
}

// Counts the room as open also while the line editor, a yes/no box or a timed wait lies over it,
// provided that piece was opened from this screen.
bool IsMPlayRoomOpen() {
    if (!gRoomReady || !gNetworkGame) return false;
    if (gGameMode == kModeMultiplayer) return true;
    bool modal = gGameMode == kModeLineEdit || gGameMode == kModeYesNo || gGameMode == kModeTimedWait;
    return modal && gPreviousMode == kModeMultiplayer;
}

void SendHeldRoomChat() {
    // The flag stops re-entry: messages are received while a sent line waits for its
    // acknowledgements, and one of them may lead back here.
    if (gSendingHeldChat || gHeldRoomChat.empty() || gLocalPlayer < 0) return;
    if (!gNetworkGame || gGameMode != kModeMultiplayer) {
        gHeldRoomChat.clear();
        return;
    }
    gSendingHeldChat = true;
    while (!gHeldRoomChat.empty() && gGameMode == kModeMultiplayer) {
        // Taken out of the queue before it is sent, so the line cannot go out twice.
        std::string line = std::move(gHeldRoomChat.front());
        gHeldRoomChat.erase(gHeldRoomChat.begin());
        SendRoomChatLine(line.c_str());
    }
    gHeldRoomChat.clear();
    gSendingHeldChat = false;
}

void ResetMPlayRoomState() {
    gHeldRoomChat.clear();
    gSelectedSession = -1;
    std::memset(gSelectedSessionName, 0, sizeof gSelectedSessionName);
    std::memset(gChat, 0, sizeof gChat);
    gChatIx = 0;
    gChatOffset = 0;
    std::memset(gPlayerSlots, 0, sizeof gPlayerSlots);
    // Clears the marks on the radio and count buttons that SetMPlayControlState would otherwise
    // carry over. The row that ends the table is left alone.
    for (Hotspot& h : gRows)
        if (!(h.flags & kHotEnd)) h.flags = static_cast<uint16_t>(h.flags & ~kHotSelected);
    // 0 means that no count has been chosen; PlayerCountOk refuses to host until it is 2 to 4.
    gMaxPlayers = 0;
    gRoomReady = false;
    gMarkedSlot = -1;
}

// The rectangle is in screen coordinates and stays as given, because PlaceRows does not move rows
// of pages after the wizard's. A side outside 0 to 3 is ignored.
void SetMPlaySidePanel(int32_t side, int16_t left, int16_t top, int16_t right, int16_t bottom, bool shown) {
    if (side < 0 || side > 3) return;
    Hotspot& h = gRows[kRowSide0 + side];
    h.left = left;
    h.top = top;
    h.right = right;
    h.bottom = bottom;
    Show(kRowSide0 + side, shown);
}

void DrawMPlaySidePanels() {
    for (int32_t k = 0; k < 4; ++k)
        if (Visible(kRowSide0 + k)) DrawButton(gRows, kRowSide0 + k);
}
void HideMPlayPage(int32_t page) {
    HidePageRows(page);
}

void MPlayStartGameClick() {
    // Everything is tested again here and not left to the button's state, since the call can also
    // come from outside this screen's rows.
    if (gGameMode != kModeMultiplayer || !gIsHost || !OnTop(kRoomPage) || !AllPlayerSlotsFilled()) return;
    StartMPlayGame();
}

void MPlayEscape() {
    if (gGameMode != kModeMultiplayer) return;
    // In the room, Escape starts the game for a host whose slots are all filled. In every other
    // case it acts as the top page's Cancel or Leave button.
    if (gIsHost && OnTop(kRoomPage) && AllPlayerSlotsFilled()) {
        StartMPlayGame();
        return;
    }
    // Indexed by page from 0 to 7; pages 1 to 3 repeat the same row because they share it. A new
    // page before the club's pages needs its entry here.
    static constexpr int32_t kCancelRow[] = {kRowCancel0,     kRowEntryCancel,    kRowEntryCancel, kRowEntryCancel,
                                             kRowCountCancel, kRowJoinHostCancel, kRowListCancel,  kRowLeave};
    const int32_t page = TopPage();
    if (page < 0 || page >= static_cast<int32_t>(std::size(kCancelRow))) return; // the club's pages have no Cancel
    gActiveButton = static_cast<int16_t>(kCancelRow[page]);
    MPlayControlClick();
}
