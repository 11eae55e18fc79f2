// Block transfers: BitBlt, StretchBlt, PatBlt, the DIB-to-device calls and
// single pixels. A plain copy is a row copy or one pixman composite; other
// raster operations read source and destination and combine them per pixel.
#include <cmath>
#include <cstdlib>

#include "gdi/gdi_private.h"
#include "internal/gdi_objects.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

// A ternary raster operation is an eight-entry truth table indexed by pattern (bit 2), source (bit
// 1) and destination (bit 0). Shifting by two lines up entries that differ only in the source, so
// a remaining bit means the source matters. SRCCOPY's 0xCC gives 0x33 ^ 0xCC = 0xFF, masked to
// 0x33: source needed. PATCOPY's 0xF0 gives 0x3C ^ 0xF0 = 0xCC, masked to 0: not needed.
bool UsesSource(uint8_t rop) { return ((rop >> 2) ^ rop) & 0x33; }
// Same test for the destination, whose entries sit one bit apart. 0xCC gives 0x66 ^ 0xCC = 0xAA,
// masked to 0, so a copy need not read the destination, while 0x55 leaves bits set and must.
bool UsesDest(uint8_t rop) { return ((rop >> 1) ^ rop) & 0x55; }

// Where Blit reads from, in the coordinates of image. The image is borrowed: whoever fills this in
// keeps it alive until Blit returns.
struct Source {
    pixman_image_t *image = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // may be negative sizes: mirrored
    bool mono = false;
    // Sources that are not DCs keep this default, so with them just exact white turns white in a
    // monochrome destination.
    COLORREF bkColor = 0xFFFFFF;  // of the source DC (colour to mono)
};

// Samples the source for every destination pixel: the destination rectangle
// dw x dh maps onto the source rectangle, mirrored when flip is set.
void SetSampling(pixman_image_t *img, const Source &s, int dw, int dh, bool flipX, bool flipY, bool smooth) {
    // Source pixels per destination pixel. dw and dh must be positive; Blit has already normalised
    // them and returned early on zero.
    double ax = double(std::abs(s.w)) / dw, ay = double(std::abs(s.h)) / dh;
    int sx = s.w < 0 ? s.x + s.w : s.x, sy = s.h < 0 ? s.y + s.h : s.y;
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    // pixman transforms map destination to source. With source x 10, width 4 and dw 8 the scale is
    // 0.5, so the centre of destination pixel 0 (0.5) samples 10.25. Flipped, the scale is -0.5
    // and the offset 14, so it samples 13.75, inside the last source column.
    t.matrix[0][0] = pixman_double_to_fixed(flipX ? -ax : ax);
    t.matrix[0][2] = pixman_double_to_fixed(flipX ? sx + std::abs(s.w) : sx);
    t.matrix[1][1] = pixman_double_to_fixed(flipY ? -ay : ay);
    t.matrix[1][2] = pixman_double_to_fixed(flipY ? sy + std::abs(s.h) : sy);
    pixman_image_set_transform(img, &t);
    pixman_image_set_filter(img, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
}

// The image often belongs to a bitmap or the display, not to this call. A transform left on it
// would distort the next blit that reads it, so each SetSampling is paired with this.
void ClearSampling(pixman_image_t *img) {
    pixman_image_set_transform(img, nullptr);
    pixman_image_set_filter(img, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

// The source pixels for a dw x dh destination, as a8r8g8b8.
std::vector<uint32_t> SourcePixels(const Source &s, int dw, int dh, bool flipX, bool flipY, bool smooth) {
    std::vector<uint32_t> px(size_t(dw) * size_t(dh));
    // tmp draws straight into px and does not own that memory, so it is released before px is
    // handed back.
    pixman_image_t *tmp = pixman_image_create_bits(PIXMAN_a8r8g8b8, dw, dh, px.data(), dw * 4);
    bool scaled = std::abs(s.w) != dw || std::abs(s.h) != dh || flipX || flipY;
    if (scaled) {
        SetSampling(s.image, s, dw, dh, flipX, flipY, smooth);
        // The source offset is 0, 0 because the transform already holds the source origin; passing
        // s.x here would apply it twice.
        pixman_image_composite32(PIXMAN_OP_SRC, s.image, nullptr, tmp, 0, 0, 0, 0, 0, 0, dw, dh);
        ClearSampling(s.image);
    } else {
        pixman_image_composite32(PIXMAN_OP_SRC, s.image, nullptr, tmp, s.x, s.y, 0, 0, 0, 0, dw, dh);
    }
    pixman_image_unref(tmp);
    return px;
}

// The pattern operand is one colour for the whole operation. A null brush supplies opaque black
// instead of cancelling the blit.
uint32_t PatternPixel(Dc &dc) {
    Brush *b = CurrentBrush(dc);
    return b ? ToArgb(BrushColor(dc, *b)) : 0xFF000000u;
}

// Normalises a rectangle given by origin and signed size; true when mirrored.
bool Normalise(int &x, int &w) {
    if (w >= 0) return false;
    x += w;
    w = -w;
    return true;
}

}  // namespace

// Draws source pixels onto the DC's logical rectangle (x, y, w, h; negative
// sizes mirror) with a ternary raster operation.
bool Blit(Dc &dc, int x, int y, int w, int h, const Source *src, DWORD rop) {
    Target t;
    if (!ResolveTarget(dc, &t)) return false;
    // The truth table for the operation is in bits 16 to 23 of the code; the other bits are not
    // looked at here.
    uint8_t r3 = uint8_t(rop >> 16);
    POINT p = ToImage(dc, t, x, y);
    int dx = p.x, dy = p.y;
    // Both sizes are positive or zero from here on, which the buffer sizes and the scale division
    // rely on. The mirroring survives in the two flags alone.
    bool flipX = Normalise(dx, w), flipY = Normalise(dy, h);
    if (w == 0 || h == 0) return true;
    IntRect dr{dx, dy, dx + w, dy + h};
    // A source the operation never reads is dropped, so it can neither shrink the clip nor cause a
    // failure. One that is needed but absent fails the call.
    if (!UsesSource(r3))
        src = nullptr;
    else if (!src || !src->image)
        return false;
    if (src) {
        if (src->w < 0) flipX = !flipX;
        if (src->h < 0) flipY = !flipY;
    }
    if (src && std::abs(src->w) == w && std::abs(src->h) == h && !flipX && !flipY) {
        // An unscaled copy touches only pixels that have a source pixel: a
        // blit from a DC with a smaller (or no) bitmap leaves the rest alone.
        int sw = pixman_image_get_width(src->image), sh = pixman_image_get_height(src->image);
        // The source image's bounds moved into destination coordinates. With dx = 100, src->x = 5
        // and a 20 pixel wide image, columns 95 to 114 have a source pixel and the rest are
        // clipped away.
        t.clip.Intersect(IntRect{dx - src->x, dy - src->y, dx - src->x + sw, dy - src->y + sh});
    }
    Region work = t.clip;
    work.Intersect(dr);
    // Nothing visible to draw counts as success, as an empty rectangle does above.
    if (work.Empty()) return true;
    bool smooth = dc.st.stretchMode == HALFTONE;

    bool destMono = t.bitmap && t.bitmap->mono;
    // Plain colour-to-colour copies need no per-pixel combining. A monochrome image on either side
    // does need colour conversion, so it takes the general path below.
    if (src && r3 == 0xCC && !src->mono && !destMono) {
        bool scaled = std::abs(src->w) != w || std::abs(src->h) != h || flipX || flipY;
        // FastCopy may decline, in which case the pixman routes below do the copy.
        if (!scaled && FastCopy(src->image, src->x, src->y, t, work, dx, dy)) return true;
        if (src->image == t.image) {
            // Same surface (a window DC onto itself): copy the source out first.
            std::vector<uint32_t> px = SourcePixels(*src, w, h, flipX, flipY, smooth);
            WritePixels(t.image, dr, px.data(), t.clip);
            Touch(t, dr);
        } else if (scaled) {
            SetSampling(src->image, *src, w, h, flipX, flipY, smooth);
            CompositeClipped(t, PIXMAN_OP_SRC, src->image, nullptr, 0, 0, 0, 0, dx, dy, w, h);
            ClearSampling(src->image);
        } else {
            CompositeClipped(t, PIXMAN_OP_SRC, src->image, nullptr, src->x, src->y, 0, 0, dx, dy, w, h);
        }
        return true;
    }
    uint32_t pat = PatternPixel(dc);
    // With neither operand read, one evaluation gives the colour of every pixel. The zeros passed
    // for source and destination cannot affect the result: 0xF0 yields the brush colour, 0x00
    // yields 0.
    if (!src && !UsesDest(r3)) {
        FillRegion(t, work, FromArgb(ApplyRop3(r3, pat, 0, 0)));
        return true;
    }
    std::vector<uint32_t> s;
    if (src) {
        s = SourcePixels(*src, w, h, flipX, flipY, smooth);
        if (src->mono) {
            // Monochrome to colour: white takes the background colour, black the text colour.
            uint32_t fg = ToArgb(dc.st.textColor), bg = ToArgb(dc.st.bkColor);
            for (uint32_t &v : s) v = (v & 0xFFFFFF) == 0xFFFFFF ? bg : fg;
        } else if (destMono) {
            // Colour to monochrome: the source DC's background colour becomes white.
            uint32_t bk = src->bkColor & 0xFFFFFF;
            // A COLORREF keeps red in the low byte, while the pixels keep it in bits 16 to 23. Red
            // 0x0000FF has to become 0xFF0000 before the two can be compared.
            uint32_t bkRgb = (GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk);
            for (uint32_t &v : s) v = (v & 0xFFFFFF) == bkRgb ? 0xFFFFFFFFu : 0xFF000000u;
        }
    }
    // The full rectangle is read, not just the visible part, so that d and s share one index. The
    // clip is applied when writing back.
    std::vector<uint32_t> d = ReadPixels(t.image, dr);
    for (size_t i = 0; i < d.size(); ++i) d[i] = ApplyRop3(r3, pat, src ? s[i] : 0, d[i]);
    // Just exact white stays white. Doing this before Touch matters, since Touch goes by
    // brightness: yellow 0xFFFF00 becomes black here but would become white there.
    if (destMono)
        for (uint32_t &v : d) v = (v & 0xFFFFFF) == 0xFFFFFF ? 0xFFFFFFFFu : 0xFF000000u;
    WritePixels(t.image, dr, d.data(), work);
    Touch(t, dr);
    return true;
}

namespace {

// Describes a DC's surface as a blit source. The source DC's clip is not carried over, so it does
// not limit what is read. The image pointer is borrowed from the bitmap or display, so the caller
// holds the world lock until the blit is done.
bool SourceFromDc(HDC hdcSrc, int x, int y, int w, int h, Source *out) {
    Dc *sdc = LookupDc(hdcSrc);
    if (!sdc) return false;
    Target st;
    if (!ResolveTarget(*sdc, &st)) return false;
    POINT p = ToImage(*sdc, st, x, y);
    out->image = st.image;
    out->x = p.x;
    out->y = p.y;
    out->w = w;
    out->h = h;
    out->mono = st.bitmap && st.bitmap->mono;
    out->bkColor = sdc->st.bkColor;
    return true;
}

}  // namespace

}  // namespace plat::gdi

using namespace plat::gdi;
using plat::IntRect;
using plat::Region;
using plat::WorldGuard;
using plat::WorldLock;

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return FALSE;
    Source s;
    const Source *ps = nullptr;
    // hdcSrc is looked up just when the operation reads a source, so it may be null for PATCOPY or
    // BLACKNESS.
    if (UsesSource(uint8_t(rop >> 16))) {
        if (!SourceFromDc(hdcSrc, x1, y1, cx, cy, &s)) return FALSE;
        ps = &s;
    }
    return Blit(*dc, x, y, cx, cy, ps, rop) ? TRUE : FALSE;
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdcDest);
    if (!dc) return FALSE;
    Source s;
    const Source *ps = nullptr;
    if (UsesSource(uint8_t(rop >> 16))) {
        // An empty source cannot be stretched and fails the call, whereas an empty destination
        // succeeds inside Blit.
        if (wSrc == 0 || hSrc == 0) return FALSE;
        if (!SourceFromDc(hdcSrc, xSrc, ySrc, wSrc, hSrc, &s)) return FALSE;
        ps = &s;
    }
    return Blit(*dc, xDest, yDest, wDest, hDest, ps, rop) ? TRUE : FALSE;
}

BOOL WINAPI PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    // There is no source DC here, so operations that need one are refused up front.
    if (!dc || UsesSource(uint8_t(rop >> 16))) return FALSE;
    return Blit(*dc, x, y, w, h, nullptr, rop) ? TRUE : FALSE;
}

int WINAPI SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT StartScan,
                             UINT cLines, const void *lpvBits, const BITMAPINFO *lpbmi, UINT) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    // The sizes are unsigned. Anything above 0x7FFFFFFF would turn negative as an int and be taken
    // by Blit for a mirrored rectangle.
    if (!dc || !lpbmi || !lpvBits || cLines == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) return 0;
    LONG bh = lpbmi->bmiHeader.biHeight;
    // Widened before negation because the most negative LONG has no positive LONG counterpart.
    UINT fullRows = UINT(bh < 0 ? -int64_t(bh) : int64_t(bh));
    if (StartScan >= fullRows) return 0;
    // The buffer holds just a band of the image, starting at StartScan. The count is cut at the
    // image's last row: 100 rows, StartScan 90 and cLines 20 give 10.
    UINT lines = std::min(cLines, fullRows - StartScan);
    DibView view;
    if (!WrapDib(lpbmi, lpvBits, int(lines), &view)) return 0;
    Source s;
    s.image = view.image.get();
    s.x = xSrc;
    // Bottom-up DIBs count ySrc from the bottom row.
    s.y = view.topDown ? ySrc - int(StartScan) : int(StartScan) + int(lines) - ySrc - int(h);
    s.w = int(w);
    s.h = int(h);
    if (!Blit(*dc, xDest, yDest, int(w), int(h), &s, SRCCOPY)) return 0;
    // The result counts the scan lines taken from the buffer, not the destination rows drawn.
    return int(lines);
}

int WINAPI StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc, int SrcWidth,
                         int SrcHeight, const void *lpBits, const BITMAPINFO *lpbmi, UINT, DWORD rop) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !lpbmi) return 0;
    Source s;
    // Declared outside the branch because s.image points into it and has to stay valid until Blit
    // returns.
    DibView view;
    const Source *ps = nullptr;
    LONG bh = lpbmi->bmiHeader.biHeight;
    int rows = int(bh < 0 ? -int64_t(bh) : int64_t(bh));
    if (UsesSource(uint8_t(rop >> 16))) {
        if (!lpBits || SrcWidth == 0 || SrcHeight == 0) return 0;
        if (!WrapDib(lpbmi, lpBits, rows, &view)) return 0;
        s.image = view.image.get();
        // Bottom-up DIBs count ySrc upwards from the last row.
        s.x = xSrc;
        // With 100 rows, ySrc 10 and SrcHeight 30 the top row is 60: rows 60 to 89 from the top
        // are rows 10 to 39 from the bottom.
        s.y = view.topDown ? ySrc : rows - ySrc - SrcHeight;
        s.w = SrcWidth;
        s.h = SrcHeight;
        ps = &s;
    }
    if (!Blit(*dc, xDest, yDest, DestWidth, DestHeight, ps, rop)) return 0;
    return rows;
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !ResolveTarget(*dc, &t)) return CLR_INVALID;
    POINT p = ToImage(*dc, t, x, y);
    if (!t.clip.Contains(p.x, p.y)) return CLR_INVALID;
    plat::gdi::FillRect(t, IntRect{p.x, p.y, p.x + 1, p.y + 1}, color & 0xFFFFFF);
    // The colour is read back after the write, so the caller gets what the surface holds, which
    // may differ from the colour asked for.
    return FromArgb(ReadPixels(t.image, IntRect{p.x, p.y, p.x + 1, p.y + 1})[0]);
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    Target t;
    if (!dc || !ResolveTarget(*dc, &t)) return CLR_INVALID;
    POINT p = ToImage(*dc, t, x, y);
    // Reading obeys the clip as well: a point that is hidden or clipped away gives CLR_INVALID
    // even if the display has a pixel there.
    if (!t.clip.Contains(p.x, p.y)) return CLR_INVALID;
    return FromArgb(ReadPixels(t.image, IntRect{p.x, p.y, p.x + 1, p.y + 1})[0]);
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    // 0 is not a valid mode, so it can signal failure. Blit smooths for HALFTONE and takes the
    // nearest pixel for the other modes.
    if (!dc || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    int old = dc->st.stretchMode;
    dc->st.stretchMode = mode;
    return old;
}

int WINAPI GetStretchBltMode(HDC hdc) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    return dc ? dc->st.stretchMode : 0;
}

bool plat::DrawPixels(HDC hdc, int x, int y, int w, int h, pixman_format_code_t format, const void *bits, int stride) {
    // pixman takes rows as 32-bit words, hence the multiple of 4. The width check is in bits and
    // 64-bit wide to avoid overflow: 10 pixels at 24 bits need 240 bits, so a stride of 32 bytes
    // (256 bits) passes and 28 (224) does not.
    if (!bits || w <= 0 || h <= 0 || stride <= 0 || stride % 4 || !pixman_format_supported_source(format) ||
        int64_t(stride) * 8 < int64_t(w) * PIXMAN_FORMAT_BPP(format))
        return false;
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return false;
    // The caller's pixels are wrapped, not copied, so they must stay readable until the call
    // returns. The const_cast is there for pixman's signature; the image serves as a source alone.
    ImagePtr image(pixman_image_create_bits(format, w, h, static_cast<uint32_t *>(const_cast<void *>(bits)), stride));
    if (!image) return false;
    Source s;
    s.image = image.get();
    s.w = w;
    s.h = h;
    // Source and destination sizes match, so nothing is scaled, and SRCCOPY replaces the
    // destination without blending alpha.
    return Blit(*dc, x, y, w, h, &s, SRCCOPY);
}
