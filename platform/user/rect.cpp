// Rectangle helpers. An empty rectangle has no width or no height.
#include <windows.h>

#include <algorithm>

// Plain arithmetic on the caller's RECTs, with no lock or shared state. Right and bottom edges lie
// outside the rectangle, and a null pointer gives FALSE everywhere except in IsRectEmpty, which
// counts it as empty.
BOOL WINAPI SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
    if (!lprc) return FALSE;
    *lprc = {xLeft, yTop, xRight, yBottom};
    return TRUE;
}

BOOL WINAPI SetRectEmpty(LPRECT lprc) {
    if (!lprc) return FALSE;
    *lprc = {0, 0, 0, 0};
    return TRUE;
}

BOOL WINAPI CopyRect(LPRECT lprcDst, const RECT *lprcSrc) {
    if (!lprcDst || !lprcSrc) return FALSE;
    *lprcDst = *lprcSrc;
    return TRUE;
}

BOOL WINAPI OffsetRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left += dx;
    lprc->right += dx;
    lprc->top += dy;
    lprc->bottom += dy;
    return TRUE;
}

// Negative amounts shrink, with no clamping: left 0, right 10 and dx -6 give left 6, right 4,
// which IsRectEmpty reports as empty.
BOOL WINAPI InflateRect(LPRECT lprc, int dx, int dy) {
    if (!lprc) return FALSE;
    lprc->left -= dx;
    lprc->right += dx;
    lprc->top -= dy;
    lprc->bottom += dy;
    return TRUE;
}

BOOL WINAPI IsRectEmpty(const RECT *lprc) { return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top; }

BOOL WINAPI IntersectRect(LPRECT lprcDst, const RECT *a, const RECT *b) {
    if (!lprcDst) return FALSE;
    // Touching edges don't overlap: spans 0..10 and 10..20 meet this test. A null source also
    // empties the destination.
    if (!a || !b || IsRectEmpty(a) || IsRectEmpty(b) || a->left >= b->right || b->left >= a->right ||
        a->top >= b->bottom || b->top >= a->bottom) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    *lprcDst = {std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
                std::min(a->bottom, b->bottom)};
    return TRUE;
}

BOOL WINAPI UnionRect(LPRECT lprcDst, const RECT *a, const RECT *b) {
    if (!lprcDst || !a || !b) return FALSE;
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        SetRectEmpty(lprcDst);
        return FALSE;
    }
    // An empty source is skipped so that its coordinates can't stretch the result. Otherwise the
    // bounding box includes any gap: spans 0..10 and 20..30 give 0..30.
    if (ea) {
        *lprcDst = *b;
    } else if (eb) {
        *lprcDst = *a;
    } else {
        *lprcDst = {std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                    std::max(a->bottom, b->bottom)};
    }
    return TRUE;
}

BOOL WINAPI PtInRect(const RECT *lprc, POINT pt) {
    return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}

BOOL WINAPI EqualRect(const RECT *a, const RECT *b) {
    // Compares coordinates only, so two empty rectangles at different positions are unequal.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
