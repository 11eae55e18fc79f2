// The layer's demo program in a real window: on a private X server with a
// window manager, xdotool moves, clicks and types, the X server's own picture
// of the window is compared with the framebuffer, and the window manager's
// close ends the program, a modal loop included.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "display/sdl/sdl_backend.h"
#include "internal/backend.h"
#include "internal/display.h"
#include "internal/input.h"
#include "layer_demo.h"
#include "xvfb_server.h"

namespace plat {
namespace {

using testing_sdl::OnPath;
using testing_sdl::RunProgram;
using testing_sdl::XvfbServer;

constexpr int kScale = 2;
constexpr int kWait = 15000;

// The X window (found by its class) as xdotool and wmctrl take it.
std::string g_window;

std::string Output(const std::string &command) {
    std::string out;
    if (FILE *p = popen(command.c_str(), "r")) {
        char buf[256];
        while (fgets(buf, sizeof buf, p)) out += buf;
        pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// An X window dump (xwd): big-endian header, colour map, then the pixels.
struct XwdImage {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
};

uint32_t BigEndian32(const unsigned char *p) { return uint32_t(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

bool ReadXwd(const std::string &path, XwdImage *out) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 100) return false;
    uint32_t field[25];
    for (int i = 0; i < 25; ++i) field[i] = BigEndian32(&d[size_t(i) * 4]);
    const uint32_t headerSize = field[0], width = field[4], height = field[5], byteOrder = field[7];
    const uint32_t bitsPerPixel = field[11], bytesPerLine = field[12], ncolors = field[19];
    if (bitsPerPixel != 32 || width == 0 || height == 0) return false;
    size_t offset = size_t(headerSize) + size_t(ncolors) * 12;
    if (d.size() < offset + size_t(bytesPerLine) * height) return false;
    out->width = int(width);
    out->height = int(height);
    out->rgb.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const unsigned char *p = &d[offset + size_t(y) * bytesPerLine + size_t(x) * 4];
            uint32_t v = byteOrder == 0 ? (uint32_t(p[3]) << 24 | p[2] << 16 | p[1] << 8 | p[0]) : BigEndian32(p);
            out->rgb[size_t(y) * width + x] = v & 0x00FFFFFF;
        }
    return true;
}

// Pixels of the X window that differ from the framebuffer scaled by kScale;
// -1 when no steady frame could be compared.
int ScreenMismatches(const std::string &dumpPath) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::vector<uint32_t> before = CopyDisplayRgb();
        if (!WaitSdlPresented(DisplayGeneration(), kWait)) return -1;
        // The window content as the X server holds it (without the pointer).
        if (RunProgram({"xwd", "-silent", "-id", g_window, "-out", dumpPath}) != 0) return -1;
        std::vector<uint32_t> after = CopyDisplayRgb();
        // The caret blinks: compare only a frame that stood still meanwhile.
        if (before != after) continue;
        XwdImage shot;
        if (!ReadXwd(dumpPath, &shot)) return -1;
        const int w = DisplayWidth(), h = DisplayHeight();
        if (shot.width != w * kScale || shot.height != h * kScale) return -1;
        int wrong = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                wrong += shot.rgb[size_t(y) * shot.width + x] != before[size_t(y / kScale) * w + x / kScale];
        return wrong;
    }
    return -1;
}

template <typename Pred>
bool WaitUntil(Pred pred) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWait);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Moves to a display point inside the window and clicks there.
int ClickAt(POINT p) {
    return RunProgram({"xdotool", "windowactivate", "--sync", g_window, "mousemove", "--sync", "--window", g_window,
                       std::to_string(p.x * kScale + 1), std::to_string(p.y * kScale + 1), "click", "1"});
}

POINT Centre(const RECT &r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(DesktopDemo, DrivenThroughXShowsTheFramebufferAndClosesThroughTheWindowManager) {
    XvfbServer xvfb;
    if (!OnPath("Xvfb") || !OnPath("xdotool") || !OnPath("xwd") || !OnPath("openbox") || !OnPath("wmctrl")) {
        if (std::getenv("CI")) FAIL() << "Xvfb, xdotool, xwd, openbox and wmctrl are needed (scripts/setup)";
        GTEST_SKIP() << "needs Xvfb, xdotool, xwd, openbox and wmctrl";
    }
    ASSERT_TRUE(xvfb.Start(1700, 1300));
    ASSERT_TRUE(xvfb.StartWindowManager());
    if (OnPath("setxkbmap")) RunProgram({"setxkbmap", "-layout", "us,ru"});
    const std::string dump =
        (std::filesystem::temp_directory_path() / ("desktop-demo-" + std::to_string(getpid()) + ".xwd")).string();

    CreateDisplay(800, 600, 32);
    std::string error;
    ASSERT_TRUE(StartSdlBackend({.window = true, .scale = kScale}, &error)) << error;
    auto program = std::async(std::launch::async, [] {
        char commandLine[1] = {0};
        return demo::DemoMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
    });
    // Should a step fail, close the program anyway rather than wait forever.
    struct Ender {
        std::future<int> &program;
        ~Ender() {
            for (int i = 0; i < 50 && program.valid(); ++i) {
                if (program.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) break;
                PostInput({.kind = InputKind::CloseRequest});
            }
            if (program.valid() && program.wait_for(std::chrono::seconds(0)) != std::future_status::ready) _exit(1);
            StopSdlBackend();
        }
    } ender{program};
    demo::Status &status = demo::CurrentStatus();
    ASSERT_TRUE(WaitIdle(kWait));
    // The desktop shows the program's own title, in UTF-8, and the icon.
    g_window = Output("xdotool search --sync --classname '^rovengal$' 2>/dev/null | head -n 1");
    ASSERT_FALSE(g_window.empty());
    EXPECT_TRUE(WaitUntil([] { return Output("xdotool getwindowname " + g_window) == "Демонстрация"; }))
        << "the window shows \"" << Output("xdotool getwindowname " + g_window) << "\", not the program's title";
    if (OnPath("xprop") && OnPath("rsvg-convert")) {
        EXPECT_NE(Output("xprop -id " + g_window + " _NET_WM_ICON | head -c 80").find("Icon (64 x 64)"),
                  std::string::npos)
            << "the window has no 64x64 icon";
    }
    EXPECT_EQ(ScreenMismatches(dump), 0) << "the window does not show the framebuffer at 2x";

    // A click gives the text box the focus; Latin and Cyrillic text arrive in it.
    ASSERT_EQ(ClickAt(Centre(demo::kTextBoxRect)), 0);
    ASSERT_TRUE(WaitUntil([&] { return status.caretX.load() >= 0; })) << "the click did not reach the text box";
    ASSERT_EQ(RunProgram({"xdotool", "type", "--delay", "30", "Hi Дом"}), 0);
    EXPECT_TRUE(WaitUntil([] { return demo::TypedText() == "Hi Дом"; })) << demo::TypedText();

    // The pop-up button opens a nested modal loop.
    ASSERT_EQ(ClickAt(Centre(demo::kPopupButtonRect)), 0);
    ASSERT_TRUE(WaitUntil([&] { return status.popupOpen.load(); })) << "the click did not reach the pop-up button";
    ASSERT_TRUE(WaitIdle(kWait));
    EXPECT_EQ(ScreenMismatches(dump), 0) << "the pop-up is not shown as drawn";

    // The window manager's close reaches the active window, the pop-up, whose
    // loop ends; the next close ends the program.
    ASSERT_EQ(RunProgram({"wmctrl", "-i", "-c", g_window}), 0);
    ASSERT_TRUE(WaitUntil([&] { return status.popupsClosed.load() == 1; })) << "the close did not end the modal loop";
    ASSERT_TRUE(WaitIdle(kWait));
    ASSERT_EQ(RunProgram({"wmctrl", "-i", "-c", g_window}), 0);
    ASSERT_EQ(program.wait_for(std::chrono::milliseconds(kWait)), std::future_status::ready)
        << "the program did not end after the window manager's close";
    EXPECT_EQ(program.get(), 0);
    std::filesystem::remove(dump);
}

}  // namespace
}  // namespace plat
