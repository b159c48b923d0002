// The game font: glyph art from data/font8.txt, written with the game's font writer under the three
// language file names.
#include "Art.h"
#include "Mkdata.h"

#include "engine/Font.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

// Parses the glyph art into gArtGlyphs and turns it into the game's font file. LoadGlyphArt checks
// every glyph and replaces gArtGlyphs only when the whole file is sound, so a failure leaves the
// old contents. MakeFonts loads the art if that has not been done, encodes it once and adds the
// same bytes to the pack under three names.
bool LoadGlyphArt(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "mkdata: cannot read %s\n", path.c_str());
        return false;
    }
    // One entry for each possible code; a code without art keeps a default glyph.
    std::vector<ArtGlyph> glyphs(kFontMaxGlyphs);
    std::string line;
    int lineNo = 0;
    int height = 0;
    auto fail = [&](const char* why) {
        std::fprintf(stderr, "mkdata: %s:%d: %s\n", path.c_str(), lineNo, why);
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A line starting with # is a comment here, but ink inside a glyph, whose rows the inner
        // loop below reads.
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "height") {
            words >> height;
            if (height != kArtGlyphHeight) return fail("the font must be 8 pixels high");
            continue;
        }
        if (word != "glyph") return fail("expected a glyph");
        if (height == 0) return fail("height must come first");
        std::string hex;
        words >> hex;
        // Codes are hexadecimal: "41" is 65, the letter A.
        unsigned long code = std::strtoul(hex.c_str(), nullptr, 16);
        if (code >= glyphs.size()) return fail("character code out of range");
        std::vector<std::string> rows;
        // Takes rows as they stand, so a comment or blank line between them counts as a row.
        while (static_cast<int>(rows.size()) < height && std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            rows.push_back(line);
        }
        if (static_cast<int>(rows.size()) != height) return fail("glyph rows missing");
        size_t w = rows[0].size();
        for (const std::string& r : rows) {
            if (r.size() != w) return fail("glyph rows differ in width");
            if (r.find_first_not_of("#.") != std::string::npos) return fail("glyph rows hold only # and .");
        }
        ArtGlyph g;
        // Five columns of art give width 6; the sixth stays without ink, and row 2, column 3 lands
        // at 2 * 6 + 3 = 15.
        g.width = static_cast<int>(w) + 1;  // the spacing column
        g.ink.assign(static_cast<size_t>(g.width) * height, 0);
        for (int y = 0; y < height; ++y)
            for (size_t x = 0; x < w; ++x) g.ink[static_cast<size_t>(y) * g.width + x] = rows[y][x] == '#';
        // A code given twice keeps its last art.
        glyphs[code] = g;
    }
    gArtGlyphs = glyphs;
    return true;
}

void MakeFonts(MkdataContext& ctx) {
    // A broken glyph art file stops the generator, so the build reports it.
    if (gArtGlyphs.empty() && !LoadGlyphArt(ctx.sourceDir + "/font8.txt")) std::exit(1);
    std::vector<FontGlyphImage> glyphs(gArtGlyphs.size());
    for (size_t i = 0; i < gArtGlyphs.size(); ++i) {
        const ArtGlyph& a = gArtGlyphs[i];
        glyphs[i].width = a.width;
        glyphs[i].pixels.resize(a.ink.size());
        for (size_t p = 0; p < a.ink.size(); ++p) glyphs[i].pixels[p] = a.ink[p] ? kFontInk : kFontBackground;
    }
    std::vector<uint8_t> font = EncodeFontFile(kArtGlyphHeight, glyphs);
    for (int32_t language : {9, 12, 7}) ctx.pack.push_back({FontFileName(language), font});
}
