// The headless back-end: pages in memory, input from a script, the virtual clock, scripted message boxes.
#include "platform/PlatInternal.h"

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

constexpr uint32_t kQuantumMs = 10;                // one frame of virtual time per empty pass
// What the game waits for may come from another machine, in real time, however fast game time runs: an "idle"
// that never comes gives up after this game time and this real time, a "dialog" that never opens after this
// real time (its passes let real time go by once its first second of game time is over).
constexpr uint32_t kIdleTimeoutMs = 30 * 60 * 1000;
constexpr long kIdleRealTimeoutMs = 60 * 1000, kDialogTimeoutMs = 60 * 1000;
constexpr uint32_t kQuickDialogMs = 1000;

using RealClock = std::chrono::steady_clock;

struct ScriptState {
    bool loaded = false;
    bool untilRunning = false;  // an "until" or a "typefile" waits, in real time
    RealClock::time_point untilStart;
    std::vector<std::string> lines;
    size_t next = 0;
    bool waiting = false;
    uint32_t waitUntil = 0;
    bool idling = false;
    uint32_t idleStart = 0;
    bool awaitingDialog = false;
    uint32_t awaitStart = 0;
    RealClock::time_point waitRealStart;  // of the "idle" or "dialog" under way
    bool closed = false;
    // The words of the line a wait is on, split once for all its passes.
    size_t splitLine = SIZE_MAX;
    std::vector<std::string> words;
};
ScriptState gScript;
PlatConditionProbe gConditionProbe = nullptr;
PlatHexProbe gHexProbe = nullptr;
constexpr long kUntilDefaultMs = 60000, kTypeFileWaitMs = 30000;
constexpr auto kRealPause = std::chrono::milliseconds(2);

struct KeyName {
    const char* name;
    int vk;
};
const KeyName kKeyNames[] = {
    {"esc", VK_ESCAPE},     {"escape", VK_ESCAPE}, {"enter", VK_RETURN},  {"return", VK_RETURN},
    {"space", VK_SPACE},    {"tab", VK_TAB},       {"backspace", VK_BACK}, {"left", VK_LEFT},
    {"right", VK_RIGHT},    {"up", VK_UP},         {"down", VK_DOWN},     {"home", VK_HOME},
    {"end", VK_END},        {"pageup", VK_PRIOR},  {"pagedown", VK_NEXT}, {"insert", VK_INSERT},
    {"delete", VK_DELETE},  {"plus", VK_ADD},      {"minus", VK_SUBTRACT}, {"pause", VK_PAUSE},
};

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

void Warn(const std::string& line, const char* why) {
    std::fprintf(stderr, "tarvek2 script: %s: %s\n", why, line.c_str());
}

int ParseKey(const std::string& name, int* ch) {
    *ch = 0;
    std::string n;
    for (char c : name) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n.size() == 1 && std::isalnum(static_cast<unsigned char>(n[0]))) {
        *ch = n[0];
        return std::toupper(static_cast<unsigned char>(n[0]));
    }
    if (n.size() >= 2 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
        int f = std::atoi(n.c_str() + 1);
        if (f >= 1 && f <= 12) return VK_F1 + f - 1;
    }
    for (const auto& k : kKeyNames)
        if (n == k.name) {
            if (k.vk == VK_SPACE) *ch = ' ';
            return k.vk;
        }
    return -1;
}

void QueueKey(const std::string& keyName, const std::string& line) {
    bool ctrl = false, shift = false, alt = false;
    std::string rest = keyName;
    for (;;) {
        size_t plus = rest.find('+');
        if (plus == std::string::npos || plus + 1 >= rest.size()) break;
        std::string mod = rest.substr(0, plus);
        for (auto& c : mod) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (mod == "ctrl") ctrl = true;
        else if (mod == "shift") shift = true;
        else if (mod == "alt") alt = true;
        else {
            Warn(line, "unknown modifier");
            return;
        }
        rest = rest.substr(plus + 1);
    }
    int ch = 0;
    int vk = ParseKey(rest, &ch);
    if (vk < 0) {
        Warn(line, "unknown key");
        return;
    }
    uint32_t down = alt ? WM_SYSKEYDOWN : WM_KEYDOWN, up = alt ? WM_SYSKEYUP : WM_KEYUP;
    if (ctrl) PlatQueueInput(WM_KEYDOWN, VK_CONTROL, 0);
    if (shift) PlatQueueInput(WM_KEYDOWN, VK_SHIFT, 0);
    if (alt) PlatQueueInput(WM_SYSKEYDOWN, VK_MENU, 0);
    PlatQueueInput(down, static_cast<WPARAM>(vk), 0);
    if (ch && !ctrl && !alt) {
        int c = shift ? std::toupper(ch) : ch;
        PlatQueueInput(WM_CHAR, static_cast<WPARAM>(c), 0);
    }
    PlatQueueInput(up, static_cast<WPARAM>(vk), 0);
    if (alt) PlatQueueInput(WM_SYSKEYUP, VK_MENU, 0);
    if (shift) PlatQueueInput(WM_KEYUP, VK_SHIFT, 0);
    if (ctrl) PlatQueueInput(WM_KEYUP, VK_CONTROL, 0);
}

// Typed text comes as UTF-8 and goes to the game in its 8-bit character set (Latin-1).
void QueueText(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned code = c;
        if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
            code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            ++i;
        } else if (c >= 0x80) {
            continue;
        }
        if (code < 256) PlatQueueInput(WM_CHAR, code, 0);
    }
}

bool ParseXY(const std::vector<std::string>& w, int* x, int* y) {
    if (w.size() < 3) return false;
    char* e1;
    char* e2;
    long a = std::strtol(w[1].c_str(), &e1, 10), b = std::strtol(w[2].c_str(), &e2, 10);
    if (*e1 || *e2 || a < 0 || a > 639 || b < 0 || b > 479) return false;
    *x = static_cast<int>(a);
    *y = static_cast<int>(b);
    return true;
}

void Advance() { PlatAdvanceVirtualClock(kQuantumMs); }

uint64_t gRealPauses = 0; // the script's pauses in real time so far

void PauseInRealTime() {
    ++gRealPauses;
    std::this_thread::sleep_for(kRealPause);
}

// A pass of a wait for something outside the game (another machine): a little real time, and a frame of game
// time so that the game's own waits and timers go on. While the game is busy on its own clock (a move, a timed
// wait, the computer's turn) nothing outside can end that sooner: the frame passes at once.
void PauseForTheWorld() {
    PlatIdleProbe idle = PlatGetIdleProbe();
    PlatIdleProbe peers = PlatGetPeerWaitProbe();
    bool onlyPeers = peers && peers();
    if (idle && !idle() && !onlyPeers) {
        Advance();
        return;
    }
    PauseInRealTime();
    if (!onlyPeers) Advance();
}

long RealMsSince(RealClock::time_point start) {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(RealClock::now() - start).count());
}

// The messages of a mouse command at (x, y); a double click is a click followed by the double-click press, as
// the window back-end sends them.
void QueueMouse(const std::string& cmd, int x, int y) {
    LPARAM l = MakeLParam(x, y);
    PlatQueueInput(WM_MOUSEMOVE, 0, l);
    if (cmd == "press" || cmd == "click" || cmd == "dblclick") PlatQueueInput(WM_LBUTTONDOWN, 1, l);
    if (cmd == "release" || cmd == "click" || cmd == "dblclick") PlatQueueInput(WM_LBUTTONUP, 0, l);
    if (cmd == "dblclick") {
        PlatQueueInput(WM_LBUTTONDBLCLK, 1, l);
        PlatQueueInput(WM_LBUTTONDOWN, 1, l);
        PlatQueueInput(WM_LBUTTONUP, 0, l);
    }
    if (cmd == "rclick") {
        PlatQueueInput(WM_RBUTTONDOWN, 2, l);
        PlatQueueInput(WM_RBUTTONUP, 0, l);
    }
}

void CloseFromScript() {
    if (!gScript.closed) {
        gScript.closed = true;
        PlatQueueInput(WM_CLOSE, 0, 0);
    }
}

// Runs script lines until one produces input or a wait is in progress.
void StepScript() {
    while (gScript.next < gScript.lines.size()) {
        const std::string& line = gScript.lines[gScript.next];
        if (gScript.splitLine != gScript.next) {
            gScript.words = Split(line);
            gScript.splitLine = gScript.next;
        }
        const std::vector<std::string>& w = gScript.words;
        if (w.empty() || w[0][0] == '#') {
            ++gScript.next;
            continue;
        }
        const std::string& cmd = w[0];
        if (cmd == "wait") {
            if (!gScript.waiting) {
                long ms = w.size() > 1 ? std::strtol(w[1].c_str(), nullptr, 10) : 0;
                gScript.waiting = true;
                gScript.waitUntil = PlatTimeMs() + static_cast<uint32_t>(ms < 0 ? 0 : ms);
            }
            int32_t left = static_cast<int32_t>(gScript.waitUntil - PlatTimeMs());
            if (left > 0) {
                PlatAdvanceVirtualClock(left < static_cast<int32_t>(kQuantumMs) ? static_cast<uint32_t>(left)
                                                                                 : kQuantumMs);
                return;
            }
            gScript.waiting = false;
            ++gScript.next;
            continue;
        }
        if (cmd == "idle") {
            PlatIdleProbe probe = PlatGetIdleProbe();
            if (!gScript.idling) {
                gScript.idling = true;
                gScript.idleStart = PlatTimeMs();
                gScript.waitRealStart = RealClock::now();
            }
            if (probe && !probe()) {
                if (PlatTimeMs() - gScript.idleStart > kIdleTimeoutMs &&
                    RealMsSince(gScript.waitRealStart) > kIdleRealTimeoutMs) {
                    Warn(line, "the game never became idle");
                } else {
                    // A game waiting for a receipt waits in real time; a move or a timed wait in game time.
                    PlatIdleProbe peers = PlatGetPeerWaitProbe();
                    if (peers && peers())
                        PauseInRealTime();
                    else
                        Advance();
                    return;
                }
            }
            gScript.idling = false;
            ++gScript.next;
            continue;
        }
        if (cmd == "dialog") {
            // Waits until the dialog with that resource number is on top (0: until no dialog is open).
            const PlatDialogProbe& probe = PlatGetDialogProbe();
            long want = w.size() > 1 ? std::strtol(w[1].c_str(), nullptr, 10) : 0;
            if (!gScript.awaitingDialog) {
                gScript.awaitingDialog = true;
                gScript.awaitStart = PlatTimeMs();
                gScript.waitRealStart = RealClock::now();
            }
            int top = probe.topDialog ? probe.topDialog() : 0;
            if (top != want) {
                if (RealMsSince(gScript.waitRealStart) <= kDialogTimeoutMs) {
                    if (PlatTimeMs() - gScript.awaitStart < kQuickDialogMs)
                        Advance();
                    else
                        PauseForTheWorld();
                    return;
                }
                Warn(line, "that dialog never came to the top");
            }
            gScript.awaitingDialog = false;
            ++gScript.next;
            continue;
        }
        if (cmd == "until") {
            // until NAME [ARGUMENT] [within MS]
            std::string name = w.size() > 1 ? w[1] : "", argument;
            long limit = kUntilDefaultMs;
            for (size_t i = 2; i < w.size(); ++i) {
                if (w[i] == "within" && i + 1 < w.size()) {
                    limit = std::strtol(w[i + 1].c_str(), nullptr, 10);
                    ++i;
                } else if (argument.empty()) {
                    argument = w[i];
                }
            }
            if (!gScript.untilRunning) {
                gScript.untilRunning = true;
                gScript.untilStart = RealClock::now();
            }
            bool known = false;
            bool holds = gConditionProbe && gConditionProbe(name.c_str(), argument.c_str(), &known);
            if (!holds && known && RealMsSince(gScript.untilStart) < limit) {
                PauseForTheWorld();
                return;
            }
            gScript.untilRunning = false;
            ++gScript.next;
            if (!known) Warn(line, "unknown condition");
            if (known && !holds) {
                Warn(line, "the condition did not come in time; the script ends");
                gScript.next = gScript.lines.size();
                CloseFromScript();
                return;
            }
            continue;
        }
        if (cmd == "typefile") {
            // Types the first line of a file, waiting for the file to be written.
            std::string text;
            bool have = false;
            if (w.size() > 1) {
                std::ifstream in(w[1]);
                have = in && std::getline(in, text) && !text.empty();
            }
            if (!gScript.untilRunning) {
                gScript.untilRunning = true;
                gScript.untilStart = RealClock::now();
            }
            if (!have && w.size() > 1 && RealMsSince(gScript.untilStart) < kTypeFileWaitMs) {
                PauseForTheWorld();
                return;
            }
            gScript.untilRunning = false;
            ++gScript.next;
            if (!have) {
                Warn(line, "no such file to type");
                continue;
            }
            if (!text.empty() && text.back() == '\r') text.pop_back();
            QueueText(text);
            return;
        }
        ++gScript.next;
        int x = 0, y = 0;
        if (cmd == "clickhex") {
            char* e1 = nullptr;
            char* e2 = nullptr;
            long column = w.size() > 2 ? std::strtol(w[1].c_str(), &e1, 10) : -1;
            long row = w.size() > 2 ? std::strtol(w[2].c_str(), &e2, 10) : -1;
            int32_t sx = 0, sy = 0;
            if (column < 0 || row < 0 || *e1 || *e2 || !gHexProbe ||
                !gHexProbe(static_cast<int32_t>(column), static_cast<int32_t>(row), &sx, &sy)) {
                Warn(line, "no such hex on the screen");
                continue;
            }
            QueueMouse("click", sx, sy);
            return;
        }
        if (cmd == "move" || cmd == "press" || cmd == "release" || cmd == "click" || cmd == "rclick" ||
            cmd == "dblclick") {
            if (!ParseXY(w, &x, &y)) {
                Warn(line, "needs X (0..639) and Y (0..479)");
                continue;
            }
            QueueMouse(cmd, x, y);
            return;
        }
        if (cmd == "control" || cmd == "dblcontrol") {
            // A click on a control of the dialog on top, or on a row of its list.
            const PlatDialogProbe& probe = PlatGetDialogProbe();
            long id = w.size() > 1 ? std::strtol(w[1].c_str(), nullptr, 10) : -1;
            long row = w.size() > 2 ? std::strtol(w[2].c_str(), nullptr, 10) : -1;
            bool twice = cmd == "dblcontrol";
            if (!probe.locate || !probe.locate(static_cast<int>(id), static_cast<int>(row), twice, &x, &y)) {
                Warn(line, "no such control in the dialog on top");
                continue;
            }
            QueueMouse(cmd == "control" ? "click" : "dblclick", x, y);
            return;
        }
        if (cmd == "key") {
            if (w.size() < 2) {
                Warn(line, "needs a key name");
                continue;
            }
            QueueKey(w[1], line);
            return;
        }
        if (cmd == "type") {
            size_t at = line.find("type") + 4;
            if (at < line.size() && line[at] == ' ') ++at;
            QueueText(line.substr(at));
            return;
        }
        if (cmd == "shot") {
            int32_t pitch = 0;
            const uint8_t* px = PlatGetFrontPixels(&pitch);
            if (w.size() < 2 || !px || !PlatWritePng(w[1].c_str(), px, kScreenWidth, kScreenHeight, pitch,
                                                    PlatGetPalette()))
                Warn(line, "could not write the picture");
            continue;
        }
        if (cmd == "answer") {
            std::string a = w.size() > 1 ? w[1] : "";
            PlatQueueMessageBoxAnswer(a == "no"       ? IDNO
                                      : a == "yes"    ? IDYES
                                      : a == "retry"  ? IDRETRY
                                      : a == "cancel" ? IDCANCEL
                                                      : IDOK);
            continue;
        }
        if (cmd == "quit") {
            CloseFromScript();
            return;
        }
        Warn(line, "unknown command");
    }
    CloseFromScript();
}

bool NullOpen() { return true; }
void NullClose() {}

void NullPump(bool wait) {
    for (int spins = 0;; ++spins) {
        size_t before = PlatQueuedCount();
        if (gScript.loaded) StepScript();
        if (PlatQueuedCount() > before) return;
        // Nothing to deliver: a frame of game time passes, so the game's own waits come to their end.
        if (!gScript.loaded) Advance();
        if (!wait) return;
        if (spins > 10000000) {
            PlatPostQuitMessage(0);
            return;
        }
    }
}

void NullPresent(bool) {}

// Without a drawn box the answer is the box's first button.
int NullMessageBox(const char*, const char*, uint32_t type) {
    uint32_t kind = type & MB_TYPEMASK;
    return kind == MB_YESNO ? IDYES : kind == MB_RETRYCANCEL ? IDRETRY : IDOK;
}

void NullShowCursor(bool) {}

void NullRaise() {}

bool gNullScreenSaver = false;
bool NullScreenSaverOn() {
    return gNullScreenSaver;
}
void NullSetScreenSaver(bool on) {
    gNullScreenSaver = on;
}

const PlatBackendOps kNullOps = {NullOpen,       NullClose,      NullPump,  NullPresent,       NullMessageBox,
                                 NullShowCursor, NullRaise,      nullptr,   NullScreenSaverOn, NullSetScreenSaver};

}  // namespace

const PlatBackendOps* PlatNullBackend() { return &kNullOps; }

void PlatNullForgetScript() { gScript = ScriptState{}; }

bool PlatLoadScriptText(const std::string& text) {
    gScript = ScriptState{};
    PlatForgetMessageBoxAnswers();
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        gScript.lines.push_back(line);
    }
    gScript.loaded = true;
    return true;
}

bool PlatLoadScript(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    return PlatLoadScriptText(ss.str());
}

void PlatSetScriptProbes(PlatConditionProbe condition, PlatHexProbe hex) {
    gConditionProbe = condition;
    gHexProbe = hex;
}

uint64_t PlatNullRealPauses() { return gRealPauses; }

bool PlatNullScriptDone() {
    return !gScript.loaded ||
           (gScript.next >= gScript.lines.size() && !gScript.waiting && !gScript.idling && !gScript.untilRunning);
}
