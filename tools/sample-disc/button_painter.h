// The look shared by every clickable picture: a panel with a state stripe and
// a caption, in four states (inactive, normal, hover, pressed).
#pragma once
#include <string>

#include "font_renderer.h"
#include "raster.h"

namespace disc {

struct ButtonLook {
    Rgb base;         // panel colour in the normal state
    Rgb text;         // caption colour
    Rgb hoverText;    // caption colour under the pointer
    Face face = Face::Sans;
    int textHeight = 14;
    bool bold = true;
    bool stripe = true;  // the state stripe at the left edge
};

Image PaintButton(FontRenderer &fonts, int w, int h, const std::string &caption, const ButtonLook &look, int state);

// Glyph buttons of the slide-show bar: "Play", "Stop", "Back", "Forward",
// "Rewind", "End", "Exit"; state 1 normal, 2 hover, 3 pressed.
Image PaintControlButton(FontRenderer &fonts, int w, int h, const std::string &name, Rgb base, Rgb glyph, int state);

}  // namespace disc
