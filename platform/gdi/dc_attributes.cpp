// The plain attributes of a DC (colours, modes, alignment) and its coordinate
// space. Only MM_TEXT with window and viewport origins is modelled: the world
// transform is kept and reported but must stay the identity to be honoured.
#include "gdi/gdi_private.h"
#include "internal/world_lock.h"

using namespace plat::gdi;
using plat::WorldGuard;
using plat::WorldLock;

namespace {

// Sets one field of the DC's state, returning the old value or `fail`.
template <class T, class F>
T Swap(HDC hdc, T fail, F field, T value) {
    // The lock covers both the read of the old value and the write of the new one, so no other
    // holder of it can slip in between.
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return fail;
    // Binding to T & is why the setters' lambdas spell out a reference return type. Without it a
    // lambda would return a copy, which cannot bind here.
    T &slot = field(dc->st);
    T old = slot;
    slot = value;
    return old;
}

// Reading counterpart of Swap: the lambda may return by value, and an unknown handle gives `fail`.
// Callers pick a `fail` that stands apart from real settings where one exists.
template <class T, class F>
T Get(HDC hdc, T fail, F field) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    return dc ? field(dc->st) : fail;
}

}  // namespace

// Blit paints the black pixels of a monochrome source in the destination DC's text colour.
COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    return Swap<COLORREF>(
        hdc, CLR_INVALID, [](DcState &s) -> COLORREF & { return s.textColor; }, color);
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    return Get<COLORREF>(hdc, CLR_INVALID, [](DcState &s) { return s.textColor; });
}
// Used in two ways by Blit: on a destination DC it replaces the white pixels of a monochrome
// source, and on a source DC it is the colour that turns white when copying to a monochrome
// bitmap.
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return Swap<COLORREF>(
        hdc, CLR_INVALID, [](DcState &s) -> COLORREF & { return s.bkColor; }, color);
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    return Get<COLORREF>(hdc, CLR_INVALID, [](DcState &s) { return s.bkColor; });
}
int WINAPI SetBkMode(HDC hdc, int mode) {
    // Rejected before the lock is taken, leaving the old mode in place. 0 is not a background
    // mode, so it is free to mean failure.
    if (mode != TRANSPARENT && mode != OPAQUE) return 0;
    return Swap<int>(
        hdc, 0, [](DcState &s) -> int & { return s.bkMode; }, mode);
}
int WINAPI GetBkMode(HDC hdc) {
    return Get<int>(hdc, 0, [](DcState &s) { return s.bkMode; });
}
// Failure is all ones because 0 is a legitimate alignment (left and top).
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    return Swap<UINT>(
        hdc, 0xFFFFFFFFu, [](DcState &s) -> UINT & { return s.textAlign; }, align);
}
UINT WINAPI GetTextAlign(HDC hdc) {
    return Get<UINT>(hdc, 0xFFFFFFFFu, [](DcState &s) { return s.textAlign; });
}
int WINAPI SetROP2(HDC hdc, int rop2) {
    // The valid codes run without gaps from R2_BLACK to R2_WHITE, so a range check is enough.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return Swap<int>(
        hdc, 0, [](DcState &s) -> int & { return s.rop2; }, rop2);
}
int WINAPI GetROP2(HDC hdc) {
    return Get<int>(hdc, 0, [](DcState &s) { return s.rop2; });
}
// BrushColor reads this at drawing time for brushes flagged dcBrush, so a change takes effect
// without selecting the brush again.
COLORREF WINAPI SetDCBrushColor(HDC hdc, COLORREF color) {
    return Swap<COLORREF>(
        hdc, CLR_INVALID, [](DcState &s) -> COLORREF & { return s.dcBrushColor; }, color);
}
COLORREF WINAPI SetDCPenColor(HDC hdc, COLORREF color) {
    return Swap<COLORREF>(
        hdc, CLR_INVALID, [](DcState &s) -> COLORREF & { return s.dcPenColor; }, color);
}
int WINAPI SetPolyFillMode(HDC hdc, int mode) {
    if (mode != ALTERNATE && mode != WINDING) return 0;
    return Swap<int>(
        hdc, 0, [](DcState &s) -> int & { return s.polyFillMode; }, mode);
}
// 0 and negative spacings are valid values, so failure is reported as the most negative int
// instead.
int WINAPI SetTextCharacterExtra(HDC hdc, int extra) {
    return Swap<int>(
        hdc, int(0x80000000), [](DcState &s) -> int & { return s.charExtra; }, extra);
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    // The old origin has to be copied out before the next line overwrites it.
    if (lppt) *lppt = dc->st.brushOrg;
    dc->st.brushOrg = {x, y};
    return TRUE;
}

int WINAPI SetGraphicsMode(HDC hdc, int iMode) {
    if (iMode != GM_COMPATIBLE && iMode != GM_ADVANCED) return 0;
    return Swap<int>(
        hdc, 0, [](DcState &s) -> int & { return s.graphicsMode; }, iMode);
}
int WINAPI GetGraphicsMode(HDC hdc) {
    return Get<int>(hdc, 0, [](DcState &s) { return s.graphicsMode; });
}

BOOL WINAPI SetWorldTransform(HDC hdc, const XFORM *lpxf) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    // A transform is accepted just in GM_ADVANCED, so SetGraphicsMode has to come first; otherwise
    // the stored matrix is left alone.
    if (!dc || !lpxf || dc->st.graphicsMode != GM_ADVANCED) return FALSE;
    dc->st.xform = *lpxf;
    return TRUE;
}

BOOL WINAPI GetWorldTransform(HDC hdc, LPXFORM lpxf) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !lpxf) return FALSE;
    *lpxf = dc->st.xform;
    return TRUE;
}

BOOL WINAPI ModifyWorldTransform(HDC hdc, const XFORM *lpxf, DWORD mode) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || dc->st.graphicsMode != GM_ADVANCED) return FALSE;
    XFORM &m = dc->st.xform;
    // Points are row vectors multiplied from the left. If a scales by 2 and b shifts by 10, the
    // product has eM11 = 2 and eDx = 10, taking x = 3 to 16. Swapped, eDx becomes 20 and x = 3
    // goes to 26. The result is a new XFORM, so assigning it to m cannot disturb the inputs
    // halfway through.
    auto mul = [](const XFORM &a, const XFORM &b) {  // a then b
        return XFORM{a.eM11 * b.eM11 + a.eM12 * b.eM21,       a.eM11 * b.eM12 + a.eM12 * b.eM22,
                     a.eM21 * b.eM11 + a.eM22 * b.eM21,       a.eM21 * b.eM12 + a.eM22 * b.eM22,
                     a.eDx * b.eM11 + a.eDy * b.eM21 + b.eDx, a.eDx * b.eM12 + a.eDy * b.eM22 + b.eDy};
    };
    switch (mode) {
        // Resetting ignores lpxf, which may therefore be null in this mode alone.
        case MWT_IDENTITY:
            m = XFORM{1, 0, 0, 1, 0, 0};
            return TRUE;
        case MWT_LEFTMULTIPLY:
            if (!lpxf) return FALSE;
            // The new transform applies first and the existing one after it.
            m = mul(*lpxf, m);
            return TRUE;
        case MWT_RIGHTMULTIPLY:
            if (!lpxf) return FALSE;
            // The existing transform applies first and the new one after it.
            m = mul(m, *lpxf);
            return TRUE;
        default:
            return FALSE;
    }
}

// The mode is kept for GetMapMode to report; ToDevice and ToLogical do not consult it.
int WINAPI SetMapMode(HDC hdc, int iMode) {
    if (iMode < MM_TEXT || iMode > MM_ANISOTROPIC) return 0;
    return Swap<int>(
        hdc, 0, [](DcState &s) -> int & { return s.mapMode; }, iMode);
}
int WINAPI GetMapMode(HDC hdc) {
    return Get<int>(hdc, 0, [](DcState &s) { return s.mapMode; });
}

BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->st.vpOrg;
    // ToDevice adds this origin, so raising it moves later output right and down.
    dc->st.vpOrg = {x, y};
    return TRUE;
}

BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !lppoint) return FALSE;
    *lppoint = dc->st.vpOrg;
    return TRUE;
}

BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    if (lppt) *lppt = dc->st.winOrg;
    // ToDevice subtracts this origin, the reverse of the viewport's effect: with x set to 100,
    // logical 100 lands on device 0.
    dc->st.winOrg = {x, y};
    return TRUE;
}

BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !lppoint) return FALSE;
    *lppoint = dc->st.winOrg;
    return TRUE;
}

BOOL WINAPI DPtoLP(HDC hdc, LPPOINT lppt, int c) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    // A null array is accepted when there are no points to convert; the loop then does nothing and
    // the call succeeds.
    if (!dc || (!lppt && c > 0)) return FALSE;
    for (int i = 0; i < c; ++i) lppt[i] = ToLogical(*dc, lppt[i].x, lppt[i].y);
    return TRUE;
}

BOOL WINAPI LPtoDP(HDC hdc, LPPOINT lppt, int c) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || (!lppt && c > 0)) return FALSE;
    // Converts in place. For a window DC the result is relative to the DC's own origin, since
    // ToDevice does not add the window's position on the display.
    for (int i = 0; i < c; ++i) lppt[i] = ToDevice(*dc, lppt[i].x, lppt[i].y);
    return TRUE;
}
