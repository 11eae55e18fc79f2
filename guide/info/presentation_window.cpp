/*
 * Runs a modal picture window over a parent while a second thread changes its pages.
 * RunPresentationWindow copies the fixed values of a PresentationLook into a PresentationState,
 * creates the window, loads the bitmaps and loops until the window procedure sets the done flag.
 * Thread and painting share that state through DrawShownPage, which picks the page by the atomic
 * shownPage. The bitmaps are loaded before the thread starts and deleted after it has been joined,
 * so the picture table needs no lock.
 */
#include "info/presentation_window.h"

#include <mmsystem.h>

#include <cstdio>

#include "shell/cp1251_literal.h"
#include "shell/dib_image.h"
#include "shell/media.h"
#include "shell/shell_globals.h"

namespace {

constexpr LONG kDayMs = 24L * 3600000L;

// Ignores the date, so the result runs from 0 to 86,399,999 and fits a LONG; ElapsedMilliseconds
// makes up for the lost day.
LONG MillisecondsOfDay(const SYSTEMTIME &t) {
    return t.wHour * 3600000L + t.wMinute * 60000L + t.wSecond * 1000L + t.wMilliseconds;
}

// Decodes a picture for display and keeps its top-left width x height pixels
// in a display-compatible bitmap; null when the file cannot be decoded.
HBITMAP LoadPresentationPicture(const char *path, int width, int height) {
    DibImage picture(24, 1, 1);
    if (!DecodeForDisplay(&picture, path)) return nullptr;
    if (width <= 0) width = picture.width;
    if (height <= 0) height = picture.height;
    HDC screen = GetDC(nullptr);
    // Made from the screen's context, because a fresh memory context would give a monochrome
    // bitmap.
    HBITMAP copy = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    if (!copy) return nullptr;
    HDC to = CreateCompatibleDC(nullptr);
    HDC from = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTo = SelectObject(to, copy);
    HGDIOBJ oldFrom = SelectObject(from, picture.Bitmap());
    BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
    // Both bitmaps leave their contexts first, since a bitmap still selected into one cannot be
    // deleted; the caller then owns the copy.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

void SetDisabled(HWND window, bool disabled) {
    const LONG_PTR style = GetWindowLongA(window, GWL_STYLE);
    SetWindowLongA(window, GWL_STYLE, disabled ? style | WS_DISABLED : style & ~LONG_PTR(WS_DISABLED));
}

}  // namespace

// From 23:59:55 (86,395,000) to 00:00:05 (5,000) the difference is -86,390,000; adding a day gives
// 10,000. This holds only for spans shorter than a day.
LONG ElapsedMilliseconds(const SYSTEMTIME &later, const SYSTEMTIME &earlier) {
    LONG elapsed = MillisecondsOfDay(later) - MillisecondsOfDay(earlier);
    if (elapsed < 0) elapsed += kDayMs;
    return elapsed;
}

void DrawShownPage(HDC dc, const PresentationState &state) {
    // Read once, so that the checks and the drawing use the same page even if the thread moves on
    // in between.
    const int page = state.shownPage.load();
    if (page < 1 || page > state.pageCount || !state.pages[page]) return;
    const RECT &r = state.pageRect;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, state.pages[page]);
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
}

void AnimatePages(const HWND &window, PresentationState &state) {
    SYSTEMTIME reference;
    GetSystemTime(&reference);
    int next = 2;
    while (!state.stopAnimation.load()) {
        SYSTEMTIME now;
        GetSystemTime(&now);
        if (ElapsedMilliseconds(now, reference) < kPageInterval) {
            Sleep(100);
            continue;
        }
        reference = now;
        // A page that failed to load is passed over: the one before it stays up for another
        // interval, while next still moves on.
        if (next <= state.pageCount && state.pages[next]) {
            state.shownPage = next;
            HDC dc = GetDC(window);
            DrawShownPage(dc, state);
            ReleaseDC(window, dc);
        }
        next = next >= state.pageCount ? 1 : next + 1;
    }
}

void RunPresentationWindow(const PresentationLook &look, PresentationState &state, HWND parent) {
    *state.done = 0;
    // An earlier run leaves this true, which would end a new animation loop at once.
    state.stopAnimation = false;
    state.pageCount = look.pageCount;
    state.pageRect = look.pageRect;
    state.shownPage = 0;

    WNDCLASSA windowClass{};
    windowClass.style = CS_BYTEALIGNCLIENT;
    windowClass.lpfnWndProc = look.procedure;
    windowClass.hInstance = AppInstance;
    windowClass.hCursor = ArrowCursor;
    windowClass.lpszClassName = look.className;
    RegisterClassA(&windowClass);

    HWND window = CreateWindowExA(0, look.className, "Об Ровенгал"_cp1251, WS_POPUP, 0, 0, 800, 600, parent, nullptr,
                                  AppInstance, nullptr);
    // Without a window nothing could ever close the loop below.
    if (!window) return;
    // Must be set before the thread starts, as the thread gets the address of this field.
    state.window = window;

    char path[300];
    std::snprintf(path, sizeof path, "%s%s", look.folder, look.mainPicture);
    state.mainPicture = LoadPresentationPicture(path, look.mainWidth, look.mainHeight);
    // Slot 0 stays unused; pageCount must not exceed kMaxPresentationPages, or the loop would
    // write past the array.
    for (int n = 1; n <= look.pageCount; ++n) {
        std::snprintf(path, sizeof path, look.pageFormat, look.folder, static_cast<long>(n));
        state.pages[n] = LoadPresentationPicture(path, 0, 0);
    }

    SetDisabled(parent, true);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - 800) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - 600) / 2;
    MoveWindow(window, x, y, 800, 600, TRUE);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);

    if (look.companyMovie) {
        char command[256];
        if (FormatMciOpen(command, sizeof command, "Main_Window\\Torvi\\Torvi.Avi",
                          "alias Torvi style child parent %ld", static_cast<long>(reinterpret_cast<LONG_PTR>(window))))
            mciSendStringA(command, nullptr, 0, nullptr);
        mciSendStringA("put Torvi window at 451 22 320 240", nullptr, 0, nullptr);
        mciSendStringA("play Torvi repeat", nullptr, 0, nullptr);
    }

    HANDLE thread = CreateThread(nullptr, 0, look.animation, &state.window, 0, nullptr);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        if (*state.done) break;
    }

    // The thread tests the request at every 100 ms check and holds no
    // device context between them.
    state.stopAnimation = true;
    if (thread) {
        // Joined before the window and the bitmaps go, because the thread draws into the one from
        // the other.
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
    }
    if (look.companyMovie) {
        mciSendStringA("stop Torvi", nullptr, 0, nullptr);
        mciSendStringA("close Torvi", nullptr, 0, nullptr);
    }

    *state.done = 1;  // from here on the window lets the focus go
    // Enabled before the window is destroyed; with a disabled owner Windows could activate another
    // program's window instead.
    SetDisabled(parent, false);
    SetFocus(parent);
    DestroyWindow(window);
    state.window = nullptr;
    if (state.mainPicture) DeleteObject(state.mainPicture);
    state.mainPicture = nullptr;
    for (HBITMAP &page : state.pages) {
        if (page) DeleteObject(page);
        page = nullptr;
    }
}
