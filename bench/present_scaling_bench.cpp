// The cost of presenting one frame full screen at 1920x1080 in the sharp
// mode (whole-pixel stage, then filtered down to 1440x1080), as the display
// thread times it (the copy of the display, the scaling and the hand-over to
// the X server), against two baselines through the same presenter in the
// same run:
// - ratio: the integer mode, 800x600 at 1x, a plain copy of a third of the
//   pixels the sharp mode computes and sends;
// - sharp_vs_smooth: the smooth mode, pixman's plain bilinear scaling of the
//   same frame to the same 1440x1080, the same pixels computed and sent
//   without the sharp edges.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "../tests/platform/sdl/sdl_test_support.h"
#include "../tests/platform/sdl/xvfb_server.h"
#include "display/sdl/sdl_backend.h"
#include "internal/backend.h"
#include "internal/display.h"

namespace {

constexpr int kFrames = 120;

// The median work of kFrames frames that each show a new picture.
double MedianFrameMs(plat::ScaleMode mode) {
    plat::SetSdlScaleMode(mode);
    std::vector<double> work;
    uint32_t colour = 0x102030;
    for (int i = 0; i < kFrames + 5; ++i) {
        plat::testing_sdl::FillDisplay(0, 0, 800, 600, colour += 0x010101);
        const uint64_t generation = plat::DisplayGeneration();
        if (!plat::WaitSdlPresented(generation, 5000)) return -1;
        plat::SdlPresentStats stats = plat::CurrentSdlPresentStats();
        // The first frames after a switch settle the stage.
        if (i >= 5 && stats.mode == mode) work.push_back(stats.workMs);
    }
    if (work.empty()) return -1;
    std::sort(work.begin(), work.end());
    return work[work.size() / 2];
}

void BM_PresentSharpVsIntegerAt1080p(benchmark::State &state) {
    plat::testing_sdl::XvfbServer xvfb;
    if (!plat::testing_sdl::OnPath("Xvfb") || !xvfb.Start(1920, 1080)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    plat::CreateDisplay(800, 600, 32);
    std::string error;
    if (!plat::StartSdlBackend({.mode = plat::ScaleMode::Integer}, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double sharp = 0, integer = 0, smooth = 0;
    int rounds = 0;
    for (auto _ : state) {
        const double i = MedianFrameMs(plat::ScaleMode::Integer);
        const double m = MedianFrameMs(plat::ScaleMode::Smooth);
        const double s = MedianFrameMs(plat::ScaleMode::Sharp);
        if (i <= 0 || m <= 0 || s <= 0) {
            state.SkipWithError("frames were not presented");
            break;
        }
        integer += i;
        smooth += m;
        sharp += s;
        ++rounds;
        state.SetIterationTime(s / 1000.0);
    }
    if (rounds > 0) {
        state.counters["sharp_ms"] = sharp / rounds;
        state.counters["integer_ms"] = integer / rounds;
        state.counters["smooth_ms"] = smooth / rounds;
        state.counters["ratio"] = sharp / integer;
        state.counters["sharp_vs_smooth"] = sharp / smooth;
        state.counters["output_w"] = plat::CurrentSdlPresentStats().outputW;
    }
    plat::StopSdlBackend();
}
BENCHMARK(BM_PresentSharpVsIntegerAt1080p)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
