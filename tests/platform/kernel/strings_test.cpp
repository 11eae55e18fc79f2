/*
 * Tests the string and number helpers against fixed tables of expected results. Text outside ASCII
 * is written as code page 1251 bytes, one byte to a letter, so the expected values are bytes too.
 * The formatting cases check argument widths, refused conversions and the length limit.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <climits>
#include <string>

namespace {

TEST(KernelStrings, WsprintfFormatsWithWindowsArgumentSizes) {
    char buf[1100];
    struct Case {
        std::string got, expected;
    };
    // Each call overwrites the shared buffer, so the result is copied into a string before the
    // next one runs.
    auto f = [&](auto... args) {
        wsprintfA(buf, args...);
        return std::string(buf);
    };
    const long long wide = 0x100000005LL;
    // "%hd" keeps the low 16 bits: 70000 - 65536 = 4464. The wide value is 4294967301 and would
    // print as 5 if it were cut to 32 bits. An unknown conversion such as "%f" prints its letter
    // alone.
    const Case cases[] = {
        {f("%d|%i|%u", -5, 7, -1), "-5|7|4294967295"},
        {f("%ld %lu", 123, -1), "123 4294967295"},  // "l" is 32 bits
        {f("open %s alias Music", "Music\\A.mid"), "open Music\\A.mid alias Music"},
        {f("[%5d][%-5d][%05d]", 42, 42, 42), "[   42][42   ][00042]"},
        {f("%x %X %#x %08lX", 255, 255, 255, 0xBEEF), "ff FF 0xff 0000BEEF"},
        {f("%c%c", 'O', 'K'), "OK"},
        {f("%hd %hu", 70000, 70000), "4464 4464"},
        {f("%I64d %lld", wide, wide), "4294967301 4294967301"},
        {f("%s", static_cast<const char *>(nullptr)), "(null)"},
        {f("100%%"), "100%"},
        {f("%f", 1.5), "f"},  // no floating point
        {f("%.2s|%5s", "abc", "ab"), "ab|   ab"},
        {f("tail %"), "tail %"},
    };
    for (const Case &c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(KernelStrings, WsprintfStopsAt1024Bytes) {
    std::string longText(2000, 'x');
    std::string buf(1100, '#');
    // The limit of 1024 bytes includes the terminator, which leaves 1023 characters. The first
    // string alone exceeds that, so "tail" never gets in.
    EXPECT_EQ(wsprintfA(buf.data(), "%s%s", longText.c_str(), "tail"), 1023);
    EXPECT_EQ(buf[1023], '\0');
    EXPECT_EQ(buf[1024], '#');  // nothing written past the limit
    EXPECT_EQ(wsprintfA(buf.data(), "%d", 5), 1);
}

TEST(KernelStrings, MulDivRoundsHalfAwayFromZero) {
    struct Case {
        int n, num, den, expected;
    };
    // 5 * 3 / 2 is 7.5 and gives 8, with a minus sign -8; 800 * 600 / 1024 is 468.75 and gives
    // 469. INT_MAX * 2 / 2 comes out right only if the product is kept in more than 32 bits. A
    // zero divisor or a result that does not fit gives -1.
    const Case cases[] = {
        {5, 3, 2, 8},        {-5, 3, 2, -8},        {5, -3, 2, -8},
        {5, 3, -2, -8},      {-5, -3, -2, -8},      {7, 1, 2, 4},
        {7, 1, 3, 2},        {8, 1, 3, 3},          {0, 5, 7, 0},
        {1, 1, 0, -1},       {0, 0, 0, -1},         {INT_MAX, 2, 2, INT_MAX},
        {INT_MAX, 2, 1, -1}, {800, 600, 1024, 469}, {-800, 600, 1024, -469},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MulDiv(c.n, c.num, c.den), c.expected) << c.n << " * " << c.num << " / " << c.den;
}

TEST(KernelStrings, CaseMappingKnowsCyrillic) {
    char s[] = "abc xyz \xE0\xE1\xFF \xB8\xBF\xB4\xBA\xB3\xA2 123";  // абя ёїґєіў
    // The text is changed in place and the same pointer comes back.
    EXPECT_EQ(CharUpperA(s), s);
    // The main alphabet lies 0x20 apart, E0 to C0, but the other letters do not: B8 goes to A8 and
    // B4 to A5. Subtracting a constant would not do.
    EXPECT_STREQ(s, "ABC XYZ \xC0\xC1\xDF \xA8\xAF\xA5\xAA\xB2\xA1 123");
    CharLowerA(s);
    EXPECT_STREQ(s, "abc xyz \xE0\xE1\xFF \xB8\xBF\xB4\xBA\xB3\xA2 123");
    // The single-character form: the character in the low word of the pointer.
    EXPECT_EQ(uintptr_t(CharUpperA(reinterpret_cast<LPSTR>(uintptr_t(0xE6)))), 0xC6u);
    EXPECT_EQ(uintptr_t(CharLowerA(reinterpret_cast<LPSTR>(uintptr_t('Q')))), uintptr_t('q'));
}

TEST(KernelStrings, CopyCompareAndLength) {
    char buf[8];
    // The count of 5 includes the terminator, so four characters are copied.
    EXPECT_STREQ(lstrcpynA(buf, "Glossary", 5), "Glos");
    EXPECT_STREQ(lstrcpynA(buf, "ab", 5), "ab");
    lstrcpyA(buf, "ab");
    EXPECT_STREQ(lstrcatA(buf, "cd"), "abcd");
    EXPECT_EQ(lstrlenA(buf), 4);
    EXPECT_EQ(lstrlenA(nullptr), 0);
    EXPECT_EQ(lstrcmpA("a", "b"), -1);
    EXPECT_EQ(lstrcmpA("b", "a"), 1);
    // 0xC0 is 192 and 'a' is 97. The result is 1 and not the difference of 95, and signed bytes
    // would have given the opposite order.
    EXPECT_EQ(lstrcmpA("\xC0", "a"), 1);                                              // bytes compare unsigned
    EXPECT_EQ(lstrcmpiA("\xCF\xF0\xE8\xE2\xE5\xF2", "\xEF\xD0\xC8\xC2\xC5\xD2"), 0);  // "Привет" / "пРИВЕТ"
    EXPECT_EQ(lstrcmpiA("Abc", "abd"), -1);
}

}  // namespace
