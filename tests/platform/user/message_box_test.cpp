// MessageBoxA: recorded, traced, answered by the test driver, the keyboard or
// the mouse; its owner disabled meanwhile; WM_QUIT passed on.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "internal/trace.h"
#include "testing/hooks.h"
#include "user_test_util.h"

using namespace usertest;
using plat::InputKind;

namespace {

// "Ошибка чтения" and "Файл не найден" in code page 1251.
const char kCaption[] = "\xCE\xF8\xE8\xE1\xEA\xE0 \xF7\xF2\xE5\xED\xE8\xFF";
const char kText[] = "\xD4\xE0\xE9\xEB \xED\xE5 \xED\xE0\xE9\xE4\xE5\xED";

// Fixture for boxes that really open. MessageBoxA blocks the test thread, so the answer has to
// come from a helper thread: call WhenOpen first, then MessageBoxA, then join the helper before
// reading what its action stored. It must also be joined before the next WhenOpen, because
// assigning to a std::thread that is still joinable terminates the process.
class MessageBoxTest : public UserTest {
  protected:
    // Also runs after a failed assertion. Destroying a joinable thread would terminate the
    // process, and the trace listener refers to locals of the test that has just ended, so it must
    // not stay for the next one.
    void TearDown() override {
        if (helper.joinable()) helper.join();
        plat::SetTraceListener(nullptr);
    }
    // Runs `act` on another thread once a box is open and the loop waits.
    void WhenOpen(std::function<void()> act) {
        helper = std::thread([act] {
            // Polls for at least five seconds in all. If no box opens by then the action runs
            // anyway, so its own checks fail instead of the helper hanging.
            for (int i = 0; i < 5000 && !plat::IsMessageBoxOpen(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            plat::WaitIdle(5000);
            act();
        });
    }
    // The open box: the active window while one is shown.
    static RECT BoxRect() {
        // Called on the helper thread, so it relies on GetActiveWindow answering for the window
        // thread; Windows itself would give null to a thread without windows. The rectangle stays
        // all zero if the lookup fails.
        RECT rc{};
        GetWindowRect(GetActiveWindow(), &rc);
        return rc;
    }
    std::thread helper;
};

TEST_F(MessageBoxTest, AutoAnswerRecordsAndTraces) {
    std::vector<std::string> lines;
    std::mutex m;
    plat::SetTraceListener([&](std::string_view ch, std::string_view d) {
        std::lock_guard lk(m);
        if (ch == "msgbox") lines.emplace_back(d);
    });
    // With an answer set in advance MessageBoxA returns without waiting for anyone, so this test
    // needs no helper thread.
    plat::SetMessageBoxAutoAnswer(IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, kText, kCaption, MB_YESNO | MB_ICONQUESTION), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "two\nlines \"quoted\"", "C", MB_YESNO), IDYES);
    auto log = plat::MessageBoxLog();
    ASSERT_EQ(log.size(), 2u);
    // The calls pass code page 1251 bytes, while the log and the trace hold the converted text.
    EXPECT_EQ(log[0].caption, "Ошибка чтения");
    EXPECT_EQ(log[0].text, "Файл не найден");
    EXPECT_EQ(log[0].type, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(log[0].result, IDYES);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "\"Ошибка чтения\" \"Файл не найден\" -> YES");
    // One event a line: breaks and quotes are escaped.
    EXPECT_EQ(lines[1], "\"C\" \"two\\nlines \\\"quoted\\\"\" -> YES");
    EXPECT_FALSE(plat::IsMessageBoxOpen());
}

TEST_F(MessageBoxTest, RealBoxDisablesItsOwnerIsDrawnAndAnswered) {
    HWND owner = Popup(0, 0, 800, 600);
    HWND child = Child(owner, 0, 0, 800, 600);
    SetFocus(child);
    Pump();
    // Atomic because the helper thread writes them while the test thread is inside MessageBoxA.
    // Checking them after the join keeps the assertions on the test thread.
    std::atomic<bool> ownerDisabled{false}, childDisabled{false};
    std::atomic<uint32_t> captionPixel{0};
    std::atomic<bool> centred{false};
    WhenOpen([&] {
        ownerDisabled = !IsWindowEnabled(owner);
        childDisabled = !IsWindowEnabled(child);  // its own style is untouched
        RECT rc = BoxRect();
        // Compares twice the centre, which avoids halves: left + right should be 800. One unit of
        // slack covers odd sizes, as a width of 301 starting at 249 gives 249 + 550 = 799.
        centred = std::abs(int(rc.left + rc.right) - 800) <= 1 && std::abs(int(rc.top + rc.bottom) - 600) <= 1;
        captionPixel = plat::ReadDisplayPixel(rc.left + 3, rc.top + 3);
        // Must come before the valid answer: a refused one leaves the box open, an accepted one
        // closes it.
        EXPECT_FALSE(plat::AnswerMessageBox(IDYES));  // no such button
        EXPECT_TRUE(plat::AnswerMessageBox(IDOK));
    });
    // A child as the owner stands for its top-level window.
    EXPECT_EQ(MessageBoxA(child, kText, kCaption, MB_OK | MB_ICONERROR), IDOK);
    // MessageBoxA can return while the action is still finishing, so join before looking at its
    // results.
    helper.join();
    EXPECT_TRUE(ownerDisabled);
    EXPECT_FALSE(childDisabled);
    EXPECT_TRUE(centred);
    EXPECT_EQ(captionPixel.load(), 0x000080u);  // the caption bar
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
    EXPECT_EQ(GetFocus(), child);  // back where it was
    EXPECT_FALSE(plat::IsMessageBoxOpen());
    EXPECT_EQ(plat::MessageBoxLog().back().result, IDOK);
    // Lets the windows underneath repaint where the box stood before the pixel is read.
    Pump();
    EXPECT_NE(plat::ReadDisplayPixel(400, 300), 0x000080u);  // gone from the display
}

// One box: its buttons and default come from type, and the keys are pressed in order once it
// waits.
struct KeyCase {
    const char *name;
    UINT type;
    std::vector<UINT> keys;
    int expected;
};

TEST_F(MessageBoxTest, KeysPressTheButtons) {
    // Esc on a lone OK button counts as OK, since there is no Cancel to choose. In the Tab case
    // the focus starts on Yes, the first Tab moves it to No, the second to Cancel, and Enter
    // presses that.
    const KeyCase cases[] = {
        {"Enter on OK", MB_OK, {VK_RETURN}, IDOK},
        {"Esc on OK", MB_OK, {VK_ESCAPE}, IDOK},
        {"Esc on OK/Cancel", MB_OKCANCEL, {VK_ESCAPE}, IDCANCEL},
        {"Enter on Yes/No", MB_YESNO, {VK_RETURN}, IDYES},
        {"second default button", MB_YESNO | MB_DEFBUTTON2, {VK_RETURN}, IDNO},
        {"Tab moves to the next button", MB_YESNOCANCEL, {VK_TAB, VK_TAB, VK_RETURN}, IDCANCEL},
    };
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UINT> keys = c.keys;
        WhenOpen([keys] {
            for (UINT vk : keys) {
                plat::PostInput(Key(InputKind::KeyDown, vk));
                plat::PostInput(Key(InputKind::KeyUp, vk));
            }
        });
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.expected);
        // Frees the thread object for the WhenOpen of the next case.
        helper.join();
    }
}

TEST_F(MessageBoxTest, ClickOnTheButtonClosesIt) {
    WhenOpen([] {
        RECT rc = BoxRect();
        // A single button sits in the middle of the box's width, and 24 pixels above the bottom
        // edge falls within its height. The rectangle is in screen coordinates, as the mouse
        // events need.
        const int x = (rc.left + rc.right) / 2, y = rc.bottom - 24;  // the one button
        plat::PostInput(Mouse(InputKind::MouseMove, rc.left + 2, y));
        plat::PostInput(Mouse(InputKind::ButtonDown, rc.left + 2, y));  // beside it: nothing
        plat::PostInput(Mouse(InputKind::ButtonUp, rc.left + 2, y));
        plat::PostInput(Mouse(InputKind::MouseMove, x, y));
        plat::PostInput(Mouse(InputKind::ButtonDown, x, y));
        plat::PostInput(Mouse(InputKind::ButtonUp, x, y));
    });
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), IDOK);
}

// Global because a window procedure cannot capture; atomic because the window thread counts while
// the helper polls.
std::atomic<int> gPaints{0};
LRESULT CALLBACK CountingPainter(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PAINT) ++gPaints;
    return DefWindowProcA(h, m, w, l);
}

TEST_F(MessageBoxTest, OtherWindowsKeepPaintingAndQuitEndsTheBox) {
    RegisterRecording("Counting", nullptr, CountingPainter);
    HWND other = Popup(0, 0, 100, 100, nullptr, WS_VISIBLE, "Counting");
    Pump();
    // Forgets the paint from creation, so a count above zero means one made while the box was
    // open.
    gPaints = 0;
    std::atomic<bool> painted{false};
    WhenOpen([&] {
        // The test thread is inside MessageBoxA, so this paint can only be delivered by the box's
        // own loop.
        InvalidateRect(other, nullptr, FALSE);
        for (int i = 0; i < 5000 && gPaints == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        painted = gPaints > 0;
        PostQuitMessage(3);
    });
    std::vector<std::string> lines;
    std::mutex lm;
    plat::SetTraceListener([&](std::string_view ch, std::string_view d) {
        std::lock_guard lk(lm);
        if (ch == "msgbox") lines.emplace_back(d);
    });
    const int r = MessageBoxA(nullptr, "text", "caption", MB_OKCANCEL);
    helper.join();
    EXPECT_TRUE(painted);
    // A quit closes the box as Cancel does, and the box puts the quit back with its code for the
    // caller's loop, which reads 3 below.
    EXPECT_EQ(r, IDCANCEL);
    // The trace tells a quit from a press of Cancel.
    EXPECT_EQ(lines, std::vector<std::string>{"\"caption\" \"text\" -> CANCEL (closed by WM_QUIT)"});
    MSG m;
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);  // the quit goes on
    EXPECT_EQ(m.wParam, WPARAM(3));
}

TEST_F(MessageBoxTest, BoxAskedForByAnotherThreadRunsOnTheWindowLoop) {
    HWND owner = Popup(0, 0, 100, 100);
    Pump();
    std::atomic<int> result{0};
    std::atomic<bool> ownerDisabled{false};
    // The worker blocks in MessageBoxA while the test thread's loop below serves the box. The quit
    // is posted only after the answer has come back, so it ends that loop and not the box.
    std::thread worker([&] {
        result = MessageBoxA(owner, "from a worker", "caption", MB_YESNO);
        PostQuitMessage(0);
    });
    WhenOpen([&] {
        ownerDisabled = !IsWindowEnabled(owner);
        plat::PostInput(Key(InputKind::KeyDown, VK_TAB));  // to "No"
        plat::PostInput(Key(InputKind::KeyDown, VK_RETURN));
    });
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    worker.join();
    helper.join();
    EXPECT_EQ(result.load(), IDNO);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(plat::MessageBoxLog().back().result, IDNO);
}

TEST_F(MessageBoxTest, TaskModalWithoutOwnerDisablesEveryTopLevelWindow) {
    HWND a = Popup(0, 0, 100, 100);
    HWND b = Popup(200, 0, 100, 100);
    // The box has to remember which windows it disabled itself: enabling every window on closing
    // would wrongly enable this one.
    EnableWindow(b, FALSE);  // stays disabled afterwards
    std::atomic<bool> aDisabled{false};
    WhenOpen([&] {
        aDisabled = !IsWindowEnabled(a);
        plat::AnswerMessageBox(IDOK);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_TASKMODAL), IDOK);
    helper.join();
    EXPECT_TRUE(aDisabled);
    EXPECT_TRUE(IsWindowEnabled(a));
    EXPECT_FALSE(IsWindowEnabled(b));
}

}  // namespace
