// The generated demo data read back through the game's own loaders: every interface shape file holds the frames
// the screens draw, in the sizes they place them at; the pointers fit the pointer surface; the unit shapes and
// their default stems load (the demo equipment's own shapes: tests/rules/DemoEquipmentShapesTest.cpp); the fonts cover the character set; the text files give every text its number.
#include "platform/ByteIO.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Prim.h"
#include "engine/Shapes.h"
#include "engine/Text.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct LoadedFile {
    std::vector<uint8_t> bytes;
    int32_t frames = 0;
};

class DemoArtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pack = std::string(TARVEK2_TEST_DATA) + "/tarvek2.dat";
        ASSERT_TRUE(OpenPack(pack.c_str(), 10));
    }
    void TearDown() override {
        ResetShapes();
        ClosePack();
    }

    // Loads a packed file and checks it with the game's shape loader.
    static LoadedFile Shape(const char* name) {
        LoadedFile f;
        ShapeTable t{};
        EXPECT_TRUE(LoadShapeTable(name, &t)) << name;
        int32_t size = 0;
        uint8_t* data = LoadPackedFile(name, &size, nullptr, kMaxShapeFileSize);
        if (data) {
            f.bytes.assign(data, data + size);
            std::free(data);
        }
        f.frames = t.frameCount;
        FreeShapeTable(&t);
        return f;
    }
    static bool FrameSize(const LoadedFile& f, int32_t frame, int* w, int* h) {
        int32_t l, t, r, b;
        if (!GetShapeFrameRect(f.bytes.data(), frame, &l, &t, &r, &b) || r < l || b < t) return false;
        *w = r - l + 1;
        *h = b - t + 1;
        return true;
    }
};

// The frames each screen names, with the size the screen lays out around (0 x 0: any size but not empty).
struct FrameNeed {
    const char* file;
    int32_t minFrames;
    std::vector<std::vector<int>> frames;  // {frame, width, height}
};

const std::vector<FrameNeed> kNeeds = {
    {"mainbutn.shp", 400,
     {{0, 640, 35}, {1, 40, 404}, {2, 40, 404}, {3, 640, 41}, {4, 35, 404}, {5, 35, 404}, {7, 560, 105},
      {10, 0, 0}, {11, 0, 0}, {12, 0, 0}, {13, 133, 404}, {243, 0, 0}, {269, 0, 0}, {399, 0, 0}}},
    {"purchase.shp", 83, {{0, 640, 480}, {1, 154, 62}, {2, 0, 0}, {3, 0, 0}}},
    {"startscr.shp", 22, {{0, 640, 480}}},
    {"viewunit.shp", 26, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0},
                          {20, 154, 78}, {21, 154, 78}}},
    {"inspect.shp", 20, {{0, 640, 480}, {1, 640, 480}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 74, 80}, {7, 74, 80},
                         {8, 74, 80}, {9, 74, 80}}},
    // The portraits end above the name strip that crosses the foot of the portrait row.
    {"dossier.shp", 18, {{0, 640, 480}, {1, 146, 161}, {2, 146, 161}, {3, 146, 161}, {4, 146, 161}}},
    {"forces.shp", 43, {{0, 640, 480}, {15, 0, 0}}},
    {"scenario.shp", 28, {{0, 640, 480}}},
    {"campaign.shp", 25, {{0, 640, 480}, {5, 0, 0}}},
    {"loadsave.shp", 33, {{0, 0, 0}, {1, 0, 0}, {2, 370, 99}}},
    {"mltiplyr.shp", 37, {{0, 640, 480}, {2, 261, 207}, {3, 0, 0}, {5, 227, 254}, {6, 259, 152}, {7, 259, 152},
                          {8, 259, 152}, {9, 291, 228}}},
    {"editscen.shp", 67, {{0, 640, 480}, {1, 640, 480}, {2, 640, 480}, {3, 340, 93}, {4, 640, 480}, {5, 0, 0}, {6, 0, 0},
                          {7, 0, 0}, {8, 0, 0}, {9, 0, 0}}},
    {"career.shp", 2, {{0, 640, 480}, {1, 0, 0}}},
    {"newequip.shp", 2, {{0, 0, 0}}},
    {"hotkey.shp", 1, {{0, 640, 480}}},
    {"turnplt.shp", 1, {{0, 560, 136}}},
    {"textbox.shp", 9, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 0, 0}}},
    {"hex.shp", 1, {{0, 0, 0}}},
    {"unitinfo.shp", 280, {{16, 60, 50}, {17, 60, 50}, {37, 60, 50}, {38, 60, 50}, {60, 60, 50}, {279, 60, 50}}},
    {"flags1.shp", 103, {{0, 20, 13}, {25, 20, 13}, {26, 0, 0}, {51, 0, 0}, {52, 0, 0}, {77, 0, 0}, {102, 0, 0}}},
    {"mouse.shp", 31, {{0, 0, 0}, {1, 0, 0}}},
    {"explode.shp", 264, {}},
    {"unitfire.shp", 163, {}},
};

TEST_F(DemoArtTest, InterfaceFilesHoldTheFramesTheScreensDraw) {
    for (const FrameNeed& need : kNeeds) {
        LoadedFile f = Shape(need.file);
        EXPECT_GE(f.frames, need.minFrames) << need.file;
        for (const std::vector<int>& fr : need.frames) {
            int w = 0, h = 0;
            ASSERT_TRUE(FrameSize(f, fr[0], &w, &h)) << need.file << " frame " << fr[0] << " is missing or empty";
            if (fr[1] > 0) {
                EXPECT_EQ(w, fr[1]) << need.file << " frame " << fr[0];
                EXPECT_EQ(h, fr[2]) << need.file << " frame " << fr[0];
            }
        }
    }
}

TEST_F(DemoArtTest, AnimationsHaveEveryFrameTheyPlay) {
    // Explosions: the 19 animations (first frame, count); muzzle flashes: 9 facings of 7 (infantry), 5 and 6.
    const int explosions[19][2] = {{0, 14},   {14, 14},  {28, 14},  {42, 14},  {56, 14},  {69, 20},  {89, 19},
                                   {108, 13}, {121, 14}, {134, 15}, {149, 14}, {163, 14}, {177, 14}, {191, 14},
                                   {205, 14}, {219, 15}, {234, 15}, {249, 15}, {249, 14}};
    LoadedFile ex = Shape("explode.shp");
    int w0 = 0, h0 = 0;
    ASSERT_TRUE(FrameSize(ex, 0, &w0, &h0));
    for (const auto& a : explosions)
        for (int f = a[0]; f < a[0] + a[1]; ++f) {
            int w = 0, h = 0;
            ASSERT_TRUE(FrameSize(ex, f, &w, &h)) << "explosion frame " << f;
            // Effect objects are sized by the first frame, so every frame has that size.
            EXPECT_EQ(w, w0) << f;
            EXPECT_EQ(h, h0) << f;
        }
    LoadedFile fire = Shape("unitfire.shp");
    for (int facing = 0; facing <= 8; ++facing) {
        int w = 0, h = 0;
        for (int i = 0; i < 7; ++i) EXPECT_TRUE(FrameSize(fire, facing * 7 + i, &w, &h)) << facing << " " << i;
        for (int i = 0; i < 5; ++i) EXPECT_TRUE(FrameSize(fire, 63 + facing * 5 + i, &w, &h)) << facing << " " << i;
        for (int i = 0; i < 6; ++i) EXPECT_TRUE(FrameSize(fire, 109 + facing * 6 + i, &w, &h)) << facing << " " << i;
    }
}

TEST_F(DemoArtTest, ButtonGraphicsHaveTheirNormalPressedAndDisabledLooks) {
    // The button graphic groups: first id, file, pressed and disabled offsets, and the ids the screens use.
    struct Group {
        const char* file;
        int first, pressed, disabled;
        std::vector<int> ids;
    };
    const std::vector<Group> groups = {
        {"mainbutn.shp", 0, 71, 142, {22, 23, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 44, 46,
                                      47, 49, 52, 53, 54, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 72, 73,
                                      74, 80, 81, 82, 83, 84, 85, 86, 87}},
        {"purchase.shp", 92, 20, 40, {115, 120, 121, 122, 124, 127, 128, 129, 130, 131, 132, 133, 134}},
        {"startscr.shp", 135, 10, 0, {137, 138, 139, 140, 141, 142, 143, 144, 145, 146}},
        {"loadsave.shp", 185, 10, 20, {197}},
        {"forces.shp", 198, 9, 18, {215, 220}},
        {"scenario.shp", 223, 9, 18, {224, 225, 226, 228, 229, 230, 231, 232}},
        {"mltiplyr.shp", 241, 9, 18, {244, 253, 256, 257, 258, 259}},
        {"editscen.shp", 260, 19, 38, {270, 271, 272, 273, 274, 280, 281, 282, 283, 284, 285, 286, 287, 288}},
        {"viewunit.shp", 294, 1, 1, {304, 305, 306, 307, 308, 309, 310, 311, 312, 313, 314, 316, 317, 318}},
    };
    for (const Group& g : groups) {
        LoadedFile f = Shape(g.file);
        for (int id : g.ids)
            for (int offset : {0, g.pressed, g.disabled}) {
                int w = 0, h = 0;
                EXPECT_TRUE(FrameSize(f, id - g.first + offset, &w, &h)) << g.file << " id " << id << " offset " << offset;
            }
    }
    // The pictures the other screens place as labels and portraits.
    LoadedFile purchase = Shape("purchase.shp");
    for (int id : {96, 99, 101, 102, 103, 104, 105, 107, 108, 109, 110, 111, 112, 113, 114}) {
        int w = 0, h = 0;
        EXPECT_TRUE(FrameSize(purchase, id - 92, &w, &h)) << "purchase id " << id;
    }
    LoadedFile inspect = Shape("inspect.shp"), dossier = Shape("dossier.shp");
    for (int id = 167; id <= 184; ++id) {
        int w = 0, h = 0;
        EXPECT_TRUE(FrameSize(inspect, id - 165, &w, &h)) << "inspect id " << id;
    }
    for (int id = 148; id <= 163; ++id) {
        int w = 0, h = 0;
        EXPECT_TRUE(FrameSize(dossier, id - 147, &w, &h)) << "dossier id " << id;
    }
}

TEST_F(DemoArtTest, PointersFitThePointerImageAndKeepTheirLastRowAndColumnClear) {
    LoadedFile mouse = Shape("mouse.shp");
    ASSERT_EQ(mouse.frames, 31);
    for (int f = 0; f < mouse.frames; ++f) {
        ShapeFrameImage img;
        ASSERT_TRUE(DecodeShapeFrame(mouse.bytes.data(), mouse.bytes.size(), f, &img)) << f;
        ASSERT_GT(img.width, 0) << f;
        EXPECT_LE(img.width, 81) << f;
        EXPECT_LE(img.height, 61) << f;
        // The pointer image leaves out the frame's last column and row.
        for (int x = 0; x < img.width; ++x) EXPECT_EQ(img.pixels[(img.height - 1) * img.width + x], 255) << f;
        for (int y = 0; y < img.height; ++y) EXPECT_EQ(img.pixels[y * img.width + img.width - 1], 255) << f;
    }
}

TEST_F(DemoArtTest, EveryGeneratedShapeDecodesBackToItsImage) {
    std::vector<std::string> names(kInterfaceShapeFiles, kInterfaceShapeFiles + kNumInterfaceShapeFiles);
    names.push_back("startscr.shp");
    for (const char* stem : {"TBD", "GP20", "I30", "GEN20", "bridg", "inf", "tank", "bb", "ftr"}) names.push_back(std::string(stem) + ".shp");
    for (const std::string& name : names) {
        LoadedFile f = Shape(name.c_str());
        ASSERT_GT(f.frames, 0) << name;
        std::vector<ShapeFrameImage> decoded(static_cast<size_t>(f.frames));
        for (int i = 0; i < f.frames; ++i)
            ASSERT_TRUE(DecodeShapeFrame(f.bytes.data(), f.bytes.size(), i, &decoded[static_cast<size_t>(i)])) << name << " " << i;
        // Encoding the decoded pictures again gives the very same file: nothing was lost on the way.
        EXPECT_EQ(EncodeShapeFile(decoded), f.bytes) << name;
    }
}

TEST_F(DemoArtTest, UnitShapesAndTheDefaultStemsLoad) {
    // Records naming the demo stems, one with a stem without a file (it falls back to its class default).
    int16_t slots[4] = {-1, -1, -1, -1};
    const UnitShapeEntry entries[] = {
        {"tank", 2, &slots[0]}, {"INF", 1, &slots[1]}, {"bb", 16, &slots[2]}, {"nofile", 10, &slots[3]}};
    ASSERT_TRUE(LoadUnitShapesFor(entries, 4));
    for (int16_t s : {gDefaultShapeTbd, gDefaultShapeGp20, gDefaultShapeI30, gDefaultShapeGen20, gBridgeShapeSlot}) {
        ASSERT_GE(s, 0);
        EXPECT_EQ(gUnitShapes[s].frameCount, 9);
    }
    for (int k = 0; k < 3; ++k) {
        ASSERT_GE(slots[k], 0) << k;
        const ShapeTable& t = gUnitShapes[slots[k]];
        ASSERT_EQ(t.frameCount, 9) << k;
        // All nine facings share one size, so the sprite keeps its place when it turns.
        int32_t l0, t0, r0, b0;
        ASSERT_TRUE(GetShapeFrameRect(t.image, 0, &l0, &t0, &r0, &b0));
        for (int f = 1; f < 9; ++f) {
            int32_t l, tt, r, b;
            ASSERT_TRUE(GetShapeFrameRect(t.image, f, &l, &tt, &r, &b));
            EXPECT_EQ(r - l, r0 - l0);
            EXPECT_EQ(b - tt, b0 - t0);
        }
    }
    EXPECT_EQ(slots[3], gDefaultShapeGp20);
}

TEST_F(DemoArtTest, FontsCoverPrintableAsciiAndTheLatinLetters) {
    std::vector<uint8_t> first;
    for (int32_t language : {9, 12, 7}) {
        int32_t size = 0;
        uint8_t* data = LoadPackedFile(FontFileName(language), &size, nullptr, kMaxFontFileSize);
        ASSERT_NE(data, nullptr) << FontFileName(language);
        std::vector<uint8_t> bytes(data, data + size);
        std::free(data);
        if (first.empty()) first = bytes;
        EXPECT_EQ(bytes, first) << "every language uses the same glyphs";
        FontFile font{};
        ASSERT_TRUE(ParseFontFile(bytes.data(), bytes.size(), &font));
        EXPECT_EQ(font.height, 8);
        ASSERT_EQ(font.glyphCount, 256);
        auto inked = [&](int code) {
            uint32_t off = GetU32LE(font.data + kFontGlyphTableOffset + 4 * code);
            int32_t w = GetI32LE(font.data + off);
            for (int32_t i = 0; i < w * font.height; ++i)
                if (font.data[off + 4 + i] == kFontInk) return true;
            return false;
        };
        for (int c = 0; c < 32; ++c) EXPECT_EQ(GetGlyphWidth(&font, static_cast<uint8_t>(c)), 0) << c;
        for (int c = 32; c < 127; ++c) {
            EXPECT_GT(GetGlyphWidth(&font, static_cast<uint8_t>(c)), 0) << c;
            if (c != ' ') {
                EXPECT_TRUE(inked(c)) << c;
            }
        }
        for (int c = 0xC0; c <= 0xFF; ++c) {
            EXPECT_GT(GetGlyphWidth(&font, static_cast<uint8_t>(c)), 1) << c;
            EXPECT_TRUE(inked(c)) << c;
        }
        // Digits are all of one width, so numbers line up in the value columns.
        for (int c = '1'; c <= '9'; ++c) EXPECT_EQ(GetGlyphWidth(&font, static_cast<uint8_t>(c)), GetGlyphWidth(&font, '0'));
    }
}

TEST_F(DemoArtTest, PaletteRampsRunFromDarkToLightAndTheTextColoursRead) {
    int32_t size = 0;
    uint8_t* pal = LoadPackedFile("game.pal", &size, nullptr, 1024);
    ASSERT_NE(pal, nullptr);
    ASSERT_EQ(size, 1024);
    auto luma = [&](int i) { return 0.299 * pal[4 * i + 2] + 0.587 * pal[4 * i + 1] + 0.114 * pal[4 * i + 0]; };
    for (int ramp = 0; ramp < 16; ++ramp)
        for (int level = 1; level < (ramp == 15 ? 15 : 16); ++level)
            EXPECT_GE(luma(ramp * 16 + level), luma(ramp * 16 + level - 1)) << "ramp " << ramp << " level " << level;
    // The transparent key is a colour of its own.
    for (int i = 0; i < 255; ++i)
        EXPECT_FALSE(pal[4 * i] == pal[4 * 255] && pal[4 * i + 1] == pal[4 * 255 + 1] && pal[4 * i + 2] == pal[4 * 255 + 2]) << i;
    // Dark text (227) with its light shadow (15), the banner text (19) and the warning colour (122) stand apart.
    EXPECT_GT(luma(15) - luma(227), 150);
    EXPECT_LT(luma(227), 60);
    EXPECT_LT(luma(19), 90);
    EXPECT_GT(luma(109) - luma(227), 100);
    EXPECT_GT(std::fabs(luma(104) - luma(15)), 80);
    EXPECT_GT(pal[4 * 122 + 2], pal[4 * 122 + 0] + 80) << "122 is a warning red";
    std::free(pal);
}

TEST_F(DemoArtTest, TextFilesGiveEveryTextItsNumber) {
    std::string data = CopyDemoData("demotexts");
    ASSERT_FALSE(data.empty());
    std::string saved = gProgramFolder;
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", data.c_str());
    ASSERT_TRUE(InitGlobalText());
    // Every interface text the screens name is there, in English; class names are 133 + class.
    for (int n = 0; n <= 439; ++n) EXPECT_STRNE(GetText(kTextGui, n), "") << "gui97 " << n;
    EXPECT_STREQ(GetText(kTextGui, 0), "Austria");
    EXPECT_STREQ(GetText(kTextGui, 25), "Republicans");
    EXPECT_STREQ(GetText(kTextGui, 133 + 1), "Infantry");
    EXPECT_STREQ(GetText(kTextGui, 133 + 21), "Light Cruiser");
    EXPECT_STREQ(GetText(kTextGui, 28 + 0), "Brilliant Victory");
    // Leader names: 100 for each nation range, all different.
    std::set<std::string> names;
    for (int n = 0; n < 400; ++n) {
        std::string name = GetText(kTextNames, n);
        EXPECT_GT(name.size(), 3u) << "names " << n;
        EXPECT_TRUE(names.insert(name).second) << "names " << n << " " << name;
    }
    for (int n = 0; n <= 17; ++n) EXPECT_GT(std::strlen(GetText(kTextMisc, n)), 2u) << "misc " << n;
    EXPECT_STREQ(GetText(kTextMisc, 9), "Ocean");
    for (int table : {kTextGui, kTextNames, kTextMisc})
        for (int n = 0; n < kTextTableSlots; ++n) EXPECT_STRNE(GetText(table, n), kFreeTextSlot);
    // The files end their lines in CR LF.
    for (const char* file : {"gui97.txt", "names.txt", "misc.txt"}) {
        std::vector<uint8_t> bytes = ReadFileBytes(data + file);
        ASSERT_GT(bytes.size(), 2u) << file;
        EXPECT_EQ(bytes[bytes.size() - 2], '\r') << file;
        EXPECT_EQ(bytes[bytes.size() - 1], '\n') << file;
        for (size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n') {
                EXPECT_TRUE(i > 0 && bytes[i - 1] == '\r') << file << " at " << i;
            }
    }
    FreeAllTextTables();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
    RemoveTree(data);
}

}  // namespace
