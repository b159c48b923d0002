// A small PNG writer: 8-bit pixels through the palette into RGB rows, deflate in stored blocks.
#include "platform/Platform.h"

#include <cstring>

namespace {

uint32_t gCrcTable[256];
bool gCrcReady = false;

// Returns the running CRC-32 without its final inversion, which Chunk applies. The table of all
// 256 byte values is built on the first call.
uint32_t Crc(const uint8_t* data, size_t len, uint32_t crc = 0xFFFFFFFFu) {
    if (!gCrcReady) {
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            gCrcTable[n] = c;
        }
        gCrcReady = true;
    }
    for (size_t i = 0; i < len; ++i) crc = gCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc;
}

void Put32(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(static_cast<uint8_t>(x >> 24));
    v.push_back(static_cast<uint8_t>(x >> 16));
    v.push_back(static_cast<uint8_t>(x >> 8));
    v.push_back(static_cast<uint8_t>(x));
}

// The length counts the data alone, while the CRC also covers the four type letters, so start is
// taken after the length is written.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    Put32(out, static_cast<uint32_t>(data.size()));
    size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    Put32(out, Crc(out.data() + start, out.size() - start) ^ 0xFFFFFFFFu);
}

}  // namespace

bool PlatWritePng(const char* path, const uint8_t* pixels, int width, int height, int pitch,
                  const uint8_t* palette) {
    if (!path || !pixels || !palette || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw;
    raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
    for (int y = 0; y < height; ++y) {
        // Each row opens with its filter type; 0 means the bytes follow unfiltered.
        raw.push_back(0);
        const uint8_t* row = pixels + static_cast<size_t>(y) * pitch;
        for (int x = 0; x < width; ++x) {
            // Palette entries are four bytes apart; the first three go out as red, green and blue,
            // and the fourth is ignored.
            const uint8_t* e = palette + 4 * row[x];
            raw.push_back(e[0]);
            raw.push_back(e[1]);
            raw.push_back(e[2]);
        }
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    do {
        // A stored block holds its length in 16 bits, hence the cap. A 640 x 480 page gives 480 *
        // 1921 = 922080 bytes: 14 full blocks and a last one of 4590.
        size_t n = std::min<size_t>(65535, raw.size() - pos);
        bool last = pos + n == raw.size();
        z.push_back(last ? 1 : 0);
        z.push_back(static_cast<uint8_t>(n));
        z.push_back(static_cast<uint8_t>(n >> 8));
        // The length is followed by its complement, both low byte first, unlike the big-endian
        // numbers of Put32.
        z.push_back(static_cast<uint8_t>(~n));
        z.push_back(static_cast<uint8_t>(~n >> 8));
        z.insert(z.end(), raw.begin() + static_cast<long>(pos), raw.begin() + static_cast<long>(pos + n));
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed rows, filter bytes included, which ends the zlib stream.
    uint32_t a = 1, b = 0;
    for (uint8_t c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(z, (b << 16) | a);

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    Put32(ihdr, static_cast<uint32_t>(width));
    Put32(ihdr, static_cast<uint32_t>(height));
    // Eight bits a channel, colour type 2 (RGB), no interlacing.
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
    Chunk(out, "IHDR", ihdr);
    Chunk(out, "IDAT", z);
    Chunk(out, "IEND", {});
    return PlatWriteFileAtomic(path, out.data(), out.size());
}
