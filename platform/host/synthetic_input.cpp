/*
 * Builds the input events that stand for mouse actions, key chords and typed text, and posts them.
 * The mouse functions return fixed sequences that begin with a move. KeyChordEvents and TypeEvents
 * collect presses, characters and releases in a local list and append it to the caller's only on
 * success, so an error leaves no half-made input behind. The state of alt, shift and ctrl is
 * stamped on the key and character events. PostEvents offers each event to the host's menu first
 * and posts those it does not take.
 */
#include "host/synthetic_input.h"

#include <cctype>
#include <cstdio>

#include "host/host_menu.h"
#include "internal/cp1251.h"

namespace plat {
namespace {

InputEvent Mouse(InputKind kind, int x, int y) {
    InputEvent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    return e;
}

struct Modifiers {
    bool alt = false, shift = false, ctrl = false;
};

InputEvent Key(InputKind kind, UINT vk, const Modifiers &m) {
    InputEvent e;
    e.kind = kind;
    e.vk = vk;
    e.alt = m.alt;
    e.shift = m.shift;
    e.ctrl = m.ctrl;
    return e;
}

// A character event carries its byte in ch and leaves the virtual key 0.
InputEvent Char(unsigned char ch, const Modifiers &m) {
    InputEvent e = Key(InputKind::Char, 0, m);
    e.ch = ch;
    return e;
}

std::string Lower(std::string_view s) {
    std::string r(s);
    // tolower is undefined for negative values, which a plain char above 0x7F can be; hence the
    // cast.
    for (char &c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

struct NamedKey {
    const char *name;
    UINT vk;
};

constexpr NamedKey kNamedKeys[] = {
    {"esc", VK_ESCAPE},
    {"escape", VK_ESCAPE},
    {"enter", VK_RETURN},
    {"return", VK_RETURN},
    {"tab", VK_TAB},
    {"space", VK_SPACE},
    {"backspace", VK_BACK},
    {"left", VK_LEFT},
    {"right", VK_RIGHT},
    {"up", VK_UP},
    {"down", VK_DOWN},
    {"home", VK_HOME},
    {"end", VK_END},
    {"pageup", VK_PRIOR},
    {"pagedown", VK_NEXT},
    {"insert", VK_INSERT},
    {"delete", VK_DELETE},
    {"del", VK_DELETE},
    {"pause", VK_PAUSE},
    {"shift", VK_SHIFT},
    {"ctrl", VK_CONTROL},
    {"alt", VK_MENU},
    {"printscreen", VK_SNAPSHOT},
    {"mute", VK_VOLUME_MUTE},
};

// The virtual key of a key name, or 0.
UINT KeyByName(std::string_view name) {
    std::string n = Lower(name);
    if (n.size() == 1) {
        char c = n[0];
        // Virtual keys of letters and digits equal the ASCII capitals and digits, so "c" and "C"
        // both give 'C'.
        if (c >= 'a' && c <= 'z') return UINT(c - 'a' + 'A');
        if (c >= '0' && c <= '9') return UINT(c);
    }
    // A lone "f" was taken as a letter above. "f12" builds num as 1, then 12, and gives VK_F1 +
    // 11. No name in kNamedKeys starts with f, so returning 0 here hides none of them.
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f') {
        int num = 0;
        for (size_t i = 1; i < n.size(); ++i) {
            if (!std::isdigit(static_cast<unsigned char>(n[i]))) return 0;
            num = num * 10 + (n[i] - '0');
        }
        if (num >= 1 && num <= 12) return UINT(VK_F1 + num - 1);
        return 0;
    }
    for (const NamedKey &k : kNamedKeys)
        if (n == k.name) return k.vk;
    return 0;
}

// The character a plain key types (what a desktop's text input reports for
// it), or 0 for keys that type nothing or whose character TranslateMessage
// makes itself (Backspace, Tab, Enter, Esc).
unsigned char KeyChar(UINT vk, const Modifiers &m) {
    if (m.alt || m.ctrl) return 0;
    if (vk >= 'A' && vk <= 'Z') return (unsigned char)(m.shift ? vk : vk - 'A' + 'a');
    // Shift with a digit yields no character, because which one it makes depends on the keyboard
    // layout. The chord then sends key strokes alone.
    if (vk >= '0' && vk <= '9' && !m.shift) return (unsigned char)vk;
    if (vk == VK_SPACE) return ' ';
    return 0;
}

// The character goes between press and release; a ch of 0 means the key sends none.
void Stroke(UINT vk, const Modifiers &m, unsigned char ch, std::vector<InputEvent> *out) {
    out->push_back(Key(InputKind::KeyDown, vk, m));
    if (ch) out->push_back(Char(ch, m));
    out->push_back(Key(InputKind::KeyUp, vk, m));
}

}  // namespace

std::vector<InputEvent> MoveEvents(int x, int y) { return {Mouse(InputKind::MouseMove, x, y)}; }

std::vector<InputEvent> DownEvents(int x, int y) {
    // The move comes first so that the pointer is already at the point when the button goes down.
    return {Mouse(InputKind::MouseMove, x, y), Mouse(InputKind::ButtonDown, x, y)};
}

std::vector<InputEvent> UpEvents(int x, int y) {
    return {Mouse(InputKind::MouseMove, x, y), Mouse(InputKind::ButtonUp, x, y)};
}

std::vector<InputEvent> ClickEvents(int x, int y) {
    return {Mouse(InputKind::MouseMove, x, y), Mouse(InputKind::ButtonDown, x, y), Mouse(InputKind::ButtonUp, x, y)};
}

bool KeyChordEvents(std::string_view chord, std::vector<InputEvent> *out, std::string *error) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // A trailing "+" names the plus key's position, which has no name here;
    // splitting on every '+' reports it as an empty part.
    for (;;) {
        size_t p = chord.find('+', start);
        // "alt+F4" gives "alt" and "F4". Even an empty chord gives one part, so parts.back() below
        // is valid.
        parts.push_back(chord.substr(start, p == std::string_view::npos ? std::string_view::npos : p - start));
        if (p == std::string_view::npos) break;
        start = p + 1;
    }
    Modifiers m;
    std::vector<UINT> held;
    // The parts before the last must be modifiers. The last one is the key, and may itself be a
    // modifier name: "shift" alone is a stroke of that key.
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::string mod = Lower(parts[i]);
        UINT vk = 0;
        if (mod == "alt") {
            m.alt = true;
            vk = VK_MENU;
        } else if (mod == "shift") {
            m.shift = true;
            vk = VK_SHIFT;
        } else if (mod == "ctrl" || mod == "control") {
            m.ctrl = true;
            vk = VK_CONTROL;
        } else {
            *error = "unknown modifier \"" + std::string(parts[i]) + "\" (alt, shift or ctrl)";
            return false;
        }
        held.push_back(vk);
    }
    UINT vk = KeyByName(parts.back());
    if (!vk) {
        *error = "unknown key \"" + std::string(parts.back()) + "\"";
        return false;
    }
    std::vector<InputEvent> ev;
    // Grows with each press, so "ctrl+shift+a" sends ctrl down with ctrl set, then shift down with
    // both set.
    Modifiers so_far;
    for (UINT h : held) {
        if (h == VK_MENU) so_far.alt = true;
        if (h == VK_SHIFT) so_far.shift = true;
        if (h == VK_CONTROL) so_far.ctrl = true;
        ev.push_back(Key(InputKind::KeyDown, h, so_far));
    }
    Stroke(vk, m, KeyChar(vk, m), &ev);
    // Modifiers are released in reverse order, each release with its own flag already cleared. The
    // test reads i before lowering it, so the body sees size - 1 down to 0 and an empty list is
    // skipped.
    for (size_t i = held.size(); i-- > 0;) {
        if (held[i] == VK_MENU) so_far.alt = false;
        if (held[i] == VK_SHIFT) so_far.shift = false;
        if (held[i] == VK_CONTROL) so_far.ctrl = false;
        ev.push_back(Key(InputKind::KeyUp, held[i], so_far));
    }
    out->insert(out->end(), ev.begin(), ev.end());
    return true;
}

bool TypeEvents(std::string_view utf8, std::vector<InputEvent> *out, std::string *error) {
    std::vector<InputEvent> ev;
    size_t i = 0;
    while (i < utf8.size()) {
        // NextUtf8 moves i past the character, so its start is kept for the 1-based byte number in
        // the message.
        size_t at = i;
        char32_t u = NextUtf8(utf8, i);
        if (u == 0xFFFD) {
            *error = "bad UTF-8 at byte " + std::to_string(at + 1);
            return false;
        }
        int byte = UnicodeToCp1251(u);
        if (byte < 0) {
            char buf[16];
            std::snprintf(buf, sizeof buf, "U+%04X", unsigned(u));
            *error = std::string("character ") + buf + " cannot be typed (not in code page 1251)";
            return false;
        }
        Modifiers none;
        // A small letter uses the key of its capital, without shift: 'a' sends key 'A' down, the
        // character 'a', key up.
        if (u >= 'a' && u <= 'z') {
            Stroke(UINT(u - 'a' + 'A'), none, (unsigned char)byte, &ev);
        } else if (u >= 'A' && u <= 'Z') {
            Modifiers shift;
            shift.shift = true;
            // A capital is wrapped in its own shift press and release, five events in all. Two
            // capitals in a row therefore press shift twice.
            ev.push_back(Key(InputKind::KeyDown, VK_SHIFT, shift));
            Stroke(UINT(u), shift, (unsigned char)byte, &ev);
            ev.push_back(Key(InputKind::KeyUp, VK_SHIFT, none));
        } else if ((u >= '0' && u <= '9') || u == ' ') {
            Stroke(u == ' ' ? UINT(VK_SPACE) : UINT(u), none, (unsigned char)byte, &ev);
        } else if (u == '\t') {
            Stroke(VK_TAB, none, 0, &ev);  // TranslateMessage makes its character
        } else if (u < 0x20 || u == 0x7F) {
            *error = "control character " + std::to_string(unsigned(u)) + " cannot be typed";
            return false;
        } else {
            // Everything else, such as punctuation and Cyrillic letters, is sent as a lone
            // character with no key stroke around it.
            ev.push_back(Char((unsigned char)byte, none));
        }
    }
    out->insert(out->end(), ev.begin(), ev.end());
    return true;
}

void PostEvents(const std::vector<InputEvent> &events) {
    // The host's keys (and everything while its menu is open) go where they
    // go from the window.
    for (const InputEvent &e : events)
        if (!TheHostMenu().HandleInput(e)) PostInput(e);
}

}  // namespace plat
