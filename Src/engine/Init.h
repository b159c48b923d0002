// Start-up and shutdown, the palettes and the interface settings file.
#pragma once

#include <cstdint>

constexpr int kSettingsSize = 40;
struct InterfaceSettings {
    int16_t musicPercent;
    int16_t effectsPercent;
    int16_t musicLevel;
    int16_t effectsLevel;
    uint8_t musicOn;
    uint8_t effectsOn;
    uint8_t reserved[30];
};

extern InterfaceSettings gSettings;
extern uint8_t gNormalPalette[1024];
extern uint8_t gDarkPalette[1024];
extern uint8_t* gWorkBuffer;
extern uint8_t gBuildStamp[14];
extern uint8_t gForcedWinner;
extern uint8_t gPaletteLoaded;

bool DoInit();
// The flip chain and the off-screen surfaces; DD_OK or the failing call's result.
int32_t CreateDisplaySurfaces();
[[noreturn]] void AbortInit(int32_t code);
void FreeGameResources();
bool LoadGamePalette();
bool InitPalette();
bool LoadInterfaceSettings();
bool SaveInterfaceSettings();
void DecodeInterfaceSettings(const uint8_t* bytes, int32_t size);
void EncodeInterfaceSettings(uint8_t out[kSettingsSize]);
void DefaultInterfaceSettings();
void endgame(int line, const char* file);
[[noreturn]] void ExitError(const char* message);
void ResetInit();
