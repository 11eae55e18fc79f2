/*
 * Checks how SDL events become the layer's input events. Each test builds an SDL_Event by hand,
 * passes it to TranslateSdlEvent with a pointer map and inspects the result: a list of inputs for
 * the program, plus flags for fullscreen and redraw, which are not input. Mouse tests use a 2x
 * map, because their coordinates depend on it; the others pass a default one. VirtualKeyFor, which
 * picks the Windows key code, is also tested directly with a table. No window or video device is
 * opened here.
 */
#include "display/sdl/event_translator.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat {
namespace {

// The function gets both the layout's keycode and the key's physical place. A Latin letter in the
// keycode wins; where the keycode is no letter or digit, as with 0x28 on the 9 key, the scancode
// decides. Left and right modifiers give the same generic code, keypad Enter gives the same code
// as the main one, and 0 means the key has no mapping.
TEST(VirtualKeyFor, MapsTheKeysTheProgramUses) {
    struct Case {
        const char *label;
        SDL_Keycode sym;
        SDL_Scancode scancode;
        UINT vk;
    } cases[] = {
        {"letter, Latin layout", SDLK_a, SDL_SCANCODE_A, 'A'},
        {"last letter", SDLK_z, SDL_SCANCODE_Z, 'Z'},
        // A Cyrillic layout gives no Latin keycode: the key's place decides.
        {"letter, Cyrillic layout (ef on the A key)", SDL_Keycode(0x444), SDL_SCANCODE_A, 'A'},
        {"letter, Cyrillic layout (ya on the Z key)", SDL_Keycode(0x44F), SDL_SCANCODE_Z, 'Z'},
        // A layout that moves Latin letters: the letter decides, as on Windows.
        {"letter, layout with Q on the A key", SDLK_q, SDL_SCANCODE_A, 'Q'},
        {"digit 1", SDLK_1, SDL_SCANCODE_1, '1'},
        {"digit 0", SDLK_0, SDL_SCANCODE_0, '0'},
        {"digit 9 by position", SDL_Keycode(0x28), SDL_SCANCODE_9, '9'},
        {"F1", SDLK_F1, SDL_SCANCODE_F1, VK_F1},
        {"F4", SDLK_F4, SDL_SCANCODE_F4, VK_F4},
        {"F12", SDLK_F12, SDL_SCANCODE_F12, VK_F12},
        {"Enter", SDLK_RETURN, SDL_SCANCODE_RETURN, VK_RETURN},
        {"keypad Enter", SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, VK_RETURN},
        {"Esc", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
        {"Tab", SDLK_TAB, SDL_SCANCODE_TAB, VK_TAB},
        {"Backspace", SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, VK_BACK},
        {"Delete", SDLK_DELETE, SDL_SCANCODE_DELETE, VK_DELETE},
        {"Space", SDLK_SPACE, SDL_SCANCODE_SPACE, VK_SPACE},
        {"Home", SDLK_HOME, SDL_SCANCODE_HOME, VK_HOME},
        {"End", SDLK_END, SDL_SCANCODE_END, VK_END},
        {"PgUp", SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, VK_PRIOR},
        {"PgDn", SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, VK_NEXT},
        {"Left", SDLK_LEFT, SDL_SCANCODE_LEFT, VK_LEFT},
        {"Right", SDLK_RIGHT, SDL_SCANCODE_RIGHT, VK_RIGHT},
        {"Up", SDLK_UP, SDL_SCANCODE_UP, VK_UP},
        {"Down", SDLK_DOWN, SDL_SCANCODE_DOWN, VK_DOWN},
        {"left Shift", SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, VK_SHIFT},
        {"right Shift", SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT},
        {"left Ctrl", SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL},
        {"right Ctrl", SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL},
        {"left Alt", SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU},
        {"right Alt", SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU},
        {"keypad 0", SDLK_KP_0, SDL_SCANCODE_KP_0, VK_NUMPAD0},
        {"keypad 9", SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9},
        {"keypad plus", SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, VK_ADD},
        {"a key without a code", SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(VirtualKeyFor(c.sym, c.scancode), c.vk);
    }
}

// 800x600 at 2x in a 1600x1200 window.
PointerMap DoubleScale() {
    // Window and output sizes are equal, so no extra factor comes between them. 1600 / 800 and
    // 1200 / 600 are both 2, so the picture fills the window without bars and a window point is
    // simply halved.
    PointerMap map;
    map.windowW = map.outputW = 1600;
    map.windowH = map.outputH = 1200;
    map.displayW = 800;
    map.displayH = 600;
    map.box = ComputeLetterbox(1600, 1200, 800, 600, true);
    return map;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod, bool repeat = false) {
    // Zeroed first, so that whatever a test does not set reads as 0.
    SDL_Event ev{};
    ev.type = type;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = scancode;
    ev.key.keysym.mod = mod;
    ev.key.repeat = repeat ? 1 : 0;
    return ev;
}

SDL_Event Text(const char *utf8) {
    SDL_Event ev{};
    ev.type = SDL_TEXTINPUT;
    // At most size - 1 bytes are copied into the zeroed event, so the last byte stays 0 and the
    // text is always terminated; longer text would be cut.
    std::strncpy(ev.text.text, utf8, sizeof ev.text.text - 1);
    return ev;
}

TEST(TranslateSdlEvent, MouseEventsLandInDisplayCoordinates) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    // Odd on purpose: both window pixels 1000 and 1001 belong to display pixel 500, and 401 gives
    // 200, so the halves must round down.
    motion.motion.x = 1001;
    motion.motion.y = 401;
    TranslatedEvent t = TranslateSdlEvent(motion, DoubleScale());
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].kind, InputKind::MouseMove);
    EXPECT_EQ(t.inputs[0].x, 500);
    EXPECT_EQ(t.inputs[0].y, 200);

    struct Case {
        Uint32 type;
        Uint8 button;
        InputKind kind;
        int index;
    } cases[] = {
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, InputKind::ButtonDown, 0},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, InputKind::ButtonUp, 0},
        {SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, InputKind::ButtonDown, 1},
        {SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, InputKind::ButtonUp, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.button));
        SDL_Event ev{};
        ev.type = c.type;
        ev.button.button = c.button;
        ev.button.x = 20;
        // The window's last row: 1199 / 2 must give 599, the last display row, since 600 would lie
        // outside the display.
        ev.button.y = 1199;
        t = TranslateSdlEvent(ev, DoubleScale());
        ASSERT_EQ(t.inputs.size(), 1u);
        EXPECT_EQ(t.inputs[0].kind, c.kind);
        // The layer counts left, right, middle as 0, 1, 2, while SDL numbers them 1, 3, 2, so the
        // index cannot be had by subtracting one.
        EXPECT_EQ(t.inputs[0].button, c.index);
        EXPECT_EQ(t.inputs[0].x, 10);
        EXPECT_EQ(t.inputs[0].y, 599);
    }

    SDL_Event extra{};
    extra.type = SDL_MOUSEBUTTONDOWN;
    // A side button has no index in the layer and must give no input, rather than pass for one of
    // the three.
    extra.button.button = SDL_BUTTON_X1;
    EXPECT_TRUE(TranslateSdlEvent(extra, DoubleScale()).inputs.empty());
}

TEST(TranslateSdlEvent, KeysCarryVirtualKeysAndModifiers) {
    // One modifier from the left side and one from the right: either side has to set the flag, and
    // Alt must stay clear.
    TranslatedEvent t = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_RCTRL), {});
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].kind, InputKind::KeyDown);
    EXPECT_EQ(t.inputs[0].vk, UINT('A'));
    EXPECT_TRUE(t.inputs[0].shift);
    EXPECT_TRUE(t.inputs[0].ctrl);
    EXPECT_FALSE(t.inputs[0].alt);

    // Alt is carried on a release too, and Tab with Alt still reaches the program; the
    // combinations held back are in the next test.
    t = TranslateSdlEvent(Key(SDL_KEYUP, SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RALT), {});
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].kind, InputKind::KeyUp);
    EXPECT_EQ(t.inputs[0].vk, UINT(VK_TAB));
    EXPECT_TRUE(t.inputs[0].alt);

    // Held keys repeat as Windows repeats WM_KEYDOWN.
    t = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_DOWN, SDL_SCANCODE_DOWN, 0, true), {});
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].vk, UINT(VK_DOWN));

    // A key whose virtual key is 0 is dropped, so the program gets no key event with an empty
    // code.
    EXPECT_TRUE(TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0), {}).inputs.empty());
}

// Alt+Enter comes back as a flag with no input, whereas Alt+F4 becomes an ordinary CloseRequest in
// the input list. Both act on the first press alone: repeats and releases give the program
// nothing.
TEST(TranslateSdlEvent, AltEnterTogglesFullscreenAndAltF4Closes) {
    TranslatedEvent t = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), {});
    EXPECT_TRUE(t.toggleFullscreen);
    EXPECT_TRUE(t.inputs.empty());
    // Holding the keys toggles once, and the release is not a key for the program.
    EXPECT_FALSE(
        TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, true), {}).toggleFullscreen);
    EXPECT_TRUE(TranslateSdlEvent(Key(SDL_KEYUP, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT), {}).inputs.empty());
    // Enter alone is a key.
    t = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, 0), {});
    EXPECT_FALSE(t.toggleFullscreen);
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].vk, UINT(VK_RETURN));

    t = TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT), {});
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].kind, InputKind::CloseRequest);
    // A held Alt+F4 must not ask again: with a modal loop open, each further request could close
    // one more window.
    EXPECT_TRUE(TranslateSdlEvent(Key(SDL_KEYDOWN, SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT, true), {}).inputs.empty());
    EXPECT_TRUE(TranslateSdlEvent(Key(SDL_KEYUP, SDLK_F4, SDL_SCANCODE_F4, KMOD_RALT), {}).inputs.empty());
}

// Each character becomes one Char input that holds its code page 1251 byte, in typing order. The
// main Cyrillic letters lie in one run there, so U+0414 gives 0xC4, but yo, the number sign and
// the no-break space lie outside it and need their own rows. The dropped characters take three and
// four bytes in UTF-8; the letters after and around them show that a whole character is skipped,
// not a single byte.
TEST(TranslateSdlEvent, TypedTextBecomesCodePageBytes) {
    struct Case {
        const char *label;
        const char *utf8;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"Latin", "Hi!", {'H', 'i', '!'}},
        {"Cyrillic", "Дом", {0xC4, 0xEE, 0xEC}},
        {"yo and YO", "ёЁ", {0xB8, 0xA8}},
        {"no-break space and number sign", "\u00A0\u2116", {0xA0, 0xB9}},
        {"characters without a byte are dropped", "a\u4E2Db\U0001F600", {'a', 'b'}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TranslatedEvent t = TranslateSdlEvent(Text(c.utf8), {});
        std::vector<unsigned char> got;
        for (const InputEvent &e : t.inputs) {
            EXPECT_EQ(e.kind, InputKind::Char);
            got.push_back(e.ch);
        }
        EXPECT_EQ(got, c.bytes);
    }
}

// A close of the window and SDL's general quit both turn into the same CloseRequest, so the
// program has one way of being closed.
TEST(TranslateSdlEvent, WindowManagerCloseAndRedraws) {
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    TranslatedEvent t = TranslateSdlEvent(close, {});
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].kind, InputKind::CloseRequest);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    t = TranslateSdlEvent(quit, {});
    ASSERT_EQ(t.inputs.size(), 1u);
    EXPECT_EQ(t.inputs[0].kind, InputKind::CloseRequest);

    // Both events mean that the window's content has to be drawn again from the same framebuffer,
    // so they set the redraw flag and the program hears nothing.
    for (Uint8 which : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
        SDL_Event ev{};
        ev.type = SDL_WINDOWEVENT;
        ev.window.event = which;
        t = TranslateSdlEvent(ev, {});
        EXPECT_TRUE(t.redraw);
        EXPECT_TRUE(t.inputs.empty());
    }
}

}  // namespace
}  // namespace plat
