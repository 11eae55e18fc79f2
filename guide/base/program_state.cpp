#include "base/program_state.h"

#include <mmsystem.h>

#include <condition_variable>
#include <mutex>

namespace {

// Never destroyed: the layer reports its devices' changes from threads of its
// own, which may still run while the process exits.
struct ChangeState {
    std::mutex lock;
    std::condition_variable changed;
    std::atomic<unsigned> count{0};
};

ChangeState &Change() {
    static ChangeState *state = new ChangeState;
    return *state;
}

void CALLBACK MediaModeChanged() { NotifyChange(); }

}  // namespace

HINSTANCE AppInstance = nullptr;
// The system cursors need no module handle, so they can be loaded before
// WinMain runs.
HCURSOR WaitCursor = LoadCursorA(nullptr, IDC_WAIT);
HCURSOR ArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
HCURSOR LastSetCursor = nullptr;

MainScreenWindow *CurrentMainScreen = nullptr;
SlideShow *SectionSlideShow = nullptr;

std::atomic<BYTE> MusicEnabled{1};
std::atomic<BYTE> SpeechEnabled{1};

void SetCursorCached(HCURSOR cursor, BYTE force) {
    if (cursor == LastSetCursor && !force) return;
    SetCursor(cursor);
    LastSetCursor = cursor;
}

void NotifyChange() {
    ChangeState &state = Change();
    // Taking the lock orders the store before a waiter's look at it.
    std::lock_guard<std::mutex> lock(state.lock);
    state.count.fetch_add(1);
    state.changed.notify_all();
}

void WaitForChange(const std::function<bool()> &ready) {
    ChangeState &state = Change();
    std::unique_lock<std::mutex> lock(state.lock);
    state.changed.wait(lock, ready);
}

unsigned ChangeCount() { return Change().count.load(); }

// The devices' changes of mode reach the waiting threads from the start.
[[maybe_unused]] const bool MediaChangesHeard = (mciSetModeChangeProc(&MediaModeChanged), true);
