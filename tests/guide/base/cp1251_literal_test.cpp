/*
 * Checks that the _cp1251 literal suffix turns UTF-8 source text into code page 1251 bytes during
 * compilation, and that its table agrees with the platform layer's run-time conversion in both
 * directions.
 */
#include "base/cp1251_literal.h"

#include <gtest/gtest.h>

#include <string>

#include "internal/cp1251.h"

namespace {

// Compares contents; two char pointers would compare as addresses.
std::string Bytes(const char *s) { return std::string(s); }

TEST(Cp1251Literal, ConvertsAtCompileTime) {
    // Eight letters at one byte each plus the terminator; in UTF-8 each letter takes two bytes.
    static_assert(sizeof("Ровенгал"_cp1251) == 9);
    static_assert("Ровенгал"_cp1251[0] == '\xD0');
    static_assert(sizeof("abc"_cp1251) == 4);
    static_assert(sizeof(""_cp1251) == 1);
    EXPECT_EQ(Bytes("Ровенгал"_cp1251), "\xD0\xEE\xE2\xE5\xED\xE3\xE0\xEB");
    EXPECT_EQ(Bytes("АЯаяЁё"_cp1251), "\xC0\xDF\xE0\xFF\xA8\xB8");
    EXPECT_EQ(Bytes("Страница %ld из %ld\n"_cp1251), "\xD1\xF2\xF0\xE0\xED\xE8\xF6\xE0 %ld \xE8\xE7 %ld\n");
}

// Every character of the code page converts to its own byte, the same way the
// layer maps the bytes back for drawing.
TEST(Cp1251Literal, AgreesWithTheLayerOnEveryCharacter) {
    const std::string all =
        "Ђ Ѓ ‚ ѓ „ … † ‡ € ‰ Љ ‹ Њ Ќ Ћ Џ ђ ‘ ’ “ ” • – — ™ љ › њ ќ ћ џ \u00A0 Ў ў Ј ¤ Ґ ¦ § Ё © Є « ¬ \u00AD ® Ї "
        "° ± І і ґ µ ¶ · ё № є » ј Ѕ ѕ ї АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя";
    // The text is repeated because a literal suffix cannot be applied to the variable above. Both
    // copies must stay identical.
    const char *converted =
        "Ђ Ѓ ‚ ѓ „ … † ‡ € ‰ Љ ‹ Њ Ќ Ћ Џ ђ ‘ ’ “ ” • – — ™ љ › њ ќ ћ џ \u00A0 Ў ў Ј ¤ Ґ ¦ § Ё © Є « ¬ \u00AD ® Ї "
        "° ± І і ґ µ ¶ · ё № є » ј Ѕ ѕ ї АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"_cp1251;
    EXPECT_EQ(Bytes(converted), plat::Utf8ToCp1251(all));
    EXPECT_EQ(plat::Cp1251ToUtf8(converted), all);
}

}  // namespace
