/*
 * Creates the backdrop and screen windows on a test display and checks their placement, their
 * answer to a display change and to a close, and the cached cursor. Each test sets up its display
 * first, because the expected window positions depend on it. The frame tests end by destroying the
 * backdrop. The cursor state is global, so the cursor test counts on starting with nothing cached.
 */
#include "app/frame_windows.h"

#include <gtest/gtest.h>

#include "base/program_state.h"
#include "internal/display.h"

namespace {

// GetWindowRect answers in display coordinates for both windows, so their corners compare
// directly. The rectangle starts zeroed so that a failed call does not return garbage.
RECT WindowRect(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    return r;
}

struct CentringCase {
    int width, height;
    // Expected place in display coordinates, 800 x 600 in each case. The left edge is (width -
    // 800) / 2 and the top (height - 600) / 2, so 1280 x 1024 gives 240 and 212.
    RECT screen;
    friend void PrintTo(const CentringCase &c, std::ostream *os) { *os << c.width << "x" << c.height; }
};

class FrameWindowsTest : public ::testing::TestWithParam<CentringCase> {};

TEST_P(FrameWindowsTest, BackdropCoversTheDisplayAndCentresTheScreenWindow) {
    const CentringCase &c = GetParam();
    plat::CreateDisplay(c.width, c.height, 32);
    const FrameWindows frame = CreateFrameWindows();
    ASSERT_NE(frame.backdrop, nullptr);
    ASSERT_NE(frame.screen, nullptr);
    EXPECT_EQ(GetParent(frame.screen), frame.backdrop);
    EXPECT_FALSE(IsWindowVisible(frame.screen)) << "the screen window is created hidden";
    EXPECT_TRUE(IsWindowVisible(frame.backdrop));
    // The backdrop carries the screen window's handle in its user data, so code that holds only
    // the backdrop can reach the other window.
    EXPECT_EQ(GetWindowLongA(frame.backdrop, GWL_USERDATA), reinterpret_cast<LONG_PTR>(frame.screen));

    const RECT backdrop = WindowRect(frame.backdrop);
    EXPECT_EQ(backdrop.left, 0);
    EXPECT_EQ(backdrop.top, 0);
    EXPECT_EQ(backdrop.right, c.width);
    EXPECT_EQ(backdrop.bottom, c.height);
    const RECT screen = WindowRect(frame.screen);
    EXPECT_EQ(screen.left, c.screen.left);
    EXPECT_EQ(screen.top, c.screen.top);
    EXPECT_EQ(screen.right, c.screen.right);
    EXPECT_EQ(screen.bottom, c.screen.bottom);

    char title[64] = {};
    GetWindowTextA(frame.backdrop, title, sizeof title);
    EXPECT_STREQ(title, kProgramTitle);
    DestroyWindow(frame.backdrop);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, FrameWindowsTest,
    ::testing::Values(CentringCase{800, 600, {0, 0, 800, 600}}, CentringCase{1024, 768, {112, 84, 912, 684}},
                      // Odd margins round toward zero.
                      CentringCase{1025, 769, {112, 84, 912, 684}}, CentringCase{1280, 1024, {240, 212, 1040, 812}}),
    [](const auto &info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

TEST(FrameWindows, DisplayChangeCentresAgain) {
    plat::CreateDisplay(800, 600, 32);
    const FrameWindows frame = CreateFrameWindows();
    EXPECT_EQ(WindowRect(frame.screen).left, 0);
    plat::CreateDisplay(1024, 768, 16);
    SendMessageA(frame.backdrop, WM_DISPLAYCHANGE, 16, MAKELPARAM(1024, 768));
    EXPECT_EQ(WindowRect(frame.backdrop).right, 1024);
    EXPECT_EQ(WindowRect(frame.screen).left, 112);
    EXPECT_EQ(WindowRect(frame.screen).top, 84);
    DestroyWindow(frame.backdrop);
}

TEST(FrameWindows, CloseReachesTheScreenWindowsProcedure) {
    plat::CreateDisplay(800, 600, 32);
    const FrameWindows frame = CreateFrameWindows();
    // Static because only a lambda without captures converts to a window procedure pointer, and
    // such a lambda can still write to a static.
    static UINT seen = 0;
    SetWindowLongA(frame.screen, GWL_WNDPROC,
                   reinterpret_cast<LONG_PTR>(+[](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
                       if (message == WM_CLOSE) seen = message;
                       return 7;
                   }));
    // The 7 comes from the procedure installed above, so the backdrop must pass the close on and
    // return the answer it gets. That procedure destroys nothing, hence the backdrop still stands
    // afterwards.
    EXPECT_EQ(SendMessageA(frame.backdrop, WM_CLOSE, 0, 0), 7);
    EXPECT_EQ(seen, static_cast<UINT>(WM_CLOSE));
    EXPECT_TRUE(IsWindow(frame.backdrop));
    // The default procedure goes back in before the destruction messages arrive, which the test's
    // own procedure would answer with 7.
    SetWindowLongA(frame.screen, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcA));
    // Destroying the backdrop ends the main loop.
    DestroyWindow(frame.backdrop);
    // Removing the quit message also keeps it from later tests that read the same thread's queue.
    MSG quit{};
    EXPECT_TRUE(PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST(CachedCursor, SetsOnlyWhenChangedOrForced) {
    plat::CreateDisplay(800, 600, 32);
    ASSERT_NE(WaitCursor, nullptr);
    ASSERT_NE(ArrowCursor, nullptr);
    EXPECT_EQ(LastSetCursor, nullptr);
    SetCursorCached(WaitCursor, 0);
    EXPECT_EQ(GetCursor(), WaitCursor);
    EXPECT_EQ(LastSetCursor, WaitCursor);
    // The arrow comes back behind the cache's back (the class cursor) ...
    SetCursor(ArrowCursor);
    SetCursorCached(WaitCursor, 0);
    EXPECT_EQ(GetCursor(), ArrowCursor) << "an unforced call with the cached cursor does nothing";
    // ... which is why lengthy actions force it.
    ShowWaitCursor();
    EXPECT_EQ(GetCursor(), WaitCursor);
    // The forced call left the wait cursor in the cache, so the arrow counts as a change and needs
    // no force.
    SetCursorCached(ArrowCursor, 0);
    EXPECT_EQ(GetCursor(), ArrowCursor);
    EXPECT_EQ(MusicEnabled, 1);
    EXPECT_EQ(SpeechEnabled, 1);
}

}  // namespace
