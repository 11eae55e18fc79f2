// One step of each slide-show transition at the picture area's 800 x 506,
// drawn onto a window, against a full-area BitBlt of the same picture
// measured just before in the same run. A step's cost is the average over
// every step of a whole transition, one step per 10 ms of its time.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "features/slideshow/transition_effects.h"
#include "internal/display.h"

namespace {

constexpr int kScreenW = 800, kScreenH = 600;
constexpr LONG kW = 800, kH = 506, kX = 0, kY = 23;

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

HWND ScreenWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "EffectsBenchWindow";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowExA(0, "EffectsBenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, kScreenW, kScreenH, nullptr,
                           nullptr, nullptr, nullptr);
}

// A picture-sized bitmap in its own memory DC, filled with a gradient.
struct Picture {
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ saved;
    explicit Picture(HDC screen, int shade) {
        bitmap = CreateCompatibleBitmap(screen, kW, kH);
        dc = CreateCompatibleDC(screen);
        saved = SelectObject(dc, bitmap);
        for (int band = 0; band < 16; ++band) {
            HBRUSH brush = CreateSolidBrush(RGB(shade, band * 16, 255 - band * 16));
            RECT r{0, band * kH / 16, kW, (band + 1) * kH / 16};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
    }
    ~Picture() {
        SelectObject(dc, saved);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

// Seconds of one full-area BitBlt of N onto the window, the best of a few rounds.
double FullAreaBlitSeconds(const EffectCanvas &c) {
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        constexpr int kReps = 20;
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kReps; ++i) BitBlt(c.screen, c.x, c.y, c.width, c.height, c.newPicture, 0, 0, SRCCOPY);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kReps);
    }
    return best;
}

// Every step of one whole transition; the number of steps drawn.
int WholeTransition(LONG effect, const EffectCanvas &c, const std::atomic<BYTE> &playing) {
    const LONG T = EffectDuration(effect);
    RandomBlocksState blocks;
    if (effect == RandomBlocks) StartRandomBlocks(&blocks, 17);
    int steps = 0;
    for (LONG e = 10; e <= T; e += 10, ++steps) {
        EffectStep(effect, c, &blocks, e, playing);
    }
    return steps;
}

void BM_TransitionStep(benchmark::State &state) {
    const LONG effect = static_cast<LONG>(state.range(0));
    plat::CreateDisplay(kScreenW, kScreenH, 32);
    HWND window = ScreenWindow();
    HDC screen = GetDC(window);
    {
        Picture newPicture(screen, 220), oldPicture(screen, 30);
        const EffectCanvas canvas{screen, newPicture.dc, oldPicture.dc, kX, kY, kW, kH};
        std::atomic<BYTE> playing{1};
        const double baseline = FullAreaBlitSeconds(canvas);
        int64_t steps = 0;
        auto t0 = std::chrono::steady_clock::now();
        for (auto _ : state) steps += WholeTransition(effect, canvas, playing);
        const double perStep = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() /
                               double(std::max<int64_t>(steps, 1));
        state.counters["step_us"] = perStep * 1e6;
        state.counters["bitblt_us"] = baseline * 1e6;
        state.counters["ratio_to_bitblt"] = perStep / baseline;
    }
    ReleaseDC(window, screen);
    DestroyWindow(window);
}
BENCHMARK(BM_TransitionStep)->ArgName("effect")->DenseRange(FallingLines, PushRight)->Unit(benchmark::kMillisecond);

}  // namespace
