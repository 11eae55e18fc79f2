// Classes and windows: registration, the creation and destruction sequences,
// procedure swapping, styles that take effect, geometry.
#include <atomic>
#include <thread>

#include "user_test_util.h"

using namespace usertest;

namespace {

// Follows windows from class registration to destruction and checks return values, the messages
// sent and their order. Most checks read the shared log right after a call and before Pump(),
// which proves that the messages were sent within the call and not queued. Tests clear the log
// once their windows exist, so that creation does not mix with the action under test. One test
// lets a second thread reorder windows during their destruction, and the last one needs no window
// at all.
class WindowTest : public UserTest {};

TEST_F(WindowTest, SecondRegistrationFailsAndNamesIgnoreCase) {
    // Clears an older error, so that the code checked below must come from this registration.
    SetLastError(0);
    // The fixture has already registered "Rec", so this is the second attempt.
    EXPECT_EQ(RegisterRecording("Rec"), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_CLASS_ALREADY_EXISTS));
    EXPECT_EQ(RegisterRecording("REC"), 0);
    WNDCLASSA wc;
    ASSERT_TRUE(GetClassInfoA(nullptr, "rec", &wc));
    EXPECT_EQ(wc.lpfnWndProc, &RecordingProc);
    EXPECT_FALSE(CreateWindowExA(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    // A class with windows stays; without them it goes and may come again.
    HWND h = Popup(0, 0, 1, 1);
    // Refused because `h` still uses the class.
    EXPECT_FALSE(UnregisterClassA("Rec", nullptr));
    DestroyWindow(h);
    EXPECT_TRUE(UnregisterClassA("Rec", nullptr));
    EXPECT_NE(RegisterRecording("Rec"), 0);
}

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
    HWND parent = Popup(10, 20, 300, 200);
    // Drops the parent's own creation, so that the first WM_SIZE found below is the child's.
    Log().clear();
    HWND child = Child(parent, 5, 6, 70, 80);
    ASSERT_TRUE(child);
    // Shown, its background is erased at once; its WM_PAINT comes later.
    EXPECT_EQ(MessagesOf(child),
              (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_ERASEBKGND}));
    // at() throws if no WM_SIZE was logged, where plain indexing would read past the end. Width is
    // in the low half of lParam, height in the high half.
    const Seen size = Only(WM_SIZE).at(0);
    EXPECT_EQ(LOWORD(size.lParam), 70);
    EXPECT_EQ(HIWORD(size.lParam), 80);
    EXPECT_TRUE(IsWindowVisible(child));
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(IsChild(parent, child));
    Pump();
    EXPECT_EQ(MessagesOf(child, {WM_PAINT}).size(), 1u);  // visible: painted once
}

// Logs before it decides, so the handle of the refused window can be found in the log. The values
// it checks, width 33 and "title", belong to the single window its test creates.
LRESULT CALLBACK RefusingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back({h, m, w, l});
    if (m == WM_CREATE) {
        auto *cs = reinterpret_cast<CREATESTRUCTA *>(l);
        EXPECT_EQ(cs->cx, 33);
        EXPECT_STREQ(cs->lpszName, "title");
        // Minus one from WM_CREATE makes CreateWindowExA give up the window and return null.
        return -1;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(WindowTest, CreateReturningMinusOneDestroysTheWindow) {
    RegisterRecording("Refusing", nullptr, RefusingProc);
    HWND h = CreateWindowExA(0, "Refusing", "title", WS_POPUP, 0, 0, 33, 44, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(h, nullptr);
    ASSERT_FALSE(Log().empty());
    // The caller got no handle, so it is taken from the first message that the window received.
    HWND made = Log().front().hwnd;
    EXPECT_FALSE(IsWindow(made));
    EXPECT_EQ(MessagesOf(made, {WM_DESTROY}).size(), 1u);
}

TEST_F(WindowTest, DestroyTellsTheWindowFirstThenItsChildren) {
    HWND top = Popup(0, 0, 100, 100);
    HWND child = Child(top, 0, 0, 50, 50);
    HWND grandchild = Child(child, 0, 0, 10, 10);
    HWND owned = Popup(10, 10, 10, 10, top);
    // Capture and focus are placed on different windows below `top`, so destroying the tree has to
    // release both.
    SetCapture(grandchild);
    SetFocus(child);
    Log().clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<HWND> destroyOrder;
    for (const Seen &s : Only(WM_DESTROY)) destroyOrder.push_back(s.hwnd);
    // The owned pop-up goes before its owner. After that each window hears of its destruction
    // before its children do.
    EXPECT_EQ(destroyOrder, (std::vector<HWND>{owned, top, child, grandchild}));
    for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Handles are not handed out again soon.
    HWND fresh = Popup(0, 0, 1, 1);
    for (HWND h : {top, child, grandchild, owned}) EXPECT_NE(fresh, h);
}

LRESULT CALLBACK SecondProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // The offset lies above the 16-bit range of message numbers, so a marked entry cannot be
    // mistaken for a real one. The default procedure still gets the plain number.
    Log().push_back({h, m + 0x10000, w, l});  // marked as seen by the new procedure
    return DefWindowProcA(h, m, w, l);
}

TEST_F(WindowTest, ProcedureSwapReturnsTheOldOneAndTheNewOneGetsTheNextMessage) {
    HWND h = Popup(0, 0, 10, 10);
    // Takes the first paint out of the queue, which would otherwise reach the new procedure and
    // appear in the log.
    Pump();
    LONG_PTR old = SetWindowLongA(h, GWL_WNDPROC, LONG_PTR(&SecondProc));
    EXPECT_EQ(old, LONG_PTR(&RecordingProc));
    EXPECT_EQ(GetWindowLongA(h, GWL_WNDPROC), LONG_PTR(&SecondProc));
    Log().clear();
    SendMessageA(h, WM_USER, 0, 0);
    // Waits in the queue until Pump(), whereas the sent message has already been handled. This
    // gives the order expected below.
    PostMessageA(h, WM_USER + 1, 0, 0);
    Pump();
    EXPECT_EQ(MessagesOf(h), (std::vector<UINT>{WM_USER + 0x10000, WM_USER + 1 + 0x10000}));
    // Swapping back inside a message of the new procedure works the same.
    EXPECT_EQ(SetWindowLongA(h, GWL_WNDPROC, old), LONG_PTR(&SecondProc));
    Log().clear();
    SendMessageA(h, WM_USER, 0, 0);
    EXPECT_EQ(MessagesOf(h), (std::vector<UINT>{WM_USER}));
    // Calls the given procedure directly, although the window has its old one back.
    EXPECT_EQ(CallWindowProcA(&SecondProc, h, WM_USER + 2, 0, 0), 0);
}

TEST_F(WindowTest, WindowLongsKeepTheirValues) {
    HWND h = Popup(0, 0, 10, 10);
    // The result is the previous value, here 0 because nothing was stored. Reading it back shows
    // that the call worked.
    EXPECT_EQ(SetWindowLongA(h, GWL_USERDATA, LONG_PTR(&h)), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_USERDATA), LONG_PTR(&h));
    EXPECT_EQ(SetWindowLongA(h, GWL_EXSTYLE, WS_EX_TOOLWINDOW), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE), WS_EX_TOOLWINDOW);
    EXPECT_EQ(SetWindowLongA(h, GWL_ID, 77), 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_ID), 77);
    SetLastError(0);
    // Index 0 means the first extra bytes of the window, and the class was registered with none.
    EXPECT_EQ(GetWindowLongA(h, 0), 0);  // no extra bytes
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(WindowTest, StyleVisibleBitShowsAndHides) {
    HWND h = Popup(0, 0, 10, 10, nullptr, 0);
    EXPECT_FALSE(IsWindowVisible(h));
    // Reads the style and changes one bit, so that WS_POPUP and the rest survive.
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_VISIBLE);
    EXPECT_TRUE(IsWindowVisible(h));
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) & ~WS_VISIBLE);
    EXPECT_FALSE(IsWindowVisible(h));
    SetWindowLongA(h, GWL_STYLE, GetWindowLongA(h, GWL_STYLE) | WS_DISABLED);
    EXPECT_FALSE(IsWindowEnabled(h));
    // The result tells whether the window was disabled before, not whether the call succeeded. The
    // second call therefore returns FALSE.
    EXPECT_TRUE(EnableWindow(h, TRUE));  // it was disabled
    EXPECT_TRUE(IsWindowEnabled(h));
    EXPECT_FALSE(EnableWindow(h, TRUE));
}

TEST_F(WindowTest, ShowWindowReturnsThePreviousVisibilityAndActivates) {
    HWND h = Popup(0, 0, 10, 10, nullptr, 0);
    Log().clear();
    // The result is the earlier visibility, so FALSE is the right answer for the first show.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_TRUE(ShowWindow(h, SW_SHOW));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
    // One message of each kind after two calls: showing a visible, active window again sends none
    // of these.
    EXPECT_EQ(MessagesOf(h, {WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}),
              (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS}));
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    EXPECT_FALSE(ShowWindow(h, SW_HIDE));
    // No other window exists that could take over the activation.
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, GeometryOfNestedWindows) {
    HWND top = Popup(100, 50, 400, 300);
    HWND child = Child(top, 10, 20, 100, 100);
    HWND inner = Child(child, 5, 5, 10, 10);
    RECT rc;
    ASSERT_TRUE(GetWindowRect(inner, &rc));
    // Each position counts from the parent: 100 + 10 + 5 = 115 across and 50 + 20 + 5 = 75 down.
    EXPECT_EQ(rc.left, 115);
    EXPECT_EQ(rc.top, 75);
    ASSERT_TRUE(GetClientRect(inner, &rc));
    EXPECT_EQ(rc.right, 10);
    POINT p{0, 0};
    ClientToScreen(inner, &p);
    EXPECT_EQ(p.x, 115);
    // The origin of `child` is (110, 70) on the screen, so (115, 75) becomes (5, 5).
    ScreenToClient(child, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 5);
    // This point lies inside all three windows, and the innermost one has to win.
    POINT at{116, 76};
    EXPECT_EQ(WindowFromPoint(at), inner);
    Log().clear();
    ASSERT_TRUE(MoveWindow(child, 0, 0, 50, 60, TRUE));
    // The move is reported before the size here, while creation sends WM_SIZE before WM_MOVE.
    EXPECT_EQ(MessagesOf(child, {WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    Log().clear();
    ASSERT_TRUE(MoveWindow(child, 0, 0, 50, 60, TRUE));
    EXPECT_TRUE(MessagesOf(child, {WM_SIZE, WM_MOVE}).empty());  // nothing changed
    // The size of the display that the fixture creates.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

TEST_F(WindowTest, WindowTextGoesThroughMessages) {
    HWND h = CreateWindowExA(0, "Rec", "first", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    char buf[4];
    // Four bytes hold three characters and the terminating zero, which the returned length leaves
    // out.
    EXPECT_EQ(GetWindowTextA(h, buf, sizeof buf), 3);  // cut to the buffer
    EXPECT_STREQ(buf, "fir");
    // Bytes above 0x7F must come back unchanged and count as one character each, so the length is
    // 6.
    ASSERT_TRUE(SetWindowTextA(h, "\xCF\xF0\xE8\xE2\xE5\xF2"));
    EXPECT_EQ(GetWindowTextLengthA(h), 6);
    char full[16];
    GetWindowTextA(h, full, sizeof full);
    EXPECT_STREQ(full, "\xCF\xF0\xE8\xE2\xE5\xF2");
    // One WM_SETTEXT, two WM_GETTEXT and one WM_GETTEXTLENGTH. The title given at creation adds no
    // WM_SETTEXT.
    EXPECT_EQ(MessagesOf(h, {WM_SETTEXT, WM_GETTEXT, WM_GETTEXTLENGTH}).size(), 4u);
    char cls[8];
    EXPECT_EQ(GetClassNameA(h, cls, sizeof cls), 3);
    EXPECT_STREQ(cls, "Rec");
}

TEST_F(WindowTest, CloseDestroysThroughTheDefaultProcedure) {
    HWND h = Popup(0, 0, 10, 10);
    // DefWindowProcA answers WM_CLOSE by destroying the window, and the send returns after that is
    // done.
    SendMessageA(h, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(h));
}

// Another thread (a movie's) moves a window in the z-order while the window
// thread destroys it: the move either happens or fails, never touches a
// window that is gone.
TEST_F(WindowTest, SetWindowPosRacingADestroyFailsCleanly) {
    WNDCLASSA wc{};
    // Uses the default procedure directly, which keeps the shared log out of the race.
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "Racing";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Lives through the whole race, so it is a valid window to insert after at every moment.
    HWND steady = CreateWindowExA(0, "Racing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    // Keeps its last handle after the window is destroyed, so the mover often works with one that
    // is just going away. Null holds the mover back until the first window exists.
    std::atomic<HWND> current{nullptr};
    std::atomic<bool> done{false};
    std::atomic<int> moves{0};
    std::thread mover([&] {
        while (!done.load()) {
            if (HWND h = current.load()) {
                // Bottom, behind `steady`, and top touch different places in the z-order. The
                // results are ignored because both success and failure are allowed.
                for (HWND after : {HWND_BOTTOM, steady, HWND_TOP})
                    SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                moves.fetch_add(1);
            }
        }
    });
    // At least 4000 rounds, and on until the mover has had its turn: a warm
    // process may finish the rounds before the new thread first runs.
    for (int i = 0; i < 4000 || (moves.load() == 0 && i < 400000); ++i) {
        HWND h = CreateWindowExA(0, "Racing", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(h, nullptr);
        current.store(h);
        // Offers the mover a chance to run while the window is still alive.
        std::this_thread::yield();
        DestroyWindow(h);
    }
    // Must come before the join, as the mover leaves its loop only when it sees this.
    done.store(true);
    mover.join();
    EXPECT_GT(moves.load(), 0);
    // With the mover gone, `current` still names the last destroyed window, so here failure is
    // certain and can be checked.
    EXPECT_FALSE(SetWindowPos(current.load(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    DestroyWindow(steady);
    Pump();
}

TEST(RectTest, HelpersFollowTheEmptyRectangleRules) {
    RECT a, b, r;
    SetRect(&a, 0, 0, 10, 10);
    SetRect(&b, 5, 5, 20, 20);
    EXPECT_TRUE(IntersectRect(&r, &a, &b));
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right, 10);
    SetRect(&b, 10, 0, 20, 10);  // touching edges do not meet
    // Besides returning FALSE, the call must leave an empty rectangle in `r`.
    EXPECT_FALSE(IntersectRect(&r, &a, &b));
    EXPECT_TRUE(IsRectEmpty(&r));
    EXPECT_TRUE(UnionRect(&r, &a, &b));
    // The union of 0 to 10 and 10 to 20 reaches from 0 to 20.
    EXPECT_EQ(r.right, 20);
    EXPECT_TRUE(PtInRect(&a, POINT{0, 0}));
    EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));  // right edge excluded
    // Growing by 2 and 3 gives (-2, -3, 12, 13), and the shift by 1 then gives (-1, -2, 13, 14).
    InflateRect(&a, 2, 3);
    OffsetRect(&a, 1, 1);
    SetRect(&b, -1, -2, 13, 14);
    EXPECT_TRUE(EqualRect(&a, &b));
}

}  // namespace
