// What other parts of the layer may ask of GDI's objects. Implemented by
// platform/gdi; each call takes WorldLock itself.
#pragma once
#include <windows.h>

#include "internal/image_decode.h"
#include "internal/region.h"

namespace plat {

// The pixels of an icon or cursor (from LoadImageA or LoadIconA): size,
// hotspot, 0xAARRGGBB rows and the AND mask. False for any other handle.
bool IconImage(HICON icon, DecodedImage *out);
// A copy of a region object's region; false for any other handle.
bool RegionFromHandle(HRGN h, Region *out);

}  // namespace plat
