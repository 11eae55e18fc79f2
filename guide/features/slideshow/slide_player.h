// The slide-show player's operations on the window thread: start and stop,
// play and pause, the four jumps, and the texts of the control and title bars.
#pragma once
#include <windows.h>

#include "features/slideshow/slide_frame.h"

// Every field empty, white text, the two fonts, a text view without window.
void InitPlayer(SlidePlayer *player);
// Creates the picture area, hands the window and text area to the text view,
// starts the playback and music threads and draws the title into the back
// buffer. Without a picture area no thread starts.
void StartPlayer(SlidePlayer *player, HWND window, LONG x, LONG y, LONG width, LONG height, LONG textX, LONG textY,
                 LONG textWidth, LONG textHeight);
void Play(SlidePlayer *player);
// Returns once the playback thread is idle (or has ended).
void Pause(SlidePlayer *player);

void GoFirst(SlidePlayer *player);
void GoLast(SlidePlayer *player);
// The first later frame whose picture differs from the one before it.
void NextPicture(SlidePlayer *player);
// The first frame of the previous picture.
void PreviousPicture(SlidePlayer *player);

// The current frame's picture and page, no transition, no speech.
void ShowFrameDirect(SlidePlayer *player);
// "Страница N из M" at the left of the control bar, back buffer and window.
void DrawPageCounter(SlidePlayer *player);
// The title, right-aligned in the title bar of the back buffer.
void DrawTitle(SlidePlayer *player);

// Ends both threads for good; at once when they have ended or never ran.
void StopThreads(SlidePlayer *player);
// The window's end: playback stopped where it is (the transition cut short,
// no further speech or music opened), then both threads ended.
void EndPlayback(SlidePlayer *player);

// Threads, frames, text view, bitmaps and fonts.
void ReleasePlayer(SlidePlayer *player);

// The frame NextPicture and PreviousPicture would move to; null when they
// would not move.
SlideFrame *NextPictureFrame(SlideFrame *from);
SlideFrame *PreviousPictureFrame(SlideFrame *from);
