#include "jpeg/jpeg_decoder.h"

#include <turbojpeg.h>

#include <memory>
#include <vector>

namespace plat {
namespace {

constexpr int kMaxSide = 16384;
constexpr uint64_t kMaxPixels = uint64_t(1) << 25;

// One decompressor per thread: TurboJPEG handles are not shared between
// threads, and making one per call would cost every small picture. A handle
// that failed on bad data can keep stale state into the next file, so it is
// replaced after every failure.
struct Decompressor {
    tjhandle h = nullptr;
    ~Decompressor() { Reset(); }
    tjhandle Get() {
        if (!h) h = tjInitDecompress();
        return h;
    }
    void Reset() {
        if (h) tjDestroy(h);
        h = nullptr;
    }
};

Decompressor &ThreadDecompressor() {
    thread_local Decompressor handle;
    return handle;
}

// True when the data holds an end-of-image marker after the first scan's
// header. Entropy-coded data never contains FF D9, so a marker there is the
// real end; an embedded thumbnail's end lies before the first scan.
bool HasEndAfterFirstScan(const uint8_t *p, size_t n) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 1 < n) {
        if (p[i] != 0xFF) return false;
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD9) return false;                                    // ended before any scan
        if (i + 1 >= n) return false;
        const size_t length = size_t(p[i] << 8 | p[i + 1]);
        if (length < 2) return false;
        if (marker == 0xDA) {
            // From the end: the marker is almost always the file's last two
            // bytes, and any one after the header will do.
            for (size_t k = n - 1; k > i + length; --k)
                if (p[k] == 0xD9 && p[k - 1] == 0xFF) return true;
            return false;
        }
        i += length;
    }
    return false;
}

// True for a progressive picture (a start-of-frame marker C2, C6, CA or CE
// before the first scan). Its scans refine one another, so data that ends
// after a complete scan without the end marker may still lack later scans.
bool IsProgressive(const uint8_t *p, size_t n) {
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return false;
    size_t i = 2;
    while (i + 3 < n) {
        if (p[i] != 0xFF) return false;
        const uint8_t marker = p[i + 1];
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        i += 2;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;
        if (marker == 0xDA || marker == 0xD9) return false;
        if (marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE) return true;
        i += size_t(p[i] << 8 | p[i + 1]);
    }
    return false;
}

}  // namespace

std::optional<JpegSize> ReadJpegSize(const uint8_t *data, size_t size) {
    Decompressor &d = ThreadDecompressor();
    tjhandle tj = d.Get();
    if (!tj || !data || size == 0 || size > 0xFFFFFFFFul) return std::nullopt;
    int w = 0, h = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &subsampling, &colourspace) != 0) {
        d.Reset();
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || uint64_t(w) * uint64_t(h) > kMaxPixels) return std::nullopt;
    return JpegSize{w, h};
}

bool DecodeJpegInto(const uint8_t *data, size_t size, uint8_t *pixels, int width, int height, int pitch,
                    JpegPixels layout, bool bottomUp) {
    const int bytes = layout == JpegPixels::Bgrx ? 4 : 3;
    if (!data || !pixels || width <= 0 || pitch < width * bytes) return false;
    const std::optional<JpegSize> real = ReadJpegSize(data, size);
    if (!real || real->width != width || real->height != height) return false;
    Decompressor &d = ThreadDecompressor();
    tjhandle tj = d.Get();
    if (!tj) return false;
    // Progressive files with absurd scan counts are refused rather than decoded
    // for minutes.
    const int flags = (bottomUp ? TJFLAG_BOTTOMUP : 0) | TJFLAG_LIMITSCANS;
    // BGRX leaves every fourth byte 0xFF, as the 24-to-32-bit copies do.
    const int format = layout == JpegPixels::Bgrx ? TJPF_BGRX : TJPF_BGR;
    if (!HasEndAfterFirstScan(data, size)) {
        // No end marker. When only the marker is missing (a careless copy, a
        // writer that never closed the file), the picture data is whole: with
        // the marker put back it decodes without a single warning. Data cut
        // inside the picture still runs short and warns, and is refused, as
        // is a progressive picture, whose later scans may be what is missing.
        if (IsProgressive(data, size) || size > 0xFFFFFFFFul - 2) return false;
        std::vector<uint8_t> ended(data, data + size);
        ended.push_back(0xFF);
        ended.push_back(0xD9);
        if (tjDecompress2(tj, ended.data(), static_cast<unsigned long>(ended.size()), pixels, width, pitch, height,
                          format, flags) == 0)
            return true;
        d.Reset();
        return false;
    }
    if (tjDecompress2(tj, data, static_cast<unsigned long>(size), pixels, width, pitch, height, format, flags) == 0)
        return true;
    // With the end in place, other warnings (stray bytes between markers and
    // the like) leave the picture whole.
    const bool warning = tjGetErrorCode(tj) == TJERR_WARNING;
    d.Reset();
    return warning;
}

bool DecodeJpegBgrBottomUp(const uint8_t *data, size_t size, uint8_t *pixels, int width, int height, int pitch) {
    return DecodeJpegInto(data, size, pixels, width, height, pitch, JpegPixels::Bgr, true);
}

}  // namespace plat
