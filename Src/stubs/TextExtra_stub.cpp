// Stand-ins for the wrapped text, the screen fill and the edit field registration until the text module is in.
#include "engine/Draw.h"
#include "engine/Font.h"

namespace {
const char* gEditText = nullptr;
const int16_t* gEditCursor = nullptr;

bool IsWordCharacter(char c) { return static_cast<unsigned char>(c) > ' '; }
}  // namespace

void SetEditFieldSource(const char* text, const int16_t* cursor) {
    gEditText = text;
    gEditCursor = cursor;
}

void FillBox(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
    if (!LockMainBuffer()) return;
    FillBox(&gMainView, x1, y1, x2, y2, colour);
    AddDirtyRect(x1, y1, x2, y2);
    UnlockMainBuffer();
}

// Word-wraps at blanks inside the view's window; lines before firstLine take no room.
int32_t DrawWrappedText(int32_t firstLine, const uint8_t* colourTable, const char* text, ShapeView* view, bool) {
    if (!text || !view) return 0;
    int32_t boxWidth = view->right - view->left + 1, boxHeight = view->bottom - view->top + 1;
    int32_t lineHeight = gFont.height + 2, line = 0, x = 0, y = 0;
    const char* wordEnd = text;
    for (const char* p = text; *p; ++p) {
        if (IsWordCharacter(*p) && p >= wordEnd) {
            int32_t w = 0;
            for (wordEnd = p; IsWordCharacter(*wordEnd); ++wordEnd)
                w += GetGlyphWidth(&gFont, static_cast<uint8_t>(*wordEnd));
            if (boxWidth < w + x) {
                if (line >= firstLine) {
                    y += lineHeight;
                    if (boxHeight < gFont.height + y) return line;
                }
                ++line;
                x = 0;
            }
        }
        if (*p == '\n') {
            if (line >= firstLine) y += lineHeight;
            ++line;
            x = 0;
            continue;
        }
        char one[2] = {*p, 0};
        if (line >= firstLine && static_cast<unsigned char>(*p) >= ' ') DrawString(x, y, colourTable, one, view);
        x += GetGlyphWidth(&gFont, static_cast<uint8_t>(*p));
    }
    return line;
}
