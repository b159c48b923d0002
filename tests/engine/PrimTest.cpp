// The drawing primitives against simple reference models.
#include "engine/Prim.h"
#include "platform/ByteIO.h"
#include "engine/Font.h"

#include <gtest/gtest.h>
#include <array>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

struct Bitmap {
    int w, h;
    std::vector<uint8_t> px;
    ViewBitmap vb;
    Bitmap(int width, int height, uint8_t fill = 0) : w(width), h(height), px(width * height, fill) {
        vb = ViewBitmap{px.data(), width - 1, height - 1};
    }
    uint8_t at(int x, int y) const { return px[y * w + x]; }
};

// A frame written code by code: hot spot at (3, 2) inside a 9 x 5 box, with every code kind, a row that ends
// early and a row that is only its end code.
std::vector<uint8_t> HandMadeShape() {
    std::vector<uint8_t> rows = {
        4,  7,   5,  1,  2, 1, 2, 0,          // 2 x 7, literal 1, 2, skip 2 -> columns 0..3 set, 4..8 untouched
        1,  1,   15, 9,  8, 7, 6, 5, 4, 3, 0, // skip 1, literal 7 bytes (9..3) -> columns 1..7
        0,                                    // empty row
        18, 200, 0,                           // 9 x 200: the whole row
        1,  8,   3,  42, 0,                   // skip 8, literal 42 at column 8
    };
    std::vector<uint8_t> f(8 + 8 + 24 + rows.size());
    PutU32LE(f.data() + 4, 1);
    PutU32LE(f.data() + 8, 16);
    uint8_t* h = f.data() + 16;
    PutU32LE(h, (8u << 16) | 4u);
    PutU32LE(h + 8, static_cast<uint32_t>(-3));
    PutU32LE(h + 12, static_cast<uint32_t>(-2));
    PutU32LE(h + 16, 5);
    PutU32LE(h + 20, 2);
    std::copy(rows.begin(), rows.end(), f.begin() + 40);
    return f;
}

// The hand-made frame as a picture: -1 where nothing is drawn.
std::vector<std::vector<int>> HandMadePicture() {
    std::vector<std::vector<int>> p(5, std::vector<int>(9, -1));
    p[0][0] = p[0][1] = 7;
    p[0][2] = 1;
    p[0][3] = 2;
    for (int i = 0; i < 7; ++i)
        p[1][1 + i] = 9 - i;
    for (int i = 0; i < 9; ++i)
        p[3][i] = 200;
    p[4][8] = 42;
    return p;
}

} // namespace

TEST(PrimTest, DecoderMatchesReferenceAtEveryPositionAcrossTheClipEdges) {
    std::vector<uint8_t> shape = HandMadeShape();
    ASSERT_TRUE(ValidateShapeFile(shape.data(), shape.size(), "hand"));
    auto pic = HandMadePicture();
    struct Window {
        int l, t, r, b;
    };
    // A window inside the bitmap, one hanging over its top-left corner, one over its bottom-right.
    const Window windows[] = {{5, 4, 24, 17}, {-6, -3, 10, 8}, {20, 12, 50, 40}};
    for (const Window& win : windows) {
        for (int y = -8; y <= 36; ++y) {
            for (int x = -10; x <= 42; ++x) {
                Bitmap bm(32, 24, 99);
                ShapeView view{&bm.vb, win.l, win.t, win.r, win.b};
                int32_t r = DrawShapeFrame(&view, shape.data(), 0, x, y);
                int cl = std::max(win.l, 0), ct = std::max(win.t, 0), cr = std::min(win.r, 31),
                    cb = std::min(win.b, 23);
                int x0 = win.l + x - 3, y0 = win.t + y - 2;
                bool outside = x0 + 8 < cl || x0 > cr || y0 + 4 < ct || y0 > cb;
                ASSERT_EQ(r, outside ? -3 : 0) << x << "," << y;
                for (int by = 0; by < 24; ++by) {
                    for (int bx = 0; bx < 32; ++bx) {
                        int want = 99;
                        int fx = bx - x0, fy = by - y0;
                        if (bx >= cl && bx <= cr && by >= ct && by <= cb && fx >= 0 && fx < 9 && fy >= 0 && fy < 5 &&
                            pic[fy][fx] >= 0)
                            want = pic[fy][fx];
                        ASSERT_EQ(bm.at(bx, by), want) << "frame at " << x << "," << y << " pixel " << bx << "," << by;
                    }
                }
            }
        }
    }
}

TEST(PrimTest, EmptyFramesBitmapsAndWindowsAreRefused) {
    std::vector<ShapeFrameImage> frames(1); // width 0: an empty frame
    std::vector<uint8_t> shape = EncodeShapeFile(frames);
    Bitmap bm(8, 8, 5);
    ShapeView view{&bm.vb, 0, 0, 7, 7};
    EXPECT_EQ(DrawShapeFrame(&view, shape.data(), 0, 2, 2), -4);
    ShapeView shut{&bm.vb, 5, 0, 4, 7};
    EXPECT_EQ(DrawShapeFrame(&shut, shape.data(), 0, 2, 2), -2);
    EXPECT_EQ(FillView(&shut, 1), -2);
    ViewBitmap none{nullptr, -1, -1};
    ShapeView nothing{&none, 0, 0, 7, 7};
    EXPECT_EQ(FillView(&nothing, 1), -1);
    EXPECT_EQ(SetViewPixel(&nothing, 0, 0, 1), -1);
    for (uint8_t p : bm.px)
        ASSERT_EQ(p, 5);
}

TEST(PrimTest, PixelsStopAtTheClipWindow) {
    Bitmap bm(10, 10, 0);
    ShapeView view{&bm.vb, 2, 2, 6, 20};         // bottom beyond the bitmap: cut to row 9
    EXPECT_EQ(SetViewPixel(&view, 4, 0, 17), 0); // bitmap (6, 2), the clip right column
    EXPECT_EQ(bm.at(6, 2), 17);
    EXPECT_EQ(SetViewPixel(&view, 4, 0, 18), 17);
    EXPECT_EQ(SetViewPixel(&view, 5, 0, 19), -3);
    EXPECT_EQ(SetViewPixel(&view, 0, 8, 19), -3); // row 10 lies below the bitmap
    EXPECT_EQ(bm.at(7, 2), 0);
    EXPECT_EQ(GetViewPixel(&view, 4, 0), 18);
    EXPECT_EQ(GetViewPixel(&view, -1, 0), -3);
}

TEST(PrimTest, EncodedShapesDecodeBackToTheirPictures) {
    std::mt19937 rng(7);
    std::vector<ShapeFrameImage> frames;
    for (int i = 0; i < 12; ++i) {
        ShapeFrameImage f;
        f.width = 1 + static_cast<int>(rng() % 300); // beyond the longest run, skip and literal block
        f.height = 1 + static_cast<int>(rng() % 6);
        f.pixels.resize(f.width * f.height);
        for (auto& p : f.pixels) {
            uint32_t k = rng() % 10;
            p = k < 3 ? 255 : k < 6 ? 40 : static_cast<uint8_t>(rng() % 255); // skips, runs, literals
        }
        if (i == 0) std::fill(f.pixels.begin(), f.pixels.end(), 255); // wholly transparent
        if (i == 1) std::fill(f.pixels.begin(), f.pixels.end(), 3);   // one long run
        frames.push_back(f);
    }
    std::vector<uint8_t> file = EncodeShapeFile(frames);
    ASSERT_TRUE(ValidateShapeFile(file.data(), file.size(), "random"));
    ASSERT_EQ(GetShapeFrameCount(file.data()), 12);
    for (int i = 0; i < 12; ++i) {
        const ShapeFrameImage& f = frames[i];
        EXPECT_EQ(GetShapeFrameBoxSize(file.data(), i), (f.width << 16) | f.height);
        EXPECT_EQ(GetShapeFrameOrigin(file.data(), i), 0); // hot spot at the top-left
        EXPECT_EQ(GetShapeFrameExtent(file.data(), i),
                  (static_cast<uint32_t>(f.width - 1) << 16) | static_cast<uint32_t>(f.height - 1));
        Bitmap bm(f.width, f.height, 255);
        ShapeView view{&bm.vb, 0, 0, f.width - 1, f.height - 1};
        ASSERT_EQ(DrawShapeFrame(&view, file.data(), i, 0, 0), 0);
        EXPECT_EQ(bm.px, f.pixels) << "frame " << i;
        ShapeFrameImage back;
        ASSERT_TRUE(DecodeShapeFrame(file.data(), file.size(), i, &back));
        EXPECT_EQ(back.pixels, f.pixels);
    }
}

TEST(PrimTest, DamagedShapeFilesAreRefused) {
    ShapeFrameImage f;
    f.width = 6;
    f.height = 3;
    f.pixels = {1, 2, 3, 4, 5, 6, 255, 255, 7, 7, 7, 7, 9, 255, 9, 255, 9, 255};
    std::vector<uint8_t> good = EncodeShapeFile({f, f});
    ASSERT_TRUE(ValidateShapeFile(good.data(), good.size(), "good"));
    size_t firstRows = GetU32LE(good.data() + 8) + kShapeFrameHeaderSize;
    struct Damage {
        const char* what;
        void (*apply)(std::vector<uint8_t>&, size_t rows);
    };
    const Damage cases[] = {
        {"shorter than its header", [](std::vector<uint8_t>& v, size_t) { v.resize(6); }},
        {"truncated in a row", [](std::vector<uint8_t>& v, size_t) { v.resize(v.size() - 3); }},
        {"frame count past the directory", [](std::vector<uint8_t>& v, size_t) { PutU32LE(v.data() + 4, 100000); }},
        {"negative frame count", [](std::vector<uint8_t>& v, size_t) { PutU32LE(v.data() + 4, 0xFFFFFFFFu); }},
        {"frame offset outside the file",
         [](std::vector<uint8_t>& v, size_t) { PutU32LE(v.data() + 16, static_cast<uint32_t>(v.size())); }},
        {"run past the frame's width", [](std::vector<uint8_t>& v, size_t rows) { v[rows] = 2 * 7 + 1; }},
        {"skip past the frame's width",
         [](std::vector<uint8_t>& v, size_t rows) {
             v[rows] = kShapeCodeSkip;
             v[rows + 1] = 7;
         }},
        {"huge frame rectangle",
         [](std::vector<uint8_t>& v, size_t) { PutU32LE(v.data() + GetU32LE(v.data() + 8) + 16, 1u << 30); }},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bad = good;
        d.apply(bad, firstRows);
        EXPECT_FALSE(ValidateShapeFile(bad.data(), bad.size(), d.what)) << d.what;
    }
}

TEST(PrimTest, ScaledPathMirrorsAboutTheHotSpotAndSkipsColour255) {
    std::vector<uint8_t> shape = HandMadeShape(); // hot spot (3, 2), 9 x 5
    auto pic = HandMadePicture();
    std::vector<uint8_t> work(9 * 5);
    Bitmap bm(40, 20, 50);
    ShapeView view{&bm.vb, 0, 0, 39, 19};
    DrawShapeFrameScaled(&view, shape.data(), 0, 20, 10, work.data(), work.size(), 0, -65536, 65536, 0);
    for (int by = 0; by < 20; ++by) {
        for (int bx = 0; bx < 40; ++bx) {
            int fx = 3 - (bx - 20), fy = by - 10 + 2; // mirrored column about the hot spot
            int want = 50;
            if (fx >= 0 && fx < 9 && fy >= 0 && fy < 5 && pic[fy][fx] >= 0) want = pic[fy][fx];
            ASSERT_EQ(bm.at(bx, by), want) << bx << "," << by;
        }
    }
    // The pixel at hot spot + (3, -1) lands at (x - 3, y - 1).
    EXPECT_EQ(bm.at(17, 9), pic[1][6]);
    // Colour 255 in the frame (a literal byte here, which the plain decoder would draw) is left undrawn.
    ShapeFrameImage keyed;
    keyed.width = 3;
    keyed.height = 2;
    keyed.pixels = {8, 254, 9, 8, 254, 9};
    std::vector<uint8_t> k = EncodeShapeFile({keyed});
    for (size_t i = 8 + 8 + 24; i < k.size(); ++i)
        if (k[i] == 254) k[i] = 255;
    ASSERT_TRUE(ValidateShapeFile(k.data(), k.size(), "keyed"));
    Bitmap m(6, 2, 50);
    ShapeView mv{&m.vb, 0, 0, 5, 1};
    DrawShapeFrameScaled(&mv, k.data(), 0, 3, 0, work.data(), work.size(), 0, -65536, 65536, 0);
    EXPECT_EQ(m.px, (std::vector<uint8_t>{50, 9, 50, 8, 50, 50, 50, 9, 50, 8, 50, 50}));
}

TEST(PrimTest, ScaledPathDoublesAndRefusesABufferTooSmall) {
    ShapeFrameImage f;
    f.width = 4;
    f.height = 3;
    for (int i = 0; i < 12; ++i)
        f.pixels.push_back(static_cast<uint8_t>(10 + i));
    std::vector<uint8_t> shape = EncodeShapeFile({f});
    std::vector<uint8_t> work(12);
    Bitmap bm(20, 20, 0);
    ShapeView view{&bm.vb, 0, 0, 19, 19};
    DrawShapeFrameScaled(&view, shape.data(), 0, 5, 6, work.data(), work.size(), 0, 131072, 131072, 0);
    // Corner pixels map to twice their distance from the hot spot; in between each output pixel samples
    // the buffer at its half-way position (its first column and row once, the others twice).
    for (int by = 0; by < 20; ++by) {
        for (int bx = 0; bx < 20; ++bx) {
            int kx = bx - 5, ky = by - 6;
            int want = 0;
            if (kx >= 0 && kx <= 2 * (f.width - 1) && ky >= 0 && ky <= 2 * (f.height - 1))
                want = f.pixels[((ky + 1) / 2) * f.width + (kx + 1) / 2];
            ASSERT_EQ(bm.at(bx, by), want) << bx << "," << by;
        }
    }
    Bitmap other(20, 20, 0);
    ShapeView ov{&other.vb, 0, 0, 19, 19};
    EXPECT_EQ(DrawShapeFrameScaled(&ov, shape.data(), 0, 5, 6, work.data(), 11, 0, 131072, 131072, 0), -5);
    for (uint8_t p : other.px)
        ASSERT_EQ(p, 0);
    // Untransformed it is the plain decoder and needs no buffer.
    EXPECT_EQ(DrawShapeFrameScaled(&ov, shape.data(), 0, 5, 6, nullptr, 0, 0, 65536, 65536, 0), 0);
    EXPECT_EQ(other.at(5, 6), 10);
}

TEST(PrimTest, QuarterTurnTurnsTowardTheYAxis) {
    ShapeFrameImage f;
    f.width = 5;
    f.height = 1;
    f.pixels = {1, 2, 3, 4, 5};
    std::vector<uint8_t> shape = EncodeShapeFile({f});
    std::vector<uint8_t> work(5);
    Bitmap bm(12, 12, 0);
    ShapeView view{&bm.vb, 0, 0, 11, 11};
    DrawShapeFrameScaled(&view, shape.data(), 0, 6, 3, work.data(), work.size(), 900, 65536, 65536, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bm.at(6, 3 + i), i + 1) << i;
}

TEST(PrimTest, CosineAndSineInTenthsOfADegree) {
    struct Case {
        int32_t angle, cos, sin;
    };
    const Case cases[] = {{0, 65536, 0},       {900, 0, 65536},   {-900, 0, -65536},
                          {4500, 0, 65536},    {1800, -65536, 0}, {2700, 0, -65536},
                          {450, 46341, 46341}, {3600, 65536, 0},  {-3600 * 3 + 900, 0, 65536}};
    for (const Case& c : cases) {
        int32_t co = 1, si = 1;
        CosSinTenths(c.angle, &co, &si);
        EXPECT_EQ(co, c.cos) << c.angle;
        EXPECT_EQ(si, c.sin) << c.angle;
    }
    EXPECT_EQ(gCosineTable[0], 65536);
    EXPECT_EQ(gCosineTable[900], 0);
    ShapePoint p{10, 4}, centre{7, 4}, out{};
    RotateScalePoint(&p, &out, &centre, 0, -65536, 65536);
    EXPECT_EQ(out.x, 4);
    EXPECT_EQ(out.y, 4);
}

namespace {

struct LineCase {
    int x1, y1, x2, y2;
};
const LineCase kLines[] = {
    {0, 0, 10, 3}, {10, 3, 0, 0},    {2, 1, 2, 17},  {1, 9, 25, 9}, {0, 0, 17, 17}, {17, 0, 0, 17},
    {3, 19, 9, 0}, {-5, -4, 30, 22}, {25, 2, -3, 8}, {5, 5, 5, 5},  {0, 18, 29, 1}, {-40, 3, 60, 12},
};

std::set<std::pair<int, int>> Pixels(const Bitmap& bm, uint8_t ink) {
    std::set<std::pair<int, int>> s;
    for (int y = 0; y < bm.h; ++y)
        for (int x = 0; x < bm.w; ++x)
            if (bm.at(x, y) == ink) s.insert({x, y});
    return s;
}

} // namespace

TEST(PrimTest, ClippedLinesSetTheSamePixelsAsUnclippedOnes) {
    struct Window {
        int l, t, r, b;
    };
    const Window windows[] = {{4, 2, 20, 12}, {0, 0, 29, 19}, {7, 7, 8, 8}, {-5, 3, 11, 40}};
    for (const LineCase& ln : kLines) {
        Bitmap full(300, 300, 0); // large enough that nothing is cut: lines are drawn offset by 100
        ShapeView fv{&full.vb, 0, 0, 299, 299};
        int32_t r = DrawViewLine(&fv, ln.x1 + 100, ln.y1 + 100, ln.x2 + 100, ln.y2 + 100, 1);
        EXPECT_EQ(r, 0);
        std::set<std::pair<int, int>> all;
        for (auto [x, y] : Pixels(full, 1))
            all.insert({x - 100, y - 100});
        for (const Window& w : windows) {
            Bitmap bm(30, 20, 0);
            ShapeView view{&bm.vb, w.l, w.t, w.r, w.b};
            int32_t res = DrawViewLine(&view, ln.x1 - w.l, ln.y1 - w.t, ln.x2 - w.l, ln.y2 - w.t, 1);
            std::set<std::pair<int, int>> want;
            for (auto [x, y] : all)
                if (x >= std::max(w.l, 0) && x <= std::min(w.r, 29) && y >= std::max(w.t, 0) && y <= std::min(w.b, 19))
                    want.insert({x, y});
            EXPECT_EQ(Pixels(bm, 1), want)
                << ln.x1 << "," << ln.y1 << "-" << ln.x2 << "," << ln.y2 << " window " << w.l << "," << w.t;
            EXPECT_EQ(res, want.empty() ? 2 : want.size() == all.size() ? 0 : 1);
        }
    }
}

TEST(PrimTest, LineShapesAndModes) {
    Bitmap bm(20, 20, 0);
    ShapeView view{&bm.vb, 0, 0, 19, 19};
    DrawViewLine(&view, 0, 0, 10, 3, 1);
    // The 10-by-3 line steps down at the third, seventh and tenth pixels: its 32-bit slope fraction is cut
    // below 0.3, so the half-way pixel (5, 1.5) stays on row 1.
    std::set<std::pair<int, int>> want = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 1},
                                          {6, 2}, {7, 2}, {8, 2}, {9, 3}, {10, 3}};
    EXPECT_EQ(Pixels(bm, 1), want);
    Bitmap diag(20, 20, 0);
    ShapeView dv{&diag.vb, 0, 0, 19, 19};
    DrawViewLine(&dv, 12, 2, 2, 12, 1);
    std::set<std::pair<int, int>> diagonal;
    for (int i = 0; i <= 10; ++i)
        diagonal.insert({12 - i, 2 + i});
    EXPECT_EQ(Pixels(diag, 1), diagonal);

    // Mode 1 translates what is beneath; mode 2 reports view coordinates and writes nothing.
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i + 1);
    Bitmap tb(20, 20, 4);
    ShapeView tv{&tb.vb, 3, 3, 19, 19};
    DrawViewLineTranslated(&tv, 0, 0, 10, 3, table);
    std::set<std::pair<int, int>> shifted;
    for (auto [x, y] : want)
        shifted.insert({x + 3, y + 3});
    EXPECT_EQ(Pixels(tb, 5), shifted);
    std::set<std::pair<int, int>> seen;
    DrawViewLineCallback(
        &tv, 0, 0, 10, 3,
        [](int32_t x, int32_t y, void* ctx) {
            static_cast<std::set<std::pair<int, int>>*>(ctx)->insert({x, y});
        },
        &seen);
    EXPECT_EQ(seen, want);
    EXPECT_EQ(Pixels(tb, 5), shifted);
    // A line wholly inside the window has as many pixels as it is told to have; one the window cuts has no count.
    struct Line {
        int32_t x1, y1, x2, y2, dots;
    } lines[] = {{0, 0, 10, 3, 11}, {10, 3, 0, 0, 11}, {2, 9, 4, 0, 10}, {5, 5, 5, 5, 1}, {0, 7, 16, 7, 17},
                 {0, 0, 17, 3, -1}, {-1, 0, 5, 5, -1}};
    for (const Line& l : lines) {
        int32_t count = 0;
        DrawViewLineCallback(
            &tv, l.x1, l.y1, l.x2, l.y2, [](int32_t, int32_t, void* ctx) { ++*static_cast<int32_t*>(ctx); },
            &count);
        EXPECT_EQ(ViewLineDots(&tv, l.x1, l.y1, l.x2, l.y2), l.dots) << l.x1 << "," << l.y1 << " " << l.x2 << "," << l.y2;
        if (l.dots >= 0) {
            EXPECT_EQ(count, l.dots);
        }
    }
    EXPECT_EQ(DrawViewLine(&view, 30, 0, 40, 5, 1), 2);
}

// Spans through a table change the pixels one translated line a row changes, wherever the window cuts them, and
// each pixel once; rows of every length from one pixel to a bitmap's width, which a build with the address
// sanitizer translates eight pixels at a time.
TEST(PrimTest, TranslatedSpansMatchOneTranslatedLineARow) {
    const uint8_t spans[6][2] = {{3, 9}, {1, 24}, {0, 30}, {0, 16}, {2, 27}, {5, 6}};
    uint8_t table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<uint8_t>(i * 7 + 3);
    struct Case {
        int32_t left, top, right, bottom, x, y;
    };
    const Case cases[] = {
        {0, 0, 29, 19, 0, 5},    // wholly inside
        {0, 0, 29, 19, -4, -2},  // cut on the left and at the top of the bitmap
        {2, 3, 12, 7, 0, 0},     // cut by the window on every side
        {0, 0, 29, 19, 22, 16},  // cut on the right and at the bottom of the bitmap
        {5, 5, 9, 9, 20, 1},     // wholly outside the window
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
        Bitmap spanned(30, 20), lined(30, 20);
        for (size_t i = 0; i < spanned.px.size(); ++i)
            spanned.px[i] = lined.px[i] = static_cast<uint8_t>(i);
        ShapeView sv{&spanned.vb, k.left, k.top, k.right, k.bottom};
        ShapeView lv{&lined.vb, k.left, k.top, k.right, k.bottom};
        EXPECT_EQ(TranslateViewSpans(&sv, k.x, k.y, spans, 6, table), 0);
        for (int r = 0; r < 6; ++r)
            DrawViewLineTranslated(&lv, k.x + spans[r][0], k.y + r, k.x + spans[r][1] - 1, k.y + r, table);
        EXPECT_EQ(spanned.px, lined.px);
    }
    Bitmap b(30, 20);
    ShapeView v{&b.vb, 0, 0, 29, 19};
    EXPECT_EQ(TranslateViewSpans(&v, 0, 0, spans, 6, nullptr), 2);
}

TEST(PrimTest, CopyViewMatchesMemmoveForEveryOverlap) {
    const int W = 16, H = 12;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            Bitmap bm(W, H);
            for (int i = 0; i < W * H; ++i)
                bm.px[i] = static_cast<uint8_t>(i * 7 + 1);
            std::vector<uint8_t> before = bm.px;
            // Source window (2,2)-(11,8); destination is the same bitmap moved by (dx, dy).
            ShapeView src{&bm.vb, 2, 2, 11, 8};
            ShapeView dst{&bm.vb, 2 + dx, 2 + dy, 11 + dx, 8 + dy};
            ASSERT_EQ(CopyView(&src, 0, 0, &dst, 0, 0, -1), 0);
            std::vector<uint8_t> want = before;
            for (int y = 2; y <= 8; ++y) {
                int ty = y + dy;
                // Destination rows and columns outside the bitmap are cut away.
                if (ty < 0 || ty >= H) continue;
                int x0 = std::max(2, -dx), x1 = std::min(11, W - 1 - dx);
                std::memmove(&want[ty * W + x0 + dx], &before[y * W + x0], x1 - x0 + 1);
            }
            ASSERT_EQ(bm.px, want) << dx << "," << dy;
        }
    }
    // Between bitmaps with an offset, a fill and no overlap.
    Bitmap a(8, 8), b(8, 8, 0);
    for (int i = 0; i < 64; ++i)
        a.px[i] = static_cast<uint8_t>(i);
    ShapeView av{&a.vb, 0, 0, 7, 7}, bv{&b.vb, 0, 0, 7, 7};
    EXPECT_EQ(CopyView(&av, 2, 3, &bv, 0, 0, -1), 0);
    EXPECT_EQ(b.at(0, 0), a.at(2, 3));
    EXPECT_EQ(b.at(5, 4), a.at(7, 7));
    EXPECT_EQ(b.at(6, 0), 0);
    EXPECT_EQ(CopyView(&av, 0, 0, &bv, 6, 6, 9), 0);
    EXPECT_EQ(b.at(6, 6), 9);
    EXPECT_EQ(b.at(7, 7), 9);
    EXPECT_EQ(b.at(5, 6), 0); // outside the filled part
    EXPECT_EQ(CopyView(&av, 0, 0, &bv, 8, 0, -1), -3);
}

// ---- Writes into the watched bitmap ----

namespace {

using Tiles = std::set<std::pair<int, int>>;  // (column, row)

Tiles WrittenTiles(const ViewBitmap* bitmap, int across) {
    Tiles t;
    for (int row = 0; row < across; ++row)
        for (int column = 0; column < across; ++column)
            if (BitmapTileWritten(bitmap, column, row)) t.insert({column, row});
    return t;
}

Tiles Block(int left, int top, int right, int bottom) {
    Tiles t;
    for (int row = top; row <= bottom; ++row)
        for (int column = left; column <= right; ++column) t.insert({column, row});
    return t;
}

} // namespace

// Each primitive marks the tiles of what it may write, cut to its view's window, and no others; another bitmap's
// writes mark nothing, and a bitmap made anew counts as written everywhere.
TEST(WatchedBitmap, EveryPrimitiveMarksTheTilesItWritesAndNoMore) {
    Bitmap watched(256, 256), other(64, 64);
    ShapeView all{&watched.vb, 0, 0, 255, 255};
    ShapeView window{&watched.vb, 100, 100, 150, 150};
    ShapeView otherView{&other.vb, 0, 0, 63, 63};
    ShapeFrameImage frame{};
    frame.width = 40;
    frame.height = 8;
    frame.pixels.assign(40 * 8, 7);
    std::vector<uint8_t> shape = EncodeShapeFile({frame});
    std::vector<FontGlyphImage> glyphs(66);
    glyphs[65].width = 3;
    glyphs[65].pixels.assign(3 * 6, kFontInk);
    std::vector<uint8_t> fontBytes = EncodeFontFile(6, glyphs);
    FontFile font{};
    ASSERT_TRUE(ParseFontFile(fontBytes.data(), fontBytes.size(), &font));
    std::array<uint8_t, 256> shade{};
    const uint8_t spans[2][2] = {{0, 10}, {4, 8}};
    WatchBitmapWrites(&watched.vb);
    struct Case {
        const char* what;
        std::function<void()> draw;
        Tiles expected;
    } cases[] = {
        {"pixel", [&] { SetViewPixel(&all, 40, 70, 1); }, Block(1, 2, 1, 2)},
        {"box across a corner", [&] { FillBox(&all, 30, 30, 33, 33, 1); }, Block(0, 0, 1, 1)},
        {"box ending on a tile's edge", [&] { FillBox(&all, 0, 0, 31, 31, 1); }, Block(0, 0, 0, 0)},
        {"box cut to a window", [&] { FillBox(&window, -50, -50, 500, 500, 1); }, Block(3, 3, 4, 4)},
        {"line", [&] { DrawViewLine(&all, 0, 100, 100, 100, 1); }, Block(0, 3, 3, 3)},
        {"slanted line", [&] { DrawViewLine(&all, 10, 10, 70, 40, 1); }, Block(0, 0, 2, 1)},
        {"copy", [&] { CopyView(&otherView, 0, 0, &all, 200, 200, -1); }, Block(6, 6, 7, 7)},
        {"fill of a window", [&] { FillView(&window, 1); }, Block(3, 3, 4, 4)},
        {"frame", [&] { DrawShapeFrame(&all, shape.data(), 0, 64, 0); }, Block(2, 0, 3, 0)},
        {"frame cut at the edge", [&] { DrawShapeFrame(&all, shape.data(), 0, 236, 250); }, Block(7, 7, 7, 7)},
        {"glyph", [&] { DrawGlyph(&all, 94, 30, &font, 65, nullptr); }, Block(2, 0, 3, 1)},
        {"translated spans", [&] { TranslateViewSpans(&all, 60, 60, spans, 2, shade.data()); }, Block(1, 1, 2, 1)},
        {"another bitmap", [&] { FillView(&otherView, 1); }, Tiles{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClearBitmapWrites(&watched.vb);
        c.draw();
        EXPECT_EQ(WrittenTiles(&watched.vb, 8), c.expected);
    }
    ClearBitmapWrites(&watched.vb);
    NoteBitmapReplaced(&watched.vb);
    EXPECT_EQ(WrittenTiles(&watched.vb, 8), Block(0, 0, 7, 7));
    // The bitmap no longer watched counts as written everywhere, whatever is cleared.
    ClearBitmapWrites(&watched.vb);
    WatchBitmapWrites(&other.vb);
    ClearBitmapWrites(&watched.vb);
    EXPECT_EQ(WrittenTiles(&watched.vb, 8), Block(0, 0, 7, 7));
    WatchBitmapWrites(nullptr);
}
