// Fonts: a LOGFONT resolves through fontconfig to a face file, which FreeType
// loads at the pixel size the height asks for. Realised fonts, their advances
// and their rendered glyphs are cached; FreeType is only used under WorldLock.
#include "gdi/font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "internal/cp1251.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

// The lambda runs once, on the first call. A failed initialisation is kept as null for the life of
// the process, and Realize then returns null.
FT_Library Library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) l = nullptr;
        return l;
    }();
    return lib;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which bytes
// above 127 become where char is signed.
std::string Lower(std::string s) {
    for (char &c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The family fontconfig should look for: the Cyrillic variants of the classic
// faces are the faces themselves; an empty name picks by pitch and family.
std::string FamilyFor(const LOGFONTA &lf) {
    std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
    std::string low = Lower(name);
    // "Arial Cyr" becomes "Arial". The size test leaves a name that is only the suffix alone, and
    // low is recomputed so the alias tests below see the shortened name.
    if (low.size() > 4 && low.compare(low.size() - 4, 4, " cyr") == 0) name.resize(name.size() - 4), low = Lower(name);
    if (low == "ms sans serif" || low == "system" || low == "ms shell dlg") return "Arial";
    if (low == "ms serif") return "Times New Roman";
    if (!name.empty()) return name;
    // The high four bits hold the family and the low two the pitch. Roman is tested first, so a
    // fixed-pitch roman request still gets the serif face.
    int family = lf.lfPitchAndFamily & 0xF0;
    if (family == FF_ROMAN) return "Times New Roman";
    if (family == FF_MODERN || (lf.lfPitchAndFamily & 3) == FIXED_PITCH) return "Courier New";
    return "Arial";
}

struct FaceFile {
    std::string path;
    int index = 0;
    bool bold = false, italic = false;  // the file's own style
};

// Answers are remembered per lower-cased family and style, failures included: an empty path in the
// cache means not found, so that request never reaches fontconfig again.
bool FindFace(const std::string &family, bool bold, bool italic, FaceFile *out) {
    static std::map<std::tuple<std::string, bool, bool>, FaceFile> cache;
    auto key = std::make_tuple(Lower(family), bold, italic);
    if (auto it = cache.find(key); it != cache.end()) {
        *out = it->second;
        return !out->path.empty();
    }
    FaceFile f;
    if (FcInit()) {
        FcPattern *pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8 *>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // Both substitutions must precede FcFontMatch: the first applies the configured aliases,
        // the second fills in properties the pattern leaves open.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res;
        // The match is the nearest font, not necessarily the one asked for, so its real weight and
        // slant are read back for Realize to decide what to synthesise.
        if (FcPattern *m = FcFontMatch(nullptr, pat, &res)) {
            FcChar8 *file = nullptr;
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file) {
                // The string belongs to the matched pattern, so it is copied before
                // FcPatternDestroy.
                f.path = reinterpret_cast<const char *>(file);
                if (FcPatternGetInteger(m, FC_INDEX, 0, &index) == FcResultMatch) f.index = index;
                FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
                FcPatternGetInteger(m, FC_SLANT, 0, &slant);
                f.bold = weight >= FC_WEIGHT_DEMIBOLD;
                f.italic = slant != FC_SLANT_ROMAN;
            }
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    cache[key] = f;
    *out = f;
    return !f.path.empty();
}

int Round(double v) { return int(std::lround(v)); }

}  // namespace

RealFont::~RealFont() {
    if (face) FT_Done_Face(face);
}

// Fonts that resolve to the same key share one RealFont. The map holds weak pointers, so the Font
// objects own the face and it closes with the last of them. Once f.real is set, later changes to
// f.lf have no effect here.
std::shared_ptr<RealFont> Realize(Font &f) {
    if (f.real) return f.real;
    static std::map<std::string, std::weak_ptr<RealFont>> cache;
    const LOGFONTA &lf = f.lf;
    bool bold = lf.lfWeight >= 600;
    bool italic = lf.lfItalic != 0;
    FaceFile file;
    std::string family = FamilyFor(lf);
    if (!FindFace(family, bold, italic, &file) && !FindFace("sans-serif", bold, italic, &file)) return nullptr;
    bool mono = lf.lfQuality == NONANTIALIASED_QUALITY;
    // The separators keep neighbouring numbers apart: height 1 with width 23 must not read like
    // height 12 with width 3. The flags are single digits and need none.
    std::string key = file.path + "|" + std::to_string(file.index) + "|" + std::to_string(lf.lfHeight) + "|" +
                      std::to_string(lf.lfWidth) + "|" + std::to_string(bold) + std::to_string(italic) +
                      std::to_string(lf.lfUnderline != 0) + std::to_string(lf.lfStrikeOut != 0) + std::to_string(mono);
    if (auto it = cache.find(key); it != cache.end()) {
        if (auto sp = it->second.lock()) return f.real = sp;
    }
    FT_Library lib = Library();
    if (!lib) return nullptr;
    auto rf = std::make_shared<RealFont>();
    // On failure the face is reset to null so the destructor skips it, and nothing enters the
    // cache, so a later call tries again.
    if (FT_New_Face(lib, file.path.c_str(), file.index, &rf->face) != 0) {
        rf->face = nullptr;
        return nullptr;
    }
    FT_Face face = rf->face;
    // Faces without scalable outlines can report zero units, which would divide by zero below.
    double upem = face->units_per_EM ? face->units_per_EM : 2048;
    double winAscent = face->ascender, winDescent = -face->descender, lineGap = 0;
    double avgWidth = 0, strikePos = 0, strikeSize = 0;
    if (auto *hhea = static_cast<TT_HoriHeader *>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA))) {
        lineGap = hhea->Line_Gap;
        winAscent = hhea->Ascender;
        winDescent = -hhea->Descender;
    }
    // Taken before the OS/2 values replace ascent and descent, because the external leading is the
    // difference between the two line heights.
    double hheaTotal = winAscent + winDescent + lineGap;
    // FreeType marks an absent OS/2 table with version 0xFFFF.
    if (auto *os2 = static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            winAscent = os2->usWinAscent;
            winDescent = os2->usWinDescent;
        }
        avgWidth = os2->xAvgCharWidth;
        strikePos = os2->yStrikeoutPosition;
        strikeSize = os2->yStrikeoutSize;
    }
    // Negative heights are the em (character) height, positive ones the cell.
    int cell = 0;
    int ppem;
    if (lf.lfHeight < 0) {
        ppem = -lf.lfHeight;
    } else {
        cell = lf.lfHeight == 0 ? 16 : lf.lfHeight;
        // With 2048 units, ascent 1854 and descent 434, a cell of 16 gives 16 * 2048 / 2288 =
        // 14.3, so ppem 14. The ascent then rounds to 13 and the descent becomes 16 - 13 = 3.
        ppem = Round(cell * upem / (winAscent + winDescent));
    }
    ppem = std::clamp(ppem, 1, 2000);
    double scale = ppem / upem;
    rf->ppem = ppem;
    rf->ascent = Round(winAscent * scale);
    rf->descent = Round(winDescent * scale);
    if (cell > 0) rf->descent = std::max(0, cell - rf->ascent);  // the cell is exactly what was asked
    rf->height = rf->ascent + rf->descent;
    rf->internalLeading = rf->height - ppem;
    rf->externalLeading = std::max(0, Round((hheaTotal - (winAscent + winDescent)) * scale));
    int pixelWidth = 0;
    // lfWidth asks for an average character width, while FreeType wants the em width. With 2048
    // units and an average of 904, width 8 gives 18 pixels. Zero lets FreeType use the height for
    // both.
    if (lf.lfWidth > 0 && avgWidth > 0) pixelWidth = std::clamp(Round(lf.lfWidth * upem / avgWidth), 1, 4000);
    FT_Set_Pixel_Sizes(face, FT_UInt(pixelWidth), FT_UInt(ppem));
    double xscale = pixelWidth ? pixelWidth / upem : scale;
    rf->aveCharWidth = avgWidth > 0 ? std::max(1, Round(avgWidth * xscale)) : std::max(1, ppem / 2);
    rf->maxCharWidth = std::max(1, Round((face->bbox.xMax - face->bbox.xMin) * xscale));
    // FreeType measures upwards from the baseline, so the sign is flipped to give a distance below
    // it, at least one pixel.
    rf->underlinePos = std::max(1, Round(-face->underline_position * scale));
    rf->underlineThickness = std::max(1, Round(face->underline_thickness * scale));
    rf->strikePos = strikePos > 0 ? Round(strikePos * scale) : rf->ascent / 3;
    rf->strikeThickness = strikeSize > 0 ? std::max(1, Round(strikeSize * scale)) : rf->underlineThickness;
    // A style is synthesised only when requested and missing from the file; a bold file matched
    // for a regular request is used as it is.
    rf->emboldenSynth = bold && !file.bold;
    rf->obliqueSynth = italic && !file.italic;
    rf->bold = bold;
    rf->italic = italic;
    rf->underline = lf.lfUnderline != 0;
    rf->strikeOut = lf.lfStrikeOut != 0;
    rf->mono = mono;
    rf->weight = lf.lfWeight ? int(lf.lfWeight) : FW_NORMAL;
    rf->pitchAndFamily = lf.lfPitchAndFamily;
    rf->charSet = lf.lfCharSet;
    // -1 marks a character not yet measured, which Advance tests for.
    rf->advances.fill(-1);
    cache[key] = rf;
    return f.real = rf;
}

const Glyph &RealFont::GlyphFor(unsigned char c) {
    Glyph &g = glyphs[c];
    if (g.loaded) return g;
    // Set before any work, so a glyph that fails to load or render is not retried. Callers may get
    // a null mask, as for a space, with a valid advance.
    g.loaded = true;
    char32_t u = Cp1251ToUnicode(c);
    FT_UInt index = FT_Get_Char_Index(face, FT_ULong(u));
    FT_Int32 flags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL;
    if (FT_Load_Glyph(face, index, flags) != 0) {
        g.advance = 0;
        return g;
    }
    FT_GlyphSlot slot = face->glyph;
    if (obliqueSynth) FT_GlyphSlot_Oblique(slot);
    // Both effects alter the outline, so they come before rendering. Emboldening also widens the
    // advance, which is therefore read afterwards and rounded from 1/64 pixels: 480 gives (480 +
    // 32) >> 6 = 8.
    if (emboldenSynth) FT_GlyphSlot_Embolden(slot);
    // Whole-pixel advances: every measuring call sums the same integers.
    g.advance = int((slot->advance.x + 32) >> 6);
    if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap &bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = int(bm.width);
    g.height = int(bm.rows);
    if (g.width <= 0 || g.height <= 0) return g;
    // The slot's bitmap is overwritten by the next glyph loaded into this face, so the pixels are
    // copied into a mask the glyph owns.
    g.mask.reset(pixman_image_create_bits(PIXMAN_a8, g.width, g.height, nullptr, 0));
    if (!g.mask) return g;
    auto *dst = reinterpret_cast<uint8_t *>(pixman_image_get_data(g.mask.get()));
    int stride = pixman_image_get_stride(g.mask.get());
    for (int y = 0; y < g.height; ++y) {
        const uint8_t *src = bm.buffer + ptrdiff_t(y) * bm.pitch;
        uint8_t *d = dst + ptrdiff_t(y) * stride;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
            // One bit per pixel, leftmost in the highest bit: x = 10 reads byte 1, bit 5. Set bits
            // widen to full coverage.
            for (int x = 0; x < g.width; ++x) d[x] = ((src[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0;
        } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
            std::memcpy(d, src, size_t(g.width));
        }
    }
    return g;
}

int RealFont::Advance(unsigned char c) {
    // Measuring goes through GlyphFor, so it also renders the glyph and drawing uses the same
    // advance.
    if (advances[c] < 0) advances[c] = GlyphFor(c).advance;
    return advances[c];
}

// The raw pointer stays valid because Realize also stores the shared pointer in the Font. It is
// null when no face could be opened.
RealFont *FontOf(Dc &dc) {
    Font *f = LookupFont(dc.st.font);
    if (!f) f = LookupFont(static_cast<HFONT>(Stock(SYSTEM_FONT)));
    std::shared_ptr<RealFont> rf = Realize(*f);
    return rf.get();
}

}  // namespace plat::gdi

using namespace plat::gdi;
using plat::WorldGuard;
using plat::WorldLock;

HFONT WINAPI CreateFontIndirectA(const LOGFONTA *lplf) {
    if (!lplf) return nullptr;
    WorldGuard lock(WorldLock());
    auto f = std::make_unique<Font>();
    f->lf = *lplf;
    // A name filling the whole array loses its last character to the terminator. No face is opened
    // here; that waits for Realize.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return ToHandle<HFONT>(AddObject(std::move(f)));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                         DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                         DWORD iQuality, DWORD iPitchAndFamily, LPCSTR pszFaceName) {
    LOGFONTA lf{};
    lf.lfHeight = cHeight;
    lf.lfWidth = cWidth;
    lf.lfEscapement = cEscapement;
    lf.lfOrientation = cOrientation;
    lf.lfWeight = cWeight;
    // Comparing before narrowing keeps a value such as 0x100 true; a plain cast to BYTE would make
    // it 0.
    lf.lfItalic = BYTE(bItalic != 0);
    lf.lfUnderline = BYTE(bUnderline != 0);
    lf.lfStrikeOut = BYTE(bStrikeOut != 0);
    lf.lfCharSet = BYTE(iCharSet);
    lf.lfOutPrecision = BYTE(iOutPrecision);
    lf.lfClipPrecision = BYTE(iClipPrecision);
    lf.lfQuality = BYTE(iQuality);
    lf.lfPitchAndFamily = BYTE(iPitchAndFamily);
    // lf starts zeroed, so stopping one short leaves a terminator, and a null name stays empty for
    // FamilyFor to choose by pitch and family.
    if (pszFaceName) std::strncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&lf);
}
