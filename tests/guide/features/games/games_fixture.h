// Shared pieces of the games' tests: a fresh 32-bit display, a disc root the
// test fills, a visible 800 x 600 window standing in for the screen window,
// a message pump and a log of the MCI commands sent.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "content_folder.h"
#include "internal/display.h"
#include "internal/trace.h"
#include "picture_files.h"
#include "test_window.h"
#include "testing/hooks.h"

// The MCI commands sent while it lives, without their results.
class MciCommandLog {
  public:
    MciCommandLog() {
        plat::SetTraceListener([this](std::string_view channel, std::string_view details) {
            if (channel != "mci") return;
            std::lock_guard lock(mutex_);
            lines_.emplace_back(details.substr(0, details.find(" -> ")));
        });
    }
    ~MciCommandLog() { plat::SetTraceListener(nullptr); }
    std::vector<std::string> Commands() const {
        std::lock_guard lock(mutex_);
        return lines_;
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }
    int Count(const std::string &command) const {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const std::string &l : lines_) n += l == command;
        return n;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

inline TestRgb Colour(uint32_t rgb) {
    return TestRgb{static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                   static_cast<unsigned char>(rgb)};
}

inline bool Near(uint32_t a, uint32_t b, int tolerance = 8) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

class GamesTest : public ::testing::Test {
  protected:
    GamesTest() { plat::CreateDisplay(800, 600, 32); }
    void SetUp() override {
        screen = CreateFullScreenWindow({"GamesTestScreen", &DefWindowProcA, LoadCursorA(nullptr, IDC_ARROW)});
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        if (IsWindow(screen)) DestroyWindow(screen);
    }

    // Dispatches what is queued; remembers a quit message instead of ending.
    void Pump() {
        if (DispatchQueued()) quitPosted = true;
    }

    static void Jpeg(const std::string &name, int width, int height, const TestPixelFn &pixel) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        ASSERT_TRUE(WriteTestJpeg(name, width, height, pixel));
    }
    static void Bmp(const std::string &name, int width, int height, const TestPixelFn &pixel) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        WriteTestBmp(name, width, height, pixel);
    }
    static uint32_t Screen(int x, int y) { return plat::ReadDisplayPixel(x, y) & 0xFFFFFF; }

    ContentFolder disc;
    HWND screen = nullptr;
    bool quitPosted = false;
};
