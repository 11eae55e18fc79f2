// A push button drawn by the demo itself: face, hover and pressed colours.
// While the pointer is over it the button holds the capture, so it sees the
// pointer leave (as coordinates outside its client area).
#include <windowsx.h>

#include <map>

#include "demo_parts.h"
#include "layer_demo.h"

namespace demo {
namespace {

struct ButtonState {
    bool hover = false;
    bool pressed = false;
    bool releasing = false;  // our own ReleaseCapture, not a loss
};

// One state per window, created by the first lookup. ButtonProc holds a reference into the map
// while calls such as SetCapture re-enter it; std::map keeps that reference valid when other
// entries are added.
std::map<HWND, ButtonState> &Buttons() {
    static std::map<HWND, ButtonState> buttons;
    return buttons;
}

// ReleaseCapture sends WM_CAPTURECHANGED before it returns, so the flag must be set around the
// call for ButtonProc to tell this from a loss. Nothing happens if another window has the capture.
void Release(HWND hwnd, ButtonState &s) {
    if (GetCapture() != hwnd) return;
    s.releasing = true;
    ReleaseCapture();
    s.releasing = false;
}

void Paint(HWND hwnd, const ButtonState &s) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Pressed wins over hover, so the button keeps its pressed colour even when the pointer is
    // dragged off it.
    HBRUSH face = CreateSolidBrush(s.pressed ? kButtonPressed : s.hover ? kButtonHover : kButtonFace);
    FillRect(dc, &rc, face);
    DeleteObject(face);
    FrameRect(dc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
    char label[64];
    int n = GetWindowTextA(hwnd, label, sizeof label);
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, s.pressed ? RGB(255, 255, 255) : RGB(0, 0, 0));
    DrawTextA(dc, label, n, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ButtonState &s = Buttons()[hwnd];
    RECT rc;
    GetClientRect(hwnd, &rc);
    // Meaningful for mouse messages only. The macros keep the sign, so under capture a pointer
    // left of or above the button gives negative coordinates, and PtInRect fails as it should.
    POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
        case WM_MOUSEMOVE: {
            bool inside = PtInRect(&rc, pt);
            // Only a crossing of the edge does anything. Leaving with the button held down keeps
            // the capture, so that the button-up still arrives here.
            if (inside != s.hover) {
                s.hover = inside;
                if (inside)
                    SetCapture(hwnd);
                else if (!s.pressed)
                    Release(hwnd, s);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONDOWN:
            s.pressed = true;
            s.hover = true;
            SetCapture(hwnd);
            InvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP:
            // A release whose press did not begin on this button is ignored.
            if (s.pressed) {
                s.pressed = false;
                bool inside = PtInRect(&rc, pt);
                s.hover = inside;
                // Released inside, the button keeps the capture, because it is still hovered and
                // must see the pointer leave.
                if (!inside) Release(hwnd, s);
                InvalidateRect(hwnd, nullptr, FALSE);
                // Posted, not sent: the action may run a modal loop, which must
                // not start inside this button's mouse handling.
                if (inside) {
                    ++CurrentStatus().buttonClicks;
                    PostMessageA(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(GetWindowLongA(hwnd, GWL_ID), 0),
                                 (LPARAM)hwnd);
                }
            }
            return 0;
        case WM_CAPTURECHANGED:
            // lp is the window that gains the capture. Losing it to another window means no
            // further moves or button-up can be counted on, so both looks are dropped.
            if (!s.releasing && (HWND)lp != hwnd && (s.hover || s.pressed)) {
                s.hover = s.pressed = false;
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        case WM_PAINT:
            Paint(hwnd, s);
            return 0;
        case WM_ERASEBKGND:
            // Nonzero says the background is done; Paint fills the whole client area, so erasing
            // first would only flicker.
            return 1;
        case WM_DESTROY:
            Buttons().erase(hwnd);
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterButtonClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ButtonProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_HAND);
    wc.lpszClassName = "DemoButton";
    RegisterClassA(&wc);
}

}  // namespace demo
