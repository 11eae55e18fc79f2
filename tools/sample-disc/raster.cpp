/*
 * Implements the colour helpers, the repeatable random numbers and the drawing operations of the
 * canvas. Shapes work out which pixels they cover and end in Set, which ignores coordinates
 * outside the image, so callers may draw past the edges. Soft-edged shapes go through Blend, which
 * mixes with what is already there, so the order of drawing matters.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace disc {

namespace {
// Rounds, then limits; a bare cast would wrap, turning 256 into 0.
uint8_t Clamp(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
}  // namespace

Rgb Mix(Rgb a, Rgb b, double t) {
    return {Clamp(a.r + (b.r - a.r) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.b + (b.b - a.b) * t)};
}

Rgb Shade(Rgb c, double f) {
    if (f <= 1.0) return {Clamp(c.r * f), Clamp(c.g * f), Clamp(c.b * f)};
    // Above 1 the excess is the share of white: f = 1.25 moves a channel of 100 a quarter of the
    // way to 255, to 139, and f = 2 or more gives white.
    return Mix(c, {255, 255, 255}, std::min(1.0, f - 1.0));
}

// A state of 0 would stay 0 for ever; the constructor's added constant starts seed 0 at 12345.
uint32_t Random::Next() {
    // xorshift32: tiny, fast and the same on every platform.
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// lo must not exceed hi: hi = lo - 1 would divide by zero.
int Random::Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

// 24 bits over 2^24 give 0 up to just below 1; 1 itself is not reached.
double Random::Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }

Image::Image(int width, int height, Rgb fill) : width_(width), height_(height), pixels_(size_t(width) * height * 3) {
    Fill(fill);
}

Rgb Image::At(int x, int y) const {
    // Reading outside the image gives black, so a Crop that runs past the edge is filled up with
    // black.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    const uint8_t *p = &pixels_[(size_t(y) * width_ + x) * 3];
    return {p[0], p[1], p[2]};
}

void Image::Set(int x, int y, Rgb c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t *p = &pixels_[(size_t(y) * width_ + x) * 3];
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
}

void Image::Blend(int x, int y, Rgb c, double alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0) return;
    if (alpha >= 1) return Set(x, y, c);
    Set(x, y, Mix(At(x, y), c, alpha));
}

void Image::Fill(Rgb c) { FillRect(0, 0, width_, height_, c); }

void Image::FillRect(int x, int y, int w, int h, Rgb c) {
    int x0 = std::max(0, x), y0 = std::max(0, y);
    int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) Set(xx, yy, c);
}

void Image::FrameRect(int x, int y, int w, int h, Rgb c, int t) {
    FillRect(x, y, w, t, c);
    FillRect(x, y + h - t, w, t, c);
    FillRect(x, y, t, h, c);
    FillRect(x + w - t, y, t, h, c);
}

void Image::VerticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom) {
    // h - 1 makes the last row exactly the bottom colour; a single row takes the top colour
    // instead of dividing by zero.
    for (int yy = 0; yy < h; ++yy) FillRect(x, y + yy, w, 1, Mix(top, bottom, h > 1 ? double(yy) / (h - 1) : 0));
}

void Image::HorizontalGradient(int x, int y, int w, int h, Rgb left, Rgb right) {
    for (int xx = 0; xx < w; ++xx) FillRect(x + xx, y, 1, h, Mix(left, right, w > 1 ? double(xx) / (w - 1) : 0));
}

void Image::FillRoundRect(int x, int y, int w, int h, int r, Rgb c) {
    r = std::min({r, w / 2, h / 2});
    for (int yy = 0; yy < h; ++yy) {
        for (int xx = 0; xx < w; ++xx) {
            double dx = 0, dy = 0;
            if (xx < r) dx = r - xx - 0.5;
            if (xx >= w - r) dx = xx - (w - r) + 0.5;
            if (yy < r) dy = r - yy - 0.5;
            if (yy >= h - r) dy = yy - (h - r) + 0.5;
            double d = std::sqrt(dx * dx + dy * dy);
            double a = std::clamp(r + 0.5 - d, 0.0, 1.0);
            // dx and dy are both set only in the corner squares. This line matters for r = 0,
            // where a would otherwise be 0.5.
            if (dx == 0 || dy == 0) a = 1;
            Blend(x + xx, y + yy, c, a);
        }
    }
}

void Image::FillEllipse(double cx, double cy, double rx, double ry, Rgb c, double alpha) {
    int y0 = int(std::floor(cy - ry)), y1 = int(std::ceil(cy + ry));
    int x0 = int(std::floor(cx - rx)), x1 = int(std::ceil(cx + rx));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double d = std::sqrt(dx * dx + dy * dy);
            // d is 1 on the outline, so edge is 0 and coverage 0.5 there; cover becomes full about
            // half a pixel inside and ends half a pixel outside.
            double edge = (1.0 - d) * std::min(rx, ry);  // distance in pixels, roughly
            double a = std::clamp(edge + 0.5, 0.0, 1.0);
            if (a > 0) Blend(x, y, c, a * alpha);
        }
    }
}

void Image::FillPolygon(const std::vector<double> &xy, Rgb c) {
    size_t n = xy.size() / 2;
    if (n < 3) return;
    double ymin = xy[1], ymax = xy[1];
    for (size_t i = 0; i < n; ++i) ymin = std::min(ymin, xy[2 * i + 1]), ymax = std::max(ymax, xy[2 * i + 1]);
    std::vector<double> xs;
    for (int y = std::max(0, int(std::floor(ymin))); y <= std::min(height_ - 1, int(std::ceil(ymax))); ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < n; ++i) {
            double ax = xy[2 * i], ay = xy[2 * i + 1];
            double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
            // The half-open test counts a vertex that the outline passes through once and skips
            // horizontal edges, so by - ay is never 0. Each row gets an even number of crossings,
            // which are filled in sorted pairs.
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy)) xs.push_back(ax + (sy - ay) * (bx - ax) / (by - ay));
        }
        std::sort(xs.begin(), xs.end());
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            int xa = int(std::lround(xs[i])), xb = int(std::lround(xs[i + 1]));
            FillRect(xa, y, xb - xa, 1, c);
        }
    }
}

void Image::Line(double x0, double y0, double x1, double y1, Rgb c, double t) {
    double dx = x1 - x0, dy = y1 - y0;
    double len = std::sqrt(dx * dx + dy * dy);
    // A line without length has no direction to take a normal from, so it becomes a dot as wide as
    // the line.
    if (len < 1e-9) return FillEllipse(x0, y0, t / 2, t / 2, c);
    double nx = -dy / len * t / 2, ny = dx / len * t / 2;
    FillPolygon({x0 + nx, y0 + ny, x1 + nx, y1 + ny, x1 - nx, y1 - ny, x0 - nx, y0 - ny}, c);
}

void Image::Noise(int x, int y, int w, int h, int amp, uint32_t seed) {
    Random rnd(seed);
    for (int yy = std::max(0, y); yy < std::min(height_, y + h); ++yy) {
        for (int xx = std::max(0, x); xx < std::min(width_, x + w); ++xx) {
            // One offset for all three channels varies the brightness without adding coloured
            // specks.
            int d = rnd.Range(-amp, amp);
            Rgb p = At(xx, yy);
            Set(xx, yy, {Clamp(p.r + d), Clamp(p.g + d), Clamp(p.b + d)});
        }
    }
}

void Image::Paste(const Image &src, int x, int y) {
    for (int yy = 0; yy < src.height_; ++yy)
        for (int xx = 0; xx < src.width_; ++xx) Set(x + xx, y + yy, src.At(xx, yy));
}

Image Image::Crop(int x, int y, int w, int h) const {
    Image out(w, h);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) out.Set(xx, yy, At(x + xx, y + yy));
    return out;
}

Image Image::Scaled(int w, int h) const {
    Image out(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Average the source box that maps onto this pixel.
            int sx0 = x * width_ / w, sx1 = std::max(sx0 + 1, (x + 1) * width_ / w);
            // The box holds at least one source pixel, so n is never 0 even when enlarging.
            // Reducing a width of 500 to 131, pixel 0 averages columns 0..2 and pixel 1 columns
            // 3..6.
            int sy0 = y * height_ / h, sy1 = std::max(sy0 + 1, (y + 1) * height_ / h);
            long r = 0, g = 0, b = 0, n = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx) {
                    Rgb p = At(sx, sy);
                    r += p.r, g += p.g, b += p.b, ++n;
                }
            out.Set(x, y, {uint8_t(r / n), uint8_t(g / n), uint8_t(b / n)});
        }
    }
    return out;
}

}  // namespace disc
