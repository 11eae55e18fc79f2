// Message crackers the guide uses.
#ifndef ROVENGAL_WINDOWSX_H
#define ROVENGAL_WINDOWSX_H
#include <windows.h>
// The pointer's position in a mouse message: two signed 16-bit halves, so a
// point left of or above the window comes out negative.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<SHORT>(LOWORD(lp)); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<SHORT>(HIWORD(lp)); }
#endif
