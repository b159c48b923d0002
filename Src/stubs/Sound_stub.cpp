#include "sound/Movie.h"
#include "sound/Sound.h"

bool InitSoundSystem() { return true; }
void ShutdownSoundSystem() {}
bool LoadBank(int32_t) { return false; }
void PlayMusic(int32_t) {}
void UpdateMusic() {}
void SetMusicVolume(int32_t) {}
void SetEffectsVolume(int32_t) {}
LRESULT MovieWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
void PaintMovieWindow() {}
void PlaySoundEffect(int32_t) {}
