// The X connection behind an SDL window, kept apart: Xlib's headers define
// macros that clash with the layer's own names.
#pragma once

struct SDL_Window;

namespace plat {

// The descriptor of the X connection `window` is shown through; -1 when it
// is not an X window.
int XConnectionFd(SDL_Window *window);

}  // namespace plat
