// The engine's part of start-up and shutdown: the display surfaces, the palettes, the interface settings file
// "tv2.int", and the way out of the program.
#include "engine/Init.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/ScreenState.h"
#include "engine/Object.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

InterfaceSettings gSettings;
uint8_t gNormalPalette[1024];
uint8_t gDarkPalette[1024];
uint8_t* gWorkBuffer = nullptr;
uint8_t gBuildStamp[14];
uint8_t gForcedWinner = 255;
uint8_t gPaletteLoaded = 0;

namespace {

constexpr const char* kSettingsFile = "tv2.int";

const char* AbortReason(int32_t code) {
    switch (code) {
    case 15: return "the equipment file equip97.eqp could not be loaded";
    case 12: return "the display surfaces could not be set up";
    case 13: return "the palette game.pal could not be loaded";
    case 14: return "the font could not be loaded";
    case 6: return "an interface shape file could not be loaded";
    case 0: return "the work buffer could not be allocated";
    case 10: return "the memory pool could not be allocated";
    default: return "the display could not be set up";
    }
}

}  // namespace

int32_t CreateDisplaySurfaces() {
    int32_t r = PlatDisplayOpen();
    if (r != DD_OK) return r;
    gDirectDrawReady = true;
    gPrimarySurface = PlatGetPrimarySurface();
    gBackBuffer = PlatGetBackBuffer();
    if (!gPrimarySurface || !gBackBuffer) return DDERR_GENERIC;
    struct Made {
        PlatSurface** surface;
        int w, h;
        bool keyed;
    };
    const Made made[] = {{&gMapSurface, 1920, 1920, false},
                         {&gPointerSaveSurface, 90, 70, false},
                         {&gPointerSurface, 90, 70, true},
                         {&gBubbleSaveSurface, 200, 60, false},
                         {&gBubbleSurface, 200, 60, true}};
    for (const Made& m : made) {
        *m.surface = PlatCreateSurface(m.w, m.h, &r);
        if (!*m.surface) return r;
        if (m.keyed && (r = PlatSetColorKey(*m.surface, 255)) != DD_OK) return r;
    }
    NoteBitmapReplaced(&gMapBitmap);
    return DD_OK;
}

namespace {

ModuleShutdown gModules = {nullptr, nullptr};

[[noreturn]] void EndGameWithStatus(int line, const char* file, int status) {
    Logf("endgame called for %s at line %d \n", file ? file : "", line);
    SaveInterfaceSettings();
    gAppActive = 0;
    if (gModules.close) gModules.close();
    PlatRestoreDisplayMode();
    FreeGameResources();
    PlatPostQuitMessage(0);
    PlatDestroyWindow();
    CloseLogs();
    PlatExitProcess(status);
}

}  // namespace

void SetModuleShutdown(const ModuleShutdown& modules) { gModules = modules; }

void ResetInit() {
    DefaultInterfaceSettings();
    std::memset(gNormalPalette, 0, sizeof gNormalPalette);
    std::memset(gDarkPalette, 0, sizeof gDarkPalette);
    gPaletteLoaded = 0;
    gForcedWinner = 255;
}


void AbortInit(int32_t code) {
    OutputError(code, __LINE__, __FILE__);
    std::fprintf(stderr, "tarvek2: start-up failed: %s\n", AbortReason(code));
    PlatMessageBox("DirectDraw Init FAILED", "ERROR", MB_OK);
    FreeGameResources();
    PlatDestroyWindow();
    CloseLogs();
    PlatExitProcess(1);
}

void FreeGameResources() {
    if (gDirectDrawReady) {
        PlatSurface** owned[] = {&gMapSurface,        &gPointerSurface, &gPointerSaveSurface,
                                 &gBubbleSaveSurface, &gBubbleSurface};
        for (PlatSurface** s : owned) {
            if (*s) PlatReleaseSurface(*s);
            *s = nullptr;
        }
        gPrimarySurface = nullptr;
        gBackBuffer = nullptr;
        PlatDisplayClose();
        gDirectDrawReady = false;
        gMainBufferLocked = 0;
        // The views drew straight into the released surfaces' pixels: from now on they draw nowhere.
        MainBuffer = gMapBitmap = gPointerBitmap = gBubbleBitmap = ViewBitmap{};
        NoteBitmapReplaced(&gMapBitmap);
    }
    std::free(gWorkBuffer);
    gWorkBuffer = nullptr;
    FreeFont();
    DestroyMemoryPool();
    FreeShapes();
    FreeAllTextTables();
    ClosePack();
    if (gModules.release) gModules.release();
}

bool LoadGamePalette() {
    if (gPaletteLoaded) return true;
    std::memset(gNormalPalette, 0, sizeof gNormalPalette);
    PackHandle* h = OpenPackEntry("game.pal");
    if (!h) return false;
    int32_t n = static_cast<int32_t>(std::min<uint32_t>(h->size, sizeof gNormalPalette));
    bool ok = n > 0 && ReadPackEntry(h, gNormalPalette, n);
    ClosePackEntry(h);
    if (!ok) return false;
    for (int i = 0; i < 256; ++i) {
        uint8_t* e = gNormalPalette + 4 * i;
        std::swap(e[0], e[2]);
        for (int c = 0; c < 3; ++c) gDarkPalette[4 * i + c] = static_cast<uint8_t>(std::max(0, e[c] - 32));
        gDarkPalette[4 * i + 3] = 0;
    }
    gPaletteLoaded = 1;
    return true;
}

bool InitPalette() {
    if (!LoadGamePalette()) {
        Logf("InitPalette : could not load palette \n");
        return false;
    }
    if (PlatSetPalette(gNormalPalette) != DD_OK) {
        Logf("InitPalette : could not set entries \n");
        return false;
    }
    return true;
}

void DefaultInterfaceSettings() {
    std::memset(&gSettings, 0, sizeof gSettings);
    gSettings.musicPercent = 100;
    gSettings.effectsPercent = 100;
    gSettings.musicLevel = 127;
    gSettings.effectsLevel = 127;
    gSettings.musicOn = 1;
    gSettings.effectsOn = 1;
}

void EncodeInterfaceSettings(uint8_t out[kSettingsSize]) {
    PutU16LE(out + 0, static_cast<uint16_t>(gSettings.musicPercent));
    PutU16LE(out + 2, static_cast<uint16_t>(gSettings.effectsPercent));
    PutU16LE(out + 4, static_cast<uint16_t>(gSettings.musicLevel));
    PutU16LE(out + 6, static_cast<uint16_t>(gSettings.effectsLevel));
    out[8] = gSettings.musicOn;
    out[9] = gSettings.effectsOn;
    std::memcpy(out + 10, gSettings.reserved, sizeof gSettings.reserved);
}

void DecodeInterfaceSettings(const uint8_t* bytes, int32_t size) {
    // Bytes that were read replace the defaults; every value is held to its range.
    uint8_t buf[kSettingsSize];
    EncodeInterfaceSettings(buf);
    if (bytes && size > 0) std::memcpy(buf, bytes, static_cast<size_t>(std::min(size, kSettingsSize)));
    auto clamp = [](int v, int hi) { return static_cast<int16_t>(std::clamp(v, 0, hi)); };
    gSettings.musicPercent = clamp(GetI16LE(buf + 0), 100);
    gSettings.effectsPercent = clamp(GetI16LE(buf + 2), 100);
    gSettings.musicLevel = clamp(GetI16LE(buf + 4), 127);
    gSettings.effectsLevel = clamp(GetI16LE(buf + 6), 127);
    gSettings.musicOn = buf[8] ? 1 : 0;
    gSettings.effectsOn = buf[9] ? 1 : 0;
    std::memcpy(gSettings.reserved, buf + 10, sizeof gSettings.reserved);
}


int32_t ReadInterfaceSettingsFile() {
    DefaultInterfaceSettings();
    char path[kPathSize];
    MakeProgramPath(kSettingsFile, path);
    FILE* f = OpenFileForRead(path);
    if (!f) return -1;
    uint8_t buf[kSettingsSize];
    size_t n = std::fread(buf, 1, sizeof buf, f);
    std::fclose(f);
    DecodeInterfaceSettings(buf, static_cast<int32_t>(n));
    return static_cast<int32_t>(n);
}

bool SaveInterfaceSettings() {
    char path[kPathSize];
    MakeProgramPath(kSettingsFile, path);
    uint8_t buf[kSettingsSize];
    EncodeInterfaceSettings(buf);
    return ReplaceFileContents(path, buf, sizeof buf);
}

void endgame(int line, const char* file) {
    if (!gDirectDrawReady) return;
    EndGameWithStatus(line, file, 0);
}

void ExitError(const char* message) {
    Logf("ExitError : %s\n", message ? message : "");
    std::fprintf(stderr, "tarvek2: %s\n", message ? message : "fatal error");
    if (gDirectDrawReady) EndGameWithStatus(__LINE__, __FILE__, 1);
    PlatExitProcess(1);
}
