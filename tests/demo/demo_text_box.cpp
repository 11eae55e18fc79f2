// A one-line text box: typed characters (code page 1251) appear in it and the
// caret follows the end of the text. Backspace removes the last character.
#include <mutex>
#include <string>

#include "demo_parts.h"
#include "layer_demo.h"

namespace demo {
namespace {

// Shared by PlaceCaret and Paint, so that the caret stands where the drawn text ends.
constexpr int kMargin = 6;
constexpr int kCaretHeight = 22;
constexpr size_t kMaxLength = 60;

std::string &Text() {
    static std::string text;  // window thread only
    return text;
}

// Measures with the font Paint uses; with another one the caret would drift away from the text.
// Empty text gives 0.
int TextWidth(HWND hwnd, const std::string &text) {
    HDC dc = GetDC(hwnd);
    HGDIOBJ old = SelectObject(dc, UiFont());
    SIZE size = {0, 0};
    GetTextExtentPoint32A(dc, text.data(), int(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(hwnd, dc);
    return size.cx;
}

// Centres the caret: a client height of 36 gives (36 - 22) / 2 = 7.
int CaretTop(HWND hwnd) {
    RECT rc;
    GetClientRect(hwnd, &rc);
    return (rc.bottom - kCaretHeight) / 2;
}

// Needs the caret to exist, so it is called after CreateCaret and while typing, when this window
// has the focus. caretX passes the position on to other threads.
void PlaceCaret(HWND hwnd) {
    int x = kMargin + TextWidth(hwnd, Text());
    SetCaretPos(x, CaretTop(hwnd));
    CurrentStatus().caretX = x;
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT rc;
    GetClientRect(hwnd, &rc);
    HBRUSH bg = CreateSolidBrush(kTextBoxColor);
    FillRect(dc, &rc, bg);
    DeleteObject(bg);
    FrameRect(dc, &rc, (HBRUSH)GetStockObject(BLACK_BRUSH));
    HGDIOBJ old = SelectObject(dc, UiFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    const std::string &t = Text();
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc, &tm);
    // Centred by the font's height, so the baseline stays put whatever characters are typed.
    TextOutA(dc, kMargin, (rc.bottom - tm.tmHeight) / 2, t.data(), int(t.size()));
    SelectObject(dc, old);
    EndPaint(hwnd, &ps);
}

LRESULT CALLBACK TextBoxProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_LBUTTONDOWN:
            SetFocus(hwnd);
            return 0;
        case WM_SETFOCUS:
            // A thread's message queue has one caret, so it is made on gaining the focus and
            // destroyed on losing it. A new caret is hidden; it is placed first and shown
            // afterwards.
            CreateCaret(hwnd, nullptr, 2, kCaretHeight);
            PlaceCaret(hwnd);
            ShowCaret(hwnd);
            return 0;
        case WM_KILLFOCUS:
            DestroyCaret();
            CurrentStatus().caretX = -1;
            return 0;
        case WM_KEYDOWN:
            // Esc belongs to the frame.
            if (wp == VK_ESCAPE) return SendMessageA(GetParent(hwnd), msg, wp, lp);
            // Other keys need nothing here: TranslateMessage turns those that type something into
            // WM_CHAR.
            return 0;
        case WM_CHAR: {
            // Unsigned, so that a Cyrillic byte such as 0xCF compares as 207 and passes the test
            // for 32 and above.
            auto c = static_cast<unsigned char>(wp);
            std::string &t = Text();
            if (c == 8) {
                // Nothing to remove, so no repaint either.
                if (t.empty()) return 0;
                t.pop_back();
            } else if (c >= 32 && t.size() < kMaxLength) {
                // Control codes such as Enter (13) and anything typed after 60 characters take the
                // branch below and are dropped.
                t.push_back(char(c));
            } else {
                return 0;
            }
            // Publishes the new text for other threads; Text() itself stays with the window
            // thread.
            SetTypedText(t.data(), int(t.size()));
            InvalidateRect(hwnd, nullptr, FALSE);
            PlaceCaret(hwnd);
            return 0;
        }
        case WM_PAINT:
            Paint(hwnd);
            return 0;
        case WM_ERASEBKGND:
            return 1;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

void RegisterTextBoxClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TextBoxProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_IBEAM);
    wc.lpszClassName = "DemoTextBox";
    RegisterClassA(&wc);
}

}  // namespace demo
