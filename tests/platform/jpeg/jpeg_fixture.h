// JPEG files made at run time with TurboJPEG from known pixels.
#pragma once
#include <turbojpeg.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpegtest {

struct Rgb {
    uint8_t r, g, b;
};

// Four quadrants: top-left red, top-right green, bottom-left blue,
// bottom-right white.
inline Rgb QuadrantColour(int x, int y, int w, int h) {
    const bool right = x >= w / 2, bottom = y >= h / 2;
    if (!bottom) return right ? Rgb{0, 255, 0} : Rgb{255, 0, 0};
    return right ? Rgb{255, 255, 255} : Rgb{0, 0, 255};
}

inline std::vector<uint8_t> QuadrantJpeg(int w, int h, int quality = 95, int subsampling = TJSAMP_444) {
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb c = QuadrantColour(x, y, w, h);
            uint8_t *p = &rgb[(size_t(y) * size_t(w) + size_t(x)) * 3];
            p[0] = c.r, p[1] = c.g, p[2] = c.b;
        }
    tjhandle tj = tjInitCompress();
    unsigned char *out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data(), w, 0, h, TJPF_RGB, &out, &size, subsampling, quality, 0);
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

}  // namespace jpegtest
