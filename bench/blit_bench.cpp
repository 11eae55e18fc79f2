// Full-screen blits against a plain memcpy of the same bytes, measured in the
// same run: the ratio counter says how far from a raw copy each path is.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "internal/display.h"

namespace {

// Times two GDI blit paths at 32 and 16 bits per pixel: a 24-bit DIB section into a compatible
// bitmap, and a compatible bitmap onto a window. Each benchmark creates the display at its depth
// first, builds its DCs and bitmaps from it, then hands the blit and the destination's byte count
// to a shared runner. The runner times a memcpy of that size, then the blit loop, and publishes
// the quotient.
constexpr int kW = 800, kH = 600;

// Seconds per memcpy of `bytes`, the best of a few rounds.
double MemcpySeconds(size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        auto t0 = std::chrono::steady_clock::now();
        constexpr int kReps = 20;
        for (int i = 0; i < kReps; ++i) {
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::DoNotOptimize(b.data());
            benchmark::ClobberMemory();
            // Changing a source byte makes each copy differ from the last, so none can be dropped
            // as a repeat. The index runs to 19, so `bytes` must be at least 20.
            a[size_t(i)] ^= 1;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kReps;
        best = std::min(best, s);
    }
    return best;
}

HBITMAP Dib24(void **bits) {
    BITMAPINFO bmi{};
    // A positive height makes the rows bottom-up. A row is 800 * 3 = 2400 bytes, already a
    // multiple of four, so there is no padding and kW * kH * 3 covers the whole buffer.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), kW, kH, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Runs `blit` in the benchmark loop and reports its time over the memcpy of
// `bytes` measured just before.
template <class F>
void RunAgainstMemcpy(benchmark::State &state, size_t bytes, F blit) {
    double baseline = MemcpySeconds(bytes);
    auto t0 = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        blit();
        ++n;
    }
    // The divisor is at least 1, so a run without iterations does not divide by zero.
    double per =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / double(std::max<int64_t>(n, 1));
    state.counters["memcpy_us"] = baseline * 1e6;
    state.counters["ratio_to_memcpy"] = per / baseline;
    state.SetBytesProcessed(int64_t(bytes) * n);
}

void BM_DibSectionToCompatibleBitmap(benchmark::State &state) {
    plat::CreateDisplay(kW, kH, int(state.range(0)));
    void *bits = nullptr;
    HBITMAP dib = Dib24(&bits);
    std::memset(bits, 0x5A, size_t(kW) * kH * 3);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ oldSrc = SelectObject(src, dib);
    HDC screen = GetDC(nullptr);
    HBITMAP compat = CreateCompatibleBitmap(screen, kW, kH);
    HDC dst = CreateCompatibleDC(screen);
    HGDIOBJ oldDst = SelectObject(dst, compat);
    // The bytes the blit writes: the compatible bitmap at the display's depth.
    size_t bytes = size_t(kW) * kH * size_t(state.range(0) >= 24 ? 4 : 2);
    RunAgainstMemcpy(state, bytes, [&] { BitBlt(dst, 0, 0, kW, kH, src, 0, 0, SRCCOPY); });
    // A bitmap cannot be deleted while a DC holds it, so the original objects go back in before
    // the deletes.
    SelectObject(dst, oldDst);
    SelectObject(src, oldSrc);
    DeleteDC(dst);
    DeleteDC(src);
    DeleteObject(compat);
    DeleteObject(dib);
    ReleaseDC(nullptr, screen);
}
BENCHMARK(BM_DibSectionToCompatibleBitmap)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// A visible top-level window covering the display.
HWND FullScreenWindow() {
    // The benchmark body runs many times in one process, but a window class name can be registered
    // only once.
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "BlitBenchWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "BlitBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr, nullptr,
                           nullptr);
}

void BM_CompatibleBitmapToWindow(benchmark::State &state) {
    plat::CreateDisplay(kW, kH, int(state.range(0)));
    HWND window = FullScreenWindow();
    HDC screen = GetDC(window);
    HBITMAP compat = CreateCompatibleBitmap(screen, kW, kH);
    HDC src = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(src, compat);
    RECT all{0, 0, kW, kH};
    HBRUSH br = CreateSolidBrush(RGB(10, 200, 30));
    FillRect(src, &all, br);
    // 800 * 600 pixels give 1,920,000 bytes at 32 bits and 960,000 at 16.
    size_t bytes = size_t(kW) * kH * size_t(state.range(0) >= 24 ? 4 : 2);
    RunAgainstMemcpy(state, bytes, [&] { BitBlt(screen, 0, 0, kW, kH, src, 0, 0, SRCCOPY); });
    SelectObject(src, old);
    DeleteDC(src);
    DeleteObject(compat);
    DeleteObject(br);
    ReleaseDC(window, screen);
    DestroyWindow(window);
}
BENCHMARK(BM_CompatibleBitmapToWindow)->Arg(32)->Arg(16)->Unit(benchmark::kMicrosecond);

}  // namespace
