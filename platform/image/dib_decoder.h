// The device-independent bitmap inside BMP and ICO files: header, palette and
// pixels. Every read is bounds-checked against the buffer it was given.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

#include "internal/image_decode.h"

namespace plat::image {

// Pictures larger than this are refused before anything is allocated.
constexpr int32_t kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;  // 32 Mpixels, 128 MB of ARGB

inline uint16_t ReadU16(const uint8_t *p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t ReadU32(const uint8_t *p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
// True when [offset, offset + length) lies inside a buffer of `size` bytes.
inline bool InRange(size_t size, uint64_t offset, uint64_t length) { return offset <= size && length <= size - offset; }

enum class DibUse { Bitmap, Icon };

// Decodes the DIB whose header starts at data[headerOffset]. pixelOffset is
// where the pixel rows start (nullopt: right after the header, masks and
// palette). For icons the header's height covers the colour rows and the AND
// mask; the mask is decoded into `mask`, and 32-bit pixels carry alpha.
std::optional<DecodedImage> DecodeDib(const uint8_t *data, size_t size, size_t headerOffset,
                                      std::optional<uint64_t> pixelOffset, DibUse use);

}  // namespace plat::image
