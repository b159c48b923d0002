// The start screen with its menu and the play-by-mail panels, the intro, the information screen, the e-mail
// address check and the language text pages.
#include "screens/Start.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Gui.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "engine/GameKind.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "records/Campaign.h"
#include "records/SavedGame.h"
#include "screens/MapDraw.h"
#include "screens/SaveList.h"
#include "sound/Movie.h"
#include "sound/Sound.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Runs the start screen from one table of hotspots, in which the menu rows come first, then the
// e-mail panel, then the address panel. Clicking a menu row switches the game mode, plays a movie
// or opens the e-mail panel; opening and closing panels only changes row flags and enabled states
// in that shared table, after which a redraw shows the result. The address panel runs the line
// editor in a loop and passes its text on through gLineBuffer. The information screen has its own
// small table, and the text page loader keeps one page and its path.
Hotspot gStartRows[kNumStartRows + 1];
// Row 0 is the close button and row 1 the end mark.
Hotspot gInfoRows[2];
// The loaded text page, or null when there is none. It is owned here and released with free, so a
// pointer taken from it dangles after the next LoadTextFile or FreeTextPage.
char* gTextPage = nullptr;

namespace {

// One less than the entry size, so that a full-length address still has a zero behind it.
constexpr int32_t kAddressLength = kEmailAddressSize - 1;
constexpr size_t kMaxTextPageSize = 64 * 1024;
constexpr uint8_t kInfoShadowColour = 15;

// Interface texts.
constexpr int32_t kTextStartTitle = 438, kTextEmailTitle = 51, kTextAddressTitle = 303, kTextWrongAddress = 420,
                  kTextInfoHint = 423, kTextStartHint = 441;
// The command box at the bottom left: the hint, or the help of the button under the pointer.
constexpr int32_t kStartHelpBox = 295;
// Box numbers and text numbers run in parallel: box 252 shows text 252 + 104 = 356, and box 293
// shows text 397.
constexpr int32_t kFirstInfoBox = 252, kLastInfoBox = 293, kInfoTextOffset = 104, kSkippedInfoBox = 285,
                  kInfoHintBox = 294;

// Frames of "mltiplyr.shp" under the panels, and where the panels stand.
constexpr int32_t kEmailPanelFrame = 8, kAddressPanelFrame = 6;
// These positions equal the left and top of the two panel rows in kStartRowsAtStart.
// EraseStartScreenRow places the panel pictures by them, so a panel that moves must be changed in
// both places.
constexpr int32_t kEmailPanelX = 100, kEmailPanelY = 100, kAddressPanelX = 110, kAddressPanelY = 110;

// Path of the last page asked for, kept so that LoadTextFile(nullptr) can load it again. An empty
// path means there is nothing to reload.
char gTextPagePath[kPathSize];
// The address panel is up for a new mail game (not for the address check of a loaded one).
bool gAddressForNewGame = false;

// Enter in the address field of a new mail game is the panel's default button, OK (a click on OK has confirmed
// already, Escape keeps the panel up).
void ConfirmAddressOnEnter() {
    // An OK click during the entry has already set gEmailGame, and a Cancel click has cleared both
    // gAddressForNewGame and the panel's flag through ResetEmailPanel. What passes all four tests
    // is an entry ended without either, with the panel still up.
    if (gAddressForNewGame && !gLineEdit.cancelled && !gEmailGame &&
        (gStartRows[kAddressPanelRow].flags & kHotPlainPicture))
        ConfirmAddressPanel();
}

void StartClick() {
    StartScreenCommand();
}

// The hover help of the command buttons prints in the command box, where it reads clearly; the floating text's
// place over the buttons would lie on their captions.
// The command box: the help of the menu button pointed at, else the hint.
void PrintCommandBox(int32_t row) {
    // Rows outside the menu, such as -1 or the panel rows, give a null pointer here and so end in
    // the hint.
    const Hotspot* h = row >= 0 && row < kStartMenuRows ? &gStartRows[row] : nullptr;
    const char* text = h && h->text >= 0 && !(h->flags & kHotNoHover) ? GetText(kTextGui, h->text) : "";
    if (text && text[0])
        PrintInBox(kStartHelpBox, kInfoShadowColour, kDefaultTextColour, "%s", text);
    else
        ShowStartHint();
}

void ShowStartHelp() {
    // gLitButton remembers which button the box was last printed for, so the help is printed once
    // when the pointer arrives and not on each call while it rests there.
    if (gActiveButton == gLitButton || gActiveButton < 0 || gActiveButton >= kStartMenuRows) return;
    SetMouseShape(0);
    HideFloatingText();
    PrintCommandBox(gActiveButton);
    gLitButton = gActiveButton;
}

// Hover action of the panel rows: it puts the hint back in the command box when the pointer comes
// from another button.
void HideStartHelp() {
    if (gActiveButton == gLitButton) return;
    HideFloatingText();
    ShowStartHint();
    gLitButton = gActiveButton;
}

// Every row shares the same erase and title callbacks; these tell the rows apart by the row number
// they are given.
#define START_ROW(flags, l, t, r, b, shape, text, key, click, hover)                                                   \
    Hotspot {                                                                                                          \
        static_cast<uint16_t>(flags), l, t, r, b, shape, text, key, EraseStartScreenRow, DrawEmailPanelTitle, click,   \
            nullptr, hover                                                                                             \
    }

// The order of the rows is fixed: StartScreenCommand switches on rows 0 to 9, and the panel code
// loops over ranges of the row constants. Rows 10 to 14 are the e-mail panel with its two choices,
// OK and Cancel; rows 15 to 18 are the address panel with its field, OK and Cancel. A new row must
// keep these ranges unbroken.
const Hotspot kStartRowsAtStart[kNumStartRows + 1] = {
    START_ROW(0x1005, 291, 431, 315, 454, 137, 156, 0, StartClick, ShowStartHelp),
    START_ROW(0x1005, 323, 431, 347, 454, 138, 155, 'p', StartClick, ShowStartHelp),
    START_ROW(0x1024, 355, 431, 379, 454, 139, 157, 'n', StartClick, ShowStartHelp),
    START_ROW(0x1005, 387, 431, 411, 454, 140, 51, 'n', StartClick, ShowStartHelp),
    START_ROW(0x1005, 419, 431, 443, 454, 141, 302, 'n', StartClick, ShowStartHelp),
    START_ROW(0x1024, 451, 431, 474, 454, 142, 159, 's', StartClick, ShowStartHelp),
    START_ROW(0x1005, 483, 431, 506, 454, 143, 160, 't', StartClick, ShowStartHelp),
    START_ROW(0x1005, 515, 431, 539, 454, 144, 162, 'v', StartClick, ShowStartHelp),
    START_ROW(0x1005, 547, 431, 571, 454, 145, 158, 'r', StartClick, ShowStartHelp),
    START_ROW(0x1005, 579, 431, 602, 454, 146, 163, 'v', StartClick, ShowStartHelp),
    START_ROW(0x1820, 100, 100, 358, 251, 249, -1, 0, nullptr, HideStartHelp),
    START_ROW(0x1022, 124, 158, 304, 170, 253, 231, 0, SelectNewEmailGame, HideStartHelp),
    START_ROW(0x1022, 124, 183, 304, 195, 253, 228, 0, SelectContinueEmailGame, HideStartHelp),
    START_ROW(0x1020, 276, 210, 300, 234, 63, -1, 0, ConfirmEmailPanel, HideStartHelp),
    START_ROW(0x1020, 308, 210, 332, 234, 228, -1, 0, CancelEmailPanel, HideStartHelp),
    START_ROW(0x0820, 110, 110, 368, 261, 247, -1, 0, nullptr, HideStartHelp),
    START_ROW(0x1020, 132, 167, 340, 174, -1, -1, 0, EditEmailAddress, HideStartHelp),
    START_ROW(0x1020, 276, 214, 300, 238, 63, -1, 0, ConfirmAddressPanel, HideStartHelp),
    START_ROW(0x1020, 308, 214, 332, 238, 228, -1, 0, CancelAddressPanel, HideStartHelp),
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

#undef START_ROW

const Hotspot kInfoRowsAtStart[2] = {
    Hotspot{0x1005, 570, 408, 594, 432, 63, 104, 0, EraseInfoScreenRow, nullptr, CloseInfoScreen, nullptr,
            ShowButtonHelp},
    Hotspot{kHotEnd, 0, 0, 0, 0, -1, -1, 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

void SetRowFlag(int32_t row, uint16_t flag, bool on) {
    Hotspot& h = gStartRows[row];
    h.flags = static_cast<uint16_t>(on ? (h.flags | flag) : (h.flags & ~flag));
}

// Picture and enabled state change together, so a hidden row cannot be left clickable and a shown
// one does not stay dead.
void ShowRow(int32_t row, bool on) {
    SetRowFlag(row, kHotPicture, on);
    EnableButtonInTable(gStartRows, row, on);
}

// Copies the line editor's text into an address entry.
void StoreAddress(char* entry) {
    // The entry must hold kEmailAddressSize bytes. Clearing all of it first removes the tail of a
    // longer old address and supplies the closing zero, since at most kAddressLength bytes are
    // copied.
    std::memset(entry, 0, kEmailAddressSize);
    std::memcpy(entry, gLineBuffer, strnlen(gLineBuffer, kAddressLength));
}

void PlayMovieFile(const char* name) {
    char path[kPathSize];
    MakeSmackPath(name, path);
    PlayMovie(path, true);
}

// Picks the frame of the start picture for the language; languages other than 7 and 12 use frame
// 0. Drawing the screen and erasing a row both ask here, so an erased patch matches the background
// around it.
int32_t StartPictureFrame() {
    return gLanguage == 7 ? 1 : gLanguage == 12 ? 2 : 0;
}

} // namespace

// Puts both tables and the mail state back to their first contents. It also runs during static
// initialisation through gStartTablesReady, which must stay below the constant tables in this file
// so that they are filled before they are copied.
void ResetStart() {
    std::memcpy(gStartRows, kStartRowsAtStart, sizeof gStartRows);
    std::memcpy(gInfoRows, kInfoRowsAtStart, sizeof gInfoRows);
    gEmailGame = 0;
    std::memset(gEmailAddresses, 0, sizeof gEmailAddresses);
    FreeTextPage();
    gTextPagePath[0] = 0;
}

namespace {
// The tables hold their first contents before any screen is entered.
const bool gStartTablesReady = (ResetStart(), true);
} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The intro and the start screen
// ---------------------------------------------------------------------------------------------------------------

void PlayIntroMovie() {
    // The mode is set directly here, without going through SetGameMode.
    gGameMode = kModeStart;
    StopMusicTrack();
    PlayMovieFile("introfnl.smk");
    gMouseX = 320;
    gMouseY = 200;
}

void EnterStartScreen() {
    // The hotspot list is set before the early return below, because the screen needs its own rows
    // again after a modal piece too.
    SetHotspotList(gStartRows);
    // The next game's map starts without the last one's shading rule, as the first game's does.
    SetMapShadeCallback(nullptr);
    gEditorMode = 0;
    gInCampaign = 0;
    // Back from a modal piece: the panels stay as they were.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    // Must be cleared on a fresh entry: while it is set, ConfirmAddressPanel and
    // CancelAddressPanel do nothing.
    gEmailGame = 0;
    ResetEmailPanel();
    DrawStartScreen();
}

void ShowStartHint() {
    PrintInBox(kStartHelpBox, kInfoShadowColour, kDefaultTextColour, "%s", GetText(kTextGui, kTextStartHint));
}

// Loads the picture on the first call and keeps it; later calls return at once. After a failure
// the next call tries again.
bool LoadStartPicture() {
    if (gStartPicture.image) return true;
    if (!LoadShapeTable("startscr.shp", &gStartPicture)) {
        Logf("error loading start picture\n");
        return false;
    }
    return true;
}

void DrawStartScreen() {
    // The full picture, title and command box are drawn only when the background was marked for
    // redrawing; the buttons are drawn on every call.
    if (gRedrawBackground) {
        LoadStartPicture();
        DrawShape(&gMainView, &gStartPicture, StartPictureFrame(), 0, 0);
        gRedrawBackground = 0;
        DrawTextF(5, 5, &gMainView, "%s", GetText(kTextGui, kTextStartTitle));
        // Uses gLitButton, so a redraw while the pointer rests on a menu button brings back that
        // button's help and not the hint.
        PrintCommandBox(gLitButton);
    }
    DrawButtons(gStartRows);
}

// Acts on gActiveButton, whose values 0 to 9 are the menu rows from left to right. The e-mail row
// and the two movie rows stay in the current mode; other rows change the mode or end the game.
void StartScreenCommand() {
    switch (gActiveButton) {
    case 0:
        SetGameMode(kModeNewGame, true);
        break;
    case 1:
        SetGameMode(kModeCampaign, true);
        break;
    case 2:
        SetGameMode(kModeMultiplayer, true);
        break;
    case 3:
        OpenEmailPanel();
        break;
    case 4:
        SetGameMode(kModeHighScores, true);
        break;
    case 5:
        SetGameMode(kModeScenarioSettings, true);
        break;
    case 6:
        // Set before the mode change, so that the load list already has its return mode when it is
        // entered.
        gMenuReturnMode = kModeStart;
        SetGameMode(kModeLoadList, true);
        break;
    case 7:
        StopMusicTrack();
        PlayMovieFile("introfnl.smk");
        break;
    case 8:
        StopMusicTrack();
        PlayMovieFile("credits.smk");
        break;
    case 9:
        endgame(__LINE__, __FILE__);
        break;
    default:
        break;
    }
}

// Restores what lies behind a row by drawing the larger picture through a view as small as the
// row, shifted so that the right part falls into it. For the e-mail OK button at 276, 210 the
// panel is drawn at 100 - 276 = -176 and 100 - 210 = -110.
void EraseStartScreenRow(int32_t row) {
    if (row < 0 || row >= kNumStartRows) return;
    const Hotspot& h = gStartRows[row];
    ShapeView view{&MainBuffer, h.left, h.top, h.right, h.bottom};
    const ShapeTable* panels = &gInterfaceShapes[kShapeMultiplayer];
    // The e-mail panel row itself lies on the start picture, so it is grouped with the menu rows;
    // the rows after it lie on the panel.
    if (row <= kEmailPanelRow)
        DrawShape(&view, &gStartPicture, StartPictureFrame(), -h.left, -h.top);
    else if (row < kAddressPanelRow)
        DrawShape(&view, panels, kEmailPanelFrame, kEmailPanelX - h.left, kEmailPanelY - h.top);
    else
        DrawShape(&view, panels, kAddressPanelFrame, kAddressPanelX - h.left, kAddressPanelY - h.top);
}

void DrawEmailPanelTitle(int32_t row) {
    // Only the two panel rows carry a title; for other rows the callback draws nothing.
    int32_t text = row == kEmailPanelRow ? kTextEmailTitle : row == kAddressPanelRow ? kTextAddressTitle : -1;
    if (text < 0) return;
    const Hotspot& h = gStartRows[row];
    DrawTextCentered(h.left, h.top + 12, h.right, h.top + 19, &gMainView, "%s", GetText(kTextGui, text));
}

// ---------------------------------------------------------------------------------------------------------------
// The e-mail panel and the address panel
// ---------------------------------------------------------------------------------------------------------------

void OpenEmailPanel() {
    // The menu is switched off while the panel is up, so its buttons cannot start another mode
    // behind it. ResetEmailPanel switches it on again.
    for (int32_t row = 0; row < kStartMenuRows; ++row)
        EnableButtonInTable(gStartRows, row, false);
    SetRowFlag(kEmailPanelRow, kHotPlainPicture, true);
    for (int32_t row = kNewEmailGameRow; row <= kEmailCancelRow; ++row)
        ShowRow(row, true);
    RedrawAll(true);
}

// The two choices work as a pair: selecting one clears the other, and the full redraw shows both
// changes.
void SelectNewEmailGame() {
    SetRowFlag(kNewEmailGameRow, kHotSelected, true);
    SetRowFlag(kContinueEmailGameRow, kHotSelected, false);
    RedrawAll(true);
}

void SelectContinueEmailGame() {
    SetRowFlag(kContinueEmailGameRow, kHotSelected, true);
    SetRowFlag(kNewEmailGameRow, kHotSelected, false);
    RedrawAll(true);
}

void ConfirmEmailPanel() {
    // Only the continue choice is tested, so a new game is what happens when neither row is
    // selected.
    if (gStartRows[kContinueEmailGameRow].flags & kHotSelected) {
        gEmailGame = 1;
        gMenuReturnMode = kModeStart;
        SetGameMode(kModeLoadList, true);
    } else {
        // Must be set before the panel opens, because OpenAddressPanel returns only after the
        // entry has ended. Set afterwards, it would undo the clearing done by a Cancel click.
        gAddressForNewGame = true;
        OpenAddressPanel();
        ConfirmAddressOnEnter();
    }
}

void CancelEmailPanel() {
    ResetEmailPanel();
    RedrawAll(true);
}

// Shows the address panel and runs the entry to its end. Returns false when the entry was
// cancelled; otherwise the typed text is left in gLineBuffer for the caller to store.
bool OpenAddressPanel() {
    for (int32_t row = kNewEmailGameRow; row <= kEmailOkRow; ++row)
        EnableButtonInTable(gStartRows, row, false);
    // The address panel takes the mail panel's place: the mail panel would show round its edges.
    SetRowFlag(kEmailPanelRow, kHotPlainPicture, false);
    SetRowFlag(kAddressPanelRow, kHotPlainPicture, true);
    for (int32_t row = kAddressFieldRow; row <= kAddressCancelRow; ++row) {
        ShowRow(row, true);
        DrawButton(gStartRows, row);
    }
    RedrawAll(true);
    // The field opens empty and keeps what was typed for as long as the panel is up.
    std::memset(gLineBuffer, 0, sizeof gLineBuffer);
    return RunAddressEntry();
}

// Repeats the line editor until Enter, Escape or a click that did something. A click that reaches
// no acting row starts the editor again on the same buffer, which is cleared in OpenAddressPanel
// and not here.
bool RunAddressEntry() {
    int32_t lastRow = -1;
    for (;;) {
        if (!EditTextField(kAddressLength, false, gLineBuffer, DrawAddressField)) return false;
        if (gLineEdit.cancelled) return false;
        // Enter ends the entry; a click ends it when it reached a row that acts on it.
        if (!HasDeferredClick()) break;
        // Delivering the click runs the row's own action, so OK or Cancel may already have changed
        // the mode or closed the panel when this returns. The row is read afterwards to tell
        // Cancel from the rest.
        bool acted = DeliverDeferredClick();
        lastRow = gActiveButton;
        if (acted) break;
    }
    return lastRow != kAddressCancelRow;
}

// Drawing callback of the line editor. A null text is drawn as an empty one.
void DrawAddressField(const char* text) {
    const Hotspot& field = gStartRows[kAddressFieldRow];
    ShapeView view{&MainBuffer, field.left, field.top, field.right, field.bottom};
    // Over the start screen the panel is already there, so restoring the field's patch is enough.
    // From another mode the whole panel and its title are drawn each time, and the text goes on
    // top.
    if (gPreviousMode == kModeStart) {
        EraseStartScreenRow(kAddressFieldRow);
    } else {
        const Hotspot& panel = gStartRows[kAddressPanelRow];
        int16_t frame = panel.shape;
        // GetButtonShape gets the address of a local copy, so the shape number in the table is not
        // changed.
        if (const ShapeTable* table = GetButtonShape(&frame))
            DrawShape(&gMainView, table, frame, panel.left, panel.top);
        DrawTextCentered(panel.left, panel.top + 12, panel.right, panel.top + 19, &gMainView, "%s",
                         GetText(kTextGui, kTextAddressTitle));
    }
    DrawWrappedEditText(0, gFontColorTable, text ? text : "", &view);
}

// Click action of the field. The buffer is not cleared, so text typed earlier is still there to
// edit.
void EditEmailAddress() {
    RunAddressEntry();
    StoreAddress(gEmailAddresses[0]);
    ConfirmAddressOnEnter();
}

void ConfirmAddressPanel() {
    // Stops a second confirmation, and also covers a continued mail game, where gEmailGame is
    // already set: there the click only ends the entry, and CheckEmailAddress does the rest.
    if (gEmailGame) return;
    // The address typed for the new game is the first player's, whether or not the field was clicked.
    StoreAddress(gEmailAddresses[0]);
    gEmailGame = 1;
    SetGameMode(kModeNewGame, true);
}

void CancelAddressPanel() {
    // In a continued mail game the panel is closed by CheckEmailAddress, which learns of the
    // Cancel click from the false result of RunAddressEntry.
    if (gEmailGame) return;
    ResetEmailPanel();
    RedrawAll(true);
}

// Hides both panels, brings back the menu and forgets a pending new mail game. It does not redraw,
// so a caller that stays on the screen must do that itself. The choice between new and continue is
// not touched here.
void ResetEmailPanel() {
    gAddressForNewGame = false;
    SetRowFlag(kAddressPanelRow, kHotPlainPicture, false);
    SetRowFlag(kEmailPanelRow, kHotPlainPicture, false);
    for (int32_t row = kEmailPanelRow; row < kNumStartRows; ++row)
        ShowRow(row, false);
    for (int32_t row = 0; row < kStartMenuRows; ++row)
        EnableButtonInTable(gStartRows, row, true);
}

// Asks for a player's address and compares it with the stored one. An empty entry takes over
// whatever is typed; a filled one must match exactly, including upper and lower case, or a message
// appears and the result is false. A player number out of range fails without opening the panel.
bool CheckEmailAddress(int32_t player) {
    if (player < 0 || player >= kNumEmailAddresses) return false;
    bool entered = OpenAddressPanel();
    ResetEmailPanel();
    if (!entered) {
        RedrawAll(true);
        return false;
    }
    char typed[kEmailAddressSize];
    // Still valid after ResetEmailPanel, which changes only the rows and a flag and leaves
    // gLineBuffer alone.
    StoreAddress(typed);
    char* stored = gEmailAddresses[player];
    if (std::strcmp(typed, stored) == 0) return true;
    if (!stored[0]) {
        std::memcpy(stored, typed, sizeof typed);
        return true;
    }
    RedrawAll(true);
    RunYesNoBox(GetText(kTextGui, kTextWrongAddress), kYesNoMessage);
    RedrawAll(true);
    return false;
}

// ---------------------------------------------------------------------------------------------------------------
// Text pages
// ---------------------------------------------------------------------------------------------------------------

bool LoadTextFile(const char* name) {
    if (name) {
        // Cleared before the name is checked, so that after a refused name a later call with null
        // does not bring back the previous page.
        gTextPagePath[0] = 0;
        if (!IsPlainFileName(name, kPathSize)) {
            Logf("LoadTextFile : refused the name %.64s \n", name);
            FreeTextPage();
            return false;
        }
        char base[kPathSize];
        std::snprintf(base, sizeof base, "%s", name);
        StripExtension(base);
        char localized[kPathSize];
        MakeLanguageFileName(base, localized, sizeof localized);
        MakeScenarioPath(localized, gTextPagePath);
    }
    // The old page goes before the new one is loaded, so after a failure gTextPage is null and not
    // a stale text. The path stays, and a call with null can try again.
    FreeTextPage();
    if (!gTextPagePath[0]) return false;
    int32_t size = 0;
    // The loader leaves a zero after the text.
    gTextPage = reinterpret_cast<char*>(LoadWholeFile(gTextPagePath, 0, &size, nullptr, kMaxTextPageSize));
    if (!gTextPage) Logf("LoadTextFile : cannot load %s \n", gTextPagePath);
    return gTextPage != nullptr;
}

void FreeTextPage() {
    std::free(gTextPage);
    // Resetting the pointer makes repeated calls harmless, since free accepts null.
    gTextPage = nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The information screen
// ---------------------------------------------------------------------------------------------------------------

void EnterInfoScreen() {
    SetHotspotList(gInfoRows);
    // After a modal piece only the hotspot list has to be set again; the drawing is skipped.
    if (gPreviousMode == kModeTimedWait || gPreviousMode == kModeLineEdit) return;
    DrawInfoScreen();
}

void DrawInfoScreen() {
    if (gRedrawBackground) {
        DrawShape(&gMainView, &gInterfaceShapes[kShapeHotkey], 0, 0, 0);
        gRedrawBackground = 0;
    }
    DrawButtons(gInfoRows);
    PrintInfoTexts();
}

void PrintInfoTexts() {
    for (int32_t box = kFirstInfoBox; box <= kLastInfoBox; ++box) {
        // Box 285 is left empty, and with it text 285 + 104 = 389 is passed over.
        if (box == kSkippedInfoBox) continue;
        PrintInBox(box, kInfoShadowColour, kDefaultTextColour, "%s", GetText(kTextGui, box + kInfoTextOffset));
    }
    PrintInBox(kInfoHintBox, kInfoShadowColour, kDefaultTextColour, "%s", GetText(kTextGui, kTextInfoHint));
}

void CloseInfoScreen() {
    ReturnToPreviousMode();
    RedrawAll(true);
}

// Only row 0 has a picture to restore; the end mark has no area.
void EraseInfoScreenRow(int32_t row) {
    if (row != 0) return;
    const Hotspot& h = gInfoRows[row];
    DrawPictureInRect(h.left, h.top, h.right, h.bottom, 0, &gInterfaceShapes[kShapeHotkey]);
}
