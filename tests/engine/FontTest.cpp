// Text drawing, measuring, wrapping and the text boxes, with a small font made for the tests.
#include "engine/Font.h"
#include "platform/ByteIO.h"
#include "engine/Shapes.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kH = 8; // glyph height

// Lower-case letters 5 wide ('i' 1), capitals 6, digits 5, blank 4, '|' 2, line feed 3, other punctuation 3;
// control codes 0. Codes 128 and up have no glyph. Each glyph but the blank is inked in its first column only.
int TestWidth(int c) {
    if (c == 'i') return 1;
    if (c >= 'a' && c <= 'z') return 5;
    if (c >= 'A' && c <= 'Z') return 6;
    if (c >= '0' && c <= '9') return 5;
    if (c == ' ') return 4;
    if (c == '|') return 2;
    if (c == '\n') return 3;
    if (c > 32 && c < 127) return 3;
    return 0;
}

void InstallTestFont() {
    std::vector<FontGlyphImage> glyphs(128);
    for (int c = 0; c < 128; ++c) {
        glyphs[c].width = TestWidth(c);
        glyphs[c].pixels.assign(glyphs[c].width * kH, kFontBackground);
        if (c == ' ') continue; // the blank has no ink
        for (int y = 0; y < kH && glyphs[c].width > 0; ++y)
            glyphs[c].pixels[y * glyphs[c].width] = kFontInk;
    }
    std::vector<uint8_t> file = EncodeFontFile(kH, glyphs);
    FreeFont();
    uint8_t* data = static_cast<uint8_t*>(std::malloc(file.size()));
    std::memcpy(data, file.data(), file.size());
    ASSERT_TRUE(ParseFontFile(data, file.size(), &gFont));
    ASSERT_EQ(gFont.glyphCount, 128);
}

struct Canvas {
    int w, h;
    std::vector<uint8_t> px;
    ViewBitmap vb;
    Canvas(int width, int height) : w(width), h(height), px(width * height, 0) {
        vb = ViewBitmap{px.data(), width - 1, height - 1};
    }
    uint8_t at(int x, int y) const { return px[y * w + x]; }
    // The columns of a row inked in a colour.
    std::vector<int> Inked(int y, uint8_t colour) const {
        std::vector<int> xs;
        for (int x = 0; x < w; ++x)
            if (at(x, y) == colour) xs.push_back(x);
        return xs;
    }
};

class FontTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFont();
        InstallTestFont();
        SetFontColor(40);
    }
    void TearDown() override { ResetFont(); }
};

} // namespace

TEST_F(FontTest, FontFilesAreCheckedAtLoad) {
    std::vector<FontGlyphImage> glyphs(3);
    glyphs[1].width = 4;
    glyphs[1].pixels.assign(4 * kH, kFontInk);
    std::vector<uint8_t> good = EncodeFontFile(kH, glyphs);
    FontFile f;
    ASSERT_TRUE(ParseFontFile(good.data(), good.size(), &f));
    EXPECT_EQ(f.glyphCount, 3);
    EXPECT_EQ(GetGlyphWidth(&f, 1), 4);
    EXPECT_EQ(GetGlyphWidth(&f, 3), 0); // beyond the glyphs: width 0
    EXPECT_EQ(GetGlyphWidth(&f, 255), 0);
    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
    };
    const Damage cases[] = {
        {"too short", [](std::vector<uint8_t>& v) { v.resize(12); }},
        {"height 0", [](std::vector<uint8_t>& v) { PutU32LE(v.data() + 8, 0); }},
        {"glyph offset outside", [](std::vector<uint8_t>& v) { PutU32LE(v.data() + 20, 100000); }},
        {"glyph wider than the file",
         [](std::vector<uint8_t>& v) { PutU32LE(v.data() + GetU32LE(v.data() + 20), 90); }},
        {"truncated glyph", [](std::vector<uint8_t>& v) { v.resize(v.size() - 1); }},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bad = good;
        d.apply(bad);
        EXPECT_FALSE(ParseFontFile(bad.data(), bad.size(), &f)) << d.what;
    }
}

TEST_F(FontTest, DrawStringInksThroughTheColourTableAndBreaksLines) {
    Canvas c(60, 30);
    ShapeView view{&c.vb, 0, 0, 59, 29};
    EXPECT_EQ(DrawString(10, 2, gFontColorTable, "ab\ncd", &view), 1);
    EXPECT_EQ(c.Inked(2, 40), (std::vector<int>{10, 15}));
    // The second line starts glyph height + 2 lower, at the start plus the line feed's width.
    EXPECT_EQ(c.Inked(2 + kH + 2, 40), (std::vector<int>{13, 18}));
    EXPECT_EQ(c.Inked(2 + kH, 40), std::vector<int>{});
    // Background pixels of a glyph are transparent; a code without a glyph draws and advances nothing.
    Canvas d(40, 10);
    std::fill(d.px.begin(), d.px.end(), 7);
    ShapeView dv{&d.vb, 0, 0, 39, 9};
    DrawString(0, 0, gFontColorTable,
               "a\xc8"
               "b",
               &dv);
    EXPECT_EQ(d.Inked(0, 40), (std::vector<int>{0, 5}));
    EXPECT_EQ(d.at(1, 0), 7);
    EXPECT_EQ(GetTextWidth("a\xc8"
                           "b"),
              10);
    // Without a colour table the glyph bytes are copied as they are.
    Canvas e(10, 10);
    ShapeView ev{&e.vb, 0, 0, 9, 9};
    EXPECT_EQ(DrawGlyph(&ev, 0, 0, &gFont, 'a', nullptr), 5);
    EXPECT_EQ(e.at(0, 0), kFontInk);
    EXPECT_EQ(e.at(1, 0), kFontBackground);
}

TEST_F(FontTest, GlyphsAreClippedToTheView) {
    Canvas c(30, 20);
    ShapeView view{&c.vb, 5, 5, 12, 9}; // 8 x 5 window
    EXPECT_EQ(DrawString(-1, -2, gFontColorTable, "aaa", &view), 0);
    // Glyphs at view x -1, 4, 9: the first is cut away, the third lies right of the window.
    for (int y = 0; y < 20; ++y) {
        std::vector<int> want;
        if (y >= 5 && y <= 9 && y - 5 + 2 < kH) want = {9};
        EXPECT_EQ(c.Inked(y, 40), want) << y;
    }
    ShapeView shut{&c.vb, 5, 5, 4, 9};
    EXPECT_EQ(DrawGlyph(&shut, 0, 0, &gFont, 'a', gFontColorTable), -2);
}

TEST_F(FontTest, MeasureAndFormatBounds) {
    int32_t w = 0, h = 0;
    EXPECT_EQ(MeasureText("ab\ncdef", &w, &h), 20);
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 20);
    MeasureText("a\x01\x02"
                "b",
                &w, &h); // control characters count nothing
    EXPECT_EQ(w, 10);
    EXPECT_EQ(MeasureText("", &w, &h), 0);
    EXPECT_EQ(w, 0);

    std::string huge(3000, 'x');
    Canvas c(8, 8);
    ShapeView view{&c.vb, 0, 0, 7, 7};
    DrawTextF(0, 0, &view, "%s", huge.c_str());
    EXPECT_EQ(std::strlen(gTextBuffer), kTextBufferSize - 1);
    EXPECT_EQ(DrawTextF(0, 0, &view, nullptr), 0);
}

TEST_F(FontTest, WrappingKeepsAWordThatEndsAtTheEdge) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> row0, row1; // inked columns of the first two lines
        int32_t lines;
    };
    // "aaaa " is 24 pixels; 15 a's and an i make 76 more: exactly 100.
    const std::string fits = "aaaa " + std::string(15, 'a') + "i";
    std::vector<int> first = {0, 5, 10, 15}, second;
    for (int i = 0; i < 15; ++i)
        second.push_back(24 + 5 * i);
    std::vector<int> secondWrapped;
    for (int i = 0; i < 15; ++i)
        secondWrapped.push_back(5 * i);
    std::vector<int> fitsRow = first;
    fitsRow.insert(fitsRow.end(), second.begin(), second.end());
    fitsRow.push_back(99);
    std::vector<int> wrappedRow = secondWrapped;
    wrappedRow.push_back(75);
    wrappedRow.push_back(76);
    std::vector<int> wide;
    for (int i = 0; i < 20; ++i)
        wide.push_back(5 * i);
    const Case cases[] = {
        {"ends exactly at the edge", fits, fitsRow, {}, 0},
        {"one pixel more wraps", fits + "i", first, wrappedRow, 1},
        {"a word wider than the box wraps at the start of a line", std::string(21, 'a'), {}, wide, 1},
        {"a line feed starts a line", "ab\ncd", {0, 5}, {3, 8}, 1},
    };
    for (const Case& k : cases) {
        Canvas c(120, 40);
        ShapeView box{&c.vb, 0, 0, 99, 39};
        EXPECT_EQ(DrawWrappedText(0, gFontColorTable, k.text.c_str(), &box, false), k.lines) << k.what;
        EXPECT_EQ(c.Inked(0, 40), k.row0) << k.what;
        std::vector<int> row1 = c.Inked(kH + 2, 40);
        EXPECT_EQ(row1, k.row1) << k.what;
        EXPECT_EQ(CountWrappedLines(k.text.c_str(), &box), k.lines + 1) << k.what;
    }
    Canvas c(120, 40);
    ShapeView box{&c.vb, 0, 0, 99, 39};
    EXPECT_EQ(CountWrappedLines("", &box), 0);
}

TEST_F(FontTest, WrappingScrollsStopsAtTheBottomAndPlacesTheCursor) {
    const char* text = "aa\nbbb\ncccc\ndd";
    {
        // With first line 2 the first two lines take no room: the third is drawn at the top.
        Canvas c(60, 40);
        ShapeView box{&c.vb, 0, 0, 59, 39};
        EXPECT_EQ(DrawWrappedText(2, gFontColorTable, text, &box, false), 3);
        EXPECT_EQ(c.Inked(0, 40), (std::vector<int>{3, 8, 13, 18}));
        EXPECT_EQ(c.Inked(kH + 2, 40), (std::vector<int>{3, 8}));
    }
    {
        // A box of two lines: the word that would start a third line stops the drawing.
        Canvas c(60, 40);
        ShapeView box{&c.vb, 0, 0, 24, 2 * (kH + 2) - 1};
        DrawWrappedText(0, gFontColorTable, "aaaa bbbb cccc", &box, false);
        EXPECT_EQ(c.Inked(0, 40), (std::vector<int>{0, 5, 10, 15}));
        EXPECT_EQ(c.Inked(kH + 2, 40), (std::vector<int>{0, 5, 10, 15}));
        for (int y = 2 * (kH + 2); y < 40; ++y)
            EXPECT_EQ(c.Inked(y, 40), std::vector<int>{}) << y;
    }
    {
        // The cursor follows the text like a one-character word, wrapping when it does not fit.
        Canvas c(60, 40);
        ShapeView box{&c.vb, 0, 0, 20, 39};
        EXPECT_EQ(DrawWrappedText(0, gFontColorTable, "aaaa", &box, true), 1);
        EXPECT_EQ(c.Inked(kH + 2, 40), std::vector<int>{0});
        Canvas d(60, 40);
        ShapeView dbox{&d.vb, 0, 0, 21, 39};
        EXPECT_EQ(DrawWrappedText(0, gFontColorTable, "aaaa", &dbox, true), 0);
        EXPECT_EQ(d.Inked(0, 40), (std::vector<int>{0, 5, 10, 15, 20}));
    }
}

namespace {

class TextBoxTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ResetFont();
        InstallTestFont();
        // The top bar (frame 0 of the main buttons file) and the save-and-load panel with a pattern each.
        ShapeFrameImage bar;
        bar.width = 640;
        bar.height = 35;
        for (int y = 0; y < 35; ++y)
            for (int x = 0; x < 640; ++x)
                bar.pixels.push_back(static_cast<uint8_t>(100 + (x + y) % 50));
        mainButtons = EncodeShapeFile({bar});
        gInterfaceShapes[kShapeMainButtons] = ShapeTable{mainButtons.data(), 1};
        ShapeFrameImage panel;
        panel.width = 366;
        panel.height = 364;
        panel.pixels.assign(366 * 364, 160);
        loadSave = EncodeShapeFile({panel});
        gInterfaceShapes[kShapeLoadSave] = ShapeTable{loadSave.data(), 1};
        Fill(gBackBuffer, 3);
    }
    void TearDown() override {
        gInterfaceShapes[kShapeMainButtons] = ShapeTable{};
        gInterfaceShapes[kShapeLoadSave] = ShapeTable{};
        ResetFont();
        EngineFixture::TearDown();
    }
    static std::vector<int> Inked(int y, uint8_t colour, int from = 0, int to = 639) {
        std::vector<int> xs;
        for (int x = from; x <= to; ++x)
            if (PixelAt(gBackBuffer, x, y) == colour) xs.push_back(x);
        return xs;
    }
    std::vector<uint8_t> mainButtons, loadSave;
};

} // namespace

TEST_F(TextBoxTest, AlignmentShadowAndBackground) {
    // 20 a's are 100 pixels wide.
    const std::string text(20, 'a');
    std::vector<int> at269, at270, at452, at453;
    for (int i = 0; i < 20; ++i) {
        at269.push_back(269 + 5 * i);
        at270.push_back(270 + 5 * i);
        at452.push_back(452 + 5 * i);
        at453.push_back(453 + 5 * i);
    }
    const TextBox& centred = gTextBoxes[2];
    ASSERT_EQ(centred.left, 86);
    ASSERT_EQ(centred.right, 552);
    EXPECT_EQ(PrintInBox(2, 1, 40, "%s", text.c_str()), 0);
    EXPECT_EQ(Inked(11, 40), at269);
    EXPECT_EQ(Inked(12, 1), at270); // shadow one down and right, under the text
    // The shadow's last row would fall below the box, where the box's next print could not take it away.
    EXPECT_EQ(Inked(18, 1), at270);
    EXPECT_TRUE(Inked(19, 1).empty());
    // Inside the box the background piece was restored; outside it nothing changed.
    EXPECT_EQ(PixelAt(gBackBuffer, 86, 18), 100 + (86 + 18) % 50);
    EXPECT_EQ(PixelAt(gBackBuffer, 85, 18), 3);
    EXPECT_EQ(PixelAt(gBackBuffer, 100, 19), 3);

    Fill(gBackBuffer, 3);
    EXPECT_EQ(PrintInBox(3, 1, 40, "%s", text.c_str()), 0);
    EXPECT_EQ(Inked(11, 40), at452);
    EXPECT_EQ(Inked(12, 1), at453);

    // Printing again restores the background first, so the previous text goes.
    PrintInBox(2, 1, 40, "%s", "a");
    EXPECT_EQ(Inked(11, 40, 86, 552), (std::vector<int>{86 + 233 - 2}));
    // The unwrapped text is not clipped to its box.
    Fill(gBackBuffer, 3);
    EXPECT_EQ(PrintInBox(1, 1, 40, "%s", std::string(40, 'a').c_str()), 0);
    EXPECT_EQ(Inked(11, 40).back(), 86 + 39 * 5);
    EXPECT_EQ(PrintInBox(7, 1, 40, "a\nb"), 1); // line feeds are counted
}

TEST_F(TextBoxTest, WrappedBoxesAreClippedAndRefusedBoxesPrintNothing) {
    const TextBox& b = gTextBoxes[184];
    ASSERT_EQ(b.alignment, kAlignWrapped);
    std::string words;
    for (int i = 0; i < 200; ++i)
        words += "aaaa ";
    PrintInBox(184, 1, 40, "%s", words.c_str());
    EXPECT_EQ(PixelAt(gBackBuffer, b.left, b.top), 40);
    EXPECT_EQ(PixelAt(gBackBuffer, b.left + 1, b.top + 1), 1);
    EXPECT_EQ(PixelAt(gBackBuffer, b.left + 2, b.top + 2), 160); // the panel's piece under the box
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            bool inside = x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;
            if (!inside) {
                ASSERT_EQ(PixelAt(gBackBuffer, x, y), 3) << x << "," << y;
            }
        }
    }
    Fill(gBackBuffer, 3);
    EXPECT_EQ(PrintInBox(kNumTextBoxes, 1, 40, "x"), kNumTextBoxes);
    EXPECT_EQ(PrintInBox(-1, 1, 40, "x"), -1);
    EXPECT_EQ(PrintInBox(2, 1, 40, nullptr), 0);
    LoadScratchBox(2);
    gTextBoxes[0].top = -4;
    EXPECT_EQ(PrintInBox(0, 1, 40, "x"), -4);
    EXPECT_EQ(Inked(11, 40).size() + Inked(11, 1).size(), 0u);
    gInterfaceHidden = 1;
    EXPECT_FALSE(RedrawBoxBackground(2));
    gInterfaceHidden = 0;
    EXPECT_TRUE(RedrawBoxBackground(2));
    EXPECT_EQ(PixelAt(gBackBuffer, 86, 11), 100 + (86 + 11) % 50);
}

TEST_F(TextBoxTest, EditCursorFollowsTheEditorAndBlinks) {
    const char* editText = "abc";
    int16_t cursor = 3;
    SetEditFieldSource(editText, &cursor);
    // The cursor stands after the editor's first three characters, from the box's left edge.
    PrintEditField(1, "%s", "ab");
    EXPECT_EQ(Inked(11, kDefaultTextColour, 86, 241), (std::vector<int>{86, 91, 101}));
    PlatAdvanceVirtualClock(60);
    PrintEditField(1, "%s", "ab");
    EXPECT_EQ(PixelAt(gBackBuffer, 101, 11), kDefaultTextColour); // less than 100 ms: still shown
    PlatAdvanceVirtualClock(60);
    PrintEditField(1, "%s", "ab");
    EXPECT_EQ(Inked(11, kDefaultTextColour, 86, 241), (std::vector<int>{86, 91}));
    EXPECT_EQ(Inked(12, 15, 86, 241), (std::vector<int>{87, 92})); // the shadow colour of edit fields
    SetEditFieldSource(nullptr, nullptr);
}

TEST_F(FontTest, FloatingTextSlots) {
    for (int i = 0; i < kNumFloatingTexts; ++i)
        ShowFloatingText(-5, 1, -1, "text %d", i);
    EXPECT_EQ(ShowFloatingText(10, 10, -1, "one more"), -1);
    EXPECT_EQ(gFloatingTexts[3].x, 2);
    EXPECT_EQ(gFloatingTexts[3].y, 2);
    EXPECT_STREQ(gFloatingTexts[3].text, "text 3");
    EXPECT_EQ(ShowFloatingText(10, 10, kNumFloatingTexts, "bad slot"), -1);
    std::string longText(300, 'q');
    ShowFloatingText(10, 10, 0, "%s", longText.c_str());
    EXPECT_EQ(std::strlen(gFloatingTexts[0].text), 127u);
    EXPECT_TRUE(HideFloatingText());
    EXPECT_FALSE(HideFloatingText());
    ShowFloatingText(10, 10, -1, "again"); // slot 0 is free again
    EXPECT_TRUE(gFloatingTexts[0].inUse);
    EXPECT_STREQ(gFloatingTexts[0].text, "again");
}
