// The host side of USER: input events from a backend or the test driver, the
// idle state of the window thread, message boxes and the cursor to show.
// Implemented by platform/user; safe from any thread.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class InputKind { MouseMove, ButtonDown, ButtonUp, KeyDown, KeyUp, Char, CloseRequest };

struct InputEvent {
    InputKind kind = InputKind::MouseMove;
    int x = 0, y = 0;  // display coordinates (mouse events)
    int button = 0;    // 0 left, 1 right, 2 middle
    UINT vk = 0;       // virtual-key code (key events)
    bool alt = false;  // key events: Alt held (WM_SYSKEYDOWN, Alt+F4 closes)
    bool shift = false;
    bool ctrl = false;
    unsigned char ch = 0;  // Char: the code page 1251 byte
};

// Queues an input event for the window thread. CloseRequest is the window
// manager's close: WM_CLOSE to the active top-level window, as Alt+F4 does.
// Thread: any thread (display thread, script runner, test driver).
void PostInput(const InputEvent &ev);

// True while the window thread waits for messages with nothing to deliver:
// no posted or input message, no window to paint. Timers do not count.
// Thread: any thread.
bool IsIdle();
// Waits (real milliseconds) until IsIdle(); false on timeout.
// Thread: any thread but the window thread.
bool WaitIdle(int timeoutMs);
// Count of messages the window thread has taken so far (to tell progress).
// Thread: any thread.
uint64_t DispatchCount();

struct MessageBoxRecord {
    std::string caption;  // UTF-8
    std::string text;     // UTF-8
    UINT type = 0;
    int result = 0;  // 0 while open
};
// Thread: any thread.
bool IsMessageBoxOpen();
// Presses the given button of the open message box; false when none is open.
// Thread: any thread but the window thread.
bool AnswerMessageBox(int result = IDOK);
// Thread: any thread.
std::vector<MessageBoxRecord> MessageBoxLog();
// Answering every box at once without a modal loop: SetMessageBoxAutoAnswer
// in testing/hooks.h.

enum class CursorShape { Arrow, Wait, IBeam, Hand, Cross, AppStarting, No, SizeAll, UpArrow, Hidden, Custom };
// Thread: any thread (the display thread).
CursorShape CurrentCursorShape();
// The cursor's image when CurrentCursorShape() is Custom (an icon loaded from a
// file): width, height, hotspot and 0xAARRGGBB pixels.
struct CursorImage {
    int width = 0, height = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> argb;
};
// Thread: any thread (the display thread).
bool CurrentCursorImage(CursorImage *out);
// Bumped when the shape or visibility changes.
// Thread: any thread.
uint64_t CursorGeneration();

// The program's title for the desktop (UTF-8): that of its oldest visible
// top-level window with a title; empty before it has one.
// Thread: any thread (the display thread); takes the world lock.
std::string ProgramTitle();

// The display's pointer position as USER last saw it.
// Thread: any thread.
POINT PointerPosition();

}  // namespace plat
