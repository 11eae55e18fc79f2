// Bitmaps of a screen's size take the pixel memory of ones deleted before
// without clearing it at once: nothing the last one drew may show through.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "gdi_test_util.h"
#include "internal/gdi_objects.h"

namespace {

using gditest::BitmapAfterAWhiteOne;

// Runs `use` with the bitmap selected into a memory DC.
COLORREF InDc(HBITMAP bitmap, const std::function<COLORREF(HDC)> &use) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(dc, bitmap);
    const COLORREF got = use(dc);
    // A bitmap can be selected into one memory DC at a time, so it is released here for the caller
    // to select again, hand to a DIB call or delete.
    SelectObject(dc, was);
    DeleteDC(dc);
    return got;
}

// A case makes the first use of a bitmap whose memory was last white, then reports the pixel at
// (400,300), the middle of 800 x 600. Pixels left over would give a value other than 0.
TEST(ReusedPixels, ReadBlackWhicheverWayTheyAreFirstUsed) {
    struct Case {
        const char *way;
        std::function<COLORREF(HBITMAP)> colourAtCentre;
    };
    const Case cases[] = {
        {"read", [](HBITMAP b) { return InDc(b, [](HDC dc) { return GetPixel(dc, 400, 300); }); }},
        {"drawn on elsewhere",
         [](HBITMAP b) {
             return InDc(b, [](HDC dc) {
                 // The fill stays far from the centre, so the rest of the bitmap must turn black
                 // although this call doesn't touch it.
                 const RECT corner{0, 0, 10, 10};
                 HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
                 FillRect(dc, &corner, red);
                 DeleteObject(red);
                 return GetPixel(dc, 400, 300);
             });
         }},
        {"copied from",
         [](HBITMAP b) {
             HDC screen = GetDC(nullptr);
             HBITMAP copy = CreateCompatibleBitmap(screen, 1, 1);
             ReleaseDC(nullptr, screen);
             InDc(b, [&](HDC from) {
                 // The source stays selected in the outer DC while the copy sits in the inner one.
                 // Both results are dropped; the copied pixel is read afterwards.
                 InDc(copy, [&](HDC to) { return COLORREF(BitBlt(to, 0, 0, 1, 1, from, 400, 300, SRCCOPY)); });
                 return COLORREF(0);
             });
             const COLORREF got = InDc(copy, [](HDC dc) { return GetPixel(dc, 0, 0); });
             DeleteObject(copy);
             return got;
         }},
        {"read as a DIB",
         [](HBITMAP b) {
             BITMAPINFO bmi{};
             bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 800, -600, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
             std::vector<uint32_t> row(800);
             EXPECT_EQ(GetDIBits(nullptr, b, 300, 1, row.data(), &bmi, DIB_RGB_COLORS), 1);
             // The top byte of a 32-bit BI_RGB pixel is no colour, so it is masked off.
             return COLORREF(row[400] & 0xFFFFFF);
         }},
        {"one row set",
         [](HBITMAP b) {
             BITMAPINFO bmi{};
             bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 800, -600, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
             const std::vector<uint32_t> red(800, 0xFF0000);
             // One row of 600 is written, at the edge of the bitmap, so the centre still depends
             // on the clearing.
             EXPECT_EQ(SetDIBits(nullptr, b, 0, 1, red.data(), &bmi, DIB_RGB_COLORS), 1);
             return InDc(b, [](HDC dc) { return GetPixel(dc, 400, 300); });
         }},
        {"memory taken",
         [](HBITMAP b) {
             plat::BitmapPixels px;
             EXPECT_TRUE(plat::BitmapMemory(b, &px));
             // Row 300 times the stride, plus 400 pixels of the bitmap's own depth: 1600 bytes at
             // 32 bits, 800 at 16.
             const uint8_t *centre = px.top + ptrdiff_t(300) * px.stride + 400 * (PIXMAN_FORMAT_BPP(px.format) / 8);
             // Two bytes exist at 16 bits as well as at 32, and white would set both.
             return COLORREF(centre[0] | centre[1] << 8);
         }},
    };
    for (const Case &c : cases) {
        HBITMAP b = BitmapAfterAWhiteOne();
        ASSERT_NE(b, nullptr) << c.way;
        EXPECT_EQ(c.colourAtCentre(b), 0u) << c.way;
        DeleteObject(b);
    }
}

// A writer of the whole bitmap that stops part way leaves no part of the
// last bitmap's pixels either.
TEST(ReusedPixels, AWholeWriterThatStopsLeavesBlack) {
    HBITMAP b = BitmapAfterAWhiteOne();
    plat::BitmapPixels px;
    ASSERT_TRUE(plat::BitmapMemory(b, &px, true));
    std::fill(px.top, px.top + px.stride * 10, uint8_t(0x40));  // the first ten rows
    // False reports that the writing stopped early. Rows 0 to 9 were written and row 300 was not,
    // so it must read black.
    plat::BitmapFilled(b, false);
    EXPECT_EQ(InDc(b, [](HDC dc) { return GetPixel(dc, 400, 300); }), 0u);
    DeleteObject(b);
}

}  // namespace
