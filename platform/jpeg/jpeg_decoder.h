// The JPEG decoding core behind Load_JPEG_Picture: TurboJPEG into caller
// memory, as 24-bit blue-green-red rows stored bottom-up.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat {

struct JpegSize {
    int width = 0, height = 0;
};

// The picture's size, or nothing when the data is no JPEG TurboJPEG can read
// or the picture is larger than 16384 pixels a side or 32 Mpixels in all.
std::optional<JpegSize> ReadJpegSize(const uint8_t *data, size_t size);

// Decodes into `pixels`: `height` rows of `pitch` bytes (at least width x 3),
// the bottom row first. False when TurboJPEG reports an error or the data ends
// before the picture does; other warnings (stray bytes between markers and the
// like) pass, and so does a sequential picture whose data is whole but lacks
// only its end marker. Safe from several threads at once.
bool DecodeJpegBgrBottomUp(const uint8_t *data, size_t size, uint8_t *pixels, int width, int height, int pitch);

// The same in another layout: 3 bytes a pixel (blue, green, red) or 4 (blue,
// green, red, 0xFF), rows from the top or, with bottomUp, from the bottom.
enum class JpegPixels { Bgr, Bgrx };
bool DecodeJpegInto(const uint8_t *data, size_t size, uint8_t *pixels, int width, int height, int pitch,
                    JpegPixels layout, bool bottomUp);

}  // namespace plat
