// Bitmaps: compatible bitmaps in the display's format, DIB sections whose
// pixel memory the program writes directly, and DIB transfers.
#include <cstring>
#include <limits>

#include "gdi/gdi_private.h"
#include "internal/display.h"
#include "internal/gdi_objects.h"
#include "internal/world_lock.h"

namespace plat::gdi {

namespace {

constexpr int kMaxSide = 32768;
// 512 MiB of pixels. The side limit alone is not enough: 32768 x 32768 at 32 bits passes SaneSize
// yet would take 4 GiB.
constexpr uint64_t kMaxBytes = uint64_t(512) << 20;

// A 15-bit display is reported as 16 because its pixels still fill 16-bit words. Only the reported
// depth changes; the pixel format comes from DisplayFormat.
int DisplayReportedBits() {
    int b = DisplayBits();
    return b == 15 ? 16 : b;
}

// Rows of DIBs are padded to 4 bytes; 0 when the size is out of reach.
uint64_t DibRowBytes(int width, int bits) { return ((uint64_t(width) * uint64_t(bits) + 31) / 32) * 4; }

// Zero and negative sides fail, so a top-down DIB's height must lose its sign before it gets here.
bool SaneSize(int w, int h) { return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// Does not check `i`: callers keep it below PaletteSize. Alpha is forced to opaque so that an
// entry can be stored directly as an a8r8g8b8 pixel.
uint32_t PaletteEntry(const BITMAPINFO *bmi, int i) {
    // The colour table follows the header, whatever its version.
    const auto *table =
        reinterpret_cast<const RGBQUAD *>(reinterpret_cast<const uint8_t *>(bmi) + bmi->bmiHeader.biSize);
    const RGBQUAD &q = table[i];
    return 0xFF000000u | (uint32_t(q.rgbRed) << 16) | (uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

// Number of colours to read from the table. At 8 bits, biClrUsed 16 gives 16, while 0 and 300 both
// give the full 256.
int PaletteSize(const BITMAPINFOHEADER &h) {
    if (h.biBitCount > 8) return 0;
    int full = 1 << h.biBitCount;
    return h.biClrUsed > 0 && h.biClrUsed < DWORD(full) ? int(h.biClrUsed) : full;
}

// Fills both directions of an 8-bit palette: `rgba` turns an index into a colour for reading,
// `ent` turns a 15-bit colour into an index for writing. Pixels may hold indexes past a short
// table, so the remaining entries are opaque black.
std::unique_ptr<pixman_indexed_t> MakePalette(const BITMAPINFO *bmi) {
    auto pal = std::make_unique<pixman_indexed_t>();
    std::memset(pal.get(), 0, sizeof(pixman_indexed_t));
    pal->color = 1;
    int n = PaletteSize(bmi->bmiHeader);
    for (int i = 0; i < n; ++i) pal->rgba[i] = PaletteEntry(bmi, i);
    for (int i = n; i < 256; ++i) pal->rgba[i] = 0xFF000000u;
    // Writes into an 8-bit DIB pick the nearest palette colour.
    for (int c = 0; c < 32768; ++c) {
        // `c` packs 5 bits each of red, green and blue, widened here to the 8-bit scale: 0x7C00
        // gives r = 248, g = 0, b = 0.
        int r = ((c >> 10) & 31) << 3, g = ((c >> 5) & 31) << 3, b = (c & 31) << 3;
        int best = 0, bestD = std::numeric_limits<int>::max();
        // Only the `n` real colours compete, so a write cannot pick one of the black filler
        // entries.
        for (int i = 0; i < n; ++i) {
            uint32_t p = pal->rgba[i];
            int dr = int((p >> 16) & 0xFF) - r, dg = int((p >> 8) & 0xFF) - g, db = int(p & 0xFF) - b;
            int d = dr * dr + dg * dg + db * db;
            // The strict comparison lets the lowest index win when a colour appears twice in the
            // table.
            if (d < bestD) bestD = d, best = i;
        }
        pal->ent[c] = pixman_index_type(best);
    }
    return pal;
}

// The pixman format of a DIB's pixels, or 0 when pixman cannot hold it as is.
pixman_format_code_t DibFormat(const BITMAPINFO *bmi, DWORD masks[3]) {
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    DWORD r = 0, g = 0, b = 0;
    if (h.biCompression == BI_BITFIELDS) {
        // The masks sit right after the 40-byte header (inside it for v4 and v5).
        const DWORD *m = reinterpret_cast<const DWORD *>(reinterpret_cast<const uint8_t *>(bmi) + 40);
        r = m[0], g = m[1], b = m[2];
    } else if (h.biCompression != BI_RGB) {
        return pixman_format_code_t(0);
    }
    switch (h.biBitCount) {
        case 32:
            if (h.biCompression == BI_RGB) r = 0xFF0000, g = 0xFF00, b = 0xFF;
            // Stored before the masks are matched, so the caller gets them even when the result is
            // 0. The 8- and 24-bit cases leave `masks` untouched.
            if (masks) masks[0] = r, masks[1] = g, masks[2] = b;
            if (r == 0xFF0000 && g == 0xFF00 && b == 0xFF) return PIXMAN_x8r8g8b8;
            if (r == 0xFF && g == 0xFF00 && b == 0xFF0000) return PIXMAN_x8b8g8r8;
            return pixman_format_code_t(0);
        case 24:
            return h.biCompression == BI_RGB ? PIXMAN_r8g8b8 : pixman_format_code_t(0);
        case 16:
            if (h.biCompression == BI_RGB) r = 0x7C00, g = 0x3E0, b = 0x1F;
            if (masks) masks[0] = r, masks[1] = g, masks[2] = b;
            if (r == 0x7C00 && g == 0x3E0 && b == 0x1F) return PIXMAN_x1r5g5b5;
            if (r == 0xF800 && g == 0x7E0 && b == 0x1F) return PIXMAN_r5g6b5;
            return pixman_format_code_t(0);
        case 8:
            return h.biCompression == BI_RGB ? PIXMAN_c8 : pixman_format_code_t(0);
        default:
            return pixman_format_code_t(0);
    }
}

bool HeaderOk(const BITMAPINFO *bmi) {
    if (!bmi) return false;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    // A shorter header would lack fields that are read later, such as biCompression and biClrUsed.
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return false;
    // This value has no positive counterpart in a LONG, so it must be refused before the negation
    // below.
    if (h.biHeight == std::numeric_limits<LONG>::min()) return false;
    return SaneSize(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight);
}

}  // namespace

// Presents `rows` scanlines at `bits` as a pixman image whose row 0 is the top of the picture.
// Where pixman has the format, the image lies directly over the caller's memory, which must
// outlive the view; GetDIBits depends on this to write its output. Other depths are expanded into
// `owned`, so writes there would not reach the caller. `rows` may be less than the header's
// height, since transfers can cover part of a bitmap.
bool WrapDib(const BITMAPINFO *bmi, const void *bits, int rows, DibView *out) {
    if (!HeaderOk(bmi) || !bits || rows <= 0) return false;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    int w = h.biWidth;
    out->width = w;
    out->rows = rows;
    out->topDown = h.biHeight < 0;
    uint64_t rowBytes = DibRowBytes(w, h.biBitCount);
    pixman_format_code_t fmt = DibFormat(bmi, nullptr);
    if (fmt) {
        if (rowBytes * uint64_t(rows) > kMaxBytes) return false;
        auto *base = static_cast<uint8_t *>(const_cast<void *>(bits));
        int stride = int(rowBytes);
        if (!out->topDown) {
            // A bottom-up DIB stores its top row last, so the image starts there and walks
            // backwards: with 3 rows of 8 bytes, `base` moves on by 16 and the stride becomes -8.
            base += size_t(rows - 1) * rowBytes;
            stride = -stride;
        }
        out->image.reset(pixman_image_create_bits(fmt, w, rows, reinterpret_cast<uint32_t *>(base), stride));
        if (!out->image) return false;
        if (fmt == PIXMAN_c8) {
            // Only the colours are needed to read: skip the nearest-colour table.
            out->palette = std::make_unique<pixman_indexed_t>();
            std::memset(out->palette.get(), 0, sizeof(pixman_indexed_t));
            out->palette->color = 1;
            int n = PaletteSize(h);
            for (int i = 0; i < 256; ++i) out->palette->rgba[i] = i < n ? PaletteEntry(bmi, i) : 0xFF000000u;
            // pixman keeps this pointer instead of copying the table, which is why the view owns
            // the palette along with the image.
            pixman_image_set_indexed(out->image.get(), out->palette.get());
        }
        return true;
    }
    // 1 and 4 bits (most significant pixel first) are expanded into a copy.
    if (h.biCompression != BI_RGB || (h.biBitCount != 1 && h.biBitCount != 4)) return false;
    if (uint64_t(w) * uint64_t(rows) * 4 > kMaxBytes) return false;
    out->owned.assign(size_t(w) * size_t(rows), 0);
    int n = PaletteSize(h);
    const auto *src = static_cast<const uint8_t *>(bits);
    for (int y = 0; y < rows; ++y) {
        // The flip happens during the copy, so `owned` is top-down whichever way the source runs.
        const uint8_t *row = src + size_t(out->topDown ? y : rows - 1 - y) * rowBytes;
        uint32_t *dst = out->owned.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x) {
            // At 1 bit, x = 10 reads bit 5 of byte 1; at 4 bits, x = 3 reads the low half of byte
            // 1.
            int idx = h.biBitCount == 1 ? (row[x >> 3] >> (7 - (x & 7))) & 1 : (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
            // An index past a short table turns black instead of reading beyond the table.
            dst[x] = idx < n ? PaletteEntry(bmi, idx) : 0xFF000000u;
        }
    }
    // The image points into `owned`, which must not be resized while the image is in use.
    out->image.reset(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, rows, out->owned.data(), w * 4));
    return bool(out->image);
}

// Creates a bitmap in the display's own pixel format, whatever depth it reports. Returns null for
// bad sides, too many bytes or a failed allocation; on success the object table owns the bitmap.
HBITMAP NewCompatibleBitmap(int w, int h, PixelFill fill) {
    if (!SaneSize(w, h)) return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->width = w;
    b->height = h;
    b->bitsPixel = DisplayReportedBits();
    const pixman_format_code_t fmt = DisplayFormat();
    const uint64_t stride = DibRowBytes(w, PIXMAN_FORMAT_BPP(fmt));
    if (stride * uint64_t(h) > kMaxBytes) return nullptr;
    // Bytes past the last pixel of a row are written by nobody.
    if (stride * 8 != uint64_t(w) * PIXMAN_FORMAT_BPP(fmt)) fill = PixelFill::Zero;
    // A screen-sized buffer taken again is cleared only if something reads or
    // draws it before a decoder fills it whole.
    if (fill == PixelFill::Zero) fill = PixelFill::ZeroOnFirstUse;
    // When `stale` comes back set, the memory still holds old contents, and ClearIfStale has to
    // run before the pixels are read or partly written.
    b->memory = AllocatePixels(size_t(stride) * size_t(h), fill, &b->stale);
    if (!b->memory) return nullptr;
    b->image.reset(pixman_image_create_bits(fmt, w, h, reinterpret_cast<uint32_t *>(b->memory.get()), int(stride)));
    if (!b->image) return nullptr;
    return ToHandle<HBITMAP>(AddObject(std::move(b)));
}

// Does the clearing that NewCompatibleBitmap put off, at most once per bitmap because the flag is
// dropped. Code that reads pixels or writes only some of them calls this first; calling it after a
// drawing would wipe that drawing if the flag were still set.
void ClearIfStale(Bitmap &b) {
    if (!b.stale) return;
    std::memset(b.memory.get(), 0, b.memory.get_deleter().bytes);
    b.stale = false;
}

// Allocates one block that the program writes through *bitsOut and pixman reads through the image,
// so no copying is needed between them. *bitsOut is nulled first and set only on success. Depths
// without a pixman format, 1 and 4 bits among them, are refused, because an expanded copy would
// not follow the program's writes.
HBITMAP NewDibSection(const BITMAPINFO *bmi, void **bitsOut) {
    if (bitsOut) *bitsOut = nullptr;
    if (!HeaderOk(bmi)) return nullptr;
    const BITMAPINFOHEADER &h = bmi->bmiHeader;
    if (h.biPlanes > 1) return nullptr;
    auto b = std::make_unique<Bitmap>();
    pixman_format_code_t fmt = DibFormat(bmi, b->masks);
    if (!fmt) return nullptr;
    int w = h.biWidth, ht = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    uint64_t rowBytes = DibRowBytes(w, h.biBitCount);
    uint64_t total = rowBytes * uint64_t(ht);
    if (total > kMaxBytes) return nullptr;
    b->memory = AllocatePixels(size_t(total));
    if (!b->memory) return nullptr;
    b->width = w;
    b->height = ht;
    b->bitsPixel = h.biBitCount;
    b->dib = true;
    b->rowBytes = int(rowBytes);
    b->header = h;
    // Whatever header version came in, the stored one is cut to the plain form, with the image
    // size filled in. GetObjectA hands it out as dsBmih.
    b->header.biSize = sizeof(BITMAPINFOHEADER);
    b->header.biSizeImage = DWORD(total);
    uint8_t *base = b->memory.get();
    int stride = int(rowBytes);
    if (h.biHeight > 0) {  // bottom-up: the image's first row is the last in memory
        base += size_t(ht - 1) * rowBytes;
        stride = -stride;
    }
    b->image.reset(pixman_image_create_bits(fmt, w, ht, reinterpret_cast<uint32_t *>(base), stride));
    if (!b->image) return nullptr;
    if (fmt == PIXMAN_c8) {
        // The full palette with the nearest-colour table is needed here, unlike in WrapDib,
        // because this image can also be drawn into.
        b->palette = MakePalette(bmi);
        pixman_image_set_indexed(b->image.get(), b->palette.get());
    }
    // Fetched before the move below empties `b`. This is the start of the block, not `base`: in a
    // bottom-up section the program finds the bottom row first.
    void *bits = b->memory.get();
    HBITMAP handle = ToHandle<HBITMAP>(AddObject(std::move(b)));
    if (handle && bitsOut) *bitsOut = bits;
    return handle;
}

}  // namespace plat::gdi

namespace plat {

// `top` is the first row of the picture and `stride` is in bytes, negative for a bottom-up DIB
// section. With `fillsWhole` the caller undertakes to overwrite every pixel, so clearing is
// skipped and the stale flag stays set until BitmapFilled reports how that went.
bool BitmapMemory(HBITMAP bitmap, BitmapPixels *out, bool fillsWhole) {
    WorldGuard lock(WorldLock());
    gdi::Bitmap *b = gdi::LookupBitmap(bitmap);
    if (!b || !b->image || !out) return false;
    if (!fillsWhole) gdi::ClearIfStale(*b);
    out->top = reinterpret_cast<uint8_t *>(pixman_image_get_data(b->image.get()));
    out->stride = pixman_image_get_stride(b->image.get());
    out->width = pixman_image_get_width(b->image.get());
    out->height = pixman_image_get_height(b->image.get());
    out->format = pixman_image_get_format(b->image.get());
    return out->top != nullptr;
}

// Completes a BitmapMemory call made with `fillsWhole`. A whole picture only drops the flag; after
// a partial one on stale memory everything is zeroed, including the part just written.
void BitmapFilled(HBITMAP bitmap, bool whole) {
    WorldGuard lock(WorldLock());
    gdi::Bitmap *b = gdi::LookupBitmap(bitmap);
    if (!b) return;
    if (whole)
        b->stale = false;
    else
        gdi::ClearIfStale(*b);  // a part written over stale pixels is no picture either
}

}  // namespace plat

using namespace plat::gdi;
using plat::WorldGuard;
using plat::WorldLock;

// `hdc` is only checked, and may be null: the format comes from the display. A zero side gives a
// 1x1 bitmap, while a negative one fails in SaneSize.
HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
    WorldGuard lock(WorldLock());
    if (hdc && !LookupDc(hdc)) return nullptr;
    if (cx == 0 || cy == 0) return NewCompatibleBitmap(1, 1);
    return NewCompatibleBitmap(cx, cy);
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount, const void *lpBits) {
    WorldGuard lock(WorldLock());
    if (nPlanes != 1 || !SaneSize(nWidth, nHeight)) return nullptr;
    pixman_format_code_t fmt;
    switch (nBitCount) {
        case 1:
            // Monochrome pixels are kept as 32-bit black or white; `mono` and `bitsPixel` remember
            // that the bitmap counts as 1-bit.
            fmt = PIXMAN_x8r8g8b8;
            break;
        case 16:
            fmt = PIXMAN_x1r5g5b5;
            break;
        case 24:
            fmt = PIXMAN_r8g8b8;
            break;
        case 32:
            fmt = PIXMAN_x8r8g8b8;
            break;
        default:
            return nullptr;
    }
    auto b = std::make_unique<Bitmap>();
    b->width = nWidth;
    b->height = nHeight;
    b->bitsPixel = int(nBitCount);
    b->mono = nBitCount == 1;
    // Given no memory, pixman allocates zeroed pixels, frees them with the image and picks the
    // stride itself, so the copy below has to ask for it.
    b->image.reset(pixman_image_create_bits(fmt, nWidth, nHeight, nullptr, 0));
    if (!b->image) return nullptr;
    if (lpBits) {
        // Device-dependent bits: top-down rows padded to 2 bytes.
        size_t srcRow = ((size_t(nWidth) * nBitCount + 15) / 16) * 2;
        auto *dst = reinterpret_cast<uint8_t *>(pixman_image_get_data(b->image.get()));
        int dstStride = pixman_image_get_stride(b->image.get());
        const auto *src = static_cast<const uint8_t *>(lpBits);
        for (int y = 0; y < nHeight; ++y) {
            const uint8_t *s = src + size_t(y) * srcRow;
            uint8_t *d = dst + size_t(y) * size_t(dstStride);
            if (nBitCount == 1) {
                auto *d32 = reinterpret_cast<uint32_t *>(d);
                // The leftmost pixel is the top bit of each byte; a set bit becomes white, a clear
                // one black.
                for (int x = 0; x < nWidth; ++x) d32[x] = ((s[x >> 3] >> (7 - (x & 7))) & 1) ? 0xFFFFFFu : 0;
            } else {
                // Source padding is left behind: a 24-bit row of 3 pixels takes 10 bytes, of which
                // 9 are copied.
                std::memcpy(d, s, size_t(nWidth) * (nBitCount / 8));
            }
        }
    }
    return ToHandle<HBITMAP>(AddObject(std::move(b)));
}

HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO *pbmi, UINT, void **ppvBits, HANDLE hSection, DWORD) {
    WorldGuard lock(WorldLock());
    if (hdc && !LookupDc(hdc)) return nullptr;
    if (hSection) return nullptr;  // file mappings are not supported
    return NewDibSection(pbmi, ppvBits);
}

// The size comes from `pbmih`, the pixel layout of `pjBits` from `pbmi`, and the result is in the
// display's format, so SetDIBits converts on the way in. It is an ordinary compatible bitmap, not
// a DIB section.
HBITMAP WINAPI CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER *pbmih, DWORD flInit, const void *pjBits,
                              const BITMAPINFO *pbmi, UINT iUsage) {
    WorldGuard lock(WorldLock());
    if (!pbmih) return nullptr;
    LONG h = pbmih->biHeight;
    if (h == std::numeric_limits<LONG>::min()) return nullptr;
    HBITMAP bm = NewCompatibleBitmap(pbmih->biWidth, h < 0 ? -h : h);
    // SetDIBits takes the world lock while this function still holds it, so that lock has to admit
    // the same thread again.
    if (bm && (flInit & CBM_INIT) && pjBits && pbmi) SetDIBits(hdc, bm, 0, UINT(h < 0 ? -h : h), pjBits, pbmi, iUsage);
    return bm;
}

// A null `pv` asks how many bytes are needed. Otherwise the result is the number of bytes written,
// or 0 if the buffer is too small; fonts alone are cut to fit.
int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
    WorldGuard lock(WorldLock());
    Object *o = LookupObject(h);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Bitmap: {
            auto *b = static_cast<Bitmap *>(o);
            BITMAP bm{};
            bm.bmType = 0;
            bm.bmWidth = b->width;
            bm.bmHeight = b->height;
            bm.bmPlanes = 1;
            bm.bmBitsPixel = WORD(b->bitsPixel);
            if (b->dib) {
                bm.bmWidthBytes = b->rowBytes;
                bm.bmBits = b->memory.get();
            } else {
                // Computed from the reported depth with rows padded to 2 bytes. It is not the
                // stride of the real pixel memory, and bmBits stays null to match.
                bm.bmWidthBytes = LONG(((b->width * b->bitsPixel + 15) / 16) * 2);
            }
            if (!pv) return b->dib ? int(sizeof(DIBSECTION)) : int(sizeof(BITMAP));
            if (b->dib && c >= int(sizeof(DIBSECTION))) {
                DIBSECTION ds{};
                ds.dsBm = bm;
                ds.dsBmih = b->header;
                std::memcpy(ds.dsBitfields, b->masks, sizeof(ds.dsBitfields));
                std::memcpy(pv, &ds, sizeof(ds));
                return int(sizeof(DIBSECTION));
            }
            // A DIB section also lands here when the buffer cannot hold a DIBSECTION, and then
            // gives just its BITMAP part.
            if (c < int(sizeof(BITMAP))) return 0;
            std::memcpy(pv, &bm, sizeof(bm));
            return int(sizeof(BITMAP));
        }
        case Kind::Brush: {
            auto *b = static_cast<Brush *>(o);
            if (!pv) return int(sizeof(LOGBRUSH));
            if (c < int(sizeof(LOGBRUSH))) return 0;
            LOGBRUSH lb{b->style, b->color, 0};
            std::memcpy(pv, &lb, sizeof(lb));
            return int(sizeof(LOGBRUSH));
        }
        case Kind::Pen: {
            auto *p = static_cast<Pen *>(o);
            if (!pv) return int(sizeof(LOGPEN));
            if (c < int(sizeof(LOGPEN))) return 0;
            LOGPEN lp{UINT(p->style), {p->width, 0}, p->color};
            std::memcpy(pv, &lp, sizeof(lp));
            return int(sizeof(LOGPEN));
        }
        case Kind::Font: {
            auto *f = static_cast<Font *>(o);
            if (!pv) return int(sizeof(LOGFONTA));
            int n = c < int(sizeof(LOGFONTA)) ? c : int(sizeof(LOGFONTA));
            if (n <= 0) return 0;
            std::memcpy(pv, &f->lf, size_t(n));
            return n;
        }
        default:
            return 0;
    }
}

// With null `lpvBits` this only fills in the header; otherwise it converts scanlines into the
// caller's buffer and returns how many.
int WINAPI GetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, LPVOID lpvBits, LPBITMAPINFO lpbmi, UINT) {
    WorldGuard lock(WorldLock());
    Bitmap *b = LookupBitmap(hbm);
    if (!b || !lpbmi || (hdc && !LookupDc(hdc))) return 0;
    ClearIfStale(*b);
    BITMAPINFOHEADER &h = lpbmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (!lpvBits) {
        // A bit count of 0 asks for the bitmap's own description. With another value the caller's
        // size and depth stand and only biSizeImage is worked out from them: 640 x 480 at 16 bits
        // gives 614400.
        if (h.biBitCount == 0) {
            h.biWidth = b->width;
            h.biHeight = b->height;
            h.biPlanes = 1;
            h.biBitCount = WORD(b->bitsPixel);
            h.biCompression = BI_RGB;
            h.biClrUsed = 0;
            h.biClrImportant = 0;
        }
        h.biSizeImage = DWORD(DibRowBytes(h.biWidth > 0 ? h.biWidth : 0, h.biBitCount) *
                              uint64_t(h.biHeight < 0 ? -int64_t(h.biHeight) : h.biHeight));
        return b->height;
    }
    if (start >= UINT(b->height)) return 0;
    // Clamped to what the bitmap has: start 90 and 20 lines on a height of 100 leave 10.
    int lines = int(std::min<UINT>(cLines, UINT(b->height) - start));
    if (lines <= 0) return 0;
    // Destination: the caller's buffer in the asked DIB form, with the bitmap's height.
    BITMAPINFOHEADER saved = h;
    if (!HeaderOk(lpbmi)) return 0;
    DibView view;
    DWORD masks[3];
    pixman_format_code_t fmt = DibFormat(lpbmi, masks);
    // This also turns away 1 and 4 bits, for which WrapDib would make a private copy and the
    // output would never reach `lpvBits`.
    if (!fmt || fmt == PIXMAN_c8) return 0;  // paletted output is not offered
    if (!WrapDib(lpbmi, lpvBits, lines, &view)) return 0;
    int w = std::min(b->width, int(h.biWidth));
    // Scanlines of a bottom-up DIB count from the bottom: height 100, start 10 and 20 lines begin
    // at row 70 from the top.
    int srcY = view.topDown ? int(start) : b->height - int(start) - lines;
    // The source operator replaces the destination, and pixman converts between the two formats.
    // Columns beyond the narrower of the two widths are not touched.
    pixman_image_composite32(PIXMAN_OP_SRC, b->image.get(), nullptr, view.image.get(), 0, srcY, 0, 0, 0, 0, w, lines);
    h = saved;
    return lines;
}

// The reverse of GetDIBits: wraps the caller's scanlines and composites them into the bitmap.
// Since this only reads the wrapped image, 1-, 4- and 8-bit sources work as well.
int WINAPI SetDIBits(HDC hdc, HBITMAP hbm, UINT start, UINT cLines, const void *lpBits, const BITMAPINFO *lpbmi, UINT) {
    WorldGuard lock(WorldLock());
    Bitmap *b = LookupBitmap(hbm);
    if (!b || !lpBits || !HeaderOk(lpbmi) || (hdc && !LookupDc(hdc))) return 0;
    // The transfer may cover only some rows or columns, so old contents have to go before it, not
    // after.
    ClearIfStale(*b);
    if (start >= UINT(b->height)) return 0;
    int lines = int(std::min<UINT>(cLines, UINT(b->height) - start));
    DibView view;
    if (lines <= 0 || !WrapDib(lpbmi, lpBits, lines, &view)) return 0;
    int w = std::min(b->width, view.width);
    // The same count from the bottom as in GetDIBits, now choosing the destination row: on a
    // height of 100, start 0 with 25 lines writes rows 75 to 99.
    int dstY = view.topDown ? int(start) : b->height - int(start) - lines;
    pixman_image_composite32(PIXMAN_OP_SRC, view.image.get(), nullptr, b->image.get(), 0, 0, 0, 0, 0, dstY, w, lines);
    return lines;
}
