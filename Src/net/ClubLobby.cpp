// The club lobby's window: dialog 6005 over the multiplayer screen, its pump and the work it delivers, the game
// details and the preview of the chosen scenario's sides, the club's pictures, and the club's message boxes.
#include "net/ClubLobby.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/MultiplayerSetup.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "platform/ClubLink.h"
#include "rules/ScenarioList.h"

#include <chrono>
#include <cstring>
#include <iterator>
#include <strings.h>
#include <thread>

// Runs the lobby window and everything drawn over it. PumpClubLobby is the heart: it takes
// platform messages and socket events, has DeliverLobbyCommands turn queued work into commands for
// LobbyDialogProc, and repaints. gLobby is the shared state; network handlers and the launch leave
// counters and flags there, and the pump's mode decides which of them are delivered. Changes to a
// game reach the screen through RefreshGameDetails, which waits while a box, dialog or launch is
// in the way. CreateLobbyWindow must come first, as most other calls do nothing without a window.
ClubLobbyState gLobby;
ShapeTable gClubShapes;
std::string gClubNoticeText;

namespace {

namespace L = lobby_layout;

// The four percentage fields need consecutive IDs, because RefreshGameDetails reaches them as
// kLobbyPercent0 + s. The scenario list must stay unsorted, since its row number is used as the
// index into gScenarioList.
const DlgItem kLobbyItems[] = {
    ClubItem(kDlgOwnerDraw, kLobbyBackground, ClubRect{0, 0, kLobbyW, kLobbyH}, "", kDlgNoTab),
    ClubItem(kDlgEdit, kLobbyChatInput, L::kChatInput, "", kDlgMultiLine, static_cast<int16_t>(kMaxChatText)),
    ClubItem(kDlgButton, kLobbySend, L::kSend, "&Send", kDlgOwnerButton | kDlgDefault),
    ClubItem(kDlgListBox, kLobbyUsers, L::kUsers, "", kDlgSorted | kDlgMultiSelect),
    ClubItem(kDlgListBox, kLobbyChannels, L::kChannels, "", kDlgSorted),
    ClubItem(kDlgCheckBox, kLobbyHideShouts, L::kHideShouts, "&Hide shouts"),
    ClubItem(kDlgListBox, kLobbyChat, L::kChat, ""),
    ClubItem(kDlgListBox, kLobbyScenarios, L::kScenarios, ""),
    ClubItem(kDlgEdit, kLobbyDescription, L::kDescription, "", kDlgMultiLine | kDlgReadOnly, 4000),
    ClubItem(kDlgListBox, kLobbyGames, L::kGames, ""),
    ClubItem(kDlgEdit, kLobbyPercent0 + 0, L::kPercent[0], "", kDlgReadOnly | kDlgNoTab),
    ClubItem(kDlgEdit, kLobbyPercent0 + 1, L::kPercent[1], "", kDlgReadOnly | kDlgNoTab),
    ClubItem(kDlgEdit, kLobbyPercent0 + 2, L::kPercent[2], "", kDlgReadOnly | kDlgNoTab),
    ClubItem(kDlgEdit, kLobbyPercent0 + 3, L::kPercent[3], "", kDlgReadOnly | kDlgNoTab),
    ClubItem(kDlgEdit, kLobbyTimeLimit, L::kTimeLimit, "", kDlgReadOnly | kDlgNoTab),
    ClubItem(kDlgButton, kLobbyCreate, L::kCreate, "Create Game", kDlgOwnerButton),
    ClubItem(kDlgButton, kLobbyJoin, L::kJoin, "Join Game", kDlgOwnerButton),
    ClubItem(kDlgButton, kLobbyClose, L::kClose, "Close", kDlgOwnerButton),
};
const DlgTemplate kLobbyTemplate = {
    kLobbyDialog, "ZeraZoreve", kLobbyW, kLobbyH, kLobbyItems, std::size(kLobbyItems), 0, 0, kDlgNoFrame};

constexpr const char kCreateFailed[] = "Lobby Dialog Failed to Create!";

// The club's message box and notice: a text on the message frame, and OK.
const DlgItem kBoxItems[] = {
    ClubItem(kDlgOwnerDraw, kLobbyBackground, ClubRect{0, 0, kClubBoxW, kClubBoxH}, "", kDlgNoTab),
    ClubItem(kDlgStatic, kClubBoxText, box_layout::kText, "", kDlgMultiLine),
    ClubItem(kDlgButton, IDOK, box_layout::kOk, "OK", kDlgOwnerButton | kDlgDefault),
};
// The message and the notice share their items and BoxProc. The message is run modally by
// RunClubMessageBox, while the notice is a modeless window kept in gNotice.
const DlgTemplate kMessageTemplate = {kClubMessageDialog,   "ZeraZoreve", kClubBoxW, kClubBoxH,  kBoxItems,
                                      std::size(kBoxItems), -1,           -1,        kDlgNoFrame};
const DlgTemplate kNoticeTemplate = {kClubNoticeDialog,    "ZeraZoreve", kClubBoxW, kClubBoxH,  kBoxItems,
                                     std::size(kBoxItems), -1,           -1,        kDlgNoFrame};
// The picture box: the welcome picture and OK, no text.
const DlgItem kPictureItems[] = {
    ClubItem(kDlgOwnerDraw, kLobbyBackground, ClubRect{0, 0, kClubBoxW, kClubBoxH}, "", kDlgNoTab),
    ClubItem(kDlgButton, IDOK, box_layout::kOk, "OK", kDlgOwnerButton | kDlgDefault),
};
// Has the same dialog ID as the message box, so the ID cannot tell them apart; BoxProc recognises
// the picture by its lack of a text item.
const DlgTemplate kPictureTemplate = {kClubMessageDialog,       "ZeraZoreve", kClubBoxW, kClubBoxH,  kPictureItems,
                                      std::size(kPictureItems), -1,           -1,        kDlgNoFrame};

// The open notice, or null. CloseClubNotice destroys it, and PaintClubWindows calls that once its
// OK has been pressed.
DlgWindow* gNotice = nullptr;

// The club clock.
bool gClockFollowsPlatform = false;
// Called after each step of the platform's clock, and null whenever the club runs on real time.
void (*gClockStepHook)() = nullptr;

// ---- The club's own boxes ----

bool BoxProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        // The text arrives as the dialog's start parameter; it is null for the picture box, which
        // has nowhere to put it.
        const char* text = reinterpret_cast<const char*>(lParam);
        if (text && HasDlgItem(dlg, kClubBoxText)) SetDlgItemText(dlg, kClubBoxText, text);
        return true;
    }
    if (message == WM_DRAWITEM) {
        const auto& item = *reinterpret_cast<const DlgDrawItem*>(lParam);
        bool picture = !HasDlgItem(dlg, kClubBoxText);
        return DrawClubDialogItem(item, picture ? kClubFramePicture : kClubFrameMessage, kClubFrameOk, "OK");
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    int id = LowWord(wParam);
    if (id == IDOK || id == IDCANCEL) {
        // For a modeless notice this just marks the window as ended; PaintClubWindows finds the
        // mark and destroys it.
        EndDialog(dlg, IDOK); // a notice goes at the next paint
    }
    return true;
}

// The drawn box of a club message (the platform has recorded it and taken any scripted answer first).
int RunClubMessageBox(const char* text, const char*, uint32_t) {
    intptr_t r = RunDialog(kMessageTemplate, BoxProc, const_cast<char*>(text));
    // A negative result means the box could not be run, and it counts as OK so that the caller
    // gets an ordinary answer.
    return r < 0 ? IDOK : static_cast<int>(r);
}

// ---- The lobby's dialog procedure ----

void Initialise(DlgWindow* dlg) {
    ResetUsersList(dlg);
    // Works on the window passed in, because gLobby.window is not assigned until the creation call
    // has returned.
    SetDlgFocus(dlg, kLobbyChatInput);
}

// Join and Create change their meaning at run time, so their frame is chosen by caption. A caption
// without a picture of its own, such as "Abort Game", gets the blank frame with the words written
// on it; rewording one of the three known captions would lose its picture.
void DrawItem(const DlgDrawItem& item) {
    switch (item.id) {
    case kLobbyBackground:
        DrawClubBackground(item, kClubFrameLobby);
        return;
    case kLobbySend:
        DrawClubButton(item, kClubFrameSend, "Send");
        return;
    case kLobbyClose:
        DrawClubButton(item, kClubFrameClose, "Close");
        return;
    case kLobbyJoin:
    case kLobbyCreate: {
        std::string caption = LobbyButtonCaption(item.id);
        int32_t frame = caption == "Join Game"     ? kClubFrameJoinGame
                        : caption == "Launch Game" ? kClubFrameLaunchGame
                        : caption == "Create Game" ? kClubFrameCreateGame
                                                   : kClubFrameBlank;
        // The join guard shows the blank button unpressed whatever the pointer does.
        DlgDrawItem look = item;
        if (item.id == kLobbyJoin && gClubJoinGuardTime != 0) look.pressed = false;
        DrawClubButton(look, frame, caption.c_str());
        return;
    }
    default:
        return;
    }
}

// Hides the window without destroying it. The session is aborted and the status set to closed only
// while the lobby is running, so closing after a launch leaves the launched game alone.
void CloseLobby() {
    HideLobby();
    if (ZeraZoreve_CommChat_Done == kLobbyRunning) {
        AbortGameSession(true);
        gLobby.answerCount = gLobby.readyCount = 0;
        SetClubLobbyStatus(kLobbyClosed);
    }
}

void Command(int id, uint16_t code, LPARAM param) {
    // Handled before the status test below, so that Close still works once the game is launched or
    // the lobby is closed.
    if (id == kLobbyClose && code == kDlgClicked) {
        CloseLobby();
        return;
    }
    if (ZeraZoreve_CommChat_Done == kLobbyLaunched || ZeraZoreve_CommChat_Done == kLobbyClosed) return;
    switch (id) {
    case ID_Update_User_Record:
        UpdateUserRecord(code, param);
        return;
    case ID_MENU_IGNORE_PLAYER:
        if (gLobby.menuUserId > 0) GXOUL_ToggleUserIgnored(gLobby.menuUserId);
        return;
    case kLobbyChatInput:
        if (code == kDlgEditChange) ChatInputChanged();
        return;
    case kLobbySend:
        if (code == kDlgClicked) SendChatInput();
        return;
    case kLobbyChannels:
        if (code == kDlgSelChange) ChooseChannel();
        return;
    case kLobbyChat:
        if (code == kDlgDblClick) SelectSpeakerOfLine();
        return;
    case kLobbyHideShouts:
        if (code == kDlgClicked) gLobby.hideShouts = IsDlgButtonChecked(gLobby.window, kLobbyHideShouts) == 1;
        return;
    case kLobbyScenarios:
        if (code == kDlgSelChange || code == kDlgDblClick) ScenariosSelectionChanged(code == kDlgDblClick);
        return;
    case kLobbyGames:
        if (code == kDlgSelChange || code == kDlgDblClick) GamesSelectionChanged(code == kDlgDblClick);
        return;
    case kLobbyCreate:
        if (code == kDlgClicked) CreateButtonPressed();
        return;
    case kLobbyJoin:
        if (code == kDlgClicked) JoinButtonPressed();
        return;
    default:
        return;
    }
}

// Reached in two ways: from the toolkit for real input, and directly from SendLobbyCommand for
// queued work, so both follow the same rules in Command.
bool LobbyDialogProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        Initialise(dlg);
        // False leaves the focus on the chat input where Initialise put it, following the
        // convention of Windows dialog procedures.
        return false;
    case WM_DRAWITEM:
        DrawItem(*reinterpret_cast<const DlgDrawItem*>(lParam));
        return true;
    case WM_CONTEXTMENU: {
        // The toolkit passes the control's ID here, not a window handle as Windows does for this
        // message.
        int16_t id = static_cast<int16_t>(wParam);
        if (id == kLobbyUsers || id == kLobbyChannels || id == kLobbyChat)
            OpenIgnoreMenu(id, LParamX(lParam), LParamY(lParam));
        return true;
    }
    case WM_COMMAND:
        Command(LowWord(wParam), HighWord(wParam), lParam);
        return true;
    default:
        return false;
    }
}

// ---- The scenarios ----

void FillScenarioList() {
    DlgWindow* w = gLobby.window;
    // Rows are added in the order of gScenarioList, and a scenario without a title still gets an
    // empty row, so that row and index stay equal.
    DlgListReset(w, kLobbyScenarios);
    for (int32_t i = 0; i < gNumScenarios; ++i)
        DlgListAdd(w, kLobbyScenarios, gScenarioList[i].title ? gScenarioList[i].title : "", i);
}

// The text broken into lines no wider than the width (an edit breaks lines only where the text does).
std::string WrapText(const char* text, int32_t width) {
    // Builds lines word by word. Existing line breaks are kept, carriage returns dropped, and runs
    // of spaces or tabs shrink to one space. If "one two" fits but "one two three" does not, the
    // result is "one two", a break, then "three".
    std::string out, line, word;
    auto flushWord = [&] {
        if (word.empty()) return;
        std::string tried = line.empty() ? word : line + " " + word;
        // The test for an empty line lets a single word wider than the limit stand on a line of
        // its own instead of producing an empty line before it.
        if (!line.empty() && GetTextWidth(tried.c_str()) > width) {
            out += line + "\n";
            line = word;
        } else {
            line = tried;
        }
        word.clear();
    };
    for (const char* p = text; *p; ++p) {
        if (*p == '\r') continue;
        if (*p == '\n') {
            flushWord();
            out += line + "\n";
            line.clear();
        } else if (*p == ' ' || *p == '\t') {
            flushWord();
        } else {
            word += *p;
        }
    }
    // The text may end without a space or break, so the last word is still waiting here.
    flushWord();
    return out + line;
}

void ShowDescription() {
    int32_t chosen = LobbySelection(kLobbyScenarios);
    const char* text = chosen >= 0 && chosen < gNumScenarios && gScenarioList[chosen].description
                           ? gScenarioList[chosen].description
                           : "";
    // The wrap width is 190 - 18 = 172 pixels, somewhat narrower than the field.
    SetDlgItemText(gLobby.window, kLobbyDescription, WrapText(text, L::kDescription.w - 18).c_str());
}

// The chosen scenario's sides on the multiplayer screen's panels, where the lobby leaves room for them.
void PreviewSides() {
    int32_t chosen = LobbySelection(kLobbyScenarios);
    // With nothing selected the earlier choice stays, while the panels below are all hidden.
    if (chosen >= 0) gChosenScenario = static_cast<int16_t>(chosen);
    const ScenarioListEntry* e = chosen >= 0 && chosen < gNumScenarios ? &gScenarioList[chosen] : nullptr;
    int32_t humans = CountHumanSides();
    for (int32_t k = 0; k < 4; ++k) {
        const ClubRect& r = L::kSides[k];
        // A side is previewed if the scenario gives it a first country and its number is below the
        // count of human sides: with two human sides, panels 2 and 3 stay hidden.
        bool shown = e && e->players[k].countries[0] != 0 && k < humans;
        // The panel takes inclusive corners, hence the - 1: the first rectangle, at 410, 328 and
        // 125 by 25 pixels, reaches to 534, 352.
        SetMPlaySidePanel(k, r.x, r.y, static_cast<int16_t>(r.x + r.w - 1), static_cast<int16_t>(r.y + r.h - 1), shown);
    }
    if (gLobby.window) RedrawDialog(gLobby.window);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// The club clock

uint32_t ClubTimeMs() {
    // Both clocks are cut to 32 bits and wrap, so compare times by unsigned subtraction and not
    // with a plain less-than.
    return gClockFollowsPlatform ? PlatTimeMs() : static_cast<uint32_t>(ClubNowMs());
}

// Every waiting loop that measures with ClubTimeMs needs this step. When the club follows the
// platform's clock, the step is what moves time on, one millisecond a call; without it a loop such
// as the one in RunPass might not reach its limit.
void ClubWaitStep() {
    if (gClockFollowsPlatform) {
        PlatAdvanceVirtualClock(1);
        if (gClockStepHook) gClockStepHook();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void SetClubClockFollowsPlatform(bool on, void (*stepHook)()) {
    gClockFollowsPlatform = on;
    // Switching the clock back drops the hook whatever was passed, so that no stale function is
    // called later.
    gClockStepHook = on ? stepHook : nullptr;
}

// ---------------------------------------------------------------------------------------------------------------
// The window

bool CreateLobbyWindow() {
    // A second call keeps the existing window with its lists and selection and reports success.
    if (gLobby.window) return true;
    gLobby.window = CreateModelessDialog(kLobbyTemplate, LobbyDialogProc, nullptr);
    if (!gLobby.window) {
        Logf("%s \n", kCreateFailed);
        ShowClubMessage(kCreateFailed);
        return false;
    }
    // The multiplayer screen's room is the lobby's: its scenario list and its prestige percentages.
    InitMPlayScenario();
    FillScenarioList();
    // The first scenario is chosen at the start, or none if the list is empty.
    SelectLobbyScenario(gNumScenarios > 0 ? 0 : -1);
    return true;
}

void ShowLobby() {
    if (!gLobby.window) return;
    ShowModelessDialog(gLobby.window, true);
    // Must be set before painting, because PaintClubWindows skips a lobby that is not marked
    // visible.
    gLobby.visible = true;
    PaintClubWindows();
}

// The window keeps its lists and texts for the next ShowLobby. The side panels belong to the
// multiplayer screen and have to be switched off separately.
void HideLobby() {
    if (!gLobby.window) return;
    for (int32_t k = 0; k < 4; ++k)
        SetMPlaySidePanel(k, 0, 0, 0, 0, false);
    ShowModelessDialog(gLobby.window, false);
    gLobby.visible = false;
}

void DestroyLobbyWindow() {
    if (!gLobby.window) return;
    ChangeChatChannel();
    // Closed while the lobby window still exists, because closing a notice asks a visible lobby to
    // redraw.
    CloseClubNotice();
    DestroyModelessDialog(gLobby.window);
    gLobby.window = nullptr;
    gLobby.visible = false;
    gLobby.generalSelected = false;
}

// Order matters: the lobby first, then the side panels that show through it, and the notice last.
// When the lobby was repainted the notice is marked for redrawing, or it would stay covered.
void PaintClubWindows() {
    if (gLobby.window && gLobby.visible && PaintModelessDialog(gLobby.window)) {
        DrawMPlaySidePanels();
        PresentDirtyRects(false);
        if (gNotice) RedrawDialog(gNotice);
    }
    if (gNotice && IsDialogEnded(gNotice)) CloseClubNotice();
    if (gNotice) PaintModelessDialog(gNotice);
}

// Takes all waiting platform messages, then paints. With handleEvents set, socket events, queued
// commands and received messages are handled after each message taken; without it the dialogs
// still get their input but the queued work stays where it is.
void PumpClubLobby(bool handleEvents, int32_t mode) {
    if (gLobby.quitSeen) return;
    PumpClubSocketEvents();
    PlatMsg msg;
    while (PlatPeekMessage(&msg, true)) {
        if (msg.message == WM_QUIT) {
            // The game is ending: the lobby closes and the main loop still sees the quit. Nothing is pumped any
            // more, so every wait of the lobby runs out at once.
            gLobby.quitSeen = true;
            // Ends a launch pass that is waiting, since RunPass tests this flag on each turn.
            gLobby.launchAbort = true;
            if (ZeraZoreve_CommChat_Done == kLobbyRunning) SetClubLobbyStatus(kLobbyClosed);
            // The quit was removed from the queue by the peek, so it is posted again for the main
            // loop. Returning at once, with quitSeen set, keeps this loop from swallowing it a
            // second time.
            PlatPostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        // The modeless dialogs get the first look at each message, and what they do not use goes
        // to the normal dispatch.
        if (!ModelessDialogMessage(msg)) PlatDispatchMessage(msg);
        if (handleEvents) {
            PumpClubSocketEvents();
            DeliverLobbyCommands(mode);
            ReceiveMessages();
        }
    }
    PaintClubWindows();
}

// Delivers the command at once, not through the message queue, so its effects are complete when
// this returns.
void SendLobbyCommand(int16_t id, uint16_t code, LPARAM param) {
    if (!gLobby.window) return;
    // The ID goes in the low 16 bits and the code in the high ones: ID 5 with code 2 gives
    // 0x00020005. The cast to an unsigned 16-bit value keeps a negative ID from spilling into the
    // code.
    WPARAM w = static_cast<WPARAM>(static_cast<uint16_t>(id)) | (static_cast<WPARAM>(code) << 16);
    LobbyDialogProc(gLobby.window, WM_COMMAND, w, param);
}

// The mode limits what may run inside a wait. Launch mode delivers answers, refusals and details;
// info mode delivers a creator's resend and details; any other mode delivers everything, and the
// selection refresh too. What is not delivered stays queued for a later call.
void DeliverLobbyCommands(int32_t mode) {
    auto answer = [] {
        if (gLobby.launchAnswer == 0) return;
        int32_t a = gLobby.launchAnswer;
        // Emptied before the command is sent, so that an answer set while it is being handled is
        // not wiped out, and a nested call does not send this one twice.
        gLobby.launchAnswer = 0;
        SendLobbyCommand(ID_Update_User_Record, kCommandLaunchAnswer, a);
    };
    auto refusals = [] {
        while (gLobby.refusalCount > 0) {
            // Taken from the end, so the newest refusal goes first. The count drops before the
            // command runs, which keeps the list consistent if handling it adds or removes
            // entries.
            int32_t id = gLobby.refusals[--gLobby.refusalCount];
            gLobby.refusals[gLobby.refusalCount] = 0;
            SendLobbyCommand(ID_Update_User_Record, kCommandRefusal, id);
        }
    };
    auto resend = [] {
        if (gLobby.creatorResends <= 0) return;
        // At most one resend goes out per call, so three queued ones need three calls.
        --gLobby.creatorResends;
        SendLobbyCommand(ID_Update_User_Record, kCommandCreatorResend);
    };
    auto details = [] {
        if (!gLobby.detailsRefresh) return;
        gLobby.detailsRefresh = false;
        RefreshGameDetails();
    };
    if (mode == kPumpLaunch) {
        answer();
        refusals();
        details();
        return;
    }
    if (mode == kPumpInfo) {
        resend();
        details();
        return;
    }
    // This test stands below the two special modes on purpose: they go on delivering while events
    // are disabled, as a wait depends on them. Here the work simply stays queued.
    if (global_disable_WinSock_events || superoverride_global_disable_WinSock_events || !IsClubEventQueueMade()) return;
    answer();
    resend();
    refusals();
    if (gLobby.selectionRefreshes != 0) {
        // However many refreshes were asked for, one is sent, as if the selection in the games
        // list had changed.
        gLobby.selectionRefreshes = 0;
        SendLobbyCommand(kLobbyGames, kDlgSelChange);
    }
    details();
}

// The numbers are written whenever the window exists. The description, side preview and painting
// need a visible lobby with no launch, box or game dialog in front; if just the latter fails,
// refreshPending keeps the wish for the timer.
void RefreshGameDetails() {
    if (!gLobby.window) return;
    DlgWindow* w = gLobby.window;
    for (int32_t s = 0; s < 4; ++s)
        SetDlgItemInt(w, kLobbyPercent0 + s, gClubPercent[s]);
    SetDlgItemInt(w, kLobbyTimeLimit, gTimeLimit);
    if (!gLobby.visible) return;
    if (!gLobby.launchInProgress && gLobby.openBoxes == 0 && !gClubCreateDialogOpen && !gClubJoinDialogOpen) {
        gLobby.refreshPending = false;
        ShowDescription();
        PreviewSides();
        PaintClubWindows();
    } else {
        gLobby.refreshPending = true;
    }
}

void ClubRefreshTimerProc(uint32_t) {
    // The flag stays set while something is still in the way, so each tick tries again until the
    // refresh gets through.
    if (gLobby.refreshPending) RefreshGameDetails();
}

// Returns the earlier state so that a caller can restore it instead of enabling a window that was
// disabled for another reason.
bool SetClubWindowsEnabled(bool enabled) {
    if (!gLobby.window) return false;
    bool was = IsDialogEnabled(gLobby.window);
    EnableDialog(gLobby.window, enabled);
    return was;
}

// ---------------------------------------------------------------------------------------------------------------
// Lists and buttons

int32_t LobbySelection(int16_t list) {
    return gLobby.window ? DlgListGetSel(gLobby.window, list) : -1;
}

std::string LobbyListText(int16_t list, int32_t row) {
    return gLobby.window && row >= 0 ? DlgListGetText(gLobby.window, list, row) : std::string();
}

// Returns the row, or -1 when there is no window, no name or no such entry. Row numbers shift when
// an entry is deleted, so look the row up again instead of keeping it.
int32_t FindGameEntry(const char* listName) {
    if (!gLobby.window || !listName || !*listName) return -1;
    return DlgListFindExact(gLobby.window, kLobbyGames, -1, listName);
}

bool IsGameEntrySelected(const char* listName) {
    int32_t sel = LobbySelection(kLobbyGames);
    // Unlike a search through the list, this compares just the selected row, ignoring case.
    return sel >= 0 && listName && strcasecmp(LobbyListText(kLobbyGames, sel).c_str(), listName) == 0;
}

void SelectGameEntry(int32_t row) {
    if (gLobby.window) DlgListSetSel(gLobby.window, kLobbyGames, row);
}

// Does nothing for a game that is not listed, so several handlers may report the same game as
// gone.
void RemoveGameEntry(const char* listName) {
    int32_t row = FindGameEntry(listName);
    if (row >= 0) DlgListDelete(gLobby.window, kLobbyGames, row);
}

void SelectLobbyScenario(int32_t index) {
    if (!gLobby.window) return;
    // An index past the end clears the selection: with 12 scenarios, 12 becomes -1. The chosen
    // scenario is then left as it was.
    if (index >= DlgListCount(gLobby.window, kLobbyScenarios)) index = -1;
    DlgListSetSel(gLobby.window, kLobbyScenarios, index);
    if (index >= 0) gChosenScenario = static_cast<int16_t>(index);
}

void SetLobbyButton(int16_t id, const char* caption, bool shown, bool enabled) {
    if (!gLobby.window) return;
    // A null caption changes the state of the button and leaves its words alone. Remember that the
    // caption also selects the picture and marks the launch offer.
    if (caption) SetDlgItemText(gLobby.window, id, caption);
    ShowDlgItem(gLobby.window, id, shown);
    EnableDlgItem(gLobby.window, id, enabled);
    RedrawDialog(gLobby.window);
}

// Without a window the caption is empty, so comparisons with a known caption are simply false.
std::string LobbyButtonCaption(int16_t id) {
    return gLobby.window ? GetDlgItemText(gLobby.window, id) : "";
}

// ---------------------------------------------------------------------------------------------------------------
// The club's pictures

bool LoadClubShapes() {
    // The old pictures go first, so after a failed load there are none at all, and the drawing
    // functions fall back to plain boxes and written captions.
    FreeShapeTable(&gClubShapes);
    std::vector<uint8_t> bytes;
    std::string path = PlatResolveCase(PlatProgramFolder() + "Zerazoreve.shp");
    // The file is validated before its frame count is read from the data.
    if (!PlatReadFile(path, bytes, kMaxShapeFileSize) || !ValidateShapeFile(bytes.data(), bytes.size(), path.c_str())) {
        Logf("the club's pictures Zerazoreve.shp cannot be loaded \n");
        return false;
    }
    auto* image = static_cast<uint8_t*>(std::malloc(bytes.size()));
    if (!image) return false;
    std::memcpy(image, bytes.data(), bytes.size());
    gClubShapes.image = image;
    gClubShapes.frameCount = GetShapeFrameCount(image);
    return true;
}

void FreeClubShapes() {
    FreeShapeTable(&gClubShapes);
}

namespace {
// Every frame is tested before it is drawn, so a file with fewer frames still works and just the
// missing ones are replaced.
bool HaveFrame(int32_t frame) {
    return gClubShapes.image && frame >= 0 && frame < gClubShapes.frameCount;
}
constexpr uint8_t kPlainFace = 186, kPlainInk = 1, kPlainShade = 168, kPlainBack = 184;
} // namespace

// Falls back to a plain framed box the size of the item when the picture is missing.
void DrawClubBackground(const DlgDrawItem& item, int32_t frame) {
    ShapeView* v = item.view;
    if (HaveFrame(frame)) {
        DrawShape(v, &gClubShapes, frame, 0, 0);
        return;
    }
    DrawFramedRect(v, 0, 0, v->right - v->left, v->bottom - v->top, kPlainBack);
}

// Shared by the club's dialogs: the caller supplies its own background and OK button, while Cancel
// looks the same everywhere. It reports true for other items as well, although nothing is drawn
// for them.
bool DrawClubDialogItem(const DlgDrawItem& item, int32_t background, int32_t okFrame, const char* okCaption) {
    if (item.id == kLobbyBackground) DrawClubBackground(item, background);
    if (item.id == IDOK) DrawClubButton(item, okFrame, okCaption);
    if (item.id == IDCANCEL) DrawClubButton(item, kClubFrameCancel, "Cancel");
    return true;
}

void DrawClubButton(const DlgDrawItem& item, int32_t frame, const char* caption) {
    ShapeView* v = item.view;
    // These are distances to the last pixel, not counts, as the view's right and bottom edges
    // belong to it; the screening loops below therefore include w and h.
    int32_t w = v->right - v->left, h = v->bottom - v->top;
    // The pressed look directly follows the normal one in the file: OK is 20 and its pressed form
    // 21.
    int32_t shown = frame + (item.pressed ? 1 : 0);
    // Other frames have their words in the picture. The caption is written on the blank frame, and
    // also when the needed frame is missing, so that a button stays readable.
    bool blank = frame == kClubFrameBlank || !HaveFrame(shown);
    if (HaveFrame(shown)) {
        DrawShape(v, &gClubShapes, shown, 0, 0);
    } else {
        DrawFramedRect(v, 0, 0, w, h, kPlainFace);
    }
    // A pressed button's written caption moves one pixel right and down.
    int32_t d = item.pressed ? 1 : 0;
    if (blank && caption && *caption) {
        SetFontColor(kPlainInk);
        DrawTextCentered(d, d, w + d, h + d, v, "%s", caption);
        // The font colour is shared by all text drawing, so it has to be put back.
        SetFontColor(kDefaultTextColour);
    }
    if (!item.enabled) {
        // A disabled button is screened, every other pixel.
        for (int32_t y = 0; y <= h; ++y)
            for (int32_t x = (y & 1); x <= w; x += 2)
                SetViewPixel(v, x, y, kPlainShade);
    }
}

// Draws straight into the main buffer and presents at once, without waiting for a dialog to paint.
// LaunchCreatedGame hides the lobby first; PaintClubWindows then skips it, and the picture is not
// painted over during the passes.
void ShowLaunchPicture(bool on) {
    if (on) {
        if (!LockMainBuffer()) return;
        ShapeView screen{&MainBuffer, 0, 0, kScreenWidth - 1, kScreenHeight - 1};
        if (HaveFrame(kClubFrameLaunchPicture))
            DrawShape(&screen, &gClubShapes, kClubFrameLaunchPicture, 0, 0);
        else
            FillBox(&screen, 0, 0, kScreenWidth - 1, kScreenHeight - 1, 0);
        AddDirtyRect(0, 0, kScreenWidth, kScreenHeight);
        UnlockMainBuffer();
        DrawMouseCursor();
        PresentDirtyRects(false);
        return;
    }
    // Switching off restores nothing by itself; it just asks a visible lobby to redraw.
    if (gLobby.window && gLobby.visible) RedrawDialog(gLobby.window);
}

// ---------------------------------------------------------------------------------------------------------------
// Message boxes

int32_t ShowClubMessage(const char* text) {
    if (!text) text = "";
    FlipToGdiSurface();
    // Outside a club session the platform's own box is used, even for an empty text. Inside one,
    // an empty text returns 2 without opening a box.
    if (!gClubSessionActive) return PlatMessageBox(text, "ZeraZoreve", MB_OK);
    if (!*text) return 2;
    // The earlier state is remembered because messages can appear while the lobby is already
    // disabled, and closing one must not enable it.
    bool lobbyEnabled = SetClubWindowsEnabled(false);
    // A counter and not a flag, since a message can open while another is up; RefreshGameDetails
    // holds back until it is 0 again.
    ++gLobby.openBoxes;
    int r = PlatMessageBoxDrawnBy(text, "ZeraZoreve", MB_OK, RunClubMessageBox);
    // The lobby may have been destroyed while the box was open, so the window is tested again.
    if (gLobby.window) SetClubWindowsEnabled(lobbyEnabled);
    --gLobby.openBoxes;
    // Asks the next pump to catch up on details that were held back behind the box.
    gLobby.detailsRefresh = true;
    return r;
}

void ShowClubNotice(const char* text) {
    // Closing also clears gClubNoticeText, so it has to come before the new text is stored, and
    // the text passed in must not point into that string.
    CloseClubNotice();
    gClubNoticeText = text ? text : "";
    Logf("club notice: %s \n", gClubNoticeText.c_str());
    // The dialog is given a pointer into the global string, which outlives this call, unlike a
    // temporary one.
    gNotice = CreateModelessDialog(kNoticeTemplate, BoxProc, const_cast<char*>(gClubNoticeText.c_str()));
    if (!gNotice) return;
    ShowModelessDialog(gNotice, true);
    PaintModelessDialog(gNotice);
}

void CloseClubNotice() {
    gClubNoticeText.clear();
    if (!gNotice) return;
    DlgWindow* n = gNotice;
    // Cleared before the window is destroyed, so that painting or another close during the
    // destruction does not find a dying window.
    gNotice = nullptr;
    DestroyModelessDialog(n);
    if (gLobby.window && gLobby.visible) RedrawDialog(gLobby.window);
}

void ShowClubPictureBox() {
    RunDialog(kPictureTemplate, BoxProc, nullptr);
}

// The receiving side calls the lobby through this table, so a new kind of news needs an entry here
// as well as its handler. OnGameStarted may itself call OnGameGone, and both accept a null record.
void InstallLobbyHandlers(ClubHandlers& h) {
    h.gameRecordChanged = OnGameRecordChanged;
    h.gameStarted = OnGameStarted;
    h.gameGone = OnGameGone;
    h.userEnteredChannel = OnUserEnteredChannel;
    h.userStartedPlaying = OnUserStartedPlaying;
    h.userLeftChannel = OnUserLeftChannel;
    h.channelAdded = AddChannel;
    h.channelClosed = RemoveChannel;
    h.chatReceived = OnChatReceived;
    h.gameLaunched = OnGameLaunched;
    h.requestCreatorResend = QueueCreatorResend;
    h.refuseUser = QueueRefusal;
}

// Returns whether the named condition holds, with known telling an unknown name from a false
// condition; known must point to a valid bool. "games" needs the exact count, "lobbychat" and
// "slots" at least the given number, and the others compare a yes or no with whether the value is
// non-zero.
bool ClubScriptCondition(const char* nameText, long value, bool* known) {
    std::string name = nameText ? nameText : "";
    *known = true;
    DlgWindow* w = gLobby.window;
    if (name == "games") return w && DlgListCount(w, kLobbyGames) == value;
    if (name == "lobbychat") return w && DlgListCount(w, kLobbyChat) >= value;
    if (name == "lobby") return (gLobby.visible && w) == (value != 0);
    if (name == "launch") return (LobbyButtonCaption(kLobbyJoin) == "Launch Game") == (value != 0);
    if (name == "chosen") {
        // The game selected in the list is the one my record holds, its creator's answer is in, and the lobby
        // takes input again.
        ClubUserRecord* me = MyClubUser();
        int32_t sel = LobbySelection(kLobbyGames);
        bool chosen = me && w && IsDialogEnabled(w) && sel >= 0 && me->game.creatorId > 0 &&
                      !gLobby.waitingForInfo && gLobby.selectionRefreshes == 0 &&
                      strcasecmp(me->game.listName, LobbyListText(kLobbyGames, sel).c_str()) == 0;
        return chosen == (value != 0);
    }
    if (name == "slots") {
        ClubUserRecord* me = MyClubUser();
        long held = 0;
        // Counts held slots over all four entries: IDs 17, 0, 23, 0 give 2, which meets a value of
        // 1 or 2 but not 3. Without a user record the count stays 0.
        for (int32_t s = 0; me && s < 4; ++s)
            held += me->game.slotUserId[s] > 0 ? 1 : 0;
        return held >= value;
    }
    *known = false;
    return false;
}

void ResetClubLobby() {
    CloseClubNotice();
    // The window must be destroyed before the next line, which overwrites the pointer to it along
    // with all other lobby state.
    if (gLobby.window) DestroyModelessDialog(gLobby.window);
    gLobby = ClubLobbyState{};
    FreeShapeTable(&gClubShapes);
    // Returns the club to real time and drops the step hook with it.
    SetClubClockFollowsPlatform(false);
}
