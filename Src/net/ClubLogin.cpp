// The club's login dialog: the login name, the password and whether to remember it.
#include "engine/Dialog.h"
#include "net/ClubFront.h"
#include "net/ClubLayout.h"
#include "net/ClubLobby.h"
#include "net/ClubSession.h"

#include <cstring>
#include <iterator>

namespace {

// True while RunDialog is running below, so a nested call returns at once instead of opening a
// second login dialog.
bool gLoginDialogOpen = false;

// Points at the buffers of RunLoginDialog's caller and owns neither. Cancelling clears 64 bytes
// through each pointer, so both must be at least that long.
struct LoginDialogState {
    char* login;
    char* password;
};

namespace L = login_layout;


// The labels are part of the club's picture; the background is drawn first, under everything.
const DlgItem kLoginItems[] = {
    ClubItem(kDlgOwnerDraw, kLobbyBackground, ClubRect{0, 0, kLoginW, kLoginH}, "", kDlgNoTab),
    ClubItem(kDlgEdit, kLoginNameEdit, L::kName, "", 0, 30),
    ClubItem(kDlgEdit, kLoginPasswordEdit, L::kPassword, "", kDlgPassword, 30),
    ClubItem(kDlgCheckBox, kLoginSaveCheck, L::kSave, "&Save the password"),
    ClubItem(kDlgButton, IDOK, L::kConnect, "Connect", kDlgDefault | kDlgOwnerButton),
    ClubItem(kDlgButton, IDCANCEL, L::kCancel, "Cancel", kDlgOwnerButton),
};
const DlgTemplate kLoginTemplate = {kLoginDialog,           "ZeraZoreve", kLoginW, kLoginH,    kLoginItems,
                                    std::size(kLoginItems), -1,           -1,      kDlgNoFrame};

// Shows a login's own check box and remembered password.
void ShowLoginState(DlgWindow* dlg) {
    // The name is read back from the edit, so the edit must be filled before this is called.
    ClubLoginState state = LoadClubLoginState(GetDlgItemText(dlg, kLoginNameEdit).substr(0, 60));
    CheckDlgButton(dlg, kLoginSaveCheck, state.savePassword ? 1 : 0);
    SetDlgItemText(dlg, kLoginPasswordEdit, state.password.c_str());
    std::fill(state.password.begin(), state.password.end(), '\0');
}

bool LoginDialogProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM lParam) {
    auto* st = static_cast<LoginDialogState*>(GetDialogUser(dlg));
    if (message == WM_DRAWITEM)
        return DrawClubDialogItem(*reinterpret_cast<const DlgDrawItem*>(lParam), kClubFrameLogin, kClubFrameConnect,
                                  "Connect");
    // The last login name goes in first, because ShowLoginState looks up the password and the
    // check box by the text of that field.
    if (message == WM_INITDIALOG) {
        SetDlgItemText(dlg, kLoginNameEdit, ReadLastClubLogin().c_str());
        ShowLoginState(dlg);
        SetDlgFocus(dlg, kLoginNameEdit);
        return false;
    }
    if (message != WM_COMMAND) return false;
    int id = LowWord(wParam), code = HighWord(wParam);
    // Leaving the name field loads what is stored for the name now in it, replacing the contents
    // of the password field.
    if (id == kLoginNameEdit && code == kDlgKillFocus) {
        ShowLoginState(dlg);
        return true;
    }
    if (code != kDlgClicked) return false;
    if (id == IDOK) {
        std::string password = GetDlgItemText(dlg, kLoginPasswordEdit);
        // A result of 0 closes the dialog with 1. Any other keeps it open for another try: a
        // negative one shows the fixed bad-name text, a positive one is itself the number of the
        // language text. So 3011 shows text 3011 and puts the focus on the password, while other
        // failures put it on the name.
        int32_t r = ConnectClubLogin(GetDlgItemText(dlg, kLoginNameEdit), password,
                                     IsDlgButtonChecked(dlg, kLoginSaveCheck) == 1, st->login, st->password);
        std::fill(password.begin(), password.end(), '\0');
        if (r == 0) {
            EndDialog(dlg, 1);
        } else {
            ShowClubMessage(r < 0 ? kClubBadLoginName : LoadLanguageText(r));
            SetDlgFocus(dlg, r == 3011 ? kLoginPasswordEdit : kLoginNameEdit);
        }
        return true;
    }
    if (id == IDCANCEL) {
        std::memset(st->login, 0, 64);
        std::memset(st->password, 0, 64);
        EndDialog(dlg, 0);
        return true;
    }
    return false;
}

}  // namespace

// Returns 1 after a connection, and also when the dialog is already open, in which case the
// buffers are left untouched. Returns 0 for a null buffer or a cancelled login.
int32_t RunLoginDialog(char* login, char* password) {
    if (gLoginDialogOpen) return 1;
    if (!login || !password) return 0;
    gLoginDialogOpen = true;
    // Keeps the earlier state, so windows that were already disabled stay so afterwards.
    bool lobbyEnabled = SetClubWindowsEnabled(false);
    LoginDialogState st{login, password};
    intptr_t result = RunDialog(kLoginTemplate, LoginDialogProc, &st);
    SetClubWindowsEnabled(lobbyEnabled);
    gLoginDialogOpen = false;
    // Clears the buffers for every ending but a connection, not just the Cancel button.
    if (result != 1) {
        std::memset(login, 0, 64);
        std::memset(password, 0, 64);
        return 0;
    }
    return 1;
}
