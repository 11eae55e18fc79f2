// The two threads of a running slide show: playback walks the frames with
// their transitions, speech and durations; music loops the scenario's tune.
#pragma once
#include <windows.h>

#include "features/slideshow/slide_frame.h"

// Argument: the SlidePlayer. Each ends only on the player's stopRequest and
// nulls its own handle field as its last act.
DWORD WINAPI PlaybackThread(LPVOID player);
DWORD WINAPI MusicThread(LPVOID player);

// The play indicator at the left of the control bar: drawn while a frame
// plays, erased while idle; back buffer first, then the window.
void DrawPlayIndicator(SlidePlayer *player);
void ErasePlayIndicator(SlidePlayer *player);
