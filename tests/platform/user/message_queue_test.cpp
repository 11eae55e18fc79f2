// The message queue: what GetMessageA returns in which order, nested loops and
// WM_QUIT, other threads posting and sending, timers, idleness.
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "internal/clock.h"
#include "user_test_util.h"

using namespace usertest;

namespace {

// Runs its own message loops in place of Pump, so that a test sees exactly what the retrieval
// calls return and when a loop ends. Results come from the MSG just retrieved, or from the log and
// globals that window procedures fill during dispatch. Each test starts with one painted window
// and a cleared log. Where a second thread takes part, the test thread keeps serving the queue
// until that thread posts a quit and joins it only then; joining sooner would block the thread
// that must answer its sends.
constexpr UINT kPing = WM_USER + 1;

class MessageQueueTest : public UserTest {
  protected:
    void SetUp() override {
        UserTest::SetUp();
        win = Popup(0, 0, 100, 100);
        // A fatal failure here makes the framework skip the test body, so the tests can use win
        // unchecked.
        ASSERT_TRUE(win);
        Pump();  // the first paint
        Log().clear();
    }
    HWND win = nullptr;
};

// Sleeps in real time, whatever speed the platform clock has been set to.
void SleepReal(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// setup queues its events in an order other than the expected one wherever their kinds differ, so
// a queue that merely returned things as they arrived would fail.
struct OrderCase {
    const char *name;
    std::function<void(HWND)> setup;
    std::vector<UINT> expected;
};

TEST_F(MessageQueueTest, RetrievalOrder) {
    const OrderCase cases[] = {
        {"posted before quit, quit before paint",
         [](HWND h) {
             InvalidateRect(h, nullptr, FALSE);
             PostQuitMessage(0);
             PostMessageA(h, kPing, 0, 0);
         },
         {kPing, WM_QUIT, WM_PAINT}},
        {"posted in FIFO order before paint",
         [](HWND h) {
             InvalidateRect(h, nullptr, FALSE);
             PostMessageA(h, kPing, 0, 0);
             PostMessageA(h, kPing + 1, 0, 0);
         },
         {kPing, kPing + 1, WM_PAINT}},
        {"a posted WM_PAINT is a posted message",
         [](HWND h) {
             PostQuitMessage(0);
             PostMessageA(h, WM_PAINT, 0, 0);
         },
         {WM_PAINT, WM_QUIT}},
        {"input after posted, before quit",
         [](HWND h) {
             plat::PostInput(Mouse(plat::InputKind::MouseMove, 10, 10));
             PostQuitMessage(0);
             PostMessageA(h, kPing, 0, 0);
         },
         {kPing, WM_SETCURSOR, WM_MOUSEMOVE, WM_QUIT}},
        {"paint before a due timer",
         [](HWND h) {
             SetTimer(h, 1, 10, nullptr);
             // Longer than the 10 ms period, so the timer is already due when the paint is
             // requested and the two really compete.
             SleepReal(30);
             InvalidateRect(h, nullptr, FALSE);
         },
         {WM_PAINT, WM_TIMER}},
    };
    for (const OrderCase &c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        c.setup(win);
        std::vector<UINT> got;
        // Everything is queued: drain it (WM_SETCURSOR is sent on the way to
        // the mouse message; a timer would fire again later).
        MSG m;
        // PeekMessageA returns when the queue is empty instead of blocking, and it returns TRUE
        // for WM_QUIT, so the loop can go on to what is ranked behind the quit.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                // A quit belongs to no window and no procedure would log it, so it is entered by
                // hand at its place in the order.
                Log().push_back({nullptr, WM_QUIT, 0, 0});
                continue;
            }
            // Dispatching WM_PAINT also validates the window through the default handling; left
            // invalid, it would be offered again without end.
            DispatchMessageA(&m);
            if (m.message == WM_TIMER) break;
        }
        // Reads the log, not the retrieved messages, because WM_SETCURSOR is sent straight to the
        // procedure and does not come out of PeekMessageA.
        for (const Seen &s : Log())
            if (s.msg == WM_QUIT || s.msg == WM_PAINT || s.msg == WM_TIMER || s.msg >= WM_USER ||
                s.msg == WM_MOUSEMOVE || s.msg == WM_SETCURSOR)
                got.push_back(s.msg);
        EXPECT_EQ(got, c.expected);
        // Simply fails in the cases that set no timer. With the Pump after it, nothing is carried
        // into the next case.
        KillTimer(win, 1);
        Pump();
    }
}

TEST_F(MessageQueueTest, QuitCarriesItsCodeAndIsTakenOnce) {
    PostQuitMessage(42);
    MSG m;
    // Looking at the quit without removing it must leave it for GetMessageA, which reports it by
    // returning FALSE with the code in wParam. The last peek shows it was used up.
    EXPECT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, UINT(WM_QUIT));
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, WPARAM(42));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

// A nested loop run from a window procedure serves every window, ends on the
// WM_QUIT posted inside it, and the outer loop goes on to its own WM_QUIT.
HWND gOther = nullptr;
// Records the steps of both loops in one sequence, which is what proves how they nest.
std::vector<std::string> gTrail;

// The first message enters a nested loop, which serves gOther; gOther's handler posts quit 1, and
// that ends the nested loop alone. The last message is then handled by the outer loop, which quit
// 7 ends. gOther must be set before the first message is dispatched.
LRESULT CALLBACK NestingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
        case kPing: {
            gTrail.push_back("nested start");
            PostMessageA(gOther, kPing + 1, 0, 0);
            MSG msg;
            while (GetMessageA(&msg, nullptr, 0, 0)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            gTrail.push_back("nested end");
            // Posted once the nested loop has ended, so only the outer loop can deliver it.
            PostMessageA(h, kPing + 2, 0, 0);
            return 0;
        }
        case kPing + 1:
            gTrail.push_back("other window served");
            PostQuitMessage(1);
            return 0;
        case kPing + 2:
            gTrail.push_back("outer continues");
            PostQuitMessage(7);
            return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST_F(MessageQueueTest, NestedLoopEndsOnQuitAndOuterLoopKeepsRunning) {
    RegisterRecording("Nesting", nullptr, NestingProc);
    HWND h = Popup(0, 0, 10, 10, nullptr, 0, "Nesting");
    gOther = Popup(20, 20, 10, 10, nullptr, 0, "Nesting");
    gTrail.clear();
    PostMessageA(h, kPing, 0, 0);
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    // The codes differ so that the loops can be told apart: 1 here would mean the nested quit had
    // leaked out.
    EXPECT_EQ(m.wParam, WPARAM(7));
    EXPECT_EQ(gTrail,
              (std::vector<std::string>{"nested start", "other window served", "nested end", "outer continues"}));
}

TEST_F(MessageQueueTest, WindowFilterTakesTheWindowAndItsChildrenOnly) {
    HWND other = Popup(200, 0, 50, 50);
    HWND child = Child(win, 0, 0, 10, 10);
    Pump();
    // Posted first, so an unfiltered call would return it first. The filter has to pass over it
    // and still leave it queued for the unfiltered peek below.
    PostMessageA(other, kPing, 0, 0);
    PostMessageA(child, kPing + 1, 0, 0);
    PostMessageA(win, kPing + 2, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, win, 0, 0));
    EXPECT_EQ(m.hwnd, child);
    ASSERT_TRUE(GetMessageA(&m, win, 0, 0));
    EXPECT_EQ(m.hwnd, win);
    EXPECT_FALSE(PeekMessageA(&m, win, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    // A handle that names no window gives -1, not FALSE, so a plain while loop on the result would
    // keep running.
    EXPECT_EQ(GetMessageA(&m, HWND(uintptr_t(0x7777)), 0, 0), -1);
}

TEST_F(MessageQueueTest, PeekWithoutRemoveLeavesTheMessage) {
    PostMessageA(win, kPing, 5, 6);
    MSG m;
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_TRUE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, kPing);
    EXPECT_EQ(m.wParam, WPARAM(5));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, OtherThreadsPostAndSend) {
    std::atomic<LRESULT> sendResult{0};
    // Converts to a plain window procedure because it captures nothing. The ping is answered
    // without being recorded: 21 comes back as 42.
    RegisterRecording("Sender", nullptr, [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == kPing) return LRESULT(w * 2);
        return RecordingProc(h, m, w, l);
    });
    HWND h = Popup(0, 0, 10, 10, nullptr, 0, "Sender");
    std::thread other([&] {
        // Waits until the test thread sits in its loop, since the send below blocks until that
        // loop runs the procedure.
        ASSERT_TRUE(plat::WaitIdle(5000));
        sendResult = SendMessageA(h, kPing, 21, 0);  // runs on the window thread
        PostMessageA(h, kPing + 1, 0, 0);
        PostQuitMessage(0);
    });
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    other.join();
    EXPECT_EQ(sendResult.load(), 42);
    EXPECT_EQ(MessagesOf(h, {kPing + 1}).size(), 1u);
}

TEST_F(MessageQueueTest, IdleWhileWaitingAndDispatchCountAdvances) {
    // Idle means that the window thread is waiting for messages; here it is still running the
    // test.
    EXPECT_FALSE(plat::IsIdle());  // not waiting yet
    std::atomic<bool> sawIdle{false}, sawProgress{false};
    std::thread other([&] {
        sawIdle = plat::WaitIdle(5000);
        // Read while the loop is idle, so the count stands still until the ping is dispatched.
        const uint64_t before = plat::DispatchCount();
        PostMessageA(win, kPing, 0, 0);
        plat::WaitIdle(5000);
        // The WaitIdle before this may return before the ping has even been picked up, so the
        // count is polled as well, for at least a second in all. Only then does waiting for
        // idleness show that the ping is done.
        for (int i = 0; i < 500 && plat::DispatchCount() == before; ++i) SleepReal(2);
        sawProgress = plat::DispatchCount() > before && plat::WaitIdle(5000);
        PostQuitMessage(0);
    });
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) DispatchMessageA(&m);
    other.join();
    EXPECT_TRUE(sawIdle);
    EXPECT_TRUE(sawProgress);
}

TEST_F(MessageQueueTest, DestroyedWindowLosesItsMessagesAndEveryCallFails) {
    PostMessageA(win, kPing, 0, 0);
    // Unlike the ping, this quit must outlive its window, and its wParam becomes the exit code.
    PostMessageA(win, WM_QUIT, 4, 0);
    ASSERT_TRUE(DestroyWindow(win));
    MSG m;
    // Its messages are gone, but a quit posted to it still ends the loop.
    EXPECT_EQ(GetMessageA(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, WPARAM(4));
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
    // From here on the handle is stale: the calls must report failure through their return values.
    EXPECT_FALSE(PostMessageA(win, kPing, 0, 0));
    EXPECT_EQ(SendMessageA(win, kPing, 0, 0), 0);
    EXPECT_FALSE(IsWindow(win));
    EXPECT_FALSE(ShowWindow(win, SW_SHOW));
    EXPECT_FALSE(DestroyWindow(win));
    RECT rc;
    EXPECT_FALSE(GetClientRect(win, &rc));
    EXPECT_EQ(GetWindowLongA(win, GWL_STYLE), 0);
    EXPECT_FALSE(SetTimer(win, 1, 10, nullptr));
}

// --- timers

int gTimerProcCalls = 0;
// Called by DispatchMessageA, not by a window procedure; the counter is global because a timer
// callback has no room for a context pointer.
void CALLBACK CountingTimerProc(HWND, UINT msg, UINT_PTR, DWORD) {
    if (msg == WM_TIMER) ++gTimerProcCalls;
}

TEST_F(MessageQueueTest, TimersFireOnThePlatformClockWhenNothingElseWaits) {
    // A faster clock keeps the timer waits short in real time. It is set before start is read, so
    // both time stamps are taken at the same speed.
    plat::SetClockSpeed(20);
    const DWORD start = GetTickCount();
    ASSERT_EQ(SetTimer(win, 5, 200, nullptr), UINT_PTR(5));
    // Queued after the timer was set, yet it comes out first because the timer still has its
    // period to run.
    PostMessageA(win, kPing, 0, 0);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kPing);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, UINT(WM_TIMER));
    EXPECT_EQ(m.wParam, WPARAM(5));
    // Unsigned subtraction stays right even if the tick count wraps between the two readings.
    EXPECT_GE(m.time - start, 200u);  // platform milliseconds
    EXPECT_TRUE(KillTimer(win, 5));
    EXPECT_FALSE(KillTimer(win, 5));
    SetTimer(win, 6, 50, nullptr);
    PostMessageA(win, kPing, 0, 0);
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, kPing);
    // Even if the period has run out by now, a killed timer must leave no WM_TIMER to be found.
    KillTimer(win, 6);
    EXPECT_FALSE(PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, TimerProcIsCalledByDispatchAndForgedOnesAreNot) {
    plat::SetClockSpeed(20);
    gTimerProcCalls = 0;
    // Without a window the id passed in is ignored and a new one is returned, which KillTimer
    // needs later.
    UINT_PTR id = SetTimer(nullptr, 0, 100, CountingTimerProc);
    ASSERT_NE(id, 0u);
    MSG m;
    ASSERT_TRUE(GetMessageA(&m, nullptr, 0, 0));
    ASSERT_EQ(m.message, UINT(WM_TIMER));
    EXPECT_EQ(m.hwnd, nullptr);
    DispatchMessageA(&m);
    EXPECT_EQ(gTimerProcCalls, 1);
    // The MSG kept in m still carries the callback in its lParam. Dispatch must therefore check it
    // against the live timers before calling, or the count would reach 2.
    KillTimer(nullptr, id);
    // After the kill the same message names no live timer: nothing is called.
    DispatchMessageA(&m);
    EXPECT_EQ(gTimerProcCalls, 1);
}

}  // namespace
