// artsheet DATA_DIR OUT_PREFIX: draws the frames of every interface shape file (and the unit shapes) of a data
// set onto pages, each frame labelled with its number, and a few screens put together from their pieces, and
// writes them as PNG pictures OUT_PREFIX-<name>.png. The files are read through the game's own loaders.
#include "platform/ByteIO.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Layout.h"
#include "engine/Prim.h"
#include "engine/Shapes.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

uint8_t gPalette[1024];
std::vector<uint8_t> gFontData;
FontFile gSheetFont{};

struct Page {
    int w, h;
    std::vector<uint8_t> px;
    Page(int width, int height, uint8_t fill) : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}
    void Set(int x, int y, uint8_t c) {
        if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y) * w + x] = c;
    }
};

// Text through the game's font file, drawn pixel by pixel.
int DrawLabel(Page& p, int x, int y, const std::string& text, uint8_t colour) {
    if (!gSheetFont.data) return 0;
    int start = x;
    for (unsigned char ch : text) {
        if (ch >= gSheetFont.glyphCount) continue;
        uint32_t off = GetU32LE(gSheetFont.data + kFontGlyphTableOffset + 4 * ch);
        int32_t w = GetI32LE(gSheetFont.data + off);
        for (int j = 0; j < gSheetFont.height; ++j)
            for (int i = 0; i < w; ++i)
                if (gSheetFont.data[off + 4 + static_cast<size_t>(j) * w + i] == kFontInk) p.Set(x + i, y + j, colour);
        x += w;
    }
    return x - start;
}

struct LoadedShape {
    std::vector<uint8_t> image;
    int32_t frames = 0;
};

bool LoadShape(const char* name, LoadedShape* out) {
    int32_t size = 0;
    uint8_t* data = LoadPackedFile(name, &size, nullptr, kMaxShapeFileSize);
    if (!data) {
        std::fprintf(stderr, "artsheet: %s is not in the pack\n", name);
        return false;
    }
    out->image.assign(data, data + size);
    std::free(data);
    if (!ValidateShapeFile(out->image.data(), out->image.size(), name)) {
        std::fprintf(stderr, "artsheet: %s does not check\n", name);
        return false;
    }
    out->frames = GetShapeFrameCount(out->image.data());
    return true;
}

// Draws a frame with its hot spot at (x, y) through the game's decoder.
void DrawFrame(Page& p, const LoadedShape& s, int frame, int x, int y) {
    ViewBitmap bitmap{p.px.data(), p.w - 1, p.h - 1};
    ShapeView view{&bitmap, 0, 0, p.w - 1, p.h - 1};
    if (frame >= 0 && frame < s.frames) DrawShapeFrame(&view, s.image.data(), frame, x, y);
}

void WritePage(const Page& p, const std::string& path) {
    if (!PlatWritePng(path.c_str(), p.px.data(), p.w, p.h, p.w, gPalette))
        std::fprintf(stderr, "artsheet: cannot write %s\n", path.c_str());
    else
        std::printf("%s\n", path.c_str());
}

// Every frame of a file, shelf-packed onto pages at most 1280 x 1600 with its number above it.
void SheetOfFile(const std::string& name, const LoadedShape& s, const std::string& prefix) {
    const int pageW = 1280, pageH = 1600, gap = 6, labelH = 10;
    const uint8_t back = 4 * 16 + 10, frameBack = 5 * 16 + 7, ink = 0;
    std::vector<Page> pages;
    pages.emplace_back(pageW, pageH, back);
    int x = gap, y = gap + 12, shelf = 0, used = 0, empty = 0;
    for (int f = 0; f < s.frames; ++f) {
        int32_t l, t, r, b;
        if (!GetShapeFrameRect(s.image.data(), f, &l, &t, &r, &b)) continue;
        int w = r >= l ? r - l + 1 : 0, h = b >= t ? b - t + 1 : 0;
        if (w == 0 || h == 0) {
            ++empty;
            continue;
        }
        int cellW = std::max(w, 28), cellH = h + labelH;
        if (x + cellW + gap > pageW) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        if (y + cellH + gap > pageH) {
            pages.back().h = std::max(used, 40);
            pages.emplace_back(pageW, pageH, back);
            x = gap;
            y = gap + 12;
            shelf = 0;
            used = 0;
        }
        Page& p = pages.back();
        DrawLabel(p, x, y, std::to_string(f), ink);
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) p.Set(x + i, y + labelH + j, ((i / 4 + j / 4) % 2) ? frameBack : frameBack + 1);
        DrawFrame(p, s, f, x - l, y + labelH - t);
        x += cellW + gap;
        shelf = std::max(shelf, cellH);
        used = std::max(used, y + shelf + gap);
    }
    pages.back().h = std::max(used, 40);
    for (size_t i = 0; i < pages.size(); ++i)
        DrawLabel(pages[i], gap, 3,
                  name + ": " + std::to_string(s.frames) + " frames, " + std::to_string(empty) + " of them empty" +
                      (pages.size() > 1 ? ", page " + std::to_string(i + 1) : ""),
                  15);
    for (size_t i = 0; i < pages.size(); ++i) {
        Page cut(pages[i].w, pages[i].h, 0);
        std::copy(pages[i].px.begin(), pages[i].px.begin() + static_cast<long>(cut.px.size()), cut.px.begin());
        std::string base = name.substr(0, name.find('.'));
        WritePage(cut, prefix + "-" + base + (i ? "-" + std::to_string(i + 1) : "") + ".png");
    }
}

// ---- Screens put together from their pieces, as the game lays them out ----

struct Placement {
    int file;  // interface file index, or -1 for "startscr.shp"
    int frame, x, y;
};

std::vector<LoadedShape> gFiles(kNumInterfaceShapeFiles);
LoadedShape gStart;

void Place(Page& p, const std::vector<Placement>& list) {
    for (const Placement& pl : list) DrawFrame(p, pl.file < 0 ? gStart : gFiles[static_cast<size_t>(pl.file)], pl.frame, pl.x, pl.y);
}

// Sample texts in the boxes of the screen: each box shows its number, in the game's colours.
void SampleBoxes(Page& p, int first, int last, const std::string& sample) {
    for (int b = first; b <= last; ++b) {
        const TextBox& t = kTextBoxLayout[b];
        std::string text = sample.empty() ? "Box " + std::to_string(b) : sample;
        DrawLabel(p, t.left + 1, t.top + 1, text, 15);
        DrawLabel(p, t.left, t.top, text, 227);
    }
}

void MapScreen(const std::string& prefix) {
    Page p(640, 480, 0);
    for (int y = 35; y < 439; ++y)
        for (int x = 40; x < 600; ++x) p.Set(x, y, static_cast<uint8_t>(16 + 6 + ((x / 23 + y / 19) % 3)));
    Place(p, {{kShapeMainButtons, 0, 0, 0}, {kShapeMainButtons, 1, 0, 35}, {kShapeMainButtons, 2, 600, 35},
              {kShapeMainButtons, 3, 0, 439}, {kShapeMainButtons, 4, 565, 35}, {kShapeMainButtons, 7, 40, 334}});
    const int ids[13] = {22, 25, 36, 33, 46, 31, 30, 23, 42, 47, 49, 32, 38};
    for (int k = 0; k < 13; ++k) {
        int y = k < 12 ? 31 + 30 * k : 421;
        int state = k == 1 || k == 3 || k == 7 ? 142 : k == 6 ? 71 : 0;
        Place(p, {{kShapeMainButtons, ids[k] + state, 610, y}});
    }
    const int panelIds[5] = {66, 69, 40, 39, 37};
    const int panelY[5] = {61, 100, 139, 178, 217};
    for (int k = 0; k < 5; ++k) Place(p, {{kShapeMainButtons, panelIds[k], 570, panelY[k]}});
    Place(p, {{kShapeMainButtons, 63, 570, 391}, {kShapeScenario, 8, 538, 354}, {kShapeScenario, 9, 538, 377},
              {kShapeMainButtons, 84, 47, 348}, {kShapeMainButtons, 85 + 71, 47, 378}, {kShapeEditScen, 24, 568, 407},
              {kShapeFlags, 7, 76, 352}, {kShapeFlags, 22, 76, 382}});
    // A few units with their plates on the map.
    LoadedShape tank, inf, ftr, ship;
    LoadShape("tank.shp", &tank);
    LoadShape("inf.shp", &inf);
    LoadShape("ftr.shp", &ftr);
    LoadShape("bb.shp", &ship);
    struct U {
        LoadedShape* s;
        int frame, cx, cy, plate;
    };
    const U units[] = {{&tank, 4, 150, 120, 17 + 10}, {&inf, 2, 240, 150, 17 + 22 + 8}, {&ftr, 6, 330, 110, 17 + 22 + 12},
                       {&ship, 3, 430, 240, 17 + 5}};
    for (const U& u : units) {
        Place(p, {{kShapeHex, 0, u.cx - 28, u.cy - 24}});
        int32_t l, t, r, b;
        GetShapeFrameRect(u.s->image.data(), 4, &l, &t, &r, &b);
        DrawFrame(p, *u.s, u.frame, u.cx - (r - l + 1) / 2, u.cy - (b - t + 1) / 2);
        Place(p, {{kShapeUnitInfo, u.plate, u.cx - 30, u.cy - 25}, {kShapeUnitInfo, 16, u.cx - 30, u.cy - 25}});
    }
    Place(p, {{kShapeUnitInfo, 38, 120, 95}, {kShapeFlags, 7, 220, 300}, {kShapeMainButtons, 11, 217, 304}});
    DrawLabel(p, 86, 11, "Grassland (12,7)", 227);
    SampleBoxes(p, 4, 6, "");
    DrawLabel(p, 119, 361, "Headquarters: the enemy holds the bridge.", 227);
    Place(p, {{kShapeMouse, 1, 280, 180}, {kShapeFlags, 7, 284, 189}, {kShapeFlags, 22, 314, 189}, {kShapeMouse, 15, 290, 207},
              {kShapeMouse, 13, 321, 207}, {kShapeMouse, 1, 280, 180}});
    WritePage(p, prefix + "-screen-map.png");
}

void StartScreen(const std::string& prefix) {
    Page p(640, 480, 0);
    Place(p, {{-1, 0, 0, 0}});
    const int xs[10] = {291, 323, 355, 387, 419, 451, 483, 515, 547, 579};
    for (int k = 0; k < 10; ++k) Place(p, {{-1, 2 + k + (k == 3 ? 10 : 0), xs[k], 431}});
    DrawLabel(p, 5, 5, "Tarvek2 demo data", 227);
    Place(p, {{kShapeMultiplayer, 8, 100, 100}, {kShapeMultiplayer, 12 + 9, 124, 158}, {kShapeMultiplayer, 12, 124, 183},
              {kShapeMainButtons, 63, 276, 210}, {kShapeScenario, 5, 308, 210}, {kShapeMouse, 0, 300, 300}});
    DrawLabel(p, 100 + 90, 112, "Play by mail", 227);
    DrawLabel(p, 142, 160, "New game", 1);
    DrawLabel(p, 142, 185, "Continue a game", 6);
    WritePage(p, prefix + "-screen-start.png");
}

void PurchaseScreen(const std::string& prefix) {
    Page p(640, 480, 0);
    Place(p, {{kShapePurchase, 0, 0, 0}, {kShapePurchase, 4, 13, 34}, {kShapeFlags, 7, 17, 38}, {kShapePurchase, 23, 15, 59}});
    for (int k = 0; k < 8; ++k) Place(p, {{kShapePurchase, 35 + k + (k == 5 ? 20 : 0), 6, 131 + 40 * k}});
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            Place(p, {{kShapePurchase, row == 0 && col == 0 ? 52 : 32, 77 + 100 * col, 51 + 64 * row}});
    Place(p, {{kShapePurchase, 7, 188, 249}, {kShapeMainButtons, 36, 238, 266}, {kShapePurchase, 28, 281, 46},
              {kShapePurchase, 29, 281, 266}, {kShapePurchase, 30, 281, 71}, {kShapePurchase, 1, 318, 37},
              {kShapePurchase, 2, 322, 39}, {kShapePurchase, 2, 438, 39}});
    const int ids[16] = {99, 183, 101, 102, 103, 104, 105, 182, 107, 108, 109, 110, 111, 112, 113, 114};
    for (int k = 0; k < 16; ++k) {
        int x = 315 + 41 * (k % 4), y = 103 + 48 * (k / 4);
        if (k == 7) y = 155;
        int id = ids[k];
        if (id >= 165) Place(p, {{kShapeInspect, id - 165, x, y}});
        else Place(p, {{kShapePurchase, id - 92, x, y}});
    }
    for (int k = 0; k < 6; ++k) Place(p, {{kShapePurchase, 32 + (k > 3 ? 40 : 0), 503, 53 + 64 * k}});
    Place(p, {{kShapeForces, 17, 504, 442}, {kShapeMainButtons, 63, 565, 442}, {kShapePurchase, 28, 603, 28},
              {kShapePurchase, 29, 603, 420}, {kShapePurchase, 30, 603, 53}});
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col) Place(p, {{kShapePurchase, 72, 77 + 100 * col, 333 + 64 * row}});
    LoadedShape tank;
    if (LoadShape("tank.shp", &tank)) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 2; ++col) DrawFrame(p, tank, 4, 77 + 100 * col + 27, 51 + 64 * row + 4);
        DrawFrame(p, tank, 4, 378, 50);
    }
    SampleBoxes(p, 9, 56, "");
    WritePage(p, prefix + "-screen-purchase.png");
}

void FullScreens(const std::string& prefix) {
    struct Shot {
        const char* name;
        std::vector<Placement> pieces;
        int firstBox, lastBox;
    };
    const std::vector<Shot> shots = {
        {"roster", {{kShapeForces, 0, 0, 0}, {kShapeForces, 22, 280, 41}, {kShapeForces, 31, 408, 41}, {kShapeForces, 22, 280, 116},
                    {kShapeMainButtons, 34, 601, 110}, {kShapeMainButtons, 35, 601, 145}, {kShapeMainButtons, 54, 601, 180},
                    {kShapeMainButtons, 36, 601, 215}, {kShapeMainButtons, 53 + 142, 601, 250}, {kShapeMainButtons, 52 + 142, 601, 285},
                    {kShapeForces, 17, 601, 320}, {kShapeMainButtons, 38, 601, 355}, {kShapeMainButtons, 63, 601, 420},
                    {kShapeFlags, 7, 603, 51}, {kShapePurchase, 23, 601, 72}, {kShapeViewUnit, 15, 140, 164},
                    {kShapeScenario, 1, 539, 39}, {kShapeScenario, 2, 539, 372}, {kShapeScenario, 3, 539, 64}},
         129, 146},
        {"scenario", {{kShapeScenario, 0, 0, 0}, {kShapeLoadSave, 12, 24, 244}, {kShapeLoadSave, 22, 24, 267},
                      {kShapeLoadSave, 12, 24, 290}, {kShapeFlags, 7, 383, 265}, {kShapeFlags, 22, 383, 318},
                      {kShapeScenario, 8, 424, 246}, {kShapeScenario, 9, 424, 281}, {kShapeMultiplayer, 3, 412, 260},
                      {kShapeScenario, 7, 474, 259}, {kShapeScenario, 6 + 9, 504, 259}, {kShapeScenario, 7 + 9, 474, 311},
                      {kShapeScenario, 6, 504, 311}, {kShapeScenario, 5, 579, 394}, {kShapeMainButtons, 63, 579, 431},
                      {kShapeScenario, 1, 325, 244}, {kShapeScenario, 2, 325, 427}, {kShapeScenario, 3, 325, 268},
                      {kShapeScenario, 1, 325, 51}, {kShapeScenario, 2, 325, 205}, {kShapeScenario, 3, 325, 75},
                      {kShapeMultiplayer, 3, 412, 311}, {kShapeScenario, 8, 424, 298}, {kShapeScenario, 9, 424, 334}},
         157, 172},
        {"inspect", {{kShapeInspect, 0, 0, 0}, {kShapeInspect, 6, 353, 24}, {kShapeFlags, 7, 448, 22}, {kShapeInspect, 16, 53, 119},
                     {kShapeViewUnit, 15, 300, 106}, {kShapeInspect, 4, 350, 117}, {kShapeInspect, 5, 391, 117},
                     {kShapeInspect, 2, 524, 200}, {kShapeInspect, 2, 547, 200}, {kShapeInspect, 11, 175, 341},
                     {kShapeMainButtons, 22, 610, 391}, {kShapeMainButtons, 63, 610, 421}},
         84, 128},
        {"dossier", {{kShapeDossier, 0, 0, 0}, {kShapeDossier, 2, 189, 13}, {kShapeDossier, 16, 189, 203},
                     {kShapeDossier, 15, 257, 203}, {kShapeDossier, 14, 325, 203}, {kShapeDossier, 10, 393, 203},
                     {kShapeMainButtons, 63, 608, 420}},
         57, 83},
        {"loadsave", {{kShapeLoadSave, 0, 137, 58}, {kShapeLoadSave, 12, 160, 103}, {kShapeLoadSave, 22, 160, 126},
                      {kShapeScenario, 1, 461, 104}, {kShapeScenario, 2, 461, 196}, {kShapeScenario, 3, 461, 129},
                      {kShapeMainButtons, 63, 160, 376}, {kShapeScenario, 5, 198, 376}},
         181, 184},
        {"room", {{kShapeMultiplayer, 0, 0, 0}, {kShapeMultiplayer, 15, 42, 233}, {kShapeMultiplayer, 24, 42, 256},
                  {kShapeEditScen, 27, 348, 248}, {kShapeFlags, 7, 352, 251}, {kShapeScenario, 8, 503, 233},
                  {kShapeScenario, 9, 503, 267}, {kShapeMainButtons, 65, 601, 332}, {kShapeMainButtons, 63, 601, 375},
                  {kShapeScenario, 5, 601, 418}},
         185, 193},
        {"settings", {{kShapeEditScen, 2, 0, 0}, {kShapeEditScen, 10, 68, 308}, {kShapeEditScen, 11 + 19, 175, 308},
                      {kShapeEditScen, 12, 42, 399}, {kShapeEditScen, 13, 96, 399}, {kShapeEditScen, 14, 150, 399},
                      {kShapeEditScen, 11, 204, 399}, {kShapeEditScen, 20, 283, 333}, {kShapeEditScen, 21, 283, 358},
                      {kShapeEditScen, 20 + 19, 323, 333}, {kShapeEditScen, 21, 349, 333}, {kShapeEditScen, 28, 384, 333},
                      {kShapeFlags, 7, 388, 336}, {kShapeEditScen, 25, 554, 333}, {kShapeEditScen, 26 + 19, 580, 333},
                      {kShapeEditScen, 3, 272, 199}, {kShapeMainButtons, 67, 476, 443}, {kShapeMainButtons, 68, 510, 443},
                      {kShapeMainButtons, 44, 544, 443}, {kShapeMainButtons, 63, 578, 443}},
         194, 202},
        {"briefing", {{kShapeMainButtons, 0, 0, 0}, {kShapeMainButtons, 1, 0, 35}, {kShapeMainButtons, 2, 600, 35},
                      {kShapeMainButtons, 3, 0, 439}, {kShapeTurnPlate, 0, 40, 303}, {kShapeLoadSave, 2, 137, 58},
                      {kShapeMainButtons, 63, 418, 111}, {kShapeScenario, 5, 456, 111}},
         221, 230},
        {"unitpanel", {{kShapeViewUnit, 0, 212, 48}, {kShapeViewUnit, 20, 243, 82}, {kShapeFlags, 33, 296, 178},
                       {kShapeViewUnit, 4, 246, 87}, {kShapeViewUnit, 6, 246, 136}, {kShapeViewUnit, 8, 378, 136},
                       {kShapeMainButtons, 26, 225, 384}, {kShapeMainButtons, 27 + 142, 258, 384}, {kShapeMainButtons, 28, 291, 384},
                       {kShapeMainButtons, 29, 324, 384}, {kShapeMainButtons, 64, 357, 384}, {kShapeMainButtons, 63, 390, 384}},
         0, -1},
        {"career", {{kShapeCareer, 0, 0, 0}, {kShapeCareer, 1, 114, 236}, {kShapeMainButtons, 34, 78, 237},
                    {kShapeCareer, 1, 114, 270}, {kShapeMainButtons, 34, 78, 271}, {kShapeMainButtons, 63, 521, 413}},
         231, 246},
        {"notice", {{kShapeNewEquip, 0, 111, 64}, {kShapePurchase, 32 + 20, 329, 86}, {kShapePurchase, 32, 329, 165},
                    {kShapeFlags, 33, 193, 176}, {kShapePurchase, 28, 450, 86}, {kShapePurchase, 29, 450, 355},
                    {kShapePurchase, 30, 450, 110}, {kShapeMainButtons, 63, 486, 354}},
         247, 251},
        {"info", {{kShapeHotkey, 0, 0, 0}, {kShapeMainButtons, 63, 570, 408}}, 252, 294},
    };
    for (const Shot& s : shots) {
        Page p(640, 480, 0);
        if (std::string(s.name) == "unitpanel" || std::string(s.name) == "notice") {
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) p.Set(x, y, static_cast<uint8_t>(16 + 6 + ((x / 23 + y / 19) % 3)));
        }
        Place(p, s.pieces);
        if (s.lastBox >= s.firstBox) SampleBoxes(p, s.firstBox, s.lastBox, "");
        WritePage(p, prefix + "-screen-" + s.name + ".png");
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: artsheet DATA_DIR OUT_PREFIX\n");
        return 2;
    }
    std::string dir = argv[1];
    if (!dir.empty() && dir.back() != '/') dir += '/';
    std::string prefix = argv[2];
    if (!OpenPack((dir + "tarvek2.dat").c_str(), 4)) {
        std::fprintf(stderr, "artsheet: cannot open %starvek2.dat\n", dir.c_str());
        return 1;
    }
    int32_t size = 0;
    uint8_t* pal = LoadPackedFile("game.pal", &size, nullptr, 1024);
    if (!pal || size != 1024) {
        std::fprintf(stderr, "artsheet: no palette\n");
        return 1;
    }
    for (int i = 0; i < 256; ++i) {
        gPalette[4 * i + 0] = pal[4 * i + 2];
        gPalette[4 * i + 1] = pal[4 * i + 1];
        gPalette[4 * i + 2] = pal[4 * i + 0];
        gPalette[4 * i + 3] = 0;
    }
    std::free(pal);
    uint8_t* font = LoadPackedFile(FontFileName(9), &size, nullptr, kMaxFontFileSize);
    if (font) {
        gFontData.assign(font, font + size);
        std::free(font);
        ParseFontFile(gFontData.data(), gFontData.size(), &gSheetFont);
    }
    bool ok = true;
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i) {
        if (!LoadShape(kInterfaceShapeFiles[i], &gFiles[static_cast<size_t>(i)])) {
            ok = false;
            continue;
        }
        SheetOfFile(kInterfaceShapeFiles[i], gFiles[static_cast<size_t>(i)], prefix);
    }
    if (LoadShape("startscr.shp", &gStart)) SheetOfFile("startscr.shp", gStart, prefix);
    // The club's pictures lie in the program folder, not in the pack.
    {
        LoadedShape club;
        if (PlatReadFile(dir + "Zerazoreve.shp", club.image, kMaxShapeFileSize) &&
            ValidateShapeFile(club.image.data(), club.image.size(), "Zerazoreve.shp")) {
            club.frames = GetShapeFrameCount(club.image.data());
            SheetOfFile("Zerazoreve.shp", club, prefix);
        } else {
            std::fprintf(stderr, "artsheet: Zerazoreve.shp is missing or does not check\n");
            ok = false;
        }
    }
    // The unit shapes, all stems on one page.
    {
        const char* stems[] = {"inf", "tank", "recon", "at", "flak", "fort", "truck", "art", "ad", "ftr", "tacb", "lvlb", "atran",
                               "uboat", "dd", "bb", "cv", "strans", "bc", "ca", "cl", "TBD", "GP20", "I30", "GEN20", "bridg"};
        Page p(9 * 46 + 60, 26 * 46 + 10, 4 * 16 + 10);
        for (size_t k = 0; k < sizeof stems / sizeof stems[0]; ++k) {
            LoadedShape s;
            std::string name = std::string(stems[k]) + ".shp";
            if (!LoadShape(name.c_str(), &s)) continue;
            int y = 5 + static_cast<int>(k) * 46;
            DrawLabel(p, 4, y + 14, stems[k], 0);
            for (int f = 0; f < s.frames; ++f) DrawFrame(p, s, f, 50 + f * 46, y);
        }
        WritePage(p, prefix + "-units.png");
    }
    // The font: every character from 32 up, and a few lines of text.
    {
        Page p(640, 200, 14 * 16 + 14);
        for (int code = 32; code < 256; ++code) {
            int col = (code - 32) % 32, row = (code - 32) / 32;
            std::string one(1, static_cast<char>(code));
            DrawLabel(p, 8 + col * 19, 8 + row * 14, one, 227);
        }
        DrawLabel(p, 8, 120, "The quick brown fox jumps over the lazy dog. 0123456789 (+-*/) [Fuel: 24]", 227);
        DrawLabel(p, 8, 134, "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG! \"Quotes\", 'ticks' & 100% @ #1", 227);
        DrawLabel(p, 8, 148, "Fran\xe7" "ais: \xe0 \xe9" "t\xe9 d\xe9j\xe0. Deutsch: Gr\xfc\xdf" "e, \xdc" "bung, \xc4" "rger. Espa\xf1" "ol: \xbf" "Ni\xf1" "o?", 227);
        DrawLabel(p, 9, 163, "Shadowed text as the boxes print it", 15);
        DrawLabel(p, 8, 162, "Shadowed text as the boxes print it", 227);
        WritePage(p, prefix + "-font.png");
    }
    MapScreen(prefix);
    StartScreen(prefix);
    PurchaseScreen(prefix);
    FullScreens(prefix);
    ClosePack();
    return ok ? 0 : 1;
}
