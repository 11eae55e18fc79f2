// Pens, brushes and shapes: which pixels each call covers, and the mix modes.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "gdi_test_util.h"

using namespace gditest;

namespace {

// Draws shapes on small DIBs and checks single pixels or whole rows against the GDI rules for
// edges, fills and raster modes. Most shape tests start from a Canvas, which owns its DC, pen and
// brush and turns a row of pixels into a string that can be compared at a glance. Selected objects
// and modes stay in the DC from one call to the next, so the order of statements within a test
// matters. The later tests cover calls that must fail and drawing on 1-bit bitmaps.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255);

// A white 16 x 16 canvas with a red pen and a blue brush selected.
struct Canvas {
    // Declared first, so it is destroyed last: the destructor below still has a live DC when it
    // takes the pen and brush out.
    MemDc dc;
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HBRUSH brush = CreateSolidBrush(kBlue);
    explicit Canvas(int w = 16, int h = 16) : dc(MakeDib(w, h)) {
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, pen);
        SelectObject(dc, brush);
    }
    ~Canvas() {
        // Stock objects go in first, because a pen or brush should not be deleted while it is
        // selected in a DC. This also holds when a test has selected something else meanwhile.
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(pen);
        DeleteObject(brush);
    }
    // One character a pixel: '.' white, 'r' red, 'b' blue, 'k' black, '?' other.
    std::string Row(int y, int from, int to) const {
        // Covers columns from up to but not including to, so Row(1, 0, 9) gives nine characters.
        std::string s;
        for (int x = from; x < to; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            s += c == kWhite ? '.' : c == kRed ? 'r' : c == kBlue ? 'b' : c == kBlack ? 'k' : '?';
        }
        return s;
    }
};

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    Canvas c;
    // The right and bottom edges are exclusive: the shape covers columns 2 to 6 and rows 2 to 5.
    ASSERT_TRUE(Rectangle(c.dc, 2, 2, 7, 6));
    EXPECT_EQ(c.Row(1, 0, 9), ".........");
    EXPECT_EQ(c.Row(2, 0, 9), "..rrrrr..");
    EXPECT_EQ(c.Row(3, 0, 9), "..rbbbr..");
    EXPECT_EQ(c.Row(5, 0, 9), "..rrrrr..");
    EXPECT_EQ(c.Row(6, 0, 9), ".........");
    // Without a pen the fill stops one pixel short of the right and bottom.
    SelectObject(c.dc, GetStockObject(NULL_PEN));
    Rectangle(c.dc, 10, 10, 13, 13);
    // The rectangle 10 to 13 would reach column 12 with a pen; without one the fill covers 10 and
    // 11.
    EXPECT_EQ(c.Row(10, 9, 14), ".bb..");
    EXPECT_EQ(c.Row(12, 9, 14), ".....");
    // A null brush leaves the inside alone.
    SelectObject(c.dc, c.pen);
    SelectObject(c.dc, GetStockObject(NULL_BRUSH));
    Rectangle(c.dc, 9, 1, 14, 5);
    // Columns 9 and 13 are the outline, and the white between them was there before.
    EXPECT_EQ(c.Row(2, 9, 14), "r...r");
}

TEST(Shapes, LinesLeaveOutTheirLastPoint) {
    Canvas c;
    POINT old;
    MoveToEx(c.dc, 1, 1, nullptr);
    ASSERT_TRUE(LineTo(c.dc, 6, 1));
    // From x = 1 to x = 6 the line covers 1 to 5.
    EXPECT_EQ(c.Row(1, 0, 8), ".rrrrr..");
    MoveToEx(c.dc, 6, 3, &old);
    EXPECT_EQ(old.x, 6);  // LineTo moved the current position
    LineTo(c.dc, 1, 3);   // right to left: (6,3) .. (2,3)
    EXPECT_EQ(c.Row(3, 0, 8), "..rrrrr.");
    MoveToEx(c.dc, 0, 5, nullptr);
    LineTo(c.dc, 4, 9);  // a diagonal
    for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(c.dc, i, 5 + i), kRed) << i;
    EXPECT_EQ(GetPixel(c.dc, 4, 9), kWhite);
    POINT zig[] = {{8, 12}, {12, 12}, {12, 15}};
    ASSERT_TRUE(Polyline(c.dc, zig, 3));
    // The first segment leaves out its end (12,12), but the second one starts there, so the corner
    // is drawn. Only the end of the whole line, (12,15), stays white.
    EXPECT_EQ(c.Row(12, 7, 14), ".rrrrr.");
    EXPECT_EQ(GetPixel(c.dc, 12, 14), kRed);
    EXPECT_EQ(GetPixel(c.dc, 12, 15), kWhite);
}

TEST(Shapes, XorPenTwiceRestoresAndNotInverts) {
    Canvas c;
    SetROP2(c.dc, R2_XORPEN);
    // The first pass turns white into cyan, and the second XOR with the same red brings white
    // back.
    for (int k = 0; k < 2; ++k) {
        MoveToEx(c.dc, 0, 4, nullptr);
        LineTo(c.dc, 10, 4);
        EXPECT_EQ(GetPixel(c.dc, 3, 4), k == 0 ? RGB(0, 255, 255) : kWhite);  // white ^ red
    }
    EXPECT_EQ(GetROP2(c.dc), R2_XORPEN);
    SetROP2(c.dc, R2_COPYPEN);
    RECT r{0, 0, 4, 4};
    ASSERT_TRUE(InvertRect(c.dc, &r));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), kBlack);
    // The rectangle ends before column and row 4, so this pixel is just outside.
    EXPECT_EQ(GetPixel(c.dc, 4, 4), kWhite);
    // Inverts part of the square that InvertRect has just made black, so (1,1) is white again.
    ASSERT_TRUE(PatBlt(c.dc, 0, 0, 2, 2, DSTINVERT));
    EXPECT_EQ(GetPixel(c.dc, 1, 1), kWhite);
    // PATCOPY paints with the selected brush, which is the blue one of the Canvas.
    ASSERT_TRUE(PatBlt(c.dc, 8, 8, 2, 2, PATCOPY));
    EXPECT_EQ(GetPixel(c.dc, 9, 9), kBlue);
    EXPECT_FALSE(PatBlt(c.dc, 0, 0, 2, 2, SRCCOPY));  // needs a source
}

TEST(Shapes, PolygonEllipseAndRoundRectFillInsideTheOutline) {
    Canvas c(32, 32);
    POINT tri[] = {{2, 2}, {14, 2}, {2, 14}};
    ASSERT_TRUE(Polygon(c.dc, tri, 3));
    EXPECT_EQ(GetPixel(c.dc, 2, 2), kRed);
    // The slanted side runs along x + y = 16: (5,5) adds up to 10 and is inside, (12,12) to 24 and
    // is outside.
    EXPECT_EQ(GetPixel(c.dc, 5, 5), kBlue);
    EXPECT_EQ(GetPixel(c.dc, 12, 12), kWhite);
    ASSERT_TRUE(Ellipse(c.dc, 16, 0, 32, 16));
    EXPECT_EQ(GetPixel(c.dc, 24, 8), kBlue);
    // This is the corner of the bounding box, which the curve doesn't reach.
    EXPECT_EQ(GetPixel(c.dc, 16, 0), kWhite);
    EXPECT_EQ(GetPixel(c.dc, 16, 8), kRed);  // the leftmost point of the outline
    EXPECT_EQ(GetPixel(c.dc, 24, 0), kRed);
    // Corner ellipses of 8 x 8 round off about 4 pixels at each end of a side, so the middles of
    // the sides are still straight outline.
    ASSERT_TRUE(RoundRect(c.dc, 0, 16, 16, 32, 8, 8));
    EXPECT_EQ(GetPixel(c.dc, 0, 16), kWhite);  // the corner is cut
    EXPECT_EQ(GetPixel(c.dc, 8, 16), kRed);
    EXPECT_EQ(GetPixel(c.dc, 0, 24), kRed);
    EXPECT_EQ(GetPixel(c.dc, 8, 24), kBlue);
}

TEST(Shapes, WidePensAndDcColours) {
    Canvas c;
    HPEN wide = CreatePen(PS_SOLID, 3, kBlack);
    SelectObject(c.dc, wide);
    MoveToEx(c.dc, 2, 5, nullptr);
    LineTo(c.dc, 10, 5);
    // A pen 3 wide is centred on the line at y = 5 and covers rows 4 to 6.
    EXPECT_EQ(GetPixel(c.dc, 5, 4), kBlack);
    EXPECT_EQ(GetPixel(c.dc, 5, 6), kBlack);
    EXPECT_EQ(GetPixel(c.dc, 5, 7), kWhite);
    // These stock objects take their colour from the DC, so the colours set after selecting them
    // still count for the rectangle.
    SelectObject(c.dc, GetStockObject(DC_PEN));
    SelectObject(c.dc, GetStockObject(DC_BRUSH));
    SetDCPenColor(c.dc, kRed);
    SetDCBrushColor(c.dc, RGB(0, 255, 0));
    Rectangle(c.dc, 10, 10, 15, 15);
    EXPECT_EQ(GetPixel(c.dc, 10, 10), kRed);
    EXPECT_EQ(GetPixel(c.dc, 12, 12), RGB(0, 255, 0));
    SelectObject(c.dc, c.pen);
    // The pen was replaced by DC_PEN further up, so it is no longer selected and can go.
    DeleteObject(wide);
}

TEST(Shapes, FillRectFrameRectAndFillRgn) {
    Canvas c;
    RECT r{1, 1, 5, 4};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    ASSERT_TRUE(FillRect(c.dc, &r, black));
    // Columns 1 to 4 and rows 1 to 3 are filled, as right and bottom are exclusive.
    EXPECT_EQ(c.Row(1, 0, 6), ".kkkk.");
    EXPECT_EQ(c.Row(4, 0, 6), "......");
    RECT f{8, 1, 13, 5};
    // The frame is one pixel wide, lies inside the rectangle and is painted with the brush; the
    // selected pen plays no part.
    ASSERT_TRUE(FrameRect(c.dc, &f, c.brush));
    EXPECT_EQ(c.Row(1, 7, 14), ".bbbbb.");
    EXPECT_EQ(c.Row(2, 7, 14), ".b...b.");
    // A system colour index (COLOR_BTNFACE + 1), as window classes pass it.
    RECT g{0, 8, 2, 10};
    ASSERT_TRUE(FillRect(c.dc, &g, reinterpret_cast<HBRUSH>(uintptr_t(COLOR_BTNFACE + 1))));
    EXPECT_EQ(GetPixel(c.dc, 0, 8), RGB(192, 192, 192));
    HRGN rgn = CreateEllipticRgn(4, 8, 12, 16);
    ASSERT_TRUE(FillRgn(c.dc, rgn, black));
    EXPECT_EQ(GetPixel(c.dc, 8, 12), kBlack);
    // The corner of the region's bounding box lies outside the ellipse.
    EXPECT_EQ(GetPixel(c.dc, 4, 8), kWhite);
    SetViewportOrgEx(c.dc, 1, 0, nullptr);  // regions are logical: they follow the origin
    FillRgn(c.dc, rgn, c.brush);
    EXPECT_EQ(GetPixel(c.dc, 8, 12), kBlue);  // logical (8,12) is device (9,12)
    SetViewportOrgEx(c.dc, 0, 0, nullptr);
    EXPECT_EQ(GetPixel(c.dc, 4, 12), kBlack);  // logical 3 of the region: not covered by the shifted fill
    // A live handle of the wrong type: a brush passed as a region must be refused.
    EXPECT_FALSE(FillRgn(c.dc, reinterpret_cast<HRGN>(black), black));
    DeleteObject(rgn);
}

}  // namespace

namespace {

// Bad arguments fail with the documented error value and touch nothing.
TEST(BadArguments, FailCleanly) {
    // The memory of a new DIB section starts as zeros, so the canvas is black until something
    // draws on it.
    MemDc dc(MakeDib(4, 4));
    HDC bogus = reinterpret_cast<HDC>(uintptr_t(0x47) << 40 | 12345);  // looks like a handle, is none
    RECT r{0, 0, 2, 2};
    POINT one[] = {{1, 1}};
    int widths[4];
    SIZE sz;
    // The calls run while the array is being filled, in the order listed, and failed keeps whether
    // the result was that function's own error value. The loop afterwards only reports.
    struct Case {
        const char *name;
        bool failed;
    } cases[] = {
        {"DrawTextA without a rectangle", DrawTextA(dc, "a", 1, nullptr, 0) == 0},
        {"DrawTextA without text", DrawTextA(dc, nullptr, 1, &r, 0) == 0},
        {"TextOutA with a negative count", !TextOutA(dc, 0, 0, "a", -1)},
        {"GetCharWidth32A beyond 255", !GetCharWidth32A(dc, 250, 300, widths)},
        {"GetCharWidth32A reversed", !GetCharWidth32A(dc, 5, 4, widths)},
        {"GetTextExtentPoint32A without a size", !GetTextExtentPoint32A(dc, "a", 1, nullptr)},
        {"GetTextExtentPoint32A on a bogus DC", !GetTextExtentPoint32A(bogus, "a", 1, &sz)},
        {"Polygon of one point", !Polygon(dc, one, 1)},
        {"Polyline of no points", !Polyline(dc, nullptr, 0)},
        {"CreatePolygonRgn with a negative count", CreatePolygonRgn(one, -1, ALTERNATE) == nullptr},
        {"SelectObject of a bogus handle", SelectObject(dc, bogus) == nullptr},
        {"SetDIBitsToDevice without a header", SetDIBitsToDevice(dc, 0, 0, 1, 1, 0, 0, 0, 1, widths, nullptr, 0) == 0},
        {"StretchDIBits without bits", StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, nullptr, 0, SRCCOPY) == 0},
        {"CreatePen of an unknown style", CreatePen(99, 1, 0) == nullptr},
        {"SetBkMode of an unknown mode", SetBkMode(dc, 7) == 0},
        {"SetROP2 of an unknown mode", SetROP2(dc, 0) == 0},
        {"RestoreDC with nothing saved", !RestoreDC(dc, -1)},
        {"ExtSelectClipRgn with an unknown mode", ExtSelectClipRgn(dc, nullptr, 77) == ERROR},
        {"GetClipBox without a rectangle", GetClipBox(dc, nullptr) == ERROR},
        {"FillRect with a bogus brush", FillRect(dc, &r, reinterpret_cast<HBRUSH>(bogus)) == 0},
        {"CreateCompatibleDC of a bogus DC", CreateCompatibleDC(bogus) == nullptr},
        {"CreateBitmap of 7 bits", CreateBitmap(2, 2, 1, 7, nullptr) == nullptr},
        {"DrawIconEx of a brush",
         !DrawIconEx(dc, 0, 0, reinterpret_cast<HICON>(GetStockObject(WHITE_BRUSH)), 0, 0, 0, nullptr, DI_NORMAL)},
        {"LoadImageA without a name", LoadImageA(nullptr, nullptr, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) == nullptr},
    };
    for (const Case &c : cases) EXPECT_TRUE(c.failed) << c.name;
    // The point (1,1) lies inside r and is also the single polygon point, so a call that drew
    // despite its bad argument could show here.
    EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
}

}  // namespace

namespace {

TEST(Monochrome, DrawingKeepsOnlyBlackAndWhite) {
    // One plane of one bit, so a pixel can hold only two colours.
    HBITMAP bm = CreateBitmap(4, 1, 1, 1, nullptr);
    BITMAP info{};
    GetObjectA(bm, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    MemDc dc(bm);
    struct Case {
        COLORREF brush, want;
    } cases[] = {{RGB(200, 200, 200), kWhite}, {RGB(120, 0, 0), kBlack}, {RGB(255, 255, 0), kWhite}, {kBlack, kBlack}};
    // The expected results run white, black, white, black on the same pixels, so a fill that did
    // nothing would leave the previous case's colour and fail.
    for (const Case &c : cases) {
        HBRUSH br = CreateSolidBrush(c.brush);
        RECT r{0, 0, 4, 1};
        FillRect(dc, &r, br);
        EXPECT_EQ(GetPixel(dc, 2, 0), c.want) << std::hex << c.brush;
        DeleteObject(br);
    }
    // A fresh memory DC draws on nothing, so its 1 x 1 bitmap stays black for everyone.
    HDC fresh = CreateCompatibleDC(nullptr);
    // The white fill goes to a DC with no bitmap selected by the test, and a second DC is made
    // while that one still exists.
    RECT r{0, 0, 1, 1};
    FillRect(fresh, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    HDC other = CreateCompatibleDC(nullptr);
    MemDc dst(MakeDib(1, 1));
    // The target starts white, so the black read below must have come through the BitBlt from the
    // second DC.
    FillRect(dst, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    BitBlt(dst, 0, 0, 1, 1, other, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(dst, 0, 0), kBlack);
    DeleteDC(fresh);
    DeleteDC(other);
}

}  // namespace
