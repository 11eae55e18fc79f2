// Code page 1251 (Cyrillic): the single-byte text of the disc and the program.
// Bytes below 0x80 are ASCII, 0xC0..0xFF the letters А..я in order, and the
// table below names 0x80..0xBF. Everything here is constexpr, so the same
// table serves conversions at run time and text literals made at compile time.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace cp1251 {

// The characters of bytes 0x80..0xBF. 0x98 has no character; it stands for
// U+0098 so that every byte survives a round trip through Unicode.
inline constexpr char16_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

inline constexpr char32_t kFirstLetter = 0x0410;  // А, byte 0xC0
inline constexpr char32_t kLastLetter = 0x044F;   // я, byte 0xFF
inline constexpr char32_t kReplacement = 0xFFFD;

constexpr char32_t ToUnicode(unsigned char byte) {
    if (byte < 0x80) return byte;
    if (byte >= 0xC0) return kFirstLetter + (byte - 0xC0);
    return kUpperHalf[byte - 0x80];
}

// The byte of a character, or -1 when the code page has none.
constexpr int FromUnicode(char32_t u) {
    if (u < 0x80) return static_cast<int>(u);
    if (u >= kFirstLetter && u <= kLastLetter) return static_cast<int>(0xC0 + (u - kFirstLetter));
    for (int k = 0; k < 64; ++k)
        if (kUpperHalf[k] == u) return 0x80 + k;
    return -1;
}

// Decodes the UTF-8 character at s[i] and moves i past it. A byte that starts
// no well-formed character (a stray continuation, a cut or overlong sequence,
// a surrogate, a value past U+10FFFF) gives kReplacement and moves i by one.
constexpr char32_t NextUtf8(std::string_view s, std::size_t &i) {
    if (i >= s.size()) return kReplacement;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    std::size_t length = 0;
    char32_t u = 0, least = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, u = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, u = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, u = b0 & 0x07, least = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (s.size() - i < length) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kReplacement;
        }
        u = (u << 6) | (b & 0x3F);
    }
    if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++i;
        return kReplacement;
    }
    i += length;
    return u;
}

inline void AppendUtf8(std::string &out, char32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

inline std::string ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) AppendUtf8(out, ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace cp1251
