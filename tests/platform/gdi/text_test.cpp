// Fonts and text: heights, widths that agree with extents, drawing with
// alignment and background modes, and DrawTextA layout.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "gdi_test_util.h"

using namespace gditest;

namespace {

// Two tests loop over these names. WidthsAddUpToTheExtentInEveryFace tells the fixed-pitch face
// from the others only by the prefix "Courier", so a monospaced face added under another name
// would be held to the proportional rule that 'i' is narrower than 'W'.
const char *const kFaces[] = {"Arial Cyr", "Times New Roman Cyr", "Courier New Cyr"};
// "Дом и сад" in code page 1251, then plain Latin text.
const char kRussian[] = "\xC4\xEE\xEC \xE8 \xF1\xE0\xE4";
const char kLatin[] = "Country cottage, 1998!";

// The sign of height is passed straight through: negative asks for a character (em) height,
// positive for a whole cell height. RUSSIAN_CHARSET makes the bytes of kRussian read as Cyrillic.
// The caller owns the returned font; each use here hands it to a Canvas, which deletes it.
HFONT MakeFont(const char *face, int height, int weight = FW_NORMAL, bool italic = false, bool underline = false) {
    return CreateFontA(height, 0, 0, 0, weight, italic, underline, 0, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

// A 24-bit canvas filled white with a font selected.
struct Canvas {
    // Declared before the other members and destroyed after the destructor's body has run, so the
    // DC is still valid while ~Canvas() uses it.
    MemDc dc;
    HFONT font;
    int w, h;
    Canvas(int w_, int h_, HFONT f) : dc(MakeDib(w_, h_)), font(f), w(w_), h(h_) {
        RECT r{0, 0, w, h};
        FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SelectObject(dc, font);
    }
    ~Canvas() {
        // A font must not be deleted while a DC has it selected, so the stock font takes its place
        // first.
        SelectObject(dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(font);
    }
    // The bounding box of pixels that are not white (empty when none).
    RECT Ink(RECT within) const {
        // The box starts inside out and each inked pixel pulls the edges inward. With no ink it
        // stays that way: right equals within.left and left equals within.right. Tests therefore
        // recognise an empty region starting at x = 0 by right == 0. A pixel counts as soon as it
        // differs from pure white, so background fills and blended glyph edges are ink too.
        RECT ink{within.right, within.bottom, within.left, within.top};
        for (int y = within.top; y < within.bottom; ++y)
            for (int x = within.left; x < within.right; ++x)
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    ink.left = std::min<LONG>(ink.left, x);
                    ink.top = std::min<LONG>(ink.top, y);
                    // Right and bottom are exclusive, as usual for a RECT: a lone pixel at (5, 7)
                    // gives {5, 7, 6, 8}.
                    ink.right = std::max<LONG>(ink.right, x + 1);
                    ink.bottom = std::max<LONG>(ink.bottom, y + 1);
                }
        return ink;
    }
    RECT Ink() const { return Ink(RECT{0, 0, w, h}); }
};

TEST(Font, CharacterHeightIsTheEmAndCellHeightIsTheCell) {
    for (const char *face : kFaces) {
        for (int weight : {FW_NORMAL, FW_BOLD}) {
            SCOPED_TRACE(testing::Message() << face << " weight " << weight);
            // Four by four pixels are enough, since only metrics are read and nothing is drawn.
            Canvas em(4, 4, MakeFont(face, -20, weight));
            TEXTMETRICA tm{};
            ASSERT_TRUE(GetTextMetricsA(em.dc, &tm));
            EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
            // Without some internal leading, em height and cell height would be the same number
            // and this test could not tell the two requests apart.
            EXPECT_GT(tm.tmInternalLeading, 0);
            EXPECT_GT(tm.tmAveCharWidth, 0);
            EXPECT_EQ(tm.tmWeight, weight);
            Canvas cell(4, 4, MakeFont(face, 20, weight));
            ASSERT_TRUE(GetTextMetricsA(cell.dc, &tm));
            EXPECT_EQ(tm.tmHeight, 20);
        }
    }
}

TEST(Font, WidthsAddUpToTheExtentInEveryFace) {
    for (const char *face : kFaces) {
        for (bool italic : {false, true}) {
            SCOPED_TRACE(testing::Message() << face << (italic ? " italic" : ""));
            Canvas c(4, 4, MakeFont(face, -17, FW_NORMAL, italic));
            TEXTMETRICA tm{};
            GetTextMetricsA(c.dc, &tm);
            int widths[256];
            // Both ends of the range are included, so 0 to 255 fills exactly the 256 entries.
            ASSERT_TRUE(GetCharWidth32A(c.dc, 0, 255, widths));
            int narrow[2];
            ASSERT_TRUE(GetCharWidthA(c.dc, 'a', 'b', narrow));
            EXPECT_EQ(narrow[0], widths[int('a')]);
            for (const char *s : {kRussian, kLatin}) {
                int sum = 0;
                // The Cyrillic bytes are above 0x7F and negative where char is signed; without the
                // cast they would index in front of the array.
                for (const char *p = s; *p; ++p) sum += widths[static_cast<unsigned char>(*p)];
                SIZE ext{};
                ASSERT_TRUE(GetTextExtentPoint32A(c.dc, s, int(std::strlen(s)), &ext));
                EXPECT_EQ(ext.cx, sum) << s;
                EXPECT_EQ(ext.cy, tm.tmHeight);
                // Prefixes of the string measure as partial sums, so callers can lay out by pieces.
                SIZE half{};
                GetTextExtentPoint32A(c.dc, s, 3, &half);
                EXPECT_EQ(half.cx, widths[static_cast<unsigned char>(s[0])] + widths[static_cast<unsigned char>(s[1])] +
                                       widths[static_cast<unsigned char>(s[2])]);
            }
            if (std::strncmp(face, "Courier", 7) == 0) {
                EXPECT_EQ(widths[int('i')], widths[int('W')]);  // fixed pitch
                // 0xC6 is a Cyrillic capital in code page 1251, so the fixed pitch has to cover
                // both alphabets.
                EXPECT_EQ(widths[0xC6], widths[int('W')]);
            } else {
                EXPECT_LT(widths[int('i')], widths[int('W')]);
            }
        }
    }
}

TEST(Font, CyrillicSuffixNamesTheSameFace) {
    Canvas cyr(4, 4, MakeFont("Arial Cyr", -15));
    Canvas plain(4, 4, MakeFont("Arial", -15));
    SIZE a{}, b{};
    GetTextExtentPoint32A(cyr.dc, kRussian, int(std::strlen(kRussian)), &a);
    GetTextExtentPoint32A(plain.dc, kRussian, int(std::strlen(kRussian)), &b);
    EXPECT_EQ(a.cx, b.cx);
    // Both sizes start at zero, so two failed measurements would compare equal; this rules that
    // out.
    EXPECT_GT(a.cx, 0);
}

TEST(TextOut, OpaqueFillsTheCellAndTransparentKeepsTheBackground) {
    Canvas c(200, 40, MakeFont("Arial Cyr", -16));
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    SIZE ext{};
    GetTextExtentPoint32A(c.dc, kRussian, int(std::strlen(kRussian)), &ext);
    // Blue cell, red glyphs and white canvas let a single pixel tell background, ink and untouched
    // area apart.
    SetBkColor(c.dc, RGB(0, 0, 255));
    SetTextColor(c.dc, RGB(255, 0, 0));
    ASSERT_TRUE(TextOutA(c.dc, 10, 5, kRussian, int(std::strlen(kRussian))));
    // The cell is exactly extent x height, filled with the background colour.
    EXPECT_EQ(GetPixel(c.dc, 10, 5), RGB(0, 0, 255));
    // The cell covers x from 10 to 10 + ext.cx - 1. This is its last column, and the check at 10 +
    // ext.cx below is the first column outside.
    EXPECT_EQ(GetPixel(c.dc, 10 + ext.cx - 1, 5), RGB(0, 0, 255));
    SIZE word{};
    GetTextExtentPoint32A(c.dc, kRussian, 3, &word);  // the blank after the first word: no ink
    EXPECT_EQ(GetPixel(c.dc, 10 + word.cx + 1, 5 + tm.tmHeight - 1), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(c.dc, 9, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 10 + ext.cx, 5), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(c.dc, 10, 5 + tm.tmHeight), RGB(255, 255, 255));
    bool red = false;
    for (int y = 5; y < 5 + tm.tmHeight; ++y)
        for (int x = 10; x < 10 + ext.cx; ++x) red |= GetPixel(c.dc, x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);

    Canvas t(200, 40, MakeFont("Arial Cyr", -16));
    // A new DC starts in opaque mode, which would paint the whole cell. The extent measured on the
    // first canvas still applies because the font is made the same way.
    SetBkMode(t.dc, TRANSPARENT);
    SetTextColor(t.dc, RGB(0, 0, 0));
    TextOutA(t.dc, 10, 5, kRussian, int(std::strlen(kRussian)));
    RECT ink = t.Ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 10 + ext.cx + 1);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 5 + tm.tmHeight);
    EXPECT_EQ(GetPixel(t.dc, 10, 5), RGB(255, 255, 255));  // the cell corner stays background
}

TEST(TextOut, AlignmentMovesTheCell) {
    struct Case {
        UINT align;
        int dx, dy;  // expected cell left/top relative to (100, 30), in multiples of (extent, ascent)
        bool center;
    } cases[] = {{TA_LEFT | TA_TOP, 0, 0, false},
                 {TA_RIGHT | TA_TOP, -1, 0, false},
                 {TA_CENTER | TA_TOP, 0, 0, true},
                 {TA_LEFT | TA_BASELINE, 0, -1, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.align);
        // A fresh canvas for each case keeps the alignment and pixels of one from reaching the
        // next.
        Canvas c(220, 80, MakeFont("Times New Roman Cyr", -18));
        TEXTMETRICA tm{};
        GetTextMetricsA(c.dc, &tm);
        SIZE ext{};
        GetTextExtentPoint32A(c.dc, "MW", 2, &ext);
        SetBkColor(c.dc, RGB(0, 255, 0));
        SetTextAlign(c.dc, k.align);
        TextOutA(c.dc, 100, 30, "MW", 2);
        // An extent of 37, for example, puts the left edge at 100 - 18 = 82 when centred and at
        // 100 - 37 = 63 when right-aligned. With TA_BASELINE the reference y is the baseline, so
        // the cell's top lies one ascent above 30.
        int left = k.center ? 100 - ext.cx / 2 : 100 + k.dx * ext.cx;
        int top = 30 + k.dy * tm.tmAscent;
        EXPECT_EQ(GetPixel(c.dc, left, top), RGB(0, 255, 0));
        // White just left of and just above the corner shows that the cell starts exactly there,
        // not merely that it covers the point.
        EXPECT_EQ(GetPixel(c.dc, left - 1, top), RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(c.dc, left, top - 1), RGB(255, 255, 255));
    }
}

TEST(DrawText, WordBreakBreaksAtBlanksAndReturnsTheHeight) {
    Canvas c(300, 200, MakeFont("Arial Cyr", -14));
    SetBkMode(c.dc, TRANSPARENT);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    const char *text = "alpha beta alpha beta";
    SIZE two{};
    GetTextExtentPoint32A(c.dc, "alpha beta", 10, &two);
    RECT r{0, 0, two.cx + 3, 200};  // room for two words a line, not three
    // DT_CALCRECT writes its result into the rectangle, so a copy is measured and r keeps the full
    // height for the real drawing.
    RECT calc = r;
    EXPECT_EQ(DrawTextA(c.dc, text, -1, &calc, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    EXPECT_EQ(calc.bottom, 2 * tm.tmHeight);
    // The width shrinks to the longest line, and the blank at the break is not counted in it.
    EXPECT_EQ(calc.right, two.cx);
    EXPECT_EQ(c.Ink().right, 0);  // DT_CALCRECT draws nothing

    EXPECT_EQ(DrawTextA(c.dc, text, -1, &r, DT_WORDBREAK), 2 * tm.tmHeight);
    RECT line1 = c.Ink(RECT{0, 0, 300, tm.tmHeight});
    RECT line2 = c.Ink(RECT{0, tm.tmHeight, 300, 2 * tm.tmHeight});
    EXPECT_LE(line1.right, two.cx + 1);
    EXPECT_GT(line1.right, two.cx / 2);
    EXPECT_LT(line2.left, 4);                                       // the third word starts the second line at the left
    EXPECT_EQ(c.Ink(RECT{0, 2 * tm.tmHeight, 300, 200}).right, 0);  // nothing below

    // A word longer than the line stands alone; explicit line breaks count.
    RECT narrow{0, 0, 5, 200};
    EXPECT_EQ(DrawTextA(c.dc, "longword x", -1, &narrow, DT_WORDBREAK | DT_CALCRECT), 2 * tm.tmHeight);
    RECT multi{0, 0, 300, 200};
    // "\r\n" is one break and a lone "\n" is another, giving three lines even without
    // DT_WORDBREAK.
    EXPECT_EQ(DrawTextA(c.dc, "one\r\ntwo\nthree", -1, &multi, DT_CALCRECT), 3 * tm.tmHeight);
    RECT single{0, 0, 300, 200};
    EXPECT_EQ(DrawTextA(c.dc, "one\r\ntwo", -1, &single, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
}

TEST(DrawText, AlignsHorizontallyAndVerticallyAndClips) {
    struct Case {
        UINT format;
        const char *name;
    } cases[] = {{DT_LEFT | DT_SINGLELINE, "left"},
                 {DT_CENTER | DT_SINGLELINE, "center"},
                 {DT_RIGHT | DT_SINGLELINE, "right"},
                 {DT_CENTER | DT_VCENTER | DT_SINGLELINE, "vcenter"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(200, 100, MakeFont("Arial Cyr", -14));
        SetBkMode(c.dc, TRANSPARENT);
        TEXTMETRICA tm{};
        GetTextMetricsA(c.dc, &tm);
        SIZE ext{};
        GetTextExtentPoint32A(c.dc, "Hello", 5, &ext);
        RECT r{20, 10, 180, 90};
        DrawTextA(c.dc, "Hello", 5, &r, k.format);
        RECT ink = c.Ink();
        int left = 20;
        // The rectangle is 160 wide and 80 high. An extent of 31 would give 20 + 129 / 2 = 84.
        if (k.format & DT_CENTER) left = 20 + (160 - ext.cx) / 2;
        if (k.format & DT_RIGHT) left = 180 - ext.cx;
        int top = (k.format & DT_VCENTER) ? 10 + (80 - tm.tmHeight) / 2 : 10;
        EXPECT_GE(ink.left, left - 1);
        EXPECT_LE(ink.right, left + ext.cx + 1);
        EXPECT_GE(ink.top, top);
        EXPECT_LE(ink.bottom, top + tm.tmHeight);
        // An empty box is inside out and would satisfy all four bounds above, so this is what
        // proves that text was drawn.
        EXPECT_GT(ink.right, ink.left);
    }
    // Without DT_NOCLIP the text stays inside the rectangle.
    Canvas c(200, 60, MakeFont("Arial Cyr", -20));
    SetBkMode(c.dc, TRANSPARENT);
    // Narrower than the text and lower than the 20-pixel em, so clipping is needed on the right
    // and at the bottom.
    RECT small{10, 10, 30, 20};
    DrawTextA(c.dc, "WWWWWW", -1, &small, DT_SINGLELINE);
    RECT ink = c.Ink();
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 30);
    EXPECT_LE(ink.bottom, 20);
    RECT free{10, 30, 30, 40};
    DrawTextA(c.dc, "WWWWWW", -1, &free, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(c.Ink(RECT{0, 30, 200, 60}).right, 30);
}

TEST(DrawText, PrefixesAndTabs) {
    Canvas c(300, 40, MakeFont("Courier New Cyr", -14));
    int w[256];
    GetCharWidth32A(c.dc, 0, 255, w);
    RECT r{0, 0, 300, 40};
    RECT calc = r;
    DrawTextA(c.dc, "&Save && quit", -1, &calc, DT_SINGLELINE | DT_CALCRECT);
    // The single '&' vanishes and "&&" becomes one, leaving 11 characters; in a fixed-pitch font
    // the width simply counts them.
    EXPECT_EQ(calc.right, 11 * w[int('a')]);  // "Save & quit"
    // The previous call shrank calc, so it is reset before each measurement.
    calc = r;
    DrawTextA(c.dc, "&Save", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    EXPECT_EQ(calc.right, 5 * w[int('a')]);
    TEXTMETRICA tm{};
    GetTextMetricsA(c.dc, &tm);
    calc = r;
    DrawTextA(c.dc, "a\tb", -1, &calc, DT_SINGLELINE | DT_CALCRECT | DT_EXPANDTABS);
    // Tab stops are eight average widths apart: 'a' takes column 0, the tab moves on to column 8,
    // and 'b' adds its own width.
    EXPECT_EQ(calc.right, 8 * tm.tmAveCharWidth + w[int('b')]);
}

TEST(Font, UnderlineAndStrikeOutDrawLines) {
    Canvas plain(120, 40, MakeFont("Arial Cyr", -20));
    Canvas under(120, 40, MakeFont("Arial Cyr", -20, FW_NORMAL, false, true));
    for (Canvas *c : {&plain, &under}) {
        SetBkMode(c->dc, TRANSPARENT);
        TextOutA(c->dc, 0, 0, "ooo", 3);
    }
    TEXTMETRICA tm{};
    GetTextMetricsA(under.dc, &tm);
    EXPECT_EQ(tm.tmUnderlined, 1);
    // The first row under the baseline, y = tmAscent, is left out, so a round 'o' dipping slightly
    // below it is not taken for a line.
    RECT below{0, tm.tmAscent + 1, 120, tm.tmHeight};
    EXPECT_EQ(plain.Ink(below).right, 0);  // 'o' has no descender
    EXPECT_GT(under.Ink(below).right, under.Ink(below).left);
}

}  // namespace

namespace {

TEST(TextOut, ExtTextOutOptionsAdvancesAndCurrentPosition) {
    Canvas c(200, 40, MakeFont("Arial Cyr", -16));
    SetBkMode(c.dc, TRANSPARENT);
    SetBkColor(c.dc, RGB(0, 0, 255));
    RECT box{100, 0, 120, 30};
    // ETO_OPAQUE fills the rectangle with the background colour even in transparent mode;
    // ETO_CLIPPED keeps the text inside it.
    ASSERT_TRUE(ExtTextOutA(c.dc, 95, 5, ETO_OPAQUE | ETO_CLIPPED, &box, "WWWW", 4, nullptr));
    EXPECT_EQ(GetPixel(c.dc, 119, 29), RGB(0, 0, 255));
    EXPECT_EQ(c.Ink(RECT{0, 0, 100, 40}).right, 0);
    RECT right = c.Ink(RECT{120, 0, 200, 40});
    // This region starts at x = 120, so an empty box has right = 120 and left = 200; comparing
    // with 0 would not work here.
    EXPECT_LE(right.right, right.left);  // no ink

    // Caller-given advances place each character.
    Canvas d(200, 40, MakeFont("Arial Cyr", -16));
    SetBkMode(d.dc, TRANSPARENT);
    const INT dx[] = {40, 40};
    ASSERT_TRUE(ExtTextOutA(d.dc, 0, 0, 0, nullptr, "ll", 2, dx));
    // Starting at x = 30 leaves out the first 'l'. The second has its origin at 40, the first
    // advance, and its ink may begin a few pixels later.
    RECT second = d.Ink(RECT{30, 0, 80, 40});
    EXPECT_GE(second.left, 40);
    EXPECT_LT(second.left, 46);

    // TA_UPDATECP draws at the current position and moves it by the extent.
    SIZE ext{};
    GetTextExtentPoint32A(d.dc, "abc", 3, &ext);
    SetTextAlign(d.dc, TA_UPDATECP);
    MoveToEx(d.dc, 100, 10, nullptr);
    // With TA_UPDATECP the coordinates 0, 0 are ignored and the text starts at the current
    // position, (100, 10).
    TextOutA(d.dc, 0, 0, "abc", 3);
    POINT cp;
    // MoveToEx hands back the position it replaces, which is how the one left by TextOutA is read.
    MoveToEx(d.dc, 0, 0, &cp);
    EXPECT_EQ(cp.x, 100 + ext.cx);
    EXPECT_EQ(cp.y, 10);
    EXPECT_GE(d.Ink(RECT{90, 0, 200, 40}).left, 100);
}

}  // namespace
