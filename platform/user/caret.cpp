// The caret: one per thread, drawn by inverting its pixels through a window
// DC, blinking on the platform clock, taken off the window while it paints.
#include "internal/clock.h"
#include "internal/live_areas.h"
#include "internal/process_state.h"
#include "internal/world_lock.h"
#include "user/user_state.h"

namespace plat::user {
namespace {

// The caret is drawn by inverting pixels, so one and the same toggle shows and erases it, and
// drawn tells which of the two the window holds. Hiding and showing are counted, and CaretTick
// blinks it only at a count of zero. A move or a replacement must first erase with the old
// position and bitmap, or the old image would stay behind. The state belongs to the process and is
// used under WorldLock.
struct Caret {
    HWND hwnd = nullptr;
    HBITMAP bitmap = nullptr;
    int width = 0, height = 0;
    POINT pos{0, 0};
    int hideCount = 1;  // a new caret is hidden until ShowCaret
    bool drawn = false;
    // Platform clock time of the next toggle; it means something only while hideCount is 0, since
    // Restart sets it then.
    uint64_t nextBlink = 0;
};

struct CaretState {
    Caret caret;
    // The time between two toggles: 530 shows the caret for 530 ms and hides it for as long. It
    // lies outside Caret, so a new caret keeps it.
    UINT blinkMs = 530;
};

// Caller holds WorldLock.
CaretState &Carets() { return Process().caret.Get<CaretState>(); }

// Inverts the caret's pixels; drawing it twice removes it.
void Invert(const Caret &c) {
    HDC dc = GetDC(c.hwnd);
    if (!dc) return;
    if (c.bitmap) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, c.bitmap);
        // The bitmap is XORed in: its zero bits leave the window alone, and a second blit restores
        // the rest.
        BitBlt(dc, c.pos.x, c.pos.y, c.width, c.height, mem, 0, 0, SRCINVERT);
        SelectObject(mem, old);
        DeleteDC(mem);
    } else {
        PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    }
    ReleaseDC(c.hwnd, dc);
}

void Toggle(Caret &c) {
    Invert(c);
    c.drawn = !c.drawn;
}

void Remove(Caret &c) {
    if (c.drawn) Toggle(c);
}

// Does nothing for a hidden caret, so SetCaretPos then only records the place.
void Restart(Caret &c) {
    // A moved or shown caret appears at once and stays a full period.
    if (c.hideCount == 0 && c.hwnd) {
        if (!c.drawn) Toggle(c);
        c.nextBlink = ClockNowMs() + Carets().blinkMs;
        WakeWindowThread();
    }
}

}  // namespace

void CaretWindowGone(HWND hwnd) {
    WorldGuard g(WorldLock());
    Caret &c = Carets().caret;
    // Reset without Remove, unlike DestroyCaret, so nothing is drawn into a window that is going.
    if (c.hwnd == hwnd) c = Caret{};
}

// These two must balance. A caret the program has hidden itself stays hidden through a paint: its
// count goes from 1 to 2 and back to 1.
void CaretBeforePaint(HWND hwnd) { HideCaret(hwnd); }
void CaretAfterPaint(HWND hwnd) { ShowCaret(hwnd); }

// Returns when it wants to be called next, or 0 when no caret blinks.
uint64_t CaretTick(uint64_t nowMs) {
    WorldGuard g(WorldLock());
    CaretState &s = Carets();
    Caret &c = s.caret;
    if (!c.hwnd || c.hideCount != 0) return 0;
    if (nowMs >= c.nextBlink) {
        Toggle(c);
        // Counted from now, so a late call makes one toggle and no burst: due at 1000 and called
        // at 1700, the next comes at 2230.
        c.nextBlink = nowMs + s.blinkMs;
    }
    return c.nextBlink;
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

BOOL WINAPI CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
    WorldGuard g(WorldLock());
    if (!Find(hWnd)) return FALSE;
    Caret &c = Carets().caret;
    Remove(c);
    c = Caret{};
    c.hwnd = hWnd;
    // A handle of 1 asks for a grey caret: drawn solid here.
    if (hBitmap && reinterpret_cast<uintptr_t>(hBitmap) != 1) {
        BITMAP bm{};
        if (GetObjectA(hBitmap, sizeof bm, &bm)) {
            c.bitmap = hBitmap;
            nWidth = bm.bmWidth;
            nHeight = bm.bmHeight;
        }
    }
    c.width = nWidth > 0 ? nWidth : 1;
    c.height = nHeight > 0 ? nHeight : 16;
    return TRUE;
}

BOOL WINAPI DestroyCaret(void) {
    WorldGuard g(WorldLock());
    Caret &c = Carets().caret;
    if (!c.hwnd) return FALSE;
    Remove(c);
    c = Caret{};
    return TRUE;
}

BOOL WINAPI ShowCaret(HWND hWnd) {
    WorldGuard g(WorldLock());
    Caret &c = Carets().caret;
    // A null window means whichever one owns the caret. A count of 0 fails here, so surplus calls
    // cannot drive it negative.
    if (!c.hwnd || (hWnd && hWnd != c.hwnd) || c.hideCount == 0) return FALSE;
    if (--c.hideCount == 0) Restart(c);
    return TRUE;
}

BOOL WINAPI HideCaret(HWND hWnd) {
    WorldGuard g(WorldLock());
    Caret &c = Carets().caret;
    if (!c.hwnd || (hWnd && hWnd != c.hwnd)) return FALSE;
    Remove(c);
    ++c.hideCount;
    return TRUE;
}

BOOL WINAPI SetCaretPos(int X, int Y) {
    WorldGuard g(WorldLock());
    Caret &c = Carets().caret;
    if (!c.hwnd) return FALSE;
    // Returns before Restart, so setting the same place again and again does not hold up the
    // blinking.
    if (c.pos.x == X && c.pos.y == Y) return TRUE;
    Remove(c);
    c.pos = {X, Y};
    Restart(c);
    return TRUE;
}

BOOL WINAPI GetCaretPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    WorldGuard g(WorldLock());
    *lpPoint = Carets().caret.pos;
    return TRUE;
}

BOOL WINAPI SetCaretBlinkTime(UINT uMSeconds) {
    if (uMSeconds == 0) return FALSE;
    WorldGuard g(WorldLock());
    // A toggle already scheduled keeps its time; the new period counts from there.
    Carets().blinkMs = uMSeconds;
    return TRUE;
}

UINT WINAPI GetCaretBlinkTime(void) {
    WorldGuard g(WorldLock());
    return Carets().blinkMs;
}

// Ignores the blink phase: a shown caret has its rectangle even while it is toggled off. With the
// window at (100, 50), the caret at (10, 20) and a size of 1 x 16 this gives (110, 70)-(111, 86).
bool plat::CaretDisplayRect(RECT *out) {
    WorldGuard g(WorldLock());
    const Caret &c = Carets().caret;
    Window *w = Find(c.hwnd);
    if (!w || c.hideCount != 0 || !IsReallyVisible(*w)) return false;
    const POINT o = DisplayOrigin(*w);
    *out = {o.x + c.pos.x, o.y + c.pos.y, o.x + c.pos.x + c.width, o.y + c.pos.y + c.height};
    return true;
}
