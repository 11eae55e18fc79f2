// The window tree: handles, geometry, visible regions and the surfaces GDI
// draws into. Windows have no drawn non-client area: the client rectangle is
// the window rectangle, also for WS_CAPTION and WS_BORDER windows.
#include <algorithm>

#include "internal/display.h"
#include "internal/process_state.h"
#include "internal/window_surface.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

constexpr uintptr_t kDesktop = 0x10010;
// Static controls without SS_NOTIFY are transparent to the mouse: clicks on
// them reach the window beneath, as the system's own static control does.
constexpr DWORD kSsNotify = 0x0100;

// The class must be the system's own: a program class that merely shares the name still gets its
// clicks. The name is lower-cased before the comparison, so its case does not matter.
bool MouseTransparent(const Window &w) {
    return w.cls && w.cls->system && LowerAscii(w.cls->name.c_str()) == "static" && !(w.style & kSsNotify);
}

// Pre-order walk: a window comes before its children. A handle that Find no longer knows is left
// out together with its subtree.
void CollectPaintOrder(HWND h, std::vector<HWND> &out) {
    Window *w = Find(h);
    if (!w) return;
    out.push_back(h);
    for (HWND c : w->children) CollectPaintOrder(c, out);
}

// The first child in list order that contains the point takes it, so the list has to run from
// front to back. Each level moves the point into the child's own coordinates: (50, 40) over a
// child at left 30, top 10 becomes (20, 30) there. Right and bottom edges lie outside, so touching
// siblings do not both claim a point.
HWND DescendAt(Window &w, int x, int y) {
    // x, y in w's client coordinates
    for (HWND ch : w.children) {
        Window *c = Find(ch);
        if (!c || !(c->style & WS_VISIBLE) || MouseTransparent(*c)) continue;
        if (x >= c->rect.left && x < c->rect.right && y >= c->rect.top && y < c->rect.bottom)
            return DescendAt(*c, x - c->rect.left, y - c->rect.top);
    }
    return w.handle;
}

}  // namespace

UserState &State() { return Process().windows.Get<UserState>(); }

// The map keeps ownership, so the pointer is good only until the entry is erased. Null and unknown
// handles both give null, which is why the callers here test the result.
Window *Find(HWND hwnd) {
    if (!hwnd) return nullptr;
    auto &ws = State().windows;
    auto it = ws.find(FromHwnd(hwnd));
    return it == ws.end() ? nullptr : it->second.get();
}

HWND DesktopHandle() { return ToHwnd(kDesktop); }

void BumpGeneration() {
    ++State().generation;
    WakePresenter();  // a window shown or hidden may change the program's title
}

// A child's rect is relative to its parent, so the parents' corners are added up to the top-level
// window. A child at (10, 20) in a window at (100, 100) gives (110, 120). If a parent cannot be
// found, the sum so far is returned.
POINT DisplayOrigin(const Window &w) {
    POINT p{w.rect.left, w.rect.top};
    const Window *cur = &w;
    while (cur->IsChild()) {
        const Window *par = Find(cur->parent);
        if (!par) break;
        p.x += par->rect.left;
        p.y += par->rect.top;
        cur = par;
    }
    return p;
}

IntRect DisplayRect(const Window &w) {
    POINT o = DisplayOrigin(w);
    return {int(o.x), int(o.y), int(o.x) + w.rect.Width(), int(o.y) + w.rect.Height()};
}

// One hidden ancestor is enough to hide the window. A parent that cannot be found ends the walk
// without counting as hidden.
bool IsReallyVisible(const Window &w) {
    const Window *cur = &w;
    while (cur) {
        if (!(cur->style & WS_VISIBLE)) return false;
        cur = cur->IsChild() ? Find(cur->parent) : nullptr;
    }
    return true;
}

bool IsReallyDisabled(const Window &w) {
    const Window *cur = &w;
    while (cur) {
        if (cur->style & WS_DISABLED) return true;
        cur = cur->IsChild() ? Find(cur->parent) : nullptr;
    }
    return false;
}

// The part of the window that ancestors, siblings and other top-level windows leave free, in
// display coordinates. Its own children are not taken out here; VisibleRegion does that.
Region CoveredRegion(const Window &w) {
    if (!IsReallyVisible(w)) return Region();
    Region rgn(DisplayRect(w));
    const Window *cur = &w;
    while (cur->IsChild()) {
        Window *par = Find(cur->parent);
        if (!par) break;
        rgn.Intersect(DisplayRect(*par));
        // The style is tested on the window at the current level, so an ancestor with
        // WS_CLIPSIBLINGS also loses what its own siblings cover. Siblings before it in the list
        // are in front; the loop stops on reaching the window itself.
        if (cur->style & WS_CLIPSIBLINGS) {
            for (HWND s : par->children) {
                if (s == cur->handle) break;
                Window *sib = Find(s);
                if (sib && (sib->style & WS_VISIBLE)) rgn.Subtract(DisplayRect(*sib));
            }
        }
        cur = par;
    }
    // cur is now the top of the chain. Top-level windows in front of it are subtracted whatever
    // its WS_CLIPSIBLINGS bit says.
    for (HWND t : State().topLevels) {
        if (t == cur->handle) break;
        Window *top = Find(t);
        if (top && (top->style & WS_VISIBLE)) rgn.Subtract(DisplayRect(*top));
    }
    return rgn;
}

Region VisibleRegion(const Window &w) {
    Region rgn = CoveredRegion(w);
    if ((w.style & WS_CLIPCHILDREN) && !rgn.Empty()) {
        for (HWND ch : w.children) {
            Window *c = Find(ch);
            // A WS_EX_TRANSPARENT child stays part of the region, so the parent also paints
            // beneath it.
            if (c && (c->style & WS_VISIBLE) && !(c->exStyle & WS_EX_TRANSPARENT)) rgn.Subtract(DisplayRect(*c));
        }
    }
    return rgn;
}

HWND RootOf(HWND hwnd) {
    Window *w = Find(hwnd);
    while (w && w->IsChild()) {
        Window *p = Find(w->parent);
        if (!p) break;
        w = p;
    }
    return w ? w->handle : nullptr;
}

// A window counts as its own descendant, so InvalidateDisplayRegion skips the excepted window
// along with everything below it.
bool IsDescendant(HWND ancestor, HWND hwnd) {
    Window *w = Find(hwnd);
    while (w) {
        if (w->handle == ancestor) return true;
        w = w->IsChild() ? Find(w->parent) : nullptr;
    }
    return false;
}

std::vector<HWND> AllWindowsInPaintOrder() {
    std::vector<HWND> out;
    for (HWND t : State().topLevels) CollectPaintOrder(t, out);
    return out;
}

HWND WindowAtPoint(int x, int y) {
    for (HWND t : State().topLevels) {
        Window *w = Find(t);
        if (!w || !(w->style & WS_VISIBLE)) continue;
        if (x >= w->rect.left && x < w->rect.right && y >= w->rect.top && y < w->rect.bottom)
            return DescendAt(*w, x - w->rect.left, y - w->rect.top);
    }
    return nullptr;
}

// Children are reached unless WS_CLIPCHILDREN keeps this window's painting off them; allChildren
// overrides that. For a region of (0,0)-(100,50) and a child at (80,20)-(140,60), the overlap
// (80,20)-(100,50) becomes (0,0)-(20,30) in the child's coordinates.
void InvalidateWindowRegion(Window &w, const Region &clientRgn, bool erase, bool allChildren) {
    Region r = clientRgn;
    r.Intersect(IntRect{0, 0, w.rect.Width(), w.rect.Height()});
    if (!r.Empty()) {
        w.update.Union(r);
        if (erase) w.erase = true;
    }
    if (allChildren || !(w.style & WS_CLIPCHILDREN)) {
        for (HWND ch : w.children) {
            Window *c = Find(ch);
            if (!c) continue;
            Region cr = clientRgn;
            cr.Intersect(c->rect);
            if (cr.Empty()) continue;
            cr.Offset(-c->rect.left, -c->rect.top);
            InvalidateWindowRegion(*c, cr, erase, allChildren);
        }
    }
    WakeWindowThread();
}

// Each window gets just the part of the region that it shows itself, so covered and hidden windows
// are not asked to repaint.
void InvalidateDisplayRegion(const Region &displayRgn, HWND except) {
    if (displayRgn.Empty()) return;
    for (HWND h : AllWindowsInPaintOrder()) {
        if (except && IsDescendant(except, h)) continue;
        Window *w = Find(h);
        if (!w) continue;
        Region part = VisibleRegion(*w);
        part.Intersect(displayRgn);
        if (part.Empty()) continue;
        // VisibleRegion works in display coordinates, while update regions are kept in client
        // coordinates.
        POINT o = DisplayOrigin(*w);
        part.Offset(-o.x, -o.y);
        w->update.Union(part);
        w->erase = true;
        w->eraseNow = true;
    }
    WakeWindowThread();
}

// Promotes erases that are already pending in the subtree; a window without one is left as it is,
// but its children are still visited.
void MarkEraseNow(Window &w) {
    if (w.erase) w.eraseNow = true;
    for (HWND ch : w.children)
        if (Window *c = Find(ch)) MarkEraseNow(*c);
}

}  // namespace plat::user

namespace plat {

bool QueryWindowSurface(HWND hwnd, bool client, WindowSurface *out) {
    (void)client;  // no non-client area: both are the window rectangle
    if (!out) return false;
    if (!hwnd || hwnd == user::DesktopHandle()) {
        out->originX = out->originY = 0;
        out->width = DisplayWidth();
        out->height = DisplayHeight();
        out->visible = Region(IntRect{0, 0, out->width, out->height});
        return true;
    }
    user::Window *w = user::Find(hwnd);
    if (!w) return false;
    IntRect r = user::DisplayRect(*w);
    out->originX = r.left;
    out->originY = r.top;
    out->width = r.Width();
    out->height = r.Height();
    out->visible = user::VisibleRegion(*w);
    // A window may hang over the display's edge. The origin and size stay those of the whole
    // window, and only the drawable region is cut.
    out->visible.Intersect(IntRect{0, 0, DisplayWidth(), DisplayHeight()});
    return true;
}

uint64_t WindowTreeGeneration() {
    WorldGuard g(WorldLock());
    return user::State().generation;
}

}  // namespace plat
