// The packing helpers of <windows.h>: which bits each one keeps, the sign of
// what it returns, the byte order of a colour, and that they work where the
// guide uses them, in constant expressions and switch labels.
#include <gtest/gtest.h>
#include <windows.h>
#include <windowsx.h>

#include <cstdint>
#include <type_traits>

namespace {

struct Split {
    const char *what;
    DWORD_PTR value;
    BYTE lowByte, highByte;
    WORD lowWord, highWord;
};

TEST(WordPacking, SplitsKeepTheirBitsOfAnyWidth) {
    const Split cases[] = {
        {"zero", 0, 0, 0, 0, 0},
        {"bytes in order", 0x12345678u, 0x78, 0x56, 0x5678, 0x1234},
        {"a negative LPARAM", static_cast<DWORD_PTR>(LPARAM(-5)), 0xfb, 0xff, 0xfffb, 0xffff},
        {"bits above 32 are dropped", static_cast<DWORD_PTR>(0x0000000187654321ull), 0x21, 0x43, 0x4321, 0x8765},
        {"a byte alone", 0xffu, 0xff, 0x00, 0x00ff, 0x0000},
    };
    for (const Split &c : cases) {
        EXPECT_EQ(LOBYTE(c.value), c.lowByte) << c.what;
        EXPECT_EQ(HIBYTE(c.value), c.highByte) << c.what;
        EXPECT_EQ(LOWORD(c.value), c.lowWord) << c.what;
        EXPECT_EQ(HIWORD(c.value), c.highWord) << c.what;
    }
    // Signed callers, as a window procedure passes its parameters.
    const LPARAM lParam = -1;
    EXPECT_EQ(LOWORD(lParam), 0xffff);
    EXPECT_EQ(HIWORD(lParam), 0xffff);
    const int plain = 0x10002;
    EXPECT_EQ(LOWORD(plain), 2);
    EXPECT_EQ(HIWORD(plain), 1);
}

struct Pack {
    const char *what;
    DWORD_PTR low, high;
    WORD word;
    LONG along;
    LPARAM lParam;
};

TEST(WordPacking, PacksCutEachHalfAndKeepTheSignWhereDocumented) {
    const Pack cases[] = {
        {"small halves", 3, 4, 0x0403, 0x00040003, 0x00040003},
        {"halves wider than their field", 0x1ff, 0x12345, 0x45ff, 0x234501ff, 0x234501ff},
        {"a negative low half", static_cast<DWORD_PTR>(-5), 71, 0x47fb, 0x0047fffb, 0x0047fffb},
        {"a high half from 0x8000 on", 0x1234, 0x8000, 0x0034, LONG(0x80001234u), 0x80001234},
        {"all bits", 0xffff, 0xffff, 0xffff, -1, 0xffffffff},
    };
    for (const Pack &c : cases) {
        EXPECT_EQ(MAKEWORD(c.low, c.high), c.word) << c.what;
        EXPECT_EQ(MAKELONG(c.low, c.high), c.along) << c.what;
        // The message parameters hold the same 32 bits, never sign-extended.
        EXPECT_EQ(MAKELPARAM(c.low, c.high), c.lParam) << c.what;
        EXPECT_EQ(MAKEWPARAM(c.low, c.high), WPARAM(c.lParam)) << c.what;
        EXPECT_EQ(MAKELRESULT(c.low, c.high), LRESULT(c.lParam)) << c.what;
    }
}

TEST(WordPacking, PointerPositionsComeBackSigned) {
    const struct { int x, y; } points[] = {{0, 0}, {799, 599}, {-5, 71}, {-32768, 32767}, {10, -1}};
    for (const auto &p : points) {
        const LPARAM lParam = MAKELPARAM(p.x, p.y);
        EXPECT_EQ(GET_X_LPARAM(lParam), p.x);
        EXPECT_EQ(GET_Y_LPARAM(lParam), p.y);
        EXPECT_EQ(LOWORD(lParam), WORD(p.x));
        EXPECT_EQ(HIWORD(lParam), WORD(p.y));
    }
}

TEST(WordPacking, ColoursAreRedInTheLowByte) {
    const struct {
        DWORD_PTR r, g, b;
        COLORREF colour;
    } cases[] = {
        {0, 0, 0, 0},
        {0x12, 0x34, 0x56, 0x00563412},
        {255, 0, 0, 0x000000ff},
        {0, 0, 255, 0x00ff0000},
        {0x101, 0x1ff, static_cast<DWORD_PTR>(-1), 0x00ffff01},  // each channel cut to its byte
    };
    for (const auto &c : cases) {
        const COLORREF colour = RGB(c.r, c.g, c.b);
        EXPECT_EQ(colour, c.colour);
        EXPECT_EQ(GetRValue(colour), LOBYTE(c.r));
        EXPECT_EQ(GetGValue(colour), LOBYTE(c.g));
        EXPECT_EQ(GetBValue(colour), LOBYTE(c.b));
    }
    // The top byte of a COLORREF is no channel.
    EXPECT_EQ(GetBValue(0x01abcdefu), 0xab);
}

// The guide names colours and click points as constants and switches on
// command words: all of it must be usable at compile time.
constexpr COLORREF kTitleColour = RGB(57, 110, 29);
static_assert(kTitleColour == 0x001d6e39);
static_assert(GetGValue(kTitleColour) == 110);
static_assert(MAKELPARAM(-1, 2) == 0x0002ffff);
static_assert(GET_X_LPARAM(MAKELPARAM(-1, 2)) == -1);
static_assert(HIWORD(MAKELONG(0, 0xffff)) == 0xffff);

int CommandOf(WPARAM wParam) {
    switch (LOWORD(wParam)) {
        case LOWORD(MAKEWPARAM(7, 1)):
            return 7;
        case MAKEWORD(0, 1):
            return 256;
        default:
            return -1;
    }
}

TEST(WordPacking, CommandWordsSwitch) {
    EXPECT_EQ(CommandOf(MAKEWPARAM(7, 3)), 7);
    EXPECT_EQ(CommandOf(0x12340100u), 256);
    EXPECT_EQ(CommandOf(8), -1);
}

TEST(Handles, EveryKindIsItsOwnPointerType) {
    static_assert(std::is_pointer_v<HWND> && std::is_pointer_v<HDC> && std::is_pointer_v<HBITMAP>);
    static_assert(!std::is_same_v<HWND, HDC>);
    static_assert(!std::is_convertible_v<HBRUSH, HPEN>);
    static_assert(!std::is_convertible_v<HFONT, HWND>);
    static_assert(std::is_same_v<HCURSOR, HICON>);
    // Every handle still passes as a GDI object or a plain HANDLE.
    static_assert(std::is_convertible_v<HBRUSH, HGDIOBJ> && std::is_convertible_v<HWND, HANDLE>);
}

TEST(Handles, NumberedResourcesTravelInNamePointers) {
    EXPECT_TRUE(IS_INTRESOURCE(MAKEINTRESOURCEA(1)));
    EXPECT_TRUE(IS_INTRESOURCE(IDC_ARROW));
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(IDC_ARROW), 32512u);
    EXPECT_EQ(reinterpret_cast<ULONG_PTR>(MAKEINTRESOURCEA(0x12345)), 0x2345u);  // the low word only
    EXPECT_FALSE(IS_INTRESOURCE("MainWindow"));
}

}  // namespace
