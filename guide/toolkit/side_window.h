// What the guide's side windows and pop-ups share: a window class registered
// at every opening, a place on the screen area, creation with the window's
// state record as the create parameter, and the two ways of running them
// modally.
//
// A pop-up that runs inside its opening call (about, exit):
//
//   RegisterSideWindowClass({"ExitClass", &ExitWindowProc, CS_BYTEALIGNCLIENT, ArrowCursor});
//   HWND window = CreateSideWindow("ExitClass", title, WS_POPUP, RECT{...}, owner, &record);
//   SetWindowDisabled(owner, true);
//   ... show it ...
//   RunModalLoop([&] { return record.done != 0; });
//   SetWindowDisabled(owner, false);
//
// A menu-like pop-up over the screen area (fun menu, options):
//
//   HWND window = OpenCapturedPopup("Options", 496, 503, 200, 75, screenWindow);
//
// A side window run in the screen window's place (the puzzle):
//
//   RunWithScreenHidden(screenWindow, sideWindow);
#pragma once
#include <windows.h>

#include <functional>
#include <memory>

struct SideWindowClass {
    const char *name;
    WNDPROC procedure;
    UINT style = 0;
    HCURSOR cursor = nullptr;     // the class cursor
    HBRUSH background = nullptr;  // null: the window paints all of itself
    HICON icon = nullptr;         // large and small icon
    // Removes an earlier registration first, so that this one's values hold
    // even when the class outlived a window of another procedure.
    bool replace = false;
};

// Registers the class in AppInstance. A class registered at every opening
// fails the second time, and that failure is ignored.
void RegisterSideWindowClass(const SideWindowClass &windowClass);

// Where the screen area's (x, y) lies on the display: the area is 800 x 600,
// centred.
POINT OnScreenArea(int x, int y);
// The top-left corner of a width x height window centred on the display.
POINT CentredOnDisplay(int width, int height);
// The place of a window that covers the 800 x 600 screen area.
RECT ScreenAreaPlacement();

// Creates a window of a registered class in AppInstance with no extended
// style at `placement` (display coordinates), owned by `owner`; the create
// parameter reaches WM_CREATE in CREATESTRUCTA::lpCreateParams. Null when
// the window could not be made.
HWND CreateSideWindow(const char *className, const char *title, DWORD style, const RECT &placement, HWND owner,
                      void *createParameter);

// The pop-up of a menu-like window over the screen area: creates it at the
// area's (x, y), width x height, owned by the screen window, disables that
// window, shows and updates the pop-up and captures the mouse for it. Null,
// with the screen window left as it was, when it could not be made.
HWND OpenCapturedPopup(const char *className, int x, int y, int width, int height, HWND screenWindow);

// Sets or clears WS_DISABLED in the window's style: the owner of a modal
// pop-up takes no input while it is set.
void SetWindowDisabled(HWND window, bool disabled);

// A nested message loop: gets, translates and dispatches messages until
// WM_QUIT arrives or, tested after each dispatch, `done` returns true.
// Returns true when `done` ended it, false for the quit message.
bool RunModalLoop(const std::function<bool()> &done = nullptr);

// Runs a side window in the place of the screen window: hides the screen
// window, runs the loop until the side window's WM_QUIT, destroys the side
// window when a quit from elsewhere left it open (its destruction posts the
// quit again for the loops outside), and shows the screen window again.
void RunWithScreenHidden(HWND screenWindow, HWND sideWindow);

// Opens a side window over the screen area, owned by the backdrop: owner,
// the term or firm name, mode (0 from a bottom-bar button, 1 from a link).
using SideWindowOpen = void (*)(HWND owner, const char *text, int mode);
using SideWindowCleanup = void (*)();

// Runs a side window modally: wait cursor, open, then the screen window hidden
// while a nested loop runs until the side window's WM_QUIT (RunWithScreenHidden),
// then cleanup.
void RunSideWindow(HWND screenWindow, SideWindowOpen open, const char *text, int mode, SideWindowCleanup cleanup);

// The record a side window keeps in its user data (GWL_USERDATA); null before
// WM_CREATE stored it and after WM_NCDESTROY let it go.
template <typename State>
State *SideWindowState(HWND window) {
    return window ? reinterpret_cast<State *>(GetWindowLongA(window, GWL_USERDATA)) : nullptr;
}
inline void SetSideWindowState(HWND window, void *state) {
    SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state));
}
// The create parameter of a WM_CREATE (or WM_NCCREATE) message.
template <typename Parameter>
Parameter *CreateParameter(LPARAM lParam) {
    return static_cast<Parameter *>(reinterpret_cast<const CREATESTRUCTA *>(lParam)->lpCreateParams);
}
// For a record that belongs to the opening call and is handed over as the
// create parameter: stored in the user data at WM_CREATE, let go (never
// freed) at WM_NCDESTROY. Returns the record for the message, null outside
// that span.
template <typename State>
State *BorrowedSideWindowState(HWND window, UINT message, LPARAM lParam) {
    if (message == WM_CREATE) SetSideWindowState(window, CreateParameter<State>(lParam));
    State *state = SideWindowState<State>(window);
    if (message != WM_NCDESTROY) return state;
    SetSideWindowState(window, nullptr);
    return nullptr;
}
// For a record the opening call prepared and hands over as a
// std::unique_ptr<State> * create parameter: taken (an empty one when none
// came) and stored in the user data at WM_CREATE. Should the window never get
// as far as WM_CREATE, the record stays with the unique_ptr and goes with it.
template <typename State>
State *TakeSideWindowState(HWND window, LPARAM lParam) {
    auto *holder = CreateParameter<std::unique_ptr<State>>(lParam);
    State *state = holder && *holder ? holder->release() : new State;
    SetSideWindowState(window, state);
    return state;
}
// For WM_NCDESTROY of a window that owns its record: lets it go and frees it.
template <typename State>
void FreeSideWindowState(HWND window) {
    State *state = SideWindowState<State>(window);
    SetSideWindowState(window, nullptr);
    delete state;
}
