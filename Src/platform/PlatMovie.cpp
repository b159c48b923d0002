// Movies over FFmpeg's readers and decoders: the first video stream, decoded into 8-bit palettised frames one
// frame ahead of the player, and every sound stream converted and mixed into one queue of 16-bit samples. The
// frame clock is the platform clock, so movies run on the virtual clock in tests.
#include "platform/ByteIO.h"
#include "platform/PlatInternal.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

// FFmpeg's libraries are opened when the first movie plays, not when the program starts: they pull in a great many
// others (encoders among them) that the loader would resolve on every start. Each function the player calls is
// looked up once by name; without the libraries a movie fails to open as a missing one does, and says why.
// The list: each function the player calls, with the library (util, resample, codec, format) that holds it.
#define TV2_FFMPEG_FUNCTIONS(X) \
    X(util, av_channel_layout_copy) \
    X(util, av_channel_layout_default) \
    X(util, av_channel_layout_uninit) \
    X(util, av_frame_alloc) \
    X(util, av_frame_free) \
    X(util, av_frame_move_ref) \
    X(util, av_frame_unref) \
    X(util, av_log_set_level) \
    X(util, av_rescale) \
    X(util, av_rescale_q) \
    X(codec, avcodec_find_decoder) \
    X(codec, avcodec_alloc_context3) \
    X(codec, avcodec_parameters_to_context) \
    X(codec, avcodec_open2) \
    X(codec, avcodec_free_context) \
    X(codec, avcodec_send_packet) \
    X(codec, avcodec_receive_frame) \
    X(codec, av_packet_alloc) \
    X(codec, av_packet_free) \
    X(codec, av_packet_unref) \
    X(format, avformat_open_input) \
    X(format, avformat_find_stream_info) \
    X(format, av_find_best_stream) \
    X(format, av_guess_frame_rate) \
    X(format, av_read_frame) \
    X(format, avformat_close_input) \
    X(resample, swr_alloc_set_opts2) \
    X(resample, swr_init) \
    X(resample, swr_free) \
    X(resample, swr_get_out_samples) \
    X(resample, swr_convert)

namespace ff {
#define TV2_FFMPEG_DECLARE(library, name) decltype(&::name) name = nullptr;
TV2_FFMPEG_FUNCTIONS(TV2_FFMPEG_DECLARE)
#undef TV2_FFMPEG_DECLARE
}  // namespace ff

namespace {

std::vector<std::string> gFfmpegLibraries;  // empty: the names of the versions we were built against
bool gFfmpegTried = false, gFfmpegReady = false;
std::string gFfmpegError;

std::vector<std::string> DefaultFfmpegLibraries() {
    return {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR), "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR),
            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR)};
}

template <class F>
bool Resolve(void* library, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(library, name));
    return out != nullptr;
}

bool OpenFfmpeg() {
    if (gFfmpegTried) return gFfmpegReady;
    gFfmpegTried = true;
    std::vector<std::string> names = gFfmpegLibraries.empty() ? DefaultFfmpegLibraries() : gFfmpegLibraries;
    if (names.size() != 4) {
        gFfmpegError = "FFmpeg's libraries are not named";
        return false;
    }
    void* library[4];
    for (size_t i = 0; i < 4; ++i) {
        library[i] = dlopen(names[i].c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library[i]) {
            const char* why = dlerror();
            gFfmpegError = "FFmpeg's libraries cannot be opened (" + std::string(why ? why : names[i]) + ")";
            return false;
        }
    }
    void* const util = library[0];
    void* const resample = library[1];
    void* const codec = library[2];
    void* const format = library[3];
    bool ok = true;
#define TV2_FFMPEG_RESOLVE(library, name) ok = Resolve(library, #name, ff::name) && ok;
    TV2_FFMPEG_FUNCTIONS(TV2_FFMPEG_RESOLVE)
#undef TV2_FFMPEG_RESOLVE
    if (!ok) {
        // None is used unless all are there.
#define TV2_FFMPEG_FORGET(library, name) ff::name = nullptr;
        TV2_FFMPEG_FUNCTIONS(TV2_FFMPEG_FORGET)
#undef TV2_FFMPEG_FORGET
        gFfmpegError = "FFmpeg's libraries lack a function the player needs";
        return false;
    }
    ff::av_log_set_level(AV_LOG_FATAL);
    gFfmpegReady = true;
    return true;
}

}  // namespace

namespace {

constexpr int kMaxMovieSide = 4096;
constexpr int kMaxSoundTracks = 7;
constexpr int kMaxQueuedSeconds = 10;  // sound nobody reads is dropped after this, oldest first
// A sound track of a higher rate than sound hardware plays is not played: converting it down to the output's rate
// would cost the resampler's filter a second or more of work for a file of a few bytes.
constexpr int kMaxTrackRate = 96000;

int gSoundRate = 22050;
int gSoundChannels = 2;
bool gUseSoundOutput = false;
constexpr int kVoiceBufferDivisor = 5;  // each of the voice's two buffers holds a fifth of a second
std::string gOpenError;

// Samples queued at the back and taken from the front, in one block of memory: the mix reads them in place.
class SampleQueue {
  public:
    size_t size() const { return samples_.size() - front_; }
    const int16_t* data() const { return samples_.data() + front_; }
    void Append(const int16_t* p, size_t n) {
        if (front_ > 0 && front_ >= samples_.size() / 2) {
            samples_.erase(samples_.begin(), samples_.begin() + static_cast<ptrdiff_t>(front_));
            front_ = 0;
        }
        samples_.insert(samples_.end(), p, p + n);
    }
    void Drop(size_t n) {
        front_ += std::min(n, size());
        if (front_ == samples_.size()) {
            samples_.clear();
            front_ = 0;
        }
    }

  private:
    std::vector<int16_t> samples_;
    size_t front_ = 0; // samples before it have been taken
};

struct SoundTrack {
    int stream = -1;
    AVCodecContext* codec = nullptr;
    SwrContext* resampler = nullptr;
    int channels = 1;   // what the resampler gives: the output's, or 1 for a mono track
    SampleQueue queue;  // interleaved in the output's channels
    std::vector<int16_t> converted;  // what the resampler gave last, kept for the next packet
    bool ended = false;
};

}  // namespace

struct PlatMovie {
    AVFormatContext* format = nullptr;
    int videoStream = -1;
    AVCodecContext* video = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* picture = nullptr;  // the current frame
    AVFrame* next = nullptr;     // scratch for the frame being decoded
    int width = 0, height = 0;
    int frameCount = 0;
    int current = 0;
    uint32_t frameTimeUs = 100000;
    uint8_t palette[768] = {};
    bool newPalette = false;
    bool readerDone = false;  // every packet has been read and the decoders flushed

    // The frame clock: milliseconds of the platform clock since opening, and when the next frame is due.
    uint32_t lastMs = 0;
    uint64_t clockMs = 0;
    uint64_t nextDueUs = 0;

    int soundRate = 22050, soundChannels = 2;
    SoundTrack tracks[kMaxSoundTracks];
    int trackCount = 0;
    std::mutex soundLock;

    // Playing through the sound output: a voice of the mixer, streamed from two buffers of our own.
    int32_t voice = 0;
    int16_t* voiceBuffer[2] = {nullptr, nullptr};
    size_t voiceBufferFrames = 0;
    std::vector<int32_t> mix;  // the tracks summed before clipping, kept from one read of the sound to the next
};

namespace {

void FeedVoice(PlatMovie* m);

uint64_t NowUs(PlatMovie* m) {
    uint32_t ms = PlatTimeMs();
    m->clockMs += static_cast<uint32_t>(ms - m->lastMs);
    m->lastMs = ms;
    return m->clockMs * 1000;
}

bool Fail(const std::string& why) {
    gOpenError = why;
    return false;
}

void FreeTrack(SoundTrack& t) {
    ff::avcodec_free_context(&t.codec);
    ff::swr_free(&t.resampler);
}

AVCodecContext* OpenDecoder(const AVStream* stream) {
    const AVCodec* codec = ff::avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) return nullptr;
    AVCodecContext* ctx = ff::avcodec_alloc_context3(codec);
    if (!ctx) return nullptr;
    if (ff::avcodec_parameters_to_context(ctx, stream->codecpar) < 0 || ff::avcodec_open2(ctx, codec, nullptr) < 0) {
        ff::avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

// A sound track converts to the output rate; a mono track stays mono and is spread over the channels when read.
bool OpenTrack(PlatMovie* m, int stream, SoundTrack* t) {
    t->stream = stream;
    t->codec = OpenDecoder(m->format->streams[stream]);
    if (!t->codec || t->codec->sample_rate <= 0 || t->codec->sample_rate > kMaxTrackRate) return false;
    AVChannelLayout in{};
    if (t->codec->ch_layout.nb_channels <= 0) return false;
    if (t->codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        ff::av_channel_layout_default(&in, t->codec->ch_layout.nb_channels);
    else if (ff::av_channel_layout_copy(&in, &t->codec->ch_layout) < 0)
        return false;
    t->channels = in.nb_channels == 1 ? 1 : m->soundChannels;
    AVChannelLayout out{};
    ff::av_channel_layout_default(&out, t->channels);
    int r = ff::swr_alloc_set_opts2(&t->resampler, &out, AV_SAMPLE_FMT_S16, m->soundRate, &in, t->codec->sample_fmt,
                                t->codec->sample_rate, 0, nullptr);
    ff::av_channel_layout_uninit(&in);
    ff::av_channel_layout_uninit(&out);
    return r >= 0 && ff::swr_init(t->resampler) >= 0;
}

void QueueSound(PlatMovie* m, SoundTrack* t, const uint8_t** in, int count) {
    int room = ff::swr_get_out_samples(t->resampler, count);
    if (room <= 0) return;
    std::vector<int16_t>& buf = t->converted;
    buf.resize(static_cast<size_t>(room) * t->channels);
    uint8_t* out = reinterpret_cast<uint8_t*>(buf.data());
    int got = ff::swr_convert(t->resampler, &out, room, in, count);
    if (got <= 0) return;
    std::lock_guard<std::mutex> hold(m->soundLock);
    t->queue.Append(buf.data(), static_cast<size_t>(got) * static_cast<size_t>(t->channels));
    size_t limit = static_cast<size_t>(kMaxQueuedSeconds) * static_cast<size_t>(m->soundRate) * t->channels;
    if (t->queue.size() > limit) t->queue.Drop(t->queue.size() - limit);
}

// Feeds a packet of a sound track (null: the end) to its decoder and queues what comes out.
void DecodeSound(PlatMovie* m, SoundTrack* t, const AVPacket* packet) {
    if (ff::avcodec_send_packet(t->codec, packet) < 0) return;
    AVFrame* f = ff::av_frame_alloc();
    while (f && ff::avcodec_receive_frame(t->codec, f) == 0) {
        QueueSound(m, t, const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
        ff::av_frame_unref(f);
    }
    ff::av_frame_free(&f);
    if (!packet) {
        QueueSound(m, t, nullptr, 0);  // what the resampler still holds
        std::lock_guard<std::mutex> hold(m->soundLock);
        t->ended = true;
    }
}

SoundTrack* TrackOf(PlatMovie* m, int stream) {
    for (int i = 0; i < m->trackCount; ++i)
        if (m->tracks[i].stream == stream) return &m->tracks[i];
    return nullptr;
}

// Decodes the next picture into m->next, reading packets as needed; the sound packets read on the way are
// decoded too. False when no picture is left or the file cannot be decoded further.
bool DecodeNextPicture(PlatMovie* m) {
    for (;;) {
        int r = ff::avcodec_receive_frame(m->video, m->next);
        if (r == 0) {
            if (m->next->format != AV_PIX_FMT_PAL8 || m->next->width != m->width || m->next->height != m->height ||
                !m->next->data[1]) {
                ff::av_frame_unref(m->next);
                return false;
            }
            return true;
        }
        if (r != AVERROR(EAGAIN) || m->readerDone) return false;
        if (ff::av_read_frame(m->format, m->packet) < 0) {
            m->readerDone = true;
            ff::avcodec_send_packet(m->video, nullptr);
            for (int i = 0; i < m->trackCount; ++i) DecodeSound(m, &m->tracks[i], nullptr);
            continue;
        }
        if (m->packet->stream_index == m->videoStream) {
            r = ff::avcodec_send_packet(m->video, m->packet);
            ff::av_packet_unref(m->packet);
            if (r < 0 && r != AVERROR(EAGAIN)) return false;
        } else {
            if (SoundTrack* t = TrackOf(m, m->packet->stream_index)) DecodeSound(m, t, m->packet);
            ff::av_packet_unref(m->packet);
        }
    }
}

// Makes the decoded picture current and reads its palette.
void TakePicture(PlatMovie* m, bool first) {
    ff::av_frame_unref(m->picture);
    ff::av_frame_move_ref(m->picture, m->next);
    uint8_t palette[768];
    const uint8_t* entries = m->picture->data[1];
    for (int i = 0; i < 256; ++i) {
        uint32_t argb;
        std::memcpy(&argb, entries + 4 * i, 4);
        palette[3 * i] = static_cast<uint8_t>(argb >> 16);
        palette[3 * i + 1] = static_cast<uint8_t>(argb >> 8);
        palette[3 * i + 2] = static_cast<uint8_t>(argb);
    }
    m->newPalette = first || std::memcmp(palette, m->palette, sizeof palette) != 0;
    std::memcpy(m->palette, palette, sizeof palette);
}

// The movie's own voice; without one (all taken) the movie plays silently.
void OpenVoice(PlatMovie* m) {
    m->voiceBufferFrames = static_cast<size_t>(m->soundRate / kVoiceBufferDivisor);
    for (int16_t*& b : m->voiceBuffer) {
        b = static_cast<int16_t*>(PlatAudioAllocLocked(m->voiceBufferFrames * m->soundChannels * sizeof(int16_t)));
        if (!b) return;
    }
    m->voice = PlatAllocateVoice();
    if (!m->voice) return;
    PlatInitVoice(m->voice);
    PlatSetVoiceType(m->voice, m->soundChannels == 2 ? kPlatStereo16 : kPlatMono16, true);
    PlatSetVoiceRate(m->voice, m->soundRate);
    FeedVoice(m);
}

void CloseVoice(PlatMovie* m) {
    if (m->voice) {
        PlatEndVoice(m->voice);
        PlatReleaseVoice(m->voice);
    }
    m->voice = 0;
    for (int16_t*& b : m->voiceBuffer) {
        if (b) PlatAudioFreeLocked(b);
        b = nullptr;
    }
}

// A Smacker file's header is followed by a size and a type for every frame (one more with a ring frame) and by
// the decoding trees; the frames' data may be cut short, the tables may not. A header that counts more frames
// than the file can hold is refused before the decoder's reader, which sets up an entry for every frame it is
// told of and would spend seconds on a file of a hundred bytes. Files of another kind are left to FFmpeg.
bool SmackerTablesFit(const std::string& path) {
    constexpr size_t kHeader = 104;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return true;  // FFmpeg says why it cannot be read
    uint8_t h[kHeader];
    size_t got = std::fread(h, 1, kHeader, f);
    bool sized = std::fseek(f, 0, SEEK_END) == 0;
    long size = sized ? std::ftell(f) : -1;
    std::fclose(f);
    if (got < 4 || (std::memcmp(h, "SMK2", 4) != 0 && std::memcmp(h, "SMK4", 4) != 0)) return true;
    if (got < kHeader || size < 0) return false;
    const uint64_t frames = uint64_t{GetU32LE(h + 12)} + (GetU32LE(h + 20) & 1);
    const uint64_t trees = GetU32LE(h + 52);
    return kHeader + frames * 5 + trees <= static_cast<uint64_t>(size);
}

bool OpenInto(PlatMovie* m, const std::string& path) {
    std::string real = PlatResolveCase(path);
    if (!PlatFileExists(real)) return Fail("the file is missing");
    if (!SmackerTablesFit(real)) return Fail("its header counts more frames than the file holds");
    if (!OpenFfmpeg()) return Fail(gFfmpegError);
    if (ff::avformat_open_input(&m->format, real.c_str(), nullptr, nullptr) < 0) return Fail("not a movie FFmpeg reads");
    if (ff::avformat_find_stream_info(m->format, nullptr) < 0) return Fail("its streams cannot be read");
    m->videoStream = ff::av_find_best_stream(m->format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m->videoStream < 0) return Fail("it has no pictures");
    AVStream* vs = m->format->streams[m->videoStream];
    m->width = vs->codecpar->width;
    m->height = vs->codecpar->height;
    if (m->width <= 0 || m->height <= 0 || m->width > kMaxMovieSide || m->height > kMaxMovieSide)
        return Fail("its picture size is out of range");
    m->video = OpenDecoder(vs);
    if (!m->video) return Fail("its pictures cannot be decoded");
    AVRational rate = ff::av_guess_frame_rate(m->format, vs, nullptr);
    if (rate.num > 0 && rate.den > 0) {
        int64_t us = ff::av_rescale(1000000, rate.den, rate.num);
        if (us > 0 && us <= 10000000) m->frameTimeUs = static_cast<uint32_t>(us);
    }
    int64_t frames = vs->nb_frames;
    if (frames <= 0 && vs->duration > 0)
        frames = ff::av_rescale_q(vs->duration, vs->time_base, av_inv_q(rate.num > 0 ? rate : AVRational{10, 1}));
    if (frames <= 0 || frames > 1000000) return Fail("its length is unknown");
    m->frameCount = static_cast<int>(frames);

    m->soundRate = gSoundRate;
    m->soundChannels = gSoundChannels;
    for (unsigned i = 0; i < m->format->nb_streams && m->trackCount < kMaxSoundTracks; ++i) {
        if (m->format->streams[i]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) continue;
        SoundTrack& t = m->tracks[m->trackCount];
        if (OpenTrack(m, static_cast<int>(i), &t)) {
            ++m->trackCount;
        } else {
            FreeTrack(t);
            t = SoundTrack{};
        }
    }
    m->packet = ff::av_packet_alloc();
    m->picture = ff::av_frame_alloc();
    m->next = ff::av_frame_alloc();
    if (!m->packet || !m->picture || !m->next) return Fail("out of memory");
    if (!DecodeNextPicture(m)) return Fail("its first frame does not decode into 8-bit colours");
    TakePicture(m, true);
    m->lastMs = PlatTimeMs();
    if (gUseSoundOutput && m->trackCount > 0 && PlatAudioOutputIsOpen()) OpenVoice(m);
    return true;
}

}  // namespace

PlatMovie* PlatOpenMovie(const std::string& path) {
    gOpenError.clear();
    auto* m = new PlatMovie;
    if (!OpenInto(m, path)) {
        PlatCloseMovie(m);
        return nullptr;
    }
    return m;
}

void PlatCloseMovie(PlatMovie* m) {
    if (!m) return;
    CloseVoice(m);
    // A movie refused before the decoder's libraries were opened holds nothing of theirs.
    if (ff::avformat_close_input) {
        for (int i = 0; i < m->trackCount; ++i) FreeTrack(m->tracks[i]);
        ff::avcodec_free_context(&m->video);
        ff::av_packet_free(&m->packet);
        ff::av_frame_free(&m->picture);
        ff::av_frame_free(&m->next);
        ff::avformat_close_input(&m->format);
    }
    delete m;
}

const char* PlatMovieError() { return gOpenError.c_str(); }

void PlatSetMovieLibraries(const std::vector<std::string>& names) {
    gFfmpegLibraries = names;
    gFfmpegTried = gFfmpegReady = false;
}

int PlatMovieWidth(const PlatMovie* m) { return m ? m->width : 0; }
int PlatMovieHeight(const PlatMovie* m) { return m ? m->height : 0; }
int PlatMovieFrameCount(const PlatMovie* m) { return m ? m->frameCount : 0; }
int PlatMovieCurrentFrame(const PlatMovie* m) { return m ? m->current : 0; }
uint32_t PlatMovieFrameTimeUs(const PlatMovie* m) { return m ? m->frameTimeUs : 0; }
const uint8_t* PlatMoviePalette(const PlatMovie* m) { return m ? m->palette : nullptr; }
bool PlatMovieNewPalette(const PlatMovie* m) { return m && m->newPalette; }

bool PlatMovieWait(PlatMovie* m) {
    if (!m) return false;
    FeedVoice(m);
    return NowUs(m) < m->nextDueUs;
}

void PlatMovieDoFrame(PlatMovie* m, int left, int top, int pitch, int rows, uint8_t* pixels) {
    if (!m || !pixels || pitch <= 0 || rows <= 0) return;
    int x0 = std::max(left, 0), x1 = std::min(left + m->width, pitch);
    int y0 = std::max(top, 0), y1 = std::min(top + m->height, rows);
    if (x0 >= x1 || y0 >= y1) return;
    const uint8_t* src = m->picture->data[0];
    int srcPitch = m->picture->linesize[0];
    for (int y = y0; y < y1; ++y)
        std::memcpy(pixels + static_cast<size_t>(y) * pitch + x0,
                    src + static_cast<ptrdiff_t>(y - top) * srcPitch + (x0 - left), static_cast<size_t>(x1 - x0));
}

bool PlatMovieNextFrame(PlatMovie* m) {
    if (!m || m->current + 1 >= m->frameCount) return false;
    if (!DecodeNextPicture(m)) {
        m->frameCount = m->current + 1;
        return false;
    }
    TakePicture(m, false);
    ++m->current;
    FeedVoice(m);
    uint64_t now = NowUs(m);
    m->nextDueUs += m->frameTimeUs;
    if (m->nextDueUs + m->frameTimeUs < now) m->nextDueUs = now + m->frameTimeUs;
    return true;
}

void PlatMovieUseSoundOutput(bool use) { gUseSoundOutput = use; }

void PlatSetMovieSoundFormat(int rate, int channels) {
    if (rate >= 8000 && rate <= 192000) gSoundRate = rate;
    if (channels == 1 || channels == 2) gSoundChannels = channels;
}

int PlatMovieSoundTracks(const PlatMovie* m) { return m ? m->trackCount : 0; }

namespace {

// Sample frames every track can give now: a track that has ended gives silence after its last sample.
size_t ReadySound(const PlatMovie* m) {
    size_t ready = SIZE_MAX, longest = 0;
    bool live = false;
    for (int i = 0; i < m->trackCount; ++i) {
        const SoundTrack& t = m->tracks[i];
        size_t n = t.queue.size() / static_cast<size_t>(t.channels);
        longest = std::max(longest, n);
        if (!t.ended) {
            ready = std::min(ready, n);
            live = true;
        }
    }
    return live ? ready : longest;
}

}  // namespace

size_t PlatMovieSoundQueued(PlatMovie* m) {
    if (!m) return 0;
    std::lock_guard<std::mutex> hold(m->soundLock);
    return ReadySound(m);
}

namespace {

// Adds frames of a track (mono or in the output's channels) to the mix.
TARVEK2_SAMPLE_LOOP void AddTrack(const int16_t* q, int trackChannels, size_t frames, int channels, int32_t* mix) {
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            mix[f * channels + c] += q[f * trackChannels + (trackChannels == 1 ? 0 : c)];
}

TARVEK2_SAMPLE_LOOP void ClipMix(const int32_t* mix, size_t n, int16_t* out) {
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(std::clamp(mix[i], -32768, 32767));
}

}  // namespace

size_t PlatMovieReadSound(PlatMovie* m, int16_t* out, size_t frames) {
    if (!m || !out) return 0;
    std::lock_guard<std::mutex> hold(m->soundLock);
    size_t n = std::min(frames, ReadySound(m));
    int channels = m->soundChannels;
    std::vector<int32_t>& mix = m->mix;
    mix.assign(n * static_cast<size_t>(channels), 0);
    for (int i = 0; i < m->trackCount; ++i) {
        SoundTrack& t = m->tracks[i];
        size_t have = std::min(n, t.queue.size() / static_cast<size_t>(t.channels));
        AddTrack(t.queue.data(), t.channels, have, channels, mix.data());
        t.queue.Drop(have * static_cast<size_t>(t.channels));
    }
    ClipMix(mix.data(), mix.size(), out);
    return n;
}

namespace {

// Hands the sound decoded so far to the movie's voice, into whichever of its buffers has played out.
void FeedVoice(PlatMovie* m) {
    if (!m->voice) return;
    for (int32_t slot; (slot = PlatVoiceBufferReady(m->voice)) >= 0;) {
        size_t frames = PlatMovieReadSound(m, m->voiceBuffer[slot], m->voiceBufferFrames);
        if (frames == 0) return;
        PlatLoadVoiceBuffer(m->voice, slot, m->voiceBuffer[slot],
                            static_cast<uint32_t>(frames * m->soundChannels * sizeof(int16_t)));
    }
}

}  // namespace
