// The default window procedure.
#include <algorithm>
#include <cstring>

#include "internal/display.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

using namespace plat;
using namespace plat::user;

namespace {

// A class brush may name a system colour as COLOR_* + 1.
HBRUSH RealBrush(HBRUSH b) {
    // Small values are colour numbers, not handles: 6 gives the brush of system colour 5. Zero
    // stays null, which means no brush.
    const uintptr_t v = reinterpret_cast<uintptr_t>(b);
    if (v > 0 && v <= 31) return GetSysColorBrush(int(v - 1));
    return b;
}

}  // namespace

// Window fields are copied under WorldLock, and the lock is released before drawing or sending,
// because a sent message runs window procedures that may need other locks or threads.
LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
        case WM_NCCREATE:
            return TRUE;
        case WM_CLOSE:
            // Alt+F4 and SC_CLOSE also arrive here as WM_CLOSE, so a program that handles that
            // message can keep its window open.
            DestroyWindow(hWnd);
            return 0;
        case WM_ERASEBKGND: {
            HBRUSH brush;
            RECT rc;
            {
                WorldGuard g(WorldLock());
                Window *w = Find(hWnd);
                if (!w) return 0;
                brush = RealBrush(w->cls->background);
                rc = {0, 0, w->rect.Width(), w->rect.Height()};
            }
            // Zero reports that the background was not erased.
            if (!brush) return 0;
            FillRect(HDC(wParam), &rc, brush);
            return 1;
        }
        case WM_PAINT: {
            PAINTSTRUCT ps;
            // The pair validates the window even though nothing is drawn; without it WM_PAINT
            // would keep coming.
            if (BeginPaint(hWnd, &ps)) EndPaint(hWnd, &ps);
            return 0;
        }
        case WM_SETCURSOR: {
            HWND parent = nullptr;
            HCURSOR cursor = nullptr;
            {
                WorldGuard g(WorldLock());
                Window *w = Find(hWnd);
                if (!w) return FALSE;
                if (w->IsChild()) parent = w->parent;
                cursor = w->cls->cursor;
            }
            // The parent may choose the cursor for its children.
            if (parent && SendMessageA(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
            // FALSE leaves the cursor alone and, when a child asked its parent, lets the child use
            // its own class cursor.
            if (LOWORD(lParam) == HTCLIENT && cursor) {
                SetCursor(cursor);
                return TRUE;
            }
            return FALSE;
        }
        case WM_SYSKEYDOWN:
            // Bit 29 is the Alt flag CookInput sets. The key may have gone to a child with the
            // focus, so the close goes to the active window, or failing that to this window's
            // root.
            if (wParam == VK_F4 && (lParam & (1 << 29))) {
                HWND target = GetActiveWindow();
                if (!target) {
                    WorldGuard g(WorldLock());
                    target = RootOf(hWnd);
                }
                if (target) SendMessageA(target, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are for the system's own use: 0xF063 still means SC_CLOSE, 0xF060.
            if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageA(hWnd, WM_CLOSE, 0, 0);
            return 0;
        case WM_ACTIVATE:
            // This is how the focus follows ActivateWindow; a procedure that keeps WM_ACTIVATE to
            // itself has to set the focus too.
            if (LOWORD(wParam) != WA_INACTIVE) SetFocus(hWnd);
            return 0;
        case WM_MOUSEACTIVATE:
            return 1;  // activate
        case WM_NCHITTEST:
            return HTCLIENT;
        case WM_SETTEXT: {
            WorldGuard g(WorldLock());
            Window *w = Find(hWnd);
            if (!w) return FALSE;
            w->text = lParam ? reinterpret_cast<const char *>(lParam) : "";
            WakePresenter();  // the title the desktop shows may be this one
            return TRUE;
        }
        case WM_GETTEXT: {
            // A size of 0 must stop here, or the subtraction below would wrap.
            if (!lParam || wParam == 0) return 0;
            WorldGuard g(WorldLock());
            Window *w = Find(hWnd);
            char *out = reinterpret_cast<char *>(lParam);
            if (!w) {
                out[0] = 0;
                return 0;
            }
            // The size counts the terminating zero: with 5 and a text of 7 characters, 4 are
            // copied and 4 is returned.
            size_t n = std::min(w->text.size(), size_t(wParam) - 1);
            std::memcpy(out, w->text.data(), n);
            out[n] = 0;
            return LRESULT(n);
        }
        case WM_GETTEXTLENGTH: {
            WorldGuard g(WorldLock());
            Window *w = Find(hWnd);
            return w ? LRESULT(w->text.size()) : 0;
        }
        default:
            return 0;
    }
}
