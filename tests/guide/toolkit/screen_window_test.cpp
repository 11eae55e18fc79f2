/*
 * Follows a screen's record from building its back buffer to its deletion, with messages sent
 * through the real window in between. NewSection sets the window and folder, builds the buffer and
 * installs the record, after which the window's procedure passes messages on to the record's
 * buttons. DeleteScreen frees such a record at once, or after the dispatch when a button of that
 * screen calls it. The side window test shares its state with plain callback functions through two
 * globals. The dither test compares whole back buffers at several colour depths.
 */
#include "toolkit/screen_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/screen_switching.h"
#include "base/pictures.h"
#include "base/program_state.h"
#include "shell_fixture.h"
#include "toolkit/image_button.h"
#include "toolkit/media.h"
#include "toolkit/side_window.h"

namespace {

// A button that counts its destruction.
struct ButtonLog {
    std::vector<UINT> messages;
    int destroyed = 0;
};

// Its destruction is counted in a log owned by the test, since the button itself is gone by the
// time the test looks.
class LoggingButton : public ImageButton {
  public:
    LoggingButton(ButtonLog *log, std::function<void()> action) : log_(log), action_(std::move(action)) {}
    ~LoggingButton() override { ++log_->destroyed; }
    void ButtonAction() override {
        // Calling an empty std::function throws, and several tests pass {} for a button that does
        // nothing.
        if (action_) action_();
    }
    void Draw() override {}

  private:
    ButtonLog *log_;
    std::function<void()> action_;
};

class ScreenWindowTest : public ShellTest {
  protected:
    void TearDown() override {
        // A test may have left this pointing at a record on its own stack, which no longer exists
        // here.
        CurrentMainScreen = nullptr;
        ShellTest::TearDown();
    }
    // The order counts: the picture is looked for in the folder set before, and the record is
    // installed last so that messages find it complete. The caller passes the result to
    // DeleteScreen.
    ScreenWindow *NewSection(const char *picture) {
        auto *screen = new ScreenWindow;
        screen->window = window;
        SetScreenFolder(screen, "Traditions_Window\\");
        BuildBackBuffer(screen, picture);
        InstallSectionScreen(screen);
        return screen;
    }
};

TEST_F(ScreenWindowTest, BackBufferHoldsThePictureOrBlack) {
    std::filesystem::create_directories(disc.Root() / "Traditions_Window");
    ASSERT_TRUE(WriteTestJpeg("Traditions_Window/Traditions.jpg", 800, 600, [](int x, int) {
        return x < 400 ? TestRgb{255, 255, 255} : TestRgb{0, 0, 255};
    }));
    ScreenWindow *screen = NewSection("Traditions.jpg");
    ASSERT_NE(screen->backBuffer, nullptr);
    EXPECT_EQ(BitmapSize(screen->backBuffer).cx, 800);
    // Both points are far from the colour change at x = 400, where JPEG may blur the edge.
    EXPECT_EQ(BitmapPixel(screen->backBuffer, 100, 300), 0xFFFFFFu);
    EXPECT_TRUE(Near(BitmapPixel(screen->backBuffer, 700, 300), 0x0000FF));

    // Painting copies it to the window.
    SendMessageA(window, WM_PAINT, 0, 0);
    EXPECT_EQ(plat::ReadDisplayPixel(100, 300), 0xFFFFFFu);
    EXPECT_TRUE(Near(plat::ReadDisplayPixel(700, 300), 0x0000FF));
    DeleteScreen(screen);

    // A smaller picture takes the top left, the rest is black (whatever the
    // screen before drew there).
    ASSERT_TRUE(WriteTestJpeg("Traditions_Window/Small.jpg", 400, 300, [](int, int) {
        return TestRgb{255, 255, 255};
    }));
    ScreenWindow *small = NewSection("Small.jpg");
    ASSERT_NE(small->backBuffer, nullptr);
    EXPECT_EQ(BitmapPixel(small->backBuffer, 100, 100), 0xFFFFFFu);
    // One point to the right of the 400 x 300 picture, and one below it on the next line.
    EXPECT_EQ(BitmapPixel(small->backBuffer, 700, 300), 0u);
    EXPECT_EQ(BitmapPixel(small->backBuffer, 100, 400), 0u);
    DeleteScreen(small);

    // Without its picture a screen is black.
    ScreenWindow *blank = NewSection("Missing.jpg");
    ASSERT_NE(blank->backBuffer, nullptr);
    EXPECT_EQ(BitmapPixel(blank->backBuffer, 400, 300), 0u);
    // The first screen's paint put white at (100, 300), so black there now comes from this paint.
    SendMessageA(window, WM_PAINT, 0, 0);
    EXPECT_EQ(plat::ReadDisplayPixel(100, 300), 0u);
    DeleteScreen(blank);
}

TEST_F(ScreenWindowTest, SectionProcedureForwardsToButtonsInOrderAndReturnsOne) {
    ScreenWindow *screen = NewSection("none.jpg");
    std::vector<int> order;
    // Notes its index on each draw, so one paint message leaves the order in which the buttons
    // were reached.
    struct Ordered : ImageButton {
        Ordered(std::vector<int> *o, int i) : order(o), index(i) {}
        void Draw() override { order->push_back(index); }
        void ButtonAction() override {}
        std::vector<int> *order;
        int index;
    };
    // The record takes each button over and deletes it with the screen, so the test keeps no
    // pointers.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(AddScreenButton(screen, new Ordered(&order, i)));
    ActivateScreenButtons(screen);
    // Buttons start inactive; activation is what makes them answer the mouse.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(screen->buttons[i]->state, ButtonState::Normal);

    EXPECT_EQ(SendMessageA(window, WM_PAINT, 0, 0), 1);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    // A key that these buttons have no use for gets the same answer as a paint.
    EXPECT_EQ(SendMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0), 1);
    DeleteScreen(screen);
    // No record: the default handling validates a paint (else the window
    // thread would go round with it), and the answer is still 1.
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 0);
    // Gives the window an area to repaint, without which the check of the update rectangle would
    // prove nothing.
    InvalidateRect(window, nullptr, TRUE);
    EXPECT_EQ(SectionScreenProc(window, WM_PAINT, 0, 0), 1);
    RECT left{};
    EXPECT_FALSE(GetUpdateRect(window, &left, FALSE));
}

TEST_F(ScreenWindowTest, RecordHoldsAtMostTwentyButtons) {
    ScreenWindow screen;
    ButtonLog log;
    for (int i = 0; i < kMaxScreenButtons; ++i) ASSERT_TRUE(AddScreenButton(&screen, new LoggingButton(&log, {})));
    // A refused button still belongs to the record's side: AddScreenButton deletes it, so a caller
    // must not use or delete it after a false.
    EXPECT_FALSE(AddScreenButton(&screen, new LoggingButton(&log, {})));
    EXPECT_EQ(screen.buttonCount, kMaxScreenButtons);
    EXPECT_EQ(log.destroyed, 1);  // the refused one is not leaked
    // The record is on the stack, so only its buttons are deleted; DeleteScreen would free the
    // record as well.
    DeleteScreenButtons(&screen);
    EXPECT_EQ(log.destroyed, kMaxScreenButtons + 1);
    EXPECT_EQ(screen.buttonCount, 0);
}

// The return runs inside the screen's own dispatch of the release: the
// record goes only once that dispatch is over, and no later button sees it.
TEST_F(ScreenWindowTest, ReturnDeletesTheSectionAfterItsDispatch) {
    ScreenWindow *screen = NewSection("none.jpg");
    ButtonLog first, second;
    // Logs WM_PAINT for a draw and WM_USER for an action, so an empty list means that the button
    // did neither.
    struct Watching : ImageButton {
        explicit Watching(ButtonLog *l) : log(l) {}
        ~Watching() override { ++log->destroyed; }
        void Draw() override { log->messages.push_back(WM_PAINT); }
        void ButtonAction() override { log->messages.push_back(WM_USER); }
        ButtonLog *log;
    };
    // Leaves the screen from within its own button action, the case in which freeing the record at
    // once would pull it from under the running dispatch.
    struct Return : ImageButton {
        explicit Return(ButtonLog *l) : log(l) {}
        ~Return() override { ++log->destroyed; }
        void Draw() override {}
        void ButtonAction() override {
            // The window's user data holds the record. It is read before the switch to the main
            // screen, as by the end of the message that value is 0.
            auto *section = reinterpret_cast<ScreenWindow *>(GetWindowLongA(window, GWL_USERDATA));
            ShowMainScreen(window);
            DeleteScreen(section);
            // Still usable until the screen's procedure returns.
            log->messages.push_back(static_cast<UINT>(section->buttonCount));
        }
        ButtonLog *log;
    };
    auto *back = new Return(&first);
    back->Setup(window, screen->backBuffer, "Main_Window\\", "Return", 0, 0, 50, 20);
    auto *later = new Watching(&second);
    // Both buttons cover (10, 10), so the release would trigger this one too if the dispatch went
    // on after the first.
    later->Setup(window, screen->backBuffer, "Main_Window\\", "Later", 0, 0, 50, 20);  // the same place
    AddScreenButton(screen, back);
    AddScreenButton(screen, later);
    ActivateScreenButtons(screen);

    SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    // The press reached both buttons and was logged here; only what the release does is of
    // interest.
    second.messages.clear();
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));

    // The single entry is the button count read after DeleteScreen: both buttons were still in the
    // record then.
    EXPECT_EQ(first.messages, (std::vector<UINT>{2}));
    EXPECT_TRUE(second.messages.empty()) << "a button of the deleted screen saw the release";
    EXPECT_EQ(first.destroyed, 1);
    EXPECT_EQ(second.destroyed, 1);
    // The window now belongs to the main screen's procedure and no longer refers to the deleted
    // section.
    EXPECT_EQ(GetWindowLongA(window, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&MainScreenProc));
    EXPECT_EQ(GetWindowLongA(window, GWL_USERDATA), 0);
    // A paint must be waiting in the queue for the main screen to draw itself.
    MSG posted{};
    ASSERT_TRUE(PeekMessageA(&posted, window, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(ScreenWindowTest, DeletingAScreenNotInDispatchFreesItAtOnce) {
    ScreenWindow *screen = NewSection("none.jpg");
    ButtonLog log;
    AddScreenButton(screen, new LoggingButton(&log, {}));
    DeleteScreen(screen);
    EXPECT_EQ(log.destroyed, 1);
    // Null is accepted and does nothing.
    DeleteScreen(nullptr);
}

TEST_F(ScreenWindowTest, MainScreenPaintRequestsMusicAndDestroyPostsQuit) {
    MainScreenWindow main;
    main.window = window;
    SetScreenFolder(&main, "Main_Window\\");
    BuildBackBuffer(&main, "MainScreen.jpg");
    CurrentMainScreen = &main;
    // Only the procedure is installed and the user data is left alone: the main screen's record is
    // found through CurrentMainScreen.
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&MainScreenProc));
    EXPECT_EQ(main.musicWanted, 0);
    SendMessageA(window, WM_PAINT, 0, 0);
    EXPECT_EQ(main.musicWanted, 1);
    EXPECT_EQ(BackMoviePlaying, 0);  // the main screen has no film

    // DestroyWindow delivers WM_DESTROY before it returns, so the withdrawn wish for music can be
    // checked straight away. TearDown asks IsWindow first and so copes with the missing window.
    DestroyWindow(window);
    EXPECT_EQ(main.musicWanted, 0);
    MSG quit{};
    // The quit message belongs to the thread, not to a window, hence the null handle. Removing it
    // keeps it out of later message loops.
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    // This record lives on the stack and never goes through DeleteScreen, so its bitmap is freed
    // by hand.
    DeleteObject(main.backBuffer);
}

TEST_F(ScreenWindowTest, FolderIsCopiedBounded) {
    ScreenWindow screen;
    const std::string longFolder(400, 'f');
    SetScreenFolder(&screen, longFolder.c_str());
    // The copy stops one character short of the array's size, which leaves room for the terminator
    // that std::string relies on here.
    EXPECT_EQ(std::string(screen.folder), longFolder.substr(0, sizeof screen.folder - 1));
}

// The side window of these tests: a popup that posts WM_QUIT when it goes,
// as the glossary and the catalogue do.
struct SideLog {
    HWND side = nullptr;
    std::string text;
    int mode = -1;
    bool screenVisibleInLoop = true;
    int cleanups = 0;
    HWND owner = nullptr;
};
// The callbacks have no parameter for context and find the log here. It points at a local of the
// test, so it is set before the side window runs and cleared at the end.
SideLog *gSide = nullptr;
HWND gScreenWindow = nullptr;

LRESULT CALLBACK SideProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        // Looked up while the side window's loop is dispatching, the only time the screen window
        // should be hidden.
        gSide->screenVisibleInLoop = IsWindowVisible(gScreenWindow) != 0;
        DestroyWindow(window);
        return 0;
    }
    // The quit message ends the loop inside RunSideWindow, which must consume it.
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

void OpenSide(HWND owner, const char *text, int mode) {
    WNDCLASSA c{};
    c.lpfnWndProc = &SideProc;
    c.lpszClassName = "SideTest";
    RegisterClassA(&c);
    gSide->owner = owner;
    gSide->text = text;
    gSide->mode = mode;
    gSide->side =
        CreateWindowExA(0, "SideTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, owner, nullptr, nullptr, nullptr);
    // Posted and not sent: the message waits in the queue until the loop runs, so the window
    // closes from inside the loop and not before OpenSide has returned.
    PostMessageA(gSide->side, WM_USER, 0, 0);
}

void CloseSide() { ++gSide->cleanups; }

TEST_F(ScreenWindowTest, SideWindowRunsModallyAndItsQuitStaysInside) {
    // The screen window is a child of a backdrop, as in the program.
    HWND child = CreateWindowExA(0, "ShellTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 800, 600, window, nullptr,
                                 nullptr, nullptr);
    SideLog log;
    gSide = &log;
    gScreenWindow = child;
    RunSideWindow(child, &OpenSide, "Term", 1, &CloseSide);
    // The side window is owned by the screen's parent, not by the screen window, which is hidden
    // meanwhile.
    EXPECT_EQ(log.owner, window);
    EXPECT_EQ(log.text, "Term");
    EXPECT_EQ(log.mode, 1);
    EXPECT_FALSE(log.screenVisibleInLoop);
    // Shown again once the loop has ended, with the clean-up function called a single time.
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(log.cleanups, 1);
    EXPECT_FALSE(IsWindow(log.side));
    MSG quit{};
    EXPECT_FALSE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the side window's quit escaped";
    gSide = nullptr;
}

}  // namespace

namespace {

// Reads a whole 800 x 600 bitmap as 32-bit pixels whatever its own depth, so buffers can be
// compared as vectors.
std::vector<uint32_t> BitmapPixels(HBITMAP bitmap) {
    std::vector<uint32_t> pixels(800 * 600);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 800;
    // A negative height asks for the rows from the top down, which puts pixel (x, y) at index y *
    // 800 + x.
    info.bmiHeader.biHeight = -600;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBits returns the number of rows copied, so anything but 600 means an incomplete read.
    EXPECT_EQ(GetDIBits(dc, bitmap, 0, 600, pixels.data(), &info, DIB_RGB_COLORS), 600);
    DeleteDC(dc);
    return pixels;
}

struct DitherCase {
    int bits;
    bool dithers;
    friend void PrintTo(const DitherCase &c, std::ostream *os) { *os << c.bits << " bits"; }
};

// Needs the disc folder but no window, and creates its display in the test because the depth is
// the parameter.
class ScreenDitherTest : public ::testing::TestWithParam<DitherCase> {
  protected:
    ContentFolder disc;
};

// A screen's background is noise-dithered at few colours, the same way every
// time, and left exactly as decoded otherwise.
TEST_P(ScreenDitherTest, BackgroundNoiseByDepth) {
    plat::CreateDisplay(800, 600, GetParam().bits);
    std::filesystem::create_directories(disc.Root() / "Main_Window");
    // Red runs from 0 at x = 0 to 255 at x = 799, and green likewise down the picture. Most of
    // these shades fall between the levels of a 15 or 16 bit display, which gives the dithering
    // something to do.
    ASSERT_TRUE(WriteTestJpeg("Main_Window/MainScreen.jpg", 800, 600, [](int x, int y) {
        return TestRgb{static_cast<unsigned char>(x * 255 / 799), static_cast<unsigned char>(y * 255 / 599), 128};
    }));
    // Starts from a fresh record each time, so two calls compare two separate runs of the noise.
    // The record is on the stack, hence the bitmap is deleted by hand.
    auto build = [] {
        ScreenWindow screen;
        SetScreenFolder(&screen, "Main_Window\\");
        BuildBackBuffer(&screen, "MainScreen.jpg");
        std::vector<uint32_t> pixels = BitmapPixels(screen.backBuffer);
        DeleteObject(screen.backBuffer);
        return pixels;
    };
    const std::vector<uint32_t> first = build();
    EXPECT_EQ(build(), first);
    HBITMAP plain = LoadScreenPicture("Main_Window\\MainScreen.jpg");  // never dithered
    const std::vector<uint32_t> undithered = BitmapPixels(plain);
    DeleteObject(plain);
    // The two pictures must differ somewhere at 15 and 16 bits, and agree in every pixel at 24 and
    // 32.
    if (GetParam().dithers)
        EXPECT_NE(first, undithered);
    else
        EXPECT_EQ(first, undithered);
}

// The depth names the test, as in 16bits, so a depth may be listed only once.
INSTANTIATE_TEST_SUITE_P(Depths, ScreenDitherTest,
                         ::testing::Values(DitherCase{16, true}, DitherCase{15, true}, DitherCase{24, false},
                                           DitherCase{32, false}),
                         [](const auto &info) { return std::to_string(info.param.bits) + "bits"; });

}  // namespace
