/*
 * Checks the shared random generator, the picture record with its pixel memory, and the decoding
 * of JPEG files for the current display. Decoding is compared byte by byte with a plain load of
 * the same file: displays of 15 and 16 bits get noise added, deeper ones get the plain bytes. The
 * noise comes from the shared generator, so the tests that follow its sequence depend on the order
 * of seeding, decoding and drawing.
 */
#include "base/dib_image.h"

#include <Jpeg.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/shared_random.h"
#include "content_folder.h"
#include "internal/display.h"
#include "picture_files.h"

namespace {

TEST(SharedRandom, RuntimeLibrarySequence) {
    // The well-known first values of the classic generator seeded with 1.
    SeedSharedRandom(1);
    EXPECT_EQ(NextSharedRandom(), 41);
    EXPECT_EQ(NextSharedRandom(), 18467);
    EXPECT_EQ(NextSharedRandom(), 6334);
    EXPECT_EQ(NextSharedRandom(), 26500);
    // Seeding again starts the sequence over, which is what makes noise from a fixed seed
    // repeatable.
    SeedSharedRandom(1);
    EXPECT_EQ(NextSharedRandom(), 41);
}

TEST(DibImageRecord, HeaderAndSection) {
    DibImage image(24, 800, 600);
    const BITMAPINFOHEADER &h = image.info.bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 800);
    EXPECT_EQ(h.biHeight, 600);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biCompression, static_cast<DWORD>(BI_RGB));
    // No row padding enters here: 800 pixels of 3 bytes make 2400, already a multiple of four.
    EXPECT_EQ(h.biSizeImage, 3u * 800 * 600);
    EXPECT_EQ(h.biXPelsPerMeter, 2834);
    EXPECT_EQ(h.biYPelsPerMeter, 2834);
    EXPECT_EQ(image.bytesPerPixel, 3);
    ASSERT_NE(image.Bitmap(), nullptr);
    ASSERT_NE(image.bits, nullptr);
    image.bits[3 * 800 * 600 - 1] = 7;  // the whole picture is writable

    // Fifteen bits round up to two whole bytes; a plain division by eight would give one.
    EXPECT_EQ(DibImage(15, 4, 4).bytesPerPixel, 2);
    EXPECT_FALSE(AddDitherNoise(nullptr));
}

// A gradient with bytes near 255 so that the clamp is exercised.
void WriteJpeg(const std::string &name, int width, int height) {
    // The left half has red at 255 and the whole picture has blue at 250, where noise of 6 or 7
    // passes the limit. The casts wrap in larger pictures, so the gradient then repeats.
    ASSERT_TRUE(WriteTestJpeg(name, width, height, [width](int x, int y) {
        return TestRgb{static_cast<unsigned char>(x < width / 2 ? 255 : x * 4), static_cast<unsigned char>(y * 8), 250};
    }));
}

// Returns a copy, since the pixels go away with the local image, and an empty vector on failure.
// The 1 x 1 image is replaced by one of the picture's size. The byte count leaves out row padding,
// so test pictures need widths that are a multiple of four.
std::vector<BYTE> Decoded(const char *name, int *width = nullptr, int *height = nullptr) {
    DibImage image(24, 1, 1);
    if (!DecodeForDisplay(&image, name)) return {};
    if (width) *width = image.width;
    if (height) *height = image.height;
    return std::vector<BYTE>(image.bits, image.bits + 3 * image.width * image.height);
}

// The reference without noise. The pixels belong to the bitmap, so they are copied before it is
// deleted.
std::vector<BYTE> Plain(const char *name) {
    int size[2] = {0, 0};
    void *bits = nullptr;
    HBITMAP bitmap = Load_JPEG_Picture(name, size, &bits);
    if (!bitmap) return {};
    std::vector<BYTE> bytes(static_cast<BYTE *>(bits), static_cast<BYTE *>(bits) + 3 * size[0] * size[1]);
    DeleteObject(bitmap);
    return bytes;
}

struct DepthCase {
    int bits;
    bool dithers;
    friend void PrintTo(const DepthCase &c, std::ostream *os) { *os << c.bits << " bits"; }
};

class DecodeForDisplayTest : public ::testing::TestWithParam<DepthCase> {
  protected:
    ContentFolder disc;
};

TEST_P(DecodeForDisplayTest, NoiseOnlyOnFewColours) {
    plat::CreateDisplay(800, 600, GetParam().bits);
    EXPECT_EQ(DisplayNeedsDither(), GetParam().dithers);
    WriteJpeg("pic.jpg", 64, 32);
    const std::vector<BYTE> plain = Plain("pic.jpg");
    int width = 0, height = 0;
    const std::vector<BYTE> first = Decoded("pic.jpg", &width, &height);
    ASSERT_EQ(width, 64);
    ASSERT_EQ(height, 32);
    ASSERT_EQ(first.size(), plain.size());
    ASSERT_FALSE(first.empty());
    if (!GetParam().dithers) {
        EXPECT_EQ(first, plain);
        return;
    }
    EXPECT_EQ(Decoded("pic.jpg"), first);  // the same noise every time
    // Counts how often each noise value from 0 to 7 was seen.
    int grown[8] = {};
    bool clamped = false;
    for (size_t i = 0; i < plain.size(); ++i) {
        int delta = first[i] - plain[i];
        ASSERT_GE(delta, 0) << i;
        ASSERT_LE(delta, 7) << i;
        // From 249 up the largest noise would pass 255: 249 + 7 = 256. Such bytes must stop at 255
        // and not wrap to 0.
        if (first[i] == 255 && plain[i] >= 249) clamped = true;
        // Below 248 the sum is at most 254, so the difference is the noise itself, untouched by
        // the limit.
        if (plain[i] < 248) ++grown[delta];
    }
    EXPECT_TRUE(clamped);
    for (int d = 0; d < 8; ++d) EXPECT_GT(grown[d], 0) << "noise value " << d;
}

INSTANTIATE_TEST_SUITE_P(Depths, DecodeForDisplayTest,
                         ::testing::Values(DepthCase{16, true}, DepthCase{15, true}, DepthCase{24, false},
                                           DepthCase{32, false}),
                         [](const auto &info) { return std::to_string(info.param.bits) + "bits"; });

// The noise is the generator's own sequence from the seed 17386, byte after
// byte over a picture longer than one period of the noise's bits, and the
// generator then stands where as many draws would have left it.
TEST(DecodeForDisplay, NoiseIsTheSeededSequenceAndTheGeneratorGoesOnFromIt) {
    ContentFolder disc;
    plat::CreateDisplay(800, 600, 16);
    constexpr int w = 512, h = 400;  // 614400 bytes
    WriteJpeg("big.jpg", w, h);
    const std::vector<BYTE> plain = Plain("big.jpg");
    const std::vector<BYTE> dithered = Decoded("big.jpg");
    // Drawn straight after decoding, before the reseeding below destroys the generator's position.
    // The loop then makes one draw per byte, 614400 in all, and the next draw must equal this one.
    const int after = NextSharedRandom();
    ASSERT_EQ(plain.size(), size_t(3 * w * h));
    ASSERT_EQ(dithered.size(), plain.size());
    SeedSharedRandom(17386);
    for (size_t i = 0; i < plain.size(); ++i) {
        const int sum = plain[i] + NextSharedRandom() % 8;
        ASSERT_EQ(dithered[i], sum > 255 ? 255 : sum) << "byte " << i;
    }
    EXPECT_EQ(after, NextSharedRandom());
}

TEST(DecodeForDisplay, MissingFileKeepsThePlaceholder) {
    ContentFolder disc;
    DibImage image(24, 800, 600);
    // A failed decode must leave both the bitmap and the size alone, so the caller still has a
    // picture it can draw.
    HBITMAP placeholder = image.Bitmap();
    EXPECT_FALSE(DecodeForDisplay(&image, "Main_Window\\missing.jpg"));
    EXPECT_EQ(image.Bitmap(), placeholder);
    EXPECT_EQ(image.width, 800);
}

}  // namespace
