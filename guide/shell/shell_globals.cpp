#include "shell/shell_globals.h"

#include <condition_variable>
#include <mutex>

namespace {

std::mutex ChangeLock;
std::condition_variable Changed;

}  // namespace

HINSTANCE AppInstance = nullptr;
// The system cursors need no module handle, so they can be loaded before
// WinMain runs.
HCURSOR WaitCursor = LoadCursorA(nullptr, IDC_WAIT);
HCURSOR ArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
HCURSOR LastSetCursor = nullptr;

std::atomic<BYTE> MusicEnabled{1};
std::atomic<BYTE> SpeechEnabled{1};

void SetCursorCached(HCURSOR cursor, BYTE force) {
    if (cursor == LastSetCursor && !force) return;
    SetCursor(cursor);
    LastSetCursor = cursor;
}

void NotifyChange() {
    // Taking the lock orders the store before a waiter's look at it.
    std::lock_guard<std::mutex> lock(ChangeLock);
    Changed.notify_all();
}

void WaitForChange(const std::function<bool()> &ready) {
    std::unique_lock<std::mutex> lock(ChangeLock);
    Changed.wait(lock, ready);
}
