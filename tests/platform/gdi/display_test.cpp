// The display: its default, its formats, change tracking, snapshots and
// drawing onto it from several threads.
#include "internal/display.h"

#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>
#include <windows.h>

#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include "gdi_test_util.h"

using namespace gditest;

namespace {

// Checks the display through two views that must agree: GDI calls on a screen DC, and the plat
// functions that read its size, format, generation and pixels. This first test needs a process in
// which no display has been created yet, so it must run before the others, which each call
// plat::CreateDisplay. They do so before taking a screen DC, and release that DC before the
// display is replaced.
TEST(Display, DefaultsTo800x600x32WhenNeverCreated) {
    EXPECT_EQ(plat::DisplayWidth(), 800);
    EXPECT_EQ(plat::DisplayHeight(), 600);
    EXPECT_EQ(plat::DisplayBits(), 32);
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 800);
    EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 600);
    EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
    ReleaseDC(nullptr, screen);
}

TEST(Display, EachDepthStoresItsOwnFormat) {
    // A colour in is drawn and shown is what must come back. For depth 15, caps is 16:
    // GetDeviceCaps counts the storage bits while DisplayBits keeps 15. The 8-bit row uses only
    // full and zero channels, which survive 3-3-2 storage exactly.
    struct Case {
        int bits;
        pixman_format_code_t format;
        int caps;
        COLORREF in, shown;
    } cases[] = {
        {32, PIXMAN_x8r8g8b8, 32, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
        {24, PIXMAN_r8g8b8, 24, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
        {16, PIXMAN_r5g6b5, 16, RGB(0x12, 0x34, 0x56), QuantiseColor(RGB(0x12, 0x34, 0x56), 16)},
        {15, PIXMAN_x1r5g5b5, 16, RGB(0x12, 0x34, 0x56), QuantiseColor(RGB(0x12, 0x34, 0x56), 15)},
        {8, PIXMAN_r3g3b2, 8, RGB(0xFF, 0x00, 0xFF), RGB(0xFF, 0x00, 0xFF)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bits);
        plat::CreateDisplay(64, 48, c.bits);
        EXPECT_EQ(plat::DisplayFormat(), c.format);
        EXPECT_EQ(plat::DisplayBits(), c.bits);
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), c.caps);
        EXPECT_EQ(SetPixel(screen, 3, 4, c.in), c.shown);  // SetPixel answers the colour it could set
        EXPECT_EQ(GetPixel(screen, 3, 4), c.shown);
        ReleaseDC(nullptr, screen);
    }
    plat::CreateDisplay(0, -5, 12);  // nonsense falls back to the default
    EXPECT_EQ(plat::DisplayWidth(), 800);
    EXPECT_EQ(plat::DisplayBits(), 32);
}

TEST(Display, GenerationMovesOnlyWhenTheFramebufferIsDrawn) {
    plat::CreateDisplay(64, 48, 32);
    HDC screen = GetDC(nullptr);
    MemDc mem(MakeDib(8, 8));
    RECT r{0, 0, 8, 8};
    // Read after the display and DC exist, so only the drawing below can affect the comparison.
    // The tests ask for growth, not for a fixed step per call.
    uint64_t g0 = plat::DisplayGeneration();
    FillRect(mem, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(plat::DisplayGeneration(), g0);
    FillRect(screen, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    uint64_t g1 = plat::DisplayGeneration();
    EXPECT_GT(g1, g0);
    // Compared with g1 and not g0, so the blit has to move the counter by itself.
    BitBlt(screen, 10, 10, 8, 8, mem, 0, 0, SRCCOPY);
    EXPECT_GT(plat::DisplayGeneration(), g1);
    ReleaseDC(nullptr, screen);
}

TEST(Display, PngSnapshotHoldsTheDisplayPixels) {
    plat::CreateDisplay(40, 30, 16);
    HDC screen = GetDC(nullptr);
    HBRUSH br = CreateSolidBrush(RGB(0x40, 0x80, 0xC0));
    RECT r{5, 5, 20, 15};
    FillRect(screen, &r, br);
    ReleaseDC(nullptr, screen);
    DeleteObject(br);
    // The display is 16-bit, so pixels are compared with one another and not with the brush
    // colour, which may not survive storage.
    std::vector<uint32_t> rgb = plat::CopyDisplayRgb();
    ASSERT_EQ(rgb.size(), 40u * 30u);
    // Rows follow each other without padding: index 6 * 40 + 6 = 246 is pixel (6, 6), inside the
    // filled rectangle.
    EXPECT_EQ(rgb[size_t(6 * 40 + 6)], plat::ReadDisplayPixel(6, 6));
    EXPECT_EQ(rgb[0], 0u);

    // The process id keeps test processes that run at the same time from sharing one file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("display-" + std::to_string(getpid()) + ".png");
    ASSERT_TRUE(plat::SaveDisplayPng(file.string()));
    png_image img;
    // libpng's simplified reader needs a zeroed structure with its version set before the header
    // is read.
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&img, file.string().c_str()));
    // The format has to be chosen before the buffer is sized: PNG_IMAGE_SIZE gives 40 * 30 * 3 =
    // 3600 bytes for RGB. The row stride of 0 passed below means tightly packed rows.
    img.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(img));
    ASSERT_TRUE(png_image_finish_read(&img, nullptr, px.data(), 0, nullptr));
    std::filesystem::remove(file);
    EXPECT_EQ(img.width, 40u);
    EXPECT_EQ(img.height, 30u);
    // The first pixel, one inside the fill, the fill's last pixel (19, 14) and the image's last
    // pixel (39, 29). A shifted or flipped picture would miss the fill's corner.
    for (int i : {0, 6 * 40 + 6, 14 * 40 + 19, 29 * 40 + 39}) {
        uint32_t want = rgb[size_t(i)];
        uint32_t got =
            (uint32_t(px[size_t(i) * 3]) << 16) | (uint32_t(px[size_t(i) * 3 + 1]) << 8) | px[size_t(i) * 3 + 2];
        EXPECT_EQ(got, want) << i;
    }
    EXPECT_FALSE(plat::SavePng((file.parent_path() / "no-such-folder" / "x.png").string(), 2, 2, rgb.data()));
}

TEST(Display, ThreadsDrawThroughTheirOwnDcsAtOnce) {
    plat::CreateDisplay(64, 64, 32);
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value, since the loop changes it while threads run. Each thread has its
        // own DC, brush and bitmap and shares only the display and GDI's internal state.
        threads.emplace_back([t] {
            HDC dc = GetDC(nullptr);
            HBRUSH br = CreateSolidBrush(RGB(10 * (t + 1), 0, 0));
            MemDc mem(MakeDib(16, 16));
            for (int round = 0; round < 200; ++round) {
                // Each thread keeps to its own 16-pixel column, so the final picture doesn't
                // depend on scheduling.
                RECT r{t * 16, 0, t * 16 + 16, 64}, m{0, 0, 16, 16};
                FillRect(mem, &m, br);
                FillRect(dc, &r, br);
                // The offset is at most 47, so the 16-row blit ends by row 63 and stays on the
                // display.
                BitBlt(dc, t * 16, round % 48, 16, 16, mem, 0, 0, SRCCOPY);
                // The size is not used; the call runs text measuring alongside the drawing of
                // other threads.
                SIZE s;
                GetTextExtentPoint32A(dc, "abc", 3, &s);
            }
            DeleteObject(br);
            ReleaseDC(nullptr, dc);
        });
    }
    for (std::thread &th : threads) th.join();
    // Row 60 of each column holds its thread's red: thread 2 leaves 30, read as 0x1E0000.
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(plat::ReadDisplayPixel(t * 16 + 5, 60), uint32_t(10 * (t + 1)) << 16);
}

}  // namespace
