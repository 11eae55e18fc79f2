// Windows: creation and destruction, showing, moving, z-order, styles that
// take effect at once, window longs and text.
#include <algorithm>
#include <cstring>

#include "internal/display.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

// Creates, destroys, shows, moves and restacks windows by editing the shared records under
// WorldLock, then sends the resulting messages after the lock is let go. What an edit exposes is
// worked out from the region a window covers and marked invalid, and EraseExposedNow erases it
// once the lock is free. A window procedure may destroy windows, its own included, so handles
// rather than record pointers are carried across such calls and looked up again afterwards.
// Rectangles, longs and class names are read straight from the record, while window text travels
// as messages to the procedure.
bool IsTopmost(const Window &w) { return (w.exStyle & WS_EX_TOPMOST) != 0; }

// Puts a top-level window at the top of its band (topmost windows above the
// rest), then its owned windows above it. Caller holds WorldLock.
void RaiseInList(HWND h) {
    UserState &s = State();
    Window *w = Find(h);
    if (!w) return;
    std::erase(s.topLevels, h);
    // A topmost window goes to the very front, another one behind the leading run of topmost
    // windows. Raising C in {T1, T2, A, C}, where only T1 and T2 are topmost, gives {T1, T2, C,
    // A}.
    auto pos = s.topLevels.begin();
    if (!IsTopmost(*w))
        while (pos != s.topLevels.end() && Find(*pos) && IsTopmost(*Find(*pos))) ++pos;
    s.topLevels.insert(pos, h);
    // The owned handles are copied out first because each recursive raise reorders topLevels,
    // which would upset a loop running over it.
    std::vector<HWND> owned;
    for (HWND t : s.topLevels)
        if (Window *o = Find(t); o && o->owner == h) owned.push_back(t);
    // Bottom-most first, so their order among themselves stays.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) RaiseInList(*it);
}

// Marks the full client area and, through the last argument, the children too, even where the
// window clips them. The rectangle starts at 0, 0 because update regions are in client
// coordinates, while w.rect is in the parent's.
void InvalidateWhole(Window &w, bool erase) {
    InvalidateWindowRegion(w, Region(IntRect{0, 0, w.rect.Width(), w.rect.Height()}), erase, true);
}

// Hides or shows a window with what becomes visible repainted. Caller holds
// WorldLock; sends nothing.
void SetVisibleLocked(Window &w, bool visible) {
    // A window already in the wanted state is left alone, so repeated calls cost no repaint and no
    // new generation.
    if (bool(w.style & WS_VISIBLE) == visible) return;
    if (visible) {
        w.style |= WS_VISIBLE;
        BumpGeneration();
        InvalidateWhole(w, true);
        MarkEraseNow(w);
    } else {
        // The covered region has to be taken while the window is still visible; once the bit is
        // cleared it no longer covers anything. The window's own subtree is then left out of the
        // invalidation, since it has nothing left to paint.
        Region before = CoveredRegion(w);
        w.style &= ~DWORD(WS_VISIBLE);
        BumpGeneration();
        InvalidateDisplayRegion(before, w.handle);
    }
}

// Tells which show commands also raise and activate a top-level window. It is a list of
// exceptions, so a command not named here, SW_SHOW or SW_RESTORE for instance, activates.
bool ActivatesOnShow(int cmd) {
    return cmd != SW_SHOWNA && cmd != SW_SHOWNOACTIVATE && cmd != SW_SHOWMINNOACTIVE && cmd != SW_HIDE &&
           cmd != SW_MINIMIZE;
}

// Frees the record of a window and its whole subtree, children first. Caller holds WorldLock and
// has sent the destroy messages already; pointers to these records are dead afterwards.
void RemoveFromTree(HWND h) {
    UserState &s = State();
    Window *w = Find(h);
    if (!w) return;
    // Loops over a copy, because each child erases itself from w->children during the recursion.
    for (HWND c : std::vector<HWND>(w->children)) RemoveFromTree(c);
    if (Window *p = w->IsChild() ? Find(w->parent) : nullptr)
        std::erase(p->children, h);
    else
        std::erase(s.topLevels, h);
    // Last safeguard before the record goes: no focus, activation or capture handle may name a
    // window that Find can no longer resolve. This clears the fields without telling anyone; the
    // orderly hand-over is ForgetWindow's, done earlier.
    if (s.focus == h) s.focus = nullptr;
    if (s.active == h) s.active = nullptr;
    if (s.capture == h) s.capture = nullptr;
    s.windows.erase(FromHwnd(h));
}

// Lists a window and its descendants, parents before children. Caller holds WorldLock and uses the
// handles after releasing it.
void CollectSubtree(HWND h, std::vector<HWND> &out) {
    Window *w = Find(h);
    if (!w) return;
    out.push_back(h);
    for (HWND c : w->children) CollectSubtree(c, out);
}

// Sends WM_DESTROY from the top down. The children are listed before the call and looked up again
// in the recursion, so a child that the parent's handler destroyed itself is passed over.
void SendDestroy(HWND h) {
    std::vector<HWND> kids;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(h);
        if (!w) return;
        // Marking each window before its message makes a DestroyWindow call from inside its own
        // WM_DESTROY handler fail instead of starting a second teardown.
        w->destroying = true;
        kids = w->children;
    }
    CallProcedure(h, WM_DESTROY, 0, 0);
    for (HWND c : kids) SendDestroy(c);
}

// Sends WM_NCDESTROY from the bottom up, the reverse of SendDestroy, so a window gets its last
// message after its children have had theirs. The records still exist here; RemoveFromTree frees
// them later.
void SendNcDestroy(HWND h) {
    std::vector<HWND> kids;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(h);
        if (!w) return;
        kids = w->children;
    }
    for (HWND c : kids) SendNcDestroy(c);
    CallProcedure(h, WM_NCDESTROY, 0, 0);
}

// Moves and sizes a window; WM_MOVE / WM_SIZE when they changed.
BOOL PlaceWindow(HWND h, int x, int y, int cx, int cy, bool move, bool size, bool repaint) {
    bool moved = false, sized = false;
    int nw = 0, nh = 0, nx = 0, ny = 0;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(h);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        // Works on a copy so that the old rectangle stays available for comparison. Moving {10,
        // 20, 110, 70} to 30, 40 without sizing gives {30, 40, 130, 90}: moved is true, sized is
        // false and only WM_MOVE follows.
        IntRect r = w->rect;
        if (move) {
            r = {x, y, x + r.Width(), y + r.Height()};
        }
        // Sizing comes after moving because it builds on the new left and top. Negative sizes
        // count as 0, so right and bottom never fall below left and top.
        if (size) r.right = r.left + std::max(cx, 0), r.bottom = r.top + std::max(cy, 0);
        moved = r.left != w->rect.left || r.top != w->rect.top;
        sized = r.Width() != w->rect.Width() || r.Height() != w->rect.Height();
        // An unchanged rectangle is a success without messages or repainting.
        if (!moved && !sized) return TRUE;
        // Taken before the rectangle changes; afterwards the old position could no longer be
        // worked out from the record.
        Region before = CoveredRegion(*w);
        w->rect = r;
        BumpGeneration();
        if (sized) {
            // What lies outside the new size is gone from the update region.
            w->update.Intersect(IntRect{0, 0, r.Width(), r.Height()});
        }
        // Only the part given up is invalidated in other windows: the old region minus the new
        // one. The moved window itself is invalidated whole, children included.
        if (repaint) {
            Region after = CoveredRegion(*w);
            before.Subtract(after);
            InvalidateDisplayRegion(before, h);
            InvalidateWhole(*w, true);
            MarkEraseNow(*w);
        }
        // The numbers for the messages are copied out here, since the record may be gone once the
        // lock is released.
        nw = r.Width();
        nh = r.Height();
        nx = r.left;
        ny = r.top;
    }
    if (repaint) EraseExposedNow();
    // The position is relative to the parent for a child and to the display otherwise. Each
    // coordinate is cut to 16 bits, so -5 travels as 0xFFFB and the receiver has to sign-extend
    // it.
    if (moved) CallProcedure(h, WM_MOVE, 0, MAKELPARAM(WORD(nx), WORD(ny)));
    if (sized) CallProcedure(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(nw), WORD(nh)));
    // Repainted at once; a procedure runs only on the window thread.
    if (repaint && IsWindowThread()) UpdateWindow(h);
    return TRUE;
}

// Raises the window with what it gains invalidated; the erase is the caller's.
void RaiseLocked(HWND h) {
    WorldGuard g(WorldLock());
    Window *w = Find(h);
    if (!w) return;
    if (w->IsChild()) {
        Window *p = Find(w->parent);
        // A child already in front gains nothing, so it is neither repainted nor given a new
        // generation.
        if (!p || (!p->children.empty() && p->children.front() == h)) return;
        std::erase(p->children, h);
        p->children.insert(p->children.begin(), h);
        BumpGeneration();
        InvalidateWhole(*w, true);
        MarkEraseNow(*w);
        return;
    }
    // The old order and the old covered region are both kept: the first shows whether the raise
    // changed anything, the second what had been visible before it.
    std::vector<HWND> before = State().topLevels;
    Region covered = CoveredRegion(*w);
    RaiseInList(h);
    if (State().topLevels == before) return;
    BumpGeneration();
    // Only what the raise uncovered needs painting.
    Region gained = CoveredRegion(*w);
    gained.Subtract(covered);
    // Nothing is excepted here, because the newly uncovered pixels belong to the raised window and
    // its children, or to owned windows raised along with it.
    InvalidateDisplayRegion(gained, nullptr);
}

}  // namespace

// The two steps stay apart because RaiseLocked takes and releases WorldLock itself, and the erase
// may call window procedures, which must happen without the lock.
void BringToTop(HWND h) {
    RaiseLocked(h);
    EraseExposedNow();
}

// Changes the WS_VISIBLE bit and performs the due erase, but sends no WM_SHOWWINDOW and leaves
// focus and activation as they are. ShowWindow and SetWindowLongA add ForgetWindow after hiding.
void ShowWindowInternal(HWND h, bool visible) {
    {
        WorldGuard g(WorldLock());
        if (Window *w = Find(h)) SetVisibleLocked(*w, visible);
    }
    EraseExposedNow();
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

// Builds the record hidden, links it into the tree, then lets the procedure accept or refuse it
// through WM_NCCREATE and WM_CREATE. WM_SIZE and WM_MOVE follow, and a window asked to be visible
// is shown last. Returns null on failure, or when a handler destroyed the window on the way.
HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    ClaimWindowThread();
    std::shared_ptr<WindowClass> cls = FindClass(lpClassName);
    if (!cls) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return nullptr;
    }
    HWND h;
    {
        WorldGuard g(WorldLock());
        UserState &s = State();
        // The desktop has no record, so naming it as parent is the same as naming none; a WS_CHILD
        // window is then refused below.
        if (hWndParent == DesktopHandle()) hWndParent = nullptr;
        Window *parent = Find(hWndParent);
        if (hWndParent && !parent) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if ((dwStyle & WS_CHILD) && !parent) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        auto w = std::make_unique<Window>();
        h = ToHwnd(s.nextHandle);
        // Handles advance by 2, giving 0x10020, 0x10022 and so on, so a destroyed window's handle
        // is not handed out again to the next one.
        s.nextHandle += 2;
        w->handle = h;
        w->cls = cls;
        w->proc = cls->proc;
        // WS_VISIBLE is held back so that nothing paints or hits the window before its creation
        // messages are through. The original dwStyle still decides about ShowWindow at the end,
        // and the CREATESTRUCT carries it unchanged.
        w->style = dwStyle & ~DWORD(WS_VISIBLE);
        w->exStyle = dwExStyle;
        w->instance = hInstance;
        w->text = lpWindowName ? lpWindowName : "";
        w->extra.assign(size_t(cls->wndExtra), 0);
        // A default X sets Y to 0 as well, whatever was passed. A default width likewise replaces
        // the height, both reaching to the display's far edge: at 40, 20 on a 640 by 480 display
        // the size becomes 600 by 460.
        if (X == CW_USEDEFAULT) X = 0, Y = 0;
        if (nWidth == CW_USEDEFAULT) nWidth = DisplayWidth() - X, nHeight = DisplayHeight() - Y;
        w->rect = {X, Y, X + std::max(nWidth, 0), Y + std::max(nHeight, 0)};
        // A new child goes on top of its siblings and keeps hMenu as its id. Without WS_CHILD,
        // hWndParent becomes an owner instead, and the window joins the top-level list.
        if (dwStyle & WS_CHILD) {
            w->parent = hWndParent;
            w->id = LONG_PTR(hMenu);
            parent->children.insert(parent->children.begin(), h);
        } else {
            // An owner is always a top-level window.
            w->owner = hWndParent ? RootOf(hWndParent) : nullptr;
            // The record must be in the map before RaiseInList runs, because that looks the handle
            // up and does nothing when it finds no window.
            s.windows[FromHwnd(h)] = std::move(w);
            RaiseInList(h);
        }
        // Stores the child's record. For a top-level window the entry is already there, and the
        // check keeps the moved-from, now null, pointer from overwriting it.
        if (s.windows.find(FromHwnd(h)) == s.windows.end()) s.windows[FromHwnd(h)] = std::move(w);
        BumpGeneration();
    }
    CREATESTRUCTA cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = hInstance;
    cs.hMenu = hMenu;
    cs.hwndParent = hWndParent;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.x = X;
    cs.y = Y;
    cs.style = LONG(dwStyle);
    cs.lpszName = lpWindowName;
    cs.lpszClass = lpClassName;
    cs.dwExStyle = dwExStyle;
    // WM_NCCREATE refuses with 0, WM_CREATE with -1. The second is not sent when the first
    // refuses, and either refusal tears the window down through the normal destroy path.
    if (!CallProcedure(h, WM_NCCREATE, 0, LPARAM(&cs)) || CallProcedure(h, WM_CREATE, 0, LPARAM(&cs)) == -1) {
        DestroyWindow(h);
        return nullptr;
    }
    int cw = 0, ch = 0, px = 0, py = 0;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(h);
        if (!w) return nullptr;  // destroyed by its own WM_CREATE
        w->created = true;
        // Position and size are read afresh, since WM_CREATE may have moved or sized the window.
        cw = w->rect.Width();
        ch = w->rect.Height();
        px = w->rect.left;
        py = w->rect.top;
    }
    CallProcedure(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(WORD(cw), WORD(ch)));
    CallProcedure(h, WM_MOVE, 0, MAKELPARAM(WORD(px), WORD(py)));
    if (dwStyle & WS_VISIBLE) ShowWindow(h, SW_SHOW);
    return IsWindow(h) ? h : nullptr;
}

// Tears a window down in a fixed order: hide it, take focus and capture away, destroy the windows
// it owns, send the destroy messages, clean up per-window data, and free the records last. They
// must outlive the messages, because handlers still use the handles.
BOOL WINAPI DestroyWindow(HWND hWnd) {
    std::vector<HWND> owned;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        // The flag makes a nested or repeated call on the same window fail, so the sequence below
        // runs once per window.
        if (!w || w->destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        w->destroying = true;
        SetVisibleLocked(*w, false);
        // Owned windows are listed now and destroyed after the lock is released, as each of them
        // receives messages of its own. One that a handler destroys in the meantime simply fails
        // its DestroyWindow.
        for (HWND t : State().topLevels)
            if (Window *o = Find(t); o && o->owner == hWnd) owned.push_back(t);
    }
    EraseExposedNow();
    ForgetWindow(hWnd, true);
    for (HWND o : owned) DestroyWindow(o);
    // The window hears of its end first, then its children.
    SendDestroy(hWnd);
    SendNcDestroy(hWnd);
    std::vector<HWND> subtree;
    {
        WorldGuard g(WorldLock());
        // Collected after the handlers have run, so children they created or removed are accounted
        // for.
        CollectSubtree(hWnd, subtree);
    }
    for (HWND h : subtree) {
        DropQueuedMessages(h);
        KillWindowTimers(h);
        CaretWindowGone(h);
    }
    {
        WorldGuard g(WorldLock());
        RemoveFromTree(hWnd);
        // Owned windows that outlived their owner lose it.
        for (auto &[k, w] : State().windows)
            if (w->owner == hWnd) w->owner = nullptr;
        BumpGeneration();
    }
    return TRUE;
}

// Returns whether the window was visible before, not whether the call succeeded. Visible here
// means its own WS_VISIBLE bit, even when an ancestor is hidden.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow) {
    bool was, isChild;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        was = (w->style & WS_VISIBLE) != 0;
        isChild = w->IsChild();
    }
    const bool show = nCmdShow != SW_HIDE;
    if (show != was) {
        // The procedure hears of the change before the bit flips. If it destroys the window,
        // ShowWindowInternal finds no record and changes nothing.
        CallProcedure(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        ShowWindowInternal(hWnd, show);
        if (!show) ForgetWindow(hWnd, false);
    }
    // Runs even when the window was visible already, so SW_SHOW on a visible top-level window
    // still raises and activates it. Children are shown without either.
    if (show && !isChild && ActivatesOnShow(nCmdShow)) {
        BringToTop(hWnd);
        ActivateWindow(hWnd);
    }
    return was ? TRUE : FALSE;
}

// Sends WM_PAINT directly to the window and those descendants that have something to paint. The
// order is fixed up front, but each need is checked just before its message, because an earlier
// paint handler may have destroyed, hidden or validated a later window.
BOOL WINAPI UpdateWindow(HWND hWnd) {
    std::vector<HWND> order;
    {
        WorldGuard g(WorldLock());
        if (!Find(hWnd)) return FALSE;
        for (HWND h : AllWindowsInPaintOrder())
            if (IsDescendant(hWnd, h)) order.push_back(h);
    }
    for (HWND h : order) {
        bool needs;
        {
            WorldGuard g(WorldLock());
            Window *w = Find(h);
            needs = w && IsReallyVisible(*w) && (!w->update.Empty() || w->internalPaint);
        }
        if (needs) CallProcedure(h, WM_PAINT, 0, 0);
    }
    return TRUE;
}

BOOL WINAPI MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint) {
    return PlaceWindow(hWnd, X, Y, nWidth, nHeight, true, true, bRepaint != FALSE);
}

BOOL WINAPI SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, UINT uFlags) {
    const bool repaint = !(uFlags & SWP_NOREDRAW);
    {
        // One lookup for the check and the z-order: another thread may
        // destroy the window as soon as the lock is let go. Each later step
        // looks the window up again under its own lock.
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        Window *parent = w && w->IsChild() ? Find(w->parent) : nullptr;
        if (!w || (w->IsChild() && !parent)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (!(uFlags & SWP_NOZORDER)) {
            if (hWndInsertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
            if (hWndInsertAfter == HWND_NOTOPMOST) w->exStyle &= ~DWORD(WS_EX_TOPMOST);
            std::vector<HWND> &list = parent ? parent->children : State().topLevels;
            if (hWndInsertAfter == HWND_BOTTOM) {
                Region before = CoveredRegion(*w);
                std::erase(list, hWnd);
                list.push_back(hWnd);
                BumpGeneration();
                before.Subtract(CoveredRegion(*w));
                InvalidateDisplayRegion(before, hWnd);
            } else if (Window *after = Find(hWndInsertAfter); after && after != w) {
                Region before = CoveredRegion(*w);
                // The window is taken out before the search, so the iterator stays valid for the
                // insert. Moving A behind C in {A, B, C} gives {B, C, A}. A reference window from
                // another list is not found, and the window then goes to the bottom.
                std::erase(list, hWnd);
                auto it = std::find(list.begin(), list.end(), hWndInsertAfter);
                list.insert(it == list.end() ? list.end() : it + 1, hWnd);
                BumpGeneration();
                before.Subtract(CoveredRegion(*w));
                InvalidateDisplayRegion(before, hWnd);
                InvalidateWhole(*w, true);
            } else {
                BringToTop(hWnd);
            }
        }
    }
    if ((!(uFlags & SWP_NOMOVE) || !(uFlags & SWP_NOSIZE)) &&
        !PlaceWindow(hWnd, X, Y, cx, cy, !(uFlags & SWP_NOMOVE), !(uFlags & SWP_NOSIZE), repaint))
        return FALSE;  // destroyed meanwhile
    if (uFlags & SWP_SHOWWINDOW) ShowWindow(hWnd, (uFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (uFlags & SWP_HIDEWINDOW) ShowWindow(hWnd, SW_HIDE);
    // A plain move activates too unless SWP_NOACTIVATE is given. State is read again because the
    // messages above may have hidden or destroyed the window; children and hidden windows are left
    // out.
    if (!(uFlags & SWP_NOACTIVATE) && !(uFlags & SWP_HIDEWINDOW)) {
        bool top;
        {
            WorldGuard g(WorldLock());
            Window *w = Find(hWnd);
            top = w && !w->IsChild() && (w->style & WS_VISIBLE);
        }
        if (top) ActivateWindow(hWnd);
    }
    return TRUE;
}

BOOL WINAPI BringWindowToTop(HWND hWnd) {
    if (!IsWindow(hWnd)) return FALSE;
    BringToTop(hWnd);
    return TRUE;
}

namespace {

// A window's rectangle as `pick` gives it from the window record; the desktop's is the display.
template <typename Pick>
BOOL WindowRectOf(HWND hWnd, LPRECT lpRect, Pick pick) {
    if (!lpRect) return FALSE;
    if (hWnd == DesktopHandle()) {
        *lpRect = {0, 0, DisplayWidth(), DisplayHeight()};
        return TRUE;
    }
    // The callback runs under WorldLock, so it may read the record but must not call a window
    // procedure.
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    *lpRect = pick(*w);
    return TRUE;
}

}  // namespace

// Windows have no separate frame here: the client area is the whole window, so {10, 20, 110, 70}
// yields {0, 0, 100, 50}.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect) {
    return WindowRectOf(hWnd, lpRect, [](const Window &w) { return RECT{0, 0, w.rect.Width(), w.rect.Height()}; });
}

BOOL WINAPI GetWindowRect(HWND hWnd, LPRECT lpRect) {
    return WindowRectOf(hWnd, lpRect, [](const Window &w) { return ToRect(DisplayRect(w)); });
}

BOOL WINAPI ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    // The desktop's origin is 0, 0, so its client and screen coordinates are the same and the
    // point stays as it is.
    if (hWnd == DesktopHandle()) return TRUE;
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return FALSE;
    // Adds the window's display origin: with the origin at 30, 40 the client point 5, 5 becomes
    // 35, 45. ScreenToClient subtracts the same origin.
    POINT o = DisplayOrigin(*w);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
    return TRUE;
}

BOOL WINAPI ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    if (hWnd == DesktopHandle()) return TRUE;
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return FALSE;
    POINT o = DisplayOrigin(*w);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
    return TRUE;
}

HWND WINAPI GetParent(HWND hWnd) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return nullptr;
    // A child's parent, or a pop-up's owner.
    if (w->IsChild()) return w->parent;
    // An owned window without WS_POPUP reports null here, though GetWindowLongA with
    // GWL_HWNDPARENT still gives its owner.
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND WINAPI GetDesktopWindow(void) { return DesktopHandle(); }

HWND WINAPI WindowFromPoint(POINT Point) {
    WorldGuard g(WorldLock());
    return WindowAtPoint(Point.x, Point.y);
}

// The answer holds only for the moment of the call, as another thread may destroy the window right
// after; callers here still cope with a failed lookup later.
BOOL WINAPI IsWindow(HWND hWnd) {
    if (hWnd == DesktopHandle()) return TRUE;
    WorldGuard g(WorldLock());
    return Find(hWnd) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hWnd) {
    if (hWnd == DesktopHandle()) return TRUE;
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    return w && IsReallyVisible(*w) ? TRUE : FALSE;
}

// Looks at the window's own WS_DISABLED bit only; a disabled ancestor does not count, unlike the
// ancestor check in IsWindowVisible.
BOOL WINAPI IsWindowEnabled(HWND hWnd) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    WorldGuard g(WorldLock());
    return hWndParent != hWnd && Find(hWndParent) && IsDescendant(hWndParent, hWnd) ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hWnd, BOOL bEnable) {
    bool wasDisabled;
    bool dropFocus = false, dropCapture = false;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
        // No change means no WM_ENABLE. As in the normal path, the result is the earlier state:
        // TRUE if the window was disabled.
        if (wasDisabled == !bEnable) return wasDisabled ? TRUE : FALSE;
        if (bEnable)
            w->style &= ~DWORD(WS_DISABLED);
        else
            w->style |= WS_DISABLED;
        UserState &s = State();
        if (!bEnable) {
            // A disabled window must not keep the input, so focus or capture held by it or a
            // descendant is noted here and dropped after the lock is released.
            dropFocus = Find(s.focus) && IsDescendant(hWnd, s.focus);
            dropCapture = Find(s.capture) && IsDescendant(hWnd, s.capture);
        }
    }
    if (dropCapture) ReleaseCapture();
    if (dropFocus) SetFocus(nullptr);
    CallProcedure(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

namespace {

// Finds the slot at a byte offset into the extra bytes, and refuses one that does not fit
// entirely. With 16 extra bytes and an 8-byte LONG_PTR, index 8 passes (8 + 8 = 16) and index 9
// fails. Negative indexes with no case of their own are refused here as well.
bool ExtraSlot(Window &w, int index, LONG_PTR **slot) {
    if (index < 0 || size_t(index) + sizeof(LONG_PTR) > w.extra.size()) return false;
    *slot = reinterpret_cast<LONG_PTR *>(w.extra.data() + index);
    return true;
}

}  // namespace

LONG_PTR WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    DWORD oldStyle = 0, newStyle = 0;
    LONG_PTR old = 0;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        if (!w) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        switch (nIndex) {
            case GWL_WNDPROC:
                // The next message already goes to the new procedure.
                old = LONG_PTR(w->proc);
                w->proc = reinterpret_cast<WNDPROC>(dwNewLong);
                return old;
            case GWL_USERDATA:
                old = w->userData;
                w->userData = dwNewLong;
                return old;
            case GWL_ID:
                old = w->id;
                w->id = dwNewLong;
                return old;
            case GWL_HINSTANCE:
                old = LONG_PTR(w->instance);
                w->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
                return old;
            case GWL_EXSTYLE:
                old = LONG_PTR(w->exStyle);
                w->exStyle = DWORD(dwNewLong);
                // The stacking order stays as it is; RaiseInList reads the new WS_EX_TOPMOST bit
                // the next time it runs.
                BumpGeneration();
                return old;
            case GWL_STYLE: {
                oldStyle = w->style;
                // WS_CHILD cannot change: the tree does not move.
                newStyle = (DWORD(dwNewLong) & ~DWORD(WS_CHILD)) | (oldStyle & WS_CHILD);
                // WS_VISIBLE keeps its old value for now. If it were stored here,
                // ShowWindowInternal below would see no difference and skip the repainting.
                w->style = (newStyle & ~DWORD(WS_VISIBLE)) | (oldStyle & WS_VISIBLE);
                BumpGeneration();
                break;
            }
            default: {
                LONG_PTR *slot;
                if (!ExtraSlot(*w, nIndex, &slot)) {
                    SetLastError(ERROR_INVALID_PARAMETER);
                    return 0;
                }
                old = *slot;
                *slot = dwNewLong;
                return old;
            }
        }
    }
    // GWL_STYLE: visibility takes effect at once, with repainting.
    if ((oldStyle ^ newStyle) & WS_VISIBLE) {
        ShowWindowInternal(hWnd, (newStyle & WS_VISIBLE) != 0);
        if (!(newStyle & WS_VISIBLE)) ForgetWindow(hWnd, false);
    }
    return LONG_PTR(oldStyle);
}

LONG_PTR WINAPI GetWindowLongA(HWND hWnd, int nIndex) {
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (nIndex) {
        case GWL_WNDPROC:
            return LONG_PTR(w->proc);
        case GWL_USERDATA:
            return w->userData;
        case GWL_ID:
            return w->id;
        case GWL_HINSTANCE:
            return LONG_PTR(w->instance);
        case GWL_HWNDPARENT:
            return LONG_PTR(w->IsChild() ? w->parent : w->owner);
        case GWL_STYLE:
            return LONG_PTR(w->style);
        case GWL_EXSTYLE:
            return LONG_PTR(w->exStyle);
        default: {
            LONG_PTR *slot;
            if (!ExtraSlot(*w, nIndex, &slot)) {
                SetLastError(ERROR_INVALID_PARAMETER);
                return 0;
            }
            return *slot;
        }
    }
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    return SetWindowLongA(hWnd, nIndex, dwNewLong);
}

// GetWindowLongA already returns a full LONG_PTR, so pointers survive the plain call and both
// names can share it.
LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) { return GetWindowLongA(hWnd, nIndex); }

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    if (!IsWindow(hWnd)) return FALSE;
    // Sent as a message so that the window's procedure decides what its text is; a null string is
    // passed on as an empty one.
    return SendMessageA(hWnd, WM_SETTEXT, 0, LPARAM(lpString ? lpString : "")) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    if (!lpString || nMaxCount <= 0) return 0;
    // Terminated up front, so the caller reads an empty string if the handle is unknown or the
    // procedure writes nothing.
    lpString[0] = 0;
    if (!IsWindow(hWnd)) return 0;
    return int(SendMessageA(hWnd, WM_GETTEXT, WPARAM(nMaxCount), LPARAM(lpString)));
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
    if (!IsWindow(hWnd)) return 0;
    return int(SendMessageA(hWnd, WM_GETTEXTLENGTH, 0, 0));
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    if (!lpClassName || nMaxCount <= 0) return 0;
    WorldGuard g(WorldLock());
    Window *w = Find(hWnd);
    if (!w) return 0;
    const std::string &n = w->cls->name;
    // One byte is kept for the terminator: "Static" with nMaxCount 4 gives "Sta" and returns 3.
    // The name keeps the case it was registered with, not that of the lower-case key.
    size_t len = std::min(n.size(), size_t(nMaxCount - 1));
    std::memcpy(lpClassName, n.data(), len);
    lpClassName[len] = 0;
    return int(len);
}
