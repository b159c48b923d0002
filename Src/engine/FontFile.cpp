// The font file: writing it (for the data tools) and checking a loaded one.
#include "platform/ByteIO.h"
#include "engine/Font.h"
#include "engine/Log.h"

#include <algorithm>

// Writes and checks font images that share one layout: a header, a table of glyph offsets, then
// the glyphs themselves. The table stores no count, so the writer places the first glyph straight
// after it and the checker works the count back out from the lowest offset it meets. Both sides
// cap the count at kFontMaxGlyphs.
const char* FontFileName(int32_t language) {
    if (language == 9) return "fonthv.dat";
    if (language == 12) return "fontfra.dat";
    return "fontgrm.dat";
}

// With two glyphs 5 wide and a height of 10, the table covers bytes 16 to 23, the first glyph
// starts at 24 and the second at 24 + 4 + 50 = 78.
std::vector<uint8_t> EncodeFontFile(int32_t height, const std::vector<FontGlyphImage>& glyphs) {
    size_t count = std::min(glyphs.size(), static_cast<size_t>(kFontMaxGlyphs));
    if (height < 0) height = 0;
    std::vector<uint8_t> out(kFontGlyphTableOffset + 4 * count, 0);
    PutU32LE(out.data() + kFontHeightOffset, static_cast<uint32_t>(height));
    for (size_t i = 0; i < count; ++i) {
        const FontGlyphImage& g = glyphs[i];
        int32_t w = std::max(g.width, 0);
        size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(height);
        size_t at = out.size();
        PutU32LE(out.data() + kFontGlyphTableOffset + 4 * i, static_cast<uint32_t>(at));
        // Filling with background first means a glyph with too few pixels is padded and surplus
        // pixels are ignored.
        out.resize(at + 4 + bytes, kFontBackground);
        PutU32LE(out.data() + at, static_cast<uint32_t>(w));
        for (size_t b = 0; b < bytes && b < g.pixels.size(); ++b)
            out[at + 4 + b] = g.pixels[b] == kFontInk ? kFontInk : kFontBackground;
    }
    return out;
}

bool ParseFontFile(uint8_t* data, size_t size, FontFile* font) {
    if (!font) return false;
    *font = FontFile{};
    if (!data || size < kFontGlyphTableOffset + 4) {
        Logf("font : file too short \n");
        return false;
    }
    int32_t height = GetI32LE(data + kFontHeightOffset);
    if (height <= 0 || height > kMaxGlyphHeight) {
        Logf("font : glyph height %d out of range \n", height);
        return false;
    }
    // The glyph table runs up to the first glyph.
    size_t tableEnd = size;
    // tableEnd shrinks as offsets are read, so the loop stops before it takes glyph bytes for
    // table entries.
    for (size_t i = 0; i < kFontMaxGlyphs && kFontGlyphTableOffset + 4 * i + 4 <= tableEnd; ++i) {
        uint32_t off = GetU32LE(data + kFontGlyphTableOffset + 4 * i);
        if (off < kFontGlyphTableOffset + 4 * (i + 1) || off >= size) {
            Logf("font : glyph %zu offset %u outside the file \n", i, off);
            return false;
        }
        tableEnd = std::min(tableEnd, static_cast<size_t>(off));
    }
    int32_t count = static_cast<int32_t>(std::min<size_t>((tableEnd - kFontGlyphTableOffset) / 4, kFontMaxGlyphs));
    for (int32_t i = 0; i < count; ++i) {
        uint32_t off = GetU32LE(data + kFontGlyphTableOffset + 4 * i);
        if (size - off < 4) {
            Logf("font : glyph %d outside the file \n", i);
            return false;
        }
        int32_t w = GetI32LE(data + off);
        // The check above guarantees four bytes at off, so this subtraction cannot wrap.
        if (w < 0 || w > kMaxGlyphWidth || static_cast<uint64_t>(w) * static_cast<uint64_t>(height) > size - off - 4) {
            Logf("font : glyph %d of width %d does not fit the file \n", i, w);
            return false;
        }
    }
    *font = FontFile{data, size, height, count};
    return true;
}
