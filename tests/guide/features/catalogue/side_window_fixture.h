// Shared pieces of the side-window tests: a fresh display, a disc root with
// the files a test writes, a backdrop to own the side window, a message pump
// and pixel counting over a rectangle of the display.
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

class SideWindowTest : public ::testing::Test {
  protected:
    SideWindowTest() { plat::CreateDisplay(800, 600, 32); }
    void SetUp() override {
        backdrop = CreateFullScreenWindow({"SideTestBackdrop"});
        ASSERT_NE(backdrop, nullptr);
    }
    void TearDown() override {
        if (IsWindow(backdrop)) DestroyWindow(backdrop);
    }

    // Dispatches what is queued; remembers a quit message instead of ending.
    void Pump() {
        if (DispatchQueued()) quitPosted = true;
    }

    static void WriteSolidJpeg(const std::string &name, int width, int height, TestRgb colour) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        ASSERT_TRUE(WriteTestJpeg(name, width, height, [colour](int, int) { return colour; }));
    }
    static void WriteSolidBmp(const std::string &name, int width, int height, TestRgb colour) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        WriteTestBmp(name, width, height, [colour](int, int) { return colour; });
    }

    // Pixels of the display inside [left, right) x [top, bottom) that satisfy test.
    template <typename Test>
    static int CountPixels(int left, int top, int right, int bottom, Test test) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (test(plat::ReadDisplayPixel(x, y))) ++n;
        return n;
    }
    static bool IsDark(uint32_t rgb) {
        return ((rgb >> 16) & 0xFF) < 90 && ((rgb >> 8) & 0xFF) < 90 && (rgb & 0xFF) < 90;
    }
    static bool IsRed(uint32_t rgb) {
        return ((rgb >> 16) & 0xFF) > 200 && ((rgb >> 8) & 0xFF) < 60 && (rgb & 0xFF) < 60;
    }

    ContentFolder disc;
    HWND backdrop = nullptr;
    bool quitPosted = false;
};
