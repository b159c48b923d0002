// Common platform services: the message queue, timers, keys, accelerators, the clock, files and the
// back-end selection.
#include "platform/PlatInternal.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <dirent.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the program's message loop, clock, timers and single-instance lock over one back-end, and
// gives it file access that forgives differences of case in names. Input, posted messages and due
// timers meet in gQueue; PlatPeekMessage gathers them and PlatDispatchMessage hands each to a
// timer's procedure or to gProc. PlatInitBackend has to come before PlatCreateWindow, because it
// sets gOps, the table of back-end calls, and picks the real or the virtual clock that the timers
// read. The queue and the timers are plain globals without a lock. Most file functions first pass
// their path through PlatResolveCase.
PlatBackend gBackendKind = PlatBackend::None;
const PlatBackendOps* gOps = nullptr;
PlatWindowProc gProc = nullptr;
bool gWindowExists = false;
std::deque<PlatMsg> gQueue;
// Quitting is a flag beside the queue, not a message in it, so PlatPeekMessage can hold WM_QUIT
// back until the queue is empty.
bool gQuitPosted = false;
int gQuitCode = 0;
bool gKeyDown[256];
PlatExitHook gExitHook = nullptr;
PlatIdleProbe gIdleProbe = nullptr;
PlatIdleProbe gPeerWaitProbe = nullptr;
bool gFrontChanged = false;
bool gFrontAreaNoted = false;
PlatRect gFrontArea{0, 0, 0, 0};
bool gWindowFocus = false;

// A repeating timer. due is on the PlatTimeMs clock and wraps with it, so compare it by signed
// difference and not with a plain less-than.
struct Timer {
    uint32_t id;
    uint32_t interval;
    uint32_t due;
    PlatTimerProc proc;
    // True from the moment the WM_TIMER message is queued until PlatDispatchMessage handles it, so
    // a slow game gets one waiting message per timer and not a pile of them.
    bool queued;
};
std::vector<Timer> gTimers;
uint32_t gNextTimerId = 1;
std::vector<PlatMessageSource> gMessageSources;

bool gVirtualClock = false;
uint64_t gVirtualMs = 0;
const auto gClockStart = std::chrono::steady_clock::now();
constexpr int64_t kVirtualEpoch = 946684800;  // virtual calendar starts at 2000-01-01

int gLockFd = -1;
int gRaiseFd = -1; // the running copy's socket for a second start's request to come to the front
bool gRaiseReady = false;   // the wait saw a request come
bool gRaiseWatched = false; // the waits for input watch the socket (a game that never waits reads it every look)
uint32_t gRaiseLooked = 0; // when the socket was last read
std::string gRaisePath;
uint32_t gRaiseRequests = 0;
void TakeRaiseRequests();
// Written by the signal handler and read by the loop, hence the type that the language lets a
// handler write.
volatile std::sig_atomic_t gCloseSignal = 0;

// The first signal closes the window as the player would; a second one before the game took the first ends
// the process at once (a game stuck in a loop never reads the first).
void OnCloseSignal(int sig) {
    // _exit skips the exit handlers and the flushing of streams, which may not be run from inside
    // a signal handler. The status follows the shell's habit: SIGTERM, 15, ends with 143.
    if (gCloseSignal) ::_exit(128 + sig);
    gCloseSignal = 1;
}
std::string gProgramFolder;

void QueueDueTimers() {
    uint32_t now = PlatTimeMs();
    for (auto& t : gTimers) {
        // The signed difference survives the wrap of the 32-bit clock: with due at 0xFFFFFFFB and
        // now at 5 the difference is 10, so the timer is due, though now is the smaller number.
        if (!t.queued && static_cast<int32_t>(now - t.due) >= 0) {
            t.queued = true;
            PlatMsg m;
            m.message = WM_TIMER;
            m.wParam = t.id;
            // The procedure travels in lParam; a timer without one leaves 0 there, and
            // PlatDispatchMessage then sends WM_TIMER to the window procedure.
            m.lParam = reinterpret_cast<LPARAM>(t.proc);
            m.time = now;
            gQueue.push_back(m);
        }
    }
}

}  // namespace

// Starts afresh with an empty queue, no pending quit and no key held, then picks the back-end and
// its clock. Timers and message sources are left as they are. For a back-end that is not built in
// it returns false with gOps null, which the other functions check before they call through it.
bool PlatInitBackend(PlatBackend backend) {
    gBackendKind = backend;
    gQueue.clear();
    gQuitPosted = false;
    std::memset(gKeyDown, 0, sizeof gKeyDown);
    std::signal(SIGINT, OnCloseSignal);
    std::signal(SIGTERM, OnCloseSignal);
    // A write past the file-size limit (ulimit -f) fails with EFBIG, which every writer checks, instead of ending
    // the program with the game in progress.
    std::signal(SIGXFSZ, SIG_IGN);
    if (backend == PlatBackend::Null) {
        gOps = PlatNullBackend();
        // A script of an earlier start would keep the clock standing and every wait of the game waiting.
        PlatNullForgetScript();
        gVirtualClock = true;
        return true;
    }
#ifdef TARVEK2_HAVE_SDL
    if (backend == PlatBackend::Sdl) {
        gOps = PlatSdlBackend();
        gVirtualClock = false;
        return true;
    }
#endif
    gOps = nullptr;
    return false;
}

namespace {

bool gRefuseLock = false;
std::vector<size_t> gRefusedSizes;

// "lock,alloc=307200": what the headless machine refuses; an item it does not know is left out with a note.
void ReadRefusals(const char* list) {
    // Both settings are cleared first, so a null or empty list refuses nothing, whatever an
    // earlier list said.
    gRefuseLock = false;
    gRefusedSizes.clear();
    std::string items = list ? list : "";
    size_t at = 0;
    while (at < items.size()) {
        size_t end = items.find(',', at);
        if (end == std::string::npos) end = items.size();
        std::string item = items.substr(at, end - at);
        // Steps past the comma. For "lock,alloc=307200" the first item ends at 4 and the next
        // starts at 5; after the last item the position lies beyond the text and the loop ends.
        at = end + 1;
        char* rest = nullptr;
        if (item == "lock") {
            gRefuseLock = true;
        } else if (item.rfind("alloc=", 0) == 0) {
            // The number starts after the six characters of "alloc=". It counts only when the
            // digits run to the end of the item and the size is not zero, so "alloc=12k" gets the
            // note and refuses nothing.
            unsigned long long size = std::strtoull(item.c_str() + 6, &rest, 10);
            if (rest && *rest == 0 && size > 0)
                gRefusedSizes.push_back(static_cast<size_t>(size));
            else
                std::fprintf(stderr, "tarvek2: TARVEK2_HEADLESS_REFUSE: not a size: %s\n", item.c_str());
        } else if (!item.empty()) {
            std::fprintf(stderr, "tarvek2: TARVEK2_HEADLESS_REFUSE: unknown item %s\n", item.c_str());
        }
    }
}

} // namespace

bool PlatRefusesSurfaceLock() { return gRefuseLock; }

// Refuses exact sizes and sets no limit: with "alloc=307200" a request for 307201 bytes still goes
// through.
bool PlatRefusesAllocation(size_t size) {
    return std::find(gRefusedSizes.begin(), gRefusedSizes.end(), size) != gRefusedSizes.end();
}

// Picks the back-end from the environment. TARVEK2_HEADLESS counts as off when it is unset, empty
// or exactly "0"; any other value gives the null back-end, and only then are the refusals and the
// input script read. A script that cannot be read makes the start fail instead of running without
// input.
bool PlatInit() {
    const char* headless = std::getenv("TARVEK2_HEADLESS");
    if (headless && *headless && std::strcmp(headless, "0") != 0) {
        PlatInitBackend(PlatBackend::Null);
        ReadRefusals(std::getenv("TARVEK2_HEADLESS_REFUSE"));
        if (const char* script = std::getenv("TARVEK2_SCRIPT"); script && *script) {
            if (!PlatLoadScript(script)) {
                std::fprintf(stderr, "tarvek2: cannot read the input script %s\n", script);
                return false;
            }
        } else {
            PlatLoadScriptText("");  // nothing to do: the game starts and closes again
        }
        return true;
    }
#ifdef TARVEK2_HAVE_SDL
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if ((!display || !*display) && (!wayland || !*wayland)) {
        std::fprintf(stderr,
                     "tarvek2: no display found (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "set TARVEK2_HEADLESS=1 to run without one\n");
        return false;
    }
    return PlatInitBackend(PlatBackend::Sdl);
#else
    std::fprintf(stderr, "tarvek2: built without a display back-end; set TARVEK2_HEADLESS=1\n");
    return false;
#endif
}

// Closes a window that is still open straight through the back-end, without sending WM_DESTROY; a
// caller that wants the window procedure to hear of it uses PlatDestroyWindow first.
void PlatShutdown() {
    if (gWindowExists && gOps) gOps->close();
    gWindowExists = false;
    PlatDisplayClose();
    PlatAudioShutdown();
    gTimers.clear();
    gQueue.clear();
    PlatReleaseInstanceLock(); // a program that returns from its entry takes its raise socket away too
}

PlatBackend PlatGetBackend() { return gBackendKind; }

namespace {
std::string gWindowError;
}  // namespace

void PlatNoteWindowError(const std::string& why) { gWindowError = why; }
const char* PlatWindowError() { return gWindowError.c_str(); }

// The procedure is set before the back-end opens, so whatever is sent during the opening reaches
// it. WM_CREATE and then WM_ACTIVATEAPP are sent directly, not queued, so both have been handled
// when this returns true. If the opening fails, no message is sent from here and the window does
// not count as existing.
bool PlatCreateWindow(const char*, PlatWindowProc proc) {
    gWindowError.clear();
    if (!gOps) {
        gWindowError = "no display back-end is chosen";
        return false;
    }
    gProc = proc;
    if (!gOps->open()) return false;
    gWindowExists = true;
    gWindowFocus = true;
    PlatSendMessage(WM_CREATE, 0, 0);
    PlatSendMessage(WM_ACTIVATEAPP, 1, 0);
    return true;
}

bool PlatWindowExists() { return gWindowExists; }

bool PlatWindowHasFocus() { return gWindowExists && gWindowFocus; }
void PlatSetWindowFocus(bool focus) { gWindowFocus = focus; }

void PlatDestroyWindow() {
    if (!gWindowExists) return;
    // Cleared before WM_DESTROY goes out, so a handler that calls this function again returns at
    // once instead of recursing. The back-end's window is closed only after the handler has run.
    gWindowExists = false;
    PlatSendMessage(WM_DESTROY, 0, 0);
    if (gOps) gOps->close();
}

void PlatSetWindowProc(PlatWindowProc proc) { gProc = proc; }

void PlatQueueInput(uint32_t message, WPARAM wParam, LPARAM lParam) {
    PlatMsg m;
    m.message = message;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = PlatTimeMs();
    gQueue.push_back(m);
}

size_t PlatQueuedCount() { return gQueue.size(); }

void PlatSetKeyState(int vk, bool down) {
    if (vk >= 0 && vk < 256) gKeyDown[vk] = down;
}

bool PlatIsKeyDown(int vk) { return vk >= 0 && vk < 256 && gKeyDown[vk]; }

// Looks for the next message in a fixed order: a close signal, the message sources, requests to
// come to the front, due timers, and the back-end's pump only when the queue is still empty. With
// remove false the message stays queued and the key state does not change. It does not wait; false
// means there is nothing now.
bool PlatPeekMessage(PlatMsg* out, bool remove) {
    if (gCloseSignal) {
        // Interrupted or asked to end: close the window as the player would, so the game ends in order.
        gCloseSignal = 0;
        PlatQueueInput(WM_CLOSE, 0, 0);
    }
    // Walked by index because a source may add another one while it runs, which can move the
    // vector's storage.
    for (size_t i = 0; i < gMessageSources.size(); ++i) gMessageSources[i]();
    // A second start's request is looked for when the wait saw it come, and once a second besides (a game that
    // never waits).
    if (gRaiseReady || !gRaiseWatched || PlatTimeMs() - gRaiseLooked >= 1000) {
        gRaiseReady = false;
        gRaiseLooked = PlatTimeMs();
        TakeRaiseRequests();
    }
    QueueDueTimers();
    if (gQueue.empty() && gOps) {
        gOps->pump(false);
        // Asked again because the pump can take time or move the clock, and a timer may have come
        // due meanwhile.
        QueueDueTimers();
    }
    if (gQueue.empty()) {
        // Reached only with an empty queue, so everything posted before or after the quit request
        // is delivered ahead of WM_QUIT. A look with remove false leaves the quit pending.
        if (gQuitPosted) {
            if (out) {
                *out = PlatMsg{WM_QUIT, static_cast<WPARAM>(gQuitCode), 0, PlatTimeMs()};
            }
            if (remove) gQuitPosted = false;
            return true;
        }
        return false;
    }
    if (out) *out = gQueue.front();
    if (remove) {
        // The keyboard state is the one of the message last taken, so that a modifier released later in the
        // queue still holds for the key pressed with it.
        const PlatMsg& m = gQueue.front();
        if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) PlatSetKeyState(static_cast<int>(m.wParam), true);
        if (m.message == WM_KEYUP || m.message == WM_SYSKEYUP) PlatSetKeyState(static_cast<int>(m.wParam), false);
        gQueue.pop_front();
    }
    return true;
}

// Takes messages until one comes, letting the back-end wait in between. False means WM_QUIT was
// taken; out must not be null, since its message is read for the result.
bool PlatGetMessage(PlatMsg* out) {
    for (;;) {
        if (PlatPeekMessage(out, true)) return out->message != WM_QUIT;
        if (gOps) gOps->pump(true);
    }
}

// waitInput is an optional entry of the back-end's table, so its presence is checked along with
// the clock and the window.
bool PlatWaitBlocks() { return !gVirtualClock && gOps && gOps->waitInput && gWindowExists; }

// Sleeps until input, a watched descriptor, the next timer or the timeout, whichever is first. It
// takes no message itself: the caller goes on to PlatPeekMessage, and may find nothing there.
void PlatWaitForMessage(uint32_t timeoutMs) {
    // The virtual clock and the null back-end never wait: the scripted runs and the tests keep their timings.
    if (!PlatWaitBlocks()) return;
    if (gCloseSignal || gQuitPosted || !gQueue.empty()) return;
    uint32_t now = PlatTimeMs(), wait = timeoutMs;
    // Shortens the wait to the nearest timer: with a timeout of 100 ms and timers due in 30 and 70
    // ms it waits at most 30. A timer already due means no wait at all.
    for (const Timer& t : gTimers) {
        if (t.queued) return;
        int32_t left = static_cast<int32_t>(t.due - now);
        if (left <= 0) return;
        wait = std::min(wait, static_cast<uint32_t>(left));
    }
    std::vector<int> fds;
    PlatSessionWaitFds(&fds);
    // A false answer from the club client calls the whole wait off, not just the watching of its
    // descriptors.
    if (!ClubClientWaitFds(&fds)) return;
    if (gRaiseFd >= 0) fds.push_back(gRaiseFd);
    bool ready = false;
    gOps->waitInput(wait, fds.data(), fds.size(), &ready);
    gRaiseWatched = gRaiseFd >= 0;
    // ready may be due to any of the descriptors, so the raise socket is polled again on its own
    // with no waiting. The flag then makes the next PlatPeekMessage read it without waiting for
    // the one-second look.
    if (ready && gRaiseFd >= 0 && PlatWaitReadable(&gRaiseFd, 1, 0)) gRaiseReady = true;
}

// True when poll reports at least one of the descriptors. Negative ones are skipped, so callers
// may pass sockets that are not open. A timeout and a failed or interrupted poll both give false,
// so false does not prove that the full time has passed.
bool PlatWaitReadable(const int* fds, size_t count, int ms) {
    // A wait watches a socket or a few: their list stays on the stack, and a wait allocates nothing.
    constexpr size_t kOnStack = 16;
    pollfd onStack[kOnStack];
    std::vector<pollfd> more(count > kOnStack ? count : 0);
    pollfd* p = count > kOnStack ? more.data() : onStack;
    size_t n = 0;
    for (size_t i = 0; i < count; ++i)
        if (fds[i] >= 0) p[n++] = pollfd{fds[i], POLLIN, 0};
    // With nothing to watch the time is still spent, so a caller's loop does not spin. A negative
    // time, which poll would take as waiting without end, returns at once here.
    if (n == 0) {
        if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        return false;
    }
    return ::poll(p, n, ms) > 0;
}

void PlatPostMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
    // WM_QUIT is turned into the quit flag. Queued as an ordinary message it would overtake
    // whatever is posted after it, and the queue would not have to be empty first.
    if (message == WM_QUIT) {
        PlatPostQuitMessage(static_cast<int>(wParam));
        return;
    }
    PlatMsg m{message, wParam, lParam, PlatTimeMs()};
    gQueue.push_back(m);
}

// Null and duplicates are ignored, so adding a source twice does not make it run twice in each
// look.
void PlatAddMessageSource(PlatMessageSource source) {
    if (source && std::find(gMessageSources.begin(), gMessageSources.end(), source) == gMessageSources.end())
        gMessageSources.push_back(source);
}

void PlatRemoveMessageSource(PlatMessageSource source) {
    gMessageSources.erase(std::remove(gMessageSources.begin(), gMessageSources.end(), source), gMessageSources.end());
}

void PlatPostQuitMessage(int exitCode) {
    gQuitPosted = true;
    gQuitCode = exitCode;
}

void PlatClearMessages() {
    gQueue.clear();
    gQuitPosted = false;
    std::memset(gKeyDown, 0, sizeof gKeyDown);  // the key-ups went with the queue
}

// Makes WM_CHAR for Enter, Backspace, Tab and Escape only; other keys produce no character here.
void PlatTranslateMessage(const PlatMsg& msg) {
    if (msg.message != WM_KEYDOWN) return;
    int ch = 0;
    switch (static_cast<int>(msg.wParam)) {
    case VK_RETURN: ch = 13; break;
    case VK_BACK: ch = 8; break;
    case VK_TAB: ch = 9; break;
    case VK_ESCAPE: ch = 27; break;
    default: return;
    }
    PlatMsg m{WM_CHAR, static_cast<WPARAM>(ch), 0, msg.time};
    // Put at the front so that the character comes straight after its key press, ahead of keys
    // already waiting. This relies on the key message having been taken from the queue before the
    // call.
    gQueue.push_front(m);
}

LRESULT PlatDispatchMessage(const PlatMsg& msg) {
    if (msg.message == WM_TIMER) {
        // The timer comes due again one interval after this message is handled.
        uint32_t id = static_cast<uint32_t>(msg.wParam);
        // The timer is armed again before its procedure runs, and the loop is over by then, so the
        // procedure may set or kill timers, its own included, without disturbing this walk. Missed
        // periods are not made up: an interval of 50 ms handled at 1120 comes due next at 1170.
        for (auto& t : gTimers) {
            if (t.id == id) {
                t.queued = false;
                t.due = PlatTimeMs() + t.interval;
            }
        }
        if (msg.lParam != 0) {
            reinterpret_cast<PlatTimerProc>(msg.lParam)(id);
            return 0;
        }
    }
    return PlatSendMessage(msg.message, msg.wParam, msg.lParam);
}

LRESULT PlatSendMessage(uint32_t message, WPARAM wParam, LPARAM lParam) {
    if (!gProc) return PlatDefWindowProc(message, wParam, lParam);
    return gProc(message, wParam, lParam);
}

// The fallback when no window procedure is set, and for messages a procedure passes on. Only
// WM_CLOSE has an effect; destroying the window does not by itself post a quit.
LRESULT PlatDefWindowProc(uint32_t message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) PlatDestroyWindow();
    return 0;
}

// Runs the first table entry whose key and modifiers fit, and returns true so that the caller can
// skip its usual handling. The modifiers come from the key state that PlatPeekMessage updates on
// removal, so call this after the message was taken.
bool PlatTranslateAccelerator(const PlatAccel* table, int count, const PlatMsg& msg) {
    if (!table || (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)) return false;
    bool shift = PlatIsKeyDown(VK_SHIFT), ctrl = PlatIsKeyDown(VK_CONTROL), alt = PlatIsKeyDown(VK_MENU);
    for (int i = 0; i < count; ++i) {
        const PlatAccel& a = table[i];
        if (!(a.flags & FVIRTKEY) || a.key != msg.wParam) continue;
        // The modifiers have to agree exactly: an entry with only FCONTROL does not answer to
        // Ctrl+Shift with the same key.
        if (((a.flags & FSHIFT) != 0) != shift || ((a.flags & FCONTROL) != 0) != ctrl ||
            ((a.flags & FALT) != 0) != alt)
            continue;
        // The 1 in the high word marks a command that came from an accelerator, as Win32 does;
        // command 100 is sent as 65636, and the handler finds the 100 in the low word.
        PlatSendMessage(WM_COMMAND, a.command | (1u << 16), 0);
        return true;
    }
    return false;
}

// Ids count up from 1. The first message comes one interval from now; with an interval of 0 the
// timer is due at the next look.
uint32_t PlatSetTimer(uint32_t intervalMs, PlatTimerProc proc) {
    Timer t{gNextTimerId++, intervalMs, PlatTimeMs() + intervalMs, proc, false};
    gTimers.push_back(t);
    return t.id;
}

void PlatKillTimer(uint32_t id) {
    gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [id](const Timer& t) { return t.id == id; }),
                  gTimers.end());
    // A message already queued carries the procedure's address, so it has to go too, or the
    // procedure would still be called after the timer was killed.
    gQueue.erase(std::remove_if(gQueue.begin(), gQueue.end(),
                                [id](const PlatMsg& m) { return m.message == WM_TIMER && m.wParam == id; }),
                 gQueue.end());
}

namespace {
std::deque<int> gAnswers;
std::vector<std::string> gShownBoxes;
PlatMessageBoxHook gMessageBoxHook = nullptr;
PlatDialogProbe gDialogProbe{nullptr, nullptr};
}  // namespace

void PlatSetMessageBoxHook(PlatMessageBoxHook hook) { gMessageBoxHook = hook; }

int PlatMessageBox(const char* text, const char* caption, uint32_t type) {
    return PlatMessageBoxDrawnBy(text, caption, type, gMessageBoxHook);
}

// Answers a message box from the first source that applies: a queued answer, the given drawer when
// display and window are there, the back-end, and at last a default of yes or OK with the text on
// stderr. Null texts become empty ones.
int PlatMessageBoxDrawnBy(const char* text, const char* caption, uint32_t type, PlatMessageBoxHook drawer) {
    if (!text) text = "";
    if (!caption) caption = "";
    // Recorded before any answer is chosen, so boxes answered from the queue are listed as well.
    gShownBoxes.push_back(std::string(caption) + ": " + text);
    if (gBackendKind == PlatBackend::Null) std::fprintf(stderr, "tarvek2 [%s] %s\n", caption, text);
    if (!gAnswers.empty()) {
        int answer = gAnswers.front();
        gAnswers.pop_front();
        return answer;
    }
    if (drawer && PlatDisplayIsOpen() && gWindowExists) return drawer(text, caption, type);
    if (gOps) return gOps->messageBox(text, caption, type);
    std::fprintf(stderr, "%s: %s\n", caption, text);
    return (type & MB_YESNO) ? IDYES : IDOK;
}

void PlatQueueMessageBoxAnswer(int answer) { gAnswers.push_back(answer); }

void PlatForgetMessageBoxAnswers() { gAnswers.clear(); }

const std::vector<std::string>& PlatShownMessageBoxes() { return gShownBoxes; }

void PlatForgetShownMessageBoxes() { gShownBoxes.clear(); }

// True once the scripted run has nothing left to deliver: script done, queue empty, no quit
// pending. Timers that have yet to come due are not looked at.
bool PlatNoMoreInput() {
    return gBackendKind == PlatBackend::Null && gQueue.empty() && !gQuitPosted && PlatNullScriptDone();
}

void PlatSetDialogProbe(const PlatDialogProbe& probe) { gDialogProbe = probe; }

const PlatDialogProbe& PlatGetDialogProbe() { return gDialogProbe; }

bool PlatScreenSaverEnabled() {
    return gOps && gOps->screenSaverOn();
}

void PlatEnableScreenSaver(bool on) {
    if (gOps) gOps->setScreenSaver(on);
}

namespace {
int gLogicalDpi = 96;
} // namespace

int PlatLogicalDpi() {
    return gLogicalDpi;
}
void PlatSetLogicalDpi(int dpi) {
    gLogicalDpi = dpi;
}

void PlatShowSystemCursor(bool show) {
    if (gOps) gOps->showCursor(show);
}

namespace {

// The lock file of the program folder, and beside it the socket on which the running copy hears a second start.
std::string InstanceFilePath(const char* kind) {
    std::string folder = PlatProgramFolder();
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : folder) h = (h ^ c) * 1099511628211ull;
    char name[64];
    std::snprintf(name, sizeof name, "tarvek2-%016llx.%s", static_cast<unsigned long long>(h), kind);
    std::string dir;
    if (const char* rt = std::getenv("XDG_RUNTIME_DIR"); rt && *rt) {
        dir = rt;
    } else {
        dir = "/tmp";
    }
    return dir + "/" + name;
}

bool RaiseAddress(const std::string& path, sockaddr_un& address) {
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The path needs room for its closing zero, so one that just fills sun_path is refused instead
    // of being cut to some other name.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Called once the lock is held. Any failure just leaves gRaiseFd at -1: the game runs on and only
// a second start's request goes unheard.
void ListenForRaise() {
    sockaddr_un address;
    gRaisePath = InstanceFilePath("raise");
    if (!RaiseAddress(gRaisePath, address)) return;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    ::unlink(gRaisePath.c_str()); // left by a copy that ended without taking it away
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return;
    }
    ::chmod(gRaisePath.c_str(), 0600);
    gRaiseFd = fd;
}

// A second start asks the copy that holds the lock to come to the front; whatever the answer, it ends.
void AskRunningCopyToRaise() {
    sockaddr_un address;
    if (!RaiseAddress(InstanceFilePath("raise"), address)) return;
    int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    const char request = 'r';
    (void)::sendto(fd, &request, 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

// Requests that came in since the last look; every one brings the window to the front.
void TakeRaiseRequests() {
    if (gRaiseFd < 0) return;
    char buffer[16];
    bool asked = false;
    // Reads until the non-blocking socket has nothing more. Zero counts as a request because a
    // datagram may be empty. Several requests in one look are counted singly but raise the window
    // once.
    while (::recv(gRaiseFd, buffer, sizeof buffer, MSG_DONTWAIT) >= 0) {
        ++gRaiseRequests;
        asked = true;
    }
    if (asked && gOps && gOps->raise) gOps->raise();
}

} // namespace

// The lock belongs to the open descriptor, which is why gLockFd stays open for the whole run. The
// kernel drops it when the process ends, even by a crash, so a lock file left behind does not
// block the next start. A repeated call returns true without locking again.
bool PlatAcquireInstanceLock() {
    if (gLockFd >= 0) return true;
    std::string path = InstanceFilePath("lock");
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;  // no lock possible: do not keep the game from starting
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        AskRunningCopyToRaise();
        return false;
    }
    gLockFd = fd;
    ListenForRaise();
    return true;
}

// The socket goes before the lock. The other way round, a new copy could take the lock and bind
// its own socket under the same name, and the unlink here would then remove that one. Repeated
// calls do nothing, since both descriptors are set to -1.
void PlatReleaseInstanceLock() {
    if (gRaiseFd >= 0) {
        ::close(gRaiseFd);
        ::unlink(gRaisePath.c_str());
    }
    gRaiseFd = -1;
    if (gLockFd >= 0) ::close(gLockFd);
    gLockFd = -1;
}

uint32_t PlatGetRaiseRequestCount() { return gRaiseRequests; }

void PlatSetExitHook(PlatExitHook hook) { gExitHook = hook; }

void PlatExitProcess(int status) {
    // The hook runs first, while the lock is still held and the streams are open.
    if (gExitHook) gExitHook(status);
    PlatReleaseInstanceLock();
    std::fflush(nullptr);
    std::exit(status);
}

void PlatNoteFrontChanged() { PlatNoteFrontChangedIn(PlatRect{0, 0, kScreenWidth, kScreenHeight}); }
// Grows one rectangle around all changes since PlatTakeFrontArea last took it: (10,10,50,50) and
// (40,0,60,20) give (10,0,60,50), corners included that nobody drew on.
void PlatNoteFrontChangedIn(const PlatRect& a) {
    gFrontChanged = true;
    if (!gFrontAreaNoted) {
        gFrontArea = a;
    } else {
        gFrontArea.left = std::min(gFrontArea.left, a.left);
        gFrontArea.top = std::min(gFrontArea.top, a.top);
        gFrontArea.right = std::max(gFrontArea.right, a.right);
        gFrontArea.bottom = std::max(gFrontArea.bottom, a.bottom);
    }
    gFrontAreaNoted = true;
}
// Taking the area leaves gFrontChanged alone, and PlatTakeFrontChanged leaves the area alone, so
// each can have its own reader. area is not written when nothing was noted.
bool PlatTakeFrontArea(PlatRect* area) {
    bool noted = gFrontAreaNoted;
    if (noted && area) *area = gFrontArea;
    gFrontAreaNoted = false;
    return noted;
}
bool PlatTakeFrontChanged() {
    bool c = gFrontChanged;
    gFrontChanged = false;
    return c;
}
void PlatPresentNow(bool flip) {
    if (gOps && gWindowExists) gOps->present(flip);
}

namespace {
uint32_t gFramesAwaited = 0;
}
void PlatAwaitDisplayFrame() {
    // Counted even when there is no back-end or window to wait for, so the count tells how often
    // the game asked.
    ++gFramesAwaited;
    if (gOps && gOps->awaitFrame && gWindowExists) gOps->awaitFrame();
}
uint32_t PlatGetDisplayFramesAwaited() { return gFramesAwaited; }

void PlatSetIdleProbe(PlatIdleProbe probe) { gIdleProbe = probe; }
PlatIdleProbe PlatGetIdleProbe() { return gIdleProbe; }
void PlatSetPeerWaitProbe(PlatIdleProbe probe) { gPeerWaitProbe = probe; }
PlatIdleProbe PlatGetPeerWaitProbe() { return gPeerWaitProbe; }

// ---------------------------------------------------------------------------------------------------------------
// Clock

uint32_t PlatTimeMs() {
    if (gVirtualClock) return static_cast<uint32_t>(gVirtualMs);
    auto d = std::chrono::steady_clock::now() - gClockStart;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

int64_t PlatCalendarSeconds() {
    // Follows the virtual milliseconds in whole seconds, rounded down: at 1999 ms it is the epoch
    // plus 1. It uses the 64-bit count, so it does not wrap with PlatTimeMs.
    if (gVirtualClock) return kVirtualEpoch + static_cast<int64_t>(gVirtualMs / 1000);
    return static_cast<int64_t>(std::time(nullptr));
}

// On the virtual clock a sleep takes no real time and only moves the clock on, which can make
// timers due.
void PlatSleepMs(uint32_t ms) {
    if (gVirtualClock) {
        gVirtualMs += ms;
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool PlatClockIsVirtual() { return gVirtualClock; }
void PlatSetVirtualClock(bool on) { gVirtualClock = on; }
void PlatAdvanceVirtualClock(uint32_t ms) { gVirtualMs += ms; }
void PlatSetVirtualTimeMs(uint64_t ms) { gVirtualMs = ms; }

// ---------------------------------------------------------------------------------------------------------------
// Files

std::string PlatProgramFolder() {
    if (!gProgramFolder.empty()) return gProgramFolder;
    std::string folder;
    if (const char* env = std::getenv("TARVEK2_DATA"); env && *env) {
        folder = env;
    } else {
        char buf[4096];
        // readlink does not end its text with a zero, so one byte of the buffer is held back for
        // it.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n > 0) {
            buf[n] = 0;
            std::string exe(buf);
            folder = exe.substr(0, exe.rfind('/') + 1) + "data";
        } else {
            folder = "data";
        }
    }
    if (folder.back() != '/') folder += '/';
    gProgramFolder = folder;
    return gProgramFolder;
}

// An empty folder clears the kept value, and PlatProgramFolder works it out anew at its next call.
void PlatSetProgramFolder(const std::string& folder) {
    gProgramFolder = folder;
    if (!gProgramFolder.empty() && gProgramFolder.back() != '/') gProgramFolder += '/';
}

std::string PlatUserFolder() {
    std::string base;
    if (const char* x = std::getenv("XDG_STATE_HOME"); x && *x) {
        base = x;
    } else if (const char* h = std::getenv("HOME"); h && *h) {
        base = std::string(h) + "/.local/state";
    } else {
        base = "/tmp";
    }
    std::string folder = base + "/tarvek2/";
    // Makes each parent in turn, since mkdir makes one level at a time. Starting at 1 skips the
    // root slash, and the closing slash sees to the last folder. Failures are not reported here;
    // they show when a file in the folder is opened.
    for (size_t i = 1; i < folder.size(); ++i)
        if (folder[i] == '/') PlatMakeFolder(folder.substr(0, i));
    return folder;
}

std::string PlatResolveCase(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return path;
    // Walk the components and match each without regard to case.
    std::string result;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t next = path.find('/', pos);
        std::string comp = path.substr(pos, next == std::string::npos ? std::string::npos : next - pos);
        if (!comp.empty()) {
            std::string candidate = result + comp;
            if (::stat(candidate.c_str(), &st) != 0 && comp != "." && comp != "..") {
                DIR* d = ::opendir(result.empty() ? "." : result.c_str());
                bool found = false;
                if (d) {
                    // Takes the first entry that matches; where several names differ only in case,
                    // the folder's own order decides.
                    while (dirent* e = ::readdir(d)) {
                        if (::strcasecmp(e->d_name, comp.c_str()) == 0) {
                            candidate = result + e->d_name;
                            found = true;
                            break;
                        }
                    }
                    ::closedir(d);
                }
                if (!found) return path;
            }
            result = candidate;
        }
        if (next == std::string::npos) break;
        result += '/';
        pos = next + 1;
    }
    return result;
}

FILE* PlatOpenRead(const std::string& path) {
    std::string real = PlatResolveCase(path);
    struct stat st;
    // Only regular files are opened: fopen can succeed on a folder, and opening a pipe could
    // block.
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::fopen(real.c_str(), "rb");
}

// Opens for changing in place: "r+b" neither creates a file nor cuts an existing one.
FILE* PlatOpenReadWrite(const std::string& path) {
    std::string real = PlatResolveCase(path);
    struct stat st;
    if (::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return std::fopen(real.c_str(), "r+b");
}

// The case is resolved first so that an existing file with other letter case is emptied and reused
// instead of gaining a twin.
FILE* PlatOpenCreate(const std::string& path) { return std::fopen(PlatResolveCase(path).c_str(), "wb"); }

bool PlatFileExists(const std::string& path) {
    struct stat st;
    return ::stat(PlatResolveCase(path).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// File systems stamp with a coarse clock, some to two seconds: a stamp as old as three is past any of them.
std::atomic<int64_t> gFileSettleAgeNs{3000000000};
} // namespace

int64_t PlatSetFileSettleAgeNs(int64_t ns) { return gFileSettleAgeNs.exchange(ns); }

// Fills in what tells one state of a file from another. out is left alone when the path is not a
// regular file.
bool PlatGetFileStamp(const std::string& path, PlatFileStamp* out) {
    struct stat st;
    if (!out || ::stat(PlatResolveCase(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    auto ns = [](const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
    out->device = static_cast<uint64_t>(st.st_dev);
    out->inode = static_cast<uint64_t>(st.st_ino);
    out->size = static_cast<uint64_t>(st.st_size);
    out->modifiedNs = ns(st.st_mtim);
    out->changedNs = ns(st.st_ctim);
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Not settled means that another write could still get the same time stamp, so an equal stamp
    // does not yet prove equal contents. With an age of 3 s, a file changed at 10 s is unsettled
    // at 12.5 s and settled at 13.5 s. The change time is included because a program can set the
    // modification time back.
    out->settled = std::max(out->modifiedNs, out->changedNs) < ns(now) - gFileSettleAgeNs.load();
    return true;
}

bool PlatFolderExists(const std::string& path) {
    struct stat st;
    return ::stat(PlatResolveCase(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool PlatMakeFolder(const std::string& path) {
    if (PlatFolderExists(path)) return true;
    // Another process may make the folder between the check and mkdir, so EEXIST counts as
    // success. Parents are not made; a missing one gives false.
    return ::mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

// Reads the whole file or fails. A missing or too large file leaves out as it was; a short read
// returns false after out was already resized, so its contents must not be used then.
bool PlatReadFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize) {
    FILE* f = PlatOpenRead(path);
    if (!f) return false;
    struct stat st;
    if (::fstat(::fileno(f), &st) != 0 || static_cast<uint64_t>(st.st_size) > maxSize) {
        std::fclose(f);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    bool ok = out.empty() || std::fread(out.data(), 1, out.size(), f) == out.size();
    std::fclose(f);
    return ok;
}

// Writes a temporary file beside the target and renames it over the target, so readers find either
// the old contents or the new, not half of them. Being in the same folder keeps the rename within
// one file system. On failure the old file stays and the temporary is removed.
bool PlatWriteFileAtomic(const std::string& path, const void* data, size_t size) {
    std::string real = PlatResolveCase(path);
    std::string tmp = real + kPlatTemporarySuffix;
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    // Each step stands before "&& ok" so that it runs even after a failure; otherwise fclose could
    // be skipped and the file left open. The fsync comes before the rename so that the new name
    // does not point at data that has not reached the disk.
    ok = (std::fflush(f) == 0) && ok;
    ok = (::fsync(::fileno(f)) == 0) && ok;
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), real.c_str()) != 0) {
        std::remove(tmp.c_str());
        return false;
    }
    return true;
}

bool PlatDeleteFile(const std::string& path) { return std::remove(PlatResolveCase(path).c_str()) == 0; }

std::vector<std::string> PlatRemoveLeftoverTemporaries(const std::string& folder) {
    std::vector<std::string> removed;
    const size_t suffix = std::strlen(kPlatTemporarySuffix);
    for (const PlatFindEntry& e : PlatListFolder(folder, std::string("?*") + kPlatTemporarySuffix)) {
        // Only a name that ends exactly in the suffix: the letters of a user's own file may differ in case.
        if (e.isFolder || e.name.size() <= suffix ||
            e.name.compare(e.name.size() - suffix, suffix, kPlatTemporarySuffix) != 0)
            continue;
        std::string full = PlatResolveCase(folder.empty() ? std::string(".") : folder);
        if (full.back() != '/') full += '/';
        full += e.name;
        struct stat st;
        // PlatListFolder follows symbolic links, lstat does not, so a link with such a name is
        // left in place even when it leads to a regular file.
        if (::lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink(full.c_str()) == 0) removed.push_back(e.name);
    }
    return removed;
}

// Walks both texts once and goes back only to the last star. Matching "*ab" with "aab", the star
// first takes nothing, b fails against the second a, the star then takes one character, and ab
// fits. A dot is an ordinary character: "*.*" does not match a name without one.
bool PlatMatchPattern(const char* p, const char* s) {
    // '*' matches any run, '?' any one character; letters compare without regard to case.
    const char* star = nullptr;
    const char* mark = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            mark = s;
        } else if (*p == '?' || (std::tolower(static_cast<unsigned char>(*p)) ==
                                 std::tolower(static_cast<unsigned char>(*s)))) {
            ++p;
            ++s;
        } else if (star) {
            // The star takes one character more and the pattern is tried again right after it.
            // Earlier stars need no second try, since the last one can take up any difference.
            p = star + 1;
            s = ++mark;
        } else {
            return false;
        }
    }
    while (*p == '*') ++p;
    return *p == 0;
}

// An unreadable folder gives an empty list, the same as one without matches. The entries "." and
// ".." are listed when the pattern fits them.
std::vector<PlatFindEntry> PlatListFolder(const std::string& folder, const std::string& pattern) {
    std::vector<PlatFindEntry> out;
    std::string real = PlatResolveCase(folder.empty() ? std::string(".") : folder);
    DIR* d = ::opendir(real.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d)) {
        if (!PlatMatchPattern(pattern.c_str(), e->d_name)) continue;
        std::string full = real;
        if (full.back() != '/') full += '/';
        full += e->d_name;
        struct stat st;
        // Follows symbolic links, so size and kind are the target's; a link that leads nowhere, or
        // a file deleted meanwhile, is left out.
        if (::stat(full.c_str(), &st) != 0) continue;
        PlatFindEntry fe;
        fe.name = e->d_name;
        fe.isFolder = S_ISDIR(st.st_mode);
        fe.size = static_cast<uint64_t>(st.st_size);
        std::tm tmv;
        time_t t = st.st_mtime;
        if (::localtime_r(&t, &tmv)) {
            fe.timeValid = true;
            // tm counts years from 1900 and months from 0.
            fe.year = static_cast<int16_t>(tmv.tm_year + 1900);
            fe.month = static_cast<int16_t>(tmv.tm_mon + 1);
            fe.day = static_cast<int16_t>(tmv.tm_mday);
            fe.hour = static_cast<int16_t>(tmv.tm_hour);
            fe.minute = static_cast<int16_t>(tmv.tm_min);
        }
        out.push_back(std::move(fe));
    }
    ::closedir(d);
    // The system returns entries in no set order, so they are sorted without regard to case. Names
    // that differ only in case fall back to a plain compare, which makes the order the same on
    // each run.
    std::sort(out.begin(), out.end(), [](const PlatFindEntry& a, const PlatFindEntry& b) {
        int c = ::strcasecmp(a.name.c_str(), b.name.c_str());
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return out;
}

// Maps a regular file for reading and keeps its descriptor; the caller gives both back through
// PlatUnmapFile. On failure out is not touched. On success it is overwritten, so a mapping it
// still holds has to be released first.
bool PlatMapFile(const std::string& path, PlatMappedFile* out) {
    std::string real = PlatResolveCase(path);
    int fd = ::open(real.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    // An empty file is refused as well, because mmap does not accept a length of 0.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        ::close(fd);
        return false;
    }
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        ::close(fd);
        return false;
    }
    out->data = static_cast<const uint8_t*>(p);
    out->size = static_cast<size_t>(st.st_size);
    out->fd = fd;
    return true;
}

void PlatUnmapFile(PlatMappedFile* file) {
    if (file->data) ::munmap(const_cast<uint8_t*>(file->data), file->size);
    if (file->fd >= 0) ::close(file->fd);
    *file = PlatMappedFile{};
}
