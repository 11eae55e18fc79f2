// Presentation latency of the desktop backend: from the end of a BitBlt onto a
// window to the frame that shows it being presented, reported against the
// monitor's refresh interval measured by the same backend in the same run.
// Runs on a private Xvfb when one is installed, else on $DISPLAY.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "../tests/platform/sdl/xvfb_server.h"
#include "display/sdl/sdl_backend.h"
#include "internal/backend.h"
#include "internal/display.h"

namespace {

// The window is as large as the display, so each full-size BitBlt changes the whole picture.
constexpr int kW = 800, kH = 600;

// Nothing is painted in answer to messages, so the pictures timed come from the BitBlt in the loop
// alone.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcA(hwnd, msg, wp, lp); }

void BM_PresentLatencyAfterBitBlt(benchmark::State &state) {
    plat::testing_sdl::XvfbServer xvfb;
    if (plat::testing_sdl::OnPath("Xvfb")) {
        // The screen is larger than the 800 x 600 window shown at 1x, so the window fits on it
        // whole.
        if (!xvfb.Start(1024, 768)) {
            state.SkipWithError("Xvfb did not start");
            return;
        }
    } else if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display (install Xvfb)");
        return;
    }
    plat::CreateDisplay(kW, kH, 32);
    std::string error;
    if (!plat::StartSdlBackend({.window = true, .scale = 1}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }

    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LatencyBench";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "LatencyBench", "", WS_POPUP | WS_VISIBLE, 0, 0, kW, kH, nullptr, nullptr,
                                  wc.hInstance, nullptr);
    HDC windowDc = GetDC(window);
    HDC memDc = CreateCompatibleDC(windowDc);
    // Made compatible with the window's DC: a new memory DC holds a monochrome bitmap, and bitmaps
    // compatible with it would lose the colours.
    HBITMAP bitmaps[2] = {CreateCompatibleBitmap(windowDc, kW, kH), CreateCompatibleBitmap(windowDc, kW, kH)};
    RECT all{0, 0, kW, kH};
    for (int i = 0; i < 2; ++i) {
        HGDIOBJ old = SelectObject(memDc, bitmaps[i]);
        HBRUSH brush = CreateSolidBrush(i ? RGB(200, 40, 40) : RGB(40, 40, 200));
        FillRect(memDc, &all, brush);
        DeleteObject(brush);
        SelectObject(memDc, old);
    }
    // Lets the frames from creating the window go out first, so that the first iteration does not
    // measure them.
    plat::WaitSdlPresented(plat::DisplayGeneration(), 5000);

    std::vector<double> latencies;
    int flip = 0;
    // Draw at every phase of the refresh cycle, not only right after a frame.
    std::mt19937 random(12345);
    // Delays run from zero up to one refresh interval; the fixed seed repeats the same sequence of
    // random numbers in each run.
    std::uniform_real_distribution<double> phase(0.0, plat::CurrentSdlPresentStats().refreshMs);
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(phase(random)));
        // The index goes 1, 0, 1 and so on, so each frame differs in colour from the one before.
        HGDIOBJ old = SelectObject(memDc, bitmaps[flip ^= 1]);
        BitBlt(windowDc, 0, 0, kW, kH, memDc, 0, 0, SRCCOPY);
        // Read once BitBlt has returned, which keeps the cost of drawing out of the latency. The
        // generation is also read after the drawing, so that the wait covers this change and not
        // an earlier one.
        auto drawn = std::chrono::steady_clock::now();
        uint64_t generation = plat::DisplayGeneration();
        SelectObject(memDc, old);
        if (!plat::WaitSdlPresented(generation, 5000)) {
            state.SkipWithError("the frame was not presented");
            // Leaves the loop instead of returning, so the cleanup below still runs.
            break;
        }
        auto presented = plat::CurrentSdlPresentStats().lastPresent;
        // The time comes from the presenter's own stamp, not from when this thread wakes. A frame
        // presented before `drawn` was read would give a negative latency and counts as zero.
        double seconds =
            std::chrono::duration<double>(std::max(presented - drawn, std::chrono::steady_clock::duration(0))).count();
        latencies.push_back(seconds);
        state.SetIterationTime(seconds);
    }

    plat::SdlPresentStats stats = plat::CurrentSdlPresentStats();
    if (!latencies.empty()) {
        // Sorting lets the percentiles be read by index: with 300 samples the median is at 150 and
        // the 95th percentile at 285.
        std::sort(latencies.begin(), latencies.end());
        double mean = 0;
        for (double s : latencies) mean += s;
        mean /= double(latencies.size());
        // In seconds, like the latencies: a mean of 8 ms at a 16 ms refresh gives 0.5 per refresh.
        double refresh = stats.refreshMs / 1000.0;
        state.counters["refresh_ms"] = stats.refreshMs;
        state.counters["mean_ms"] = mean * 1e3;
        state.counters["median_ms"] = latencies[latencies.size() / 2] * 1e3;
        state.counters["p95_ms"] = latencies[latencies.size() * 95 / 100] * 1e3;
        state.counters["mean_per_refresh"] = mean / refresh;
        state.counters["p95_per_refresh"] = latencies[latencies.size() * 95 / 100] / refresh;
        state.counters["vsync"] = stats.vsync ? 1 : 0;
    }

    // The loop puts the old bitmap back before it can break, so neither bitmap is still selected
    // when deleted.
    DeleteDC(memDc);
    for (HBITMAP b : bitmaps) DeleteObject(b);
    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    plat::StopSdlBackend();
}
// Manual time reports only what SetIterationTime was given, leaving out the random sleeps.
BENCHMARK(BM_PresentLatencyAfterBitBlt)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
