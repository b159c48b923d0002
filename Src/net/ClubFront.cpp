/*
 * Reads the club's settings, remembers logins and passwords between visits, and brings up and
 * takes down what the lobby runs on. Settings come from the profile file afresh at each request;
 * what stays in memory is the language texts and two timer ids. Login data is split: the name and
 * the save choice go to the file, the password to the platform's credential store under the server
 * setting and the login. Startup goes from texts to timers to transport lists to library, and
 * ShutdownClubFrontEnd also clears up after a start that stopped halfway.
 */
#include "net/ClubFront.h"

#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "net/ClubLobby.h"
#include "net/ClubRecord.h"
#include "net/ClubTransport.h"
#include "net/ClubSession.h"
#include "platform/Credentials.h"
#include "platform/Platform.h"
#include "platform/Profile.h"
#include "platform/SessionService.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

constexpr const char kDefaultSettingsFile[] = "CVLM.INI";
constexpr const char kDefaultLanguage[] = "english.dll";
constexpr const char kUserSection[] = "gxonline_user_";
constexpr uint8_t kDefaultScrambleKey[3] = {0x5A, 0xC3, 0x17};
constexpr size_t kMaxLanguageFile = 64 * 1024;

std::map<int32_t, std::string> gLanguageTexts;
bool gLanguageLoaded = false;
// The one buffer behind LoadLanguageText; its size also limits how long a stored text may be.
char gLanguageText[1024];
// Zero means that the timer is not running; starting and stopping both go by this.
uint32_t gHeartbeatTimer = 0, gRefreshTimer = 0;

// Callers append the name to the program folder, so a slash or a directory name, which would lead
// elsewhere, is refused.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           name.find('\0') == std::string::npos;
}

std::string Setting(const char* key) {
    return TrimClubText(PlatGetProfileString(ClubSettingsPath(), "gxonline", key, ""));
}

std::string ServerKey() { return Setting("server"); }

// Without a setting the default key stands; otherwise exactly six hex digits are needed, so 0a1b2c
// gives 0x0A, 0x1B, 0x2C. After a false return the key may be partly overwritten, and callers must
// not use it.
bool ReadScrambleKey(uint8_t key[3]) {
    std::string hex = Setting("scramble_key");
    std::memcpy(key, kDefaultScrambleKey, 3);
    if (hex.empty()) return true;
    if (hex.size() != 6) return false;
    for (int i = 0; i < 3; ++i) {
        char pair[3] = {hex[2 * i], hex[2 * i + 1], 0};
        char* end = nullptr;
        long v = std::strtol(pair, &end, 16);
        // The end check catches a bad second digit; the first needs its own test because strtol
        // accepts a sign or a space there and would read "+5" as 5.
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) return false;
        key[i] = static_cast<uint8_t>(v);
    }
    return true;
}

// The check runs on the UTF-8 form, so an accented Latin-1 letter counts as two bytes towards the
// limit.
bool IsClubLoginName(const std::string& login) { return IsValidClubName(Latin1ToUtf8(login), kClubMaxNameBytes); }

std::string UserSection(const std::string& login) { return kUserSection + login; }

void CopyField(char* out, const std::string& text) {
    if (out) CopyClubText(out, 30, text.c_str());  // the dialog's fields give at most 29 characters
}

// The setting names a .dll, but the texts are read from the .str file of the same base name:
// english.dll leads to english.str. On failure the table is left empty.
bool LoadClubLanguageModule() {
    gLanguageTexts.clear();
    gLanguageLoaded = false;
    std::string dll = TrimClubText(PlatGetProfileString(ClubSettingsPath(), "language", "dll", kDefaultLanguage));
    if (dll.size() > 49 || !IsPlainName(dll)) return false;
    size_t dot = dll.rfind('.');
    std::string file = (dot == std::string::npos ? dll : dll.substr(0, dot)) + ".str";
    std::vector<uint8_t> bytes;
    if (!PlatReadFile(PlatResolveCase(PlatProgramFolder() + file), bytes, kMaxLanguageFile)) return false;
    std::string text(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        char* rest = nullptr;
        long number = std::strtol(line.c_str(), &rest, 10);
        // An entry is a number, one space and the text, as in "12 Hello"; other lines are skipped
        // without failing the load.
        if (rest == line.c_str() || *rest != ' ' || number < 0 || number > 65535) continue;
        std::string value;
        for (const char* p = rest + 1; *p; ++p) {
            if (p[0] == '\\' && p[1] == 'n') {
                value += "\r\n";
                ++p;
            } else {
                value.push_back(*p);
            }
        }
        // Cut to 1023 bytes, so that it fits the shared buffer with its terminator. A number given
        // twice keeps its last text.
        gLanguageTexts[static_cast<int32_t>(number)] = value.substr(0, sizeof gLanguageText - 1);
    }
    gLanguageLoaded = true;
    return true;
}

}  // namespace

// A command line such as "-MY.INI" picks another settings file in the program folder. A name that
// is refused is logged and the default used.
std::string ClubSettingsPath() {
    std::string name = kDefaultSettingsFile;
    if (gCommandLine[0] == '-') {
        std::string given = TrimClubText(std::string(gCommandLine + 1, strnlen(gCommandLine + 1, 259)));
        if (IsPlainName(given))
            name = given;
        else
            Logf("the club settings file must be a plain name: %s \n", given.c_str());
    }
    return PlatResolveCase(PlatProgramFolder() + name);
}

bool IsClubServerConfigured() { return !ServerKey().empty(); }

ClubLibrarySettings ReadClubLibrarySettings() {
    ClubLibrarySettings s;
    std::string server = ServerKey();
    // Brackets keep an IPv6 host's own colons apart from the port's: "[h]:7000" gives host h and
    // leaves ":7000". Without the closing bracket, host and port keep their defaults.
    if (!server.empty() && server[0] == '[') {
        size_t close = server.find(']');
        if (close != std::string::npos) {
            s.host = server.substr(1, close - 1);
            server = server.substr(close + 1);
        }
    } else {
        // The last colon splits off the port: "club:7000" gives "club" and ":7000", while a name
        // with no colon is all host.
        size_t colon = server.rfind(':');
        s.host = server.substr(0, colon);
        server = colon == std::string::npos ? std::string() : server.substr(colon);
    }
    if (server.size() > 1 && server[0] == ':') {
        long port = std::strtol(server.c_str() + 1, nullptr, 10);
        if (port > 0 && port <= 65535) s.port = static_cast<uint16_t>(port);
    }
    std::string certificate = Setting("certificate");
    if (!certificate.empty())
        s.certificateFile = certificate[0] == '/' ? certificate : PlatResolveCase(PlatProgramFolder() + certificate);
    s.pin = Setting("pin");
    // TARVEK2_NET_BIND is the local address of every socket of the game, the club's too; the file's bind= serves
    // when it is not set.
    s.bindAddress = PlatGetNetSettings().bindAddress;
    if (s.bindAddress.empty()) s.bindAddress = Setting("bind");
    return s;
}

uint32_t ClubLaunchPassWaitMs() {
    std::string text = Setting("launch_wait");
    if (text.empty()) return kLaunchPassWaitMs;
    char* end = nullptr;
    long ms = std::strtol(text.c_str(), &end, 10);
    // Trailing text such as "5000ms" is refused, and a number too large for strtol comes back as
    // its maximum and fails the range test.
    if (*end || ms < 1000 || ms > 600000) {
        Logf("launch_wait=%s is not a number of milliseconds from 1000 to 600000: %u it is \n", text.c_str(),
             kLaunchPassWaitMs);
        return kLaunchPassWaitMs;
    }
    return static_cast<uint32_t>(ms);
}

// The result points into the shared buffer, so the next call overwrites it; copy it to keep it. An
// unknown number gives an empty text, not null.
const char* LoadLanguageText(int32_t number) {
    auto it = gLanguageTexts.find(number);
    CopyClubText(gLanguageText, sizeof gLanguageText, it == gLanguageTexts.end() ? "" : it->second.c_str());
    return gLanguageText;
}

void TrimClubText(char* text) {
    if (!text) return;
    std::string trimmed = TrimClubText(std::string(text));
    // Copying back in place relies on trimming never making the text longer.
    std::memcpy(text, trimmed.c_str(), trimmed.size() + 1);
}

// Each byte is XORed with the key byte at its position modulo 3 and written as two hex digits: 'A'
// (0x41) with key byte 0x0F becomes "4e". A null password or a malformed key leaves the text
// empty.
void EncodeSavedPassword(const char* password, char* text, size_t capacity) {
    if (!text || capacity == 0) return;
    text[0] = 0;
    uint8_t key[3];
    if (!password || !ReadScrambleKey(key)) return;
    size_t n = std::strlen(password);
    // Each round needs room for two digits and the terminator, so a capacity of 5 holds two
    // characters and the rest are dropped.
    for (size_t i = 0; i < n && 2 * i + 2 < capacity; ++i) {
        static const char hex[] = "0123456789abcdef";
        uint8_t b = static_cast<uint8_t>(password[i]) ^ key[i % 3];
        text[2 * i] = hex[b >> 4];
        text[2 * i + 1] = hex[b & 15];
        text[2 * i + 2] = 0;
    }
}

void DecodeSavedPassword(char* text, int32_t capacity) {
    if (!text || capacity <= 0) return;
    uint8_t key[3];
    std::string hex(text, strnlen(text, static_cast<size_t>(capacity)));
    hex = TrimClubText(hex.substr(0, 123));
    // Cleared before decoding, so every early return below leaves an empty password.
    text[0] = 0;
    if (!ReadScrambleKey(key)) return;
    std::string out;
    for (size_t i = 0; i < hex.size() && out.size() < 123; i += 2) {
        std::string pair = hex.substr(i, 2);
        for (char c : pair)
            if (!std::isxdigit(static_cast<unsigned char>(c))) return;  // malformed: an empty password
        // The count of bytes decoded so far picks the key byte, matching the encoder's position
        // modulo 3.
        out.push_back(static_cast<char>(std::strtol(pair.c_str(), nullptr, 16) ^ key[out.size() % 3]));
    }
    out = TrimClubText(std::string(out.c_str()));
    CopyClubText(text, static_cast<size_t>(capacity), out.c_str());
}

std::string ReadLastClubLogin() {
    std::string login = TrimClubText(PlatGetProfileString(ClubSettingsPath(), "gxonline", "login_name", "guest"));
    return login.substr(0, 59);
}

ClubLoginState LoadClubLoginState(const std::string& loginText) {
    ClubLoginState state;
    std::string login = TrimClubText(loginText).substr(0, 60);
    if (!IsClubLoginName(login)) return state;
    const std::string file = ClubSettingsPath(), section = UserSection(login);
    state.savePassword = PlatGetProfileInt(file, section, "save_password", 0) != 0;
    // A password this file still holds in the old scrambled form is taken out of it at once.
    std::string legacy = TrimClubText(PlatGetProfileString(file, section, "password", ""));
    if (!legacy.empty()) {
        char text[128] = {};
        CopyClubText(text, sizeof text, legacy.c_str());
        DecodeSavedPassword(text, sizeof text);
        std::string old = text;
        std::memset(text, 0, sizeof text);
        // The store is asked only when saving is on and something was decoded; otherwise there is
        // nothing to keep and no warning is due.
        bool kept = !state.savePassword || old.empty() || PlatStoreCredential(ServerKey(), login, old);
        if (!kept) ShowClubMessage(kClubPasswordNotKept);
        // The file's copy goes even when the store refused the password; the returned state still
        // carries it for this login.
        PlatWriteProfileString(file, section, "password", "");
        Logf("the saved club password of %s moved out of the settings file \n", login.c_str());
        if (state.savePassword) state.password = old.substr(0, 60);
        return state;
    }
    if (state.savePassword) {
        std::string password;
        // A failed lookup leaves the password empty but the save choice on.
        if (PlatLookupCredential(ServerKey(), login, password)) state.password = password.substr(0, 60);
    }
    return state;
}

// Checks and records a login; it does not connect by itself. It returns 3010 for an empty login,
// -1 for a name refused, 3011 for an empty password and 0 when accepted. Nothing is written until
// all three checks have passed.
int32_t ConnectClubLogin(const std::string& loginText, const std::string& passwordText, bool savePassword,
                         char* loginOut, char* passwordOut) {
    std::string login = TrimClubText(loginText.substr(0, 29));
    if (login.empty()) return 3010;
    if (!IsClubLoginName(login)) return -1;
    std::string password = TrimClubText(passwordText.substr(0, 29));
    if (password.empty()) return 3011;
    const std::string file = ClubSettingsPath(), section = UserSection(login);
    PlatWriteProfileString(file, "gxonline", "login_name", login);
    PlatWriteProfileString(file, section, "save_password", savePassword ? "1" : "0");
    PlatWriteProfileString(file, section, "password", "");
    if (savePassword) {
        if (!PlatStoreCredential(ServerKey(), login, password)) ShowClubMessage(kClubPasswordNotKept);
    } else {
        PlatForgetCredential(ServerKey(), login);
    }
    CopyField(loginOut, login);
    CopyField(passwordOut, password);
    std::fill(password.begin(), password.end(), '\0');
    ShowClubNotice("\r\n\r\n\r\n\r\nConnecting to ZeraZoreve...");
    return 0;
}

// Returns 0 or a failure code. After -9 one timer may still be running, so a caller that gets a
// nonzero status must call ShutdownClubFrontEnd, as RunClubLobby does.
int32_t StartClubFrontEnd() {
    if (!LoadClubLanguageModule()) {
        ShowClubMessage("Cannot Load Language .DLL!  Aborting Program!");
        return -3;
    }
    // Testing the ids first keeps a repeated start from setting a second pair of timers.
    if (!gHeartbeatTimer) gHeartbeatTimer = PlatSetTimer(60000, ClubHeartbeatTimerProc);
    if (!gRefreshTimer) gRefreshTimer = PlatSetTimer(100, ClubRefreshTimerProc);
    if (!gHeartbeatTimer || !gRefreshTimer) return -9;
    CreateClubTransportLists();
    return StartClubLibrary();
}

// Separate from the full shutdown because a launched game ends the lobby's refreshing while the
// heartbeat and the club library carry on.
void KillClubRefreshTimer() {
    if (gRefreshTimer) PlatKillTimer(gRefreshTimer);
    gRefreshTimer = 0;
}

// The timers go first, so neither callback can fire while the library and the lists are taken
// down. The zeroed ids let a repeated call pass over timers already killed.
void ShutdownClubFrontEnd() {
    if (gHeartbeatTimer) PlatKillTimer(gHeartbeatTimer);
    gHeartbeatTimer = 0;
    KillClubRefreshTimer();
    gLanguageTexts.clear();
    gLanguageLoaded = false;
    StopClubLibrary();
    FreeClubTransportLists();
    gClubSessionActive = 0;
    FreeClubShapes();
    gClubSessionPlayers = 0;
}

void ResetClubFront() { ShutdownClubFrontEnd(); }
