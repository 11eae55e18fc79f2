// MessageBoxA: a modal dialog drawn by the layer (caption bar, icon, wrapped
// text, buttons), centred on the display, with its own message loop. Every
// box is recorded and traced.
#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "internal/cp1251.h"
#include "internal/display.h"
#include "internal/input.h"
#include "internal/process_state.h"
#include "internal/trace.h"
#include "internal/world_lock.h"
#include "testing/hooks.h"
#include "user/user_state.h"

namespace plat::user {

// Shows a message box as a nested modal dialog. MessageBoxA keeps one Session on its stack,
// records it in the log, makes a window whose user data points at that Session, and then runs a
// message loop or, on a thread other than the window thread, waits. Keys, mouse, WM_CLOSE and
// posted answers reach MessageBoxProc, which ends the box through Close by setting a nonzero
// result. The Registry mutex guards the log, the list of open boxes and the automatic answer, and
// is released before tracing or posting. On the way out the disabled windows come back first, then
// the box is destroyed, the focus restored and the result logged.
extern const char kMessageBoxClass[] = "#MessageBox";

namespace {

// Posted by AnswerMessageBox, which may run on a different thread, so that the box closes from its
// own window procedure like any other input.
constexpr UINT kAnswerMessage = WM_USER + 0x100;  // wParam: the button's result
constexpr int kCaptionHeight = 20, kMargin = 12, kIconSize = 32, kGap = 12;
constexpr int kButtonWidth = 80, kButtonHeight = 24, kButtonGap = 8, kMaxTextWidth = 380;

struct Button {
    int result = 0;
    std::string label;  // code page 1251
    RECT rc{};
};

// Lives on the stack of MessageBoxA. The window's user data and Registry::open hold bare pointers
// to it, so both must be cleared before that call returns.
struct Session {
    HWND hwnd = nullptr;
    std::string caption, text;  // code page 1251
    UINT type = 0;
    HICON icon = nullptr;
    std::vector<Button> buttons;
    int focus = 0;  // the button Enter presses
    // Fixed when the box opens, while focus moves with Tab and clicks; an "OK" answer uses this
    // one.
    int defaultResult = 0;
    int pressed = -1;  // the button the mouse went down on
    RECT textRc{};
    // Zero means the box is still open, so no button may have the result 0.
    int result = 0;
    // An index, not a pointer: a nested box may append to the log and move its storage.
    size_t logIndex = 0;
};

struct Registry {
    std::mutex mutex;
    // Wakes callers of MessageBoxA that wait on a thread other than the window thread.
    std::condition_variable answered;
    std::vector<Session *> open;  // innermost last
    std::vector<MessageBoxRecord> log;
    // Zero shows boxes normally; any other value is returned at once without a window.
    int autoAnswer = 0;
};

Registry &Boxes() { return Process().messageBoxes.Get<Registry>(); }

std::string Cp(const char *utf8) { return Utf8ToCp1251(utf8); }

// The low four bits choose the set, in left-to-right order, and the default-button number indexes
// that order. 0x24, for example, gives 4: Yes and No. Unknown values fall back to a single OK, so
// the list is never empty, which EscapeResult and the Tab arithmetic rely on.
std::vector<Button> ButtonsFor(UINT type) {
    auto b = [](int r, const char *utf8) { return Button{r, Cp(utf8), {}}; };
    switch (type & 0xF) {
        case MB_OKCANCEL:
            return {b(IDOK, "ОК"), b(IDCANCEL, "Отмена")};
        case 2:
            return {b(IDABORT, "Прервать"), b(IDRETRY, "Повтор"), b(IDIGNORE, "Пропустить")};
        case MB_YESNOCANCEL:
            return {b(IDYES, "Да"), b(IDNO, "Нет"), b(IDCANCEL, "Отмена")};
        case MB_YESNO:
            return {b(IDYES, "Да"), b(IDNO, "Нет")};
        case MB_RETRYCANCEL:
            return {b(IDRETRY, "Повтор"), b(IDCANCEL, "Отмена")};
        default:
            return {b(IDOK, "ОК")};
    }
}

// Esc: Cancel where there is one, else the last button (OK, No, Ignore).
int EscapeResult(const Session &s) {
    for (const Button &b : s.buttons)
        if (b.result == IDCANCEL) return IDCANCEL;
    return s.buttons.back().result;
}

const char *ResultName(int r) {
    switch (r) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "CANCEL";
        case IDABORT:
            return "ABORT";
        case IDRETRY:
            return "RETRY";
        case IDIGNORE:
            return "IGNORE";
        case IDYES:
            return "YES";
        case IDNO:
            return "NO";
        default:
            return "NONE";
    }
}

// A trace line holds one event: line breaks and quotes in the text are escaped.
std::string Quoted(const std::string &utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            // The backslash is escaped too, so a literal backslash followed by n in the text stays
            // distinct from a line break.
            case '\\':
                out += "\\\\";
                break;
            // Bytes of multi-byte UTF-8 characters are all 0x80 or above, so they match no case
            // and pass through whole.
            default:
                out += c;
        }
    }
    return out + "\"";
}

// `how`: what closed the box when it was not a button, a key or an answer
// (empty then).
void Finish(size_t logIndex, int result, const std::string &how = {}) {
    Registry &r = Boxes();
    MessageBoxRecord rec;
    {
        std::lock_guard lk(r.mutex);
        r.log[logIndex].result = result;
        // Copied under the lock so that the trace line can be built and written without holding
        // it.
        rec = r.log[logIndex];
    }
    Trace("msgbox", Quoted(rec.caption) + " " + Quoted(rec.text) + " -> " + ResultName(result) +
                        (how.empty() ? "" : " (" + how + ")"));
}

// Bits 4 to 7 choose the icon: 0x34 gives 0x30, the exclamation mark. Null means no icon, and
// Layout then reserves no room for one.
HICON IconFor(UINT type) {
    switch (type & 0xF0) {
        case MB_ICONHAND:
            return LoadIconA(nullptr, IDI_HAND);
        case MB_ICONQUESTION:
            return LoadIconA(nullptr, IDI_QUESTION);
        case MB_ICONEXCLAMATION:
            return LoadIconA(nullptr, IDI_EXCLAMATION);
        case MB_ICONASTERISK:
            return LoadIconA(nullptr, IDI_ASTERISK);
        default:
            return nullptr;
    }
}

// Sizes the box around its text and buttons; returns the window size.
SIZE Layout(Session &s) {
    RECT text{0, 0, kMaxTextWidth, 0};
    int captionWidth = 0;
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        // DT_CALCRECT draws nothing and writes the measured size back into text. Without a device
        // context the full width of 380 stays and the height falls back to the minimum below.
        DrawTextA(dc, s.text.c_str(), int(s.text.size()), &text,
                  DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
        SIZE cap{};
        if (GetTextExtentPoint32A(dc, s.caption.c_str(), int(s.caption.size()), &cap)) captionWidth = cap.cx;
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
    }
    // Empty text still takes up a 1 by 13 area, so the box keeps room for a line.
    const int textW = std::max<int>(text.right - text.left, 1);
    const int textH = std::max<int>(text.bottom - text.top, 13);
    const int iconW = s.icon ? kIconSize + kGap : 0;
    const int contentH = std::max(textH, s.icon ? kIconSize : 0);
    const int n = int(s.buttons.size());
    const int buttonsW = n * kButtonWidth + (n - 1) * kButtonGap;
    // The widest of text row, button row and caption wins, with a floor of 180. Two buttons take 2
    // * 80 + 8 = 168, so with a 100 wide text, no icon and a short caption the width is 168 + 24 =
    // 192.
    int width = std::max({2 * kMargin + iconW + textW, 2 * kMargin + buttonsW, captionWidth + 2 * kMargin, 180});
    width = std::min(width, std::max(DisplayWidth(), 180));
    const int height = kCaptionHeight + kMargin + contentH + kMargin + kButtonHeight + kMargin;
    const int textLeft = kMargin + iconW;
    // The text is centred against the icon when it is the shorter: 13 high beside 32 gives 20 + 12
    // + 9 = 41.
    const int textTop = kCaptionHeight + kMargin + (contentH - textH) / 2;
    // The right edge is held inside the margin when the display limited the width.
    s.textRc = {textLeft, textTop, std::min(textLeft + textW, width - kMargin), textTop + textH};
    // The row is centred: at width 192 the two buttons start at 12 and 100.
    int x = (width - buttonsW) / 2;
    const int y = height - kMargin - kButtonHeight;
    for (Button &b : s.buttons) {
        b.rc = {x, y, x + kButtonWidth, y + kButtonHeight};
        x += kButtonWidth + kButtonGap;
    }
    return {width, height};
}

void Fill(HDC dc, int l, int t, int r, int b, int sysColor) {
    RECT rc{l, t, r, b};
    // System colour brushes belong to the system and are not deleted here.
    FillRect(dc, &rc, GetSysColorBrush(sysColor));
}

void PaintButton(HDC dc, const Button &b, bool isDefault, bool pressed) {
    const RECT &r = b.rc;
    Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    FrameRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    // The default button gets a second black frame, and the bevel moves in by one pixel to stay
    // inside it.
    if (isDefault) {
        FrameRect(dc, &in, HBRUSH(GetStockObject(BLACK_BRUSH)));
        in = {in.left + 1, in.top + 1, in.right - 1, in.bottom - 1};
    }
    // Raised: light top-left, dark bottom-right; pressed: the other way round.
    const int light = pressed ? 16 : 20, dark = pressed ? 20 : 16;
    Fill(dc, in.left, in.top, in.right, in.top + 1, light);
    Fill(dc, in.left, in.top, in.left + 1, in.bottom, light);
    // Dark edges go over the light ones, so they own the two corners that both touch.
    Fill(dc, in.left, in.bottom - 1, in.right, in.bottom, dark);
    Fill(dc, in.right - 1, in.top, in.right, in.bottom, dark);
    RECT label = r;
    // The label moves with the bevel to look pushed in.
    if (pressed) OffsetRect(&label, 1, 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, b.label.c_str(), int(b.label.size()), &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void Paint(Session &s, HDC dc) {
    RECT rc;
    GetClientRect(s.hwnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &rc, HBRUSH(GetStockObject(BLACK_BRUSH)));
    // A raised edge inside the frame, so the box stands out on black too.
    Fill(dc, 1, 1, rc.right - 1, 2, 20);
    Fill(dc, 1, 1, 2, rc.bottom - 1, 20);
    Fill(dc, 1, rc.bottom - 2, rc.right - 1, rc.bottom - 1, 16);
    Fill(dc, rc.right - 2, 1, rc.right - 1, rc.bottom - 1, 16);
    Fill(dc, 2, 2, rc.right - 2, kCaptionHeight, 2);  // active caption
    // Selected for the caption, the text and the labels drawn by PaintButton, and put back only
    // after the last button.
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(9));  // caption text
    RECT cap{6, 1, rc.right - 6, kCaptionHeight};
    DrawTextA(dc, s.caption.c_str(), int(s.caption.size()), &cap, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Centred on the text's middle, which also works when the text is taller. For text from 41 to
    // 54 the icon top is 41 + (13 - 32) / 2 = 32, the top of the content area.
    if (s.icon) DrawIcon(dc, kMargin, s.textRc.top + (s.textRc.bottom - s.textRc.top - kIconSize) / 2, s.icon);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    RECT text = s.textRc;
    DrawTextA(dc, s.text.c_str(), int(s.text.size()), &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
    for (size_t i = 0; i < s.buttons.size(); ++i) PaintButton(dc, s.buttons[i], int(i) == s.focus, int(i) == s.pressed);
    SelectObject(dc, oldFont);
}

int ButtonAt(const Session &s, LPARAM lParam) {
    // The casts to short keep the sign: under mouse capture a point 5 pixels left of the box
    // arrives as 65531 and must become -5.
    POINT p{short(LOWORD(lParam)), short(HIWORD(lParam))};
    for (size_t i = 0; i < s.buttons.size(); ++i)
        if (PtInRect(&s.buttons[i].rc, p)) return int(i);
    return -1;
}

// The first answer wins; later ones are ignored. The result is set under the mutex that the
// waiting thread holds while testing it, so the notification can't slip between its test and its
// sleep.
void Close(Session &s, int result) {
    {
        std::lock_guard lk(Boxes().mutex);
        if (s.result) return;
        s.result = result;
    }
    WakeWindowThread();
    Boxes().answered.notify_all();
}

Session *SessionOf(HWND hwnd) { return reinterpret_cast<Session *>(GetWindowLongA(hwnd, GWL_USERDATA)); }

// The top-level windows a box disables: its owner, or for a task-modal box
// without one every enabled top-level window.
std::vector<HWND> WindowsToDisable(HWND owner, UINT type) {
    std::vector<HWND> out;
    WorldGuard g(WorldLock());
    if (owner) {
        // Windows that are already disabled are left out, since everything in this list is enabled
        // again at the end. A nested box therefore doesn't re-enable what an outer box disabled.
        if (Window *w = Find(owner); w && !(w->style & WS_DISABLED)) out.push_back(owner);
    } else if (type & MB_TASKMODAL) {
        for (HWND t : State().topLevels)
            if (Window *w = Find(t); w && !(w->style & WS_DISABLED) && !w->destroying) out.push_back(t);
    }
    return out;
}

}  // namespace

LRESULT CALLBACK MessageBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Session *s = SessionOf(hwnd);
    // No Session is attached while the window is being created or destroyed; those messages get
    // default handling.
    if (!s) return DefWindowProcA(hwnd, msg, wParam, lParam);
    switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (HDC dc = BeginPaint(hwnd, &ps)) {
                Paint(*s, dc);
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background is erased: Paint fills the whole client area itself, which
            // avoids flicker.
            return 1;
        case WM_KEYDOWN:
            switch (wParam) {
                case VK_RETURN:
                case VK_SPACE:
                    Close(*s, s->buttons[size_t(s->focus)].result);
                    return 0;
                case VK_ESCAPE:
                    Close(*s, EscapeResult(*s));
                    return 0;
                case VK_TAB:
                case VK_RIGHT:
                case VK_LEFT: {
                    const int n = int(s->buttons.size());
                    const bool back = wParam == VK_LEFT || (GetKeyState(VK_SHIFT) & 0x8000);
                    // Adding n - 1 steps back without going negative: with three buttons, back
                    // from 0 gives 2. A single button stays at 0 either way.
                    s->focus = (s->focus + (back ? n - 1 : 1)) % n;
                    InvalidateRect(hwnd, nullptr, FALSE);
                    return 0;
                }
                default:
                    return 0;
            }
        case WM_LBUTTONDOWN: {
            s->pressed = ButtonAt(*s, lParam);
            if (s->pressed >= 0) {
                s->focus = s->pressed;
                // Capture brings the button-up message here even when the mouse is released
                // outside the box.
                SetCapture(hwnd);
                InvalidateRect(hwnd, nullptr, FALSE);
            }
            return 0;
        }
        case WM_LBUTTONUP: {
            const int at = ButtonAt(*s, lParam);
            const int was = s->pressed;
            s->pressed = -1;
            if (GetCapture() == hwnd) ReleaseCapture();
            InvalidateRect(hwnd, nullptr, FALSE);
            // A click counts only when released on the button it began on; dragging off cancels
            // it.
            if (was >= 0 && at == was) Close(*s, s->buttons[size_t(at)].result);
            return 0;
        }
        // Handled here because the default procedure would destroy the window, which MessageBoxA
        // does itself after collecting the result.
        case WM_CLOSE:
            Close(*s, EscapeResult(*s));
            return 0;
        case kAnswerMessage:
            Close(*s, int(wParam));
            return 0;
        default:
            return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace plat::user

using namespace plat;
using namespace plat::user;

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    Session s;
    s.caption = lpCaption ? lpCaption : Cp("Ошибка");
    s.text = lpText ? lpText : "";
    s.type = uType;
    s.buttons = ButtonsFor(uType);
    // Bits 8 to 11 hold the default button, counted from zero: 0x100 is the second. A number past
    // the last button, such as 0x200 with two buttons, selects the first.
    const int def = int((uType >> 8) & 0xF);
    s.focus = def < int(s.buttons.size()) ? def : 0;
    s.defaultResult = s.buttons[size_t(s.focus)].result;
    Registry &reg = Boxes();
    int autoAnswer;
    {
        std::lock_guard lk(reg.mutex);
        // Logged with result 0 before anything is shown, so a box still open already appears in
        // MessageBoxLog; Finish fills in the result.
        reg.log.push_back({Cp1251ToUtf8(s.caption), Cp1251ToUtf8(s.text), uType, 0});
        s.logIndex = reg.log.size() - 1;
        autoAnswer = reg.autoAnswer;
    }
    if (autoAnswer) {
        Finish(s.logIndex, autoAnswer);
        return autoAnswer;
    }

    HWND owner = nullptr;
    {
        WorldGuard g(WorldLock());
        // A child window is replaced by its top-level window, the one to disable. An unknown
        // handle leaves the box without an owner.
        if (Find(hWnd)) owner = RootOf(hWnd);
    }
    s.icon = IconFor(uType);
    // Needs s.icon set first, because the icon widens the text row.
    const SIZE size = Layout(s);
    // The keyboard focus comes back where it was when the box closes.
    const HWND focusBefore = GetFocus();
    // Taken before the box window exists, so a task-modal box can't disable itself.
    const std::vector<HWND> disabled = WindowsToDisable(owner, uType);
    for (HWND h : disabled) EnableWindow(h, FALSE);

    const int x = (DisplayWidth() - size.cx) / 2, y = (DisplayHeight() - size.cy) / 2;
    // Always on top: with a full-screen program there is nothing else to
    // bring it back from behind a window.
    s.hwnd = CreateWindowExA(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME, kMessageBoxClass, s.caption.c_str(), WS_POPUP, x, y,
                             size.cx, size.cy, owner, nullptr, nullptr, nullptr);
    int result = 0;
    bool quit = false;
    int quitCode = 0;
    std::string how;
    if (s.hwnd) {
        // Attached before the window is shown, so the first paint finds its Session, and before
        // the box joins the open list, so a posted answer does too.
        SetWindowLongA(s.hwnd, GWL_USERDATA, LONG_PTR(&s));
        ShowWindow(s.hwnd, SW_SHOW);
        UpdateWindow(s.hwnd);
        {
            std::lock_guard lk(reg.mutex);
            reg.open.push_back(&s);
        }
        if (IsWindowThread()) {
            MSG m;
            while (!s.result) {
                // No window filter: timers, paints and messages for other windows go on while the
                // box is up. Zero means WM_QUIT, which this call has already taken off the queue.
                if (!GetMessageA(&m, nullptr, 0, 0)) {
                    // The program is ending: the box ends too and the quit
                    // goes on to the loop that waits for it.
                    quit = true;
                    quitCode = int(m.wParam);
                    how = "closed by WM_QUIT";
                    Close(s, EscapeResult(s));
                    break;
                }
                TranslateMessage(&m);
                DispatchMessageA(&m);
            }
        } else {
            // Another thread asked: the window thread's loop runs the box.
            std::unique_lock lk(reg.mutex);
            // The wait releases the mutex while asleep, which Close needs in order to set the
            // result.
            reg.answered.wait(lk, [&] { return s.result != 0 || !IsWindow(s.hwnd); });
            // Still zero here means the window went away without an answer, so the box counts as
            // escaped.
            if (!s.result) {
                s.result = EscapeResult(s);
                how = "closed with its window";
            }
        }
        result = s.result;
        {
            std::lock_guard lk(reg.mutex);
            // Removed by pointer, not popped, as boxes on different threads may end out of order.
            // AnswerMessageBox reads Sessions through this list, so it must happen before s goes
            // out of scope.
            std::erase(reg.open, &s);
        }
    } else {
        result = EscapeResult(s);
        how = "no window could be made";
    }
    // The owner comes back before the box goes, so it takes the activation.
    for (HWND h : disabled) EnableWindow(h, TRUE);
    if (s.hwnd && IsWindow(s.hwnd)) {
        // Detached first, so messages sent during destruction don't reach the Session.
        SetWindowLongA(s.hwnd, GWL_USERDATA, 0);
        DestroyWindow(s.hwnd);
    }
    // Comes after the windows are enabled again, since a disabled one is skipped here, as is one
    // that was destroyed or hidden meanwhile.
    if (focusBefore && IsWindow(focusBefore) && IsWindowEnabled(focusBefore) && IsWindowVisible(focusBefore) &&
        GetFocus() != focusBefore)
        SetFocus(focusBefore);
    Finish(s.logIndex, result, how);
    // Posted again last, with its original exit code, so that the caller's own loop ends as well.
    if (quit) PostQuitMessage(quitCode);
    return result;
}

namespace plat {

bool IsMessageBoxOpen() {
    Registry &r = Boxes();
    std::lock_guard lk(r.mutex);
    return !r.open.empty();
}

// Answers the innermost box. True means the answer was posted, not that the box has closed yet;
// false means no box is open, it has no such button, or posting failed.
bool AnswerMessageBox(int result) {
    Registry &r = Boxes();
    HWND target = nullptr;
    {
        std::lock_guard lk(r.mutex);
        if (r.open.empty()) return false;
        Session *s = r.open.back();
        bool has = false;
        for (const Button &b : s->buttons) has |= b.result == result;
        // "OK" on a box without an OK button presses its default button.
        if (!has && result == IDOK) {
            // On a Yes/No box opened with the second button as default, IDOK becomes IDNO.
            result = s->defaultResult;
            has = true;
        }
        if (!has) return false;
        target = s->hwnd;
    }
    // Posted after the mutex is released, using the copied handle, because the Session may be gone
    // by now.
    return PostMessageA(target, kAnswerMessage, WPARAM(result), 0) != FALSE;
}

std::vector<MessageBoxRecord> MessageBoxLog() {
    Registry &r = Boxes();
    std::lock_guard lk(r.mutex);
    // Returns a copy, so the caller can read it while boxes keep opening; an entry with result 0
    // is still unanswered.
    return r.log;
}

// Affects boxes opened afterwards, as MessageBoxA reads the value once at its start. Zero brings
// back real boxes.
void SetMessageBoxAutoAnswer(int result) {
    Registry &r = Boxes();
    std::lock_guard lk(r.mutex);
    r.autoAnswer = result;
}

}  // namespace plat
