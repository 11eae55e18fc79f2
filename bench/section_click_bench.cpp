// A click on a main-screen section button until the section's screen is
// complete on the display, against TurboJPEG alone decoding that section's
// background picture from its file, in one run, on a 32-bit display and on a
// 16-bit one (where every picture is dithered too). The section screen's work
// beyond the decode is one back-buffer copy, ten to thirteen buttons and the
// start of its film.
#include <benchmark/benchmark.h>
#include <turbojpeg.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/content_manifest.h"
#include "guide_bench.h"
#include "testing/driver.h"

namespace {

using bench::BenchDisc;
using bench::Clock;
using bench::Near;
using bench::SpinUntil;

using Box = content::Rect;

struct SectionCase {
    Box mainButton;
    std::string background;  // folder + picture
    Box lastTopic;           // drawn last at the first paint
};

const std::vector<SectionCase> kSections = [] {
    std::vector<SectionCase> sections;
    for (const content::Section &s : content::kSection)
        sections.push_back({s.place, std::string(s.folder) + s.background, s.topics.back().place});
    return sections;
}();
// Section backgrounds at the probe point, in the order above.
const uint32_t kBackgrounds[] = {0xB45A1E, 0x1E78C8, 0x28A096, 0x78643C, 0xAA3C3C, 0x3C9632};
constexpr uint32_t kMainScreen = 0xD22878;
constexpr uint32_t kNormalStripe = 0x285AA0;
constexpr int kReturnX = 754, kReturnY = 590;

bool ShowsScreen(const plat::testing::Driver &app, uint32_t background) {
    return Near(app.Pixel(792, 8), background, 24);
}

// The screen is complete once its background and its last-drawn button are
// on the display, and the bar's Return button too.
bool SectionComplete(const plat::testing::Driver &app, const SectionCase &c, uint32_t background) {
    return ShowsScreen(app, background) &&
           Near(app.Pixel(c.lastTopic.left + 2, c.lastTopic.top + c.lastTopic.height / 2), kNormalStripe, 8) &&
           Near(app.Pixel(kReturnX - 33, kReturnY), kNormalStripe, 8);
}

// The baseline: the picture's file read and decoded to 24 bits by TurboJPEG.
bool PlainDecode(tjhandle tj, const std::string &disc, const char *picture, std::vector<unsigned char> *pixels) {
    std::string path = disc + "/" + picture;
    for (char &c : path)
        if (c == '\\') c = '/';
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (data.empty() || tjDecompressHeader3(tj, data.data(), data.size(), &w, &h, &subsampling, &colourspace) != 0)
        return false;
    pixels->resize(size_t(w) * size_t(h) * 3);
    return tjDecompress2(tj, data.data(), data.size(), pixels->data(), w, w * 3, h, TJPF_BGR, 0) == 0;
}

void SectionClicks(benchmark::State &state, int bits) {
    const std::string disc = BenchDisc();
    if (disc.empty()) {
        state.SkipWithError("the sample disc could not be generated");
        return;
    }
    tjhandle tj = tjInitDecompress();
    std::vector<unsigned char> pixels;
    plat::testing::DriverOptions options;
    options.disc = disc;
    options.bits = bits;
    options.speed = 20;  // through the intros quickly
    plat::testing::Driver app(&WinMain, options);
    if (!app.WaitUntil([&] { return ShowsScreen(app, kMainScreen); }, 60000) || !app.WaitIdle()) {
        state.SkipWithError("the main screen never appeared");
        return;
    }
    app.SetSpeed(1);

    double clickSeconds = 0, decodeSeconds = 0;
    int clicks = 0;
    for (auto _ : state) {
        for (size_t i = 0; i < std::size(kSections); ++i) {
            const SectionCase &c = kSections[i];
            const auto t0 = Clock::now();
            app.Click(c.mainButton.left + c.mainButton.width / 2, c.mainButton.top + c.mainButton.height / 2);
            if (!SpinUntil([&] { return SectionComplete(app, c, kBackgrounds[i]); })) {
                state.SkipWithError("a section screen never completed");
                return;
            }
            clickSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            ++clicks;

            state.PauseTiming();
            app.WaitIdle();
            app.Click(kReturnX, kReturnY);
            const bool back = app.WaitUntil([&] { return ShowsScreen(app, kMainScreen); }) && app.WaitIdle();
            state.ResumeTiming();
            if (!back) {
                state.SkipWithError("the main screen did not come back");
                return;
            }

            // The baseline, on this thread while the program waits.
            const auto d0 = Clock::now();
            if (!PlainDecode(tj, disc, c.background.c_str(), &pixels)) {
                state.SkipWithError("the background does not decode");
                return;
            }
            benchmark::DoNotOptimize(pixels.data());
            decodeSeconds += std::chrono::duration<double>(Clock::now() - d0).count();
        }
    }
    tjDestroy(tj);
    if (clicks == 0) return;
    state.counters["click_ms"] = 1000 * clickSeconds / clicks;
    state.counters["decode_ms"] = 1000 * decodeSeconds / clicks;
    state.counters["click_vs_decode"] = decodeSeconds > 0 ? clickSeconds / decodeSeconds : 0;
}
// Each depth in a process of its own (bench/report runs one family a process):
// the program keeps process-wide state.
void BM_SectionClickVsBackgroundDecode(benchmark::State &state) { SectionClicks(state, 32); }
BENCHMARK(BM_SectionClickVsBackgroundDecode)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SectionClick16BitsVsBackgroundDecode(benchmark::State &state) { SectionClicks(state, 16); }
BENCHMARK(BM_SectionClick16BitsVsBackgroundDecode)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
