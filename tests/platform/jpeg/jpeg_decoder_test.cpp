/*
 * Checks plat::ReadJpegSize and plat::DecodeJpegBgrBottomUp on JPEGs that QuadrantJpeg makes at
 * run time. The usual path is to size a buffer with Pitch, decode into it and let ExpectQuadrants
 * sample the four known colours. Other tests cut, extend or corrupt the bytes and look at which
 * call refuses them, and the last one decodes from two threads.
 */
#include "jpeg/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

#include "jpeg_fixture.h"

using namespace jpegtest;

namespace {

// Bytes per row: three per pixel, rounded up to a multiple of 4. Width 37 needs 111 and gets 112;
// width 64 needs 192 and has no padding.
int Pitch(int w) { return (w * 3 + 3) & ~3; }

// Checks the middle of each quadrant, reading memory as the callers do:
// bottom row first, blue-green-red.
void ExpectQuadrants(const std::vector<uint8_t> &pixels, int w, int h) {
    // JPEG is lossy, so channels may be slightly off. Sampling mid-quadrant keeps away from the
    // edges, where colours bleed into each other.
    constexpr int kTolerance = 12;
    for (int qy = 0; qy < 2; ++qy)
        for (int qx = 0; qx < 2; ++qx) {
            // Picture coordinates, counted from the top. For 37 x 21, x is 9 or 27 and y is 5 or
            // 15; the row in memory is 20 - y, so y 5 is read from row 15.
            const int x = w / 4 + qx * (w / 2), y = h / 4 + qy * (h / 2);
            const Rgb want = QuadrantColour(x, y, w, h);
            const uint8_t *p = &pixels[size_t(h - 1 - y) * size_t(Pitch(w)) + size_t(x) * 3];
            SCOPED_TRACE(testing::Message() << "quadrant " << qx << "," << qy);
            EXPECT_NEAR(p[0], want.b, kTolerance);
            EXPECT_NEAR(p[1], want.g, kTolerance);
            EXPECT_NEAR(p[2], want.r, kTolerance);
        }
}

TEST(JpegDecoder, DecodesBottomUpInBlueGreenRedOrder) {
    struct Case {
        int w, h, subsampling;
    };
    // Widths that are not a multiple of 4 leave padding at the end of each row.
    for (const Case &c : {Case{64, 48, TJSAMP_444}, Case{37, 21, TJSAMP_444}, Case{50, 30, TJSAMP_420}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const std::vector<uint8_t> jpeg = QuadrantJpeg(c.w, c.h, 95, c.subsampling);
        const auto size = plat::ReadJpegSize(jpeg.data(), jpeg.size());
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->width, c.w);
        EXPECT_EQ(size->height, c.h);
        // The 0xEE fill marks bytes the decoder has not written, which the padding check below
        // relies on.
        std::vector<uint8_t> pixels(size_t(Pitch(c.w)) * size_t(c.h), 0xEE);
        ASSERT_TRUE(plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size(), pixels.data(), c.w, c.h, Pitch(c.w)));
        ExpectQuadrants(pixels, c.w, c.h);
        // The first row in memory is the picture's bottom row: blue, then white.
        EXPECT_GT(pixels[0], 200);
        EXPECT_LT(pixels[2], 60);
        // Row padding is left alone.
        for (int pad = c.w * 3; pad < Pitch(c.w); ++pad) EXPECT_EQ(pixels[size_t(pad)], 0xEE);
    }
}

TEST(JpegDecoder, RefusesASizeOrPitchThatDoesNotFit) {
    const std::vector<uint8_t> jpeg = QuadrantJpeg(16, 16);
    std::vector<uint8_t> pixels(size_t(Pitch(32)) * 32);
    // The buffer has room for 32 x 32, so the refusal is about the picture being 16 x 16.
    EXPECT_FALSE(plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size(), pixels.data(), 32, 32, Pitch(32)));
    // A pitch of 47 is one byte less than 16 pixels need.
    EXPECT_FALSE(plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size(), pixels.data(), 16, 16, 16 * 3 - 1));
    EXPECT_FALSE(plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size(), nullptr, 16, 16, Pitch(16)));
}

TEST(JpegDecoder, DataCutInsideThePictureFails) {
    const std::vector<uint8_t> jpeg = QuadrantJpeg(40, 24);
    std::vector<uint8_t> pixels(size_t(Pitch(40)) * 24);
    // Every cut before the end marker: in the headers or in the picture data.
    for (size_t n = 0; n < jpeg.size() - 2; ++n) {
        const bool sized = plat::ReadJpegSize(jpeg.data(), n).has_value();
        // A cut in the headers may leave no size, and then the decoder is not called. Once the
        // size can be read, the decoder itself has to refuse.
        EXPECT_FALSE(sized && plat::DecodeJpegBgrBottomUp(jpeg.data(), n, pixels.data(), 40, 24, Pitch(40)))
            << "cut at " << n << " of " << jpeg.size();
    }
}

TEST(JpegDecoder, APictureLackingOnlyItsEndMarkerDecodes) {
    for (int subsampling : {TJSAMP_444, TJSAMP_420}) {
        const std::vector<uint8_t> jpeg = QuadrantJpeg(40, 24, 90, subsampling);
        ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
        ASSERT_EQ(jpeg[jpeg.size() - 1], 0xD9);
        // Without the marker, or with its first byte only.
        for (size_t cut : {2u, 1u}) {
            SCOPED_TRACE(testing::Message() << "subsampling " << subsampling << ", " << cut << " bytes short");
            std::vector<uint8_t> pixels(size_t(Pitch(40)) * 24);
            ASSERT_TRUE(plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size() - cut, pixels.data(), 40, 24, Pitch(40)));
            ExpectQuadrants(pixels, 40, 24);
        }
    }
    // A progressive picture without its end may lack later scans: refused.
    std::vector<uint8_t> rgb(size_t(40) * 24 * 3, 0x80);
    tjhandle tj = tjInitCompress();
    // Null with size 0 makes TurboJPEG allocate the output, so it is released with tjFree, once
    // the bytes are copied.
    unsigned char *out = nullptr;
    unsigned long size = 0;
    // The 0 after the width is the pitch: source rows are tightly packed.
    ASSERT_EQ(tjCompress2(tj, rgb.data(), 40, 0, 24, TJPF_RGB, &out, &size, TJSAMP_444, 90, TJFLAG_PROGRESSIVE), 0);
    const std::vector<uint8_t> progressive(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    std::vector<uint8_t> pixels(size_t(Pitch(40)) * 24);
    // The whole picture decodes, so the refusal after it comes from the two missing bytes alone.
    EXPECT_TRUE(plat::DecodeJpegBgrBottomUp(progressive.data(), progressive.size(), pixels.data(), 40, 24, Pitch(40)));
    EXPECT_FALSE(
        plat::DecodeJpegBgrBottomUp(progressive.data(), progressive.size() - 2, pixels.data(), 40, 24, Pitch(40)));
}

TEST(JpegDecoder, HarmlessWarningsPass) {
    // Stray bytes before the end marker: TurboJPEG warns and decodes all.
    std::vector<uint8_t> jpeg = QuadrantJpeg(32, 32);
    ASSERT_EQ(jpeg[jpeg.size() - 2], 0xFF);
    // None of the stray bytes is 0xFF, so they cannot be read as the start of a marker.
    jpeg.insert(jpeg.end() - 2, {0x12, 0x34, 0x56});
    std::vector<uint8_t> pixels(size_t(Pitch(32)) * 32);
    ASSERT_TRUE(plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size(), pixels.data(), 32, 32, Pitch(32)));
    ExpectQuadrants(pixels, 32, 32);
}

TEST(JpegDecoder, CorruptDataNeverCrashes) {
    const std::vector<uint8_t> seed = QuadrantJpeg(48, 32, 80, TJSAMP_420);
    uint32_t state = 7;
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 8; };
    int refused = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<uint8_t> b = seed;
        const int flips = 1 + int(next() % 6);
        for (int k = 0; k < flips; ++k) b[next() % b.size()] = uint8_t(next());
        // Flips can change the size in the header, so the buffer follows what is reported now, not
        // 48 x 32.
        const auto size = plat::ReadJpegSize(b.data(), b.size());
        if (!size) {
            ++refused;
            continue;
        }
        std::vector<uint8_t> pixels(size_t(Pitch(size->width)) * size_t(size->height));
        if (!plat::DecodeJpegBgrBottomUp(b.data(), b.size(), pixels.data(), size->width, size->height,
                                         Pitch(size->width)))
            ++refused;
    }
    // Some damaged pictures may still decode; one refusal at least shows that the flips reach
    // bytes that matter.
    EXPECT_GT(refused, 0);
    // Not a JPEG at all.
    const uint8_t junk[] = {'B', 'M', 0, 0, 0, 0};
    EXPECT_FALSE(plat::ReadJpegSize(junk, sizeof junk).has_value());
    EXPECT_FALSE(plat::ReadJpegSize(nullptr, 0).has_value());
}

TEST(JpegDecoder, TwoThreadsDecodeAtOnce) {
    const std::vector<uint8_t> a = QuadrantJpeg(64, 48), b = QuadrantJpeg(37, 21, 70, TJSAMP_420);
    // Each call has its own buffer. A failure returns an empty vector, which never equals the
    // references, as those are checked to be non-empty. The zero fill gives the padding byte of
    // the 37-pixel rows a fixed value to compare.
    auto decode = [](const std::vector<uint8_t> &jpeg, int w, int h) {
        std::vector<uint8_t> px(size_t(Pitch(w)) * size_t(h));
        return plat::DecodeJpegBgrBottomUp(jpeg.data(), jpeg.size(), px.data(), w, h, Pitch(w))
                   ? px
                   : std::vector<uint8_t>();
    };
    const std::vector<uint8_t> refA = decode(a, 64, 48), refB = decode(b, 37, 21);
    ASSERT_FALSE(refA.empty());
    ASSERT_FALSE(refB.empty());
    // Each flag is written by one thread and read after both joins, so no lock is needed.
    bool sameA = true, sameB = true;
    std::thread t1([&] {
        // &= evaluates its right side even after a mismatch, so all 200 decodes run.
        for (int i = 0; i < 200; ++i) sameA &= decode(a, 64, 48) == refA;
    });
    std::thread t2([&] {
        for (int i = 0; i < 200; ++i) sameB &= decode(b, 37, 21) == refB;
    });
    t1.join();
    t2.join();
    EXPECT_TRUE(sameA);
    EXPECT_TRUE(sameB);
}

}  // namespace
