// Brushes, pens and the shapes drawn with them. Every shape becomes a region
// of whole pixels (no antialiasing, as on the original display) which is then
// filled, so raster operations touch each pixel once.
#include <algorithm>
#include <cstdlib>

#include "gdi/gdi_private.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

// Merges the boxes into one region, so overlapping pen stamps become single pixels. Without that
// an exclusive-or pen would undo itself wherever two stamps meet. The default region is finished
// first because pixman initialises it a second time.
Region BoxesRegion(std::vector<pixman_box32_t> &boxes) {
    Region r;
    if (boxes.empty()) return r;
    pixman_region32_fini(r.Raw());
    pixman_region32_init_rects(r.Raw(), boxes.data(), int(boxes.size()));
    return r;
}

// Tells whether the pixel at this step from the segment's start is drawn. PS_DASHDOT repeats every
// 30 steps: 18 on, 6 off, 3 on, 3 off, so step 20 is off, 25 on and 28 off. A style without a case
// here is drawn unbroken.
bool DashOn(int style, int step) {
    switch (style) {
        case PS_DASH:
            return step % 24 < 18;
        case PS_DOT:
            return step % 6 < 3;
        case PS_DASHDOT: {
            int s = step % 30;
            return s < 18 || (s >= 24 && s < 27);
        }
        default:
            return true;
    }
}

// The pixels of a line from a to b (b itself excluded), in image coordinates;
// only those inside `keep` are collected, so far-away lines cost no memory.
void LinePixels(POINT a, POINT b, const Pen &pen, const IntRect &keep, std::vector<pixman_box32_t> &out) {
    int w = std::max(1, pen.width);
    // The pen is a square covering the offsets lo up to but not including hi. Width 3 gives -1 to
    // 1; width 4 gives -1 to 2, the extra pixel falling right and below.
    int lo = -(w - 1) / 2, hi = lo + w;
    int dx = std::abs(int(b.x - a.x)), dy = -std::abs(int(b.y - a.y));
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    if (pen.style == PS_SOLID || pen.style == PS_INSIDEFRAME || w > 1) {
        if (dy == 0 && dx > 0) {  // horizontal and vertical lines are one box
            // The start is included and the end is not, in either direction: from 10 to 7 gives x0
            // = 8 and x1 = 11, which is pixels 8, 9 and 10.
            int x0 = sx > 0 ? a.x : b.x + 1, x1 = sx > 0 ? b.x : a.x + 1;
            // The length is cut to just outside `keep`, and the exact clipping is left to
            // FillRegion. A line wholly to one side ends up with x1 not below x2 and is dropped.
            pixman_box32_t box{std::max(x0 + lo, keep.left - 1), a.y + lo, std::min(x1 + hi - 1, keep.right + 1),
                               a.y + hi};
            if (box.x1 < box.x2) out.push_back(box);
            return;
        }
        if (dx == 0 && dy < 0) {
            int y0 = sy > 0 ? a.y : b.y + 1, y1 = sy > 0 ? b.y : a.y + 1;
            pixman_box32_t box{a.x + lo, std::max(y0 + lo, keep.top - 1), a.x + hi,
                               std::min(y1 + hi - 1, keep.bottom + 1)};
            if (box.y1 < box.y2) out.push_back(box);
            return;
        }
    }
    // A Bresenham walk that stops on reaching b without drawing it, so equal points draw nothing.
    // From 0,0 to 3,1 err starts at 2 and the pixels are 0,0 then 1,0 then 2,1.
    int err = dx + dy, x = a.x, y = a.y, step = 0;
    while (x != b.x || y != b.y) {
        bool near = x + hi > keep.left && x + lo < keep.right && y + hi > keep.top && y + lo < keep.bottom;
        // Dashes apply to one-pixel pens only. The step is counted outside `keep` as well, so the
        // pattern does not shift when the clip changes.
        if (near && (w > 1 || DashOn(pen.style, step))) out.push_back({x + lo, y + lo, x + hi, y + hi});
        ++step;
        // Both tests below need the error from before either update, hence the copy.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
    }
}

// Takes points already in image coordinates. All segments go into one region before the fill, so a
// pixel shared at a joint gets the raster operation once. Each segment leaves out its end, which
// the next one draws as its start; the last point of an open line stays undrawn. Dashes start
// afresh with each segment.
void StrokePolyline(Dc &dc, Target &t, const POINT *pts, int n, bool close) {
    Pen *pen = CurrentPen(dc);
    if (!pen || n < 2) return;
    std::vector<pixman_box32_t> boxes;
    IntRect keep = t.clip.Empty() ? IntRect{} : t.clip.Bounds();
    if (keep.Empty()) return;
    for (int i = 0; i + 1 < n; ++i) LinePixels(pts[i], pts[i + 1], *pen, keep, boxes);
    if (close) LinePixels(pts[n - 1], pts[0], *pen, keep, boxes);
    FillRegion(t, BoxesRegion(boxes), PenColor(dc, *pen), dc.st.rop2);
}

// 0 stands for no pen at all; a real pen counts as at least one pixel wide.
int PenWidth(Dc &dc) {
    Pen *p = CurrentPen(dc);
    return p ? std::max(1, p->width) : 0;
}

// Fills `fill` with the brush and `outline` with the pen.
void Paint(Dc &dc, Target &t, const Region &fill, const Region &outline) {
    // The callers pass areas that do not overlap, so the raster operation hits no pixel twice.
    if (Brush *b = CurrentBrush(dc)) FillRegion(t, fill, BrushColor(dc, *b), dc.st.rop2);
    if (Pen *p = CurrentPen(dc)) FillRegion(t, outline, PenColor(dc, *p), dc.st.rop2);
}

// With RowsTo this is the half-open row range handed to the region builders. An empty clip gives 0
// to 0, hence no rows.
int RowsFrom(const Target &t) { return t.clip.Empty() ? 0 : t.clip.Bounds().top; }
int RowsTo(const Target &t) { return t.clip.Empty() ? 0 : t.clip.Bounds().bottom; }

// The DC's logical rectangle as an image rectangle, ordered.
IntRect ImageRect(Dc &dc, Target &t, int l, int tp, int r, int b) {
    POINT a = ToImage(dc, t, l, tp), c = ToImage(dc, t, r, b);
    return {std::min(a.x, c.x), std::min(a.y, c.y), std::max(a.x, c.x), std::max(a.y, c.y)};
}

// A brush "handle" of 1 + COLOR_* (window classes use them) names a system
// colour; USER keeps the table.
bool SystemColorBrush(HBRUSH h, COLORREF *out) {
    uintptr_t v = reinterpret_cast<uintptr_t>(h);
    // Valid values are 1 to 31, so 6 means colour index 5. Zero is a null handle, not a colour.
    if (v == 0 || v > 31) return false;
    *out = GetSysColor(int(v) - 1);
    return true;
}

}  // namespace
}  // namespace plat::gdi

using namespace plat::gdi;
using plat::IntRect;
using plat::Region;
using plat::WorldGuard;
using plat::WorldLock;

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    WorldGuard lock(WorldLock());
    auto b = std::make_unique<Brush>();
    b->color = color & 0xFFFFFF;
    return ToHandle<HBRUSH>(AddObject(std::move(b)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH *plbrush) {
    if (!plbrush) return nullptr;
    WorldGuard lock(WorldLock());
    auto b = std::make_unique<Brush>();
    // Hatched and pattern brushes are not offered: they paint solid.
    b->style = plbrush->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    b->color = plbrush->lbColor & 0xFFFFFF;
    return ToHandle<HBRUSH>(AddObject(std::move(b)));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    WorldGuard lock(WorldLock());
    // PS_NULL lies inside this range and is accepted like the others.
    if (iStyle < PS_SOLID || iStyle > PS_INSIDEFRAME) return nullptr;
    auto p = std::make_unique<Pen>();
    p->style = iStyle;
    // A width of 0 or less becomes one pixel.
    p->width = std::clamp(cWidth, 1, 1024);
    p->color = color & 0xFFFFFF;
    return ToHandle<HPEN>(AddObject(std::move(p)));
}

namespace {

// What FillRect and FrameRect share: the brush's colour (a brush handle or a
// system colour index + 1), the DC's target and the rectangle in its image.
// 0 when the call fails, 1 when there is nothing to draw (a null brush), 2 to draw.
int PrepareBrushRect(HDC hDC, const RECT *lprc, HBRUSH hbr, Target *t, COLORREF *color, IntRect *r) {
    Dc *dc = LookupDc(hDC);
    if (!dc || !lprc) return 0;
    // Real brushes are looked up first; the value is read as a colour index only when it names
    // none.
    if (Brush *b = LookupBrush(hbr)) {
        if (b->style == BS_NULL) return 1;
        *color = BrushColor(*dc, *b);
    } else if (!SystemColorBrush(hbr, color)) {
        return 0;
    }
    if (!ResolveTarget(*dc, t)) return 0;
    POINT a = ToImage(*dc, *t, lprc->left, lprc->top), c = ToImage(*dc, *t, lprc->right, lprc->bottom);
    *r = IntRect{a.x, a.y, c.x, c.y};
    return 2;
}

}  // namespace

int WINAPI FillRect(HDC hDC, const RECT *lprc, HBRUSH hbr) {
    WorldGuard lock(WorldLock());
    Target t;
    COLORREF color = 0;
    IntRect r;
    const int ready = PrepareBrushRect(hDC, lprc, hbr, &t, &color, &r);
    // 0 and 1 are already the values to return: failure, or success with nothing drawn.
    if (ready != 2) return ready;
    plat::gdi::FillRect(t, r, color);
    return 1;
}

int WINAPI FrameRect(HDC hDC, const RECT *lprc, HBRUSH hbr) {
    WorldGuard lock(WorldLock());
    Target t;
    COLORREF color = 0;
    IntRect r;
    const int ready = PrepareBrushRect(hDC, lprc, hbr, &t, &color, &r);
    if (ready != 2) return ready;
    if (r.Empty()) return 1;
    Region frame(r);
    // Leaves a border one pixel thick whatever the mapping: a 10 by 5 rectangle loses its inner 8
    // by 3.
    frame.Subtract(IntRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1});
    FillRegion(t, frame, color);
    return 1;
}

BOOL WINAPI InvertRect(HDC hDC, const RECT *lprc) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hDC);
    Target t;
    if (!dc || !lprc || !ResolveTarget(*dc, &t)) return FALSE;
    POINT a = ToImage(*dc, t, lprc->left, lprc->top), c = ToImage(*dc, t, lprc->right, lprc->bottom);
    // R2_NOT ignores the pen colour, so 0 is only a filler. Inverting the same rectangle again
    // brings its colours back.
    plat::gdi::FillRect(t, IntRect{a.x, a.y, c.x, c.y}, 0, R2_NOT);
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    // The old position must be handed out before it is overwritten. It is kept in logical units
    // and mapped only when a line is drawn.
    if (lppt) *lppt = dc->st.cur;
    dc->st.cur = {x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !ResolveTarget(*dc, &t)) return FALSE;
    POINT pts[2] = {ToImage(*dc, t, dc->st.cur.x, dc->st.cur.y), ToImage(*dc, t, x, y)};
    StrokePolyline(*dc, t, pts, 2, false);
    // The end point was not drawn, but the next LineTo starts there and draws it. The position
    // moves even without a pen, but not when the call fails.
    dc->st.cur = {x, y};
    return TRUE;
}

// Neither uses nor moves the current position.
BOOL WINAPI Polyline(HDC hdc, const POINT *apt, int cpt) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !apt || cpt < 2 || !ResolveTarget(*dc, &t)) return FALSE;
    std::vector<POINT> pts(static_cast<size_t>(cpt));
    for (int i = 0; i < cpt; ++i) pts[size_t(i)] = ToImage(*dc, t, apt[i].x, apt[i].y);
    StrokePolyline(*dc, t, pts.data(), cpt, false);
    return TRUE;
}

// Fills first and strokes the closed outline afterwards, so the pen ends up on top along the edge.
// Two points are allowed: they enclose no area, and only the outline is drawn.
BOOL WINAPI Polygon(HDC hdc, const POINT *apt, int cpt) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !apt || cpt < 2 || !ResolveTarget(*dc, &t)) return FALSE;
    std::vector<POINT> pts(static_cast<size_t>(cpt));
    for (int i = 0; i < cpt; ++i) pts[size_t(i)] = ToImage(*dc, t, apt[i].x, apt[i].y);
    if (Brush *b = CurrentBrush(*dc))
        FillRegion(t, PolygonRegion(pts.data(), cpt, dc->st.polyFillMode, RowsFrom(t), RowsTo(t)), BrushColor(*dc, *b),
                   dc->st.rop2);
    StrokePolyline(*dc, t, pts.data(), cpt, true);
    return TRUE;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !ResolveTarget(*dc, &t)) return FALSE;
    IntRect r = ImageRect(*dc, t, left, top, right, bottom);
    int pw = PenWidth(*dc);
    if (pw == 0) {
        // Without a pen the filled area is one pixel smaller on the right and bottom.
        Paint(*dc, t, Region(IntRect{r.left, r.top, r.right - 1, r.bottom - 1}), Region());
        return TRUE;
    }
    // The pen lies wholly inside the rectangle: with edges at 10 and 30 and a pen of 2, the brush
    // gets 12 to 28 and the outline the rest.
    IntRect inner{r.left + pw, r.top + pw, r.right - pw, r.bottom - pw};
    Region outline(r);
    outline.Subtract(inner);
    Paint(*dc, t, Region(inner), outline);
    return TRUE;
}

BOOL WINAPI Ellipse(HDC hdc, int left, int top, int right, int bottom) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !ResolveTarget(*dc, &t)) return FALSE;
    IntRect r = ImageRect(*dc, t, left, top, right, bottom);
    int pw = PenWidth(*dc);
    // Only the rows of the clip are built, which keeps a huge ellipse cheap. The outline is the
    // outer shape minus the inner one; without a pen both are the same and it is empty.
    Region outer = EllipseRegion(r.left, r.top, r.right, r.bottom, RowsFrom(t), RowsTo(t));
    Region inner =
        pw ? EllipseRegion(r.left + pw, r.top + pw, r.right - pw, r.bottom - pw, RowsFrom(t), RowsTo(t)) : outer;
    Region outline = outer;
    outline.Subtract(inner);
    Paint(*dc, t, inner, outline);
    return TRUE;
}

BOOL WINAPI RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !ResolveTarget(*dc, &t)) return FALSE;
    IntRect r = ImageRect(*dc, t, left, top, right, bottom);
    int pw = PenWidth(*dc);
    Region outer = RoundRectRegion(r.left, r.top, r.right, r.bottom, width, height, RowsFrom(t), RowsTo(t));
    // The corner ellipse shrinks by the pen on both sides, which keeps the two curves concentric:
    // a width of 20 with a pen of 3 becomes 14, so the radius goes from 10 to 7.
    Region inner = pw ? RoundRectRegion(r.left + pw, r.top + pw, r.right - pw, r.bottom - pw, width - 2 * pw,
                                        height - 2 * pw, RowsFrom(t), RowsTo(t))
                      : outer;
    Region outline = outer;
    outline.Subtract(inner);
    Paint(*dc, t, inner, outline);
    return TRUE;
}
