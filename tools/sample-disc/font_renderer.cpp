/*
 * Turns UTF-8 captions into blended pixels: fontconfig picks a file for each style, FreeType opens
 * and rasterises it, and the glyph coverage is mixed into an Image. Measuring, centring and
 * wrapping are all built on Draw, so their widths agree with what is painted. Opened faces are
 * cached and shared between sizes, so the size is set again before each use.
 */
#include "font_renderer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <stdexcept>
#include <vector>

#include "cp1251/cp1251.h"

namespace disc {

struct FontRenderer::Impl {
    FT_Library library = nullptr;
    std::map<int, FT_Face> faces;  // key: face * 4 + bold * 2 + italic

    ~Impl() {
        // Faces go first: FT_Done_FreeType also frees the faces still open in the library, so
        // calling FT_Done_Face after it would touch freed memory.
        for (auto &[key, face] : faces) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }

    FT_Face Get(const TextStyle &s) {
        // Size is not part of the key, so one face serves every pixelHeight. Serif, bold and
        // upright gives 1 * 4 + 2 + 0 = 6.
        int key = int(s.face) * 4 + (s.bold ? 2 : 0) + (s.italic ? 1 : 0);
        auto it = faces.find(key);
        if (it != faces.end()) return it->second;
        static const char *families[] = {"Arial", "Times New Roman", "Courier New"};
        FcPattern *pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(families[int(s.face)]));
        FcPatternAddInteger(pat, FC_WEIGHT, s.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, s.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult result;
        FcPattern *match = FcFontMatch(nullptr, pat, &result);
        FcPatternDestroy(pat);
        if (!match) throw std::runtime_error("no font for " + std::string(families[int(s.face)]));
        FcChar8 *file = nullptr;
        int index = 0;
        FcPatternGetString(match, FC_FILE, 0, &file);
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        FT_Error err = FT_New_Face(library, reinterpret_cast<const char *>(file), index, &face);
        // The file string belongs to match, so match must live until FT_New_Face has read the
        // name. A face that fails to open throws before it is cached.
        FcPatternDestroy(match);
        if (err) throw std::runtime_error("cannot open font face");
        faces[key] = face;
        return face;
    }
};

FontRenderer::FontRenderer() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library)) throw std::runtime_error("FreeType did not start");
    FcInit();
}

FontRenderer::~FontRenderer() = default;

namespace {
void SetSize(FT_Face face, int pixelHeight) {
    // Character height in pixels (the em), as a negative lfHeight asks for.
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixelHeight));
}
}  // namespace

int FontRenderer::Ascent(const TextStyle &style) {
    FT_Face face = impl_->Get(style);
    SetSize(face, style.pixelHeight);
    return int(face->size->metrics.ascender >> 6);
}

int FontRenderer::Draw(Image &img, const TextStyle &style, int x, int baseline, std::string_view utf8) {
    FT_Face face = impl_->Get(style);
    SetSize(face, style.pixelHeight);
    // The pen is kept in 26.6 fixed point, 64 units to a pixel, as FreeType gives kerning and
    // advances, so >> 6 turns it into whole pixels.
    int pen = x * 64;
    FT_UInt prev = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t ch = cp1251::NextUtf8(utf8, i);
        FT_UInt glyph = FT_Get_Char_Index(face, ch);
        if (prev && glyph && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, prev, glyph, FT_KERNING_DEFAULT, &k);
            pen += int(k.x);
        }
        // A glyph that fails to load is skipped without moving the pen; NextUtf8 has already moved
        // i on, so the loop still ends.
        if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
        FT_GlyphSlot g = face->glyph;
        int gx = (pen >> 6) + g->bitmap_left, gy = baseline - g->bitmap_top;
        for (unsigned r = 0; r < g->bitmap.rows; ++r)
            for (unsigned c = 0; c < g->bitmap.width; ++c) {
                unsigned char a = g->bitmap.buffer[r * g->bitmap.pitch + c];
                if (a) img.Blend(gx + int(c), gy + int(r), style.colour, a / 255.0);
            }
        pen += int(g->advance.x);
        prev = glyph;
    }
    return (pen >> 6) - x;
}

int FontRenderer::Measure(const TextStyle &style, std::string_view utf8) {
    Image scratch;  // zero-sized: drawing is clipped away, only the advance counts
    return Draw(scratch, style, 0, 0, utf8);
}

void FontRenderer::DrawCentred(Image &img, const TextStyle &style, int x, int y, int w, int h, std::string_view utf8) {
    int tw = Measure(style, utf8);
    // Cyrillic capitals are about 0.72 of the character height.
    int cap = int(style.pixelHeight * 0.72);
    // With h = 24 and pixelHeight = 17, cap is 12 and the baseline falls at y + 18, leaving 6
    // pixels above and below the capitals. Text wider than w sticks out equally on both sides.
    Draw(img, style, x + (w - tw) / 2, y + (h + cap) / 2, utf8);
}

int FontRenderer::DrawWrapped(Image &img, const TextStyle &style, int x, int y, int width, std::string_view utf8,
                              int lineGap) {
    int lineHeight = style.pixelHeight + lineGap;
    int asc = int(style.pixelHeight * 0.9);
    std::string line;
    size_t pos = 0;
    while (pos <= utf8.size()) {
        size_t sp = utf8.find(' ', pos);
        std::string_view word = utf8.substr(pos, sp == std::string_view::npos ? std::string_view::npos : sp - pos);
        std::string trial = line.empty() ? std::string(word) : line + " " + std::string(word);
        // A word wider than width is drawn whole on its own line: the empty-line test keeps a
        // blank line from being put out before it.
        if (!line.empty() && Measure(style, trial) > width) {
            Draw(img, style, x, y + asc, line);
            y += lineHeight;
            line = std::string(word);
        } else {
            line = trial;
        }
        if (sp == std::string_view::npos) break;
        pos = sp + 1;
    }
    // Empty text draws nothing and returns y unchanged.
    if (!line.empty()) {
        Draw(img, style, x, y + asc, line);
        y += lineHeight;
    }
    return y;
}

}  // namespace disc
