// The SDL2 audio device under our mixer: SDL calls PlatAudioMix from its audio thread, under the device lock that
// every voice operation also takes.
#include "platform/PlatInternal.h"
#include "platform/PlatSdlLibrary.h"

namespace {

SDL_AudioDeviceID gAudioDevice = 0;

void SDLCALL FillAudio(void*, Uint8* stream, int len) {
    if (len > 0) PlatAudioMix(stream, static_cast<size_t>(len));
}

bool SdlAudioOpen(int32_t rate, int32_t bits, int32_t channels, std::string* name, std::string* error) {
    if (!SdlLibraryReady()) {
        *error = SdlLibraryError();
        return false;
    }
    if (sdl::SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = sdl::SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = rate;
    want.format = bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    want.channels = static_cast<Uint8>(channels);
    want.samples = 1024;
    want.callback = FillAudio;
    // SDL converts our format to the hardware's when they differ, so the mixer always writes the format asked for.
    gAudioDevice = sdl::SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (gAudioDevice == 0) {
        *error = sdl::SDL_GetError();
        sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    const char* driver = sdl::SDL_GetCurrentAudioDriver();
    *name = std::string("SDL ") + (driver ? driver : "audio");
    return true;
}

void SdlAudioStart() { sdl::SDL_PauseAudioDevice(gAudioDevice, 0); }

void SdlAudioClose() {
    if (gAudioDevice) sdl::SDL_CloseAudioDevice(gAudioDevice);
    gAudioDevice = 0;
    sdl::SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioLock() { sdl::SDL_LockAudioDevice(gAudioDevice); }
void SdlAudioUnlock() { sdl::SDL_UnlockAudioDevice(gAudioDevice); }

const PlatAudioDeviceOps kSdlAudioOps = {SdlAudioOpen, SdlAudioStart, SdlAudioClose, SdlAudioLock, SdlAudioUnlock};

}  // namespace

const PlatAudioDeviceOps* PlatSdlAudioDevice() { return &kSdlAudioOps; }
