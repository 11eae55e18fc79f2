// Bitmaps and block transfers: formats, quantisation at 15/16 bits, DIB
// memory layout, raster operations, stretching and handle validity.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "gdi_test_util.h"
#include "internal/display.h"

using namespace gditest;

namespace {

// Black and white, plus colours with channels such as 0x12 and 0x07, whose low bits do not fit a
// five-bit field and so show any loss.
const COLORREF kColors[] = {RGB(0, 0, 0),          RGB(255, 255, 255),    RGB(0x12, 0x34, 0x56),
                            RGB(0xFF, 0x07, 0x80), RGB(0x0F, 0xF1, 0x3C), RGB(0x7D, 0x81, 0xFE)};

// y counts from the top of the picture, as in GetPixel. With h = 2, y = 0 lands in memory row 1.
// Nothing checks the range, so x and y must lie inside the bitmap.
void PutDib24(void *mem, int w, int h, int x, int y, COLORREF c) {
    uint8_t *row = static_cast<uint8_t *>(mem) + size_t(h - 1 - y) * RowBytes(w, 24);  // bottom-up
    row[x * 3 + 0] = GetBValue(c);
    row[x * 3 + 1] = GetGValue(c);
    row[x * 3 + 2] = GetRValue(c);
}

// Reads the bytes without going through GDI, so a wrong memory layout can't be hidden by GetPixel
// making the same mistake.
COLORREF GetDib24(const void *mem, int w, int h, int x, int y) {
    const uint8_t *row = static_cast<const uint8_t *>(mem) + size_t(h - 1 - y) * RowBytes(w, 24);
    return RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3 + 0]);
}

// The parameter is the display depth in bits.
class BlitAtDepth : public ::testing::TestWithParam<int> {};

// DIB section -> compatible bitmap -> display -> DIB section: exact at 24 and
// 32 bits, quantised (and only there) at 15 and 16 bits.
TEST_P(BlitAtDepth, ColoursSurviveOrQuantiseAcrossSurfaces) {
    const int bits = GetParam();
    // Must come before GetDC and CreateCompatibleBitmap, since the compatible bitmap takes its
    // format from this display.
    plat::CreateDisplay(320, 240, bits);
    const int n = int(std::size(kColors));
    void *srcMem = nullptr, *dstMem = nullptr;
    MemDc src(MakeDib(n, 1, 24, &srcMem));
    for (int i = 0; i < n; ++i) PutDib24(srcMem, n, 1, i, 0, kColors[i]);

    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    MemDc compat(CreateCompatibleBitmap(screen, n, 1));
    // The first step into the display's format, and so the one where colour can be lost. The later
    // copies must not change the values again.
    ASSERT_TRUE(BitBlt(compat, 0, 0, n, 1, src, 0, 0, SRCCOPY));
    ASSERT_TRUE(BitBlt(screen, 10, 20, n, 1, compat, 0, 0, SRCCOPY));
    MemDc back(MakeDib(n, 1, 24, &dstMem));
    ASSERT_TRUE(BitBlt(back, 0, 0, n, 1, screen, 10, 20, SRCCOPY));

    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(testing::Message() << "colour " << i << " at " << bits << " bits");
        // Quantised once, yet compared with all three later surfaces: a second rounding on the way
        // would show as a difference.
        COLORREF want = QuantiseColor(kColors[i], bits);
        EXPECT_EQ(GetPixel(compat, i, 0), want);
        // The display pixel reads as 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red and blue
        // trade places: RGB(0x12, 0x34, 0x56) is the COLORREF 0x563412 and is expected here as
        // 0x123456 at 32 bits.
        EXPECT_EQ(plat::ReadDisplayPixel(10 + i, 20),
                  (uint32_t(GetRValue(want)) << 16) | (uint32_t(GetGValue(want)) << 8) | GetBValue(want));
        EXPECT_EQ(GetDib24(dstMem, n, 1, i, 0), want);
    }
    // A DIB section to DIB section copy never quantises, whatever the display.
    void *dib2 = nullptr;
    // Runs at each depth too, so a copy that wrongly went by the display's format would fail at 15
    // and 16 bits.
    MemDc direct(MakeDib(n, 1, 24, &dib2));
    BitBlt(direct, 0, 0, n, 1, src, 0, 0, SRCCOPY);
    for (int i = 0; i < n; ++i) EXPECT_EQ(GetDib24(dib2, n, 1, i, 0), kColors[i]);
    ReleaseDC(nullptr, screen);
}

INSTANTIATE_TEST_SUITE_P(Depths, BlitAtDepth, ::testing::Values(32, 24, 16, 15));

TEST(DibSection, MemoryIsBottomUpPaddedAndSeenByTheNextBlit) {
    void *mem = nullptr;
    HBITMAP bm = MakeDib(3, 2, 24, &mem);  // 9 bytes of pixels, rows of 12
    ASSERT_NE(bm, nullptr);
    ASSERT_NE(mem, nullptr);
    DIBSECTION ds{};
    // The returned size tells a DIB section from a plain bitmap, for which GetObject fills only a
    // BITMAP.
    ASSERT_EQ(GetObjectA(bm, sizeof(ds), &ds), int(sizeof(DIBSECTION)));
    EXPECT_EQ(ds.dsBm.bmBits, mem);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
    EXPECT_EQ(ds.dsBm.bmHeight, 2);
    auto *bytes = static_cast<uint8_t *>(mem);
    // First row in memory is the bottom row of the picture, pixels in B, G, R order.
    bytes[0] = 0x11, bytes[1] = 0x22, bytes[2] = 0x33;
    // Second memory row (offset 12), third pixel (2 * 3 = 6): the picture's top right corner, x =
    // 2, y = 0.
    bytes[12 + 6] = 0xAA, bytes[12 + 7] = 0xBB, bytes[12 + 8] = 0xCC;
    MemDc dc(bm);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x33, 0x22, 0x11));
    EXPECT_EQ(GetPixel(dc, 2, 0), RGB(0xCC, 0xBB, 0xAA));
    // Drawing through GDI lands in the same memory.
    SetPixel(dc, 1, 1, RGB(1, 2, 3));
    // Pixel (1, 1) is in the bottom row, so it starts at byte 3 of memory row 0, blue first.
    EXPECT_EQ(bytes[3], 3);
    EXPECT_EQ(bytes[4], 2);
    EXPECT_EQ(bytes[5], 1);
}

// Screen-sized pixel memory is handed on from bitmap to bitmap: a new bitmap
// must still start black, whatever the last one of its size held.
TEST(DibSection, ScreenSizedBitmapsStartBlackAfterOthersWereFreed) {
    // A row of 800 * 3 = 2400 bytes is already a multiple of four, so there is no padding and w *
    // h * 3 covers the memory exactly.
    constexpr int w = 800, h = 600;
    // One round proves little, as fresh memory may be black anyway. The later rounds allocate
    // after white bitmaps of the same size were let go.
    for (int round = 0; round < 3; ++round) {
        void *mem = nullptr;
        HBITMAP dib = MakeDib(w, h, 24, &mem);
        ASSERT_NE(mem, nullptr);
        auto *bytes = static_cast<uint8_t *>(mem);
        EXPECT_EQ(bytes[0], 0);
        // Samples the start, the middle and the last byte, so clearing only part of the memory is
        // likely to be noticed.
        EXPECT_EQ(bytes[size_t(w) * h * 3 / 2], 0);
        EXPECT_EQ(bytes[size_t(w) * h * 3 - 1], 0);
        std::fill(bytes, bytes + size_t(w) * h * 3, uint8_t(0xFF));
        HDC screen = GetDC(nullptr);
        HBITMAP compatible = CreateCompatibleBitmap(screen, w, h);
        ReleaseDC(nullptr, screen);
        {
            MemDc dc(compatible);
            EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
            EXPECT_EQ(GetPixel(dc, w - 1, h - 1), RGB(0, 0, 0));
            const RECT all{0, 0, w, h};
            // Leaves this bitmap white as well, so that the next round would see remains of either
            // kind.
            FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        }
        DeleteObject(dib);
    }
}

TEST(DibSection, TopDownAnd32BitLayouts) {
    void *mem = nullptr;
    // The last argument asks for top-down rows. At 32 bits there is no padding, so pixel (x, y) is
    // px[y * 2 + x].
    MemDc dc(MakeDib(2, 2, 32, &mem, true));
    auto *px = static_cast<uint32_t *>(mem);
    px[1] = 0x00102030;  // top row, second pixel: 0x00RRGGBB in a little-endian BGRX word
    // Index 2 starts the second row in memory, which is y = 1 here. In a bottom-up bitmap it would
    // be y = 0.
    px[2] = 0x00405060;
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0x40, 0x50, 0x60));
}

// Other DIB section depths: the program's bytes and GDI's view of them agree.
TEST(DibSection, PalettedAnd16BitLayouts) {
    struct Case {
        const char *name;
        WORD bits;
        DWORD compression;
        DWORD masks[3];
        uint32_t raw;  // the pixel as stored (little-endian)
        COLORREF colour;
    } cases[] = {
        {"8 bits, palette", 8, BI_RGB, {}, 2, RGB(0, 0, 255)},
        {"16 bits 555", 16, BI_RGB, {}, 0x7C00, RGB(255, 0, 0)},
        {"16 bits 565", 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, 0x07E0, RGB(0, 255, 0)},
        {"32 bits bitfields", 32, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}, 0x00ABCDEF, RGB(0xAB, 0xCD, 0xEF)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // BITMAPINFO itself has room for one colour entry only. This gives the header the space
        // behind it that a full palette or three masks need.
        struct {
            BITMAPINFOHEADER h;
            DWORD extra[256];
        } info{};
        // Two pixels, one row: the test stores the first as raw bytes and GDI draws the second.
        info.h = {sizeof(BITMAPINFOHEADER), 2, 1, 1, c.bits, c.compression, 0, 0, 0, 0, 0};
        // With BI_BITFIELDS the three masks stand right after the header, where a palette would
        // otherwise begin.
        if (c.compression == BI_BITFIELDS) std::memcpy(info.extra, c.masks, sizeof(c.masks));
        if (c.bits == 8) {
            // Tells GDI that only three entries count. The stored pixel 2 then picks the third,
            // blue.
            info.h.biClrUsed = 3;
            info.extra[0] = 0x000000, info.extra[1] = 0xFF0000, info.extra[2] = 0x0000FF;  // RGBQUADs: black, red, blue
        }
        void *mem = nullptr;
        MemDc dc(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS, &mem, nullptr, 0));
        ASSERT_NE(mem, nullptr);
        // Copies just the low bytes of raw, one for 8 bits, two for 16 and four for 32, which
        // relies on a little-endian machine.
        std::memcpy(mem, &c.raw, c.bits / 8);
        EXPECT_EQ(GetPixel(dc, 0, 0), c.colour);
        // GDI writes the same colour bits back for the same colour (the unused byte of 32 bits aside).
        SetPixel(dc, 1, 0, c.colour);
        uint32_t back = 0;
        // The second pixel starts 1, 2 or 4 bytes in. Since back was zeroed, the bytes not copied
        // can't disturb the comparison.
        std::memcpy(&back, static_cast<uint8_t *>(mem) + c.bits / 8, c.bits / 8);
        EXPECT_EQ(c.bits == 32 ? back & 0xFFFFFF : back, c.raw);
    }
}

TEST(DibSection, RejectsBadHeaders) {
    // The size and plane count set here are valid for all cases. The loop overwrites the other
    // four fields, so each failure comes from them.
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    // In order: no width, no height, negative width, a size of about 30 billion bytes that
    // overflows 32-bit arithmetic, an unknown depth, and RLE8 at a depth it does not fit. A
    // negative height is absent because it validly means top-down.
    struct Case {
        LONG w, h;
        WORD bits;
        DWORD compression;
    } cases[] = {{0, 10, 24, BI_RGB},          {10, 0, 24, BI_RGB}, {-5, 10, 24, BI_RGB},
                 {100000, 100000, 24, BI_RGB}, {10, 10, 7, BI_RGB}, {10, 10, 24, BI_RLE8}};
    for (const Case &c : cases) {
        bmi.bmiHeader.biWidth = c.w;
        bmi.bmiHeader.biHeight = c.h;
        bmi.bmiHeader.biBitCount = c.bits;
        bmi.bmiHeader.biCompression = c.compression;
        // Starts as a non-null value, so the null check below proves that the failing call cleared
        // it.
        void *bits = reinterpret_cast<void *>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr)
            << c.w << "x" << c.h << "x" << c.bits;
        EXPECT_EQ(bits, nullptr);
    }
    // Null for both the header and the bits pointer must give a plain failure, not a crash.
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(RasterOps, CombineSourceDestinationAndPattern) {
    // Written as COLORREFs, so brushes take them and GetPixel returns them unswapped. For example
    // S ^ D is 0x00CC96F6 and S & ~D is 0x00C08454.
    const uint32_t S = 0x00F0CC55, D = 0x003C5AA3, P = 0x00996633;  // 0x00BBGGRR
    struct Case {
        const char *name;
        DWORD rop;
        uint32_t want;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, S},
        {"SRCINVERT", SRCINVERT, S ^ D},
        {"SRCAND", SRCAND, S & D},
        {"SRCPAINT", SRCPAINT, S | D},
        {"NOTSRCCOPY", NOTSRCCOPY, ~S},
        {"DSTINVERT", DSTINVERT, ~D},
        {"PATCOPY", PATCOPY, P},
        {"PATINVERT", PATINVERT, P ^ D},
        {"BLACKNESS", BLACKNESS, 0},
        {"WHITENESS", WHITENESS, 0xFFFFFF},
        {"SRCERASE", SRCERASE, S & ~D},
        {"MERGECOPY", MERGECOPY, S & P},
        {"NOTSRCERASE", NOTSRCERASE, ~(S | D)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MemDc src(MakeDib(4, 4));
        MemDc dst(MakeDib(4, 4));
        RECT r{0, 0, 4, 4};
        HBRUSH bs = CreateSolidBrush(S), bd = CreateSolidBrush(D), bp = CreateSolidBrush(P);
        ::FillRect(src, &r, bs);
        ::FillRect(dst, &r, bd);
        // The pattern comes from the brush selected into the destination DC, not from the source.
        HGDIOBJ old = SelectObject(dst, bp);
        // Covers only pixels 1 and 2 each way, leaving a border of D that shows any write outside
        // the rectangle.
        ASSERT_TRUE(BitBlt(dst, 1, 1, 2, 2, src, 0, 0, c.rop));
        // The brush must be out of the DC before it is deleted below.
        SelectObject(dst, old);
        // The inverting cases also set the top byte, which a pixel does not have: ~S is 0xFF0F33AA
        // and the pixel reads 0x000F33AA.
        EXPECT_EQ(GetPixel(dst, 1, 1), c.want & 0xFFFFFF);
        EXPECT_EQ(GetPixel(dst, 2, 2), c.want & 0xFFFFFF);
        EXPECT_EQ(GetPixel(dst, 0, 0), D);  // outside the rectangle: untouched
        EXPECT_EQ(GetPixel(dst, 3, 3), D);
        DeleteObject(bs), DeleteObject(bd), DeleteObject(bp);
    }
}

// Doubles a red and a blue pixel in both directions, so each covers two columns and both rows.
TEST(Stretch, ScalesAndMirrors) {
    MemDc src(MakeDib(2, 1));
    SetPixel(src, 0, 0, RGB(255, 0, 0));
    SetPixel(src, 1, 0, RGB(0, 0, 255));
    MemDc dst(MakeDib(4, 2));
    ASSERT_TRUE(StretchBlt(dst, 0, 0, 4, 2, src, 0, 0, 2, 1, SRCCOPY));
    const COLORREF R = RGB(255, 0, 0), B = RGB(0, 0, 255);
    COLORREF want[] = {R, R, B, B};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst, x, y), want[x]) << x << "," << y;
    // A negative destination width mirrors.
    ASSERT_TRUE(StretchBlt(dst, 4, 0, -4, 1, src, 0, 0, 2, 1, SRCCOPY));
    // Starting at x = 4 with width -4, the picture runs leftwards: red, the first source pixel,
    // takes columns 3 and 2, and blue takes 1 and 0. Only row 0 is redrawn.
    COLORREF mirrored[] = {B, B, R, R};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(GetPixel(dst, x, 0), mirrored[x]) << x;
}

TEST(Stretch, DibToDeviceCountsBottomUpRowsFromTheBottom) {
    // A 2 x 2 bottom-up 24-bit DIB: memory row 0 is the picture's bottom row.
    uint8_t bits[2 * 8] = {};
    // Two pixels take 6 bytes, padded to the 8 of each memory row.
    auto put = [&](int memRow, int x, COLORREF c) {
        bits[memRow * 8 + x * 3 + 0] = GetBValue(c);
        bits[memRow * 8 + x * 3 + 1] = GetGValue(c);
        bits[memRow * 8 + x * 3 + 2] = GetRValue(c);
    };
    const COLORREF top = RGB(10, 20, 30), bottom = RGB(200, 100, 50);
    put(0, 0, bottom), put(0, 1, bottom), put(1, 0, top), put(1, 1, top);
    BITMAPINFO bmi{};
    // The positive height of 2 is what makes the rows bottom-up.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    MemDc dst(MakeDib(4, 4));
    // The result counts the scan lines copied, not a plain success flag.
    EXPECT_EQ(SetDIBitsToDevice(dst, 0, 0, 2, 2, 0, 0, 0, 2, bits, &bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(dst, 0, 0), top);
    EXPECT_EQ(GetPixel(dst, 1, 1), bottom);
    // Each source row now fills two destination rows: 0 and 1 show top, 2 and 3 show bottom.
    EXPECT_GT(StretchDIBits(dst, 0, 0, 4, 4, 0, 0, 2, 2, bits, &bmi, DIB_RGB_COLORS, SRCCOPY), 0);
    EXPECT_EQ(GetPixel(dst, 3, 1), top);
    EXPECT_EQ(GetPixel(dst, 0, 2), bottom);
    // Only the bottom row (ySrc 0, height 1) goes to the top of the destination.
    EXPECT_GT(StretchDIBits(dst, 0, 0, 4, 4, 0, 0, 2, 1, bits, &bmi, DIB_RGB_COLORS, SRCCOPY), 0);
    // This pixel held top after the call before, so finding bottom shows that the single row was
    // taken from memory row 0.
    EXPECT_EQ(GetPixel(dst, 0, 0), bottom);
}

TEST(DibTransfer, GetAndSetDIBitsRoundTrip) {
    // At 32 bits the display bitmap holds each 24-bit colour in full, so the bytes can be compared
    // exactly.
    plat::CreateDisplay(64, 64, 32);
    HDC screen = GetDC(nullptr);
    HBITMAP bm = CreateCompatibleBitmap(screen, 3, 2);
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // With a zero bit count and no buffer, GetDIBits only fills in the header from the bitmap.
    ASSERT_NE(GetDIBits(screen, bm, 0, 2, nullptr, &bmi, DIB_RGB_COLORS), 0);
    EXPECT_EQ(bmi.bmiHeader.biWidth, 3);
    EXPECT_EQ(bmi.bmiHeader.biHeight, 2);
    EXPECT_EQ(bmi.bmiHeader.biBitCount, 32);
    // The queried header is reused for the transfers, changed to 24 bits so that both directions
    // have to convert.
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    // Two rows of 12 bytes: three pixels take 9, and 3 are padding.
    uint8_t in[24] = {}, out[24] = {};
    // Gives each byte its own value, at most 23 * 10 + 1 = 231, so swapped channels or rows can't
    // pass unnoticed.
    for (int i = 0; i < 24; ++i) in[i] = uint8_t(i * 10 + 1);
    in[9] = in[10] = in[11] = in[21] = in[22] = in[23] = 0;  // padding
    EXPECT_EQ(SetDIBits(screen, bm, 0, 2, in, &bmi, DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetDIBits(screen, bm, 0, 2, out, &bmi, DIB_RGB_COLORS), 2);
    for (int i = 0; i < 24; ++i) {
        // Skips bytes 9 to 11 and 21 to 23, which hold no pixel.
        if (i % 12 >= 9) continue;  // row padding
        EXPECT_EQ(out[i], in[i]) << i;
    }
    {
        // The bitmap is selected only after both transfers, since GetDIBits and SetDIBits require
        // one that is in no DC.
        MemDc dc(bm);  // bottom-up: memory row 0 is the picture's row 1
        EXPECT_EQ(GetPixel(dc, 0, 1), RGB(in[2], in[1], in[0]));
    }
    ReleaseDC(nullptr, screen);
}

// A button whose picture failed to load blits from a DC holding no bitmap:
// nothing outside the source surface is written.
TEST(Blit, CopiesOnlyWhatTheSourceSurfaceHolds) {
    MemDc dst(MakeDib(8, 8));
    RECT all{0, 0, 8, 8};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dst, &all, red);
    HDC empty = CreateCompatibleDC(nullptr);  // its 1 x 1 default bitmap
    // Succeeds although the source is far smaller than the 8 x 8 asked for: the copy is cut, not
    // refused.
    ASSERT_TRUE(BitBlt(dst, 0, 0, 8, 8, empty, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst, 0, 0), RGB(0, 0, 0));  // the one pixel there is
    EXPECT_EQ(GetPixel(dst, 5, 5), RGB(255, 0, 0));
    FillRect(dst, &all, red);
    MemDc small(MakeDib(2, 2));  // black
    // The 2 x 2 source reaches pixels 3 and 4 only, so (5, 5) keeps its red.
    ASSERT_TRUE(BitBlt(dst, 3, 3, 4, 4, small, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dst, 4, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dst, 5, 5), RGB(255, 0, 0));
    // Source (-1, -1) goes to (0, 0), so the real source pixels land on (1, 1) to (2, 2). The
    // first row and column have no source and stay red.
    ASSERT_TRUE(BitBlt(dst, 0, 0, 4, 4, small, -1, -1, NOTSRCCOPY));  // white where the source is
    EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dst, 1, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dst, 2, 2), RGB(255, 255, 255));
    // It would need source pixel (2, 2), which does not exist, so the black from the copy before
    // remains.
    EXPECT_EQ(GetPixel(dst, 3, 3), RGB(0, 0, 0));  // beyond the source again: untouched
    DeleteDC(empty);
    DeleteObject(red);
}

// Source columns 0 to 7 and destination columns 2 to 9 share 2 to 7. A plain left-to-right copy
// would overwrite column 2 before reading it and repeat the first two pixels along the row.
TEST(Blit, OverlappingCopyOnTheDisplay) {
    plat::CreateDisplay(64, 8, 32);
    HDC screen = GetDC(nullptr);
    for (int x = 0; x < 8; ++x) SetPixel(screen, x, 0, RGB(x * 30, 0, 0));
    ASSERT_TRUE(BitBlt(screen, 2, 0, 8, 1, screen, 0, 0, SRCCOPY));
    for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(screen, x + 2, 0), RGB(x * 30, 0, 0)) << x;
    ReleaseDC(nullptr, screen);
}

TEST(Handles, StaleForeignAndStockHandlesFailCleanly) {
    HBITMAP bm = MakeDib(2, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bm);
    // The old object is the DC's default bitmap. It is kept because selecting it back is what
    // frees bm for deletion.
    ASSERT_NE(old, nullptr);
    EXPECT_FALSE(DeleteObject(bm));  // still selected
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, bm), nullptr);  // one DC at a time
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(bm));
    BITMAP info;
    EXPECT_EQ(GetObjectA(bm, sizeof(info), &info), 0);
    // Also shows that a failed select does no harm: the DC is still usable and can be deleted
    // below.
    EXPECT_EQ(SelectObject(dc, bm), nullptr);
    EXPECT_FALSE(DeleteObject(bm));
    // A new object reusing the slot does not revive the old handle.
    HBITMAP again = MakeDib(2, 2);
    // The handle value must differ even when the slot is the same, or a stale copy of bm would
    // reach the new bitmap.
    EXPECT_NE(again, bm);
    EXPECT_EQ(GetObjectA(bm, sizeof(info), &info), 0);
    EXPECT_TRUE(DeleteObject(again));

    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    // The dead DC is the destination while the source is alive, so the failure can only come from
    // the stale handle.
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, other, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    // A value that no GDI call returned, unlike dc, which was once valid.
    HDC foreign = reinterpret_cast<HDC>(uintptr_t(0x1234));
    EXPECT_FALSE(BitBlt(foreign, 0, 0, 1, 1, other, 0, 0, SRCCOPY));
    EXPECT_EQ(GetObjectType(foreign), 0u);
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(other)));  // a DC is not an object to DeleteObject

    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    // Deleting a stock object reports success but has no effect: the handle is still a brush and
    // is still the one GetStockObject gives.
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_EQ(GetObjectType(white), DWORD(OBJ_BRUSH));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    EXPECT_TRUE(DeleteDC(other));
}

TEST(Handles, DeletedPenOrBrushStillSelectedFallsBackSafely) {
    MemDc dc(MakeDib(4, 4));
    HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
    SelectObject(dc, br);
    DeleteObject(br);
    // The defaults are a black pen and a white brush, so the border pixel (0, 0) is black and the
    // inside (1, 1) white. Had the deleted brush still been used, the inside would read RGB(1, 2,
    // 3).
    EXPECT_TRUE(Rectangle(dc, 0, 0, 4, 4));  // draws with the defaults, no crash
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 255, 255));
}

}  // namespace
