// Load_JPEG_Picture of an 800 x 600 picture against TurboJPEG's own decode of
// the same bytes into a plain buffer, measured in the same run. The counter
// "ratio" is the time of one Load_JPEG_Picture (file read, DIB section,
// decode) over one plain decode.
#include <Jpeg.h>
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Measures what Load_JPEG_Picture costs beyond the decoding itself. A synthetic picture is
// compressed once in memory and also written to a temporary file; the loader reads the file while
// the plain decode works from the memory copy. The first benchmark times both over the same number
// of passes and reports their ratio, and the second runs the plain decode alone.
constexpr int kW = 800, kH = 600;

// A picture with gradients and fine detail, so the entropy decoder has work
// like that of a photograph.
std::vector<uint8_t> MakeJpeg() {
    std::vector<uint8_t> rgb(size_t(kW) * kH * 3);
    uint32_t noise = 1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Unsigned wraparound keeps this generator well defined, and the fixed seed gives the
            // same picture on every run.
            noise = noise * 1664525u + 1013904223u;
            uint8_t *p = &rgb[(size_t(y) * kW + size_t(x)) * 3];
            p[0] = uint8_t(x * 255 / kW);
            p[1] = uint8_t(y * 255 / kH);
            // The checkerboard adds 0 or 96 and the top five noise bits at most 31, so the sum
            // peaks at 127 and fits a byte.
            p[2] = uint8_t(((x / 8 + y / 8) % 2) * 96 + (noise >> 27));
        }
    tjhandle tj = tjInitCompress();
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 TurboJPEG allocates the output itself, which is why tjFree
    // releases it. The pitch of 0 means tightly packed rows.
    tjCompress2(tj, rgb.data(), kW, 0, kH, TJPF_RGB, &out, &size, TJSAMP_420, 85, 0);
    std::vector<uint8_t> jpeg(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return jpeg;
}

struct Fixture {
    // Member initializers run before the constructor body, so the bytes exist when the file is
    // written.
    std::vector<uint8_t> jpeg = MakeJpeg();
    std::string path;
    Fixture() {
        path = (std::filesystem::temp_directory_path() / ("jpeg-bench-" + std::to_string(getpid()) + ".jpg")).string();
        FILE *f = std::fopen(path.c_str(), "wb");
        std::fwrite(jpeg.data(), 1, jpeg.size(), f);
        std::fclose(f);
    }
    ~Fixture() { std::remove(path.c_str()); }
};

Fixture &TheFixture() {
    static Fixture fixture;
    return fixture;
}

double PlainDecodeSeconds(const std::vector<uint8_t> &jpeg, int64_t iterations) {
    tjhandle tj = tjInitDecompress();
    std::vector<uint8_t> out(size_t(kW) * 3 * kH);
    const auto start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < iterations; ++i) {
        tjDecompress2(tj, jpeg.data(), jpeg.size(), out.data(), kW, kW * 3, kH, TJPF_BGR, TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(out.data());
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    tjDestroy(tj);
    return s;
}

void BM_LoadJpegPicture(benchmark::State &state) {
    // Fetched before the clock starts, so that compressing the picture and writing the file stay
    // out of the measurement.
    Fixture &fx = TheFixture();
    int64_t n = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        int size[2];
        void *bits = nullptr;
        HBITMAP bmp = Load_JPEG_Picture(fx.path.c_str(), size, &bits);
        if (!bmp) {
            state.SkipWithError("decode failed");
            break;
        }
        benchmark::DoNotOptimize(bits);
        // Freed inside the loop, so the time per load includes releasing the bitmap.
        DeleteObject(bmp);
        ++n;
    }
    const double ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (n == 0) return;
    const double plain = PlainDecodeSeconds(fx.jpeg, n);
    state.counters["ms_ours"] = ours * 1000 / double(n);
    state.counters["ms_turbojpeg"] = plain * 1000 / double(n);
    state.counters["ratio"] = ours / plain;
}
BENCHMARK(BM_LoadJpegPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_TurboJpegPlainDecode(benchmark::State &state) {
    Fixture &fx = TheFixture();
    tjhandle tj = tjInitDecompress();
    std::vector<uint8_t> out(size_t(kW) * 3 * kH);
    for (auto _ : state) {
        tjDecompress2(tj, fx.jpeg.data(), fx.jpeg.size(), out.data(), kW, kW * 3, kH, TJPF_BGR, TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(tj);
}
BENCHMARK(BM_TurboJpegPlainDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
