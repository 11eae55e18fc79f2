#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>

#include "internal/clock.h"

namespace {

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
    SetLastError(7);
    HANDLE h = CreateThread(nullptr, 0, Worker, &s, 0, &id);
    ASSERT_NE(h, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(h, &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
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
    plat::SetClockSpeed(1000);
    const DWORD start = GetTickCount();
    EXPECT_EQ(WaitForSingleObject(h, 5000), DWORD(WAIT_TIMEOUT));
    EXPECT_GE(GetTickCount() - start, 5000u);
    s.release = true;
    EXPECT_EQ(WaitForSingleObject(h, INFINITE), DWORD(WAIT_OBJECT_0));
    CloseHandle(h);
}

TEST(Thread, SuspendedUntilResumed) {
    Shared s;
    s.release = true;
    HANDLE h = CreateThread(nullptr, 0, Worker, &s, CREATE_SUSPENDED, nullptr);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 50), DWORD(WAIT_TIMEOUT));
    EXPECT_FALSE(s.ran);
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
    ASSERT_TRUE(CloseHandle(h));
    s.release = true;
    while (!s.ran) Sleep(1);

    SetLastError(0);
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(h, &code));
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_FAILED);
    EXPECT_EQ(ResumeThread(h), DWORD(-1));
    EXPECT_FALSE(SetThreadPriority(h, THREAD_PRIORITY_HIGHEST));
    EXPECT_FALSE(CloseHandle(nullptr));
    EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(uintptr_t(0x1234))));

    // A new thread never gets the closed handle's value back.
    Shared s2;
    s2.release = true;
    HANDLE h2 = CreateThread(nullptr, 0, Worker, &s2, 0, nullptr);
    EXPECT_NE(h2, h);
    WaitForSingleObject(h2, INFINITE);
    CloseHandle(h2);
}

TEST(Thread, CurrentThreadPseudoHandle) {
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(GetCurrentThread(), &code));
    EXPECT_EQ(code, DWORD(STILL_ACTIVE));
    EXPECT_EQ(GetCurrentThreadId(), GetCurrentThreadId());
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
}

}  // namespace
