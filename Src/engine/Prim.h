// Bitmaps, views, shape files and the 2D drawing primitives.
//
// Every primitive draws through a ShapeView into a ViewBitmap and never writes outside the view's clip
// window (its window cut to the bitmap). Results shared by all of them: -1 the bitmap is empty, -2 the clip
// window is empty.
#pragma once

#include "platform/LoopCoverage.h" // TARVEK2_PIXEL_LOOP

#include <cstddef>
#include <cstdint>
#include <vector>

struct ViewBitmap {
    uint8_t* pixels;    // first byte of the top row
    int32_t lastColumn; // row length in bytes minus 1
    int32_t lastRow;    // number of rows minus 1
};

struct ShapeView {
    ViewBitmap* bitmap;
    int32_t left, top, right, bottom; // window in bitmap coordinates, inclusive; left/top are the view origin
};

// A loaded shape file: the file image and its frame count. A table the shape loader made also has the start of each
// frame's rows (see ValidateShapeFile), kept in the image's own block after the file's bytes, so that a frame cut at
// the top of its window is drawn from its first row inside it; rowIndexOf names the image the index was made for.
struct ShapeTable {
    uint8_t* image;
    int32_t frameCount;
    const uint8_t* rowIndex = nullptr;
    const uint8_t* rowIndexOf = nullptr;
};

struct ShapePoint {
    int32_t x, y;
};

// ---- Shape file layout (".shp", little-endian, offsets from the start of the file) ----
//   +0  u32 not read (written as 0)
//   +4  i32 frame count
//   +8  frame directory: per frame u32 offset of the frame header, u32 colour block offset (0, not read)
// Frame header (24 bytes), followed directly by its rows, top row first:
//   +0  u32 extent ((width - 1) << 16) | (height - 1)
//   +4  u32 not read (written as 0)
//   +8  i32 left, +12 i32 top, +16 i32 right, +20 i32 bottom: pixel rectangle relative to the hot spot
// Row codes: 0 end of row; 1 n skip n pixels; 2n v run of n pixels of colour v; 2n+1 then n literal bytes.
constexpr int32_t kShapeFileHeaderSize = 8;
constexpr int32_t kShapeFrameCountOffset = 4;
constexpr int32_t kShapeDirEntrySize = 8;
constexpr int32_t kShapeFrameHeaderSize = 24;
constexpr uint8_t kShapeCodeEndRow = 0;
constexpr uint8_t kShapeCodeSkip = 1;
constexpr int32_t kShapeMaxRun = 127;       // longest run or literal block of one code
constexpr int32_t kShapeMaxSkip = 255;      // longest skip of one code
constexpr uint8_t kTransparentColour = 255; // key of source images and of the turned/scaled path
// Frames larger than this are refused by the loader's check (the pointer and every picture fit).
constexpr int32_t kShapeMaxFrameSide = 4096;

// ---- Pixels ----
int32_t SetViewPixel(ShapeView* view, int32_t x, int32_t y, uint8_t colour); // previous value, or -3
int32_t GetViewPixel(const ShapeView* view, int32_t x, int32_t y);           // value, or -3

// ---- Lines (end points inclusive). 0 all drawn, 1 clipped in part, 2 nothing inside the window ----
// Writes the colour.
int32_t DrawViewLine(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// Replaces each pixel p on the line by table[p] (256 entries).
int32_t DrawViewLineTranslated(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const uint8_t* table);
// Rows through a translation table: row r, at y + r, covers x + spans[r][0] .. x + spans[r][1] - 1 (none when the
// end is not past the first), each cut to the window; the pixels of one DrawViewLineTranslated a row. 2 without
// a table.
int32_t TranslateViewSpans(ShapeView* view, int32_t x, int32_t y, const uint8_t (*spans)[2], int32_t rows,
                           const uint8_t* table);
// Calls the callback once per pixel with the pixel's view coordinates; writes nothing itself.
using LinePixelCallback = void (*)(int32_t x, int32_t y, void* context);
int32_t DrawViewLineCallback(ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                             LinePixelCallback callback, void* context);
// The pixels a line wholly inside the clip window has (one a step of its longer axis, both ends included);
// -1 when the window may cut it or there is no window.
int32_t ViewLineDots(const ShapeView* view, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// ---- Shape frames ----
// 0 drawn (whole or clipped), -3 wholly outside the clip window, -4 the frame is empty.
int32_t DrawShapeFrame(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y);
// The same with the frame's row starts (see ShapeFrameRowStarts), or none.
int32_t DrawShapeFrameIndexed(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y,
                              const uint8_t* rowStarts);
// Draws a frame known to lie inside the window; (x, y) is the bitmap position of its top-left pixel.
int32_t DrawShapeFrameUnclipped(ShapeView* view, const uint8_t* frameHeader, int32_t x, int32_t y, int32_t rowLength);
// With angle 0 and both scales 65536 the same as DrawShapeFrame. Otherwise the frame is drawn into the work
// buffer (width x height bytes, refused when larger than workBufferSize) and blitted turned and scaled about
// its hot spot; colour 255 is not drawn on that path. Scales are 16.16 (-65536 mirrors), angle in tenths of a
// degree.
constexpr uint32_t kScaledBufferReady = 2; // flags: the work buffer already holds the frame
int32_t DrawShapeFrameScaled(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y,
                             uint8_t* workBuffer, size_t workBufferSize, int32_t angle, int32_t xScale, int32_t yScale,
                             uint32_t flags);

// ---- Fills and copies ----
int32_t FillView(ShapeView* view, uint8_t colour);
// Fills the rectangle (view coordinates, inclusive) cut to the clip window. The caller locks and records.
int32_t FillBox(ShapeView* view, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);
// Aligns the source point with the destination point and copies (value outside 0..255) or fills (value
// 0..255) the part of the source clip window that falls inside the destination clip window. -3 no overlap.
int32_t CopyView(const ShapeView* source, int32_t sourceX, int32_t sourceY, ShapeView* dest, int32_t destX,
                 int32_t destY, int32_t value);

// ---- Writes into one watched bitmap ----
// The primitives note every rectangle of a bitmap they may write, and so do the few writers that set a bitmap's
// pixels themselves; for the one bitmap watched, the tiles of those rectangles are remembered until cleared.
constexpr int32_t kWriteTileSide = 32;
constexpr int32_t kWriteTilesAcross = 64; // tiles of a bitmap up to 2048 x 2048 pixels; beyond, all count
void WatchBitmapWrites(const ViewBitmap* bitmap);
// A rectangle of the bitmap (right and bottom exclusive) written or about to be.
void NoteBitmapWritten(const ViewBitmap* bitmap, int64_t left, int64_t top, int64_t right, int64_t bottom);
// Every pixel of the bitmap counts as written: its surface was made or restored anew.
void NoteBitmapReplaced(const ViewBitmap* bitmap);
// Whether the tile (column, row, counted in tiles) of the bitmap was written since the last clear; always true
// for a bitmap not watched.
bool BitmapTileWritten(const ViewBitmap* bitmap, int32_t column, int32_t row);
void ClearBitmapWrites(const ViewBitmap* bitmap);

// ---- Frame queries (the image must hold the frame) ----
int32_t GetShapeFrameCount(const uint8_t* image);
uint32_t GetShapeFrameExtent(const uint8_t* image, int32_t frame);
int32_t GetShapeFrameBoxSize(const uint8_t* image, int32_t frame); // (width << 16) | height
int32_t GetShapeFrameOrigin(const uint8_t* image, int32_t frame);  // (left << 16) | (top & 0xFFFF)
// The frame's rectangle relative to its hot spot; false for a frame number outside the file.
bool GetShapeFrameRect(const uint8_t* image, int32_t frame, int32_t* left, int32_t* top, int32_t* right,
                       int32_t* bottom);

// ---- Turning and scaling ----
constexpr int32_t kCosineTableSize = 901;
extern const int32_t* const gCosineTable; // cos(a / 10 degrees) * 65536, a = 0..900
void CosSinTenths(int32_t angle, int32_t* cosine, int32_t* sine);
void RotateScalePoint(const ShapePoint* point, ShapePoint* out, const ShapePoint* centre, int32_t angle, int32_t xScale,
                      int32_t yScale);

// ---- Shape files: the one-time check and the writer ----
// Checks a whole file image once, at load: the directory, every frame header, and every row's codes lie
// inside the file, and no row runs past its frame's width. Logs the reason and returns false otherwise.
// With rowIndex, the same walk also gives the start of every row of every frame, as u32s: first, for each frame,
// the byte offset in the index of its row starts (0 for an empty frame); then each frame's row starts, the offset
// of the row's first code from the frame's header.
bool ValidateShapeFile(const uint8_t* image, size_t size, const char* name, std::vector<uint8_t>* rowIndex = nullptr);
// A frame's row starts in a table's row index, or null.
const uint8_t* ShapeFrameRowStarts(const ShapeTable* table, int32_t frame);

// A source picture for the writer: width x height bytes, row by row; kTransparentColour pixels are skipped.
struct ShapeFrameImage {
    int32_t width = 0, height = 0;
    std::vector<uint8_t> pixels;
};
// Encodes the frames into a ".shp" file image. Every frame's hot spot is its top-left pixel (left = top = 0).
// A frame of width or height 0 is written as an empty frame.
std::vector<uint8_t> EncodeShapeFile(const std::vector<ShapeFrameImage>& frames);
// Decodes frame into a picture (transparent pixels 255); false when the image does not hold the frame.
bool DecodeShapeFrame(const uint8_t* image, size_t size, int32_t frame, ShapeFrameImage* out);
// Whether drawing the frame writes every pixel of its rectangle: no run skips a pixel and no row ends short.
bool ShapeFrameIsSolid(const uint8_t* image, size_t size, int32_t frame);
