/*
 * Tests Windows thread calls: exit codes, waits, suspension, handle lifetime and the reuse of
 * system threads. Most tests start Worker, which spins until its Shared record is released, so a
 * test decides how long the thread lives. Look returns at once and notes what a fresh routine
 * sees. These records are owned by the test that starts the thread, so it must wait for the
 * routine to finish with them before they go away.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "internal/clock.h"

namespace {

// Atomic because the test and the worker use these fields at the same time without a lock.
struct Shared {
    std::atomic<bool> release{false};
    std::atomic<bool> ran{false};
    std::atomic<DWORD> idInside{0};
    std::atomic<DWORD> errorInside{0};
};

DWORD WINAPI Worker(LPVOID p) {
    auto *s = static_cast<Shared *>(p);
    s->idInside = GetCurrentThreadId();
    SetLastError(1234);  // must not leak into the creating thread
    s->errorInside = GetLastError();
    while (!s->release) Sleep(1);
    s->ran = true;  // the last use of *s: a test that cannot wait on the handle waits for this
    return 42;
}

TEST(Thread, ExitCodeAndWait) {
    Shared s;
    DWORD id = 0;
    // Set before the thread starts and checked at the end: the worker's 1234 must stay in its own
    // thread.
    SetLastError(7);
    HANDLE h = CreateThread(nullptr, 0, Worker, &s, 0, &id);
    ASSERT_NE(h, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    // The worker has not been released, so this wait can end only by running out of time.
    EXPECT_EQ(WaitForSingleObject(h, 30), DWORD(WAIT_TIMEOUT));

    s.release = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(WaitForSingleObject(h, 0), DWORD(WAIT_OBJECT_0));  // stays signalled
    EXPECT_EQ(s.idInside.load(), id);
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_EQ(s.errorInside.load(), 1234u);
    EXPECT_EQ(GetLastError(), 7u);
    EXPECT_TRUE(CloseHandle(h));
}

TEST(Thread, WaitTimeoutIsPlatformTime) {
    Shared s;
    HANDLE h = CreateThread(nullptr, 0, Worker, &s, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // At a thousand times the normal speed, 5000 ms of platform time pass in about 5 ms of real
    // time.
    plat::SetClockSpeed(1000);
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(h, 5000), DWORD(WAIT_TIMEOUT));
    // Unsigned subtraction gives the right distance even if the tick count wraps between the two
    // readings.
    EXPECT_GE(GetTickCount() - start, 5000u);
    s.release = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    CloseHandle(h);
}

TEST(Thread, SuspendedUntilResumed) {
    Shared s;
    // Released beforehand, so that nothing but the suspension can keep the worker from running.
    s.release = true;
    HANDLE h = CreateThread(nullptr, 0, Worker, &s, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 50), DWORD(WAIT_TIMEOUT));
    EXPECT_FALSE(s.ran);
    // Returns the suspend count from before the call: 1 here, and 0 further down, where nothing is
    // suspended any more.
    EXPECT_EQ(ResumeThread(h), 1u);
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    EXPECT_TRUE(s.ran);
    EXPECT_EQ(ResumeThread(h), 0u);
    CloseHandle(h);
}

TEST(Thread, RunsOnAfterItsHandleIsClosedAndStaleHandlesFail) {
    Shared s;
    HANDLE h = CreateThread(nullptr, 0, Worker, &s, 0, nullptr);
    ASSERT_NE(h, nullptr);
    // Closing the handle does not stop the thread. With no handle to wait on, the loop below
    // watches the worker's flag instead.
    ASSERT_TRUE(CloseHandle(h));
    s.release = true;
    while (!s.ran) Sleep(1);

    // Cleared first, so that the error read below must come from this CloseHandle.
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(h, &code));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(ResumeThread(h), DWORD(-1));
    EXPECT_FALSE(SetThreadPriority(h, THREAD_PRIORITY_HIGHEST));
    EXPECT_FALSE(CloseHandle(nullptr));
    // A value that no call handed out has to be refused, just like a closed one.
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(uintptr_t(0x1234))));

    // A new thread never gets the closed handle's value back.
    Shared s2;
    s2.release = true;
    HANDLE h2 = CreateThread(nullptr, 0, Worker, &s2, 0, nullptr);
    EXPECT_NE(h2, h);
    WaitForSingleObject(h2, INFINITE);
    CloseHandle(h2);
}

// Holds both identities of a thread, since several platform ids may share one system thread.
struct Seen {
    std::thread::id system;
    DWORD id = 0;
    DWORD errorAtStart = 0;
};

DWORD WINAPI Look(LPVOID p) {
    auto *seen = static_cast<Seen *>(p);
    seen->system = std::this_thread::get_id();
    seen->id = GetCurrentThreadId();
    seen->errorAtStart = GetLastError();
    // Left behind on purpose: if the next routine on this system thread found 99 at its start, the
    // last error had not been cleared.
    SetLastError(99);
    return 5;
}

// Threads made one after another, each joined before the next, run on the
// few system threads that wait between routines, and each starts as a new
// thread does: its own id, no last error.
TEST(Thread, NextThreadsStartAfreshOnFinishedOnesSystemThreads) {
    // Sized before the loop, so the addresses handed to the threads stay valid.
    std::vector<Seen> seen(8);
    std::vector<DWORD> ids;
    for (Seen &s : seen) {
        DWORD id = 0;
        HANDLE h = CreateThread(nullptr, 0, Look, &s, 0, &id);
        ASSERT_NE(h, nullptr);
        // Waiting here before the next start lets a later routine take over a finished system
        // thread. It also makes the record complete before it is read.
        ASSERT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeThread(h, &code));
        EXPECT_EQ(code, 5u);
        CloseHandle(h);
        EXPECT_EQ(s.id, id);
        EXPECT_EQ(s.errorAtStart, 0u);
        ids.push_back(id);
    }
    std::vector<std::thread::id> systems;
    for (const Seen &s : seen)
        if (std::find(systems.begin(), systems.end(), s.system) == systems.end()) systems.push_back(s.system);
    EXPECT_LE(systems.size(), 5u);  // at most four were waiting before, and the first
    // std::unique finds only neighbouring duplicates, so the ids are sorted first.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

// More threads at once than wait between routines: each runs, each ends.
TEST(Thread, ManyAtOnceAllRun) {
    std::vector<Shared> shared(12);
    std::vector<HANDLE> handles;
    // The second round starts after twelve threads have ended, so it also covers starting on
    // threads left from the first.
    for (int round = 0; round < 2; ++round) {
        for (Shared &s : shared) {
            // Still true from the first round, which would let the new workers through at once.
            s.release = false;
            s.ran = false;
            handles.push_back(CreateThread(nullptr, 0, Worker, &s, 0, nullptr));
            ASSERT_NE(handles.back(), nullptr);
        }
        // Nobody is released until the whole dozen has been created, so they are all alive
        // together.
        for (Shared &s : shared) s.release = true;
        for (HANDLE h : handles) {
            EXPECT_EQ(WaitForSingleObject(h, 10000), DWORD(WAIT_OBJECT_0));
            DWORD code = 0;
            EXPECT_TRUE(GetExitCodeThread(h, &code));
            EXPECT_EQ(code, 42u);
            CloseHandle(h);
        }
        handles.clear();
        for (const Shared &s : shared) EXPECT_TRUE(s.ran);
    }
}

// A child process has none of the threads its parent left waiting, and still
// starts threads.
TEST(Thread, StartsInAChildOfFork) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer starts no threads in a child of a process with threads";
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
    GTEST_SKIP() << "ThreadSanitizer starts no threads in a child of a process with threads";
#endif
#endif
    // Runs one thread to its end before the fork, so that the parent has a used system thread
    // behind it.
    Seen before;
    HANDLE h = CreateThread(nullptr, 0, Look, &before, 0, nullptr);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    CloseHandle(h);
    // Only the calling thread exists in the child, though its memory still describes the others.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Seen inChild;
        HANDLE t = CreateThread(nullptr, 0, Look, &inChild, 0, nullptr);
        // Leaves with _exit, so the child runs no exit handlers and reports no test results of its
        // own. The limited wait turns a thread that never runs into exit code 1 and not a hang.
        _exit(t && WaitForSingleObject(t, 5000) == WAIT_OBJECT_0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child killed by a signal fails the first half of this check, one that could not run its
    // thread the second.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(Thread, CurrentThreadPseudoHandle) {
    // The pseudo handle stands for whichever thread uses it and is accepted like a real one. It
    // was not opened, so it is not closed.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

}  // namespace
