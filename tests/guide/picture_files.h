// Small picture files written by tests at run time.
#pragma once

#include <turbojpeg.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

// Colour of a pixel as red, green, blue.
struct TestRgb {
    unsigned char r, g, b;
};
using TestPixelFn = std::function<TestRgb(int x, int y)>;

// A JPEG of the best quality; false when the encoder fails.
inline bool WriteTestJpeg(const std::string &name, int width, int height, const TestPixelFn &pixel) {
    // Rows lie one after another without padding, which is what the pitch of 0 tells the encoder
    // below.
    std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            TestRgb c = pixel(x, y);
            unsigned char *p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    tjhandle handle = tjInitCompress();
    unsigned char *jpeg = nullptr;
    unsigned long size = 0;
    // Quality 100 and full colour resolution keep flat areas close to the colours asked for and
    // stop them bleeding across edges.
    bool ok =
        handle && tjCompress2(handle, rgb.data(), width, 0, height, TJPF_RGB, &jpeg, &size, TJSAMP_444, 100, 0) == 0;
    if (ok)
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char *>(jpeg), static_cast<std::streamsize>(size));
    // The encoder allocated this buffer, so it goes back through the library's own function.
    tjFree(jpeg);
    if (handle) tjDestroy(handle);
    return ok;
}

// An uncompressed 24-bit bottom-up BMP.
inline void WriteTestBmp(const std::string &name, int width, int height, const TestPixelFn &pixel) {
    // BMP rows are padded to a multiple of four bytes: 63 pixels take 189 bytes and a stride of
    // 192.
    const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
    const uint32_t imageSize = stride * static_cast<uint32_t>(height);
    std::string file;
    // Appends the low bytes of v, lowest first, as BMP headers store their numbers.
    auto put = [&file](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) file += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    file += "BM";
    // 54 is the file header of 14 bytes plus the info header of 40; the pixels start right behind.
    put(54 + imageSize, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<uint32_t>(width), 4);
    put(static_cast<uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(imageSize, 4);
    put(2834, 4);
    put(2834, 4);
    put(0, 4);
    put(0, 4);
    // A positive height means bottom-up, so the last row is written first.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            TestRgb c = pixel(x, row);
            // BMP stores a pixel as blue, green, red.
            file += static_cast<char>(c.b);
            file += static_cast<char>(c.g);
            file += static_cast<char>(c.r);
        }
        file.append(stride - static_cast<uint32_t>(width) * 3, '\0');
    }
    std::ofstream(name, std::ios::binary).write(file.data(), static_cast<std::streamsize>(file.size()));
}
