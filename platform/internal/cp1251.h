// Code page 1251 (Cyrillic), the program's single-byte text.
// Thread: any thread: plain functions without shared state.
#pragma once
#include <string>
#include <string_view>

namespace plat {

char32_t Cp1251ToUnicode(unsigned char c);
// The code page byte of a character, or -1 when it has none.
int UnicodeToCp1251(char32_t u);
std::string Cp1251ToUtf8(std::string_view s);
// Letter case of a code page byte (ASCII and Cyrillic letters; others unchanged).
unsigned char Cp1251Lower(unsigned char c);
unsigned char Cp1251Upper(unsigned char c);
// Characters without a byte become '?'.
std::string Utf8ToCp1251(std::string_view s);
// Decodes one UTF-8 character at s[i], advancing i; U+FFFD for bad bytes.
char32_t NextUtf8(std::string_view s, size_t &i);

}  // namespace plat
