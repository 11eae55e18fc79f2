/*
 * Paints clickable pictures in memory, as captioned panels or as glyph buttons on a rounded plate.
 * Both painters adjust the base colour for the state first and derive gradient, bevel and plate
 * shades from the result, so one change of base recolours the whole picture. Nothing is kept
 * between calls; the font renderer is passed in and used for measuring and drawing captions.
 */
#include "button_painter.h"

#include "probe_points.h"

namespace disc {

Image PaintButton(FontRenderer &fonts, int w, int h, const std::string &caption, const ButtonLook &look, int state) {
    Rgb base = look.base;
    if (state == 0) base = Mix(base, {128, 128, 128}, 0.7);
    if (state == 2) base = Shade(base, 1.18);
    if (state == 3) base = Shade(base, 0.78);
    Image img(w, h);
    img.VerticalGradient(0, 0, w, h, Shade(base, 1.12), Shade(base, 0.88));
    // Bevel: light top-left, dark bottom-right; reversed when pressed.
    Rgb light = Shade(base, 1.35), dark = Shade(base, 0.55);
    if (state == 3) std::swap(light, dark);
    img.FillRect(0, 0, w, 1, light);
    img.FillRect(0, 0, 1, h, light);
    img.FillRect(0, h - 1, w, 1, dark);
    img.FillRect(w - 1, 0, 1, h, dark);
    int textLeft = 0;
    if (look.stripe) {
        // The state indexes the probe colours directly, so with a stripe it must be a valid index
        // of that table. The stripe is painted after the bevel and covers its left edge; the
        // caption then centres in what remains.
        probe::Colour c = probe::kButtonState[state];
        img.FillRect(0, 0, 6, h, {c.r, c.g, c.b});
        textLeft = 6;
    }
    TextStyle style{look.face, look.textHeight, look.bold, false, look.text};
    if (state == 0) style.colour = Mix(look.text, base, 0.55);
    if (state == 2) style.colour = look.hoverText;
    int shift = state == 3 ? 1 : 0;
    // Shrink the caption until it fits the button.
    while (style.pixelHeight > 8 && fonts.Measure(style, caption) > w - textLeft - 6) --style.pixelHeight;
    // Copied only after the size has settled, so shadow and caption match. Shrinking stops at 8
    // pixels, and a caption still too wide then is drawn as it is.
    TextStyle shadow = style;
    shadow.colour = Shade(base, 0.5);
    fonts.DrawCentred(img, shadow, textLeft + shift + 1, shift + 1, w - textLeft, h, caption);
    fonts.DrawCentred(img, style, textLeft + shift, shift, w - textLeft, h, caption);
    return img;
}

Image PaintControlButton(FontRenderer &fonts, int w, int h, const std::string &name, Rgb base, Rgb glyph,
                         int state) {
    if (state == 2) base = Shade(base, 1.25), glyph = Shade(glyph, 1.2);
    if (state == 3) base = Shade(base, 0.7);
    Image img(w, h, Shade(base, 0.5));
    img.FillRoundRect(1, 1, w - 2, h - 2, 6, base);
    img.VerticalGradient(4, 3, w - 8, h / 2 - 3, Shade(base, 1.2), base);
    double cx = w / 2.0 + (state == 3 ? 1 : 0), cy = h / 2.0 + (state == 3 ? 1 : 0);
    double s = std::min(w, h) * 0.28;
    // The triangle reaches 0.6 s behind x and 0.8 s ahead of it.
    auto tri = [&](double x, bool right) {
        if (right)
            img.FillPolygon({x - s * 0.6, cy - s, x - s * 0.6, cy + s, x + s * 0.8, cy}, glyph);
        else
            img.FillPolygon({x + s * 0.6, cy - s, x + s * 0.6, cy + s, x - s * 0.8, cy}, glyph);
    };
    if (name == "Play") {
        tri(cx, true);
    } else if (name == "Stop") {
        img.FillRect(int(cx - s * 0.8), int(cy - s * 0.8), int(s * 1.6), int(s * 1.6), glyph);
    } else if (name == "Back") {
        tri(cx, false);
    } else if (name == "Forward") {
        tri(cx, true);
    } else if (name == "Rewind") {
        // The bar starts at cx - 1.4 s, and the first triangle's tip lands at cx - s, just beside
        // it. "End" mirrors this arrangement.
        img.FillRect(int(cx - s * 1.4), int(cy - s), 3, int(2 * s), glyph);
        tri(cx - s * 0.2, false);
        tri(cx + s * 0.9, false);
    } else if (name == "End") {
        tri(cx - s * 0.9, true);
        tri(cx + s * 0.2, true);
        img.FillRect(int(cx + s * 1.1), int(cy - s), 3, int(2 * s), glyph);
    } else {  // Exit: a caption
        TextStyle style{Face::Sans, 13, true, false, glyph};
        fonts.DrawCentred(img, style, state == 3 ? 1 : 0, state == 3 ? 1 : 0, w, h, "Выход");
    }
    return img;
}

}  // namespace disc
