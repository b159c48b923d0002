// The X11 connection under an SDL window, so that the game can wait on it together with its own sockets. Kept
// apart from the back-end: the X11 headers' macros stay out of the rest of the code.
#include "platform/PlatSdlX11.h"

#ifdef TARVEK2_HAVE_SDL
#include <SDL.h>
#include <SDL_syswm.h>

int SdlX11ConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display)
        return -1;
    return ConnectionNumber(info.info.x11.display);
#else
    (void)window;
    return -1;
#endif
}
#endif
