// Small helpers shared by the GDI layer tests.
#pragma once
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace gditest {

// A 24-bit bottom-up (or top-down) DIB section; bits receives its memory.
inline HBITMAP MakeDib(int w, int h, int bits = 24, void **mem = nullptr, bool topDown = false) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = w;
    bmi.bmiHeader.biHeight = topDown ? -h : h;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = WORD(bits);
    bmi.bmiHeader.biCompression = BI_RGB;
    void *p = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &p, nullptr, 0);
    if (mem) *mem = p;
    return bm;
}

// A screen-sized compatible bitmap made just after another one was filled
// white and deleted: it takes that one's pixel memory again.
inline HBITMAP BitmapAfterAWhiteOne(int w = 800, int h = 600) {
    HDC screen = GetDC(nullptr);
    HBITMAP before = CreateCompatibleBitmap(screen, w, h);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ was = SelectObject(dc, before);
    const RECT all{0, 0, w, h};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, was);
    DeleteDC(dc);
    DeleteObject(before);
    HBITMAP after = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    return after;
}

inline int RowBytes(int w, int bits) { return ((w * bits + 31) / 32) * 4; }

// Expands a channel truncated to n bits back to 8, replicating the high bits.
inline int Quantise(int v, int n) {
    if (n >= 8) return v;
    int q = v >> (8 - n);
    return (q << (8 - n)) | (q >> (2 * n - 8));
}

inline COLORREF QuantiseColor(COLORREF c, int displayBits) {
    int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    if (displayBits == 16) return RGB(Quantise(r, 5), Quantise(g, 6), Quantise(b, 5));
    if (displayBits == 15) return RGB(Quantise(r, 5), Quantise(g, 5), Quantise(b, 5));
    return c;
}

// A visible pop-up window of a plain class at x, y of the display.
inline HWND MakePopup(int x, int y, int w, int h) {
    // Registered at every call: tests share a process, and the layer's reset
    // between them takes the class away. A second registration fails harmlessly.
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GdiTestPopup";
    RegisterClassA(&wc);
    return CreateWindowExA(0, "GdiTestPopup", "", WS_POPUP | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr,
                           nullptr);
}

// A memory DC holding bm; deletes both on scope exit.
struct MemDc {
    HDC dc;
    HGDIOBJ old;
    explicit MemDc(HBITMAP bm) : dc(CreateCompatibleDC(nullptr)), old(SelectObject(dc, bm)) {}
    ~MemDc() {
        HGDIOBJ bm = SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bm);
    }
    operator HDC() const { return dc; }
};

}  // namespace gditest
