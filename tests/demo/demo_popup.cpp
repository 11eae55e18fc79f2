// A modal pop-up: it disables its owner and runs a nested message loop that
// ends on WM_QUIT, as the program's side windows do; the outer loop then
// carries on.
#include "cp1251/cp1251_literal.h"
#include "demo_parts.h"
#include "layer_demo.h"

namespace demo {
namespace {

LRESULT CALLBACK PopupProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            // The rectangle is in display coordinates; CreateChild subtracts the pop-up's origin,
            // so (540, 460) becomes (90, 130) inside it.
            CreateChild("DemoButton", "Закрыть"_cp1251, kPopupCloseRect, hwnd, kPopupCloseId);
            return 0;
        case WM_COMMAND:
            // The button posts this message. PostQuitMessage only makes the innermost loop return;
            // the window itself is destroyed later, by RunPopup.
            if (LOWORD(wp) == kPopupCloseId) PostQuitMessage(0);
            return 0;
        // Esc arrives here because RunPopup gives the pop-up the focus and DemoButton does not
        // take it on a click.
        case WM_KEYDOWN:
            if (wp == VK_ESCAPE) PostQuitMessage(0);
            return 0;
        case WM_CLOSE:
            // Not passed to DefWindowProcA, which would destroy the window before RunPopup has
            // enabled the owner.
            PostQuitMessage(0);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            RECT rc;
            GetClientRect(hwnd, &rc);
            HBRUSH bg = CreateSolidBrush(kPopupColor);
            FillRect(dc, &rc, bg);
            DeleteObject(bg);
            FrameRect(dc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
            HGDIOBJ old = SelectObject(dc, UiFont());
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(0, 0, 0));
            // The text area ends at y = 120, above the button that starts at 130.
            RECT text = {12, 12, rc.right - 12, 120};
            DrawTextA(dc, "Вложенный цикл сообщений. Главное окно недоступно, пока открыто это окно."_cp1251, -1, &text,
                      DT_WORDBREAK | DT_CENTER);
            SelectObject(dc, old);
            EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_ERASEBKGND:
            return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterPopupClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PopupProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = "DemoPopup";
    RegisterClassA(&wc);
}

// Blocks until the nested loop ends. popupsClosed is raised last, so a thread that waits for it
// finds the pop-up gone and the focus back on the owner.
void RunPopup(HWND owner) {
    Status &status = CurrentStatus();
    // A disabled window gets no mouse or keyboard input, and neither do its children; this is what
    // makes the pop-up modal.
    EnableWindow(owner, FALSE);
    HWND popup = CreateWindowExA(0, "DemoPopup", "Окно"_cp1251, WS_POPUP | WS_VISIBLE, kPopupRect.left, kPopupRect.top,
                                 kPopupRect.right - kPopupRect.left, kPopupRect.bottom - kPopupRect.top, owner, nullptr,
                                 Instance(), nullptr);
    SetFocus(popup);
    ++status.popupsOpened;
    status.popupOpen = true;
    MSG msg;
    // No window filter, so the owner and its children go on painting while the pop-up is open.
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // WM_QUIT ended this loop only; the owner's loop goes on.
    EnableWindow(owner, TRUE);
    // Comes after the owner is enabled: with the owner still disabled, Windows would activate some
    // other window instead.
    DestroyWindow(popup);
    SetFocus(owner);
    status.popupOpen = false;
    ++status.popupsClosed;
}

}  // namespace demo
