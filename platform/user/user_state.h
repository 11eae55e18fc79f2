// USER's records: window classes, windows and their tree, focus, capture and
// activation. Everything here is used under WorldLock; no window procedure is
// ever called while it is held.
#pragma once
#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "internal/region.h"

namespace plat::user {

struct WindowClass {
    std::string name;  // as registered
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0, wndExtra = 0;
    HINSTANCE instance = nullptr;
    HICON icon = nullptr, iconSmall = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    ATOM atom = 0;
    bool system = false;  // registered by the layer ("static", the message box)
};

struct Window {
    HWND handle = nullptr;
    std::shared_ptr<WindowClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0, exStyle = 0;
    HWND parent = nullptr;       // WS_CHILD windows only
    HWND owner = nullptr;        // top-level windows created with a parent
    std::vector<HWND> children;  // z-order, top first
    IntRect rect;                // in the parent's client coordinates; top-level: display
    std::string text;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;  // GWL_ID (the menu argument of a child)
    std::vector<uint8_t> extra;

    Region update;  // client coordinates
    bool erase = false;
    bool internalPaint = false;
    // Exposed by hiding, showing, moving or destroying a window: the pending
    // erase is done at once, before any paint (see paint.cpp).
    bool eraseNow = false;

    bool created = false;     // WM_CREATE went through
    bool destroying = false;  // DestroyWindow under way

    bool IsChild() const { return (style & WS_CHILD) && parent; }
};

struct UserState {
    std::map<uintptr_t, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;                                  // z-order, top first
    std::map<std::string, std::shared_ptr<WindowClass>> classes;  // key: lower-case name
    ATOM nextAtom = 0xC000;
    uintptr_t nextHandle = 0x10020;
    HWND focus = nullptr, active = nullptr, capture = nullptr;
    uint64_t generation = 1;
    bool systemClassesRegistered = false;  // "Static" and the message box
};

// The state; caller holds WorldLock.
UserState &State();
// The live window of a handle, or null (also for the desktop).
Window *Find(HWND hwnd);
// The pseudo-window of the whole display.
HWND DesktopHandle();

// --- tree geometry (caller holds WorldLock)
// Display position of the window's (0, 0).
POINT DisplayOrigin(const Window &w);
IntRect DisplayRect(const Window &w);
// The window and every ancestor visible.
bool IsReallyVisible(const Window &w);
// The window or an ancestor disabled.
bool IsReallyDisabled(const Window &w);
// Visible pixels of the window's rectangle in display coordinates, children
// cut out only when the window has WS_CLIPCHILDREN.
Region VisibleRegion(const Window &w);
// The same for the window with its children (what it covers on the display).
Region CoveredRegion(const Window &w);
HWND RootOf(HWND hwnd);
bool IsDescendant(HWND ancestor, HWND hwnd);
// Depth-first, parents before children, top-level windows top first.
std::vector<HWND> AllWindowsInPaintOrder();
// The top-most visible window at a display point, deepest child; null when none.
HWND WindowAtPoint(int x, int y);
void BumpGeneration();

// --- invalidation (caller holds WorldLock)
// Adds a client-coordinate region to the update region; spreads to children
// unless the window clips them (or always with allChildren).
void InvalidateWindowRegion(Window &w, const Region &clientRgn, bool erase, bool allChildren);
// Invalidates, with erase, what a display-coordinate region shows of every
// window except the subtree of `except`, as an exposure: the erase is due at
// once (EraseExposedNow).
void InvalidateDisplayRegion(const Region &displayRgn, HWND except);
// Marks the window and its children for an erase at once (a window shown).
void MarkEraseNow(Window &w);
// Sends WM_ERASEBKGND now to every window an exposure marked, parents before
// children. Call without WorldLock. On another thread it only wakes the window
// thread, which does it before it takes its next message.
void EraseExposedNow();
// Wakes the window thread (new message, paint or timer).
void WakeWindowThread();

// --- procedures and the window thread
// True on the thread that owns the windows (set by the first window or loop).
bool IsWindowThread();
void ClaimWindowThread();
// Calls the window's procedure now on this thread (WorldLock must not be held).
LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- focus and activation helpers (call without WorldLock)
// Raises the window to the top of its siblings (owned windows stay above
// their owner) and repaints it.
void BringToTop(HWND hwnd);
// Sets or clears WS_VISIBLE with what becomes visible repainted; sends nothing.
void ShowWindowInternal(HWND hwnd, bool visible);
void ActivateWindow(HWND hwnd);
// After hiding or destroying `gone`: move focus, activation and capture away.
void ForgetWindow(HWND gone, bool destroying);

// --- per-window cleanup hooks of other USER parts
void DropQueuedMessages(HWND hwnd);
void KillWindowTimers(HWND hwnd);
void CaretWindowGone(HWND hwnd);
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);
// Handles caret blinking; returns the platform time of the next blink or 0.
uint64_t CaretTick(uint64_t nowMs);

// --- classes
std::shared_ptr<WindowClass> FindClass(const char *name);
void RegisterSystemClasses();
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// --- cursors
HCURSOR SystemCursor(int resourceId);

// --- input (caller holds no lock): track key and button state as messages
// are taken.
void NoteKeyState(UINT vk, bool down);

inline std::string LowerAscii(const char *s) {
    std::string r = s ? s : "";
    for (char &c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

inline IntRect ToIntRect(const RECT &r) { return {int(r.left), int(r.top), int(r.right), int(r.bottom)}; }
inline RECT ToRect(const IntRect &r) { return {r.left, r.top, r.right, r.bottom}; }
inline HWND ToHwnd(uintptr_t v) { return reinterpret_cast<HWND>(v); }
inline uintptr_t FromHwnd(HWND h) { return reinterpret_cast<uintptr_t>(h); }

}  // namespace plat::user
