// What GDI needs of USER to draw into a window: where the window is on the
// display and which of its pixels are visible. Implemented by platform/user.
#pragma once
#include <windows.h>

#include <cstdint>

#include "internal/region.h"

namespace plat {

struct WindowSurface {
    int originX = 0, originY = 0;  // display position of the DC's (0, 0)
    int width = 0, height = 0;     // size of the drawable area
    Region visible;                // display coordinates; empty when hidden
};

// Caller holds WorldLock. client: the client area (GetDC) or the whole window
// (GetWindowDC). False when the window does not exist. The visible region is
// the rectangle cut by the ancestors' client areas, minus the top-level windows
// above it, minus children when the window has WS_CLIPCHILDREN (children with
// WS_EX_TRANSPARENT are not cut out); empty for a hidden window.
// Thread: world lock held.
bool QueryWindowSurface(HWND hwnd, bool client, WindowSurface *out);
// Bumped whenever any window's geometry, visibility or z-order changes, so a DC
// may cache its WindowSurface.
// Thread: any thread.
uint64_t WindowTreeGeneration();

// Called by BeginPaint: limits the DC to the window's update region (display
// coordinates). Implemented by platform/gdi.
// Thread: the window's thread (BeginPaint).
HDC CreateWindowDC(HWND hwnd, bool client, const Region *extraClip);

}  // namespace plat
