// Text output and measurement. Every call measures with the same whole-pixel
// advances, so widths, extents and drawn text agree to the pixel.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "gdi/font.h"
#include "internal/world_lock.h"

namespace plat::gdi {
namespace {

// One piece of text with the rules for its advances. It borrows the characters and dx, so both
// must outlive it; a non-null dx needs one entry per byte of text.
struct Run {
    std::string_view text;
    const INT *dx = nullptr;  // per-character advances given by the caller
    int tabWidth = 0;         // > 0: tabs jump to the next multiple, from runStart
    int runStart = 0;
};

// Adds up one advance per byte, plus extra after each character, the last included. DrawRun moves
// its pen by the same steps; changing one without the other would make backgrounds, underlines and
// alignment miss the glyphs.
int RunWidth(RealFont &f, const Run &r, int extra) {
    int w = 0;
    for (size_t i = 0; i < r.text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r.text[i]);
        if (r.tabWidth > 0 && c == '\t') {
            int pos = r.runStart + w;
            // A tab goes to the next stop and takes no extra. With tabWidth 56, runStart 0 and w
            // 60, 60 / 56 + 1 is 2, so w becomes 112; a run already on a stop moves on a whole
            // one.
            w = ((pos / r.tabWidth) + 1) * r.tabWidth - r.runStart;
            continue;
        }
        w += (r.dx ? r.dx[i] : f.Advance(c)) + extra;
    }
    return w;
}

// Draws a run with its cell's top-left at (x, y) in image coordinates.
int DrawRun(Dc &dc, Target &t, RealFont &f, int x, int y, const Run &r) {
    int extra = dc.st.charExtra;
    // Measured before drawing, because the background has to go under the glyphs and must span
    // blanks and tabs too.
    int width = RunWidth(f, r, extra);
    if (dc.st.bkMode == OPAQUE) FillRect(t, IntRect{x, y, x + width, y + f.height}, dc.st.bkColor & 0xFFFFFF);
    pixman_color_t pc = ToPixmanColor(dc.st.textColor & 0xFFFFFF);
    pixman_image_t *solid = pixman_image_create_solid_fill(&pc);
    int baseline = y + f.ascent;
    int pen = x;
    for (size_t i = 0; i < r.text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(r.text[i]);
        if (r.tabWidth > 0 && c == '\t') {
            int pos = r.runStart + (pen - x);
            pen = x + ((pos / r.tabWidth) + 1) * r.tabWidth - r.runStart;
            continue;
        }
        const Glyph &g = f.GlyphFor(c);
        if (g.mask)
            CompositeClipped(t, PIXMAN_OP_OVER, solid, g.mask.get(), 0, 0, 0, 0, pen + g.left, baseline - g.top,
                             g.width, g.height);
        pen += (r.dx ? r.dx[i] : f.Advance(c)) + extra;
    }
    pixman_image_unref(solid);
    COLORREF tc = dc.st.textColor & 0xFFFFFF;
    if (f.underline) {
        int uy = baseline + f.underlinePos - f.underlineThickness / 2;
        FillRect(t, IntRect{x, uy, x + width, uy + f.underlineThickness}, tc);
    }
    if (f.strikeOut) {
        int sy = baseline - f.strikePos;
        FillRect(t, IntRect{x, sy, x + width, sy + f.strikeThickness}, tc);
    }
    // The glyphs and lines marked where they went on the display.
    Touch(t, IntRect{});
    return width;
}

// Runs under the world lock taken by ExtTextOutA. Returns false before drawing anything when the
// DC has no target or no font.
bool TextOut(Dc &dc, int x, int y, UINT options, const RECT *rc, std::string_view text, const INT *dx) {
    Target t;
    if (!ResolveTarget(dc, &t)) return false;
    RealFont *f = FontOf(dc);
    if (!f) return false;
    if (rc && (options & ETO_OPAQUE)) {
        POINT a = ToImage(dc, t, rc->left, rc->top), b = ToImage(dc, t, rc->right, rc->bottom);
        FillRect(t, IntRect{a.x, a.y, b.x, b.y}, dc.st.bkColor & 0xFFFFFF);
    }
    if (rc && (options & ETO_CLIPPED)) {
        POINT a = ToImage(dc, t, rc->left, rc->top), b = ToImage(dc, t, rc->right, rc->bottom);
        t.clip.Intersect(IntRect{a.x, a.y, b.x, b.y});
    }
    Run run{text, dx};
    int width = RunWidth(*f, run, dc.st.charExtra);
    UINT align = dc.st.textAlign;
    POINT origin = (align & TA_UPDATECP) ? dc.st.cur : POINT{x, y};
    POINT p = ToImage(dc, t, origin.x, origin.y);
    int left = p.x;
    // TA_CENTER (6) contains TA_RIGHT's bit (2), so the whole field is masked and compared;
    // testing for TA_RIGHT alone would also catch centred text. TA_BASELINE (24) holds TA_BOTTOM
    // (8) in the same way below.
    switch (align & TA_CENTER) {
        case TA_RIGHT:
            left -= width;
            break;
        case TA_CENTER:
            left -= width / 2;
            break;
        default:
            break;
    }
    int top = p.y;
    switch (align & TA_BASELINE) {
        case TA_BASELINE:
            top -= f->ascent;
            break;
        case TA_BOTTOM:
            top -= f->height;
            break;
        default:
            break;
    }
    // With OPAQUE and ETO_OPAQUE the rectangle already holds the background.
    int savedMode = dc.st.bkMode;
    // DrawRun reads the mode from the DC, so it is changed there for the one call and put back
    // right after.
    if (rc && (options & ETO_OPAQUE)) dc.st.bkMode = TRANSPARENT;
    DrawRun(dc, t, *f, left, top, run);
    dc.st.bkMode = savedMode;
    if (align & TA_UPDATECP) {
        // Left-aligned text leaves the position at its right end, right-aligned text at its left
        // end; centred text does not move it.
        if ((align & TA_CENTER) == TA_LEFT)
            dc.st.cur.x += width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            dc.st.cur.x -= width;
    }
    return true;
}

struct Line {
    std::string text;
    int width = 0;
};

// Removes mnemonic prefixes: "&&" shows one ampersand, "&x" shows x.
std::string StripPrefixes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        // The character after an ampersand is copied unseen, which is how "&&" yields one. An
        // ampersand at the very end is dropped, so "Save &As&" gives "Save As".
        if (s[i] == '&' && i + 1 < s.size()) {
            out += s[++i];
        } else if (s[i] != '&') {
            out += s[i];
        }
    }
    return out;
}

// Splits text into lines with their widths, first at line breaks, then at blanks if DT_WORDBREAK
// is set. Empty text still gives one empty line, and a trailing line break adds an empty last
// line.
std::vector<Line> LayOut(RealFont &f, int extra, std::string_view text, UINT format, int maxWidth, int tabWidth) {
    std::vector<std::string> paragraphs;
    if (format & DT_SINGLELINE) {
        std::string one;
        // Line breaks vanish here without leaving a blank, so two lines "a" and "b" become "ab".
        for (char c : text)
            if (c != '\r' && c != '\n') one += c;
        paragraphs.push_back(std::move(one));
    } else {
        std::string cur;
        for (size_t i = 0; i < text.size(); ++i) {
            char c = text[i];
            if (c == '\r' || c == '\n') {
                paragraphs.push_back(std::move(cur));
                cur.clear();
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                cur += c;
            }
        }
        paragraphs.push_back(std::move(cur));
    }
    auto width = [&](std::string_view s) { return RunWidth(f, Run{s, nullptr, tabWidth, 0}, extra); };
    std::vector<Line> lines;
    bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    for (std::string &para : paragraphs) {
        if (!wrap) {
            lines.push_back({para, width(para)});
            continue;
        }
        // Greedy breaking at blanks; a word wider than the line stands alone.
        size_t pos = 0;
        // The body runs at least once, so an empty paragraph keeps its line. pos is where the line
        // starts, lineEnd the last word end accepted, scan where the next word is looked for.
        do {
            size_t lineEnd = pos, scan = pos;
            while (scan <= para.size()) {
                size_t wordEnd = para.find(' ', scan);
                if (wordEnd == std::string::npos) wordEnd = para.size();
                // lineEnd > pos lets the first word through unmeasured, so the line always gets
                // something. With 10-pixel characters and maxWidth 50, "ab cd ef" takes "ab" (20)
                // and "ab cd" (50), refuses the 80 of all three, and leaves "ef" for the next
                // line.
                if (lineEnd > pos && width(std::string_view(para).substr(pos, wordEnd - pos)) > maxWidth) break;
                lineEnd = wordEnd;
                if (wordEnd >= para.size()) break;
                scan = wordEnd + 1;
                while (scan < para.size() && para[scan] == ' ') ++scan;
            }
            // Blanks around the break are dropped, so they do not shift centred or right-aligned
            // lines.
            std::string_view piece = std::string_view(para).substr(pos, lineEnd - pos);
            while (!piece.empty() && piece.back() == ' ') piece.remove_suffix(1);
            lines.push_back({std::string(piece), width(piece)});
            pos = lineEnd;
            while (pos < para.size() && para[pos] == ' ') ++pos;
        } while (pos < para.size());
    }
    return lines;
}

// Shortens a line to fit, ending it with "...".
void Ellipsize(RealFont &f, int extra, Line &line, int maxWidth, int tabWidth) {
    if (line.width <= maxWidth) return;
    auto width = [&](std::string_view s) { return RunWidth(f, Run{s, nullptr, tabWidth, 0}, extra); };
    // Drops characters until the rest fits with the dots. With 10-pixel characters and maxWidth
    // 60, "abcdefgh" becomes "abc..."; dots that are too wide by themselves are kept anyway.
    std::string s = line.text;
    while (!s.empty() && width(s + "...") > maxWidth) s.pop_back();
    line.text = s + "...";
    line.width = width(line.text);
}

}  // namespace

// Lays the text out, then either reports its size or draws it line by line. Returns a height, or 0
// without a font or, when drawing, without a target.
int DrawTextImpl(Dc &dc, std::string_view text, RECT *rc, UINT format) {
    RealFont *f = FontOf(dc);
    if (!f) return 0;
    std::string shown = (format & DT_NOPREFIX) ? std::string(text) : StripPrefixes(text);
    int tabWidth = (format & DT_EXPANDTABS) ? 8 * f->aveCharWidth : 0;
    int maxWidth = rc->right - rc->left;
    std::vector<Line> lines = LayOut(*f, dc.st.charExtra, shown, format, maxWidth, tabWidth);
    if (format & DT_END_ELLIPSIS)
        for (Line &l : lines) Ellipsize(*f, dc.st.charExtra, l, maxWidth, tabWidth);
    int lineHeight = f->height + ((format & DT_EXTERNALLEADING) ? f->externalLeading : 0);
    int total = lineHeight * int(lines.size());
    int widest = 0;
    for (const Line &l : lines) widest = std::max(widest, l.width);
    int y = rc->top;
    // Vertical placing applies to a single line only. In a rectangle 34 high with a line of 20,
    // DT_VCENTER starts 7 down; a line taller than the rectangle starts above its top.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rc->top + (rc->bottom - rc->top - total) / 2;
        else if (format & DT_BOTTOM)
            y = rc->bottom - total;
    }
    // Returns before a target is resolved: measuring needs only a font.
    if (format & DT_CALCRECT) {
        // The rectangle keeps its top-left corner whatever the alignment.
        rc->right = rc->left + widest;
        rc->bottom = rc->top + total;
        return total;
    }
    Target t;
    if (!ResolveTarget(dc, &t)) return 0;
    if (!(format & DT_NOCLIP)) {
        POINT a = ToImage(dc, t, rc->left, rc->top), b = ToImage(dc, t, rc->right, rc->bottom);
        t.clip.Intersect(IntRect{a.x, a.y, b.x, b.y});
    }
    for (const Line &l : lines) {
        int x = rc->left;
        if (format & DT_CENTER)
            x = rc->left + (maxWidth - l.width) / 2;
        else if (format & DT_RIGHT)
            x = rc->right - l.width;
        POINT p = ToImage(dc, t, x, y);
        DrawRun(dc, t, *f, p.x, p.y, Run{l.text, nullptr, tabWidth, 0});
        y += lineHeight;
    }
    int top = rc->top;
    // y has moved past the line by now, so this is the distance from the rectangle's top to the
    // line's bottom: 7 + 20 = 27 in the example above.
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return y - top;
    return total;
}

}  // namespace plat::gdi

using namespace plat::gdi;
using plat::WorldGuard;
using plat::WorldLock;

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT *lprect, LPCSTR lpString, UINT c,
                        const INT *lpDx) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || (c > 0 && !lpString)) return FALSE;
    // A null string with a count of zero is allowed, so ETO_OPAQUE can be used just to fill the
    // rectangle.
    std::string_view text(lpString ? lpString : "", lpString ? c : 0);
    return TextOut(*dc, x, y, options, lprect, text, lpDx) ? TRUE : FALSE;
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR lpString, int c) {
    // Refused here, as a negative count would turn into a huge unsigned one.
    if (c < 0) return FALSE;
    return ExtTextOutA(hdc, x, y, 0, nullptr, lpString, UINT(c), nullptr);
}

int WINAPI DrawTextA(HDC hdc, LPCSTR lpchText, int cchText, LPRECT lprc, UINT format) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !lprc || !lpchText) return 0;
    size_t n = cchText < 0 ? std::strlen(lpchText) : size_t(cchText);
    return DrawTextImpl(*dc, std::string_view(lpchText, n), lprc, format);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR lpString, int c, LPSIZE psizl) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !psizl || c < 0 || (c > 0 && !lpString)) return FALSE;
    RealFont *f = FontOf(*dc);
    if (!f) return FALSE;
    psizl->cx = RunWidth(*f, Run{std::string_view(lpString ? lpString : "", size_t(c))}, dc->st.charExtra);
    psizl->cy = f->height;
    return TRUE;
}

BOOL WINAPI GetCharWidth32A(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    // Characters are single bytes, so the range ends at 255. The buffer needs iLast - iFirst + 1
    // entries: 65 to 67 writes three.
    if (!dc || !lpBuffer || iLast < iFirst || iLast > 255) return FALSE;
    RealFont *f = FontOf(*dc);
    if (!f) return FALSE;
    for (UINT ch = iFirst; ch <= iLast; ++ch) lpBuffer[ch - iFirst] = f->Advance(static_cast<unsigned char>(ch));
    return TRUE;
}

BOOL WINAPI GetCharWidthA(HDC hdc, UINT iFirst, UINT iLast, LPINT lpBuffer) {
    return GetCharWidth32A(hdc, iFirst, iLast, lpBuffer);
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc || !lptm) return FALSE;
    RealFont *f = FontOf(*dc);
    if (!f) return FALSE;
    TEXTMETRICA tm{};
    tm.tmHeight = f->height;
    tm.tmAscent = f->ascent;
    tm.tmDescent = f->descent;
    tm.tmInternalLeading = f->internalLeading;
    tm.tmExternalLeading = f->externalLeading;
    tm.tmAveCharWidth = f->aveCharWidth;
    tm.tmMaxCharWidth = f->maxCharWidth;
    tm.tmWeight = f->weight;
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = f->italic ? 1 : 0;
    tm.tmUnderlined = f->underline ? 1 : 0;
    tm.tmStruckOut = f->strikeOut ? 1 : 0;
    // The low bit set means variable pitch here (the documented inversion), plus TrueType.
    bool fixed = FT_IS_FIXED_WIDTH(f->face);
    // The high four bits carry the family over. A family of 0x20 with variable pitch gives 0x25,
    // one of 0x30 with fixed pitch 0x34.
    tm.tmPitchAndFamily = BYTE((f->pitchAndFamily & 0xF0) | (fixed ? 0 : 1) | 0x04);
    tm.tmCharSet = f->charSet;
    *lptm = tm;
    return TRUE;
}

// Gives the name stored in the font object, or the system font's when the DC's handle finds none.
// Counts include the terminator; a null lpName asks for the size needed.
int WINAPI GetTextFaceA(HDC hdc, int c, LPSTR lpName) {
    WorldGuard lock(WorldLock());
    Dc *dc = LookupDc(hdc);
    if (!dc) return 0;
    Font *f = LookupFont(dc->st.font);
    if (!f) f = LookupFont(static_cast<HFONT>(Stock(SYSTEM_FONT)));
    const char *name = f->lf.lfFaceName;
    int len = int(strnlen(name, LF_FACESIZE));
    if (!lpName) return len + 1;
    if (c <= 0) return 0;
    // Leaves room for the terminator: "Arial" with c = 4 copies "Ari" and returns 4.
    int n = std::min(len, c - 1);
    std::memcpy(lpName, name, size_t(n));
    lpName[n] = 0;
    return n + 1;
}
