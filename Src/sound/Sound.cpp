// The game's sounds and music over the game's sound library.
//
// Volumes reach the library as percentages, which is what it takes; the settings keep the level 0..127 beside
// the percent as the settings file always has. Effects play at the sample master volume, which is the effects
// percent; the stream plays at the music percent or, for speech, at the effects percent, and a volume change
// reaches the stream only when the stream is what that volume is for.
#include "sound/Sound.h"

#include "engine/GameFiles.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "platform/Platform.h"
#include "svl/Src/Svl.h"

#include <algorithm>

uint8_t gMusicTrack = kNoMusicTrack;
uint8_t gSpeechFlag = 0;

namespace {

const char* const kMusicFiles[kMusicTrackCount] = {"gplay1.mus", "gplay2.mus", "usplay1.mus", "usplay2.mus",
                                                   "rplay1.mus", "rplay2.mus", "bplay1.mus",  "bplay2.mus"};

// Tracks in a row that could not be started since music was last asked for: once both of a pair have failed
// (their files are missing, or there is no sound), the main loop stops trying them on every pass.
int32_t gFailedTracks = 0;

int16_t LevelOf(int32_t percent) {
    return static_cast<int16_t>(std::min(percent * 127 / 100, 127));
}

void StopStreamIfPlaying() {
    if (IsStreamPlaying()) StopStream();
}

void StartTrack(int32_t track) {
    gSpeechFlag = 0;
    StopStreamIfPlaying();
    SetStreamFormat(kSoundFormat16Bit | kSoundFormatStereo);
    if (gSettings.musicOn) {
        if (PlayStream(kMusicFiles[track], gSettings.musicPercent, 64))
            gFailedTracks = 0;
        else
            ++gFailedTracks;
    }
    gMusicTrack = static_cast<uint8_t>(track);
}

} // namespace

const char* MusicTrackFile(int32_t track) {
    return track >= 0 && track < kMusicTrackCount ? kMusicFiles[track] : nullptr;
}

bool InitSoundSystem() {
    SetStreamRate(22050);
    SetStreamFormat(kSoundFormat16Bit | kSoundFormatStereo);
    SetSampleFormat(kSoundFormat16Bit | kSoundFormatMono);
    SetOutputRate(22050);
    SetOutputFormat(kSoundFormat16Bit | kSoundFormatStereo);
    SetSoundKinds(kSoundKindDigital);
    SetSoundHeapSize(1000000);
    SetStreamBufferSize(100000);
    SetSampleFolder(gSfxFolder);
    SetMusicFolder(gSfxFolder);
    SetStreamFolder(gSoundFolder);
    SetSampleMasterVolume(100);
    SetStreamMasterVolume(100);
    if (!SetSoundFileCallbacks(ReadWholeFileCallback, FileSizeCallback)) {
        PlatMessageBox("Couldn't install alternate file system\n", "", MB_OK);
        PlatExitProcess(1);
    }
    if (!SetSoundMemoryCallbacks(AilMemAlloc, AilMemFree)) PlatExitProcess(1);
    SetHelpBoxClosedHook(StopVoice);  // a help box read out stops its speech when it closes
    if (!InitSoundLibrary()) {
        const char* why = *PlatAudioLastError() ? PlatAudioLastError() : "the sound library did not start";
        Logf("InitSoundSystem : no sound (%s), the game goes on without it \n", why);
        return false;
    }
    return true;
}

void ShutdownSoundSystem() {
    StopStreamIfPlaying();
    if (IsSamplePlaying(kSoundKeyFirstVoice)) StopSample(kSoundKeyAll);
    ShutdownSoundLibrary();
}

int32_t PlaySoundEffect(int32_t effect) {
    if (!gSettings.effectsOn) return 0;
    return PlaySample(effect, -1, 64);
}

void StopSoundEffect(int32_t key) {
    // Only a key of one sample: the keys that stand for all samples or the first voice are never handed out.
    if (key > kSoundKeyFirstVoice && IsSamplePlaying(key)) StopSample(key);
}

void PlayMusic(int32_t track) {
    if (track < 0 || track >= kMusicTrackCount) return;
    gFailedTracks = 0;
    StartTrack(track);
}

void PlayVoice(const char* file) {
    gSpeechFlag = 1;
    gMusicTrack = kNoMusicTrack;
    StopStreamIfPlaying();
    SetStreamFormat(kSoundFormat16Bit | kSoundFormatMono);
    if (gSettings.effectsOn && file) PlayStream(file, gSettings.effectsPercent, 64);
}

void RestartMusic() {
    if (gSettings.musicOn && gMusicTrack < kMusicTrackCount && !IsStreamPlaying()) PlayMusic(gMusicTrack);
}

void UpdateMusic() {
    if (!gSettings.musicOn || gSpeechFlag || gMusicTrack >= kMusicTrackCount || gFailedTracks >= 2) return;
    if (IsStreamPlaying()) return;
    StartTrack(gMusicTrack ^ 1);
}

void StopMusicTrack() {
    StopStreamIfPlaying();
}

void StopVoice() {
    if (gSpeechFlag) StopStreamIfPlaying();
}

void SetMusicVolume(int32_t percent) {
    percent = std::clamp(percent, 0, 100);
    gSettings.musicPercent = static_cast<int16_t>(percent);
    gSettings.musicLevel = LevelOf(percent);
    if (!gSpeechFlag) SetStreamMasterVolume(percent);
}

void SetEffectsVolume(int32_t percent) {
    percent = std::clamp(percent, 0, 100);
    gSettings.effectsPercent = static_cast<int16_t>(percent);
    gSettings.effectsLevel = LevelOf(percent);
    SetSampleMasterVolume(percent);
    if (gSpeechFlag) SetStreamMasterVolume(percent);
}

void ResetSound() {
    gMusicTrack = kNoMusicTrack;
    gSpeechFlag = 0;
    gFailedTracks = 0;
}
