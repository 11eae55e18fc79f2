/*
 * Builds BMP files in memory, decodes them with plat::DecodeBmp and compares size, flags and
 * pixels with values worked out by hand. A Dib describes the headers, palette and pixel bytes,
 * BmpFile turns it into a file, and the result is read as top-down ARGB. The first tests cover the
 * valid forms, run-length streams, short palettes and alpha. The later ones cut, spoil or corrupt
 * the data, where the decoder has to give nothing or at least stay within its buffer.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "dib_builder.h"
#include "internal/image_decode.h"

using namespace dibtest;

namespace {

// The picture every form encodes: 5 x 3 (rows need padding), four colours.
constexpr int kW = 5, kH = 3;
// Colour indexes with the top row first. Five pixels of 24 bits take 15 bytes, so each row gets
// one byte of padding and a decoder that ignores it goes wrong from the second row on.
const int kGrid[kH][kW] = {{0, 1, 2, 3, 0}, {1, 1, 3, 3, 2}, {3, 2, 1, 0, 1}};
// Written as 0xRRGGBB. None of the four is black, so a pixel that was never written stands out,
// and the last has three different channels, which exposes swapped ones.
const std::vector<uint32_t> kPalette = {0x0000FF, 0xFF0000, 0x00FF00, 0x123456};
// Colour 3 of the 16-bit forms: mid grey, which 5 and 6 bits cannot hold exactly.
const std::vector<uint32_t> kPalette16 = {0x0000FF, 0xFF0000, 0x00FF00, 0x808080};

// The picture as the decoder should return it: top row first and fully opaque. Index 3 of kPalette
// becomes 0xFF123456.
std::vector<uint32_t> Expected(const std::vector<uint32_t> &colours) {
    std::vector<uint32_t> out;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) out.push_back(0xFF000000u | colours[size_t(kGrid[y][x])]);
    return out;
}

// Packs 0xRRGGBB into a word with the given masks (8-bit channels shifted into
// place; a 10-bit channel gets its top bits repeated).
uint32_t Pack(uint32_t rgb, const uint32_t masks[3]) {
    // Expects masks that are contiguous, not zero and at most 16 bits wide; counting the trailing
    // zeros of 0 is undefined.
    uint32_t v = 0;
    const uint32_t c[3] = {(rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF};
    for (int i = 0; i < 3; ++i) {
        const uint32_t m = masks[i];
        const int shift = __builtin_ctz(m);
        const int bits = __builtin_popcount(m);
        // Narrow channels drop their low bits: 0x80 in 5 bits is 16. Wide ones fill the low bits
        // from the top: 0x80 in 10 bits is 512 | 2 = 514. At 8 bits the second half is zero and
        // the value stays as it is.
        uint32_t val = bits >= 8 ? (c[i] << (bits - 8)) | (c[i] >> (16 - bits)) : c[i] >> (8 - bits);
        v |= (val << shift) & m;
    }
    return v;
}

// One row of the format table. The colours are what goes into the file and expectedColours what
// should come out; they differ where 5 or 6 bits cannot hold a channel exactly.
struct Form {
    const char *name;
    int headerSize, bits;
    uint32_t compression;
    bool topDown;
    uint32_t masks[3];  // for 16/32 bits: how the test packs pixels (and writes them for BI_BITFIELDS)
    std::vector<uint32_t> colours;
    std::vector<uint32_t> expectedColours;
};

Dib MakeDib(const Form &f) {
    Dib d;
    d.headerSize = f.headerSize;
    d.width = kW;
    // A negative height is how a BMP says that its rows are stored from the top down.
    d.height = f.topDown ? -kH : kH;
    d.bits = f.bits;
    d.compression = f.compression;
    if (f.bits <= 8) d.palette = f.colours;
    // The 12-byte core header has no field for the number of colours. The others state how many
    // entries follow, here four instead of the 256 that 8 bits allow.
    if (f.bits <= 8 && f.headerSize != 12) d.clrUsed = uint32_t(f.colours.size());  // a short palette
    // Masks go into the header only with compression 3. The plain 16 and 32-bit forms still pack
    // their pixels with f.masks, but the decoder must know that layout by itself.
    if (f.compression == 3)
        for (int i = 0; i < 3; ++i) d.masks[i] = f.masks[i];
    // PackRows is told the row order, so the function can index kGrid the same way for both
    // directions.
    d.pixels = PackRows(kW, kH, f.bits, f.topDown, [&](int x, int y) -> uint32_t {
        const int idx = kGrid[y][x];
        // One bit cannot hold four colours, so indexes 2 and 3 fold to 0 and 1. The expected
        // picture for this depth is built with the same fold.
        if (f.bits == 1) return uint32_t(idx & 1);
        if (f.bits <= 8) return uint32_t(idx);
        const uint32_t rgb = f.colours[size_t(idx)];
        if (f.bits == 24) return rgb;
        return Pack(rgb, f.masks);
    });
    return d;
}

TEST(BmpDecode, EveryFormGivesTheRightPixels) {
    const std::vector<uint32_t> twoColours = {0x0000FF, 0xFF0000};
    const std::vector<uint32_t> twoColourImage = {0x0000FF, 0xFF0000, 0x0000FF, 0xFF0000};
    // Grey 0x80 keeps 16 in five bits. Widened by repeating its top bits that is 16 * 8 + 16 / 4 =
    // 132, or 0x84.
    const std::vector<uint32_t> grey555 = {0x0000FF, 0xFF0000, 0x00FF00, 0x848484};
    // Green has six bits here: 0x80 keeps 32, which widens to 32 * 4 + 32 / 16 = 130, or 0x82. Red
    // and blue stay at 0x84.
    const std::vector<uint32_t> grey565 = {0x0000FF, 0xFF0000, 0x00FF00, 0x848284};
    const Form forms[] = {
        {"1 bit", 40, 1, 0, false, {}, twoColours, twoColourImage},
        {"4 bits", 40, 4, 0, false, {}, kPalette, kPalette},
        {"8 bits, short palette", 40, 8, 0, false, {}, kPalette, kPalette},
        {"8 bits top-down", 40, 8, 0, true, {}, kPalette, kPalette},
        {"16 bits 5-5-5", 40, 16, 0, false, {0x7C00, 0x03E0, 0x001F}, kPalette16, grey555},
        {"16 bits fields 5-6-5", 40, 16, 3, false, {0xF800, 0x07E0, 0x001F}, kPalette16, grey565},
        {"16 bits fields 5-5-5 top-down", 40, 16, 3, true, {0x7C00, 0x03E0, 0x001F}, kPalette16, grey555},
        {"24 bits", 40, 24, 0, false, {}, kPalette, kPalette},
        {"24 bits top-down", 40, 24, 0, true, {}, kPalette, kPalette},
        {"32 bits", 40, 32, 0, false, {0xFF0000, 0xFF00, 0xFF}, kPalette, kPalette},
        {"32 bits fields R-G-B-X order", 40, 32, 3, false, {0xFF, 0xFF00, 0xFF0000}, kPalette, kPalette},
        {"32 bits fields 10-10-10", 40, 32, 3, false, {0x3FF00000, 0x000FFC00, 0x000003FF}, kPalette16, kPalette16},
        {"OS/2 1.x 1 bit", 12, 1, 0, false, {}, twoColours, twoColourImage},
        {"OS/2 1.x 8 bits", 12, 8, 0, false, {}, std::vector<uint32_t>(256, 0), {}},  // palette filled below
        {"OS/2 1.x 24 bits", 12, 24, 0, false, {}, kPalette, kPalette},
        {"OS/2 2.x 4 bits", 64, 4, 0, false, {}, kPalette, kPalette},
        {"OS/2 2.x short header 24 bits", 16, 24, 0, false, {}, kPalette, kPalette},
        {"v4 header 24 bits", 108, 24, 0, true, {}, kPalette, kPalette},
        {"v4 header 16 bits fields 5-6-5", 108, 16, 3, false, {0xF800, 0x07E0, 0x001F}, kPalette16, grey565},
        {"v5 header 32 bits fields", 124, 32, 3, false, {0xFF0000, 0xFF00, 0xFF}, kPalette, kPalette},
        {"v5 header 8 bits", 124, 8, 0, false, {}, kPalette, kPalette},
    };
    // Taken by value because the core header case below fills in its palette.
    for (Form f : forms) {
        SCOPED_TRACE(f.name);
        if (f.headerSize == 12 && f.bits == 8) {
            // Core headers always carry the full palette.
            for (size_t i = 0; i < kPalette.size(); ++i) f.colours[i] = kPalette[i];
            // Four colours are enough to compare with, as kGrid uses no index above 3.
            f.expectedColours = kPalette;
        }
        Dib d = MakeDib(f);
        if (f.headerSize >= 108 && f.compression == 3)
            for (int i = 0; i < 3; ++i) d.masks[i] = f.masks[i];
        const Bytes file = BmpFile(d);
        const auto img = plat::DecodeBmp(file.data(), file.size());
        ASSERT_TRUE(img.has_value());
        EXPECT_EQ(img->width, kW);
        EXPECT_EQ(img->height, kH);
        // This is the depth of the file; the decoded pixels are 32-bit ARGB for every form.
        EXPECT_EQ(img->bitCount, f.bits);
        // True of the 32-bit forms as well: without an alpha mask the fourth byte is not taken for
        // transparency.
        EXPECT_FALSE(img->hasAlpha);
        EXPECT_TRUE(img->mask.empty());
        const std::vector<uint32_t> expected =
            f.bits == 1 ? [&] {
                std::vector<uint32_t> out;
                for (int y = 0; y < kH; ++y)
                    for (int x = 0; x < kW; ++x) out.push_back(0xFF000000u | twoColours[size_t(kGrid[y][x] & 1)]);
                return out;
            }()
                        : Expected(f.expectedColours);
        EXPECT_EQ(img->argb, expected);
    }
}

// Top-down row `y` of a decoded image, as text, for readable failures.
std::string Row(const plat::DecodedImage &img, int y) {
    // Six hex digits and a blank per pixel, without the alpha byte. The last pixel has its blank
    // too, so the expected strings end with one. Row 0 is the top of the picture even when the
    // file stores it last.
    std::string s;
    char buf[16];
    for (int x = 0; x < img.width; ++x) {
        snprintf(buf, sizeof buf, "%06X ", img.argb[size_t(y * img.width + x)] & 0xFFFFFF);
        s += buf;
    }
    return s;
}

TEST(BmpDecode, RunLengthStreamsWithDeltaAndEndOfBitmap) {
    // Rows bottom first. The top row skips its second pixel with a delta; that
    // pixel stays black, unlike palette colour 0 (blue).
    const Bytes rle8 = {
        0x01, 0x03, 0x00, 0x03, 0x02, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00,  // 3 2 1 0 1
        0x02, 0x01, 0x02, 0x03, 0x01, 0x02, 0x00, 0x00,                          // 1 1 3 3 2
        0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x01, 0x02, 0x01, 0x03, 0x01, 0x00,  // 0 _ 2 3 0
        0x00, 0x01,
    };
    // Each data byte holds two pixels, the high half first, and counts are in pixels. 02 32 gives
    // 3 2, while 01 20 uses just the 2. The copy of three takes 10 10, gives 1 0 1 and leaves the
    // last half unused; two bytes need no padding.
    const Bytes rle4 = {
        0x02, 0x32, 0x00, 0x03, 0x10, 0x10, 0x00, 0x00,                          // 3 2 | 1 0 1
        0x02, 0x11, 0x02, 0x33, 0x01, 0x20, 0x00, 0x00,                          // 1 1 3 3 2
        0x01, 0x00, 0x00, 0x02, 0x01, 0x00, 0x02, 0x23, 0x01, 0x00, 0x00, 0x01,  // 0 _ 2 3 0
    };
    // Both streams describe the same picture, so one set of expected rows serves for both.
    for (const auto &[name, compression, bits, stream] :
         {std::tuple{"RLE8", 1u, 8, rle8}, std::tuple{"RLE4", 2u, 4, rle4}}) {
        SCOPED_TRACE(name);
        Dib d;
        d.width = kW;
        d.height = kH;
        d.bits = bits;
        d.compression = compression;
        d.palette = kPalette;
        d.clrUsed = 4;
        d.pixels = stream;
        const Bytes file = BmpFile(d);
        const auto img = plat::DecodeBmp(file.data(), file.size());
        ASSERT_TRUE(img.has_value());
        // The skipped pixel must leave the next ones in place: 2 3 0 still land in columns 2 to 4.
        EXPECT_EQ(Row(*img, 0), "0000FF 000000 00FF00 123456 0000FF ");
        EXPECT_EQ(Row(*img, 1), "FF0000 FF0000 123456 123456 00FF00 ");
        EXPECT_EQ(Row(*img, 2), "123456 00FF00 FF0000 0000FF FF0000 ");
    }
}

TEST(BmpDecode, RunLengthEdgeCases) {
    Dib d;
    d.width = 4;
    d.height = 2;
    d.bits = 8;
    d.compression = 1;
    d.palette = kPalette;
    d.clrUsed = 4;
    // A run longer than the row is cut at the row's end, never wrapped; a delta
    // past the picture and a stream without its end mark stop cleanly, keeping
    // the pixels decoded so far.
    d.pixels = {0x09, 0x01, 0x00, 0x00, 0x02, 0x02};
    Bytes file = BmpFile(d);
    auto img = plat::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(img.has_value());
    // The run asks for nine pixels in a row of four. The other five are dropped and do not reach
    // the row above.
    EXPECT_EQ(Row(*img, 1), "FF0000 FF0000 FF0000 FF0000 ");
    // The row-end code moved the stream up here, and it stops after two pixels of colour 2. The
    // rest stays black and the decode still succeeds.
    EXPECT_EQ(Row(*img, 0), "00FF00 00FF00 000000 000000 ");

    // One pixel of colour 3, then a delta of 255 right and 255 up in a picture of 4 by 2. The run
    // of five after it must not be drawn anywhere.
    d.pixels = {0x01, 0x03, 0x00, 0x02, 0xFF, 0xFF, 0x05, 0x01, 0x00, 0x01};
    file = BmpFile(d);
    img = plat::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(Row(*img, 1), "123456 000000 000000 000000 ");

    // An absolute run whose bytes are missing ends the stream there.
    d.pixels = {0x01, 0x02, 0x00, 0x06, 0x01};
    file = BmpFile(d);
    img = plat::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(img.has_value());
    // The copy promises six pixels but a single byte follows. Not even that one is drawn, or the
    // second pixel would be FF0000.
    EXPECT_EQ(Row(*img, 1), "00FF00 000000 000000 000000 ");
}

TEST(BmpDecode, PaletteIndexesPastTheListedColoursAreBlack) {
    Dib d;
    d.width = 4;
    d.height = 1;
    d.bits = 8;
    d.palette = {0xFF0000, 0x00FF00};
    d.clrUsed = 2;
    // Indexes 2 and 255 are the first one past the two listed colours and the highest a byte can
    // hold. Neither may read beyond the palette or make the decode fail.
    d.pixels = {0, 1, 2, 255};
    const Bytes file = BmpFile(d);
    const auto img = plat::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(Row(*img, 0), "FF0000 00FF00 000000 000000 ");
}

TEST(BmpDecode, AlphaFromAV5MaskOnlyWhenThePixelsCarryIt) {
    Dib d;
    d.headerSize = 124;
    d.width = 2;
    d.height = 1;
    d.bits = 32;
    d.compression = 3;
    d.masks[0] = 0xFF0000, d.masks[1] = 0xFF00, d.masks[2] = 0xFF, d.masks[3] = 0xFF000000u;
    d.pixels = {0x11, 0x22, 0x33, 0x80, 0x44, 0x55, 0x66, 0x00};
    Bytes file = BmpFile(d);
    auto img = plat::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(img.has_value());
    EXPECT_TRUE(img->hasAlpha);
    // The bytes lie in the order blue, green, red, alpha, so 11 22 33 80 reads as 0x80332211. The
    // second pixel keeps its colour though its alpha is 0: the channels are not multiplied by
    // alpha.
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{0x80332211u, 0x00665544u}));

    // All-zero alpha is padding: the picture is opaque.
    d.pixels[3] = 0;
    file = BmpFile(d);
    img = plat::DecodeBmp(file.data(), file.size());
    ASSERT_TRUE(img.has_value());
    EXPECT_FALSE(img->hasAlpha);
    EXPECT_EQ(img->argb, (std::vector<uint32_t>{0xFF332211u, 0xFF665544u}));
}

// A small picture that decodes, used by the tests below as the starting point for damage. Each row
// is 9 bytes padded to 12.
Dib Valid24() {
    Dib d;
    d.width = 3;
    d.height = 2;
    d.bits = 24;
    d.pixels = PackRows(3, 2, 24, false, [](int x, int y) { return uint32_t(x * 0x40 + y); });
    return d;
}

TEST(BmpDecode, TruncatedFilesGiveNothing) {
    struct Case {
        const char *name;
        Dib dib;
    };
    // Seven pixels of four bits end in half a byte, so the length check has to round the row up.
    Dib indexed;
    indexed.width = 7;
    indexed.height = 3;
    indexed.bits = 4;
    indexed.palette = kPalette;
    indexed.clrUsed = 4;
    indexed.pixels = PackRows(7, 3, 4, false, [](int x, int y) { return uint32_t((x + y) % 4); });
    // Adds the mask fields to what can be cut short. The pixels are packed again because the rows
    // of the 24-bit picture have another length.
    Dib fields = Valid24();
    fields.bits = 16;
    fields.compression = 3;
    fields.masks[0] = 0xF800, fields.masks[1] = 0x07E0, fields.masks[2] = 0x1F;
    fields.pixels = PackRows(3, 2, 16, false, [](int x, int) { return uint32_t(x * 0x1234); });
    Dib core = indexed;
    core.headerSize = 12;
    // Core headers cannot state a shorter palette, so 4 bits need all 16 entries; the added ones
    // are black.
    core.palette.resize(16, 0);
    for (const Case &c :
         {Case{"24 bits", Valid24()}, Case{"4 bits", indexed}, Case{"bit fields", fields}, Case{"core", core}}) {
        SCOPED_TRACE(c.name);
        const Bytes file = BmpFile(c.dib);
        // The whole file must decode first. Otherwise the failures below could come from a bad
        // file and not from the cut.
        ASSERT_TRUE(plat::DecodeBmp(file.data(), file.size()).has_value());
        // Tries each shorter length from 0 up. The cuts near the end fall in the last row, and
        // even losing just its padding has to be refused.
        for (size_t n = 0; n < file.size(); ++n) {
            const Bytes cut(file.begin(), file.begin() + long(n));
            EXPECT_FALSE(plat::DecodeBmp(cut.data(), cut.size()).has_value()) << "cut at " << n;
        }
    }
    // A null pointer must be refused even when the length claims there is data.
    EXPECT_FALSE(plat::DecodeBmp(nullptr, 100).has_value());
}

TEST(BmpDecode, InconsistentHeadersGiveNothing) {
    struct Case {
        const char *name;
        // Changes the description before the file is built, so BmpFile writes the wrong value
        // itself.
        std::function<void(Dib &)> spoil;
        // Changes the finished bytes, for fields such as the pixel offset that are simplest to
        // spoil in the file.
        std::function<void(Bytes &)> spoilFile;
    };
    // The file edits rely on little-endian header fields. Byte 15 is the second byte of the header
    // size, so 0x10 there adds 4096, and bytes 10 and 11 set the pixel offset to 65535. Moving the
    // offset by 4 keeps it inside the file but leaves the pixels four bytes short. INT_MIN has its
    // own case because its negative does not fit in an int.
    const Case cases[] = {
        {"zero width", [](Dib &d) { d.width = 0; }, nullptr},
        {"negative width", [](Dib &d) { d.width = -3; }, nullptr},
        {"zero height", [](Dib &d) { d.height = 0; }, nullptr},
        {"height INT_MIN", [](Dib &d) { d.height = INT_MIN; }, nullptr},
        {"too wide", [](Dib &d) { d.width = 16385; }, nullptr},
        {"too many pixels", [](Dib &d) { d.width = 16384, d.height = 16384; }, nullptr},
        {"7 bits", [](Dib &d) { d.bits = 7; }, nullptr},
        {"RLE8 on 24 bits", [](Dib &d) { d.compression = 1; }, nullptr},
        {"RLE top-down", [](Dib &d) { d.bits = 8, d.compression = 1, d.height = -2, d.palette = {0}; }, nullptr},
        {"bit fields on 24 bits", [](Dib &d) { d.compression = 3; }, nullptr},
        {"JPEG inside", [](Dib &d) { d.compression = 4; }, nullptr},
        {"OS/2 Huffman",
         [](Dib &d) {
             d.headerSize = 64, d.bits = 1, d.compression = 3, d.palette = {0, 0};
         },
         nullptr},
        {"non-contiguous mask",
         [](Dib &d) {
             d.bits = 16, d.compression = 3, d.masks[0] = 0xF00F, d.masks[1] = 0x0FF0;
             d.pixels = PackRows(3, 2, 16, false, [](int, int) { return 0u; });
         },
         nullptr},
        {"header size 8", [](Dib &d) { d.headerSize = 8; }, nullptr},
        {"header larger than the file", nullptr, [](Bytes &b) { b[15] = 0x10; }},
        {"no BM", nullptr, [](Bytes &b) { b[0] = 'X'; }},
        {"pixel offset past the end", nullptr, [](Bytes &b) { b[10] = 0xFF, b[11] = 0xFF; }},
        {"pixel offset leaving too few bytes", nullptr, [](Bytes &b) { b[10] = uint8_t(b[10] + 4); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dib d = Valid24();
        // An empty function stands for no change at this stage. The order is fixed: the file can
        // be spoiled only after BmpFile has built it.
        if (c.spoil) c.spoil(d);
        Bytes file = BmpFile(d);
        if (c.spoilFile) c.spoilFile(file);
        EXPECT_FALSE(plat::DecodeBmp(file.data(), file.size()).has_value());
    }
}

TEST(BmpDecode, CorruptBytesNeverCrash) {
    // Deterministic byte flips over every form; the result may be anything but
    // the read must stay in bounds (the sanitizer build checks).
    Dib rle;
    rle.width = 6;
    rle.height = 4;
    rle.bits = 8;
    rle.compression = 1;
    rle.palette = kPalette;
    rle.clrUsed = 4;
    // Holds each kind of code once or more: runs, a padded copy of three, a row end, a delta and
    // the end mark. A changed byte can therefore hit any branch of the run-length decoder.
    rle.pixels = {0x03, 0x01, 0x00, 0x03, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02, 0x01, 0x00, 0x01};
    std::vector<Bytes> seeds = {BmpFile(Valid24()), BmpFile(rle)};
    // A fixed start makes the sequence the same in every run, so a crash can be repeated.
    uint32_t state = 12345;
    // The unsigned arithmetic wraps by definition. The shift drops the low bits, which repeat with
    // short periods in this kind of generator.
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    for (const Bytes &seed : seeds)
        for (int round = 0; round < 3000; ++round) {
            // Each round starts from the intact seed. If changes piled up, the header would soon
            // be ruined and later rounds would get no further than the first checks.
            Bytes b = seed;
            // One to four changes. Two may hit the same byte, and a byte may get the value it had.
            const int flips = 1 + int(next() % 4);
            // The right side of an assignment is evaluated first since C++17, so the new value is
            // drawn before the position and the sequence does not depend on the compiler.
            for (int k = 0; k < flips; ++k) b[next() % b.size()] = uint8_t(next());
            (void)plat::DecodeBmp(b.data(), b.size());
        }
}

}  // namespace
