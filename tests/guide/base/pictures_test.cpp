/*
 * Checks the helpers that make fonts from sizes in tenths of a point, load picture files by name,
 * build full-screen bitmaps and draw a bitmap at a stored rectangle. The loading tests write small
 * pictures into a temporary content folder and read them back through the code under test.
 * Returned fonts and bitmaps belong to the caller, so each test deletes what it gets. The loaders
 * differ on failure: a single picture gives null, while a screen picture still gives a black
 * bitmap.
 */
#include "base/pictures.h"

#include <Jpeg.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "shell_fixture.h"

namespace {

// Reads back the attributes the font was created with. GetObjectA returns the number of bytes it
// stored, so a null or wrong handle fails the check here.
LOGFONTA FontOf(HFONT font) {
    LOGFONTA lf{};
    EXPECT_EQ(GetObjectA(font, sizeof lf, &lf), static_cast<int>(sizeof lf));
    return lf;
}

struct FontHeightCase {
    int decipoints;
    // Negative, as GDI then takes it as the character height without internal leading. The size is
    // decipoints * 96 / 720, rounded to nearest: 110 gives 14.67 and so -15, 130 gives 17.33 and
    // so -17.
    LONG height;
    friend void PrintTo(const FontHeightCase &c, std::ostream *os) { *os << c.decipoints; }
};

class DecipointFontTest : public ::testing::TestWithParam<FontHeightCase> {};

TEST_P(DecipointFontTest, HeightAtNinetySixDotsPerInch) {
    plat::CreateDisplay(800, 600, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = MakeDecipointFont(dc, "Arial Cyr", GetParam().decipoints, 0);
    ASSERT_NE(font, nullptr);
    LOGFONTA lf = FontOf(font);
    EXPECT_EQ(lf.lfHeight, GetParam().height);
    EXPECT_EQ(lf.lfWidth, 0);
    // Zero leaves the weight to GDI; only the bold attribute sets a number.
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_EQ(lf.lfCharSet, ANSI_CHARSET);
    EXPECT_STREQ(lf.lfFaceName, "Arial Cyr");
    DeleteObject(font);
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(ProgramSizes, DecipointFontTest,
                         ::testing::Values(FontHeightCase{100, -13}, FontHeightCase{110, -15}, FontHeightCase{120, -16},
                                           FontHeightCase{130, -17}, FontHeightCase{140, -19},
                                           FontHeightCase{150, -20}),
                         [](const auto &info) { return std::to_string(info.param.decipoints); });

TEST(DecipointFont, AttributesAndTheContextLeftAsItWas) {
    plat::CreateDisplay(1024, 768, 16);  // the display does not change the size
    HDC dc = CreateCompatibleDC(nullptr);
    // Origins other than zero, so that a helper that resets or shifts them is caught by the
    // comparison at the end.
    SetViewportOrgEx(dc, 7, 9, nullptr);
    SetWindowOrgEx(dc, 3, 4, nullptr);
    const int mode = GetGraphicsMode(dc);

    // Attribute 1 is bold and sets the weight to 700 without touching italic.
    HFONT bold = MakeDecipointFont(dc, "Times New Roman Cyr", 150, 1);
    LOGFONTA lf = FontOf(bold);
    EXPECT_EQ(lf.lfHeight, -20);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    DeleteObject(bold);

    // The bits combine: 2, 4 and 8 together turn on italic, underline and strikeout, and without
    // bit 1 the weight stays 0.
    HFONT rest = MakeDecipointFont(dc, "Courier New Cyr", 100, 2 | 4 | 8);
    lf = FontOf(rest);
    EXPECT_EQ(lf.lfWeight, 0);
    EXPECT_NE(lf.lfItalic, 0);
    EXPECT_NE(lf.lfUnderline, 0);
    EXPECT_NE(lf.lfStrikeOut, 0);
    DeleteObject(rest);

    POINT viewport{}, origin{};
    GetViewportOrgEx(dc, &viewport);
    GetWindowOrgEx(dc, &origin);
    EXPECT_EQ(viewport.x, 7);
    EXPECT_EQ(viewport.y, 9);
    EXPECT_EQ(origin.x, 3);
    EXPECT_EQ(origin.y, 4);
    EXPECT_EQ(GetGraphicsMode(dc), mode);
    DeleteDC(dc);
}

TEST(DecipointFont, LongFaceNameIsCutToTheField) {
    plat::CreateDisplay(800, 600, 32);
    HDC dc = CreateCompatibleDC(nullptr);
    const std::string face(100, 'x');
    HFONT font = MakeDecipointFont(dc, face.c_str(), 120, 0);
    LOGFONTA lf = FontOf(font);
    // The field holds 32 bytes, so 31 characters of the 100 remain and the last byte is the
    // terminator.
    EXPECT_EQ(std::strlen(lf.lfFaceName), sizeof lf.lfFaceName - 1);
    DeleteObject(font);
    DeleteDC(dc);
}

// The rules that pick a loader by the name's last three letters.
struct PictureFileCase {
    const char *name;
    const char *fileOnDisc;  // written as a picture of that kind (bmp or jpg); null: none
    // The kind of content written, which may differ from what the name promises, as with fake.bmp.
    // It has no effect when no file is written.
    const char *kind;
    bool loads;
    friend void PrintTo(const PictureFileCase &c, std::ostream *os) { *os << '"' << c.name << '"'; }
};

class LoadPictureFileTest : public ::testing::TestWithParam<PictureFileCase> {
  protected:
    ContentFolder disc;
};

TEST_P(LoadPictureFileTest, ByExtension) {
    plat::CreateDisplay(800, 600, 32);
    const PictureFileCase &c = GetParam();
    if (c.fileOnDisc) {
        const std::string path = std::string("Main_Window/") + c.fileOnDisc;
        disc.Write(path, "");
        if (std::strcmp(c.kind, "bmp") == 0)
            WriteSolidBmp((disc.Root() / path).string(), 12, 10, 0x336699);
        else
            ASSERT_TRUE(WriteTestJpeg((disc.Root() / path).string(), 12, 10, [](int, int) {
                return TestRgb{0x33, 0x66, 0x99};
            }));
    }
    // The folder and the name are joined as they are, so the folder must bring its own trailing
    // backslash.
    HBITMAP bitmap = LoadPictureFile("Main_Window\\", c.name);
    if (!c.loads) {
        EXPECT_EQ(bitmap, nullptr);
        return;
    }
    ASSERT_NE(bitmap, nullptr);
    // The size matches the picture written above, which shows that the file was really decoded.
    const SIZE size = BitmapSize(bitmap);
    EXPECT_EQ(size.cx, 12);
    EXPECT_EQ(size.cy, 10);
    DeleteObject(bitmap);
}

INSTANTIATE_TEST_SUITE_P(Names, LoadPictureFileTest,
                         ::testing::Values(PictureFileCase{"Pic-Build.Bmp", "Pic-Build.Bmp", "bmp", true},
                                           PictureFileCase{"shot.BMP", "shot.BMP", "bmp", true},
                                           PictureFileCase{"a.jpg", "a.jpg", "jpg", true},
                                           PictureFileCase{"photojpg", "photojpg", "jpg", true},  // no dot needed
                                           PictureFileCase{"pic.JPG", "pic.JPG", "jpg", true},
                                           // A four-character name is refused before the file is looked at.
                                           PictureFileCase{"abmp", "abmp", "bmp", false},
                                           PictureFileCase{"x.gif", "x.gif", "bmp", false},
                                           // A JPEG under a bmp name goes to the BMP loader, which refuses it.
                                           PictureFileCase{"fake.bmp", "fake.bmp", "jpg", false},
                                           PictureFileCase{"gone.bmp", nullptr, "bmp", false},
                                           PictureFileCase{"", nullptr, "bmp", false}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

TEST(LoadPictureFile, NullNameAndPathsTooLongForTheBuffer) {
    ContentFolder disc;
    plat::CreateDisplay(800, 600, 32);
    EXPECT_EQ(LoadPictureFile("Main_Window\\", nullptr), nullptr);
    // Cut to 255 characters, folder + "pic.bmp.old.bmp" would name the
    // folder's "pic.bmp": the overlong name must load nothing instead.
    const std::string folder(247, 'd');
    std::filesystem::create_directories(disc.Root() / folder);
    WriteSolidBmp(folder + "/pic.bmp", 4, 4, 0xFF0000);
    // 247 letters, the backslash and the 7 characters of the name make exactly 255, which still
    // loads. This also proves that the shorter file exists, so the null below is not just a
    // missing file.
    HBITMAP near = LoadPictureFile((folder + "\\").c_str(), "pic.bmp");
    EXPECT_NE(near, nullptr);
    DeleteObject(near);
    // Here the path would need 248 + 15 = 263 characters.
    EXPECT_EQ(LoadPictureFile((folder + "\\").c_str(), "pic.bmp.old.bmp"), nullptr);
}

TEST(LoadScreenPicture, SmallerPictureGivesAFullScreenBitmap) {
    plat::CreateDisplay(800, 600, 32);
    ContentFolder disc;
    ASSERT_TRUE(WriteTestJpeg("small.jpg", 640, 480, [](int, int) { return TestRgb{0xFF, 0xFF, 0xFF}; }));
    HBITMAP bitmap = LoadScreenPicture("small.jpg");
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(BitmapSize(bitmap).cx, 800);
    EXPECT_EQ(BitmapSize(bitmap).cy, 600);
    EXPECT_EQ(BitmapPixel(bitmap, 0, 0), 0xFFFFFFu);
    // The last pixel of the 640 x 480 picture. It shows the picture at its own size in the top
    // left corner, not stretched to the screen.
    EXPECT_EQ(BitmapPixel(bitmap, 639, 479), 0xFFFFFFu);
    EXPECT_EQ(BitmapPixel(bitmap, 700, 500), 0u);  // outside the picture: black
    DeleteObject(bitmap);

    // A missing file gives a black bitmap of full size, so callers cannot detect the failure by
    // testing for null.
    HBITMAP missing = LoadScreenPicture("none.jpg");
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(BitmapSize(missing).cx, 800);
    EXPECT_EQ(BitmapPixel(missing, 400, 300), 0u);
    DeleteObject(missing);
}

TEST(BitmapRect, LoadsAndDrawsAtItsRectangle) {
    plat::CreateDisplay(800, 600, 32);
    ContentFolder disc;
    WriteSolidBmp("mark.bmp", 20, 10, 0xFF0000);
    BitmapRect rect;
    // The numbers are left, top, right and bottom. They span 20 x 10 pixels, the size of the
    // bitmap, so nothing has to be scaled.
    InitBitmapRect(&rect, 30, 40, 50, 50, "mark.bmp");
    ASSERT_NE(rect.bitmap, nullptr);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.bottom, 50);

    HDC display = GetDC(nullptr);
    // Made from the display's context because a fresh memory context holds a monochrome bitmap,
    // and one compatible with that would have no colours.
    HBITMAP target = CreateCompatibleBitmap(display, 100, 100);
    ReleaseDC(nullptr, display);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, target);
    RECT all{0, 0, 100, 100};
    // Clears the target first, so that a pixel nobody drew reads as 0 in the checks below.
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    DrawBitmapRect(dc, rect);
    DrawBitmap(dc, 0, 0, 10, 10, nullptr);  // a null bitmap draws nothing
    // The target has to leave the context before the context is deleted and the pixels are read.
    SelectObject(dc, old);
    DeleteDC(dc);
    EXPECT_EQ(BitmapPixel(target, 30, 40), 0xFF0000u);
    // Right and bottom are exclusive: column 49 is the last one drawn and column 50 stays black.
    EXPECT_EQ(BitmapPixel(target, 49, 49), 0xFF0000u);
    EXPECT_EQ(BitmapPixel(target, 50, 49), 0u);
    EXPECT_EQ(BitmapPixel(target, 29, 40), 0u);
    EXPECT_EQ(BitmapPixel(target, 0, 0), 0u);
    DeleteObject(target);
    DeleteObject(rect.bitmap);

    BitmapRect none;
    // No name and a name without a file end alike, with a null bitmap, which DrawBitmap skips.
    InitBitmapRect(&none, 0, 0, 5, 5, nullptr);
    EXPECT_EQ(none.bitmap, nullptr);
    InitBitmapRect(&none, 0, 0, 5, 5, "missing.bmp");
    EXPECT_EQ(none.bitmap, nullptr);
}

}  // namespace
