// Straight writes into a window's display memory: only where every pixel of
// the rectangle shows, with the pixels past a row's end put back, and the
// written rectangle recorded as changed.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>

#include "gdi_test_util.h"
#include "internal/display.h"
#include "internal/gdi_objects.h"

namespace {

using gditest::MakePopup;

// Fills every row of the rectangle and `overrun` pixels past it with one byte.
bool Scribble(HDC dc, int x, int y, int w, int h, int overrun, plat::BitmapPixels *seen = nullptr) {
    return plat::WriteWindowPixels(dc, x, y, w, h, overrun, [&](const plat::BitmapPixels &px) {
        if (seen) *seen = px;
        const int bytes = PIXMAN_FORMAT_BPP(px.format) / 8;
        for (int row = 0; row < px.height; ++row)
            std::memset(px.top + ptrdiff_t(row) * px.stride, 0xFF, size_t(px.width + overrun) * size_t(bytes));
    });
}

TEST(WindowPixels, WritesOnlyAWhollyVisibleRectangle) {
    plat::CreateDisplay(200, 150, 32);
    HWND window = MakePopup(20, 10, 100, 80);
    HWND cover = MakePopup(150, 100, 40, 40);  // over nothing of the window at first
    ASSERT_NE(window, nullptr);
    ASSERT_NE(cover, nullptr);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    struct Case {
        const char *what;
        int x, y, w, h, overrun;
        bool written;
    };
    const Case cases[] = {
        {"the whole client area", 0, 0, 100, 80, 0, true},
        {"a rectangle inside it", 10, 5, 30, 20, 8, true},
        {"a rectangle past its right edge", 90, 0, 20, 10, 0, false},
        {"a rectangle past its bottom", 0, 75, 10, 10, 0, false},
        {"a rectangle left of it", -1, 0, 10, 10, 0, false},
        {"an overrun past the display's right edge", 0, 0, 100, 80, 81, false},
        {"an empty rectangle", 0, 0, 0, 10, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> before = plat::CopyDisplayRgb();
        plat::TakeDisplayDamage();
        plat::BitmapPixels seen;
        EXPECT_EQ(Scribble(dc, c.x, c.y, c.w, c.h, c.overrun, &seen), c.written);
        std::vector<uint32_t> after = plat::CopyDisplayRgb();
        const std::vector<plat::IntRect> damage = plat::TakeDisplayDamage();
        if (!c.written) {
            EXPECT_EQ(after, before);
            EXPECT_TRUE(damage.empty());
            continue;
        }
        EXPECT_EQ(seen.format, plat::DisplayFormat());
        EXPECT_EQ(seen.width, c.w);
        EXPECT_EQ(seen.height, c.h);
        const int left = 20 + c.x, top = 10 + c.y;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool inside = x >= left && x < left + c.w && y >= top && y < top + c.h;
                ASSERT_EQ(after[size_t(y) * 200 + size_t(x)], inside ? 0xFFFFFFu : before[size_t(y) * 200 + size_t(x)])
                    << x << "," << y;
            }
        plat::Region changed;
        for (const plat::IntRect &r : damage) changed.Union(r);
        plat::Region want(plat::IntRect{left, top, left + c.w, top + c.h});
        plat::Region missed = want;
        missed.Subtract(changed);
        EXPECT_TRUE(missed.Empty());
        // Clear it for the next case.
        RECT all{0, 0, 100, 80};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    }

    // A window above any of the rectangle, or the window hidden: the caller draws the usual way.
    MoveWindow(cover, 100, 50, 40, 40, TRUE);
    EXPECT_FALSE(Scribble(dc, 0, 0, 100, 80, 0));
    EXPECT_TRUE(Scribble(dc, 0, 0, 60, 30, 0));  // the part left of and above the cover
    ShowWindow(cover, SW_HIDE);
    EXPECT_TRUE(Scribble(dc, 0, 0, 100, 80, 0));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(Scribble(dc, 0, 0, 10, 10, 0));
    ReleaseDC(window, dc);

    // Only window DCs: a memory DC's bitmap has BitmapMemory for that.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(Scribble(memory, 0, 0, 1, 1, 0));
    DeleteDC(memory);
    DestroyWindow(cover);
    DestroyWindow(window);
}

// At 16 bits the rectangle and its overrun are 16-bit pixels.
TEST(WindowPixels, OverrunIsPutBackAtSixteenBits) {
    plat::CreateDisplay(64, 16, 16);
    HWND window = MakePopup(4, 2, 20, 10);
    ASSERT_NE(window, nullptr);
    HDC dc = GetDC(window);
    RECT all{0, 0, 20, 10};
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    HDC screen = GetDC(nullptr);  // the display's own DC: over the window's left and right too
    FillRect(screen, &all, green);
    ReleaseDC(nullptr, screen);
    const std::vector<uint32_t> before = plat::CopyDisplayRgb();
    ASSERT_TRUE(Scribble(dc, 0, 0, 10, 10, 8));
    const std::vector<uint32_t> after = plat::CopyDisplayRgb();
    for (int y = 2; y < 12; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(after[size_t(y) * 64 + size_t(x)],
                      x >= 4 && x < 14 ? 0xFFFFFFu : before[size_t(y) * 64 + size_t(x)])
                << x << "," << y;
    ReleaseDC(window, dc);
    DeleteObject(green);
    DestroyWindow(window);
}

}  // namespace
