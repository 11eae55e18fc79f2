// Captions drawn with the faces the program itself asks for (Arial, Times New
// Roman, Courier New, as fontconfig resolves them), so pictures and live text match.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "raster.h"

namespace disc {

enum class Face { Sans, Serif, Mono };

struct TextStyle {
    Face face = Face::Sans;
    int pixelHeight = 16;  // character height in pixels
    bool bold = false;
    bool italic = false;
    Rgb colour{255, 255, 255};
};

class FontRenderer {
public:
    FontRenderer();
    ~FontRenderer();
    FontRenderer(const FontRenderer &) = delete;
    FontRenderer &operator=(const FontRenderer &) = delete;

    // Draws UTF-8 text with its baseline at y; returns the advance width.
    int Draw(Image &img, const TextStyle &style, int x, int baseline, std::string_view utf8);
    int Measure(const TextStyle &style, std::string_view utf8);
    int Ascent(const TextStyle &style);
    // Centres the text in the rectangle (by width, and by cap height vertically).
    void DrawCentred(Image &img, const TextStyle &style, int x, int y, int w, int h, std::string_view utf8);
    // Word-wrapped paragraph; returns the y below the last line.
    int DrawWrapped(Image &img, const TextStyle &style, int x, int y, int width, std::string_view utf8,
                    int lineGap = 4);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace disc
