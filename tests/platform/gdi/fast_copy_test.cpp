// Unscaled SRCCOPY takes a row-copy path between surfaces of one format and a
// direct conversion from 24-bit pixels. MERGECOPY with a white brush (P & S is
// S) takes the general per-pixel path, so both must leave the same pixels,
// at every display depth, through clip regions and on overlapping surfaces.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <vector>

#include "gdi_test_util.h"
#include "internal/display.h"
#include "internal/gdi_objects.h"

using namespace gditest;

namespace {

// Runs each copy twice from identical starting pixels, once by the route under test and once by
// the general one, and compares the whole destination. World holds one surface of each kind at
// this common size, and its Reset repaints them from fixed seeds, so two RunCopy calls differ only
// in their raster operation. The DrawPixels test does the same by hand against StretchDIBits. The
// display must be created at kW x kH before World, because its bitmap takes the screen's format
// and readings are compared index by index.
constexpr int kW = 96, kH = 64;

// A linear congruential step that wraps modulo 2^32. The low 8 bits are dropped because they
// repeat soonest in such a generator, which leaves a 24-bit colour. The caller's state advances,
// so equal seeds give equal sequences.
uint32_t Noise(uint32_t &state) {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A top-down 32-bit DIB of w x h.
BITMAPINFO TopDown32(int w, int h) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    // A negative height puts the first row of the buffer at the top; a positive one would flip the
    // picture.
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    return bmi;
}

// Distinct colours everywhere, written through a 32-bit DIB.
void PaintNoise(HDC dc, int w, int h, uint32_t seed) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    // seed is this function's own copy, so the same argument paints the same picture each time.
    for (uint32_t &p : px) p = Noise(seed) & 0xFFFFFF;
    BITMAPINFO bmi = TopDown32(w, h);
    // An old clip would leave stale pixels outside it. The DC stays unclipped afterwards, so
    // callers must select their clip after painting.
    SelectClipRgn(dc, nullptr);
    ASSERT_EQ(SetDIBitsToDevice(dc, 0, 0, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), px.data(), &bmi, DIB_RGB_COLORS), h);
}

// A memory DC's pixels as 0x00RRGGBB, read by pixman's own conversion.
std::vector<uint32_t> ReadBitmap(HDC dc, int w, int h) {
    std::vector<uint32_t> px(size_t(w) * size_t(h));
    BITMAPINFO bmi = TopDown32(w, h);
    auto bm = static_cast<HBITMAP>(GetCurrentObject(dc, OBJ_BITMAP));
    EXPECT_EQ(GetDIBits(dc, bm, 0, UINT(h), px.data(), &bmi, DIB_RGB_COLORS), h);
    // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is cleared before pixels are
    // compared.
    for (uint32_t &p : px) p &= 0xFFFFFF;
    return px;
}

// A band with a hole and a separate block: several rectangles per row.
HRGN MakeClip() {
    HRGN clip = CreateRectRgn(4, 3, 70, 50);
    HRGN hole = CreateEllipticRgn(20, 10, 45, 40);
    HRGN block = CreateRectRgn(75, 20, 90, 60);
    // The destination may also be a source. After both steps, row 25 has three runs: 4 to about
    // 20, about 45 to 70, and 75 to 90.
    CombineRgn(clip, clip, hole, RGN_DIFF);
    CombineRgn(clip, clip, block, RGN_OR);
    DeleteObject(hole);
    DeleteObject(block);
    // The caller owns the region and deletes it.
    return clip;
}

// Screen and Bitmap share the display's format at every depth; the two DIBs keep theirs, so they
// need converting at most depths.
enum class Surface { Screen, Bitmap, Dib24, Dib32 };

// The block of w x h goes from (sx, sy) to (dx, dy). Both rectangles of each case lie within 96 x
// 64: the first ends at (85, 54) in the source and (88, 58) in the destination.
struct CopyCase {
    const char *name;
    Surface from, to;  // the same Screen or Bitmap twice: one surface
    int sx, sy, dx, dy, w, h;
    bool clipped;
};

// The self-copies overlap in different directions because each needs its own order. Moving down by
// 2, row 0 lands on row 2 before that row is read unless copying starts at the bottom. Moving 9
// along a row, column 0 lands on column 9 in the same way.
const CopyCase kCases[] = {
    {"bitmap to screen", Surface::Bitmap, Surface::Screen, 2, 3, 5, 7, 83, 51, true},
    {"24-bit DIB to screen", Surface::Dib24, Surface::Screen, 0, 1, 3, 2, 85, 57, true},
    {"24-bit DIB to screen, odd width", Surface::Dib24, Surface::Screen, 1, 0, 7, 9, 37, 20, false},
    {"32-bit DIB to screen", Surface::Dib32, Surface::Screen, 5, 4, 1, 1, 90, 60, true},
    {"24-bit DIB to bitmap", Surface::Dib24, Surface::Bitmap, 3, 3, 0, 0, 93, 61, false},
    {"screen onto itself, down and right", Surface::Screen, Surface::Screen, 0, 0, 3, 2, 80, 55, true},
    {"screen onto itself, up and left", Surface::Screen, Surface::Screen, 6, 5, 1, 1, 80, 55, true},
    {"screen onto itself, along a row", Surface::Screen, Surface::Screen, 0, 10, 9, 10, 70, 30, true},
    {"bitmap onto itself, down and left", Surface::Bitmap, Surface::Bitmap, 8, 0, 2, 6, 70, 50, true},
};

class FastCopyAtDepth : public ::testing::TestWithParam<int> {};

// The screen DC is borrowed: whoever made the World releases it.
struct World {
    HDC screen;
    MemDc bitmap, dib24, dib32;
    explicit World(HDC s)
        : screen(s),
          bitmap(CreateCompatibleBitmap(s, kW, kH)),
          dib24(MakeDib(kW, kH, 24, nullptr, true)),
          dib32(MakeDib(kW, kH, 32)) {}
    HDC Dc(Surface s) const {
        switch (s) {
            case Surface::Screen:
                return screen;
            case Surface::Bitmap:
                return bitmap;
            case Surface::Dib24:
                return dib24;
            default:
                return dib32;
        }
    }
    // A different seed for each surface makes a copy visible, and the same seeds on each call make
    // runs comparable.
    void Reset() {
        PaintNoise(screen, kW, kH, 11);
        PaintNoise(bitmap, kW, kH, 22);
        PaintNoise(dib24, kW, kH, 33);
        PaintNoise(dib32, kW, kH, 44);
    }
    std::vector<uint32_t> Read(Surface s) const {
        return s == Surface::Screen ? plat::CopyDisplayRgb() : ReadBitmap(Dc(s), kW, kH);
    }
};

// Runs the copy with rop on a freshly painted world; the destination's pixels.
std::vector<uint32_t> RunCopy(World &world, const CopyCase &c, DWORD rop) {
    // Needed before each run, since a copy of a surface onto itself destroys its own source.
    world.Reset();
    HDC dst = world.Dc(c.to);
    HRGN clip = c.clipped ? MakeClip() : nullptr;
    SelectClipRgn(dst, clip);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    // The brush is selected for SRCCOPY too, although that ignores it, so both runs have the same
    // setup. The old brush goes back before the white one is deleted.
    HGDIOBJ oldBrush = SelectObject(dst, white);
    EXPECT_TRUE(BitBlt(dst, c.dx, c.dy, c.w, c.h, world.Dc(c.from), c.sx, c.sy, rop));
    SelectObject(dst, oldBrush);
    SelectClipRgn(dst, nullptr);
    DeleteObject(white);
    if (clip) DeleteObject(clip);
    return world.Read(c.to);
}

TEST_P(FastCopyAtDepth, CopiesMatchTheGeneralPath) {
    const int bits = GetParam();
    plat::CreateDisplay(kW, kH, bits);
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    World world(screen);
    for (const CopyCase &c : kCases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << bits << " bits");
        world.Reset();
        // Without this picture, a case where neither run drew anything would pass as equal.
        const std::vector<uint32_t> before = world.Read(c.to);
        const std::vector<uint32_t> fast = RunCopy(world, c, SRCCOPY);
        const std::vector<uint32_t> general = RunCopy(world, c, MERGECOPY);
        EXPECT_NE(fast, before) << "nothing was copied";
        // Stops here on a mismatch, because the loop indexes both vectors by the size of the
        // first.
        ASSERT_EQ(fast.size(), general.size());
        int differ = 0;
        // Five reports per case are enough to show a pattern without flooding the log. Index 200
        // is reported as pixel 8,2.
        for (size_t i = 0; i < fast.size() && differ < 5; ++i)
            if (fast[i] != general[i]) {
                ++differ;
                ADD_FAILURE() << "pixel " << i % kW << "," << i / kW << ": " << std::hex << fast[i] << " against "
                              << general[i];
            }
    }
    ReleaseDC(nullptr, screen);
}

INSTANTIATE_TEST_SUITE_P(Depths, FastCopyAtDepth, ::testing::Values(32, 24, 16, 15, 8));

class DrawPixelsAtDepth : public ::testing::TestWithParam<int> {};

// Red-first pixels drawn straight onto the display land as the same picture
// in blue-first order would through the general path.
TEST_P(DrawPixelsAtDepth, RedFirstPixelsMatchTheDibPicture) {
    const int bits = GetParam();
    plat::CreateDisplay(kW, kH, bits);
    HDC screen = GetDC(nullptr);
    // 37 * 3 = 111 bytes, rounded up to 112. A DIB header has no stride field and implies this
    // rounding to four bytes, so the buffer must use it for StretchDIBits to find each row.
    const int w = 37, h = 21, stride = 112;  // an odd width; rows padded past w * 3
    std::vector<uint8_t> redFirst(size_t(stride) * h), blueFirst(size_t(stride) * h);
    uint32_t seed = 5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t c = Noise(seed);
            uint8_t *r = &redFirst[size_t(y) * stride + size_t(x) * 3];
            uint8_t *b = &blueFirst[size_t(y) * stride + size_t(x) * 3];
            // One colour in both byte orders: 0x123456 is stored as 12 34 56 in redFirst and 56 34
            // 12 in blueFirst.
            r[0] = b[2] = uint8_t(c >> 16);
            r[1] = b[1] = uint8_t(c >> 8);
            r[2] = b[0] = uint8_t(c);
        }
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = -h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 24;
    bmi.bmiHeader.biCompression = BI_RGB;
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    SelectObject(screen, white);
    for (bool clipped : {false, true}) {
        SCOPED_TRACE(testing::Message() << (clipped ? "clipped" : "unclipped") << " at " << bits << " bits");
        HRGN clip = clipped ? MakeClip() : nullptr;
        PaintNoise(screen, kW, kH, 7);
        SelectClipRgn(screen, clip);
        // pixman names channels from the high bits down, so b8g8r8 has red in the first byte on a
        // little-endian machine. The picture covers (30,25)-(67,46), across the hole of the clip,
        // so the clipped pass really cuts it.
        ASSERT_TRUE(plat::DrawPixels(screen, 30, 25, w, h, PIXMAN_b8g8r8, redFirst.data(), stride));
        const std::vector<uint32_t> drawn = plat::CopyDisplayRgb();
        // The same seed restores the same background, so the comparison also catches pixels
        // changed outside the picture. PaintNoise removes the clip, hence the second selection.
        PaintNoise(screen, kW, kH, 7);
        SelectClipRgn(screen, clip);
        ASSERT_EQ(StretchDIBits(screen, 30, 25, w, h, 0, 0, w, h, blueFirst.data(), &bmi, DIB_RGB_COLORS, MERGECOPY),
                  h);
        EXPECT_EQ(drawn, plat::CopyDisplayRgb());
        SelectClipRgn(screen, nullptr);
        if (clip) DeleteObject(clip);
    }
    // The white brush must leave the DC before it can be deleted.
    SelectObject(screen, GetStockObject(WHITE_BRUSH));
    DeleteObject(white);
    ReleaseDC(nullptr, screen);
}

INSTANTIATE_TEST_SUITE_P(Depths, DrawPixelsAtDepth, ::testing::Values(32, 24, 16, 15, 8));

TEST(DrawPixels, RejectsPicturesItCannotRead) {
    plat::CreateDisplay(kW, kH, 32);
    HDC screen = GetDC(nullptr);
    std::vector<uint8_t> px(64 * 8);
    // Each row spoils one argument and keeps the rest valid: 8 pixels need 24 bytes but the stride
    // is 20, and 14 is enough for 4 pixels but isn't a multiple of four.
    struct Bad {
        const char *name;
        HDC dc;
        int w, h, stride;
        const void *bits;
    };
    const Bad bad[] = {
        {"no DC", nullptr, 4, 4, 16, px.data()},
        {"no pixels", screen, 4, 4, 16, nullptr},
        {"rows shorter than the width", screen, 8, 4, 20, px.data()},
        {"stride not a multiple of four", screen, 4, 4, 14, px.data()},
        {"empty picture", screen, 0, 4, 16, px.data()},
    };
    for (const Bad &b : bad)
        EXPECT_FALSE(plat::DrawPixels(b.dc, 0, 0, b.w, b.h, PIXMAN_b8g8r8, b.bits, b.stride)) << b.name;
    // The counterpart that must pass: 5 pixels take 15 bytes and fit a stride of 16, so padding
    // alone is no reason to refuse.
    EXPECT_TRUE(plat::DrawPixels(screen, 0, 0, 5, 4, PIXMAN_b8g8r8, px.data(), 16));
    ReleaseDC(nullptr, screen);
}

}  // namespace
