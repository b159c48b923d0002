#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/Modes.h"
#include "sound/Movie.h"
#include "sound/Sound.h"
#include "stubs/StubCalls.h"

bool InitSoundSystem() { return true; }
void ShutdownSoundSystem() {}
bool LoadBank(int32_t) { return false; }
void PlayMusic(int32_t track) { NoteStubCall("PlayMusic %d", track); }
void StopMusicTrack() { NoteStubCall("StopMusicTrack"); }
void UpdateMusic() {}
void PlaySoundEffect(int32_t) {}
void StopSoundEffect(int32_t) {}
void RestartMusic() { NoteStubCall("RestartMusic"); }
// Stores the volumes as the settings keep them; nothing plays yet.
void SetMusicVolume(int32_t percent) { gSettings.musicPercent = static_cast<int16_t>(percent); }
void SetEffectsVolume(int32_t percent) { gSettings.effectsPercent = static_cast<int16_t>(percent); }
// No movie can be decoded yet: every movie takes the way of one that cannot be opened.
void PlayMovie(const char* path, bool returnToPrevious) {
    NoteStubCall("PlayMovie %s %d", path ? path : "", returnToPrevious ? 1 : 0);
    SetGameMode(kModeMovie, false);
    Logf("play this smack = %s \n", path ? path : "");
    Logf("ERROR in Smack \n");
    if (returnToPrevious) {
        ReturnToPreviousMode();
        RedrawAll(true);
    }
}
LRESULT MovieWndProc(uint32_t m, WPARAM w, LPARAM l) { return PlatDefWindowProc(m, w, l); }
void PaintMovieWindow() {}
