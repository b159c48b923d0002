// The palette "game.pal": sixteen ramps of sixteen shades, dark to light; 255 is the transparent key.
// The map shading moves colours along their ramps, so every ramp runs from its darkest to its lightest shade.
// Some ramps bend: the parchment ramp keeps its middle shades dark enough to read as text on its own light
// shades (227 is the default text colour, 232 the banner and help text), and the teal ramp stays deep up to
// shade 12 (the colour of user scenarios in the lists).
#include "Art.h"
#include "Mkdata.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgb {
    double r, g, b;
};

// A ramp is given by its shades 0, 8 and 15; the others are interpolated, each half with its own curve.
struct Ramp {
    Rgb dark, mid, light;
};

const Ramp kRamps[16] = {
    {{0, 0, 0}, {136, 136, 136}, {255, 255, 255}},        // 0 grey
    {{12, 22, 6}, {92, 142, 52}, {200, 235, 150}},        // 1 grass green
    {{6, 16, 6}, {52, 100, 44}, {150, 200, 120}},         // 2 forest green
    {{26, 20, 8}, {172, 150, 96}, {250, 238, 196}},       // 3 sand and roads
    {{24, 15, 8}, {128, 92, 56}, {222, 192, 150}},        // 4 earth brown
    {{14, 14, 18}, {112, 114, 124}, {222, 224, 232}},     // 5 rock grey-blue
    {{4, 10, 34}, {46, 96, 186}, {176, 214, 255}},        // 6 water blue
    {{34, 6, 2}, {186, 58, 26}, {255, 196, 150}},         // 7 signal red-orange
    {{22, 2, 4}, {150, 26, 28}, {255, 170, 160}},         // 8 red
    {{26, 16, 0}, {182, 138, 32}, {255, 240, 160}},       // 9 gold
    {{14, 16, 8}, {104, 106, 70}, {216, 216, 176}},       // 10 olive drab, the panels
    {{6, 10, 26}, {70, 96, 146}, {196, 214, 242}},        // 11 steel blue
    {{18, 6, 26}, {112, 60, 140}, {228, 190, 240}},       // 12 violet
    {{30, 12, 0}, {196, 100, 24}, {255, 214, 150}},       // 13 orange
    {{12, 7, 3}, {104, 58, 30}, {252, 244, 222}},         // 14 parchment (text and fields)
    {{2, 12, 12}, {6, 50, 48}, {80, 190, 180}},           // 15 teal
};

Rgb Shade(const Ramp& r, int level) {
    auto mix = [](const Rgb& a, const Rgb& b, double t) {
        return Rgb{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
    };
    if (level <= 8) return mix(r.dark, r.mid, level / 8.0);
    double t = (level - 8) / 7.0;
    return mix(r.mid, r.light, t);
}

}  // namespace

void GetPaletteRgb(uint8_t rgb[256][3]) {
    for (int i = 0; i < 256; ++i) {
        Rgb c = Shade(kRamps[i / 16], i % 16);
        if (i / 16 == 0) c = Rgb{i * 17.0, i * 17.0, i * 17.0};
        rgb[i][0] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(c.r)), 0, 255));
        rgb[i][1] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(c.g)), 0, 255));
        rgb[i][2] = static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(c.b)), 0, 255));
    }
    // 255: the transparent key, a colour no picture uses.
    rgb[255][0] = 255;
    rgb[255][1] = 0;
    rgb[255][2] = 255;
}

void MakePalette(MkdataContext& ctx) {
    uint8_t rgb[256][3];
    GetPaletteRgb(rgb);
    std::vector<uint8_t> pal(1024, 0);
    for (int i = 0; i < 256; ++i) {
        // The file holds blue, green, red, flags.
        pal[4 * i + 0] = rgb[i][2];
        pal[4 * i + 1] = rgb[i][1];
        pal[4 * i + 2] = rgb[i][0];
        pal[4 * i + 3] = 0;
    }
    ctx.pack.push_back({"game.pal", pal});
}
