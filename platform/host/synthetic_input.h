// Input events as a user would make them, for scripts and the test driver:
// a click is a move, a press and a release; a key chord presses its modifiers
// around the key; typed text is characters with their key strokes.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "internal/input.h"

namespace plat {

std::vector<InputEvent> MoveEvents(int x, int y);
std::vector<InputEvent> DownEvents(int x, int y);
std::vector<InputEvent> UpEvents(int x, int y);
std::vector<InputEvent> ClickEvents(int x, int y);

// A chord such as "alt+F4", "Tab", "Esc", "shift+a", "ctrl+Enter". Names are
// case-insensitive. False with a message in *error for an unknown name.
bool KeyChordEvents(std::string_view chord, std::vector<InputEvent> *out, std::string *error);

// UTF-8 text typed character by character: each one is a Char event with its
// code page 1251 byte, inside key down/up where a key exists (Latin letters,
// digits, space). False for bad UTF-8 or a character code page 1251 lacks.
bool TypeEvents(std::string_view utf8, std::vector<InputEvent> *out, std::string *error);

void PostEvents(const std::vector<InputEvent> &events);

}  // namespace plat
