// Font files ("fonthv.dat" and its siblings in the pack): loaded as start-up loads the font, then every
// character drawn, measured and word-wrapped in a text box, clipped at the screen's edges.
#include "FuzzTarget.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Text.h"

#include <string>

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    if (!OpenFuzzPack({{FontFileName(gLanguage), std::vector<uint8_t>(data, data + size)}}) || !LoadFont())
        return FuzzOutcome::kRefused;
    std::string all;
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    all += "\nWord wrapped text, with a line feed\nand words longer than the box: Aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa";
    int32_t w = 0, h = 0;
    MeasureText(all.c_str(), &w, &h);
    GetTextWidth(all.c_str());
    for (int32_t x : {-40, 0, 300, 630})
        for (int32_t y : {-10, 0, 470})
            DrawString(x, y, gFontColorTable, all.c_str(), &gMainView);
    ShapeView box{gMainView.bitmap, 100, 200, 260, 260};
    CountWrappedLines(all.c_str(), &box);
    DrawWrappedText(0, gFontColorTable, all.c_str(), &box, true);
    DrawWrappedText(2, gFontColorTable, all.c_str(), &box, false);
    for (int32_t b : {0, 2, 3, 7, 184})
        PrintInBox(b, 15, 227, "%s", all.c_str());
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    for (const char* name : {"fonthv.dat", "fontfra.dat", "fontgrm.dat"}) {
        std::vector<uint8_t> file = DemoPackFile(name);
        if (!file.empty()) sink.Add(name, file);
    }
}

} // namespace

TARVEK2_FUZZ_TARGET(fonts, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
