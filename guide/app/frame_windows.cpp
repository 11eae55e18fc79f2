/*
 * Checks that the display can show the program, then builds the two windows its screens live in.
 * The outer window's user data holds the inner window's handle, and that handle is the link its
 * procedure uses to centre the inner window and to pass a close request on. CreateFrameWindows
 * stores the link before it sends the first sizing message, because that message is what fits both
 * windows to the display.
 */
#include "app/frame_windows.h"

#include "base/cp1251_literal.h"
#include "base/pictures.h"
#include "base/program_state.h"

const char *const kProgramCaption = "Ровенгал"_cp1251;
const char *const kProgramTitle = "Ровенгал - коттеджи"_cp1251;

namespace {

const char kBackdropClass[] = "Background";
const char kScreenClass[] = "MyClass";

void ShowDisplayMessage(const char *text) { MessageBoxA(nullptr, text, kProgramCaption, MB_OK | MB_TASKMODAL); }

// The two classes differ only in name, procedure and background brush; RegisterClassA copies the
// structure, so a local one will do.
WNDCLASSA FrameClass(const char *name, WNDPROC procedure, int brush) {
    WNDCLASSA c{};
    c.style = CS_BYTEALIGNCLIENT;
    c.lpfnWndProc = procedure;
    c.cbClsExtra = 0;
    c.cbWndExtra = 0;
    c.hInstance = AppInstance;
    c.hIcon = LoadIconA(AppInstance, MAKEINTRESOURCEA(1));
    c.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(brush));
    c.lpszMenuName = nullptr;
    c.lpszClassName = name;
    return c;
}

}  // namespace

bool CheckDisplay() {
    HDC screen = GetDC(nullptr);
    const int bitsPerPixel = GetDeviceCaps(screen, BITSPIXEL);
    const int width = GetDeviceCaps(screen, HORZRES);
    const int height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // The colour depth is told first: a display failing both shows only that.
    if (bitsPerPixel <= 14) {
        ShowDisplayMessage("Программе необходим как минимум режим HiColor:\n32768 цветов или 15 бит на точку"_cp1251);
        return false;
    }
    // Either side being too small is enough to refuse; exactly 800 x 600 passes.
    if (width < kScreenWidth || height < kScreenHeight) {
        ShowDisplayMessage("Программе необходимо разрешение минимум 800х600 точек"_cp1251);
        return false;
    }
    return true;
}

LRESULT CALLBACK BackdropProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        case WM_SIZE:
        case WM_DISPLAYCHANGE: {
            HDC screen = GetDC(nullptr);
            const int width = GetDeviceCaps(screen, HORZRES);
            const int height = GetDeviceCaps(screen, VERTRES);
            ReleaseDC(nullptr, screen);
            // A changed size sends WM_SIZE again from inside this call; the nested pass finds the
            // size already right, so it goes no deeper.
            MoveWindow(window, 0, 0, width, height, FALSE);
            // Zero until CreateFrameWindows has stored the handle, and sizing messages can arrive
            // before that. On a 1024 x 768 display the child goes to (1024 - 800) / 2 = 112 and
            // (768 - 600) / 2 = 84.
            HWND screenWindow = reinterpret_cast<HWND>(GetWindowLongA(window, GWL_USERDATA));
            if (screenWindow)
                MoveWindow(screenWindow, (width - kScreenWidth) / 2, (height - kScreenHeight) / 2, kScreenWidth,
                           kScreenHeight, TRUE);
            return 0;
        }
        case WM_CLOSE: {
            // Whatever screen is current decides how the program closes.
            HWND screenWindow = reinterpret_cast<HWND>(GetWindowLongA(window, GWL_USERDATA));
            return SendMessageA(screenWindow, message, wParam, lParam);
        }
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

FrameWindows CreateFrameWindows() {
    FrameWindows frame;
    // A failed registration or creation is not fatal here.
    const WNDCLASSA backdropClass = FrameClass(kBackdropClass, &BackdropProc, BLACK_BRUSH);
    RegisterClassA(&backdropClass);
    frame.backdrop = CreateWindowExA(0, kBackdropClass, kProgramTitle, WS_POPUP | WS_VISIBLE, 0, 0, kScreenWidth,
                                     kScreenHeight, nullptr, nullptr, AppInstance, nullptr);

    // DefWindowProcA is only the starting procedure: a screen puts its own in through GWL_WNDPROC.
    // With the null brush nothing is erased before a screen paints.
    const WNDCLASSA screenClass = FrameClass(kScreenClass, &DefWindowProcA, NULL_BRUSH);
    RegisterClassA(&screenClass);
    frame.screen = CreateWindowExA(0, kScreenClass, kProgramTitle, WS_CHILD, 0, 0, kScreenWidth, kScreenHeight,
                                   frame.backdrop, nullptr, AppInstance, nullptr);

    SetWindowLongA(frame.backdrop, GWL_USERDATA, reinterpret_cast<LONG_PTR>(frame.screen));
    // The sizes in the message are left at zero because the handler measures the display itself.
    SendMessageA(frame.backdrop, WM_SIZE, SIZE_RESTORED, 0);
    return frame;
}
