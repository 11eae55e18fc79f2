// A place of the content manifest as the window system's rectangle.
#pragma once
#include <windows.h>

#include "base/content_manifest.h"

constexpr RECT ToRect(const content::Rect &r) { return RECT{r.left, r.top, r.Right(), r.Bottom()}; }
