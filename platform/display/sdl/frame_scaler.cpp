#include "display/sdl/frame_scaler.h"

#include <algorithm>
#include <cstring>

namespace plat {
namespace {

// Scales destination coordinates to source coordinates: a source of
// sourceW x sourceH shown as w x h. The factor is rounded to the nearest
// 1/65536: truncated, its error would add up across a wide picture to a
// visible shift of the filtered edges.
pixman_transform_t ScaleTo(int sourceW, int sourceH, int w, int h) {
    auto factor = [](int source, int size) {
        return pixman_fixed_t((int64_t(pixman_int_to_fixed(source)) + size / 2) / size);
    };
    pixman_transform_t t;
    pixman_transform_init_scale(&t, factor(sourceW, w), factor(sourceH, h));
    return t;
}

void Composite(pixman_image_t *src, const pixman_transform_t *t, pixman_filter_t filter, int srcX, int srcY,
               pixman_image_t *dst, const IntRect &to) {
    pixman_image_set_transform(src, t);
    pixman_image_set_filter(src, filter, nullptr, 0);
    // Beyond its edges the source repeats its edge pixels, as a texture
    // clamped to its edge does.
    pixman_image_set_repeat(src, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, srcX, srcY, 0, 0, to.left, to.top, to.Width(),
                             to.Height());
    pixman_image_set_transform(src, nullptr);
    pixman_image_set_repeat(src, PIXMAN_REPEAT_NONE);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
}

}  // namespace

FrameScaler::FrameScaler() = default;
FrameScaler::~FrameScaler() = default;

bool FrameScaler::Configure(const ScalePlan &plan, int displayW, int displayH) {
    if (plan.box.w <= 0 || plan.box.h <= 0 || displayW <= 0 || displayH <= 0) return false;
    plan_ = plan;
    displayW_ = displayW;
    displayH_ = displayH;
    sourceW_ = plan.stageW > 0 ? plan.stageW : displayW;
    sourceH_ = plan.stageW > 0 ? plan.stageH : displayH;
    if (plan.stageW <= 0) {
        stage_.reset();
    } else if (!stage_ || pixman_image_get_width(stage_.get()) != plan.stageW ||
               pixman_image_get_height(stage_.get()) != plan.stageH) {
        stage_.reset(pixman_image_create_bits(PIXMAN_x8r8g8b8, plan.stageW, plan.stageH, nullptr, 0));
        if (!stage_) return false;
    }
    return true;
}

IntRect FrameScaler::OutputArea(const IntRect &r) const {
    const Letterbox &b = plan_.box;
    // Output x covers source [x * sourceW / b.w, (x + 1) * sourceW / b.w);
    // the display rectangle covers source [left * k, right * k).
    const int64_t kx = sourceW_ / displayW_, ky = sourceH_ / displayH_;
    auto low = [](int64_t v, int64_t size, int64_t source) { return v * size / source; };
    auto high = [](int64_t v, int64_t size, int64_t source) { return (v * size + source - 1) / source; };
    // A filtered output pixel reads the two source pixels nearest its centre:
    // up to half a source pixel, plus half an output pixel, past the
    // rectangle; one pixel more covers the rounding.
    auto reach = [&](int size, int source) { return plan_.linear ? (size + source - 1) / (2 * source) + 2 : 0; };
    const int mx = reach(b.w, sourceW_), my = reach(b.h, sourceH_);
    IntRect out{int(low(r.left * kx, b.w, sourceW_)) - mx, int(low(r.top * ky, b.h, sourceH_)) - my,
                int(high(r.right * kx, b.w, sourceW_)) + mx, int(high(r.bottom * ky, b.h, sourceH_)) + my};
    out.left = std::max(out.left, 0) + b.x;
    out.top = std::max(out.top, 0) + b.y;
    out.right = std::min(out.right, b.w) + b.x;
    out.bottom = std::min(out.bottom, b.h) + b.y;
    return out;
}

// Each display pixel of `r` becomes an n x n square of the stage: one row
// widened, then copied down. A plain loop: pixman's nearest scaling takes
// its general path here, several times slower.
void FrameScaler::Enlarge(pixman_image_t *frame, const IntRect &r) {
    const int n = plan_.stageW / displayW_;
    const IntRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, displayW_),
                    std::min(r.bottom, displayH_)};
    if (c.Empty()) return;
    const auto *src = reinterpret_cast<const uint8_t *>(pixman_image_get_data(frame));
    const size_t srcStride = size_t(pixman_image_get_stride(frame));
    auto *dst = reinterpret_cast<uint8_t *>(pixman_image_get_data(stage_.get()));
    const size_t dstStride = size_t(pixman_image_get_stride(stage_.get()));
    const size_t bytes = size_t(c.Width()) * size_t(n) * 4;
    for (int y = c.top; y < c.bottom; ++y) {
        const auto *in = reinterpret_cast<const uint32_t *>(src + size_t(y) * srcStride) + c.left;
        uint8_t *first = dst + size_t(y) * size_t(n) * dstStride + size_t(c.left) * size_t(n) * 4;
        auto *out = reinterpret_cast<uint32_t *>(first);
        for (int x = 0; x < c.Width(); ++x)
            for (int k = 0; k < n; ++k) *out++ = in[x];
        for (int k = 1; k < n; ++k) std::memcpy(first + size_t(k) * dstStride, first, bytes);
    }
}

void FrameScaler::Scale(pixman_image_t *frame, const IntRect &r, const IntRect &area, pixman_image_t *out) {
    const Letterbox &b = plan_.box;
    if (area.Empty()) return;
    pixman_image_t *source = frame;
    if (stage_) {
        Enlarge(frame, r);
        source = stage_.get();
    }
    const bool same = sourceW_ == b.w && sourceH_ == b.h;
    if (same) {
        pixman_image_composite32(PIXMAN_OP_SRC, source, nullptr, out, area.left - b.x, area.top - b.y, 0, 0, area.left,
                                 area.top, area.Width(), area.Height());
        return;
    }
    const pixman_transform_t down = ScaleTo(sourceW_, sourceH_, b.w, b.h);
    Composite(source, &down, plan_.linear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, area.left - b.x,
              area.top - b.y, out, area);
}

}  // namespace plat
