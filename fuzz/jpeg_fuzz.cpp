// Fuzzes the JPEG decoding core that Load_JPEG_Picture uses, into memory laid
// out as a DIB section's.
#include <cstdint>
#include <vector>

#include "jpeg/jpeg_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::optional<plat::JpegSize> dim = plat::ReadJpegSize(data, size);
    if (!dim) return 0;
    // Keep each run small enough for the fuzzer's memory limit.
    if (uint64_t(dim->width) * uint64_t(dim->height) > 4096u * 4096u) return 0;
    const int pitch = (dim->width * 3 + 3) & ~3;
    std::vector<uint8_t> pixels(size_t(pitch) * size_t(dim->height));
    plat::DecodeJpegBgrBottomUp(data, size, pixels.data(), dim->width, dim->height, pitch);
    return 0;
}
