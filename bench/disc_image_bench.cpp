// A section switch and a slide show's first frame with the sample disc read
// from a disc image (Joliet and Rock Ridge, made with xorriso) against the
// same from the disc folder, in one program run: the content backing is
// switched between the two while the program waits on its main screen, and
// the two alternate, so that both see the same caches and the same program.
// The figure is the image's time over the folder's, section and first frame
// together.
#include <benchmark/benchmark.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "guide_bench.h"
#include "internal/content_files.h"
#include "internal/disc_image.h"
#include "testing/driver.h"

namespace {

using bench::Clock;
using bench::Near;
using bench::SpinUntil;

constexpr int kTraditionsX = 155, kTraditionsY = 168;  // the main screen's first section button
constexpr int kTopicX = 124, kTopicY = 408;            // its first topic, a show of three pictures
constexpr int kLastTopicX = 2, kLastTopicY = 554;      // the section's button drawn last
constexpr int kShowExitX = 768, kShowExitY = 553;
constexpr int kReturnX = 754, kReturnY = 590;
constexpr uint32_t kMainScreen = 0xD22878, kTraditions = 0xB45A1E, kNormalStripe = 0x285AA0;
constexpr uint32_t kFirstPicture = 0x101028;  // the probe colour of the show's first picture

bool Run(const std::string &command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// The test disc and its image, made once beside the benchmark.
bool MakeDiscs(std::string *folder, std::string *image) {
    *folder = bench::BenchDisc();
    *image = std::string(NAVIGATION_BENCH_DIR) + "/disc-probes.iso";
    if (folder->empty()) return false;
    if (!std::filesystem::exists(*image))
        return Run("xorriso -rockridge on -joliet on -outdev \"" + *image + "\" -map \"" + *folder + "\" /");
    return true;
}

void BM_DiscImageVsFolder(benchmark::State &state) {
    std::string folder, iso;
    if (!MakeDiscs(&folder, &iso)) {
        state.SkipWithError("the sample disc or its image could not be made");
        return;
    }
    plat::testing::DriverOptions options;
    options.disc = folder;
    options.speed = 20;  // through the intros quickly
    plat::testing::Driver app(&WinMain, options);
    std::string error;
    const std::shared_ptr<plat::ContentBacking> image = plat::OpenDiscImage(iso, &error);
    if (!image) {
        state.SkipWithError(("the image does not open: " + error).c_str());
        return;
    }
    auto onMain = [&] { return Near(app.Pixel(792, 8), kMainScreen, 24); };
    if (!app.WaitUntil(onMain, 60000) || !app.WaitIdle()) {
        state.SkipWithError("the main screen never appeared");
        return;
    }
    app.SetSpeed(1);

    double section[2] = {0, 0}, show[2] = {0, 0};  // folder, image
    // One section switch and show from `from` (0 the folder, 1 the image),
    // timed when `timed`, then back to the main screen; false on a failure.
    auto round = [&](int from, bool timed) {
        plat::SetContentBacking(from ? image : nullptr);
        const auto t0 = Clock::now();
        app.Click(kTraditionsX, kTraditionsY);
        if (!SpinUntil([&] {
                return Near(app.Pixel(792, 8), kTraditions, 24) &&
                       Near(app.Pixel(kLastTopicX, kLastTopicY), kNormalStripe, 8);
            })) {
            state.SkipWithError("the section screen never completed");
            return false;
        }
        const auto t1 = Clock::now();
        app.Click(kTopicX, kTopicY);
        if (!SpinUntil([&] { return Near(app.Pixel(792, 31), kFirstPicture, 24); })) {
            state.SkipWithError("the show's first frame never appeared");
            return false;
        }
        const auto t2 = Clock::now();
        if (timed) {
            section[from] += std::chrono::duration<double>(t1 - t0).count();
            show[from] += std::chrono::duration<double>(t2 - t1).count();
        }
        app.Click(kShowExitX, kShowExitY);
        const bool back = app.WaitUntil([&] { return Near(app.Pixel(792, 8), kTraditions, 24); }) && app.WaitIdle() &&
                          (app.Click(kReturnX, kReturnY), app.WaitUntil(onMain)) && app.WaitIdle();
        if (!back) state.SkipWithError("the main screen did not come back");
        return back;
    };
    // The first show of a run pays once for what stays loaded (the
    // synthesizer's voices, fonts): a round of each, untimed, before.
    if (!round(0, false) || !round(1, false)) return;
    int rounds = 0;
    for (auto _ : state) {
        // Each round starts with the other one, so that neither always goes first.
        for (int turn = 0; turn < 2; ++turn)
            if (!round((turn + rounds) % 2, true)) return;
        ++rounds;
    }
    plat::SetContentBacking(nullptr);
    if (rounds == 0 || section[0] + show[0] <= 0) return;
    state.counters["section_ms_folder"] = 1000 * section[0] / rounds;
    state.counters["section_ms_image"] = 1000 * section[1] / rounds;
    state.counters["first_frame_ms_folder"] = 1000 * show[0] / rounds;
    state.counters["first_frame_ms_image"] = 1000 * show[1] / rounds;
    state.counters["section_image_vs_folder"] = section[0] > 0 ? section[1] / section[0] : 0;
    state.counters["image_vs_folder"] = (section[1] + show[1]) / (section[0] + show[0]);
}
BENCHMARK(BM_DiscImageVsFolder)->Iterations(6)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
