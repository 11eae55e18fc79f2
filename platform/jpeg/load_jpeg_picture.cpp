// Load_JPEG_Picture: a JPEG content file decoded straight into the pixel
// memory of a 24-bit bottom-up DIB section. Rows are padded to 4 bytes as in
// every DIB section, so for widths that are not a multiple of 4 the first
// width x height x 3 bytes are not exactly the picture: each row but the
// first starts (width x 3) rounded up to 4 bytes after the previous one.
#include <Jpeg.h>

#include <vector>

#include "internal/content_files.h"
#include "internal/content_path.h"
#include "internal/gdi_objects.h"
#include "jpeg/jpeg_decoder.h"

extern "C" HBITMAP WINAPI Load_JPEG_Picture(LPCSTR fileName, int *size, void **bits) {
    if (!fileName) return nullptr;
    const std::optional<std::string> path = plat::ResolveContentPath(fileName);
    std::vector<uint8_t> data;
    if (!path || !plat::ReadContentFileOf(fileName, *path, &data, plat::kPictureFileLimit)) return nullptr;
    const std::optional<plat::JpegSize> dim = plat::ReadJpegSize(data.data(), data.size());
    if (!dim) return nullptr;

    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = dim->width;
    bmi.bmiHeader.biHeight = dim->height;  // positive: bottom-up
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    void *pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!bitmap || !pixels) {
        if (bitmap) DeleteObject(bitmap);
        return nullptr;
    }
    const int pitch = (dim->width * 3 + 3) & ~3;
    if (!plat::DecodeJpegBgrBottomUp(data.data(), data.size(), static_cast<uint8_t *>(pixels), dim->width, dim->height,
                                     pitch)) {
        DeleteObject(bitmap);
        return nullptr;
    }
    if (size) {
        size[0] = dim->width;
        size[1] = dim->height;
    }
    if (bits) *bits = pixels;
    return bitmap;
}

extern "C" int WINAPI Load_JPEG_Picture_Into(LPCSTR fileName, HBITMAP target) {
    plat::BitmapPixels memory;
    if (!plat::BitmapMemory(target, &memory, true)) return -1;
    plat::JpegPixels layout;
    switch (memory.format) {
        case PIXMAN_x8r8g8b8:
        case PIXMAN_a8r8g8b8:
            layout = plat::JpegPixels::Bgrx;
            break;
        case PIXMAN_r8g8b8:
            layout = plat::JpegPixels::Bgr;
            break;
        default:
            return -1;
    }
    if (!fileName) return 0;
    const std::optional<std::string> path = plat::ResolveContentPath(fileName);
    std::vector<uint8_t> data;
    if (!path || !plat::ReadContentFileOf(fileName, *path, &data, plat::kPictureFileLimit)) return 0;
    const std::optional<plat::JpegSize> dim = plat::ReadJpegSize(data.data(), data.size());
    if (!dim) return 0;
    if (dim->width != memory.width || dim->height != memory.height) return -1;
    // A bottom-up DIB section's rows run upwards from its top row.
    const bool bottomUp = memory.stride < 0;
    uint8_t *first = bottomUp ? memory.top + ptrdiff_t(memory.height - 1) * memory.stride : memory.top;
    const int pitch = bottomUp ? -memory.stride : memory.stride;
    const bool decoded =
        plat::DecodeJpegInto(data.data(), data.size(), first, dim->width, dim->height, pitch, layout, bottomUp);
    plat::BitmapFilled(target, decoded);
    return decoded ? 1 : 0;
}
