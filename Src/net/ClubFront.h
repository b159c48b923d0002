// The club front end: its settings file "CVLM.INI", the language texts of its messages, its timers, the
// login with the remembered password, and its start and orderly shutdown.
//
// The settings file holds, beside the game's own keys ([language] dll, [gxonline] login_name and the
// per-login [gxonline_user_NAME] save_password), where the club is and how to trust it:
//   [gxonline] server=HOST:PORT       (IPv6 as [ADDRESS]:PORT; the club choice is offered only with one)
//              certificate=FILE       (trust only this certificate, or the authority in it; relative to the
//                                      settings folder)
//              pin=sha256:HEX         (or trust only a certificate with this pin)
//              bind=ADDRESS           (connect from this local address)
//              scramble_key=HEX       (the 3-byte key of passwords saved scrambled by earlier versions)
//              launch_wait=MS         (how long a launch pass waits for each player's answer; 20000)
// A password is remembered only in the desktop's credential store, never in the file.
#pragma once

#include "platform/ClubLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>

int32_t StartClubFrontEnd();
// A launched game keeps the front end but not the lobby's refresh timer.
void KillClubRefreshTimer();

std::string ClubSettingsPath();
bool IsClubServerConfigured();
// The library's settings from the settings file.
ClubLibrarySettings ReadClubLibrarySettings();
// How long a launch pass waits for a player's answer, in milliseconds of the club clock: launch_wait, or the
// 20 seconds the lobby has always given (a value of under 1 second or over 10 minutes stands for that too).
uint32_t ClubLaunchPassWaitMs();

// A text of the language module: the string table file named by [language] dll, with ".str" in place of
// its extension, in the settings folder (lines "NUMBER text", "\n" a line end). "" for a missing number.
const char* LoadLanguageText(int32_t number);

// The scrambled form of passwords in settings files written before: read, never written any more.
void EncodeSavedPassword(const char* password, char* text, size_t capacity);
void DecodeSavedPassword(char* text, int32_t capacity);
// Removes leading and trailing blanks (space, tab, line ends) in place.
void TrimClubText(char* text);

// What the login dialog does with its fields.
std::string ReadLastClubLogin();
struct ClubLoginState {
    bool savePassword = false;
    std::string password;  // the remembered one, or empty
};
// A login's check box and remembered password. A password the file still holds in the scrambled form is
// moved into the credential store and removed from the file.
ClubLoginState LoadClubLoginState(const std::string& login);
// Connect: checks the fields and saves the settings; 0 and the buffers filled to go on, else the language
// text to show (3010 no login name, 3011 no password) or -1 for a login name the club cannot take.
int32_t ConnectClubLogin(const std::string& login, const std::string& password, bool savePassword, char* loginOut,
                         char* passwordOut);
constexpr const char kClubBadLoginName[] = "A login name cannot hold ']' or a line break.";
constexpr const char kClubPasswordNotKept[] =
    "This desktop has no password store, so the password cannot be remembered. Type it again next time.";

// The login dialog: its resource number and control ids.
constexpr int16_t kLoginDialog = 6004;
constexpr int16_t kLoginNameEdit = 6002, kLoginPasswordEdit = 6003, kLoginSaveCheck = 6006;
// Runs the login dialog: 1 Connect with the buffers (64 bytes each) filled, 0 Cancel. A second request while
// the dialog is up answers 1 at once.
int32_t RunLoginDialog(char* login, char* password);

void ResetClubFront();
