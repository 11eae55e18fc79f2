// Writes BMP, ICO and CUR bytes for reader tests, so that every fixture is
// made from known pixels at run time.
#pragma once
#include <png.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace dibtest {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes &b, uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(Bytes &b, uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

struct Dib {
    int headerSize = 40;        // 12 core, 16..64 OS/2 2.x, 40 info, 108 v4, 124 v5
    int width = 0, height = 0;  // height as stored: negative for top-down
    int bits = 24;
    uint32_t compression = 0;
    std::vector<uint32_t> palette;  // 0xRRGGBB
    uint32_t clrUsed = 0;
    uint32_t masks[4] = {};  // written after a 40-byte header with BI_BITFIELDS, or inside v4/v5
    Bytes pixels;            // rows in file order, or the RLE stream
};

inline Bytes DibBytes(const Dib &d) {
    Bytes b;
    if (d.headerSize == 12) {
        Put32(b, 12);
        Put16(b, uint32_t(d.width));
        Put16(b, uint32_t(d.height));
        Put16(b, 1);
        Put16(b, uint32_t(d.bits));
    } else {
        Bytes h;
        Put32(h, uint32_t(d.headerSize));
        Put32(h, uint32_t(d.width));
        Put32(h, uint32_t(d.height));
        Put16(h, 1);
        Put16(h, uint32_t(d.bits));
        Put32(h, d.compression);
        Put32(h, uint32_t(d.pixels.size()));
        Put32(h, 2834);
        Put32(h, 2834);
        Put32(h, d.clrUsed);
        Put32(h, 0);
        if (d.headerSize >= 108)
            for (uint32_t m : d.masks) Put32(h, m);
        h.resize(size_t(d.headerSize), 0);
        b.insert(b.end(), h.begin(), h.end());
        if (d.headerSize == 40 && d.compression == 3)
            for (int i = 0; i < 3; ++i) Put32(b, d.masks[i]);
    }
    for (uint32_t c : d.palette) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
        b.push_back(uint8_t(c >> 16));
        if (d.headerSize != 12) b.push_back(0);
    }
    b.insert(b.end(), d.pixels.begin(), d.pixels.end());
    return b;
}

inline Bytes BmpFile(const Dib &d) {
    const Bytes dib = DibBytes(d);
    Bytes b = {'B', 'M'};
    Put32(b, uint32_t(14 + dib.size()));
    Put32(b, 0);
    Put32(b, uint32_t(14 + dib.size() - d.pixels.size()));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// Rows in file order (bottom-up unless topDown), padded to 4 bytes. value(x, y)
// gives the pixel at top-down row y: an index (1, 4, 8 bits), a raw word (16,
// 32 bits) or 0xRRGGBB (24 bits).
inline Bytes PackRows(int width, int height, int bits, bool topDown, const std::function<uint32_t(int, int)> &value) {
    const size_t stride = ((size_t(width) * size_t(bits) + 31) / 32) * 4;
    Bytes out;
    for (int r = 0; r < height; ++r) {
        const int y = topDown ? r : height - 1 - r;
        Bytes row(stride, 0);
        for (int x = 0; x < width; ++x) {
            const uint32_t v = value(x, y);
            switch (bits) {
                case 1:
                    row[size_t(x) / 8] |= uint8_t((v & 1) << (7 - x % 8));
                    break;
                case 4:
                    row[size_t(x) / 2] |= uint8_t((v & 0xF) << (x % 2 ? 0 : 4));
                    break;
                case 8:
                    row[size_t(x)] = uint8_t(v);
                    break;
                case 16:
                    row[2 * size_t(x)] = uint8_t(v), row[2 * size_t(x) + 1] = uint8_t(v >> 8);
                    break;
                case 24:
                    row[3 * size_t(x)] = uint8_t(v), row[3 * size_t(x) + 1] = uint8_t(v >> 8),
                            row[3 * size_t(x) + 2] = uint8_t(v >> 16);
                    break;
                case 32:
                    for (int k = 0; k < 4; ++k) row[4 * size_t(x) + size_t(k)] = uint8_t(v >> (8 * k));
                    break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

struct IcoImage {
    int width = 0, height = 0, bits = 0;  // directory fields
    int hotX = 0, hotY = 0;               // cursors
    Bytes data;                           // a DIB (header with doubled height) or a PNG file
};

inline Bytes IcoFile(const std::vector<IcoImage> &images, bool cursor = false) {
    Bytes b;
    Put16(b, 0);
    Put16(b, cursor ? 2 : 1);
    Put16(b, uint32_t(images.size()));
    uint32_t offset = uint32_t(6 + 16 * images.size());
    for (const IcoImage &im : images) {
        b.push_back(uint8_t(im.width));
        b.push_back(uint8_t(im.height));
        b.push_back(0);
        b.push_back(0);
        Put16(b, uint32_t(cursor ? im.hotX : 1));
        Put16(b, uint32_t(cursor ? im.hotY : im.bits));
        Put32(b, uint32_t(im.data.size()));
        Put32(b, offset);
        offset += uint32_t(im.data.size());
    }
    for (const IcoImage &im : images) b.insert(b.end(), im.data.begin(), im.data.end());
    return b;
}

// A PNG file of 0xAARRGGBB top-down pixels.
inline Bytes PngFile(int width, int height, const std::vector<uint32_t> &argb) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = uint32_t(width);
    png.height = uint32_t(height);
    png.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&png, nullptr, &size, 0, argb.data(), 0, nullptr);
    Bytes out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, argb.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

}  // namespace dibtest
