// Threads: std::thread underneath, a kernel handle on top. A thread runs on
// after its handle is closed; the object lives until both are done with it.
// A system thread whose routine has returned waits a while for the next
// CreateThread: on a busy machine a new system thread may first run
// milliseconds after it is made, a waiting one wakes within microseconds.
#include <pthread.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "internal/clock.h"
#include "internal/process_state.h"
#include "kernel/kernel_object.h"

namespace plat {
namespace {

std::atomic<DWORD> nextThreadId{1000};
thread_local DWORD currentThreadId = 0;

// Pseudo-handle of the calling thread, as the documented GetCurrentThread gives.
const HANDLE kCurrentThread = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-2));

struct ThreadObject : KernelObject {
    std::mutex mutex;
    std::condition_variable changed;
    DWORD suspendCount = 0;
    bool finished = false;
    DWORD exitCode = STILL_ACTIVE;
    DWORD id = 0;
    LPTHREAD_START_ROUTINE start = nullptr;
    LPVOID param = nullptr;
};

// System threads waiting for a routine to run. Never freed: waiting threads
// may outlive everything else at exit. A child process of fork() has none of
// its parent's threads and starts a list of its own.
struct IdleThreads {
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::shared_ptr<ThreadObject>> handed;  // taken by waiting threads
    int waiting = 0;                                   // counted before their last routine is seen to end
};
constexpr int kMostWaiting = 4;
constexpr auto kWaitFor = std::chrono::seconds(60);

std::atomic<IdleThreads *> idleThreads{nullptr};

IdleThreads &Idle() {
    static const bool registered = [] {
        idleThreads.store(new IdleThreads);
        pthread_atfork(nullptr, nullptr, [] { idleThreads.store(new IdleThreads); });
        return true;
    }();
    (void)registered;
    return *idleThreads.load();
}

// Runs routines one after another: the first, then each handed over while
// the thread waits between them.
void SystemThread(std::shared_ptr<ThreadObject> t) {
    IdleThreads &idle = Idle();
    for (;;) {
        currentThreadId = t->id;
        SetLastError(0);  // as in a new thread, also on a system thread used before
        {
            std::unique_lock lock(t->mutex);
            t->changed.wait(lock, [&] { return t->suspendCount == 0; });
        }
        const DWORD code = t->start(t->param);
        // Counted as waiting before the end can be seen: a CreateThread right
        // after a join of this thread finds it.
        bool waits;
        {
            std::lock_guard lock(idle.mutex);
            waits = idle.waiting < kMostWaiting;
            if (waits) ++idle.waiting;
        }
        {
            std::lock_guard lock(t->mutex);
            t->exitCode = code;
            t->finished = true;
            // Counted out before a wait can see it end; what is left touches
            // only its own object.
            Process().programThreads.fetch_sub(1);
        }
        t->changed.notify_all();
        t.reset();
        if (!waits) return;
        std::unique_lock lock(idle.mutex);
        const bool more = idle.arrived.wait_for(lock, kWaitFor, [&] { return !idle.handed.empty(); });
        --idle.waiting;
        if (!more) return;
        t = std::move(idle.handed.front());
        idle.handed.pop_front();
    }
}

// Hands the thread to a waiting system thread; false when none is left over.
bool HandToWaiting(const std::shared_ptr<ThreadObject> &t) {
    IdleThreads &idle = Idle();
    {
        std::lock_guard lock(idle.mutex);
        if (idle.waiting <= int(idle.handed.size())) return false;
        idle.handed.push_back(t);
    }
    idle.arrived.notify_one();
    return true;
}

}  // namespace
}  // namespace plat

using namespace plat;

HANDLE WINAPI CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter,
                           DWORD dwCreationFlags, LPDWORD lpThreadId) {
    if (!lpStartAddress) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto t = std::make_shared<ThreadObject>();
    t->id = nextThreadId.fetch_add(1);
    t->start = lpStartAddress;
    t->param = lpParameter;
    t->suspendCount = (dwCreationFlags & CREATE_SUSPENDED) ? 1 : 0;
    HANDLE h = InsertKernelObject(t);
    if (lpThreadId) *lpThreadId = t->id;
    Process().programThreads.fetch_add(1);
    try {
        if (!HandToWaiting(t)) std::thread(SystemThread, t).detach();
    } catch (const std::system_error &) {
        Process().programThreads.fetch_sub(1);
        RemoveKernelObject(h);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return h;
}

DWORD WINAPI ResumeThread(HANDLE hThread) {
    auto t = LookupKernel<ThreadObject>(hThread);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return DWORD(-1);
    }
    DWORD previous;
    {
        std::lock_guard lock(t->mutex);
        previous = t->suspendCount;
        if (t->suspendCount) --t->suspendCount;
    }
    if (previous == 1) t->changed.notify_all();
    return previous;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    if (RemoveKernelObject(hObject)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

DWORD WINAPI WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds) {
    auto t = LookupKernel<ThreadObject>(hHandle);
    if (!t) {
        SetLastError(ERROR_INVALID_HANDLE);
        return WAIT_FAILED;
    }
    std::unique_lock lock(t->mutex);
    if (dwMilliseconds == INFINITE) {
        t->changed.wait(lock, [&] { return t->finished; });
        return WAIT_OBJECT_0;
    }
    // The timeout is platform time; re-check in slices so that a change of the
    // clock's speed during the wait is honoured.
    const uint64_t deadline = ClockNowMs() + dwMilliseconds;
    while (!t->finished) {
        const uint64_t now = ClockNowMs();
        if (now >= deadline) return WAIT_TIMEOUT;
        const auto slice = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        const auto until = std::min(slice, RealTimeAt(deadline));
        t->changed.wait_until(lock, until);
    }
    return WAIT_OBJECT_0;
}

BOOL WINAPI GetExitCodeThread(HANDLE hThread, LPDWORD lpExitCode) {
    if (hThread == kCurrentThread) {
        if (lpExitCode) *lpExitCode = STILL_ACTIVE;
        return TRUE;
    }
    auto t = LookupKernel<ThreadObject>(hThread);
    if (!t || !lpExitCode) {
        SetLastError(t ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return FALSE;
    }
    std::lock_guard lock(t->mutex);
    *lpExitCode = t->exitCode;
    return TRUE;
}

DWORD WINAPI GetCurrentThreadId(void) {
    // Threads not made by CreateThread (the first thread, host threads) get an
    // id at their first call.
    if (!currentThreadId) currentThreadId = nextThreadId.fetch_add(1);
    return currentThreadId;
}

HANDLE WINAPI GetCurrentThread(void) { return kCurrentThread; }

BOOL WINAPI SetThreadPriority(HANDLE hThread, int) {
    // Priorities are accepted and not applied: the host schedules fairly, and
    // raising priority needs privileges a user does not have.
    if (hThread == kCurrentThread || LookupKernel<ThreadObject>(hThread)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}
