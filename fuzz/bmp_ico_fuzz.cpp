// Fuzzes the BMP and ICO readers: any input must give nothing or a picture
// whose buffers match its size.
#include <cstdint>
#include <cstdlib>

#include "internal/image_decode.h"

namespace {

void Check(const std::optional<plat::DecodedImage> &img, bool icon) {
    if (!img) return;
    const size_t pixels = size_t(img->width) * size_t(img->height);
    if (img->width <= 0 || img->height <= 0 || img->argb.size() != pixels) abort();
    if (icon ? img->mask.size() != pixels : !img->mask.empty()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Check(plat::DecodeBmp(data, size), false);
    Check(plat::DecodeIco(data, size, 0, 0), true);
    Check(plat::DecodeIco(data, size, 32, 32), true);
    return 0;
}
