// Putting a frame on the screen: its picture through its transition, its
// speech and its page.
#pragma once
#include <windows.h>

#include "features/slideshow/slide_frame.h"
#include "features/slideshow/transition_effects.h"

// Shows the current frame (the first when none is current): decodes its
// picture and runs its transition when it is not the picture in place,
// starts its speech, hands its page to the text view and asks for a repaint.
// Runs on the playback thread.
void ChangeSlide(SlidePlayer *player);
