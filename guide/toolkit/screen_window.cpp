#include "toolkit/screen_window.h"

#include <Jpeg.h>

#include <cstdio>

#include "base/dib_image.h"
#include "base/pictures.h"
#include "base/program_state.h"
#include "toolkit/image_button.h"
#include "toolkit/media.h"

namespace {

void FreeScreen(ScreenWindow *screen) {
    WaitForBackBuffer(screen);
    DeleteScreenButtons(screen);
    if (screen->backBuffer) DeleteObject(screen->backBuffer);
    screen->backBuffer = nullptr;
    delete screen;
}

// Counts the dispatches of a record under way, so that a record deleted by
// one of its own buttons is freed only once the outermost one has returned.
class DispatchScope {
  public:
    explicit DispatchScope(ScreenWindow *screen) : screen_(screen) { ++screen_->dispatchDepth; }
    ~DispatchScope() {
        if (--screen_->dispatchDepth == 0 && screen_->deletePending) FreeScreen(screen_);
    }
    DispatchScope(const DispatchScope &) = delete;
    DispatchScope &operator=(const DispatchScope &) = delete;

  private:
    ScreenWindow *screen_;
};

void ForwardToButtons(ScreenWindow *screen, UINT message, WPARAM wParam, LPARAM lParam) {
    for (LONG i = 0; i < screen->buttonCount && i < kMaxScreenButtons; ++i) {
        // A button's action may have deleted this very screen.
        if (screen->deletePending) return;
        if (screen->buttons[i]) screen->buttons[i]->HandleMessage(message, wParam, lParam);
    }
}

void PaintScreen(ScreenWindow *screen, HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    const int x = (width - kScreenWidth) / 2;
    const int y = (height - kScreenHeight) / 2;
    HDC dc = GetDC(window);
    HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    if (x > 0 && y > 0) {
        const RECT above{0, 0, width, y};
        const RECT below{0, y + kScreenHeight, width, height};
        const RECT leftBand{0, y, x, y + kScreenHeight};
        const RECT rightBand{x + kScreenWidth, y, width, y + kScreenHeight};
        FillRect(dc, &above, black);
        FillRect(dc, &below, black);
        FillRect(dc, &leftBand, black);
        FillRect(dc, &rightBand, black);
    }
    if (screen->backBuffer) {
        HDC buffer = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(buffer, screen->backBuffer);
        BitBlt(dc, x, y, kScreenWidth, kScreenHeight, buffer, 0, 0, SRCCOPY);
        SelectObject(buffer, old);
        DeleteDC(buffer);
    } else {
        const RECT area{x, y, x + kScreenWidth, y + kScreenHeight};
        FillRect(dc, &area, black);
    }
    DeleteObject(black);
    ReleaseDC(window, dc);
}

}  // namespace

void SetScreenFolder(ScreenWindow *screen, const char *folder) {
    std::snprintf(screen->folder, sizeof screen->folder, "%s", folder ? folder : "");
}

namespace {

// The picture decoded, dithered when the display needs that, into the back
// buffer. A picture of the screen's size goes straight into it, or at 15 and
// 16 bits through one 24-bit picture kept for every screen switch; any other
// takes a picture of its own. False when it cannot be decoded.
bool DecodeBackground(HBITMAP backBuffer, const char *path) {
    if (!DisplayNeedsDither()) {
        const int direct = Load_JPEG_Picture_Into(path, backBuffer);
        if (direct >= 0) return direct == 1;
    } else {
        // One back buffer fills at a time: each screen waits for its own
        // before the next one starts.
        static DibImage kept(24, kScreenWidth, kScreenHeight);
        const int into = kept.bits ? Load_JPEG_Picture_Into(path, kept.Bitmap()) : -1;
        if (into == 0) return false;
        if (into == 1) {
            AddDitherNoise(&kept);
            CopyScreenPicture(backBuffer, kept.Bitmap());
            return true;
        }
    }
    DibImage own(24, 0, 0);  // takes the decoder's bitmap
    if (!DecodeForDisplay(&own, path)) return false;
    CopyScreenPicture(backBuffer, own.Bitmap());
    return true;
}

// Fills the back buffer with the picture named by backBufferPath (empty when
// the name did not fit).
void FillBackBuffer(ScreenWindow *screen) {
    if (screen->backBufferPath[0] && DecodeBackground(screen->backBuffer, screen->backBufferPath)) return;
    // Without a picture the screen is black, and the buttons and the preview
    // box still have a buffer to keep what they draw.
    HDC target = CreateCompatibleDC(nullptr);
    HGDIOBJ oldTarget = SelectObject(target, screen->backBuffer);
    const RECT all{0, 0, kScreenWidth, kScreenHeight};
    FillRect(target, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SelectObject(target, oldTarget);
    DeleteDC(target);
}

DWORD WINAPI BackBufferThread(LPVOID parameter) {
    FillBackBuffer(static_cast<ScreenWindow *>(parameter));
    return 0;
}

// A new back buffer, its contents still undefined, and the path of its picture;
// false when the bitmap could not be made.
bool CreateBackBuffer(ScreenWindow *screen, const char *pictureName) {
    WaitForBackBuffer(screen);
    const int length = std::snprintf(screen->backBufferPath, sizeof screen->backBufferPath, "%s%s", screen->folder,
                                     pictureName ? pictureName : "");
    // A cut name could name another file: one that does not fit loads nothing.
    if (length < 0 || length >= static_cast<int>(sizeof screen->backBufferPath)) screen->backBufferPath[0] = '\0';
    HDC display = GetDC(nullptr);
    screen->backBuffer = CreateCompatibleBitmap(display, kScreenWidth, kScreenHeight);
    ReleaseDC(nullptr, display);
    return screen->backBuffer != nullptr;
}

}  // namespace

void BuildBackBuffer(ScreenWindow *screen, const char *pictureName) {
    if (CreateBackBuffer(screen, pictureName)) FillBackBuffer(screen);
}

void StartBackBuffer(ScreenWindow *screen, const char *pictureName) {
    if (!CreateBackBuffer(screen, pictureName)) return;
    screen->backBufferFill = CreateThread(nullptr, 0, &BackBufferThread, screen, 0, nullptr);
    if (!screen->backBufferFill) FillBackBuffer(screen);
}

void WaitForBackBuffer(ScreenWindow *screen) {
    if (!screen->backBufferFill) return;
    WaitForSingleObject(screen->backBufferFill, INFINITE);
    CloseHandle(screen->backBufferFill);
    screen->backBufferFill = nullptr;
}

bool AddScreenButton(ScreenWindow *screen, ImageButton *button) {
    if (screen->buttonCount >= kMaxScreenButtons) {
        delete button;
        return false;
    }
    for (LONG i = 0; i < screen->buttonCount; ++i)
        if (screen->buttons[i]) screen->buttons[i]->LeaveOverlapTo(*button);
    screen->buttons[screen->buttonCount++] = button;
    return true;
}

void ActivateScreenButtons(ScreenWindow *screen) {
    for (LONG i = 0; i < screen->buttonCount; ++i)
        if (screen->buttons[i]) screen->buttons[i]->state = ButtonState::Normal;
}

LRESULT ScreenProc(ScreenWindow *screen, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchScope scope(screen);
    const bool mainScreen = screen == CurrentMainScreen;
    switch (message) {
        case WM_DESTROY:
            if (mainScreen) StopMainMusic();
            LetMusicThreadEnd();
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            // The show being built stopped the film and the music; it plays
            // its own once built.
            if (!screen->buildingShow) {
                StartMainMusic();
                if (!mainScreen) StartBackMovie(window);
            }
            PaintScreen(screen, window);
            ForwardToButtons(screen, message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            if (!screen->buildingShow) ForwardToButtons(screen, message, wParam, lParam);
            return DefWindowProcA(window, message, wParam, lParam);
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void DeleteScreenButtons(ScreenWindow *screen) {
    for (LONG i = 0; i < screen->buttonCount && i < kMaxScreenButtons; ++i) {
        delete screen->buttons[i];
        screen->buttons[i] = nullptr;
    }
    screen->buttonCount = 0;
}

void DeleteScreen(ScreenWindow *screen) {
    if (!screen || screen->deletePending) return;
    StopBackMovie();
    // The window must not keep pointing at a record that is going away.
    if (screen->window && GetWindowLongA(screen->window, GWL_USERDATA) == reinterpret_cast<LONG_PTR>(screen))
        SetWindowLongA(screen->window, GWL_USERDATA, 0);
    if (screen->dispatchDepth > 0) {
        screen->deletePending = true;
        return;
    }
    FreeScreen(screen);
}
