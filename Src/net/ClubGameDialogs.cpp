// The club's create-game and join dialogs.
#include "engine/Dialog.h"
#include "net/ClubLayout.h"
#include "net/ClubLobby.h"
#include "net/ClubRecord.h"
#include "net/MultiplayerSetup.h"
#include "net/NetSession.h"
#include "net/Envelope.h"
#include "net/ClubSession.h"
#include "rules/Phase.h"
#include "rules/ScenarioList.h"

#include <cstring>
#include <iterator>

namespace {

// Runs the create and join dialogs and leaves what the player chose in the club's shared globals,
// which the hand-shake code then publishes. Each Run function raises an open flag, disables the
// lobby windows through RunClubDialog, and turns an end result of 1 into success. A click on a
// slot changes the shared slot table at once, while the game name and scenario are taken over only
// at OK. The create dialog therefore has slots to give back on Cancel, and both procedures redraw
// the slots through UpdateSlotButtons after a change.
constexpr const char kNoGameName[] = "You must enter a valid game name!\n";

namespace C = create_layout;
namespace J = join_layout;

// The labels are part of the club's pictures; the background is drawn first, under everything.
const DlgItem kCreateItems[] = {
    ClubItem(kDlgOwnerDraw, kLobbyBackground, ClubRect{0, 0, kCreateW, kCreateH}, "", kDlgNoTab),
    ClubItem(kDlgEdit, kClubGameNameEdit, C::kName, "", 0, 30),
    ClubItem(kDlgRadio, kClubSlotRadio + 0, C::kSlot[0], "Player &1", kDlgGroup),
    ClubItem(kDlgRadio, kClubSlotRadio + 1, C::kSlot[1], "Player &2"),
    ClubItem(kDlgRadio, kClubSlotRadio + 2, C::kSlot[2], "Player &3"),
    ClubItem(kDlgRadio, kClubSlotRadio + 3, C::kSlot[3], "Player &4"),
    ClubItem(kDlgEdit, kClubPercentEdit + 0, C::kPercent[0], "100", kDlgNumber, 3),
    ClubItem(kDlgEdit, kClubPercentEdit + 1, C::kPercent[1], "100", kDlgNumber, 3),
    ClubItem(kDlgEdit, kClubPercentEdit + 2, C::kPercent[2], "100", kDlgNumber, 3),
    ClubItem(kDlgEdit, kClubPercentEdit + 3, C::kPercent[3], "100", kDlgNumber, 3),
    ClubItem(kDlgEdit, kClubTimeLimitEdit, C::kTimeLimit, "0", kDlgNumber, 5),
    ClubItem(kDlgButton, IDOK, C::kCreate, "Create Game", kDlgDefault | kDlgOwnerButton),
    ClubItem(kDlgButton, IDCANCEL, C::kCancel, "Cancel", kDlgOwnerButton),
};
const DlgTemplate kCreateTemplate = {
    kCreateGameDialog, "Create Game", kCreateW, kCreateH, kCreateItems, std::size(kCreateItems), -1, -1, kDlgNoFrame};

// The game already exists when this dialog opens, so its name is read-only and the percentage and
// time fields are absent; JoinGameProc therefore passes false for withPercentages.
const DlgItem kJoinItems[] = {
    ClubItem(kDlgOwnerDraw, kLobbyBackground, ClubRect{0, 0, kJoinW, kJoinH}, "", kDlgNoTab),
    ClubItem(kDlgEdit, kClubGameNameEdit, J::kName, "", kDlgReadOnly, 30),
    ClubItem(kDlgRadio, kClubSlotRadio + 0, J::kSlot[0], "Player &1", kDlgGroup),
    ClubItem(kDlgRadio, kClubSlotRadio + 1, J::kSlot[1], "Player &2"),
    ClubItem(kDlgRadio, kClubSlotRadio + 2, J::kSlot[2], "Player &3"),
    ClubItem(kDlgRadio, kClubSlotRadio + 3, J::kSlot[3], "Player &4"),
    ClubItem(kDlgButton, IDOK, J::kJoin, "Join Game", kDlgDefault | kDlgOwnerButton),
    ClubItem(kDlgButton, IDCANCEL, J::kCancel, "Cancel", kDlgOwnerButton),
};
const DlgTemplate kJoinTemplate = {kJoinGameDialog,       "Join Game", kJoinW, kJoinH,     kJoinItems,
                                   std::size(kJoinItems), -1,          -1,     kDlgNoFrame};

// The create or join dialog running now (at most one of them).
DlgWindow* gOpenGameDialog = nullptr;

// The slot a radio button stands for (-1 for another control).
int32_t SlotOf(int id) { return id >= kClubSlotRadio && id < kClubSlotRadio + 4 ? id - kClubSlotRadio : -1; }

// The scenario the lobby has chosen, as the record names it.
void TakeChosenScenario() {
    // The index is checked before the entry is read, and an entry without a title counts as not
    // listed, so an index of -1 goes with an empty title.
    bool listed = gChosenScenario >= 0 && gChosenScenario < gNumScenarios && gScenarioList[gChosenScenario].title;
    gClubScenarioIndex = listed ? gChosenScenario : -1;
    CopyClubText(gClubScenarioTitle, sizeof gClubScenarioTitle, listed ? gScenarioList[gChosenScenario].title : "");
}

// A field of numbers given back its value within bounds whenever the player changes it.
void KeepField(DlgWindow* dlg, int id, int32_t (*bound)(int32_t)) {
    bool ok = false;
    int32_t typed = GetDlgItemInt(dlg, id, &ok);
    if (!ok) return;  // empty while the player types
    int32_t kept = bound(typed);
    // A value within bounds is not written back, so ordinary typing is not replaced at each
    // keystroke.
    if (kept != typed) SetDlgItemInt(dlg, id, kept);
}

// Above 65535 the 16-bit reading wraps: 70000 is read as 4464. If the clamp leaves 4464 alone, the
// field goes on showing 70000, and OK, which uses the same cast, stores 4464.
int32_t BoundTimeLimit(int32_t typed) {
    uint16_t read = static_cast<uint16_t>(typed);  // read as the unsigned 16-bit number the field holds
    uint16_t kept = ClampClubTimeLimit(read);
    return kept == read ? typed : kept;
}

bool CreateGameProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM)
        return DrawClubDialogItem(*reinterpret_cast<const DlgDrawItem*>(lParam), kClubFrameCreate, kClubFrameCreateGame,
                                  "Create Game");
    if (message == WM_INITDIALOG) {
        gOpenGameDialog = dlg;
        // UpdateSlotButtons reads the slot count, the slot table and gLocalPlayer, so all three
        // are set before it runs. With two human sides, players 3 and 4 come up greyed.
        gClubSlotCount = CountHumanSides();
        ResetSlots();
        ChooseMySlot(0);
        UpdateSlotButtons(dlg, true);
        SetDlgItemText(dlg, kClubGameNameEdit, "");
        for (int32_t s = 0; s < 4; ++s) {
            gClubPercent[s] = 100;
            SetDlgItemInt(dlg, kClubPercentEdit + s, 100);
        }
        gTimeLimit = 0;
        SetDlgItemInt(dlg, kClubTimeLimitEdit, 0);
        SetDlgFocus(dlg, kClubGameNameEdit);
        // In a Windows dialog procedure, false here means that the focus has already been placed,
        // in this case on the name field.
        return false;
    }
    if (message != WM_COMMAND) return false;
    int id = LowWord(wParam), code = HighWord(wParam);
    int32_t slot = SlotOf(id);
    if (slot >= 0 && code == kDlgClicked) {
        // The creator is alone in a game not yet offered, so the whole table can be reset. The
        // join dialog must free just its own place, since the others may belong to players.
        ResetSlots();
        ChooseMySlot(slot);
        UpdateSlotButtons(dlg, true);
        return true;
    }
    if (code == kDlgEditChange && id >= kClubPercentEdit && id < kClubPercentEdit + 4) {
        KeepField(dlg, id, ClampClubPercent);
        return true;
    }
    if (code == kDlgEditChange && id == kClubTimeLimitEdit) {
        KeepField(dlg, id, BoundTimeLimit);
        return true;
    }
    if (code != kDlgClicked) return false;
    if (id == IDOK) {
        std::string name = GetDlgItemText(dlg, kClubGameNameEdit).substr(0, 29);
        // A refused name returns without EndDialog, so the dialog stays up with its other fields
        // intact.
        if (TrimClubText(name).empty()) {
            ShowClubMessage(kNoGameName);
            SetDlgFocus(dlg, kClubGameNameEdit);
            return true;
        }
        CopyClubText(gClubGameName, sizeof gClubGameName, name.c_str());
        TakeChosenScenario();
        // The fields are read again because KeepField skips an empty one: a percentage left empty
        // counts as 100, and an empty time limit below as 0.
        for (int32_t s = 0; s < 4; ++s) {
            bool ok = false;
            int32_t p = GetDlgItemInt(dlg, kClubPercentEdit + s, &ok);
            gClubPercent[s] = ClampClubPercent(ok ? p : 100);
        }
        bool ok = false;
        int32_t minutes = GetDlgItemInt(dlg, kClubTimeLimitEdit, &ok);
        gTimeLimit = ok ? ClampClubTimeLimit(static_cast<uint16_t>(minutes)) : 0;
        EndDialog(dlg, 1);
        return true;
    }
    if (id == IDCANCEL) {
        // Cancel and closing the window both leave no game and no slot behind.
        ClearSlotNames();
        gLocalPlayer = -1;
        gClubSlotCount = 0;
        ResetSlots();
        EndDialog(dlg, 0);
        return true;
    }
    return false;
}

bool JoinGameProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DRAWITEM)
        return DrawClubDialogItem(*reinterpret_cast<const DlgDrawItem*>(lParam), kClubFrameJoin, kClubFrameJoinGame,
                                  "Join Game");
    if (message == WM_INITDIALOG) {
        gOpenGameDialog = dlg;
        SetDlgItemText(dlg, kClubGameNameEdit, gClubGameName);
        // My record already holds the creator's game here, copied by JoinSelectedGame before the
        // dialog opens. The slots must be rebuilt from it before the buttons show which are taken.
        if (ClubUserRecord* me = MyClubUser()) RebuildSlotsFromRecord(me->game);
        UpdateSlotButtons(dlg, false);
        return true;
    }
    if (message != WM_COMMAND || HighWord(wParam) != kDlgClicked) return false;
    int id = LowWord(wParam);
    int32_t slot = SlotOf(id);
    if (slot >= 0) {
        if (gLocalPlayer >= 0 && gLocalPlayer < gClubSlotCount) FreeClubSlot(gLocalPlayer);
        ChooseMySlot(slot);
        UpdateSlotButtons(dlg, false);
        return true;
    }
    if (id == IDOK) {
        CopyClubText(gClubGameName, sizeof gClubGameName, GetDlgItemText(dlg, kClubGameNameEdit).substr(0, 58).c_str());
        TakeChosenScenario();
        EndDialog(dlg, 1);
        return true;
    }
    if (id == IDCANCEL) {
        // Only the name is cleared; the slots stay as they are, and JoinSelectedGame answers the
        // cancel by asking for a selection refresh.
        gClubGameName[0] = 0;
        EndDialog(dlg, 0);
        return true;
    }
    return false;
}

intptr_t RunClubDialog(const DlgTemplate& tmpl, DlgProc proc) {
    // The value returned here is handed back afterwards instead of a plain true, so a lobby that
    // was already disabled is not enabled by closing the dialog.
    bool lobbyEnabled = SetClubWindowsEnabled(false);
    intptr_t result = RunDialog(tmpl, proc, nullptr);
    // The window is gone once RunDialog returns; a pointer left here would let
    // CloseClubGameDialogs end a dialog that no longer exists.
    gOpenGameDialog = nullptr;
    SetClubWindowsEnabled(lobbyEnabled);
    return result;
}

}  // namespace

void UpdateSlotButtons(DlgWindow* dlg, bool withPercentages) {
    for (int32_t s = 0; s < 4; ++s) {
        bool mine = s == gLocalPlayer;
        // My own slot is taken too, but stays open to me. With three slots, mine being 1 and slot
        // 0 taken by another, slots 0 and 3 are greyed, 1 is marked and 2 can be chosen.
        bool closed = s >= gClubSlotCount || (gClubSlots[s].taken && !mine);
        EnableDlgItem(dlg, kClubSlotRadio + s, !closed);
        if (withPercentages) EnableDlgItem(dlg, kClubPercentEdit + s, !closed);
        // Only my place is marked: a closed place is greyed, not marked, so that one place alone looks chosen.
        CheckDlgButton(dlg, kClubSlotRadio + s, mine ? 1 : 0);
    }
}

int32_t RunCreateGameDialog() {
    // While this flag is up, OnCreatorRecord adds new games to the list without moving the
    // selection under the open dialog.
    gClubCreateDialogOpen = 1;
    intptr_t result = RunClubDialog(kCreateTemplate, CreateGameProc);
    gClubCreateDialogOpen = 0;
    return result == 1 ? 1 : 0;
}

int32_t RunJoinDialog() {
    gClubJoinDialogOpen = 1;
    intptr_t result = RunClubDialog(kJoinTemplate, JoinGameProc);
    gClubJoinDialogOpen = 0;
    return result == 1 ? 1 : 0;
}

// Ends the running dialog with the same result as Cancel, so the caller goes no further, but the
// clean-up in the IDCANCEL branches does not run. Without an open dialog it does nothing.
void CloseClubGameDialogs() {
    if (gOpenGameDialog) EndDialog(gOpenGameDialog, 0);
}
