// A window's state record, kept in the window's user data. The function that
// opens the window prepares the record and passes a std::unique_ptr<State> *
// as CreateWindowExA's parameter; the window takes it on WM_CREATE and frees
// it on WM_NCDESTROY. Should the window never get as far as WM_CREATE, the
// record stays with the unique_ptr and goes with it.
#pragma once
#include <windows.h>

#include <memory>

// The record of window, or null (none attached, or no window).
template <typename State>
State *WindowState(HWND window) {
    return window ? reinterpret_cast<State *>(GetWindowLongA(window, GWL_USERDATA)) : nullptr;
}

// For WM_CREATE: takes the record from the create parameters (an empty one
// when none came) and attaches it to the window.
template <typename State>
State *TakeWindowState(HWND window, LPARAM createParameters) {
    const auto *create = reinterpret_cast<const CREATESTRUCTA *>(createParameters);
    auto *holder = create ? static_cast<std::unique_ptr<State> *>(create->lpCreateParams) : nullptr;
    State *state = holder && *holder ? holder->release() : new State;
    SetWindowLongA(window, GWL_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return state;
}

// For WM_NCDESTROY: detaches the record and frees it.
template <typename State>
void FreeWindowState(HWND window) {
    State *state = WindowState<State>(window);
    SetWindowLongA(window, GWL_USERDATA, 0);
    delete state;
}
