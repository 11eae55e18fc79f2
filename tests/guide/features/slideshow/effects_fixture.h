// Pictures and a screen for the transition tests. Every pixel tells where it
// came from: the new picture N, the old picture O or the untouched screen,
// with N's and O's row (and N's column) encoded in its colour.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "features/slideshow/transition_effects.h"
#include "internal/display.h"

namespace effects_test {

constexpr LONG kW = 800, kH = 506, kX = 0, kY = 23;
constexpr int kScreenW = 800, kScreenH = 600;
constexpr uint32_t kScreenColour = 0x8080FF;  // no picture pixel has blue 255

// 0x00RRGGBB of a picture pixel.
inline uint32_t NewPixel(int x, int y) { return (0xF0u | (y >> 8)) << 16 | (y & 0xFF) << 8 | (x >> 2); }
inline uint32_t OldPixel(int, int y) { return (0x10u | (y >> 8)) << 16 | (y & 0xFF) << 8; }

enum class Source { New, Old, Screen, Other };
struct Origin {
    Source source = Source::Other;
    int row = -1;     // picture row, for N and O
    int column = -1;  // N's column, to 4 pixels
};
inline Origin OriginOf(uint32_t rgb) {
    const uint32_t r = rgb >> 16, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    if (rgb == kScreenColour) return {Source::Screen};
    const int row = static_cast<int>((r & 1) << 8 | g);
    if ((r & 0xFE) == 0xF0) return {Source::New, row, static_cast<int>(b) * 4};
    if ((r & 0xFE) == 0x10 && b == 0) return {Source::Old, row};
    return {};
}

// A display-compatible bitmap selected into its own memory DC.
class Surface {
  public:
    Surface(int width, int height) : width_(width), height_(height) {
        HDC screen = GetDC(nullptr);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        dc_ = CreateCompatibleDC(screen);
        ReleaseDC(nullptr, screen);
        saved_ = SelectObject(dc_, bitmap_);
    }
    ~Surface() {
        SelectObject(dc_, saved_);
        DeleteDC(dc_);
        DeleteObject(bitmap_);
    }
    Surface(const Surface &) = delete;
    Surface &operator=(const Surface &) = delete;

    HDC Dc() const { return dc_; }
    HBITMAP Bitmap() const { return bitmap_; }

    // Fills every pixel from a 0x00RRGGBB function, through a DIB.
    template <typename F>
    void Paint(F colour) {
        std::vector<uint32_t> rgb(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) rgb[static_cast<size_t>(y) * width_ + x] = colour(x, y);
        Put(rgb);
    }
    void Put(const std::vector<uint32_t> &rgb) {
        void *bits = nullptr;
        BITMAPINFO info = Info();
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(dib, nullptr);
        auto *p = static_cast<BYTE *>(bits);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const uint32_t c = rgb[static_cast<size_t>(y) * width_ + x];
                BYTE *q = p + static_cast<size_t>(height_ - 1 - y) * Stride() + static_cast<size_t>(x) * 3;
                q[0] = static_cast<BYTE>(c);
                q[1] = static_cast<BYTE>(c >> 8);
                q[2] = static_cast<BYTE>(c >> 16);
            }
        HDC dibDc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dibDc, dib);
        BitBlt(dc_, 0, 0, width_, height_, dibDc, 0, 0, SRCCOPY);
        SelectObject(dibDc, old);
        DeleteDC(dibDc);
        DeleteObject(dib);
    }
    // Every pixel as 0x00RRGGBB, top-down.
    std::vector<uint32_t> Read() const {
        void *bits = nullptr;
        BITMAPINFO info = Info();
        HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HDC dibDc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dibDc, dib);
        BitBlt(dibDc, 0, 0, width_, height_, dc_, 0, 0, SRCCOPY);
        std::vector<uint32_t> rgb(static_cast<size_t>(width_) * height_);
        const auto *p = static_cast<const BYTE *>(bits);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                const BYTE *q = p + static_cast<size_t>(height_ - 1 - y) * Stride() + static_cast<size_t>(x) * 3;
                rgb[static_cast<size_t>(y) * width_ + x] = uint32_t(q[2]) << 16 | uint32_t(q[1]) << 8 | q[0];
            }
        SelectObject(dibDc, old);
        DeleteDC(dibDc);
        DeleteObject(dib);
        return rgb;
    }

  private:
    size_t Stride() const { return (static_cast<size_t>(width_) * 3 + 3) & ~size_t{3}; }
    BITMAPINFO Info() const {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }

    int width_, height_;
    HBITMAP bitmap_ = nullptr;
    HDC dc_ = nullptr;
    HGDIOBJ saved_ = nullptr;
};

// N, O and a screen of 800 x 600 with the picture area at (0, 23).
class EffectsTest : public ::testing::Test {
  protected:
    EffectsTest() {
        plat::CreateDisplay(kScreenW, kScreenH, 32);
        newPicture = std::make_unique<Surface>(kW, kH);
        oldPicture = std::make_unique<Surface>(kW, kH);
        screen = std::make_unique<Surface>(kScreenW, kScreenH);
        newPicture->Paint(NewPixel);
        oldPicture->Paint(OldPixel);
        screen->Paint([](int, int) { return kScreenColour; });
        canvas = EffectCanvas{screen->Dc(), newPicture->Dc(), oldPicture->Dc(), kX, kY, kW, kH};
        playing.store(1);
    }

    // Where the screen pixel at picture-area coordinates (x, y) came from.
    Origin At(const std::vector<uint32_t> &shot, int x, int y) const {
        return OriginOf(shot[static_cast<size_t>(kY + y) * kScreenW + kX + x]);
    }

    std::unique_ptr<Surface> newPicture, oldPicture, screen;
    EffectCanvas canvas;
    std::atomic<BYTE> playing{1};
};

}  // namespace effects_test
