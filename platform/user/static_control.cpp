// The system "static" class: its window text drawn with the default GUI font.
// A transparent one (WS_EX_TRANSPARENT) leaves its background to the parent.
#include <string>

#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

constexpr DWORD kSsCenter = 0x1, kSsRight = 0x2, kSsTypeMask = 0x1F;

void PaintStatic(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!dc) return;
    std::string text;
    DWORD style = 0, ex = 0;
    RECT rc{};
    {
        WorldGuard g(WorldLock());
        if (Window *w = Find(hwnd)) {
            text = w->text;
            style = w->style;
            ex = w->exStyle;
            rc = {0, 0, w->rect.Width(), w->rect.Height()};
        }
    }
    if (!(ex & WS_EX_TRANSPARENT)) FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    if (!text.empty()) {
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        UINT fmt = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
        const DWORD type = style & kSsTypeMask;
        if (type == kSsCenter) fmt |= DT_CENTER;
        if (type == kSsRight) fmt |= DT_RIGHT;
        DrawTextA(dc, text.c_str(), int(text.size()), &rc, fmt);
        SelectObject(dc, oldFont);
    }
    EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_PAINT:
            PaintStatic(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;  // painted with the text
        case WM_SETTEXT: {
            LRESULT r = DefWindowProcA(hwnd, msg, wParam, lParam);
            WorldGuard g(WorldLock());
            if (Window *w = Find(hwnd)) {
                // A transparent one shows its parent through: repaint what lies
                // beneath too, or the old text would stay.
                if (w->exStyle & WS_EX_TRANSPARENT)
                    InvalidateDisplayRegion(CoveredRegion(*w), nullptr);
                else
                    InvalidateWindowRegion(*w, Region(IntRect{0, 0, w->rect.Width(), w->rect.Height()}), true, false);
            }
            return r;
        }
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::user
