// Putting a frame on the screen: its picture through its transition, its
// speech and its page.
#pragma once
#include <windows.h>

#include <mutex>

#include "slideshow/slide_frame.h"
#include "slideshow/transition_effects.h"

// A bitmap can be selected into one device context at a time, and both the
// window thread (painting, ShowFrameDirect, the page counter) and the
// playback thread (the end of ChangeSlide, the indicator, the page counter)
// select the back buffer. Every step that selects the back buffer into a
// memory device context holds this lock for the step's duration. Only one
// slide show runs at a time, so one lock serves.
extern std::mutex BackBufferLock;

// Runs draw on a memory device context holding the player's back buffer
// (under the back-buffer lock), then on its window.
template <typename Player, typename Draw>
void DrawBufferThenWindow(Player *player, Draw draw) {
    if (player->backBuffer) {
        std::lock_guard<std::mutex> lock(BackBufferLock);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ saved = SelectObject(dc, player->backBuffer);
        draw(dc);
        SelectObject(dc, saved);
        DeleteDC(dc);
    }
    if (HDC dc = GetDC(player->window)) {
        draw(dc);
        ReleaseDC(player->window, dc);
    }
}

// Shows the current frame (the first when none is current): decodes its
// picture and runs its transition when it is not the picture in place,
// starts its speech, hands its page to the text view and asks for a repaint.
// Runs on the playback thread.
void ChangeSlide(SlidePlayer *player);
