// Regions: rectangles, rounded rectangles, ellipses and polygons as spans per
// row, their combinations, and filling them.
#include <algorithm>
#include <cmath>

#include "gdi/gdi_private.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

// A default Region already holds an initialised pixman region, so it is finished before being
// initialised again from the boxes. Pixman sorts and merges the boxes, so callers may pass them in
// any order and overlapping.
Region FromBoxes(std::vector<pixman_box32_t> &boxes) {
    Region r;
    if (boxes.empty()) return r;
    pixman_region32_fini(r.Raw());
    pixman_region32_init_rects(r.Raw(), boxes.data(), int(boxes.size()));
    return r;
}

void Order(int &a, int &b) {
    if (a > b) std::swap(a, b);
}

}  // namespace

int RegionType(const Region &r) {
    if (r.Empty()) return NULLREGION;
    return pixman_region32_n_rects(const_cast<pixman_region32_t *>(r.Raw())) == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Builds one span per row from the rows in both [top, bottom) and [rowFrom, rowTo), which spares a
// drawing call the rows outside its clip. Corners may come in any order. A corner ellipse at most
// one pixel wide or high gives the plain rectangle, and the row limits are then not applied.
Region RoundRectRegion(int left, int top, int right, int bottom, int w, int h, int rowFrom, int rowTo) {
    Order(left, right);
    Order(top, bottom);
    // A corner ellipse larger than the rectangle is cut down to it; at exactly that size the
    // straight edges vanish and the shape is a full ellipse.
    w = std::min(std::abs(w), right - left);
    h = std::min(std::abs(h), bottom - top);
    if (w <= 1 || h <= 1) return Region(IntRect{left, top, right, bottom});
    double a = w / 2.0, b = h / 2.0;
    std::vector<pixman_box32_t> boxes;
    for (int y = std::max(top, rowFrom), end = std::min(bottom, rowTo); y < end; ++y) {
        // dy is how far the row's centre lies beyond the centre line of the nearer corner
        // ellipses. It stays 0 in the straight middle part, where the row keeps its full width.
        double yc = y + 0.5, dy = 0;
        if (yc < top + b)
            dy = top + b - yc;
        else if (yc > bottom - b)
            dy = yc - (bottom - b);
        int xl = left, xr = right;
        if (dy > 0) {
            // For a 4 by 4 circle at 0,0 the first row has dy = 1.5 and b = 2, so q = 0.4375 and
            // dx is about 1.32. Then xl = ceil(0.18) = 1 and xr = floor(2.82) + 1 = 3, so pixels 1
            // and 2 are set.
            double q = 1.0 - (dy / b) * (dy / b);
            double dx = q > 0 ? a * std::sqrt(q) : 0;
            // A pixel belongs when its centre lies inside the curve.
            xl = int(std::ceil(left + a - dx - 0.5));
            xr = int(std::floor(right - a + dx - 0.5)) + 1;
        }
        if (xr > xl) boxes.push_back({xl, y, xr, y + 1});
    }
    return FromBoxes(boxes);
}

Region EllipseRegion(int left, int top, int right, int bottom, int rowFrom, int rowTo) {
    return RoundRectRegion(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top), rowFrom, rowTo);
}

// Cuts each row's centre line with all edges, sorts the crossings by x and fills between
// neighbouring ones as the mode demands. The last point joins back to the first by the modulo
// below. Fewer than three points enclose nothing and give an empty region.
Region PolygonRegion(const POINT *pts, int n, int mode, int rowFrom, int rowTo) {
    std::vector<pixman_box32_t> boxes;
    if (!pts || n < 3) return Region();
    int minY = pts[0].y, maxY = pts[0].y;
    for (int i = 1; i < n; ++i) minY = std::min<int>(minY, pts[i].y), maxY = std::max<int>(maxY, pts[i].y);
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = std::max(minY, rowFrom), end = std::min(maxY, rowTo); y < end; ++y) {
        double yc = y + 0.5;
        xs.clear();
        for (int i = 0; i < n; ++i) {
            const POINT &p = pts[i], &q = pts[(i + 1) % n];
            // A horizontal edge never crosses a row centre, and it would divide by zero in the
            // slope below.
            if (p.y == q.y) continue;
            bool down = q.y > p.y;
            double y0 = down ? p.y : q.y, y1 = down ? q.y : p.y;
            // Vertices are whole numbers and row centres end in .5, so a row never runs through a
            // vertex. A crossing is thus neither lost nor counted twice where two edges meet, and
            // each row gets an even number of them.
            if (yc < y0 || yc >= y1) continue;
            double x = p.x + (yc - p.y) * double(q.x - p.x) / double(q.y - p.y);
            xs.push_back({x, down ? 1 : -1});
        }
        std::sort(xs.begin(), xs.end(), [](const Cross &a, const Cross &b) { return a.x < b.x; });
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += xs[i].dir;
            // WINDING fills while the sum of edge directions is not zero; any other mode fills
            // every second gap. Two nested squares drawn the same way round give the sums 1, 2, 1
            // and fill completely, while the alternate rule leaves the inner one open.
            bool inside = mode == WINDING ? wind != 0 : (i % 2) == 0;
            if (!inside) continue;
            // A pixel is in when its centre is at or right of the left crossing and strictly left
            // of the right one. Crossings at 1.5 and 3.5 give pixels 1 and 2. Polygons sharing an
            // edge therefore neither overlap nor leave a gap.
            int xl = int(std::ceil(xs[i].x - 0.5)), xr = int(std::ceil(xs[i + 1].x - 0.5));
            if (xr > xl) boxes.push_back({xl, y, xr, y + 1});
        }
    }
    return FromBoxes(boxes);
}

namespace {

// The extent of the DC's surface in device coordinates.
IntRect SurfaceBounds(Dc &dc) {
    Target t;
    if (!ResolveTarget(dc, &t)) return {};
    // Tested before the bitmap, so a window DC always reports the size of its own surface.
    if (dc.type == Dc::Type::Window) return {0, 0, dc.surface.width, dc.surface.height};
    if (t.bitmap) return {0, 0, t.bitmap->width, t.bitmap->height};
    return {0, 0, pixman_image_get_width(t.image), pixman_image_get_height(t.image)};
}

// Resolves the target anew, so the type describes the clip that drawing will really use, not just
// the region that was selected.
int EffectiveType(Dc &dc) {
    Target t;
    if (!ResolveTarget(dc, &t)) return ERROR;
    return RegionType(t.clip);
}

}  // namespace

// Changes the clip selected in the DC, which is kept in device coordinates; an unset clip means
// none was selected. A null region is accepted by RGN_COPY alone, where it removes the clip.
int SelectClip(Dc &dc, const Region *rgn, int mode) {
    if (mode == RGN_COPY) {
        if (rgn)
            dc.st.clip = *rgn;
        else
            dc.st.clip.reset();
        return EffectiveType(dc);
    }
    if (!rgn) return ERROR;
    // Without a selected clip the combination starts from the whole surface. Excluding a rectangle
    // from a fresh DC thus leaves the rest of the surface. Working on a copy keeps the old clip
    // when the mode is unknown.
    Region cur = dc.st.clip ? *dc.st.clip : Region(SurfaceBounds(dc));
    switch (mode) {
        case RGN_AND:
            cur.Intersect(*rgn);
            break;
        case RGN_OR:
            cur.Union(*rgn);
            break;
        case RGN_XOR:
            cur.Xor(*rgn);
            break;
        case RGN_DIFF:
            cur.Subtract(*rgn);
            break;
        default:
            return ERROR;
    }
    dc.st.clip = std::move(cur);
    return EffectiveType(dc);
}

}  // namespace plat::gdi

using namespace plat::gdi;
using plat::IntRect;
using plat::Region;
using plat::WorldGuard;
using plat::WorldLock;

namespace {

// Moves the region into a new object and hands that to the handle table. Callers hold the world
// lock.
HRGN NewRegion(Region r) {
    auto o = std::make_unique<RegionObject>();
    o->rgn = std::move(r);
    return ToHandle<HRGN>(AddObject(std::move(o)));
}

IntRect Rect(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return {l, t, r, b};
}

// A logical rectangle of the DC in device coordinates.
IntRect DeviceRect(const Dc &dc, int l, int t, int r, int b) {
    // The two corners are mapped one by one and then ordered, since a mapping may flip an axis.
    POINT a = ToDevice(dc, l, t), c = ToDevice(dc, r, b);
    return Rect(a.x, a.y, c.x, c.y);
}

}  // namespace

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    WorldGuard lock(WorldLock());
    return NewRegion(Region(Rect(x1, y1, x2, y2)));
}

// Takes no lock of its own, as CreateRectRgn does that.
HRGN WINAPI CreateRectRgnIndirect(const RECT *lprect) {
    if (!lprect) return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    WorldGuard lock(WorldLock());
    // No row limits are passed: the region outlives this call and has no clip to be limited by.
    return NewRegion(RoundRectRegion(x1, y1, x2, y2, w, h));
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    WorldGuard lock(WorldLock());
    return NewRegion(EllipseRegion(x1, y1, x2, y2));
}

HRGN WINAPI CreatePolygonRgn(const POINT *pptl, int cPoint, int iMode) {
    WorldGuard lock(WorldLock());
    // A null array or a negative count yields no handle, whereas 0 to 2 points yield a valid
    // handle to an empty region.
    if (!pptl || cPoint < 0) return nullptr;
    return NewRegion(PolygonRegion(pptl, cPoint, iMode));
}

// hrgnDst must already name a region, whose contents are replaced. RGN_COPY never looks at
// hrgnSrc2, so that handle may be null there.
int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    WorldGuard lock(WorldLock());
    RegionObject *d = LookupRegion(hrgnDst), *a = LookupRegion(hrgnSrc1);
    if (!d || !a) return ERROR;
    if (iMode == RGN_COPY) {
        d->rgn = a->rgn;
        return RegionType(d->rgn);
    }
    RegionObject *b = LookupRegion(hrgnSrc2);
    if (!b) return ERROR;
    // The result is built in a copy, so the destination may also be one of the sources, and an
    // unknown mode leaves it as it was.
    Region r = a->rgn;
    switch (iMode) {
        case RGN_AND:
            r.Intersect(b->rgn);
            break;
        case RGN_OR:
            r.Union(b->rgn);
            break;
        case RGN_XOR:
            r.Xor(b->rgn);
            break;
        case RGN_DIFF:
            r.Subtract(b->rgn);
            break;
        default:
            return ERROR;
    }
    d->rgn = std::move(r);
    return RegionType(d->rgn);
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    WorldGuard lock(WorldLock());
    RegionObject *r = LookupRegion(hrgn);
    if (!r) return ERROR;
    r->rgn.Offset(x, y);
    return RegionType(r->rgn);
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    WorldGuard lock(WorldLock());
    RegionObject *r = LookupRegion(hrgn);
    return r && r->rgn.Contains(x, y) ? TRUE : FALSE;
}

// True when at least one pixel is shared. Edges that merely touch do not count: columns 0 to 10
// and 10 to 20 have none in common, the right edge being exclusive.
BOOL WINAPI RectInRegion(HRGN hrgn, const RECT *lprect) {
    WorldGuard lock(WorldLock());
    RegionObject *r = LookupRegion(hrgn);
    if (!r || !lprect) return FALSE;
    Region probe(Rect(lprect->left, lprect->top, lprect->right, lprect->bottom));
    probe.Intersect(r->rgn);
    return probe.Empty() ? FALSE : TRUE;
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    WorldGuard lock(WorldLock());
    RegionObject *r = LookupRegion(hrgn);
    if (!r || !lprc) return ERROR;
    IntRect b = r->rgn.Empty() ? IntRect{} : r->rgn.Bounds();
    *lprc = {b.left, b.top, b.right, b.bottom};
    return RegionType(r->rgn);
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    WorldGuard lock(WorldLock());
    RegionObject *a = LookupRegion(hrgn1), *b = LookupRegion(hrgn2);
    if (!a || !b) return FALSE;
    // Settled first, so that two empty regions are equal whatever bounds they still carry.
    if (a->rgn.Empty() && b->rgn.Empty()) return TRUE;
    return a->rgn == b->rgn ? TRUE : FALSE;
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    WorldGuard lock(WorldLock());
    RegionObject *r = LookupRegion(hrgn);
    if (!r) return FALSE;
    r->rgn = Region(Rect(left, top, right, bottom));
    return TRUE;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    RegionObject *r = LookupRegion(hrgn);
    Brush *b = LookupBrush(hbr);
    Target t;
    if (!dc || !r || !b || !ResolveTarget(*dc, &t)) return FALSE;
    // A null brush has nothing to paint, which counts as success.
    if (b->style == BS_NULL) return TRUE;
    // The copy is what gets shifted; the caller's region must stay where it is. The image position
    // of the DC's logical origin serves as the shift, so the region is moved but not scaled.
    Region rgn = r->rgn;
    POINT o = ToImage(*dc, t, 0, 0);
    rgn.Offset(o.x, o.y);
    FillRegion(t, rgn, BrushColor(*dc, *b), dc->st.rop2);
    return TRUE;
}

BOOL WINAPI PaintRgn(HDC hdc, HRGN hrgn) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    Brush *b = CurrentBrush(*dc);
    // Having no brush is a success too, as long as the handle names a region.
    if (!b) return LookupRegion(hrgn) ? TRUE : FALSE;
    Brush copy = *b;
    copy.color = BrushColor(*dc, *b);
    copy.dcBrush = false;
    RegionObject *r = LookupRegion(hrgn);
    Target t;
    if (!r || !ResolveTarget(*dc, &t)) return FALSE;
    Region rgn = r->rgn;
    POINT o = ToImage(*dc, t, 0, 0);
    rgn.Offset(o.x, o.y);
    FillRegion(t, rgn, copy.color, dc->st.rop2);
    return TRUE;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) { return ExtSelectClipRgn(hdc, hrgn, RGN_COPY); }

int WINAPI ExtSelectClipRgn(HDC hdc, HRGN hrgn, int mode) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return ERROR;
    RegionObject *r = LookupRegion(hrgn);
    // A null handle is passed on as no region, but a handle that names no region is an error.
    // Without this test a stale handle with RGN_COPY would quietly remove the clip.
    if (hrgn && !r) return ERROR;
    return SelectClip(*dc, r ? &r->rgn : nullptr, mode);
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return ERROR;
    // The rectangle arrives in logical units, while the clip is held in device units.
    Region r(DeviceRect(*dc, left, top, right, bottom));
    return SelectClip(*dc, &r, RGN_AND);
}

int WINAPI ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return ERROR;
    Region r(DeviceRect(*dc, left, top, right, bottom));
    return SelectClip(*dc, &r, RGN_DIFF);
}

// Reports the clip of the resolved target, not just the selected one, in logical coordinates.
int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !lprect || !ResolveTarget(*dc, &t)) return ERROR;
    if (t.clip.Empty()) {
        *lprect = {0, 0, 0, 0};
        return NULLREGION;
    }
    IntRect b = t.clip.Bounds();
    // The target's clip is in image coordinates, so the origin comes off before the mapping: with
    // originX 100, an edge at 110 is device column 10.
    POINT a = ToLogical(*dc, b.left - t.originX, b.top - t.originY);
    POINT c = ToLogical(*dc, b.right - t.originX, b.bottom - t.originY);
    *lprect = {a.x, a.y, c.x, c.y};
    return RegionType(t.clip);
}

// Copies only the clip selected in the DC. With none selected it returns 0 and leaves hrgn
// untouched; 1 means copied, -1 a bad handle.
int WINAPI GetClipRgn(HDC hdc, HRGN hrgn) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    RegionObject *r = LookupRegion(hrgn);
    if (!dc || !r) return -1;
    if (!dc->st.clip) return 0;
    r->rgn = *dc->st.clip;
    return 1;
}
