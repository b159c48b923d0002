// SDL2's library, opened when the windowed platform first needs it (the window, its sound output, a message box
// before the window), not when the program starts: a headless game, the tests and the fuzz programs never load
// it, nor the many libraries it pulls in (sound servers and their file readers and encoders among them). The
// game links no SDL library; it keeps SDL's headers for the types and constants, and calls each function through
// the pointer of the same name in namespace sdl, looked up once by name.
#pragma once

#include <SDL.h>
// SDL_GetWindowWMInfo's declaration alone: the X11 headers it would bring stay with the X11 side, which includes
// SDL_syswm.h whole before this header.
#ifndef SDL_syswm_h_
#define SDL_PROTOTYPES_ONLY
#include <SDL_syswm.h>
#undef SDL_PROTOTYPES_ONLY
#endif

#include <string>

// Every SDL function the back-end, its sound output and its X11 side call.
#define TV2_SDL_FUNCTIONS(X)                                                                                       \
    X(SDL_CloseAudioDevice) X(SDL_CreateRGBSurfaceWithFormatFrom) X(SDL_CreateRenderer) X(SDL_CreateTexture)       \
    X(SDL_CreateWindow) X(SDL_DestroyRenderer) X(SDL_DestroyTexture) X(SDL_DestroyWindow)                          \
    X(SDL_DisableScreenSaver) X(SDL_EnableScreenSaver) X(SDL_FillRect) X(SDL_FreeSurface) X(SDL_GL_GetProcAddress) \
    X(SDL_GetCurrentAudioDriver) X(SDL_GetError) X(SDL_GetModState) X(SDL_GetPerformanceCounter)                   \
    X(SDL_GetPerformanceFrequency) X(SDL_GetRGB) X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize)               \
    X(SDL_GetTicks) X(SDL_GetTicks64) X(SDL_GetWindowDisplayMode) X(SDL_GetWindowFlags) X(SDL_GetWindowSize)       \
    X(SDL_GetWindowSurface) X(SDL_GetWindowWMInfo) X(SDL_HasEvents) X(SDL_InitSubSystem)                           \
    X(SDL_IsScreenSaverEnabled) X(SDL_LockAudioDevice) X(SDL_MapRGB) X(SDL_OpenAudioDevice)                        \
    X(SDL_PauseAudioDevice) X(SDL_PeepEvents) X(SDL_PollEvent) X(SDL_PumpEvents) X(SDL_QuitSubSystem)              \
    X(SDL_RaiseWindow) X(SDL_RenderClear) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_RestoreWindow)              \
    X(SDL_SetHint) X(SDL_SetRenderDrawColor) X(SDL_ShowCursor) X(SDL_ShowMessageBox) X(SDL_ShowSimpleMessageBox)   \
    X(SDL_StartTextInput) X(SDL_UnlockAudioDevice) X(SDL_UpdateTexture) X(SDL_UpdateWindowSurfaceRects)            \
    X(SDL_UpperBlitScaled) X(SDL_WaitEventTimeout)

namespace sdl {
#define TV2_SDL_DECLARE(name) extern decltype(&::name) name;
TV2_SDL_FUNCTIONS(TV2_SDL_DECLARE)
#undef TV2_SDL_DECLARE
}  // namespace sdl

// Opens the library and looks up every function above, the first time it is asked; true once all are there.
// Without the library (or with one that lacks a function) every pointer stays null, and SdlLibraryError says why.
bool SdlLibraryReady();
const char* SdlLibraryError();
