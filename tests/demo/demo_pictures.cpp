// Pictures the demo makes itself: a DIB section whose pixels it writes, and a
// compatible bitmap it draws a disc and a polygon into, both shown by BitBlt.
#include "demo_parts.h"
#include "layer_demo.h"

namespace demo {
namespace {

// Both bitmaps are made in WM_CREATE and deleted in WM_DESTROY. There is one pair for the whole
// class, so it serves one picture window at a time.
HBITMAP g_dib = nullptr;
HBITMAP g_drawn = nullptr;

void MakeDib() {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kDibWidth;
    bi.bmiHeader.biHeight = kDibHeight;  // bottom-up
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 24;
    bi.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    g_dib = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!g_dib || !bits) return;
    // DIB rows are padded to a multiple of four bytes: 135 pixels take 405 bytes, and the row
    // takes 408.
    const int stride = (kDibWidth * 3 + 3) & ~3;
    auto *p = static_cast<unsigned char *>(bits);
    for (int y = 0; y < kDibHeight; ++y) {
        // In a bottom-up DIB the first row in memory is the lowest on screen, so y = 0 is written
        // at offset 149 * 408 = 60792.
        unsigned char *row = p + (kDibHeight - 1 - y) * stride;
        for (int x = 0; x < kDibWidth; ++x) {
            COLORREF c = DibPixel(x, y);
            // A 24-bit DIB stores blue, green, red, the reverse of COLORREF's order.
            row[x * 3 + 0] = GetBValue(c);
            row[x * 3 + 1] = GetGValue(c);
            row[x * 3 + 2] = GetRValue(c);
        }
    }
}

void MakeDrawn(HWND hwnd, int w, int h) {
    HDC screen = GetDC(hwnd);
    // Made from the window's device context, not from mem: a new memory context holds a 1 x 1
    // monochrome bitmap, and a bitmap compatible with it would have no colours.
    g_drawn = CreateCompatibleBitmap(screen, w, h);
    HDC mem = CreateCompatibleDC(screen);
    ReleaseDC(hwnd, screen);
    HGDIOBJ oldBmp = SelectObject(mem, g_drawn);
    RECT rc = {0, 0, w, h};
    HBRUSH bg = CreateSolidBrush(RGB(230, 240, 255));
    FillRect(mem, &rc, bg);
    DeleteObject(bg);
    // A disc through a circular clip region, then a green triangle.
    HRGN circle = CreateEllipticRgn(w / 2 - 50, h / 2 - 50, w / 2 + 50, h / 2 + 50);
    // The context takes a copy of the region, so circle is still ours to delete. FillRect covers
    // the whole bitmap, and the clip leaves only the disc.
    SelectClipRgn(mem, circle);
    HBRUSH red = CreateSolidBrush(kCircleColor);
    FillRect(mem, &rc, red);
    DeleteObject(red);
    // Without this the triangle would be cut to the disc as well.
    SelectClipRgn(mem, nullptr);
    DeleteObject(circle);
    HBRUSH green = CreateSolidBrush(RGB(30, 160, 60));
    HGDIOBJ oldBrush = SelectObject(mem, green);
    POINT tri[3] = {{8, h - 8}, {40, h - 60}, {72, h - 8}};
    Polygon(mem, tri, 3);
    SelectObject(mem, oldBrush);
    DeleteObject(green);
    // A bitmap can be in only one device context at a time, so it must leave this one before
    // WM_PAINT can select it.
    SelectObject(mem, oldBmp);
    DeleteDC(mem);
}

LRESULT CALLBACK PictureProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE: {
            MakeDib();
            RECT rc;
            GetClientRect(hwnd, &rc);
            // The right-hand part takes what the DIB leaves: in the 270 x 150 kPictureRect that is
            // 135 x 150.
            MakeDrawn(hwnd, rc.right - kDibWidth, rc.bottom);
            return 0;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rc;
            GetClientRect(hwnd, &rc);
            HDC mem = CreateCompatibleDC(dc);
            HGDIOBJ old = SelectObject(mem, g_dib);
            BitBlt(dc, 0, 0, kDibWidth, kDibHeight, mem, 0, 0, SRCCOPY);
            // This pushes g_dib out of mem. old still holds the context's first bitmap, which is
            // put back before DeleteDC.
            SelectObject(mem, g_drawn);
            BitBlt(dc, kDibWidth, 0, rc.right - kDibWidth, rc.bottom, mem, 0, 0, SRCCOPY);
            SelectObject(mem, old);
            DeleteDC(mem);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
        case WM_DESTROY:
            DeleteObject(g_dib);
            DeleteObject(g_drawn);
            g_dib = g_drawn = nullptr;
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterPictureClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PictureProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "DemoPicture";
    RegisterClassA(&wc);
}

}  // namespace demo
