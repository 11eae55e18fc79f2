// Device contexts: memory DCs on bitmaps, window DCs on the framebuffer, the
// display DC, selection of objects, SaveDC/RestoreDC and the drawing target a
// DC resolves to on each call.
#include <windows.h>

#include "gdi/gdi_private.h"
#include "internal/display.h"
#include "internal/world_lock.h"

namespace plat::gdi {

namespace {

// Takes no lock itself; the callers hold the world lock. The object table owns the DC from
// AddObject on and the handle is the way back to it. A memory DC starts on the shared default
// bitmap, so it has a surface to resolve before one is selected.
HDC NewDc(Dc::Type type, HWND hwnd, bool client) {
    auto dc = std::make_unique<Dc>();
    dc->type = type;
    dc->hwnd = hwnd;
    dc->client = client;
    dc->st = DefaultState();
    if (type == Dc::Type::Memory) dc->st.bitmap = DefaultBitmapHandle();
    return reinterpret_cast<HDC>(AddObject(std::move(dc)));
}

// Keeps each bitmap's record of the DC that holds it in step with the DC's state.
void SetSelectedBitmap(Dc &dc, HDC self, HBITMAP h) {
    // The old bitmap is released before the new one is claimed, so reselecting the same bitmap
    // ends with it marked as held. A mark naming some other DC is left alone.
    if (Bitmap *old = LookupBitmap(dc.st.bitmap); old && old->selectedIn == self) old->selectedIn = nullptr;
    dc.st.bitmap = h;
    // Stock bitmaps are not marked, which lets many DCs hold the same one at once.
    if (Bitmap *b = LookupBitmap(h); b && !b->stock) b->selectedIn = self;
}

}  // namespace

// Logical to device: with a window origin of 100 and a viewport origin of 20, x = 130 becomes 50.
POINT ToDevice(const Dc &dc, int x, int y) {
    return {x - dc.st.winOrg.x + dc.st.vpOrg.x, y - dc.st.winOrg.y + dc.st.vpOrg.y};
}

// Exact inverse of ToDevice: with the same origins, 50 goes back to 130. A change to one must be
// mirrored in the other.
POINT ToLogical(const Dc &dc, int x, int y) {
    return {x - dc.st.vpOrg.x + dc.st.winOrg.x, y - dc.st.vpOrg.y + dc.st.winOrg.y};
}

// Works out the surface, origin and clip afresh for each drawing call, because bitmaps can be
// deleted and windows moved between calls. The clip comes out in image coordinates. The image and
// bitmap pointers are borrowed, so the Target should not be kept after the world lock is released.
bool ResolveTarget(Dc &dc, Target *out) {
    switch (dc.type) {
        case Dc::Type::Memory: {
            Bitmap *b = LookupBitmap(dc.st.bitmap);
            // The selected bitmap may have been deleted since; drawing then falls back to the
            // default one.
            if (!b) b = DefaultBitmap();
            ClearIfStale(*b);
            out->image = b->image.get();
            out->bitmap = b;
            out->display = false;
            out->originX = out->originY = 0;
            // The shared 1 x 1 bitmap of a fresh memory DC is never drawn on.
            out->clip = b->stock ? Region() : Region(IntRect{0, 0, b->width, b->height});
            if (dc.st.clip) out->clip.Intersect(*dc.st.clip);
            return true;
        }
        case Dc::Type::Display: {
            out->image = DisplayImage();
            out->bitmap = nullptr;
            out->display = true;
            out->originX = out->originY = 0;
            out->clip = Region(IntRect{0, 0, DisplayWidth(), DisplayHeight()});
            if (dc.st.clip) out->clip.Intersect(*dc.st.clip);
            return true;
        }
        case Dc::Type::Window: {
            uint64_t gen = WindowTreeGeneration();
            // The window's visible region is cached in the DC and asked for again when the window
            // tree's generation changes. Generation 0 never counts as cached.
            if (dc.surfaceGeneration != gen || gen == 0) {
                WindowSurface s;
                if (!QueryWindowSurface(dc.hwnd, dc.client, &s)) return false;
                dc.surface = std::move(s);
                dc.surfaceGeneration = gen;
            }
            out->image = DisplayImage();
            out->bitmap = nullptr;
            out->display = true;
            out->originX = dc.surface.originX;
            out->originY = dc.surface.originY;
            out->clip = dc.surface.visible;
            // Keeps the clip inside the framebuffer, since a window can hang over the display's
            // edge.
            out->clip.Intersect(IntRect{0, 0, DisplayWidth(), DisplayHeight()});
            if (dc.st.clip) {
                // The DC's clip is relative to its origin, while the target clip uses display
                // coordinates. At origin x 200, a clip from 0 to 50 becomes 200 to 250. A copy is
                // shifted so the stored clip does not drift from call to call.
                Region c = *dc.st.clip;
                c.Offset(out->originX, out->originY);
                out->clip.Intersect(c);
            }
            // Already in display coordinates, hence no offset. It sits outside the DC's saved
            // state, so RestoreDC cannot lift it.
            if (dc.paintClip) out->clip.Intersect(*dc.paintClip);
            return true;
        }
    }
    return false;
}

// A brush handle that no longer resolves falls back to white. Null means a BS_NULL brush is
// selected, which callers must handle.
Brush *CurrentBrush(Dc &dc) {
    Brush *b = LookupBrush(dc.st.brush);
    if (!b) b = LookupBrush(static_cast<HBRUSH>(Stock(WHITE_BRUSH)));
    return b->style == BS_NULL ? nullptr : b;
}

Pen *CurrentPen(Dc &dc) {
    Pen *p = LookupPen(dc.st.pen);
    if (!p) p = LookupPen(static_cast<HPEN>(Stock(BLACK_PEN)));
    return p->style == PS_NULL ? nullptr : p;
}

// A brush flagged dcBrush has no colour of its own and follows the DC's setting. The mask drops
// the high byte, leaving plain RGB.
COLORREF BrushColor(Dc &dc, const Brush &b) { return (b.dcBrush ? dc.st.dcBrushColor : b.color) & 0xFFFFFF; }
COLORREF PenColor(Dc &dc, const Pen &p) { return (p.dcPen ? dc.st.dcPenColor : p.color) & 0xFFFFFF; }

void Touch(const Target &t) { Touch(t, t.clip.Bounds()); }

// Has to run after the pixels are written: it reports the changed area for the display and reduces
// a monochrome bitmap to two colours.
void Touch(const Target &t, const IntRect &drawn) {
    if (t.display) {
        const IntRect c = t.clip.Bounds();
        MarkDisplayChanged(IntRect{std::max(c.left, drawn.left), std::max(c.top, drawn.top),
                                   std::min(c.right, drawn.right), std::min(c.bottom, drawn.bottom)});
    }
    if (t.bitmap && t.bitmap->mono && !t.bitmap->stock) {
        // A monochrome bitmap holds only black and white: colours drawn into
        // it become the nearer of the two.
        auto *px = reinterpret_cast<uint32_t *>(pixman_image_get_data(t.bitmap->image.get()));
        // pixman gives the stride in bytes; the pixels are addressed as 32-bit words.
        int stride = pixman_image_get_stride(t.bitmap->image.get()) / 4;
        for (int y = 0; y < t.bitmap->height; ++y)
            for (int x = 0; x < t.bitmap->width; ++x) {
                uint32_t &p = px[size_t(y) * size_t(stride) + size_t(x)];
                // The weights add up to 100, so the cutoff of 12800 is a brightness of 128. Pure
                // green scores 255 * 59 = 15045 and turns white; pure red scores 7650 and turns
                // black. The whole bitmap is scanned, but pixels already black or white map to
                // themselves.
                uint32_t lum = ((p >> 16) & 0xFF) * 30 + ((p >> 8) & 0xFF) * 59 + (p & 0xFF) * 11;
                p = lum >= 12800 ? 0xFFFFFFu : 0;
            }
    }
}

}  // namespace plat::gdi

namespace plat {

HDC CreateWindowDC(HWND hwnd, bool client, const Region *extraClip) {
    WorldGuard lock(WorldLock());
    WindowSurface probe;
    // Queried to reject a bad window before a DC is made; the result is not kept, as ResolveTarget
    // does its own query.
    if (!QueryWindowSurface(hwnd, client, &probe)) return nullptr;
    HDC h = gdi::NewDc(gdi::Dc::Type::Window, hwnd, client);
    if (extraClip) {
        // The region is copied into the DC, so the caller's may go away afterwards.
        if (gdi::Dc *dc = gdi::LookupDc(h)) dc->paintClip = *extraClip;
    }
    return h;
}

}  // namespace plat

using namespace plat::gdi;
using plat::IntRect;
using plat::Region;
using plat::WorldGuard;
using plat::WorldLock;

HDC WINAPI GetDC(HWND hWnd) {
    WorldGuard lock(WorldLock());
    if (!hWnd) return NewDc(Dc::Type::Display, nullptr, true);
    // CreateWindowDC takes the world lock again while it is held here, so that lock has to be
    // recursive.
    return plat::CreateWindowDC(hWnd, true, nullptr);
}

HDC WINAPI GetWindowDC(HWND hWnd) {
    WorldGuard lock(WorldLock());
    if (!hWnd) return NewDc(Dc::Type::Display, nullptr, false);
    return plat::CreateWindowDC(hWnd, false, nullptr);
}

int WINAPI ReleaseDC(HWND, HDC hDC) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hDC);
    // Memory DCs are refused and must go through DeleteDC, which also releases their bitmap.
    if (!dc || dc->type == Dc::Type::Memory) return 0;
    RemoveObject(hDC);
    return 1;
}

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    WorldGuard lock(WorldLock());
    // hdc is just checked for validity. The new DC takes no settings from it, and null is
    // accepted.
    if (hdc && !LookupDc(hdc)) return nullptr;
    return NewDc(Dc::Type::Memory, nullptr, true);
}

BOOL WINAPI DeleteDC(HDC hdc) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    // Bitmaps are let go before the DC is destroyed. Otherwise their selectedIn would keep naming
    // a dead handle.
    SetSelectedBitmap(*dc, hdc, nullptr);
    for (DcState &s : dc->saved) {
        if (Bitmap *b = LookupBitmap(s.bitmap); b && b->selectedIn == hdc) b->selectedIn = nullptr;
    }
    return RemoveObject(hdc) ? TRUE : FALSE;
}

int WINAPI SaveDC(HDC hdc) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return 0;
    dc->saved.push_back(dc->st);
    // Levels count from 1, so the first save returns 1 and 0 can mean failure.
    return int(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    int n = int(dc->saved.size());
    // With three saved states, -1 gives index 2, the latest, and 1 gives index 0, the oldest.
    int index = nSavedDC < 0 ? n + nSavedDC : nSavedDC - 1;  // -1 is the latest
    if (index < 0 || index >= n) return FALSE;
    DcState st = std::move(dc->saved[size_t(index)]);
    // Discards the restored state and those saved after it; restoring level 2 of 3 leaves one. The
    // state is moved out first because this destroys its slot.
    dc->saved.resize(size_t(index));
    HBITMAP bm = st.bitmap;
    if (dc->type == Dc::Type::Memory) {
        // The saved bitmap may have gone or moved to another DC meanwhile.
        Bitmap *b = LookupBitmap(bm);
        // The saved bitmap is usable if it is unclaimed, still ours, or claimed by a DC that no
        // longer exists. Failing that, the default bitmap stands in.
        if (!b || (b->selectedIn && b->selectedIn != hdc && LookupDc(b->selectedIn))) bm = DefaultBitmapHandle();
    }
    HBITMAP current = dc->st.bitmap;
    dc->st = std::move(st);
    // The assignment above replaced the bitmap handle without any bookkeeping. Putting the current
    // one back lets SetSelectedBitmap release it properly before claiming the restored one. Other
    // DC types simply keep what they had.
    dc->st.bitmap = current;
    if (dc->type == Dc::Type::Memory) SetSelectedBitmap(*dc, hdc, bm);
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Object *o = LookupObject(h);
    if (!dc || !o) return nullptr;
    switch (o->kind) {
        case Kind::Bitmap: {
            if (dc->type != Dc::Type::Memory) return nullptr;
            Bitmap *b = static_cast<Bitmap *>(o);
            HBITMAP nb = static_cast<HBITMAP>(h);
            if (b->selectedIn && b->selectedIn != hdc) {
                Dc *other = LookupDc(b->selectedIn);
                // The mark alone is not proof: the bitmap is refused just when the other DC still
                // exists and really holds it.
                if (other && other->st.bitmap == nb) return nullptr;  // one DC at a time
            }
            HBITMAP old = dc->st.bitmap;
            // If the previous bitmap was deleted meanwhile, the caller gets the default handle,
            // which it can still select back later.
            if (!LookupBitmap(old)) old = DefaultBitmapHandle();
            SetSelectedBitmap(*dc, hdc, nb);
            return old;
        }
        case Kind::Brush: {
            HGDIOBJ old = dc->st.brush;
            // Pens, brushes and fonts may be shared between DCs, so nothing is recorded on the
            // object; CurrentBrush and CurrentPen cope later with handles that have gone.
            dc->st.brush = static_cast<HBRUSH>(h);
            return old;
        }
        case Kind::Pen: {
            HGDIOBJ old = dc->st.pen;
            dc->st.pen = static_cast<HPEN>(h);
            return old;
        }
        case Kind::Font: {
            HGDIOBJ old = dc->st.font;
            dc->st.font = static_cast<HFONT>(h);
            return old;
        }
        case Kind::Rgn: {
            Region r = static_cast<RegionObject *>(o)->rgn;
            // Selecting a region sets the clip, and the value returned is SelectClip's int result
            // cast to a handle, not a previous object.
            return reinterpret_cast<HGDIOBJ>(intptr_t(SelectClip(*dc, &r, RGN_COPY)));
        }
        default:
            return nullptr;
    }
    return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN:
            return dc->st.pen;
        case OBJ_BRUSH:
            return dc->st.brush;
        case OBJ_FONT:
            return dc->st.font;
        case OBJ_BITMAP:
            // Window and display DCs draw on the framebuffer and have no bitmap to report.
            return dc->type == Dc::Type::Memory ? dc->st.bitmap : nullptr;
        default:
            return nullptr;
    }
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    WorldGuard lock(WorldLock());
    // A null handle is accepted and answered from the display, like any valid DC; just a bad
    // handle gives 0.
    if (hdc && !LookupDc(hdc)) return 0;
    int bits = plat::DisplayBits();
    switch (index) {
        case BITSPIXEL:
            // 15-bit pixels occupy 16 bits, and that storage size is what gets reported.
            return bits == 15 ? 16 : bits;
        case PLANES:
            return 1;
        case HORZRES:
            return plat::DisplayWidth();
        case VERTRES:
            return plat::DisplayHeight();
        case HORZSIZE:
            // Millimetres at 96 dots per inch: width / 96 * 25.4, kept in integers. 1920 pixels
            // give 508.
            return plat::DisplayWidth() * 254 / 960;
        case VERTSIZE:
            return plat::DisplayHeight() * 254 / 960;
        case LOGPIXELSX:
        case LOGPIXELSY:
            return 96;
        case NUMCOLORS:
            return bits <= 8 ? 256 : -1;
        case RASTERCAPS:
            return 0x0001 | 0x0008 | 0x0080 | 0x0200 | 0x0800;  // bitblt, bitmap64, DI bitmaps, DIB to dev, stretch
        default:
            return 0;
    }
}
