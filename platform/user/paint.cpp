// Paint and invalidation: update regions, BeginPaint / EndPaint, redrawing
// and scrolling a window's pixels.
//
// The rules, a table of three columns per row: the case, the platform
// documentation's own words, and what this layer does.
//
// 1. InvalidateRect / InvalidateRgn, bErase TRUE
//    Doc:  "the background is erased when the BeginPaint function is called"; "If the bErase parameter is TRUE
//          for any part of the update region, the background is erased in the entire region".
//    Here: the area joins the update region and the window is marked for erasing; BeginPaint sends
//          WM_ERASEBKGND for the whole update region.
// 2. The same, bErase FALSE
//    Doc:  "the background remains unchanged".
//    Here: only the update region grows; an erase already pending stays pending.
// 3. InvalidateRect(NULL)
//    Doc:  "invalidates and redraws all windows ... and sends the WM_ERASEBKGND and WM_NCPAINT messages before
//          the function returns".
//    Here: every top-level window; erased at once when bErase is TRUE.
// 4. Which windows an invalidation reaches
//    Doc:  "child windows of WS_CLIPCHILDREN windows are not affected. However, those windows that are not
//          WS_CLIPCHILDREN windows are recursively validated or invalidated until a WS_CLIPCHILDREN window is
//          encountered"; RDW_ALLCHILDREN "includes child windows".
//    Here: the same.
// 5. WS_CLIPCHILDREN
//    Doc:  "Excludes the area occupied by child windows when drawing occurs within the parent window"; without
//          it "the parent window draws over the child window if it carries out any drawing in the same location".
//    Here: a parent's DC (BeginPaint or GetDC) is cut by its children only with the style: a parent without it
//          erases and paints over its children, which paint after it.
// 6. WS_CLIPSIBLINGS
//    Doc:  "clips all other overlapping child windows out of the region of the child window to be updated";
//          without it "it is possible ... to draw within the client area of a neighboring child window".
//    Here: a child is cut by the siblings above it only with the style.
// 7. RedrawWindow, RDW_ERASENOW
//    Doc:  "Causes the affected windows ... to receive WM_NCPAINT and WM_ERASEBKGND messages, if necessary,
//          before the function returns. WM_PAINT messages are received at the ordinary time."
//    Here: erased now, painted from the queue.
// 8. RedrawWindow, RDW_UPDATENOW
//    Doc:  "Causes the affected windows ... to receive WM_NCPAINT, WM_ERASEBKGND, and WM_PAINT messages, if
//          necessary, before the function returns."
//    Here: erased now, then UpdateWindow.
// 9. UpdateWindow
//    Doc:  "sending a WM_PAINT message to the window if the window's update region is not empty ... directly to
//          the window procedure ..., bypassing the application queue".
//    Here: the window and its children that have an update region, parents first.
// 10. WM_PAINT from the queue
//    Doc:  "GetMessage returns the WM_PAINT message when there are no other messages in the application's
//          message queue".
//    Here: after posted messages, input and quit; parents before children.
// 11. A WM_PAINT the program posts
//    Doc:  a posted message like any other; its BeginPaint sends WM_ERASEBKGND "if the update region is marked
//          for erasing".
//    Here: delivered in post order; BeginPaint takes whatever update region and pending erase the window has.
// 12. WM_ERASEBKGND answered with 0
//    Doc:  "the window will remain marked for erasing. (Typically, this indicates that the fErase member of the
//          PAINTSTRUCT structure will be TRUE.)"
//    Here: the same.
// 13. Hiding, showing, moving, sizing, destroying (ShowWindow, MoveWindow, SetWindowPos, DestroyWindow)
//    Doc:  WM_SYNCPAINT: "When a window has been hidden, shown, moved, or sized ... The DefWindowProc function
//          will ... send a WM_ERASEBKGND message if the window background must be erased."
//    Here: what becomes visible is invalidated with erase in every window that shows it now (the uncovered part
//          of a parent included) and erased at once, parents before children; the WM_PAINTs come from the
//          queue. The window thread does the erase: called on another thread, before it takes its next message.
//          So no paint, at once or posted, lands before the erase of what lies beneath it.
// 14. MoveWindow, bRepaint
//    Doc:  with FALSE "no repainting of any kind occurs", which "applies to ... any part of the parent window
//          uncovered as a result of moving a child window"; with TRUE "the MoveWindow function calls the
//          UpdateWindow function".
//    Here: TRUE as row 13, then UpdateWindow when called on the window thread; FALSE invalidates nothing.
// 15. SetWindowPos, SWP_NOREDRAW
//    Doc:  "no repainting of any kind occurs".
//    Here: nothing is invalidated.
#include <vector>

#include "internal/gdi_objects.h"
#include "internal/window_surface.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

// An HRGN's pixels.
bool RegionOf(HRGN h, Region *out) { return RegionFromHandle(h, out); }

Region WholeClient(const Window &w) { return Region(IntRect{0, 0, w.rect.Width(), w.rect.Height()}); }

std::vector<HWND> TopLevelsOrOne(HWND h) {
    if (h && h != DesktopHandle()) return {h};
    return State().topLevels;
}

// RDW_ flags on one window (and its children when asked). Caller holds WorldLock.
void Redraw(Window &w, const Region *clientRgn, UINT flags) {
    Region rgn = clientRgn ? *clientRgn : WholeClient(w);
    if (flags & RDW_INVALIDATE)
        InvalidateWindowRegion(w, rgn, (flags & RDW_ERASE) != 0, (flags & RDW_ALLCHILDREN) != 0);
    if (flags & RDW_INTERNALPAINT) {
        w.internalPaint = true;
        WakeWindowThread();
    }
    if (flags & RDW_VALIDATE) {
        w.update.Subtract(rgn);
        if (!clientRgn) w.internalPaint = false;
        if (flags & RDW_ALLCHILDREN) {
            for (HWND ch : w.children) {
                Window *c = Find(ch);
                if (!c) continue;
                Region cr = rgn;
                cr.Intersect(c->rect);
                cr.Offset(-c->rect.left, -c->rect.top);
                Redraw(*c, &cr, flags & ~UINT(RDW_INVALIDATE | RDW_INTERNALPAINT));
            }
        }
    }
    if (flags & RDW_NOERASE) w.erase = false;
    if (flags & (RDW_ERASENOW | RDW_UPDATENOW)) MarkEraseNow(w);
}

// The window and update region of the first window, parents first, with an
// erase due at once; clears its mark. Caller holds WorldLock.
HWND NextEraseNow(Region *display) {
    for (HWND h : AllWindowsInPaintOrder()) {
        Window *w = Find(h);
        if (!w || !w->eraseNow) continue;
        w->eraseNow = false;
        if (!w->erase || !IsReallyVisible(*w)) continue;
        Region upd = w->update;
        upd.Intersect(WholeClient(*w));
        if (upd.Empty()) continue;
        POINT o = DisplayOrigin(*w);
        upd.Offset(o.x, o.y);
        *display = upd;
        return h;
    }
    return nullptr;
}

}  // namespace

void EraseExposedNow() {
    if (!IsWindowThread()) {
        WakeWindowThread();
        return;
    }
    for (;;) {
        Region display;
        HWND h;
        {
            WorldGuard g(WorldLock());
            h = NextEraseNow(&display);
        }
        if (!h) return;
        CaretBeforePaint(h);
        HDC hdc = CreateWindowDC(h, true, &display);
        const LRESULT erased = hdc ? SendMessageA(h, WM_ERASEBKGND, WPARAM(hdc), 0) : 0;
        if (hdc) ReleaseDC(h, hdc);
        CaretAfterPaint(h);
        if (erased) {
            WorldGuard g(WorldLock());
            if (Window *w = Find(h)) w->erase = false;
        }
    }
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    if (!lpPaint) return nullptr;
    Region display;
    bool erase;
    RECT paint{};
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        Region upd = w->update;
        upd.Intersect(WholeClient(*w));
        erase = w->erase;
        w->update.Clear();
        w->erase = false;
        w->internalPaint = false;
        if (!upd.Empty()) paint = ToRect(upd.Bounds());
        display = upd;
        POINT o = DisplayOrigin(*w);
        display.Offset(o.x, o.y);
    }
    CaretBeforePaint(hWnd);
    HDC hdc = CreateWindowDC(hWnd, true, &display);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = hdc;
    lpPaint->rcPaint = paint;
    lpPaint->fErase = FALSE;
    if (erase && hdc) lpPaint->fErase = SendMessageA(hWnd, WM_ERASEBKGND, WPARAM(hdc), 0) ? FALSE : TRUE;
    return hdc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT *lpPaint) {
    if (!lpPaint) return FALSE;
    if (lpPaint->hdc) ReleaseDC(hWnd, lpPaint->hdc);
    CaretAfterPaint(hWnd);
    return TRUE;
}

BOOL WINAPI InvalidateRect(HWND hWnd, const RECT *lpRect, BOOL bErase) {
    const bool all = !hWnd || hWnd == DesktopHandle();
    {
        WorldGuard g(WorldLock());
        if (!all && !Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        for (HWND h : TopLevelsOrOne(hWnd)) {
            Window *w = Find(h);
            if (!w) continue;
            Region rgn = lpRect && h == hWnd ? Region(ToIntRect(*lpRect)) : WholeClient(*w);
            InvalidateWindowRegion(*w, rgn, bErase != FALSE, false);
            if (all && bErase) MarkEraseNow(*w);
        }
    }
    // All windows: erased before the call returns.
    if (all && bErase) EraseExposedNow();
    return TRUE;
}

BOOL WINAPI InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return InvalidateRect(hWnd, nullptr, bErase);
    Region rgn;
    if (!hRgn || !RegionOf(hRgn, &rgn)) rgn = WholeClient(*w);
    InvalidateWindowRegion(*w, rgn, bErase != FALSE, false);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hWnd, const RECT *lpRect) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return FALSE;
    if (lpRect) {
        w->update.Subtract(ToIntRect(*lpRect));
    } else {
        w->update.Clear();
        w->internalPaint = false;
    }
    return TRUE;
}

BOOL WINAPI ValidateRgn(HWND hWnd, HRGN hRgn) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return FALSE;
    Region rgn;
    if (!hRgn || !RegionOf(hRgn, &rgn)) return ValidateRect(hWnd, nullptr);
    w->update.Subtract(rgn);
    return TRUE;
}

BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return FALSE;
    Region upd = w->update;
    upd.Intersect(WholeClient(*w));
    if (lpRect) *lpRect = upd.Empty() ? RECT{0, 0, 0, 0} : ToRect(upd.Bounds());
    return upd.Empty() ? FALSE : TRUE;
}

BOOL WINAPI RedrawWindow(HWND hWnd, const RECT *lprcUpdate, HRGN hrgnUpdate, UINT flags) {
    {
        WorldGuard g(WorldLock());
        if (hWnd && hWnd != DesktopHandle() && !Find(hWnd)) return FALSE;
        for (HWND h : TopLevelsOrOne(hWnd)) {
            Window *w = Find(h);
            if (!w) continue;
            Region rgn;
            const Region *use = nullptr;
            if (h == hWnd && hrgnUpdate && RegionOf(hrgnUpdate, &rgn)) {
                use = &rgn;
            } else if (h == hWnd && lprcUpdate) {
                rgn = Region(ToIntRect(*lprcUpdate));
                use = &rgn;
            }
            Redraw(*w, use, flags);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) EraseExposedNow();
    if (flags & RDW_UPDATENOW) {
        std::vector<HWND> targets;
        {
            WorldGuard g(WorldLock());
            targets = TopLevelsOrOne(hWnd);
        }
        for (HWND h : targets) UpdateWindow(h);
    }
    return TRUE;
}

BOOL WINAPI ScrollWindow(HWND hWnd, int XAmount, int YAmount, const RECT *lpRect, const RECT *lpClipRect) {
    IntRect scroll, clip;
    Region movedOk;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        if (!w) return FALSE;
        IntRect client{0, 0, w->rect.Width(), w->rect.Height()};
        scroll = lpRect ? ToIntRect(*lpRect) : client;
        clip = lpClipRect ? ToIntRect(*lpClipRect) : client;
        // Pixels that land from a visible source are good; the rest is repainted.
        Region src = VisibleRegion(*w);
        POINT o = DisplayOrigin(*w);
        src.Offset(-o.x, -o.y);
        src.Intersect(scroll);
        src.Offset(XAmount, YAmount);
        src.Intersect(scroll);
        src.Intersect(clip);
        movedOk = src;
        // What was already waiting for paint moves along.
        Region upd = w->update;
        Region inside = upd;
        inside.Intersect(scroll);
        upd.Subtract(scroll);
        inside.Offset(XAmount, YAmount);
        inside.Intersect(scroll);
        upd.Union(inside);
        w->update = upd;
        if (!lpRect) {
            // The whole client area scrolls, children with it.
            for (HWND ch : w->children)
                if (Window *c = Find(ch))
                    c->rect = {c->rect.left + XAmount, c->rect.top + YAmount, c->rect.right + XAmount,
                               c->rect.bottom + YAmount};
            if (!w->children.empty()) BumpGeneration();
        }
    }
    HideCaret(hWnd);
    if (HDC dc = GetDC(hWnd)) {
        IntRect dst{scroll.left + XAmount, scroll.top + YAmount, scroll.right + XAmount, scroll.bottom + YAmount};
        IntRect d{std::max(dst.left, std::max(scroll.left, clip.left)),
                  std::max(dst.top, std::max(scroll.top, clip.top)),
                  std::min(dst.right, std::min(scroll.right, clip.right)),
                  std::min(dst.bottom, std::min(scroll.bottom, clip.bottom))};
        if (!d.Empty())
            BitBlt(dc, d.left, d.top, d.Width(), d.Height(), dc, d.left - XAmount, d.top - YAmount, SRCCOPY);
        ReleaseDC(hWnd, dc);
    }
    ShowCaret(hWnd);
    {
        WorldGuard g(WorldLock());
        if (Window *w = Find(hWnd)) {
            Region exposed(scroll);
            exposed.Intersect(clip);
            exposed.Subtract(movedOk);
            InvalidateWindowRegion(*w, exposed, true, false);
        }
    }
    return TRUE;
}
