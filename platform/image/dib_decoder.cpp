/*
 * Decodes a device-independent bitmap, as used in .bmp files and icons, into top-down 32-bit ARGB
 * rows. ParseHeader reduces the header variants to one Header with channel masks and palette
 * position, and refuses sizes and formats it does not handle. DecodeDib then reads the palette and
 * unpacks the pixels, through DecodeRle when they are run-length coded. For icons the stored
 * height covers colour rows and mask rows together, and a mask with one byte per pixel is filled
 * too. Unusable input gives nullopt, but an RLE stream cut short still gives an image.
 */
#include "image/dib_decoder.h"

#include <bit>
#include <vector>

namespace plat::image {
namespace {

constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3;
constexpr uint32_t kOpaque = 0xFF000000u;

// One colour channel of a bit-field pixel, scaled to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    bool Set(uint32_t m) {
        mask = m;
        if (!m) return true;
        // For the mask 0x03E0 shift is 5 and max is 31.
        shift = std::countr_zero(m);
        max = m >> shift;
        // Adjacent bits make max one less than a power of two, so the AND is 0. A mask of 5 gives
        // 5 & 6 = 4 and is refused.
        return (max & (max + 1)) == 0;  // contiguous bits only
    }
    uint32_t Get(uint32_t v, uint32_t absent) const {
        // A channel without a mask has max 0, so this return also keeps the division below from
        // dividing by zero.
        if (!mask) return absent;
        const uint64_t raw = (v & mask) >> shift;
        // Rounds to the nearest value: 16 in a 5-bit channel gives (4080 + 15) / 31 = 132. The
        // 64-bit raw leaves room for the product even when a channel is 32 bits wide.
        return uint32_t((raw * 255 + max / 2) / max);
    }
};

struct Header {
    int32_t width = 0, height = 0;  // height < 0: top-down
    uint32_t bitCount = 0, compression = 0;
    uint32_t masks[4] = {};  // red, green, blue, alpha
    bool core = false;       // OS/2 1.x: 3-byte palette entries
    // This offset and afterPalette count from the start of data, not from the header.
    uint64_t paletteOffset = 0;
    uint32_t paletteCount = 0;
    uint64_t afterPalette = 0;
};

std::optional<Header> ParseHeader(const uint8_t *data, size_t size, size_t at, DibUse use) {
    if (!InRange(size, at, 4)) return std::nullopt;
    const uint32_t headerSize = ReadU32(data + at);
    // The whole header must lie inside the data, since the fields below are read without further
    // checks.
    if (headerSize < 12 || !InRange(size, at, headerSize)) return std::nullopt;
    const uint8_t *h = data + at;
    Header hd;
    uint32_t clrUsed = 0;
    bool os2v2 = false;
    if (headerSize == 12) {
        hd.core = true;
        // Sizes in this header are unsigned 16-bit numbers, so such an image is never top-down.
        hd.width = ReadU16(h + 4);
        hd.height = ReadU16(h + 6);
        hd.bitCount = ReadU16(h + 10);
    } else {
        // Sixteen bytes are the least that hold the bit count, which sits at offset 14.
        if (headerSize < 16) return std::nullopt;
        // OS/2 2.x headers are 64 bytes or cut short after any field; the
        // Windows ones are 40, 52, 56, 108 or 124 bytes.
        os2v2 = headerSize == 64 || headerSize < 40;
        // Fields past the end of a short header read as zero.
        uint8_t full[56] = {};
        // Longer headers are cut at 56 bytes, the end of the alpha mask, which is the last field
        // read here.
        for (uint32_t i = 0; i < headerSize && i < sizeof full; ++i) full[i] = h[i];
        hd.width = int32_t(ReadU32(full + 4));
        hd.height = int32_t(ReadU32(full + 8));
        hd.bitCount = ReadU16(full + 14);
        hd.compression = ReadU32(full + 16);
        clrUsed = ReadU32(full + 32);
        if (os2v2 && hd.compression > kBiRle4) return std::nullopt;  // Huffman 1D and RLE24
        // From 52 bytes on a Windows header holds the colour masks itself, and from 56 the alpha
        // mask as well. OS/2 headers have other fields there, so they are left out.
        if (!os2v2 && headerSize >= 52)
            for (int i = 0; i < 3; ++i) hd.masks[i] = ReadU32(full + 40 + 4 * i);
        if (!os2v2 && headerSize >= 56) hd.masks[3] = ReadU32(full + 52);
    }

    uint64_t paletteAt = uint64_t(at) + headerSize;
    if (hd.compression == kBiBitfields && headerSize == 40) {
        // The three masks follow a plain info header.
        if (!InRange(size, paletteAt, 12)) return std::nullopt;
        for (int i = 0; i < 3; ++i) hd.masks[i] = ReadU32(data + paletteAt + 4 * i);
        // The palette, and pixels without an offset of their own, come after these masks.
        paletteAt += 12;
    }

    switch (hd.bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
            break;
        case 16:
        case 32:
            if (hd.core) return std::nullopt;
            break;
        default:
            return std::nullopt;
    }
    switch (hd.compression) {
        case kBiRgb:
            break;
        case kBiRle8:
            if (hd.bitCount != 8) return std::nullopt;
            break;
        case kBiRle4:
            if (hd.bitCount != 4) return std::nullopt;
            break;
        case kBiBitfields:
            if (hd.bitCount != 16 && hd.bitCount != 32) return std::nullopt;
            break;
        default:
            return std::nullopt;
    }
    if (hd.compression == kBiBitfields && use == DibUse::Bitmap && headerSize < 56) hd.masks[3] = 0;
    // Masks in the header count only with bit fields. Those a longer header carries beside another
    // compression are dropped here.
    if (hd.compression != kBiBitfields) {
        // Default layouts: 16 bits are 5-5-5, 32 bits X8R8G8B8 (A8R8G8B8 in icons).
        for (auto &m : hd.masks) m = 0;
        if (hd.bitCount == 16) hd.masks[0] = 0x7C00, hd.masks[1] = 0x03E0, hd.masks[2] = 0x001F;
        if (hd.bitCount == 32) {
            hd.masks[0] = 0xFF0000, hd.masks[1] = 0xFF00, hd.masks[2] = 0xFF;
            if (use == DibUse::Icon) hd.masks[3] = 0xFF000000u;
        }
    }

    // Widened before the sign changes, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    const int64_t absHeight = hd.height < 0 ? -int64_t(hd.height) : hd.height;
    // An icon's height includes its mask rows, so twice kMaxSide passes here. DecodeDib halves it
    // for icons and holds bitmaps to the single limit.
    if (hd.width <= 0 || absHeight == 0 || hd.width > kMaxSide || absHeight > 2 * int64_t(kMaxSide))
        return std::nullopt;
    const bool rle = hd.compression == kBiRle4 || hd.compression == kBiRle8;
    // DecodeRle fills rows from the bottom up only, so top-down RLE images are refused.
    if (rle && (hd.height < 0 || use == DibUse::Icon)) return std::nullopt;

    // A 4-bit image has at most 16 colours. A count of zero, or one above that limit, means the
    // full palette. Above 8 bits the count serves only to step over the entries.
    const uint32_t maxColours = hd.bitCount <= 8 ? (1u << hd.bitCount) : 0;
    if (hd.core)
        hd.paletteCount = maxColours;
    else if (hd.bitCount <= 8)
        hd.paletteCount = (clrUsed == 0 || clrUsed > maxColours) ? maxColours : clrUsed;
    else
        hd.paletteCount = clrUsed > 256 ? 0 : clrUsed;  // an optional palette for other devices
    const uint32_t entry = hd.core ? 3 : 4;
    hd.paletteOffset = paletteAt;
    hd.afterPalette = paletteAt + uint64_t(hd.paletteCount) * entry;
    // Only palettes that are really read must lie inside the data; for deeper pixels the check on
    // the pixel rows is enough.
    if (hd.bitCount <= 8 && !InRange(size, paletteAt, uint64_t(hd.paletteCount) * entry)) return std::nullopt;
    return hd;
}

// Decodes an RLE stream into top-down ARGB rows that start black: pixels the
// stream skips stay black, as in a fresh bitmap. A stream that ends early
// keeps the pixels decoded so far.
void DecodeRle(const uint8_t *p, size_t n, int32_t width, int32_t height, bool rle4,
               const std::vector<uint32_t> &palette, std::vector<uint32_t> &out) {
    int64_t x = 0, y = 0;  // y counts rows from the bottom
    size_t i = 0;
    auto put = [&](unsigned index) {
        // Row 0 of the stream is the last row of out. The bounds are tested here because a delta
        // can move the position outside the image.
        if (x < width && y < height)
            out[size_t(height - 1 - y) * size_t(width) + size_t(x)] = index < palette.size() ? palette[index] : kOpaque;
        ++x;
    };
    while (i + 1 < n && y < height) {
        // The stream is made of byte pairs: a nonzero count repeats value, and a zero count makes
        // value an escape code or the length of a literal run.
        const unsigned count = p[i], value = p[i + 1];
        i += 2;
        if (count) {
            // RLE4 alternates the two halves of value, high one first: the bytes 05 3A write
            // indexes 3, 10, 3, 10, 3. Pixels past the row's end are dropped, not wrapped to the
            // next row.
            for (unsigned k = 0; k < count && x < width; ++k)
                put(rle4 ? ((k & 1) ? (value & 0xF) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0, ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            if (i + 1 >= n) break;
            // The offsets are unsigned bytes, so the position moves only right and up, and x and y
            // never become negative.
            x += p[i], y += p[i + 1];
            i += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            const size_t bytes = rle4 ? (value + 1) / 2 : value;
            // i is at most n here, so n - i cannot wrap. A literal run that is cut short is
            // dropped whole.
            if (bytes > n - i) break;
            for (unsigned k = 0; k < value && x < width; ++k) {
                const uint8_t b = p[i + (rle4 ? k / 2 : k)];
                put(rle4 ? ((k & 1) ? (b & 0xFu) : unsigned(b >> 4)) : b);
            }
            // Five RLE4 pixels take 3 bytes, and i moves on by (3 + 1) & ~1 = 4. If the padding
            // byte is absent at the end, i passes n and the loop stops.
            i += (bytes + 1) & ~size_t(1);
        }
    }
}

}  // namespace

std::optional<DecodedImage> DecodeDib(const uint8_t *data, size_t size, size_t headerOffset,
                                      std::optional<uint64_t> pixelOffset, DibUse use) {
    std::optional<Header> parsed = ParseHeader(data, size, headerOffset, use);
    if (!parsed) return std::nullopt;
    const Header &hd = *parsed;
    const bool topDown = hd.height < 0;
    const int32_t width = hd.width;
    int32_t height = topDown ? -hd.height : hd.height;
    if (use == DibUse::Icon) {
        height /= 2;  // colour rows, then as many rows of AND mask
        if (height == 0) return std::nullopt;
    } else if (height > kMaxSide) {
        return std::nullopt;
    }
    // Multiplied in 64 bits and checked before the pixel buffers are allocated.
    if (uint64_t(width) * uint64_t(height) > kMaxPixels) return std::nullopt;

    Channel ch[4];
    for (int i = 0; i < 4; ++i)
        if (!ch[i].Set(hd.masks[i])) return std::nullopt;

    std::vector<uint32_t> palette(hd.paletteCount);
    const uint32_t entry = hd.core ? 3 : 4;
    for (uint32_t i = 0; i < hd.paletteCount && hd.bitCount <= 8; ++i) {
        const uint8_t *e = data + hd.paletteOffset + uint64_t(i) * entry;
        // Entries are stored as blue, green, red. The fourth byte of the longer form is ignored,
        // so palette colours are opaque.
        palette[i] = kOpaque | (uint32_t(e[2]) << 16) | (uint32_t(e[1]) << 8) | e[0];
    }
    // Indexes past the colours the file lists show black.
    auto colour = [&](unsigned index) { return index < palette.size() ? palette[index] : kOpaque; };

    const uint64_t pixels = pixelOffset.value_or(hd.afterPalette);
    // Keeps size - pixels from wrapping in the RLE branch, where no row size is known to check.
    if (pixels > size) return std::nullopt;
    const size_t w = size_t(width), h = size_t(height);

    DecodedImage img;
    img.width = width;
    img.height = height;
    img.bitCount = int(hd.bitCount);

    if (hd.compression == kBiRle4 || hd.compression == kBiRle8) {
        img.argb.assign(w * h, kOpaque);
        DecodeRle(data + pixels, size - size_t(pixels), width, height, hd.compression == kBiRle4, palette, img.argb);
        return img;
    }

    // Rows are padded to 4 bytes: 5 pixels of 24 bits make 120 bits, (120 + 31) / 32 = 4 words, so
    // 16 bytes.
    const uint64_t stride = ((uint64_t(w) * hd.bitCount + 31) / 32) * 4;
    // This one check covers all rows, so the loops below read line without further tests.
    if (!InRange(size, pixels, stride * h)) return std::nullopt;
    img.argb.assign(w * h, kOpaque);
    bool anyAlpha = false;
    for (size_t row = 0; row < h; ++row) {
        // Bottom-up images store the last row first, while out is filled from the top.
        const uint8_t *line = data + pixels + stride * (topDown ? row : h - 1 - row);
        uint32_t *out = img.argb.data() + row * w;
        for (size_t x = 0; x < w; ++x) {
            switch (hd.bitCount) {
                case 1:
                    // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                    out[x] = colour((line[x >> 3] >> (7 - (x & 7))) & 1);
                    break;
                case 4:
                    // Even columns are in the high half of the byte, odd ones in the low half.
                    out[x] = colour((line[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
                    break;
                case 8:
                    out[x] = colour(line[x]);
                    break;
                case 24:
                    out[x] =
                        kOpaque | (uint32_t(line[3 * x + 2]) << 16) | (uint32_t(line[3 * x + 1]) << 8) | line[3 * x];
                    break;
                case 16:
                case 32: {
                    const uint32_t v = hd.bitCount == 16 ? ReadU16(line + 2 * x) : ReadU32(line + 4 * x);
                    // Pixels without an alpha mask come out opaque.
                    const uint32_t a = ch[3].Get(v, 255);
                    if (ch[3].mask && a) anyAlpha = true;
                    out[x] = (a << 24) | (ch[0].Get(v, 0) << 16) | (ch[1].Get(v, 0) << 8) | ch[2].Get(v, 0);
                    break;
                }
            }
        }
    }
    // Palette and 24-bit images have no masks, so they never count as having alpha.
    img.hasAlpha = ch[3].mask != 0;
    if (img.hasAlpha && !anyAlpha) {
        // Alpha that is zero everywhere is a padding byte, not transparency:
        // icons then take their transparency from the mask alone.
        img.hasAlpha = false;
        for (uint32_t &px : img.argb) px |= kOpaque;
    }

    if (use == DibUse::Icon) {
        // The mask has one bit per pixel and the same 4-byte padding: 48 pixels take 8 bytes a
        // row.
        const uint64_t maskStride = ((uint64_t(w) + 31) / 32) * 4;
        // The mask rows follow the colour rows directly and run in the same direction.
        const uint64_t maskAt = pixels + stride * h;
        img.mask.assign(w * h, 0);
        if (InRange(size, maskAt, maskStride * h)) {
            for (size_t row = 0; row < h; ++row) {
                const uint8_t *line = data + maskAt + maskStride * (topDown ? row : h - 1 - row);
                for (size_t x = 0; x < w; ++x) img.mask[row * w + x] = (line[x >> 3] >> (7 - (x & 7))) & 1;
            }
        } else if (!img.hasAlpha) {
            return std::nullopt;  // only alpha icons may do without their mask
        }
        // Makes mask and alpha agree. With real alpha, fully clear pixels are also set in the
        // mask; otherwise a set mask bit clears the pixel's alpha and keeps its colour.
        for (size_t i = 0; i < w * h; ++i) {
            if (img.hasAlpha) {
                if ((img.argb[i] >> 24) == 0) img.mask[i] = 1;
            } else if (img.mask[i]) {
                img.argb[i] &= 0x00FFFFFFu;
            }
        }
    }
    return img;
}

}  // namespace plat::image
