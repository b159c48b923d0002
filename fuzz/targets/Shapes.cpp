// Shape files (".shp"): the interface pictures, unit shapes and map pieces of a pack or the map folder, read as
// the loader reads them and, once accepted, every frame measured, decoded and drawn clipped on every side,
// mirrored and doubled as the map drawing does.
#include "FuzzTarget.h"

#include "engine/Prim.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr int32_t kMaxFramesDrawn = 48;

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<uint8_t> image(data, data + size); // the loader keeps the file image as it read it
    if (!ValidateShapeFile(image.data(), image.size(), "fuzz.shp")) return FuzzOutcome::kRefused;
    static uint8_t pixels[96 * 64];
    static uint8_t work[640 * 480];
    ViewBitmap bitmap{pixels, 95, 63};
    ShapeView whole{&bitmap, 0, 0, 95, 63};
    ShapeView window{&bitmap, -20, 10, 70, 50}; // origin off the bitmap, window cut on every side
    int32_t count = std::min(GetShapeFrameCount(image.data()), kMaxFramesDrawn);
    for (int32_t f = 0; f < count; ++f) {
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        GetShapeFrameRect(image.data(), f, &left, &top, &right, &bottom);
        GetShapeFrameExtent(image.data(), f);
        int32_t box = GetShapeFrameBoxSize(image.data(), f);
        GetShapeFrameOrigin(image.data(), f);
        ShapeFrameImage decoded;
        DecodeShapeFrame(image.data(), image.size(), f, &decoded);
        int32_t w = box >> 16, h = box & 0xFFFF;
        const int32_t xs[] = {0, -w / 2, 95 - w / 2, 40, -left};
        const int32_t ys[] = {0, -h / 2, 63 - h / 2, 30, -top};
        for (int32_t x : xs)
            for (int32_t y : ys) {
                DrawShapeFrame(&whole, image.data(), f, x, y);
                DrawShapeFrame(&window, image.data(), f, x, y);
            }
        DrawShapeFrameScaled(&whole, image.data(), f, 48, 32, work, sizeof work, 0, -65536, 65536, 0);
        DrawShapeFrameScaled(&window, image.data(), f, 10, 5, work, sizeof work, 0, 131072, 131072, 0);
        DrawShapeFrameScaled(&whole, image.data(), f, 48, 32, work, sizeof work, 450, 65536, 65536, 0);
    }
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    // Small files as they are; the large pictures by their first frames, which keeps the corpus quick to mutate.
    for (const std::string& name : DemoPackNames()) {
        if (name.size() < 4 || name.compare(name.size() - 4, 4, ".shp") != 0) continue;
        std::vector<uint8_t> file = DemoPackFile(name);
        if (file.size() <= 16384) {
            sink.Add(name, file);
            continue;
        }
        std::vector<ShapeFrameImage> frames;
        for (int32_t f = 0; f < GetShapeFrameCount(file.data()) && frames.size() < 3; ++f) {
            ShapeFrameImage img;
            if (DecodeShapeFrame(file.data(), file.size(), f, &img) &&
                static_cast<size_t>(img.width) * static_cast<size_t>(img.height) <= 8192)
                frames.push_back(std::move(img));
        }
        if (!frames.empty()) sink.Add("part-" + name, EncodeShapeFile(frames));
    }
}

} // namespace

TARVEK2_FUZZ_TARGET(shapes, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
