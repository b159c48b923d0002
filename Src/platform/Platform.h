// The platform layer: the game's own stand-ins for the operating system's window, display, clock and
// file services. Game code calls only these; the back-ends (SDL2 or headless) sit underneath.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------------------------
// Window and message queue
// ---------------------------------------------------------------------------------------------------------------

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;

struct PlatMsg {
    uint32_t message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    uint32_t time = 0;
};

constexpr uint32_t WM_NULL = 0x0000;
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUIT = 0x0012;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_TIMER = 0x0113;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_CLUB_SOCKET = 1525;

// Virtual-key codes.
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
              VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
              VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_INSERT = 0x2D,
              VK_DELETE = 0x2E, VK_F1 = 0x70, VK_F2 = 0x71, VK_F3 = 0x72, VK_F4 = 0x73, VK_F5 = 0x74,
              VK_F6 = 0x75, VK_F7 = 0x76, VK_F8 = 0x77, VK_F9 = 0x78, VK_F10 = 0x79, VK_F11 = 0x7A, VK_F12 = 0x7B,
              VK_ADD = 0x6B, VK_SUBTRACT = 0x6D;
// Letters and digits are their upper-case ASCII codes ('A'..'Z', '0'..'9').

inline LPARAM MakeLParam(int lo, int hi) {
    return static_cast<LPARAM>(static_cast<uint32_t>((static_cast<uint16_t>(lo)) | (static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16)));
}
inline int16_t LParamX(LPARAM l) { return static_cast<int16_t>(static_cast<uint32_t>(l) & 0xFFFF); }
inline int16_t LParamY(LPARAM l) { return static_cast<int16_t>((static_cast<uint32_t>(l) >> 16) & 0xFFFF); }
inline uint16_t LowWord(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFF); }
inline uint16_t HighWord(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFF); }

using PlatWindowProc = LRESULT (*)(uint32_t message, WPARAM wParam, LPARAM lParam);

enum class PlatBackend { None, Null, Sdl };

// Chooses the back-end from the environment (TARVEK2_HEADLESS=1 for the null back-end). Without a display and
// without that setting it fails with a message on stderr.
bool PlatInit();
bool PlatInitBackend(PlatBackend backend);  // tests pick the back-end directly
void PlatShutdown();
PlatBackend PlatGetBackend();

// The one game window. Creating it sends WM_CREATE; showing it activates the application (WM_ACTIVATEAPP, sent).
bool PlatCreateWindow(const char* title, PlatWindowProc proc);
const char* PlatWindowError();  // why the last creation failed (what is missing or refused), else empty
bool PlatWindowExists();
void PlatDestroyWindow();  // sends WM_DESTROY to the window procedure
void PlatSetWindowProc(PlatWindowProc proc);

bool PlatPeekMessage(PlatMsg* out, bool remove);
bool PlatGetMessage(PlatMsg* out);  // waits; false when WM_QUIT was taken
// Sleeps until input arrives, a timer comes due or timeoutMs pass, after showing the front page if it changed;
// returns at once when a message is queued already, and always with the virtual clock or without a display.
void PlatWaitForMessage(uint32_t timeoutMs);
// Whether that wait sleeps at all (a real clock and a back-end with a window that waits on its input).
bool PlatWaitBlocks();
void PlatPostMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
void PlatPostQuitMessage(int exitCode);
void PlatTranslateMessage(const PlatMsg& msg);  // typed control characters (Enter, Backspace, Tab, Escape)
LRESULT PlatDispatchMessage(const PlatMsg& msg);
LRESULT PlatSendMessage(uint32_t message, WPARAM wParam, LPARAM lParam);
LRESULT PlatDefWindowProc(uint32_t message, WPARAM wParam, LPARAM lParam);
void PlatClearMessages();
bool PlatIsKeyDown(int vk);

// Accelerator tables: a key down that matches a row becomes a WM_COMMAND with the row's command.
constexpr uint8_t FVIRTKEY = 0x01, FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10;
struct PlatAccel {
    uint8_t flags;
    uint16_t key;
    uint16_t command;
};
bool PlatTranslateAccelerator(const PlatAccel* table, int count, const PlatMsg& msg);

// Timers without a window: the callback runs when the message loop dispatches the timer's WM_TIMER.
using PlatTimerProc = void (*)(uint32_t id);
uint32_t PlatSetTimer(uint32_t intervalMs, PlatTimerProc proc);
void PlatKillTimer(uint32_t id);

// Sources of messages besides input and timers (the club's socket): each is asked before the queue is read
// and may post messages. Adding a source twice keeps one.
using PlatMessageSource = void (*)();
void PlatAddMessageSource(PlatMessageSource source);
void PlatRemoveMessageSource(PlatMessageSource source);

// Message boxes. A scripted answer (PlatQueueMessageBoxAnswer) is taken first; then the game's own drawn box when
// the game has registered one and the display is open; otherwise the back-end's.
constexpr uint32_t MB_OK = 0x0, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4, MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF, MB_ICONERROR = 0x10;
constexpr int IDOK = 1, IDCANCEL = 2, IDRETRY = 4, IDYES = 6, IDNO = 7;
int PlatMessageBox(const char* text, const char* caption, uint32_t type);
using PlatMessageBoxHook = int (*)(const char* text, const char* caption, uint32_t type);
void PlatSetMessageBoxHook(PlatMessageBoxHook hook);
// The same, drawn by a box of the caller's own (a dialog with a look of its own) in place of the registered one.
int PlatMessageBoxDrawnBy(const char* text, const char* caption, uint32_t type, PlatMessageBoxHook drawer);

void PlatShowSystemCursor(bool show);

// The desktop's screen saver: whether it may start, and letting it or not (the SDL back-end follows SDL's
// setting; headless it is a setting of its own, off at start).
bool PlatScreenSaverEnabled();
void PlatEnableScreenSaver(bool on);
// The logical pixels per inch of the game's screen. The game's picture is scaled to the window, so it is always
// the standard 96; tests may set another.
int PlatLogicalDpi();
void PlatSetLogicalDpi(int dpi);

// Whether the game window has the keyboard focus (the game is in front). The SDL back-end follows the window's
// focus; tests set it.
bool PlatWindowHasFocus();
void PlatSetWindowFocus(bool focus);

// The single-instance lock (one running copy per program folder). False when another copy holds it; that copy
// is then asked to come to the front, and does so at its next message peek.
bool PlatAcquireInstanceLock();
void PlatReleaseInstanceLock();
uint32_t PlatGetRaiseRequestCount(); // how often this copy was asked to come to the front

// Ends the process. Tests install a hook that unwinds instead.
using PlatExitHook = void (*)(int status);
void PlatSetExitHook(PlatExitHook hook);
[[noreturn]] void PlatExitProcess(int status);

// ---------------------------------------------------------------------------------------------------------------
// Display: 8-bit surfaces, the two-page flip chain and the palette
// ---------------------------------------------------------------------------------------------------------------

// Result codes of the display operations, named after the ones the game checks.
#define PLAT_DDERR_LIST(X)                                                                                             \
    X(ALREADYINITIALIZED) X(CANNOTATTACHSURFACE) X(CANNOTDETACHSURFACE) X(CURRENTLYNOTAVAIL) X(EXCEPTION) X(GENERIC) \
    X(HEIGHTALIGN) X(INCOMPATIBLEPRIMARY) X(INVALIDCAPS) X(INVALIDCLIPLIST) X(INVALIDMODE) X(INVALIDOBJECT)        \
    X(INVALIDPARAMS) X(INVALIDPIXELFORMAT) X(INVALIDRECT) X(LOCKEDSURFACES) X(NO3D) X(NOALPHAHW) X(NOCLIPLIST)     \
    X(NOCOLORCONVHW) X(NOCOOPERATIVELEVELSET) X(NOCOLORKEY) X(NOCOLORKEYHW) X(NODIRECTDRAWSUPPORT)                 \
    X(NOEXCLUSIVEMODE) X(NOFLIPHW) X(NOGDI) X(NOMIRRORHW) X(NOTFOUND) X(NOOVERLAYHW) X(NORASTEROPHW)               \
    X(NOROTATIONHW) X(NOSTRETCHHW) X(NOT4BITCOLOR) X(NOT4BITCOLORINDEX) X(NOT8BITCOLOR) X(NOTEXTUREHW)             \
    X(NOVSYNCHW) X(NOZBUFFERHW) X(NOZOVERLAYHW) X(OUTOFCAPS) X(OUTOFMEMORY) X(OUTOFVIDEOMEMORY) X(OVERLAYCANTCLIP) \
    X(OVERLAYCOLORKEYONLYONEACTIVE) X(PALETTEBUSY) X(COLORKEYNOTSET) X(SURFACEALREADYATTACHED)                     \
    X(SURFACEALREADYDEPENDENT) X(SURFACEBUSY) X(CANTLOCKSURFACE) X(SURFACEISOBSCURED) X(SURFACELOST)               \
    X(SURFACENOTATTACHED) X(TOOBIGHEIGHT) X(TOOBIGSIZE) X(TOOBIGWIDTH) X(UNSUPPORTED) X(UNSUPPORTEDFORMAT)         \
    X(UNSUPPORTEDMASK) X(VERTICALBLANKINPROGRESS) X(WASSTILLDRAWING) X(XALIGN) X(INVALIDDIRECTDRAWGUID)            \
    X(DIRECTDRAWALREADYCREATED) X(NODIRECTDRAWHW) X(PRIMARYSURFACEALREADYEXISTS) X(NOEMULATION) X(REGIONTOOSMALL)  \
    X(CLIPPERISUSINGHWND) X(NOCLIPPERATTACHED) X(NOHWND) X(HWNDSUBCLASSED) X(HWNDALREADYSET) X(NOPALETTEATTACHED)  \
    X(NOPALETTEHW) X(BLTFASTCANTCLIP) X(NOBLTHW) X(NODDROPSHW) X(OVERLAYNOTVISIBLE) X(NOOVERLAYDEST)               \
    X(INVALIDPOSITION) X(NOTAOVERLAYSURFACE) X(EXCLUSIVEMODEALREADYSET) X(NOTFLIPPABLE) X(CANTDUPLICATE)           \
    X(NOTLOCKED) X(CANTCREATEDC) X(NODC) X(WRONGMODE) X(IMPLICITLYCREATED) X(NOTPALETTIZED)

constexpr int32_t DD_OK = 0;
constexpr int32_t kPlatDderrBase = static_cast<int32_t>(0x88760000u);
enum PlatDderrIndex : int32_t {
#define PLAT_DDERR_INDEX(name) kDderrIndex_##name,
    PLAT_DDERR_LIST(PLAT_DDERR_INDEX)
#undef PLAT_DDERR_INDEX
        kDderrCount
};
#define PLAT_DDERR_CONST(name) constexpr int32_t DDERR_##name = kPlatDderrBase + 1 + kDderrIndex_##name;
PLAT_DDERR_LIST(PLAT_DDERR_CONST)
#undef PLAT_DDERR_CONST
const char* PlatDderrName(int32_t code);  // "SURFACELOST" or nullptr

struct PlatSurface;

struct PlatRect {
    int32_t left, top, right, bottom;  // right and bottom exclusive
};

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// Opens the display: the window's presentation and the flip chain (front page and back buffer).
int32_t PlatDisplayOpen();
void PlatDisplayClose();
bool PlatDisplayIsOpen();
PlatSurface* PlatGetPrimarySurface();
PlatSurface* PlatGetBackBuffer();
PlatSurface* PlatCreateSurface(int width, int height, int32_t* result);
void PlatReleaseSurface(PlatSurface* surface);
int PlatSurfaceWidth(const PlatSurface* surface);
int PlatSurfaceHeight(const PlatSurface* surface);

int32_t PlatLockSurface(PlatSurface* surface, uint8_t** pixels, int32_t* pitch);
int32_t PlatUnlockSurface(PlatSurface* surface);
bool PlatSurfaceIsLocked(const PlatSurface* surface);
// Changes whenever the surface's pixels may have been written (a lock, a blit into it, a restore); a flip hands
// it on with the pixels, so that an unchanged stamp means the same page holds the same pixels.
uint64_t PlatSurfaceWriteStamp(const PlatSurface* surface);
int32_t PlatSetColorKey(PlatSurface* surface, int key);  // -1 for none
int32_t PlatFlip();
// Copies srcRect of src to (x, y) of dst; with keyed, source pixels equal to the source's colour key are skipped.
int32_t PlatBltFast(PlatSurface* dst, int x, int y, PlatSurface* src, const PlatRect* srcRect, bool keyed);
// Copies srcRect into dstRect, stretching with nearest-neighbour sampling when the sizes differ.
int32_t PlatBlt(PlatSurface* dst, const PlatRect* dstRect, PlatSurface* src, const PlatRect* srcRect, bool keyed);
int32_t PlatRestoreSurface(PlatSurface* surface);
int32_t PlatRestoreDisplayMode();
int32_t PlatShowGdiSurface();

// The palette: 256 entries of red, green, blue, flags; takes effect at once. DD_OK, or a failure code with the
// palette unchanged: no display open (NOPALETTEATTACHED) or a palette made lost (SURFACELOST).
int32_t PlatSetPalette(const uint8_t entries[1024]);
const uint8_t* PlatGetPalette();

// Test hooks: a lost surface refuses lock, blit and flip until it is restored; the still-drawing counter makes
// the next blits or flips answer WASSTILLDRAWING that many times.
void PlatSetSurfaceLost(PlatSurface* surface, bool lost);
// A headless run stands for a machine that refuses what TARVEK2_HEADLESS_REFUSE lists, comma-separated: "lock"
// (every surface lock fails) and "alloc=N" (every allocation of N bytes through the game's allocator fails), so
// that start-up's failures can be run whole. Read by PlatInit; nothing is refused otherwise.
bool PlatRefusesSurfaceLock();
bool PlatRefusesAllocation(size_t size);
void PlatSetPaletteLost(bool lost); // the palette refuses new entries until it is found again
void PlatSetStillDrawing(int count);
const uint8_t* PlatGetFrontPixels(int32_t* pitch);
uint32_t PlatGetFlipCount();
// Waits until the display's next frame after the last wait (at once on the first, and never without a window on a
// display): what must not go faster than the display shows it, such as the map's scrolling, goes at its rate.
void PlatAwaitDisplayFrame();
uint32_t PlatGetDisplayFramesAwaited();  // how often the wait was asked for
uint32_t PlatGetPaletteSetCount();  // how often the palette was set since the display opened

// Writes 8-bit pixels through a palette (red, green, blue, flags) as a PNG file.
bool PlatWritePng(const char* path, const uint8_t* pixels, int width, int height, int pitch, const uint8_t* palette);

// ---------------------------------------------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------------------------------------------

uint32_t PlatTimeMs();               // the millisecond clock
int64_t PlatCalendarSeconds();       // calendar time in whole seconds
void PlatSleepMs(uint32_t ms);       // a wait of the game's own; advances the virtual clock
bool PlatClockIsVirtual();
void PlatSetVirtualClock(bool on);
void PlatAdvanceVirtualClock(uint32_t ms);
// Puts the virtual clock at a time, so that a headless run can start every game at the same moment.
void PlatSetVirtualTimeMs(uint64_t ms);

// ---------------------------------------------------------------------------------------------------------------
// Movies: decoded frame by frame into an 8-bit buffer, with their palettes and sound
// ---------------------------------------------------------------------------------------------------------------

struct PlatMovie;

// Opens a movie with all its sound tracks and decodes its first frame. Null when the file is missing, cannot be
// read, or does not decode into 8-bit palettised frames (PlatMovieError says why). Movies of any size up to 4096
// x 4096 open; the player decides what it shows.
PlatMovie* PlatOpenMovie(const std::string& path);
void PlatCloseMovie(PlatMovie* movie);
const char* PlatMovieError();  // why the last open failed
// The decoder's four shared libraries (FFmpeg's util, resample, codec and format, in that order), opened when the
// next movie opens; empty: the versions the game was built against. For tests of a machine without them.
void PlatSetMovieLibraries(const std::vector<std::string>& names);

int PlatMovieWidth(const PlatMovie* movie);
int PlatMovieHeight(const PlatMovie* movie);
int PlatMovieFrameCount(const PlatMovie* movie);
int PlatMovieCurrentFrame(const PlatMovie* movie);  // 0 .. frame count - 1
uint32_t PlatMovieFrameTimeUs(const PlatMovie* movie);
// The current frame's palette (256 entries of red, green, blue) and whether the frame brings a new one.
const uint8_t* PlatMoviePalette(const PlatMovie* movie);
bool PlatMovieNewPalette(const PlatMovie* movie);

// True while the next frame is not yet due on the platform clock. The first frame is due at once; each step
// makes the next one due a frame's time later, and a movie held up for longer than a frame starts again from
// the frame it holds rather than hurrying to catch up.
bool PlatMovieWait(PlatMovie* movie);
// Writes the current frame into an 8-bit buffer of `rows` rows of `pitch` bytes with its top-left corner at
// (left, top); what falls outside the buffer is left out. It may be written again (after a lost surface).
void PlatMovieDoFrame(PlatMovie* movie, int left, int top, int pitch, int rows, uint8_t* pixels);
// Steps to the next frame and decodes it. False at the last frame; a file that cannot be decoded further ends
// at the current frame (the frame count shrinks to it).
bool PlatMovieNextFrame(PlatMovie* movie);

// The movie's sound, mixed from all its tracks: 16-bit samples, interleaved, in the format set here (22,050 Hz
// stereo until set; a movie takes the format in force when it opens). A frame's sound is ready once the frame is
// current; at most ten seconds wait to be read. The reader may run on the audio thread, but never while the movie
// closes. With the sound output in use (and open when the movie opens) the movie plays its sound itself on a voice
// of its own, fed as the movie is waited for and stepped; otherwise whoever wants it reads it.
void PlatMovieUseSoundOutput(bool use);
void PlatSetMovieSoundFormat(int rate, int channels);
int PlatMovieSoundTracks(const PlatMovie* movie);
size_t PlatMovieSoundQueued(PlatMovie* movie);  // sample frames ready
size_t PlatMovieReadSound(PlatMovie* movie, int16_t* out, size_t frames);  // sample frames written

// ---------------------------------------------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------------------------------------------

std::string PlatProgramFolder();  // ends in '/': TARVEK2_DATA, else "data/" beside the program
void PlatSetProgramFolder(const std::string& folder);
std::string PlatUserFolder();     // ends in '/': the user's own folder for logs and the instance lock
std::string PlatResolveCase(const std::string& path);  // the existing path that matches without regard to case
FILE* PlatOpenRead(const std::string& path);
FILE* PlatOpenReadWrite(const std::string& path);
FILE* PlatOpenCreate(const std::string& path);
bool PlatFileExists(const std::string& path);
bool PlatFolderExists(const std::string& path);
bool PlatMakeFolder(const std::string& path);
// What tells a file's contents are those read before without reading them again: a write, a replacement or a
// change of its rights changes at least one of these.
struct PlatFileStamp {
    uint64_t device = 0, inode = 0, size = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    // Last changed long enough ago (a few seconds by the clock the file system stamps with) that any later write
    // gives another stamp; a stamp taken sooner may stand for two different contents.
    bool settled = false;
    bool operator==(const PlatFileStamp& o) const {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs &&
               changedNs == o.changedNs;
    }
};
// False for a missing path or one that is not a regular file.
bool PlatGetFileStamp(const std::string& path, PlatFileStamp* out);
// How old a stamp must be to count as settled, three seconds unless a test shortens it; returns the age it replaces.
int64_t PlatSetFileSettleAgeNs(int64_t ns);
// Reads the whole file when it is at most maxSize bytes; false for a missing, unreadable or larger file.
bool PlatReadFile(const std::string& path, std::vector<uint8_t>& out, size_t maxSize);
// Writes a temporary file beside the target (its name and the suffix) and renames it over the target.
constexpr const char* kPlatTemporarySuffix = ".tmp~";
bool PlatWriteFileAtomic(const std::string& path, const void* data, size_t size);
bool PlatDeleteFile(const std::string& path);
// Removes the temporary files a write cut short left in the folder (regular files named NAME.tmp~ only); the
// names removed.
std::vector<std::string> PlatRemoveLeftoverTemporaries(const std::string& folder);

struct PlatFindEntry {
    std::string name;
    bool isFolder = false;
    uint64_t size = 0;
    bool timeValid = false;
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
};
// Lists folder entries matching a pattern of '*' and '?' without regard to case, sorted by name.
std::vector<PlatFindEntry> PlatListFolder(const std::string& folder, const std::string& pattern);
bool PlatMatchPattern(const char* pattern, const char* name);

struct PlatMappedFile {
    const uint8_t* data = nullptr;
    size_t size = 0;
    int fd = -1;
};
bool PlatMapFile(const std::string& path, PlatMappedFile* out);
void PlatUnmapFile(PlatMappedFile* file);

// ---------------------------------------------------------------------------------------------------------------
// Headless scripting
// ---------------------------------------------------------------------------------------------------------------

// The game tells the null back-end whether it is waiting for the player (the script's "idle").
using PlatIdleProbe = bool (*)();
void PlatSetIdleProbe(PlatIdleProbe probe);
// And whether all it waits for is other machines (nothing of its own runs on the game's clock): the script's
// waits then let real time go by and leave the virtual clock where it is, so that how long the peers took
// changes nothing of the game (its seed is drawn from that clock).
void PlatSetPeerWaitProbe(PlatIdleProbe probe);
// How many times the script's waits have paused in real time so far (for tests of their pacing).
uint64_t PlatNullRealPauses();
// The game answers the script's other questions: whether a named condition holds ("until"; *known false for a
// name it does not know), and where the centre of a map hex is on the screen ("clickhex"; false when it is not).
using PlatConditionProbe = bool (*)(const char* name, const char* argument, bool* known);
using PlatHexProbe = bool (*)(int32_t column, int32_t row, int32_t* x, int32_t* y);
void PlatSetScriptProbes(PlatConditionProbe condition, PlatHexProbe hex);
// Loads a script of input lines; TARVEK2_SCRIPT names one at start-up.
bool PlatLoadScript(const std::string& path);
bool PlatLoadScriptText(const std::string& text);
// Scripted answers for message boxes (IDOK, IDYES, IDNO, IDRETRY, IDCANCEL), taken in order by the next boxes.
void PlatQueueMessageBoxAnswer(int answer);
// The texts of the message boxes shown so far ("caption: text"), and forgetting them (a long run that shows
// boxes without end keeps only those since).
const std::vector<std::string>& PlatShownMessageBoxes();
void PlatForgetShownMessageBoxes();
// True when no input can come any more: the headless back-end with nothing queued and no script lines left (or
// no script at all). A modal dialog then ends as cancelled instead of waiting for ever.
bool PlatNoMoreInput();
// What the script's dialog commands ask of the game: the resource number of the dialog on top (0 none), and the
// screen point to click (or double-click) on a control of it (row -1) or on a row of its list.
struct PlatDialogProbe {
    int (*topDialog)();
    bool (*locate)(int id, int row, bool doubleClick, int* x, int* y);
};
void PlatSetDialogProbe(const PlatDialogProbe& probe);

// ---------------------------------------------------------------------------------------------------------------
// Audio: the sound system the game's sound library drives
// ---------------------------------------------------------------------------------------------------------------
//
// One wave output device in a PCM format, up to kPlatMaxVoices voice handles that play 8-bit unsigned or 16-bit
// signed PCM in place from the caller's memory, and two-buffer streaming on any voice. Everything is mixed by us:
// integer arithmetic, linear resampling from each voice's rate to the device rate, clipping to the output. With
// the SDL back-end the mixing runs in SDL's audio callback and every operation below takes the device lock; the
// headless device mixes as the clock advances (each operation first mixes up to the present), so statuses always
// describe the present and tests can read what was mixed.
//
// Gains: a voice's volume v (0..127) and pan p (0..127, 64 the centre) give the left channel
// v/127 * (p <= 64 ? 1 : (127 - p)/63) and the right channel v/127 * (p >= 64 ? 1 : p/64); the centre plays both
// channels at full level. A mono device hears the mean of the two channels.

constexpr int32_t kPlatMaxVoices = 17;  // 16 sample voices and one stream voice
constexpr int32_t kPlatVoiceDone = 2, kPlatVoicePlaying = 4;
// Voice data types: bit 0 is 16-bit data, bit 1 stereo.
constexpr int32_t kPlatMono8 = 0, kPlatMono16 = 1, kPlatStereo8 = 2, kPlatStereo16 = 3;
constexpr int32_t kPlatMinRate = 1000, kPlatMaxRate = 200000;  // voice rates are held inside these

bool PlatAudioStartup();
void PlatAudioShutdown();  // closes the output and releases every voice
// Opens the output in a PCM format (rate in Hz, 8 or 16 bits, 1 or 2 channels): 0 when the device takes it,
// otherwise a refusal (non-zero), with PlatAudioLastError saying why.
int32_t PlatAudioOpenOutput(int32_t rate, int32_t bits, int32_t channels);
bool PlatAudioOutputIsOpen();
const char* PlatAudioDeviceName();
const char* PlatAudioLastError();

// Voices are numbered 1..kPlatMaxVoices; 0 is none.
int32_t PlatAllocateVoice();  // 0 when no more can be had
void PlatReleaseVoice(int32_t voice);
void PlatInitVoice(int32_t voice);  // a fresh voice: done, no data, 16-bit mono, the device rate, volume 127, centre
void PlatSetVoiceType(int32_t voice, int32_t type, bool isSigned);
void PlatSetVoiceAddress(int32_t voice, const void* data, uint32_t bytes);
void PlatSetVoiceRate(int32_t voice, int32_t hz);
void PlatSetVoiceVolume(int32_t voice, int32_t volume);  // 0..127
void PlatSetVoicePan(int32_t voice, int32_t pan);        // 0..127
void PlatSetVoiceLoopCount(int32_t voice, int32_t loops);  // 0 plays for ever, n plays n times
void PlatStartVoice(int32_t voice);
void PlatEndVoice(int32_t voice);  // stops it and drops its queued buffers; the voice is done
int32_t PlatVoiceStatus(int32_t voice);  // kPlatVoiceDone or kPlatVoicePlaying
int32_t PlatVoiceRate(int32_t voice);
int32_t PlatVoiceVolume(int32_t voice);
int32_t PlatVoicePan(int32_t voice);
// Streaming: a voice holds two buffer slots that play in the order they were loaded, from the caller's memory.
// BufferReady answers a slot (0 or 1) that wants data, or -1 while both are queued. Loading data starts the voice;
// loading 0 bytes marks the end, and the voice is done once the data queued before it has played (the slot stays
// ready, so the caller sees the end through the status).
int32_t PlatVoiceBufferReady(int32_t voice);
void PlatLoadVoiceBuffer(int32_t voice, int32_t slot, const void* data, uint32_t bytes);

// Memory the mixer may read while it runs.
void* PlatAudioAllocLocked(size_t bytes);
void PlatAudioFreeLocked(void* block);

// Test hooks. A format filter refuses the formats for which it answers false; a voice limit makes allocations
// beyond that many fail (-1 for none). Capture keeps every mixed byte, in the output's format.
using PlatAudioFormatFilter = bool (*)(int32_t rate, int32_t bits, int32_t channels);
void PlatAudioSetFormatFilter(PlatAudioFormatFilter filter);
void PlatAudioSetVoiceLimit(int32_t voices);
void PlatAudioSetCapture(bool on);
std::vector<uint8_t> PlatAudioTakeCapture();
uint64_t PlatAudioFramesMixed();
// The lengths handed to PlatLoadVoiceBuffer on a voice since it was last initialised (the first 64).
std::vector<uint32_t> PlatVoiceLoadedLengths(int32_t voice);
// The output format the device was opened in (zeros when closed).
void PlatAudioOutputFormat(int32_t* rate, int32_t* bits, int32_t* channels);
