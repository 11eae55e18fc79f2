// A region of pixels: a set of rectangles (pixman bands), so a circle or the
// visible part of a window under a pop-up is exact.
// Thread: any thread: a Region is a plain value, guarded by whoever owns it.
#pragma once
#include <pixman.h>

#include <utility>
#include <vector>

namespace plat {

// Edges are half-open: right and bottom lie just outside the rectangle, so {2, 3, 5, 4} is 3
// pixels wide and 1 high.
struct IntRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class Region {
  public:
    Region() { pixman_region32_init(&r_); }
    // Empty input, including inverted edges, takes the plain init: cast to unsigned, a negative
    // width would become a huge one.
    explicit Region(const IntRect &rc) {
        if (rc.Empty())
            pixman_region32_init(&r_);
        else
            pixman_region32_init_rect(&r_, rc.left, rc.top, unsigned(rc.Width()), unsigned(rc.Height()));
    }
    Region(const Region &o) {
        pixman_region32_init(&r_);
        pixman_region32_copy(&r_, &o.r_);
    }
    // Moving copies the rectangles, so the source keeps its pixels. The init must come first,
    // because pixman's copy works on an already initialised destination.
    Region(Region &&o) noexcept {
        pixman_region32_init(&r_);
        pixman_region32_copy(&r_, &o.r_);
    }
    Region &operator=(const Region &o) {
        if (this != &o) pixman_region32_copy(&r_, &o.r_);
        return *this;
    }
    Region &operator=(Region &&o) noexcept {
        if (this != &o) pixman_region32_copy(&r_, &o.r_);
        return *this;
    }
    ~Region() { pixman_region32_fini(&r_); }

    // The const_casts here and below only satisfy pixman signatures that take non-const pointers;
    // these queries leave the region unchanged.
    bool Empty() const { return !pixman_region32_not_empty(const_cast<pixman_region32_t *>(&r_)); }
    void Clear() { pixman_region32_clear(&r_); }
    IntRect Bounds() const {
        const pixman_box32_t *b = pixman_region32_extents(const_cast<pixman_region32_t *>(&r_));
        return {b->x1, b->y1, b->x2, b->y2};
    }
    bool Contains(int x, int y) const {
        return pixman_region32_contains_point(const_cast<pixman_region32_t *>(&r_), x, y, nullptr);
    }
    void Union(const Region &o) { pixman_region32_union(&r_, &r_, const_cast<pixman_region32_t *>(&o.r_)); }
    // An empty rectangle adds nothing and is skipped, which also keeps negative sizes out of the
    // unsigned casts.
    void Union(const IntRect &rc) {
        if (!rc.Empty())
            pixman_region32_union_rect(&r_, &r_, rc.left, rc.top, unsigned(rc.Width()), unsigned(rc.Height()));
    }
    void Intersect(const Region &o) {
        pixman_region32_intersect(&r_, &r_, const_cast<pixman_region32_t *>(&o.r_));
    }
    void Intersect(const IntRect &rc) { Intersect(Region(rc)); }
    void Subtract(const Region &o) { pixman_region32_subtract(&r_, &r_, const_cast<pixman_region32_t *>(&o.r_)); }
    void Subtract(const IntRect &rc) { Subtract(Region(rc)); }
    // Joins what only this region has with what only `o` has. Both differences need the original
    // operands, so the work is done on copies and assigned last. Columns 0 to 4 and 2 to 6 of one
    // row leave 0 to 2 and 4 to 6.
    void Xor(const Region &o) {
        Region a(*this), b(o);
        a.Subtract(o);
        b.Subtract(*this);
        a.Union(b);
        *this = a;
    }
    void Offset(int dx, int dy) { pixman_region32_translate(&r_, dx, dy); }
    bool operator==(const Region &o) const {
        return pixman_region32_equal(const_cast<pixman_region32_t *>(&r_), const_cast<pixman_region32_t *>(&o.r_));
    }
    // Copies out pixman's own list, whose rectangles do not overlap and run from top to bottom,
    // then left to right within a band. An empty region gives an empty vector.
    std::vector<IntRect> Rects() const {
        int n = 0;
        const pixman_box32_t *b = pixman_region32_rectangles(const_cast<pixman_region32_t *>(&r_), &n);
        std::vector<IntRect> out;
        out.reserve(size_t(n));
        for (int i = 0; i < n; ++i) out.push_back({b[i].x1, b[i].y1, b[i].x2, b[i].y2});
        return out;
    }
    // Points into this object, so it must not outlive the Region, and changes made through it
    // change the region.
    pixman_region32_t *Raw() { return &r_; }
    const pixman_region32_t *Raw() const { return &r_; }

  private:
    pixman_region32_t r_;
};

}  // namespace plat
