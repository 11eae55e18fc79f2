// GDI's records: the object table, device contexts and their drawing targets.
// Everything here is used under WorldLock.
#pragma once
#include <pixman.h>
#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "internal/image_decode.h"
#include "internal/region.h"
#include "internal/window_surface.h"

namespace plat::gdi {

enum class Kind : uint8_t { Dc, Bitmap, Brush, Pen, Font, Rgn, Icon };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
};

struct ImageDeleter {
    void operator()(pixman_image_t *img) const {
        if (img) pixman_image_unref(img);
    }
};
using ImagePtr = std::unique_ptr<pixman_image_t, ImageDeleter>;

// Pixel memory of bitmaps, zero-filled unless the caller writes every byte
// at once. Blocks of a screen's size are kept for a while when freed and
// handed to the next bitmap of that size: a screen switch frees and takes the
// same few buffers, and fresh pages cost a fault each.
struct PixelRelease {
    size_t bytes = 0;
    void operator()(uint8_t *p) const;
};
using PixelMemory = std::unique_ptr<uint8_t[], PixelRelease>;
// ZeroOnFirstUse: a reused block is handed over as it is, with *stale set;
// its user clears it before the first use (fresh memory comes zeroed).
enum class PixelFill { Zero, WrittenWhole, ZeroOnFirstUse };
PixelMemory AllocatePixels(size_t bytes, PixelFill fill = PixelFill::Zero,
                           bool *stale = nullptr);  // null when out of memory

struct Bitmap : Object {
    Bitmap() : Object(Kind::Bitmap) {}
    // The pixels: a DIB section's in DIB row order, or a compatible bitmap's
    // in the image's own. Declared first, so it outlives the image over them.
    PixelMemory memory;
    ImagePtr image;
    int width = 0, height = 0;
    int bitsPixel = 32;  // as GetObject reports it
    bool dib = false;
    bool mono = false;
    int rowBytes = 0;
    // Pixels of a reused block that still hold what its last bitmap drew:
    // cleared before anything reads or draws them (ClearIfStale), unless a
    // writer of the whole bitmap comes first.
    bool stale = false;
    BITMAPINFOHEADER header{};
    DWORD masks[3]{};
    std::unique_ptr<pixman_indexed_t> palette;
    HDC selectedIn = nullptr;
};

struct Brush : Object {
    Brush() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    bool dcBrush = false;  // DC_BRUSH: the DC's brush colour
};

struct Pen : Object {
    Pen() : Object(Kind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
    bool dcPen = false;
};

struct RealFont;
struct Font : Object {
    Font() : Object(Kind::Font) {}
    LOGFONTA lf{};
    std::shared_ptr<RealFont> real;  // resolved on first use
};

struct RegionObject : Object {
    RegionObject() : Object(Kind::Rgn) {}
    Region rgn;
};

struct Icon : Object {
    Icon() : Object(Kind::Icon) {}
    DecodedImage image;
    bool cursor = false;
    bool system = false;
};

struct DcState {
    HBITMAP bitmap = nullptr;
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    HFONT font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = 0;
    int rop2 = R2_COPYPEN;
    POINT cur{0, 0};
    std::optional<Region> clip;  // device coordinates
    POINT vpOrg{0, 0}, winOrg{0, 0};
    int graphicsMode = GM_COMPATIBLE;
    int mapMode = MM_TEXT;
    XFORM xform{1, 0, 0, 1, 0, 0};
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    POINT brushOrg{0, 0};
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    int charExtra = 0;
};

struct Dc : Object {
    enum class Type { Memory, Window, Display };
    Dc() : Object(Kind::Dc) {}
    Type type = Type::Memory;
    HWND hwnd = nullptr;
    bool client = true;
    std::optional<Region> paintClip;  // BeginPaint: display coordinates
    DcState st;
    std::vector<DcState> saved;
    // The window's surface, kept while the window tree does not change.
    uint64_t surfaceGeneration = 0;
    WindowSurface surface;
};

// Where a DC's drawing lands right now: the image, the display position of the
// DC's device (0, 0) and the pixels it may touch (image coordinates).
struct Target {
    pixman_image_t *image = nullptr;
    int originX = 0, originY = 0;
    Region clip;
    bool display = false;
    Bitmap *bitmap = nullptr;
};

// --- object table
uintptr_t AddObject(std::unique_ptr<Object> obj);
Object *LookupObject(const void *handle);
template <class T>
T *Lookup(const void *handle, Kind kind) {
    Object *o = LookupObject(handle);
    return o && o->kind == kind ? static_cast<T *>(o) : nullptr;
}
inline Dc *LookupDc(HDC h) { return Lookup<Dc>(h, Kind::Dc); }
inline Bitmap *LookupBitmap(HBITMAP h) { return Lookup<Bitmap>(h, Kind::Bitmap); }
inline Brush *LookupBrush(HBRUSH h) { return Lookup<Brush>(h, Kind::Brush); }
inline Pen *LookupPen(HPEN h) { return Lookup<Pen>(h, Kind::Pen); }
inline Font *LookupFont(HFONT h) { return Lookup<Font>(h, Kind::Font); }
inline RegionObject *LookupRegion(HRGN h) { return Lookup<RegionObject>(h, Kind::Rgn); }
inline Icon *LookupIcon(HICON h) { return Lookup<Icon>(h, Kind::Icon); }
bool RemoveObject(const void *handle);
template <class H>
H ToHandle(uintptr_t id) {
    return reinterpret_cast<H>(id);
}

// --- bitmaps
// A DIB held by the caller, seen as a pixman image (1- and 4-bit DIBs are
// expanded into a copy); rows of memory are biHeight's order.
struct DibView {
    ImagePtr image;
    std::unique_ptr<pixman_indexed_t> palette;
    std::vector<uint32_t> owned;
    int width = 0, rows = 0;
    bool topDown = false;
};
bool WrapDib(const BITMAPINFO *bmi, const void *bits, int rows, DibView *out);
// A bitmap of the display's format; with PixelFill::WrittenWhole the caller
// writes every pixel before anything reads them.
HBITMAP NewCompatibleBitmap(int w, int h, PixelFill fill = PixelFill::Zero);
// Zeroes a stale bitmap's pixels (see Bitmap::stale).
void ClearIfStale(Bitmap &b);
HBITMAP NewDibSection(const BITMAPINFO *bmi, void **bitsOut);

// --- stock objects and DC defaults
HGDIOBJ Stock(int index);
Bitmap *DefaultBitmap();  // the 1 x 1 bitmap of a fresh memory DC
HBITMAP DefaultBitmapHandle();
DcState DefaultState();

// --- DC plumbing
// The DC's current drawing target; false when it draws nothing (bad DC,
// window gone).
bool ResolveTarget(Dc &dc, Target *out);
// Logical to device coordinates (window and viewport origins; MM_TEXT).
POINT ToDevice(const Dc &dc, int x, int y);
POINT ToLogical(const Dc &dc, int x, int y);
// Logical to target image coordinates.
inline POINT ToImage(const Dc &dc, const Target &t, int x, int y) {
    POINT p = ToDevice(dc, x, y);
    return {p.x + t.originX, p.y + t.originY};
}
Brush *CurrentBrush(Dc &dc);  // null for NULL_BRUSH
Pen *CurrentPen(Dc &dc);      // null for NULL_PEN
COLORREF BrushColor(Dc &dc, const Brush &b);
COLORREF PenColor(Dc &dc, const Pen &p);
// After drawing into a target: marks the display changed where it drew there
// (within `drawn`, or anywhere in the clip).
void Touch(const Target &t);
void Touch(const Target &t, const IntRect &drawn);

// --- pixels
inline pixman_color_t ToPixmanColor(COLORREF c, uint16_t alpha = 0xFFFF) {
    return {uint16_t(GetRValue(c) * 257), uint16_t(GetGValue(c) * 257), uint16_t(GetBValue(c) * 257), alpha};
}
inline uint32_t ToArgb(COLORREF c) {
    return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
inline COLORREF FromArgb(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }
// Fills the region (image coordinates) clipped by the target.
void FillRegion(Target &t, const Region &rgn, COLORREF color, int rop2 = R2_COPYPEN);
void FillRect(Target &t, const IntRect &rc, COLORREF color, int rop2 = R2_COPYPEN);
// Reads a rectangle of an image as a8r8g8b8 (outside pixels read 0).
std::vector<uint32_t> ReadPixels(pixman_image_t *img, const IntRect &rc);
// Writes a8r8g8b8 pixels back, only inside the clip.
void WritePixels(pixman_image_t *img, const IntRect &rc, const uint32_t *px, const Region &clip);
// The ternary raster operation (the high byte of its code) on three pixels.
uint32_t ApplyRop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d);
uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t d);
// An unscaled SRCCOPY of src (from sx, sy) onto the work region (image
// coordinates, inside the target's clip) at dx, dy, for the pairs of formats
// that need no general conversion; false, with nothing drawn, for the rest.
bool FastCopy(pixman_image_t *src, int sx, int sy, Target &t, const Region &work, int dx, int dy);
// Composites with the target's clip set on the image for the duration.
void CompositeClipped(Target &t, pixman_op_t op, pixman_image_t *src, pixman_image_t *mask, int srcX, int srcY,
                      int maskX, int maskY, int dstX, int dstY, int w, int h);

// Combines the DC's clip region with rgn (device coordinates; null with
// RGN_COPY removes the clip). Returns the region type, or ERROR.
int SelectClip(Dc &dc, const Region *rgn, int mode);
int RegionType(const Region &r);

// --- shapes as regions (spans per row)
// Drawing passes the rows of its clip so that only those are computed.
constexpr int kAllRows = 1 << 30;
Region EllipseRegion(int left, int top, int right, int bottom, int rowFrom = -kAllRows, int rowTo = kAllRows);
Region RoundRectRegion(int left, int top, int right, int bottom, int w, int h, int rowFrom = -kAllRows,
                       int rowTo = kAllRows);
Region PolygonRegion(const POINT *pts, int n, int mode, int rowFrom = -kAllRows, int rowTo = kAllRows);

// --- text
std::shared_ptr<RealFont> Realize(Font &f);

// --- icons, for USER
bool IconPixels(HICON h, DecodedImage *out);

}  // namespace plat::gdi
