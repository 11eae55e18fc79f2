// LoadImageA on BMP files of every form and on icons, drawing icons through
// their masks, and the system icons. Fixtures are written at run time.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../image/dib_builder.h"
#include "../kernel/temp_disc.h"
#include "gdi_test_util.h"
#include "internal/display.h"

using namespace gditest;
using dibtest::Bytes;
using dibtest::Dib;

namespace {

// Loads pictures through LoadImageA and checks their size, depth and pixels. Builders make the
// input: a small picture whose colours follow from a formula is encoded in many BMP forms, and an
// icon is put together from colour and mask rows. A test sets the display depth where it matters,
// writes the bytes to its own TempDisc, loads them by a relative name and reads the result through
// a memory DC with GetPixel. A MemDc takes over the bitmap given to it, so a test must not delete
// that bitmap again.
constexpr int W = 5, H = 3;
const COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);
const COLORREF kPalette[4] = {kRed, kGreen, kBlue, kWhite};
// The colours of kPalette in the same order, but as 0xRRGGBB. A COLORREF has red in its low byte,
// so the two tables can't stand in for each other, and a change to one needs the same change in
// the other.
const std::vector<uint32_t> kPaletteRgb = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// With four colours row 0 reads 0 1 2 3 0 and row 1 reads 2 3 0 1 2. With two colours the row term
// drops out and a row reads 0 1 0 1 0. The builders and the pixel check both call this, so they
// must pass the same number of colours.
int IndexAt(int x, int y, int colours) { return (x + 2 * y) % colours; }

// The same 5 x 3 picture in one BMP form; `colours` tells how many of the
// four palette colours it can hold.
struct Form {
    const char *name;
    Dib dib;
    // The 1-bit form sets this to 2; the others can hold the whole palette and keep 4.
    int colours = 4;
};

Bytes Rle(bool four) {
    // One pixel per encoded run, rows bottom-up, then end of line / end of bitmap.
    Bytes b;
    for (int r = 0; r < H; ++r) {
        // Run data starts with the bottom row, so r = 0 writes picture row y = 2.
        int y = H - 1 - r;
        for (int x = 0; x < W; ++x) {
            int idx = IndexAt(x, y, 4);
            b.push_back(1);
            // In RLE4 the second byte holds two pixels, so the index goes in both halves: index 2
            // becomes 0x22, and a run of one takes the high half. In RLE8 the byte is the index
            // itself.
            b.push_back(uint8_t(four ? (idx << 4) | idx : idx));
        }
        b.push_back(0), b.push_back(0);
    }
    b.push_back(0), b.push_back(1);
    return b;
}

// Two lambdas do the packing: indexed stores palette indices, direct stores ready colour values.
// The width of 5 makes rows need padding, as a 24-bit row is 15 bytes filled up to 16.
std::vector<Form> AllForms() {
    auto indexed = [](int bits, int colours, int header = 40, bool topDown = false) {
        Dib d;
        d.headerSize = header;
        d.width = W;
        // A negative height is how a DIB says that its rows run top-down. PackRows gets the
        // positive height and the flag instead, and the two must agree or the rows come out in the
        // wrong order.
        d.height = topDown ? -H : H;
        d.bits = bits;
        d.palette.assign(kPaletteRgb.begin(), kPaletteRgb.begin() + colours);
        // The table grows to 2, 16 or 256 entries for 1, 4 or 8 bits. The padding is black, which
        // is not one of the picture's colours, so an index misread as 4 or more shows up in the
        // pixel check.
        d.palette.resize(size_t(1) << bits, 0x000000);  // a full table, as every header form allows
        d.pixels =
            dibtest::PackRows(W, H, bits, topDown, [=](int x, int y) { return uint32_t(IndexAt(x, y, colours)); });
        return d;
    };
    auto direct = [](int bits, int header, uint32_t compression, const uint32_t raw[4], const uint32_t masks[3],
                     bool topDown = false) {
        Dib d;
        d.headerSize = header;
        d.width = W;
        d.height = topDown ? -H : H;
        d.bits = bits;
        d.compression = compression;
        // Forms without bitfields pass nullptr and leave the masks of the Dib as they were.
        if (masks)
            for (int i = 0; i < 3; ++i) d.masks[i] = masks[i];
        std::vector<uint32_t> values(raw, raw + 4);
        d.pixels =
            dibtest::PackRows(W, H, bits, topDown, [=](int x, int y) { return values[size_t(IndexAt(x, y, 4))]; });
        return d;
    };
    static const uint32_t rgb24[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Entry i of these tables is palette colour i in that pixel layout, for example red in 555 as
    // 31 << 10 = 0x7C00. Their order must follow kPalette.
    static const uint32_t w555[4] = {0x7C00, 0x03E0, 0x001F, 0x7FFF};
    static const uint32_t w565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    static const uint32_t m565[3] = {0xF800, 0x07E0, 0x001F};
    static const uint32_t bgrMasks[3] = {0x000000FF, 0x0000FF00, 0x00FF0000};  // red in the low byte
    // Written for bgrMasks, so red is 0x0000FF here. A loader that skipped the masks and took the
    // usual 32-bit layout would swap red and blue.
    static const uint32_t w32bgr[4] = {0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF};

    std::vector<Form> forms;
    forms.push_back({"1 bit", indexed(1, 2), 2});
    forms.push_back({"4 bits", indexed(4, 4)});
    forms.push_back({"8 bits", indexed(8, 4)});
    forms.push_back({"8 bits top-down", indexed(8, 4, 40, true)});
    Dib rle8 = indexed(8, 4);
    rle8.compression = BI_RLE8;
    // The packed rows made by indexed are replaced as a whole, since the compression field now
    // promises run data.
    rle8.pixels = Rle(false);
    forms.push_back({"RLE8", rle8});
    Dib rle4 = indexed(4, 4);
    rle4.compression = BI_RLE4;
    rle4.pixels = Rle(true);
    forms.push_back({"RLE4", rle4});
    forms.push_back({"16 bits 555", direct(16, 40, BI_RGB, w555, nullptr)});
    forms.push_back({"16 bits 565 bitfields", direct(16, 40, BI_BITFIELDS, w565, m565)});
    forms.push_back({"24 bits", direct(24, 40, BI_RGB, rgb24, nullptr)});
    forms.push_back({"24 bits top-down", direct(24, 40, BI_RGB, rgb24, nullptr, true)});
    forms.push_back({"32 bits", direct(32, 40, BI_RGB, rgb24, nullptr)});
    forms.push_back({"32 bits bitfields", direct(32, 40, BI_BITFIELDS, w32bgr, bgrMasks)});
    forms.push_back({"OS/2 1.x header, 8 bits", indexed(8, 4, 12)});
    forms.push_back({"OS/2 1.x header, 24 bits", direct(24, 12, BI_RGB, rgb24, nullptr)});
    forms.push_back({"OS/2 2.x header, 4 bits", indexed(4, 4, 64)});
    // With a v4 header the masks are header fields, while with the 40-byte header they follow it,
    // so 565 is loaded by both routes.
    forms.push_back({"v4 header, 565 bitfields", direct(16, 108, BI_BITFIELDS, w565, m565)});
    forms.push_back({"v5 header, 24 bits", direct(24, 124, BI_RGB, rgb24, nullptr)});
    return forms;
}

std::string AsString(const Bytes &b) { return std::string(b.begin(), b.end()); }

TEST(LoadImage, EveryBmpFormLoadsWithTheRightPixels) {
    // At 32 bits a loaded bitmap can hold the palette colours exactly, so the pixels compare
    // without rounding.
    plat::CreateDisplay(64, 64, 32);
    TempDisc disc;
    for (const Form &f : AllForms()) {
        SCOPED_TRACE(f.name);
        // The same file is overwritten for each form, so a load must not answer with the picture
        // of the form before.
        disc.Write("Pictures/Test.bmp", AsString(dibtest::BmpFile(f.dib)));
        // The first flag set asks for a bitmap in the display's format, the second for a DIB
        // section.
        for (UINT flags : {UINT(LR_LOADFROMFILE), UINT(LR_LOADFROMFILE | LR_CREATEDIBSECTION)}) {
            // Backslashes and other letter case, as the program asks.
            HBITMAP bm = static_cast<HBITMAP>(LoadImageA(nullptr, "pictures\\TEST.BMP", IMAGE_BITMAP, 0, 0, flags));
            ASSERT_NE(bm, nullptr) << flags;
            DIBSECTION ds{};
            // For a plain bitmap GetObjectA fills in just the BITMAP part. That part comes first
            // in DIBSECTION, so the size checks hold for both kinds, and the returned byte count
            // tells them apart.
            int got = GetObjectA(bm, sizeof(ds), &ds);
            EXPECT_EQ(ds.dsBm.bmWidth, W);
            // The height is positive for the top-down forms too, although their header holds -3.
            EXPECT_EQ(ds.dsBm.bmHeight, H);
            if (flags & LR_CREATEDIBSECTION) {
                EXPECT_EQ(got, int(sizeof(DIBSECTION)));
                // The section is 24 bits deep whatever the depth of the file, be it 1 bit or 32.
                EXPECT_EQ(ds.dsBm.bmBitsPixel, 24);
                EXPECT_NE(ds.dsBm.bmBits, nullptr);
            }
            MemDc dc(bm);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    EXPECT_EQ(GetPixel(dc, x, y), kPalette[IndexAt(x, y, f.colours)]) << x << "," << y;
        }
    }
}

TEST(LoadImage, StretchesToTheAskedSizeAndQuantisesAt16Bits) {
    plat::CreateDisplay(64, 64, 16);
    TempDisc disc;
    Dib d;
    d.width = 2, d.height = 1, d.bits = 24;
    // Two pixels: red on the left and 0x123456 on the right, a colour that 16 bits can't hold
    // exactly.
    d.pixels = dibtest::PackRows(2, 1, 24, false, [](int x, int) { return x ? 0x123456u : 0xFF0000u; });
    disc.Write("a.bmp", AsString(dibtest::BmpFile(d)));
    MemDc big(static_cast<HBITMAP>(LoadImageA(nullptr, "a.bmp", IMAGE_BITMAP, 4, 2, LR_LOADFROMFILE)));
    BITMAP bm{};
    // The loaded handle went straight into the MemDc, so it is fetched back from there. The MemDc
    // still owns it.
    GetObjectA(GetCurrentObject(big, OBJ_BITMAP), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 4);
    EXPECT_EQ(bm.bmHeight, 2);
    EXPECT_EQ(bm.bmBitsPixel, 16);
    // Going from 2 x 1 to 4 x 2 makes each source pixel a 2 x 2 block: (1,1) falls in the left one
    // and (3,0) in the right one.
    EXPECT_EQ(GetPixel(big, 1, 1), kRed);
    // Red 0x12 keeps 5 bits and becomes 0x10, green 0x34 keeps 6 bits and stays 0x34, blue 0x56
    // becomes 0x52.
    EXPECT_EQ(GetPixel(big, 3, 0), QuantiseColor(RGB(0x12, 0x34, 0x56), 16));
    // A DIB section keeps the exact colour whatever the display.
    MemDc dib(
        static_cast<HBITMAP>(LoadImageA(nullptr, "a.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION)));
    EXPECT_EQ(GetPixel(dib, 1, 0), RGB(0x12, 0x34, 0x56));
}

TEST(LoadImage, MissingTruncatedAndCorruptFilesGiveNull) {
    TempDisc disc;
    Dib d;
    d.width = 4, d.height = 4, d.bits = 24;
    d.pixels = dibtest::PackRows(4, 4, 24, false, [](int, int) { return 0x808080u; });
    Bytes good = dibtest::BmpFile(d);
    disc.Write("half.bmp", AsString(Bytes(good.begin(), good.begin() + long(good.size() / 2))));
    Bytes bad = good;
    // This spoils the BM signature and leaves the rest as it was, so the signature alone must make
    // the load fail.
    bad[0] = 'X';
    disc.Write("bad.bmp", AsString(bad));
    disc.Write("empty.bmp", "");
    disc.Write("bad.ico", "\0\0\1\0\1\0garbage");
    for (const char *name : {"half.bmp", "bad.bmp", "empty.bmp", "nothere.bmp"})
        EXPECT_EQ(LoadImageA(nullptr, name, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE), nullptr) << name;
    EXPECT_EQ(LoadImageA(nullptr, "bad.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    // The same file asked for as an icon must fail as well.
    EXPECT_EQ(LoadImageA(nullptr, "bad.bmp", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
    EXPECT_EQ(LoadBitmapA(nullptr, "ANY"), nullptr);
}

// Loads kept for files seen before must still show what the file holds now.
TEST(LoadImage, AFileLoadedAgainGivesWhatItHoldsNow) {
    plat::CreateDisplay(64, 64, 32);
    TempDisc disc;
    // One flat colour, so a single pixel tells which version of the file was loaded. The width
    // serves to change or keep the file size.
    auto bmp = [](uint32_t colour, int width) {
        Dib d;
        d.width = width, d.height = 1, d.bits = 24;
        d.pixels = dibtest::PackRows(width, 1, 24, false, [=](int, int) { return colour; });
        return AsString(dibtest::BmpFile(d));
    };
    auto load = [](UINT flags = 0) {
        return static_cast<HBITMAP>(LoadImageA(nullptr, "b.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | flags));
    };
    // The MemDc deletes the bitmap on return, so a handle can be passed here once. The bitmap must
    // not be null; the loop below tests for that first.
    auto colourOf = [](HBITMAP bm) {
        MemDc dc(bm);
        return GetPixel(dc, 0, 0);
    };
    disc.Write("b.bmp", bmp(0xFF0000, 2));
    EXPECT_EQ(colourOf(load()), kRed);
    // The transparent colour of one load is no part of the next.
    EXPECT_EQ(colourOf(load(LR_LOADTRANSPARENT)), kWhite);
    // Had the transparent load recoloured a kept copy in place, this plain load would read white.
    EXPECT_EQ(colourOf(load()), kRed);

    struct Change {
        const char *how;
        std::function<void()> change;
        // The colour expected after the change, or CLR_INVALID where the load itself must return
        // null.
        COLORREF now;
    };
    // The path in outside is the root's name with a suffix, so that file lies beside the disc's
    // directory and not in it.
    const std::filesystem::path file = disc.Root() / "b.bmp", other = disc.Root() / "new.bmp",
                                outside = disc.Root().string() + "-outside.bmp";
    // The steps run in this order on one file, and each starts from what the one before left
    // there. A step moved or taken out changes what the later ones test.
    for (const Change &c : std::vector<Change>{
             {"rewritten with another size", [&] { disc.Write("b.bmp", bmp(0x00FF00, 3)); }, kGreen},
             {"replaced by another file of the same size",
              [&] {
                  // Same width and depth as the green file before it, so the size can't give the
                  // change away. The rename puts a different file under the old name.
                  disc.Write("new.bmp", bmp(0x0000FF, 3));
                  std::filesystem::rename(other, file);
              },
              kBlue},
             {"removed", [&] { std::filesystem::remove(file); }, CLR_INVALID},
             {"written again", [&] { disc.Write("b.bmp", bmp(0xFF0000, 2)); }, kRed},
             // What the disc must not give stays out, seen before or not.
             {"a link out of the disc in its place",
              [&] {
                  // The temporary stream is closed at the end of this statement, so the file is
                  // complete before the link is made. It holds a valid red picture: a null result
                  // comes from where it lies, not from its bytes.
                  std::ofstream(outside, std::ios::binary) << bmp(0xFF0000, 2);
                  std::filesystem::remove(file);
                  std::filesystem::create_symlink(outside, file);
              },
              CLR_INVALID},
             {"a FIFO in its place",
              [&] {
                  // This removes the link itself; the outside file stays until the end of the
                  // test.
                  std::filesystem::remove(file);
                  // A plain open for reading would wait here for a writer, so a loader that opened
                  // the FIFO that way would hang.
                  mkfifo(file.c_str(), 0644);
              },
              CLR_INVALID},
             {"a link inside in its place",
              [&] {
                  std::filesystem::remove(file);
                  disc.Write("green.bmp", bmp(0x00FF00, 2));
                  // A relative target is looked up from the link's own directory, so it stays
                  // within the disc.
                  std::filesystem::create_symlink("green.bmp", file);
              },
              kGreen},
         }) {
        c.change();
        HBITMAP now = load();
        if (c.now == CLR_INVALID)
            EXPECT_EQ(now, nullptr) << c.how;
        else
            EXPECT_EQ(colourOf(now), c.now) << c.how;
    }
    std::filesystem::remove(outside);
}

// A 4 x 4 icon with 24-bit colours and an AND mask: the left half is
// transparent, the right half red on top and green below.
Bytes MaskedIcon() {
    Dib d;
    d.width = 4;
    d.height = 8;  // colour rows then mask rows
    d.bits = 24;
    // The colour under the transparent half is black, so that half adds nothing of its own to the
    // target.
    Bytes colour =
        dibtest::PackRows(4, 4, 24, false, [](int x, int y) { return x < 2 ? 0u : (y < 2 ? 0xFF0000u : 0x00FF00u); });
    // A 1 bit keeps the target pixel and a 0 bit shows the icon's colour.
    Bytes mask = dibtest::PackRows(4, 4, 1, false, [](int x, int) { return x < 2 ? 1u : 0u; });
    d.pixels = colour;
    // The order is fixed by the icon format: 48 bytes of colour rows first, then 16 bytes of mask,
    // whose rows are padded to 4 bytes.
    d.pixels.insert(d.pixels.end(), mask.begin(), mask.end());
    dibtest::IcoImage im;
    // The directory entry gives the visible height of 4, while the DIB header gives 8 for both
    // parts.
    im.width = 4, im.height = 4, im.bits = 24;
    im.data = dibtest::DibBytes(d);
    return dibtest::IcoFile({im});
}

TEST(Icons, IcoDrawsThroughItsMask) {
    plat::CreateDisplay(64, 64, 32);
    TempDisc disc;
    disc.Write("icon.ico", AsString(MaskedIcon()));
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, "icon.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    MemDc dc(MakeDib(8, 8));
    HBRUSH blue = CreateSolidBrush(kBlue);
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, blue);
    // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, so it covers (2,2) to
    // (5,5).
    ASSERT_TRUE(DrawIconEx(dc, 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            COLORREF want = x < 2 ? kBlue : (y < 2 ? kRed : kGreen);
            EXPECT_EQ(GetPixel(dc, 2 + x, 2 + y), want) << x << "," << y;
        }
    EXPECT_EQ(GetPixel(dc, 6, 2), kBlue);  // beside the icon: untouched
    // Doubled in size through DrawIconEx.
    FillRect(dc, &all, blue);
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 8, 8, 0, nullptr, DI_NORMAL));
    // At double size (3,3) comes from icon pixel (1,1), which is transparent, (7,0) from (3,0) and
    // (7,7) from (3,3).
    EXPECT_EQ(GetPixel(dc, 3, 3), kBlue);
    EXPECT_EQ(GetPixel(dc, 7, 0), kRed);
    EXPECT_EQ(GetPixel(dc, 7, 7), kGreen);

    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    {
        // GetIconInfo hands out bitmaps that the caller must delete; the two MemDc objects do so
        // at the end of this block, before the icon goes.
        MemDc mask(info.hbmMask), colour(info.hbmColor);
        EXPECT_EQ(GetPixel(mask, 0, 0), kWhite);  // transparent
        EXPECT_EQ(GetPixel(mask, 3, 0), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(colour, 3, 3), kGreen);
    }
    EXPECT_TRUE(DestroyIcon(icon));
    // The handle is dead now, so drawing with it and destroying it again must both report failure.
    EXPECT_FALSE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_FALSE(DestroyIcon(icon));
    DeleteObject(blue);
}

TEST(Icons, AlphaIconsBlendAndCursorsKeepTheirHotspot) {
    TempDisc disc;
    // A 2 x 2 PNG icon: opaque red, half-transparent white, fully transparent, opaque black.
    std::vector<uint32_t> argb = {0xFFFF0000, 0x80FFFFFF, 0x00000000, 0xFF000000};
    dibtest::IcoImage png;
    png.width = 2, png.height = 2, png.bits = 32;
    png.data = dibtest::PngFile(2, 2, argb);
    disc.Write("alpha.ico", AsString(dibtest::IcoFile({png})));
    // Set after the icon file was written, so only the cursor file carries this hotspot.
    png.hotX = 1, png.hotY = 0;
    disc.Write("arrow.cur", AsString(dibtest::IcoFile({png}, true)));
    HICON icon = static_cast<HICON>(LoadImageA(nullptr, "alpha.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr);
    MemDc dc(MakeDib(2, 2));
    RECT all{0, 0, 2, 2};
    // On black the blended value is the alpha itself: white at 0x80 gives about 128, with a margin
    // of 2 for rounding.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ASSERT_TRUE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(GetPixel(dc, 0, 0), kRed);
    COLORREF half = GetPixel(dc, 1, 0);
    EXPECT_NEAR(GetRValue(half), 128, 2);
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(0, 0, 0));
    DestroyIcon(icon);

    HCURSOR cur = static_cast<HCURSOR>(LoadImageA(nullptr, "arrow.cur", IMAGE_CURSOR, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(cur, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(cur, &info));
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 1u);
    EXPECT_EQ(info.yHotspot, 0u);
    // No MemDc takes these two, so they are deleted by hand.
    DeleteObject(info.hbmMask);
    DeleteObject(info.hbmColor);
    EXPECT_TRUE(DestroyCursor(cur));
}

TEST(Icons, SystemIconsAreSharedAndDrawn) {
    for (LPCSTR id : {IDI_APPLICATION, IDI_HAND, IDI_QUESTION, IDI_EXCLAMATION, IDI_ASTERISK}) {
        HICON a = LoadIconA(nullptr, id);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(LoadIconA(nullptr, id), a);
        // The icon is drawn after this call, which shows that it outlives it.
        EXPECT_TRUE(DestroyIcon(a));  // a no-op for shared icons
        MemDc dc(MakeDib(32, 32));
        RECT all{0, 0, 32, 32};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
        ASSERT_TRUE(DrawIcon(dc, 0, 0, a));
        // GRAY_BRUSH paints RGB(128, 128, 128), so any other value at the centre comes from the
        // icon.
        EXPECT_NE(GetPixel(dc, 16, 16), RGB(128, 128, 128));
    }
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(1)), nullptr);
    // Without LR_LOADFROMFILE the name is a system icon's id, and both calls must give the same
    // shared handle.
    EXPECT_EQ(LoadImageA(nullptr, IDI_HAND, IMAGE_ICON, 0, 0, 0), LoadIconA(nullptr, IDI_HAND));
}

}  // namespace
