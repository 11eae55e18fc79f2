// Paint and invalidation: update regions, BeginPaint / EndPaint, redrawing
// and scrolling a window's pixels.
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
}

}  // namespace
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
    WorldGuard g(WorldLock());
    if (hWnd && hWnd != DesktopHandle() && !Find(hWnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    for (HWND h : TopLevelsOrOne(hWnd)) {
        Window *w = Find(h);
        if (!w) continue;
        Region rgn = lpRect && h == hWnd ? Region(ToIntRect(*lpRect)) : WholeClient(*w);
        InvalidateWindowRegion(*w, rgn, bErase != FALSE, false);
    }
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
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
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
