// The movie decoder reads what the generator's Smacker writer writes: FFmpeg is the independent reader that
// checks the writer, and the writer's movies check the decoder's frames, palettes, sound and clock.
#include "platform/ByteIO.h"
#include "platform/Platform.h"
#include "support/MovieFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

class MovieDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartHeadlessPlatform();
        dir = MakeTempFolder("movie");
    }
    void TearDown() override {
        PlatSetMovieSoundFormat(22050, 2);
        RemoveTree(dir);
    }
    std::string dir;

    // A movie whose frames use every kind of block: detail, single colours and parts left as they were.
    static SmackerMovie Varied(int w, int h, int frames) {
        SmackerMovie m;
        m.width = w;
        m.height = h;
        m.frameTime = 5000;  // 20 frames a second
        uint32_t seed = 12345;
        for (int f = 0; f < frames; ++f) {
            SmackerFrame fr;
            fr.pixels.assign(static_cast<size_t>(w) * h, 0);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    uint8_t& p = fr.pixels[static_cast<size_t>(y) * w + x];
                    if (y < h / 3) {
                        p = static_cast<uint8_t>(10 + y / 4);  // bands of one colour
                    } else if (x < w / 2) {
                        seed = seed * 1103515245u + 12345u;  // detail that changes every frame
                        p = static_cast<uint8_t>(seed >> 24);
                    } else {
                        p = static_cast<uint8_t>((x ^ y) & 0x3F);  // a pattern that never changes
                    }
                }
            fr.newPalette = f == 0 || f == 3;
            for (int i = 0; i < 256; ++i) {
                fr.palette[i][0] = static_cast<uint8_t>(i);
                fr.palette[i][1] = static_cast<uint8_t>(255 - i);
                fr.palette[i][2] = static_cast<uint8_t>(f >= 3 ? (i * 7) & 0xFF : 128);
            }
            m.frames.push_back(std::move(fr));
        }
        m.audioRate = 22050;
        size_t first = 0, end = 0;
        SmackerFrameAudioRange(m, frames - 1, &first, &end);
        for (size_t i = 0; i < end; ++i) m.audio.push_back(static_cast<int16_t>(((i * 2654435761u) >> 16) - 32768));
        return m;
    }
};

TEST_F(MovieDecoderTest, DecodesWhatTheWriterWrote) {
    SmackerMovie m = Varied(64, 48, 6);
    std::string path = dir + "varied.smk";
    ASSERT_TRUE(WriteMovie(path, m));
    PlatSetMovieSoundFormat(22050, 1);
    PlatMovie* movie = PlatOpenMovie(path);
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    EXPECT_EQ(PlatMovieWidth(movie), 64);
    EXPECT_EQ(PlatMovieHeight(movie), 48);
    EXPECT_EQ(PlatMovieFrameCount(movie), 6);
    EXPECT_EQ(PlatMovieFrameTimeUs(movie), 50000u);
    EXPECT_EQ(PlatMovieSoundTracks(movie), 1);

    std::vector<int16_t> sound;
    for (int f = 0; f < 6; ++f) {
        SCOPED_TRACE(f);
        ASSERT_EQ(PlatMovieCurrentFrame(movie), f);
        EXPECT_EQ(PlatMovieNewPalette(movie), f == 0 || f == 3);
        const uint8_t* pal = PlatMoviePalette(movie);
        const SmackerFrame& src = m.frames[f >= 3 ? 3 : 0];
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(pal[3 * i + c], SmackerColour8(SmackerColour6(src.palette[i][c]))) << i << " " << c;
        std::vector<uint8_t> buf(64 * 48, 0xEE);
        PlatMovieDoFrame(movie, 0, 0, 64, 48, buf.data());
        EXPECT_EQ(buf, m.frames[f].pixels);
        std::vector<int16_t> chunk(4096);
        size_t got = PlatMovieReadSound(movie, chunk.data(), chunk.size());
        sound.insert(sound.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(got));
        EXPECT_EQ(PlatMovieNextFrame(movie), f < 5);
    }
    EXPECT_EQ(PlatMovieCurrentFrame(movie), 5);
    std::vector<int16_t> rest(8192);
    size_t got = PlatMovieReadSound(movie, rest.data(), rest.size());
    sound.insert(sound.end(), rest.begin(), rest.begin() + static_cast<ptrdiff_t>(got));
    EXPECT_EQ(sound, m.audio);
    PlatCloseMovie(movie);
}

// Long runs of one colour, and detail so uneven that its codes must be kept short enough for the reader.
TEST_F(MovieDecoderTest, LongRunsAndUnevenDetailDecodeExactly) {
    SmackerMovie m;
    m.width = 640;
    m.height = 480;
    std::vector<uint16_t> pairs;  // pair k appears fib(k) times
    for (uint32_t k = 1, a = 1, b = 1; k <= 27; ++k, b = a + b, a = b - a)
        pairs.insert(pairs.end(), a, static_cast<uint16_t>(k * 0x0101 + 0x1000));
    size_t next = 0;
    for (int f = 0; f < 5; ++f) {
        SmackerFrame fr;
        fr.newPalette = f == 0;
        fr.pixels.assign(640 * 480, 9);  // frame 0: one colour throughout
        for (int i = 0; f > 0 && i < 640 * 480; i += 2, ++next) {
            uint16_t v = pairs[next % pairs.size()];
            fr.pixels[i] = static_cast<uint8_t>(v);
            fr.pixels[i + 1] = static_cast<uint8_t>(v >> 8);
        }
        m.frames.push_back(std::move(fr));
    }
    std::string path = dir + "uneven.smk";
    ASSERT_TRUE(WriteMovie(path, m));
    PlatMovie* movie = PlatOpenMovie(path);
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    std::vector<uint8_t> buf(640 * 480);
    for (int f = 0; f < 5; ++f) {
        PlatMovieDoFrame(movie, 0, 0, 640, 480, buf.data());
        EXPECT_EQ(buf, m.frames[f].pixels) << f;
        PlatMovieNextFrame(movie);
    }
    PlatCloseMovie(movie);
}

TEST_F(MovieDecoderTest, DrawsAtThePlaceGivenAndClipsToTheBuffer) {
    ASSERT_TRUE(WriteMovie(dir + "n.smk", MakeNumberedMovie(8, 8, 1)));
    PlatMovie* movie = PlatOpenMovie(dir + "N.SMK");  // names match without regard to case
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    std::vector<uint8_t> buf(12 * 10, 0);
    PlatMovieDoFrame(movie, 6, 5, 12, 10, buf.data());  // the right and bottom parts fall off
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            uint8_t want = (x >= 6 && y >= 5) ? ((x < 10 && y < 9) ? 200 + (x - 6) + 4 * (y - 5) : 1) : 0;
            ASSERT_EQ(buf[y * 12 + x], want) << x << "," << y;
        }
    PlatMovieDoFrame(movie, -3, -3, 12, 10, buf.data());
    EXPECT_EQ(buf[0], 200 + 4 * 3 + 3);  // the block's last pixel lands at (0, 0)
    PlatCloseMovie(movie);
}

TEST_F(MovieDecoderTest, FilesThatCannotBePlayedFailToOpen) {
    std::vector<uint8_t> good = EncodeSmacker(MakeNumberedMovie(32, 32, 4));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    constexpr size_t kTrees = 104 + 4 * 4 + 4;  // the header, the frame sizes and the frame types
    ASSERT_GT(good.size(), kTrees + 8);
    std::vector<uint8_t> header(good.begin(), good.begin() + 60);
    std::vector<uint8_t> noFrames(good.begin(), good.begin() + kTrees);
    std::vector<uint8_t> badTrees = good;
    std::fill(badTrees.begin() + kTrees, badTrees.begin() + kTrees + 8, 0xFF);
    std::vector<uint8_t> hugeSize = good;
    PutU32LE(hugeSize.data() + 4, 0xFFFF);
    // A header of millions of frames in a file of a few hundred bytes is refused for what it is, before the
    // decoder's reader sets up an entry for each of them.
    std::vector<uint8_t> manyFrames = good;
    PutU32LE(manyFrames.data() + 12, 11010048);
    std::vector<uint8_t> oneFrameTooMany = good;  // the tables of one more frame do not fit before the trees end
    oneFrameTooMany.resize(kTrees + GetU32LE(good.data() + 52));
    PutU32LE(oneFrameTooMany.data() + 12, 5);
    const Case cases[] = {
        {"empty.smk", {}},
        {"text.smk", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"header.smk", header},
        {"noframes.smk", noFrames},
        {"badtrees.smk", badTrees},
        {"hugesize.smk", hugeSize},
        {"manyframes.smk", manyFrames},
        {"oneframetoomany.smk", oneFrameTooMany},
    };
    EXPECT_EQ(PlatOpenMovie(dir + "missing.smk"), nullptr);
    EXPECT_STRNE(PlatMovieError(), "");
    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(dir + c.name, c.bytes));
        PlatMovie* movie = PlatOpenMovie(dir + c.name);
        EXPECT_EQ(movie, nullptr) << c.name;
        EXPECT_STRNE(PlatMovieError(), "") << c.name;
        PlatCloseMovie(movie);
    }
    for (const char* name : {"manyframes.smk", "oneframetoomany.smk"}) {
        EXPECT_EQ(PlatOpenMovie(dir + name), nullptr);
        EXPECT_STREQ(PlatMovieError(), "its header counts more frames than the file holds") << name;
    }
    // The same tables with the frames' data cut away still fit: such a file opens, and ends where its data ends.
    std::vector<uint8_t> tablesOnly(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(kTrees + GetU32LE(good.data() + 52)));
    ASSERT_TRUE(WriteFileBytes(dir + "tablesonly.smk", tablesOnly));
    PlatCloseMovie(PlatOpenMovie(dir + "tablesonly.smk"));
    EXPECT_STRNE(PlatMovieError(), "its header counts more frames than the file holds");
}

TEST_F(MovieDecoderTest, ACutFileEndsAtItsLastWholeFrame) {
    std::vector<uint8_t> bytes = EncodeSmacker(MakeNumberedMovie(64, 64, 10));
    uint32_t firstFrame = 104 + 10 * 4 + 10 + GetU32LE(bytes.data() + 52);
    uint32_t cut = firstFrame;
    for (int f = 0; f < 6; ++f) cut += GetU32LE(bytes.data() + 104 + 4 * f) & ~3u;
    bytes.resize(cut + 3);  // frames 0..5 whole, a few bytes of frame 6
    ASSERT_TRUE(WriteFileBytes(dir + "cut.smk", bytes));
    PlatMovie* movie = PlatOpenMovie(dir + "cut.smk");
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    int steps = 0;
    while (PlatMovieNextFrame(movie)) ++steps;
    EXPECT_GE(steps, 5);
    EXPECT_LT(steps, 9);
    EXPECT_EQ(PlatMovieFrameCount(movie), PlatMovieCurrentFrame(movie) + 1);
    PlatCloseMovie(movie);
}

// Frames come due a frame's time apart on the platform clock; a movie held up starts again from where it is.
TEST_F(MovieDecoderTest, FramesComeDueAFrameApart) {
    SmackerMovie m = MakeNumberedMovie(16, 16, 10);
    m.frameTime = 5000;  // 50 ms
    ASSERT_TRUE(WriteMovie(dir + "clock.smk", m));
    PlatMovie* movie = PlatOpenMovie(dir + "clock.smk");
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    EXPECT_FALSE(PlatMovieWait(movie));  // the first frame at once
    PlatMovieNextFrame(movie);
    PlatAdvanceVirtualClock(49);
    EXPECT_TRUE(PlatMovieWait(movie));
    PlatAdvanceVirtualClock(1);
    EXPECT_FALSE(PlatMovieWait(movie));
    PlatAdvanceVirtualClock(30);  // a little late: the next frame keeps its time
    PlatMovieNextFrame(movie);
    PlatAdvanceVirtualClock(19);
    EXPECT_TRUE(PlatMovieWait(movie));
    PlatAdvanceVirtualClock(1);
    EXPECT_FALSE(PlatMovieWait(movie));
    PlatAdvanceVirtualClock(2000);  // held up: the next frame comes a frame's time after this one
    PlatMovieNextFrame(movie);
    PlatAdvanceVirtualClock(49);
    EXPECT_TRUE(PlatMovieWait(movie));
    PlatAdvanceVirtualClock(1);
    EXPECT_FALSE(PlatMovieWait(movie));
    PlatCloseMovie(movie);
}

TEST_F(MovieDecoderTest, SoundIsSpreadOverTheChannelsAndConvertedToTheRate) {
    SmackerMovie m = MakeNumberedMovie(16, 16, 15, {}, 22050);
    ASSERT_TRUE(WriteMovie(dir + "sound.smk", m));
    struct Case {
        int rate, channels;
    };
    for (Case c : {Case{22050, 2}, Case{44100, 2}, Case{11025, 1}}) {
        SCOPED_TRACE(c.rate);
        PlatSetMovieSoundFormat(c.rate, c.channels);
        PlatMovie* movie = PlatOpenMovie(dir + "sound.smk");
        ASSERT_NE(movie, nullptr) << PlatMovieError();
        EXPECT_GT(PlatMovieSoundQueued(movie), 0u);  // the first frame's share is ready at once
        while (PlatMovieNextFrame(movie)) {
        }
        std::vector<int16_t> out(200000);
        size_t frames = PlatMovieReadSound(movie, out.data(), out.size() / c.channels);
        double want = static_cast<double>(m.audio.size()) * c.rate / 22050;
        EXPECT_NEAR(static_cast<double>(frames), want, want * 0.01 + 64);
        if (c.rate == 22050) {
            for (size_t i = 0; i < frames; ++i) {
                ASSERT_EQ(out[2 * i], m.audio[i]) << i;
                ASSERT_EQ(out[2 * i + 1], m.audio[i]) << i;
            }
        }
        EXPECT_EQ(PlatMovieSoundQueued(movie), 0u);
        PlatCloseMovie(movie);
    }
}

// Sound nobody reads does not pile up: the newest ten seconds wait.
TEST_F(MovieDecoderTest, UnreadSoundKeepsOnlyTheNewestTenSeconds) {
    SmackerMovie m = MakeNumberedMovie(16, 16, 15 * 14, {}, 22050);  // 14 seconds
    ASSERT_TRUE(WriteMovie(dir + "long.smk", m));
    PlatSetMovieSoundFormat(22050, 1);
    PlatMovie* movie = PlatOpenMovie(dir + "long.smk");
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    while (PlatMovieNextFrame(movie)) {
    }
    std::vector<int16_t> out(20 * 22050);
    size_t got = PlatMovieReadSound(movie, out.data(), out.size());
    ASSERT_EQ(got, 10u * 22050);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<ptrdiff_t>(got), m.audio.end() - 10 * 22050));
    PlatCloseMovie(movie);
}

// A movie that opens and plays without sound: no track, and nothing to read.
void ExpectPlayedSilent(const std::string& path) {
    PlatMovie* movie = PlatOpenMovie(path);
    ASSERT_NE(movie, nullptr) << PlatMovieError();
    EXPECT_EQ(PlatMovieSoundTracks(movie), 0);
    int16_t out[64];
    EXPECT_EQ(PlatMovieReadSound(movie, out, 32), 0u);
    PlatCloseMovie(movie);
}

// A track whose rate is beyond what sound hardware plays is left out, and the movie plays without it.
TEST_F(MovieDecoderTest, ATrackOfAnImpossibleRateIsNotPlayed) {
    ASSERT_TRUE(WriteMovie(dir + "fast.smk", MakeNumberedMovie(16, 16, 1, {}, 1000000)));
    ExpectPlayedSilent(dir + "fast.smk");
}

TEST_F(MovieDecoderTest, ASilentMovieHasNoSound) {
    ASSERT_TRUE(WriteMovie(dir + "silent.smk", MakeNumberedMovie(16, 16, 3)));
    ExpectPlayedSilent(dir + "silent.smk");
}

}  // namespace
