/*
 * Runs a slide show inside a window that already exists. The constructor parses the scenario,
 * starts the player, builds the buttons and puts SlideShowProc in place of the window's procedure.
 * From then on messages reach the show through the global ActiveSlideShow, and HandleMessage
 * either paints, offers the message to the buttons and the text, or pauses and resumes around a
 * followed link. A button may destroy the show during a message, so the global is checked again
 * before members are touched.
 */
#include "features/slideshow/slide_show.h"

#include <cstdio>
#include <mutex>

#include "base/content_manifest.h"
#include "base/cp1251_literal.h"
#include "base/program_state.h"
#include "features/hypertext/hyper_text_view.h"
#include "features/slideshow/scenario_parser.h"
#include "features/slideshow/slide_player.h"
#include "toolkit/media.h"

SlideShow *ActiveSlideShow = nullptr;
WNDPROC SavedScreenProc = nullptr;
BYTE ResumeAfterLink = 0;

namespace {

// The control bar's buttons in slot order, as the content manifest places them.
static_assert(int(kControlButtonCount) == int(content::kShowControls));

// Returns a new button that the show owns and deletes. The case labels tie each class to its
// manifest slot, and the one slot without a label falls to the Exit button.
SlideButton *MakeControl(int slot) {
    switch (slot) {
        case content::kShowStop:
            return new SlideStopButton;
        case content::kShowPlay:
            return new SlidePlayButton;
        case content::kShowBack:
            return new SlideBackButton;
        case content::kShowForward:
            return new SlideForwardButton;
        case content::kShowRewind:
            return new SlideRewindButton;
        case content::kShowEnd:
            return new SlideEndButton;
        default:
            return new SlideExitButton;
    }
}

// Tested by opening it, not by reading it.
bool CanOpen(const char *path) {
    HANDLE file = OpenScenarioFile(path, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    return true;
}

}  // namespace

SlideShow::SlideShow(HWND screenWindow, const char *scenarioPath, WNDPROC previous) {
    InitPlayer(&player);
    if (!CanOpen(scenarioPath)) {
        char text[1100];
        std::snprintf(text, sizeof text, "Невозможно открыть файл %s"_cp1251, scenarioPath);
        MessageBoxA(screenWindow, text, "Окно слайд-шоу"_cp1251, MB_ICONERROR);
        // With a count of 0 and optionsButton still null, the destructor and DispatchMouse find no
        // buttons to touch. ActiveSlideShow is not set either, so no message is routed to this
        // object.
        controlButtonCount = 0;
        return;
    }
    window = screenWindow;
    previousProc = previous;
    SavedScreenProc = previous;

    // Has to precede StartPlayer, whose threads play the parsed frames and whose DrawTitle needs
    // the title text and the back buffer.
    ParseScenarioFile(&player, scenarioPath);
    // The program may have been closed under the parser's message box: a
    // show on a window that is gone would never be stopped.
    if (!IsWindow(screenWindow)) {
        controlButtonCount = 0;
        return;
    }
    // The picture takes rows 23 to 528 (23 + 506 = 529), directly under the 23 rows of the title
    // and above the page counter at y = 540.
    StartPlayer(&player, window, 0, 23, 800, 506, 700, 100, 100, 300);
    if (player.textView) player.textView->textColour = player.textColor;

    for (int slot = 0; slot < kControlButtonCount; ++slot) {
        const content::Button &c = content::kShowControl[slot];
        controlButtons[slot] = MakeControl(slot);
        controlButtons[slot]->Setup(&player, window, c.name, c.place.left, c.place.top, c.place.width, c.place.height);
    }
    // Runs once all buttons are set up, because it compares their places. Each pair is visited
    // once, 21 pairs for 7 buttons, and always in favour of the later button.
    for (int slot = 0; slot < kControlButtonCount; ++slot)
        for (int later = slot + 1; later < kControlButtonCount; ++later)
            controlButtons[slot]->LeaveOverlapTo(*controlButtons[later]);
    optionsButton = new SlideOptionsButton;
    const content::Rect &options = content::kShowOptions.place;
    optionsButton->Setup(window, player.backBuffer, content::kMainFolder, content::kShowOptions.name, options.left,
                         options.top, options.width, options.height);
    optionsButton->state = ButtonState::Normal;

    controlButtonCount = kControlButtonCount;
    // Set before the procedure is installed: SlideShowProc finds the show only through this
    // pointer and would hand messages to the default procedure without it.
    ActiveSlideShow = this;
    SetWindowLongA(window, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&SlideShowProc));
    Play(&player);
    // The first frame, transition included, goes up before anything else is
    // handled; the playback thread draws straight on the window meanwhile.
    if (player.firstFrame && player.reports.playbackRunning.load())
        WaitPlayer(&player, [this] { return player.reports.shown.load() || !player.reports.playbackRunning.load(); });
    InvalidateRect(window, nullptr, TRUE);
    PostMessageA(window, WM_PAINT, 0, 0);
    SetCursor(SlideArrowCursor);
}

// The buttons go before the player because they were set up with pointers to it and with its back
// buffer. The window's former procedure is not put back here.
SlideShow::~SlideShow() {
    for (LONG i = 0; i < controlButtonCount; ++i) {
        delete controlButtons[i];
        controlButtons[i] = nullptr;
    }
    delete optionsButton;
    optionsButton = nullptr;
    // An inert show was never the active one; the comparison keeps its destruction from unhooking
    // another show that is running.
    if (ActiveSlideShow == this) ActiveSlideShow = nullptr;
    ReleasePlayer(&player);
}

// Copies the back buffer first and then draws the text over it. The two locks are taken one after
// the other, never nested, so their order cannot cause a deadlock here.
void SlideShow::Paint() {
    if (player.backBuffer) {
        std::lock_guard<std::mutex> lock(BackBufferLock);
        HDC dc = GetDC(window);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ saved = SelectObject(source, player.backBuffer);
        BitBlt(dc, 0, 0, 800, 600, source, 0, 0, SRCCOPY);
        SelectObject(source, saved);
        DeleteDC(source);
        ReleaseDC(window, dc);
    }
    if (player.textView) {
        std::lock_guard<std::mutex> lock(TextViewLock);
        PaintHyperText(player.textView);
    }
}

// Also called for WM_PAINT, which lets the buttons draw themselves. Everything after the options
// button is for left clicks alone.
void SlideShow::DispatchMouse(UINT message, WPARAM wParam, LPARAM lParam) {
    for (LONG i = 0; i < controlButtonCount; ++i) {
        controlButtons[i]->HandleMessage(message, wParam, lParam);
        // Exit destroys this object.
        if (ActiveSlideShow != this) return;
    }
    if (optionsButton) optionsButton->HandleMessage(message, wParam, lParam);
    if (ActiveSlideShow != this || message != WM_LBUTTONDOWN || !player.textView) return;
    // The hit test wants coordinates relative to the text area: with the area at 700, 100, a click
    // at 720, 150 is tested as 20, 50.
    const LONG x = LOWORD(lParam), y = HIWORD(lParam);
    bool hit;
    {
        // Held for the test only. FollowLink runs a message loop on this same thread, and a paint
        // handled there locks TextViewLock again, which a std::mutex does not allow its holder.
        std::lock_guard<std::mutex> lock(TextViewLock);
        hit = HitTestHyperText(player.textView, x - player.textView->area.x, y - player.textView->area.y);
    }
    // The link's side window runs its own loop and pauses playback first.
    if (hit) FollowLink(player.textView);
}

LRESULT SlideShow::HandleMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_DESTROY:
            // As prompt as the Exit control: playback paused where it is,
            // then both threads ended; the main screen's music thread ends
            // meanwhile.
            LetMusicThreadEnd();
            EndPlayback(&player);
            PostQuitMessage(0);
            return 0;
        case WM_PAINT:
            // Painted before the buttons get the message, since the copy of the back buffer would
            // cover whatever they had drawn. The break leads to DefWindowProcA, which validates
            // the window; Paint uses GetDC and does not, so WM_PAINT would otherwise keep coming.
            Paint();
            DispatchMouse(message, wParam, lParam);
            break;
        case WM_MOUSEMOVE:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
            // The show may be destroyed when this returns. What follows uses only the arguments,
            // no members.
            DispatchMouse(message, wParam, lParam);
            break;
        case WM_USER:
            // Saved before Pause clears it, so that WM_USER + 1 restarts only a show that was
            // playing when the link was followed.
            ResumeAfterLink = player.requests.playing.load();
            Pause(&player);
            player.requests.stopSpeech.store(1);
            NotifyChange();
            return 0;
        case WM_USER + 1:
            if (ResumeAfterLink) Play(&player);
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CALLBACK SlideShowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read once into a local that is not used again after the call, because handling the message
    // can destroy the show.
    SlideShow *show = ActiveSlideShow;
    // Without a show a paint must still be validated.
    if (!show) return DefWindowProcA(window, message, wParam, lParam);
    return show->HandleMessage(window, message, wParam, lParam);
}
