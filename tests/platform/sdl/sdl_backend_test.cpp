// The SDL backend on a real X server (a private Xvfb): what it presents, read
// back from the renderer, and the input it turns into layer events.
#include "display/sdl/sdl_backend.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "display/sdl/letterbox.h"
#include "internal/backend.h"
#include "internal/display.h"
#include "internal/world_lock.h"
#include "sdl_test_support.h"
#include "xvfb_server.h"

namespace plat {
namespace {

using testing_sdl::OnPath;
using testing_sdl::RunProgram;
using testing_sdl::XvfbServer;

using testing_sdl::CaptureSized;
using testing_sdl::FillDisplay;
using testing_sdl::Frame;
using testing_sdl::InputLog;
using testing_sdl::kWait;

constexpr int kScreenW = 1024, kScreenH = 768;

// Red steps by 7 per column, green by 5 per row and blue by 1 with either, each cut to a byte, so
// neighbours differ and a picture shifted by one pixel is noticed. Pattern(100, 50) is 0xBCFA96,
// from 700, 250 and 150.
uint32_t Pattern(int x, int y) { return uint32_t(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 | ((x + y) & 0xFF)); }

// Writes the pattern into a 32-bit framebuffer.
void DrawPattern() {
    {
        WorldGuard guard(WorldLock());
        pixman_image_t *image = DisplayImage();
        auto *base = reinterpret_cast<uint8_t *>(pixman_image_get_data(image));
        int stride = pixman_image_get_stride(image);
        for (int y = 0; y < DisplayHeight(); ++y) {
            // pixman gives the stride in bytes, so rows are found through a byte pointer; added to
            // a uint32_t pointer it would step four times too far.
            auto *row = reinterpret_cast<uint32_t *>(base + size_t(y) * stride);
            for (int x = 0; x < DisplayWidth(); ++x) row[x] = Pattern(x, y);
        }
    }
    // The pixels were written straight to memory, past the drawing calls, so the change has to be
    // announced by hand once the last one is in place.
    MarkDisplayChanged();
}

// Gives each test its own X server and stops the backend afterwards. The test itself creates the
// display and then calls Start. TearDown runs before the members are destroyed, so the backend is
// stopped while the server object still exists.
class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (OnPath("Xvfb")) {
            ASSERT_TRUE(xvfb_.Start(kScreenW, kScreenH)) << "Xvfb did not start";
            // A missing window manager is only recorded here, so that tests which can do without
            // one still run; the others ask NeedWindowManager.
            windowManager_ = xvfb_.StartWindowManager();
        } else if (std::getenv("CI")) {
            FAIL() << "Xvfb is missing (scripts/setup installs it)";
        } else {
            GTEST_SKIP() << "no Xvfb to give the test a display";
        }
    }
    // GoogleTest calls this after a failed or skipped SetUp too, so stopping has to work when
    // nothing was started.
    void TearDown() override { StopSdlBackend(); }

    void Start(SdlOptions options) {
        std::string error;
        // A failed ASSERT leaves only this helper; the test body goes on until its own next
        // ASSERT.
        ASSERT_TRUE(StartSdlBackend(options, &error)) << error;
    }

    // Full screen needs a window manager to take effect.
    bool NeedWindowManager() {
        if (windowManager_) return true;
        // ADD_FAILURE, because FAIL would need a void function. The caller still skips, but the
        // recorded failure makes the test fail on CI.
        if (std::getenv("CI")) ADD_FAILURE() << "no window manager (scripts/setup installs openbox and wmctrl)";
        return false;
    }

    XvfbServer xvfb_;
    bool windowManager_ = false;
};

TEST_F(SdlBackendTest, PresentsSharplyAtTheChosenScaleThenSleepsAndUploadsOnlyWhatChanged) {
    CreateDisplay(160, 120, 32);
    DrawPattern();
    Start({.window = true, .scale = 2});
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));

    Frame f;
    ASSERT_TRUE(CaptureSized(&f, 320, 240));
    // At scale 2, window pixel (x, y) must show display pixel (x / 2, y / 2) exactly. Mismatches
    // are counted, so a bad frame gives one message instead of up to 76800.
    int wrong = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) wrong += f.at(x, y) != Pattern(x / 2, y / 2);
    EXPECT_EQ(wrong, 0) << "first pixel " << std::hex << f.at(0, 0);

    // Nothing changes: the thread has no reason to wake (a poll would wake
    // hundreds of times in this while).
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The pause above lets work from the start die down before the count is taken; up to three
    // stray wakeups in the next 400 ms are tolerated.
    const uint64_t asleep = CurrentSdlPresentStats().wakeups;
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    EXPECT_LE(CurrentSdlPresentStats().wakeups - asleep, 3u);

    // A write from another thread wakes it; only its rectangle is uploaded,
    // and the frame shows it over the picture that was there.
    std::thread painter([] { FillDisplay(40, 30, 20, 10, 0xFF8000); });
    // Joining first makes sure the DisplayGeneration read below already includes the fill.
    painter.join();
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
    EXPECT_EQ(CurrentSdlPresentStats().uploadedPixels, 20u * 10u);
    // Only its enlargement goes to the X server, not the whole window.
    EXPECT_TRUE(CurrentSdlPresentStats().windowSurface);
    // 20x10 display pixels at scale 2 are 40x20 window pixels, 800 out of 76800.
    EXPECT_EQ(CurrentSdlPresentStats().presentedPixels, 40u * 20u);
    ASSERT_TRUE(CaptureSized(&f, 320, 240));
    wrong = 0;
    for (int y = 0; y < f.h; ++y)
        for (int x = 0; x < f.w; ++x) {
            const int dx = x / 2, dy = y / 2;
            const bool inside = dx >= 40 && dx < 60 && dy >= 30 && dy < 40;
            wrong += f.at(x, y) != (inside ? 0xFF8000u : Pattern(dx, dy));
        }
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlBackendTest, DrawingFromAnyThreadIsShownWithoutTheWindowThread) {
    CreateDisplay(160, 120, 32);
    FillDisplay(0, 0, 160, 120, 0x000000);
    Start({.window = true, .scale = 1});
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));

    uint64_t drawn = 0;
    std::thread painter([&] {
        FillDisplay(40, 30, 20, 10, 0xFF8000);
        // Read in the painter right after its own drawing; the join then makes the value visible
        // to the test thread without a lock.
        drawn = DisplayGeneration();
    });
    painter.join();
    ASSERT_TRUE(WaitSdlPresented(drawn, kWait));
    Frame f;
    ASSERT_TRUE(CaptureSized(&f, 160, 120));
    // The probes are the rectangle's first and last pixel and one just outside each end, which
    // catches an edge that is off by one.
    EXPECT_EQ(f.at(40, 30), 0xFF8000u);
    EXPECT_EQ(f.at(59, 39), 0xFF8000u);
    EXPECT_EQ(f.at(60, 40), 0x000000u);
    EXPECT_EQ(f.at(39, 30), 0x000000u);
}

TEST_F(SdlBackendTest, SixteenBitDisplayShowsTheQuantisedColours) {
    CreateDisplay(64, 48, 16);
    // Colours whose low bits 565 drops.
    FillDisplay(0, 0, 32, 48, 0x123456);
    FillDisplay(32, 0, 32, 48, 0xF7F3FF);
    Start({.window = true, .scale = 1});
    Frame f;
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
    ASSERT_TRUE(CaptureSized(&f, 64, 48));
    // 565 keeps the top five bits of red, and 0x12 has a bit set below them, so the stored colour
    // must differ. Without this check the comparison below would also pass on a display that kept
    // all 24 bits.
    ASSERT_NE(ReadDisplayPixel(0, 0), 0x123456u) << "the display did not quantise";
    int wrong = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) wrong += f.at(x, y) != ReadDisplayPixel(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(SdlBackendTest, FullscreenByDefaultAndIntegerScalingLeavesBlackBarsAndAltEnterTogglesAWindow) {
    if (!NeedWindowManager()) GTEST_SKIP() << "no window manager";
    // 320x240 on a 1024x768 screen: 3x sharp, centred at (32, 24).
    CreateDisplay(320, 240, 32);
    DrawPattern();
    Start({.mode = ScaleMode::Integer});
    Frame f;
    ASSERT_TRUE(CaptureSized(&f, kScreenW, kScreenH));
    EXPECT_TRUE(CurrentSdlPresentStats().fullscreen);
    // Both axes allow 3.2, cut to 3, so 1024 - 960 and 768 - 720 are halved into the bars. The
    // probes below have 32 and 24 written in, so another box ends the test here.
    Letterbox box = ComputeLetterbox(kScreenW, kScreenH, 320, 240, true);
    ASSERT_EQ(box.x, 32);
    ASSERT_EQ(box.y, 24);
    // The probes sit on both sides of the boundaries. (34, 26) is the last screen pixel of the
    // first 3x3 square and (35, 27) the first of the next one on the diagonal; 32 + 959 is the
    // last picture column and 32 + 960 the first of the right bar. In the middle, 301 / 3 = 100
    // and 152 / 3 = 50.
    struct Probe {
        int x, y;
        uint32_t expected;
    } probes[] = {
        {0, 0, 0},
        {31, 400, 0},
        {32, 24, Pattern(0, 0)},
        {34, 26, Pattern(0, 0)},
        {35, 27, Pattern(1, 1)},
        {32 + 3 * 100 + 1, 24 + 3 * 50 + 2, Pattern(100, 50)},
        {32 + 959, 24 + 719, Pattern(319, 239)},
        {32 + 960, 500, 0},
        {500, 24 + 720, 0},
        {kScreenW - 1, kScreenH - 1, 0},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(f.at(p.x, p.y), p.expected);
    }

    // The key goes straight into SDL's queue, so it does not depend on keyboard focus. SDL copies
    // the event, which allows the same one to be pushed again below.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_RETURN;
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    ASSERT_EQ(SDL_PushEvent(&key), 1) << SDL_GetError();
    // The window takes the largest whole scale that fits the screen: 3x.
    ASSERT_TRUE(CaptureSized(&f, 960, 720));
    EXPECT_FALSE(CurrentSdlPresentStats().fullscreen);
    // The window has no bars, so the picture's corners are the window's corners.
    EXPECT_EQ(f.at(0, 0), Pattern(0, 0));
    EXPECT_EQ(f.at(959, 719), Pattern(319, 239));

    ASSERT_EQ(SDL_PushEvent(&key), 1);
    ASSERT_TRUE(CaptureSized(&f, kScreenW, kScreenH));
    EXPECT_TRUE(CurrentSdlPresentStats().fullscreen);
}

TEST_F(SdlBackendTest, SmoothScalingFillsTheHeight) {
    if (!NeedWindowManager()) GTEST_SKIP() << "no window manager";
    // 320x240 smooth on 1024x768: 4:3 fills the whole screen, no bars.
    CreateDisplay(320, 240, 32);
    FillDisplay(0, 0, 320, 240, 0x3366CC);
    Start({.mode = ScaleMode::Smooth});
    Frame f;
    ASSERT_TRUE(CaptureSized(&f, kScreenW, kScreenH));
    // Filtering mixes neighbouring pixels, so only a flat colour can be compared exactly; a bar
    // would make these corners black.
    EXPECT_EQ(f.at(0, 0), 0x3366CCu);
    EXPECT_EQ(f.at(kScreenW - 1, kScreenH - 1), 0x3366CCu);
}

TEST_F(SdlBackendTest, SynthesisedSdlEventsArriveAsLayerInput) {
    CreateDisplay(160, 120, 32);
    InputLog log;
    Start({.window = true, .scale = 2});
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));

    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    // The odd coordinates cover the rounding: at scale 2, 101 and 51 become 50 and 25.
    ev.motion.x = 101;
    ev.motion.y = 51;
    ASSERT_EQ(SDL_PushEvent(&ev), 1) << SDL_GetError();
    // SDL_Event is a union, so it is cleared before each reuse; otherwise bytes of the last event
    // could be read as fields of the next.
    ev = {};
    ev.type = SDL_MOUSEBUTTONDOWN;
    ev.button.button = SDL_BUTTON_RIGHT;
    ev.button.x = 300;
    ev.button.y = 200;
    SDL_PushEvent(&ev);
    ev = {};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.scancode = SDL_SCANCODE_F5;
    ev.key.keysym.sym = SDLK_F5;
    ev.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&ev);
    ev = {};
    ev.type = SDL_TEXTINPUT;
    // Three letters, six bytes of UTF-8. They must arrive as three single-byte Windows-1251
    // characters, C4 EE EC.
    std::strcpy(ev.text.text, "Дом");
    SDL_PushEvent(&ev);
    ev = {};
    ev.type = SDL_WINDOWEVENT;
    ev.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&ev);

    InputEvent got;
    // The real pointer may move too; the pushed motion is one of the moves.
    EXPECT_TRUE(
        log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::MouseMove && e.x == 50 && e.y == 25; }));
    ASSERT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::ButtonDown; }, &got));
    // SDL's right button arrives as 1, while the left one is 0 in the xdotool test.
    EXPECT_EQ(got.button, 1);
    EXPECT_EQ(got.x, 150);
    EXPECT_EQ(got.y, 100);
    ASSERT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::KeyDown; }, &got));
    EXPECT_EQ(got.vk, UINT(VK_F5));
    EXPECT_TRUE(got.shift);
    ASSERT_TRUE(log.WaitForChars(3));
    EXPECT_EQ(log.Chars(), (std::vector<unsigned char>{0xC4, 0xEE, 0xEC}));
    EXPECT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::CloseRequest; }));
}

// Real X input: xdotool moves, clicks and types (Latin and Cyrillic) on the
// server, and the events come through SDL's X11 side.
TEST_F(SdlBackendTest, XInputFromXdotoolArrivesMapped) {
    if (!OnPath("xdotool")) {
        if (std::getenv("CI")) FAIL() << "xdotool is missing (scripts/setup installs it)";
        GTEST_SKIP() << "no xdotool";
    }
    // A Russian layout beside the Latin one: xdotool then types Cyrillic
    // through the keyboard's second group instead of remapping keys on the
    // fly, which races with the reader.
    if (OnPath("setxkbmap")) RunProgram({"setxkbmap", "-layout", "us,ru"});
    CreateDisplay(160, 120, 32);
    InputLog log;
    Start({.window = true, .scale = 2});
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));

    // The window is 320x240 wherever the window manager put it.
    ASSERT_EQ(RunProgram({"xdotool", "search", "--sync", "--name", "^rovengal$", "windowactivate", "--sync", "%1",
                          "mousemove", "--sync", "--window", "%1", "101", "51", "click", "1"}),
              0);
    InputEvent got;
    ASSERT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::ButtonUp; }, &got));
    EXPECT_EQ(got.button, 0);
    EXPECT_EQ(got.x, 50);
    EXPECT_EQ(got.y, 25);
    // The press came before the release that was just waited for, so WaitFor has to find events
    // already in the log, not only new ones.
    ASSERT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::ButtonDown; }, &got));
    EXPECT_EQ(got.x, 50);
    EXPECT_EQ(got.y, 25);

    ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "20", "Hi Дом"}), 0);
    EXPECT_TRUE(log.WaitForChars(6));
    EXPECT_EQ(log.Chars(), (std::vector<unsigned char>{'H', 'i', ' ', 0xC4, 0xEE, 0xEC}));
    // The characters do not show which keys were pressed: the capital must also come as virtual
    // key H with shift held.
    EXPECT_TRUE(
        log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::KeyDown && e.vk == 'H' && e.shift; }));

    ASSERT_EQ(RunProgram({"xdotool", "key", "alt+F4"}), 0);
    EXPECT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::CloseRequest; }));
}

TEST_F(SdlBackendTest, WindowManagerCloseArrivesAsCloseRequest) {
    // wmctrl -c sends its request to the window manager, which then asks the window to close, so
    // the test cannot work without one.
    if (!NeedWindowManager()) GTEST_SKIP() << "no window manager";
    CreateDisplay(160, 120, 32);
    InputLog log;
    Start({.window = true, .scale = 1});
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
    // The close button's path: the window manager asks the window to close.
    ASSERT_EQ(RunProgram({"sh", "-c", "wmctrl -c rovengal"}), 0);
    EXPECT_TRUE(log.WaitFor([](const InputEvent &e) { return e.kind == InputKind::CloseRequest; }));
}

TEST_F(SdlBackendTest, ShowsTheCursorTheProgramSets) {
    CreateDisplay(160, 120, 32);
    Start({.window = true, .scale = 1});
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
    // The backend applies a new cursor at its own pace, so the shape is polled: kWait / 10 rounds
    // of 10 ms, about kWait ms in all.
    auto shows = [](CursorShape shape) {
        for (int i = 0; i < kWait / 10; ++i) {
            if (CurrentSdlPresentStats().cursor == shape) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    struct Case {
        LPCSTR id;
        CursorShape shape;
    } cases[] = {
        {IDC_WAIT, CursorShape::Wait},   {IDC_IBEAM, CursorShape::IBeam}, {IDC_HAND, CursorShape::Hand},
        {IDC_CROSS, CursorShape::Cross}, {IDC_ARROW, CursorShape::Arrow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.shape));
        SetCursor(LoadCursorA(nullptr, c.id));
        EXPECT_TRUE(shows(c.shape));
    }
    // Hiding must not forget the shape: once ShowCursor(TRUE) undoes the hiding, Wait is expected
    // back without another SetCursor.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    ShowCursor(FALSE);
    EXPECT_TRUE(shows(CursorShape::Hidden));
    ShowCursor(TRUE);
    EXPECT_TRUE(shows(CursorShape::Wait));
}

TEST_F(SdlBackendTest, StopsPromptlyWhileAnotherThreadKeepsDrawing) {
    CreateDisplay(160, 120, 32);
    Start({.window = true, .scale = 1});
    std::atomic<bool> drawing{true};
    // The loop runs on through StopSdlBackend, so stopping cannot depend on the drawing going
    // quiet.
    std::thread painter([&] {
        uint32_t c = 0;
        while (drawing) FillDisplay(0, 0, 160, 120, c++ & 0xFFFFFF);
    });
    ASSERT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
    StopSdlBackend();
    EXPECT_FALSE(WaitSdlPresented(~uint64_t(0), 0));
    drawing = false;
    painter.join();
    // And it starts again after a stop.
    Start({.window = true, .scale = 1});
    // The display was not created again, so it has to outlive the stopped backend and be shown by
    // the new one.
    EXPECT_TRUE(WaitSdlPresented(DisplayGeneration(), kWait));
}

// Uses no fixture, since an Xvfb would provide the very display that must be absent.
TEST(SdlBackendWithoutDisplay, FailsWithOneLineNamingHeadless) {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // Both with SDL's own choice of driver (which must not settle for one that
    // shows nothing) and with a driver asked for by name.
    for (const char *driver : {"", "x11"}) {
        SCOPED_TRACE(driver);
        // Both branches touch the variable, so neither an inherited value nor the previous round
        // decides which driver SDL tries.
        if (*driver)
            setenv("SDL_VIDEODRIVER", driver, 1);
        else
            unsetenv("SDL_VIDEODRIVER");
        std::string error;
        EXPECT_FALSE(StartSdlBackend({}, &error));
        EXPECT_NE(error.find("--headless"), std::string::npos) << error;
        EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Nothing is left running.
        EXPECT_FALSE(WaitSdlPresented(0, 0));
        // The start failed, yet stop is called, so it has to accept a backend that is not running.
        StopSdlBackend();
    }
}

}  // namespace
}  // namespace plat
