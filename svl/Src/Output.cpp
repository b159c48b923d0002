// The lowest layer of the sound library: the output device with its fallback formats, the sample voices, the
// stream voice with its two buffers refilled by a 54 ms timer, and the file and memory hooks of the game.
#include "platform/Platform.h"
#include "svl/Src/Bank.h"
#include "svl/Src/SvlInternal.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

struct SampleVoice {
    int32_t handle = 0;
    int32_t key = 0;  // 0 when it plays nothing
    int32_t rate = 0;  // the rate it was started at
    const uint8_t* image = nullptr;
    size_t size = 0;
};

SampleVoice gVoices[kMaxSampleVoices];
int32_t gVoiceCount = 0;
int32_t gStreamVoice = 0;
uint8_t* gStreamBuffer[2] = {nullptr, nullptr};
FILE* gStreamFile = nullptr;
std::string gStreamName;
int32_t gBuffersLoaded = -1;
uint32_t gStreamTimer = 0;
int32_t gKeyCounter = 4;
uint64_t gRandomState = 1;
std::string gDeviceName;

void DropKind(int32_t kind) { gSoundSettings.kinds &= ~kind; }

// The voice type and signedness for a format's flags (8-bit unsigned or 16-bit signed, mono or stereo).
int32_t VoiceType(int32_t format) {
    return ((format & kSoundFormatStereo) ? kPlatStereo8 : kPlatMono8) | ((format & kSoundFormat8Bit) ? 0 : 1);
}
bool VoiceSigned(int32_t format) { return (format & kSoundFormat8Bit) == 0; }

int32_t NextKey() {
    if (gKeyCounter < 4 || gKeyCounter == INT32_MAX) gKeyCounter = 4;
    return ++gKeyCounter;
}

bool Sounding(int32_t handle) { return handle && PlatVoiceStatus(handle) != kPlatVoiceDone; }

void CloseStreamFile() {
    if (gStreamFile) std::fclose(gStreamFile);
    gStreamFile = nullptr;
    gStreamName.clear();
}

// A stream's name is a plain file name of the stream folder.
bool IsPlainName(const char* name) {
    if (!name || !*name || std::strlen(name) >= kSoundFolderSize) return false;
    return !std::strchr(name, '/') && !std::strchr(name, '\\') && !std::strstr(name, "..");
}

}  // namespace

int32_t NextSoundRandom() {
    gRandomState = gRandomState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>(gRandomState >> 33);
}

void SetSoundRandomSeed(uint64_t seed) { gRandomState = seed; }

int32_t StartSoundDevice() {
    int32_t wanted = gSoundSettings.kinds;
    PlatAudioStartup();
    if (gSoundSettings.kinds & kSoundKindDigital) {
        int32_t f = gSoundSettings.outputFormat;
        struct Format {
            int32_t rate, bits, channels;
        };
        const Format tries[] = {{gSoundSettings.outputRate, (f & kSoundFormat8Bit) ? 8 : 16,
                                 (f & kSoundFormatStereo) ? 2 : 1},
                                {22050, 8, 2},
                                {11025, 8, 2},
                                {22050, 8, 1}};
        bool open = false;
        for (const Format& t : tries) {
            if (PlatAudioOpenOutput(t.rate, t.bits, t.channels) == 0) {
                open = true;
                break;
            }
        }
        if (open) gDeviceName = std::string("Device: ") + PlatAudioDeviceName();
        else DropKind(kSoundKindDigital);
    }
    if (gSoundSettings.kinds & kSoundKindDigital) {
        int32_t voices = std::clamp(gSoundSettings.voices, 1, kMaxSampleVoices);
        for (int32_t i = 0; i < voices; ++i) {
            int32_t handle = PlatAllocateVoice();
            if (!handle) {
                DropKind(kSoundKindDigital);
                break;
            }
            PlatInitVoice(handle);
            gVoices[gVoiceCount++] = SampleVoice{handle, 0, 0, nullptr, 0};
        }
    }
    gStreamTimer = PlatSetTimer(kStreamTimerMs, StreamTimerProc);
    if (gSoundSettings.kinds & kSoundKindDigital) {
        size_t bytes = static_cast<size_t>(gSoundSettings.streamBufferSize);
        for (uint8_t*& b : gStreamBuffer) b = static_cast<uint8_t*>(SoundAlloc(bytes));
        if (!gStreamBuffer[0] || !gStreamBuffer[1]) {
            RecordSoundError(kModuleOutput, __LINE__, 17);
            DropKind(kSoundKindDigital);
        } else if (!(gStreamVoice = PlatAllocateVoice())) {
            DropKind(kSoundKindDigital);
        } else {
            PlatInitVoice(gStreamVoice);
            PlatSetVoiceType(gStreamVoice, VoiceType(gSoundSettings.outputFormat),
                             VoiceSigned(gSoundSettings.outputFormat));
            PlatSetVoiceRate(gStreamVoice, gSoundSettings.outputRate);
        }
    }
    if (gSoundSettings.kinds & kSoundKindMidi) DropKind(kSoundKindMidi);  // no MIDI device is started
    if ((gSoundSettings.kinds & kSoundKindCd) && !OpenCdAudio()) DropKind(kSoundKindCd);
    return gSoundSettings.kinds == wanted ? 1 : 0;
}

void StopSoundDevice() {
    for (int32_t i = 0; i < gVoiceCount; ++i) {
        PlatEndVoice(gVoices[i].handle);
        PlatReleaseVoice(gVoices[i].handle);
        gVoices[i] = SampleVoice{};
    }
    gVoiceCount = 0;
    if (gStreamVoice) {
        PlatEndVoice(gStreamVoice);
        PlatReleaseVoice(gStreamVoice);
    }
    gStreamVoice = 0;
    CloseStreamFile();
    gBuffersLoaded = -1;
    for (uint8_t*& b : gStreamBuffer) {
        if (b) SoundFree(b);
        b = nullptr;
    }
    if (gStreamTimer) PlatKillTimer(gStreamTimer);
    gStreamTimer = 0;
    PlatAudioShutdown();
    gDeviceName.clear();
}

int32_t StartSample(int32_t sample, int32_t volume, int32_t pan) {
    int32_t key = NextKey();
    int32_t entry = FindSample(sample);
    if (entry < 0) return 0;
    SampleHeader h = BankEntryHeader(entry);
    int64_t rate = h.rate;
    if (rate == kRandomRate) {
        int64_t span = static_cast<int64_t>(h.highRate) - h.lowRate;
        rate = span > 0 ? h.lowRate + NextSoundRandom() % span : h.lowRate;
    }
    int64_t asked = volume == -1 ? 100 : std::min(volume, 100);
    int64_t level = std::clamp<int64_t>(gSoundSettings.sampleMasterVolume + static_cast<int64_t>(h.volumeOffset) +
                                            asked - 100,
                                        0, 100);

    int32_t free = -1;
    for (int32_t i = 0; i < gVoiceCount && free < 0; ++i)
        if (!Sounding(gVoices[i].handle)) free = i;
    if (free < 0) return 0;
    for (int32_t i = 0; i < gVoiceCount; ++i)
        if (!Sounding(gVoices[i].handle)) gVoices[i].key = 0;

    SampleVoice& v = gVoices[free];
    const uint8_t* image = BankEntryImage(entry);
    int32_t size = BankEntrySize(entry);
    int32_t format = gSoundSettings.sampleFormat;
    PlatInitVoice(v.handle);
    if (format & kSoundFormat8Bit) PlatSetVoiceType(v.handle, VoiceType(format), false);
    else PlatSetVoiceType(v.handle, kPlatMono16, true);
    PlatSetVoiceAddress(v.handle, image + kSampleHeaderSize, static_cast<uint32_t>(size - kSampleHeaderSize));
    PlatSetVoiceRate(v.handle, static_cast<int32_t>(std::clamp<int64_t>(rate, INT32_MIN, INT32_MAX)));
    PlatSetVoiceVolume(v.handle, DeviceVolume(static_cast<int32_t>(level)));
    PlatSetVoicePan(v.handle, pan == -1 ? 64 : pan);
    PlatSetVoiceLoopCount(v.handle, h.loopCount);
    v.key = key;
    v.rate = PlatVoiceRate(v.handle);
    v.image = image;
    v.size = static_cast<size_t>(size);
    PlatStartVoice(v.handle);
    return key;
}

int32_t StopSampleByKey(int32_t key) {
    if (key == kSoundKeyAll) {
        bool any = false;
        for (int32_t i = 0; i < gVoiceCount; ++i) {
            if (Sounding(gVoices[i].handle)) PlatEndVoice(gVoices[i].handle);
            any = any || Sounding(gVoices[i].handle);
        }
        return any ? 0 : 1;
    }
    int32_t i = SampleVoiceOfKey(key);
    if (i < 0) return 0;
    PlatEndVoice(gVoices[i].handle);
    return 1;
}

int32_t IsSampleKeyPlaying(int32_t key) {
    if (key == kSoundKeyFirstVoice && gVoiceCount > 0)
        return PlatVoiceStatus(gVoices[0].handle) == kPlatVoicePlaying ? 1 : 0;
    return SampleVoiceOfKey(key) >= 0 ? 1 : 0;
}

int32_t SampleVoiceOfKey(int32_t key) {
    if (key <= 0) return -1;
    for (int32_t i = 0; i < gVoiceCount; ++i)
        if (gVoices[i].key == key) return Sounding(gVoices[i].handle) ? i : -1;
    return -1;
}

int32_t ChangeSampleVolumePan(int32_t key, int32_t volume, int32_t pan) {
    int32_t i = SampleVoiceOfKey(key);
    if (i < 0) return 0;
    if (volume != -1) {
        int32_t level = std::max(0, std::min(volume, 100) + gSoundSettings.sampleMasterVolume - 100);
        PlatSetVoiceVolume(gVoices[i].handle, DeviceVolume(level));
    }
    if (pan != -1) PlatSetVoicePan(gVoices[i].handle, pan);
    return 1;
}

int32_t ChangeSamplePitch(int32_t key, int32_t percent) {
    int32_t i = SampleVoiceOfKey(key);
    if (i < 0) return 0;
    int64_t start = gVoices[i].rate;
    int64_t change = static_cast<int64_t>(std::abs(percent)) * (start / 100);
    int64_t rate = percent < 0 ? start - change : start + change;
    PlatSetVoiceRate(gVoices[i].handle, static_cast<int32_t>(std::clamp<int64_t>(rate, 0, INT32_MAX)));
    return 1;
}

void EndVoicesPlayingFrom(const void* block, size_t size) {
    if (!block || size == 0) return;
    const uint8_t* lo = static_cast<const uint8_t*>(block);
    const uint8_t* hi = lo + size;
    for (int32_t i = 0; i < gVoiceCount; ++i) {
        SampleVoice& v = gVoices[i];
        if (v.image && v.image < hi && v.image + v.size > lo) {
            PlatEndVoice(v.handle);
            v.key = 0;
            v.image = nullptr;
            v.size = 0;
        }
    }
}

int32_t SampleVoiceCount() { return gVoiceCount; }
int32_t SampleVoiceHandle(int32_t index) { return index >= 0 && index < gVoiceCount ? gVoices[index].handle : 0; }
int32_t StreamVoiceHandle() { return gStreamVoice; }
int32_t StreamBuffersLoaded() { return gBuffersLoaded; }
bool StreamFileOpen() { return gStreamFile != nullptr; }
const char* StreamFileName() { return gStreamName.c_str(); }

int32_t OpenStream(const char* file, int32_t volume, int32_t pan) {
    CloseStreamFile();
    if (!gStreamVoice) return 0;
    int32_t format = gSoundSettings.streamFormat;
    PlatInitVoice(gStreamVoice);
    PlatSetVoiceType(gStreamVoice, VoiceType(format), VoiceSigned(format));
    PlatSetVoiceRate(gStreamVoice, gSoundSettings.streamRate);
    if (IsPlainName(file)) gStreamFile = PlatOpenRead(std::string(gSoundSettings.streamFolder) + file);
    if (!gStreamFile) {
        gBuffersLoaded = -1;
        return 0;
    }
    gStreamName = file;
    int32_t level = volume == -1 ? std::min(gSoundSettings.streamMasterVolume, 100) : volume;
    PlatSetVoiceVolume(gStreamVoice, DeviceVolume(level));
    PlatSetVoicePan(gStreamVoice, pan == -1 ? 64 : pan);
    gBuffersLoaded = 0;
    return 1;
}

void StreamTimerProc(uint32_t) {
    if (gStreamFile) RefillStreamBuffer();
}

void RefillStreamBuffer() {
    if (!gStreamFile || !gStreamVoice) return;
    int32_t slot = PlatVoiceBufferReady(gStreamVoice);
    if (slot < 0) return;
    size_t got = std::fread(gStreamBuffer[slot], 1, static_cast<size_t>(gSoundSettings.streamBufferSize), gStreamFile);
    PlatLoadVoiceBuffer(gStreamVoice, slot, gStreamBuffer[slot], static_cast<uint32_t>(got));
    if (gBuffersLoaded < INT32_MAX) ++gBuffersLoaded;
}

int32_t IsStreamSounding() {
    if (!gStreamFile) return 0;
    if (gBuffersLoaded < 2) return 1;
    return PlatVoiceStatus(gStreamVoice) == kPlatVoicePlaying ? 1 : 0;
}

int32_t CloseStream() {
    if (!gStreamFile) return 0;
    if (PlatVoiceStatus(gStreamVoice) != kPlatVoicePlaying) {
        CloseStreamFile();
        return 0;
    }
    PlatEndVoice(gStreamVoice);
    CloseStreamFile();
    gBuffersLoaded = -1;
    return 1;
}

void SetStreamVolumePan(int32_t volume, int32_t pan) {
    if (!gStreamVoice) return;
    if (volume != -1) {
        int32_t level = std::max(0, std::min(volume, 100) + gSoundSettings.streamMasterVolume - 100);
        PlatSetVoiceVolume(gStreamVoice, DeviceVolume(level));
    }
    if (pan != -1) PlatSetVoicePan(gStreamVoice, std::clamp(pan, 0, 127));
}

void ApplyStreamVolume(int32_t percent) {
    if (gStreamVoice) PlatSetVoiceVolume(gStreamVoice, DeviceVolume(percent));
}

void ResetAilstub() {
    StopSoundDevice();
    gKeyCounter = 4;
    gRandomState = 1;
}

// --- The game's hooks ---------------------------------------------------------------------------------------

int32_t ReadWholeFileCallback(const char* path, void* buffer, int32_t size) {
    FILE* f = PlatOpenRead(path ? path : "");
    if (!f) {
        RecordSoundError(kModuleOutput, __LINE__, 6);
        return 0;
    }
    size_t want = size > 0 ? static_cast<size_t>(size) : 0;
    size_t got = want ? std::fread(buffer, 1, want, f) : 0;
    std::fclose(f);
    if (got != want) {
        RecordSoundError(kModuleOutput, __LINE__, 7);
        return 0;
    }
    return 1;
}

int32_t FileSizeCallback(const char* path) {
    FILE* f = PlatOpenRead(path ? path : "");
    if (!f) {
        RecordSoundError(kModuleOutput, __LINE__, 6);
        return 0;
    }
    long end = std::fseek(f, 0, SEEK_END) == 0 ? std::ftell(f) : -1;
    std::fclose(f);
    if (end < 0 || end > INT32_MAX) {
        RecordSoundError(kModuleOutput, __LINE__, 8);
        return 0;
    }
    return static_cast<int32_t>(end);
}

void* AilMemAlloc(size_t bytes) { return PlatAudioAllocLocked(bytes); }

void AilMemFree(void* block) {
    if (block) PlatAudioFreeLocked(block);
}
