// A realised font: one FreeType face at one pixel size, with the metrics GDI
// reports and a cache of its glyphs for the 256 code page 1251 bytes.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>

#include "gdi/gdi_private.h"

namespace plat::gdi {

struct Glyph {
    bool loaded = false;
    int advance = 0;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline (top is up)
    int width = 0, height = 0;
    ImagePtr mask;  // a8 coverage, or null for blank glyphs
};

struct RealFont {
    RealFont() = default;
    RealFont(const RealFont &) = delete;
    RealFont &operator=(const RealFont &) = delete;
    ~RealFont();

    FT_Face face = nullptr;
    int ppem = 0;
    int ascent = 0, descent = 0, height = 0;
    int internalLeading = 0, externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    int underlinePos = 0, underlineThickness = 1;  // below the baseline
    int strikePos = 0, strikeThickness = 1;        // above the baseline
    bool emboldenSynth = false, obliqueSynth = false;
    bool bold = false, italic = false, underline = false, strikeOut = false, mono = false;
    int weight = FW_NORMAL;
    BYTE pitchAndFamily = 0, charSet = 0;

    int Advance(unsigned char c);
    const Glyph &GlyphFor(unsigned char c);

    std::array<int, 256> advances{};
    std::array<Glyph, 256> glyphs{};
};

// The realised font selected into the DC (the system font when none is);
// null only when no font file can be found at all.
RealFont *FontOf(Dc &dc);

}  // namespace plat::gdi
