// Shared pieces of the shell tests: a fresh display and disc folder, a
// visible top-level window standing in for the screen window, and readers
// of bitmap and display pixels.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "content_folder.h"
#include "internal/display.h"
#include "picture_files.h"
#include "test_window.h"

// 0x00RRGGBB of a pixel of a bitmap.
inline uint32_t BitmapPixel(HBITMAP bitmap, int x, int y) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// Colours within a few units per channel, as JPEG keeps them.
inline bool Near(uint32_t a, uint32_t b, int tolerance = 6) {
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

inline SIZE BitmapSize(HBITMAP bitmap) {
    BITMAP info{};
    if (!bitmap || !GetObjectA(bitmap, sizeof info, &info)) return SIZE{0, 0};
    return SIZE{info.bmWidth, info.bmHeight};
}

inline void WriteSolidBmp(const std::string &name, int width, int height, uint32_t rgb) {
    WriteTestBmp(name, width, height, [rgb](int, int) {
        return TestRgb{static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                       static_cast<unsigned char>(rgb)};
    });
}

// A display of the given depth, a disc root as the current folder and a
// visible 800 x 600 window at the display's origin.
class ShellTest : public ::testing::Test {
  protected:
    explicit ShellTest(int bits = 32) { plat::CreateDisplay(800, 600, bits); }
    void SetUp() override {
        std::filesystem::create_directories(disc.Root() / "Main_Window");
        window = CreateFullScreenWindow({"ShellTestWindow", &DefWindowProcA, LoadCursorA(nullptr, IDC_ARROW)});
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        if (IsWindow(window)) DestroyWindow(window);
    }

    ContentFolder disc;
    HWND window = nullptr;
};
