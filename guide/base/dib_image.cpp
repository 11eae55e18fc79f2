#include "base/dib_image.h"

#include <Jpeg.h>

#include <algorithm>
#include <vector>

#include "base/shared_random.h"

DibImage::DibImage(LONG bpp, LONG w, LONG h) : bitsPerPixel(bpp), width(w), height(h) {
    bytesPerPixel = bitsPerPixel / 8 + (bitsPerPixel % 8 != 0 ? 1 : 0);
    FillInfo();
    void *pixels = nullptr;
    bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = bitmap ? static_cast<BYTE *>(pixels) : nullptr;
}

DibImage::~DibImage() {
    if (bitmap) DeleteObject(bitmap);
}

void DibImage::FillInfo() {
    BITMAPINFOHEADER &h = info.bmiHeader;
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bitsPerPixel);
    h.biCompression = BI_RGB;
    // No row padding is counted, as the pictures' own headers do.
    h.biSizeImage = static_cast<DWORD>(bitsPerPixel / 8) * static_cast<DWORD>(height) * static_cast<DWORD>(width);
    h.biXPelsPerMeter = 2834;
    h.biYPelsPerMeter = 2834;
    h.biClrUsed = 0;
    h.biClrImportant = 0;
}

void DibImage::Adopt(HBITMAP decoded, const int *size, void *pixels) {
    if (bitmap && bitmap != decoded) DeleteObject(bitmap);
    bitmap = decoded;
    bitsPerPixel = 24;
    bytesPerPixel = 3;
    bits = static_cast<BYTE *>(pixels);
    width = size ? size[0] : 0;
    height = size ? size[1] : 0;
    FillInfo();
}

bool DisplayNeedsDither() {
    HDC screen = GetDC(nullptr);
    int bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    return bitsPerPixel <= 18;
}

namespace {

constexpr unsigned int kDitherSeed = 17386;
// The noise of a byte is NextSharedRandom() % 8, bits 16 to 18 of the
// generator's state; the low 19 bits of such a generator repeat every 2^19
// values, so one period of the sequence, made once, serves every picture.
constexpr size_t kNoisePeriod = size_t(1) << 19;

const std::vector<BYTE> &DitherNoise() {
    static const std::vector<BYTE> noise = [] {
        std::vector<BYTE> values(kNoisePeriod);
        unsigned int state = kDitherSeed;
        for (BYTE &v : values) {
            state = state * 214013u + 2531011u;
            v = static_cast<BYTE>(((state >> 16) & 0x7FFF) % 8);
        }
        return values;
    }();
    return noise;
}

}  // namespace

bool AddDitherNoise(DibImage *image) {
    if (!image) return false;
    if (!image->bits || image->width <= 0 || image->height <= 0 || image->bytesPerPixel <= 0) return true;
    // One run of bytes: every channel gets its own noise and row padding is
    // not skipped. The run never goes past the section's padded rows.
    size_t total = static_cast<size_t>(image->height) * static_cast<size_t>(image->bytesPerPixel) *
                   static_cast<size_t>(image->width);
    size_t stride = (static_cast<size_t>(image->width) * static_cast<size_t>(image->bitsPerPixel) + 31) / 32 * 4;
    size_t memory = stride * static_cast<size_t>(image->height);
    if (total > memory) total = memory;
    const BYTE *noise = DitherNoise().data();
    BYTE *p = image->bits;
    for (size_t done = 0; done < total;) {
        const size_t n = std::min(kNoisePeriod, total - done);
        for (size_t i = 0; i < n; ++i) {
            const int sum = p[done + i] + noise[i];
            p[done + i] = static_cast<BYTE>(sum > 255 ? 255 : sum);
        }
        done += n;
    }
    // The generator goes on from where that many draws leave it.
    SeedAndSkipSharedRandom(kDitherSeed, total);
    return true;
}

bool DecodeForDisplay(DibImage *image, const char *fileName) {
    if (!image || !fileName) return false;
    int size[2] = {0, 0};
    void *pixels = nullptr;
    HBITMAP decoded = Load_JPEG_Picture(fileName, size, &pixels);
    if (!decoded) return false;
    image->Adopt(decoded, size, pixels);
    if (DisplayNeedsDither()) AddDitherNoise(image);
    return true;
}
