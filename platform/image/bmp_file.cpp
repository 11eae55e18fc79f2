// .bmp files: a file header, then a DIB.
#include "image/dib_decoder.h"

namespace plat {

std::optional<DecodedImage> DecodeBmp(const uint8_t *data, size_t size) {
    constexpr size_t kFileHeader = 14;
    if (!data || size < kFileHeader || data[0] != 'B' || data[1] != 'M') return std::nullopt;
    // The offset of the pixels; some writers leave it zero, and then the rows
    // follow the palette.
    const uint32_t offBits = image::ReadU32(data + 10);
    std::optional<uint64_t> pixels;
    if (offBits) pixels = offBits;
    return image::DecodeDib(data, size, kFileHeader, pixels, image::DibUse::Bitmap);
}

}  // namespace plat
