// SDL events as the layer's input: pointer positions mapped to the display,
// keys as virtual-key codes, typed text as code page 1251 bytes.
#pragma once
#include <SDL.h>
#include <windows.h>

#include <vector>

#include "display/sdl/letterbox.h"
#include "internal/input.h"

namespace plat {

// The virtual-key code of a key, 0 for keys the program has no code for.
// Letters and digits follow the layout's Latin letter where it has one and the
// key's position otherwise, so a Cyrillic layout still gives VK 'A'..'Z'.
UINT VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode);

struct TranslatedEvent {
    std::vector<InputEvent> inputs;
    bool toggleFullscreen = false;  // Alt+Enter
    bool redraw = false;            // the window needs the last frame again
};

TranslatedEvent TranslateSdlEvent(const SDL_Event &ev, const PointerMap &map);

}  // namespace plat
