// The mixer of the headless sound device: what it writes for known voices, against references computed here.
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class AudioMixerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartHeadlessPlatform();
        ASSERT_TRUE(PlatAudioStartup());
    }
    void TearDown() override { PlatAudioShutdown(); }

    // A voice that plays 16-bit mono data once.
    static int32_t Voice(const std::vector<uint8_t>& data, int32_t rate, int32_t volume, int32_t pan,
                         int32_t type = kPlatMono16, bool isSigned = true) {
        int32_t v = PlatAllocateVoice();
        PlatInitVoice(v);
        PlatSetVoiceType(v, type, isSigned);
        PlatSetVoiceAddress(v, data.data(), static_cast<uint32_t>(data.size()));
        PlatSetVoiceRate(v, rate);
        PlatSetVoiceVolume(v, volume);
        PlatSetVoicePan(v, pan);
        return v;
    }
    static std::vector<uint8_t> Pcm16(const std::vector<int16_t>& s) {
        ByteWriter w;
        for (int16_t v : s) w.I16(v);
        return w.Data();
    }
    // The captured output of ms milliseconds as 16-bit values (interleaved when stereo).
    static std::vector<int16_t> Mix(uint32_t ms) {
        PlatAudioSetCapture(true);
        PlatAdvanceVirtualClock(ms);
        std::vector<uint8_t> raw = PlatAudioTakeCapture();
        PlatAudioSetCapture(false);
        std::vector<int16_t> out;
        for (size_t i = 0; i + 1 < raw.size(); i += 2) out.push_back(GetI16LE(raw.data() + i));
        return out;
    }
};

// A sine at half the device rate is resampled by linear interpolation and weighted by volume and pan.
TEST_F(AudioMixerTest, ResamplesAndWeighsAKnownSampleAsTheReferenceSays) {
    ASSERT_EQ(PlatAudioOpenOutput(22050, 16, 2), 0);
    std::vector<int16_t> src(300);
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<int16_t>(std::lround(20000 * std::sin(i * 0.07)));
    std::vector<uint8_t> data = Pcm16(src);
    int32_t v = Voice(data, 11025, 90, 32);
    PlatStartVoice(v);
    std::vector<int16_t> out = Mix(100);  // 2,205 frames: the 600 of the sample, then silence
    ASSERT_EQ(out.size(), 2u * 2205);
    for (size_t f = 0; f < 2205; ++f) {
        double pos = f * 11025.0 / 22050.0;
        double expected = 0;
        if (pos < src.size()) {
            size_t at = static_cast<size_t>(pos);
            double next = at + 1 < src.size() ? src[at + 1] : src[at];
            expected = src[at] + (next - src[at]) * (pos - at);
        }
        double left = expected * 90 / 127, right = expected * 90 / 127 * 32 / 64;
        ASSERT_NEAR(out[2 * f], left, 2.0) << "frame " << f;
        ASSERT_NEAR(out[2 * f + 1], right, 2.0) << "frame " << f;
    }
    EXPECT_EQ(PlatVoiceStatus(v), kPlatVoiceDone);
}

// Constant voices through every output format: the sum is clipped, a mono output hears the mean of the
// channels, 8-bit output is unsigned.
TEST_F(AudioMixerTest, MixesIntoEveryOutputFormatAndClips) {
    struct Case {
        int32_t bits, channels;
        int32_t first, second;  // the two voices' values; the second plays at pan 0 (left only)
        std::vector<int32_t> frame;
    };
    const Case cases[] = {
        {16, 2, 12000, 0, {12000, 12000}},
        {16, 2, 12000, 25000, {32767, 12000}},
        {16, 1, 12000, 25000, {(32767 + 12000) / 2}},
        {8, 2, 12000, 0, {(12000 >> 8) + 128, (12000 >> 8) + 128}},
        {8, 2, -30000, -30000, {0, (-30000 >> 8) + 128}},
        {8, 1, 12000, 0, {(12000 >> 8) + 128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << "-bit " << c.channels << " channels, " << c.first << " and "
                                        << c.second);
        PlatAudioShutdown();
        PlatAudioStartup();
        ASSERT_EQ(PlatAudioOpenOutput(22050, c.bits, c.channels), 0);
        std::vector<uint8_t> a = Pcm16(std::vector<int16_t>(4000, static_cast<int16_t>(c.first)));
        std::vector<uint8_t> b = Pcm16(std::vector<int16_t>(4000, static_cast<int16_t>(c.second)));
        PlatStartVoice(Voice(a, 22050, 127, 64));
        PlatStartVoice(Voice(b, 22050, 127, 0));
        PlatAudioSetCapture(true);
        PlatAdvanceVirtualClock(10);
        std::vector<uint8_t> raw = PlatAudioTakeCapture();
        size_t frameBytes = static_cast<size_t>(c.bits / 8 * c.channels);
        ASSERT_EQ(raw.size(), 220 * frameBytes);
        for (size_t ch = 0; ch < c.frame.size(); ++ch) {
            const uint8_t* p = raw.data() + 100 * frameBytes + ch * (c.bits / 8);
            int32_t got = c.bits == 16 ? GetI16LE(p) : p[0];
            EXPECT_EQ(got, c.frame[ch]) << "channel " << ch;
        }
    }
}

// 8-bit unsigned stereo data keeps its channels apart, and a loop count of 2 plays the data twice.
TEST_F(AudioMixerTest, PlaysUnsignedStereoDataAndLoops) {
    ASSERT_EQ(PlatAudioOpenOutput(22050, 16, 2), 0);
    std::vector<uint8_t> data;
    for (int i = 0; i < 100; ++i) {
        data.push_back(128 + 64);  // left
        data.push_back(128 - 32);  // right
    }
    int32_t v = Voice(data, 22050, 127, 64, kPlatStereo8, false);
    PlatSetVoiceLoopCount(v, 2);
    PlatStartVoice(v);
    std::vector<int16_t> out = Mix(20);  // 441 frames
    for (size_t f = 0; f < 441; ++f) {
        bool sounding = f < 200;
        EXPECT_EQ(out[2 * f], sounding ? 64 * 256 : 0) << f;
        EXPECT_EQ(out[2 * f + 1], sounding ? -32 * 256 : 0) << f;
    }
    EXPECT_EQ(PlatVoiceStatus(v), kPlatVoiceDone);

    PlatSetVoiceLoopCount(v, 0);  // for ever
    PlatStartVoice(v);
    PlatAdvanceVirtualClock(5000);
    EXPECT_EQ(PlatVoiceStatus(v), kPlatVoicePlaying);
}

// Two stream buffers play one after the other, the seam interpolated; a 0-byte load ends the voice once the
// queued data has played, and the slot is ready again.
TEST_F(AudioMixerTest, StreamsTwoBuffersInTheOrderLoaded) {
    ASSERT_EQ(PlatAudioOpenOutput(22050, 16, 2), 0);
    std::vector<uint8_t> first = Pcm16(std::vector<int16_t>(110, 1000));
    std::vector<uint8_t> second = Pcm16(std::vector<int16_t>(110, 3000));
    int32_t v = PlatAllocateVoice();
    PlatInitVoice(v);
    PlatSetVoiceType(v, kPlatMono16, true);
    PlatSetVoiceRate(v, 11025);
    EXPECT_EQ(PlatVoiceBufferReady(v), 0);
    PlatLoadVoiceBuffer(v, 0, first.data(), static_cast<uint32_t>(first.size()));
    EXPECT_EQ(PlatVoiceStatus(v), kPlatVoicePlaying);
    EXPECT_EQ(PlatVoiceBufferReady(v), 1);
    PlatLoadVoiceBuffer(v, 1, second.data(), static_cast<uint32_t>(second.size()));
    EXPECT_EQ(PlatVoiceBufferReady(v), -1);
    std::vector<int16_t> out = Mix(10);  // 220 frames: the first buffer
    EXPECT_EQ(out[2 * 100], 1000);
    EXPECT_EQ(out[2 * 219], 2000);  // halfway between the last frame of one buffer and the first of the next
    EXPECT_EQ(PlatVoiceBufferReady(v), 0);
    PlatLoadVoiceBuffer(v, 0, nullptr, 0);
    EXPECT_EQ(PlatVoiceStatus(v), kPlatVoicePlaying);
    out = Mix(20);
    EXPECT_EQ(out[2 * 100], 3000);
    EXPECT_EQ(out[2 * 300], 0);
    EXPECT_EQ(PlatVoiceStatus(v), kPlatVoiceDone);
    EXPECT_EQ(PlatVoiceBufferReady(v), 0);
    EXPECT_EQ(PlatVoiceLoadedLengths(v), (std::vector<uint32_t>{220, 220, 0}));
}

// With nobody listening the headless device reads no sample, but its voices end, loop and free their stream
// buffers on the same millisecond as when the output is mixed.
TEST_F(AudioMixerTest, UnheardVoicesMoveOnAsMixedOnesDo) {
    ASSERT_EQ(PlatAudioOpenOutput(22050, 16, 2), 0);
    std::vector<uint8_t> sample = Pcm16(std::vector<int16_t>(301, 500));
    std::vector<uint8_t> chunk = Pcm16(std::vector<int16_t>(173, 700));
    auto timeline = [&](bool listening) {
        PlatAudioSetCapture(listening);
        int32_t looping = Voice(sample, 11025, 100, 64);
        PlatSetVoiceLoopCount(looping, 3);
        PlatStartVoice(looping);
        int32_t fast = Voice(sample, 44100, 100, 64);
        PlatStartVoice(fast);
        int32_t stream = PlatAllocateVoice();
        PlatInitVoice(stream);
        PlatSetVoiceType(stream, kPlatMono16, true);
        PlatSetVoiceRate(stream, 8000);
        PlatLoadVoiceBuffer(stream, 0, chunk.data(), static_cast<uint32_t>(chunk.size()));
        PlatLoadVoiceBuffer(stream, 1, chunk.data(), static_cast<uint32_t>(chunk.size()));
        std::vector<int32_t> seen;
        for (int ms = 0; ms < 120; ms += 3) {
            PlatAdvanceVirtualClock(3);
            if (ms == 30) PlatLoadVoiceBuffer(stream, 0, nullptr, 0);
            seen.push_back(PlatVoiceStatus(looping));
            seen.push_back(PlatVoiceStatus(fast));
            seen.push_back(PlatVoiceStatus(stream) * 4 + PlatVoiceBufferReady(stream));
        }
        for (int32_t v : {looping, fast, stream}) PlatReleaseVoice(v);
        PlatAudioSetCapture(false);
        return seen;
    };
    std::vector<int32_t> mixed = timeline(true), unheard = timeline(false);
    EXPECT_EQ(unheard, mixed);
    EXPECT_EQ(mixed.front(), kPlatVoicePlaying);
    EXPECT_EQ(mixed[mixed.size() - 3], kPlatVoiceDone);
}

TEST_F(AudioMixerTest, RefusedFormatsAndVoiceLimits) {
    EXPECT_NE(PlatAudioOpenOutput(22050, 12, 2), 0);
    EXPECT_FALSE(PlatAudioOutputIsOpen());
    PlatAudioSetFormatFilter([](int32_t rate, int32_t, int32_t) { return rate != 44100; });
    EXPECT_NE(PlatAudioOpenOutput(44100, 16, 2), 0);
    EXPECT_STRNE(PlatAudioLastError(), "");
    EXPECT_EQ(PlatAudioOpenOutput(22050, 16, 2), 0);
    PlatAudioSetFormatFilter(nullptr);
    PlatAudioSetVoiceLimit(2);
    EXPECT_NE(PlatAllocateVoice(), 0);
    EXPECT_NE(PlatAllocateVoice(), 0);
    EXPECT_EQ(PlatAllocateVoice(), 0);
    PlatAudioSetVoiceLimit(-1);
    for (int i = 2; i < kPlatMaxVoices; ++i) EXPECT_NE(PlatAllocateVoice(), 0);
    EXPECT_EQ(PlatAllocateVoice(), 0);
}

}  // namespace
