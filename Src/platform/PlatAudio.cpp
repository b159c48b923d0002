// The audio stand-in: voices that play PCM in place, two-buffer streaming, and our own mixer (integer, linear
// resampling to the device rate, clipping), over the SDL device or the headless one that the clock drives.
#include "platform/PlatInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

struct Slot {
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    bool queued = false;
};

struct Voice {
    bool allocated = false;
    int32_t status = kPlatVoiceDone;
    int32_t type = kPlatMono16;
    bool isSigned = true;
    const uint8_t* data = nullptr;  // what plays, for a voice that is not streaming
    uint32_t bytes = 0;
    int32_t rate = 22050;
    int32_t volume = 127;
    int32_t pan = 64;
    int32_t loopCount = 1;
    int32_t loopsLeft = 1;
    uint64_t pos = 0;  // the position in the data that plays, in frames as 16.16 fixed point
    bool streaming = false;
    Slot slot[2];
    int32_t playing = 0;  // the slot that plays (or, when both are empty, the one that plays next)
    bool endQueued = false;
    std::vector<uint32_t> loads;
};

struct Device {
    bool started = false;
    bool open = false;
    int32_t rate = 0, bits = 0, channels = 0;
    std::string name, error;
    const PlatAudioDeviceOps* ops = nullptr;  // none for the headless device
    uint32_t lastMs = 0;
    uint64_t msRemainder = 0;
    uint64_t framesMixed = 0;
    bool capture = false;
    std::vector<uint8_t> captured;
};

constexpr uint32_t kMaxCatchUpMs = 60000;  // a clock that jumps further mixes only this much
constexpr int32_t kChunkFrames = 1024;
constexpr size_t kMaxLoadsKept = 64;  // the loads a voice remembers for tests

Voice gVoices[kPlatMaxVoices];
Device gDevice;
PlatAudioFormatFilter gFilter = nullptr;
int32_t gVoiceLimit = -1;

int32_t FrameBytes(int32_t type) { return ((type & 1) ? 2 : 1) * ((type & 2) ? 2 : 1); }
int32_t OutputFrameBytes() { return (gDevice.bits / 8) * gDevice.channels; }

Voice* Get(int32_t voice) {
    if (voice < 1 || voice > kPlatMaxVoices || !gVoices[voice - 1].allocated) return nullptr;
    return &gVoices[voice - 1];
}

TARVEK2_SAMPLE_LOOP inline int32_t ReadChannel(const uint8_t* p, bool wide, bool isSigned) {
    if (wide) {
        uint16_t raw = static_cast<uint16_t>(p[0] | (p[1] << 8));
        if (!isSigned) raw ^= 0x8000;
        return static_cast<int16_t>(raw);
    }
    return isSigned ? static_cast<int8_t>(p[0]) * 256 : (static_cast<int32_t>(p[0]) - 128) * 256;
}

TARVEK2_SAMPLE_LOOP inline void ReadFrame(const Voice& v, const uint8_t* p, int32_t* l, int32_t* r) {
    bool wide = (v.type & 1) != 0;
    *l = ReadChannel(p, wide, v.isSigned);
    *r = (v.type & 2) ? ReadChannel(p + (wide ? 2 : 1), wide, v.isSigned) : *l;
}

// The two channel gains as 16.16 fixed point (65536 is the full level).
void Gains(const Voice& v, int64_t* left, int64_t* right) {
    int64_t panLeft = v.pan <= 64 ? 63 : 127 - v.pan;  // out of 63
    int64_t panRight = v.pan >= 64 ? 64 : v.pan;       // out of 64
    *left = v.volume * panLeft * 65536 / (127 * 63);
    *right = v.volume * panRight * 65536 / (127 * 64);
}

// The data that plays now; false when there is none (a stream waiting for data, or a voice that has ended).
bool CurrentData(Voice& v, const uint8_t** data, uint32_t* frames) {
    int32_t fb = FrameBytes(v.type);
    if (v.streaming) {
        const Slot& s = v.slot[v.playing];
        if (!s.queued) {
            if (v.endQueued) v.status = kPlatVoiceDone;
            return false;
        }
        *data = s.data;
        *frames = s.bytes / static_cast<uint32_t>(fb);
        return true;
    }
    *frames = v.data ? v.bytes / static_cast<uint32_t>(fb) : 0;
    if (*frames == 0) {
        v.status = kPlatVoiceDone;
        return false;
    }
    *data = v.data;
    return true;
}

// The first frame of what plays after the current data, for interpolating across the seam; none at the end.
const uint8_t* FollowingData(const Voice& v) {
    if (v.streaming) {
        const Slot& s = v.slot[v.playing ^ 1];
        return s.queued && s.bytes >= static_cast<uint32_t>(FrameBytes(v.type)) ? s.data : nullptr;
    }
    return (v.loopCount <= 0 || v.loopsLeft > 1) ? v.data : nullptr;
}

// The current data has played to its end: loop, go on to the other buffer, wait for data, or end.
void FinishData(Voice& v, uint64_t end) {
    v.pos -= end;
    if (v.streaming) {
        v.slot[v.playing].queued = false;
        v.playing ^= 1;
        if (!v.slot[v.playing].queued) {
            v.pos = 0;
            if (v.endQueued) v.status = kPlatVoiceDone;
        }
        return;
    }
    if (v.loopCount <= 0) return;
    if (--v.loopsLeft > 0) return;
    v.status = kPlatVoiceDone;
    v.pos = 0;
}

// A stretch of a voice's data mixed at one step and gain.
struct Run {
    const uint8_t* data;
    uint32_t count;            // frames of data
    const uint8_t* following;  // the frame after the last, or null
    uint64_t end, step;        // 16.16 positions
    int64_t gainLeft, gainRight;
};

// Mixes the voice's frames from output frame i on into acc, until frames or the end of the run; the next i.
TARVEK2_SAMPLE_LOOP int32_t MixRun(Voice& v, const Run& run, int32_t* acc, int32_t i, int32_t frames) {
    int32_t fb = FrameBytes(v.type);
    for (; i < frames && v.pos < run.end; ++i, v.pos += run.step) {
        uint32_t at = static_cast<uint32_t>(v.pos >> 16);
        int64_t frac = static_cast<int64_t>(v.pos & 0xFFFF);
        int32_t l0, r0, l1, r1;
        ReadFrame(v, run.data + static_cast<size_t>(at) * fb, &l0, &r0);
        if (at + 1 < run.count) {
            ReadFrame(v, run.data + static_cast<size_t>(at + 1) * fb, &l1, &r1);
        } else if (run.following) {
            ReadFrame(v, run.following, &l1, &r1);
        } else {
            l1 = l0;
            r1 = r0;
        }
        int64_t l = l0 + (((l1 - l0) * frac) >> 16);
        int64_t r = r0 + (((r1 - r0) * frac) >> 16);
        acc[2 * i] += static_cast<int32_t>((l * run.gainLeft) >> 16);
        acc[2 * i + 1] += static_cast<int32_t>((r * run.gainRight) >> 16);
    }
    return i;
}

// Mixes frames of a voice into acc; with no acc, brings the voice on as mixing would without reading its samples.
void MixVoice(Voice& v, int32_t* acc, int32_t frames) {
    int64_t gainLeft = 0, gainRight = 0;
    if (acc) Gains(v, &gainLeft, &gainRight);
    uint64_t step = (static_cast<uint64_t>(v.rate) << 16) / static_cast<uint64_t>(gDevice.rate);
    int32_t i = 0;
    while (i < frames && v.status == kPlatVoicePlaying) {
        const uint8_t* data = nullptr;
        uint32_t count = 0;
        if (!CurrentData(v, &data, &count)) break;
        uint64_t end = static_cast<uint64_t>(count) << 16;
        if (!acc && v.pos < end) {
            // The frames the loop below would take before the position reaches the end.
            uint64_t left = static_cast<uint64_t>(frames - i);
            uint64_t n = step ? std::min(left, (end - v.pos + step - 1) / step) : left;
            v.pos += n * step;
            i += static_cast<int32_t>(n);
        }
        i = MixRun(v, Run{data, count, FollowingData(v), end, step, gainLeft, gainRight}, acc, i, frames);
        if (v.pos >= end) FinishData(v, end);  // at once, so the status and the free slot show it
    }
}

TARVEK2_SAMPLE_LOOP inline int32_t Clip(int32_t s) { return s < -32768 ? -32768 : (s > 32767 ? 32767 : s); }

// Mixed frames in the output's format; the end of what was written.
TARVEK2_SAMPLE_LOOP uint8_t* WriteOutput(const int32_t* acc, int32_t n, uint8_t* out) {
    for (int32_t i = 0; i < n; ++i) {
        int32_t ch[2] = {Clip(acc[2 * i]), Clip(acc[2 * i + 1])};
        if (gDevice.channels == 1) ch[0] = (ch[0] + ch[1]) / 2;
        for (int32_t c = 0; c < gDevice.channels; ++c) {
            if (gDevice.bits == 16) {
                uint16_t u = static_cast<uint16_t>(ch[c]);
                *out++ = static_cast<uint8_t>(u);
                *out++ = static_cast<uint8_t>(u >> 8);
            } else {
                *out++ = static_cast<uint8_t>((ch[c] >> 8) + 128);
            }
        }
    }
    return out;
}

// Mixes frames of output into out, in the output's format.
void MixFrames(uint8_t* out, int32_t frames) {
    int32_t acc[2 * kChunkFrames];
    while (frames > 0) {
        int32_t n = std::min(frames, kChunkFrames);
        std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
        for (Voice& v : gVoices)
            if (v.allocated && v.status == kPlatVoicePlaying) MixVoice(v, acc, n);
        uint8_t* start = out;
        out = WriteOutput(acc, n, out);
        if (gDevice.capture) gDevice.captured.insert(gDevice.captured.end(), start, out);
        gDevice.framesMixed += static_cast<uint64_t>(n);
        frames -= n;
    }
}

// The headless device: mix what the clock says has played since the last look.
void CatchUp() {
    if (!gDevice.open || gDevice.ops) return;
    uint32_t now = PlatTimeMs();
    int32_t delta = static_cast<int32_t>(now - gDevice.lastMs);
    gDevice.lastMs = now;
    if (delta <= 0) return;
    uint64_t ms = std::min(static_cast<uint32_t>(delta), kMaxCatchUpMs);
    uint64_t total = gDevice.msRemainder + ms * static_cast<uint64_t>(gDevice.rate);
    gDevice.msRemainder = total % 1000;
    int64_t frames = static_cast<int64_t>(total / 1000);
    bool sounding = gDevice.capture;
    for (const Voice& v : gVoices) sounding = sounding || (v.allocated && v.status == kPlatVoicePlaying);
    if (!sounding) {
        gDevice.framesMixed += static_cast<uint64_t>(frames);  // silence: nothing to mix, nobody listening
        return;
    }
    if (!gDevice.capture) {
        // Nobody listens: the voices move on as mixing would move them, and no sample is read.
        for (Voice& v : gVoices)
            if (v.allocated && v.status == kPlatVoicePlaying) MixVoice(v, nullptr, static_cast<int32_t>(frames));
        gDevice.framesMixed += static_cast<uint64_t>(frames);
        return;
    }
    static uint8_t scratch[kChunkFrames * 4];
    while (frames > 0) {
        int32_t n = static_cast<int32_t>(std::min<int64_t>(frames, kChunkFrames));
        MixFrames(scratch, n);
        frames -= n;
    }
}

// Every operation holds the device while it looks at the voices: the SDL device's lock, or, for the headless
// device, the mixing that brings the voices up to the present.
struct DeviceLock {
    bool held;
    DeviceLock() : held(gDevice.open && gDevice.ops) {
        if (held) gDevice.ops->lock();
        else CatchUp();
    }
    ~DeviceLock() {
        if (held) gDevice.ops->unlock();
    }
    DeviceLock(const DeviceLock&) = delete;
    DeviceLock& operator=(const DeviceLock&) = delete;
};

void ResetVoice(Voice& v) {
    bool allocated = v.allocated;
    v = Voice{};
    v.allocated = allocated;
    if (gDevice.rate > 0) v.rate = gDevice.rate;
}

// One field of a voice, read under the device.
int32_t Read(int32_t voice, int32_t Voice::*field, int32_t none) {
    DeviceLock lock;
    Voice* v = Get(voice);
    return v ? v->*field : none;
}

void CloseOutput() {
    if (!gDevice.open) return;
    if (gDevice.ops) gDevice.ops->close();
    gDevice.open = false;
    gDevice.ops = nullptr;
    gDevice.rate = gDevice.bits = gDevice.channels = 0;
    gDevice.name.clear();
}

}  // namespace

void PlatAudioMix(uint8_t* out, size_t bytes) {
    if (!gDevice.open) {
        std::memset(out, 0, bytes);
        return;
    }
    size_t fb = static_cast<size_t>(OutputFrameBytes());
    MixFrames(out, static_cast<int32_t>(bytes / fb));
    size_t rest = bytes % fb;
    std::memset(out + bytes - rest, gDevice.bits == 8 ? 128 : 0, rest);
}

bool PlatAudioStartup() {
    gDevice.started = true;
    gDevice.error.clear();
    return true;
}

void PlatAudioShutdown() {
    CloseOutput();
    for (Voice& v : gVoices) v = Voice{};
    gDevice.started = false;
}

int32_t PlatAudioOpenOutput(int32_t rate, int32_t bits, int32_t channels) {
    gDevice.error.clear();
    if (!gDevice.started) {
        gDevice.error = "the sound system was not started";
        return 1;
    }
    CloseOutput();
    if ((bits != 8 && bits != 16) || (channels != 1 && channels != 2) || rate < kPlatMinRate || rate > kPlatMaxRate) {
        gDevice.error = "not a PCM format the device plays";
        return 2;
    }
    if (gFilter && !gFilter(rate, bits, channels)) {
        gDevice.error = "the device refuses this format";
        return 3;
    }
    const PlatAudioDeviceOps* ops = nullptr;
    std::string name = "headless output";
#ifdef TARVEK2_HAVE_SDL
    if (PlatGetBackend() == PlatBackend::Sdl) ops = PlatSdlAudioDevice();
#endif
    gDevice.rate = rate;
    gDevice.bits = bits;
    gDevice.channels = channels;
    if (ops && !ops->open(rate, bits, channels, &name, &gDevice.error)) {
        gDevice.rate = gDevice.bits = gDevice.channels = 0;
        return 4;
    }
    gDevice.name = name;
    gDevice.ops = ops;
    gDevice.lastMs = PlatTimeMs();
    gDevice.msRemainder = 0;
    gDevice.open = true;
    if (ops) ops->start();
    return 0;
}

bool PlatAudioOutputIsOpen() { return gDevice.open; }
const char* PlatAudioDeviceName() { return gDevice.name.c_str(); }
const char* PlatAudioLastError() { return gDevice.error.c_str(); }

void PlatAudioOutputFormat(int32_t* rate, int32_t* bits, int32_t* channels) {
    *rate = gDevice.rate;
    *bits = gDevice.bits;
    *channels = gDevice.channels;
}

int32_t PlatAllocateVoice() {
    if (!gDevice.open) return 0;
    DeviceLock lock;
    int32_t inUse = 0;
    for (const Voice& v : gVoices) inUse += v.allocated ? 1 : 0;
    if (gVoiceLimit >= 0 && inUse >= gVoiceLimit) return 0;
    for (int32_t i = 0; i < kPlatMaxVoices; ++i) {
        if (!gVoices[i].allocated) {
            gVoices[i] = Voice{};
            gVoices[i].allocated = true;
            gVoices[i].rate = gDevice.rate;
            return i + 1;
        }
    }
    return 0;
}

void PlatReleaseVoice(int32_t voice) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) *v = Voice{};
}

void PlatInitVoice(int32_t voice) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) ResetVoice(*v);
}

void PlatSetVoiceType(int32_t voice, int32_t type, bool isSigned) {
    DeviceLock lock;
    if (Voice* v = Get(voice); v && type >= kPlatMono8 && type <= kPlatStereo16) {
        v->type = type;
        v->isSigned = isSigned;
    }
}

void PlatSetVoiceAddress(int32_t voice, const void* data, uint32_t bytes) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) {
        v->data = static_cast<const uint8_t*>(data);
        v->bytes = data ? bytes : 0;
        v->streaming = false;
        v->slot[0] = v->slot[1] = Slot{};
        v->pos = 0;
    }
}

void PlatSetVoiceRate(int32_t voice, int32_t hz) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) v->rate = std::clamp(hz, kPlatMinRate, kPlatMaxRate);
}

void PlatSetVoiceVolume(int32_t voice, int32_t volume) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) v->volume = std::clamp(volume, 0, 127);
}

void PlatSetVoicePan(int32_t voice, int32_t pan) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) v->pan = std::clamp(pan, 0, 127);
}

void PlatSetVoiceLoopCount(int32_t voice, int32_t loops) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) v->loopCount = loops < 0 ? 1 : loops;
}

void PlatStartVoice(int32_t voice) {
    DeviceLock lock;
    Voice* v = Get(voice);
    if (!v) return;
    if (v->streaming) {
        if (v->slot[0].queued || v->slot[1].queued) v->status = kPlatVoicePlaying;
        return;
    }
    v->pos = 0;
    v->loopsLeft = v->loopCount;
    v->status = v->data && v->bytes >= static_cast<uint32_t>(FrameBytes(v->type)) ? kPlatVoicePlaying : kPlatVoiceDone;
}

void PlatEndVoice(int32_t voice) {
    DeviceLock lock;
    if (Voice* v = Get(voice)) {
        v->status = kPlatVoiceDone;
        v->pos = 0;
        v->slot[0] = v->slot[1] = Slot{};
        v->endQueued = false;
    }
}

int32_t PlatVoiceStatus(int32_t voice) { return Read(voice, &Voice::status, kPlatVoiceDone); }
int32_t PlatVoiceRate(int32_t voice) { return Read(voice, &Voice::rate, 0); }
int32_t PlatVoiceVolume(int32_t voice) { return Read(voice, &Voice::volume, 0); }
int32_t PlatVoicePan(int32_t voice) { return Read(voice, &Voice::pan, 0); }

int32_t PlatVoiceBufferReady(int32_t voice) {
    DeviceLock lock;
    Voice* v = Get(voice);
    if (!v) return -1;
    if (!v->slot[v->playing].queued) return v->playing;
    if (!v->slot[v->playing ^ 1].queued) return v->playing ^ 1;
    return -1;
}

void PlatLoadVoiceBuffer(int32_t voice, int32_t slot, const void* data, uint32_t bytes) {
    DeviceLock lock;
    Voice* v = Get(voice);
    if (!v || slot < 0 || slot > 1 || v->slot[slot].queued) return;
    if (v->loads.size() < kMaxLoadsKept) v->loads.push_back(data ? bytes : 0);
    bool idle = !v->slot[0].queued && !v->slot[1].queued;
    if (!v->streaming) {
        v->streaming = true;
        v->data = nullptr;
        v->bytes = 0;
    }
    if (!data || bytes == 0) {
        v->endQueued = true;
        if (idle) v->status = kPlatVoiceDone;
        return;
    }
    v->slot[slot] = Slot{static_cast<const uint8_t*>(data), bytes, true};
    v->endQueued = false;
    if (idle) {
        v->playing = slot;
        v->pos = 0;
    }
    v->status = kPlatVoicePlaying;
}

void* PlatAudioAllocLocked(size_t bytes) { return std::malloc(bytes ? bytes : 1); }
void PlatAudioFreeLocked(void* block) { std::free(block); }

void PlatAudioSetFormatFilter(PlatAudioFormatFilter filter) { gFilter = filter; }
void PlatAudioSetVoiceLimit(int32_t voices) { gVoiceLimit = voices; }

void PlatAudioSetCapture(bool on) {
    DeviceLock lock;
    gDevice.capture = on;
    if (!on) gDevice.captured.clear();
}

std::vector<uint8_t> PlatAudioTakeCapture() {
    DeviceLock lock;
    std::vector<uint8_t> out;
    out.swap(gDevice.captured);
    return out;
}

uint64_t PlatAudioFramesMixed() {
    DeviceLock lock;
    return gDevice.framesMixed;
}

std::vector<uint32_t> PlatVoiceLoadedLengths(int32_t voice) {
    DeviceLock lock;
    Voice* v = Get(voice);
    return v ? v->loads : std::vector<uint32_t>{};
}
