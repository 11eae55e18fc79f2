// The window thread's message queue: posted messages, raw input, the quit
// flag, timers and messages sent from other threads. Its own mutex guards it;
// when both are needed, WorldLock is taken first.
#pragma once
#include <windows.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "internal/input.h"

namespace plat::user {

// A message sent from another thread, waiting for the window thread.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
};

struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT period = 0;
    TIMERPROC proc = nullptr;
    uint64_t due = 0;  // platform milliseconds
};

// An input event turned into a message for its window, waiting to be taken.
struct CookedInput {
    MSG msg{};
    HWND setCursorTo = nullptr;  // WM_SETCURSOR goes here first
    HWND activate = nullptr;     // a click activates this top-level window
    UINT keyVk = 0;              // key state to note when taken
    bool keyDown = false;
};

struct MessageQueue {
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idleChanged;
    std::condition_variable sentDone;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;
    std::optional<CookedInput> cooked;
    std::deque<std::shared_ptr<SentMessage>> sent;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 1;
    bool quit = false;
    int quitCode = 0;
    uint64_t wakeSeq = 0;
    bool waiting = false;
    uint64_t waitSeq = 0;
    uint64_t dispatchCount = 0;
    bool haveWindowThread = false;
    std::thread::id windowThread;
    DWORD lastMessageTime = 0;
    POINT pointer{0, 0};
};

MessageQueue &Queue();

}  // namespace plat::user
