// The demo's window classes, shared between its source files.
#pragma once
#include <windows.h>

namespace demo {

constexpr int kPopupButtonId = 101;
constexpr int kMessageButtonId = 102;
constexpr int kQuitButtonId = 103;
constexpr int kPopupCloseId = 201;

// Registers "DemoButton", "DemoTextBox", "DemoFonts", "DemoPicture" and
// "DemoPopup".
void RegisterDemoClasses(HINSTANCE instance);
HINSTANCE Instance();
// A label of the demo's own font (Arial Cyr), created once.
HFONT UiFont();
// Runs the modal pop-up over `owner` until its nested loop takes WM_QUIT.
void RunPopup(HWND owner);
// Text box state the public status reads.
void SetTypedText(const char *cp1251, int length);

inline HWND CreateChild(const char *cls, const char *text, const RECT &rc, HWND parent, int id, DWORD style = 0) {
    POINT origin = {0, 0};
    ClientToScreen(parent, &origin);
    return CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, rc.left - origin.x, rc.top - origin.y,
                           rc.right - rc.left, rc.bottom - rc.top, parent, (HMENU)(INT_PTR)id, Instance(), nullptr);
}

}  // namespace demo
