#include "engine/Font.h"

#include "engine/Gamefile.h"

#include <cstdlib>

namespace {
uint8_t* gFontData = nullptr;
}

bool LoadFont() {
    int32_t size = 0;
    gFontData = LoadPackedFile("fonthv.dat", &size, nullptr, 1u << 20);
    return gFontData != nullptr;
}
void FreeFont() {
    std::free(gFontData);
    gFontData = nullptr;
}
bool HideFloatingText() { return false; }
bool RedrawBoxBackground(int32_t) { return false; }
