// Pixel plumbing shared by every drawing call: clipped fills and composites,
// and read-modify-write for the raster operations pixman does not have.
#include "gdi/gdi_private.h"

namespace plat::gdi {

// Draws through t.clip in image coordinates. The clip sits on the image just for this one
// composite and is taken off again, so later drawing on t.image starts unclipped. Touch gets the
// whole destination rectangle, including parts the clip held back.
void CompositeClipped(Target &t, pixman_op_t op, pixman_image_t *src, pixman_image_t *mask, int srcX, int srcY,
                      int maskX, int maskY, int dstX, int dstY, int w, int h) {
    if (w <= 0 || h <= 0 || t.clip.Empty()) return;
    pixman_image_set_clip_region32(t.image, t.clip.Raw());
    pixman_image_composite32(op, src, mask, t.image, srcX, srcY, maskX, maskY, dstX, dstY, w, h);
    pixman_image_set_clip_region32(t.image, nullptr);
    Touch(t, IntRect{dstX, dstY, dstX + w, dstY + h});
}

// Copies rc out as rows of 32-bit ARGB with no padding. The vector itself serves as the memory of
// a temporary pixman image, so pixman converts whatever format img has; dropping that image leaves
// the pixels in px.
std::vector<uint32_t> ReadPixels(pixman_image_t *img, const IntRect &rc) {
    std::vector<uint32_t> px(size_t(rc.Width()) * size_t(rc.Height()));
    if (px.empty()) return px;
    pixman_image_t *dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, rc.Width(), rc.Height(), px.data(), rc.Width() * 4);
    pixman_image_composite32(PIXMAN_OP_SRC, img, nullptr, dst, rc.left, rc.top, 0, 0, 0, 0, rc.Width(), rc.Height());
    pixman_image_unref(dst);
    return px;
}

// The reverse of ReadPixels: px must hold rc.Width() * rc.Height() packed pixels. The const_cast
// is there because pixman takes a writable pointer, yet the image is used as a source and px is
// not written.
void WritePixels(pixman_image_t *img, const IntRect &rc, const uint32_t *px, const Region &clip) {
    if (rc.Empty()) return;
    Region c = clip;
    c.Intersect(rc);
    if (c.Empty()) return;
    pixman_image_t *src =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, rc.Width(), rc.Height(), const_cast<uint32_t *>(px), rc.Width() * 4);
    pixman_image_set_clip_region32(img, c.Raw());
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, img, 0, 0, 0, 0, rc.left, rc.top, rc.Width(), rc.Height());
    pixman_image_set_clip_region32(img, nullptr);
    pixman_image_unref(src);
}

uint32_t ApplyRop3(uint8_t rop, uint32_t p, uint32_t s, uint32_t d) {
    switch (rop) {
        case 0x00:
            return 0xFF000000u;
        case 0xFF:
            return 0xFFFFFFFFu;
        case 0xCC:
            return s | 0xFF000000u;
        case 0x66:
            return (s ^ d) | 0xFF000000u;
        case 0x88:
            return (s & d) | 0xFF000000u;
        case 0xEE:
            return (s | d) | 0xFF000000u;
        case 0x33:
            return ~s | 0xFF000000u;
        case 0x55:
            return ~d | 0xFF000000u;
        case 0xF0:
            return p | 0xFF000000u;
        case 0x5A:
            return (p ^ d) | 0xFF000000u;
        default:
            break;
    }
    // Any other code: its byte is the truth table over (pattern, source, destination).
    uint32_t r = 0;
    // Bit i of the code says whether the result is 1 when pattern, source and destination spell i
    // in binary. For 0xB8 bits 3, 4, 5 and 7 are set, which reduces to the destination where the
    // source is 1 and the pattern where it is 0.
    for (int i = 0; i < 8; ++i) {
        if (!((rop >> i) & 1)) continue;
        r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}

uint32_t ApplyRop2(int rop2, uint32_t pen, uint32_t d) {
    if (rop2 < 1 || rop2 > 16) rop2 = R2_COPYPEN;
    // R2_XORPEN is 7, so the table is 6: entries 1 and 2 give (~pen & d) | (pen & ~d), an
    // exclusive or.
    int table = rop2 - 1;  // truth table over (pen, destination)
    uint32_t r = 0;
    for (int i = 0; i < 4; ++i) {
        if (!((table >> i) & 1)) continue;
        r |= ((i & 2) ? pen : ~pen) & ((i & 1) ? d : ~d);
    }
    return r | 0xFF000000u;
}

void FillRegion(Target &t, const Region &rgn, COLORREF color, int rop2) {
    Region r = rgn;
    r.Intersect(t.clip);
    if (r.Empty()) return;
    std::vector<IntRect> rects = r.Rects();
    // These three results do not depend on the destination, so one solid fill does.
    if (rop2 == R2_COPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE) {
        COLORREF c = rop2 == R2_BLACK ? RGB(0, 0, 0) : rop2 == R2_WHITE ? RGB(255, 255, 255) : color;
        pixman_color_t pc = ToPixmanColor(c);
        std::vector<pixman_box32_t> boxes;
        boxes.reserve(rects.size());
        for (const IntRect &rc : rects) boxes.push_back({rc.left, rc.top, rc.right, rc.bottom});
        pixman_image_fill_boxes(PIXMAN_OP_SRC, t.image, &pc, int(boxes.size()), boxes.data());
    } else if (rop2 != 11 /* R2_NOP */) {
        uint32_t pen = ToArgb(color);
        for (const IntRect &rc : rects) {
            // The rectangles of a region do not overlap, so no pixel goes through the operation
            // twice.
            std::vector<uint32_t> px = ReadPixels(t.image, rc);
            for (uint32_t &p : px) p = ApplyRop2(rop2, pen, p);
            WritePixels(t.image, rc, px.data(), t.clip);
        }
    }
    Touch(t, r.Bounds());
}

void FillRect(Target &t, const IntRect &rc, COLORREF color, int rop2) {
    if (rc.Empty()) return;
    FillRegion(t, Region(rc), color, rop2);
}

}  // namespace plat::gdi
