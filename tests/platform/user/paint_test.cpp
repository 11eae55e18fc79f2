// Paint and invalidation: update regions, the background erase, what becomes
// visible when windows hide or move, scrolling.
#include <functional>
#include <thread>

#include "user_test_util.h"

using namespace usertest;

namespace {

// Checks painting from two sides: the order of WM_PAINT and WM_ERASEBKGND in the shared log, and
// the pixels that reach the display. A test typically makes its windows, pumps the queue so that
// their creation paints are done, clears the log, acts, and pumps again before it compares.
// Without that clearing, the messages of creation would be counted too. GreenPainter and
// NoEraseProc log fields of their PAINTSTRUCT in place of the parameters of WM_PAINT. Display
// pixels are compared as 0xRRGGBB, while RGB() puts red in the low byte, so these constants cannot
// serve as brush colours.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// Gives windows a background by class, so that the colour of a pixel tells which window was erased
// there.
class PaintTest : public UserTest {
  protected:
    // The brushes have to exist before the classes that name them. The base set-up runs first, as
    // it makes the display and empties the log.
    void SetUp() override {
        UserTest::SetUp();
        red = CreateSolidBrush(RGB(255, 0, 0));
        blue = CreateSolidBrush(RGB(0, 0, 255));
        RegisterRecording("Red", red);
        RegisterRecording("Blue", blue);
    }
    void TearDown() override {
        DeleteObject(red);
        DeleteObject(blue);
    }
    // Looks without taking. The WM_PAINT to WM_PAINT range leaves out other waiting messages, and
    // the null window accepts a paint for whichever window of this thread.
    bool PaintPending() {
        MSG m;
        return PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE) != FALSE;
    }
    HBRUSH red = nullptr, blue = nullptr;
};

TEST_F(PaintTest, PaintErasesWithTheClassBrushAndValidates) {
    HWND h = Popup(10, 10, 100, 100, nullptr, WS_VISIBLE, "Red");
    EXPECT_TRUE(PaintPending());
    Pump();
    EXPECT_FALSE(PaintPending());
    // The window covers 10 to 109 on both axes: 10 + 100 = 110 is the first pixel outside, since
    // right and bottom edges are exclusive.
    EXPECT_EQ(plat::ReadDisplayPixel(10, 10), kRed);
    EXPECT_EQ(plat::ReadDisplayPixel(109, 109), kRed);
    EXPECT_NE(plat::ReadDisplayPixel(110, 110), kRed);
    // Shown, it is erased at once; the paint comes from the queue.
    EXPECT_EQ(MessagesOf(h, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_ERASEBKGND, WM_PAINT}));
    // Invalidated with erase, BeginPaint erases.
    Log().clear();
    // This only marks the area. RecordingProc logs WM_PAINT before DefWindowProcA reaches
    // BeginPaint, and BeginPaint sends the erase, so the erase comes second here.
    InvalidateRect(h, nullptr, TRUE);
    Pump();
    EXPECT_EQ(MessagesOf(h, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT, WM_ERASEBKGND}));
    // Without the erase flag no WM_ERASEBKGND.
    Log().clear();
    InvalidateRect(h, nullptr, FALSE);
    Pump();
    EXPECT_EQ(MessagesOf(h, {WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_PAINT}));
    InvalidateRect(h, nullptr, TRUE);
    ValidateRect(h, nullptr);
    EXPECT_FALSE(PaintPending());
}

// Paints its whole client area green, whatever the update region.
LRESULT CALLBACK GreenPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        // The update box travels in the log entry: left in wParam, right and bottom in the two
        // halves of lParam. Top is not kept.
        Log().push_back({h, m, WPARAM(ps.rcPaint.left), MAKELPARAM(ps.rcPaint.right, ps.rcPaint.bottom)});
        HBRUSH g = CreateSolidBrush(RGB(0, 255, 0));
        // Larger than the 200 by 200 windows that use this procedure, so what stops the fill is
        // the clipping of the DC and not the rectangle.
        RECT all{0, 0, 1000, 1000};
        FillRect(dc, &all, g);
        DeleteObject(g);
        // The BeginPaint and EndPaint pair also validates the window. Without it the queue would
        // go on producing WM_PAINT.
        EndPaint(h, &ps);
        return 0;
    }
    // The other messages, WM_ERASEBKGND among them, are logged with their own parameters.
    return RecordingProc(h, m, w, l);
}

TEST_F(PaintTest, BeginPaintLimitsDrawingToTheUpdateRegion) {
    RegisterRecording("Green", red, GreenPainter);
    HWND h = Popup(0, 0, 200, 200, nullptr, WS_VISIBLE, "Green");
    Pump();
    HDC dc = GetDC(h);
    RECT all{0, 0, 200, 200};
    // A blue ground drawn outside of any paint lets the green of the next WM_PAINT show exactly
    // where it was allowed to land.
    FillRect(dc, &all, blue);
    ReleaseDC(h, dc);
    Log().clear();
    // Right and bottom are exclusive, so green may cover x 10 to 29 and y 20 to 39. Pixels 9 and
    // 30 must stay blue.
    RECT part{10, 20, 30, 40};
    InvalidateRect(h, &part, FALSE);
    Pump();
    auto paints = Only(WM_PAINT);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_EQ(paints[0].wParam, WPARAM(10));
    EXPECT_EQ(paints[0].lParam, MAKELPARAM(30, 40));
    EXPECT_EQ(plat::ReadDisplayPixel(10, 20), kGreen);
    EXPECT_EQ(plat::ReadDisplayPixel(29, 39), kGreen);
    EXPECT_EQ(plat::ReadDisplayPixel(30, 39), kBlue);
    EXPECT_EQ(plat::ReadDisplayPixel(9, 20), kBlue);
    // A WM_PAINT posted with nothing invalid paints nothing.
    Log().clear();
    // Covers the green square again. The update region is already empty, so green at (15, 25)
    // could only come from the posted message.
    dc = GetDC(h);
    FillRect(dc, &all, blue);
    ReleaseDC(h, dc);
    PostMessageA(h, WM_PAINT, 0, 0);
    Pump();
    // The procedure does get the posted message, but BeginPaint then hands it a DC with nothing to
    // draw on.
    EXPECT_EQ(Only(WM_PAINT).size(), 1u);
    EXPECT_EQ(plat::ReadDisplayPixel(15, 25), kBlue);
}

TEST_F(PaintTest, HidingOrMovingAPopupRepaintsWhatItUncovers) {
    HWND back = Popup(0, 0, 400, 400, nullptr, WS_VISIBLE, "Blue");
    HWND pop = Popup(100, 100, 50, 50, nullptr, WS_VISIBLE, "Red");
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(120, 120), kRed);
    ShowWindow(pop, SW_HIDE);
    RECT upd;
    // Read before pumping, as the paint would empty the region. `back` lies at the display origin,
    // so its client coordinates equal screen ones: left 100, bottom 100 + 50 = 150.
    ASSERT_TRUE(GetUpdateRect(back, &upd, FALSE));
    EXPECT_EQ(upd.left, 100);
    EXPECT_EQ(upd.bottom, 150);
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(120, 120), kBlue);
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(pop, SW_SHOWNA);
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(120, 120), kRed);
    // The pop-up leaves x 100 to 149 and takes 200 to 249, so one pump has to repaint both places.
    MoveWindow(pop, 200, 100, 50, 50, TRUE);
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(120, 120), kBlue);
    EXPECT_EQ(plat::ReadDisplayPixel(220, 120), kRed);
    // Destroying uncovers too.
    DestroyWindow(pop);
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(220, 120), kBlue);
}

TEST_F(PaintTest, ClickRaisesTheLowerWindowAndRepaintsWhatItGained) {
    HWND lower = Popup(0, 0, 100, 100, nullptr, WS_VISIBLE, "Red");
    HWND upper = Popup(50, 50, 100, 100, nullptr, WS_VISIBLE, "Blue");
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(75, 75), kBlue);
    // (10, 10) belongs to `lower` alone, as `upper` starts at 50. The overlap is 50 to 99 on both
    // axes, so (75, 75) changes owner, while (120, 120) lies only in `upper`.
    plat::PostInput(Mouse(plat::InputKind::ButtonDown, 10, 10));
    plat::PostInput(Mouse(plat::InputKind::ButtonUp, 10, 10));
    Pump();
    EXPECT_EQ(GetActiveWindow(), lower);
    EXPECT_EQ(plat::ReadDisplayPixel(75, 75), kRed);
    EXPECT_EQ(plat::ReadDisplayPixel(120, 120), kBlue);
    (void)upper;
}

TEST_F(PaintTest, ParentInvalidationReachesChildrenUnlessItClipsThem) {
    for (DWORD clip : {DWORD(0), DWORD(WS_CLIPCHILDREN)}) {
        SCOPED_TRACE(clip ? "clip children" : "no clip");
        HWND parent = Popup(0, 0, 100, 100, nullptr, WS_VISIBLE | clip);
        HWND child = Child(parent, 10, 10, 20, 20);
        // Takes the creation paints of both windows out of the way, so that the order below comes
        // from the one invalidation.
        Pump();
        Log().clear();
        InvalidateRect(parent, nullptr, FALSE);
        Pump();
        // The parent paints first, then its children.
        std::vector<HWND> order;
        for (const Seen &s : Only(WM_PAINT)) order.push_back(s.hwnd);
        if (clip)
            EXPECT_EQ(order, (std::vector<HWND>{parent}));
        else
            EXPECT_EQ(order, (std::vector<HWND>{parent, child}));
        DestroyWindow(parent);
    }
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndRedrawWindowFlags) {
    HWND h = Popup(0, 0, 50, 50);
    Pump();
    Log().clear();
    InvalidateRect(h, nullptr, TRUE);
    // Sends WM_PAINT straight to the procedure, past the queue, which is why the count is right
    // without a pump.
    UpdateWindow(h);
    EXPECT_EQ(MessagesOf(h, {WM_PAINT}).size(), 1u);
    EXPECT_FALSE(PaintPending());
    UpdateWindow(h);  // nothing to paint: nothing sent
    EXPECT_EQ(MessagesOf(h, {WM_PAINT}).size(), 1u);
    // Invalidates and paints inside the same call, taking the count from 1 to 2.
    RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(MessagesOf(h, {WM_PAINT}).size(), 2u);
    // Asks for a WM_PAINT although no area is invalid.
    RedrawWindow(h, nullptr, nullptr, RDW_INTERNALPAINT);
    EXPECT_TRUE(PaintPending());
    RedrawWindow(h, nullptr, nullptr, RDW_VALIDATE);
    EXPECT_FALSE(PaintPending());
    HRGN rgn = CreateRectRgn(5, 5, 15, 25);
    InvalidateRgn(h, rgn, FALSE);
    // Deleted before the update region is read, so the window must not depend on the caller's
    // handle.
    DeleteObject(rgn);
    RECT upd;
    ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
    EXPECT_EQ(upd.right, 15);
    EXPECT_EQ(upd.bottom, 25);
}

// The erase rules, message by message: when WM_ERASEBKGND comes, against
// the WM_PAINT of the queue.
TEST_F(PaintTest, EraseComesAtOnceForExposuresAndErasenowAtBeginPaintOtherwise) {
    HWND back = Popup(0, 0, 200, 200, nullptr, WS_VISIBLE, "Blue");
    HWND pop = Popup(50, 50, 50, 50, nullptr, WS_VISIBLE, "Red");
    Pump();
    // `both` has two uses: as the filter, where order does not matter, and as an expected
    // sequence, where it does.
    const std::vector<UINT> erase{WM_ERASEBKGND}, paint{WM_PAINT}, both{WM_ERASEBKGND, WM_PAINT};
    // One action with what `back` receives. For the hidden pop-up the erase comes within the call
    // and only WM_PAINT is left for the queue, because BeginPaint has nothing more to erase.
    struct Step {
        const char *what;
        std::function<void()> act;
        std::vector<UINT> during, after;  // messages to `back`: in the call, then from the queue
    } steps[] = {
        {"InvalidateRect with erase", [&] { InvalidateRect(back, nullptr, TRUE); }, {}, {WM_PAINT, WM_ERASEBKGND}},
        {"InvalidateRect without erase", [&] { InvalidateRect(back, nullptr, FALSE); }, {}, paint},
        {"RDW_ERASENOW", [&] { RedrawWindow(back, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ERASENOW); },
         erase, paint},
        {"RDW_UPDATENOW",
         [&] { RedrawWindow(back, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); },
         both,
         {}},
        {"a pop-up hidden", [&] { ShowWindow(pop, SW_HIDE); }, erase, paint},
        {"a pop-up shown", [&] { ShowWindow(pop, SW_SHOWNA); }, {}, {}},
        {"a pop-up moved", [&] { MoveWindow(pop, 120, 50, 50, 50, TRUE); }, erase, paint},
        {"a pop-up moved without repaint", [&] { MoveWindow(pop, 50, 50, 50, 50, FALSE); }, {}, {}},
        {"a pop-up destroyed", [&] { DestroyWindow(pop); }, erase, paint},
    };
    // The steps share `pop` and build on each other: it is hidden, shown, moved away, moved back
    // and destroyed. Changing their order changes what each one uncovers.
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        Log().clear();
        step.act();
        EXPECT_EQ(MessagesOf(back, both), step.during);
        // Separates the two phases, so that messages sent within the call are not counted again
        // after the pump.
        Log().clear();
        Pump();
        EXPECT_EQ(MessagesOf(back, both), step.after);
    }
}

// A WM_ERASEBKGND that erases nothing leaves the erase pending: BeginPaint
// says so in fErase.
LRESULT CALLBACK NoEraseProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    // Zero means "not erased". It returns before any logging, so the log of such a window holds
    // paints alone.
    if (m == WM_ERASEBKGND) return 0;
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(h, &ps);
        // wParam carries fErase, which the test reads back as TRUE or FALSE.
        Log().push_back({h, m, WPARAM(ps.fErase), 0});
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(PaintTest, AnEraseLeftUndoneShowsInFErase) {
    RegisterRecording("NoErase", nullptr, NoEraseProc);
    HWND h = Popup(0, 0, 50, 50, nullptr, WS_VISIBLE, "NoErase");
    Pump();
    ASSERT_EQ(Only(WM_PAINT).size(), 1u);
    // Showing the window sent an erase that was refused, so the first paint still reports it as
    // due.
    EXPECT_EQ(Only(WM_PAINT)[0].wParam, WPARAM(TRUE));
    Log().clear();
    // Adds no erase request. FALSE below shows that the first paint used up the old one.
    InvalidateRect(h, nullptr, FALSE);
    Pump();
    ASSERT_EQ(Only(WM_PAINT).size(), 1u);
    EXPECT_EQ(Only(WM_PAINT)[0].wParam, WPARAM(FALSE));
}

// MoveWindow with bRepaint paints the moved window before it returns.
TEST_F(PaintTest, MoveWindowWithRepaintPaintsAtOnce) {
    HWND h = Popup(0, 0, 50, 50, nullptr, WS_VISIBLE, "Red");
    Pump();
    Log().clear();
    MoveWindow(h, 100, 100, 60, 60, TRUE);
    // No pump comes before this, so the paint must have happened inside MoveWindow. Pixel (155,
    // 155) is at offset 55, which the old size of 50 did not reach.
    EXPECT_EQ(MessagesOf(h, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(plat::ReadDisplayPixel(155, 155), kRed);
}

// A hide on another thread: the window thread erases what it exposed before
// it takes any message, so a paint the program posted lands after the erase.
TEST_F(PaintTest, AnExposureFromAnotherThreadIsErasedBeforeTheNextMessage) {
    RegisterRecording("Green", nullptr, GreenPainter);
    HWND back = Popup(0, 0, 200, 200, nullptr, WS_VISIBLE, "Blue");
    // Covers `back` completely and has no brush of its own. `back` does not clip its children, so
    // its blue erase can go over this window, and green at the end means the painting came later.
    HWND screen = Child(back, 0, 0, 200, 200, WS_VISIBLE, 0, "Green");
    // Not active, so that its hiding sends nothing to this thread.
    HWND pop = Popup(50, 50, 50, 50, back, 0, "Red");
    ShowWindow(pop, SW_SHOWNA);
    Pump();
    ASSERT_EQ(plat::ReadDisplayPixel(60, 60), kRed);
    std::thread other([&] {
        ShowWindow(pop, SW_HIDE);
        PostMessageA(screen, WM_PAINT, 0, 0);
    });
    // This thread handles no messages while it waits, so a hide that sent it one would never
    // return. Afterwards both the exposure and the posted paint are waiting for Pump.
    other.join();
    Pump();
    EXPECT_EQ(plat::ReadDisplayPixel(60, 60), kGreen);
}

TEST_F(PaintTest, InvalidateFromAnotherThreadWakesTheLoop) {
    HWND h = Popup(0, 0, 50, 50);
    Pump();
    Log().clear();
    std::thread other([&] {
        plat::WaitIdle(5000);
        InvalidateRect(h, nullptr, FALSE);
        plat::WaitIdle(5000);
        // Posted from the other thread, yet it is what ends the loop below. The wait before it
        // leaves time for the paint to be handled first.
        PostQuitMessage(0);
    });
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    other.join();
    EXPECT_EQ(MessagesOf(h, {WM_PAINT}).size(), 1u);
}

TEST_F(PaintTest, ScrollWindowMovesPixelsAndInvalidatesTheUncoveredStrip) {
    // No brush, so an erase cannot recolour the pixels that the test follows.
    RegisterRecording("Plain", nullptr);
    HWND h = Popup(0, 0, 100, 40, nullptr, WS_VISIBLE, "Plain");
    Pump();
    HDC dc = GetDC(h);
    RECT left{0, 0, 50, 40}, right{50, 0, 100, 40};
    FillRect(dc, &left, red);
    FillRect(dc, &right, blue);
    ReleaseDC(h, dc);
    // Everything shifts left by 30: the red and blue border goes from 50 to 20, and the blue ends
    // at 100 - 30 = 70. The strip 70 to 100 has no source pixels and becomes the update region.
    ASSERT_TRUE(ScrollWindow(h, -30, 0, nullptr, nullptr));
    EXPECT_EQ(plat::ReadDisplayPixel(19, 10), kRed);
    EXPECT_EQ(plat::ReadDisplayPixel(20, 10), kBlue);
    EXPECT_EQ(plat::ReadDisplayPixel(69, 10), kBlue);
    RECT upd;
    ASSERT_TRUE(GetUpdateRect(h, &upd, FALSE));
    EXPECT_EQ(upd.left, 70);
    EXPECT_EQ(upd.right, 100);
    EXPECT_EQ(upd.top, 0);
    EXPECT_EQ(upd.bottom, 40);
}

}  // namespace
