// Unscaled SRCCOPY without pixman's general path: surfaces of one format copy
// row by row, and 24-bit pixels in either byte order convert straight into the
// 32-, 24-, 16- and 15-bit display formats. These are the copies of every
// screen (compatible bitmaps onto the display) and of every movie frame.
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define PLAT_GDI_SSSE3 1
#endif

#include "gdi/gdi_private.h"

namespace plat::gdi {
namespace {

// A 24-bit pixel as 0x00RRGGBB. Red first in memory is PIXMAN_b8g8r8 (the
// order decoders write), blue first PIXMAN_r8g8b8 (the order of DIBs).
inline uint32_t Rgb(const uint8_t *p, bool redFirst) {
    return redFirst ? (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2]
                    : (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// Truncating to 5/6 bits matches pixman's own conversion.
inline uint16_t To565(uint32_t p) { return uint16_t(((p >> 8) & 0xF800) | ((p >> 5) & 0x07E0) | ((p >> 3) & 0x001F)); }
inline uint16_t To555(uint32_t p) { return uint16_t(((p >> 9) & 0x7C00) | ((p >> 6) & 0x03E0) | ((p >> 3) & 0x001F)); }

void Row24To32(const uint8_t *s, uint32_t *d, int n, bool redFirst, int from) {
    for (int i = from; i < n; ++i) d[i] = 0xFF000000u | Rgb(s + 3 * i, redFirst);
}

void Row24To16(const uint8_t *s, uint16_t *d, int n, bool redFirst, bool rgb565, int from) {
    for (int i = from; i < n; ++i) d[i] = rgb565 ? To565(Rgb(s + 3 * i, redFirst)) : To555(Rgb(s + 3 * i, redFirst));
}

#ifdef PLAT_GDI_SSSE3
// Four pixels per shuffle. Each 16-byte load reads four bytes past the twelve
// it uses, so the loop stops while two pixels remain and the rest go singly.
__attribute__((target("ssse3"))) void Row24To32Ssse3(const uint8_t *s, uint32_t *d, int n, bool redFirst) {
    const __m128i order = redFirst ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                   : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i alpha = _mm_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 3 * i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
    }
    Row24To32(s, d, n, redFirst, i);
}

// Eight pixels per shuffle: each 128-bit lane takes four.
__attribute__((target("avx2"))) void Row24To32Avx2(const uint8_t *s, uint32_t *d, int n, bool redFirst) {
    const __m128i lane = redFirst ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                  : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i order = _mm256_broadcastsi128_si256(lane);
    const __m256i alpha = _mm256_set1_epi32(int(0xFF000000u));
    int i = 0;
    for (; i + 10 <= n; i += 8) {
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 3 * i));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 3 * i + 12));
        const __m256i v = _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i), _mm256_or_si256(_mm256_shuffle_epi8(v, order), alpha));
    }
    Row24To32Ssse3(s + 3 * i, d + i, n - i, redFirst);
}

// Sixteen pixels a round: two shuffles to 0x00RRGGBB words as above, the
// truncation to 5/6 bits on each word, and one pack to 16 bits (which
// interleaves the lanes, put back in order by a permute). The last load reads
// four bytes past the pixels it uses, so two pixels are left to the tail.
// The truncation of 0x00RRGGBB words to 5/6 bits, as To565 and To555 do.
struct Narrowing {
    int redShift, greenShift, redMask, greenMask;
    explicit Narrowing(bool rgb565)
        : redShift(rgb565 ? 8 : 9),
          greenShift(rgb565 ? 5 : 6),
          redMask(rgb565 ? 0xF800 : 0x7C00),
          greenMask(rgb565 ? 0x07E0 : 0x03E0) {}
};

__attribute__((target("avx2"))) inline __m256i Eight24To16(const uint8_t *p, __m256i order, const Narrowing &k) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 12));
    const __m256i v = _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1), order);
    const __m256i r = _mm256_and_si256(_mm256_srli_epi32(v, k.redShift), _mm256_set1_epi32(k.redMask));
    const __m256i g = _mm256_and_si256(_mm256_srli_epi32(v, k.greenShift), _mm256_set1_epi32(k.greenMask));
    const __m256i b = _mm256_and_si256(_mm256_srli_epi32(v, 3), _mm256_set1_epi32(0x001F));
    return _mm256_or_si256(r, _mm256_or_si256(g, b));
}

// Sixteen pixels a round: two shuffles to 0x00RRGGBB words as above, the
// truncation on each word, and one pack to 16 bits (which interleaves the
// lanes, put back in order by a permute). The last load reads four bytes past
// the pixels it uses, so two pixels are left to the tail.
__attribute__((target("avx2"))) void Row24To16Avx2(const uint8_t *s, uint16_t *d, int n, bool redFirst, bool rgb565) {
    const __m128i lane = redFirst ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                  : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m256i order = _mm256_broadcastsi128_si256(lane);
    const Narrowing k(rgb565);
    int i = 0;
    for (; i + 18 <= n; i += 16) {
        const __m256i packed =
            _mm256_packus_epi32(Eight24To16(s + 3 * i, order, k), Eight24To16(s + 3 * i + 24, order, k));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    Row24To16(s, d, n, redFirst, rgb565, i);
}

__attribute__((target("sse4.1,ssse3"))) inline __m128i Four24To16(const uint8_t *p, __m128i order, const Narrowing &k) {
    const __m128i v = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), order);
    const __m128i r = _mm_and_si128(_mm_srli_epi32(v, k.redShift), _mm_set1_epi32(k.redMask));
    const __m128i g = _mm_and_si128(_mm_srli_epi32(v, k.greenShift), _mm_set1_epi32(k.greenMask));
    const __m128i b = _mm_and_si128(_mm_srli_epi32(v, 3), _mm_set1_epi32(0x001F));
    return _mm_or_si128(r, _mm_or_si128(g, b));
}

// Eight pixels a round, four per shuffle, and one pack.
__attribute__((target("sse4.1,ssse3"))) void Row24To16Sse41(const uint8_t *s, uint16_t *d, int n, bool redFirst,
                                                            bool rgb565) {
    const __m128i order = redFirst ? _mm_setr_epi8(2, 1, 0, -1, 5, 4, 3, -1, 8, 7, 6, -1, 11, 10, 9, -1)
                                   : _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const Narrowing k(rgb565);
    int i = 0;
    for (; i + 10 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i),
                         _mm_packus_epi32(Four24To16(s + 3 * i, order, k), Four24To16(s + 3 * i + 12, order, k)));
    Row24To16(s, d, n, redFirst, rgb565, i);
}

bool HaveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

bool HaveSsse3() {
    static const bool have = __builtin_cpu_supports("ssse3");
    return have;
}

bool HaveSse41() {
    static const bool have = __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
    return have;
}
#endif

void ConvertRow24To16(const uint8_t *s, uint16_t *d, int n, bool redFirst, bool rgb565) {
#ifdef PLAT_GDI_SSSE3
    if (HaveAvx2()) return Row24To16Avx2(s, d, n, redFirst, rgb565);
    if (HaveSse41()) return Row24To16Sse41(s, d, n, redFirst, rgb565);
#endif
    Row24To16(s, d, n, redFirst, rgb565, 0);
}

void ConvertRow24(const uint8_t *s, uint8_t *d, int n, bool redFirst, pixman_format_code_t df) {
    switch (df) {
        case PIXMAN_x8r8g8b8:
#ifdef PLAT_GDI_SSSE3
            if (HaveAvx2()) {
                Row24To32Avx2(s, reinterpret_cast<uint32_t *>(d), n, redFirst);
                break;
            }
            if (HaveSsse3()) {
                Row24To32Ssse3(s, reinterpret_cast<uint32_t *>(d), n, redFirst);
                break;
            }
#endif
            Row24To32(s, reinterpret_cast<uint32_t *>(d), n, redFirst, 0);
            break;
        case PIXMAN_r5g6b5:
            ConvertRow24To16(s, reinterpret_cast<uint16_t *>(d), n, redFirst, true);
            break;
        case PIXMAN_x1r5g5b5:
            ConvertRow24To16(s, reinterpret_cast<uint16_t *>(d), n, redFirst, false);
            break;
        default:  // PIXMAN_r8g8b8 from red-first pixels: swap red and blue
            for (int i = 0; i < n; ++i, s += 3, d += 3) {
                d[0] = s[2];
                d[1] = s[1];
                d[2] = s[0];
            }
            break;
    }
}

bool Converts24(pixman_format_code_t sf, pixman_format_code_t df) {
    if (sf != PIXMAN_r8g8b8 && sf != PIXMAN_b8g8r8) return false;
    return df == PIXMAN_x8r8g8b8 || df == PIXMAN_r5g6b5 || df == PIXMAN_x1r5g5b5 ||
           (df == PIXMAN_r8g8b8 && sf == PIXMAN_b8g8r8);
}

// Same-format copies move bytes; paletted pixels would need the palettes
// mapped, and pixels narrower than a byte are left to pixman.
bool CopiesBytes(pixman_format_code_t sf, pixman_format_code_t df) {
    if (sf != df) return false;
    const int type = PIXMAN_FORMAT_TYPE(sf), bpp = PIXMAN_FORMAT_BPP(sf);
    return type != PIXMAN_TYPE_COLOR && type != PIXMAN_TYPE_GRAY && bpp >= 8 && bpp % 8 == 0;
}

}  // namespace

bool FastCopy(pixman_image_t *src, int sx, int sy, Target &t, const Region &work, int dx, int dy) {
    const pixman_format_code_t sf = pixman_image_get_format(src), df = pixman_image_get_format(t.image);
    const bool same = CopiesBytes(sf, df);
    if (!same && !Converts24(sf, df)) return false;
    // Only where the source has pixels; the rest goes the general way.
    const int sw = pixman_image_get_width(src), sh = pixman_image_get_height(src);
    const IntRect inside{dx - sx, dy - sy, dx - sx + sw, dy - sy + sh};
    Region covered = work;
    covered.Intersect(inside);
    if (!(covered == work)) return false;

    const int sbpp = PIXMAN_FORMAT_BPP(sf) / 8, dbpp = PIXMAN_FORMAT_BPP(df) / 8;
    auto *sbase = reinterpret_cast<const uint8_t *>(pixman_image_get_data(src));
    auto *dbase = reinterpret_cast<uint8_t *>(pixman_image_get_data(t.image));
    const ptrdiff_t sstride = pixman_image_get_stride(src), dstride = pixman_image_get_stride(t.image);
    auto sourceAt = [&](int x, int y) { return sbase + ptrdiff_t(y) * sstride + ptrdiff_t(x) * sbpp; };
    const IntRect bounds = work.Bounds();
    const IntRect from{bounds.left - dx + sx, bounds.top - dy + sy, bounds.right - dx + sx, bounds.bottom - dy + sy};
    std::vector<uint8_t> held;
    const size_t heldRow = size_t(from.Width()) * size_t(sbpp);
    if (src == t.image && from.left < bounds.right && bounds.left < from.right && from.top < bounds.bottom &&
        bounds.top < from.bottom) {
        // Source and destination overlap on one surface: read the source first.
        held.resize(heldRow * size_t(from.Height()));
        for (int y = 0; y < from.Height(); ++y)
            std::memcpy(held.data() + size_t(y) * heldRow, sourceAt(from.left, from.top + y), heldRow);
    }
    const bool redFirst = sf == PIXMAN_b8g8r8;
    for (const IntRect &r : work.Rects()) {
        const int n = r.Width();
        for (int y = r.top; y < r.bottom; ++y) {
            const int fx = r.left - dx + sx, fy = y - dy + sy;
            const uint8_t *s =
                held.empty() ? sourceAt(fx, fy)
                             : held.data() + size_t(fy - from.top) * heldRow + size_t(fx - from.left) * size_t(sbpp);
            uint8_t *d = dbase + ptrdiff_t(y) * dstride + ptrdiff_t(r.left) * dbpp;
            if (same)
                std::memcpy(d, s, size_t(n) * size_t(sbpp));
            else
                ConvertRow24(s, d, n, redFirst, df);
        }
    }
    Touch(t);
    return true;
}

}  // namespace plat::gdi
