// Input routing: capture, disabled windows, the cursor message, keyboard focus,
// TranslateMessage with code page 1251 characters, closing.
#include <windowsx.h>

#include "user_test_util.h"

using namespace usertest;
using plat::InputKind;

namespace {

// Posts synthetic input events to the platform queue and checks which window received which
// message. A test builds its windows, clears the shared log, sends events, and then filters the
// log by window with MessagesOf or by message with Only. Send pumps after every event, so the
// activation, focus or key state that one event causes is in place before the next is routed. The
// log must be cleared after set-up, or messages from creating and focusing the windows would be
// counted too.
class InputTest : public UserTest {
  protected:
    void Send(const plat::InputEvent &e) {
        plat::PostInput(e);
        Pump();
    }
    // Takes screen coordinates. The move comes first, so a click also leaves WM_MOUSEMOVE in the
    // log, which the exact lists have to allow for.
    void Click(int x, int y) {
        Send(Mouse(InputKind::MouseMove, x, y));
        Send(Mouse(InputKind::ButtonDown, x, y));
        Send(Mouse(InputKind::ButtonUp, x, y));
    }
};

TEST_F(InputTest, DisabledWindowGetsNoClickWhileItsCapturingPopupGetsEverything) {
    // A screen window disabled through its style, a menu pop-up over it that
    // holds the capture.
    HWND backdrop = Popup(0, 0, 800, 600);
    HWND screen = Child(backdrop, 0, 0, 800, 600);
    // Style 0 leaves out WS_VISIBLE: the menu stays hidden until its owner has been disabled.
    HWND menu = Popup(392, 528, 200, 50, screen, 0);
    // The bit is or-ed into the current style so the other style bits survive. Unlike EnableWindow
    // this sends no WM_ENABLE, so routing has to read the style itself.
    SetWindowLongA(screen, GWL_STYLE, GetWindowLongA(screen, GWL_STYLE) | WS_DISABLED);
    ShowWindow(menu, SW_SHOW);
    Pump();
    // Without capture a click on the disabled screen goes nowhere.
    Log().clear();
    Click(100, 100);
    EXPECT_TRUE(MessagesOf(screen).empty());
    // The press is dropped, not handed up to the parent of the disabled window. Other messages to
    // the backdrop are left open here.
    EXPECT_TRUE(MessagesOf(backdrop, {WM_LBUTTONDOWN}).empty());

    SetCapture(menu);
    Log().clear();
    Click(387, 599);  // left of the menu, below it
    Click(400, 530);  // on it
    std::vector<UINT> mouse = MessagesOf(menu, {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP});
    EXPECT_EQ(mouse, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                                        WM_LBUTTONUP}));
    EXPECT_TRUE(MessagesOf(screen).empty());
    // Mouse positions are relative to the capturing menu at (392, 528): the first click gives 387
    // - 392 = -5 and 599 - 528 = 71, the second 400 - 392 = 8 and 530 - 528 = 2.
    const Seen down = Only(WM_LBUTTONDOWN).at(0);
    EXPECT_EQ(LOWORD(down.lParam), 65531);  // x = -5 as an unsigned word
    EXPECT_EQ(HIWORD(down.lParam), 71);
    // GET_X_LPARAM sign-extends the word, where LOWORD gives 65536 - 5 = 65531. Under capture,
    // positions left of or above the window are normal, so readers need the signed form.
    EXPECT_EQ(GET_X_LPARAM(down.lParam), -5);
    EXPECT_EQ(down.wParam & MK_LBUTTON, WPARAM(MK_LBUTTON));
    // wParam tells the button state after the event: set in the press, already clear in the
    // release.
    EXPECT_EQ(Only(WM_LBUTTONUP).at(0).wParam & MK_LBUTTON, 0u);
    const Seen second = Only(WM_LBUTTONDOWN).at(1);
    EXPECT_EQ(LOWORD(second.lParam), 8);
    EXPECT_EQ(HIWORD(second.lParam), 2);
    EXPECT_TRUE(Only(WM_SETCURSOR).empty());  // not sent while captured

    ReleaseCapture();
    DestroyWindow(menu);
    // With the menu gone and the bit cleared, the click that went nowhere at the start must now
    // arrive.
    SetWindowLongA(screen, GWL_STYLE, GetWindowLongA(screen, GWL_STYLE) & ~WS_DISABLED);
    Log().clear();
    Click(100, 100);
    EXPECT_EQ(MessagesOf(screen, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(InputTest, ChildrenOfADisabledWindowGetNoInputButItsOwnedPopupsDo) {
    HWND top = Popup(0, 0, 400, 400);
    HWND child = Child(top, 0, 0, 100, 100);
    HWND owned = Popup(200, 200, 50, 50, top);
    // Sets the flag on the top window alone. The child's own style stays enabled, so routing has
    // to look at its ancestors; an owner is no ancestor, so the owned pop-up is unaffected.
    EnableWindow(top, FALSE);
    Log().clear();
    Click(10, 10);
    // (210, 210) lies inside both top and the owned pop-up, which stands above its owner and takes
    // the click.
    Click(210, 210);
    EXPECT_TRUE(MessagesOf(child, {WM_SETCURSOR, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}).empty());
    EXPECT_TRUE(MessagesOf(top, {WM_LBUTTONDOWN}).empty());
    EXPECT_EQ(MessagesOf(owned, {WM_LBUTTONDOWN}).size(), 1u);
}

TEST_F(InputTest, SetCursorComesBeforeTheMoveAndTheClassCursorReturns) {
    HWND h = Popup(0, 0, 100, 100);
    // Takes the first paint out of the queue; the list below is compared unfiltered, so a late
    // WM_PAINT would break it.
    Pump();
    // A shape other than the class cursor, so the Arrow seen after the move must come from the
    // default handling of WM_SETCURSOR.
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Wait);
    Log().clear();
    Send(Mouse(InputKind::MouseMove, 50, 50));
    EXPECT_EQ(MessagesOf(h), (std::vector<UINT>{WM_SETCURSOR, WM_MOUSEMOVE}));
    const Seen sc = Only(WM_SETCURSOR).at(0);
    EXPECT_EQ(HWND(sc.wParam), h);
    // The low word is the hit-test code, the high word the mouse message that caused the query.
    EXPECT_EQ(LOWORD(sc.lParam), HTCLIENT);
    EXPECT_EQ(HIWORD(sc.lParam), WM_MOUSEMOVE);
    EXPECT_EQ(plat::CurrentCursorShape(), plat::CursorShape::Arrow);
    POINT p;
    GetCursorPos(&p);
    EXPECT_EQ(p.x, 50);
}

TEST_F(InputTest, TopMostWindowUnderThePointerTakesTheClick) {
    HWND lower = Popup(0, 0, 200, 200);
    HWND upper = Popup(50, 50, 100, 100);
    HWND child = Child(upper, 10, 10, 20, 20);
    Log().clear();
    // The child covers 60 to 80 on both axes, so (65, 65) hits it at 65 - 50 - 10 = 5. (100, 100)
    // misses the child but lies in both pop-ups, and the upper one wins. The lower window's click
    // must come last, since raising it would cover the other two.
    Click(65, 65);
    Click(100, 100);
    Click(20, 20);  // activates and raises the lower window
    EXPECT_EQ(MessagesOf(child, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(MessagesOf(lower, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(MessagesOf(upper, {WM_LBUTTONDOWN}).size(), 1u);
    EXPECT_EQ(Only(WM_LBUTTONDOWN).at(0).lParam, MAKELPARAM(5, 5));
}

TEST_F(InputTest, KeysGoToTheFocusWindow) {
    HWND top = Popup(0, 0, 100, 100);
    HWND box = Child(top, 0, 0, 50, 20);
    SetFocus(box);
    Pump();
    Log().clear();
    Send(Key(InputKind::KeyDown, VK_LEFT));
    Send(Key(InputKind::KeyUp, VK_LEFT));
    // Compared unfiltered: an arrow key makes no WM_CHAR between press and release.
    EXPECT_EQ(MessagesOf(box), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}));
    EXPECT_EQ(Only(WM_KEYDOWN).at(0).wParam, WPARAM(VK_LEFT));
    EXPECT_TRUE(MessagesOf(top).empty());
    Send(Key(InputKind::KeyDown, VK_SHIFT));
    // The high bit means the key is down. Send has already pumped the event, so the state is up to
    // date when it is read.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    Send(Key(InputKind::KeyUp, VK_SHIFT));
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    // Without a focus window the active window takes them.
    SetFocus(nullptr);
    Log().clear();
    Send(Key(InputKind::KeyDown, VK_DOWN));
    EXPECT_EQ(MessagesOf(top, {WM_KEYDOWN}).size(), 1u);
}

// One input event and the wParam of the single WM_CHAR it must produce.
struct CharCase {
    const char *name;
    plat::InputEvent event;
    WPARAM expected;
};

TEST_F(InputTest, TranslateMessageMakesCodePage1251Characters) {
    HWND h = Popup(0, 0, 100, 100);
    SetFocus(h);
    // Letters arrive as Char events, control characters from plain key presses. The codes from
    // 0x80 up also guard against sign extension: 0xC0 taken as a signed char would reach wParam as
    // -64, not 192.
    const CharCase cases[] = {
        {"Latin letter", Char('a'), 'a'},
        {"Cyrillic capital A", Char(0xC0), 0xC0},
        {"Cyrillic small ya", Char(0xFF), 0xFF},
        {"Cyrillic yo", Char(0xB8), 0xB8},
        {"Backspace", Key(InputKind::KeyDown, VK_BACK), 8},
        {"Tab", Key(InputKind::KeyDown, VK_TAB), 9},
        {"Enter", Key(InputKind::KeyDown, VK_RETURN), 13},
        {"Esc", Key(InputKind::KeyDown, VK_ESCAPE), 27},
    };
    for (const CharCase &c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        Send(c.event);
        auto chars = Only(WM_CHAR);
        ASSERT_EQ(chars.size(), 1u);
        EXPECT_EQ(chars[0].hwnd, h);
        EXPECT_EQ(chars[0].wParam, c.expected);
    }
    // Keys without a character make none; without TranslateMessage neither.
    Log().clear();
    Send(Key(InputKind::KeyDown, VK_LEFT));
    EXPECT_TRUE(Only(WM_CHAR).empty());
    // Posted directly because Send's Pump translates; the loop below dispatches without
    // translating.
    plat::PostInput(Char(0xE0));
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    EXPECT_TRUE(Only(WM_CHAR).empty());
}

// Logs for itself and swallows WM_CLOSE, which the default procedure would answer by destroying
// the window. The backdrop therefore survives the first close and can be sent a second.
LRESULT CALLBACK ClosingCounter(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back({h, m, w, l});
    if (m == WM_CLOSE) return 0;  // stays
    return DefWindowProcA(h, m, w, l);
}

TEST_F(InputTest, AltF4AndTheWindowManagerCloseTheActiveWindow) {
    RegisterRecording("Closing", nullptr, ClosingCounter);
    HWND backdrop = Popup(0, 0, 800, 600, nullptr, WS_VISIBLE, "Closing");
    HWND screen = Child(backdrop, 0, 0, 800, 600);
    SetFocus(screen);
    Log().clear();
    // The last argument marks the key as pressed with Alt down, which turns it into WM_SYSKEYDOWN.
    Send(Key(InputKind::KeyDown, VK_MENU, true));
    Send(Key(InputKind::KeyDown, VK_F4, true));
    EXPECT_EQ(MessagesOf(screen, {WM_SYSKEYDOWN}).size(), 2u);
    // The keys went to the focused child, yet the close reaches its top-level window.
    EXPECT_EQ(MessagesOf(backdrop, {WM_CLOSE}).size(), 1u);
    Send(Key(InputKind::KeyUp, VK_F4, true));
    Send(Key(InputKind::KeyUp, VK_MENU, false));
    Log().clear();
    plat::InputEvent close;
    close.kind = InputKind::CloseRequest;
    Send(close);
    EXPECT_EQ(MessagesOf(backdrop, {WM_CLOSE}).size(), 1u);
    // The default procedure destroys it.
    HWND plain = Popup(0, 0, 10, 10);
    // A close request names no window and goes to the active one. Were the backdrop still active,
    // it would swallow the request and plain would stay.
    ASSERT_EQ(GetActiveWindow(), plain);
    Send(close);
    EXPECT_FALSE(IsWindow(plain));
}

TEST_F(InputTest, FocusMessagesAndDisabledWindowsRefuseFocus) {
    HWND top = Popup(0, 0, 100, 100);
    HWND a = Child(top, 0, 0, 10, 10);
    HWND b = Child(top, 20, 0, 10, 10);
    SetFocus(a);
    Log().clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(MessagesOf(a, {WM_KILLFOCUS}).size(), 1u);
    EXPECT_EQ(MessagesOf(b, {WM_SETFOCUS}).size(), 1u);
    EnableWindow(b, FALSE);  // loses the focus
    EXPECT_EQ(GetFocus(), nullptr);
    // Null is also the previous focus here, so the return value alone does not show the refusal;
    // the GetFocus after it does.
    EXPECT_EQ(SetFocus(b), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

}  // namespace
