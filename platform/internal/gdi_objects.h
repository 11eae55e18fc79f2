// What other parts of the layer may ask of GDI's objects. Implemented by
// platform/gdi; each call takes WorldLock itself.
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

}  // namespace plat
