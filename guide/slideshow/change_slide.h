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

// Shows the current frame (the first when none is current): decodes its
// picture and runs its transition when it is not the picture in place,
// starts its speech, hands its page to the text view and asks for a repaint.
// Runs on the playback thread.
void ChangeSlide(SlidePlayer *player);
