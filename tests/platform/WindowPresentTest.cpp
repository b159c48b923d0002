// The window shows what the front page holds after each present: the whole page at first, a rectangle copied onto
// it, a page flipped in, and every pixel again after a palette change. Over SDL's dummy video driver, which has
// no GL, so the window's own pixels are written; and over X11 on a virtual server of the test's own, where the
// window's pixels are put from shared memory and read back from the server.
#include "platform/PlatInternal.h"
#include "platform/Platform.h"
#include "platform/PutRing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Where the next put's bytes go in a ring of 100, with the puts still in flight (start, length, request) and the
// request the server is known to have taken; kNone where the put must wait.
TEST(PutRing, ANewPutGoesWhereNoPutInFlightReads) {
    constexpr size_t kNone = PutRing::kNone;
    struct InFlight {
        size_t start, length;
        uint32_t request;
    };
    struct Case {
        const char* what;
        std::vector<InFlight> puts;
        uint32_t taken;
        size_t length, at;
    } cases[] = {
        {"an empty ring starts at its beginning", {}, 0, 60, 0},
        {"longer than the ring", {}, 0, 101, kNone},
        {"after the newest put", {{0, 40, 5}}, 4, 60, 40},
        {"past the end, with the oldest at the beginning", {{0, 40, 5}}, 4, 61, kNone},
        {"round to the beginning, before the oldest", {{30, 30, 5}, {60, 30, 6}}, 4, 30, 0},
        {"round to the beginning, into the oldest", {{30, 30, 5}, {60, 30, 6}}, 4, 31, kNone},
        {"after the newest, up to the end", {{30, 30, 5}, {60, 30, 6}}, 4, 10, 90},
        {"wrapped round: between the newest and the oldest", {{60, 30, 5}, {0, 20, 6}}, 4, 40, 20},
        {"wrapped round: into the oldest", {{60, 30, 5}, {0, 20, 6}}, 4, 41, kNone},
        {"the oldest taken: its part is free", {{0, 50, 5}, {50, 30, 6}}, 5, 40, 0},
        {"every put taken: the beginning again", {{0, 50, 5}, {50, 30, 6}}, 6, 90, 0},
        {"taken across the request numbers' wrap", {{0, 50, 0xFFFFFFFEu}, {50, 30, 1}}, 0xFFFFFFFFu, 50, 0},
        {"the put after the wrap still in flight", {{0, 50, 0xFFFFFFFEu}, {50, 30, 1}}, 0xFFFFFFFFu, 51, kNone},
        {"not yet taken across the wrap", {{0, 50, 0xFFFFFFFEu}, {50, 30, 1}}, 0xFFFFFFFDu, 50, kNone},
    };
    for (const Case& c : cases) {
        PutRing ring(100);
        for (const InFlight& p : c.puts) ring.Note(p.start, p.length, p.request);
        ring.Retire(c.taken);
        EXPECT_EQ(ring.FreeAt(c.length), c.at) << c.what;
    }
}

#ifdef TARVEK2_HAVE_SDL

uint32_t Rgb(const uint8_t* palette, int index) {
    return (static_cast<uint32_t>(palette[4 * index]) << 16) | (palette[4 * index + 1] << 8) | palette[4 * index + 2];
}

void Fill(PlatSurface* s, const PlatRect& r, uint8_t colour) {
    uint8_t* px = nullptr;
    int32_t pitch = 0;
    ASSERT_EQ(PlatLockSurface(s, &px, &pitch), DD_OK);
    for (int y = r.top; y < r.bottom; ++y) std::memset(px + y * pitch + r.left, colour, r.right - r.left);
    PlatUnlockSurface(s);
}

// An X server of the test's own (Xvfb), on a display number it picks itself and tells through a pipe.
class VirtualDisplay {
  public:
    ~VirtualDisplay() { Stop(); }
    bool Start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1400x1100x24", "-nolisten", "tcp",
                              nullptr};
        int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // gone with the test, however it ends
            close(fds[0]);
            if (devNull >= 0) {
                dup2(devNull, 1);
                dup2(devNull, 2);
            }
            execvp(argv[0], const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (devNull >= 0) close(devNull);
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            Stop();
            return false;
        }
        name_ = ":" + number;
        return true;
    }
    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGCONT);
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    // A stopped server takes no requests: what is sent waits in its connection.
    void Pause() { kill(pid_, SIGSTOP); }
    void Resume() { kill(pid_, SIGCONT); }
    const std::string& Name() const { return name_; }

  private:
    pid_t pid_ = -1;
    std::string name_;
};

VirtualDisplay gServer;

// A window on SDL's video driver of that name, windowed, with a palette of distinct colours.
class WindowFixture : public ::testing::Test {
  protected:
    virtual const char* Driver() const = 0;
    virtual bool Windowed() const { return true; }
    bool OverX11() const { return std::strcmp(Driver(), "x11") == 0; }
    void SetUp() override {
        PlatShutdown();
        const char* display = std::getenv("DISPLAY");
        hadDisplay_ = display != nullptr;
        if (display) savedDisplay_ = display;
        if (OverX11()) {
            if (gServer.Name().empty() && !gServer.Start()) GTEST_SKIP() << "Xvfb does not start";
            setenv("DISPLAY", gServer.Name().c_str(), 1);
        }
        setenv("SDL_VIDEODRIVER", Driver(), 1);
        setenv("TARVEK2_WINDOWED", Windowed() ? "1" : "0", 1);
        if (!PlatInitBackend(PlatBackend::Sdl) || !PlatCreateWindow("Tarvek2", nullptr) ||
            PlatDisplayOpen() != DD_OK)
            GTEST_SKIP() << "SDL's " << Driver() << " video driver does not open";
        // Over X11 the window's pixels are our own puts, not SDL's window surface.
        ASSERT_STREQ(PlatSdlPresentation(), OverX11() ? "shared puts" : "window surface");
        for (int i = 0; i < 256; ++i) {
            palette[4 * i] = static_cast<uint8_t>(i);
            palette[4 * i + 1] = static_cast<uint8_t>(255 - i);
            palette[4 * i + 2] = static_cast<uint8_t>(i * 3);
            palette[4 * i + 3] = 0;
        }
        ASSERT_EQ(PlatSetPalette(palette), DD_OK);
    }
    void TearDown() override {
        gServer.Resume();
        PlatShutdown();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("TARVEK2_WINDOWED");
        if (hadDisplay_)
            setenv("DISPLAY", savedDisplay_.c_str(), 1);
        else
            unsetenv("DISPLAY");
        PlatInitBackend(PlatBackend::Null);
    }
    // What the window shows at the probes, each expected in a colour of the palette.
    void ExpectShown(const char* when, std::initializer_list<std::array<int, 3>> probes) {
        for (const auto& p : probes)
            EXPECT_EQ(PlatSdlShownColour(p[0], p[1]), Rgb(palette, p[2]))
                << when << " at " << p[0] << "," << p[1];
    }
    uint8_t palette[1024];
    bool hadDisplay_ = false;
    std::string savedDisplay_;
};

class WindowPresent : public WindowFixture, public ::testing::WithParamInterface<const char*> {
  protected:
    const char* Driver() const override { return GetParam(); }
};

class SharedPuts : public WindowFixture {
  protected:
    const char* Driver() const override { return "x11"; }
};

// Full screen on the test's X server, which has no window manager to make the window as large as the desktop.
class FullScreenPuts : public WindowFixture {
  protected:
    const char* Driver() const override { return "x11"; }
    bool Windowed() const override { return false; }
};

class WindowFrames : public WindowFixture {
  protected:
    const char* Driver() const override { return "dummy"; }
};

TEST_P(WindowPresent, EveryChangeOfTheFrontPageReachesTheWindow) {
    PlatSurface* front = PlatGetPrimarySurface();
    PlatSurface* back = PlatGetBackBuffer();
    Fill(front, PlatRect{0, 0, 640, 480}, 10);
    PlatPresentNow(false);
    ExpectShown("the first present", {{0, 0, 10}, {639, 479, 10}, {320, 240, 10}});

    // A button's rectangle copied onto the front page; the rest stays.
    Fill(back, PlatRect{300, 400, 364, 424}, 20);
    PlatRect button{300, 400, 364, 424};
    ASSERT_EQ(PlatBltFast(front, 300, 400, back, &button, false), DD_OK);
    PlatPresentNow(false);
    ExpectShown("a copied rectangle", {{300, 400, 20}, {363, 423, 20}, {299, 400, 10}, {364, 423, 10}, {0, 0, 10}});

    // Two changes far apart before one present.
    Fill(back, PlatRect{0, 0, 4, 4}, 30);
    Fill(back, PlatRect{630, 470, 640, 480}, 31);
    PlatRect corner{0, 0, 4, 4}, farCorner{630, 470, 640, 480};
    ASSERT_EQ(PlatBltFast(front, 0, 0, back, &corner, false), DD_OK);
    ASSERT_EQ(PlatBltFast(front, 630, 470, back, &farCorner, false), DD_OK);
    PlatPresentNow(false);
    ExpectShown("two rectangles", {{0, 0, 30}, {3, 3, 30}, {639, 479, 31}, {320, 240, 10}, {310, 410, 20}});

    // A flip brings the other page in whole.
    Fill(back, PlatRect{0, 0, 640, 480}, 40);
    Fill(back, PlatRect{100, 100, 110, 110}, 41);
    ASSERT_EQ(PlatFlip(), DD_OK);
    ExpectShown("a flip", {{0, 0, 40}, {105, 105, 41}, {310, 410, 40}, {639, 479, 40}});

    // A new palette changes every pixel shown, with nothing written to the page.
    palette[4 * 40] = 7;
    palette[4 * 40 + 1] = 8;
    palette[4 * 40 + 2] = 9;
    ASSERT_EQ(PlatSetPalette(palette), DD_OK);
    PlatPresentNow(false);
    ExpectShown("a new palette", {{0, 0, 40}, {639, 479, 40}, {105, 105, 41}});

    // Many small presents in a row, each of the same button in another colour: the last one stays.
    for (int i = 0; i < 600; ++i) {
        Fill(back, button, static_cast<uint8_t>(50 + i % 2));
        ASSERT_EQ(PlatBltFast(front, 300, 400, back, &button, false), DD_OK);
        PlatPresentNow(false);
    }
    ExpectShown("600 presents of a button", {{300, 400, 51}, {363, 423, 51}, {299, 400, 40}});
}

// Where nothing makes the window full screen it keeps the size it was made with: the whole page is shown in it,
// from corner to corner, rather than where it would stand on the whole desktop.
TEST_F(FullScreenPuts, AWindowLeftAtItsOwnSizeShowsTheWholePage) {
    PlatSurface* front = PlatGetPrimarySurface();
    Fill(front, PlatRect{0, 0, 640, 480}, 10);
    Fill(front, PlatRect{0, 0, 1, 1}, 11);
    Fill(front, PlatRect{639, 479, 640, 480}, 12);
    Fill(front, PlatRect{639, 0, 640, 1}, 13);
    Fill(front, PlatRect{0, 479, 1, 480}, 14);
    PlatPresentNow(false);
    ExpectShown("the first present", {{0, 0, 11}, {639, 479, 12}, {639, 0, 13}, {0, 479, 14}, {320, 240, 10}});
}

// A present never writes over pixels whose put the server has not taken yet: with the server stopped, the top half
// is presented, then the bottom half again and again until the presents come round to where the top half's pixels
// wait; the server, going on, must still find the top half's own.
TEST_F(SharedPuts, APutWaitingForTheServerKeepsItsPixels) {
    PlatSurface* front = PlatGetPrimarySurface();
    Fill(front, PlatRect{0, 0, 640, 480}, 1);
    PlatPresentNow(false);
    ExpectShown("the first present", {{0, 0, 1}});  // (read back: the server has taken every put so far)
    gServer.Pause();
    // The server goes on a while after the first presents: a present that waits for it waits until then, one that
    // does not has long written over what it should have left.
    std::atomic<bool> begun{false};
    std::thread resume([&begun] {
        while (!begun) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        gServer.Resume();
    });
    Fill(front, PlatRect{0, 0, 640, 240}, 10);
    PlatPresentNow(false);
    for (int i = 0; i < 6; ++i) {
        Fill(front, PlatRect{0, 240, 640, 480}, static_cast<uint8_t>(20 + i));
        PlatPresentNow(false);
        begun = true;
    }
    resume.join();
    ExpectShown("after the server went on", {{0, 0, 10}, {639, 239, 10}, {320, 120, 10}, {0, 240, 25}, {639, 479, 25}});
}

// Each wait for the display's frame ends a frame after the last one, so that what waits for it (the map's
// scrolling) goes at the display's rate: six waits in a row span at least five frames of a 60 Hz display (SDL's
// dummy display tells no rate, which counts as 60 Hz). Flips do not wait.
TEST_F(WindowFrames, WaitsInARowFollowTheDisplaysFrames) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i) PlatAwaitDisplayFrame();
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::microseconds(5 * 1000000 / 60)) << "six waits in a row";
}

INSTANTIATE_TEST_SUITE_P(Drivers, WindowPresent, ::testing::Values("dummy", "x11"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

#endif

} // namespace
