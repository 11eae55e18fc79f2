// Regions and clipping: round and polygon regions, clip selection on memory
// and window DCs, SaveDC/RestoreDC, and window DCs on the one display.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>

#include "gdi_test_util.h"
#include "internal/display.h"
#include "internal/window_surface.h"

using namespace gditest;

namespace {

// Each test draws through a region or clip onto a surface of known content, then reads single
// pixels back on both sides of the edge. Memory tests use GetPixel, which obeys the clip, so the
// clip is removed before pixels outside it are checked. Window tests call plat::CreateDisplay
// first, which gives them a black display, then draw in window coordinates but read with
// plat::ReadDisplayPixel in display coordinates, so the window's position is added by hand in the
// expected points.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A pixel fills the square from (x, y) to (x + 1, y + 1), so the distance is taken from its
// middle: pixel (50, 50) is about 0.71 from the centre (50, 50), not 0.
double DistanceFromCentre(int x, int y, double cx, double cy) { return std::hypot(x + 0.5 - cx, y + 0.5 - cy); }

TEST(Clip, CircleRegionClipsABlitToACircle) {
    MemDc src(MakeDib(100, 100));
    RECT all{0, 0, 100, 100};
    FillRect(src, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    MemDc dst(MakeDib(100, 100));
    FillRect(dst, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // A corner ellipse as large as the box leaves no straight sides, so this round rectangle is a
    // circle of radius 50.
    HRGN circle = CreateRoundRectRgn(0, 0, 100, 100, 100, 100);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(SelectClipRgn(dst, circle), COMPLEXREGION);
    ASSERT_TRUE(BitBlt(dst, 0, 0, 100, 100, src, 0, 0, SRCCOPY));
    SelectClipRgn(dst, nullptr);  // GetPixel reads only inside the clip
    int inside = 0, outside = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            double d = DistanceFromCentre(x, y, 50, 50);
            COLORREF c = GetPixel(dst, x, y);
            // Distances from 48.5 to 50.5 go unchecked: on the rim of radius 50, rounding decides
            // whether a pixel belongs to the circle.
            if (d < 48.5) {
                EXPECT_EQ(c, kWhite) << x << "," << y;
                ++inside;
            }
            if (d > 50.5) {
                EXPECT_EQ(c, kBlack) << x << "," << y;
                ++outside;
            }
        }
    // These totals prove that the loops really tested both areas. A disc of radius 48.5 holds
    // about 7390 pixels, and the four corners beyond 50.5 about 2000.
    EXPECT_GT(inside, 7000);
    EXPECT_GT(outside, 1500);
    // The region itself answers the same way.
    EXPECT_TRUE(PtInRegion(circle, 50, 50));
    EXPECT_FALSE(PtInRegion(circle, 2, 2));
    // The leftmost column belongs to the circle at mid-height: the middle of pixel (0, 50) is
    // about 49.5 from the centre.
    EXPECT_TRUE(PtInRegion(circle, 0, 50));
    DeleteObject(circle);
}

TEST(Regions, EllipsePolygonAndCombinations) {
    HRGN ell = CreateEllipticRgn(0, 0, 40, 20);
    RECT box;
    EXPECT_EQ(GetRgnBox(ell, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 40);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_TRUE(PtInRegion(ell, 20, 10));
    // The middle of (1, 1) gives (18.5/20)² + (8.5/10)², about 1.58, and anything above 1 is
    // outside the ellipse.
    EXPECT_FALSE(PtInRegion(ell, 1, 1));

    POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_TRUE(PtInRegion(t, 2, 2));
    // The slanted side is the line x + y = 20: (8, 10) sums to 18 and is inside, while (12, 12)
    // sums to 24 and is outside.
    EXPECT_TRUE(PtInRegion(t, 8, 10));
    EXPECT_FALSE(PtInRegion(t, 12, 12));
    EXPECT_FALSE(PtInRegion(t, 20, 1));

    // A star drawn in one stroke: its centre is a hole with ALTERNATE, filled with WINDING.
    POINT star[] = {{50, 0}, {80, 100}, {0, 35}, {100, 35}, {20, 100}};
    HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
    // The outline goes round the centre twice. ALTERNATE takes an even count as outside, WINDING
    // takes any count but zero as inside. The tip at (50, 10) is enclosed once, so both modes
    // would fill it.
    EXPECT_FALSE(PtInRegion(alt, 50, 55));
    EXPECT_TRUE(PtInRegion(wind, 50, 55));
    EXPECT_TRUE(PtInRegion(alt, 50, 10));

    // The three probes cover each kind of overlap: x = 5 lies in a only, 15 in both and 25 in b
    // only. RGN_DIFF is a without b, and RGN_COPY takes a and ignores b.
    struct Case {
        int mode;
        bool at5, at15, at25;  // points (x, 5) with a = [0,20) and b = [10,30)
    } cases[] = {{RGN_AND, false, true, false},
                 {RGN_OR, true, true, true},
                 {RGN_XOR, true, false, true},
                 {RGN_DIFF, true, false, false},
                 {RGN_COPY, true, true, false}};
    // CombineRgn writes into an existing region, so out starts as an empty one and is reused by
    // each mode.
    HRGN a = CreateRectRgn(0, 0, 20, 10), b = CreateRectRgn(10, 0, 30, 10), out = CreateRectRgn(0, 0, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_NE(CombineRgn(out, a, b, c.mode), ERROR);
        EXPECT_EQ(bool(PtInRegion(out, 5, 5)), c.at5);
        EXPECT_EQ(bool(PtInRegion(out, 15, 5)), c.at15);
        EXPECT_EQ(bool(PtInRegion(out, 25, 5)), c.at25);
    }
    // An empty result is a success with its own code, NULLREGION, which differs from ERROR.
    EXPECT_EQ(CombineRgn(out, a, a, RGN_DIFF), NULLREGION);
    // Moves b from [10, 30) to [0, 20), the same area as a, for the EqualRgn check on b below.
    // EqualRgn compares areas, not handles.
    EXPECT_EQ(OffsetRgn(b, -10, 0), SIMPLEREGION);
    HRGN a2 = CreateRectRgn(0, 0, 20, 10);
    EXPECT_TRUE(EqualRgn(a, a2));
    EXPECT_TRUE(EqualRgn(a, b));
    // A valid handle of the wrong kind has to be refused, not read as a region.
    EXPECT_EQ(CombineRgn(out, a, reinterpret_cast<HRGN>(GetStockObject(WHITE_BRUSH)), RGN_OR), ERROR);
    for (HRGN r : {ell, t, alt, wind, a, b, out, a2}) EXPECT_TRUE(DeleteObject(r));
}

TEST(Clip, IntersectExcludeAndRemove) {
    MemDc dc(MakeDib(10, 10));
    RECT all{0, 0, 10, 10};
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 8, 8), SIMPLEREGION);
    // Cutting the middle out of the 6 x 6 square leaves a ring of 32 pixels, which one rectangle
    // can't describe, so the answer changes to COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(dc, 4, 4, 6, 6), COMPLEXREGION);
    RECT cb;
    EXPECT_EQ(GetClipBox(dc, &cb), COMPLEXREGION);
    // The clip box is the outer bound of the ring, so the hole doesn't show in it.
    EXPECT_EQ(cb.left, 2);
    EXPECT_EQ(cb.right, 8);
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 1, 1), CLR_INVALID);  // outside the clip
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(GetPixel(dc, 1, 1), kBlack);
    EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 0, 0));
    // (5, 5) is in the hole and (8, 8) just past the exclusive right and bottom edges, so both
    // keep the black of the new DIB.
    EXPECT_EQ(GetPixel(dc, 5, 5), kBlack);
    EXPECT_EQ(GetPixel(dc, 8, 8), kBlack);
    FillRect(dc, &all, red);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 0, 0));
    DeleteObject(red);
}

TEST(SaveDc, RestoreBringsBackObjectsColoursClipAndOrigin) {
    MemDc dc(MakeDib(20, 20));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
    HFONT font = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0, 0, 0, 0, "Arial Cyr");
    SelectObject(dc, pen);
    SelectObject(dc, brush);
    SelectObject(dc, font);
    SetTextColor(dc, RGB(7, 8, 9));
    SetBkMode(dc, TRANSPARENT);
    // The clip is set while the viewport origin is still (0, 0), so it covers device pixels
    // (0,0)-(5,5). Moving the origin afterwards doesn't move the clip on the device. Swapping the
    // two calls would change the box expected at the end.
    IntersectClipRect(dc, 0, 0, 5, 5);
    SetViewportOrgEx(dc, 3, 4, nullptr);
    int level = SaveDC(dc);
    EXPECT_EQ(level, 1);

    // Replaces every saved attribute with another value, so that a RestoreDC that forgot one would
    // show up below.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, RGB(200, 0, 0));
    SetBkMode(dc, OPAQUE);
    SelectClipRgn(dc, nullptr);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    EXPECT_EQ(SaveDC(dc), 2);
    EXPECT_TRUE(RestoreDC(dc, -1));  // back to level 2's state (the changes above)
    EXPECT_EQ(GetTextColor(dc), RGB(200, 0, 0));
    // A positive argument names a level, a negative one counts back from the newest save.
    // Restoring a level also uses it up, which is why the later RestoreDC(dc, 1) fails.
    EXPECT_TRUE(RestoreDC(dc, level));

    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font);
    EXPECT_EQ(GetTextColor(dc), RGB(7, 8, 9));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    POINT org;
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org.x, 3);
    EXPECT_EQ(org.y, 4);
    RECT cb;
    GetClipBox(dc, &cb);  // logical: the device clip (0,0)-(5,5) less the viewport origin
    // 5 - 3 = 2 across and 5 - 4 = 1 down.
    EXPECT_EQ(cb.right, 2);
    EXPECT_EQ(cb.bottom, 1);
    EXPECT_FALSE(RestoreDC(dc, 1));  // that level is gone
    // A pen, brush or font must not be deleted while a DC has it selected, so stock objects take
    // their places first.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(pen), DeleteObject(brush), DeleteObject(font);
}

// The parameter is the display's depth in bits per pixel.
class WindowDcAtDepth : public ::testing::TestWithParam<int> {};

// A window DC draws at the window's place, only where the window shows, and
// blits to and from it keep or quantise colours like the display does.
TEST_P(WindowDcAtDepth, DrawsInsideTheVisibleRegionAndBlitsBothWays) {
    const int bits = GetParam();
    plat::CreateDisplay(200, 150, bits);
    // On the display this window covers (20,10)-(120,90) and the next one (70,50)-(130,110). The
    // later one lies on top and hides (70,50)-(120,90) of this one.
    HWND below = MakePopup(20, 10, 100, 80);
    HWND above = MakePopup(70, 50, 60, 60);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(above, nullptr);
    const COLORREF colour = RGB(0x12, 0xF3, 0x81), want = QuantiseColor(colour, bits);
    void *mem = nullptr;
    MemDc src(MakeDib(100, 80, 24, &mem));
    HBRUSH br = CreateSolidBrush(colour);
    RECT all{0, 0, 100, 80};
    FillRect(src, &all, br);
    HDC wdc = GetDC(below);
    ASSERT_NE(wdc, nullptr);
    ASSERT_TRUE(BitBlt(wdc, 0, 0, 100, 80, src, 0, 0, SRCCOPY));
    // COLORREF keeps red in the low byte, whereas ReadDisplayPixel answers 0x00RRGGBB, so red and
    // blue change places: RGB(0x12, 0xF3, 0x81) becomes 0x12F381.
    auto rgb = [](COLORREF c) { return (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c); };
    EXPECT_EQ(plat::ReadDisplayPixel(20, 10), rgb(want));
    // Window point (99, 39): the last column, and the last row above the other pop-up's top edge
    // at 50.
    EXPECT_EQ(plat::ReadDisplayPixel(119, 49), rgb(want));
    EXPECT_EQ(plat::ReadDisplayPixel(19, 10), 0u);   // left of the window
    EXPECT_EQ(plat::ReadDisplayPixel(120, 10), 0u);  // right of it
    EXPECT_EQ(plat::ReadDisplayPixel(75, 55), 0u);   // under the pop-up above it
    EXPECT_EQ(GetPixel(wdc, 0, 0), want);

    // Back from the window into a compatible bitmap, and a circle clip on the window DC.
    MemDc compat(CreateCompatibleBitmap(wdc, 10, 10));
    // The pixels were quantised on their way to the display, so copying them into a bitmap of the
    // same format must not change them again.
    ASSERT_TRUE(BitBlt(compat, 0, 0, 10, 10, wdc, 5, 5, SRCCOPY));
    EXPECT_EQ(GetPixel(compat, 3, 3), want);
    HRGN circle = CreateEllipticRgn(0, 0, 40, 40);
    // The circle is in window coordinates and narrows the visible region; it doesn't replace it.
    SelectClipRgn(wdc, circle);
    FillRect(wdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(plat::ReadDisplayPixel(40, 30), 0xFFFFFFu);  // window (20, 20): the centre
    EXPECT_EQ(plat::ReadDisplayPixel(21, 11), rgb(want));  // window (1, 1): outside the circle
    ReleaseDC(below, wdc);
    DeleteObject(circle);
    DeleteObject(br);

    // A hidden window draws nothing.
    ShowWindow(above, SW_HIDE);
    ShowWindow(below, SW_HIDE);
    HDC hidden = GetDC(below);
    FillRect(hidden, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(plat::ReadDisplayPixel(110, 20), rgb(want));
    ReleaseDC(below, hidden);
    DestroyWindow(above);
    DestroyWindow(below);
}

INSTANTIATE_TEST_SUITE_P(Depths, WindowDcAtDepth, ::testing::Values(32, 16));

// BeginPaint's DC: the window's visible region cut to the update region.
TEST(WindowDc, PaintDcIsLimitedToTheUpdateRegion) {
    plat::CreateDisplay(100, 100, 32);
    HWND w = MakePopup(10, 10, 60, 60);
    // The half-open rectangle makes (20, 20) the first pixel painted and (39, 29) the last.
    plat::Region update(plat::IntRect{20, 20, 40, 30});  // display coordinates
    HDC dc = plat::CreateWindowDC(w, true, &update);
    ASSERT_NE(dc, nullptr);
    RECT all{0, 0, 60, 60};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(plat::ReadDisplayPixel(20, 20), 0xFFFFFFu);
    EXPECT_EQ(plat::ReadDisplayPixel(39, 29), 0xFFFFFFu);
    EXPECT_EQ(plat::ReadDisplayPixel(40, 29), 0u);
    EXPECT_EQ(plat::ReadDisplayPixel(19, 25), 0u);
    RECT box;
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);  // in the window's coordinates
    // The window stands at (10, 10), so (20,20)-(40,30) on the display becomes (10,10)-(30,20)
    // here.
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.top, 10);
    EXPECT_EQ(box.right, 30);
    EXPECT_EQ(box.bottom, 20);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    // A handle that names no window gives a null DC.
    EXPECT_EQ(plat::CreateWindowDC(reinterpret_cast<HWND>(uintptr_t(0xDEAD)), true, nullptr), nullptr);
    DestroyWindow(w);
}

TEST(WindowDc, GoneWindowFailsCleanly) {
    plat::CreateDisplay(100, 100, 32);
    HWND w = MakePopup(0, 0, 50, 50);
    HDC dc = GetDC(w);
    ASSERT_NE(dc, nullptr);
    // The window goes while its DC is still held. Drawing through that DC must then report failure
    // and leave the display alone, yet ReleaseDC must still accept it.
    DestroyWindow(w);
    RECT r{0, 0, 10, 10};
    EXPECT_EQ(FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))), 0);
    EXPECT_EQ(plat::ReadDisplayPixel(5, 5), 0u);
    EXPECT_EQ(ReleaseDC(w, dc), 1);
    EXPECT_EQ(GetDC(w), nullptr);
}

}  // namespace
