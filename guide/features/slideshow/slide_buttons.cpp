/*
 * Forwards clicks on the control bar to the borrowed player as calls such as Play, Pause or
 * NextPicture. SlideButton supplies the shared set-up, drawing and wait cursor, and the exit
 * button takes the whole show down.
 */
#include "features/slideshow/slide_buttons.h"

#include <mutex>

#include "base/program_state.h"
#include "features/slideshow/change_slide.h"
#include "features/slideshow/slide_player.h"
#include "features/slideshow/slide_show.h"
#include "toolkit/image_button.h"

HCURSOR SlideWaitCursor = LoadCursorA(nullptr, IDC_WAIT);
HCURSOR SlideArrowCursor = LoadCursorA(nullptr, IDC_ARROW);

void SlideButton::Setup(SlidePlayer *owner, HWND screenWindow, const char *name, int x, int y, int w, int h) {
    player = owner;
    Place(screenWindow, x, y, w, h, owner ? owner->buttonsPath : "", name,
          {ButtonState::Normal, ButtonState::Hover, ButtonState::Pressed});
    state = ButtonState::Normal;
}

void SlideButton::Draw() { DrawState(nullptr); }

void SlideButton::CompleteClick() {
    SetCursor(SlideWaitCursor);
    StateButton::CompleteClick();
    // The action may have destroyed this button.
    SetCursor(SlideArrowCursor);
}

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
        // Both threads have to end before the show is deleted below, since they work on its
        // player.
        Pause(player);
        StopThreads(player);
    }
    // The saved window procedure goes back before the repaint is requested, so the section screen
    // handles that repaint.
    SetWindowLongA(screen, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(SavedScreenProc));
    ActiveSlideShow = nullptr;
    InvalidateRect(screen, nullptr, TRUE);
    PostMessageA(screen, WM_PAINT, 0, 0);
    SlideShow *show = SectionSlideShow;
    // Cleared before the delete, so code that runs during the destructor finds no half-destroyed
    // show through the global.
    SectionSlideShow = nullptr;
    delete show;  // this button with it
}

void SlideOptionsButton::Draw() {
    // The mutex is not recursive, so a caller must not already hold BackBufferLock.
    std::lock_guard<std::mutex> lock(BackBufferLock);
    OptionsButton::Draw();
}
