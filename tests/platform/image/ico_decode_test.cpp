/*
 * Builds small icon and cursor files in memory and checks what plat::DecodeIco makes of them: the
 * entry it picks, the pixels, mask, alpha and hotspot it returns, and the files it refuses.
 * IconDib turns pixel functions into a DIB; SmallIcon and AlphaIcon use it, and ThreeImageIcon
 * joins both with a PNG entry. Expected arrays are top-down ARGB, although the DIB rows are stored
 * bottom-up.
 */
#include <gtest/gtest.h>

#include "dib_builder.h"
#include "internal/image_decode.h"

using namespace dibtest;

namespace {

// An icon DIB: colour rows, then the AND mask (1 = transparent), the header
// telling twice the height.
Bytes IconDib(int w, int h, int bits, const std::vector<uint32_t> &palette,
              const std::function<uint32_t(int, int)> &colour, const std::function<int(int, int)> &masked,
              bool withMask = true) {
    Dib d;
    d.width = w;
    d.height = 2 * h;
    d.bits = bits;
    d.palette = palette;
    // The cursor test stores 2 colours for a 4-bit image; a count of 0 would mean the full 16.
    d.clrUsed = uint32_t(palette.size());
    d.pixels = PackRows(w, h, bits, false, colour);
    if (withMask) {
        // The mask is packed as a 1-bit image of its own, so its rows are padded separately: 3 x 2
        // at 24 bits gives 2 x 12 colour bytes, then 2 x 4 mask bytes.
        const Bytes mask = PackRows(w, h, 1, false, [&](int x, int y) { return uint32_t(masked(x, y)); });
        d.pixels.insert(d.pixels.end(), mask.begin(), mask.end());
    }
    return DibBytes(d);
}

// 3 x 2, 24 bits: a red cross on a transparent ground (mask set on the corners).
Bytes SmallIcon() {
    return IconDib(
        3, 2, 24, {}, [](int x, int y) { return (x == 1 || y == 0) ? 0xFF0000u : 0x000000u; },
        [](int x, int y) { return (x != 1 && y == 1) ? 1 : 0; });
}

// 6 x 4, 32 bits with alpha: alpha grows with x.
Bytes AlphaIcon() {
    // x * 51 runs from 0 to 255 over the six columns; y goes into the blue byte, so a wrong row
    // order shows.
    return IconDib(
        6, 4, 32, {}, [](int x, int y) { return (uint32_t(x * 51) << 24) | uint32_t(0x00102030 + y); },
        [](int, int) { return 0; });
}

// 8 x 8 pixels, opaque in columns 0 to 3 and transparent in 4 to 7, with colour kept under both.
// The product cannot carry between channels: the largest red is 63 * 3 = 189.
std::vector<uint32_t> PngPixels() {
    std::vector<uint32_t> px(64);
    for (int i = 0; i < 64; ++i) px[size_t(i)] = (i % 8 < 4 ? 0xFF000000u : 0x00000000u) | uint32_t(i * 0x030201);
    return px;
}

Bytes ThreeImageIcon() {
    return IcoFile(
        {{3, 2, 24, 0, 0, SmallIcon()}, {6, 4, 32, 0, 0, AlphaIcon()}, {8, 8, 32, 0, 0, PngFile(8, 8, PngPixels())}});
}

TEST(IcoDecode, PicksTheEntryBySize) {
    const Bytes ico = ThreeImageIcon();
    struct Case {
        int wantW, wantH, width;
    };
    // 0, 0 must give the largest entry and 3, 2 the exact one; 6, 0 asks by width alone. Sizes
    // outside the range get the nearest end: 32 gives 8, 1 gives 3.
    for (const Case &c : {Case{0, 0, 8}, Case{3, 2, 3}, Case{6, 0, 6}, Case{32, 32, 8}, Case{1, 1, 3}}) {
        const auto img = plat::DecodeIco(ico.data(), ico.size(), c.wantW, c.wantH);
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, c.width) << c.wantW << "x" << c.wantH;
    }
}

TEST(IcoDecode, MaskedIconKeepsItsMask) {
    const Bytes ico = ThreeImageIcon();
    const auto img = plat::DecodeIco(ico.data(), ico.size(), 3, 2);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->bitCount, 24);
    EXPECT_FALSE(img->hasAlpha);
    EXPECT_EQ(img->mask, (std::vector<uint8_t>{0, 0, 0, 1, 0, 1}));
    // Transparent pixels have alpha 0; the colour under the mask is kept.
    EXPECT_EQ(img->argb,
              (std::vector<uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0x00000000, 0xFFFF0000, 0x00000000}));
}

TEST(IcoDecode, AlphaAndPngEntries) {
    const Bytes ico = ThreeImageIcon();
    auto img = plat::DecodeIco(ico.data(), ico.size(), 6, 4);
    ASSERT_TRUE(img.has_value());
    EXPECT_TRUE(img->hasAlpha);
    EXPECT_EQ(img->argb[0], 0x00102030u);          // top row, x 0: alpha 0
    EXPECT_EQ(img->argb[5], 0xFF102030u);          // x 5: alpha 255
    EXPECT_EQ(img->argb[3 * 6 + 2], 0x66102033u);  // bottom row
    EXPECT_EQ(img->mask[0], 1);                    // fully transparent pixels count as masked
    EXPECT_EQ(img->mask[1], 0);

    img = plat::DecodeIco(ico.data(), ico.size(), 0, 0);
    ASSERT_TRUE(img.has_value());
    EXPECT_TRUE(img->hasAlpha);
    EXPECT_EQ(img->argb, PngPixels());
    EXPECT_EQ(img->mask[3], 0);
    EXPECT_EQ(img->mask[4], 1);
}

TEST(IcoDecode, OldStyleThirtyTwoBitIconUsesItsMask) {
    // Alpha all zero: transparency comes from the AND mask.
    const Bytes dib = IconDib(
        2, 1, 32, {}, [](int, int) { return 0x00ABCDEFu; }, [](int x, int) { return x; });
    const Bytes ico = IcoFile({{2, 1, 32, 0, 0, dib}});
    const auto img = plat::DecodeIco(ico.data(), ico.size(), 0, 0);
    ASSERT_TRUE(img.has_value());
    EXPECT_FALSE(img->hasAlpha);
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{0xFFABCDEF, 0x00ABCDEF}));
}

TEST(IcoDecode, IndexedCursorWithHotspot) {
    const Bytes dib = IconDib(
        4, 2, 4, {0x000000, 0xFFFFFF}, [](int x, int) { return uint32_t(x & 1); },
        [](int x, int y) { return x == 0 && y == 0; });
    // For a cursor, IcoFile writes the hotspot where an icon has its planes and bit count, so the
    // 4 bits expected below can only come from the DIB header.
    const Bytes cur = IcoFile({{4, 2, 0, 1, 1, dib}}, true);
    const auto img = plat::DecodeIco(cur.data(), cur.size(), 0, 0);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->hotX, 1);
    EXPECT_EQ(img->hotY, 1);
    EXPECT_EQ(img->bitCount, 4);
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{0x00000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF,
                                                0xFF000000, 0xFFFFFFFF}));
}

TEST(IcoDecode, BrokenEntryFallsBackToTheNext) {
    Bytes broken = SmallIcon();
    broken[0] = 7;  // header size 7
    const Bytes ico = IcoFile({{3, 2, 24, 0, 0, broken}, {6, 4, 32, 0, 0, AlphaIcon()}});
    // The wanted size matches the broken entry exactly, so a width of 6 shows that the decoder
    // moved on.
    const auto img = plat::DecodeIco(ico.data(), ico.size(), 3, 2);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width, 6);
}

TEST(IcoDecode, TruncatedOrInconsistentFilesGiveNothing) {
    // In both files the image data ends at the last byte, so any shorter prefix contradicts the
    // size in the directory.
    for (const Bytes &ico :
         {IcoFile({{3, 2, 24, 0, 0, SmallIcon()}}), IcoFile({{8, 8, 32, 0, 0, PngFile(8, 8, PngPixels())}})}) {
        ASSERT_TRUE(plat::DecodeIco(ico.data(), ico.size(), 0, 0).has_value());
        for (size_t n = 0; n < ico.size(); ++n) {
            const Bytes cut(ico.begin(), ico.begin() + long(n));
            EXPECT_FALSE(plat::DecodeIco(cut.data(), cut.size(), 0, 0).has_value()) << "cut at " << n;
        }
    }
    // A colour icon without its AND mask.
    const Bytes noMask = IcoFile({{3, 2, 24, 0, 0,
                                   IconDib(
                                       3, 2, 24, {}, [](int, int) { return 0u; }, [](int, int) { return 0; }, false)}});
    EXPECT_FALSE(plat::DecodeIco(noMask.data(), noMask.size(), 0, 0).has_value());

    Bytes ico = IcoFile({{3, 2, 24, 0, 0, SmallIcon()}});
    struct Spoil {
        const char *name;
        size_t at;
        uint8_t value;
    };
    // The directory entry starts at byte 6, so 17 and 21 are the top bytes of its size and offset.
    // The DIB starts at 22, with its compression field 16 bytes in. 0x40 at byte 5 turns the count
    // into 0x4001.
    for (const Spoil &s : {Spoil{"reserved", 0, 1}, Spoil{"type 3", 2, 3}, Spoil{"no entries", 4, 0},
                           Spoil{"many entries", 5, 0x40}, Spoil{"offset past the end", 21, 0x7F},
                           Spoil{"size past the end", 17, 0x7F}, Spoil{"RLE inside", 22 + 16, 1}}) {
        Bytes b = ico;
        b[s.at] = s.value;
        EXPECT_FALSE(plat::DecodeIco(b.data(), b.size(), 0, 0).has_value()) << s.name;
    }
    EXPECT_FALSE(plat::DecodeIco(nullptr, 10, 0, 0).has_value());
}

TEST(IcoDecode, CorruptBytesNeverCrash) {
    const Bytes seed = ThreeImageIcon();
    // The fixed start value repeats the same damage on every run. The shift drops the generator's
    // low bits, which have short periods.
    uint32_t state = 99;
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    // Results go unchecked, since a damaged file may still decode. Wanted widths 0 to 9 vary which
    // entry is tried.
    for (int round = 0; round < 3000; ++round) {
        Bytes b = seed;
        const int flips = 1 + int(next() % 4);
        for (int k = 0; k < flips; ++k) b[next() % b.size()] = uint8_t(next());
        (void)plat::DecodeIco(b.data(), b.size(), int(next() % 10), 0);
    }
}

}  // namespace
