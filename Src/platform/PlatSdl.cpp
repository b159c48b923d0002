// The SDL2 back-end: the 8-bit front page through the palette into a hardware renderer's texture where the machine
// has hardware GL, else into the window's own pixels (our shared-memory puts on X11, SDL's window surface
// elsewhere), integer-scaled and letterboxed in a desktop full-screen window (TARVEK2_WINDOWED=1 for a window of
// twice the size).
#include "platform/PlatInternal.h"
#include "platform/PlatSdlLibrary.h"
#include "platform/PlatSdlX11.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>
#include <string>

namespace {

SDL_Window* gWindow = nullptr;
// A hardware renderer draws a streaming texture scaled into the window; without one (no GPU, or only a software
// GL such as llvmpipe, which would spend several cores on each frame) the pages go straight into the window's own
// pixels, scaled by us, and only the rectangles that changed are handed to the display. On an X11 server that
// shares memory with us those are put by our own shared puts, which do not wait for the server as SDL's update of
// the window surface does on every present; elsewhere, and at a scale that is not whole, into SDL's window surface.
SDL_Renderer* gRenderer = nullptr;
SDL_Texture* gTexture = nullptr;
SDL_Surface* gWindowSurface = nullptr;
bool gSharedPuts = false;
SDL_Rect gDest{0, 0, kScreenWidth, kScreenHeight};
uint32_t gLastPresent = 0;
// The display's frames, which a step of the map's scrolling waits for, as the flip that shows it waited for the
// vertical blank: the view moves at the display's rate, not on every cycle the processor has.
Uint64 gFramePeriod = 0;  // in performance-counter ticks
Uint64 gLastFrame = 0;
// The page converted through the palette, as 32-bit pixels, and what was last shown: the 8-bit page and its
// palette; a present converts only what differs from it.
std::vector<uint32_t> gRgb;
SDL_Surface* gRgbSurface = nullptr;
std::vector<uint8_t> gShown;
uint8_t gShownPalette[1024];
bool gShownValid = false;
// The window's X11 connection, looked up at the first wait of each window (a closed window's connection is gone).
constexpr int kDisplayFdUnknown = -2;
int gDisplayFd = kDisplayFdUnknown;

void OpenWindowSurface() {
    gWindowSurface = sdl::SDL_GetWindowSurface(gWindow);
    if (gWindowSurface) sdl::SDL_FillRect(gWindowSurface, nullptr, sdl::SDL_MapRGB(gWindowSurface->format, 0, 0, 0));
}

void ComputeDest() {
    int w = 0, h = 0;
    if (gRenderer) {
        sdl::SDL_GetRendererOutputSize(gRenderer, &w, &h);
    } else if (gSharedPuts) {
        sdl::SDL_GetWindowSize(gWindow, &w, &h);
    } else {
        OpenWindowSurface();
        if (gWindowSurface) {
            w = gWindowSurface->w;
            h = gWindowSurface->h;
        }
    }
    // Full screen on an X server with no window manager, the window keeps the size it was made with while SDL
    // tells the desktop's: the picture goes in the middle of the window the server shows.
    int shownW = 0, shownH = 0;
    if (!gRenderer && SdlX11WindowSize(gWindow, &shownW, &shownH)) {
        w = std::min(w, shownW);
        h = std::min(h, shownH);
    }
    int scale = std::max(1, std::min(w / kScreenWidth, h / kScreenHeight));
    if (w < kScreenWidth || h < kScreenHeight) {
        // Smaller than the game: fit it, keeping the shape.
        double s = std::min(static_cast<double>(w) / kScreenWidth, static_cast<double>(h) / kScreenHeight);
        gDest.w = static_cast<int>(kScreenWidth * s);
        gDest.h = static_cast<int>(kScreenHeight * s);
    } else {
        gDest.w = kScreenWidth * scale;
        gDest.h = kScreenHeight * scale;
    }
    gDest.x = (w - gDest.w) / 2;
    gDest.y = (h - gDest.h) / 2;
    gShownValid = false;
    if (gSharedPuts && (gDest.w % kScreenWidth != 0 || gDest.h % kScreenHeight != 0)) {
        // Fitted into a window smaller than the game: SDL's scaled blit, from now on.
        SdlX11PutClose();
        gSharedPuts = false;
        OpenWindowSurface();
    }
}

// A GL that draws on the processor: as slow as our own scaling, and far heavier.
bool IsSoftwareGl(const char* renderer) {
    if (!renderer) return true;
    for (const char* name : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast", "SwiftShader"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

bool MachineHasGpu() {
    for (int i = 128; i < 136; ++i) {
        std::string node = "/dev/dri/renderD" + std::to_string(i);
        if (PlatFileExists(node)) return true;
    }
    return false;
}

// A renderer that draws on the graphics hardware, or none.
SDL_Renderer* OpenHardwareRenderer() {
    if (!MachineHasGpu()) return nullptr;
    SDL_Renderer* r = sdl::SDL_CreateRenderer(gWindow, -1, SDL_RENDERER_ACCELERATED);
    if (!r) return nullptr;
    SDL_RendererInfo info{};
    bool hardware = sdl::SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) &&
                    std::strcmp(info.name, "software") != 0;
    if (hardware && std::strncmp(info.name, "opengl", 6) == 0) {
        using GetString = const unsigned char* (*)(unsigned);
        constexpr unsigned kGlRenderer = 0x1F01;
        auto getString = reinterpret_cast<GetString>(sdl::SDL_GL_GetProcAddress("glGetString"));
        hardware = getString && !IsSoftwareGl(reinterpret_cast<const char*>(getString(kGlRenderer)));
    }
    if (hardware) return r;
    sdl::SDL_DestroyRenderer(r);
    return nullptr;
}

bool SdlOpen() {
    if (!SdlLibraryReady()) {
        PlatNoteWindowError(SdlLibraryError());
        return false;
    }
    if (sdl::SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        PlatNoteWindowError(std::string("cannot open the display: ") + sdl::SDL_GetError());
        return false;
    }
    sdl::SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    sdl::SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    const char* windowed = std::getenv("TARVEK2_WINDOWED");
    bool win = windowed && *windowed && std::strcmp(windowed, "0") != 0;
    Uint32 flags = win ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP;
    gWindow = sdl::SDL_CreateWindow("Tarvek2", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * 2,
                               kScreenHeight * 2, flags);
    if (!gWindow) {
        PlatNoteWindowError(std::string("cannot create the window: ") + sdl::SDL_GetError());
        return false;
    }
    gRenderer = OpenHardwareRenderer();
    if (gRenderer) {
        gTexture = sdl::SDL_CreateTexture(gRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                          kScreenWidth, kScreenHeight);
    } else {
        // The window's own pixels (shared memory with the X server), never a GL texture behind them.
        sdl::SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        gSharedPuts = SdlX11PutOpen(gWindow);
        if (!gSharedPuts) gWindowSurface = sdl::SDL_GetWindowSurface(gWindow);
    }
    if ((gRenderer && !gTexture) || (!gRenderer && !gWindowSurface && !gSharedPuts)) {
        PlatNoteWindowError(std::string("cannot draw into the window: ") + sdl::SDL_GetError());
        if (gRenderer) sdl::SDL_DestroyRenderer(gRenderer);
        gRenderer = nullptr;
        sdl::SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
        return false;
    }
    gRgb.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0xFF000000u);
    gRgbSurface = sdl::SDL_CreateRGBSurfaceWithFormatFrom(gRgb.data(), kScreenWidth, kScreenHeight, 32,
                                                          kScreenWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    gShown.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
    SDL_DisplayMode mode{};
    int hz = sdl::SDL_GetWindowDisplayMode(gWindow, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    gFramePeriod = sdl::SDL_GetPerformanceFrequency() / static_cast<Uint64>(hz);
    gLastFrame = 0;
    ComputeDest();
    sdl::SDL_StartTextInput();
    return true;
}

void SdlClose() {
    if (!SdlLibraryReady()) return;
    if (gSharedPuts) SdlX11PutClose();
    gSharedPuts = false;
    if (gRgbSurface) sdl::SDL_FreeSurface(gRgbSurface);
    if (gTexture) sdl::SDL_DestroyTexture(gTexture);
    if (gRenderer) sdl::SDL_DestroyRenderer(gRenderer);
    if (gWindow) sdl::SDL_DestroyWindow(gWindow);
    gRgbSurface = nullptr;
    gTexture = nullptr;
    gRenderer = nullptr;
    gWindowSurface = nullptr;
    gWindow = nullptr;
    gShownValid = false;
    gDisplayFd = kDisplayFdUnknown;
    sdl::SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Narrows an area of the page to the rows and columns that differ from what was shown; false when none does.
bool ChangedWithin(const uint8_t* px, int32_t pitch, PlatRect& a) {
    int top = -1, bottom = -1, left = a.right, right = a.left;
    for (int y = a.top; y < a.bottom; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * pitch;
        const uint8_t* was = gShown.data() + static_cast<size_t>(y) * kScreenWidth;
        if (std::memcmp(row + a.left, was + a.left, static_cast<size_t>(a.right - a.left)) == 0) continue;
        if (top < 0) top = y;
        bottom = y + 1;
        int l = a.left;
        while (row[l] == was[l]) ++l;
        int r = a.right;
        while (row[r - 1] == was[r - 1]) --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    if (top < 0) return false;
    a = PlatRect{left, top, right, bottom};
    return true;
}

// The part of the window an area of the page is shown in.
SDL_Rect WindowRect(const PlatRect& a) {
    auto x = [](int v) { return gDest.x + static_cast<int>(static_cast<int64_t>(v) * gDest.w / kScreenWidth); };
    auto y = [](int v) { return gDest.y + static_cast<int>(static_cast<int64_t>(v) * gDest.h / kScreenHeight); };
    return SDL_Rect{x(a.left), y(a.top), x(a.right) - x(a.left), y(a.bottom) - y(a.top)};
}

void AwaitNextFrame() {
    Uint64 now = sdl::SDL_GetPerformanceCounter();
    if (gLastFrame && now - gLastFrame < gFramePeriod) {
        double seconds = static_cast<double>(gFramePeriod - (now - gLastFrame)) /
                         static_cast<double>(sdl::SDL_GetPerformanceFrequency());
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        now = sdl::SDL_GetPerformanceCounter();
    }
    gLastFrame = now;
}

void SdlPresent(bool flip) {
    if (!gWindow || (!gTexture && !gWindowSurface && !gSharedPuts)) return;
    int32_t pitch = 0;
    const uint8_t* px = PlatGetFrontPixels(&pitch);
    if (!px) return;
    const uint8_t* pal = PlatGetPalette();
    PlatRect area{0, 0, kScreenWidth, kScreenHeight};
    bool noted = PlatTakeFrontArea(&area);
    bool whole = !gShownValid || std::memcmp(pal, gShownPalette, sizeof gShownPalette) != 0;
    if (whole || flip || !noted) area = PlatRect{0, 0, kScreenWidth, kScreenHeight};
    area.left = std::clamp(area.left, 0, kScreenWidth);
    area.right = std::clamp(area.right, area.left, kScreenWidth);
    area.top = std::clamp(area.top, 0, kScreenHeight);
    area.bottom = std::clamp(area.bottom, area.top, kScreenHeight);
    if (!whole && !ChangedWithin(px, pitch, area)) return;
    // The palette as 32-bit pixels, worked out again only when it is not the one last shown.
    static uint32_t lut[256];
    if (whole)
        for (int i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | (static_cast<uint32_t>(pal[4 * i]) << 16) |
                     (static_cast<uint32_t>(pal[4 * i + 1]) << 8) | pal[4 * i + 2];
    int w = area.right - area.left;
    // Whole scales into the window's own 32-bit pixels are written directly, each converted row widened once and
    // copied to every row it covers; everything else goes through the converted page.
    const SDL_PixelFormat* f = gWindowSurface ? gWindowSurface->format : nullptr;
    bool direct = gSharedPuts || (!gRenderer && gDest.w % kScreenWidth == 0 && gDest.h % kScreenHeight == 0 && f &&
                                  f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u &&
                                  f->Bmask == 0xFFu);
    int scale = gDest.w / kScreenWidth;
    SDL_Rect to = WindowRect(area);
    // Where the window's pixels of the area go: a part of the shared ring of its own size, or the window surface.
    uint8_t* target = nullptr;
    size_t targetPitch = 0;
    if (gSharedPuts) {
        target = reinterpret_cast<uint8_t*>(SdlX11PutBegin(to.w, to.h));
        targetPitch = static_cast<size_t>(to.w) * 4;
        if (!target) {
            // No shared memory to be had any more: SDL's window surface, all of it again.
            SdlX11PutClose();
            gSharedPuts = false;
            OpenWindowSurface();
            gShownValid = false;
            SdlPresent(flip);
            return;
        }
    } else if (direct) {
        targetPitch = static_cast<size_t>(gWindowSurface->pitch);
        target = static_cast<uint8_t*>(gWindowSurface->pixels) + static_cast<size_t>(to.y) * targetPitch +
                 static_cast<size_t>(to.x) * 4;
    }
    for (int y = area.top; y < area.bottom; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * pitch + area.left;
        if (direct) {
            uint8_t* first = target + static_cast<size_t>(y - area.top) * scale * targetPitch;
            auto* out = reinterpret_cast<uint32_t*>(first);
            if (scale == 2) {
                // Each pixel doubled in one 64-bit store.
                for (int x = 0; x < w; ++x) {
                    uint64_t c = lut[row[x]];
                    c |= c << 32;
                    std::memcpy(out + 2 * x, &c, sizeof c);
                }
            } else {
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < scale; ++k) out[x * scale + k] = lut[row[x]];
            }
            for (int k = 1; k < scale; ++k)
                std::memcpy(first + static_cast<size_t>(k) * targetPitch, first, static_cast<size_t>(to.w) * 4);
        } else {
            uint32_t* out = gRgb.data() + static_cast<size_t>(y) * kScreenWidth + area.left;
            for (int x = 0; x < w; ++x) out[x] = lut[row[x]];
        }
        std::memcpy(gShown.data() + static_cast<size_t>(y) * kScreenWidth + area.left, row, static_cast<size_t>(w));
    }
    std::memcpy(gShownPalette, pal, sizeof gShownPalette);
    gShownValid = true;
    SDL_Rect from{area.left, area.top, w, area.bottom - area.top};
    if (gRenderer) {
        sdl::SDL_UpdateTexture(gTexture, &from,
                               gRgb.data() + static_cast<size_t>(area.top) * kScreenWidth + area.left,
                               kScreenWidth * 4);
        sdl::SDL_SetRenderDrawColor(gRenderer, 0, 0, 0, 255);
        sdl::SDL_RenderClear(gRenderer);
        sdl::SDL_RenderCopy(gRenderer, gTexture, nullptr, &gDest);
        sdl::SDL_RenderPresent(gRenderer);
    } else if (gSharedPuts) {
        SdlX11PutEnd(to.x, to.y);
    } else {
        if (!direct) {
            // A scale that is not whole samples the entire page again, so that every pixel falls where it always
            // does.
            if (gDest.w % kScreenWidth != 0 || gDest.h % kScreenHeight != 0) {
                from = SDL_Rect{0, 0, kScreenWidth, kScreenHeight};
                to = gDest;
            }
            sdl::SDL_UpperBlitScaled(gRgbSurface, &from, gWindowSurface, &to);
        }
        sdl::SDL_UpdateWindowSurfaceRects(gWindow, &to, 1);
    }
    gLastPresent = sdl::SDL_GetTicks();
}

int MapKey(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return 'A' + (k - SDLK_a);
    if (k >= SDLK_0 && k <= SDLK_9) return '0' + (k - SDLK_0);
    if (k >= SDLK_F1 && k <= SDLK_F12) return VK_F1 + (k - SDLK_F1);
    switch (k) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_KP_PLUS: case SDLK_PLUS: case SDLK_EQUALS: return VK_ADD;
    case SDLK_KP_MINUS: case SDLK_MINUS: return VK_SUBTRACT;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT: case SDLK_RALT: return VK_MENU;
    default: return -1;
    }
}

LPARAM MapMouse(int wx, int wy) {
    // Window pixels (which may differ from the renderer's output under scaling) to the game's 640 x 480.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    sdl::SDL_GetWindowSize(gWindow, &ww, &wh);
    if (gRenderer) {
        sdl::SDL_GetRendererOutputSize(gRenderer, &ow, &oh);
    } else if (gWindowSurface) {
        ow = gWindowSurface->w;
        oh = gWindowSurface->h;
    } else {
        ow = ww;
        oh = wh;
    }
    double fx = static_cast<double>(wx) * ow / ww, fy = static_cast<double>(wy) * oh / wh;
    int x = static_cast<int>((fx - gDest.x) * kScreenWidth / gDest.w);
    int y = static_cast<int>((fy - gDest.y) * kScreenHeight / gDest.h);
    x = std::max(0, std::min(kScreenWidth - 1, x));
    y = std::max(0, std::min(kScreenHeight - 1, y));
    return MakeLParam(x, y);
}

void Translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: PlatQueueInput(WM_CLOSE, 0, 0); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
            PlatSetWindowFocus(true);
            PlatQueueInput(WM_ACTIVATEAPP, 1, 0);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            PlatSetWindowFocus(false);
            PlatQueueInput(WM_ACTIVATEAPP, 0, 0);
        }
        else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ComputeDest();
            SdlPresent(false);
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED) {
            PlatQueueInput(WM_PAINT, 0, 0);
            gShownValid = false;  // the window's pixels are to be drawn again, all of them
            SdlPresent(false);
        }
        break;
    case SDL_MOUSEMOTION: PlatQueueInput(WM_MOUSEMOVE, 0, MapMouse(e.motion.x, e.motion.y)); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        LPARAM l = MapMouse(e.button.x, e.button.y);
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        if (e.button.button == SDL_BUTTON_LEFT) {
            PlatQueueInput(down ? (e.button.clicks == 2 ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN) : WM_LBUTTONUP, 0, l);
            if (down && e.button.clicks == 2) PlatQueueInput(WM_LBUTTONDOWN, 0, l);
        } else if (e.button.button == SDL_BUTTON_RIGHT) {
            PlatQueueInput(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, 0, l);
        }
        break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int vk = MapKey(e.key.keysym.sym);
        if (vk < 0) break;
        bool alt = (e.key.keysym.mod & KMOD_ALT) != 0 && vk != VK_MENU;
        bool down = e.type == SDL_KEYDOWN;
        PlatQueueInput(alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP),
                       static_cast<WPARAM>(vk), 0);
        break;
    }
    case SDL_TEXTINPUT: {
        const unsigned char* t = reinterpret_cast<const unsigned char*>(e.text.text);
        if (sdl::SDL_GetModState() & (KMOD_CTRL | KMOD_ALT)) break;
        for (size_t i = 0; t[i]; ++i) {
            unsigned code = t[i];
            if (code >= 0xC0 && code < 0xE0 && t[i + 1]) {
                code = ((code & 0x1Fu) << 6) | (t[i + 1] & 0x3Fu);
                ++i;
            } else if (code >= 0x80) {
                continue;
            }
            if (code < 256) PlatQueueInput(WM_CHAR, code, 0);
        }
        break;
    }
    default: break;
    }
}

void SdlPump(bool wait) {
    if (!SdlLibraryReady()) {
        // No window can open: a get still waits its little while, as SDL's wait for an event would.
        if (wait) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return;
    }
    SDL_Event e;
    bool any = false;
    // The window's connection is read at most once a millisecond: the game looks for input many times in one
    // pass, and each look that read it would be a system call finding nothing.
    static Uint64 lastPump = 0;
    Uint64 now = sdl::SDL_GetTicks64();
    if (wait || now != lastPump) {
        lastPump = now;
        sdl::SDL_PumpEvents();
    }
    while (sdl::SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Translate(e);
        any = true;
    }
    if (PlatTakeFrontChanged()) SdlPresent(false);
    // A look (a peek) never waits; a get waits a little for the next event.
    if (!any && wait && sdl::SDL_WaitEventTimeout(&e, 10)) Translate(e);
}

// Waits on the window's events and the game's sockets together: the X11 connection and the sockets in one
// poll, so that nothing wakes the game but input, a socket with something to read, or the timeout.
void SdlWaitInput(uint32_t timeoutMs, const int* fds, size_t count, bool* ready) {
    if (PlatTakeFrontChanged()) SdlPresent(false);
    *ready = false;
    SDL_Event e;
    sdl::SDL_PumpEvents();
    // (The end-of-poll marker that a pump leaves in the queue is no event.)
    if (!sdl::SDL_HasEvents(SDL_FIRSTEVENT, SDL_POLLSENTINEL - 1) &&
        !sdl::SDL_HasEvents(SDL_POLLSENTINEL + 1, SDL_LASTEVENT)) {
        if (gDisplayFd == kDisplayFdUnknown) gDisplayFd = SdlX11ConnectionFd(gWindow);
        int display = gDisplayFd;
        if (display >= 0) {
            std::vector<int> all(fds, fds + count);
            all.push_back(display);
            bool any = PlatWaitReadable(all.data(), all.size(), static_cast<int>(timeoutMs));
            *ready = any && count && PlatWaitReadable(fds, count, 0);
            sdl::SDL_PumpEvents();
        } else {
            // Another video driver: its own wait, in short steps while sockets are watched.
            uint32_t step = count ? std::min<uint32_t>(timeoutMs, 10) : timeoutMs;
            if (sdl::SDL_WaitEventTimeout(&e, static_cast<int>(step))) Translate(e);
            *ready = count && PlatWaitReadable(fds, count, 0);
        }
    }
    while (sdl::SDL_PollEvent(&e)) Translate(e);
    if (PlatTakeFrontChanged()) SdlPresent(false);
}

// Only before the game's display is up (afterwards the game draws its own boxes in its page).
int SdlMessageBox(const char* text, const char* caption, uint32_t type) {
    uint32_t kind = type & MB_TYPEMASK;
    if (!SdlLibraryReady()) {
        // No box can be shown: the text goes to the terminal, and a question gets its cautious answer.
        std::fprintf(stderr, "%s: %s\n", caption, text);
        if (kind == MB_YESNO) return IDNO;
        return kind == MB_RETRYCANCEL ? IDCANCEL : IDOK;
    }
    if (kind == MB_YESNO || kind == MB_RETRYCANCEL) {
        bool yesNo = kind == MB_YESNO;
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, yesNo ? IDNO : IDCANCEL, yesNo ? "No" : "Cancel"},
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, yesNo ? IDYES : IDRETRY, yesNo ? "Yes" : "Retry"},
        };
        SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, gWindow, caption, text, 2, buttons, nullptr};
        int id = buttons[0].buttonid;
        if (sdl::SDL_ShowMessageBox(&data, &id) != 0) return buttons[0].buttonid;
        return id;
    }
    Uint32 flags = (type & MB_ICONERROR) ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    if (sdl::SDL_ShowSimpleMessageBox(flags, caption, text, gWindow) != 0)
        std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

void SdlShowCursor(bool show) {
    if (SdlLibraryReady()) sdl::SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

void SdlRaise() {
    if (!gWindow) return;
    if (sdl::SDL_GetWindowFlags(gWindow) & SDL_WINDOW_MINIMIZED) sdl::SDL_RestoreWindow(gWindow);
    sdl::SDL_RaiseWindow(gWindow);
}

// (Before SDL's video is up, as without its library, the screen saver is the desktop's to start.)
bool SdlScreenSaverOn() { return !SdlLibraryReady() || sdl::SDL_IsScreenSaverEnabled() == SDL_TRUE; }
void SdlSetScreenSaver(bool on) {
    if (!SdlLibraryReady()) return;
    if (on)
        sdl::SDL_EnableScreenSaver();
    else
        sdl::SDL_DisableScreenSaver();
}

}  // namespace

int64_t PlatSdlShownColour(int x, int y) {
    if (!gWindow || x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return -1;
    SDL_Rect at = WindowRect(PlatRect{x, y, x + 1, y + 1});
    if (gSharedPuts) {
        // What the server shows, which only what was put there can have reached.
        std::vector<uint32_t> shown(static_cast<size_t>(at.w) * at.h);
        if (!SdlX11ReadWindow(at.x, at.y, at.w, at.h, shown.data())) return -1;
        for (uint32_t v : shown)
            if (v != shown[0]) return -1;
        return shown[0];
    }
    if (gRenderer || !gWindowSurface) return gRgb[static_cast<size_t>(y) * kScreenWidth + x] & 0xFFFFFFu;
    size_t bytes = std::min<size_t>(sizeof(uint32_t), gWindowSurface->format->BytesPerPixel);
    auto windowPixel = [&](int wx, int wy) {
        uint32_t v = 0;
        const auto* row =
            static_cast<const uint8_t*>(gWindowSurface->pixels) + static_cast<size_t>(wy) * gWindowSurface->pitch;
        std::memcpy(&v, row + static_cast<size_t>(wx) * gWindowSurface->format->BytesPerPixel, bytes);
        return v;
    };
    // Every window pixel the page's pixel covers shows the same.
    uint32_t pixel = windowPixel(at.x, at.y);
    for (int wy = at.y; wy < at.y + at.h; ++wy)
        for (int wx = at.x; wx < at.x + at.w; ++wx)
            if (windowPixel(wx, wy) != pixel) return -1;
    uint8_t r = 0, g = 0, b = 0;
    sdl::SDL_GetRGB(pixel, gWindowSurface->format, &r, &g, &b);
    return (static_cast<int64_t>(r) << 16) | (g << 8) | b;
}

const char* PlatSdlPresentation() {
    if (!gWindow) return "none";
    if (gRenderer) return "renderer";
    return gSharedPuts ? "shared puts" : "window surface";
}

namespace {

const PlatBackendOps kSdlOps = {SdlOpen,       SdlClose, SdlPump,      SdlPresent,       SdlMessageBox,
                                SdlShowCursor, SdlRaise, SdlWaitInput, SdlScreenSaverOn, SdlSetScreenSaver,
                                AwaitNextFrame};

}  // namespace

const PlatBackendOps* PlatSdlBackend() { return &kSdlOps; }
