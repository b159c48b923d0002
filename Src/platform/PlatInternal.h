// Shared between the platform's common code and its back-ends.
#pragma once

#include "platform/LoopCoverage.h"
#include "platform/Platform.h"

#include <cstddef>
#include <string>
#include <vector>

struct PlatBackendOps {
    bool (*open)();                     // window and presentation
    void (*close)();
    void (*pump)(bool wait);            // turn pending input into queued messages
    void (*present)(bool flip);         // show the front page
    int (*messageBox)(const char* text, const char* caption, uint32_t type);
    void (*showCursor)(bool show);
    void (*raise)();                    // bring the window to the front, restored when minimised
    // Shows the front page if it changed, then blocks until input arrives, one of the sockets can be read or the
    // time runs out (null: a back-end that never blocks); *ready says whether a socket can be read.
    void (*waitInput)(uint32_t timeoutMs, const int* fds, size_t count, bool* ready);
    bool (*screenSaverOn)();
    void (*setScreenSaver)(bool on);
    void (*awaitFrame)();               // until the display's next frame after the last (null: never waits)
};

const PlatBackendOps* PlatNullBackend();
// Forgets the null back-end's input script: a fresh back-end has none and lets its virtual clock run.
void PlatNullForgetScript();
#ifdef TARVEK2_HAVE_SDL
const PlatBackendOps* PlatSdlBackend();
// For tests of the window: the colour (0xRRGGBB) the window shows at a pixel of the 640 x 480 screen, read back
// from the X server where our own puts show the window, else from what the last present handed to the display; -1
// without an SDL window, or where the window pixels that screen pixel covers differ.
int64_t PlatSdlShownColour(int x, int y);
// How the window is shown: "renderer", "shared puts" (our own puts to an X11 server), "window surface" or "none".
const char* PlatSdlPresentation();
// The SDL library the window opens the next time it needs one (no window open); empty: SDL 2's own soname. For
// tests of a machine without it.
void PlatSetSdlLibrary(const std::string& name);
#endif
// A back-end's open says why it failed, for PlatWindowError.
void PlatNoteWindowError(const std::string& why);

// Queue access for the back-ends.
void PlatQueueInput(uint32_t message, WPARAM wParam, LPARAM lParam);
void PlatSetKeyState(int vk, bool down);
size_t PlatQueuedCount();
void PlatNoteFrontChanged();  // anywhere on the front page
void PlatNoteFrontChangedIn(const PlatRect& area);
bool PlatTakeFrontChanged();
// Where the front page may have changed since the last call (the union of the areas noted, the whole page after
// a note without one); false when nothing was noted.
bool PlatTakeFrontArea(PlatRect* area);
void PlatPresentNow(bool flip);
PlatIdleProbe PlatGetIdleProbe();
PlatIdleProbe PlatGetPeerWaitProbe();
// The sockets of the session objects that exist, for the wait for input (the session service fills it).
void PlatSessionWaitFds(std::vector<int>* fds);
// The club connections for the same wait; false when one has work the wait would sleep over (output queued, a
// frame or bytes the TLS layer holds already, the connection's end), so that the loop runs again at once.
bool ClubClientWaitFds(std::vector<int>* fds);
// Waits for one of the sockets to be readable, at most ms; true when one is.
bool PlatWaitReadable(const int* fds, size_t count, int ms);
const PlatDialogProbe& PlatGetDialogProbe();
// The null back-end: whether its script has no lines left to run (or there is none).
bool PlatNullScriptDone();
// A new script starts without the answers an earlier one left unused.
void PlatForgetMessageBoxAnswers();

// The audio device under the mixer. The headless device has none of these: it mixes as the clock moves.
struct PlatAudioDeviceOps {
    // Opens the output, paused; false with a reason when the device refuses.
    bool (*open)(int32_t rate, int32_t bits, int32_t channels, std::string* name, std::string* error);
    void (*start)();  // from here on the device calls PlatAudioMix
    void (*close)();  // returns once the device has stopped calling
    void (*lock)();
    void (*unlock)();
};
#ifdef TARVEK2_HAVE_SDL
const PlatAudioDeviceOps* PlatSdlAudioDevice();
#endif
// Fills bytes of output in the open format with the mix of every playing voice (under the device lock).
void PlatAudioMix(uint8_t* out, size_t bytes);
