#include "internal/cp1251.h"

#include <array>

namespace plat {
namespace {

// 0x80..0xFF. 0x98 has no character; it maps to U+0098 so that every byte
// survives a round trip.
constexpr char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

void AppendUtf8(std::string &out, char32_t u) {
    if (u < 0x80) {
        out += char(u);
    } else if (u < 0x800) {
        out += char(0xC0 | (u >> 6));
        out += char(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += char(0xE0 | (u >> 12));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    } else {
        out += char(0xF0 | (u >> 18));
        out += char(0x80 | ((u >> 12) & 0x3F));
        out += char(0x80 | ((u >> 6) & 0x3F));
        out += char(0x80 | (u & 0x3F));
    }
}

}  // namespace

char32_t Cp1251ToUnicode(unsigned char c) { return c < 0x80 ? char32_t(c) : char32_t(kHigh[c - 0x80]); }

int UnicodeToCp1251(char32_t u) {
    if (u < 0x80) return int(u);
    if (u >= 0x0410 && u <= 0x044F) return int(u - 0x0410 + 0xC0);  // the common case: А..я
    for (int i = 0; i < 64; ++i)
        if (kHigh[i] == u) return 0x80 + i;
    return -1;
}

std::string Cp1251ToUtf8(std::string_view s) {
    std::string out;
    out.reserve(s.size() * 2);
    for (char c : s) AppendUtf8(out, Cp1251ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

std::string Utf8ToCp1251(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        int b = UnicodeToCp1251(NextUtf8(s, i));
        out += b < 0 ? '?' : char(b);
    }
    return out;
}

char32_t NextUtf8(std::string_view s, size_t &i) {
    constexpr char32_t kBad = 0xFFFD;
    if (i >= s.size()) return kBad;
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int len;
    char32_t u, min;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, u = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, u = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, u = b0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return kBad;
    }
    if (s.size() - i < size_t(len)) {
        ++i;
        return kBad;
    }
    for (int k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            ++i;
            return kBad;
        }
        u = (u << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past the last plane are not characters.
    if (u < min || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) {
        ++i;
        return kBad;
    }
    i += size_t(len);
    return u;
}

}  // namespace plat

namespace plat {
namespace {

struct CaseTables {
    unsigned char lower[256];
    unsigned char upper[256];
    CaseTables() {
        for (int c = 0; c < 256; ++c) lower[c] = upper[c] = static_cast<unsigned char>(c);
        for (int c = 0; c < 256; ++c) {
            const char32_t u = Cp1251ToUnicode(static_cast<unsigned char>(c));
            char32_t l = 0;
            if (u >= 'A' && u <= 'Z')
                l = u + 0x20;
            else if (u >= 0x0400 && u <= 0x040F)  // Ѐ..Џ
                l = u + 0x50;
            else if (u >= 0x0410 && u <= 0x042F)  // А..Я
                l = u + 0x20;
            else if (u == 0x0490)  // Ґ
                l = 0x0491;
            if (!l) continue;
            const int lc = UnicodeToCp1251(l);
            if (lc < 0) continue;
            lower[c] = static_cast<unsigned char>(lc);
            upper[lc] = static_cast<unsigned char>(c);
        }
    }
};

const CaseTables &Tables() {
    static const CaseTables tables;
    return tables;
}

}  // namespace

unsigned char Cp1251Lower(unsigned char c) { return Tables().lower[c]; }
unsigned char Cp1251Upper(unsigned char c) { return Tables().upper[c]; }

}  // namespace plat
