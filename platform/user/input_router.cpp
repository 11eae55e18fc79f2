// Input routing: mouse to the capture window or the window under the pointer,
// keys to the focus window; key and button state; TranslateMessage.
#include <array>
#include <atomic>

#include "internal/clock.h"
#include "internal/input.h"
#include "internal/process_state.h"
#include "internal/world_lock.h"
#include "user/message_queue.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

// Characters arrive apart from keys (the host's text input), so each one
// becomes a key-down of the packet key, its code page byte in the scan-code
// field; TranslateMessage turns it into WM_CHAR.
constexpr UINT kVkPacket = 0xE7;

// Key state as messages are taken (GetKeyState) and as input arrives
// (GetAsyncKeyState). Bit 0 of the synchronous state toggles on each press.
struct KeyState {
    // Bit 7 means down. NoteKeyState writes this as messages are made, so it can lag behind the
    // real keys.
    std::array<std::atomic<uint8_t>, 256> sync{};
    // Simply 1 for down and 0 for up, written by PostInput before the event is even queued.
    std::array<std::atomic<uint8_t>, 256> async{};
};

KeyState &Keys() { return Process().keys.Get<KeyState>(); }

void SetAsync(UINT vk, bool down) {
    if (vk < 256) Keys().async[vk] = down ? 1 : 0;
}

// Uses the synchronous state, which CookInput updates first: a left press therefore carries
// MK_LBUTTON itself, and its release no longer does.
WPARAM MouseKeyFlags() {
    KeyState &k = Keys();
    WPARAM f = 0;
    if (k.sync[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
    if (k.sync[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
    if (k.sync[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
    if (k.sync[VK_SHIFT] & 0x80) f |= MK_SHIFT;
    if (k.sync[VK_CONTROL] & 0x80) f |= MK_CONTROL;
    return f;
}

// Numbers other than 1 and 2 mean the left button, as in ButtonMessage; the two must agree, or the
// state and the message would name different buttons.
UINT ButtonVk(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

UINT ButtonMessage(int button, bool down) {
    switch (button) {
        case 1:
            return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        case 2:
            return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        default:
            return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

// The window that takes keys: the focus window, else the active one; none
// when it (or an ancestor) is disabled.
HWND KeyTarget() {
    UserState &s = State();
    // The active window is a fallback only for a null or stale focus handle. A disabled focus
    // window gets no substitute, and the key is dropped.
    HWND t = Find(s.focus) ? s.focus : Find(s.active) ? s.active : nullptr;
    Window *w = Find(t);
    if (!w || IsReallyDisabled(*w)) return nullptr;
    return t;
}

HWND CloseTarget() {
    UserState &s = State();
    if (Window *a = Find(s.active)) return a->handle;
    for (HWND t : s.topLevels) {
        Window *w = Find(t);
        if (w && (w->style & WS_VISIBLE)) return t;
    }
    return nullptr;
}

}  // namespace

// The toggle bit flips only when the key was up, so auto-repeat leaves it alone. From 0: press
// 0x81, repeat 0x81, release 0x01, press 0x80, release 0x00.
void NoteKeyState(UINT vk, bool down) {
    if (vk >= 256) return;
    auto &slot = Keys().sync[vk];
    uint8_t v = slot;
    if (down && !(v & 0x80)) v ^= 1;  // toggle on each press
    v = uint8_t(down ? (v | 0x80) : (v & ~0x80));
    slot = v;
}

// Makes the message for one raw event from the capture, focus and windows as they are at the call,
// or nothing when no window may take it. It sends nothing itself: setCursorTo, activate, keyVk and
// keyDown tell the caller what goes with the message. It reads window state without locking, so
// the caller must hold WorldLock.
std::optional<CookedInput> CookInput(const InputEvent &ev) {
    UserState &s = State();
    CookedInput c;
    MSG &m = c.msg;
    // Stamped when the message is made, not when the input arrived.
    m.time = DWORD(ClockNowMs());
    m.pt = {ev.x, ev.y};
    switch (ev.kind) {
        case InputKind::MouseMove:
        case InputKind::ButtonDown:
        case InputKind::ButtonUp: {
            const bool isMove = ev.kind == InputKind::MouseMove;
            const bool down = ev.kind == InputKind::ButtonDown;
            // Comes before the search for a target, so a button released over no window still
            // counts as up.
            if (!isMove) {
                // Button state changes with the message, as the program sees it.
                NoteKeyState(ButtonVk(ev.button), down);
            }
            HWND target = nullptr;
            HWND hit = nullptr;
            // Capture skips both the hit test and the test for disabled windows. Then hit stays
            // null, and no cursor change is asked for.
            if (Find(s.capture)) {
                target = s.capture;
            } else {
                hit = WindowAtPoint(ev.x, ev.y);
                Window *w = Find(hit);
                if (!w || IsReallyDisabled(*w)) return std::nullopt;
                target = hit;
            }
            Window *tw = Find(target);
            // With the window at (100, 50), a pointer at (90, 60) lies at (-10, 10), and x travels
            // as 0xFFF6.
            POINT o = DisplayOrigin(*tw);
            m.hwnd = target;
            m.message = isMove ? WM_MOUSEMOVE : ButtonMessage(ev.button, down);
            m.wParam = MouseKeyFlags();
            // Client coordinates as 16-bit words: left of or above the window they
            // wrap to large unsigned values.
            m.lParam = MAKELPARAM(WORD(ev.x - o.x), WORD(ev.y - o.y));
            c.setCursorTo = hit;
            // Only a press asks for activation, and only when the target's root is not active yet;
            // moves and releases never do.
            if (down) {
                HWND root = RootOf(target);
                if (root && root != s.active) c.activate = root;
            }
            return c;
        }
        case InputKind::KeyDown:
        case InputKind::KeyUp: {
            const bool down = ev.kind == InputKind::KeyDown;
            // Each key event carries the modifiers, so a modifier change that was missed is put
            // right by the next key. A modifier's own press counts even when its flag is not set.
            NoteKeyState(VK_SHIFT, ev.shift || (ev.vk == VK_SHIFT && down));
            NoteKeyState(VK_CONTROL, ev.ctrl || (ev.vk == VK_CONTROL && down));
            NoteKeyState(VK_MENU, ev.alt || (ev.vk == VK_MENU && down));
            HWND target = KeyTarget();
            if (!target) {
                // No message will carry this key to the caller, so its state is noted here, or a
                // later GetKeyState would be wrong.
                NoteKeyState(ev.vk, down);
                return std::nullopt;
            }
            const bool wasDown = ev.vk < 256 && (Keys().sync[ev.vk] & 0x80);
            // Alt itself is named because its release may come with the alt flag already clear.
            // Alt+F4 becomes WM_SYSKEYDOWN this way, which DefWindowProcA looks for.
            const bool sys = ev.alt || ev.vk == VK_MENU || ev.vk == VK_F10;
            m.hwnd = target;
            m.message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
            m.wParam = ev.vk;
            // The low word is a repeat count of 1; bit 29 is Alt, bit 30 says the key was down
            // before and bit 31 marks a release. A first press gives 0x00000001, a repeat
            // 0x40000001 and a release 0xC0000001.
            DWORD lp = 1;
            if (ev.alt) lp |= 1u << 29;
            if (!down)
                lp |= (1u << 30) | (1u << 31);
            else if (wasDown)
                lp |= 1u << 30;
            m.lParam = LPARAM(lp);
            c.keyVk = ev.vk;
            c.keyDown = down;
            return c;
        }
        case InputKind::Char: {
            HWND target = KeyTarget();
            if (!target) return std::nullopt;
            m.hwnd = target;
            m.message = WM_KEYDOWN;
            m.wParam = kVkPacket;
            // Character 0xC0 gives 0x00C00001, from which TranslateMessage takes 0xC0 back. The
            // key fields stay at their defaults, as no real key is behind this.
            m.lParam = LPARAM(1u | (DWORD(ev.ch) << 16));
            return c;
        }
        case InputKind::CloseRequest: {
            HWND target = CloseTarget();
            if (!target) return std::nullopt;
            m.hwnd = target;
            m.message = WM_CLOSE;
            return c;
        }
    }
    return std::nullopt;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

namespace plat {

// Takes input as it arrives: the asynchronous state changes at once, while targets and the
// synchronous state wait for CookInput.
void PostInput(const InputEvent &ev) {
    switch (ev.kind) {
        case InputKind::ButtonDown:
        case InputKind::ButtonUp:
            SetAsync(ButtonVk(ev.button), ev.kind == InputKind::ButtonDown);
            break;
        case InputKind::KeyDown:
        case InputKind::KeyUp:
            SetAsync(ev.vk, ev.kind == InputKind::KeyDown);
            SetAsync(VK_SHIFT, ev.shift);
            SetAsync(VK_CONTROL, ev.ctrl);
            SetAsync(VK_MENU, ev.alt);
            break;
        default:
            break;
    }
    MessageQueue &q = Queue();
    {
        // The pointer moves on arrival, so GetCursorPos is current even while events wait. Only
        // neighbouring moves are merged, which keeps presses in their place: move A, move B,
        // press, move C is queued as B, press, C.
        std::lock_guard lk(q.mutex);
        if (ev.kind == InputKind::MouseMove || ev.kind == InputKind::ButtonDown || ev.kind == InputKind::ButtonUp)
            q.pointer = {ev.x, ev.y};
        // Moves pile up faster than a busy program takes them: keep the last.
        if (ev.kind == InputKind::MouseMove && !q.input.empty() && q.input.back().kind == InputKind::MouseMove)
            q.input.back() = ev;
        else
            q.input.push_back(ev);
        // Raised under the same lock as the push, so a waiter that compares this number cannot
        // miss an event that came just before it slept.
        ++q.wakeSeq;
    }
    q.wake.notify_all();
}

POINT PointerPosition() {
    MessageQueue &q = Queue();
    std::lock_guard lk(q.mutex);
    return q.pointer;
}

}  // namespace plat

// Printing keys give FALSE because their characters arrive as separate Char events; translating
// them here too would type each letter twice. Only the packet key and four control keys make a
// WM_CHAR.
BOOL WINAPI TranslateMessage(const MSG *lpMsg) {
    if (!lpMsg || (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN)) return FALSE;
    if (lpMsg->message == WM_KEYDOWN && lpMsg->wParam == kVkPacket) {
        // Posted, not sent, so the program handles the key-down before its character.
        PostMessageA(lpMsg->hwnd, WM_CHAR, WPARAM((lpMsg->lParam >> 16) & 0xFF), lpMsg->lParam);
        return TRUE;
    }
    if (lpMsg->message != WM_KEYDOWN) return FALSE;
    switch (lpMsg->wParam) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
            PostMessageA(lpMsg->hwnd, WM_CHAR, lpMsg->wParam, lpMsg->lParam);
            return TRUE;
        default:
            return FALSE;
    }
}

SHORT WINAPI GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey >= 256) return 0;
    uint8_t v = Keys().sync[nVirtKey];
    // Down and toggled, 0x81, becomes 0x8001; the high bit makes the result negative, which
    // callers may test for.
    return SHORT((v & 0x80 ? 0x8000 : 0) | (v & 1));
}

SHORT WINAPI GetAsyncKeyState(int vKey) {
    if (vKey < 0 || vKey >= 256) return 0;
    // Only the down bit is given; bit 0 stays clear.
    return Keys().async[vKey] ? SHORT(0x8000) : 0;
}

BOOL WINAPI GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    *lpPoint = PointerPosition();
    return TRUE;
}

BOOL WINAPI SetCursorPos(int X, int Y) {
    // Moves the layer's idea of the pointer; the program sees a mouse move.
    InputEvent ev;
    ev.kind = InputKind::MouseMove;
    ev.x = X;
    ev.y = Y;
    // GetCursorPos gives the new place at once, while the mouse message waits its turn in the
    // queue.
    PostInput(ev);
    return TRUE;
}

// --- capture

HWND WINAPI SetCapture(HWND hWnd) {
    HWND old;
    {
        WorldGuard g(WorldLock());
        UserState &s = State();
        old = Find(s.capture) ? s.capture : nullptr;
        // An unknown or null window changes nothing; the present holder is returned.
        if (!Find(hWnd)) return old;
        s.capture = hWnd;
    }
    // Sent after the guard has ended, because the handler is program code. By then GetCapture
    // already names the new window.
    if (old && old != hWnd) SendMessageA(old, WM_CAPTURECHANGED, 0, LPARAM(hWnd));
    return old;
}

BOOL WINAPI ReleaseCapture(void) {
    HWND old;
    {
        WorldGuard g(WorldLock());
        UserState &s = State();
        old = Find(s.capture) ? s.capture : nullptr;
        s.capture = nullptr;
    }
    if (old) SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND WINAPI GetCapture(void) {
    WorldGuard g(WorldLock());
    HWND c = State().capture;
    // The stored handle may outlive its window, so it is looked up before it is given out.
    return Find(c) ? c : nullptr;
}

// --- focus and activation

HWND WINAPI SetFocus(HWND hWnd) {
    HWND old;
    {
        WorldGuard g(WorldLock());
        UserState &s = State();
        old = Find(s.focus) ? s.focus : nullptr;
        if (hWnd) {
            Window *w = Find(hWnd);
            if (!w) {
                SetLastError(ERROR_INVALID_WINDOW_HANDLE);
                return nullptr;
            }
            // A disabled window is refused and the focus stays where it was; null is allowed and
            // clears it.
            if (IsReallyDisabled(*w)) return nullptr;
        }
        // No change means no messages, which also ends the round when a WM_ACTIVATE handler sets
        // the focus again.
        if (old == hWnd) return old;
        // Stored before the messages go out, so a WM_KILLFOCUS handler that calls GetFocus sees
        // the new window.
        s.focus = hWnd;
    }
    if (old) SendMessageA(old, WM_KILLFOCUS, WPARAM(hWnd), 0);
    if (hWnd) {
        // Focus on a window of another top-level window activates that one.
        HWND root;
        {
            WorldGuard g(WorldLock());
            root = RootOf(hWnd);
        }
        if (root && root != GetActiveWindow()) {
            WorldGuard g(WorldLock());
            State().active = root;
        }
        SendMessageA(hWnd, WM_SETFOCUS, WPARAM(old), 0);
    }
    return old;
}

HWND WINAPI GetFocus(void) {
    WorldGuard g(WorldLock());
    HWND f = State().focus;
    return Find(f) ? f : nullptr;
}

namespace plat::user {

// Records the new window first, then raises it, then tells the old one and the new one in that
// order. The focus is not set here for a new window: it follows from WM_ACTIVATE in
// DefWindowProcA.
void ActivateWindow(HWND hwnd) {
    HWND old;
    {
        WorldGuard g(WorldLock());
        UserState &s = State();
        old = Find(s.active) ? s.active : nullptr;
        // A child stands for its top-level window, since only that can be active.
        if (hwnd) hwnd = RootOf(hwnd);
        // An already active window is neither raised nor told again.
        if (old == hwnd) return;
        s.active = hwnd;
    }
    // An activated window comes to the top, its owned windows above it.
    if (hwnd) BringToTop(hwnd);
    if (old) SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), LPARAM(hwnd));
    if (hwnd) {
        SendMessageA(hwnd, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), LPARAM(old));
    } else {
        bool hadFocus;
        {
            WorldGuard g(WorldLock());
            hadFocus = Find(State().focus) != nullptr;
        }
        // With no window to receive WM_ACTIVATE, nothing else would take the focus away.
        if (hadFocus) SetFocus(nullptr);
    }
}

// Takes a hidden or destroyed window out of the capture, focus and activation. It must be called
// while Find still knows the window, or it does nothing. All choices are made under one guard and
// kept in locals; the messages follow once it is released.
void ForgetWindow(HWND gone, bool destroying) {
    HWND killFocusOf = nullptr, newFocus = nullptr, lostCapture = nullptr;
    bool wasActive = false;
    HWND next = nullptr;
    {
        WorldGuard g(WorldLock());
        UserState &s = State();
        Window *w = Find(gone);
        if (!w) return;
        // Hiding keeps the capture, as the system does; destroying ends it.
        if (destroying && Find(s.capture) && IsDescendant(gone, s.capture)) {
            lostCapture = s.capture;
            s.capture = nullptr;
        }
        if (Find(s.focus) && IsDescendant(gone, s.focus)) {
            killFocusOf = s.focus;
            // A child's focus goes to its parent, a top-level's with activation.
            newFocus = w->IsChild() ? w->parent : nullptr;
            // A parent that is being destroyed too cannot take the focus, so then nobody gets it.
            if (newFocus && (!Find(newFocus) || Find(newFocus)->destroying)) newFocus = nullptr;
            s.focus = newFocus;
        }
        if (s.active == gone) {
            wasActive = true;
            s.active = nullptr;
            // The owner first, else the top-most visible enabled window.
            Window *own = Find(w->owner);
            if (own && (own->style & WS_VISIBLE) && !(own->style & WS_DISABLED) && !own->destroying) next = own->handle;
            for (HWND t : s.topLevels) {
                // An owner that qualified wins; otherwise the scan ends at the first window that
                // fits.
                if (next) break;
                Window *tw = Find(t);
                if (t != gone && tw && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED) && !tw->destroying)
                    next = t;
            }
        }
    }
    if (lostCapture) SendMessageA(lostCapture, WM_CAPTURECHANGED, 0, 0);
    if (killFocusOf) SendMessageA(killFocusOf, WM_KILLFOCUS, WPARAM(newFocus), 0);
    if (newFocus) SendMessageA(newFocus, WM_SETFOCUS, WPARAM(killFocusOf), 0);
    if (wasActive) {
        if (next) {
            {
                WorldGuard g(WorldLock());
                State().active = next;
            }
            // The focus comes back with this message, through SetFocus in DefWindowProcA.
            SendMessageA(next, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), LPARAM(gone));
        } else {
            WorldGuard g(WorldLock());
            // No window is left to activate, so the focus is cleared as well.
            State().focus = nullptr;
        }
    }
}

}  // namespace plat::user

HWND WINAPI SetActiveWindow(HWND hWnd) {
    HWND old = GetActiveWindow();
    {
        WorldGuard g(WorldLock());
        Window *w = Find(hWnd);
        // Children and unknown handles are refused before anything changes. Null passes and leaves
        // no window active.
        if (hWnd && (!w || w->IsChild())) return nullptr;
    }
    ActivateWindow(hWnd);
    return old;
}

HWND WINAPI GetActiveWindow(void) {
    WorldGuard g(WorldLock());
    HWND a = State().active;
    return Find(a) ? a : nullptr;
}

BOOL WINAPI SetForegroundWindow(HWND hWnd) {
    {
        WorldGuard g(WorldLock());
        if (!Find(hWnd)) return FALSE;
        // Unlike SetActiveWindow, this accepts a child and activates its root.
        hWnd = RootOf(hWnd);
    }
    ActivateWindow(hWnd);
    return TRUE;
}

// The layer keeps a single active window, so foreground and active are the same.
HWND WINAPI GetForegroundWindow(void) { return GetActiveWindow(); }
