/*
 * Plays a film inside an existing window and returns when it is over. A worker thread sends the
 * MCI commands, one of which blocks for the whole film, while the calling thread keeps dispatching
 * messages for the window that is the film's parent. The two meet in atomic flags: the worker
 * clears IntroRunning as its last step, and that ends the caller's loop. The window's procedure is
 * swapped for the duration and put back afterwards.
 */
#include "app/intro_movie.h"

#include <mmsystem.h>

#include <cstdio>
#include <cstring>

#include "base/mci_open.h"

const char *IntroPath = "";
std::atomic<BYTE> IntroRunning{0};
// Cleared by a key, a click or the window's destruction; the worker looks at it only after the
// waited play has returned.
std::atomic<BYTE> IntroKeepPolling{1};
// Kept after the thread ends; the next PlayIntro closes it.
HANDLE IntroThread = nullptr;

namespace {
constexpr UINT_PTR kIntroTimer = 1;
// (800 - 320) / 2 = 240 and (600 - 240) / 2 = 180.
constexpr LONG kMovieLeft = 240, kMovieTop = 180;  // a 320 x 240 film in the middle of the screen area
}  // namespace

LRESULT CALLBACK IntroProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            PostQuitMessage(0);
            IntroKeepPolling = 0;
            break;
        case WM_CHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            IntroKeepPolling = 0;
            break;
        case WM_PAINT: {
            HDC screen = GetDC(nullptr);
            const RECT area{0, 0, GetDeviceCaps(screen, HORZRES), GetDeviceCaps(screen, VERTRES)};
            ReleaseDC(nullptr, screen);
            // This DC does not validate the window; DefWindowProcA does that when the message
            // falls through to it.
            HDC dc = GetDC(window);
            HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
            FillRect(dc, &area, black);
            DeleteObject(black);
            ReleaseDC(window, dc);
            break;
        }
        default:
            break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

DWORD WINAPI IntroThreadMain(LPVOID window) {
    IntroRunning = 1;
    char command[512];
    if (FormatMciOpen(command, sizeof command, IntroPath, "alias Intro parent %ld style %ld",
                      static_cast<long>(reinterpret_cast<LONG_PTR>(window)), static_cast<long>(WS_CHILD)))
        mciSendStringA(command, nullptr, 0, nullptr);
    std::snprintf(command, sizeof command, "put Intro window client at %ld %ld 320 240", static_cast<long>(kMovieLeft),
                  static_cast<long>(kMovieTop));
    mciSendStringA(command, nullptr, 0, nullptr);
    // Returns when the film has played to its end; input does not cut it short.
    mciSendStringA("play Intro wait", nullptr, 0, nullptr);
    // Also ends on a failed status command, so a film that did not open cannot hold the worker
    // here.
    while (IntroKeepPolling) {
        Sleep(100);
        char mode[200] = {};
        if (mciSendStringA("status Intro mode", mode, sizeof mode, nullptr) != 0) break;
        if (std::strcmp(mode, "stopped") == 0) break;
    }
    mciSendStringA("stop Intro", nullptr, 0, nullptr);
    Sleep(2000);  // the last frame stays a moment
    // Closed before the flag drops, so the next intro finds the alias free.
    mciSendStringA("close Intro", nullptr, 0, nullptr);
    IntroRunning = 0;
    return 0;
}

bool PlayIntro(HWND window, const char *path) {
    IntroPath = path ? path : "";
    const LONG_PTR previous = GetWindowLongA(window, GWL_WNDPROC);
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&IntroProc));
    // Set here as well as in the thread: the loop below could otherwise test the flag before the
    // thread has started, and end at once.
    IntroRunning = 1;
    ShowCursor(FALSE);
    if (IntroThread) CloseHandle(IntroThread);
    IntroThread = CreateThread(nullptr, 0, &IntroThreadMain, window, 0, nullptr);
    if (!IntroThread) IntroRunning = 0;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    // GetMessageA blocks while the queue is empty, so without these ticks the loop might not
    // notice the cleared flag.
    SetTimer(window, kIntroTimer, 100, nullptr);  // only wakes the loop below

    bool quit = false;
    MSG message;
    while (IntroRunning) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        // 0 means WM_QUIT and -1 an error; both leave the loop, but only the first counts as a
        // quit.
        if (got <= 0) {
            quit = got == 0;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    KillTimer(window, kIntroTimer);
    ShowCursor(TRUE);
    // Restored before the WM_PAINT is posted, so that the earlier procedure receives it and draws
    // its screen.
    SetWindowLongA(window, GWL_WNDPROC, previous);
    PostMessageA(window, WM_PAINT, 0, 0);
    if (quit) {
        // The program is ending: leave the quit for the main loop.
        PostQuitMessage(static_cast<int>(message.wParam));
        return false;
    }
    return true;
}
