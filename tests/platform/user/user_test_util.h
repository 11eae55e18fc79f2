// Helpers of the USER tests: a window procedure that records what it gets,
// pumping the queue dry, and windows made in one line.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "internal/display.h"
#include "internal/input.h"

namespace usertest {

// Records the messages that windows receive and runs the queue for the tests. Window procedures
// append Seen entries to the one log, Pump() dispatches what waits, and MessagesOf() and Only()
// pick entries by window or by message. UserTest makes a display, empties the log and registers
// "Rec" before each test, and Popup() and Child() use that class by default. The log has no lock,
// so recording belongs on one thread at a time.
struct Seen {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};

// A reference to the one list of the process, so clear() on the result empties it for all users.
inline std::vector<Seen> &Log() {
    static std::vector<Seen> log;
    return log;
}

// Records every message, then leaves it to the default procedure.
inline LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    Log().push_back({h, m, w, l});
    return DefWindowProcA(h, m, w, l);
}

// Keeps the order of arrival. An empty `only` lets every message through, and its own order has no
// effect.
inline std::vector<UINT> MessagesOf(HWND h, const std::vector<UINT> &only = {}) {
    std::vector<UINT> out;
    for (const Seen &s : Log()) {
        if (s.hwnd != h) continue;
        if (!only.empty() && std::find(only.begin(), only.end(), s.msg) == only.end()) continue;
        out.push_back(s.msg);
    }
    return out;
}

// Returns copies, which stay valid when the log is cleared or grows.
inline std::vector<Seen> Only(UINT msg) {
    std::vector<Seen> out;
    for (const Seen &s : Log())
        if (s.msg == msg) out.push_back(s);
    return out;
}

// Gives 0 when the registration fails, for example because the name is taken.
inline ATOM RegisterRecording(const char *name, HBRUSH background = nullptr, WNDPROC proc = RecordingProc) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    return RegisterClassA(&wc);
}

// Takes and dispatches messages until none is left (WM_QUIT is not taken).
// Returns the number dispatched.
inline int Pump(int limit = 10000) {
    MSG m;
    int n = 0;
    // Looks first and takes second, so that WM_QUIT stays in the queue. The limit ends the loop if
    // a window never validates its WM_PAINT.
    while (n < limit && PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) {
        if (m.message == WM_QUIT) break;
        PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE);
        TranslateMessage(&m);
        DispatchMessageA(&m);
        ++n;
    }
    return n;
}

inline plat::InputEvent Mouse(plat::InputKind kind, int x, int y) {
    plat::InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

inline plat::InputEvent Key(plat::InputKind kind, UINT vk, bool alt = false) {
    plat::InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.alt = alt;
    return e;
}

inline plat::InputEvent Char(unsigned char ch) {
    plat::InputEvent e;
    e.kind = plat::InputKind::Char;
    e.ch = ch;
    return e;
}

class UserTest : public ::testing::Test {
  protected:
    void SetUp() override {
        plat::CreateDisplay(800, 600, 32);
        Log().clear();
        RegisterRecording("Rec");
    }
    // A style passed here replaces WS_VISIBLE, so 0 makes a hidden window. Position is in screen
    // coordinates, even with an owner.
    HWND Popup(int x, int y, int w, int h, HWND owner = nullptr, DWORD style = WS_VISIBLE, const char *cls = "Rec") {
        return CreateWindowExA(0, cls, "", WS_POPUP | style, x, y, w, h, owner, nullptr, nullptr, nullptr);
    }
    // Position counts from the parent's client area.
    HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_VISIBLE, DWORD ex = 0,
               const char *cls = "Rec") {
        return CreateWindowExA(ex, cls, "", WS_CHILD | style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
};

}  // namespace usertest
