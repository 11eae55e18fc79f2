// Straight writes into the display memory of a window DC's rectangle, for
// writers that would otherwise fill a bitmap only to blit it whole.
#include <cstring>
#include <vector>

#include "gdi/gdi_private.h"
#include "internal/display.h"
#include "internal/gdi_objects.h"
#include "internal/world_lock.h"

namespace plat {

bool WriteWindowPixels(HDC hdc, int x, int y, int w, int h, int overrun,
                       const std::function<void(const BitmapPixels &)> &write) {
    if (w <= 0 || h <= 0 || overrun < 0 || !write) return false;
    WorldGuard lock(WorldLock());
    gdi::Dc *dc = gdi::LookupDc(hdc);
    if (!dc || dc->type != gdi::Dc::Type::Window) return false;
    gdi::Target t;
    if (!gdi::ResolveTarget(*dc, &t) || !t.image) return false;
    const POINT p = gdi::ToImage(*dc, t, x, y);
    const IntRect rect{p.x, p.y, p.x + w, p.y + h};
    Region inside(rect);
    inside.Intersect(t.clip);
    if (!(inside == Region(rect))) return false;
    const pixman_format_code_t format = pixman_image_get_format(t.image);
    const int bpp = PIXMAN_FORMAT_BPP(format);
    if (bpp % 8 || int64_t(rect.right) + overrun > pixman_image_get_width(t.image)) return false;
    const int bytes = bpp / 8;
    BitmapPixels px;
    px.stride = pixman_image_get_stride(t.image);
    px.top = reinterpret_cast<uint8_t *>(pixman_image_get_data(t.image)) + ptrdiff_t(rect.top) * px.stride +
             ptrdiff_t(rect.left) * bytes;
    px.width = w;
    px.height = h;
    px.format = format;
    // What lies right of the rectangle, to put back after the writer. A film
    // writes every frame: its thread keeps the buffer from one to the next.
    const size_t tail = size_t(overrun) * size_t(bytes);
    thread_local std::vector<uint8_t> beside;
    if (beside.size() < tail * size_t(h)) beside.resize(tail * size_t(h));
    for (int row = 0; row < h && tail; ++row)
        std::memcpy(beside.data() + tail * size_t(row), px.top + ptrdiff_t(row) * px.stride + w * bytes, tail);
    write(px);
    for (int row = 0; row < h && tail; ++row)
        std::memcpy(px.top + ptrdiff_t(row) * px.stride + w * bytes, beside.data() + tail * size_t(row), tail);
    gdi::Touch(t, rect);
    return true;
}

}  // namespace plat
