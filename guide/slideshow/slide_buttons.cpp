/*
 * Runs the control bar of a slide show: it loads each button's three pictures, draws them straight
 * to the window and turns mouse messages into calls on the player. Setup has to come before
 * drawing, since it supplies the window and pictures. A press followed by a release inside the
 * button runs ButtonAction; the playback controls pass that on to the player, while the exit
 * button dismantles the whole show, itself included.
 */
#include "slideshow/slide_buttons.h"

#include <cstdio>
#include <mutex>

#include "shell/image_button.h"
#include "shell/screen_window.h"
#include "slideshow/change_slide.h"
#include "slideshow/slide_player.h"
#include "slideshow/slide_show.h"

HCURSOR SlideWaitCursor = LoadCursorA(nullptr, IDC_WAIT);
HCURSOR SlideArrowCursor = LoadCursorA(nullptr, IDC_ARROW);

namespace {

// A file that cannot be loaded gives null, which Draw and the destructor both accept.
HBITMAP LoadButtonPicture(const char *path, const char *name, int state) {
    char file[300];
    std::snprintf(file, sizeof file, "%s%s.%d.bmp", path, name, state);
    return static_cast<HBITMAP>(LoadImageA(nullptr, file, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE));
}

// The right and bottom edges are exclusive, so buttons placed side by side never both claim a
// point.
bool Inside(const SlideButton &b, LPARAM lParam) {
    const LONG x = LOWORD(lParam), y = HIWORD(lParam);
    return b.left <= x && x < b.left + b.width && b.top <= y && y < b.top + b.height;
}

}  // namespace

SlideButton::~SlideButton() {
    for (HBITMAP bitmap : {normalBitmap, hoverBitmap, pressedBitmap})
        if (bitmap) DeleteObject(bitmap);
}

void SlideButton::Setup(SlidePlayer *owner, HWND screenWindow, const char *name, int x, int y, int w, int h) {
    player = owner;
    window = screenWindow;
    left = x;
    top = y;
    width = w;
    height = h;
    state = kSlideButtonNormal;
    const char *path = owner ? owner->buttonsPath : "";
    // File numbers differ from state values: the normal picture is file 1 but state 2, hover is
    // file 2 but state 0, and pressed is file 3 but state 1. The state therefore cannot serve as
    // the file number.
    normalBitmap = LoadButtonPicture(path, name, 1);
    hoverBitmap = LoadButtonPicture(path, name, 2);
    pressedBitmap = LoadButtonPicture(path, name, 3);
}

void SlideButton::Draw() {
    HBITMAP picture = state == kSlideButtonHover     ? hoverBitmap
                      : state == kSlideButtonPressed ? pressedBitmap
                                                     : normalBitmap;
    HDC dc = GetDC(window);
    if (!dc) return;
    // The covered parts are clipped away before the copy, so the pixels of a later button stay
    // untouched.
    for (LONG i = 0; i < coveredCount; ++i)
        ExcludeClipRect(dc, coveredBy[i].left, coveredBy[i].top, coveredBy[i].right, coveredBy[i].bottom);
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ saved = picture ? SelectObject(source, picture) : nullptr;
    if (picture) BitBlt(dc, left, top, width, height, source, 0, 0, SRCCOPY);
    if (saved) SelectObject(source, saved);
    DeleteDC(source);
    ReleaseDC(window, dc);
}

void SlideButton::LeaveOverlapTo(const SlideButton &later) {
    NoteOverlap(RECT{left, top, left + width, top + height},
                RECT{later.left, later.top, later.left + later.width, later.top + later.height}, coveredBy,
                &coveredCount);
}

int SlideButton::HandleMessage(UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Draw();
            break;
        case WM_MOUSEMOVE: {
            // Only a press that never left the button stays pressed; moving out resets it to
            // normal and cancels the click.
            const LONG next = Inside(*this, lParam)
                                  ? (state == kSlideButtonPressed ? kSlideButtonPressed : kSlideButtonHover)
                                  : kSlideButtonNormal;
            if (next != state) {
                state = next;
                Draw();
            }
            break;
        }
        case WM_LBUTTONDOWN:
            if (Inside(*this, lParam)) {
                state = kSlideButtonPressed;
                Draw();
            }
            break;
        case WM_LBUTTONUP:
            if (Inside(*this, lParam) && state == kSlideButtonPressed) {
                // State, cursor and picture are all updated before the action, because the button
                // may no longer exist afterwards.
                state = kSlideButtonHover;
                SetCursor(SlideWaitCursor);
                Draw();
                ButtonAction();
                // The action may have destroyed this button.
                SetCursor(SlideArrowCursor);
            }
            break;
        default:
            break;
    }
    return 1;
}

// Without a player, this and the other playback controls do nothing.
void SlideStopButton::ButtonAction() {
    if (player) Pause(player);
}
void SlidePlayButton::ButtonAction() {
    if (player) Play(player);
}
void SlideBackButton::ButtonAction() {
    if (player) PreviousPicture(player);
}
void SlideForwardButton::ButtonAction() {
    if (player) NextPicture(player);
}
void SlideRewindButton::ButtonAction() {
    if (player) GoFirst(player);
}
void SlideEndButton::ButtonAction() {
    if (player) GoLast(player);
}

void SlideExitButton::ButtonAction() {
    HWND screen = window;
    if (player) {
        // Playback is paused and the threads are stopped before the show is deleted below, so that
        // they do not run on with freed data.
        Pause(player);
        StopThreads(player);
    }
    // The screen gets its saved window procedure back before the show goes away, so later messages
    // no longer reach the slide show's handling.
    SetWindowLongA(screen, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SavedScreenProc));
    ActiveSlideShow = nullptr;
    InvalidateRect(screen, nullptr, TRUE);
    PostMessageA(screen, WM_PAINT, 0, 0);
    // The global pointer is cleared before the delete, so code running during destruction cannot
    // pick up the dying show through it.
    SlideShow *show = SectionSlideShow;
    SectionSlideShow = nullptr;
    delete show;  // this button with it
}

// The mutex is not recursive, so OptionsButton::Draw must not lock BackBufferLock itself.
void SlideOptionsButton::Draw() {
    std::lock_guard<std::mutex> lock(BackBufferLock);
    OptionsButton::Draw();
}
