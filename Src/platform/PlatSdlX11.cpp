// The X11 side of an SDL window, kept apart from the back-end so that the X11 headers' macros stay out of the rest
// of the code: the connection's socket, which the game waits on together with its own sockets, and the puts of
// the window's pixels.
//
// SDL's update of a window surface puts its one shared image and then waits for the server to have taken it (a
// round trip per present), so that the image may be written again at once. Here each present writes into the next
// free part of a ring of shared memory and puts that part, and the request is only handed over, straight through
// the connection's XCB side (Xlib's flush would also look for input each time). The server takes requests in
// order, and every event or reply it sends says how far it has come, so the puts it has taken free their parts as
// Xlib reads them; a present waits for the server only when the ring runs into a part whose put may not have been
// taken yet.
#include "platform/PlatSdlX11.h"
#include "platform/PutRing.h"

#ifdef TARVEK2_HAVE_SDL
#include <SDL.h>
#include <SDL_syswm.h>

#include "platform/PlatSdlLibrary.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <dlfcn.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#endif

namespace {

#if defined(SDL_VIDEO_DRIVER_X11)
bool WindowInfo(SDL_Window* window, SDL_SysWMinfo& info) {
    SDL_VERSION(&info.version);
    return window && sdl::SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
           info.info.x11.display;
}
#endif

}  // namespace

int SdlX11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    if (!WindowInfo(window, info)) return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// Xlib, its shared-memory extension and the XCB side of its connection, opened as SDL opens Xlib (the game itself
// links none of them).
#define TV2_X11_FUNCTIONS(X)                                                                                     \
    X(x11, XSync) X(x11, XFlush) X(x11, XGetWindowAttributes) X(x11, XSetErrorHandler) X(x11, XCreateGC)         \
    X(x11, XFreeGC) X(x11, XGContextFromGC) X(x11, XGetImage) X(xext, XShmQueryExtension)                        \
    X(xext, XShmCreateImage) X(xext, XShmAttach) X(xext, XShmDetach) X(x11xcb, XGetXCBConnection)               \
    X(xcb, xcb_flush) X(xcbshm, xcb_shm_put_image)
namespace x {
#define TV2_X11_DECLARE(library, name) decltype(&::name) name = nullptr;
TV2_X11_FUNCTIONS(TV2_X11_DECLARE)
#undef TV2_X11_DECLARE
}  // namespace x

bool OpenXlib() {
    static int opened = -1;
    if (opened >= 0) return opened == 1;
    opened = 0;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    void* xext = dlopen("libXext.so.6", RTLD_NOW | RTLD_LOCAL);
    void* x11xcb = dlopen("libX11-xcb.so.1", RTLD_NOW | RTLD_LOCAL);
    void* xcb = dlopen("libxcb.so.1", RTLD_NOW | RTLD_LOCAL);
    void* xcbshm = dlopen("libxcb-shm.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!x11 || !xext || !x11xcb || !xcb || !xcbshm) return false;
    bool ok = true;
#define TV2_X11_RESOLVE(library, name) \
    ok = (x::name = reinterpret_cast<decltype(x::name)>(dlsym(library, #name))) != nullptr && ok;
    TV2_X11_FUNCTIONS(TV2_X11_RESOLVE)
#undef TV2_X11_RESOLVE
    opened = ok ? 1 : 0;
    return ok;
}

struct SharedPuts {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    Window window = 0;
    GC gc = nullptr;
    xcb_gcontext_t gcId = 0;
    Visual* visual = nullptr;
    int depth = 0;
    XShmSegmentInfo segment{};
    bool attached = false;
    PutRing ring;
    size_t begun = 0;  // where the pixels of the last begin are
    int width = 0, height = 0;
};
SharedPuts gPuts;

// An error the server sends for a request we expect it may refuse, which would otherwise end the program.
bool gRefused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    gRefused = true;
    return 0;
}
template <class F>
bool WithoutRefusal(F request) {
    gRefused = false;
    auto previous = x::XSetErrorHandler(NoteRefusal);
    request();
    x::XSync(gPuts.display, False);
    x::XSetErrorHandler(previous);
    return !gRefused;
}

void DetachRing() {
    if (!gPuts.attached) return;
    gPuts.attached = false;
    x::XShmDetach(gPuts.display, &gPuts.segment);
    shmdt(gPuts.segment.shmaddr);
    gPuts.segment = XShmSegmentInfo{};
    gPuts.ring = PutRing();
}

// A ring of bytes the server attaches read-only; readable by us alone (the server checks our access to it).
bool AttachRing(size_t bytes) {
    XShmSegmentInfo& s = gPuts.segment;
    s.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (s.shmid < 0) return false;
    void* at = shmat(s.shmid, nullptr, 0);
    if (at == reinterpret_cast<void*>(-1)) {
        shmctl(s.shmid, IPC_RMID, nullptr);
        return false;
    }
    s.shmaddr = static_cast<char*>(at);
    s.readOnly = True;
    // A server that cannot reach our memory (on another machine, or another user's) refuses the attach.
    bool sent = false;
    bool attached = WithoutRefusal([&] { sent = x::XShmAttach(gPuts.display, &s) != 0; }) && sent;
    shmctl(s.shmid, IPC_RMID, nullptr);  // gone once both ends let go of it
    if (!attached) {
        shmdt(s.shmaddr);
        s = XShmSegmentInfo{};
        return false;
    }
    gPuts.attached = true;
    gPuts.ring = PutRing(bytes);
    return true;
}

// Whether the server keeps this depth's pixels as the 32-bit little-endian words we write.
bool ThirtyTwoBitWords(Display* d, Visual* visual, int depth) {
    XShmSegmentInfo none{};
    XImage* probe = x::XShmCreateImage(d, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &none, 1, 1);
    if (!probe) return false;
    bool fits = probe->bits_per_pixel == 32 && probe->byte_order == LSBFirst;
    XDestroyImage(probe);
    return fits;
}

}  // namespace

bool SdlX11PutOpen(SDL_Window* window) {
    SdlX11PutClose();
    SDL_SysWMinfo info;
    if (!WindowInfo(window, info) || !OpenXlib()) return false;
    Display* d = info.info.x11.display;
    XWindowAttributes a{};
    xcb_connection_t* c = x::XGetXCBConnection(d);
    if (!c || !x::XShmQueryExtension(d) || !x::XGetWindowAttributes(d, info.info.x11.window, &a) || !a.visual ||
        a.visual->red_mask != 0xFF0000u || a.visual->green_mask != 0xFF00u || a.visual->blue_mask != 0xFFu ||
        !ThirtyTwoBitWords(d, a.visual, a.depth))
        return false;
    gPuts.display = d;
    gPuts.connection = c;
    gPuts.window = info.info.x11.window;
    gPuts.visual = a.visual;
    gPuts.depth = a.depth;
    // Room for a present of the whole window and a quarter more, so that small ones seldom wait.
    size_t whole = static_cast<size_t>(std::max(a.width, 1)) * static_cast<size_t>(std::max(a.height, 1)) * 4;
    if (!AttachRing(whole + whole / 4)) {
        gPuts = SharedPuts{};
        return false;
    }
    gPuts.gc = x::XCreateGC(d, gPuts.window, 0, nullptr);
    if (!gPuts.gc) {
        SdlX11PutClose();
        return false;
    }
    gPuts.gcId = static_cast<xcb_gcontext_t>(x::XGContextFromGC(gPuts.gc));
    return true;
}

void SdlX11PutClose() {
    if (!gPuts.display) return;
    DetachRing();
    if (gPuts.gc) x::XFreeGC(gPuts.display, gPuts.gc);
    x::XFlush(gPuts.display);
    gPuts = SharedPuts{};
}

uint32_t* SdlX11PutBegin(int w, int h) {
    // (The protocol's sizes are 16-bit.)
    if (!gPuts.attached || w <= 0 || h <= 0 || w > 32767 || h > 32767) return nullptr;
    size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    if (n > gPuts.ring.Capacity()) {
        // A window grown since: a larger ring, once the server has let go of this one.
        x::XSync(gPuts.display, False);
        DetachRing();
        if (!AttachRing(n + n / 4)) {
            SdlX11PutClose();
            return nullptr;
        }
    }
    gPuts.ring.Retire(static_cast<uint32_t>(LastKnownRequestProcessed(gPuts.display)));
    size_t at = gPuts.ring.FreeAt(n);
    if (at == PutRing::kNone) {
        // Every free part is too short: wait until the server has taken every put made so far.
        x::XSync(gPuts.display, False);
        gPuts.ring.Clear();
        at = 0;
    }
    gPuts.begun = at;
    gPuts.width = w;
    gPuts.height = h;
    return reinterpret_cast<uint32_t*>(gPuts.segment.shmaddr + at);
}

void SdlX11PutEnd(int x, int y) {
    if (!gPuts.attached) return;
    auto w = static_cast<uint16_t>(gPuts.width), h = static_cast<uint16_t>(gPuts.height);
    xcb_void_cookie_t put = x::xcb_shm_put_image(
        gPuts.connection, static_cast<xcb_drawable_t>(gPuts.window), gPuts.gcId, w, h, 0, 0, w, h,
        static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<uint8_t>(gPuts.depth), XCB_IMAGE_FORMAT_Z_PIXMAP,
        0, static_cast<xcb_shm_seg_t>(gPuts.segment.shmseg), static_cast<uint32_t>(gPuts.begun));
    gPuts.ring.Note(gPuts.begun, static_cast<size_t>(w) * h * 4, put.sequence);
    x::xcb_flush(gPuts.connection);
}

bool SdlX11ReadWindow(int x, int y, int w, int h, uint32_t* out) {
    if (!gPuts.display || w <= 0 || h <= 0) return false;
    XImage* im = nullptr;
    bool read = WithoutRefusal([&] {
        im = x::XGetImage(gPuts.display, gPuts.window, x, y, static_cast<unsigned>(w), static_cast<unsigned>(h),
                          AllPlanes, ZPixmap);
    });
    if (!im) return false;
    if (!read) {
        XDestroyImage(im);
        return false;
    }
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            out[static_cast<size_t>(row) * w + col] = static_cast<uint32_t>(XGetPixel(im, col, row)) & 0xFFFFFFu;
    XDestroyImage(im);
    return true;
}

bool SdlX11WindowSize(SDL_Window* window, int* w, int* h) {
    SDL_SysWMinfo info;
    if (!WindowInfo(window, info) || !OpenXlib()) return false;
    XWindowAttributes a{};
    if (!x::XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &a) || a.width <= 0 || a.height <= 0)
        return false;
    *w = a.width;
    *h = a.height;
    return true;
}

#else

bool SdlX11PutOpen(SDL_Window*) { return false; }
void SdlX11PutClose() {}
uint32_t* SdlX11PutBegin(int, int) { return nullptr; }
void SdlX11PutEnd(int, int) {}
bool SdlX11ReadWindow(int, int, int, int, uint32_t*) { return false; }
bool SdlX11WindowSize(SDL_Window*, int*, int*) { return false; }

#endif
#endif
