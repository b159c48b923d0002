// Movie playback. PlayMovie switches to the movie's mode and runs its own message loop until a key, a released
// mouse button or the last frame ends it; each frame is decoded straight into the front page when it comes due,
// so it shows without a flip. Both pages are black before and after, and the palette fades out at the end.
#include "sound/Movie.h"

#include "engine/Draw.h"
#include "engine/Log.h"
#include "engine/Modal.h"
#include "engine/GameModes.h"
#include "svl/Src/Svl.h"

#include <cstring>

PlatMovie* gMovie = nullptr;
int32_t gMovieX = 0, gMovieY = 0;
uint8_t gMovieEnd = 0;
uint8_t gMovieShown = 0;
int32_t gMovieShownFrame = -1;

namespace {

constexpr int kSurfaceRetries = 100;

// The window was closed during the movie: the game closes once the movie is over.
bool gCloseAfterMovie = false;

void ClearBackBuffer() {
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t r = PlatLockSurface(gBackBuffer, &pixels, &pitch);
    if (r == DDERR_SURFACELOST && PlatRestoreSurface(gBackBuffer) == DD_OK)
        r = PlatLockSurface(gBackBuffer, &pixels, &pitch);
    if (r != DD_OK) return;
    for (int y = 0; y < PlatSurfaceHeight(gBackBuffer); ++y)
        std::memset(pixels + static_cast<size_t>(y) * pitch, 0, static_cast<size_t>(kScreenWidth));
    PlatUnlockSurface(gBackBuffer);
}

// Both pages black: the back buffer cleared, shown, and the new back buffer cleared too.
void ClearBothPages() {
    ClearBackBuffer();
    FlipMovieFrame();
    ClearBackBuffer();
}

void SetMoviePalette() {
    const uint8_t* rgb = PlatMoviePalette(gMovie);
    uint8_t entries[1024];
    for (int i = 0; i < 256; ++i) {
        entries[4 * i] = rgb[3 * i];
        entries[4 * i + 1] = rgb[3 * i + 1];
        entries[4 * i + 2] = rgb[3 * i + 2];
        entries[4 * i + 3] = 0;
    }
    if (PlatSetPalette(entries) != DD_OK) Logf("SetMoviePalette : could not set entries \n");
}

}  // namespace

void ResetMovie() {
    PlatCloseMovie(gMovie);
    gMovie = nullptr;
    gMovieX = gMovieY = 0;
    gMovieEnd = 0;
    gMovieShown = 0;
    gMovieShownFrame = -1;
    gCloseAfterMovie = false;
}

void PlayMovie(const char* path, bool returnToPrevious) {
    if (!path) path = "";
    gMovieShown = 0;
    gMovieShownFrame = -1;
    SetGameMode(kModeMovie, false);
    // The movie's sound goes to the sound library's output, when the library has one.
    PlatMovieUseSoundOutput(IsSoundKindAvailable(kSoundKindDigital) != 0);
    Logf("play this smack = %s \n", path);
    PlatCloseMovie(gMovie);
    gMovie = PlatOpenMovie(path);
    if (!gMovie) {
        Logf("we cant play this god dang smack %s \n", path);
        Logf("PlayMovie : %s \n", PlatMovieError());
    } else if (PlatMovieWidth(gMovie) > kScreenWidth || PlatMovieHeight(gMovie) > kScreenHeight) {
        PlatCloseMovie(gMovie);
        gMovie = nullptr;
    }
    if (!gMovie) {
        Logf("ERROR in Smack \n");
        if (returnToPrevious) {
            ReturnToPreviousMode();
            RedrawAll(true);
        }
        return;
    }

    int32_t w = PlatMovieWidth(gMovie), h = PlatMovieHeight(gMovie);
    if (w == kScreenWidth && h == kScreenHeight) {
        gMovieX = gMovieY = 0;
    } else {
        gMovieX = kScreenWidth / 2 - w / 2;
        gMovieY = kScreenHeight / 2 - h / 2;
    }
    ClearBothPages();

    // The game waits for the movie, from its first frame to the end of the fade back.
    BeginModalWait();
    gMovieEnd = 0;
    // One message at a time; a frame that is due is shown even while messages keep coming, so that a stream of
    // them (a moving mouse, the timers) cannot hold the picture up.
    while (!gMovieEnd) {
        PlatMsg msg;
        if (PlatPeekMessage(&msg, true)) {
            if (msg.message == WM_QUIT) {
                PlatPostQuitMessage(static_cast<int>(msg.wParam));  // the main loop must still see it
                break;
            }
            PlatTranslateMessage(msg);
            PlatDispatchMessage(msg);
            if (gMovieEnd) break;
        }
        if (!PlatMovieWait(gMovie)) DoAdvance();
    }

    PlatCloseMovie(gMovie);
    gMovie = nullptr;
    FadePaletteOut();
    ClearBothPages();
    if (returnToPrevious) {
        ReturnToPreviousMode();
        RedrawAll(true);
        FadePaletteIn();
        NormalPalette();
    }
    EndModalWait();
    if (gCloseAfterMovie) {
        gCloseAfterMovie = false;
        PlatPostMessage(WM_CLOSE, 0, 0);
    }
}

void DoAdvance() {
    // The movie holds still while the game is not in front.
    if (!gMovie || !PlatWindowHasFocus()) return;
    if (PlatMovieNewPalette(gMovie)) SetMoviePalette();
    uint8_t* pixels = nullptr;
    int32_t pitch = 0;
    int32_t r = DDERR_GENERIC;
    for (int tries = 0; tries < kSurfaceRetries; ++tries) {
        r = PlatLockSurface(gPrimarySurface, &pixels, &pitch);
        if (r == DDERR_WASSTILLDRAWING) continue;
        if (r == DDERR_SURFACELOST && PlatRestoreSurface(gPrimarySurface) == DD_OK) continue;
        break;
    }
    if (r == DD_OK) {
        PlatMovieDoFrame(gMovie, gMovieX, gMovieY, pitch, PlatSurfaceHeight(gPrimarySurface), pixels);
        gMovieShown = 1;
        gMovieShownFrame = PlatMovieCurrentFrame(gMovie);
        PlatUnlockSurface(gPrimarySurface);
    } else {
        Logf("could not lock in DoAdvance \n");
    }
    // A file that cannot be decoded further ends like one at its last frame.
    if (PlatMovieCurrentFrame(gMovie) >= PlatMovieFrameCount(gMovie) - 1 || !PlatMovieNextFrame(gMovie))
        gMovieEnd = 1;
}

LRESULT MovieWndProc(uint32_t message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: PaintMovieWindow(); return 0;
    case WM_KEYDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: gMovieEnd = 1; return 0;
    case WM_CLOSE:
        gMovieEnd = 1;
        gCloseAfterMovie = true;
        return 0;
    default: return PlatDefWindowProc(message, wParam, lParam);
    }
}

void PaintMovieWindow() {
    if (!gMovie || !gMovieShown) return;
    PlatRect picture{gMovieX, gMovieY, gMovieX + PlatMovieWidth(gMovie), gMovieY + PlatMovieHeight(gMovie)};
    for (int tries = 0;; ++tries) {
        if (tries == kSurfaceRetries) return;
        int32_t r = PlatBltFast(gBackBuffer, gMovieX, gMovieY, gPrimarySurface, &picture, false);
        if (r == DD_OK) break;
        if (r == DDERR_WASSTILLDRAWING) continue;
        if (r != DDERR_SURFACELOST) {
            OutputError(r, __LINE__, __FILE__);
            return;
        }
        if (PlatRestoreSurface(gBackBuffer) != DD_OK || PlatRestoreSurface(gPrimarySurface) != DD_OK) return;
        uint8_t entries[1024];
        std::memcpy(entries, PlatGetPalette(), sizeof entries);
        if (PlatSetPalette(entries) != DD_OK) Logf("PaintMovieWindow : could not set entries \n");
    }
    FlipMovieFrame();
}

void FlipMovieFrame() {
    for (int tries = 0; tries < kSurfaceRetries; ++tries) {
        int32_t r = PlatFlip();
        if (r == DD_OK) {
            gBackBufferIndex = static_cast<int16_t>(1 - gBackBufferIndex);
            return;
        }
        if (r == DDERR_SURFACELOST) {
            if (RestoreSurfaces() != DD_OK) return;
            continue;
        }
        if (r != DDERR_WASSTILLDRAWING) {
            OutputError(r, __LINE__, __FILE__);
            return;
        }
    }
}
