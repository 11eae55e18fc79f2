// What other parts of the layer may ask of GDI's objects. Implemented by
// platform/gdi; each call takes WorldLock itself.
// Thread: any thread; each call takes the world lock itself.
#pragma once
#include <pixman.h>
#include <windows.h>

#include "internal/image_decode.h"
#include "internal/region.h"

namespace plat {

// The pixels of an icon or cursor (from LoadImageA or LoadIconA): size,
// hotspot, 0xAARRGGBB rows and the AND mask. False for any other handle.
bool IconImage(HICON icon, DecodedImage *out);
// A copy of a region object's region; false for any other handle.
bool RegionFromHandle(HRGN h, Region *out);
// Copies a w x h picture in any pixman format (stride: bytes per row, a
// multiple of 4) to x, y of a DC, clipped as BitBlt's SRCCOPY is. For pictures
// that no DIB describes without a conversion pass, such as decoded movie
// frames with red first. False for a bad DC or picture.
bool DrawPixels(HDC dc, int x, int y, int w, int h, pixman_format_code_t format, const void *bits, int stride);

// Where a bitmap's pixels are, for writers that fill a whole bitmap at once:
// `top` is its top row and `stride` the bytes from one row to the next below
// (negative for a bottom-up DIB section). The memory stays while the bitmap
// does; the caller writes it without the world lock, as a DIB section's
// owner writes its bits. False for any other handle.
struct BitmapPixels {
    uint8_t *top = nullptr;
    int stride = 0;
    int width = 0, height = 0;
    pixman_format_code_t format = pixman_format_code_t(0);
};
bool BitmapMemory(HBITMAP bitmap, BitmapPixels *out);

}  // namespace plat
