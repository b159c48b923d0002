// The palette "game.pal": sixteen ramps of sixteen shades, dark to light; 255 is the transparent key.
#include "Mkdata.h"

#include <algorithm>
#include <cmath>

namespace {

struct Ramp {
    double r, g, b;  // the ramp's lightest colour
};

// Ramp by index: 0 greys, then the colours the map and the interface use.
const Ramp kRamps[16] = {
    {1.00, 1.00, 1.00},  // 0 grey
    {0.55, 0.85, 0.40},  // 1 grass green
    {0.30, 0.60, 0.25},  // 2 forest green
    {0.85, 0.75, 0.50},  // 3 sand and roads
    {0.70, 0.55, 0.35},  // 4 earth brown
    {0.60, 0.60, 0.65},  // 5 rock grey-blue
    {0.45, 0.65, 0.95},  // 6 water blue
    {0.30, 0.45, 0.80},  // 7 deep sea blue
    {0.95, 0.35, 0.30},  // 8 red
    {0.95, 0.80, 0.30},  // 9 gold
    {0.55, 0.70, 0.45},  // 10 olive (axis units)
    {0.55, 0.70, 0.90},  // 11 steel blue (allied units)
    {0.85, 0.55, 0.85},  // 12 violet
    {0.95, 0.65, 0.35},  // 13 orange
    {0.90, 0.88, 0.75},  // 14 parchment (text and panels)
    {0.75, 0.85, 0.85},  // 15 pale cyan
};

}  // namespace

void MakePalette(MkdataContext& ctx) {
    std::vector<uint8_t> pal(1024, 0);
    for (int i = 0; i < 256; ++i) {
        const Ramp& ramp = kRamps[i / 16];
        double level = (i % 16) / 15.0;
        double f = 0.08 + 0.92 * level;
        int r = static_cast<int>(std::lround(255 * ramp.r * f));
        int g = static_cast<int>(std::lround(255 * ramp.g * f));
        int b = static_cast<int>(std::lround(255 * ramp.b * f));
        if (i / 16 == 0) r = g = b = static_cast<int>(std::lround(255 * level));
        // The file holds blue, green, red, flags.
        pal[4 * i + 0] = static_cast<uint8_t>(std::clamp(b, 0, 255));
        pal[4 * i + 1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
        pal[4 * i + 2] = static_cast<uint8_t>(std::clamp(r, 0, 255));
        pal[4 * i + 3] = 0;
    }
    // 255: the transparent key, a colour no picture uses.
    pal[4 * 255 + 0] = 255;
    pal[4 * 255 + 1] = 0;
    pal[4 * 255 + 2] = 255;
    ctx.pack.push_back({"game.pal", pal});
}
