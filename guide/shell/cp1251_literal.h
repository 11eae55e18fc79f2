// Russian texts of the program are written in UTF-8 in the sources and become
// code page 1251 bytes at compile time: "Ровенгал"_cp1251 is a constant
// char array holding the single-byte text and its terminating zero. A
// character without a 1251 byte fails the build.
#pragma once

#include <cstddef>

namespace cp1251_detail {

template <std::size_t N>
struct Utf8Text {
    char bytes[N]{};
    consteval Utf8Text(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i) bytes[i] = s[i];
    }
};

// Characters of the upper half of the code page outside the Cyrillic
// letters, in byte order from 0x80 to 0xBF (0 marks the one unused byte).
inline constexpr char32_t kUpperHalf[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0000, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// A throw in these consteval functions makes the literal ill-formed: the
// build stops at the offending text.
consteval char32_t NextCodePoint(const char *s, std::size_t &i) {
    unsigned char b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    int extra = 0;
    char32_t cp = 0;
    if ((b & 0xE0) == 0xC0) {
        extra = 1;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        extra = 2;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        extra = 3;
        cp = b & 0x07;
    } else {
        throw "invalid UTF-8 in a _cp1251 literal";
    }
    for (int k = 0; k < extra; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i++]);
        if ((c & 0xC0) != 0x80) throw "invalid UTF-8 in a _cp1251 literal";
        cp = (cp << 6) | (c & 0x3F);
    }
    return cp;
}

consteval unsigned char ToCp1251(char32_t cp) {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp >= 0x0410 && cp <= 0x044F) return static_cast<unsigned char>(0xC0 + (cp - 0x0410));
    for (int k = 0; k < 64; ++k)
        if (kUpperHalf[k] == cp) return static_cast<unsigned char>(0x80 + k);
    throw "character without a code page 1251 byte in a _cp1251 literal";
}

template <Utf8Text S>
consteval std::size_t EncodedLength() {
    std::size_t count = 0;
    std::size_t i = 0;
    while (i + 1 < sizeof(S.bytes)) {
        NextCodePoint(S.bytes, i);
        ++count;
    }
    return count + 1;
}

template <std::size_t M>
struct Cp1251Text {
    char bytes[M]{};
};

template <Utf8Text S>
consteval auto Encode() {
    Cp1251Text<EncodedLength<S>()> out{};
    std::size_t i = 0, o = 0;
    while (i + 1 < sizeof(S.bytes)) out.bytes[o++] = static_cast<char>(ToCp1251(NextCodePoint(S.bytes, i)));
    out.bytes[o] = 0;
    return out;
}

template <Utf8Text S>
inline constexpr auto kEncoded = Encode<S>();

}  // namespace cp1251_detail

// The result is a reference to a constant array, so it decays to const char*
// and sizeof gives the byte length plus the terminator.
template <cp1251_detail::Utf8Text S>
consteval const auto &operator""_cp1251() {
    return cp1251_detail::kEncoded<S>.bytes;
}
