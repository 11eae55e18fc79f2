// What other parts of the layer may ask of GDI's objects. Implemented by
// platform/gdi; each call takes WorldLock itself.
// Thread: any thread; each call takes the world lock itself.
#pragma once
#include <pixman.h>
#include <windows.h>

#include <functional>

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
// A writer that fills the whole bitmap passes fillsWhole and then calls
// BitmapFilled: true when it wrote every pixel, false when it stopped part
// way (the bitmap may then read as black rather than as that part).
bool BitmapMemory(HBITMAP bitmap, BitmapPixels *out, bool fillsWhole = false);
void BitmapFilled(HBITMAP bitmap, bool whole);

// For writers that fill a window's rectangle at once (movie frames): when all
// of the DC's logical rectangle x, y, w, h lies in the window's visible part
// and in the DC's clip, `write` gets the display memory of that rectangle
// (`top` at its top-left pixel, in the display's format) and runs under the
// world lock; the rectangle is then recorded as changed, as a blit's is.
// A writer that rounds its rows up (a vector converter) may write up to
// `overrun` pixels past the right end of each row: they must lie in the
// display, and are put back as they were afterwards. False, with nothing
// written, for any other DC or a rectangle partly hidden: the caller then
// draws the usual way.
bool WriteWindowPixels(HDC dc, int x, int y, int w, int h, int overrun,
                       const std::function<void(const BitmapPixels &)> &write);

}  // namespace plat
