// .ico and .cur files: a directory of images, each a DIB (colour rows and AND
// mask) or a PNG file.
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/dib_decoder.h"

namespace plat {
namespace {

struct Entry {
    int width = 0, height = 0, bits = 0;
    int hotX = 0, hotY = 0;
    uint32_t offset = 0, bytes = 0;
};

std::optional<DecodedImage> DecodePng(const uint8_t *data, size_t size) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return std::nullopt;
    if (png.width == 0 || png.height == 0 || png.width > uint32_t(image::kMaxSide) ||
        png.height > uint32_t(image::kMaxSide) || uint64_t(png.width) * png.height > image::kMaxPixels) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_BGRA;  // little-endian 0xAARRGGBB words
    DecodedImage img;
    img.width = int(png.width);
    img.height = int(png.height);
    img.bitCount = 32;
    img.hasAlpha = true;
    img.argb.resize(size_t(png.width) * png.height);
    if (!png_image_finish_read(&png, nullptr, img.argb.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    img.mask.resize(img.argb.size());
    for (size_t i = 0; i < img.argb.size(); ++i) img.mask[i] = (img.argb[i] >> 24) == 0;
    return img;
}

}  // namespace

std::optional<DecodedImage> DecodeIco(const uint8_t *data, size_t size, int wantWidth, int wantHeight) {
    if (!data || size < 6) return std::nullopt;
    const uint16_t reserved = image::ReadU16(data), type = image::ReadU16(data + 2), count = image::ReadU16(data + 4);
    if (reserved != 0 || (type != 1 && type != 2) || count == 0) return std::nullopt;
    if (!image::InRange(size, 6, uint64_t(count) * 16)) return std::nullopt;

    std::vector<Entry> entries;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t *e = data + 6 + 16 * i;
        Entry en;
        en.width = e[0] ? e[0] : 256;
        en.height = e[1] ? e[1] : 256;
        if (type == 1) {
            en.bits = image::ReadU16(e + 6);
        } else {
            en.hotX = image::ReadU16(e + 4);
            en.hotY = image::ReadU16(e + 6);
        }
        en.bytes = image::ReadU32(e + 8);
        en.offset = image::ReadU32(e + 12);
        if (en.bytes && image::InRange(size, en.offset, en.bytes)) entries.push_back(en);
    }

    // The best entry first: the largest when no size is wanted, otherwise the
    // closest; more colours break ties. The next ones are tried when it fails.
    if (wantHeight <= 0) wantHeight = wantWidth;
    auto distance = [&](const Entry &e) {
        if (wantWidth <= 0) return -(int64_t(e.width) * e.height);
        return int64_t(std::abs(e.width - wantWidth) + std::abs(e.height - wantHeight));
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry &a, const Entry &b) {
        const int64_t da = distance(a), db = distance(b);
        return da != db ? da < db : a.bits > b.bits;
    });

    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // A few fallbacks are plenty; a directory of thousands of broken entries
    // must not cost thousands of decodes.
    constexpr size_t kMaxAttempts = 8;
    if (entries.size() > kMaxAttempts) entries.resize(kMaxAttempts);
    for (const Entry &e : entries) {
        const uint8_t *p = data + e.offset;
        std::optional<DecodedImage> img;
        if (e.bytes >= 8 && std::memcmp(p, kPngSignature, 8) == 0)
            img = DecodePng(p, e.bytes);
        else
            img = image::DecodeDib(p, e.bytes, 0, std::nullopt, image::DibUse::Icon);
        if (!img) continue;
        img->hotX = e.hotX;
        img->hotY = e.hotY;
        return img;
    }
    return std::nullopt;
}

}  // namespace plat
