// The repaint oracle and the program's other threads: a page that a second
// thread turns and draws while the oracle repaints is a change under way,
// not a display that differs from its repaint.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "testing/driver.h"

namespace {

using plat::testing::Driver;
using plat::testing::DriverOptions;

constexpr COLORREF kPageColour[] = {RGB(0, 0, 0), RGB(200, 30, 30), RGB(30, 30, 200)};

// The program's state, shared by its window thread and its page thread.
std::atomic<int> page{1};
std::atomic<bool> turnAtNextPaint{false};
std::mutex turnMutex;
std::condition_variable turnChanged;
bool turnWanted = false, turned = false, quitting = false;
HWND pageWindow = nullptr;

void FillPage(HDC dc) {
    RECT r{0, 0, 200, 100};
    HBRUSH brush = CreateSolidBrush(kPageColour[page.load()]);
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

// Turns the page when asked and draws it straight into the window, as an
// animation thread does.
DWORD WINAPI PageThread(LPVOID) {
    std::unique_lock lock(turnMutex);
    turnChanged.wait(lock, [] { return turnWanted || quitting; });
    if (quitting) return 0;
    page = 2;
    HDC dc = GetDC(pageWindow);
    FillPage(dc);
    ReleaseDC(pageWindow, dc);
    turned = true;
    turnChanged.notify_all();
    return 0;
}

LRESULT CALLBACK PageProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m != WM_PAINT) return DefWindowProcA(w, m, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    if (turnAtNextPaint.exchange(false)) {
        // The page thread turns the page in the middle of this paint.
        std::unique_lock lock(turnMutex);
        turnWanted = true;
        turnChanged.notify_all();
        turnChanged.wait_for(lock, std::chrono::seconds(5), [] { return turned; });
    }
    FillPage(dc);
    EndPaint(w, &ps);
    return 0;
}

int WINAPI PagesMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &PageProc;
    wc.hInstance = instance;
    wc.lpszClassName = "Pages";
    RegisterClassA(&wc);
    pageWindow =
        CreateWindowExA(0, "Pages", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr, instance, nullptr);
    UpdateWindow(pageWindow);
    HANDLE thread = CreateThread(nullptr, 0, &PageThread, nullptr, 0, nullptr);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
    {
        std::lock_guard lock(turnMutex);
        quitting = true;
    }
    turnChanged.notify_all();
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return 0;
}

TEST(RepaintCheck, APageAnotherThreadDrawsDuringTheRepaintIsNoQuietPoint) {
    DriverOptions options;
    options.width = 320;
    options.height = 240;
    Driver app(&PagesMain, options);
    ASSERT_TRUE(app.WaitIdle());
    ASSERT_EQ(app.Pixel(100, 50), 0xC81E1Eu);

    turnAtNextPaint = true;
    const plat::testing::RepaintCheck check = app.CheckRepaint();
    {
        std::lock_guard lock(turnMutex);
        EXPECT_TRUE(turned) << "the page thread never turned the page";
    }
    EXPECT_TRUE(check.quiet);
    EXPECT_TRUE(check.settled);
    EXPECT_TRUE(check.differences.empty()) << "differs at " << check.Describe();
    EXPECT_EQ(app.Pixel(100, 50), 0x1E1EC8u);
}

}  // namespace
