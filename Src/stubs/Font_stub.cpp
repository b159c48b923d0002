#include "engine/Font.h"

#include "engine/ByteIO.h"
#include "engine/Draw.h"
#include "engine/Gamefile.h"
#include "engine/Pointer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include <cstdlib>

namespace {
uint8_t* gFontData = nullptr;
}

bool LoadFont() {
    int32_t size = 0;
    gFontData = LoadPackedFile("fonthv.dat", &size, nullptr, 1u << 20);
    if (gFontData && !ParseFontFile(gFontData, static_cast<size_t>(size), &gFont)) gFont = FontFile{nullptr, 0, 0, 0};
    SetFontColor(kDefaultTextColour);
    return gFontData != nullptr;
}
void FreeFont() {
    std::free(gFontData);
    gFontData = nullptr;
    gFont = FontFile{nullptr, 0, 0, 0};
}
bool HideFloatingText() {
    bool shown = gFloatingTexts[0].inUse != 0;
    gFloatingTexts[0].inUse = 0;
    return shown;
}

// ---- Stand-ins for the text drawing, used by the controls until the text module is in ----
FontFile gFont = {nullptr, 0, 0, 0};
uint8_t gFontColorTable[256] = {kDefaultTextColour};
char gTextBuffer[kTextBufferSize];
FloatingText gFloatingTexts[kNumFloatingTexts];
bool gInterfaceHidden = false;

int32_t GetGlyphWidth(const FontFile* font, uint8_t code) {
    if (!font || !font->data || code >= font->glyphCount) return 0;
    size_t at = static_cast<size_t>(GetI32LE(font->data + kFontGlyphTableOffset + 4 * code));
    return GetI32LE(font->data + at);
}

void SetFontColor(uint8_t colour) {
    for (int i = 1; i < 256; ++i) gFontColorTable[i] = 255;
    gFontColorTable[0] = colour;
}

int32_t GetTextWidth(const char* text) {
    int32_t w = 0;
    for (const char* p = text; p && *p; ++p) w += GetGlyphWidth(&gFont, static_cast<uint8_t>(*p));
    return w;
}

int32_t MeasureText(const char* text, int32_t* width, int32_t* height) {
    int32_t lines = text && *text ? 1 : 0, line = 0, widest = 0;
    for (const char* p = text; p && *p; ++p) {
        if (*p == '\n') {
            ++lines;
            line = 0;
            continue;
        }
        line += GetGlyphWidth(&gFont, static_cast<uint8_t>(*p));
        widest = std::max(widest, line);
    }
    if (width) *width = widest;
    if (height) *height = lines * kMeasureLineHeight;
    return lines * kMeasureLineHeight;
}

int32_t DrawString(int32_t x, int32_t y, const uint8_t* colourTable, const char* text, ShapeView* view) {
    if (!text || !*text || !view || !view->bitmap || !LockMainBuffer()) return 0;
    ViewBitmap* bm = view->bitmap;
    int32_t lines = 0, penX = x, penY = y;
    for (const char* p = text; *p; ++p) {
        uint8_t code = static_cast<uint8_t>(*p);
        int32_t w = GetGlyphWidth(&gFont, code);
        if (code == '\n') {
            penX = x;
            penY += gFont.height + 2;
            ++lines;
        } else if (code >= 32 && w > 0) {
            size_t at = static_cast<size_t>(GetI32LE(gFont.data + kFontGlyphTableOffset + 4 * code)) + 4;
            for (int32_t j = 0; j < gFont.height; ++j)
                for (int32_t i = 0; i < w; ++i) {
                    uint8_t v = gFont.data[at + static_cast<size_t>(j) * w + i];
                    uint8_t c = colourTable ? colourTable[v] : v;
                    int32_t px = view->left + penX + i, py = view->top + penY + j;
                    if (c == 255 || px < view->left || px > view->right || py < view->top || py > view->bottom ||
                        px < 0 || py < 0 || px > bm->lastColumn || py > bm->lastRow)
                        continue;
                    bm->pixels[py * (bm->lastColumn + 1) + px] = c;
                }
        }
        penX += w;
    }
    UnlockMainBuffer();
    return lines;
}

int32_t ShowFloatingText(int32_t x, int32_t y, int32_t slot, const char* format, ...) {
    if (slot < -1 || slot >= kNumFloatingTexts) return -1;
    if (slot == -1) {
        for (int32_t i = 0; i < kNumFloatingTexts && slot == -1; ++i)
            if (!gFloatingTexts[i].inUse) slot = i;
        if (slot == -1) return -1;
    }
    if (gFloatingTexts[slot].inUse && slot == 0) HideFloatingText();
    FloatingText& f = gFloatingTexts[slot];
    va_list args;
    va_start(args, format);
    std::vsnprintf(f.text, sizeof f.text, format, args);
    va_end(args);
    f.x = static_cast<int16_t>(std::max(x, 2));
    f.y = static_cast<int16_t>(std::max(y, 2));
    f.inUse = 1;
    return RenderInfoBubbleText(f.text);
}

int32_t PrintInBox(int32_t, uint8_t, uint8_t, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int32_t n = std::vsnprintf(gTextBuffer, sizeof gTextBuffer, format, args);
    va_end(args);
    return n;
}
bool RedrawBoxBackground(int32_t) { return false; }
