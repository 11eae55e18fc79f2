// Closing the program while a slide show plays a frame, from the close
// (Alt+F4) to the program's end (its entry returned), against the show's own
// Exit control, from the click to the section screen back on the display, in
// the same run. The time measured is the close's. Both
// stop the playback where it is; the close then ends both threads and the
// program. The frame has seconds of its time left at either moment, so a
// close that waited for it would show at once.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "base/content_manifest.h"
#include "guide_bench.h"
#include "testing/driver.h"

namespace {

using bench::BenchDisc;
using bench::Clock;
using bench::SpinUntil;

// Probe colours of the sample disc at (792, 8): the main screen, Traditions
// and its slide show's background; the first picture of its first topic at
// (792, 31).
constexpr uint32_t kMainScreen = 0xD22878, kTraditions = 0xB45A1E, kTraditionsShow = 0xE68C3C;
constexpr uint32_t kCottedgesFirstPicture = 0x101028;
constexpr POINT Centre(const content::Rect &r) { return {r.CentreX(), r.CentreY()}; }
constexpr POINT kTraditionsButton = Centre(content::kSection[0].place),
                kCottedges = Centre(content::kSection[0].topics[0].place),
                kExit = Centre(content::kShowControl[content::kShowExit].place);

bool Near(uint32_t a, uint32_t b, int tolerance = 24) { return bench::Near(a, b, tolerance); }

// Clicks the first Traditions topic and waits for its first picture and the
// show's background; then lets the frame play a little at the real pace.
bool StartShow(plat::testing::Driver &app) {
    app.Click(kCottedges.x, kCottedges.y);
    if (!app.WaitUntil([&] { return Near(app.Pixel(792, 31), kCottedgesFirstPicture, 12); }, 20000)) return false;
    if (!app.WaitUntil([&] { return Near(app.Pixel(792, 8), kTraditionsShow); }, 20000)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return true;
}

// One program run per process (the guide keeps process-wide state, as in the
// end-to-end tests): the Exit is timed three times, then the close once.
void BM_CloseDuringAShowVsExit(benchmark::State &state) {
    const std::string disc = BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    constexpr int kExits = 3;
    double closeSeconds = 0, exitSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        plat::testing::DriverOptions options;
        options.disc = disc;
        options.speed = 20;  // through the intros quickly
        plat::testing::Driver app(&WinMain, options);
        if (!app.WaitUntil([&] { return Near(app.Pixel(792, 8), kMainScreen); }, 60000) || !app.WaitIdle()) {
            state.SkipWithError("the main screen never appeared");
            return;
        }
        app.Click(kTraditionsButton.x, kTraditionsButton.y);
        if (!app.WaitUntil([&] { return Near(app.Pixel(792, 8), kTraditions); }) || !app.WaitIdle()) {
            state.SkipWithError("the section never appeared");
            return;
        }
        // The frames at their real length: eleven seconds for the first.
        app.SetSpeed(1);
        for (int i = 0; i < kExits; ++i) {
            if (!StartShow(app)) {
                state.SkipWithError("the show did not start");
                return;
            }
            const auto e0 = Clock::now();
            app.Click(kExit.x, kExit.y);
            if (!SpinUntil([&] { return Near(app.Pixel(792, 8), kTraditions); }, std::chrono::milliseconds(20000))) {
                state.SkipWithError("Exit did not give the section back");
                return;
            }
            exitSeconds += std::chrono::duration<double>(Clock::now() - e0).count();
            if (!app.WaitIdle()) {
                state.SkipWithError("the section did not come to rest");
                return;
            }
        }
        if (!StartShow(app)) {
            state.SkipWithError("the show did not start again");
            return;
        }
        state.ResumeTiming();
        const auto c0 = Clock::now();
        app.Key("alt+F4");
        if (!SpinUntil([&] { return !app.Running(); }, std::chrono::milliseconds(20000))) {
            state.SkipWithError("the program did not end");
            return;
        }
        closeSeconds += std::chrono::duration<double>(Clock::now() - c0).count();
    }
    state.counters["close_ms"] = 1000 * closeSeconds;
    state.counters["exit_ms"] = 1000 * exitSeconds / kExits;
    state.counters["close_vs_exit"] = exitSeconds > 0 ? closeSeconds / (exitSeconds / kExits) : 0;
}
BENCHMARK(BM_CloseDuringAShowVsExit)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
