// Parts of the display that change on their own, whatever the windows beneath
// paint: what the test driver's repaint check leaves out.
#pragma once
#include <windows.h>

#include <vector>

namespace plat {

// The windows of the films playing now.
// Thread: any thread (the test driver).
std::vector<HWND> PlayingMovieWindows();
// The blinking caret's rectangle on the display; false when no caret shows.
// Thread: any thread; takes the world lock.
bool CaretDisplayRect(RECT *out);

}  // namespace plat
