// The side-window helper: classes registered at every opening, places on
// the screen area, the create parameter, and the two modal ways of running.
#include "toolkit/side_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "internal/display.h"
#include "test_window.h"

namespace {

// Both window procedures below append their name here on WM_USER, so the last entry tells which
// one a window's class really uses.
std::vector<std::string> Heard;

LRESULT CALLBACK FirstProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) Heard.emplace_back("first");
    return DefWindowProcA(w, m, wp, lp);
}
LRESULT CALLBACK SecondProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) Heard.emplace_back("second");
    return DefWindowProcA(w, m, wp, lp);
}

class SideWindowTest : public ::testing::Test {
  protected:
    // Placement results depend on this size: an 800 by 600 area centred on 1024 by 768 starts at
    // (1024 - 800) / 2 = 112 and (768 - 600) / 2 = 84.
    SideWindowTest() { plat::CreateDisplay(1024, 768, 32); }
    void SetUp() override { Heard.clear(); }
    // Finds the class's procedure by behaviour: it opens a throwaway window and sends it WM_USER.
    // SendMessageA returns only after the procedure has run, so Heard is filled before the window
    // is destroyed. An empty string means neither procedure answered.
    static std::string ProcedureOf(const char *className) {
        Heard.clear();
        HWND w = CreateSideWindow(className, "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, nullptr);
        EXPECT_NE(w, nullptr);
        SendMessageA(w, WM_USER, 0, 0);
        DestroyWindow(w);
        return Heard.empty() ? "" : Heard.back();
    }
};

TEST_F(SideWindowTest, ARepeatedRegistrationIsIgnoredUnlessItReplacesTheClass) {
    RegisterSideWindowClass({"SideTestKept", &FirstProc});
    RegisterSideWindowClass({"SideTestKept", &SecondProc});
    EXPECT_EQ(ProcedureOf("SideTestKept"), "first");

    // The trailing true asks for replacement. Both calls pass it, so the second procedure has to
    // win here, while above the first one stays.
    RegisterSideWindowClass({"SideTestReplaced", &FirstProc, 0, nullptr, nullptr, nullptr, true});
    RegisterSideWindowClass({"SideTestReplaced", &SecondProc, 0, nullptr, nullptr, nullptr, true});
    EXPECT_EQ(ProcedureOf("SideTestReplaced"), "second");
}

TEST_F(SideWindowTest, PlacesOnTheCentredScreenAreaAndOnTheDisplay) {
    // The first two points are offsets within the centred 800 by 600 area; the third is the top
    // left corner of a 350 by 250 window centred on the whole display: (1024 - 350) / 2 = 337 and
    // (768 - 250) / 2 = 259.
    const POINT origin = OnScreenArea(0, 0), options = OnScreenArea(496, 503), exit = CentredOnDisplay(350, 250);
    EXPECT_EQ(origin.x, 112);
    EXPECT_EQ(origin.y, 84);
    EXPECT_EQ(options.x, 112 + 496);
    EXPECT_EQ(options.y, 84 + 503);
    EXPECT_EQ(exit.x, 337);
    EXPECT_EQ(exit.y, 259);
    const RECT area = ScreenAreaPlacement();
    EXPECT_EQ(area.left, 112);
    EXPECT_EQ(area.top, 84);
    EXPECT_EQ(area.right, 112 + 800);
    EXPECT_EQ(area.bottom, 84 + 600);
}

int *CreatedWith = nullptr;
LRESULT CALLBACK CreateProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    // WM_CREATE arrives while the window is still being created, so CreatedWith is set by the time
    // CreateSideWindow returns.
    if (m == WM_CREATE) CreatedWith = CreateParameter<int>(lp);
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(SideWindowTest, TheCreateParameterReachesWmCreateAndThePlacementHolds) {
    RegisterSideWindowClass({"SideTestCreate", &CreateProc});
    int record = 7;
    // The rectangle holds edges, not a size: 100 to 300 and 50 to 125 make a window of 200 by 75.
    // Reading the last two as width and height would put the right edge at 400.
    HWND w = CreateSideWindow("SideTestCreate", "", WS_POPUP, RECT{100, 50, 300, 125}, nullptr, &record);
    ASSERT_NE(w, nullptr);
    // Compares addresses, so a copy of the record holding the same 7 would fail.
    EXPECT_EQ(CreatedWith, &record);
    RECT r{};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(r.right, 300);
    EXPECT_EQ(r.bottom, 125);
    SetWindowDisabled(w, true);
    EXPECT_FALSE(IsWindowEnabled(w));
    SetWindowDisabled(w, false);
    EXPECT_TRUE(IsWindowEnabled(w));
    DestroyWindow(w);
}

int Dispatched = 0;
HWND Screen = nullptr;
bool ScreenVisibleInLoop = true;
// WM_USER counts a dispatch and samples the screen's visibility at that moment; WM_USER + 1 makes
// the window destroy itself, and its WM_DESTROY posts the quit that ends a modal loop.
LRESULT CALLBACK CountingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) {
        ++Dispatched;
        ScreenVisibleInLoop = IsWindowVisible(Screen) != FALSE;
    }
    if (m == WM_USER + 1) DestroyWindow(w);
    if (m == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(w, m, wp, lp);
}

TEST_F(SideWindowTest, TheModalLoopEndsAfterTheDispatchThatDoesItOrAtTheQuit) {
    RegisterSideWindowClass({"SideTestLoop", &CountingProc});
    HWND w = CreateSideWindow("SideTestLoop", "", WS_POPUP, RECT{0, 0, 10, 10}, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    Dispatched = 0;
    PostMessageA(w, WM_USER, 0, 0);
    PostMessageA(w, WM_USER, 0, 0);
    // The condition becomes true with the first WM_USER, and the loop must return before it takes
    // the second from the queue.
    EXPECT_TRUE(RunModalLoop([] { return Dispatched == 1; }));
    EXPECT_EQ(Dispatched, 1);  // the second is still queued
    PostMessageA(w, WM_USER + 1, 0, 0);
    // This condition never holds, so only the quit can end the loop. The WM_USER left over is
    // dispatched first, which brings the count to 2, then WM_USER + 1 destroys the window.
    EXPECT_FALSE(RunModalLoop([] { return false; }));  // the window's quit at its destruction
    EXPECT_EQ(Dispatched, 2);
    EXPECT_FALSE(IsWindow(w));
}

TEST_F(SideWindowTest, TheScreenIsHiddenWhileTheSideWindowRunsAndShownAfter) {
    // Kept in the global because CountingProc looks at this window's visibility from inside the
    // loop.
    Screen = CreateFullScreenWindow({"SideTestScreen"});
    ASSERT_NE(Screen, nullptr);
    RegisterSideWindowClass({"SideTestSide", &CountingProc});
    struct Case {
        const char *what;
        bool foreignQuit;  // a quit from elsewhere, the side window still open
    } cases[] = {{"the side window ends itself", false}, {"a quit from elsewhere", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        HWND side = CreateSideWindow("SideTestSide", "", WS_POPUP | WS_VISIBLE, RECT{0, 0, 10, 10}, Screen, nullptr);
        ASSERT_NE(side, nullptr);
        // Set to true before each case, so the later check passes only if WM_USER was dispatched
        // while the screen was hidden.
        ScreenVisibleInLoop = true;
        PostMessageA(side, WM_USER, 0, 0);
        // Either way the ending is queued behind the WM_USER, which lets the visibility be sampled
        // before the loop stops.
        if (k.foreignQuit)
            PostQuitMessage(0);
        else
            PostMessageA(side, WM_USER + 1, 0, 0);
        RunWithScreenHidden(Screen, side);
        EXPECT_FALSE(ScreenVisibleInLoop);
        // In the foreign quit case nothing has told the side window to close, so
        // RunWithScreenHidden itself must have destroyed it.
        EXPECT_FALSE(IsWindow(side));
        EXPECT_TRUE(IsWindowVisible(Screen));
        // The side window's own end posts the quit again for the loops outside.
        EXPECT_EQ(DispatchQueued(), k.foreignQuit);
    }
    DestroyWindow(Screen);
}

}  // namespace
