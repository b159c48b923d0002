// Fonts, text drawing, the text boxes and the floating texts.
#pragma once

#include "engine/Layout.h"
#include "engine/Prim.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// ---- Font file layout (little-endian, offsets from the start of the file) ----
//   +0  8 bytes not read (written as 0)
//   +8  i32 glyph height, the same for every character
//   +12 4 bytes not read (written as 0)
//   +16 i32 glyph offset of character code 0, 1, 2 ...; the table ends where the first glyph begins
// Glyph at its offset: i32 width, then width x height bytes row by row; byte 0 is ink, any other background.
constexpr int32_t kFontHeightOffset = 8;
constexpr int32_t kFontGlyphTableOffset = 16;
constexpr int32_t kFontMaxGlyphs = 256;
constexpr uint8_t kFontInk = 0;
constexpr uint8_t kFontBackground = 1; // the value the writer uses for background pixels
constexpr size_t kMaxFontFileSize = 1u << 20;
constexpr int32_t kMaxGlyphWidth = 64;
constexpr int32_t kMaxGlyphHeight = 64;

// The font file of each language: 9 "fonthv.dat", 12 "fontfra.dat", any other "fontgrm.dat".
const char* FontFileName(int32_t language);

// A loaded font. Character codes are unsigned and bounded by glyphCount; unknown codes have width 0.
struct FontFile {
    uint8_t* data;
    size_t size;
    int32_t height;
    int32_t glyphCount;
};
extern FontFile gFont; // the current font
constexpr uint8_t kDefaultTextColour = 227;
extern uint8_t gFontColorTable[256]; // all 255 but entry 0, the text colour

// A glyph for the writer: width x height bytes, kFontInk where inked.
struct FontGlyphImage {
    int32_t width = 0;
    std::vector<uint8_t> pixels;
};
// Encodes a font file image with glyphs for codes 0..glyphs.size() - 1.
std::vector<uint8_t> EncodeFontFile(int32_t height, const std::vector<FontGlyphImage>& glyphs);
// Checks a font file image (header, glyph table, every glyph inside the file); fills font without copying.
bool ParseFontFile(uint8_t* data, size_t size, FontFile* font);

bool LoadFont();
void FreeFont();
int32_t GetGlyphWidth(const FontFile* font, uint8_t code);
// Draws a glyph with its top-left corner at (x, y); returns its width, or -1/-2 for an empty bitmap/window.
int32_t DrawGlyph(ShapeView* view, int32_t x, int32_t y, const FontFile* font, uint8_t code,
                  const uint8_t* colourTable);
void SetFontColor(uint8_t colour);

// ---- Text drawing ----
constexpr size_t kTextBufferSize = 1504; // texts are at most 1,503 characters
extern char gTextBuffer[kTextBufferSize];
constexpr int32_t kMeasureLineHeight = 10;

// Draws the text; a line feed returns to the starting x and goes down glyph height + 2. Returns line feeds.
int32_t DrawString(int32_t x, int32_t y, const uint8_t* colourTable, const char* text, ShapeView* view);
int32_t DrawTextF(int32_t x, int32_t y, ShapeView* view, const char* format, ...) __attribute__((format(printf, 4, 5)));
int32_t DrawTextCentered(int32_t x1, int32_t y1, int32_t x2, int32_t y2, ShapeView* view, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
int32_t GetTextWidth(const char* text);
int32_t MeasureText(const char* text, int32_t* width, int32_t* height);
// Word-wraps the text in the view's window; lines before firstLine take no room. Returns the last line number.
int32_t DrawWrappedText(int32_t firstLine, const uint8_t* colourTable, const char* text, ShapeView* view, bool cursor);
int32_t CountWrappedLines(const char* text, const ShapeView* view);
// Fills a rectangle of the screen (clipped to it) and records it as dirty.
void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);

// ---- Text boxes ----
extern TextBox gTextBoxes[kNumTextBoxes]; // box 0 is the scratch box
// Set by the map screen while its interface is hidden: sheet 1 then has no background.
extern uint8_t gInterfaceHidden;

int32_t PrintInBox(int32_t box, uint8_t shadowColour, uint8_t colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int32_t PrintInBoxOnView(ShapeView* view, int32_t box, uint8_t shadowColour, uint8_t colour, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
bool RedrawBoxBackground(int32_t box);
// Told every text printed into a box, before it is drawn (tests and tools read the texts a screen shows).
using PrintInBoxObserver = void (*)(int32_t box, const char* text);
void SetPrintInBoxObserver(PrintInBoxObserver observer);
// The shape table of the box's sheet (or null), the frame of its background and the position, in the box's
// view coordinates, that puts the picture at its screen place.
const ShapeTable* GetBoxBackground(int32_t box, int32_t* frame, int32_t* x, int32_t* y);
void LoadScratchBox(int32_t box);

// The line editor's text and cursor, registered by the editor for PrintEditField.
void SetEditFieldSource(const char* text, const int16_t* cursor);
int32_t PrintEditField(int32_t box, const char* format, ...) __attribute__((format(printf, 2, 3)));
int32_t DrawWrappedEditText(int32_t firstLine, const uint8_t* colourTable, const char* text, ShapeView* view);

// ---- Floating text ----
constexpr int32_t kNumFloatingTexts = 10;
constexpr size_t kFloatingTextSize = 128;
struct FloatingText {
    uint8_t inUse;
    int16_t x, y;
    char text[kFloatingTextSize];
};
extern FloatingText gFloatingTexts[kNumFloatingTexts];
int32_t ShowFloatingText(int32_t x, int32_t y, int32_t slot, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
bool HideFloatingText();

void ResetFont();
