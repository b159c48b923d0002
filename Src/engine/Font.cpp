// The font and text drawing: glyphs through the colour table, strings, measuring and word wrapping, the
// text boxes with their backgrounds, the edit cursor and the floating texts.
#include "engine/Font.h"

#include "platform/ByteIO.h"
#include "engine/Draw.h"
#include "engine/GameFiles.h"
#include "engine/Log.h"
#include "engine/Pointer.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

FontFile gFont;
uint8_t gFontColorTable[256];
char gTextBuffer[kTextBufferSize];
TextBox gTextBoxes[kNumTextBoxes];
uint8_t gInterfaceHidden = 0;
FloatingText gFloatingTexts[kNumFloatingTexts];

PrintInBoxObserver gPrintObserver = nullptr;

void SetPrintInBoxObserver(PrintInBoxObserver observer) { gPrintObserver = observer; }

namespace {

// The background thread prints the turn clock while the main thread may be printing: the shared buffer and
// colour table are taken by one caller at a time.
std::recursive_mutex gTextMutex;

const char* gEditText = nullptr;
const int16_t* gEditCursor = nullptr;

struct Blink {
    bool on = true;
    uint32_t last = 0;
    bool started = false;
    // Flips at most once every 100 ms.
    bool Phase() {
        uint32_t now = PlatTimeMs();
        if (!started) {
            started = true;
            last = now;
        } else if (now - last >= 100) {
            on = !on;
            last = now;
        }
        return on;
    }
};
Blink gEditFieldBlink, gWrappedEditBlink;

// The layout table is constant data, ready before this copy is made at start-up.
const bool kBoxesCopied = (std::memcpy(gTextBoxes, kTextBoxLayout, sizeof gTextBoxes), true);

// Letters, digits, punctuation and blanks (and the Latin-1 letters the fonts hold).
bool IsTextChar(uint8_t c) {
    return (c >= 0x20 && c < 0x7F) || c == '\t' || c >= 0xA0;
}

const uint8_t* Glyph(const FontFile* font, uint8_t code) {
    if (!font || !font->data || code >= font->glyphCount) return nullptr;
    return font->data + GetU32LE(font->data + kFontGlyphTableOffset + 4 * code);
}

// Locks the back buffer when the view draws on it; false when that fails.
struct MainLock {
    bool ok = true, mine = false;
    explicit MainLock(const ShapeView* view) {
        if (view && view->bitmap == &MainBuffer && !gMainBufferLocked) {
            ok = LockMainBuffer();
            mine = ok;
        }
    }
    ~MainLock() {
        if (mine) UnlockMainBuffer();
    }
};

// Screen rectangle a drawing touched, recorded as dirty when it was drawn on the back buffer.
struct Touched {
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    void Add(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        l = std::min(l, x0);
        t = std::min(t, y0);
        r = std::max(r, x1);
        b = std::max(b, y1);
    }
    void Record(const ShapeView* view) const {
        if (view && view->bitmap == &MainBuffer && l <= r && t <= b) {
            int32_t cl = std::max(l, view->left), ct = std::max(t, view->top);
            int32_t cr = std::min(r, view->right), cb = std::min(b, view->bottom);
            if (cl <= cr && ct <= cb) AddDirtyRect(cl, ct, cr, cb);
        }
    }
};

int32_t DrawStringLocked(int32_t x, int32_t y, const uint8_t* table, const char* text, ShapeView* view) {
    Touched touched;
    int32_t lines = 0, penX = x, penY = y;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
        uint8_t c = *p;
        int32_t w = GetGlyphWidth(&gFont, c);
        if (c >= 32) {
            DrawGlyph(view, penX, penY, &gFont, c, table);
            if (w > 0)
                touched.Add(view->left + penX, view->top + penY, view->left + penX + w - 1,
                            view->top + penY + gFont.height - 1);
        } else if (c == '\n') {
            penX = x;
            penY += gFont.height + 2;
            ++lines;
        }
        penX += w;
    }
    touched.Record(view);
    return lines;
}

// Width of the word starting at text: its text characters up to a blank or a non-text character.
int32_t WordWidth(const uint8_t* text, const uint8_t** end) {
    int32_t w = 0;
    const uint8_t* p = text;
    while (*p && *p != ' ' && IsTextChar(*p))
        w += GetGlyphWidth(&gFont, *p++);
    *end = p;
    return w;
}

struct WrapLayout {
    int32_t firstLine;
    bool draw, limitHeight, cursor;
    int32_t offset = 0; // glyphs drawn this many pixels right and down of their place (the shadow)
};

int32_t LayoutWrapped(const WrapLayout& lay, const uint8_t* table, const char* text, ShapeView* view) {
    int32_t boxW = view->right - view->left + 1, boxH = view->bottom - view->top + 1;
    int32_t glyphH = gFont.height, lineH = gFont.height + 2;
    int32_t line = 0, penX = 0, penY = 0;
    Touched touched;
    const uint8_t* wordEnd = reinterpret_cast<const uint8_t*>(text);
    // Wraps before something of the given width; false when the drawing must stop.
    auto wrapFor = [&](int32_t width) {
        if (boxW >= width + penX) return true;
        if (line >= lay.firstLine) {
            penY += lineH;
            if (lay.limitHeight && boxH < glyphH + penY) return false;
        }
        ++line;
        penX = 0;
        return true;
    };
    auto draw = [&](uint8_t c) {
        if (!lay.draw || line < lay.firstLine) return;
        int32_t x = penX + lay.offset, y = penY + lay.offset;
        DrawGlyph(view, x, y, &gFont, c, table);
        touched.Add(view->left + x, view->top + y, view->left + x + GetGlyphWidth(&gFont, c) - 1,
                    view->top + y + glyphH - 1);
    };
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text);
    bool stopped = false;
    for (; *p; ++p) {
        uint8_t c = *p;
        if (c != ' ' && p >= wordEnd) {
            int32_t w = WordWidth(p, &wordEnd);
            if (!wrapFor(w)) {
                stopped = true;
                break;
            }
        }
        if (IsTextChar(c)) {
            draw(c);
        } else if (c == '\n') {
            if (line >= lay.firstLine) penY += lineH;
            ++line;
            penX = 0;
        }
        penX += GetGlyphWidth(&gFont, c);
    }
    if (!stopped && lay.cursor && wrapFor(GetGlyphWidth(&gFont, '|'))) draw('|');
    if (lay.draw) touched.Record(view);
    return line;
}

void FormatInto(const char* format, va_list args) {
    std::vsnprintf(gTextBuffer, sizeof gTextBuffer, format, args);
}

// Shared by PrintInBox and PrintInBoxOnView: target is a view of the whole bitmap the box lies on.
int32_t PrintBox(ShapeView* target, int32_t box, uint8_t shadowColour, uint8_t colour, const char* format,
                 va_list args) {
    if (!format) return 0;
    FormatInto(format, args);
    if (gPrintObserver) gPrintObserver(box, gTextBuffer);
    if (box < 0 || box >= kNumTextBoxes) return box;
    const TextBox& b = gTextBoxes[box];
    for (int16_t v : {b.left, b.top, b.right, b.bottom})
        if (v < 0) return v;
    int16_t width = static_cast<int16_t>(GetTextWidth(gTextBuffer));
    int32_t x = b.left;
    if (b.alignment == kAlignCentred)
        x = static_cast<int16_t>(b.left + (b.right - b.left) / 2 - width / 2);
    else if (b.alignment == kAlignRight)
        x = static_cast<int16_t>(b.right - width);

    ShapeView boxView{target->bitmap, b.left, b.top, b.right, b.bottom};
    if (b.background >= 0) {
        int32_t frame = 0, bx = 0, by = 0;
        if (const ShapeTable* t = GetBoxBackground(box, &frame, &bx, &by)) DrawShape(&boxView, t, frame, bx, by);
    }
    if (b.alignment == kAlignWrapped) {
        // The shadow is laid out like the text, one pixel right and down, and clipped to the box as well so
        // that the box's background covers all of it when the box is printed again.
        MainLock main(&boxView);
        if (!main.ok) return 0;
        SetFontColor(shadowColour);
        LayoutWrapped(WrapLayout{0, true, true, false, 1}, gFontColorTable, gTextBuffer, &boxView);
        SetFontColor(colour);
        return LayoutWrapped(WrapLayout{0, true, true, false, 0}, gFontColorTable, gTextBuffer, &boxView);
    }
    // The shadow stays inside the box too: one pixel lower, a descender's shadow would fall on the row below the
    // box, which the next print of the box would not cover and which would stay as a stray pixel.
    SetFontColor(shadowColour);
    DrawString(x + 1 - b.left, 1, gFontColorTable, gTextBuffer, &boxView);
    SetFontColor(colour);
    return DrawString(x - target->left, b.top - target->top, gFontColorTable, gTextBuffer, target);
}

} // namespace

// ---- Font ----

bool LoadFont() {
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    FreeFont();
    std::memset(gFontColorTable, 255, sizeof gFontColorTable);
    const char* name = FontFileName(gLanguage);
    int32_t size = 0;
    uint8_t* data = LoadPackedFile(name, &size, nullptr, kMaxFontFileSize);
    if (!data) {
        Logf("LoadFont : unable to load %s \n", name);
        return false;
    }
    if (!ParseFontFile(data, static_cast<size_t>(size), &gFont)) {
        std::free(data);
        return false;
    }
    SetFontColor(kDefaultTextColour);
    return true;
}

void FreeFont() {
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    std::free(gFont.data);
    gFont = FontFile{};
}

int32_t GetGlyphWidth(const FontFile* font, uint8_t code) {
    const uint8_t* g = Glyph(font, code);
    return g ? GetI32LE(g) : 0;
}

namespace {
// The glyph's pixels inside the clipped rectangle x0..x1, y0..y1 of the bitmap (the glyph's top left at bx, by),
// each through the colour table when there is one; what the table makes 255 is left as it was.
TARVEK2_PIXEL_LOOP void CopyGlyphPixels(uint8_t* pixels, int64_t rowLen, const uint8_t* src, int32_t w, int64_t bx,
                                        int64_t by, int64_t x0, int64_t y0, int64_t x1, int64_t y1,
                                        const uint8_t* table) {
    for (int64_t py = y0; py <= y1; ++py) {
        const uint8_t* s = src + (py - by) * w;
        uint8_t* d = pixels + py * rowLen;
        for (int64_t px = x0; px <= x1; ++px) {
            uint8_t v = s[px - bx];
            if (table) {
                v = table[v];
                if (v == 255) continue;
            }
            d[px] = v;
        }
    }
}
} // namespace

int32_t DrawGlyph(ShapeView* view, int32_t x, int32_t y, const FontFile* font, uint8_t code, const uint8_t* table) {
    if (!view || !view->bitmap || !view->bitmap->pixels || view->bitmap->lastColumn < 0 || view->bitmap->lastRow < 0)
        return -1;
    int32_t cl = std::max(view->left, 0), ct = std::max(view->top, 0);
    int32_t cr = std::min(view->right, view->bitmap->lastColumn), cb = std::min(view->bottom, view->bitmap->lastRow);
    if (cl > cr || ct > cb) return -2;
    const uint8_t* g = Glyph(font, code);
    if (!g) return 0;
    int32_t w = GetI32LE(g), h = font->height;
    const uint8_t* src = g + 4;
    int64_t bx = static_cast<int64_t>(x) + view->left, by = static_cast<int64_t>(y) + view->top;
    size_t rowLen = static_cast<size_t>(view->bitmap->lastColumn) + 1;
    int64_t x0 = std::max<int64_t>(bx, cl), x1 = std::min<int64_t>(bx + w - 1, cr);
    int64_t y0 = std::max<int64_t>(by, ct), y1 = std::min<int64_t>(by + h - 1, cb);
    NoteBitmapWritten(view->bitmap, x0, y0, x1 + 1, y1 + 1);
    CopyGlyphPixels(view->bitmap->pixels, static_cast<int64_t>(rowLen), src, w, bx, by, x0, y0, x1, y1, table);
    return w;
}

void SetFontColor(uint8_t colour) {
    gFontColorTable[0] = colour;
}

// ---- Text drawing ----

int32_t DrawString(int32_t x, int32_t y, const uint8_t* table, const char* text, ShapeView* view) {
    if (!text || !*text || !view) return 0;
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    MainLock main(view);
    if (!main.ok) return 0;
    return DrawStringLocked(x, y, table, text, view);
}

int32_t DrawTextF(int32_t x, int32_t y, ShapeView* view, const char* format, ...) {
    if (!format) {
        Logf("null string at %d,%d \n", x, y);
        return 0;
    }
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    return DrawString(x, y, gFontColorTable, gTextBuffer, view);
}

int32_t DrawTextCentered(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ShapeView* view, const char* format, ...) {
    if (!format) return 0;
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    va_list args;
    va_start(args, format);
    FormatInto(format, args);
    va_end(args);
    int32_t w = 0, h = 0;
    MeasureText(gTextBuffer, &w, &h);
    return DrawString(x1 + (x2 - x1) / 2 - w / 2, y1 + (y2 - y1) / 2 - h / 2, gFontColorTable, gTextBuffer, view);
}

int32_t GetTextWidth(const char* text) {
    if (!text) return 0;
    int32_t w = 0;
    for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p)
        w += GetGlyphWidth(&gFont, *p);
    return w;
}

int32_t MeasureText(const char* text, int32_t* width, int32_t* height) {
    int32_t widest = 0, lines = 0, w = 0;
    if (text && *text) {
        lines = 1;
        for (const uint8_t* p = reinterpret_cast<const uint8_t*>(text); *p; ++p) {
            if (*p == '\n') {
                widest = std::max(widest, w);
                w = 0;
                ++lines;
            } else if (IsTextChar(*p)) {
                w += GetGlyphWidth(&gFont, *p);
            }
        }
        widest = std::max(widest, w);
    }
    if (width) *width = widest;
    if (height) *height = lines * kMeasureLineHeight;
    return lines * kMeasureLineHeight;
}

int32_t DrawWrappedText(int32_t firstLine, const uint8_t* table, const char* text, ShapeView* view, bool cursor) {
    if (!text || !view) return 0;
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    MainLock main(view);
    if (!main.ok) return 0;
    return LayoutWrapped(WrapLayout{firstLine, true, true, cursor}, table, text, view);
}

int32_t CountWrappedLines(const char* text, const ShapeView* view) {
    if (!text || !*text || !view) return 0;
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    ShapeView v = *view;
    return LayoutWrapped(WrapLayout{0, false, false, false}, nullptr, text, &v) + 1;
}

void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    MainLock main(&gMainView);
    if (!main.ok || !MainBuffer.pixels) return;
    ShapeView screen{&MainBuffer, 0, 0, MainBuffer.lastColumn, MainBuffer.lastRow};
    if (FillBox(&screen, x1, y1, x2, y2, colour) == 0) AddDirtyRect(x1, y1, x2, y2);
}

// ---- Text boxes ----

int32_t PrintInBox(int32_t box, uint8_t shadowColour, uint8_t colour, const char* format, ...) {
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    ShapeView screen{&MainBuffer, 0, 0, 639, 479};
    va_list args;
    va_start(args, format);
    int32_t r = PrintBox(&screen, box, shadowColour, colour, format, args);
    va_end(args);
    return r;
}

int32_t PrintInBoxOnView(ShapeView* view, int32_t box, uint8_t shadowColour, uint8_t colour, const char* format, ...) {
    if (!view) return 0;
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    va_list args;
    va_start(args, format);
    int32_t r = PrintBox(view, box, shadowColour, colour, format, args);
    va_end(args);
    return r;
}

const ShapeTable* GetBoxBackground(int32_t box, int32_t* frame, int32_t* x, int32_t* y) {
    if (box < 0 || box >= kNumTextBoxes) return nullptr;
    const TextBox& b = gTextBoxes[box];
    if (b.background < 0 || b.sheet < 1 || b.sheet >= kNumBoxSheets) return nullptr;
    if (b.sheet == 1 && gInterfaceHidden) return nullptr;
    const BoxSheet& s = kBoxSheets[b.sheet];
    if (b.background < s.firstNumber) return nullptr;
    const ShapeTable* table = nullptr;
    if (s.shapeFile == kSheetStartPicture)
        table = &gStartPicture;
    else if (s.shapeFile >= 0 && s.shapeFile < kNumInterfaceShapeFiles)
        table = &gInterfaceShapes[s.shapeFile];
    if (!table) return nullptr;
    int32_t f = b.background - s.firstNumber;
    int32_t px = s.atBoxCorner ? b.left : s.x, py = s.atBoxCorner ? b.top : s.y;
    for (const SheetPicture& p : kSheetPictures) {
        if (p.sheet == b.sheet && p.frame == f) {
            px = p.x;
            py = p.y;
        }
    }
    if (frame) *frame = f;
    if (x) *x = px - b.left;
    if (y) *y = py - b.top;
    return table;
}

bool RedrawBoxBackground(int32_t box) {
    int32_t frame = 0, x = 0, y = 0;
    const ShapeTable* t = GetBoxBackground(box, &frame, &x, &y);
    if (!t) return false;
    const TextBox& b = gTextBoxes[box];
    ShapeView view{&MainBuffer, b.left, b.top, b.right, b.bottom};
    return DrawShape(&view, t, frame, x, y);
}

void LoadScratchBox(int32_t box) {
    if (box < 0 || box >= kNumTextBoxes) return;
    gTextBoxes[0] = gTextBoxes[box];
}

void SetEditFieldSource(const char* text, const int16_t* cursor) {
    gEditText = text;
    gEditCursor = cursor;
}

int32_t PrintEditField(int32_t box, const char* format, ...) {
    if (!format) return 0;
    std::lock_guard<std::recursive_mutex> lock(gTextMutex);
    ShapeView screen{&MainBuffer, 0, 0, 639, 479};
    va_list args;
    va_start(args, format);
    int32_t r = PrintBox(&screen, box, 15, kDefaultTextColour, format, args);
    va_end(args);
    if (box < 0 || box >= kNumTextBoxes || !gEditFieldBlink.Phase()) return r;
    const TextBox& b = gTextBoxes[box];
    int32_t x = b.left;
    if (gEditText && gEditCursor) {
        int32_t n = *gEditCursor;
        for (int32_t i = 0; i < n && gEditText[i]; ++i)
            x += GetGlyphWidth(&gFont, static_cast<uint8_t>(gEditText[i]));
    }
    DrawString(x, b.top, gFontColorTable, "|", &screen);
    return r;
}

int32_t DrawWrappedEditText(int32_t firstLine, const uint8_t* table, const char* text, ShapeView* view) {
    return DrawWrappedText(firstLine, table, text, view, gWrappedEditBlink.Phase());
}

// ---- Floating text ----

int32_t ShowFloatingText(int32_t x, int32_t y, int32_t slot, const char* format, ...) {
    if (!format) return -1;
    if (slot == -1) {
        for (int32_t i = 0; i < kNumFloatingTexts && slot < 0; ++i)
            if (!gFloatingTexts[i].inUse) slot = i;
        if (slot < 0) return -1;
    }
    if (slot < 0 || slot >= kNumFloatingTexts) return -1;
    if (gFloatingTexts[slot].inUse) HideFloatingText();
    FloatingText& f = gFloatingTexts[slot];
    va_list args;
    va_start(args, format);
    std::vsnprintf(f.text, sizeof f.text, format, args);
    va_end(args);
    f.x = static_cast<int16_t>(std::clamp(x, 2, 32767));
    f.y = static_cast<int16_t>(std::clamp(y, 2, 32767));
    f.inUse = 1;
    return RenderInfoBubbleText(f.text);
}

bool HideFloatingText() {
    bool shown = gFloatingTexts[0].inUse != 0;
    gFloatingTexts[0] = FloatingText{};
    return shown;
}

void ResetFont() {
    FreeFont();
    std::memset(gFontColorTable, 255, sizeof gFontColorTable);
    SetFontColor(kDefaultTextColour);
    std::memcpy(gTextBoxes, kTextBoxLayout, sizeof gTextBoxes);
    gInterfaceHidden = 0;
    for (auto& f : gFloatingTexts)
        f = FloatingText{};
    gEditText = nullptr;
    gEditCursor = nullptr;
    gEditFieldBlink = Blink{};
    gWrappedEditBlink = Blink{};
    std::memset(gTextBuffer, 0, sizeof gTextBuffer);
}
