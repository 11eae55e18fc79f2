// The fun menu end to end on the sample disc: its highlight, closing it, and
// the two games it starts from the main screen and from a section screen.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/screen_switching.h"
#include "fun_app.h"

namespace fun {
namespace {

using disc::probe::kConstructor;
using disc::probe::kMainScreen;
using disc::probe::kPuzzle;
using disc::probe::kSectionScreen;

class FunMenuTest : public FunTest {
  protected:
    void SetUp() override {
        StartGuide();
        plain = LoadBmp("Main_Window\\Fun\\Relax_Menu.Bmp");
        puzzleLit = LoadBmp("Main_Window\\Fun\\Puzzle.Bmp");
        constructorLit = LoadBmp("Main_Window\\Fun\\Constructor.Bmp");
    }
    // A menu line as the display shows it: (x, y) of the menu picture.
    uint32_t MenuPixel(int x, int y) { return App().Pixel(kMenu.left + x, kMenu.top + y); }
    static Picture LoadBmp(const char *file) {
        Picture picture;
        HBITMAP b = static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
        if (!b) return picture;
        BITMAP info{};
        GetObjectA(b, sizeof info, &info);
        picture.width = info.bmWidth;
        picture.height = info.bmHeight;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, b);
        for (int y = 0; y < info.bmHeight; ++y)
            for (int x = 0; x < info.bmWidth; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                picture.pixels.push_back((uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c));
            }
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(b);
        return picture;
    }
    // Which lines are lit: the menu rows 24 and 26 against the three pictures.
    bool Lit(int line) {
        const int y = line == 0 ? 12 : 37;
        const Picture &lit = line == 0 ? puzzleLit : constructorLit;
        for (int x = 1; x < 199; x += 3)
            if (MenuPixel(x, y) != lit.At(x, y - 25 * line)) return false;
        return true;
    }
    bool Plain(int line) {
        const int y = line == 0 ? 12 : 37;
        for (int x = 1; x < 199; x += 3)
            if (MenuPixel(x, y) != plain.At(x, y)) return false;
        return true;
    }

    Picture plain, puzzleLit, constructorLit;
};

TEST_F(FunMenuTest, TheHighlightFollowsThePointerAndSwitchesAtRow25) {
    ASSERT_EQ(plain.width, 200);
    OpenMenu();
    EXPECT_TRUE(Plain(0) && Plain(1));
    EXPECT_FALSE(ScreenEnabled());

    struct Step {
        int y;  // menu row under the pointer
        bool upper, lower;
    } steps[] = {{5, true, false}, {24, true, false}, {25, false, true}, {49, false, true}, {-30, false, false}};
    for (const Step &s : steps) {
        SCOPED_TRACE("menu row " + std::to_string(s.y));
        App().Move(kMenu.left + 100, kMenu.top + s.y);
        ASSERT_TRUE(App().WaitIdle());
        EXPECT_EQ(Lit(0), s.upper);
        EXPECT_EQ(Plain(0), !s.upper);
        EXPECT_EQ(Lit(1), s.lower);
        EXPECT_EQ(Plain(1), !s.lower);
    }
}

TEST_F(FunMenuTest, AClickOutsideClosesItWithoutStartingAnything) {
    OpenMenu();
    const size_t commandsBefore = App().TraceLines("mci").size();
    Click(POINT{100, 100});
    ASSERT_TRUE(App().WaitUntil([&] { return MenuWindow() == nullptr; }));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(ScreenEnabled());
    EXPECT_TRUE(Shows(kMainScreen));
    EXPECT_EQ(FindMci("My_MIDI", int(commandsBefore)), -1);
    EXPECT_EQ(FindMci("close Music", int(commandsBefore)), -1);
    // The screen takes clicks again: its Fun button opens the menu once more.
    OpenMenu();
}

TEST_F(FunMenuTest, ThePuzzleReturnsToTheSectionScreenWithTheMusic) {
    OpenSection(kTraditionsButton, kSectionScreen[0]);
    OpenMenu();
    Click(kPuzzleLine);
    ASSERT_TRUE(WaitShows(kPuzzle));
    ASSERT_TRUE(App().WaitIdle());
    // The main music was closed before the puzzle's tune was opened.
    const int closed = LastMci("close Music");
    const int tune = FindMci("open \"Puzzle_Source\\puzzle1.mid\" alias My_MIDI");
    ASSERT_GE(closed, 0);
    ASSERT_GE(tune, 0);
    EXPECT_LT(closed, tune);
    EXPECT_FALSE(IsWindowVisible(ScreenWindowHandle()));

    Click(kPuzzleExit);
    ASSERT_TRUE(WaitShows(kSectionScreen[0]));
    EXPECT_TRUE(IsWindowVisible(ScreenWindowHandle()));
    EXPECT_GT(LastMci("close My_MIDI"), tune);
    ASSERT_TRUE(App().WaitUntil([&] { return LastMci(kMainMusic) > tune; }));
    EXPECT_TRUE(ScreenEnabled());
    // The section still works: its Return leads back.
    Return();
}

TEST_F(FunMenuTest, TheConstructorFromASectionEndsOnTheMainScreen) {
    OpenSection(kTraditionsButton, kSectionScreen[0]);
    ASSERT_NE(SectionRecord(), nullptr);
    OpenMenu();
    Click(kConstructorLine);
    ASSERT_TRUE(WaitShows(kConstructor));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_GE(FindMci("close Back_Movie"), 0);
    // The main music plays on while the constructor is shown.
    const int lastClose = LastMci("close Music");
    EXPECT_LT(lastClose, FindMci("close Back_Movie"));

    Click(kConstructorReturn);
    ASSERT_TRUE(WaitShows(kMainScreen));
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_EQ(GetWindowLongA(ScreenWindowHandle(), GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&MainScreenProc));
    // The section it replaced is gone with it.
    EXPECT_EQ(SectionRecord(), nullptr);
    // The main screen works: a section opens again.
    OpenSection(kModernButton, kSectionScreen[1]);
    Return();
}

TEST_F(FunMenuTest, TheCompanyButtonStopsTheMusicForTheCompanyWindowAndRestartsIt) {
    OpenMenu();
    Click(kConstructorLine);
    ASSERT_TRUE(WaitShows(kConstructor));
    ASSERT_TRUE(App().WaitIdle());
    const int before = int(App().TraceLines("mci").size());

    Click(kCompanyButton);
    ASSERT_TRUE(WaitShows(disc::probe::kCompany));
    ASSERT_TRUE(App().WaitIdle());
    const int closed = FindMci("close Music", before);
    const int movie = FindMci("open \"Main_Window\\Torvi\\Torvi.Avi\" alias Torvi", before);
    ASSERT_GE(closed, 0);
    ASSERT_GE(movie, 0);
    EXPECT_LT(closed, movie);
    EXPECT_EQ(FindMci(kMainMusic, closed), -1);

    Click(POINT{100, 400});
    ASSERT_TRUE(WaitShows(kConstructor));
    const int movieClosed = FindMci("close Torvi", movie);
    ASSERT_GE(movieClosed, 0);
    ASSERT_TRUE(App().WaitUntil([&] { return FindMci(kMainMusic, movieClosed) >= 0; }));
}

}  // namespace
}  // namespace fun
