/*
 * Runs the test program from start to exit. DemoMain checks the colour depth, registers the window
 * classes, opens a frame over the whole display and pumps messages until WM_QUIT. The frame
 * creates its children in WM_CREATE; the buttons post WM_COMMAND back to it, and FrameProc then
 * runs the pop-up, shows a message box or destroys the frame. Other threads follow along through
 * the atomics in CurrentStatus and the mutex-guarded text behind TypedText.
 */
#include "layer_demo.h"

#include <mutex>

#include "cp1251/cp1251_literal.h"
#include "demo_parts.h"
#include "internal/cp1251.h"

namespace demo {

// Each is defined next to its window procedure and called only from RegisterDemoClasses.
void RegisterButtonClass(HINSTANCE instance);
void RegisterTextBoxClass(HINSTANCE instance);
void RegisterFontsClass(HINSTANCE instance);
void RegisterPictureClass(HINSTANCE instance);
void RegisterPopupClass(HINSTANCE instance);

namespace {

HINSTANCE g_instance = nullptr;
// Null until WM_CREATE has made the label and again after WM_DESTROY; SetStatusText does nothing
// then.
HWND g_status = nullptr;

// A function-local static is built on first use, and by one thread only, so TypedText works even
// if it is called before anything was typed.
std::mutex &TextMutex() {
    static std::mutex m;
    return m;
}
std::string &SharedText() {
    static std::string text;  // UTF-8 copy for other threads
    return text;
}

void SetStatusText(const char *cp1251) {
    if (g_status) SetWindowTextA(g_status, cp1251);
}

// The program's own rule: fewer than 15 bits per pixel cannot show the
// pictures; say so and end with code 1.
bool CheckDisplay() {
    HDC screen = GetDC(nullptr);
    int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // 15 and 16 bits pass, 8 bits do not.
    if (bits > 14) return true;
    MessageBoxA(nullptr, "Демонстрации нужен режим не менее 15 бит на точку."_cp1251, "Демонстрация"_cp1251,
                MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    return false;
}

void ShowMessage(HWND frame) {
    Status &status = CurrentStatus();
    // Counted before the box blocks, while lastAnswer is written after it closes, so a watcher can
    // tell an open box from an answered one.
    ++status.messageBoxes;
    int answer = MessageBoxA(frame, "Это окно сообщения. Нажмите OK, Enter или Esc."_cp1251, "Демонстрация"_cp1251,
                             MB_OK | MB_ICONINFORMATION);
    status.lastAnswer = answer;
    SetStatusText(answer == IDOK ? "Окно сообщения закрыто: OK"_cp1251 : "Окно сообщения закрыто"_cp1251);
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE: {
            CreateChild("static", "Тестовая программа слоя: окна, текст, картинки, ввод"_cp1251, kTitleRect, hwnd, 1);
            CreateChild("DemoFonts", "", kFontsRect, hwnd, 2);
            CreateChild("DemoPicture", "", kPictureRect, hwnd, 3);
            CreateChild("DemoButton", "Окно"_cp1251, kPopupButtonRect, hwnd, kPopupButtonId);
            CreateChild("DemoButton", "Сообщение"_cp1251, kMessageButtonRect, hwnd, kMessageButtonId);
            CreateChild("DemoButton", "Выход"_cp1251, kQuitButtonRect, hwnd, kQuitButtonId);
            CreateChild("DemoTextBox", "", kTextBoxRect, hwnd, 4);
            // Kept, unlike the other children, because its text changes later.
            g_status = CreateChild("static", "Esc или «Выход» завершает программу."_cp1251, kStatusRect, hwnd, 5);
            return 0;
        }
        case WM_COMMAND:
            switch (LOWORD(wp)) {
                case kPopupButtonId:
                    SetStatusText("Открыто вложенное окно"_cp1251);
                    // Returns only when the nested loop has ended, so the two status texts frame
                    // the pop-up's lifetime.
                    RunPopup(hwnd);
                    SetStatusText("Вложенный цикл завершён"_cp1251);
                    return 0;
                case kMessageButtonId:
                    ShowMessage(hwnd);
                    return 0;
                case kQuitButtonId:
                    // The button and Esc both end this way: WM_DESTROY posts the WM_QUIT that
                    // stops the outer loop.
                    DestroyWindow(hwnd);
                    return 0;
            }
            return 0;
        case WM_KEYDOWN:
            // Comes straight here while the frame has the focus, or is forwarded by the text box.
            if (wp == VK_ESCAPE) DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            g_status = nullptr;
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace

Status &CurrentStatus() {
    static Status status;
    return status;
}

std::string TypedText() {
    // The returned copy is made before the lock is released.
    std::lock_guard lock(TextMutex());
    return SharedText();
}

void SetTypedText(const char *cp1251, int length) {
    // Converted outside the lock, which then covers only the move.
    std::string utf8 = plat::Cp1251ToUtf8(std::string_view(cp1251, size_t(length)));
    std::lock_guard lock(TextMutex());
    SharedText() = std::move(utf8);
}

HINSTANCE Instance() { return g_instance; }

// The font is shared by all callers: select it out after use, but do not delete it.
HFONT UiFont() {
    static HFONT font = CreateFontA(-16, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial Cyr");
    return font;
}

void RegisterDemoClasses(HINSTANCE instance) {
    RegisterButtonClass(instance);
    RegisterTextBoxClass(instance);
    RegisterFontsClass(instance);
    RegisterPictureClass(instance);
    RegisterPopupClass(instance);
    WNDCLASSA wc = {};
    wc.lpfnWndProc = FrameProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // The class owns this brush once registered, so it is not deleted here.
    wc.hbrBackground = CreateSolidBrush(kFrameColor);
    wc.lpszClassName = "DemoFrame";
    RegisterClassA(&wc);
}

int DemoMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    // Must come before any window is created, since CreateChild passes Instance() on.
    g_instance = instance;
    if (!CheckDisplay()) return 1;
    RegisterDemoClasses(instance);
    HDC screen = GetDC(nullptr);
    int width = GetDeviceCaps(screen, HORZRES), height = GetDeviceCaps(screen, VERTRES);
    ReleaseDC(nullptr, screen);
    // A borderless window at (0, 0) makes client and display coordinates the same, as the layout
    // rectangles assume. WS_CLIPCHILDREN keeps the background from being painted over the
    // children.
    HWND frame = CreateWindowExA(0, "DemoFrame", "Демонстрация"_cp1251, WS_POPUP | WS_CLIPCHILDREN, 0, 0, width, height,
                                 nullptr, nullptr, instance, nullptr);
    ShowWindow(frame, showCommand);
    UpdateWindow(frame);
    // Gives Esc a receiver before anything has been clicked.
    SetFocus(frame);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        // Messages taken by the pop-up's nested loop or by a message box are not counted here.
        ++CurrentStatus().outerLoopMessages;
    }
    // For WM_QUIT, wParam is the value given to PostQuitMessage, which is 0 in this program.
    return int(msg.wParam);
}

}  // namespace demo
