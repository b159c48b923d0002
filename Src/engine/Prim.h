// Bitmaps, views, shape tables and the 2D drawing primitives.
#pragma once

#include <cstdint>

struct ViewBitmap {
    uint8_t* pixels;
    int32_t lastColumn;  // row length in bytes minus 1
    int32_t lastRow;     // number of rows minus 1
};

struct ShapeView {
    ViewBitmap* bitmap;
    int32_t left, top, right, bottom;  // window in bitmap coordinates, inclusive
};

struct ShapeTable {
    uint8_t* image;
    int32_t frameCount;
};

// 0 drawn, -3 wholly outside the clip window, -4 the frame is empty.
int32_t DrawShapeFrame(ShapeView* view, const uint8_t* image, int32_t frame, int32_t x, int32_t y);
void DrawViewLine(ShapeView* view, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t colour);
void FillBox(ShapeView* view, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t colour);
// (width << 16) | height of a frame's box.
uint32_t GetShapeFrameBoxSize(const uint8_t* image, int32_t frame);
