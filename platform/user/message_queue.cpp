// Taking messages: GetMessageA, PeekMessageA and WaitMessage in the order the
// program relies on (sent from other threads, posted, input, quit, paint,
// timer), posting from any thread, sending and dispatching.
//
// The window thread is the first one that creates a window or looks for
// messages. SendMessageA from another thread queues the message and waits
// until the window thread runs it (in any of its loops); notifications the
// layer sends on its own (WM_CREATE, WM_SIZE, WM_ENABLE...) run on the thread
// that made the call. A pending quit is taken whatever the filters.
#include "user/message_queue.h"

#include <algorithm>
#include <climits>

#include "internal/clock.h"
#include "internal/process_state.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {

// Routes an input event to its window (input_router.cpp); nothing when the
// event goes to no window. Caller holds WorldLock.
std::optional<CookedInput> CookInput(const InputEvent &ev);

MessageQueue &Queue() { return Process().queue.Get<MessageQueue>(); }

void WakeWindowThread() {
    MessageQueue &q = Queue();
    {
        std::lock_guard lk(q.mutex);
        ++q.wakeSeq;
    }
    q.wake.notify_all();
}

bool IsWindowThread() {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    return q.haveWindowThread && q.windowThread == std::this_thread::get_id();
}

void ClaimWindowThread() {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    if (!q.haveWindowThread) {
        q.haveWindowThread = true;
        q.windowThread = std::this_thread::get_id();
    }
}

void DropQueuedMessages(HWND hwnd) {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    // A quit posted to the window still ends the loop that takes it.
    for (MSG &m : q.posted)
        if (m.hwnd == hwnd && m.message == WM_QUIT) m.hwnd = nullptr;
    std::erase_if(q.posted, [hwnd](const MSG &m) { return m.hwnd == hwnd; });
    if (q.cooked && q.cooked->msg.hwnd == hwnd) q.cooked.reset();
}

void KillWindowTimers(HWND hwnd) {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    std::erase_if(q.timers, [hwnd](const Timer &t) { return t.hwnd == hwnd; });
}

LRESULT CallProcedure(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = nullptr;
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hwnd);
        if (!w) return 0;
        proc = w->proc;
    }
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}

namespace {

bool InRange(UINT msg, UINT lo, UINT hi) { return (lo == 0 && hi == 0) || (msg >= lo && msg <= hi); }

// Caller holds WorldLock. A window filter takes the window and its children.
bool MatchesWindow(HWND msgHwnd, HWND filter) {
    if (!filter) return true;
    if (!msgHwnd) return false;
    return IsDescendant(filter, msgHwnd);
}

// Runs messages other threads sent; true when one ran.
bool RunSentMessages() {
    MessageQueue &q = Queue();
    bool ran = false;
    for (;;) {
        std::shared_ptr<SentMessage> s;
        {
            std::lock_guard lk(q.mutex);
            if (q.sent.empty()) break;
            s = q.sent.front();
            q.sent.pop_front();
        }
        LRESULT r = CallProcedure(s->hwnd, s->msg, s->wParam, s->lParam);
        {
            std::lock_guard lk(q.mutex);
            s->result = r;
            s->done = true;
        }
        q.sentDone.notify_all();
        ran = true;
    }
    return ran;
}

void FillTimeAndPoint(MSG *m) {
    MessageQueue &q = Queue();
    m->time = DWORD(ClockNowMs());
    std::lock_guard lk(q.mutex);
    m->pt = q.pointer;
    q.lastMessageTime = m->time;
}

enum class Took { Nothing, Message };

// One pass over the sources, in order. Sends and procedure calls for input
// happen with no lock held.
Took TakeOnce(MSG *out, HWND filter, UINT lo, UINT hi, bool remove) {
    MessageQueue &q = Queue();
    // 1. posted messages
    {
        WorldGuard g(WorldLock());
        std::lock_guard lk(q.mutex);
        for (auto it = q.posted.begin(); it != q.posted.end();) {
            if (it->hwnd && !Find(it->hwnd)) {
                it = q.posted.erase(it);
                continue;
            }
            if (MatchesWindow(it->hwnd, filter) && (InRange(it->message, lo, hi) || it->message == WM_QUIT)) {
                *out = *it;
                if (remove) {
                    q.posted.erase(it);
                    ++q.dispatchCount;
                }
                q.lastMessageTime = out->time;
                return Took::Message;
            }
            ++it;
        }
    }
    // 2. input: routed once, when it reaches the head of the queue
    for (;;) {
        CookedInput cooked;
        {
            WorldGuard g(WorldLock());
            std::unique_lock lk(q.mutex);
            if (q.cooked && q.cooked->msg.hwnd && !Find(q.cooked->msg.hwnd)) q.cooked.reset();
            while (!q.cooked && !q.input.empty()) {
                InputEvent ev = q.input.front();
                q.input.pop_front();
                lk.unlock();
                std::optional<CookedInput> c = CookInput(ev);
                lk.lock();
                if (c) q.cooked = *c;
            }
            if (!q.cooked) break;
            if (!MatchesWindow(q.cooked->msg.hwnd, filter) || !InRange(q.cooked->msg.message, lo, hi)) break;
            cooked = *q.cooked;
            if (!remove) {
                *out = cooked.msg;
                return Took::Message;
            }
            q.cooked.reset();
            ++q.dispatchCount;
        }
        if (cooked.keyVk) NoteKeyState(cooked.keyVk, cooked.keyDown);
        if (cooked.activate) ActivateWindow(cooked.activate);
        if (cooked.setCursorTo)
            SendMessageA(cooked.setCursorTo, WM_SETCURSOR, WPARAM(cooked.setCursorTo),
                         MAKELPARAM(HTCLIENT, cooked.msg.message));
        {
            // The procedures above may have destroyed the window.
            WorldGuard g(WorldLock());
            if (cooked.msg.hwnd && !Find(cooked.msg.hwnd)) continue;
        }
        *out = cooked.msg;
        std::lock_guard lk(q.mutex);
        q.lastMessageTime = out->time;
        return Took::Message;
    }
    // 3. quit, whatever the filters
    {
        std::lock_guard lk(q.mutex);
        if (q.quit) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = WPARAM(q.quitCode);
            out->time = DWORD(ClockNowMs());
            out->pt = q.pointer;
            if (remove) {
                q.quit = false;
                ++q.dispatchCount;
            }
            return Took::Message;
        }
    }
    // 4. paint
    if (InRange(WM_PAINT, lo, hi)) {
        WorldGuard g(WorldLock());
        for (HWND h : AllWindowsInPaintOrder()) {
            Window *w = Find(h);
            if (!w || !IsReallyVisible(*w) || (w->update.Empty() && !w->internalPaint)) continue;
            if (!MatchesWindow(h, filter)) continue;
            *out = MSG{};
            out->hwnd = h;
            out->message = WM_PAINT;
            FillTimeAndPoint(out);
            if (remove) {
                std::lock_guard lk(q.mutex);
                ++q.dispatchCount;
            }
            return Took::Message;
        }
    }
    // 5. timers, the one due first
    if (InRange(WM_TIMER, lo, hi)) {
        WorldGuard g(WorldLock());
        const uint64_t now = ClockNowMs();
        std::lock_guard lk(q.mutex);
        Timer *best = nullptr;
        for (Timer &t : q.timers) {
            if (t.due > now || !MatchesWindow(t.hwnd, filter)) continue;
            if (!best || t.due < best->due) best = &t;
        }
        if (best) {
            *out = MSG{};
            out->hwnd = best->hwnd;
            out->message = WM_TIMER;
            out->wParam = best->id;
            out->lParam = LPARAM(best->proc);
            out->time = DWORD(now);
            out->pt = q.pointer;
            q.lastMessageTime = out->time;
            if (remove) {
                // A late timer fires once, not once per missed period.
                best->due = now + best->period;
                ++q.dispatchCount;
            }
            return Took::Message;
        }
    }
    return Took::Nothing;
}

// The platform time of the next timer (or caret blink) or UINT64_MAX.
uint64_t NextDeadline(HWND filter, uint64_t caretDue) {
    MessageQueue &q = Queue();
    WorldGuard g(WorldLock());
    std::lock_guard lk(q.mutex);
    uint64_t d = caretDue ? caretDue : UINT64_MAX;
    for (const Timer &t : q.timers)
        if (MatchesWindow(t.hwnd, filter)) d = std::min(d, t.due);
    return d;
}

// Returns true with a message, or false when `wait` is off and nothing is there.
bool Take(MSG *out, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
    ClaimWindowThread();
    MessageQueue &q = Queue();
    for (;;) {
        uint64_t seq;
        {
            std::lock_guard lk(q.mutex);
            seq = q.wakeSeq;
        }
        RunSentMessages();
        // What another thread's hide, move or destroy exposed is erased
        // before any message, paints included.
        EraseExposedNow();
        if (TakeOnce(out, filter, lo, hi, remove) == Took::Message) return true;
        uint64_t caretDue = CaretTick(ClockNowMs());
        if (!wait) return false;
        const uint64_t deadline = NextDeadline(filter, caretDue);
        std::unique_lock lk(q.mutex);
        if (q.wakeSeq != seq || !q.sent.empty()) continue;
        q.waiting = true;
        q.waitSeq = seq;
        q.idleChanged.notify_all();
        auto woken = [&] { return q.wakeSeq != seq; };
        if (deadline == UINT64_MAX) {
            q.wake.wait(lk, woken);
        } else {
            // A change of the clock's speed moves the real instant of the
            // deadline: look again now and then.
            auto until =
                std::min(RealTimeAt(deadline), std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
            q.wake.wait_until(lk, until, woken);
        }
        q.waiting = false;
    }
}

}  // namespace

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    if (!lpMsg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    if (hWnd) {
        WorldGuard g(WorldLock());
        if (!Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
    }
    Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, true, true);
    return lpMsg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    if (!lpMsg) return FALSE;
    if (hWnd) {
        WorldGuard g(WorldLock());
        if (!Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    return Take(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, (wRemoveMsg & PM_REMOVE) != 0, false) ? TRUE : FALSE;
}

BOOL WINAPI WaitMessage(void) {
    MSG m;
    Take(&m, nullptr, 0, 0, false, true);
    return TRUE;
}

BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    MessageQueue &q = Queue();
    MSG m{};
    m.hwnd = hWnd;
    m.message = Msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = DWORD(ClockNowMs());
    {
        WorldGuard g(WorldLock());
        if (hWnd && !Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        std::lock_guard lk(q.mutex);
        m.pt = q.pointer;
        q.posted.push_back(m);
        ++q.wakeSeq;
    }
    q.wake.notify_all();
    return TRUE;
}

void WINAPI PostQuitMessage(int nExitCode) {
    MessageQueue &q = Queue();
    {
        std::lock_guard lk(q.mutex);
        q.quit = true;
        q.quitCode = nExitCode;
        ++q.wakeSeq;
    }
    q.wake.notify_all();
}

LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    {
        WorldGuard g(WorldLock());
        if (!Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    MessageQueue &q = Queue();
    bool direct;
    {
        std::lock_guard lk(q.mutex);
        direct = !q.haveWindowThread || q.windowThread == std::this_thread::get_id();
    }
    if (direct) return CallProcedure(hWnd, Msg, wParam, lParam);
    // From another thread: the window thread runs it the next time it looks
    // for messages (also inside nested loops); this thread waits for that.
    auto s = std::make_shared<SentMessage>();
    s->hwnd = hWnd;
    s->msg = Msg;
    s->wParam = wParam;
    s->lParam = lParam;
    std::unique_lock lk(q.mutex);
    q.sent.push_back(s);
    ++q.wakeSeq;
    q.wake.notify_all();
    q.sentDone.wait(lk, [&] { return s->done; });
    return s->result;
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    if (!lpPrevWndFunc) return 0;
    return lpPrevWndFunc(hWnd, Msg, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG *lpMsg) {
    if (!lpMsg) return 0;
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        // Only a procedure that a live timer names is called: the lParam of a
        // posted WM_TIMER is not trusted as a code address.
        TIMERPROC proc = nullptr;
        {
            MessageQueue &q = Queue();
            std::lock_guard lk(q.mutex);
            for (const Timer &t : q.timers)
                if (t.hwnd == lpMsg->hwnd && t.id == lpMsg->wParam && LPARAM(t.proc) == lpMsg->lParam) proc = t.proc;
        }
        if (proc) {
            proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, GetTickCount());
            return 0;
        }
        if (!lpMsg->hwnd) return 0;
    }
    if (!lpMsg->hwnd) return 0;
    return CallProcedure(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

DWORD WINAPI GetMessageTime(void) {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    return q.lastMessageTime;
}

UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
    if (hWnd) {
        WorldGuard g(WorldLock());
        if (!Find(hWnd)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    constexpr UINT kMinimum = 10;  // as the system clamps short periods
    const UINT period = std::max(uElapse, kMinimum);
    MessageQueue &q = Queue();
    UINT_PTR id;
    {
        std::lock_guard lk(q.mutex);
        id = nIDEvent;
        if (!hWnd) {
            // Thread timers get a fresh identifier unless an existing one is named.
            auto it = std::find_if(q.timers.begin(), q.timers.end(),
                                   [&](const Timer &t) { return !t.hwnd && t.id == nIDEvent && nIDEvent; });
            id = it != q.timers.end() ? nIDEvent : q.nextThreadTimerId++;
        }
        auto it = std::find_if(q.timers.begin(), q.timers.end(),
                               [&](const Timer &t) { return t.hwnd == hWnd && t.id == id; });
        Timer t{hWnd, id, period, lpTimerFunc, ClockNowMs() + period};
        if (it != q.timers.end())
            *it = t;
        else
            q.timers.push_back(t);
        ++q.wakeSeq;
    }
    q.wake.notify_all();
    return hWnd ? (id ? id : 1) : id;
}

BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    auto n = std::erase_if(q.timers, [&](const Timer &t) { return t.hwnd == hWnd && t.id == uIDEvent; });
    return n ? TRUE : FALSE;
}

namespace plat {

bool IsIdle() {
    user::MessageQueue &q = user::Queue();
    std::lock_guard lk(q.mutex);
    return q.waiting && q.wakeSeq == q.waitSeq;
}

bool WaitIdle(int timeoutMs) {
    user::MessageQueue &q = user::Queue();
    std::unique_lock lk(q.mutex);
    return q.idleChanged.wait_for(lk, std::chrono::milliseconds(std::max(timeoutMs, 0)),
                                  [&] { return q.waiting && q.wakeSeq == q.waitSeq; });
}

uint64_t DispatchCount() {
    user::MessageQueue &q = user::Queue();
    std::lock_guard lk(q.mutex);
    return q.dispatchCount;
}

}  // namespace plat
