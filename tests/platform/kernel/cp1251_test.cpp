/*
 * Checks the code page 1251 tables against the system's iconv in both directions, then the UTF-8
 * decoder on malformed input and the letter case functions. Expected values written out by hand
 * cover what the comparison cannot, such as characters with no byte in the code page.
 */
#include "internal/cp1251.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

using namespace plat;

namespace {

// The system's converter is an independent reference for the table.
std::string IconvToUtf8(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == iconv_t(-1)) return {};
    // Eight bytes are ample, as one character of this code page takes at most three in UTF-8.
    char in[1] = {char(byte)}, out[8];
    char *ip = in, *op = out;
    size_t il = 1, ol = sizeof out;
    const size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // iconv moves op past what it wrote, so the distance from out is the length. A failed
    // conversion gives an empty string, like an absent converter.
    return r == size_t(-1) ? std::string() : std::string(out, size_t(op - out));
}

TEST(Cp1251, TableMatchesTheSystemConverterBothWays) {
    if (IconvToUtf8('A').empty()) GTEST_SKIP() << "no CP1251 converter on this system";
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const std::string reference = IconvToUtf8(static_cast<unsigned char>(b));
        const std::string ours = Cp1251ToUtf8(std::string(1, char(b)));
        if (b == 0x98) {
            EXPECT_EQ(Cp1251ToUnicode(0x98), U'\u0098');  // no character there: kept as its own code
        } else {
            EXPECT_EQ(ours, reference);
        }
        // The way back must give the same byte for all 256 values, 0x98 included, so no two bytes
        // may share a character.
        EXPECT_EQ(UnicodeToCp1251(Cp1251ToUnicode(static_cast<unsigned char>(b))), b);
        EXPECT_EQ(Utf8ToCp1251(ours), std::string(1, char(b)));
    }
    EXPECT_EQ(UnicodeToCp1251(U'\u00E9'), -1);                         // é has no byte
    EXPECT_EQ(Utf8ToCp1251("caf\xC3\xA9 \xE2\x84\x96"), "caf? \xB9");  // é, №
}

TEST(Cp1251, Utf8DecoderRejectsMalformedBytes) {
    struct Case {
        std::string in;
        std::u32string out;
    };
    // Each rejected byte gives one U+FFFD of its own, so a three-byte surrogate gives three. A
    // lead byte without its continuation does not swallow what follows: after 0xD0 the "A" is
    // still read.
    const Case cases[] = {
        {"A\xD0\x96", U"A\u0416"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // surrogate
        {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // past U+10FFFF
        {"\xD0", U"\uFFFD"},                                // truncated
        {"\xD0"
         "A",
         U"\uFFFDA"},
        {"\x80\xFF", U"\uFFFD\uFFFD"},
    };
    for (const Case &c : cases) {
        std::u32string got;
        // NextUtf8 moves i forward itself; the loop ends only because it consumes at least one
        // byte even of bad input.
        size_t i = 0;
        while (i < c.in.size()) got += NextUtf8(c.in, i);
        EXPECT_EQ(got, c.out) << "input of " << c.in.size() << " bytes";
    }
}

TEST(Cp1251, LetterCase) {
    EXPECT_EQ(Cp1251Lower(0xC0), 0xE0);  // А а
    EXPECT_EQ(Cp1251Upper(0xFF), 0xDF);  // я Я
    EXPECT_EQ(Cp1251Lower(0xA8), 0xB8);  // Ё ё
    EXPECT_EQ(Cp1251Upper(0xB4), 0xA5);  // ґ Ґ
    EXPECT_EQ(Cp1251Lower(0x80), 0x90);  // Ђ ђ
    EXPECT_EQ(Cp1251Lower('Z'), 'z');
    EXPECT_EQ(Cp1251Upper('_'), '_');
    EXPECT_EQ(Cp1251Upper(0xB9), 0xB9);  // № is no letter
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        // Going to upper case and back must return to the same lower-case byte, as 0xC0, 0xE0,
        // 0xC0, 0xE0 does. Bytes without case pass through unchanged.
        EXPECT_EQ(Cp1251Lower(Cp1251Upper(Cp1251Lower(u))), Cp1251Lower(u)) << c;
    }
}

}  // namespace
