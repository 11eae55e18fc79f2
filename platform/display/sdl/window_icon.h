// The project's icon on the desktop window.
#pragma once
#include <SDL.h>

namespace plat {

// Sets the icon built into the program (from packaging/rovengal.svg); does
// nothing when the build had no way to render it.
void SetProgramIcon(SDL_Window *window);

}  // namespace plat
