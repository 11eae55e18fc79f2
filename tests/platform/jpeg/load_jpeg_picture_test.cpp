/*
 * Writes JPEG files of known quadrant colours into a temporary disc tree, decodes them through
 * Load_JPEG_Picture and Load_JPEG_Picture_Into, and compares the bitmaps with the source colours
 * or with each other. The first group covers the loader that makes its own DIB section, the second
 * the one that fills a bitmap the caller supplies and answers 1 when filled, 0 for a bad or absent
 * file and -1 for a target it does not take. Decoded pixels are held against source colours with a
 * tolerance, since JPEG is lossy, but two decodings of one file must match exactly.
 */
#include <Jpeg.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "../gdi/gdi_test_util.h"
#include "../kernel/temp_disc.h"
#include "internal/trace.h"
#include "jpeg_fixture.h"
#include "testing/hooks.h"

using namespace jpegtest;

namespace {

std::string AsString(const std::vector<uint8_t> &b) { return std::string(b.begin(), b.end()); }

TEST(LoadJpegPicture, GivesABottomUpBgrDibSection) {
    TempDisc disc;
    // At 24 bits a row of 37 pixels takes 111 bytes and is padded to 112, so a loader that skipped
    // the padding would shear the picture and fail the probes below.
    disc.Write("Main_Window/Back.jpg", AsString(QuadrantJpeg(37, 20)));
    int size[2] = {0, 0};
    void *bits = nullptr;
    HBITMAP bmp = Load_JPEG_Picture("main_window\\BACK.JPG", size, &bits);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(size[0], 37);
    EXPECT_EQ(size[1], 20);
    ASSERT_NE(bits, nullptr);

    DIBSECTION ds{};
    ASSERT_NE(GetObjectA(bmp, sizeof ds, &ds), 0);
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biBitCount, 24);
    EXPECT_EQ(ds.dsBmih.biWidth, 37);
    EXPECT_EQ(ds.dsBmih.biHeight, 20);  // positive: bottom-up

    // Rows padded to 4 bytes, the bottom row first, blue-green-red.
    const int pitch = (37 * 3 + 3) & ~3;
    const auto *px = static_cast<const uint8_t *>(bits);
    struct Probe {
        int x, y;
    };
    // One probe per quadrant. The colours change at x = 18 and y = 10, inside the 8-pixel blocks
    // 16-23 and 8-15; the probes lie in other blocks, so the blur at the edges does not reach
    // them.
    for (const Probe &p : {Probe{5, 3}, Probe{30, 3}, Probe{5, 16}, Probe{30, 16}}) {
        const Rgb want = QuadrantColour(p.x, p.y, 37, 20);
        // Memory starts with the bottom row, so picture row y is stored as row 19 - y. Probe (5,
        // 3) reads at 16 * 112 + 15 = 1807.
        const uint8_t *q = px + (20 - 1 - p.y) * pitch + p.x * 3;
        EXPECT_NEAR(q[0], want.b, 12) << p.x << "," << p.y;
        EXPECT_NEAR(q[1], want.g, 12) << p.x << "," << p.y;
        EXPECT_NEAR(q[2], want.r, 12) << p.x << "," << p.y;
    }
    // The memory is the caller's to change.
    static_cast<uint8_t *>(bits)[0] = 1;
    EXPECT_TRUE(DeleteObject(bmp));

    // Without out-arguments.
    bmp = Load_JPEG_Picture("Main_Window\\Back.jpg", nullptr, nullptr);
    ASSERT_NE(bmp, nullptr);
    DeleteObject(bmp);
}

TEST(LoadJpegPicture, MissingOrUndecodableFilesGiveNull) {
    TempDisc disc;
    std::vector<std::string> traced;
    plat::SetTraceListener(
        [&](std::string_view ch, std::string_view d) { traced.push_back(std::string(ch) + ": " + std::string(d)); });
    std::vector<uint8_t> jpeg = QuadrantJpeg(32, 32);
    // Half the bytes still begin like a JPEG but end early, which a check of the first bytes alone
    // would let through.
    disc.Write("cut.jpg", AsString(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))));
    disc.Write("text.jpg", "not a picture");
    disc.Write("empty.jpg", "");
    // The file below it makes folder.jpg a folder, so a name that exists but cannot be read as a
    // file is covered too.
    disc.Write("folder.jpg/x", "");

    for (const char *name : {"Slides\\None.jpg", "cut.jpg", "text.jpg", "empty.jpg", "folder.jpg"}) {
        // Values no successful load would give, so that a write to either out-argument shows. The
        // pointer is only compared, never followed.
        int size[2] = {-1, -1};
        void *bits = reinterpret_cast<void *>(uintptr_t(0x1));
        EXPECT_EQ(Load_JPEG_Picture(name, size, &bits), nullptr) << name;
        // Out-arguments are left alone on failure.
        EXPECT_EQ(size[0], -1) << name;
        EXPECT_EQ(bits, reinterpret_cast<void *>(uintptr_t(0x1))) << name;
    }
    EXPECT_EQ(Load_JPEG_Picture(nullptr, nullptr, nullptr), nullptr);
    // The listener refers to the local vector and must be gone before the function returns, so it
    // is cleared ahead of the ASSERT, which may return early.
    plat::SetTraceListener(nullptr);
    ASSERT_FALSE(traced.empty());
    EXPECT_EQ(traced[0], "missing: Slides\\None.jpg");
}

TEST(LoadJpegPicture, CallableFromTwoThreadsAtOnce) {
    TempDisc disc;
    disc.Write("a.jpg", AsString(QuadrantJpeg(64, 48)));
    disc.Write("b.jpg", AsString(QuadrantJpeg(40, 30, 80, TJSAMP_420)));
    // Each thread reports through its own bool, read only after join, so the flags need no lock.
    // The widths 64 and 40 differ, so a size leaking from one decode into the other is noticed.
    auto worker = [](const char *name, int w, bool *ok) {
        for (int i = 0; i < 100; ++i) {
            int size[2] = {0, 0};
            void *bits = nullptr;
            HBITMAP bmp = Load_JPEG_Picture(name, size, &bits);
            if (!bmp || size[0] != w || !bits) *ok = false;
            if (bmp) DeleteObject(bmp);
        }
    };
    bool okA = true, okB = true;
    std::thread t1(worker, "a.jpg", 64, &okA), t2(worker, "B.JPG", 40, &okB);
    t1.join();
    t2.join();
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
}

}  // namespace

namespace {

// The bitmap's pixels as 32-bit top-down rows.
std::vector<uint32_t> PixelsOf(HBITMAP bitmap, int w, int h) {
    BITMAPINFO bmi{};
    // The negative height asks for top-down rows, so pixel (x, y) is at y * w + x. Rows of 32-bit
    // pixels need no padding, hence a buffer of exactly w * h.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, UINT(h), pixels.data(), &bmi, DIB_RGB_COLORS), h);
    // The top byte is no part of the colour and may differ between bitmap formats; left in, it
    // could make equal pictures compare unequal.
    for (uint32_t &p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// Makes a DIB section, top-down when h is negative. The caller checks the handle for null and
// deletes it.
HBITMAP Dib(int w, int h, int bits) {
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, h, 1, WORD(bits), BI_RGB, 0, 0, 0, 0, 0};
    void *memory = nullptr;
    return CreateDIBSection(nullptr, &bmi, DIB_RGB_COLORS, &memory, nullptr, 0);
}

TEST(LoadJpegPictureInto, FillsABitmapWithWhatTheDecodersOwnBitmapHolds) {
    TempDisc disc;
    // An odd width pads the rows of 24-bit sections; 4:2:0 makes the colours
    // depend on the upsampling, which must be the same either way.
    disc.Write("Pictures/Wide.jpg", AsString(QuadrantJpeg(37, 21, 80, TJSAMP_420)));
    HBITMAP own = Load_JPEG_Picture("pictures\\wide.JPG", nullptr, nullptr);
    ASSERT_NE(own, nullptr);
    // The reference is copied out before its bitmap is deleted. Targets of every layout below are
    // read back in this one format, so they can be compared for equality.
    const std::vector<uint32_t> want = PixelsOf(own, 37, 21);
    DeleteObject(own);

    HDC screen = GetDC(nullptr);
    struct Case {
        const char *what;
        HBITMAP target;
    };
    // All four targets are made before the first pass, and each pass deletes its own.
    for (const Case &c :
         {Case{"compatible", CreateCompatibleBitmap(screen, 37, 21)}, Case{"bottom-up 24", Dib(37, 21, 24)},
          Case{"top-down 24", Dib(37, -21, 24)}, Case{"bottom-up 32", Dib(37, 21, 32)}}) {
        ASSERT_NE(c.target, nullptr) << c.what;
        EXPECT_EQ(Load_JPEG_Picture_Into("Pictures\\Wide.jpg", c.target), 1) << c.what;
        EXPECT_EQ(PixelsOf(c.target, 37, 21), want) << c.what;
        DeleteObject(c.target);
    }
    ReleaseDC(nullptr, screen);
}

TEST(LoadJpegPictureInto, LeavesOtherSizesAndFormatsToTheCallerAndFailsOnBadFiles) {
    TempDisc disc;
    disc.Write("a.jpg", AsString(QuadrantJpeg(32, 16)));
    std::vector<uint8_t> jpeg = QuadrantJpeg(32, 16);
    disc.Write("cut.jpg", AsString(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))));
    std::vector<std::string> traced;
    plat::SetTraceListener(
        [&](std::string_view ch, std::string_view d) { traced.push_back(std::string(ch) + ": " + std::string(d)); });

    struct Case {
        const char *file;
        int w, h, bits;
        int want;
    };
    // Only an exact size at 24 bits is filled here: one pixel too wide, one too tall or a 16-bit
    // section gives -1. With a fitting target, a cut or absent file gives 0 instead.
    for (const Case &c :
         {Case{"a.jpg", 32, 16, 24, 1}, Case{"a.jpg", 33, 16, 24, -1}, Case{"a.jpg", 32, 17, 32, -1},
          Case{"a.jpg", 32, 16, 16, -1}, Case{"cut.jpg", 32, 16, 24, 0}, Case{"None.jpg", 32, 16, 24, 0}}) {
        HBITMAP target = Dib(c.w, c.h, c.bits);
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(Load_JPEG_Picture_Into(c.file, target), c.want)
            << c.file << " " << c.w << "x" << c.h << "x" << c.bits;
        if (c.want == -1) {
            // Nothing was written: the section is as it was made.
            for (uint32_t p : PixelsOf(target, c.w, c.h)) ASSERT_EQ(p, 0u) << c.file;
        }
        DeleteObject(target);
    }
    EXPECT_EQ(Load_JPEG_Picture_Into("a.jpg", nullptr), -1);
    plat::SetTraceListener(nullptr);
    // Only the absent file is traced; neither the cut file nor the refused targets add an entry.
    EXPECT_EQ(traced, std::vector<std::string>{"missing: None.jpg"});
}

// A back buffer taken again holds its new picture, or is black: nothing of
// the last screen shows where the decoder wrote nothing.
TEST(LoadJpegPictureInto, ABitmapMadeAgainShowsNothingOfTheLastOne) {
    TempDisc disc;
    disc.Write("whole.jpg", AsString(QuadrantJpeg(800, 600, 80, TJSAMP_420)));
    const std::vector<uint8_t> jpeg = QuadrantJpeg(800, 600, 80, TJSAMP_420);
    disc.Write("cut.jpg", AsString(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))));
    disc.Write("small.jpg", AsString(QuadrantJpeg(32, 16)));
    struct Case {
        const char *file;
        int want;
    };
    for (const Case &c : {Case{"whole.jpg", 1}, Case{"cut.jpg", 0}, Case{"None.jpg", 0}, Case{"small.jpg", -1}}) {
        HBITMAP target = gditest::BitmapAfterAWhiteOne();
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(Load_JPEG_Picture_Into(c.file, target), c.want) << c.file;
        const std::vector<uint32_t> pixels = PixelsOf(target, 800, 600);
        if (c.want == 1) {
            const Rgb want = QuadrantColour(700, 500, 800, 600);
            // Pixel (700, 500) lies in the white quadrant, at index 400700. Read as a number, the
            // pixel has red in bits 16-23, green in 8-15 and blue in 0-7.
            const uint32_t p = pixels[500 * 800 + 700];
            EXPECT_NEAR(int(p >> 16), want.r, 12) << c.file;
            EXPECT_NEAR(int(p >> 8 & 0xFF), want.g, 12) << c.file;
            EXPECT_NEAR(int(p & 0xFF), want.b, 12) << c.file;
        } else {
            // Pure white is what would be left of the earlier bitmap, so not one such pixel may
            // remain after a failed or refused load.
            EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0xFFFFFFu), 0) << c.file;
        }
        DeleteObject(target);
    }
}

}  // namespace
