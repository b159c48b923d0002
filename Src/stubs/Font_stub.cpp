#include "engine/Font.h"

#include "engine/Gamefile.h"

#include "stubs/StubCalls.h"

#include <cstdarg>
#include <cstdio>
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
void HideFloatingText() {}
void RedrawBoxBackground(int32_t) {}
// Notes the text instead of drawing it, so that tests can read the status lines.
int32_t PrintInBox(int32_t box, uint8_t, uint8_t, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    NoteStubCall("PrintInBox %d %s", box, text);
    return 0;
}
