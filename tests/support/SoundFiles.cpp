#include "support/SoundFiles.h"

#include "engine/GameFiles.h"
#include "engine/Init.h"
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "sound/Sound.h"
#include "support/TestSupport.h"
#include "svl/Src/Bank.h"
#include "svl/Src/Svl.h"
#include "svl/Src/SvlInternal.h"

#include <cstdio>

namespace {
uint32_t gSinceRefill = 0;

std::vector<uint8_t> Frames(uint32_t ms, int channels, int16_t value) {
    ByteWriter w;
    for (uint32_t i = 0; i < ms * 22050u / 1000u; ++i) {
        w.I16(value);
        if (channels == 2) w.I16(static_cast<int16_t>(-value));
    }
    return w.Data();
}
} // namespace

int16_t TrackValue(int32_t track) {
    return static_cast<int16_t>(1000 + 100 * track);
}

void WriteMusicTrack(const std::string& soundFolder, int32_t track, uint32_t ms) {
    WriteFileBytes(soundFolder + MusicTrackFile(track), Frames(ms, 2, TrackValue(track)));
}

void WriteMusicTracks(const std::string& soundFolder, uint32_t ms) {
    for (int32_t t = 0; t < kMusicTrackCount; ++t)
        WriteMusicTrack(soundFolder, t, ms);
}

void WriteSpeech(const std::string& soundFolder, const std::string& name, uint32_t ms, int16_t value) {
    ByteWriter w;
    for (uint32_t i = 0; i < ms * 22050u / 1000u; ++i)
        w.I16(i % 2 ? static_cast<int16_t>(-value) : value);
    WriteFileBytes(soundFolder + name, w.Data());
}

void WriteSoundSample(const std::string& sfxFolder, const TestSample& s) {
    std::vector<uint8_t> data = Frames(s.ms, 1, s.value);
    WriteFileBytes(sfxFolder + std::to_string(s.number) + ".svl",
                   BuildSampleFile(SampleHeader{}, data.data(), data.size()));
}

void WriteSoundBank(const std::string& sfxFolder, const std::vector<TestSample>& samples) {
    std::vector<int32_t> numbers;
    for (const TestSample& s : samples) {
        WriteSoundSample(sfxFolder, s);
        numbers.push_back(s.number);
    }
    WriteFileBytes(sfxFolder + "1.bnk", BuildBankFile(numbers));
}

bool StartGameSound(const std::string& folder) {
    std::snprintf(gSfxFolder, sizeof gSfxFolder, "%ssfx/", folder.c_str());
    std::snprintf(gSoundFolder, sizeof gSoundFolder, "%ssound/", folder.c_str());
    PlatMakeFolder(gSfxFolder);
    PlatMakeFolder(gSoundFolder);
    DefaultInterfaceSettings();
    ResetSound();
    gSinceRefill = 0;
    return InitSoundSystem() && LoadBank(1) == 1;
}

void RunSound(uint32_t ms, bool updateMusic) {
    for (uint32_t i = 0; i < ms; ++i) {
        PlatAdvanceVirtualClock(1);
        if (++gSinceRefill >= kStreamTimerMs) {
            gSinceRefill = 0;
            StreamTimerProc(0);
        }
        if (updateMusic) UpdateMusic();
    }
}

std::string Streaming() {
    return IsStreamPlaying() ? StreamFileName() : "";
}

std::vector<int32_t> SoundingEffectVolumes() {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < SampleVoiceCount(); ++i)
        if (PlatVoiceStatus(SampleVoiceHandle(i)) == kPlatVoicePlaying)
            out.push_back(PlatVoiceVolume(SampleVoiceHandle(i)));
    return out;
}

int32_t SoundingEffects() {
    return static_cast<int32_t>(SoundingEffectVolumes().size());
}

int32_t EffectVolume(int32_t key) {
    int32_t voice = SampleVoiceOfKey(key);
    return voice < 0 ? -1 : PlatVoiceVolume(SampleVoiceHandle(voice));
}

std::vector<int16_t> TakeCapturedFrames() {
    std::vector<uint8_t> raw = PlatAudioTakeCapture();
    std::vector<int16_t> out;
    for (size_t i = 0; i + 1 < raw.size(); i += 2)
        out.push_back(GetI16LE(raw.data() + i));
    return out;
}

std::vector<int16_t> LeftValuesHeard(const std::vector<int16_t>& frames) {
    std::vector<int16_t> out;
    for (size_t i = 0; i < frames.size(); i += 2)
        if (out.empty() || out.back() != frames[i]) out.push_back(frames[i]);
    return out;
}
