// The cost of presenting one changed film frame (220 x 165) in an 800 x 600
// window, in process CPU a frame (the display thread's copy, scaling and
// hand-over to the X server, and the drawing thread's wait), against two
// baselines measured in the same run:
// - film_vs_whole: a whole changed 800 x 600 frame uploaded and redrawn
//   through the renderer, the way every frame was presented before the
//   window surface took the picture (the renderer is still the way for
//   windows without a usable surface, and is forced for this baseline);
// - film_vs_surface_whole: a whole changed frame through the window surface,
//   what the presenter now pays for a screen switch; the rest of a film
//   frame's cost against it is what every frame pays whatever its size.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <vector>

#include "../tests/platform/sdl/xvfb_server.h"
#include "display/sdl/sdl_backend.h"
#include "internal/backend.h"
#include "internal/display.h"
#include "internal/world_lock.h"

namespace {

constexpr int kFrames = 60;
constexpr plat::IntRect kFilm{540, 60, 540 + 220, 60 + 165};

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Fills `area` with a new colour as a film's frame or a screen switch would
// write it; `whole` marks the whole display written, as a write of unknown
// extent does.
void Draw(const plat::IntRect &area, uint32_t rgb, bool whole) {
    {
        plat::WorldGuard guard(plat::WorldLock());
        pixman_color_t c{uint16_t(((rgb >> 16) & 0xFF) * 257), uint16_t(((rgb >> 8) & 0xFF) * 257),
                         uint16_t((rgb & 0xFF) * 257), 0xFFFF};
        pixman_box32_t box{area.left, area.top, area.right, area.bottom};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, plat::DisplayImage(), &c, 1, &box);
    }
    if (whole)
        plat::MarkDisplayChanged();
    else
        plat::MarkDisplayChanged(area);
}

// Process CPU milliseconds a presented frame costs, the median of kFrames.
double FrameCpuMs(bool whole) {
    std::vector<double> costs;
    uint32_t colour = 0x204060;
    for (int i = 0; i < kFrames + 3; ++i) {
        const double cpu0 = CpuSeconds();
        Draw(whole ? plat::IntRect{0, 0, 800, 600} : kFilm, colour += 0x030201, whole);
        if (!plat::WaitSdlPresented(plat::DisplayGeneration(), 5000)) return -1;
        if (i >= 3) costs.push_back(1000 * (CpuSeconds() - cpu0));
    }
    std::sort(costs.begin(), costs.end());
    return costs[costs.size() / 2];
}

// Starts the presenter in an 800 x 600 window at 1x, through the renderer
// when `renderer`; false (with the reason in *error) when it cannot.
bool StartPresenter(bool renderer, std::string *error) {
    if (!plat::StartSdlBackend({.window = true, .scale = 1, .renderer = renderer}, error)) return false;
    plat::WaitSdlPresented(plat::DisplayGeneration(), 5000);
    if (plat::CurrentSdlPresentStats().windowSurface == renderer) {
        plat::StopSdlBackend();
        *error = renderer ? "the renderer was not used" : "the window has no usable surface";
        return false;
    }
    return true;
}

void BM_PresentFilmFrameVsWholeFrame(benchmark::State &state) {
    plat::testing_sdl::XvfbServer xvfb;
    if (!plat::testing_sdl::OnPath("Xvfb") || !xvfb.Start(1024, 768)) {
        state.SkipWithError("no Xvfb");
        return;
    }
    plat::CreateDisplay(800, 600, 32);
    double film = 0, whole = 0, rendered = 0;
    int rounds = 0;
    for (auto _ : state) {
        std::string error;
        if (!StartPresenter(true, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double r = FrameCpuMs(true);
        plat::StopSdlBackend();
        if (!StartPresenter(false, &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double w = FrameCpuMs(true);
        const double f = FrameCpuMs(false);
        plat::StopSdlBackend();
        if (r <= 0 || w <= 0 || f <= 0) {
            state.SkipWithError("frames were not presented");
            return;
        }
        rendered += r;
        whole += w;
        film += f;
        ++rounds;
        state.SetIterationTime(f / 1000.0);
    }
    if (rounds > 0) {
        state.counters["film_frame_cpu_ms"] = film / rounds;
        state.counters["renderer_whole_frame_cpu_ms"] = rendered / rounds;
        state.counters["surface_whole_frame_cpu_ms"] = whole / rounds;
        state.counters["film_vs_whole"] = film / rendered;
        state.counters["film_vs_surface_whole"] = film / whole;
    }
}
BENCHMARK(BM_PresentFilmFrameVsWholeFrame)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
