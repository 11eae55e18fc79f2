/*
 * Shows a small modal window that switches two global flags and starts the volume control.
 * OpenOptions loads the pictures, disables the screen window and loops until WM_DESTROY posts
 * WM_QUIT. Mouse moves store the row under the pointer in OptionsHoverRow, and both the painting
 * and the click work from that value rather than from the click position. Since this state is
 * global, only one such window can be open at a time.
 */
#include "screens/options_window.h"

#include <cstdio>

#include "shell/pictures.h"
#include "shell/screen_window.h"
#include "shell/shell_globals.h"

HBITMAP OptionsPictures[5] = {};
LONG OptionsHoverRow = kOptionsNoRow;
// A row number indexes both this table and the pictures. The first two entries are different: they
// place the one check picture at two spots, each 185 - 166 = 19 pixels wide and 18 high.
const RECT OptionsRects[5] = {
    {166, 5, 185, 23}, {166, 29, 185, 47}, {17, 7, 77, 23}, {17, 31, 63, 45}, {16, 51, 189, 75},
};

namespace {

const char kOptionsFolder[] = "Main_Window\\Options\\";
const char *const kPictureNames[5] = {"Options.Bmp", "Check_Box.Bmp", "Music.Bmp", "Speech.Bmp", "Volume.Bmp"};
enum { kWindowPicture = 0, kCheckPicture = 1 };

// The screen window the pop-up belongs to; repainted when it closes.
HWND OptionsOwner = nullptr;

void DrawPictureAt(HDC dc, const RECT &rect, HBITMAP picture) {
    DrawBitmap(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, picture);
}

void Toggle(std::atomic<BYTE> &flag) { flag = flag ? 0 : 1; }

void CloseOptions(HWND window) {
    // WM_DESTROY is handled inside this call, so the quit message is already queued when the
    // screen window repaints.
    DestroyWindow(window);
    UpdateWindow(OptionsOwner);
}

void DeleteOptionsPictures() {
    for (HBITMAP &picture : OptionsPictures) {
        if (picture) DeleteObject(picture);
        picture = nullptr;
    }
}

}  // namespace

LONG OptionsRowAt(LPARAM lParam) {
    // Points left of or above the window arrive as large unsigned words and so fail the same
    // bounds.
    const LONG x = LOWORD(lParam);
    const LONG y = HIWORD(lParam);
    if (x >= kOptionsWidth || y >= kOptionsHeight) return kOptionsNoRow;
    // The integer division picks the band: y = 10 gives 30 / 75 = 0 and row 2, y = 30 gives 1 and
    // row 3, y = 74 gives 2 and row 4.
    return y * 3 / kOptionsHeight + kOptionsMusicRow;
}

void OpenOptions(HWND screenWindow) {
    // The global keeps the row of the last opening, on which a click without a prior move would
    // act.
    OptionsHoverRow = kOptionsNoRow;
    for (int i = 0; i < 5; ++i) {
        char path[300];
        std::snprintf(path, sizeof path, "%s%s", kOptionsFolder, kPictureNames[i]);
        OptionsPictures[i] = static_cast<HBITMAP>(LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
    }

    // Registered at every opening; the repeated registration fails harmlessly.
    WNDCLASSA windowClass{};
    windowClass.style = 0;
    windowClass.lpfnWndProc = &OptionsProc;
    windowClass.hInstance = AppInstance;
    windowClass.hCursor = ArrowCursor;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    windowClass.lpszClassName = "Options";
    RegisterClassA(&windowClass);

    HDC display = GetDC(nullptr);
    const int originX = (GetDeviceCaps(display, HORZRES) - kScreenWidth) / 2;
    const int originY = (GetDeviceCaps(display, VERTRES) - kScreenHeight) / 2;
    ReleaseDC(nullptr, display);

    OptionsOwner = screenWindow;
    HWND window = CreateWindowExA(0, "Options", "", WS_POPUP, originX + 496, originY + 503, kOptionsWidth,
                                  kOptionsHeight, screenWindow, nullptr, AppInstance, nullptr);
    // Without a window nothing would ever end the loop below.
    if (!window) {
        DeleteOptionsPictures();
        return;
    }

    SetWindowLongA(screenWindow, GWL_STYLE, GetWindowLongA(screenWindow, GWL_STYLE) | WS_DISABLED);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    SetCapture(window);

    // The window posts WM_QUIT when it is destroyed.
    MSG message;
    // Consumes the WM_QUIT, so the program's outer loop keeps running.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }

    ReleaseCapture();
    SetWindowLongA(screenWindow, GWL_STYLE, GetWindowLongA(screenWindow, GWL_STYLE) & ~LONG_PTR(WS_DISABLED));
    // Only after the loop, as WM_PAINT draws from these pictures.
    DeleteOptionsPictures();
    OptionsOwner = nullptr;
}

LRESULT CALLBACK OptionsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            // Drawn in layers: the whole window first, then the marks and the lit row over it.
            DrawBitmap(dc, 0, 0, kOptionsWidth, kOptionsHeight, OptionsPictures[kWindowPicture]);
            if (MusicEnabled) DrawPictureAt(dc, OptionsRects[0], OptionsPictures[kCheckPicture]);
            if (SpeechEnabled) DrawPictureAt(dc, OptionsRects[1], OptionsPictures[kCheckPicture]);
            if (OptionsHoverRow != kOptionsNoRow)
                DrawPictureAt(dc, OptionsRects[OptionsHoverRow], OptionsPictures[OptionsHoverRow]);
            EndPaint(window, &paint);
            return 0;
        }
        case WM_MOUSEMOVE: {
            const LONG row = OptionsRowAt(lParam);
            // Invalidating only marks the old row. Its repaint comes after OptionsHoverRow has
            // changed below, so the plain window picture covers the old highlight.
            if (row != OptionsHoverRow && OptionsHoverRow != kOptionsNoRow)
                InvalidateRect(window, &OptionsRects[OptionsHoverRow], TRUE);
            if (row != kOptionsNoRow) {
                HDC dc = GetDC(window);
                DrawPictureAt(dc, OptionsRects[row], OptionsPictures[row]);
                ReleaseDC(window, dc);
            }
            OptionsHoverRow = row;
            return 0;
        }
        case WM_LBUTTONDOWN:
            // The row is the one the last mouse movement found; the window
            // holds the capture, so a click anywhere else is the "no row".
            switch (OptionsHoverRow) {
                case kOptionsMusicRow:
                    Toggle(MusicEnabled);
                    break;
                case kOptionsSpeechRow:
                    Toggle(SpeechEnabled);
                    break;
                case kOptionsVolumeRow:
                    // Closed first; WinExec does not wait for the started program to end.
                    CloseOptions(window);
                    WinExec("SndVol32.Exe", SW_SHOW);
                    break;
                default:
                    CloseOptions(window);
                    break;
            }
            // The two switches need a repaint for their check marks; the other cases have already
            // destroyed the window.
            if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_CHAR:
            if (wParam == 27) DestroyWindow(window);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void OptionsButton::ButtonAction() { OpenOptions(window); }
