// Showing the screen in a window: one button's worth of the front page changed (a 64 x 24 rectangle drawn in one
// of two colours in turn) and presented, beside converting that rectangle through the palette into 32-bit pixels
// at the window's scale, the least a present must do. Both are timed on the processor (the display's own work and
// waiting for it are not the game's): the limit is 2x the conversion. On $DISPLAY when there is one (Xvfb), else
// on SDL's dummy video driver.
#include "platform/PlatInternal.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

constexpr int kLeft = 300, kTop = 420, kWidth = 64, kHeight = 24, kScale = 2;

void BM_PresentOneButtonVsConvert(benchmark::State& state) {
#ifdef TARVEK2_HAVE_SDL
    PlatShutdown();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("TARVEK2_WINDOWED", "1", 0);
    if (!PlatInitBackend(PlatBackend::Sdl) || !PlatCreateWindow("Tarvek2", nullptr) || PlatDisplayOpen() != DD_OK) {
        state.SkipWithError("no display");
        PlatShutdown();
        PlatInitBackend(PlatBackend::Null);
        return;
    }
    uint8_t palette[1024];
    for (int i = 0; i < 256; ++i) {
        palette[4 * i] = static_cast<uint8_t>(i);
        palette[4 * i + 1] = static_cast<uint8_t>(255 - i);
        palette[4 * i + 2] = static_cast<uint8_t>(i * 7);
        palette[4 * i + 3] = 0;
    }
    PlatSetPalette(palette);
    PlatSurface* page = PlatGetBackBuffer();
    PlatSurface* front = PlatGetPrimarySurface();
    PlatPresentNow(false);
    std::vector<uint32_t> converted(static_cast<size_t>(kWidth * kScale) * kHeight * kScale);
    const uint8_t* pal = PlatGetPalette();
    std::string path = PlatSdlPresentation();
    double present = 0, convert = 0;
    int colour = 0;
    for (auto _ : state) {
        // The button drawn in the other page, then copied into the visible one as the screens do.
        uint8_t* px = nullptr;
        int32_t pitch = 0;
        if (PlatLockSurface(page, &px, &pitch) == DD_OK) {
            colour = colour == 40 ? 41 : 40;
            for (int y = kTop; y < kTop + kHeight; ++y)
                for (int x = kLeft; x < kLeft + kWidth; ++x) px[y * pitch + x] = static_cast<uint8_t>(colour + (x & 1));
            PlatUnlockSurface(page);
        }
        PlatRect r{kLeft, kTop, kLeft + kWidth, kTop + kHeight};
        PlatBltFast(front, kLeft, kTop, page, &r, false);
        double t0 = ThreadSeconds();
        PlatPresentNow(false);
        double t1 = ThreadSeconds();
        const uint8_t* fp = PlatGetFrontPixels(&pitch);
        uint32_t lut[256];
        for (int i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | (static_cast<uint32_t>(pal[4 * i]) << 16) |
                     (static_cast<uint32_t>(pal[4 * i + 1]) << 8) | pal[4 * i + 2];
        for (int y = 0; y < kHeight * kScale; ++y) {
            const uint8_t* row = fp + static_cast<size_t>(kTop + y / kScale) * pitch + kLeft;
            uint32_t* out = converted.data() + static_cast<size_t>(y) * kWidth * kScale;
            for (int x = 0; x < kWidth * kScale; ++x) out[x] = lut[row[x / kScale]];
        }
        benchmark::DoNotOptimize(converted.data());
        double t2 = ThreadSeconds();
        present += t1 - t0;
        convert += t2 - t1;
    }
    PlatShutdown();
    PlatInitBackend(PlatBackend::Null);
    double n = static_cast<double>(state.iterations());
    if (n > 0 && convert > 0) {
        state.counters["present_us"] = present / n * 1e6;
        state.counters["convert_us"] = convert / n * 1e6;
        state.counters["present/convert"] = present / convert;
    }
    state.SetLabel("processor time, " + path + "; limit: 2x the conversion");
#else
    state.SkipWithError("built without SDL");
#endif
}
BENCHMARK(BM_PresentOneButtonVsConvert)->Unit(benchmark::kMicrosecond);

} // namespace
