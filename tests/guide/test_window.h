// Windows of the guide's tests: the stand-in for one of the program's
// full-screen windows, and a message pump that never ends the test.
#pragma once
#include <windows.h>

struct FullScreenWindowClass {
    const char *name;
    WNDPROC proc = &DefWindowProcA;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
};

// A visible 800 x 600 pop-up at the display's origin, of the class described
// (registered here); null when it cannot be made.
inline HWND CreateFullScreenWindow(const FullScreenWindowClass &cls) {
    WNDCLASSA c{};
    c.lpfnWndProc = cls.proc;
    c.lpszClassName = cls.name;
    c.hCursor = cls.cursor;
    c.hbrBackground = cls.background;
    RegisterClassA(&c);
    return CreateWindowExA(0, cls.name, "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr, nullptr, nullptr);
}

// Translates and dispatches what is queued; a quit message is not acted on
// but reported: true when one came.
inline bool DispatchQueued() {
    bool quit = false;
    MSG m;
    for (int i = 0; i < 10000 && PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (m.message == WM_QUIT) {
            quit = true;
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
    return quit;
}
