// The about window and the company presentation window end to end on the
// sample disc: their pages, what closes them, the parent meanwhile and the
// company film.
#include <gtest/gtest.h>
#include <windows.h>

#include "fun_app.h"
#include "guide_session.h"

namespace fun {
namespace {

using disc::probe::kCompany;
using disc::probe::kMainScreen;

// Relative to the screen area. The fixtures below use it as a display position, while the larger
// display test adds the area's origin first.
constexpr POINT kAboutPicture{642, 58};

// One pixel within the JPEG tolerance tells whether the window is up, not which page it shows;
// PageReader does that.
bool AboutShown(const Driver &app) {
    return Near(app.Pixel(kAboutPicture.x, kAboutPicture.y), disc::probe::kAbout, disc::probe::kJpegTolerance);
}

class AboutTest : public FunTest {
  protected:
    void SetUp() override { StartGuide(); }
    void OpenAbout() {
        App().Click(kAboutButton.CentreX(), kAboutButton.CentreY());
        ASSERT_TRUE(App().WaitUntil([&] { return AboutShown(App()); }));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("the about window opened");
    }
    // Needs both the main screen's colour and the about picture gone. The repaint check runs only
    // once the closing was seen, and the caller asserts the result.
    bool Closed() {
        const bool closed = App().WaitUntil([&] { return Shows(kMainScreen) && !AboutShown(App()); }, 3000);
        if (closed) CheckRepaint("the about window closed");
        return closed;
    }
    // Waits for the opposite and negates it, so a passing call spends the whole 500 ms without
    // seeing the picture go.
    bool StaysOpen() {
        App().WaitIdle();
        return !App().WaitUntil([&] { return !AboutShown(App()); }, 500);
    }
    // GetFocus reports the focus of the calling thread's own message queue, so it has to run on
    // the window thread.
    HWND Focus() {
        HWND focus = nullptr;
        OnWindowThread(App(), [&] { focus = GetFocus(); });
        return focus;
    }
};

TEST_F(AboutTest, PagesComeInTheOrder23451EveryTenSeconds) {
    PageReader pages(content::kAbout);
    // Shown() takes its grid from the first page and indexes into each page it compares, so the
    // pictures must be there before the watch starts.
    ASSERT_TRUE(pages.Loaded());
    App().SetSpeed(10);  // a page stays long enough to be seen on a busy machine
    OpenAbout();
    // WatchPages takes the page already up as its starting point and does not record it. With page
    // 1 up the list begins at 2, and the sixth change shows the wrap from 5 through 1 to 2.
    EXPECT_EQ(WatchPages(App(), pages, 6), (std::vector<int>{2, 3, 4, 5, 1, 2}));
}

TEST_F(AboutTest, AClickOrATypedCharacterClosesItAndAFunctionKeyDoesNot) {
    struct Case {
        const char *what;
        std::function<void(Driver &)> act;
        bool closes;
    } cases[] = {
        {"F5", [](Driver &app) { app.Key("F5"); }, false},
        {"an arrow", [](Driver &app) { app.Key("Left"); }, false},
        {"a letter", [](Driver &app) { app.Type("ж"); }, true},
        {"a click", [](Driver &app) { app.Click(400, 100); }, true},
        {"a release alone", [](Driver &app) { app.Up(400, 100); }, true},
        {"a press alone", [](Driver &app) { app.Down(400, 100); }, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        OpenAbout();
        EXPECT_FALSE(ScreenEnabled());
        k.act(App());
        if (k.closes) {
            ASSERT_TRUE(Closed());
        } else {
            EXPECT_TRUE(StaysOpen());
            // The key left the window open; this click closes it so that the next case starts from
            // the main screen.
            App().Click(400, 100);
            ASSERT_TRUE(Closed());
        }
        ASSERT_TRUE(App().WaitIdle());
        // Sent only after Closed() has passed, so the press alone is what closed the window. The
        // button must not stay down.
        if (std::string(k.what) == "a press alone") App().Up(10, 10);
        ASSERT_TRUE(App().WaitIdle());
    }
}

TEST_F(AboutTest, TheScreenTakesNoInputMeanwhileAndHasTheFocusAfterwards) {
    OpenAbout();
    EXPECT_FALSE(ScreenEnabled());
    EXPECT_NE(Focus(), ScreenWindowHandle());
    // Keys go to the about window, not to the screen behind.
    App().Key("F1");
    EXPECT_TRUE(StaysOpen());
    App().Click(kAboutButton.CentreX(), kAboutButton.CentreY());
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_TRUE(ScreenEnabled());
    EXPECT_EQ(Focus(), ScreenWindowHandle());
    // That click only closed the window; the screen's buttons work again.
    OpenAbout();
}

// The company window is reached through the fun menu and the constructor, and closing it is
// expected to lead back to the constructor, not to the main screen.
class CompanyTest : public FunTest {
  protected:
    void SetUp() override {
        StartGuide();
        OpenMenu();
        Click(kConstructorLine);
        ASSERT_TRUE(WaitShows(disc::probe::kConstructor));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("the constructor opened");
    }
    void OpenCompany() {
        Click(kCompanyButton);
        ASSERT_TRUE(WaitShows(kCompany));
        ASSERT_TRUE(App().WaitIdle());
        CheckRepaint("the company window opened");
    }
    bool Closed() {
        const bool closed = App().WaitUntil([&] { return Shows(disc::probe::kConstructor); }, 3000);
        if (closed) CheckRepaint("the company window closed");
        return closed;
    }
};

TEST_F(CompanyTest, PagesComeInTheOrder2To6Then1EveryTenSeconds) {
    PageReader pages(content::kCompany);
    ASSERT_TRUE(pages.Loaded());
    App().SetSpeed(10);  // a page stays long enough to be seen on a busy machine
    OpenCompany();
    EXPECT_EQ(WatchPages(App(), pages, 7), (std::vector<int>{2, 3, 4, 5, 6, 1, 2}));
}

TEST_F(CompanyTest, TheFilmPlaysInItsRectangleAndIsClosedAtTheEnd) {
    OpenCompany();
    const std::vector<std::string> commands = e2e::Commands(App());
    // The command carries the parent's handle as a decimal number. The point (100, 100) lies left
    // of the film's rectangle, so it finds the window behind the film. Find compares whole
    // commands, so the handle must match too.
    const int open = e2e::Find(
        commands, "open \"Main_Window\\Torvi\\Torvi.Avi\" alias Torvi style child parent " +
                      std::to_string(static_cast<long>(reinterpret_cast<LONG_PTR>(WindowFromPoint(POINT{100, 100})))));
    ASSERT_GE(open, 0);
    // Position, then size: the film covers x 451 to 770 and y 22 to 261. Opening, placing and
    // playing must follow each other with no other command between.
    EXPECT_EQ(commands[open + 1], "put Torvi window at 451 22 320 240");
    EXPECT_EQ(commands[open + 2], "play Torvi repeat");
    // Frames change inside the rectangle; the picture around it stays.
    auto film = [&] {
        // Samples every eighth pixel from four pixels inside the edge: 30 rows of 40, or 1200
        // points. One differing point is enough to count as a new frame.
        std::vector<uint32_t> grid;
        for (int y = 26; y < 262; y += 8)
            for (int x = 455; x < 771; x += 8) grid.push_back(App().Pixel(x, y));
        return grid;
    };
    // Five pixels left of the film's edge at 451.
    const uint32_t around = App().Pixel(446, 100);
    const std::vector<uint32_t> first = film();
    EXPECT_TRUE(App().WaitUntil([&] { return film() != first; }));
    EXPECT_EQ(App().Pixel(446, 100), around);

    Click(POINT{100, 500});
    ASSERT_TRUE(Closed());
    const std::vector<std::string> after = e2e::Commands(App());
    const int stop = e2e::Find(after, "stop Torvi", open);
    ASSERT_GE(stop, 0);
    // The close must be the very next command after the stop; a missing one gives -1 and fails as
    // well.
    EXPECT_EQ(e2e::Find(after, "close Torvi", stop), stop + 1);
}

TEST_F(CompanyTest, AReleaseDoesNotCloseItAPressOrACharacterDoes) {
    OpenCompany();
    // A release with no press before it, which would close the about window but must leave this
    // one open.
    App().Up(100, 500);
    App().Key("F2");
    ASSERT_TRUE(App().WaitIdle());
    EXPECT_FALSE(App().WaitUntil([&] { return !Shows(kCompany); }, 500));
    App().Type("a");
    ASSERT_TRUE(Closed());
    ASSERT_TRUE(App().WaitIdle());
    OpenCompany();
    App().Down(100, 500);
    ASSERT_TRUE(Closed());
    // Released only after the closing was seen, so the press alone accounts for it.
    App().Up(100, 500);
}

}  // namespace
}  // namespace fun

namespace fun {
namespace {

// On a larger display the menu, the puzzle and the about window sit where the
// screen area is, not at the display's corner.
TEST(FunOnALargerDisplay, TheMenuThePuzzleAndTheAboutWindowFollowTheScreenArea) {
    // For 1024 by 768 this is (112, 84): half of the 224 spare columns and half of the 168 spare
    // rows. Each click and probe below adds it.
    const e2e::Origin o = e2e::ScreenOrigin(1024, 768);
    Driver app(&WinMain, e2e::OnDisc(1024, 768, 32, 20));
    ASSERT_TRUE(e2e::WaitMainScreen(app, o));
    ASSERT_TRUE(app.WaitIdle());
    auto shows = [&](disc::probe::Colour c, POINT at = {disc::probe::kScreenPoint.x, disc::probe::kScreenPoint.y}) {
        return app.WaitUntil([&] { return e2e::Near(app.Pixel(o.x + at.x, o.y + at.y), e2e::Rgb(c)); });
    };

    app.Click(o.x + kFunButton.CentreX(), o.y + kFunButton.CentreY());
    ASSERT_TRUE(app.WaitIdle());
    // Read while the pointer is still on the Fun button, as the unlit reference. Row 12 belongs to
    // the upper line, which ends above row 25. Without the wait before it, the sample could come
    // from the screen under the menu.
    const uint32_t plainUpper = app.Pixel(o.x + kMenu.left + 100, o.y + kMenu.top + 12);
    app.Move(o.x + kPuzzleLine.x, o.y + kPuzzleLine.y);
    ASSERT_TRUE(app.WaitIdle());
    EXPECT_NE(app.Pixel(o.x + kMenu.left + 100, o.y + kMenu.top + 12), plainUpper) << "the upper line did not light";
    app.Click(o.x + kPuzzleLine.x, o.y + kPuzzleLine.y);
    ASSERT_TRUE(shows(disc::probe::kPuzzle));
    app.Click(o.x + kPuzzleExit.x, o.y + kPuzzleExit.y);
    ASSERT_TRUE(shows(disc::probe::kMainScreen));
    ASSERT_TRUE(app.WaitIdle());

    app.Click(o.x + kAboutButton.CentreX(), o.y + kAboutButton.CentreY());
    ASSERT_TRUE(shows(disc::probe::kAbout, kAboutPicture));
    app.Click(o.x + 400, o.y + 20);
    ASSERT_TRUE(shows(disc::probe::kMainScreen));
}

}  // namespace
}  // namespace fun
