// Readers of picture files into plain pixels, shared by LoadImageA, the cursor
// code and the tools. They never trust the file: any truncated or inconsistent
// input gives nothing.
// Thread: any thread: the readers keep no shared state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plat {

struct DecodedImage {
    int width = 0, height = 0;
    int bitCount = 0;       // of the file (1, 4, 8, 16, 24, 32)
    bool hasAlpha = false;  // 32-bit icons with alpha, PNG icons
    // Top-down rows, 0xAARRGGBB (A = 255 when opaque). Icons without alpha have
    // A = 0 where their mask is 1; the colour there is kept (a mask bit over a
    // non-black colour inverts the screen).
    std::vector<uint32_t> argb;
    std::vector<uint8_t> mask;  // icons: 1 = transparent (AND mask), top-down; else empty
    int hotX = 0, hotY = 0;     // cursors
};

// A .bmp file: BITMAPFILEHEADER then a core (OS/2 1.x), OS/2 2.x, info, v4 or v5
// header; 1/4/8/16/24/32 bits; BI_RGB, BI_RLE4, BI_RLE8, BI_BITFIELDS; top-down
// or bottom-up. Pixels that an RLE stream skips with a delta are black; an RLE
// stream that ends early keeps the pixels decoded so far. At most 16384 pixels
// a side and 32 Mpixels in all.
std::optional<DecodedImage> DecodeBmp(const uint8_t *data, size_t size);
// A .ico or .cur file: the entry closest to the wanted size (0 = the largest),
// with its AND mask, or a PNG inside.
std::optional<DecodedImage> DecodeIco(const uint8_t *data, size_t size, int wantWidth, int wantHeight);

}  // namespace plat
