/*
 * Tests the reset that lets many tests share one process. The first test leaves state of many
 * kinds behind, calls ResetProcessStateForTests, and then checks through the public calls that it
 * is gone. The second holds a thread inside its routine to show that the reset refuses and changes
 * nothing until that thread has ended.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <condition_variable>
#include <mutex>

#include "internal/clock.h"
#include "testing/hooks.h"

using namespace plat;

namespace {

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

DWORD WINAPI ReturnAtOnce(LPVOID) { return 0; }

// Registering a name that is already taken returns 0. A second success with the same name
// therefore proves that the reset dropped the class.
ATOM RegisterProbeClass() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "ResetProbe";
    return RegisterClassA(&wc);
}

TEST(ProcessStateReset, LeavesNothingOfTheLastTestBehind) {
    ASSERT_NE(RegisterProbeClass(), 0);
    HWND hwnd =
        CreateWindowExA(0, "ResetProbe", "", WS_POPUP | WS_VISIBLE, 0, 0, 64, 64, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_TRUE(PostMessageA(hwnd, WM_USER, 0, 0));
    // Together with the posted message this gives the queue two sources, and the PeekMessageA
    // below must find neither.
    ASSERT_NE(SetTimer(nullptr, 0, 10, nullptr), 0u);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ASSERT_NE(brush, nullptr);
    HANDLE done = CreateThread(nullptr, 0, ReturnAtOnce, nullptr, 0, nullptr);  // a handle left open
    ASSERT_NE(done, nullptr);
    // The routine has to be over before the reset, which refuses while a thread runs. Only the
    // open handle is left.
    ASSERT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
    SetClockSpeed(4.0);
    SetClockHeld(true);
    // Read while the clock is held, so the later comparison has a fixed value: after the reset the
    // time may not lie beyond it.
    const uint64_t before = ClockNowMs();

    ASSERT_TRUE(ResetProcessStateForTests());

    EXPECT_FALSE(IsWindow(hwnd));
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // Zero is the answer for a handle that names no object.
    EXPECT_EQ(GetObjectType(brush), 0u);
    EXPECT_FALSE(CloseHandle(done));
    EXPECT_FALSE(ClockHeld());
    EXPECT_EQ(ClockSpeed(), 1.0);
    EXPECT_LE(ClockNowMs(), before);
    // The classes are gone, the layer's own ones come back with the next window.
    EXPECT_NE(RegisterProbeClass(), 0);
    HWND label = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(label, nullptr);
    // Stock objects belong to the layer and not to a test, so they must still be usable after the
    // reset.
    EXPECT_NE(GetObjectType(GetStockObject(WHITE_BRUSH)), 0u);
    DestroyWindow(label);
}

// The flag is what the thread waits for, not the signal itself. An opening that comes before the
// wait is then not lost, and a spurious wake-up does not let the thread through.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

DWORD WINAPI WaitAtGate(LPVOID param) {
    auto *gate = static_cast<Gate *>(param);
    std::unique_lock lock(gate->mutex);
    gate->opened.wait(lock, [&] { return gate->open; });
    return 7;
}

TEST(ProcessStateReset, RefusesWhileAProgramThreadRuns) {
    ASSERT_NE(RegisterProbeClass(), 0);
    HWND hwnd = CreateWindowExA(0, "ResetProbe", "", WS_POPUP, 0, 0, 8, 8, nullptr, nullptr, nullptr, nullptr);
    // Lives on this test's stack, so the thread must be finished with it before the test returns.
    Gate gate;
    HANDLE thread = CreateThread(nullptr, 0, WaitAtGate, &gate, 0, nullptr);
    ASSERT_NE(thread, nullptr);

    EXPECT_FALSE(ResetProcessStateForTests());
    EXPECT_TRUE(IsWindow(hwnd));  // nothing changed

    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
    ASSERT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);
    // The same call now succeeds although the window is still open: the running thread alone stood
    // in its way.
    EXPECT_TRUE(ResetProcessStateForTests());
    EXPECT_FALSE(IsWindow(hwnd));
}

}  // namespace
