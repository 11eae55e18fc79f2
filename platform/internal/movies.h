// What the test driver needs to know of the films on the display.
#pragma once
#include <windows.h>

#include <vector>

namespace plat {

// The windows of the films playing now: their pictures change on their own,
// whatever the windows beneath paint.
std::vector<HWND> PlayingMovieWindows();

}  // namespace plat
