// Writing and reading whole shape files: the encoder used by the data tools, the decoder back to pictures
// and the one-time check of a loaded file.
#include "platform/ByteIO.h"
#include "engine/Log.h"
#include "engine/Prim.h"

namespace {

// Appends one row's codes, choosing at each position a skip, a run or a literal block. The row 255
// 255 7 7 7 9 becomes 1 2, 6 7, 3 9, 0.
void EncodeRow(const uint8_t* row, int32_t width, std::vector<uint8_t>& out) {
    int32_t x = 0;
    while (x < width) {
        if (row[x] == kTransparentColour) {
            // The count must fit one byte, so 300 transparent pixels before a coloured one become
            // two skips, of 255 and 45.
            int32_t n = 0;
            while (x + n < width && row[x + n] == kTransparentColour && n < kShapeMaxSkip)
                ++n;
            // A transparent tail is left to the end of the row.
            int32_t end = x + n;
            while (end < width && row[end] == kTransparentColour)
                ++end;
            // Nothing is written for the tail, because the decoder leaves pixels after the end
            // code transparent.
            if (end == width) break;
            out.push_back(kShapeCodeSkip);
            out.push_back(static_cast<uint8_t>(n));
            x += n;
            continue;
        }
        int32_t run = 1;
        while (x + run < width && row[x + run] == row[x] && run < kShapeMaxRun)
            ++run;
        // A run code takes two bytes, so a pair gains nothing over staying in a literal block.
        if (run >= 3) {
            out.push_back(static_cast<uint8_t>(run * 2));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        // Literal block up to the next transparent pixel or the next run of three.
        int32_t n = 0;
        while (x + n < width && n < kShapeMaxRun && row[x + n] != kTransparentColour) {
            if (x + n + 2 < width && row[x + n] == row[x + n + 1] && row[x + n] == row[x + n + 2]) break;
            ++n;
        }
        // The run test above already leaves at least one literal pixel here. A zero count would
        // produce code 1, which means skip.
        if (n == 0) n = 1;
        out.push_back(static_cast<uint8_t>(n * 2 + 1));
        out.insert(out.end(), row + x, row + x + n);
        x += n;
    }
    out.push_back(kShapeCodeEndRow);
}

} // namespace

std::vector<uint8_t> EncodeShapeFile(const std::vector<ShapeFrameImage>& frames) {
    size_t count = frames.size();
    // The directory is reserved at full size first, so each frame can be appended behind it and
    // its offset filled in afterwards.
    std::vector<uint8_t> out(kShapeFileHeaderSize + kShapeDirEntrySize * count, 0);
    PutU32LE(out.data() + kShapeFrameCountOffset, static_cast<uint32_t>(count));
    for (size_t i = 0; i < count; ++i) {
        const ShapeFrameImage& f = frames[i];
        // A picture with fewer pixels than its size promises is also written as empty, which keeps
        // EncodeRow from reading past its data.
        bool empty = f.width <= 0 || f.height <= 0 ||
                     f.pixels.size() < static_cast<size_t>(f.width) * static_cast<size_t>(f.height);
        int32_t w = empty ? 0 : f.width, h = empty ? 0 : f.height;
        size_t at = out.size();
        PutU32LE(out.data() + kShapeFileHeaderSize + kShapeDirEntrySize * i, static_cast<uint32_t>(at));
        out.resize(at + kShapeFrameHeaderSize, 0);
        // Taken after the resize, which may move the buffer, and not used once EncodeRow starts
        // appending.
        uint8_t* hdr = out.data() + at;
        // For an empty frame both sides become -1: the extent is 0xFFFFFFFF, and right and bottom
        // lie below left and top, which is how WalkFrame recognises it.
        PutU32LE(hdr, (static_cast<uint32_t>(w - 1) << 16) | (static_cast<uint32_t>(h - 1) & 0xFFFF));
        PutU32LE(hdr + 8, 0);
        PutU32LE(hdr + 12, 0);
        PutU32LE(hdr + 16, static_cast<uint32_t>(w - 1));
        PutU32LE(hdr + 20, static_cast<uint32_t>(h - 1));
        for (int32_t y = 0; y < h; ++y)
            EncodeRow(f.pixels.data() + static_cast<size_t>(y) * w, w, out);
    }
    return out;
}

namespace {

// Walks one frame's rows; with a picture, paints them into it; with solid, tells whether its runs cover every
// pixel of its rectangle (no skips, no row ending short). False when a row leaves the file or its frame's width.
bool WalkFrame(const uint8_t* image, size_t size, int32_t frame, ShapeFrameImage* out, const char** why,
               bool* solid = nullptr, std::vector<uint32_t>* rowStarts = nullptr) {
    // Set first so that a damaged frame and an empty one both report not solid.
    if (solid) *solid = false;
    // The frame number must not be negative, as the cast would turn it into a huge offset; the
    // callers see to that.
    size_t dir = kShapeFileHeaderSize + static_cast<size_t>(frame) * kShapeDirEntrySize;
    if (dir + kShapeDirEntrySize > size) {
        *why = "directory outside the file";
        return false;
    }
    size_t at = GetU32LE(image + dir);
    // The order matters: size - at is unsigned and would wrap if at were larger than size.
    if (at < kShapeFileHeaderSize || at > size || size - at < kShapeFrameHeaderSize) {
        *why = "frame header outside the file";
        return false;
    }
    const uint8_t* hdr = image + at;
    int32_t left = GetI32LE(hdr + 8), top = GetI32LE(hdr + 12), right = GetI32LE(hdr + 16), bottom = GetI32LE(hdr + 20);
    if (out) *out = ShapeFrameImage{};
    // Every corner within range, an empty frame's too: the drawing and the size queries add and subtract them.
    constexpr int32_t kLimit = kShapeMaxFrameSide * 4;
    for (int32_t v : {left, top, right, bottom}) {
        if (v < -kLimit || v > kLimit) {
            *why = "frame rectangle out of range";
            return false;
        }
    }
    if (right < left || bottom < top) return true; // an empty frame has no rows
    bool covered = true;
    int64_t w = static_cast<int64_t>(right) - left + 1, h = static_cast<int64_t>(bottom) - top + 1;
    if (w > kShapeMaxFrameSide || h > kShapeMaxFrameSide) {
        *why = "frame rectangle out of range";
        return false;
    }
    if (out) {
        out->width = static_cast<int32_t>(w);
        out->height = static_cast<int32_t>(h);
        // Starting fully transparent means skips and short rows need no painting. If a later row
        // proves damaged, the picture keeps the rows painted so far.
        out->pixels.assign(static_cast<size_t>(w * h), kTransparentColour);
    }
    size_t p = at + kShapeFrameHeaderSize;
    for (int64_t y = 0; y < h; ++y) {
        int64_t x = 0;
        // Counted from the frame header, so the first row's start is 24.
        if (rowStarts) rowStarts->push_back(static_cast<uint32_t>(p - at));
        for (;;) {
            if (p >= size) {
                *why = "row runs past the end of the file";
                return false;
            }
            uint8_t k = image[p++];
            if (k == kShapeCodeEndRow) {
                if (x < w) covered = false;
                break;
            }
            int64_t n;
            if (k == kShapeCodeSkip) {
                covered = false;
                if (p >= size) {
                    *why = "row runs past the end of the file";
                    return false;
                }
                n = image[p++];
                // x never passes w, which keeps every painted pixel inside its own row.
                if (x + n > w) {
                    *why = "row wider than its frame";
                    return false;
                }
            } else {
                // Code 6 is a run of three with one colour byte after it, code 7 is three literal
                // bytes.
                n = k >> 1;
                bool literal = k & 1;
                size_t need = literal ? static_cast<size_t>(n) : 1;
                // p is at most size here, so the subtraction cannot wrap.
                if (size - p < need) {
                    *why = "row runs past the end of the file";
                    return false;
                }
                if (x + n > w) {
                    *why = "row wider than its frame";
                    return false;
                }
                if (out) {
                    uint8_t* dst = out->pixels.data() + y * w + x;
                    for (int64_t i = 0; i < n; ++i)
                        dst[i] = literal ? image[p + i] : image[p];
                }
                p += need;
            }
            x += n;
        }
    }
    if (solid) *solid = covered;
    return true;
}

} // namespace

bool DecodeShapeFrame(const uint8_t* image, size_t size, int32_t frame, ShapeFrameImage* out) {
    if (!image || size < kShapeFileHeaderSize || !out) return false;
    int32_t count = GetI32LE(image + kShapeFrameCountOffset);
    if (frame < 0 || frame >= count) return false;
    const char* why = "";
    return WalkFrame(image, size, frame, out, &why);
}

bool ShapeFrameIsSolid(const uint8_t* image, size_t size, int32_t frame) {
    if (!image || size < kShapeFileHeaderSize) return false;
    int32_t count = GetI32LE(image + kShapeFrameCountOffset);
    if (frame < 0 || frame >= count) return false;
    const char* why = "";
    bool solid = false;
    return WalkFrame(image, size, frame, nullptr, &why, &solid) && solid;
}

const uint8_t* ShapeFrameRowStarts(const ShapeTable* table, int32_t frame) {
    // An index made for another image is ignored, since its offsets would not match this one's
    // rows.
    if (!table || !table->rowIndex || table->rowIndexOf != table->image || frame < 0 || frame >= table->frameCount)
        return nullptr;
    uint32_t at = GetU32LE(table->rowIndex + 4 * static_cast<size_t>(frame));
    // Real offsets lie behind the per-frame entries and so are never 0, which leaves 0 free to
    // mark an empty frame.
    return at ? table->rowIndex + at : nullptr;
}

bool ValidateShapeFile(const uint8_t* image, size_t size, const char* name, std::vector<uint8_t>* rowIndex) {
    if (!name) name = "shape file";
    // Cleared up front and filled only after every frame has passed, so a refused file leaves the
    // index empty.
    if (rowIndex) rowIndex->clear();
    if (!image || size < kShapeFileHeaderSize) {
        Logf("%s : too short for a shape file \n", name);
        return false;
    }
    int32_t count = GetI32LE(image + kShapeFrameCountOffset);
    // Dividing nothing and multiplying in 64 bits keeps a huge count from wrapping into a small,
    // acceptable size.
    if (count < 0 || static_cast<uint64_t>(count) * kShapeDirEntrySize > size - kShapeFileHeaderSize) {
        Logf("%s : frame count %d does not fit the file \n", name, count);
        return false;
    }
    std::vector<uint32_t> entries, rows;
    if (rowIndex) entries.assign(static_cast<size_t>(count), 0);
    for (int32_t f = 0; f < count; ++f) {
        const char* why = "";
        size_t first = rows.size();
        if (!WalkFrame(image, size, f, nullptr, &why, nullptr, rowIndex ? &rows : nullptr)) {
            Logf("%s : frame %d is damaged (%s) \n", name, f, why);
            return false;
        }
        // Row starts follow the count entries, four bytes each. With two frames, the first of
        // three rows, the entries are 4 * (2 + 0) = 8 and 4 * (2 + 3) = 20.
        if (rows.size() > first) entries[static_cast<size_t>(f)] = static_cast<uint32_t>(4 * (count + first));
    }
    if (rowIndex) {
        entries.insert(entries.end(), rows.begin(), rows.end());
        rowIndex->resize(4 * entries.size());
        for (size_t i = 0; i < entries.size(); ++i)
            PutU32LE(rowIndex->data() + 4 * i, entries[i]);
    }
    return true;
}
