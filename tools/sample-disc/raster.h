// A small RGB canvas and the drawing primitives the disc's pictures are made of.
#pragma once
#include <cstdint>
#include <vector>

namespace disc {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb &) const = default;
};

Rgb Mix(Rgb a, Rgb b, double t);  // t = 0 gives a, 1 gives b
Rgb Shade(Rgb c, double f);       // f < 1 darker, f > 1 lighter

// Fixed-seed generator so that every run draws the same pictures.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 12345u) {}
    uint32_t Next();
    int Range(int lo, int hi);  // lo..hi inclusive
    double Unit();              // 0..1

private:
    uint32_t state_;
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgb fill = {});

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb At(int x, int y) const;
    void Set(int x, int y, Rgb c);
    void Blend(int x, int y, Rgb c, double alpha);  // clipped
    const uint8_t *Data() const { return pixels_.data(); }  // RGB, top-down, no padding

    void Fill(Rgb c);
    void FillRect(int x, int y, int w, int h, Rgb c);
    void FrameRect(int x, int y, int w, int h, Rgb c, int thickness = 1);
    void VerticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom);
    void HorizontalGradient(int x, int y, int w, int h, Rgb left, Rgb right);
    void FillRoundRect(int x, int y, int w, int h, int radius, Rgb c);
    void FillEllipse(double cx, double cy, double rx, double ry, Rgb c, double alpha = 1.0);
    // Even-odd scanline fill of a closed polygon.
    void FillPolygon(const std::vector<double> &xy, Rgb c);
    void Line(double x0, double y0, double x1, double y1, Rgb c, double thickness = 1.0);
    void Noise(int x, int y, int w, int h, int amplitude, uint32_t seed);  // grain for materials
    void Paste(const Image &src, int x, int y);
    Image Crop(int x, int y, int w, int h) const;
    Image Scaled(int w, int h) const;  // box/bilinear, for thumbnails

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace disc
