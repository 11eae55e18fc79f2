/*
 * Turns one SDL event at a time into input events for the program, plus two flags meant for the
 * window itself. TranslateSdlEvent sends mouse positions through the pointer map, keys through
 * VirtualKeyFor and typed text through code page 1251. Key events and characters come from
 * separate SDL events, so a key press never yields a character here. Nothing is remembered between
 * calls: the modifier state is read from each key event, and an event with no meaning for the
 * program gives an empty result.
 */
#include "display/sdl/event_translator.h"

#include <string_view>

#include "internal/cp1251.h"

namespace plat {

// The layout's symbol is tried before the key's position. On a French layout the key in the Q
// position has the symbol 'a' and gives 'A'. On a Russian layout the key in the A position has a
// Cyrillic symbol outside both ranges, so its scancode gives 'A'. The order matters: with
// positions first, the French key would give 'Q'.
UINT VirtualKeyFor(SDL_Keycode sym, SDL_Scancode scancode) {
    if (sym >= SDLK_a && sym <= SDLK_z) return UINT('A' + (sym - SDLK_a));
    // Keypad digits have symbols of their own and do not match here, so they keep their separate
    // codes below.
    if (sym >= SDLK_0 && sym <= SDLK_9) return UINT('0' + (sym - SDLK_0));
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return UINT('A' + (scancode - SDL_SCANCODE_A));
    // The digit row runs 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return UINT('1' + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return UINT(VK_F1 + (scancode - SDL_SCANCODE_F1));
    // Keypad 5 is four past keypad 1, which gives VK_NUMPAD0 + 5. SDL numbers keypad 0 after
    // keypad 9, so it has its own case in the switch.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return UINT(VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1));
    switch (scancode) {
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_RETURN2:
        // Windows has no separate virtual key for the keypad's Enter.
        case SDL_SCANCODE_KP_ENTER:
            return VK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        // Windows reports either Shift, Ctrl or Alt key by its generic code.
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return VK_MENU;
        case SDL_SCANCODE_PAUSE:
            return VK_PAUSE;
        case SDL_SCANCODE_PRINTSCREEN:
            return VK_SNAPSHOT;
        case SDL_SCANCODE_MUTE:
        case SDL_SCANCODE_AUDIOMUTE:
            return VK_VOLUME_MUTE;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_KP_0:
            return VK_NUMPAD0;
        case SDL_SCANCODE_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDL_SCANCODE_KP_PLUS:
            return VK_ADD;
        case SDL_SCANCODE_KP_MINUS:
            return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PERIOD:
            return VK_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE:
            return VK_DIVIDE;
        default:
            // Zero tells TranslateSdlEvent to drop the key.
            return 0;
    }
}

namespace {

// Fills in the kind and the position on the display; the caller adds the button where there is
// one.
InputEvent MouseEvent(InputKind kind, const PointerMap &map, int wx, int wy) {
    InputEvent ev;
    ev.kind = kind;
    DisplayPoint p = WindowToDisplay(map, wx, wy);
    ev.x = p.x;
    ev.y = p.y;
    return ev;
}

// SDL counts the middle button as 2 and the right as 3, the reverse of the order used here, so the
// number cannot simply be shifted down by one. Side buttons give -1 and are dropped.
int ButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

TranslatedEvent TranslateSdlEvent(const SDL_Event &ev, const PointerMap &map) {
    TranslatedEvent out;
    switch (ev.type) {
        case SDL_MOUSEMOTION:
            out.inputs.push_back(MouseEvent(InputKind::MouseMove, map, ev.motion.x, ev.motion.y));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = ButtonIndex(ev.button.button);
            if (button < 0) break;
            InputEvent e = MouseEvent(ev.type == SDL_MOUSEBUTTONDOWN ? InputKind::ButtonDown : InputKind::ButtonUp, map,
                                      ev.button.x, ev.button.y);
            e.button = button;
            out.inputs.push_back(e);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keysym &k = ev.key.keysym;
            bool alt = (k.mod & KMOD_ALT) != 0;
            bool enter = k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER;
            // Alt+Enter belongs to the window, Alt+F4 is the close path; neither
            // reaches the program as keys.
            if (alt && enter) {
                // Auto-repeat is ignored, so holding the keys toggles once. The release is
                // swallowed too, since the program never saw the press.
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) out.toggleFullscreen = true;
                break;
            }
            if (alt && k.scancode == SDL_SCANCODE_F4) {
                // Takes the same form as a click on the window's close button, so the program has
                // one kind of request to handle.
                if (ev.type == SDL_KEYDOWN && !ev.key.repeat) out.inputs.push_back({.kind = InputKind::CloseRequest});
                break;
            }
            UINT vk = VirtualKeyFor(k.sym, k.scancode);
            if (vk == 0) break;
            InputEvent e;
            e.kind = ev.type == SDL_KEYDOWN ? InputKind::KeyDown : InputKind::KeyUp;
            e.vk = vk;
            // The modifiers come from the event's own snapshot, so they hold for the moment of the
            // key press even if the event is handled later.
            e.alt = alt;
            e.shift = (k.mod & KMOD_SHIFT) != 0;
            e.ctrl = (k.mod & KMOD_CTRL) != 0;
            out.inputs.push_back(e);
            break;
        }
        case SDL_TEXTINPUT: {
            std::string_view text(ev.text.text);
            // The loop has no step of its own: NextUtf8 moves `i` past the character it reads, so
            // skipping one with `continue` still makes progress.
            for (size_t i = 0; i < text.size();) {
                // One event can carry several characters, and each becomes its own Char input. The
                // Cyrillic letter U+042F arrives as the two bytes D0 AF and leaves as the single
                // byte 0xDF.
                int byte = UnicodeToCp1251(NextUtf8(text, i));
                // A character the code page cannot hold is dropped rather than
                // typed as something else.
                if (byte <= 0) continue;
                InputEvent e;
                e.kind = InputKind::Char;
                e.ch = static_cast<unsigned char>(byte);
                out.inputs.push_back(e);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            switch (ev.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    out.inputs.push_back({.kind = InputKind::CloseRequest});
                    break;
                // These change what the window shows or how large it is without the program
                // drawing anything, so the last frame has to be asked for again.
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    out.redraw = true;
                    break;
                default:
                    break;
            }
            break;
        // Also covers quit requests that belong to no window, such as an interrupt signal SDL has
        // caught.
        case SDL_QUIT:
            out.inputs.push_back({.kind = InputKind::CloseRequest});
            break;
        // Everything else, the mouse wheel included, leaves the result empty.
        default:
            break;
    }
    return out;
}

}  // namespace plat
