/*
 * Opens SDL2's shared library at run time and fills the pointers of namespace sdl from it, all or
 * none. The first SdlLibraryReady does the work and keeps its outcome for later calls.
 * PlatSetSdlLibrary drops that outcome, so SdlLibraryReady must succeed again before anything is
 * called through the pointers.
 */
#include "platform/PlatSdlLibrary.h"

#include "platform/PlatInternal.h"

#include <dlfcn.h>

namespace sdl {
// decltype only reads the type from SDL's header, so this needs no link to SDL.
#define TV2_SDL_DEFINE(name) decltype(&::name) name = nullptr;
TV2_SDL_FUNCTIONS(TV2_SDL_DEFINE)
#undef TV2_SDL_DEFINE
}  // namespace sdl

namespace {

constexpr const char* kSdlLibrary = "libSDL2-2.0.so.0";  // the soname of every SDL 2 release
std::string gSdlLibrary;                                 // empty: that one
bool gSdlTried = false, gSdlReady = false;
std::string gSdlError;

void ForgetSdlFunctions() {
#define TV2_SDL_FORGET(name) sdl::name = nullptr;
    TV2_SDL_FUNCTIONS(TV2_SDL_FORGET)
#undef TV2_SDL_FORGET
}

}  // namespace

bool SdlLibraryReady() {
    if (gSdlTried) return gSdlReady;
    // Set before the attempt, so that a failure is remembered too and not retried at each call.
    gSdlTried = true;
    std::string name = gSdlLibrary.empty() ? kSdlLibrary : gSdlLibrary;
    void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        gSdlError = "SDL2's library cannot be opened (" + std::string(why ? why : name) + ")";
        return false;
    }
    std::string missing;
// Keeps the first absent function's name for the error.
#define TV2_SDL_RESOLVE(name)                                                                  \
    sdl::name = reinterpret_cast<decltype(sdl::name)>(dlsym(library, #name));                \
    if (!sdl::name && missing.empty()) missing = #name;
    TV2_SDL_FUNCTIONS(TV2_SDL_RESOLVE)
#undef TV2_SDL_RESOLVE
    if (!missing.empty()) {
        // None is used unless all are there.
        ForgetSdlFunctions();
        gSdlError = "SDL2's library " + name + " lacks " + missing + " (SDL 2.0.18 or later is needed)";
        return false;
    }
    gSdlReady = true;
    return true;
}

// The text lives in gSdlError, so the pointer holds only until that string next changes.
const char* SdlLibraryError() { return gSdlError.c_str(); }

void PlatSetSdlLibrary(const std::string& name) {
    gSdlLibrary = name;
    gSdlTried = gSdlReady = false;
    gSdlError.clear();
    ForgetSdlFunctions();
}
