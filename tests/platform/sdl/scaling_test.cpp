// Scaling on real screens (a private Xvfb of 1920x1080 or 1280x1024, with
// and without a window manager): the picture fills the screen, the sharp
// mode keeps every display pixel the same width, full screen takes the size
// the window really got, and the pointer maps back exactly in every mode.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include "display/sdl/letterbox.h"
#include "display/sdl/sdl_backend.h"
#include "internal/backend.h"
#include "internal/display.h"
#include "sdl_test_support.h"
#include "xvfb_server.h"

namespace plat {
namespace {

using testing_sdl::CaptureSized;
using testing_sdl::FillDisplay;
using testing_sdl::Frame;
using testing_sdl::InputLog;
using testing_sdl::kWait;
using testing_sdl::OnPath;
using testing_sdl::XvfbServer;

constexpr int kW = 800, kH = 600;

struct Screen {
    int w, h;
    bool windowManager;
};

void PrintTo(const Screen &s, std::ostream *os) {
    *os << s.w << "x" << s.h << (s.windowManager ? " with a window manager" : " bare");
}

std::string Name(const ::testing::TestParamInfo<Screen> &info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h) +
           (info.param.windowManager ? "WithWindowManager" : "Bare");
}

// Every fourth column (or row) white on black: each white display pixel
// stands alone, so what it covers on the screen can be summed.
void DrawStripes(bool columns) {
    FillDisplay(0, 0, kW, kH, 0x000000);
    if (columns)
        for (int x = 0; x < kW; x += 4) FillDisplay(x, 0, 1, kH, 0xFFFFFF);
    else
        for (int y = 0; y < kH; y += 4) FillDisplay(0, y, kW, 1, 0xFFFFFF);
}

double Grey(uint32_t rgb) { return ((rgb >> 16 & 0xFF) + (rgb >> 8 & 0xFF) + (rgb & 0xFF)) / (3 * 255.0); }

// For each white display line along one axis: how much light it puts on the
// screen (in screen pixels) and how many screen pixels it covers in part.
struct Coverage {
    double sum = 0;
    int partial = 0;
};
std::vector<Coverage> Measure(const Frame &f, const Letterbox &box, bool columns) {
    const int n = columns ? kW : kH, length = columns ? box.w : box.h, origin = columns ? box.x : box.y;
    const double s = double(length) / n;
    std::vector<Coverage> out;
    for (int i = 4; i < n - 4; i += 4) {
        Coverage c;
        const double centre = origin + (i + 0.5) * s;
        for (int t = int(std::floor(centre - 2 * s)); t < int(std::ceil(centre + 2 * s)); ++t) {
            const double g = columns ? Grey(f.at(t, box.y + box.h / 2)) : Grey(f.at(box.x + box.w / 2, t));
            c.sum += g;
            c.partial += g > 0.06 && g < 0.94;
        }
        out.push_back(c);
    }
    return out;
}

// The X window's own geometry, as xdotool reads it from the server.
std::map<std::string, int> WindowGeometry() {
    std::map<std::string, int> g;
    FILE *p = popen("xdotool search --sync --name '.' getwindowgeometry --shell %@ 2>/dev/null", "r");
    if (!p) return g;
    char line[256];
    while (fgets(line, sizeof line, p)) {
        int v = 0;
        char key[64];
        if (sscanf(line, "%63[A-Z]=%d", key, &v) == 2) g[key] = v;
    }
    pclose(p);
    return g;
}

class ScalingTest : public ::testing::TestWithParam<Screen> {
  protected:
    void SetUp() override {
        if (!OnPath("Xvfb")) {
            if (std::getenv("CI")) FAIL() << "Xvfb is missing (scripts/setup installs it)";
            GTEST_SKIP() << "no Xvfb";
        }
        ASSERT_TRUE(xvfb_.Start(GetParam().w, GetParam().h));
        if (GetParam().windowManager && !xvfb_.StartWindowManager()) {
            if (std::getenv("CI")) FAIL() << "no window manager (scripts/setup installs openbox and wmctrl)";
            GTEST_SKIP() << "no window manager";
        }
        CreateDisplay(kW, kH, 32);
    }
    void TearDown() override { StopSdlBackend(); }

    XvfbServer xvfb_;
};

TEST_P(ScalingTest, SharpFullScreenFillsTheHeightWithEvenPixels) {
    const Screen sc = GetParam();
    DrawStripes(true);
    std::string error;
    ASSERT_TRUE(StartSdlBackend({}, &error)) << error;
    Frame f;
    ASSERT_TRUE(CaptureSized(&f, sc.w, sc.h)) << "the picture does not cover the screen";
    // The window itself covers the screen, with or without a window manager.
    auto g = WindowGeometry();
    EXPECT_EQ(g["WIDTH"], sc.w);
    EXPECT_EQ(g["HEIGHT"], sc.h);
    EXPECT_EQ(g["X"], 0);
    EXPECT_EQ(g["Y"], 0);

    const Letterbox box = PlanScaling(sc.w, sc.h, kW, kH, ScaleMode::Sharp).box;
    ASSERT_TRUE(box.w == sc.w || box.h == sc.h) << "4:3 fills one side";
    EXPECT_EQ(f.at(box.x > 0 ? box.x - 1 : box.x, box.y > 0 ? box.y - 1 : box.y) & 0xFFFFFF,
              box.x > 0 || box.y > 0 ? 0u : f.at(0, 0))
        << "black beside the picture";
    for (bool columns : {true, false}) {
        SCOPED_TRACE(columns ? "columns" : "rows");
        if (!columns) {
            DrawStripes(false);
            ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
            ASSERT_TRUE(CaptureSized(&f, sc.w, sc.h));
        }
        const double s = double(columns ? box.w : box.h) / (columns ? kW : kH);
        int uneven = 0, blurred = 0;
        double lo = 1e9, hi = 0;
        for (const Coverage &c : Measure(f, box, columns)) {
            uneven += std::abs(c.sum - s) > 0.3;
            blurred += c.partial > 2;
            lo = std::min(lo, c.sum);
            hi = std::max(hi, c.sum);
        }
        // Every display pixel the same width, only its two edges filtered.
        EXPECT_EQ(uneven, 0) << "scale " << s << ", widths from " << lo << " to " << hi;
        EXPECT_EQ(blurred, 0);
    }
    EXPECT_EQ(CurrentSdlPresentStats().mode, ScaleMode::Sharp);
}

TEST_P(ScalingTest, PointerMapsBackAtThePicturesEdgesInEveryMode) {
    if (!OnPath("xdotool")) {
        if (std::getenv("CI")) FAIL() << "xdotool is missing (scripts/setup installs it)";
        GTEST_SKIP() << "no xdotool";
    }
    const Screen sc = GetParam();
    FillDisplay(0, 0, kW, kH, 0x336699);
    InputLog log;
    std::string error;
    ASSERT_TRUE(StartSdlBackend({}, &error)) << error;
    Frame f;
    ASSERT_TRUE(CaptureSized(&f, sc.w, sc.h));
    for (ScaleMode mode : {ScaleMode::Sharp, ScaleMode::Integer, ScaleMode::Smooth}) {
        SCOPED_TRACE(ScaleModeName(mode));
        // Switched live, as the host menu does.
        SetSdlScaleMode(mode);
        for (int i = 0; i < 200 && CurrentSdlPresentStats().mode != mode; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_EQ(CurrentSdlPresentStats().mode, mode);
        const Letterbox b = PlanScaling(sc.w, sc.h, kW, kH, mode).box;
        struct Probe {
            int x, y, dx, dy;
        } probes[] = {
            {b.x, b.y, 0, 0},
            {b.x + b.w - 1, b.y + b.h - 1, kW - 1, kH - 1},
            {b.x + b.w - 1, b.y, kW - 1, 0},
            {b.x, b.y + b.h - 1, 0, kH - 1},
            {b.x + b.w / 2, b.y + b.h / 2, kW / 2, kH / 2},
        };
        for (const Probe &p : probes) {
            SCOPED_TRACE(testing::Message() << "screen " << p.x << "," << p.y);
            log.Clear();
            ASSERT_EQ(testing_sdl::RunProgram(
                          {"xdotool", "mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click", "1"}),
                      0);
            InputEvent got;
            ASSERT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::ButtonDown; }, &got));
            EXPECT_EQ(got.x, p.dx);
            EXPECT_EQ(got.y, p.dy);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, ScalingTest,
                         ::testing::Values(Screen{1920, 1080, false}, Screen{1920, 1080, true},
                                           Screen{1280, 1024, false}, Screen{1280, 1024, true}),
                         Name);

TEST(WindowScale, TooLargeForTheScreenIsLoweredWithAWarning) {
    if (!OnPath("Xvfb")) {
        if (std::getenv("CI")) FAIL() << "Xvfb is missing (scripts/setup installs it)";
        GTEST_SKIP() << "no Xvfb";
    }
    XvfbServer xvfb;
    ASSERT_TRUE(xvfb.Start(1280, 1024));
    CreateDisplay(kW, kH, 32);
    FillDisplay(0, 0, kW, kH, 0x808080);
    std::string error, warning;
    ASSERT_TRUE(StartSdlBackend({.window = true, .scale = 2}, &error, &warning)) << error;
    EXPECT_EQ(warning, "a window at scale 2 (1600x1200) does not fit the screen (1280x1024); using scale 1");
    Frame f;
    EXPECT_TRUE(CaptureSized(&f, kW, kH));
    StopSdlBackend();
    // A scale that fits says nothing.
    ASSERT_TRUE(StartSdlBackend({.window = true, .scale = 1}, &error, &warning)) << error;
    EXPECT_EQ(warning, "");
    StopSdlBackend();
}

}  // namespace
}  // namespace plat
