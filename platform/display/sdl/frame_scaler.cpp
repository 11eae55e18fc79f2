#include "display/sdl/frame_scaler.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    columnFirst_.clear();
    columnSecond_.clear();
    columnWeight_.clear();
    rows_.clear();
    if (plan.stageW > 0) {
        for (const Tap &t : Taps(plan.stageW, plan.box.w, plan.stageW / displayW)) {
            columnFirst_.push_back(t.first);
            columnSecond_.push_back(t.second);
            columnWeight_.push_back(t.weight);
        }
        rows_ = Taps(plan.stageH, plan.box.h, plan.stageH / displayH);
    }
    filteredRow_[0] = filteredRow_[1] = -1;
    return true;
}

// The bilinear sampling of a stage `stage` pixels long shown `size` pixels
// long, in the fixed point pixman's filter uses (the factor rounded to
// 1/65536, 7 bits of weight): output pixel i samples the stage at
// (i + 1/2) * factor - 1/2, between stage pixels s and s + 1 (held at the
// edges), which are display pixels s / n and (s + 1) / n.
std::vector<FrameScaler::Tap> FrameScaler::Taps(int stage, int size, int n) {
    const int64_t factor = (int64_t(stage) * 65536 + size / 2) / size;
    std::vector<Tap> taps(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i) {
        const int64_t centre = (int64_t(i) * 65536 + 32768) * factor;
        const int64_t at = ((centre + 32768) >> 16) - 32768;
        const int64_t s = at >> 16;
        const int first = int(std::clamp<int64_t>(s, 0, stage - 1)) / n;
        const int second = int(std::clamp<int64_t>(s + 1, 0, stage - 1)) / n;
        const uint32_t weight = first == second ? 0 : uint32_t((at >> 9) & 0x7F) << 1;
        taps[size_t(i)] = Tap{first, weight == 0 ? first : second, weight};
    }
    return taps;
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

namespace {

// a * (256 - w) + b * w, over 256 and rounded, in each channel of 0x00RRGGBB.
inline uint32_t Blend(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t v = 256 - w;
    const uint32_t rb = (((a & 0xFF00FF) * v + (b & 0xFF00FF) * w + 0x800080) >> 8) & 0xFF00FF;
    const uint32_t g = (((a & 0xFF00) * v + (b & 0xFF00) * w + 0x8000) >> 8) & 0xFF00;
    return rb | g;
}

#if defined(__SSE2__)
// Blend for four pixels at once, each channel in a 16-bit lane: a * 256 +
// (b - a) * w + 128 lies in 0..65408, so the lanes' wrapping arithmetic
// gives it exactly. `w` holds each pixel's weight in its four lanes.
inline __m128i BlendHalf(__m128i a, __m128i b, __m128i w) {
    const __m128i t = _mm_add_epi16(_mm_slli_epi16(a, 8), _mm_mullo_epi16(_mm_sub_epi16(b, a), w));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_set1_epi16(0x80)), 8);
}

// `w4` holds four pixels' weights, one in each 32-bit lane.
inline __m128i Blend4(__m128i a, __m128i b, __m128i w4) {
    const __m128i zero = _mm_setzero_si128();
    __m128i wlo = _mm_unpacklo_epi32(w4, w4), whi = _mm_unpackhi_epi32(w4, w4);
    wlo = _mm_or_si128(wlo, _mm_slli_epi32(wlo, 16));
    whi = _mm_or_si128(whi, _mm_slli_epi32(whi, 16));
    const __m128i lo = BlendHalf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wlo);
    const __m128i hi = BlendHalf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), whi);
    return _mm_packus_epi16(lo, hi);
}
#endif

}  // namespace

// Display row `y` filtered across the output columns of `area`, kept in
// `slot` while the next output rows read it too.
const uint32_t *FrameScaler::FilteredRow(pixman_image_t *frame, int y, const IntRect &area, int slot) {
    std::vector<uint32_t> &row = filtered_[slot];
    if (filteredRow_[slot] == y) return row.data();
    const auto *src =
        reinterpret_cast<const uint32_t *>(reinterpret_cast<const uint8_t *>(pixman_image_get_data(frame)) +
                                           size_t(y) * size_t(pixman_image_get_stride(frame)));
    const size_t x0 = size_t(area.left - plan_.box.x), w = size_t(area.Width());
    row.resize(w);
    const int *first = columnFirst_.data() + x0, *second = columnSecond_.data() + x0;
    const uint32_t *weight = columnWeight_.data() + x0;
    size_t x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= w; x += 4) {
        const __m128i a =
            _mm_set_epi32(int(src[first[x + 3]]), int(src[first[x + 2]]), int(src[first[x + 1]]), int(src[first[x]]));
        const __m128i b = _mm_set_epi32(int(src[second[x + 3]]), int(src[second[x + 2]]), int(src[second[x + 1]]),
                                        int(src[second[x]]));
        const __m128i w4 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(weight + x));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(row.data() + x), Blend4(a, b, w4));
    }
#endif
    for (; x < w; ++x) row[x] = Blend(src[first[x]], src[second[x]], weight[x]);
    filteredRow_[slot] = y;
    return row.data();
}

// The staged plan's output pixels of `area`: each row of them blends two
// display rows filtered across the columns.
void FrameScaler::Filter(pixman_image_t *frame, const IntRect &area, pixman_image_t *out) {
    filteredRow_[0] = filteredRow_[1] = -1;
    auto *dst = reinterpret_cast<uint8_t *>(pixman_image_get_data(out));
    const size_t stride = size_t(pixman_image_get_stride(out));
    for (int y = area.top; y < area.bottom; ++y) {
        const Tap &tap = rows_[size_t(y - plan_.box.y)];
        // The slot of a display row is its parity: the two rows one output
        // row reads are neighbours, so they never share a slot.
        const uint32_t *upper = FilteredRow(frame, tap.first, area, tap.first & 1);
        auto *line = reinterpret_cast<uint32_t *>(dst + size_t(y) * stride) + area.left;
        if (tap.weight == 0) {
            std::memcpy(line, upper, size_t(area.Width()) * 4);
            continue;
        }
        const uint32_t *lower = FilteredRow(frame, tap.second, area, tap.second & 1);
        const int w = area.Width();
        int x = 0;
#if defined(__SSE2__)
        const __m128i w4 = _mm_set1_epi32(int(tap.weight));
        for (; x + 4 <= w; x += 4) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(upper + x));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(lower + x));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(line + x), Blend4(a, b, w4));
        }
#endif
        for (; x < w; ++x) line[x] = Blend(upper[x], lower[x], tap.weight);
    }
}

void FrameScaler::Scale(pixman_image_t *frame, const IntRect &area, pixman_image_t *out) {
    const Letterbox &b = plan_.box;
    if (area.Empty()) return;
    if (!rows_.empty()) {
        Filter(frame, area, out);
        return;
    }
    pixman_image_t *source = frame;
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
