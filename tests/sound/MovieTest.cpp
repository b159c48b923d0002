// Movie playback on the headless display and the virtual clock: where the picture stands, what ends a movie,
// the palette, the return, the focus and lost surfaces. A timer watches the screen while the movie's own loop
// runs, as the window's other timers would.
#include "engine/Log.h"
#include "platform/ByteIO.h"
#include "sound/Movie.h"
#include "svl/Src/Svl.h"
#include "support/GameFixture.h"
#include "support/LogCapture.h"
#include "support/MovieFiles.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

struct Seen {
    uint32_t time;
    int32_t frame;          // the frame shown last
    int32_t current;        // the decoder's current frame
    uint32_t paletteSets;   // the display's palette changes so far
    uint8_t red100;         // red of the display's colour 100
};

std::vector<Seen> gSeen;
std::function<void(const Seen&)> gOnTick;

// Every 10 ms of the movie's loop: what is on the screen, once per frame shown and whenever asked.
void Watch(uint32_t) {
    if (!gMovie) return;
    Seen s{PlatTimeMs(), gMovieShownFrame, PlatMovieCurrentFrame(gMovie), PlatGetPaletteSetCount(),
           PlatGetPalette()[400]};
    if (gSeen.empty() || gSeen.back().frame != s.frame) gSeen.push_back(s);
    if (gOnTick) gOnTick(s);
}

class MovieTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        gSeen.clear();
        gOnTick = nullptr;
        timer = PlatSetTimer(10, Watch);
        Input("");
    }
    void TearDown() override {
        PlatKillTimer(timer);
        gOnTick = nullptr;
        GameFixture::TearDown();
    }
    std::string Movie(const SmackerMovie& m) {
        std::string path = std::string(gMovieFolder) + "test.smk";
        EXPECT_TRUE(WriteMovie(path, m));
        return path;
    }
    // Plays from the start screen with the return flag.
    void Play(const std::string& path, bool back = true) {
        SetGameMode(kModeStart, true);
        PlayMovie(path.c_str(), back);
    }
    // The frames shown, in order; the last one ends the movie before the watch sees it.
    std::vector<int32_t> ShownFrames() const {
        std::vector<int32_t> out;
        for (const Seen& s : gSeen)
            if (s.frame >= 0) out.push_back(s.frame);
        if (gMovieShownFrame >= 0 && (out.empty() || out.back() != gMovieShownFrame)) out.push_back(gMovieShownFrame);
        return out;
    }
    // What the watch saw when the frame was on the screen first.
    static const Seen& At(int32_t frame) {
        for (const Seen& s : gSeen)
            if (s.frame == frame) return s;
        static const Seen none{};
        ADD_FAILURE() << "frame " << frame << " was not seen";
        return none;
    }
    uint32_t timer = 0;
};

TEST_F(MovieTest, ThePictureIsCentredOrFillsTheScreen) {
    struct Case {
        int w, h, x, y;
    };
    for (Case c : {Case{320, 200, 160, 140}, Case{640, 480, 0, 0}, Case{100, 60, 270, 210}}) {
        SCOPED_TRACE(c.w);
        std::string path = Movie(MakeNumberedMovie(c.w, c.h, 3));
        bool checked = false;
        gOnTick = [&](const Seen& s) {
            if (s.frame != 1 || checked) return;
            checked = true;
            EXPECT_EQ(FrontPixel(c.x, c.y), 200);                  // the top-left corner of the picture
            EXPECT_EQ(FrontPixel(c.x + c.w - 1, c.y + c.h - 1), 2);  // its bottom-right corner, frame 1's colour
            if (c.x > 0) {  // black all round
                EXPECT_EQ(FrontPixel(c.x - 1, c.y), 0);
                EXPECT_EQ(FrontPixel(c.x + c.w, c.y + c.h - 1), 0);
            }
            if (c.y > 0) {
                EXPECT_EQ(FrontPixel(c.x, c.y - 1), 0);
                EXPECT_EQ(FrontPixel(c.x, c.y + c.h), 0);
            }
        };
        Play(path);
        EXPECT_TRUE(checked);
        EXPECT_EQ(gMovieX, c.x);
        EXPECT_EQ(gMovieY, c.y);
        EXPECT_EQ(gMovieShownFrame, 2);
    }
}

TEST_F(MovieTest, AMovieTooLargeForTheScreenIsNotPlayed) {
    for (auto [w, h] : {std::pair{644, 480}, {640, 484}}) {
        std::string path = Movie(MakeNumberedMovie(w, h, 3));
        uint32_t start = PlatTimeMs();
        Play(path);
        EXPECT_EQ(gMovieShownFrame, -1);
        EXPECT_EQ(gMovie, nullptr);
        EXPECT_EQ(gGameMode, kModeStart);
        EXPECT_EQ(gPreviousMode, kModeMovie);
        EXPECT_LT(PlatTimeMs() - start, 60u);  // not a frame's time
    }
}

TEST_F(MovieTest, A641PixelWideMovieIsNotPlayed) {
    SmackerMovie m = MakeNumberedMovie(640, 480, 2);
    m.width = 641;
    for (SmackerFrame& f : m.frames) f.pixels.assign(641 * 480, 5);
    std::string path = Movie(m);
    PlatMovie* opened = PlatOpenMovie(path);  // the file itself is a movie
    ASSERT_NE(opened, nullptr) << PlatMovieError();
    EXPECT_EQ(PlatMovieWidth(opened), 641);
    PlatCloseMovie(opened);
    Play(path);
    EXPECT_EQ(gMovieShownFrame, -1);
    EXPECT_EQ(gGameMode, kModeStart);
}

TEST_F(MovieTest, MissingAndDamagedMoviesEndAtOnce) {
    std::string damaged = std::string(gMovieFolder) + "damaged.smk";
    std::vector<uint8_t> bytes = EncodeSmacker(MakeNumberedMovie(64, 64, 3));
    bytes.resize(90);
    ASSERT_TRUE(WriteFileBytes(damaged, bytes));
    for (const std::string& path : {std::string(gMovieFolder) + "none.smk", damaged}) {
        uint32_t start = PlatTimeMs();
        Play(path);
        EXPECT_EQ(gMovieShownFrame, -1) << path;
        EXPECT_EQ(gGameMode, kModeStart) << path;
        EXPECT_LT(PlatTimeMs() - start, 60u) << path;
    }
    // Without the return flag the movie's mode is left for the caller.
    PlayMovie((std::string(gMovieFolder) + "none.smk").c_str(), false);
    EXPECT_EQ(gGameMode, kModeMovie);
}

// The decoder's libraries are opened with the first movie: on a machine without them a movie ends as a missing
// one does, and the log says why; once they are there, movies play.
TEST_F(MovieTest, WithoutTheDecodersLibrariesAMovieEndsAtOnceAndTheLogSaysWhy) {
    std::string path = Movie(MakeNumberedMovie(64, 64, 3));
    PlatSetMovieLibraries({"libtarvek2-absent-util.so.0", "libtarvek2-absent-resample.so.0",
                           "libtarvek2-absent-codec.so.0", "libtarvek2-absent-format.so.0"});
    LogCapture log;
    uint32_t start = PlatTimeMs();
    Play(path);
    EXPECT_EQ(gMovieShownFrame, -1);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_LT(PlatTimeMs() - start, 60u);
    EXPECT_NE(log.Text().find("FFmpeg's libraries cannot be opened (libtarvek2-absent-util.so.0"), std::string::npos)
        << log.Text();
    PlatSetMovieLibraries({});
    Play(path);
    EXPECT_EQ(gMovieShownFrame, 2);
}

// A key or a released mouse button ends the movie before its next frame; a press alone, or a move, does not.
TEST_F(MovieTest, AKeyOrAReleasedButtonEndsTheMovieBeforeItsNextFrame) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 8));
    struct Case {
        uint32_t message;
        bool ends;
    };
    const Case cases[] = {{WM_KEYDOWN, true},      {WM_LBUTTONUP, true},  {WM_RBUTTONUP, true},
                          {WM_LBUTTONDOWN, false}, {WM_RBUTTONDOWN, false}, {WM_MOUSEMOVE, false},
                          {WM_KEYUP, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        bool posted = false;
        gOnTick = [&](const Seen& s) {
            if (s.frame == 2 && !posted) {
                posted = true;
                PlatPostMessage(c.message, c.message == WM_KEYDOWN ? VK_SPACE : 0, MakeLParam(10, 10));
            }
        };
        Play(path);
        EXPECT_TRUE(posted);
        EXPECT_EQ(gMovieShownFrame, c.ends ? 2 : 7);
        EXPECT_EQ(gGameMode, kModeStart);
    }
}

TEST_F(MovieTest, ThePaletteIsSetOnlyOnFramesThatCarryOne) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 10, {5}));
    uint32_t before = PlatGetPaletteSetCount();
    Play(path);
    ASSERT_EQ(ShownFrames(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(At(0).paletteSets, before + 1);  // frame 0 brought the first palette
    for (int f = 1; f < 9; ++f)
        EXPECT_EQ(At(f).paletteSets - At(f - 1).paletteSets, f == 5 ? 1u : 0u) << f;
    // The display shows each palette: colour 100's red is 100, brightened by 4 from frame 5.
    EXPECT_EQ(At(4).red100, SmackerColour8(SmackerColour6(100)));
    EXPECT_EQ(At(5).red100, SmackerColour8(SmackerColour6(104)));
    EXPECT_NE(At(4).red100, At(5).red100);
}

TEST_F(MovieTest, TheReturnFlagBringsThePreviousScreenBack) {
    std::string path = Movie(MakeNumberedMovie(64, 64, 3));
    Play(path, true);
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(std::memcmp(PlatGetPalette(), gNormalPalette, 1024), 0);
    EXPECT_EQ(gHotspotList, gStartRows);
    Play(path, false);
    EXPECT_EQ(gGameMode, kModeMovie);
    EXPECT_EQ(gPreviousMode, kModeStart);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(PlatGetPalette()[4 * i] | PlatGetPalette()[4 * i + 1], 0) << i;
    EXPECT_EQ(FrontPixel(320, 240), 0);  // both pages are black
}

// While another window has the focus nothing is decoded; back in front the movie goes on from the same frame,
// a frame's time later, without hurrying through the frames it held back.
TEST_F(MovieTest, AMovieHoldsItsFrameWhileTheGameIsNotInFront) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 8));
    uint32_t lostAt = 0;
    gOnTick = [&](const Seen& s) {
        if (s.frame == 3 && lostAt == 0) {
            lostAt = s.time;
            PlatSetWindowFocus(false);
        }
        if (!PlatWindowHasFocus()) {
            EXPECT_EQ(s.frame, 3);
            EXPECT_EQ(s.current, 4);
            if (s.time - lostAt >= 500) PlatSetWindowFocus(true);
        }
    };
    Play(path);
    EXPECT_TRUE(PlatWindowHasFocus());
    ASSERT_EQ(ShownFrames(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_GE(At(4).time - At(3).time, 500u);
    uint32_t afterBack = At(5).time - At(4).time;
    EXPECT_GE(afterBack, 60u);
    EXPECT_LE(afterBack, 80u);
}

TEST_F(MovieTest, ALostSurfaceIsRestoredAndTheFrameShown) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 6));
    bool lost = false;
    bool shownAfter = false;
    gOnTick = [&](const Seen& s) {
        if (s.frame == 2 && !lost) {
            lost = true;
            PlatSetSurfaceLost(gPrimarySurface, true);
        }
        if (s.frame == 3 && !shownAfter) {
            shownAfter = true;
            EXPECT_EQ(FrontPixel(320, 240), 4);  // frame 3's colour, decoded into the restored surface
        }
    };
    Play(path);
    EXPECT_TRUE(shownAfter);
    EXPECT_EQ(ShownFrames(), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
}

TEST_F(MovieTest, ASurfaceThatCannotBeLockedSkipsAFramesPictureOnly) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 6));
    bool held = false, released = false;
    gOnTick = [&](const Seen& s) {
        if (s.frame == 2 && !held) {
            held = true;
            PlatLockSurface(gPrimarySurface, nullptr, nullptr);
        } else if (held && !released && s.current == 4) {
            released = true;
            PlatUnlockSurface(gPrimarySurface);
        }
    };
    Play(path);
    EXPECT_TRUE(released);
    EXPECT_EQ(ShownFrames(), (std::vector<int32_t>{0, 1, 2, 4, 5}));
}

// A repaint during the movie puts the picture on both pages, so it survives the flip.
TEST_F(MovieTest, ARepaintKeepsThePicture) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 6));
    uint32_t flips = 0;
    bool painted = false, checked = false;
    gOnTick = [&](const Seen& s) {
        if (s.frame == 2 && !painted) {
            painted = true;
            flips = PlatGetFlipCount();
            PlatPostMessage(WM_PAINT, 0, 0);
        } else if (painted && !checked && s.frame == 2 && PlatGetFlipCount() == flips + 1) {
            checked = true;
            EXPECT_EQ(FrontPixel(320, 240), 3);
            EXPECT_EQ(FrontPixel(160, 140), 200);
        }
    };
    Play(path);
    EXPECT_TRUE(checked);
    EXPECT_EQ(gMovieShownFrame, 5);
}

// Closing the window ends the movie; the game then closes as it would from its own screen.
TEST_F(MovieTest, ClosingTheWindowEndsTheMovieFirst) {
    std::string path = Movie(MakeNumberedMovie(320, 200, 6));
    gOnTick = [](const Seen& s) {
        if (s.frame == 1) PlatPostMessage(WM_CLOSE, 0, 0);
    };
    Play(path);
    EXPECT_EQ(gMovieShownFrame, 1);
    EXPECT_EQ(gGameMode, kModeStart);
    PlatKillTimer(timer);
    PlatMsg msg{};
    while (PlatPeekMessage(&msg, true) && msg.message == WM_TIMER) {  // the sound library's refills
    }
    EXPECT_EQ(msg.message, WM_CLOSE);
    PlatClearMessages();
}

// The movie's sound plays on the sound library's output, sample for sample, while its pictures play.
TEST_F(MovieTest, TheMoviesSoundGoesToTheSoundOutput) {
    ASSERT_TRUE(IsSoundKindAvailable(kSoundKindDigital));
    SmackerMovie m = MakeNumberedMovie(320, 200, 30, {}, 22050);
    std::string path = Movie(m);
    PlatAudioSetCapture(true);
    Play(path);
    std::vector<uint8_t> mixed = PlatAudioTakeCapture();
    PlatAudioSetCapture(false);
    std::vector<int16_t> left, right;
    for (size_t i = 0; i + 3 < mixed.size(); i += 4) {
        left.push_back(GetI16LE(mixed.data() + i));
        right.push_back(GetI16LE(mixed.data() + i + 2));
    }
    // The first second of the movie's sound, in both channels of the output.
    auto first = m.audio.begin(), second = m.audio.begin() + 22050;
    auto at = std::search(left.begin(), left.end(), first, second);
    ASSERT_NE(at, left.end());
    EXPECT_TRUE(std::equal(first, second, right.begin() + (at - left.begin())));
}

// Start-up's intro (mode 42) plays the whole intro at its own rate and lands on the start screen; headless it
// takes the movie's time and the fade back to the start screen, nothing more.
TEST_F(MovieTest, TheIntroPlaysInModeFortyTwoAndLandsOnTheStartScreen) {
    PlatKillTimer(timer);
    char path[kPathSize];
    MakeSmackPath("introfnl.smk", path);
    PlatMovie* intro = PlatOpenMovie(path);
    ASSERT_NE(intro, nullptr) << PlatMovieError();
    int frames = PlatMovieFrameCount(intro);
    uint32_t frameUs = PlatMovieFrameTimeUs(intro);
    PlatCloseMovie(intro);
    uint32_t lengthMs = frames * frameUs / 1000;
    EXPECT_GE(lengthMs, 5000u);  // a few seconds of moving picture
    uint32_t fadeStart = PlatTimeMs();  // the fade back to the game's colours, on its own
    FadePaletteIn();
    uint32_t fadeMs = PlatTimeMs() - fadeStart;

    SetGameMode(kModeMap, false);
    gMovieShownFrame = -1;
    uint32_t start = PlatTimeMs();
    SetGameMode(kModeIntro, true);
    uint32_t took = PlatTimeMs() - start;
    EXPECT_EQ(gGameMode, kModeStart);
    EXPECT_EQ(gPreviousMode, kModeMovie);
    EXPECT_EQ(gHotspotList, gStartRows);
    EXPECT_EQ(gMovieShownFrame, frames - 1);
    EXPECT_GE(took, (frames - 1) * frameUs / 1000);
    EXPECT_LE(took, lengthMs + fadeMs);
}

}  // namespace
